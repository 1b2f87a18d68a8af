#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVariant>

// A record stores its mode and body part as the display text of the language it was saved in;
// the list shows them in the interface's language. Texts it does not know are shown as stored.
class RecordTexts
{
    Q_DECLARE_TR_FUNCTIONS(RecordTexts)
public:
    static QString modeText(const QString &stored, bool english);
    static QString bodyText(const QString &stored, bool english);

    // A duration as minutes and two-digit seconds: 7 s is "0:07", 1205 s "20:05"; none below 0.
    static QString minutesSeconds(int seconds);
    // A record's duration: m:ss from its report's seconds; without a report only the whole
    // minutes the record keeps are known, and they are shown as minutes.
    static QString durationText(const QVariant &reportSeconds, int recordMinutes);
};
