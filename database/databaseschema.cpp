#include "database/databaseschema.h"

#include "database/cdatabaseinterface.h"
#include "database/databasemigration.h"

#include <QDebug>

namespace {

// Dates and times are stored as ISO text, which reads back with toDate/toDateTime and sorts
// chronologically.
const QMap<QString, QMap<QString, QString>> &schema()
{
    // QMap keeps its keys sorted, so tables and columns come out in alphabetical order, not in the
    // order written here. Table creation and inserts therefore list columns alphabetically.
    // TrainParamTable and BLEDeviceMsg declare no primary key.
    static const QMap<QString, QMap<QString, QString>> tables{
        {QStringLiteral("PatientTable"),
         {{QStringLiteral("ID"), QStringLiteral("INTEGER PRIMARY KEY")},
          {QStringLiteral("name"), QStringLiteral("TEXT")},
          {QStringLiteral("phone"), QStringLiteral("TEXT")},
          {QStringLiteral("sex"), QStringLiteral("INTEGER")},
          {QStringLiteral("birthday"), QStringLiteral("TEXT")},
          {QStringLiteral("bodyIndex"), QStringLiteral("INTEGER")},
          {QStringLiteral("markMsg"), QStringLiteral("TEXT")},
          {QStringLiteral("age"), QStringLiteral("INTEGER")}}},
        {QStringLiteral("TrainRecordTable"),
         {{QStringLiteral("UUID"), QStringLiteral("TEXT PRIMARY KEY")},
          {QStringLiteral("ID"), QStringLiteral("INTEGER")},
          {QStringLiteral("startTime"), QStringLiteral("TEXT")},
          {QStringLiteral("startTimeStr"), QStringLiteral("TEXT")},
          {QStringLiteral("trainTime"), QStringLiteral("INTEGER")},
          {QStringLiteral("score"), QStringLiteral("INTEGER")},
          {QStringLiteral("bodyPart"), QStringLiteral("TEXT")},
          {QStringLiteral("trainMode"), QStringLiteral("TEXT")}}},
        {QStringLiteral("TrainReportTable"),
         {{QStringLiteral("UUID"), QStringLiteral("TEXT PRIMARY KEY")},
          {QStringLiteral("ID"), QStringLiteral("INTEGER")},
          {QStringLiteral("name"), QStringLiteral("TEXT")},
          {QStringLiteral("sex"), QStringLiteral("INTEGER")},
          {QStringLiteral("phone"), QStringLiteral("TEXT")},
          {QStringLiteral("age"), QStringLiteral("INTEGER")},
          {QStringLiteral("trainMode"), QStringLiteral("INTEGER")},
          {QStringLiteral("bodyIndex"), QStringLiteral("INTEGER")},
          {QStringLiteral("markMsg"), QStringLiteral("TEXT")},
          {QStringLiteral("trainTime"), QStringLiteral("INTEGER")},
          {QStringLiteral("leftBalance"), QStringLiteral("INTEGER")},
          {QStringLiteral("rightBalance"), QStringLiteral("INTEGER")},
          {QStringLiteral("upLimpLength"), QStringLiteral("REAL")},
          {QStringLiteral("downLimpLength"), QStringLiteral("REAL")},
          {QStringLiteral("activeTime"), QStringLiteral("INTEGER")},
          {QStringLiteral("passiveTime"), QStringLiteral("INTEGER")},
          {QStringLiteral("spasmTimes"), QStringLiteral("INTEGER")},
          {QStringLiteral("maxResistance"), QStringLiteral("REAL")},
          {QStringLiteral("averangeResistance"), QStringLiteral("REAL")},
          {QStringLiteral("minResistance"), QStringLiteral("REAL")},
          {QStringLiteral("startTimeStr"), QStringLiteral("TEXT")},
          {QStringLiteral("averageSpeed"), QStringLiteral("INTEGER")},
          {QStringLiteral("maxSpeed"), QStringLiteral("INTEGER")},
          {QStringLiteral("endReason"), QStringLiteral("INTEGER")},
          {QStringLiteral("averagePower"), QStringLiteral("REAL")},
          {QStringLiteral("work"), QStringLiteral("REAL")},
          {QStringLiteral("fesCurrent1"), QStringLiteral("REAL")},
          {QStringLiteral("fesCurrent2"), QStringLiteral("REAL")},
          {QStringLiteral("fesCurrent3"), QStringLiteral("REAL")},
          {QStringLiteral("fesCurrent4"), QStringLiteral("REAL")},
          {QStringLiteral("fesCurrent5"), QStringLiteral("REAL")},
          {QStringLiteral("fesCurrent6"), QStringLiteral("REAL")},
          {QStringLiteral("fesCurrent7"), QStringLiteral("REAL")},
          {QStringLiteral("fesCurrent8"), QStringLiteral("REAL")}}},
        {QStringLiteral("TrainParamTable"),
         {{QStringLiteral("ID"), QStringLiteral("INTEGER")},
          {QStringLiteral("trainLimp"), QStringLiteral("INTEGER")},
          {QStringLiteral("trainMode"), QStringLiteral("INTEGER")},
          {QStringLiteral("trainTime"), QStringLiteral("INTEGER")},
          {QStringLiteral("trainResistance"), QStringLiteral("INTEGER")},
          {QStringLiteral("trainSpeed"), QStringLiteral("INTEGER")},
          {QStringLiteral("trainDirection"), QStringLiteral("INTEGER")},
          {QStringLiteral("spasmProtect"), QStringLiteral("INTEGER")},
          {QStringLiteral("spasmLevel"), QStringLiteral("INTEGER")},
          {QStringLiteral("gameID"), QStringLiteral("INTEGER")}}},
        {QStringLiteral("BLEDeviceMsg"),
         {{QStringLiteral("deviceNo"), QStringLiteral("INTEGER")},
          {QStringLiteral("deviceMac"), QStringLiteral("TEXT")}}},
    };
    return tables;
}

// The record list reads by patient and start time; a session's record and report are found by
// patient and start text together. The start-text indexes of older files stay.
const QMap<QString, QStringList> &indexes()
{
    // Tables without an entry, PatientTable and BLEDeviceMsg, get no extra indexes.
    static const QMap<QString, QStringList> byTable{
        {QStringLiteral("TrainRecordTable"),
         {QStringLiteral("create index if not exists TrainRecord_ID_startTime on TrainRecordTable(ID, startTime)"),
          QStringLiteral("create index if not exists TrainRecord_startTimeStr on TrainRecordTable(startTimeStr)"),
          QStringLiteral(
              "create index if not exists TrainRecord_ID_startTimeStr on TrainRecordTable(ID, startTimeStr)")}},
        {QStringLiteral("TrainReportTable"),
         {QStringLiteral("create index if not exists TrainReport_startTimeStr on TrainReportTable(startTimeStr)"),
          QStringLiteral(
              "create index if not exists TrainReport_ID_startTimeStr on TrainReportTable(ID, startTimeStr)")}},
        {QStringLiteral("TrainParamTable"),
         {QStringLiteral("create index if not exists TrainParam_ID on TrainParamTable(ID)")}},
    };
    return byTable;
}

// The most quick_check lines copied into the problem text.
constexpr int kCheckLines = 5;

} // namespace

