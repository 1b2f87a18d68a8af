/*
 * Checks a patient's progress reports on a fresh SQLite database for each test: the trend figures
 * and per-session values of ProgressStatistics, the choice of sessions, the CSV built by
 * ProgressExport, and the ProgressDialog's states, PDF and file exports. The helpers in the
 * unnamed namespace build weekly ST_TrainReport records for one patient and fill in the one field
 * a measure reads, so each data row only lists values. init() gives every test function, and every
 * data row, an empty database in m_dir. cleanup() hides the top-level windows so that a dialog
 * left visible cannot be found by a later test.
 */
#include "app/targetchooserdialog.h"
#include "common/testdatabase.h"
#include "common/testworkdir.h"
#include "database/cdatabaseinterface.h"
#include "database/trainrecord.h"
#include "reports/progressdialog.h"
#include "reports/progressexport.h"
#include "reports/progressstatistics.h"
#include "reports/reportdialogbase.h"
#include "reports/reportstore.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QtTest>

using PS = ProgressStatistics;

namespace {
// Patient id of every built session; it shows up again in the expected CSV rows and in the
// exported file name.
constexpr int kPatient = 100001;

// One session a week from a Monday, at a quarter past nine.
QString weekStart(int week)
{
    // Week 0 is Monday 2026-03-02, so week 1 is 2026-03-09 and week n is 7·n days later, always at
    // 09:15.
    return QDateTime(QDate(2026, 3, 2).addDays(7 * week), QTime(9, 15)).toString(QLatin1String(kStartTimeFormat));
}

// Limb 1 and mode 1 unless given; the fixed 600 s and 50/50 balance mean fields a test does not
// set still hold plain measured values, and the other fields keep ST_TrainReport's defaults.
ST_TrainReport session(int week, int limb = 1, int mode = 1)
{
    ST_TrainReport r;
    r.ID = kPatient;
    r.name = QStringLiteral("Wang");
    r.bodyIndex = limb;
    r.trainMode = mode;
    r.trainTime = 600;
    r.startTimeStr = weekStart(week);
    r.leftBalance = 50;
    r.rightBalance = 50;
    return r;
}

// Puts a value into the report field that the measure reads; "-" leaves it unmeasured.
void setMeasure(ST_TrainReport &r, int measure, const QString &text)
{
    const bool none = text == QLatin1String("-");
    const double v = text.toDouble();
    switch (measure) {
    case PS::LowerDistance:
        r.downLimpLength = float(v);
        break;
    case PS::AverageSpeed:
        // Average speed marks "unmeasured" with -1 rather than an optional.
        r.averageSpeed = none ? -1 : int(v);
        break;
    case PS::AveragePower:
        r.averagePower = none ? std::nullopt : std::optional<float>(float(v));
        break;
    case PS::Spasms:
        r.spasmTimes = int(v);
        break;
    default:
        // Any other measure is taken as an FES channel, indexed from FesCurrentFirst:
        // FesCurrentFirst + 3 writes fesCurrent[3]. Callers pass only the listed measures or a
        // channel.
        r.fesCurrent[size_t(measure - PS::FesCurrentFirst)] = none ? std::nullopt : std::optional<float>(float(v));
        break;
    }
}

// Runs an external tool and returns its standard output, or an empty string when it does not
// finish within 30 s or exits non-zero. The callers' contains() checks then fail instead of the
// test hanging.
QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // waitForFinished() also returns false when the program could not be started at all.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Uses the widget's own hidden flag, not isVisible(), so the answer does not depend on whether the
// dialog itself is on screen. A child that is not found counts as not shown.
bool shown(const QWidget *dialog, const char *name)
{
    const auto *widget = dialog->findChild<QWidget *>(QLatin1String(name));
    return widget && !widget->isHidden();
}
} // namespace

// A patient's progress: the trend figures from known reports, the choice of sessions, the CSV
// and PDF exports, and the view's empty and one-session states, on a real SQLite file.
class tst_Progress : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestWorkDir> m_dir;

