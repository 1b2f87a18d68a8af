// The training record list and the report look-up on a database the size of a busy clinic's:
// 100,000 records with their reports for 1,000 patients, one of whom has 1,000 records. The
// database is a fresh SQLite file in /tmp, built once per run; prints medians of repeated runs.
//   build/bench/bench_records [RUNS] [--without-indexes]
// --without-indexes drops the indexes that new files get, as in a file made by an older program.
#include "database/cdatabaseinterface.h"
#include "database/databaseschema.h"
#include "database/trainrecord.h"
#include "database/trainreport.h"
#include "reports/reportstore.h"
#include "reports/trainrecord.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The busy patient, ID 100000, holds every 100th record; the other 999 patients share the rest.
constexpr int kRecords = 100000;
constexpr int kPatients = 1000;
constexpr int kBusyRecords = 1000;
constexpr int kBusyPatient = 100000;

QString startOf(int index)
{
    // One training every 37 minutes from 2015 on: every start is its own.
    return QDateTime(QDate(2015, 1, 1), QTime(8, 0))
        .addSecs(qint64(index) * 37 * 60)
        .toString(QLatin1String(kStartTimeFormat));
}

// The busy patient's records are spread over the years like everyone else's.
int patientOf(int index)
{
    // Index 1 gives 100002, index 100 the busy patient, and index 999 gives 100001.
    const int others = kPatients - 1;
    if (index % (kRecords / kBusyRecords) == 0)
        return kBusyPatient;
    return kBusyPatient + 1 + index % others;
}

// Each index adds a report and the record derived from it by trainRecordFromReport, in one
// transaction that the first failed insert rolls back.
bool buildDatabase(CDatabaseInterface *db)
{
    if (!DatabaseSchema::createTables(db) || !db->beginTransaction())
        return false;
    for (int i = 0; i < kRecords; ++i) {
        ST_TrainReport report;
        report.ID = patientOf(i);
        report.name = QStringLiteral("P%1").arg(report.ID);
        report.age = 60;
        report.bodyIndex = i % 4;
        report.trainMode = i % 11;
        report.trainTime = 600 + i % 1200;
        report.leftBalance = 45;
        report.rightBalance = 55;
        report.upLimpLength = 300.5f;
        report.downLimpLength = 420.25f;
        report.activeTime = 400;
        report.passiveTime = 200 + i % 1000;
        report.startTimeStr = startOf(i);
        if (!db->insertRowTable(QStringLiteral("TrainReportTable"), TrainReportToVariantMap(report))
            || !db->insertRowTable(QStringLiteral("TrainRecordTable"),
                                   TrainRecordToVariantMap(trainRecordFromReport(report)))) {
            db->rollbackTransaction();
            return false;
        }
    }
    return db->commitTransaction();
}

// Prints one line per row of SQLite's plan for sql with value bound, or the last error when the
// query fails or gives no rows.
void printPlan(CDatabaseInterface *db, const char *what, const QString &sql, const QVariant &value)
{
    if (!db->execQuery(QStringLiteral("explain query plan ") + sql, {value}) || db->getValuesSize() < 1) {
        std::printf("plan of %s: %s\n", what, qPrintable(db->getLastError()));
        return;
    }
    for (const QVariantMap &row : db->getValues(0, 0))
        std::printf("plan of %s: %s\n", what, qPrintable(row.value(QStringLiteral("detail")).toString()));
}

struct Figures
{
    double median = 0;
    double least = 0;
    double most = 0;
};

// The run index is passed on so that a case can take its own picked record; the median is the
// middle of the sorted times, which needs at least one run.
Figures timeRuns(int runs, const std::function<void(int)> &run)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run(i);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

} // namespace

int main(int argc, char *argv[])
{
    Q_INIT_RESOURCE(resources);
    // Offscreen unless a platform is set, so the list can be shown without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "default.debug=false"); // the list logs every page it shows
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool withoutIndexes = arguments.contains(QStringLiteral("--without-indexes"));
    int runs = 21;
    // Any positive integer argument sets the run count; with several, the last one wins.
    for (const QString &argument : arguments) {
        bool number = false;
        const int given = argument.toInt(&number);
        if (number && given > 0)
            runs = given;
    }

    // A fresh folder for each execution, so the database is always built anew.
    QTemporaryDir folder(QStringLiteral("/tmp/bench_records-XXXXXX"));
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    if (!folder.isValid() || !db->openDB(folder.filePath(QStringLiteral("Rotaflex.db")), QStringLiteral("QSQLITE"))) {
        std::fprintf(stderr, "cannot open a database in /tmp: %s\n", qPrintable(db->getLastError()));
        return 1;
    }
    QElapsedTimer build;
    build.start();
    if (!buildDatabase(db)) {
        std::fprintf(stderr, "building the database failed: %s\n", qPrintable(db->getLastError()));
        return 1;
    }
    // The result of each drop is not checked, so an index the file lacks is passed over.
    if (withoutIndexes) {
        for (const char *index : {"TrainRecord_ID_startTime", "TrainRecord_startTimeStr", "TrainReport_startTimeStr",
                                  "TrainRecord_ID_startTimeStr", "TrainReport_ID_startTimeStr"})
            db->execQuery(QStringLiteral("drop index %1").arg(QLatin1String(index)));
    }
    std::printf("database: %d records and reports of %d patients (patient %d: %d records), built in %.1f s\n", kRecords,
                kPatients, kBusyPatient, kBusyRecords, double(build.elapsed()) / 1000);
    // Plans a statement that fetches a patient's records newest first, for the busy patient.
    printPlan(db, "the list", QStringLiteral("select * from TrainRecordTable  where ID = ? order by startTime DESC"),
              kBusyPatient);
    // The patient ID is written into the text and the start time is bound, both taken from the
    // first record.
    printPlan(db, "the report",
              QStringLiteral("select * from TrainReportTable where ID = %1 and startTimeStr = ?").arg(patientOf(0)),
              startOf(0));

    // Shown and given one pass of events before timing, so the first run does not pay for laying
    // out the window.
    TrainRecord list;
    list.resize(1240, 900);
    list.show();
    QCoreApplication::processEvents();
    // One random record index per run, so each run of the report case looks up its own patient and
    // start.
    QList<int> picked;
    for (int i = 0; i < runs; ++i)
        picked << int(QRandomGenerator::global()->bounded(kRecords));
    int found = 0;

    const struct
    {
        const char *what;
        std::function<void(int)> run;
    } cases[] = {
        {"list: 1000 records, page 1 filled", [&](int) { list.updateTableByID(kBusyPatient); }},
        {"list: the same, and painted",
         [&](int) {
             list.updateTableByID(kBusyPatient);
             // repaint() paints at once instead of scheduling a paint, so the painting falls
             // inside the timed run.
             list.repaint();
         }},
        {"report: look-up by patient and start",
         [&](int i) {
             // A look-up counts as found when the returned report has a non-zero ID.
             found += ReportStore::getReportDataByStartTime(patientOf(picked.at(i)), startOf(picked.at(i))).ID != 0;
         }},
    };
    std::printf("\n%-38s %6s %10s %8s %8s\n", "case", "runs", "median ms", "min ms", "max ms");
    for (const auto &c : cases) {
        const Figures f = timeRuns(runs, c.run);
        std::printf("%-38s %6d %10.2f %8.2f %8.2f\n", c.what, runs, f.median, f.least, f.most);
    }
    // Every picked index was stored with its report, so each look-up must find one.
    if (found != runs) {
        std::fprintf(stderr, "only %d of %d stored reports were found\n", found, runs);
        return 1;
    }
    return 0;
}
