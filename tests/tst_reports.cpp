/*
 * Tests the training-report dialogs by showing one fixed sample training through a shared
 * ReportDialogSet and checking its labels, pie charts, saving into a fresh SQLite database, and
 * PDF export. Helpers in the anonymous namespace build the sample report and prescription, read
 * labels and buttons by object name, answer modal prompts from a timer, and run external poppler
 * tools. initTestCase creates the set of dialogs once, and every test reuses it. cleanup hides
 * each dialog and its discard question so the next test starts with nothing on screen. Tests that
 * touch storage call openFreshDatabase first, so they rely on no rows from an earlier test.
 */
#include "common/testdatabase.h"

#include "database/cdatabaseinterface.h"
#include "database/databaseschema.h"
#include "database/sessionendreason.h"
#include "game/gamecontrol.h"
#include "app/configmanager.h"
#include "app/targetchooserdialog.h"
#include "reports/discardreportdialog.h"
#include "reports/reportdialogset.h"
#include "reports/reportexport.h"
#include "reports/reportshares.h"
#include "reports/reportstore.h"
#include "reports/trainreport.h"
#include "users/currentuserdata.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace QtCharts;

namespace {

// Patient number used as the current user and as the ID of every sample report and prescription.
// The export tests expect it in the proposed file name.
constexpr uint32_t kPatient = 100001;

// The values are chosen so the expected texts can be worked out by hand. 125 s shows as "2:05".
// Lengths 10.4 and 3.2 sum to 13.6, shown as "14". Active 100 against passive 60 gives the 63%/38%
// time shares. Balance 30/70 becomes 70%/30% because bodyIndex 2 is not the legs.
ST_TrainReport sampleReport()
{
    ST_TrainReport r;
    r.ID = int(kPatient);
    r.name = QStringLiteral("A1");
    // Sex 1 is expected as "女" on the form and as "Female" under the English translation.
    r.sex = 1;
    r.phone = QStringLiteral("13800000000");
    r.age = 40;
    r.trainMode = 7;
    r.bodyIndex = 2;
    r.markMsg = QStringLiteral("右侧偏瘫");
    // 125 seconds is expected as "2:05" on the form and as "2 分 5 秒" in the discard question.
    r.trainTime = 125;
    r.leftBalance = 30;
    r.rightBalance = 70;
    r.upLimpLength = 10.4f;
    r.downLimpLength = 3.2f;
    r.activeTime = 100;
    r.passiveTime = 60;
    r.spasmTimes = 2;
    r.maxResistance = 3.5f;
    r.averangeResistance = 2.25f;
    // This start is the look-up key in the store, the source of the "2023-05-06" date label, and
    // the digits of the export file name.
    r.startTimeStr = QStringLiteral("2023-05-06 07:08:09");
    r.averageSpeed = 28;
    r.maxSpeed = 41;
    return r;
}

// Only the speed varies between calls, so a test can tell which prescription ended up stored by
// reading trainSpeed.
ST_TrainParam sampleParam(int speed)
{
    ST_TrainParam p;
    p.ID = int(kPatient);
    p.trainLimp = 2;
    p.trainMode = 7;
    p.trainTime = 20;
    p.trainSpeed = speed;
    return p;
}

// A missing label yields a "<no name>" text instead of an empty string. Without it, a label that
// does not exist would pass the rows that expect an empty text, and a failure message names the
// object.
QString labelText(QWidget *dialog, const char *name)
{
    auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Uses isHidden rather than isVisible so the check also works on dialogs filled with setReportData
// but never shown, where every child reports invisible.
bool buttonShown(QWidget *dialog, const char *name)
{
    auto *button = dialog->findChild<QPushButton *>(QLatin1String(name));
    return button && !button->isHidden();
}

// Answers the prompts a report dialog raises while it lives: boxes are recorded ("title|text")
// and accepted, the save-file dialog gets the given path (or is cancelled when it is empty).
// The report dialog itself, modal too, is left alone.
class PromptAnswerer : public QObject
{
public:
    // Polls every 10 ms for the active modal widget. This works because the code under test opens
    // its prompts in nested event loops that keep firing this timer. The answerer must therefore
    // be created before the call that raises prompts and live until that call returns.
    explicit PromptAnswerer(const QString &path = QString()) : m_path(path)
    {
        connect(&m_timer, &QTimer::timeout, this, &PromptAnswerer::tick);
        m_timer.start(10);
    }
    // Every accepted message box as "title|text", in the order they appeared.
    QStringList seen;
    // The file name the chooser offered. If no chooser appeared, it is the first file the
    // QFileDialog preselected.
    QString proposed;

private:
    void tick()
    {
        // Only the topmost modal widget is looked at, so at most one prompt is handled per tick.
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        } else if (auto *chooser = qobject_cast<TargetChooserDialog *>(modal)) {
            // The chooser stays modal until the queued click below is delivered. Ticks in between
            // would otherwise read its name again and queue a second click.
            if (m_chooserSeen)
                return;
            m_chooserSeen = true;
            // Read before the file name field is overwritten below, so it holds what the chooser
            // proposed.
            proposed = chooser->findChild<QLineEdit *>(QStringLiteral("fileName_LineEdit"))->text();
            // The folder as a place of the chooser, or, where it is none, the desktop dialog.
            const QFileInfo target(m_path);
            auto *places = chooser->findChild<QListWidget *>(QStringLiteral("places_ListWidget"));
            // Stays -1 when the path is empty (the loop does not run) or when the target's folder
            // is not among the places. If several places match, the last one wins.
            int row = -1;
            for (int i = 0; i < places->count() && !m_path.isEmpty(); ++i) {
                if (places->item(i)->data(Qt::UserRole).toString() == target.absolutePath())
                    row = i;
            }
            // The export test registers its folder as a place and so reaches confirm_Btn. A path
            // inside "missing/" matches no place and takes otherFolder_Btn, which leads to the
            // QFileDialog branch below.
            const char *button = m_path.isEmpty() ? "cancel_Btn" : row < 0 ? "otherFolder_Btn" : "confirm_Btn";
            if (row >= 0) {
                // Row and file name are set only when confirming; cancel and other-folder leave
                // the chooser as it was.
                places->setCurrentRow(row);
                chooser->findChild<QLineEdit *>(QStringLiteral("fileName_LineEdit"))->setText(target.fileName());
            }
            // Queued: a dialog opened inside this timer's tick would never see the timer again.
            QMetaObject::invokeMethod(chooser->findChild<QPushButton *>(QLatin1String(button)), "click",
                                      Qt::QueuedConnection);
        } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            // Keeps the chooser's proposal when there was one.
            if (proposed.isEmpty())
                proposed = files->selectedFiles().value(0);
            // "fileNameEdit" is the name field of Qt's own widget-based file dialog. A dialog
            // without it is rejected instead of being given a path.
            auto *typed = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (m_path.isEmpty() || !typed) {
                files->reject();
            } else {
                typed->setText(m_path);
                static_cast<QDialog *>(files)->accept(); // the file dialog checks the typed path
            }
        }
    }

