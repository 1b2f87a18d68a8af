/*
 * Reads, deletes and stores training reports through the shared database interface, binding the
 * patient number and the start time as parameters of each statement. saveTraining runs its writes
 * as an ordered list of steps inside one transaction and stops at the first step that fails.
 */
#include "reports/reportstore.h"

#include "database/cdatabaseinterface.h"
#include "database/trainrecord.h"

#include <QDebug>

#include <functional>

namespace {
const QString kReportTable = QStringLiteral("TrainReportTable");
} // namespace

ST_TrainReport ReportStore::getReportDataByStartTime(int patientId, const QString &startTimeStr)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    if (!db->execQuery(QStringLiteral("select * from TrainReportTable where ID = ? and startTimeStr = ?"),
                       {patientId, startTimeStr})) {
        qDebug() << "TrainReport::getReportDataByStartTime" << db->getLastError();
        return {};
    }
    // A failed statement and a search that finds no row both give a default report.
    if (db->getValuesSize() < 1) {
        qDebug() << "TrainReport::getReportDataByStartTime:未查到符合要求数据";
        return {};
    }
    // Only the first matching row is read; value(0) on an empty list gives an empty map.
    return variantMapToTrainReport(db->getValues(0, 1).value(0));
}

bool ReportStore::deleteReportByStartTime(int patientId, const QString &startTimeStr)
{
    return CDatabaseInterface::getInstance()->execQuery(
        QStringLiteral("delete from TrainReportTable where ID = ? and startTimeStr = ?"), {patientId, startTimeStr});
}

QString ReportStore::patientReportsStatement()
{
    return QStringLiteral("select * from TrainReportTable where ID = ? order by startTimeStr");
}

bool ReportStore::patientReports(int patientId, QList<ST_TrainReport> *reports)
{
    // The list is cleared first, so a failed read leaves it empty instead of holding an earlier
    // result.
    reports->clear();
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    if (!db->execQuery(patientReportsStatement(), {patientId})) {
        qWarning().noquote() << QStringLiteral("the reports of patient %1 could not be read:").arg(patientId)
                             << db->getLastError();
        return false;
    }
    const int count = db->getValuesSize();
    // A patient with no stored report counts as success, with an empty list.
    if (count < 1)
        return true;
    const QList<QVariantMap> rows = db->getValues(0, count);
    reports->reserve(rows.size());
    for (const QVariantMap &row : rows)
        *reports << variantMapToTrainReport(row);
    return true;
}

bool ReportStore::saveTraining(uint32_t patientId, const ST_TrainParam &param, const ST_TrainReport &report,
                               QString *error)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    const QString paramTable = QStringLiteral("TrainParamTable");
    // The prescription is the patient's whose rows it replaces, whatever number it came with:
    // otherwise the patient would keep a second row.
    ST_TrainParam prescription = param;
    prescription.ID = int(patientId);
    // Each step with the line that names it in the log when it fails.
    const struct
    {
        // The text logged when this step fails.
        const char *failure;
        std::function<bool()> run;
    } steps[] = {
        {"训练报告存储失败", [db] { return db->beginTransaction(); }},
        // Deleting no row is no failure: the patient's first training has no prescription yet.
        {"插入处方信息失败！",
         [&] {
             // The old row is deleted before the insert so the patient keeps a single prescription
             // row; if the insert then fails, the rollback brings back the deleted row.
             return db->deleteRowTable(paramTable, QStringLiteral("ID"), QString::number(patientId))
                    && db->insertRowTable(paramTable, TrainParamToVariantMap(prescription));
         }},
        {"训练报告存储失败", [&] { return db->insertRowTable(kReportTable, TrainReportToVariantMap(report)); }},
        {"TrainRecord::on_createData_Btn_clicked",
         [&] {
             return db->insertRowTable(QStringLiteral("TrainRecordTable"),
                                       TrainRecordToVariantMap(trainRecordFromReport(report)));
         }},
        {"训练报告存储失败", [db] { return db->commitTransaction(); }},
    };
    // Steps run in array order and stop at the first failure; a failure after beginTransaction
    // rolls back, so no part of the prescription, report or record is kept.
    for (const auto &step : steps) {
        if (!step.run()) {
            qWarning().noquote() << QString::fromUtf8(step.failure) << db->getLastError();
            // The error is copied only when the caller gave somewhere to put it.
            if (error)
                *error = db->getLastError();
            // The first step is the start of the transaction, so when it fails there is nothing to
            // roll back.
            if (&step != &steps[0])
                db->rollbackTransaction();
            return false;
        }
    }
    return true;
}
