#pragma once

#include "database/trainreport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class QPainter;

// A patient's progress as files: the sessions of the range as CSV (one row per session, for a
// spreadsheet) and the one-page A4 PDF of the summary and the charts, drawn as vector text.
class ProgressExport
{
    Q_DECLARE_TR_FUNCTIONS(ProgressExport)
public:
    // UTF-8 with a byte-order mark, so that spreadsheet programs read Chinese names; a header row
    // in the interface's language; ISO 8601 starts; CRLF line ends and RFC 4180 quoting.
    // Values that were not measured are empty.
    static QByteArray csv(const QList<ST_TrainReport> &sessions);

    struct Page
    {
        QString title;
        QStringList header;  // patient, range, clinic
        QStringList summary; // one line each
    };
    // Writes the page to the device: the texts at the top, then drawCharts paints into the rest
    // (in the page's device units). False when the PDF could not be made or did not all arrive.
    static bool writePdf(QIODevice *device, const Page &page,
                         const std::function<void(QPainter *, const QRectF &)> &drawCharts);

    // "name-number-progress-yyyyMMdd-yyyyMMdd", safe as a file name.
    static QString defaultFileName(const QString &name, int patientId, const QString &firstStart,
                                   const QString &lastStart);

    // The clinic named on the PDF; empty while the configuration names none.
    static QString clinicName();
};
