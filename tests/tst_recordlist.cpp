/*
 * Tests the training record list widget against a database file opened fresh for each test that
 * touches it. The helpers build a report, derive its record from it, and insert both rows through
 * the database singleton. The list is then loaded for a patient and driven by real clicks on its
 * buttons, cells and tick boxes. One list widget is built and shown in initTestCase and shared by
 * every test, and cleanup hides any report dialog left open. Modal delete dialogs are answered by
 * a DeleteAnswer armed before the click. Paging and text helpers are also checked on their own,
 * without the widget.
 */
#include "common/testdatabase.h"

#include "app/languagemanager.h"
#include "database/cdatabaseinterface.h"
#include "database/trainrecord.h"
#include "database/trainreport.h"
#include "reports/deletereportdialog.h"
#include "reports/recordpaging.h"
#include "reports/recordtexts.h"
#include "reports/reportdialogbase.h"
#include "reports/trainrecord.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The list is loaded for this patient; kOtherPatient's rows share dates or start seconds with it,
// to show they stay out of the list and are left untouched.
constexpr int kPatient = 100001;
constexpr int kOtherPatient = 100002;

// These names must match the literal table names in the SQL strings of deleteFromTheList and
// failingDatabase.
const QString kRecordTable = QStringLiteral("TrainRecordTable");
const QString kReportTable = QStringLiteral("TrainReportTable");

// One finished training: its report and the record the report dialog would store with it.
struct Training
{
    ST_TrainReport report;
    ST_TrainRecord record;
};

// The record is derived from the report with trainRecordFromReport, so both rows agree on patient
// and start. A caller that changes report fields afterwards must derive the record again. The
// defaults 1 and 0 give the texts shown as "下肢" and "被动" in seventeenRecordsPageThrough.
Training training(int patient, const QString &start, int bodyIndex = 1, int trainMode = 0)
{
    Training t;
    t.report.ID = patient;
    t.report.name = QStringLiteral("A1");
    t.report.age = 40;
    t.report.bodyIndex = bodyIndex;
    t.report.trainMode = trainMode;
    t.report.trainTime = 600;
    t.report.startTimeStr = start;
    t.record = trainRecordFromReport(t.report);
    return t;
}

// The record is inserted first. Because && short-circuits, a failed record insert skips the report
// insert. Passing withReport as false leaves a record with no report row, which several tests use
// to check the list's fallbacks.
bool store(const Training &t, bool withReport = true)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    return db->insertRowTable(kRecordTable, TrainRecordToVariantMap(t.record))
           && (!withReport || db->insertRowTable(kReportTable, TrainReportToVariantMap(t.report)));
}

// Records of the patient, one a day from 2024-01-01 at 08:00 on, each with its report.
bool storeDays(int patient, int days)
{
    // Day 1 is 2024-01-01 and day 17 is 2024-01-17. Formatting with kStartTimeFormat gives strings
    // such as "2024-01-17 08:00:00", the same text the list shows in column 1. The loop stops at
    // the first failed store.
    for (int day = 1; day <= days; ++day) {
        const QDateTime start(QDate(2024, 1, 1).addDays(day - 1), QTime(8, 0));
        if (!store(training(patient, start.toString(QLatin1String(kStartTimeFormat)))))
            return false;
    }
    return true;
}

// Answers the delete dialog, which runs modally, from a timer; notes whether it came.
class DeleteAnswer : public QObject
{
public:
    // The zero-delay single shot is only posted here. It runs once the dialog's modal loop
    // processes events, which is after the click that opened it, so the object must be built
    // before that click. If no modal DeleteReportDialog is active when it fires, asked stays false
    // and the test's QVERIFY(answer.asked) fails.
    explicit DeleteAnswer(bool confirm)
    {
        QTimer::singleShot(0, this, [this, confirm] {
            auto *dialog = qobject_cast<DeleteReportDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Visibility is read before the button click closes the dialog.
            asked = dialog->isVisible();
            dialog->findChild<QPushButton *>(QLatin1String(confirm ? "confirm_Btn" : "cancel_Btn"))->click();
        });
    }
    bool asked = false;
};

} // namespace

// The training record list with its delete dialog, on a real SQLite file.
class tst_RecordList : public QObject
{
    Q_OBJECT

private:
    // Passed to openFreshDatabase by every test that needs an empty database.
    std::unique_ptr<TestWorkDir> m_dir;
    // The single list widget shared by all tests, so each test starts with whatever page and state
    // the previous test left behind.
    std::unique_ptr<TrainRecord> m_list;