    // A member, so polling ends when the answerer is destroyed at the end of its scope.
    QTimer m_timer;
    // Empty means every chooser and file dialog is cancelled.
    QString m_path;
    bool m_chooserSeen = false;
};

// A device that takes no byte, like a full disk.
class RefusingDevice : public QIODevice
{
protected:
    // Every read and write reports an error with -1. open() still succeeds because QIODevice::open
    // only records the mode.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

// Returns an empty string on a failed start, on a run longer than 30 s, or on a non-zero exit. The
// callers' QVERIFY2 then fails and prints the empty output.
QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The report dialogs, their charts, saving through a real SQLite file, and the PDF export.
class tst_Reports : public QObject
{
    Q_OBJECT

private:
    // Handed to openFreshDatabase, which each storage test calls at its start.
    std::unique_ptr<TestWorkDir> m_dir;
    // The report dialogs every test function works on; created in initTestCase and destroyed in
    // cleanupTestCase.
    std::unique_ptr<ReportDialogSet> m_set;

private slots:
    void initTestCase()
    {
        // Registers the compiled-in resource collection named "resources" before any dialog is
        // built.
        Q_INIT_RESOURCE(resources);
        prepareTestEnvironment();
        // Built only after the environment is prepared, since the dialogs are created here.
        m_set = std::make_unique<ReportDialogSet>();
        ST_PatientMsg patient;
        patient.ID = kPatient;
        // The current user carries the same ID as the sample reports and prescriptions. Only the
        // ID is filled in.
        CurrentUserData::getInstance()->setCurrentUserMsg(patient);
    }

    // Runs after each test function and each data row. Four iterations cover the four layouts the
    // data rows use, and each dialog is expected to own one DiscardReportDialog as a child.
    void cleanup()
    {
        for (int i = 0; i < 4; ++i) {
            m_set->dialog(ReportLayout::E_REPORTLAYOUT(i))->findChild<DiscardReportDialog *>()->hide();
            m_set->dialog(ReportLayout::E_REPORTLAYOUT(i))->hide();
        }
    }

    // Destroys the dialogs here, before QTEST_MAIN's application object goes away.
    void cleanupTestCase() { m_set.reset(); }

    // ---- layout choice and form ----

    void layoutFollowsLimbAndMode_data()
    {
        QTest::addColumn<int>("bodyIndex");
        QTest::addColumn<int>("trainMode");
        QTest::addColumn<QString>("dialog");
        // Each row catches one wrong branch of the choice.
        QTest::newRow("horizontal passive") << 0 << 0 << "TrainReportTwoThree";
        QTest::newRow("lower limb isokinetic") << 1 << 3 << "TrainReportTwoThree";
        QTest::newRow("lower limb passive with FES") << 1 << 4 << "TrainReportTwoThree";
        QTest::newRow("both limbs passive") << 2 << 0 << "TrainReportTwoThree";
        QTest::newRow("both limbs isokinetic") << 2 << 3 << "TrainReport";
        QTest::newRow("vertical passive") << 3 << 0 << "TrainReportTwoTwo";
        QTest::newRow("vertical isokinetic") << 3 << 3 << "TrainReportTwoTwo";
        QTest::newRow("vertical assisted") << 3 << 2 << "TrainReportThreeTwo";
        QTest::newRow("vertical active/passive 10") << 3 << 10 << "TrainReportThreeTwo";
        QTest::newRow("vertical active 9") << 3 << 9 << "TrainReport";
        QTest::newRow("horizontal active") << 0 << 1 << "TrainReport";
        // A limb number outside the known ones falls back to the plain TrainReport layout.
        QTest::newRow("unknown limb") << 7 << 0 << "TrainReport";
    }

    void layoutFollowsLimbAndMode()
    {
        QFETCH(int, bodyIndex);
        QFETCH(int, trainMode);
        QFETCH(QString, dialog);
        ST_TrainReport report = sampleReport();
        report.bodyIndex = bodyIndex;
        report.trainMode = trainMode;
        // Passing false opens the report as already stored. That is why the save and no-save
        // buttons must be hidden while export is offered.
        ReportDialogBase *shown = m_set->showReport(report, false);
        // Compares the meta-object class name, so each layout has to be its own Q_OBJECT subclass.
        QCOMPARE(QString::fromLatin1(shown->metaObject()->className()), dialog);
        // Shown without a nested event loop: the call has returned and the dialog is up, modal.
        QVERIFY(shown->isVisible() && shown->isModal());
        QVERIFY(!buttonShown(shown, "save_Btn") && !buttonShown(shown, "noSave_Btn"));
        QVERIFY(buttonShown(shown, "import_Btn"));
    }