private slots:
    void initTestCase() { prepareTestEnvironment(); }

    // Runs before each test function and each data row, so no row sees reports inserted by
    // another.
    void init() { QVERIFY(openFreshDatabase(m_dir)); }

    // Without this, a report window opened by one test would still be visible and would be picked
    // up by the window search in tappedSessionOpensItsReport.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
    }

    void quarterChange_data()
    {
        QTest::addColumn<int>("measure");
        // Session i gets the i-th comma-separated value and starts in week i.
        QTest::addColumn<QString>("values");   // one per weekly session, "-" unmeasured
        // "first last percent direction": the two averages, the rounded percentage (or "none") and
        // -1, 0 or 1.
        QTest::addColumn<QString>("expected"); // first last percent direction, or "none"
        QTest::addColumn<QString>("sentence");
        // Eight values give quarters of two: (100+100)/2 = 100 and (200+200)/2 = 200, so +100 %,
        // direction 1. The sessions span weeks 0 to 7, hence 7 weeks in the sentence.
        QTest::newRow("quarters of eight sessions") << int(PS::LowerDistance) << "100,100,120,130,140,150,200,200"
                                                    << "100 200 100 1"
                                                    << "每次训练的下肢距离在最近7周内上升了 100 %";
        // With three values there are no quarters, so the first and last value are compared: 4 to
        // 2 is -50 %.
        QTest::newRow("fewer than four: first and last") << int(PS::Spasms) << "4,3,2"
                                                         << "4 2 -50 -1"
                                                         << "每次训练的痉挛次数在最近2周内下降了 50 %";
        // The two unmeasured reports drop out, leaving 10, 20, 30, 40 with quarters of one: 10 to
        // 40 is +300 %. The period is still 5 weeks, because the span comes from all six sessions.
        QTest::newRow("older reports without power are left out") << int(PS::AveragePower) << "-,-,10,20,30,40"
                                                                  << "10 40 300 1"
                                                                  << "平均功率在最近5周内上升了 300 %";
        // Only 20, 21 and 20 are measured; taking the gaps as 0 would give a fall. First 20 and
        // last 20 give 0 % and direction 0.
        QTest::newRow("unmeasured speed is no zero") << int(PS::AverageSpeed) << "20,-,-,21,-,20"
                                                     << "20 20 0 0"
                                                     << "平均速度在最近5周内基本不变";
        // Quarters of one compare 0 with 2; a percentage of a zero base is not given, but the
        // direction still rises.
        QTest::newRow("from nothing: no percentage") << int(PS::Spasms) << "0,0,1,2"
                                                     << "0 2 none 1"
                                                     << "每次训练的痉挛次数在最近3周内从 0 上升到 2";
        // With a single measured value there is nothing to compare, and the sentence is empty.
        QTest::newRow("a channel on only once") << int(PS::FesCurrentFirst + 3) << "-,25,-"
                                                << "none"
                                                << "";
    }

    // Catches a wrong quarter, unmeasured values taken as 0, a percentage against nothing and
    // a sentence that says the wrong way or period.
    void quarterChange()
    {
        QFETCH(int, measure);
        QFETCH(QString, values);
        QFETCH(QString, expected);
        QFETCH(QString, sentence);
        QList<ST_TrainReport> sessions;
        const QStringList texts = values.split(QLatin1Char(','));
        for (int i = 0; i < texts.size(); ++i) {
            sessions << session(i);
            setMeasure(sessions.last(), measure, texts.at(i));
        }
        const PS::Change c = PS::quarterChange(sessions, measure);
        // A change that is not comparable prints just "none"; otherwise the percentage is rounded
        // to a whole number before the comparison.
        const QString got = !c.comparable
                                ? QStringLiteral("none")
                                : QStringLiteral("%1 %2 %3 %4")
                                      .arg(c.first)
                                      .arg(c.last)
                                      .arg(c.percent ? QString::number(qRound(*c.percent)) : QStringLiteral("none"))
                                      .arg(c.direction);
        QCOMPARE(got, expected);
        // The period in the sentence comes from summary() of every session passed, including those
        // where the measure is unmeasured.
        QCOMPARE(PS::sentence(measure, c, PS::summary(sessions).spanDays), sentence);
    }

    void sessionValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("measure");
        QTest::addColumn<QString>("expected");
        // Balances of 30 and 70 give 40, the gap between the two sides.
        QTest::newRow("asymmetry of 30/70") << "balance 30 70" << int(PS::Asymmetry) << "40";
        // -1 on both sides marks a balance that was never measured.
        QTest::newRow("balance never measured") << "balance -1 -1" << int(PS::Asymmetry) << "none";
        // 100 s active out of 100 + 60 = 160 s gives 62.5 %.
        QTest::newRow("active share") << "times 100 60" << int(PS::ActiveShare) << "62.5";
        // Both times 0: no share at all, not a share of 0.
        QTest::newRow("emergency report keeps no times") << "times 0 0" << int(PS::ActiveShare) << "none";
        // 90 s / 60 = 1.5 minutes.
        QTest::newRow("training time in minutes") << "seconds 90" << int(PS::TrainMinutes) << "1.5";
        QTest::newRow("work kept") << "work 12.5" << int(PS::Work) << "12.5";
        QTest::newRow("max speed unmeasured") << "maxspeed -1" << int(PS::MaxSpeed) << "none";
        // session() defaults to limb 1, a lower-limb session, which has no upper distance.
        QTest::newRow("no upper distance in a lower-limb session") << "seconds 600" << int(PS::UpperDistance) << "none";
    }

    // Catches a measure read from the wrong field, or an unmeasured value shown as a number.
    void sessionValues()
    {
        QFETCH(QString, field);
        QFETCH(int, measure);
        QFETCH(QString, expected);
        // Starts from session(0), so the fields the row does not touch keep 50/50 balance and 600
        // s.
        ST_TrainReport r = session(0);
        const QStringList f = field.split(QLatin1Char(' '));
        if (f[0] == QLatin1String("balance")) {
            r.leftBalance = f[1].toInt();
            r.rightBalance = f[2].toInt();
        } else if (f[0] == QLatin1String("times")) {
            r.activeTime = f[1].toInt();
            r.passiveTime = f[2].toInt();
        } else if (f[0] == QLatin1String("seconds")) {
            r.trainTime = f[1].toInt();
        } else if (f[0] == QLatin1String("work")) {
            r.work = f[1].toFloat();
        } else {
            // Only the "maxspeed" rows reach this branch.
            r.maxSpeed = f[1].toInt();
        }
        const auto v = PS::value(r, measure);
        // QString::number's default format writes 62.5 and 1.5 without trailing zeros, matching
        // the expected texts.
        QCOMPARE(v ? QString::number(*v) : QStringLiteral("none"), expected);
    }

    void choice_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("limb");
        QTest::addColumn<QList<int>>("modes");
        // "0" alone when nothing is chosen. The rates fit sessions divided by the weeks from the
        // first to the last session counted inclusively; the last 10 of all span weeks 30 to 39,
        // so 10/10 = 1.0.
        QTest::addColumn<QString>("expected"); // count, first week, last week, sessions per week
        // 40 weekly sessions: even weeks lower limb, odd weeks upper; modes 0, 1, 4 in turn.
        QTest::newRow("last 10") << int(PS::Range::Last10) << QDate() << QDate() << -1 << QList<int>()
                                 << "10 30 39 1.0";
        QTest::newRow("last 30") << int(PS::Range::Last30) << QDate() << QDate() << -1 << QList<int>()
                                 << "30 10 39 1.0";
        QTest::newRow("all") << int(PS::Range::All) << QDate() << QDate() << -1 << QList<int>() << "40 0 39 1.0";
        // The lower limb has only even weeks, so the last ten are weeks 20 to 38: 10 sessions over
        // 19 weeks is 0.53, shown as 0.5. Taking the range before the filter would give 5
        // sessions.
        QTest::newRow("last 10 of the lower limb")
            << int(PS::Range::Last10) << QDate() << QDate() << 1 << QList<int>() << "10 20 38 0.5";
        // Modes run 0, 1, 4 by week % 3, so the 13 weeks with week % 3 == 1 drop out: 27 sessions
        // over 40 weeks is 0.7.
        QTest::newRow("passive modes 0 and 4")
            << int(PS::Range::All) << QDate() << QDate() << -1 << QList<int>{0, 4} << "27 0 39 0.7";
        // 03-09 is week 1 and 03-30 is week 4; a session on the end day must count, which gives 4
        // sessions.
        QTest::newRow("dates, both days included")
            << int(PS::Range::Dates) << QDate(2026, 3, 9) << QDate(2026, 3, 30) << -1 << QList<int>() << "4 1 4 1.0";
        // Limb 0 is held by odd weeks, so only weeks 1 and 3 remain: 2 sessions over 3 weeks is
        // 0.7.
        QTest::newRow("dates and limb") << int(PS::Range::Dates) << QDate(2026, 3, 9) << QDate(2026, 3, 30) << 0
                                        << QList<int>() << "2 1 3 0.7";
        QTest::newRow("dates before every session")
            << int(PS::Range::Dates) << QDate(2025, 1, 1) << QDate(2025, 2, 1) << -1 << QList<int>() << "0";
    }

    // Catches a range taken before the filter, an end day left out, or a wrong weekly rate.
    void choice()
    {
        QFETCH(int, range);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, limb);
        QFETCH(QList<int>, modes);
        QFETCH(QString, expected);
        QList<ST_TrainReport> history;
        for (int week = 0; week < 40; ++week)
            history << session(week, week % 2 == 0 ? 1 : 0, QList<int>{0, 1, 4}.at(week % 3));
        PS::Selection s;
        s.range = PS::Range(range);
        s.from = from;
        s.to = to;
        s.limb = limb;
        s.modes = modes;
        const QList<ST_TrainReport> chosen = PS::select(history, s);
        // Turns a chosen report back into its week number, counting whole weeks from the first
        // Monday.
        const auto weekOf = [](const ST_TrainReport &r) { return QDate(2026, 3, 2).daysTo(PS::startOf(r).date()) / 7; };
        const QString got = chosen.isEmpty() ? QStringLiteral("0")
                                             : QStringLiteral("%1 %2 %3 %4")
                                                   .arg(chosen.size())
                                                   .arg(weekOf(chosen.first()))
                                                   .arg(weekOf(chosen.last()))
                                                   .arg(PS::summary(chosen).perWeek, 0, 'f', 1);
        QCOMPARE(got, expected);
    }

    // Catches a file a spreadsheet misreads: no byte-order mark, a field that breaks the row
    // (comma, quote, line break), a formula run, a non-ISO date, a null shown as 0, and a value
    // lost on its way through the database.
    void csvOfTwoSessions()
    {
        ST_TrainReport a = session(0);
        // A comma, quotes and a line break in one field: the expected row wraps it in quotes and
        // doubles the inner quotes.
        a.name = QStringLiteral("Li, \"Lei\"\nJr");
        a.sex = 1;
        a.phone = QStringLiteral("13800000000");
        a.age = 60;
        // A note that starts with "=" is expected with a leading apostrophe, so that a spreadsheet
        // shows it as text instead of running it.
        a.markMsg = QStringLiteral("=1+1");
        a.leftBalance = 45;
        a.rightBalance = 55;
        a.downLimpLength = 300.25f;
        a.activeTime = 400;
        a.passiveTime = 200;
        a.spasmTimes = 1;
        a.maxResistance = 5;
        a.averangeResistance = 4;
        a.minResistance = 3;
        a.averageSpeed = 20;
        a.maxSpeed = 31;
        a.endReason = SessionEndReason::Emergency;
        a.averagePower = 45.5f;
        a.work = 27.3f;
        // Only channels A1 and B2 are set; the other six channel cells are expected empty, not 0.
        a.fesCurrent[0] = 20.0f;
        a.fesCurrent[3] = 35.5f;
        // Week 1, lower limb, mode 0.
        ST_TrainReport b = session(1, 1, 0);
        b.trainTime = 300;
        b.downLimpLength = 120.5f;
        b.passiveTime = 300;
        b.maxResistance = b.averangeResistance = b.minResistance = 3;
        // -1 speeds and balances are expected as empty cells.
        b.averageSpeed = b.maxSpeed = -1;
        b.leftBalance = b.rightBalance = -1;
        CDatabaseInterface *db = CDatabaseInterface::getInstance();
        // b is inserted before a, so the expected order, a before b by start time, cannot come
        // from the order of insertion.
        QVERIFY(db->insertRowTable(QStringLiteral("TrainReportTable"), TrainReportToVariantMap(b)));
        QVERIFY(db->insertRowTable(QStringLiteral("TrainReportTable"), TrainReportToVariantMap(a)));
        QList<ST_TrainReport> stored;
        // Reading the rows back from the database makes the CSV also check that each value
        // survives storage.
        QVERIFY(ReportStore::patientReports(kPatient, &stored));
        QCOMPARE(stored.size(), 2);

        QStringList header{QStringLiteral("开始时间"),
                           QStringLiteral("患者编号"),
                           QStringLiteral("姓名"),
                           QStringLiteral("性别"),
                           QStringLiteral("电话"),
                           QStringLiteral("年龄"),
                           QStringLiteral("训练模式"),
                           QStringLiteral("训练部位"),
                           QStringLiteral("备注"),
                           QStringLiteral("训练时间(s)"),
                           QStringLiteral("左平衡(%)"),
                           QStringLiteral("右平衡(%)"),
                           QStringLiteral("上肢距离(m)"),
                           QStringLiteral("下肢距离(m)"),
                           QStringLiteral("主动时间(s)"),
                           QStringLiteral("被动时间(s)"),
                           QStringLiteral("痉挛次数"),
                           QStringLiteral("最大阻力(档)"),
                           QStringLiteral("平均阻力(档)"),
                           QStringLiteral("最小阻力(档)"),
                           QStringLiteral("平均速度(r/min)"),
                           QStringLiteral("最大速度(r/min)"),
                           QStringLiteral("结束原因"),
                           QStringLiteral("平均功率(W)"),
                           QStringLiteral("做功(kJ)")};
        // Eight channel columns follow the fixed ones, one per channel name.
        for (const char *channel : {"A1", "A2", "B1", "B2", "C1", "C2", "D1", "D2"})
            header << QStringLiteral("通道%1平均电流(mA)").arg(QLatin1String(channel));
        // Rows end in CRLF. b keeps session()'s defaults, so its phone and note cells are empty
        // and its age is written as 0.
        const QString expected =
            header.join(QLatin1Char(',')) + QStringLiteral("\r\n")
            + QStringLiteral(
                "2026-03-02T09:15:00,100001,\"Li, \"\"Lei\"\"\nJr\",女,13800000000,60,主动,下肢,'=1+1,600,45,55,0,"
                "300.25,400,200,1,5,4,3,20,31,急停,45.5,27.3,20,,,35.5,,,,\r\n")
            + QStringLiteral(
                "2026-03-09T09:15:00,100001,Wang,男,,0,被动,下肢,,300,,,0,120.5,0,300,0,3,3,3,,,,,,,,,,,,,\r\n");
        // The output must begin with the UTF-8 byte-order mark, followed by the UTF-8 text.
        QCOMPARE(ProgressExport::csv(stored), QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
    }

    void viewStates_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<int>("limb");         // limb combo index after showing
        QTest::addColumn<QString>("sentence"); // start of the sentence instead of the charts
        QTest::newRow("no session") << 0 << 0 << "这位患者还没有保存过训练报告";
        QTest::newRow("one session") << 1 << 0 << "所选范围内只有一次训练";
        // Three sessions and the limb combo at index 2, then a date range that holds no session.
        QTest::newRow("a filter that takes none") << 3 << 2 << "所选范围内没有训练";
        QTest::newRow("two sessions: charts") << 2 << 0 << "";
    }

    // Catches an empty chart shown for a history too short for a trend, and exports offered
    // with nothing to export.
    void viewStates()
    {
        QFETCH(int, sessions);
        QFETCH(int, limb);
        QFETCH(QString, sentence);
        QList<ST_TrainReport> history;
        for (int i = 0; i < sessions; ++i)
            history << session(i, i == 2 ? 0 : 1);
        ProgressDialog view;
        view.showHistory(kPatient, QStringLiteral("Wang"), history);
        // The index is set after showHistory(), so the view must update when the filter changes,
        // not only when it is first filled.
        view.findChild<QComboBox *>(QStringLiteral("limb_ComboBox"))->setCurrentIndex(limb);
        if (sessions == 3) // the lower limb, then the range of one day with none
        {
            view.findChild<QComboBox *>(QStringLiteral("range_ComboBox"))->setCurrentIndex(int(PS::Range::Dates));
            // 2026-03-10 falls between week 1 (03-09) and week 2 (03-16), so a range of that one
            // day chooses nothing.
            view.findChild<QDateEdit *>(QStringLiteral("from_DateEdit"))->setDate(QDate(2026, 3, 10));
            view.findChild<QDateEdit *>(QStringLiteral("to_DateEdit"))->setDate(QDate(2026, 3, 10));
        }
        const auto *empty = view.findChild<QLabel *>(QStringLiteral("empty_Label"));
        // The sentence label is shown exactly when a sentence is expected, and the charts exactly
        // when none is.
        QCOMPARE(shown(&view, "empty_Label"), !sentence.isEmpty());
        QVERIFY2(sentence.isEmpty() || empty->text().startsWith(sentence), qPrintable(empty->text()));
        QCOMPARE(shown(&view, "charts_ScrollArea"), sentence.isEmpty());
        // view.sessions() is the choice after the filters, so the export button and the summary
        // depend on what remains, not on the whole history.
        const bool any = view.sessions().size() > 0;
        QCOMPARE(view.findChild<QPushButton *>(QStringLiteral("exportCsv_Btn"))->isEnabled(), any);
        QCOMPARE(shown(&view, "summary_Label"), any);
        // The one session's values stand where the charts would.
        QCOMPARE(shown(&view, "session_Label"), view.sessions().size() == 1);
    }

    // Catches a tap that opens another session's report, or a report that offers the view again.
    void tappedSessionOpensItsReport()
    {
        QList<ST_TrainReport> history{session(0), session(1), session(2)};
        // Only the middle session gets its own end reason and distance, so the label shows which
        // index showSession() used.
        history[1].endReason = SessionEndReason::TrainerLinkLost;
        history[1].downLimpLength = 321;
        ProgressDialog view;
        view.showHistory(kPatient, QStringLiteral("Wang"), history);
        view.showSession(1);
        const QString values = view.findChild<QLabel *>(QStringLiteral("session_Label"))->text();
        QVERIFY2(values.contains(weekStart(1)) && values.contains(QStringLiteral("下肢距离 (m)：321")),
                 qPrintable(values));
        QVERIFY(values.contains(sessionEndReasonText(SessionEndReason::TrainerLinkLost)));
        ReportDialogBase *report = nullptr;
        // Looks for the report window that showSession() opened among the visible top-level
        // windows; cleanup() has hidden those of earlier tests.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *r = qobject_cast<ReportDialogBase *>(w); r && r->isVisible())
                report = r;
        }
        QVERIFY(report);
        QCOMPARE(report->reportData().startTimeStr, weekStart(1));
        // A report opened from the progress view must not offer the progress view again.
        QVERIFY(!shown(report, "progress_Btn"));
    }

    // Catches a PDF without text (an image), a blank page, a second page, and a file left
    // behind where the target cannot be written.
    void pdfAndUnwritableTargets()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        // Only pdftotext and pdftoppm are checked here.
        QVERIFY2(!pdftotext.isEmpty() && !pdftoppm.isEmpty(), "poppler-utils is not installed");
        CDatabaseInterface *db = CDatabaseInterface::getInstance();
        // Twelve weekly sessions with rising distance and power go into the database, because
        // showPatient() is given only the id and the name.
        for (int week = 0; week < 12; ++week) {
            ST_TrainReport r = session(week);
            r.downLimpLength = float(200 + 10 * week);
            r.averagePower = float(30 + week);
            QVERIFY(db->insertRowTable(QStringLiteral("TrainReportTable"), TrainReportToVariantMap(r)));
        }
        ProgressDialog view;
        view.resize(1600, 1000);
        view.showPatient(kPatient, QStringLiteral("王芳"));
        // Range All, so all twelve sessions are drawn, not only the last ten.
        view.findChild<QComboBox *>(QStringLiteral("range_ComboBox"))->setCurrentIndex(int(PS::Range::All));
        // Lets queued events run so the view has redrawn after the range change before it is
        // printed.
        QTest::qWait(20);
        const QString path = m_dir->filePath(QStringLiteral("progress.pdf"));
        QString error;
        QVERIFY2(view.writePdf(path, &error), qPrintable(error));
        // The page count must be exactly 1.
        QVERIFY(runTool(pdfinfo, {path}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        const QString text = runTool(pdftotext, {path, QStringLiteral("-")});
        // Text that pdftotext can extract shows the PDF holds text, not an image of the page.
        for (const QString &part : {QStringLiteral("王芳"), QStringLiteral("100001"), QStringLiteral("2026-03-02"),
                                    QStringLiteral("机构"), QStringLiteral("下肢距离")})
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + text));
        // With -singlefile, pdftoppm writes "page.png" for the prefix "page" at 30 dpi.
        runTool(pdftoppm, {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), path, m_dir->filePath(QStringLiteral("page"))});
        const QImage page(m_dir->filePath(QStringLiteral("page.png")));
        QVERIFY(!page.isNull());
        int inked = 0;
        // Counts the pixels darker than gray 200 in the lower half of the page, where the charts
        // lie.
        for (int y = page.height() / 2; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x)
                inked += qGray(page.pixel(x, y)) < 200;
        }
        // More than one pixel in 400 of the whole page area must be inked there.
        QVERIFY2(inked > page.width() * page.height() / 400, qPrintable(QString::number(inked))); // the charts

        // A folder that does not exist, and a folder where the file should be: nothing is written.
        const QString missing = m_dir->filePath(QStringLiteral("gone/progress.csv"));
        QVERIFY(!view.writeCsv(missing, &error));
        // The missing folder must not be created on the way.
        QVERIFY(!QFileInfo::exists(missing) && !QFileInfo::exists(m_dir->filePath(QStringLiteral("gone"))));
        // A directory named like the target file makes the write fail.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("taken.csv")));
        QVERIFY(!view.writeCsv(m_dir->filePath(QStringLiteral("taken.csv")), &error));
        QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("taken.csv"))).isDir());
        // No file named taken.csv followed by anything, such as a leftover temporary file, may
        // remain.
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("taken.csv*")}, QDir::Files).size(), 0);
    }

    void exportThroughTheChooser_data();
    void exportThroughTheChooser();
};