    QTableWidget *table() const { return m_list->findChild<QTableWidget *>(QStringLiteral("trainRecord_TableWidget")); }
    QString indicator() const
    {
        return m_list->findChild<QLabel *>(QStringLiteral("trainRecordIndexPage_Label"))->text();
    }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = table()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // Column 0 holds a check box cell widget only on rows that show a record.
    QCheckBox *tick(int row) const { return qobject_cast<QCheckBox *>(table()->cellWidget(row, 0)); }
    // The lookup goes through QAbstractButton, so it also clicks the allSelect_CheckBox check box,
    // not only push buttons.
    void click(const char *button) const { m_list->findChild<QAbstractButton *>(QLatin1String(button))->click(); }
    void clickCell(int row, int column) const
    {
        // visualRect is in viewport coordinates. The click goes to the centre of the cell, so the
        // table gets a real mouse event rather than a directly emitted signal.
        const QRect cellRect = table()->visualRect(table()->model()->index(row, column));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellRect.center());
    }
    void goTo(const QString &page) const
    {
        // The typed text goes through the widget's own parsing when Go is pressed. goToPage_data
        // checks empty, zero, out-of-range and overlong input.
        m_list->findChild<QLineEdit *>(QStringLiteral("trainRecordDestPage_LineEdit"))->setText(page);
        click("trainRecordGo_btn");
    }
    int shownRows() const
    {
        int rows = 0;
        // The table keeps eight rows even on a short page, so rowCount is not the number of
        // records shown. This counts leading rows that have a tick box; page 3 of 17 records gives
        // 1.
        while (rows < table()->rowCount() && tick(rows))
            ++rows;
        return rows;
    }
    // A fresh database with records of the patient on that many days, listed.
    bool listDays(int days)
    {
        // Short-circuits, so nothing is stored if the database could not be opened.
        if (!openFreshDatabase(m_dir) || !storeDays(kPatient, days))
            return false;
        m_list->updateTableByID(kPatient);
        return true;
    }
    ReportDialogBase *shownReport() const
    {
        // Returns null when the active modal widget is absent or is not a report dialog.
        return qobject_cast<ReportDialogBase *>(QApplication::activeModalWidget());
    }

