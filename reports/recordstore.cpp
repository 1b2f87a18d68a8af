#include "reports/recordstore.h"

#include "database/cdatabaseinterface.h"
#include "reports/recordpaging.h"

#include <QDebug>

#include <functional>

namespace {

struct Step
{
    const char *failure; // the log line that names the step
    std::function<bool()> run;
};

// Runs the steps in one transaction; the first that fails is logged with the database error
// and undoes the ones before it.
bool inTransaction(const QList<Step> &steps)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    const char *failure = nullptr;
    if (!db->beginTransaction()) {
        qDebug().noquote() << QStringLiteral("TrainRecord delete:") << db->getLastError();
        return false;
    }
    for (const Step &step : steps) {
        if (!step.run()) {
            failure = step.failure;
            break;
        }
    }
    if (!failure && db->commitTransaction())
        return true;
    qDebug().noquote() << QString::fromUtf8(failure ? failure : "TrainRecord delete:") << db->getLastError();
    db->rollbackTransaction();
    return false;
}

// A session saved without a start holds an empty or a null text; both show as an empty date and
// both go with the empty key.
bool deleteSessionRows(const char *table, int patientId, const QString &startTimeStr)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    if (startTimeStr.isEmpty())
        return db->execQuery(
            QStringLiteral("delete from %1 where ID = ? and (startTimeStr = '' or startTimeStr is null)")
                .arg(QLatin1String(table)),
            {patientId});
    return db->execQuery(QStringLiteral("delete from %1 where ID = ? and startTimeStr = ?").arg(QLatin1String(table)),
                         {patientId, startTimeStr});
}

} // namespace

bool RecordStore::load(int patientId, int *count, QList<QVariantMap> *records)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    *count = 0;
    if (records)
        records->clear();
    // Each record with how its session ended, from its own report: the patient's, of that start.
    // The record keeps whole minutes only; its report the seconds.
    if (!db->execQuery(QStringLiteral("select *, (select endReason from TrainReportTable p "
                                      "where p.ID = r.ID and p.startTimeStr = r.startTimeStr "
                                      "and p.endReason is not null limit 1) as endReason, "
                                      "(select trainTime from TrainReportTable p "
                                      "where p.ID = r.ID and p.startTimeStr = r.startTimeStr "
                                      "limit 1) as reportSeconds "
                                      "from TrainRecordTable r where ID = ? order by startTime DESC"),
                       {patientId})) {
        qDebug().noquote() << QStringLiteral("TrainRecord::updateTableByID") << db->getLastError();
        return false;
    }
    *count = qMax(0, db->getValuesSize());
    if (records && *count > 0)
        *records = db->getValues(0, RecordPaging::loadedCount(*count));
    return true;
}

bool RecordStore::deleteRecordWithReport(int patientId, const QString &startTimeStr)
{
    return inTransaction({
        {"TrainRecord delete:", [&] { return deleteSessionRows("TrainRecordTable", patientId, startTimeStr); }},
        {"删除报告失败", [&] { return deleteSessionRows("TrainReportTable", patientId, startTimeStr); }},
    });
}

bool RecordStore::deleteRecords(int patientId, const QStringList &startTimeStrs)
{
    QList<Step> steps;
    for (const QString &startTimeStr : startTimeStrs)
        steps.append({"delete user failed", [patientId, startTimeStr] {
                          return deleteSessionRows("TrainRecordTable", patientId, startTimeStr);
                      }});
    return inTransaction(steps);
}
