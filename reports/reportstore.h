#pragma once

#include "database/trainparam.h"
#include "database/trainreport.h"

#include <QList>
#include <QString>

#include <cstdint>

// Stored training reports: look-up and delete of one session, found by its patient and its start
// together (trainings of two patients may start in the same second), and the save of a finished
// training, which keeps the patient's prescription, the report and the record together.
class ReportStore
{
public:
    // The patient's report with that start, or an empty one (patient number 0) when none is stored.
    static ST_TrainReport getReportDataByStartTime(int patientId, const QString &startTimeStr);
    static bool deleteReportByStartTime(int patientId, const QString &startTimeStr);
    // Every stored report of the patient, oldest first; false, logged, when the statement fails.
    static bool patientReports(int patientId, QList<ST_TrainReport> *reports);
    // The statement patientReports runs, for the benchmark's query plan.
    static QString patientReportsStatement();

    // Replaces the patient's prescription and stores the report and its record in one
    // transaction: all three are stored, or, logged with the database error (also in *error),
    // none.
    static bool saveTraining(uint32_t patientId, const ST_TrainParam &param, const ST_TrainReport &report,
                             QString *error = nullptr);
};
