#include "database/databasemigration.h"

#include "database/cdatabaseinterface.h"
#include "database/databaseschema.h"

#include <QDebug>
#include <QStringList>

#include <iterator>

namespace {

bool hasColumn(CDatabaseInterface *db, const QString &table, const QString &column, bool *ok)
{
    *ok = db->execQuery(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    if (!*ok || db->getValuesSize() < 1)
        return false;
    for (const QVariantMap &row : db->getValues(0, 0)) {
        if (row.value(QStringLiteral("name")).toString() == column)
            return true;
    }
    return false;
}

// Version 1: how the session ended, null for the sessions stored before.
bool addReportEndReason(CDatabaseInterface *db)
{
    bool ok = false;
    // A file created new already has endReason from the schema, so the step succeeds without
    // altering anything.
    if (hasColumn(db, QStringLiteral("TrainReportTable"), QStringLiteral("endReason"), &ok))
        return true;
    return ok && db->execQuery(QStringLiteral("alter table TrainReportTable add column endReason INTEGER"));
}

// Version 2: a session is found by its patient and its start together; trainings of two
// patients may start in the same second.
bool indexSessionKey(CDatabaseInterface *db)
{
    for (const QString &table : {QStringLiteral("TrainRecordTable"), QStringLiteral("TrainReportTable")}) {
        // The statements are all "create index if not exists", so indexes made earlier by
        // createTables are met without error.
        for (const QString &sql : DatabaseSchema::indexStatements(table)) {
            if (!db->execQuery(sql))
                return false;
        }
    }
    return true;
}

// Version 3: patient numbers are never given twice. The mark starts above every number that
// any table holds, so the trainings of a patient deleted before pass to nobody.
bool keepPatientNumberMark(CDatabaseInterface *db)
{
    const QString mark = QLatin1String(DatabaseMigration::kNumberMarkTable);
    if (!db->execQuery(QStringLiteral("create table if not exists %1 (name TEXT PRIMARY KEY, highest INTEGER NOT NULL)")
                           .arg(mark)))
        return false;
    // The stored mark is one term of the union, so the new highest value can never fall below it.
    // With a mark of 20 and a largest ID of 15 anywhere, the result stays 20. With no mark,
    // TrainReportTable holding ID 15 and PatientTable only up to 12 gives 15.
    QStringList numbers{QStringLiteral("select highest as n from %1 where name = 'PatientTable'").arg(mark)};
    for (const QString &table : DatabaseSchema::tableNames()) {
        bool ok = false;
        // Only tables with an ID column take part, so BLEDeviceMsg is left out. A query failure
        // aborts the step instead of leaving that table out.
        if (hasColumn(db, table, QStringLiteral("ID"), &ok))
            numbers << QStringLiteral("select max(ID) as n from %1 where typeof(ID) = 'integer'").arg(table);
        else if (!ok)
            return false;
    }
    // coalesce turns the empty case into 0: no mark and no integer IDs anywhere store 0.
    return db->execQuery(QStringLiteral("insert or replace into %1 (name, highest) "
                                        "select 'PatientTable', coalesce(max(n), 0) from (%2)")
                             .arg(mark, numbers.join(QStringLiteral(" union all "))));
}

// Power and currents: the session's mean power, its work and the mean current of each stimulation
// channel; null for the sessions stored before, which measured none of it.
bool addReportPowerAndCurrents(CDatabaseInterface *db)
{
    QStringList columns{QStringLiteral("averagePower"), QStringLiteral("work")};
    // Adds fesCurrent1 to fesCurrent8, one per stimulation channel.
    for (int i = 1; i <= 8; ++i)
        columns << QStringLiteral("fesCurrent%1").arg(i);
    for (const QString &column : columns) {
        bool ok = false;
        // A column already present is skipped individually, so a file that has only some of the
        // ten columns gets just the rest.
        if (hasColumn(db, QStringLiteral("TrainReportTable"), column, &ok))
            continue;
        if (!ok || !db->execQuery(QStringLiteral("alter table TrainReportTable add column %1 REAL").arg(column)))
            return false;
    }
    return true;
}

// The shared-clinic bookkeeping. Patients get a clinic-wide identity and the time and trainer of
// their last edit, prescriptions the time of theirs; every change of the shared tables is noted
// in SyncOutbox by triggers while sharing is on, except the ones the sync worker applies itself
// (it raises SyncControl.applying inside its own transaction only, so no other connection ever
// sees it raised). Number blocks reserved from the server live in NumberBlockTable.
bool trackSharedChanges(CDatabaseInterface *db)
{
    // Each entry is one column to add if absent. The schema defines none of them, so a file
    // created new gets them here too.
    const struct
    {
        const char *table;
        const char *column;
        const char *type;
    } columns[] = {
        {"PatientTable", "UUID", "TEXT"},       {"PatientTable", "updatedAt", "TEXT"},
        {"PatientTable", "trainer", "TEXT"},    {"TrainParamTable", "updatedAt", "TEXT"},
        {"TrainParamTable", "trainer", "TEXT"},
    };
    for (const auto &c : columns) {
        bool ok = false;
        if (hasColumn(db, QLatin1String(c.table), QLatin1String(c.column), &ok))
            continue;
        if (!ok
            || !db->execQuery(QStringLiteral("alter table %1 add column %2 %3")
                                  .arg(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.type))))
            return false;
    }
    // These fragments are spliced into the triggers below. now writes ISO UTC text with
    // milliseconds, and uuid gives 32 lower-case hex digits. The multi-argument arg substitutes in
    // one pass, so the % signs in the time format are not taken as placeholders.
    const QString now = QStringLiteral("strftime('%Y-%m-%dT%H:%M:%fZ', 'now')");
    const QString uuid = QStringLiteral("lower(hex(randomblob(16)))");
    // tracking needs sharing enabled and no sync apply in progress. local needs only the latter.
    // If the SyncControl row were absent, both give null, which a trigger's when treats as false.
    const QString tracking = QStringLiteral("(select enabled = 1 and applying = 0 from SyncControl where id = 1)");
    const QString local = QStringLiteral("(select applying = 0 from SyncControl where id = 1)");
    const QString trainer = QStringLiteral("(select trainer from SyncControl where id = 1)");
    // The CHECK on id and "insert or ignore" keep SyncControl to a single row. A rerun does not
    // reset its enabled flag or trainer. The updates then give every existing row an identity and
    // a time before the unique UUID index is built.
    const QStringList statements{
        QStringLiteral("create table if not exists SyncControl (id INTEGER PRIMARY KEY CHECK (id = 1), "
                       "enabled INTEGER NOT NULL DEFAULT 0, applying INTEGER NOT NULL DEFAULT 0, trainer TEXT)"),
        QStringLiteral("insert or ignore into SyncControl (id, enabled, applying, trainer) values (1, 0, 0, '')"),
        QStringLiteral("create table if not exists SyncOutbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "tableName TEXT NOT NULL, rowKey TEXT NOT NULL, op TEXT NOT NULL, uuid TEXT, base TEXT)"),
        QStringLiteral("create index if not exists SyncOutbox_table on SyncOutbox(tableName, seq)"),
        QStringLiteral("create table if not exists SyncMeta (key TEXT PRIMARY KEY, value TEXT)"),
        QStringLiteral("create table if not exists SyncConflict (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "tableName TEXT, rowKey TEXT, losingRow TEXT, losingUpdatedAt TEXT, losingTrainer TEXT, "
                       "winningUpdatedAt TEXT, winningTrainer TEXT, recordedAt TEXT)"),
        QStringLiteral("create table if not exists NumberBlockTable (first INTEGER PRIMARY KEY, "
                       "last INTEGER NOT NULL, next INTEGER NOT NULL)"),
        QStringLiteral("update PatientTable set UUID = %1 where UUID is null or UUID = ''").arg(uuid),
        QStringLiteral("update PatientTable set updatedAt = %1 where updatedAt is null").arg(now),
        QStringLiteral("update TrainParamTable set updatedAt = %1 where updatedAt is null").arg(now),
        QStringLiteral("update TrainRecordTable set UUID = %1 where UUID is null or UUID = ''").arg(uuid),
        QStringLiteral("update TrainReportTable set UUID = %1 where UUID is null or UUID = ''").arg(uuid),
        QStringLiteral("create unique index if not exists Patient_UUID on PatientTable(UUID)"),
        // A new row is stamped first and noted after, in one trigger, so the note has its key.
        QStringLiteral("create trigger if not exists SyncPatientInsert after insert on PatientTable begin "
                       "update PatientTable set UUID = coalesce(nullif(new.UUID, ''), %1), "
                       "updatedAt = coalesce(new.updatedAt, %2), trainer = coalesce(new.trainer, %3) "
                       "where rowid = new.rowid; "
                       "insert into SyncOutbox (tableName, rowKey, op) select 'PatientTable', new.ID, 'upsert' "
                       "where %4; end")
            .arg(uuid, now, trainer, tracking),
        // The stamp itself changes none of the listed columns, so it does not fire this again.
        QStringLiteral("create trigger if not exists SyncPatientUpdate after update of ID, name, phone, sex, "
                       "birthday, bodyIndex, markMsg, age on PatientTable when %1 begin "
                       "update PatientTable set updatedAt = %2, trainer = %3 where rowid = new.rowid; "
                       "insert into SyncOutbox (tableName, rowKey, op, base) select 'PatientTable', new.ID, "
                       "'upsert', old.updatedAt where %4; end")
            .arg(local, now, trainer, tracking),
        QStringLiteral("create trigger if not exists SyncPatientDelete after delete on PatientTable when %1 begin "
                       "insert into SyncOutbox (tableName, rowKey, op, uuid) values ('PatientTable', old.ID, "
                       "'delete', old.UUID); end")
            .arg(tracking),
        QStringLiteral("create trigger if not exists SyncParamInsert after insert on TrainParamTable begin "
                       "update TrainParamTable set updatedAt = coalesce(new.updatedAt, %1), "
                       "trainer = coalesce(new.trainer, %2) where rowid = new.rowid; "
                       "insert into SyncOutbox (tableName, rowKey, op) select 'TrainParamTable', new.ID, 'upsert' "
                       "where %3; end")
            .arg(now, trainer, tracking),
    };
    for (const QString &sql : statements) {
        if (!db->execQuery(sql))
            return false;
    }
    // Records and reports are keyed in SyncOutbox by UUID. The note selects UUID back from the row
    // after the stamp, because new.UUID still holds the value before the stamp.
    for (const QString &table : {QStringLiteral("TrainRecordTable"), QStringLiteral("TrainReportTable")}) {
        const QString insert =
            QStringLiteral("create trigger if not exists Sync%1Insert after insert on %1 begin "
                           "update %1 set UUID = %2 where rowid = new.rowid and (UUID is null or UUID = ''); "
                           "insert into SyncOutbox (tableName, rowKey, op) select '%1', UUID, 'upsert' from %1 "
                           "where rowid = new.rowid and %3; end")
                .arg(table, uuid, tracking);
        // Rows without a UUID leave no delete note, since nothing elsewhere could identify them.
        const QString remove =
            QStringLiteral(
                "create trigger if not exists Sync%1Delete after delete on %1 when %2 and old.UUID is not null begin "
                "insert into SyncOutbox (tableName, rowKey, op) values ('%1', old.UUID, 'delete'); end")
                .arg(table, tracking);
        if (!db->execQuery(insert) || !db->execQuery(remove))
            return false;
    }
    return true;
}

// One upgrade: a name for the log and the function that makes the change, returning false on
// failure.
struct Step
{
    const char *name;
    bool (*run)(CDatabaseInterface *db);
};

// In order: step i brings a file from version i to i + 1.
const Step kSteps[] = {
    {"report end reason", addReportEndReason},      {"session key", indexSessionKey},
    {"patient number mark", keepPatientNumberMark}, {"report power and currents", addReportPowerAndCurrents},
    {"shared clinic tracking", trackSharedChanges},
};

} // namespace