QStringList DatabaseSchema::missingTables(CDatabaseInterface *db, bool *ok)
{
    *ok = false;
    // A file's size tells nothing: a hot journal rolls a non-empty file back to no tables.
    if (!db->execQuery(QStringLiteral("select name from sqlite_master where type = 'table'")))
        return {};
    // The size guard avoids reading the single null row that getValues returns when there are no
    // rows.
    QStringList present;
    if (db->getValuesSize() > 0) {
        for (const QVariantMap &row : db->getValues(0, 0))
            present << row.value(QStringLiteral("name")).toString();
    }
    QStringList missing;
    // Missing tables come back in tableNames order, so they are created alphabetically.
    for (const QString &table : tableNames()) {
        if (!present.contains(table))
            missing << table;
    }
    *ok = true;
    return missing;
}

QStringList DatabaseSchema::tableNames()
{
    // The sorted keys of the schema map: BLEDeviceMsg, PatientTable, TrainParamTable,
    // TrainRecordTable, TrainReportTable.
    return schema().keys();
}

QMap<QString, QString> DatabaseSchema::columns(const QString &table)
{
    // An unknown table gives an empty map, which createTable would reject as having no columns to
    // declare.
    return schema().value(table);
}

QStringList DatabaseSchema::indexStatements(const QString &table)
{
    return indexes().value(table);
}

bool DatabaseSchema::createTables(CDatabaseInterface *db, QStringList *created, int *upgradedFrom)
{
    bool ok = false;
    // Both reads happen before any transaction, so a file that needs nothing is never written.
    const QStringList missing = missingTables(db, &ok);
    if (!ok)
        return false;
    int version = 0;
    if (!DatabaseMigration::storedVersion(db, &version))
        return false;
    if (created)
        *created = missing;
    // *upgradedFrom is set before the work and keeps the version found even when the work then
    // fails.
    if (upgradedFrom)
        *upgradedFrom = version;
    // A file already at the current version or newer, with every table present, returns true
    // untouched.
    if (missing.isEmpty() && version >= DatabaseMigration::currentVersion())
        return true;
    if (!db->beginTransaction())
        return false;
    for (const QString &table : missing) {
        // Once ok turns false, the && skips every later statement. Nothing more is run and the
        // transaction is rolled back below.
        ok = ok && db->createTable(table, columns(table));
        for (const QString &sql : indexes().value(table))
            ok = ok && db->execQuery(sql);
    }
    // New tables and an older file's upgrade go together: a failure leaves the file as it was.
    ok = ok && DatabaseMigration::upgradeInTransaction(db);
    if (ok && db->commitTransaction())
        return true;
    // The error is read before the rollback, so a failing rollback cannot replace it.
    const QString error = db->getLastError();
    db->rollbackTransaction();
    qWarning().noquote() << QStringLiteral("creating the tables failed:") << error;
    // After a rollback nothing was created, so the list of created tables is emptied.
    if (created)
        created->clear();
    return false;
}

bool DatabaseSchema::check(CDatabaseInterface *db, QString *problem)
{
    // *problem is cleared first, so it is empty whenever the answer is true.
    problem->clear();
    if (!db->execQuery(QStringLiteral("PRAGMA quick_check"))) {
        *problem = db->getLastError();
        return false;
    }
    QStringList found;
    if (db->getValuesSize() > 0) {
        // A badly damaged file lists a line per fault; the first few say enough.
        for (const QVariantMap &row : db->getValues(0, kCheckLines))
            found << row.value(QStringLiteral("quick_check")).toString();
    }
    // A sound file answers with exactly one row, "ok". Any other list, even a single other line,
    // counts as damage.
    if (found == QStringList{QStringLiteral("ok")})
        return true;
    *problem = found.isEmpty() ? QStringLiteral("quick_check gave no answer") : found.join(QLatin1Char('\n'));
    return false;
}
