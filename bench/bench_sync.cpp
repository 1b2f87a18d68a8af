// The clinic sync on a busy trainer: the first sync of a trainer that holds 100,000 reports
// (and their records) of 1,000 patients, the first sync of a second trainer that pulls them
// all, and the cost that sharing adds to a report save on the GUI thread (the save with the
// sync worker running beside it, against the same save with sharing off). A throw-away
// PostgreSQL server is started in /tmp on 127.0.0.1 for the run.
//   build/bench/bench_sync [REPORTS] [SAVES]
#include "tests/common/pgserver.h"

#include "database/cdatabaseinterface.h"
#include "database/databaseschema.h"
#include "database/trainrecord.h"
#include "database/trainreport.h"
#include "reports/reportstore.h"
#include "sync/syncengine.h"
#include "sync/syncservice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Patient IDs run from 100001 to 101000, the range that reportOf cycles through.
constexpr int kPatients = 1000;

SyncSettings settingsFor(const QString &trainer, quint16 port)
{
    SyncSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.userName = QStringLiteral("rotaflex");
    settings.password = QStringLiteral("bench");
    settings.trainer = trainer;
    return settings;
}

// Every field except UUID depends only on index; e.g. 1234 gives ID 100235, trainMode 2, bodyIndex
// 1, trainTime 634, and each index starts 37 minutes after the one before. A new UUID each call
// keeps two reports of the same index distinct.
ST_TrainReport reportOf(int index)
{
    ST_TrainReport report;
    report.UUID = newRowUuid();
    report.ID = 100001 + index % kPatients;
    report.name = QStringLiteral("P%1").arg(report.ID);
    report.age = 60;
    report.trainMode = index % 11;
    report.bodyIndex = index % 3;
    report.trainTime = 600 + index % 1200;
    report.leftBalance = 45;
    report.rightBalance = 55;
    report.upLimpLength = 300.5f;
    report.maxResistance = 12.5f;
    report.startTimeStr = QDateTime(QDate(2015, 1, 1), QTime(8, 0))
                              .addSecs(qint64(index) * 37 * 60)
                              .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    report.averageSpeed = 20;
    report.maxSpeed = 35;
    return report;
}

// Patients go in first, then each report with the record derived from it, all in one transaction;
// the first failing insert ends it with false.
bool fill(CDatabaseInterface *db, int reports)
{
    if (!DatabaseSchema::createTables(db) || !db->beginTransaction())
        return false;
    for (int p = 0; p < kPatients; ++p) {
        if (!db->execQuery(
                QStringLiteral("insert into PatientTable (ID, name, sex, bodyIndex, age) values (?, ?, 0, 1, 60)"),
                {100001 + p, QStringLiteral("P%1").arg(100001 + p)}))
            return false;
    }
    for (int i = 0; i < reports; ++i) {
        const ST_TrainReport report = reportOf(i);
        if (!db->insertRowTable(QStringLiteral("TrainReportTable"), TrainReportToVariantMap(report))
            || !db->insertRowTable(QStringLiteral("TrainRecordTable"),
                                   TrainRecordToVariantMap(trainRecordFromReport(report))))
            return false;
    }
    return db->commitTransaction();
}

