// The progress view of a patient with 1,000 sessions in a database of 100,000 reports of 1,000
// patients: the query, the statistics and the view opened with its charts drawn. The database is
// a fresh SQLite file in /tmp, built once per run; prints medians of repeated runs and the plan.
//   build/bench/bench_progress [RUNS]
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
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kReports = 100000;
constexpr int kPatients = 1000;
constexpr int kBusySessions = 1000;
constexpr int kBusyPatient = 100000;

QString startOf(int index)
{
    return QDateTime(QDate(2015, 1, 1), QTime(8, 0)).addSecs(qint64(index) * 37 * 60).toString(QLatin1String(kStartTimeFormat));
}

int patientOf(int index)
{
    if (index % (kReports / kBusySessions) == 0)
        return kBusyPatient;
    return kBusyPatient + 1 + index % (kPatients - 1);
}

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
        r.endReason = SessionEndReason(i % 11);
        r.averagePower = float(20 + i % 17);
        r.work = *r.averagePower * r.trainTime / 1000.0f;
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
};

Figures timeRuns(int runs, const std::function<void()> &run)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    QApplication app(argc, argv);
    int runs = 21;
    if (argc > 1 && QByteArray(argv[1]).toInt() > 0)
        runs = QByteArray(argv[1]).toInt();

    QTemporaryDir folder(QStringLiteral("/tmp/bench_progress-XXXXXX"));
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
    std::printf("database: %d reports of %d patients (patient %d: %d sessions), built in %.1f s\n", kReports,
                kPatients, kBusyPatient, kBusySessions, double(build.elapsed()) / 1000);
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
    ProgressDialog *view = nullptr;
    QElapsedTimer first;
    first.start();
    view = new ProgressDialog;
    view->resize(1920, 1080);
    view->findChild<QComboBox *>(QStringLiteral("range_ComboBox"))->setCurrentIndex(int(ProgressStatistics::Range::All));
    view->showPatient(kBusyPatient, QStringLiteral("P100000"));
    view->grab();
    const double firstMs = double(first.nsecsElapsed()) / 1e6;
    view->hide();

    const struct
    {
        const char *what;
        std::function<void()> run;
    } cases[] = {
        {"query: 1000 reports of the patient", [&] { ReportStore::patientReports(kBusyPatient, &history); }},
        {"statistics: all, summary, changes",
         [&] {
             const QList<ST_TrainReport> chosen = ProgressStatistics::select(history, all);
             measured += ProgressStatistics::summary(chosen).sessions;
             for (int m = 0; m < ProgressStatistics::MeasureCount; ++m)
                 measured += ProgressStatistics::quarterChange(chosen, m).comparable;
         }},
        {"view: all 1000, opened and drawn",
         [&] {
             view->showPatient(kBusyPatient, QStringLiteral("P100000"));
             view->grab();
             view->hide();
         }},
        {"view: last 10, opened and drawn",
         [&] {
             view->findChild<QComboBox *>(QStringLiteral("range_ComboBox"))->setCurrentIndex(0);
             view->showPatient(kBusyPatient, QStringLiteral("P100000"));
             view->grab();
             view->hide();
             view->findChild<QComboBox *>(QStringLiteral("range_ComboBox"))->setCurrentIndex(int(ProgressStatistics::Range::All));
         }},
    };
    std::printf("\n%-38s %6s %10s %8s %8s\n", "case", "runs", "median ms", "min ms", "max ms");
    std::printf("%-38s %6d %10.2f %8.2f %8.2f\n", "view: first opening, all 1000", 1, firstMs, firstMs, firstMs);
    for (const auto &c : cases) {
        const Figures f = timeRuns(runs, c.run);
        std::printf("%-38s %6d %10.2f %8.2f %8.2f\n", c.what, runs, f.median, f.least, f.most);
    }
    delete view;
    if (history.size() != kBusySessions || measured == 0) {
        std::fprintf(stderr, "the patient's history holds %d sessions, not %d\n", int(history.size()), kBusySessions);
        return 1;
    }
    return 0;
}
