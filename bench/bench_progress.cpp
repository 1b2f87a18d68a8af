// The progress view of a patient with 1,000 sessions in a database of 100,000 reports of 1,000
// patients: the query, the statistics and the view opened with its charts drawn. The database is
// a fresh SQLite file in /tmp, built once per run; prints medians of repeated runs and the plan.
//   build/bench/bench_progress [RUNS] [--database FILE]
// --database keeps the built database in FILE for the next run (made only when FILE is missing).
#include "database/cdatabaseinterface.h"
#include "database/databaseschema.h"
#include "database/trainrecord.h"
#include "database/trainreport.h"
#include "reports/progressdialog.h"
#include "reports/progressstatistics.h"
#include "reports/reportstore.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Every 100th report belongs to the busy patient, ID 100000; the other 999 patients are 100001 to
// 100999.
constexpr int kReports = 100000;
constexpr int kPatients = 1000;
constexpr int kBusySessions = 1000;
constexpr int kBusyPatient = 100000;

// Starts lie 37 minutes apart from 2015-01-01 08:00, so no two are the same; index 2 starts at
// 09:14.
QString startOf(int index)
{
    return QDateTime(QDate(2015, 1, 1), QTime(8, 0))
        .addSecs(qint64(index) * 37 * 60)
        .toString(QLatin1String(kStartTimeFormat));
}

// Every 100th report (100,000 / 1,000) is the busy patient's; the rest go round the 999 others:
// index 1 gives 100002, index 999 gives 100001.
int patientOf(int index)
{
    if (index % (kReports / kBusySessions) == 0)
        return kBusyPatient;
    return kBusyPatient + 1 + index % (kPatients - 1);
}

// All rows go in one transaction; the first failed insert rolls it back and returns false.
bool buildDatabase(CDatabaseInterface *db)
{
    if (!DatabaseSchema::createTables(db) || !db->beginTransaction())
        return false;
    for (int i = 0; i < kReports; ++i) {
        ST_TrainReport r;
        r.ID = patientOf(i);
        r.name = QStringLiteral("P%1").arg(r.ID);
        r.bodyIndex = i % 4;
        r.trainMode = i % 11;
        r.trainTime = 600 + i % 1200;
        r.leftBalance = 40 + i % 10;
        r.rightBalance = 100 - r.leftBalance;
        r.upLimpLength = 300.5f + i % 97;
        r.downLimpLength = 420.25f + i % 113;
        r.activeTime = 400;
        r.passiveTime = 200 + i % 1000;
        r.spasmTimes = i % 3;
        r.averangeResistance = float(2 + i % 5);
        r.averageSpeed = 20 + i % 15;
        r.maxSpeed = r.averageSpeed + 10;
        r.startTimeStr = startOf(i);
        // Most sessions run their time; one in 25 ends by an emergency stop or a lost link.
        const int turn = i / 100 * 31 + i; // the busy patient's sessions take their turns too
        r.endReason = turn % 50 == 7    ? SessionEndReason::Emergency
                      : turn % 50 == 23 ? SessionEndReason::TrainerLinkLost
                      : i % 3 == 0      ? SessionEndReason::StopButton
                                        : SessionEndReason::TimeOut;
        r.averagePower = float(20 + i % 17);
        // For i = 0: a power of 20 over 600 gives a work of 12.
        r.work = *r.averagePower * r.trainTime / 1000.0f;
        // Only mode 8 reports carry FES currents; the other modes leave them as constructed.
        if (r.trainMode == 8) {
            r.fesCurrent[0] = float(20 + i % 9);
            r.fesCurrent[1] = float(18 + i % 7);
        }
        if (!db->insertRowTable(QStringLiteral("TrainReportTable"), TrainReportToVariantMap(r))) {
            db->rollbackTransaction();
            return false;
        }
    }
    return db->commitTransaction();
}

struct Figures
{
    double median = 0;
    double least = 0;
    double most = 0;
    double cpuMedian = 0;
};