    void formShowsTheTraining_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("resistance");
        QTest::addColumn<bool>("balance");
        QTest::newRow("TrainReport") << int(ReportLayout::TrainReport_E) << true << true;
        QTest::newRow("ThreeTwo") << int(ReportLayout::TrainReportThreeTwo_E) << true << false;
        QTest::newRow("TwoThree") << int(ReportLayout::TrainReportTwoThree_E) << false << true;
        QTest::newRow("TwoTwo") << int(ReportLayout::TrainReportTwoTwo_E) << false << false;
    }

    // Catches a value in the wrong label, unpadded seconds, unrounded distances and a variant that
    // shows what its layout leaves out.
    void formShowsTheTraining()
    {
        QFETCH(int, layout);
        QFETCH(bool, resistance);
        QFETCH(bool, balance);
        // Fills the dialog of the given layout directly, without showing it; true marks the report
        // as new, which brings back save_Btn and noSave_Btn.
        ReportDialogBase *dialog = m_set->dialog(ReportLayout::E_REPORTLAYOUT(layout));
        dialog->setReportData(sampleReport(), true);
        QVERIFY(buttonShown(dialog, "save_Btn") && buttonShown(dialog, "noSave_Btn"));
        QCOMPARE(labelText(dialog, "name_Label"), QStringLiteral("A1"));
        QCOMPARE(labelText(dialog, "sex_Label"), QStringLiteral("女"));
        QCOMPARE(labelText(dialog, "phone_Label"), QStringLiteral("13800000000"));
        QCOMPARE(labelText(dialog, "reportDate_Label"), QStringLiteral("2023-05-06"));
        QCOMPARE(labelText(dialog, "msg_Label"), QStringLiteral("右侧偏瘫"));
        QCOMPARE(labelText(dialog, "trainMode_Label"), QStringLiteral("主被动"));
        QCOMPARE(labelText(dialog, "trainPart_Label"), QStringLiteral("上下肢"));
        QCOMPARE(labelText(dialog, "trainPartIcon_Label"), QStringLiteral("上下肢"));
        QCOMPARE(labelText(dialog, "trainTime_Label"), QStringLiteral("2:05"));
        // Expects the length rounded from the sum of upper and lower lengths: 10.4 + 3.2 = 13.6
        // gives "14".
        QCOMPARE(labelText(dialog, "trainLength_Label"), QStringLiteral("14"));
        QCOMPARE(labelText(dialog, "spasmTimes_Label"), QStringLiteral("2"));
        QCOMPARE(labelText(dialog, "averageSpeed_Label"), QStringLiteral("28"));
        QCOMPARE(labelText(dialog, "maxSpeed_Label"), QStringLiteral("41"));
        // For the layouts without resistance the label may be missing or show anything but the
        // value; comparing the equality with the flag checks both directions.
        QCOMPARE(labelText(dialog, "maxResistance_Label") == QStringLiteral("3.5"), resistance);
        QCOMPARE(labelText(dialog, "avgResistance_Label") == QStringLiteral("2.25"), resistance);
        // Only the layouts with balance carry the first chart view.
        QCOMPARE(dialog->findChild<QChartView *>(QStringLiteral("graphicsView_1")) != nullptr, balance);

        // The charts as drawn: two slices each with the share labels inside, the form's hidden
        // percentage labels holding the same texts.
        const struct
        {
            int chart;
            const char *labels[2];
            const char *colours[2];
        } charts[] = {{1, {"70%", "30%"}, {"#55adf9", "#b4e2fe"}},
                      {2, {"63%", "38%"}, {"#92aff6", "#938bf6"}},
                      {3, {"70%", "30%"}, {"#aac204", "#d2e07e"}}};
        // Charts a layout does not have are skipped, so each layout is checked only for the charts
        // it holds.
        for (const auto &expected : charts) {
            auto *view = dialog->findChild<QChartView *>(QStringLiteral("graphicsView_%1").arg(expected.chart));
            if (!view)
                continue;
            QCOMPARE(view->chart()->series().size(), 1);
            auto *pie = qobject_cast<QPieSeries *>(view->chart()->series().first());
            QVERIFY(pie && pie->count() == 2);
            // A pie size of 1.0 fills the whole chart area.
            QCOMPARE(pie->pieSize(), 1.0);
            QVERIFY(!view->chart()->legend()->isVisible());
            for (int i = 0; i < 2; ++i) {
                QPieSlice *slice = pie->slices().at(i);
                QCOMPARE(slice->label(), QLatin1String(expected.labels[i]));
                QCOMPARE(slice->color().name(), QLatin1String(expected.colours[i]));
                QVERIFY(slice->isLabelVisible());
                QCOMPARE(slice->labelPosition(), QPieSlice::LabelInsideNormal);
                // For chart 2, slice 1 this builds "slice2_1Percentage_Label".
                const QString percentage = QStringLiteral("slice%1_%2Percentage_Label").arg(expected.chart).arg(i + 1);
                auto *label = dialog->findChild<QLabel *>(percentage);
                QVERIFY2(label && label->isHidden(), qPrintable(percentage));
                QCOMPARE(label->text(), QLatin1String(expected.labels[i]));
            }
        }
    }