// The version is the count of steps, so adding a step at the end raises it by one.
int DatabaseMigration::currentVersion()
{
    return int(std::size(kSteps));
}

bool DatabaseMigration::storedVersion(CDatabaseInterface *db, int *version)
{
    if (!db->execQuery(QStringLiteral("PRAGMA user_version")) || db->getValuesSize() < 1)
        return false;
    *version = db->getValues(0, 1).value(0).value(QStringLiteral("user_version")).toInt();
    return true;
}

bool DatabaseMigration::upgradeInTransaction(CDatabaseInterface *db, int *from)
{
    int version = 0;
    if (!storedVersion(db, &version))
        return false;
    if (from)
        *from = version;
    // A file written by a newer program is reported as success without running anything or
    // lowering its version.
    if (version > currentVersion()) {
        qWarning().noquote() << QStringLiteral("Rotaflex.db: version %1 is newer than this program's %2; left as it is")
                                    .arg(version)
                                    .arg(currentVersion());
        return true;
    }
    // The stored version is the index of the first step still to run. Version 2 runs kSteps[2],
    // kSteps[3] and kSteps[4], then records 5. A fresh file at 0 runs all five.
    for (int step = version; step < currentVersion(); ++step) {
        if (!kSteps[step].run(db)) {
            qWarning().noquote() << QStringLiteral("Rotaflex.db: upgrade step %1 (%2) failed:")
                                        .arg(step + 1)
                                        .arg(QLatin1String(kSteps[step].name))
                                 << db->getLastError();
            return false;
        }
    }
    // user_version is written only when some step ran.
    return version == currentVersion()
           || db->execQuery(QStringLiteral("PRAGMA user_version = %1").arg(currentVersion()));
}