// The processor time of this thread: on a machine shared with other work the wall time also
// counts the waits for a core.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs the case the given number of times and sorts wall and processor times separately, so the
// median processor time may come from a different run than the median wall time; with an even
// count the upper middle value is taken. runs is at least one here, because main only accepts
// positive counts.
Figures timeRuns(int runs, const std::function<void()> &run)
{
    std::vector<double> ms;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpuStart = cpuMs();
        timer.start();
        run();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuMs() - cpuStart);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    return {ms[ms.size() / 2], ms.front(), ms.back(), cpu[cpu.size() / 2]};
}

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen unless a platform is given, so the views draw without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    QApplication app(argc, argv);
    int runs = 21;
    QString kept;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // --database takes the next argument as the file; any positive integer sets the run count, and
    // the last one given wins.
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--database") && i + 1 < arguments.size())
            kept = arguments.at(++i);
        else if (arguments.at(i).toInt() > 0)
            runs = arguments.at(i).toInt();
    }

    QTemporaryDir folder(QStringLiteral("/tmp/bench_progress-XXXXXX"));
    const QString path = kept.isEmpty() ? folder.filePath(QStringLiteral("Rotaflex.db")) : kept;
    // Checked before openDB; a file already at the path counts as built and is only opened.
    // Without --database the path lies in the new folder, so the database is built.
    const bool built = QFileInfo::exists(path);
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    if (!folder.isValid() || !db->openDB(path, QStringLiteral("QSQLITE"))) {
        std::fprintf(stderr, "cannot open the database %s: %s\n", qPrintable(path), qPrintable(db->getLastError()));
        return 1;
    }
    QElapsedTimer build;
    build.start();
    if (!built && !buildDatabase(db)) {
        std::fprintf(stderr, "building the database failed: %s\n", qPrintable(db->getLastError()));
        return 1;
    }
    std::printf("database: %d reports of %d patients (patient %d: %d sessions), %s in %.1f s\n", kReports, kPatients,
                kBusyPatient, kBusySessions, built ? "opened" : "built", double(build.elapsed()) / 1000);
    // Shows how SQLite plans the history statement for the busy patient, for instance whether it
    // searches an index or scans the table.
    if (db->execQuery(QStringLiteral("explain query plan ") + ReportStore::patientReportsStatement(), {kBusyPatient})
        && db->getValuesSize() > 0) {
        for (const QVariantMap &row : db->getValues(0, 0))
            std::printf("plan of the history: %s\n", qPrintable(row.value(QStringLiteral("detail")).toString()));
    }

    QList<ST_TrainReport> history;
    ProgressStatistics::Selection all;
    all.range = ProgressStatistics::Range::All;
    int measured = 0;

    // The first opening builds the dialog and its charts; later ones reuse them.
    const auto makeView = [](ProgressStatistics::Range range) {
        auto *view = new ProgressDialog;
        view->resize(1920, 1080);
        view->findChild<QComboBox *>(QStringLiteral("range_ComboBox"))->setCurrentIndex(int(range));
        return view;
    };
    // grab() renders the view into a pixmap, which forces its charts to be drawn; hide() leaves it
    // closed for the next run.
    const auto openAndDraw = [](ProgressDialog *view) {
        view->showPatient(kBusyPatient, QStringLiteral("P100000"));
        view->grab();
        view->hide();
    };
    // Timed once on its own; the repeated cases below reuse this view.
    QElapsedTimer first;
    const double firstCpuStart = cpuMs();
    first.start();
    ProgressDialog *allView = makeView(ProgressStatistics::Range::All);
    openAndDraw(allView);
    const double firstMs = double(first.nsecsElapsed()) / 1e6;
    const double firstCpu = cpuMs() - firstCpuStart;
    // A second view for the last-ten range is opened once, so its repeated runs also reuse charts
    // that are already built.
    ProgressDialog *lastView = makeView(ProgressStatistics::Range::Last10);
    openAndDraw(lastView);

    const struct
    {
        const char *what;
        std::function<void()> run;
    } cases[] = {
        {"query: 1000 reports of the patient", [&] { ReportStore::patientReports(kBusyPatient, &history); }},
        {"statistics: all, summary, changes",
         [&] {
             // The sums go into measured so that the statistics' results are used and can be
             // checked to be non-zero at the end.
             const QList<ST_TrainReport> chosen = ProgressStatistics::select(history, all);
             measured += ProgressStatistics::summary(chosen).sessions;
             for (int m = 0; m < ProgressStatistics::MeasureCount; ++m)
                 measured += ProgressStatistics::quarterChange(chosen, m).comparable;
         }},
        {"view: all 1000, opened and drawn", [&] { openAndDraw(allView); }},
        {"view: last 10, opened and drawn", [&] { openAndDraw(lastView); }},
    };
    double loads[3] = {0, 0, 0};
    // The one-minute load average, since other work on the machine inflates wall times.
    if (getloadavg(loads, 3) > 0)
        std::printf("load average at the start: %.2f\n", loads[0]);
    std::printf("\n%-38s %6s %10s %8s %8s %12s\n", "case", "runs", "median ms", "min ms", "max ms", "median cpu ms");
    std::printf("%-38s %6d %10.2f %8.2f %8.2f %12.2f\n", "view: first opening, all 1000", 1, firstMs, firstMs, firstMs,
                firstCpu);
    for (const auto &c : cases) {
        const Figures f = timeRuns(runs, c.run);
        std::printf("%-38s %6d %10.2f %8.2f %8.2f %12.2f\n", c.what, runs, f.median, f.least, f.most, f.cpuMedian);
    }
    delete allView;
    delete lastView;
    // The query case filled history; any count other than 1,000, or statistics that added nothing,
    // fails the run.
    if (history.size() != kBusySessions || measured == 0) {
        std::fprintf(stderr, "the patient's history holds %d sessions, not %d\n", int(history.size()), kBusySessions);
        return 1;
    }
    return 0;
}