// Upper median, taken on a copy: four values give the third smallest, and an empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// offset selects the report indices, so each call saves reports not saved before; the result is -1
// on any failed save.
double medianSaveMs(CDatabaseInterface *db, int saves, int offset)
{
    std::vector<double> times;
    ST_TrainParam param;
    for (int i = 0; i < saves; ++i) {
        const ST_TrainReport report = reportOf(offset + i);
        QElapsedTimer timer;
        timer.start();
        if (!ReportStore::saveTraining(uint32_t(report.ID), param, report))
            return -1;
        times.push_back(timer.nsecsElapsed() / 1e6);
        // The worker gets its turn between saves, as between a therapist's sessions.
        QCoreApplication::processEvents();
    }
    (void)db;
    return median(times);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // A missing argument gives the default; a non-numeric one gives 0.
    const int reports = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    const int saves = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 200;
    PgServer server;
    QString why;
    if (!server.start(&why)) {
        fprintf(stderr, "bench_sync: no PostgreSQL server: %s\n", qPrintable(why));
        return 1;
    }
    // The role, password and database match settingsFor, and the schema is owned by that role.
    if (!server.psql(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE rotaflex LOGIN PASSWORD 'bench'"))
        || !server.psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE rotaflex"))
        || !server.psql(QStringLiteral("rotaflex"), QStringLiteral("CREATE SCHEMA rotaflex AUTHORIZATION rotaflex"))) {
        fprintf(stderr, "bench_sync: %s\n", qPrintable(server.lastError()));
        return 1;
    }
    QTemporaryDir dir(QStringLiteral("/tmp/bench_sync-XXXXXX"));
    const QString busy = dir.filePath(QStringLiteral("busy.db"));
    const QString fresh = dir.filePath(QStringLiteral("fresh.db"));
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    // fresh.db is opened first only to get the empty tables; busy.db is opened second and filled,
    // and db stays on it.
    if (!db->openDB(fresh, QStringLiteral("QSQLITE")) || !DatabaseSchema::createTables(db)
        || !db->openDB(busy, QStringLiteral("QSQLITE")) || !fill(db, reports)) {
        fprintf(stderr, "bench_sync: the trainer's file cannot be made: %s\n", qPrintable(db->getLastError()));
        return 1;
    }
    printf("clinic sync, %d reports and records of %d patients, PostgreSQL on 127.0.0.1\n\n", reports, kPatients);

    double pushSeconds = 0;
    double pullSeconds = 0;
    {
        // Each engine lives in its own block and is gone before the next one starts.
        SyncEngine engine(settingsFor(QStringLiteral("busy"), server.port()), busy);
        QElapsedTimer timer;
        timer.start();
        const SyncEngine::Result result = engine.syncOnce();
        pushSeconds = timer.elapsed() / 1000.0;
        if (!result.ok) {
            fprintf(stderr, "bench_sync: first sync failed: %s\n", qPrintable(result.error));
            return 1;
        }
        printf("%-58s %8.1f s  (%d rows pushed)\n", "first sync of the trainer that holds them (push)", pushSeconds,
               result.pushed);
    }
    {
        SyncEngine engine(settingsFor(QStringLiteral("fresh"), server.port()), fresh);
        QElapsedTimer timer;
        timer.start();
        const SyncEngine::Result result = engine.syncOnce();
        pullSeconds = timer.elapsed() / 1000.0;
        if (!result.ok) {
            fprintf(stderr, "bench_sync: second trainer failed: %s\n", qPrintable(result.error));
            return 1;
        }
        printf("%-58s %8.1f s  (%d rows pulled)\n", "first sync of a new trainer (pull)", pullSeconds, result.pulled);
    }

    // A save with sharing off, then with the worker running beside it, on copies of the same
    // file in the same journal mode; once as the program saves (every commit on the disk), once
    // without the disk's flushes, which otherwise hide the triggers' and the signal's share.
    db->execQuery(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // The checkpoint before this moves the WAL into the main file, because QFile::copy copies only
    // the main file.
    const QString offFile = dir.filePath(QStringLiteral("off.db"));
    QFile::copy(busy, offFile);
    {
        // A separate connection name keeps this open apart from db's connection; tracking is
        // stopped only in the copy.
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-off"));
        plain.setDatabaseName(offFile);
        plain.open();
        SyncEngine::stopTracking(plain);
        plain.close();
    }
    // Called after plain has gone out of scope, so no handle to the connection remains.
    QSqlDatabase::removeDatabase(QStringLiteral("bench-off"));
    double off[2] = {0, 0};
    double on[2] = {0, 0};
    const char *flush[2] = {"FULL", "OFF"};
    // Index 0 is FULL and 1 is OFF. Offsets keep the four blocks of saves apart; with 100,000
    // reports and 200 saves, the off blocks start at 100,000 and 100,400, the on blocks at 100,200
    // and 100,600.
    for (int f = 0; f < 2; ++f) {
        // The file is reopened and synchronous set again each pass, because the setting belongs to
        // the connection.
        db->openDB(offFile, QStringLiteral("QSQLITE"));
        db->execQuery(QStringLiteral("PRAGMA synchronous = %1").arg(QLatin1String(flush[f])));
        off[f] = medianSaveMs(db, saves, reports + 2 * f * saves);
    }
    db->openDB(busy, QStringLiteral("QSQLITE"));
    SyncService service(settingsFor(QStringLiteral("busy"), server.port()), busy);
    service.start();
    // Gives the worker half a second to start before the timed saves.
    QTest::qWait(500);
    for (int f = 0; f < 2; ++f) {
        db->execQuery(QStringLiteral("PRAGMA synchronous = %1").arg(QLatin1String(flush[f])));
        on[f] = medianSaveMs(db, saves, reports + (2 * f + 1) * saves);
    }
    // The worker gets 1.5 s to catch up before its state is read.
    QTest::qWait(1500);
    const SyncStatus status = service.status();
    service.stop();
    for (int f = 0; f < 2; ++f) {
        printf("synchronous=%s:\n", flush[f]);
        printf("  %-56s %8.3f ms\n", "report save, sharing off (median)", off[f]);
        printf("  %-56s %8.3f ms\n", "report save, sync worker running (median)", on[f]);
        printf("  %-56s %8.3f ms\n", "cost added to a save on the GUI thread", on[f] - off[f]);
    }
    // The goal uses the OFF figure, where disk flushes do not hide the added cost.
    const double added = on[1] - off[1];
    printf("%-58s %8s\n", "sync state after the saves", qPrintable(status.text()));
    printf("\ngoals: first sync under 60 s (%s), added cost under 1 ms (%s)\n",
           pushSeconds < 60 && pullSeconds < 60 ? "met" : "missed", added < 1 ? "met" : "missed");
    return 0;
}