    // An age shows only from 1 to 90 inclusive; outside that range the label is emptied.
    void ageShowsOnlyFromOneToNinety_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("shown");
        QTest::newRow("40") << int(ReportLayout::TrainReport_E) << 40 << "40";
        QTest::newRow("1 and 90 are ages") << int(ReportLayout::TrainReportTwoThree_E) << 1 << "1";
        QTest::newRow("90") << int(ReportLayout::TrainReportThreeTwo_E) << 90 << "90";
        // The TwoTwo layout expects a unit after the number ("65岁" for 65).
        QTest::newRow("in years") << int(ReportLayout::TrainReportTwoTwo_E) << 65 << "65岁";
        // These catch the previous patient's age left on the label.
        QTest::newRow("0") << int(ReportLayout::TrainReport_E) << 0 << "";
        QTest::newRow("95") << int(ReportLayout::TrainReport_E) << 95 << "";
        QTest::newRow("95 in years") << int(ReportLayout::TrainReportTwoTwo_E) << 95 << "";
    }

    void ageShowsOnlyFromOneToNinety()
    {
        QFETCH(int, layout);
        QFETCH(int, age);
        QFETCH(QString, shown);
        ReportDialogBase *dialog = m_set->dialog(ReportLayout::E_REPORTLAYOUT(layout));
        dialog->setReportData(sampleReport(), false); // another patient's age 40 first
        ST_TrainReport report = sampleReport();
        report.age = age;
        dialog->setReportData(report, false);
        // For 0 and 95 the label must be empty even though 40 was shown just before.
        QCOMPARE(labelText(dialog, "age_Label"), shown);
    }

    void modeAndBodyTexts_data()
    {
        QTest::addColumn<int>("trainMode");
        QTest::addColumn<int>("bodyIndex");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("date");
        QTest::newRow("FES, lower limb") << 8 << 1 << "FES"
                                         << "下肢"
                                         << "2023-05-06";
        // Mode 9 reads "active" in the record list but nothing on the report.
        QTest::newRow("mode 9 shows nothing") << 9 << 3 << ""
                                              << "垂直上肢"
                                              << "2023-05-06";
        QTest::newRow("unknown numbers") << 11 << 4 << ""
                                         << ""
                                         << "2023-05-06";
    }

    // The date column of the data is not read here; only mode and limb texts are compared.
    void modeAndBodyTexts()
    {
        QFETCH(int, trainMode);
        QFETCH(int, bodyIndex);
        QFETCH(QString, mode);
        QFETCH(QString, body);
        ST_TrainReport report = sampleReport();
        report.trainMode = trainMode;
        report.bodyIndex = bodyIndex;
        // Shown through showReport, so the layout is the one the mode and limb select.
        ReportDialogBase *dialog = m_set->showReport(report, false);
        QCOMPARE(labelText(dialog, "trainMode_Label"), mode);
        QCOMPARE(labelText(dialog, "trainPart_Label"), body);
    }

    // Catches values left in the other language: the translated texts are set again on a
    // language change, not only the form's fixed ones.
    void languageChangeRetranslatesTheValues()
    {
        ST_TrainReport report = sampleReport();
        // Limb 3 with mode 0 selects TrainReportTwoTwo, the layout that writes the age with its
        // unit, so "40 years" checks the unit is translated too.
        report.bodyIndex = 3;
        report.trainMode = 0;
        ReportDialogBase *dialog = m_set->showReport(report, false);
        QTranslator english;
        // ROTAFLEX_RUN_DIR is a build-time macro naming the folder that holds the .qm file.
        QVERIFY(english.load(QStringLiteral(ROTAFLEX_RUN_DIR "/Rotaflex_EN.qm")));
        QCoreApplication::installTranslator(&english);
        // Installing a translator posts a LanguageChange event; sending posted events now lets the
        // dialog retranslate before the labels are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        // Read while English is installed, because removing the translator below switches the
        // texts back.
        const QString mode = labelText(dialog, "trainMode_Label");
        const QString age = labelText(dialog, "age_Label");
        const QString sex = labelText(dialog, "sex_Label");
        // Restores the original language so later tests see their expected Chinese texts; the last
        // compare checks that this switch back also reaches the values.
        QCoreApplication::removeTranslator(&english);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(mode, QStringLiteral("Passive"));
        QCOMPARE(age, QStringLiteral("40 years"));
        QCOMPARE(sex, QStringLiteral("Female"));
        QCOMPARE(labelText(dialog, "trainMode_Label"), QStringLiteral("被动"));
    }

    // ---- chart shares ----

    void chartShares_data()
    {
        // Chart 0 is balance, 1 is time, 2 is distance; the values list gives left, right, active
        // and passive in that order.
        QTest::addColumn<int>("chart"); // 0 balance, 1 time, 2 distance
        QTest::addColumn<int>("bodyIndex");
        QTest::addColumn<int>("trainMode");
        QTest::addColumn<QList<int>>("values"); // left, right, active, passive
        QTest::addColumn<float>("distance");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<qreal>("firstValue");
        // The machine mirrors left and right for every limb but the legs.
        QTest::newRow("upper limb balance swapped")
            << 0 << 0 << 7 << QList<int>{30, 70, 0, 0} << 1.f << QStringList{"70%", "30%"} << 70.0;
        QTest::newRow("lower limb balance as is")
            << 0 << 1 << 7 << QList<int>{30, 70, 0, 0} << 1.f << QStringList{"30%", "70%"} << 30.0;
        // Each share rounded by itself: 62.5 and 37.5 give 63 and 38.
        QTest::newRow("time shares") << 1 << 2 << 7 << QList<int>{0, 0, 100, 60} << 1.f << QStringList{"63%", "38%"}
                                     << 100.0;
        // With no time at all, both slices get equal values of 1, shown as 50% each.
        QTest::newRow("no time at all") << 1 << 2 << 7 << QList<int>{0, 0, 0, 0} << 1.f << QStringList{"50%", "50%"}
                                        << 1.0;
        // In active mode the whole pie is active whatever the times are: 100% and 0%, with a first
        // value of 1.
        QTest::newRow("active mode is all active")
            << 1 << 1 << 1 << QList<int>{0, 0, 5, 60} << 1.f << QStringList{"100%", "0%"} << 1.0;
        // Isokinetic mode puts everything on the passive side, even with 100 s active.
        QTest::newRow("isokinetic is all passive")
            << 2 << 1 << 3 << QList<int>{0, 0, 100, 60} << 1.f << QStringList{"0%", "100%"} << 0.0;
        // The active distance is the active time times 1.4: 140 against 60.
        QTest::newRow("distance shares") << 2 << 2 << 7 << QList<int>{0, 0, 100, 60} << 1.f << QStringList{"70%", "30%"}
                                         << 140.0;
        // With a distance of 0, the first slice is 0 and the whole share goes to the second,
        // although active time is 100.
        QTest::newRow("no distance") << 2 << 2 << 7 << QList<int>{0, 0, 100, 60} << 0.f << QStringList{"0%", "100%"}
                                     << 0.0;
        // A broken negative value must not bend the pie.
        QTest::newRow("negative balance counts as none")
            << 0 << 1 << 7 << QList<int>{-20, 120, 0, 0} << 1.f << QStringList{"0%", "100%"} << 0.0;
        // With nothing on either side, both labels read 0% and no 50/50 split is invented.
        QTest::newRow("no balance at all")
            << 0 << 1 << 7 << QList<int>{0, 0, 0, 0} << 1.f << QStringList{"0%", "0%"} << 0.0;
    }

    void chartShares()
    {
        QFETCH(int, chart);
        QFETCH(int, bodyIndex);
        QFETCH(int, trainMode);
        QFETCH(QList<int>, values);
        QFETCH(float, distance);
        QFETCH(QStringList, labels);
        QFETCH(qreal, firstValue);
        // Built from default values plus the fields below, so the shares depend only on what each
        // row sets.
        ST_TrainReport report;
        report.bodyIndex = bodyIndex;
        report.trainMode = trainMode;
        report.leftBalance = values[0];
        report.rightBalance = values[1];
        report.activeTime = values[2];
        report.passiveTime = values[3];
        report.upLimpLength = distance;
        // Calls the share functions directly, without any dialog, picking one by the chart number.
        const ST_PieShare share = chart == 0   ? ReportShares::balance(report)
                                  : chart == 1 ? ReportShares::time(report)
                                               : ReportShares::distance(report);
        QCOMPARE((QStringList{share.labels[0], share.labels[1]}), labels);
        QCOMPARE(share.values[0], firstValue);
    }

    // ---- saving ----

    // Catches a second prescription row for the patient, or a report or record lost or doubled.
    void twoSavedTrainingsKeepOnePrescription()
    {
        QVERIFY(openFreshDatabase(m_dir));
        ReportDialogBase *dialog = m_set->dialog(ReportLayout::TrainReport_E);
        // Two saves at speeds 30 and 45. Their start times "07:30:00" and "07:45:00" differ, so
        // they are two distinct trainings.
        for (int speed : {30, 45}) {
            ST_TrainParam param = sampleParam(speed);
            param.ID = 0; // a prescription that does not name the patient still replaces theirs
            GameControl::getInstance()->setTrainParam(param);
            ST_TrainReport report = sampleReport();
            report.startTimeStr = QStringLiteral("2023-05-06 07:%1:00").arg(speed);
            dialog->setReportData(report, true);
            // Scoped to one iteration, so each save is answered by a fresh answerer and checked
            // for exactly one box.
            PromptAnswerer answerer;
            dialog->on_save_Btn_clicked();
            QCOMPARE(answerer.seen, QStringList{QStringLiteral("保存|报告保存成功")});
            // A successful save closes the report.
            QVERIFY(!dialog->isVisible());
        }
        QCOMPARE(storedRowCount(QStringLiteral("TrainParamTable")), 1);
        QCOMPARE(storedRowCount(QStringLiteral("TrainReportTable")), 2);
        QCOMPARE(storedRowCount(QStringLiteral("TrainRecordTable")), 2);
        CDatabaseInterface *db = CDatabaseInterface::getInstance();
        // The single remaining prescription is the later one, speed 45, and it carries the
        // patient's number even though the prescription had ID 0.
        QVERIFY(db->execQuery(QStringLiteral("select * from TrainParamTable")) && db->getValuesSize() == 1);
        const QVariantMap stored = db->getValues(0, 1).value(0);
        QCOMPARE(stored.value(QStringLiteral("trainSpeed")).toInt(), 45);
        QCOMPARE(stored.value(QStringLiteral("ID")).toUInt(), kPatient);
    }

    void failedSaveStoresNothing_data()
    {
        QTest::addColumn<QString>("breakSql");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("mendSql");
        QTest::addColumn<QString>("why");
        // A SQLite BEFORE INSERT trigger whose RAISE(ABORT) makes every insert into table %1 fail
        // with the text "disk trouble".
        const QString trigger =
            QStringLiteral("create trigger refuse before insert on %1 begin select raise(abort, 'disk trouble'); end");
        const QString dropTrigger = QStringLiteral("drop trigger refuse");
        // Each row catches a step that stays stored when a later one (or itself) fails.
        QTest::newRow("prescription refused")
            << trigger.arg(QLatin1String("TrainParamTable")) << "插入处方信息失败！" << dropTrigger << "disk trouble";
        QTest::newRow("report refused") << trigger.arg(QLatin1String("TrainReportTable")) << "训练报告存储失败"
                                        << dropTrigger << "disk trouble";
        QTest::newRow("record refused") << trigger.arg(QLatin1String("TrainRecordTable"))
                                        << "TrainRecord::on_createData_Btn_clicked" << dropTrigger << "disk trouble";
        // Dropping the table leaves no mend statement; the test rebuilds it with
        // DatabaseSchema::createTables instead. The box must then name the table.
        QTest::newRow("record table gone")
            << "drop table TrainRecordTable"
            << "TrainRecord::on_createData_Btn_clicked" << QString() << "TrainRecordTable";
    }

    // A save that fails at any step stores none of the three, keeps the old prescription and
    // leaves the dialog open with its data, saying why and what to do (it said nothing, and the
    // next tap on close lost the training); the retry stores exactly one of each.
    void failedSaveStoresNothing()
    {
        QFETCH(QString, breakSql);
        QFETCH(QString, log);
        QFETCH(QString, mendSql);
        QFETCH(QString, why);
        QVERIFY(openFreshDatabase(m_dir));
        CDatabaseInterface *db = CDatabaseInterface::getInstance();
        // The old prescription, speed 10, is stored before anything is broken, so the test can
        // check it survives.
        QVERIFY(db->insertRowTable(QStringLiteral("TrainParamTable"), TrainParamToVariantMap(sampleParam(10))));
        // On failure, the database's last error is printed.
        QVERIFY2(db->execQuery(breakSql), qPrintable(db->getLastError()));
        // The new prescription, speed 50, must not replace the old one while the save fails.
        GameControl::getInstance()->setTrainParam(sampleParam(50));
        ReportDialogBase *dialog = m_set->dialog(ReportLayout::TrainReport_E);
        dialog->setReportData(sampleReport(), true);

        // Silences the expected warning, matched from its start against the log text of the row.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(log)));
        {
            PromptAnswerer answerer;
            dialog->on_save_Btn_clicked();
            QCOMPARE(answerer.seen.size(), 1);
            const QString told = answerer.seen.first();
            QVERIFY2(told.startsWith(QStringLiteral("保存失败|")) && told.contains(why)
                         && told.contains(QStringLiteral("再点击“保存”")) && told.contains(QStringLiteral("技术人员")),
                     qPrintable(told));
        }
        QVERIFY(dialog->isVisible());
        // The report data is kept after the failure, compared by its start time.
        QCOMPARE(dialog->reportData().startTimeStr, sampleReport().startTimeStr);
        QVERIFY(buttonShown(dialog, "save_Btn"));
        QCOMPARE(storedRowCount(QStringLiteral("TrainReportTable")), 0);
        // A value at or below zero covers the row where the record table itself has been dropped.
        QVERIFY(storedRowCount(QStringLiteral("TrainRecordTable")) <= 0);
        QVERIFY(db->execQuery(QStringLiteral("select * from TrainParamTable")) && db->getValuesSize() == 1);
        // The old prescription is untouched: speed 10, not 50.
        QCOMPARE(db->getValues(0, 1).value(0).value(QStringLiteral("trainSpeed")).toInt(), 10);

        // The dropped table is rebuilt through the schema, while the triggers are simply dropped.
        if (mendSql.isEmpty())
            QVERIFY(DatabaseSchema::createTables(db));
        else
            QVERIFY(db->execQuery(mendSql));
        PromptAnswerer answerer;
        dialog->on_save_Btn_clicked();
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("保存|报告保存成功")});
        // After the repair, the same open dialog saves exactly one prescription, one report and
        // one record.
        QCOMPARE(storedRowCount(QStringLiteral("TrainParamTable")), 1);
        QCOMPARE(storedRowCount(QStringLiteral("TrainReportTable")), 1);
        QCOMPARE(storedRowCount(QStringLiteral("TrainRecordTable")), 1);
    }

    // Catches a crash or a stray row on keys that are empty, malformed or unknown, a delete that
    // misses its report, and another patient's training of the same second found or deleted
    // in its place.
    void lookUpAndDeleteByStartTime()
    {
        QVERIFY(openFreshDatabase(m_dir));
        ST_TrainReport broken = sampleReport();
        // A start that is not a date still has to work as a key for its own patient.
        broken.startTimeStr = QStringLiteral("06/05/2023 7h");
        ST_TrainReport sameSecond = sampleReport();
        sameSecond.ID = int(kPatient) + 1;
        sameSecond.name = QStringLiteral("B2");
        // The other patient's first: a look-up by the start alone would find it.
        for (const ST_TrainReport &report : {sameSecond, sampleReport(), broken})
            QVERIFY(ReportStore::saveTraining(uint32_t(report.ID), sampleParam(30), report));

        const int patient = int(kPatient);
        const ST_TrainReport found =
            TrainReport::getReportDataByStartTime(patient, QStringLiteral("2023-05-06 07:08:09"));
        QCOMPARE(found.ID, patient);
        QCOMPARE(found.name, QStringLiteral("A1"));
        QCOMPARE(found.markMsg, QStringLiteral("右侧偏瘫"));
        QCOMPARE(found.trainTime, 125);
        QCOMPARE(TrainReport::getReportDataByStartTime(patient + 1, QStringLiteral("2023-05-06 07:08:09")).name,
                 QStringLiteral("B2"));
        QCOMPARE(TrainReport::getReportDataByStartTime(patient, broken.startTimeStr).name, QStringLiteral("A1"));
        // A look-up that finds nothing returns an empty report, recognised by ID 0.
        QCOMPARE(TrainReport::getReportDataByStartTime(patient + 1, broken.startTimeStr).ID, 0);
        // The keys tried are empty, a text containing quotes that must match nothing instead of
        // every row, and a start one second off.
        for (const QString &key : {QString(), QStringLiteral("x' or '1'='1"), QStringLiteral("2023-05-06 07:08:10")}) {
            QCOMPARE(TrainReport::getReportDataByStartTime(patient, key).ID, 0);
            // A record without its report opens an empty report.
            QVERIFY(m_set->showReport(TrainReport::getReportDataByStartTime(patient, key), false)->isVisible());
        }

        // The delete is by patient and start, so B2's report at the same second must stay.
        QVERIFY(TrainReport::deleteReportByStartTime(patient, QStringLiteral("2023-05-06 07:08:09")));
        QCOMPARE(TrainReport::getReportDataByStartTime(patient, QStringLiteral("2023-05-06 07:08:09")).ID, 0);
        QCOMPARE(TrainReport::getReportDataByStartTime(patient + 1, QStringLiteral("2023-05-06 07:08:09")).name,
                 QStringLiteral("B2"));
        // The broken report and B2's remain.
        QCOMPARE(storedRowCount(QStringLiteral("TrainReportTable")), 2);
        QCOMPARE(storedRowCount(QStringLiteral("TrainRecordTable")), 3); // records are the list's to delete
    }

    void unsavedReportAsksBeforeItCloses_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("isNew");
        // -1 means no question is expected, 0 means the answer goes back to the report, and 1
        // means the report is discarded.
        QTest::addColumn<int>("answer"); // -1 no question, 0 back to the report, 1 discard
        // Each catches a finished training lost by one tap on that way out.
        for (const char *way : {"close_Btn", "noSave_Btn", "Escape", "window close"}) {
            // The row name is formatted from the way out, for example "Escape, kept".
            QTest::addRow("%s, kept", way) << way << true << 0;
            QTest::addRow("%s, discarded", way) << way << true << 1;
        }
        // A report opened as stored closes at once on close_Btn without asking.
        QTest::newRow("a stored report closes at once") << "close_Btn" << false << -1;
    }

    // The question names the training; the report closes (and says so) only when it is answered
    // with "do not save", and stays savable otherwise.
    void unsavedReportAsksBeforeItCloses()
    {
        QFETCH(QString, way);
        QFETCH(bool, isNew);
        QFETCH(int, answer);
        QVERIFY(openFreshDatabase(m_dir));
        ReportDialogBase *dialog = m_set->dialog(ReportLayout::TrainReport_E);
        dialog->setReportData(sampleReport(), isNew);
        // Counts QDialog::finished, which fires only when the report really closes.
        QSignalSpy finished(dialog, &QDialog::finished);
        // The four ways out: a key press of Escape, a window close, and a click on close_Btn or
        // noSave_Btn.
        if (way == QLatin1String("Escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (way == QLatin1String("window close"))
            dialog->close();
        else
            dialog->findChild<QPushButton *>(way)->click();
        auto *question = dialog->findChild<DiscardReportDialog *>();
        // A stored report must close straight away, finishing exactly once with no question shown.
        if (answer < 0) {
            QVERIFY(!question->isVisible());
            QVERIFY(!dialog->isVisible());
            QCOMPARE(finished.count(), 1);
            return;
        }
        // The question is shown without blocking: the click has already returned while it is up.
        QVERIFY2(question->isVisible(), "the question opened and the tap returned");
        QVERIFY(dialog->isVisible());
        QCOMPARE(finished.count(), 0);
        const QString asked = labelText(question, "question_Label");
        // The question names the patient, the start, and the duration 125 s written as "2 分 5 秒".
        QVERIFY2(asked.contains(QStringLiteral("A1")) && asked.contains(QStringLiteral("2023-05-06 07:08:09"))
                     && asked.contains(QStringLiteral("2 分 5 秒")),
                 qPrintable(asked));
        QVERIFY(labelText(question, "notice_Label").contains(QStringLiteral("训练记录")));
        // Confirm discards the report and cancel goes back to it.
        answer ? question->on_confirm_Btn_clicked() : question->on_cancel_Btn_clicked();
        // The report stays open only when kept; finished fires once on discard and never on keep.
        QCOMPARE(dialog->isVisible(), answer == 0);
        QCOMPARE(finished.count(), answer);
        // Neither answer stores anything.
        QCOMPARE(storedRowCount(QStringLiteral("TrainReportTable")), 0);
        // A kept report can still be saved afterwards with a single success box.
        if (answer == 0) {
            PromptAnswerer answerer;
            dialog->findChild<QPushButton *>(QStringLiteral("save_Btn"))->click();
            QCOMPARE(answerer.seen, QStringList{QStringLiteral("保存|报告保存成功")});
            QCOMPARE(storedRowCount(QStringLiteral("TrainReportTable")), 1);
        }
    }

    void endReasonShownWhenKnown_data()
    {
        // A null variant stands for a row stored before the reason column was filled.
        QTest::addColumn<QVariant>("stored"); // the endReason value of the stored row
        QTest::addColumn<QString>("shown");   // empty: the line is not shown
        QTest::newRow("stored before sessions noted it") << QVariant() << "";
        QTest::newRow("time out") << QVariant(int(SessionEndReason::TimeOut)) << "训练时间到";
        QTest::newRow("trainer link lost") << QVariant(int(SessionEndReason::TrainerLinkLost)) << "训练仪连接中断";
        // Zero is shown as unknown, just like a number no reason matches.
        QTest::newRow("unknown") << QVariant(0) << "未知";
        // Catches a number of a newer program read as a wrong reason, or out of the table.
        QTest::newRow("number of a newer program") << QVariant(99) << "未知";
    }

    // The reason is stored with the report, read back with it, and shown in every layout.
    void endReasonShownWhenKnown()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QVERIFY(openFreshDatabase(m_dir));
        ST_TrainReport report = sampleReport();
        // Converts the stored variant into the report's reason before saving.
        report.endReason = sessionEndReasonFrom(stored);
        QVERIFY(ReportStore::saveTraining(kPatient, sampleParam(30), report));
        CDatabaseInterface *db = CDatabaseInterface::getInstance();
        // 99 has no enum value, so it is written into the row with SQL after saving.
        if (stored.toInt() == 99)
            QVERIFY(db->execQuery(QStringLiteral("update TrainReportTable set endReason = 99")));
        QVERIFY(db->execQuery(QStringLiteral("select endReason from TrainReportTable")) && db->getValuesSize() == 1);
        // A null reason is stored as NULL and a set one is not.
        QCOMPARE(db->getValues(0, 1).value(0).value(QStringLiteral("endReason")).isNull(), stored.isNull());
        const ST_TrainReport read = ReportStore::getReportDataByStartTime(int(kPatient), report.startTimeStr);
        // The same read-back report is checked in all four layouts.
        for (int i = 0; i < 4; ++i) {
            ReportDialogBase *dialog = m_set->dialog(ReportLayout::E_REPORTLAYOUT(i));
            dialog->setReportData(read, false);
            QCOMPARE(labelText(dialog, "endReason_Label"), shown);
            // The title label follows the value: it is visible only when a reason text is shown.
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("endReasonTitle_Label"))->isVisible(),
                     !shown.isEmpty());
            // Hidden before the next layout is filled.
            dialog->hide();
        }
    }

    void exportFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("proposed");
        // The name is the patient name, the patient number and the digits of the start:
        // "2023-05-06 07:08:09" gives "20230506070809".
        QTest::newRow("parsed start") << "A1"
                                      << "2023-05-06 07:08:09"
                                      << "A1-100001-20230506070809";
        // A start that does not parse still names the file by its digits, and no "-" dangles.
        QTest::newRow("malformed start") << "A1"
                                         << "06/05/2023 7h"
                                         << "A1-100001-060520237";
        // An empty start drops its part, leaving only the name and number.
        QTest::newRow("empty start") << "A1"
                                     << ""
                                     << "A1-100001";
        // A name with separators must not send the file into another folder.
        QTest::newRow("separators in the name") << "A/1:*"
                                                << "2023-05-06 07:08:09"
                                                << "A_1__-100001-20230506070809";
    }

    void exportFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, proposed);
        ST_TrainReport report = sampleReport();
        report.name = name;
        report.startTimeStr = start;
        // The number 100001 comes from sampleReport's ID.
        QCOMPARE(ReportExport::defaultFileName(report), proposed);
    }

    // Catches "exported" said of a file that never got its bytes.
    void refusedBytesFailTheExport()
    {
        RefusingDevice device;
        QVERIFY(device.open(QIODevice::WriteOnly));
        // writePdf must return false when the device takes no bytes.
        QVERIFY(!ReportExport::writePdf(&device, sampleReport(), ST_ReportPdfOptions()));
    }

    void exportWritesOneA4PageWithTheReport_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("clinic");
        // Catches a finished training that could no longer be saved once it was exported.
        QTest::newRow("new report stays to be saved") << true << "report.pdf" << false << "康复中心 Clinic 7";
        // Catches a file without its ".pdf" when the user types none.
        QTest::newRow("viewed report closes") << false << "report" << true << "";
    }

    // The whole road: proposed name in the chooser, one A4 page whose texts are text (found by
    // pdftotext: patient, number, start, duration, end reason, clinic) and not a picture.
    void exportWritesOneA4PageWithTheReport()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, typed);
        QFETCH(bool, closes);
        QFETCH(QString, clinic);
        // Each tool is looked up on PATH. A missing one fails the test instead of skipping it.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
        QVERIFY2(!pdftotext.isEmpty() && !pdfinfo.isEmpty() && !pdfimages.isEmpty(), "poppler-utils is not installed");
        TestWorkDir dir;
        // Adds the temporary folder as a place in the chooser, so the answerer can pick it and
        // confirm.
        qputenv(TargetChooserDialog::kExtraPlacesVariable, dir.path().toLocal8Bit());
        // Reads the clinic name from an inline config; the second row gives it empty and expects
        // no clinic text.
        QVERIFY(ConfigManager::getInstance()->readConfigData(
            QStringLiteral("<config><clinic name=\"%1\"/></config>").arg(clinic).toUtf8()));
        // The file is expected under this name in both rows, whatever was typed.
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        ST_TrainReport report = sampleReport();
        report.endReason = SessionEndReason::TimeOut;
        ReportDialogBase *dialog = m_set->showReport(report, isNew);
        PromptAnswerer answerer(dir.filePath(typed));
        dialog->on_import_Btn_clicked();
        // Unset right after the export so choosers in later tests show only their usual places.
        qunsetenv(TargetChooserDialog::kExtraPlacesVariable);
        // The chooser's proposal is ReportExport::defaultFileName of the sample report.
        QCOMPARE(answerer.proposed, QStringLiteral("A1-100001-20230506070809"));
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("提示|报告导出成功")});
        QCOMPARE(dialog->isVisible(), !closes);
        // A new report keeps its save button after export, so the training can still be stored.
        QCOMPARE(buttonShown(dialog, "save_Btn"), isNew);
        QVERIFY(buttonShown(dialog, "import_Btn"));
        dialog->hide();

        const QString info = runTool(pdfinfo, {path});
        // pdfinfo must report exactly one page, with the next line starting right after it.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        // pdfinfo names the page size in parentheses, here A4.
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
        // With "-" as the output, pdftotext writes to standard output, which runTool returns;
        // -layout keeps the line layout.
        const QString text = runTool(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        // "63%" is the time share of 100 active against 60 passive seconds.
        QStringList expected{QStringLiteral("A1"), QStringLiteral("100001"), QStringLiteral("2023-05-06 07:08:09"),
                             QStringLiteral("2:05"), sessionEndReasonText(SessionEndReason::TimeOut),
                             QStringLiteral("右侧偏瘫"), QStringLiteral("63%"),
                             // Catches a font whose characters read back as radicals (女 as ⼥).
                             QStringLiteral("女")};
        if (!clinic.isEmpty())
            expected << clinic;
        for (const QString &word : expected)
            QVERIFY2(text.contains(word), qPrintable(word + QStringLiteral(" not in:\n") + text));
        // Only the header line of the list: the page holds no picture at all.
        const QStringList images =
            runTool(pdfimages, {QStringLiteral("-list"), path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // pdfimages -list prints two header lines, a row of column names and a row of dashes, so
        // any further line would be an image.
        QVERIFY2(images.size() <= 2, qPrintable(images.join(QLatin1Char('\n'))));
    }

    void exportThatCannotOpenTheFile_data()
    {
        QTest::addColumn<QString>("relativePath");
        // An empty path makes the answerer cancel the chooser.
        QTest::newRow("cancelled") << QString();
        // A folder that is not a place leads the answerer through "other folder" to the file
        // dialog, where a path inside a folder that does not exist is typed.
        QTest::newRow("missing folder") << "missing/report.pdf";
    }

    // Catches a silent failure (the box tells it, the dialog stays), and a training that could
    // no longer be saved after a failed export (the buttons come back).
    void exportThatCannotOpenTheFile()
    {
        QFETCH(QString, relativePath);
        TestWorkDir dir;
        ReportDialogBase *dialog = m_set->showReport(sampleReport(), true);
        PromptAnswerer answerer(relativePath.isEmpty() ? QString() : dir.filePath(relativePath));
        dialog->on_import_Btn_clicked();
        // A cancel and a failed open both show the same single box.
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("导出文件|文件打开失败")});
        QVERIFY(dialog->isVisible());
        for (const char *name : {"import_Btn", "save_Btn", "noSave_Btn"})
            QVERIFY(buttonShown(dialog, name));
        // No file was left in the folder.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot in order.
QTEST_MAIN(tst_Reports)
#include "tst_reports.moc"