private slots:
    void initTestCase()
    {
        // Registers the resource file built into the test before any widget is created.
        Q_INIT_RESOURCE(resources);
        prepareTestEnvironment();
        // The database is opened before the list is built and shown.
        QVERIFY(openFreshDatabase(m_dir));
        m_list = std::make_unique<TrainRecord>();
        // The widget is shown at a fixed size, so cell rectangles and header label positions are
        // real when clicks and geometry checks use them.
        m_list->resize(1240, 900);
        m_list->show();
    }

    void cleanup()
    {
        // A report dialog opened by a view test would otherwise stay the active modal widget. The
        // next test's checks that activeModalWidget is null would then fail.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<ReportDialogBase *>(window))
                window->hide();
        }
    }

    // Destroys the shared widget while the application object still exists.
    void cleanupTestCase() { m_list.reset(); }

    // ---- paging and texts without the widget ----

    void pagingFromCount_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageRows");
        // Even 0 records count as one page, holding no rows. This is why the list shows "1/1"
        // after its last record is deleted.
        QTest::newRow("none") << 0 << 1 << 0;
        QTest::newRow("one") << 1 << 1 << 1;
        QTest::newRow("one full page") << 8 << 1 << 8;
        // Eight rows fit on a page. 9 records need 2 pages, and page 2 holds 9 - 8 = 1 row.
        QTest::newRow("nine") << 9 << 2 << 1;
        QTest::newRow("seventeen") << 17 << 3 << 1;
        // 1000 / 8 = 125 full pages. With 1003 stored, only 1000 are loaded, so the count stays at
        // 125 and the last page still holds 8.
        QTest::newRow("the most a list holds") << 1000 << 125 << 8;
        // Catches pages counted from the stored records while only 1000 are loaded: page 126
        // would show nothing.
        QTest::newRow("more than a list holds") << 1003 << 125 << 8;
    }

    void pagingFromCount()
    {
        QFETCH(int, records);
        QFETCH(int, pages);
        QFETCH(int, lastPageRows);
        QCOMPARE(int(RecordPaging::pageCount(records)), pages);
        QCOMPARE(RecordPaging::rowsOnPage(records, pages), lastPageRows);
        // Pages are 1-based: page 0 and any page beyond the count hold no rows.
        QCOMPARE(RecordPaging::rowsOnPage(records, pages + 1), 0);
        QCOMPARE(RecordPaging::rowsOnPage(records, 0), 0);
    }

    void storedTextsInTheInterfaceLanguage_data()
    {
        // mode picks modeText over bodyText, and english picks the interface language the stored
        // text is shown in.
        QTest::addColumn<bool>("mode");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("shown");
        QTest::newRow("passive in English") << true << "被动" << true << "Passive";
        QTest::newRow("FES in English") << true << "FES" << true << "FES";
        QTest::newRow("FES in Chinese") << true << "FES" << false << "FES";
        QTest::newRow("old spelling in English") << true << "Passive&Active" << true << "Passive & Active";
        QTest::newRow("spaced old spelling in English") << true << "Passive& Active" << true << "Passive & Active";
        QTest::newRow("old limb name in English") << false << "Horizontal Limb" << true << "Upper limb (horizontal)";
        QTest::newRow("old spelling in Chinese") << true << "Passive&Active" << false << "主被动";
        QTest::newRow("Chinese stays Chinese") << true << "主动" << false << "主动";
        // These catch records saved in English that the Chinese interface showed in English.
        QTest::newRow("English save of active/passive") << true << "Passive& Active" << false << "主被动";
        QTest::newRow("English save of a drive mode") << true << "Upper Limb Drives Lower" << false << "上肢带下肢";
        QTest::newRow("lower limb in English") << false << "下肢" << true << "Lower Limb";
        QTest::newRow("vertical in Chinese") << false << "Vertical Limb" << false << "垂直上肢";
        // Text with no known translation is returned unchanged.
        QTest::newRow("unknown text as stored") << false << "上肢" << true << "上肢";
    }

    void storedTextsInTheInterfaceLanguage()
    {
        QFETCH(bool, mode);
        QFETCH(QString, stored);
        QFETCH(bool, english);
        QFETCH(QString, shown);
        QCOMPARE(mode ? RecordTexts::modeText(stored, english) : RecordTexts::bodyText(stored, english), shown);
    }

    void durationAsMinutesAndSeconds_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("withReport");
        QTest::addColumn<QString>("shown");
        // Catches a 7-second session listed as "1" minute, and unpadded seconds ("2:5").
        QTest::newRow("seven seconds") << 7 << true << "0:07";
        // 1205 seconds is 20 minutes (1200) and 5 seconds left over, giving "20:05".
        QTest::newRow("twenty minutes five") << 1205 << true << "20:05";
        QTest::newRow("whole minutes") << 600 << true << "10:00";
        QTest::newRow("none") << 0 << true << "0:00";
        // A record whose report is gone knows whole minutes only, and says so.
        QTest::newRow("no report") << 1205 << false << "20 分钟";
    }

    void durationAsMinutesAndSeconds()
    {
        QFETCH(int, seconds);
        QFETCH(bool, withReport);
        QFETCH(QString, shown);
        QVERIFY(openFreshDatabase(m_dir));
        Training t = training(kPatient, QStringLiteral("2024-01-01 08:00:00"));
        // The record is derived again after trainTime changes, so the record and report rows agree
        // on the duration.
        t.report.trainTime = seconds;
        t.record = trainRecordFromReport(t.report);
        QVERIFY(store(t, withReport));
        // Reloads the list for the patient; column 2 holds the duration.
        m_list->slotCheckUserChanged(kPatient);
        QCOMPARE(cell(0, 2), shown);
    }

    // ---- the widget ----

    // 17 records give 3 pages, newest first; page 3 holds one row and no icons below it.
    void seventeenRecordsPageThrough()
    {
        QVERIFY(openFreshDatabase(m_dir));
        QVERIFY(storeDays(kPatient, 17));
        // These three share dates with the listed patient. If they leaked into the list, 20
        // records would leave 4 rows on page 3 instead of 1.
        QVERIFY(storeDays(kOtherPatient, 3));
        m_list->slotCheckUserChanged(kPatient);
        QCOMPARE(indicator(), QStringLiteral("1/3"));
        QCOMPARE(shownRows(), 8);
        // Newest first, so row 0 of page 1 is day 17.
        QCOMPARE(cell(0, 1), QStringLiteral("2024-01-17 08:00:00"));
        QCOMPARE(cell(0, 2), QStringLiteral("10:00"));
        QCOMPARE(cell(0, 3), QStringLiteral("被动"));
        QCOMPARE(cell(0, 4), QStringLiteral("下肢"));
        // Columns 5 and 6 carry the view and delete icons that the other tests click.
        QVERIFY(!table()->item(0, 5)->icon().isNull() && !table()->item(0, 6)->icon().isNull());

        // The front button moves one page back and does nothing on page 1.
        click("trainRecordFrontPage_btn"); // nothing before page 1
        QCOMPARE(indicator(), QStringLiteral("1/3"));
        // The third back click finds page 3 already last, so the indicator stays at "3/3".
        for (const char *expected : {"2/3", "3/3", "3/3"}) {
            click("trainRecordBackPage_btn");
            QCOMPARE(indicator(), QLatin1String(expected));
        }
        QCOMPARE(shownRows(), 1);
        QCOMPARE(cell(0, 1), QStringLiteral("2024-01-01 08:00:00"));
        // Rows below the last record keep items with null icons and no date item.
        for (int row = 1; row < 8; ++row) {
            QVERIFY(table()->item(row, 5) && table()->item(row, 5)->icon().isNull());
            QVERIFY(table()->item(row, 6) && table()->item(row, 6)->icon().isNull());
            QVERIFY(!table()->item(row, 1));
        }
        // A click below the last record opens nothing.
        clickCell(3, 5);
        clickCell(3, 6);
        QVERIFY(!QApplication::activeModalWidget());
        click("trainRecordFrontPage_btn");
        QCOMPARE(indicator(), QStringLiteral("2/3"));
        // Page 2 begins at 17 - 8 = day 9.
        QCOMPARE(cell(0, 1), QStringLiteral("2024-01-09 08:00:00"));

        // Showing the list again reloads it from page 1.
        QVERIFY(store(training(kPatient, QStringLiteral("2024-02-01 08:00:00"))));
        // Eighteen records still make ceil(18 / 8) = 3 pages. The reload starts at page 1, with
        // the new February record first.
        m_list->hide();
        m_list->show();
        QCOMPARE(indicator(), QStringLiteral("1/3"));
        QCOMPARE(cell(0, 1), QStringLiteral("2024-02-01 08:00:00"));
    }

    void goToPage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<QString>("first");
        // Page 3 of 17 holds only day 1.
        QTest::newRow("page 3") << "3"
                                << "3/3"
                                << "2024-01-01 08:00:00";
        QTest::newRow("page 2") << "2"
                                << "2/3"
                                << "2024-01-09 08:00:00";
        // Each of these must leave page 1 shown.
        QTest::newRow("page 0") << "0"
                                << "1/3"
                                << "2024-01-17 08:00:00";
        QTest::newRow("beyond the count") << "4"
                                          << "1/3"
                                          << "2024-01-17 08:00:00";
        // listDays has just loaded page 1, so refused input is seen as no change.
        QTest::newRow("empty field") << ""
                                     << "1/3"
                                     << "2024-01-17 08:00:00";
        // The number does not fit in an int.
        QTest::newRow("too long a number") << "99999999999"
                                           << "1/3"
                                           << "2024-01-17 08:00:00";
    }

    void goToPage()
    {
        QFETCH(QString, typed);
        QFETCH(QString, indicator);
        QFETCH(QString, first);
        QVERIFY(listDays(17));
        goTo(typed);
        QCOMPARE(this->indicator(), indicator);
        QCOMPARE(cell(0, 1), first);
    }

    void deleteFromTheList_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("action"); // "icon" on row 0, "tick" rows 0 and 2, "all"
        QTest::addColumn<int>("elsewhere");  // newest records deleted behind the list's back
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<int>("recordsLeft");
        QTest::addColumn<int>("reportsLeft");
        // Each row catches a wrong page after the delete, or a record or report kept or lost.
        QTest::newRow("single row of page 3") << 17 << "3"
                                              << "icon" << 0 << true << "2/2" << 16 << 16;
        QTest::newRow("cancelled") << 17 << "3"
                                   << "icon" << 0 << false << "3/3" << 17 << 17;
        QTest::newRow("a row of page 1") << 17 << "1"
                                         << "icon" << 0 << true << "1/2" << 16 << 16;
        // Ticking rows 0 and 2 removes two records (17 to 15) but keeps all 17 reports. The page
        // count drops to ceil(15 / 8) = 2.
        QTest::newRow("ticked rows keep their reports") << 17 << "1"
                                                        << "tick" << 0 << true << "1/2" << 15 << 17;
        QTest::newRow("ticked rows, cancelled") << 17 << "1"
                                                << "tick" << 0 << false << "1/3" << 17 << 17;
        // Select-all ticks only the single row shown on page 3. As with ticked rows, the reports
        // stay.
        QTest::newRow("all of page 3") << 17 << "3"
                                       << "all" << 0 << true << "2/2" << 16 << 17;
        // Catches a page beyond the count left showing rows that are no longer loaded.
        QTest::newRow("page gone meanwhile") << 17 << "3"
                                             << "icon" << 8 << true << "1/1" << 8 << 16;
        QTest::newRow("the last record") << 1 << "1"
                                         << "icon" << 0 << true << "1/1" << 0 << 0;
    }

    void deleteFromTheList()
    {
        QFETCH(int, records);
        QFETCH(QString, page);
        QFETCH(QString, action);
        QFETCH(int, elsewhere);
        QFETCH(bool, confirm);
        QFETCH(QString, indicator);
        QFETCH(int, recordsLeft);
        QFETCH(int, reportsLeft);
        QVERIFY(listDays(records));
        goTo(page);
        // The first shown date is kept to check afterwards whether the page content changed.
        const QString first = cell(0, 1);
        CDatabaseInterface *db = CDatabaseInterface::getInstance();
        // The `elsewhere` newest records are deleted directly, with the limit bound as a
        // parameter; 0 deletes nothing. The loaded list is not refreshed by this.
        QVERIFY(db->execQuery(QStringLiteral("delete from TrainRecordTable where UUID in (select UUID from "
                                             "TrainRecordTable order by startTime desc limit ?)"),
                              {elsewhere}));

        // Armed before the click, because the modal dialog blocks until it is answered.
        DeleteAnswer answer(confirm);
        if (action == QLatin1String("icon")) {
            clickCell(0, 6);
        } else {
            if (action == QLatin1String("tick")) {
                tick(0)->setChecked(true);
                tick(2)->setChecked(true);
            } else {
                click("allSelect_CheckBox");
                // Select-all must tick every shown row.
                for (int row = 0; row < shownRows(); ++row)
                    QVERIFY(tick(row)->isChecked());
            }
            click("delete_Btn");
        }
        QVERIFY(answer.asked);
        QCOMPARE(this->indicator(), indicator);
        QCOMPARE(storedRowCount(kRecordTable), recordsLeft);
        QCOMPARE(storedRowCount(kReportTable), reportsLeft);
        // Page p shows min(8, left - 8 * (p - 1)) rows. For example, 16 left on page 2 gives 8,
        // and 0 left on page 1 gives 0.
        QCOMPARE(shownRows(), qMin(8, recordsLeft - 8 * (indicator.section(QLatin1Char('/'), 0, 0).toInt() - 1)));
        // The first row changes exactly when the delete was confirmed.
        QCOMPARE(cell(0, 1) == first, !confirm);
        // The select-all box is cleared whether the delete was confirmed or cancelled.
        QVERIFY(!m_list->findChild<QCheckBox *>(QStringLiteral("allSelect_CheckBox"))->isChecked());
    }

    void viewOpensTheReportOfTheRow_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("bodyIndex");
        QTest::addColumn<int>("trainMode");
        QTest::addColumn<bool>("withReport");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("name");
        QTest::newRow("vertical assisted") << "2024-01-02 08:00:00" << 3 << 2 << true << "TrainReportThreeTwo"
                                           << "A1";
        QTest::newRow("both limbs isokinetic") << "2024-01-02 08:00:00" << 2 << 3 << true << "TrainReport"
                                               << "A1";
        QTest::newRow("lower limb passive") << "2024-01-02 08:00:00" << 1 << 0 << true << "TrainReportTwoThree"
                                            << "A1";
        // These catch a crash, or another training's report, on bad keys and missing rows.
        QTest::newRow("no report row") << "2024-01-02 08:00:00" << 3 << 2 << false << "TrainReportTwoThree"
                                       << "";
        QTest::newRow("malformed start") << "06/05/2023 7h" << 3 << 3 << true << "TrainReportTwoTwo"
                                         << "A1";
        QTest::newRow("empty start") << "" << 3 << 3 << true << "TrainReportTwoTwo"
                                     << "A1";
        QTest::newRow("no start at all") << QString() << 3 << 3 << true << "TrainReportTwoThree"
                                         << "";
    }

    // The report opens for viewing without a nested loop: the click has returned and it is up.
    void viewOpensTheReportOfTheRow()
    {
        QFETCH(QString, start);
        QFETCH(int, bodyIndex);
        QFETCH(int, trainMode);
        QFETCH(bool, withReport);
        QFETCH(QString, dialog);
        QFETCH(QString, name);
        QVERIFY(openFreshDatabase(m_dir));
        // A second training on day 1 with another mode, so the lookup has to pick the clicked
        // row's own report.
        QVERIFY(store(training(kPatient, QStringLiteral("2024-01-01 08:00:00"), 1, 7)));
        QVERIFY(store(training(kPatient, start, bodyIndex, trainMode), withReport));
        m_list->updateTableByID(kPatient);
        QCOMPARE(shownRows(), 2);
        // Odd start texts may sort either side of the day-1 row, so the row is found by its date
        // text.
        const int row = cell(0, 1) == start ? 0 : 1;
        // A click on the date column must open no dialog.
        clickCell(row, 1); // the date opens nothing
        QVERIFY(!QApplication::activeModalWidget());
        clickCell(row, 5);
        ReportDialogBase *shown = shownReport();
        QVERIFY(shown && shown->isVisible());
        // The dialog type chosen from the body part and mode is checked by its class name.
        QCOMPARE(QString::fromLatin1(shown->metaObject()->className()), dialog);
        QCOMPARE(shown->findChild<QLabel *>(QStringLiteral("name_Label"))->text(), name);
        // isVisibleTo is checked against the dialog, because the save button is hidden when
        // viewing.
        QVERIFY(!shown->findChild<QPushButton *>(QStringLiteral("save_Btn"))->isVisibleTo(shown));
    }

    void oddStartTimesListAndDelete_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("empty") << "";
        // Catches a record saved without a start (stored as NULL) that no delete could reach.
        QTest::newRow("null") << QString();
        QTest::newRow("malformed") << "06/05/2023 7h";
        QTest::newRow("impossible date") << "2024-13-45 99:99:99";
        // The quote must be matched as plain text, deleting only this row.
        QTest::newRow("quote in the key") << "2024-01-01' or '1'='1";
    }

    void oddStartTimesListAndDelete()
    {
        QFETCH(QString, start);
        QVERIFY(openFreshDatabase(m_dir));
        QVERIFY(store(training(kPatient, QStringLiteral("2024-01-01 08:00:00"))));
        QVERIFY(store(training(kPatient, start)));
        m_list->updateTableByID(kPatient);
        QCOMPARE(shownRows(), 2);
        const int row = cell(0, 1) == start ? 0 : 1;
        // The odd start text is listed exactly as stored.
        QCOMPARE(cell(row, 1), start);
        DeleteAnswer answer(true);
        clickCell(row, 6);
        QVERIFY(answer.asked);
        QCOMPARE(shownRows(), 1);
        QCOMPARE(cell(0, 1), QStringLiteral("2024-01-01 08:00:00"));
        QCOMPARE(storedRowCount(kRecordTable), 1);
    }

    void sameSecondOfAnotherPatientIsLeftAlone_data()
    {
        QTest::addColumn<QString>("action"); // "view", "icon" or "tick"
        QTest::addColumn<int>("recordsLeft");
        QTest::addColumn<int>("reportsLeft");
        // Each catches the other patient's training, started in the same second (a clock set
        // back), opened or deleted in place of the listed patient's.
        QTest::newRow("view") << "view" << 2 << 2;
        QTest::newRow("delete icon") << "icon" << 1 << 1;
        QTest::newRow("delete ticked") << "tick" << 1 << 2;
    }

    void sameSecondOfAnotherPatientIsLeftAlone()
    {
        QFETCH(QString, action);
        QFETCH(int, recordsLeft);
        QFETCH(int, reportsLeft);
        QVERIFY(openFreshDatabase(m_dir));
        const QString start = QStringLiteral("2024-03-02 10:00:00");
        // Same start second, but a different body part, mode and name, so a wrong match shows up
        // as "B2".
        Training other = training(kOtherPatient, start, 2, 7);
        other.report.name = QStringLiteral("B2");
        // The other patient's rows first: a look-up by the start alone finds them.
        QVERIFY(store(other) && store(training(kPatient, start)));
        m_list->updateTableByID(kPatient);
        QCOMPARE(shownRows(), 1);
        if (action == QLatin1String("view")) {
            clickCell(0, 5);
            ReportDialogBase *shown = shownReport();
            QVERIFY(shown);
            QCOMPARE(shown->findChild<QLabel *>(QStringLiteral("name_Label"))->text(), QStringLiteral("A1"));
            // The opened report must belong to the listed patient, not just carry the same start.
            QCOMPARE(shown->reportData().ID, kPatient);
        } else {
            DeleteAnswer answer(true);
            if (action == QLatin1String("tick")) {
                tick(0)->setChecked(true);
                click("delete_Btn");
            } else {
                clickCell(0, 6);
            }
            QVERIFY(answer.asked);
            QCOMPARE(shownRows(), 0);
        }
        QCOMPARE(storedRowCount(kRecordTable), recordsLeft);
        QCOMPARE(storedRowCount(kReportTable), reportsLeft);
        // The other patient's row and report must both still be there and open as "B2".
        m_list->updateTableByID(kOtherPatient);
        QCOMPARE(shownRows(), 1);
        clickCell(0, 5);
        QVERIFY(shownReport());
        QCOMPARE(shownReport()->findChild<QLabel *>(QStringLiteral("name_Label"))->text(), QStringLiteral("B2"));
    }

    // How each session ended shows in its own column beside the body part, from the session's
    // own report; records whose report has no reason (stored before) show nothing there.
    void endReasonColumn()
    {
        QVERIFY(openFreshDatabase(m_dir));
        Training timedOut = training(kPatient, QStringLiteral("2024-01-03 08:00:00"));
        timedOut.report.endReason = SessionEndReason::TimeOut;
        Training older = training(kPatient, QStringLiteral("2024-01-02 08:00:00"));
        // Same start second as `older` but with an Emergency reason. Row 1 must show nothing
        // rather than this patient's reason.
        Training otherPatient = training(kOtherPatient, QStringLiteral("2024-01-02 08:00:00"));
        otherPatient.report.endReason = SessionEndReason::Emergency;
        QVERIFY(store(timedOut) && store(older) && store(otherPatient, true));
        // A record with no report row, which must show an empty reason.
        QVERIFY(store(training(kPatient, QStringLiteral("2024-01-01 08:00:00")), false));
        m_list->updateTableByID(kPatient);
        QCOMPARE(shownRows(), 3);
        // Newest first: the timed-out day 3, then day 2 with no reason set, then day 1 with no
        // report.
        QCOMPARE((QStringList{cell(0, 7), cell(1, 7), cell(2, 7)}), (QStringList{"训练时间到", "", ""}));
        const QHeaderView *header = table()->horizontalHeader();
        // Column 7 is moved in the header to sit right after the body part column.
        QCOMPARE(header->visualIndex(7), header->visualIndex(4) + 1);
        const auto *heading = m_list->findChild<QLabel *>(QStringLiteral("endReasonHead_Label"));
        const auto *part = m_list->findChild<QLabel *>(QStringLiteral("partHead_Label"));
        QCOMPARE(heading->text(), QStringLiteral("结束原因"));
        // The heading label must line up with column 7: starting where the part label ends and as
        // wide as the column.
        QCOMPARE(heading->x(), part->x() + part->width());
        QCOMPARE(heading->width(), table()->columnWidth(7));
    }

    // The stored texts follow the interface language, also while a page is shown.
    void textsFollowTheInterfaceLanguage()
    {
        QVERIFY(openFreshDatabase(m_dir));
        // The translation files are copied into the work directory before the language is
        // switched.
        for (const char *file : {"Rotaflex_EN.qm", "Rotaflex_CN.qm"})
            QVERIFY(QFile::copy(QStringLiteral(ROTAFLEX_RUN_DIR "/") + QLatin1String(file),
                                m_dir->filePath(QLatin1String(file))));
        Training passive = training(kPatient, QStringLiteral("2024-01-02 08:00:00"), 1, 0);
        Training fes = training(kPatient, QStringLiteral("2024-01-01 08:00:00"), 2, 8);
        Training savedInEnglish = training(kPatient, QStringLiteral("2024-01-03 08:00:00"), 3, 7);
        // After derivation, the record texts are overwritten with English spellings, so the record
        // and its report disagree.
        savedInEnglish.record.trainMode = QStringLiteral("Passive& Active");
        savedInEnglish.record.bodyPart = QStringLiteral("Vertical Limb");
        QVERIFY(store(passive) && store(fes) && store(savedInEnglish));
        m_list->updateTableByID(kPatient);
        const auto texts = [this] {
            QStringList shown;
            for (int row = 0; row < 3; ++row)
                shown << cell(row, 3) + QLatin1Char('|') + cell(row, 4);
            return shown;
        };
        // Chinese interface, newest first: day 3, then day 2, then day 1.
        QCOMPARE(texts(), (QStringList{"主被动|垂直上肢", "被动|下肢", "FES|上下肢"}));

        LanguageManager::getInstance()->setLanguage(English_E);
        // Delivers the posted language change events now, so the shown page is retranslated before
        // it is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        const QStringList english = texts();
        const QString heading = m_list->findChild<QLabel *>(QStringLiteral("dateHead_Label"))->text();
        // Chinese is restored before the comparisons, because a failing QCOMPARE returns and would
        // otherwise leave the shared widget in English.
        LanguageManager::getInstance()->setLanguage(Chinese_E);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(english,
                 (QStringList{"Passive & Active|Upper limb (vertical)", "Passive|Lower Limb", "FES|Upper and Lower"}));
        QCOMPARE(heading, QStringLiteral("Date"));
        QCOMPARE(texts(), (QStringList{"主被动|垂直上肢", "被动|下肢", "FES|上下肢"}));
    }

    void failingDatabase_data()
    {
        QTest::addColumn<QString>("breakSql");
        QTest::addColumn<QString>("action"); // "icon" on row 0, "tick" rows 0 and 1, "load"
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("recordsLeft");
        QTest::addColumn<int>("reportsLeft");
        QTest::addColumn<int>("rowsShown");
        const QString trigger =
            QStringLiteral("create trigger refuse before delete on %1 begin select raise(abort, 'disk trouble'); end");
        // Catches a record deleted while its report stays (or the reverse).
        QTest::newRow("report delete refused") << trigger.arg(kReportTable) << "icon"
                                               << "删除报告失败" << 3 << 3 << 3;
        // Catches some ticked records deleted and others not.
        QTest::newRow("record delete refused") << QStringLiteral(
            "create trigger refuse before delete on TrainRecordTable when old.startTimeStr like '%-02 %' "
            "begin select raise(abort, 'disk trouble'); end")
                                               << "tick"
                                               << "delete user failed" << 3 << 3 << 3;
        // Catches the rows of the patient listed before staying under the new one.
        QTest::newRow("list table gone") << QStringLiteral("drop table TrainRecordTable") << "load"
                                         << "TrainRecord::updateTableByID" << -1 << 3 << 0;
    }

    void failingDatabase()
    {
        QFETCH(QString, breakSql);
        QFETCH(QString, action);
        QFETCH(QString, log);
        QFETCH(int, recordsLeft);
        QFETCH(int, reportsLeft);
        QFETCH(int, rowsShown);
        QVERIFY(listDays(3));
        CDatabaseInterface *db = CDatabaseInterface::getInstance();
        // If the breaking SQL itself fails, the last database error is printed.
        QVERIFY2(db->execQuery(breakSql), qPrintable(db->getLastError()));

        // The expected debug message must start with the log text. QTest fails the test if it is
        // never emitted.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(log)));
        if (action == QLatin1String("load")) {
            m_list->updateTableByID(kOtherPatient);
        } else {
            DeleteAnswer answer(true);
            if (action == QLatin1String("tick")) {
                tick(0)->setChecked(true);
                tick(1)->setChecked(true);
                click("delete_Btn");
            } else {
                clickCell(0, 6);
            }
            QVERIFY(answer.asked);
        }
        QCOMPARE(storedRowCount(kRecordTable), recordsLeft);
        QCOMPARE(storedRowCount(kReportTable), reportsLeft);
        QCOMPARE(shownRows(), rowsShown);
        // Three records fit on one page, and an empty list also counts as one page, so every case
        // ends on "1/1".
        QCOMPARE(indicator(), QStringLiteral("1/1"));
    }
};

// Slots run in declaration order on the one shared widget. Each _data function feeds one run per
// row to the slot of the same name.
QTEST_MAIN(tst_RecordList)
#include "tst_recordlist.moc"
