#pragma once

#include "database/trainreport.h"

#include <QCoreApplication>
#include <QString>

class QIODevice;

// What the exported page shows beside the report itself: the dialog's variant decides whether
// the balance chart and the resistance values belong to the training.
struct ST_ReportPdfOptions
{
    bool balance = true;
    bool resistance = true;
    QString clinic; // named at the top of the page; nothing when empty
};

// The report as a PDF file: the proposed file name and one A4 page laid out for print, its
// texts and charts drawn as text and vectors (searchable, sharp at any zoom).
class ReportExport
{
    Q_DECLARE_TR_FUNCTIONS(ReportExport)
public:
    // "name-number-yyyyMMddhhmmss"; a start that does not parse gives its digits, and none
    // gives "name-number". Characters that cannot stand in a file name become "_".
    static QString defaultFileName(const ST_TrainReport &report);

    // Writes the A4 page to the open device; false when a byte did not get there.
    static bool writePdf(QIODevice *device, const ST_TrainReport &report, const ST_ReportPdfOptions &options);
};
