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
    if (hasColumn(db, QStringLiteral("TrainReportTable"), QStringLiteral("endReason"), &ok))
        return true;
    return ok && db->execQuery(QStringLiteral("alter table TrainReportTable add column endReason INTEGER"));
}

// Version 2: a session is found by its patient and its start together; trainings of two
// patients may start in the same second.
bool indexSessionKey(CDatabaseInterface *db)
{
    for (const QString &table : {QStringLiteral("TrainRecordTable"), QStringLiteral("TrainReportTable")}) {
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
    QStringList numbers{QStringLiteral("select highest as n from %1 where name = 'PatientTable'").arg(mark)};
    for (const QString &table : DatabaseSchema::tableNames()) {
        bool ok = false;
        if (hasColumn(db, table, QStringLiteral("ID"), &ok))
            numbers << QStringLiteral("select max(ID) as n from %1 where typeof(ID) = 'integer'").arg(table);
        else if (!ok)
            return false;
    }
    return db->execQuery(QStringLiteral("insert or replace into %1 (name, highest) "
                                        "select 'PatientTable', coalesce(max(n), 0) from (%2)")
                             .arg(mark, numbers.join(QStringLiteral(" union all "))));
}

// Power and currents: the session's mean power, its work and the mean current of each stimulation
// channel; null for the sessions stored before, which measured none of it.
bool addReportPowerAndCurrents(CDatabaseInterface *db)
{
    QStringList columns{QStringLiteral("averagePower"), QStringLiteral("work")};
    for (int i = 1; i <= 8; ++i)
        columns << QStringLiteral("fesCurrent%1").arg(i);
    for (const QString &column : columns) {
        bool ok = false;
        if (hasColumn(db, QStringLiteral("TrainReportTable"), column, &ok))
            continue;
        if (!ok || !db->execQuery(QStringLiteral("alter table TrainReportTable add column %1 REAL").arg(column)))
            return false;
    }
    return true;
}

struct Step
{
    const char *name;
    bool (*run)(CDatabaseInterface *db);
};

// In order: step i brings a file from version i to i + 1.
const Step kSteps[] = {
    {"report end reason", addReportEndReason},
    {"session key", indexSessionKey},
    {"patient number mark", keepPatientNumberMark},
    {"report power and currents", addReportPowerAndCurrents},
};

} // namespace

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
    if (version > currentVersion()) {
        qWarning().noquote() << QStringLiteral("Rotaflex.db: version %1 is newer than this program's %2; left as it is")
                                    .arg(version)
                                    .arg(currentVersion());
        return true;
    }
    for (int step = version; step < currentVersion(); ++step) {
        if (!kSteps[step].run(db)) {
            qWarning().noquote() << QStringLiteral("Rotaflex.db: upgrade step %1 (%2) failed:")
                                        .arg(step + 1)
                                        .arg(QLatin1String(kSteps[step].name))
                                 << db->getLastError();
            return false;
        }
    }
    return version == currentVersion()
        || db->execQuery(QStringLiteral("PRAGMA user_version = %1").arg(currentVersion()));
}