void tst_Progress::exportThroughTheChooser_data()
{
    QTest::addColumn<bool>("pdf");
    // When false, the stick folder is removed after it is chosen and before the write.
    QTest::addColumn<bool>("kept");        // the stick is still there when the file is written
    QTest::addColumn<QString>("answered"); // the box's text starts so
    QTest::newRow("CSV on a stick") << false << true << "已导出到";
    QTest::newRow("PDF on a stick") << true << true << "已导出到";
    QTest::newRow("a stick pulled before the write") << false << false << "无法写入";
}

// Catches an export that ignores the place chosen, or reports success where nothing was written.
void tst_Progress::exportThroughTheChooser()
{
    QFETCH(bool, pdf);
    QFETCH(bool, kept);
    QFETCH(QString, answered);
    const QString stick = m_dir->filePath(QStringLiteral("stick"));
    // A folder in the work dir stands in for the removable stick.
    QVERIFY(QDir().mkpath(stick));
    // The chooser also offers the documents folder: it must be this test's.
    const QByteArray home = qgetenv("HOME");
    // The old HOME is saved above and restored after the export.
    qputenv("HOME", m_dir->path().toLocal8Bit());
    // The chooser lists this folder as an extra place.
    qputenv(TargetChooserDialog::kExtraPlacesVariable, stick.toLocal8Bit());
    ProgressDialog view;
    // Two sessions, weeks 0 and 1, give the dates 20260302 and 20260309 in the expected file name.
    view.showHistory(kPatient, QStringLiteral("Wang"), {session(0), session(1)});
    QStringList seen;
    QTimer answerer;
    // The export slots open modal dialogs and return only when these close. The timer, polling
    // every 10 ms, answers whichever modal is on top: it records and accepts a message box, or
    // picks row 0 in the chooser and confirms it. The expected path requires row 0 to be the
    // stick.
    connect(&answerer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->text();
            box->accept();
        } else if (auto *chooser = qobject_cast<TargetChooserDialog *>(modal)) {
            chooser->findChild<QListWidget *>(QStringLiteral("places_ListWidget"))->setCurrentRow(0);
            if (!kept)
                QDir(stick).removeRecursively();
            chooser->findChild<QPushButton *>(QStringLiteral("confirm_Btn"))->click();
        }
    });
    answerer.start(10);
    // The slot is called directly and returns only after every modal the timer answered has
    // closed.
    if (pdf)
        view.on_exportPdf_Btn_clicked();
    else
        view.on_exportCsv_Btn_clicked();
    answerer.stop();
    qunsetenv(TargetChooserDialog::kExtraPlacesVariable);
    qputenv("HOME", home);
    // Exactly one message box: the success or the failure notice, never both.
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen.first().startsWith(answered), qPrintable(seen.first()));
    const QString file = QStringLiteral("%1/Wang-100001-progress-20260302-20260309.%2")
                             .arg(stick, pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
    QCOMPARE(QFileInfo::exists(file), kept);
    // One file exactly when the stick was kept, and none at all otherwise.
    QCOMPARE(QDir(stick).entryList(QDir::Files).size(), kept ? 1 : 0);
    // A failed write must not fall back to the work dir.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QFileInfo(file).fileName()))); // not beside it either
}

// QTEST_MAIN creates the QApplication that the widgets and modal dialogs need.
QTEST_MAIN(tst_Progress)
#include "tst_progress.moc"
