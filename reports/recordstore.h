#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The stored training records of the record list: a patient's list, newest first, and the two
// deletes, each all or nothing, so that a failing database never leaves half a deletion.
class RecordStore
{
public:
    // Runs the list statement of the patient. The number of stored records goes into *count
    // (0 for none); with records given, up to 1000 rows are fetched into it, each with the
    // "endReason" of its report (null when the report has none) and the report's duration in
    // seconds as "reportSeconds" (null without a report). False, logged with the database
    // error, when the statement fails.
    static bool load(int patientId, int *count, QList<QVariantMap> *records = nullptr);

    // A session is the patient's record and report of one start: another patient's training
    // that started in the same second is not touched.
    // The patient's records with that start and their reports: both go, or, logged, neither.
    static bool deleteRecordWithReport(int patientId, const QString &startTimeStr);
    // The patient's records with these starts: all go, or, logged, none. Their reports stay.
    static bool deleteRecords(int patientId, const QStringList &startTimeStrs);
};
