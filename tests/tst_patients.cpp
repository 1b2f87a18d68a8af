/*
 * Checks the patient page, its form and its question dialogs against an SQLite database that every
 * test opens fresh, so no rows carry over between tests. The helpers in the anonymous namespace
 * write patient and training rows straight to the database and read rows back. A test can
 * therefore set up state underneath the page and see what a save really stored. Answers polls for
 * modal windows and clicks them, so a click that opens a blocking dialog still returns. init
 * builds and shows a page with its default-patient timer stopped, and cleanup destroys it. The
 * data tables give most expected patient numbers as offsets from kFirst.
 */
#include "common/testdatabase.h"

#include "app/languagemanager.h"
#include "database/cdatabaseinterface.h"
#include "database/trainrecord.h"
#include "database/trainreport.h"
#include "users/currentuserdata.h"
#include "users/selectuserdialog.h"
#include "users/patientstore.h"
#include "app/confirmdialog.h"
#include "users/userdialog.h"
#include "users/usermanager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Lowest patient number. The default patient holds it, and storeNamed numbers patients upward from
// it, so the 25th stored patient is kFirst + 24 = 100024.
constexpr uint32_t kFirst = 100000;
const QString kPatientTable = QStringLiteral("PatientTable");

// Builds a full record in which only id, name and sex vary: fixed phone, birthday 1960-05-12, body
// index 1, remark and age 64. The duplicate tests depend on that birthday. With the default sex 0
// the page shows 男, as in the expected question "王五  男  100000".
ST_PatientMsg patient(uint32_t id, const QString &name, int sex = 0)
{
    ST_PatientMsg p;
    p.ID = id;
    p.name = name;
    p.sex = sex;
    p.phone = QStringLiteral("13800000000");
    p.birthday = QDate(1960, 5, 12);
    p.bodyIndex = 1;
    p.markMsg = QStringLiteral("左侧偏瘫");
    p.age = 64;
    return p;
}

// Inserts directly, without the form, so no number is allocated and no duplicate question is
// asked. Returns whether the database accepted the row.
bool store(const ST_PatientMsg &p)
{
    return CDatabaseInterface::getInstance()->insertRowTable(kPatientTable, PatientToVariantMap(p));
}

// Patients numbered from 100000 on, named by the list.
bool storeNamed(const QStringList &names)
{
    // Stops at the first failed insert so the caller's QVERIFY fails. An empty list stores nothing
    // and returns true, which the "no patients" rows rely on.
    for (int i = 0; i < names.size(); ++i) {
        if (!store(patient(kFirst + uint32_t(i), names.at(i))))
            return false;
    }
    return true;
}

// Builds the names by adding i to 'A'. A count of 25 gives 患者A to 患者Y under numbers 100000 to
// 100024.
bool storeNumbered(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("患者%1").arg(QChar(u'A' + i));
    return storeNamed(names);
}

// Runs raw SQL with bound values to reshape rows or drop the table behind the page. On failure it
// logs the statement with the database's last error, so a failed QVERIFY has a reason.
bool exec(const QString &sql, const QVariantList &values = {})
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    if (db->execQuery(sql, values))
        return true;
    qWarning().noquote() << sql << db->getLastError();
    return false;
}

// Reads from the file rather than from the page. When the query fails or no row has the ID, it
// returns an empty map, whose name value is an empty string; saveTheForm uses that to show nothing
// was stored.
QVariantMap storedRow(uint32_t id)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    if (!db->execQuery(QStringLiteral("select * from PatientTable where ID = ?"), {id}) || db->getValuesSize() < 1)
        return {};
    // Only the first row is taken; the lookup is by ID.
    return db->getValues(0, 1).value(0);
}

// Writes one training under the given number through the same report-to-record conversion the
// application uses. The number need not belong to any patient.
bool storeTraining(uint32_t id)
{
    ST_TrainReport report;
    report.ID = int(id);
    report.trainTime = 600;
    // This start time is the text deleteTheCurrentPatient expects in column 1 of the record list.
    report.startTimeStr = QStringLiteral("2024-01-02 08:00:00");
    return CDatabaseInterface::getInstance()->insertRowTable(QStringLiteral("TrainRecordTable"),
                                                             TrainRecordToVariantMap(trainRecordFromReport(report)));
}

// Answers every modal window while it lives: a patient question by its confirm or cancel button,
// a message box by its OK button. Each one is noted as "title|text" (the question's text is the
// patient it names).
class Answers : public QObject
{
public:
    // The timer is parented to this object, so answering stops when the Answers object is
    // destroyed. Tests scope it to control which windows get answered. confirm picks confirm_Btn
    // or cancel_Btn on question dialogs.
    explicit Answers(bool confirm = true)
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, confirm] {
            // The test's click blocks inside the dialog's own event loop, so the active modal
            // window is polled instead. The 10 ms timer keeps firing inside that nested loop.
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *question = qobject_cast<ConfirmDialog *>(modal)) {
                const auto *label = question->findChild<QLabel *>(QStringLiteral("user_Label"));
                // Records the most-derived class name, such as SelectUserDialog or
                // DeleteUserDialog, followed by the label text, for example "SelectUserDialog|王五
                // 男  100000".
                seen << QLatin1String(question->metaObject()->className()) + QLatin1Char('|')
                            + (label ? label->text() : QString());
                question->findChild<QPushButton *>(QLatin1String(confirm ? "confirm_Btn" : "cancel_Btn"))->click();
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // Message boxes are accepted whatever confirm is. They are noted as title and
                // text, such as "提示|添加成功".
                seen << box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            }
        });
        timer->start(10);
    }
    QStringList seen;
};

} // namespace

// The patient page and its dialogs on a real SQLite file.
class tst_Patients : public QObject
{
    Q_OBJECT

private:
    // Filled by openFreshDatabase. textsFollowTheLanguage also copies the translation files into
    // it.
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<UserManager> m_page;

    // Column 0 holds the name, 1 the sex text and 2 the number, as shownNumbers, sexTexts and the
    // name checks read them.
    QTableWidget *table() const { return m_page->findChild<QTableWidget *>(QStringLiteral("user_TableWidget")); }
    // One UserDialog child serves both the new and the edit form, so leftovers from one use can
    // show up in the next.
    UserDialog *form() const { return m_page->findChild<UserDialog *>(); }
    template<typename T = QLineEdit>
    T *field(const char *name) const
    {
        return form()->findChild<T *>(QLatin1String(name));
    }
    QLineEdit *searchField() const { return m_page->findChild<QLineEdit *>(QStringLiteral("searchUser_LineEdit")); }
    // Presses a page button by object name, for example "newUser_Btn".
    void click(const char *button) const { m_page->findChild<QPushButton *>(QLatin1String(button))->click(); }
    void save() const { field<QPushButton>("save_Btn")->click(); }
    // Scrolls first because a row outside the viewport has no usable visual rectangle, and the
    // click would miss it. A real mouse click on column 0 runs the page's own cell-click handling.
    void clickRow(int row) const
    {
        table()->scrollTo(table()->model()->index(row, 0));
        const QRect cell = table()->visualRect(table()->model()->index(row, 0));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The numbers listed, top to bottom.
    QList<uint> shownNumbers() const
    {
        QList<uint> numbers;
        // Stops at the first row without a column-2 item. Trailing empty rows and the "not found"
        // line, which fills only column 0, are not counted.
        for (int row = 0; row < table()->rowCount() && table()->item(row, 2); ++row)
            numbers << table()->item(row, 2)->text().toUInt();
        return numbers;
    }
    // A fresh database holding the patients, listed.
    bool list(const QStringList &names)
    {
        // Replaces init's database with a fresh one. The name at index i gets number kFirst + i,
        // and the table is refilled.
        if (!openFreshDatabase(m_dir) || !storeNamed(names))
            return false;
        m_page->updateUserTableWidget();
        return true;
    }
    // Dropping the table makes every later page query fail; the "table missing" rows use this.
    bool dropPatientTable() const { return exec(QStringLiteral("drop table PatientTable")); }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(resources);
        prepareTestEnvironment();
    }

    void init()
    {
        // Every test starts from an empty database file.
        QVERIFY(openFreshDatabase(m_dir));
        m_page = std::make_unique<UserManager>();
        // The tests set the current patient themselves.
        m_page->findChild<QTimer *>(QStringLiteral("defaultUser_Timer"))->stop();
        // A fixed size gives rows stable positions for clickRow.
        m_page->resize(1920, 980);
        m_page->show();
    }

    // Destroys the page together with its form and timers, so an open form cannot reach the next
    // test.
    void cleanup() { m_page.reset(); }

    // Catches a training started in the first half second stored under patient 0 with an empty
    // name: before anything sets a patient, the default patient is current.
    void defaultPatientIsCurrentFromTheStart()
    {
        // init stopped the page's timer, so the default patient here was already current before
        // any timer could set it.
        const ST_PatientMsg current = CurrentUserData::getInstance()->getCurrentPatientMsg();
        QCOMPARE(current.ID, kFirst);
        QCOMPARE(current.name, QStringLiteral("zenk"));
        QVERIFY(CurrentUserData::getInstance()->isDefaultPatient());
    }

    void numbersAreNeverGivenTwice_data()
    {
        QTest::addColumn<QString>("before"); // "deleted" the highest patient, "trainings" of a number no patient has
        // Number offered to the third new patient. The first two get 100001 and 100002. After
        // 100002 is deleted the next is still 100003, and a training under 100009 pushes it to
        // 100010.
        QTest::addColumn<uint>("next");
        // Catches a deleted patient's number, and with it the trainings, report names and
        // prescription, given to the next new patient.
        QTest::newRow("highest patient deleted") << "deleted" << 100003u;
        // Catches trainings stored under a number above every patient passing to a new one.
        QTest::newRow("trainings above every patient") << "trainings" << 100010u;
    }

    // New patients from the form; the number shown is the number stored.
    void numbersAreNeverGivenTwice()
    {
        QFETCH(QString, before);
        QFETCH(uint, next);
        // Accepts each "added" notice so the saves below return.
        Answers answers;
        for (const char *name : {"甲", "乙"}) {
            click("newUser_Btn");
            field("name_LineEdit")->setText(QString::fromUtf8(name));
            save();
        }
        // The newest patient is listed first.
        QCOMPARE(shownNumbers(), (QList<uint>{100002, 100001}));
        if (before == QLatin1String("deleted")) {
            // The deleted patient has a training, so the delete must report that its records are
            // kept.
            QVERIFY(storeTraining(100002));
            // Row 0 holds 100002, the highest number.
            clickRow(0);
            click("deleteUser_Btn");
            const auto *told = m_page->findChild<QLabel *>(QStringLiteral("trainings_Label"));
            QVERIFY2(told->text().contains(QStringLiteral("训练记录")) && told->text().contains(QStringLiteral("保留")),
                     qPrintable(told->text()));
            QCOMPARE(shownNumbers(), QList<uint>{100001});
        } else {
            // No patient has 100009; the next number must also go above numbers that only
            // trainings use.
            QVERIFY(storeTraining(100009));
        }
        click("newUser_Btn");
        // The number shown in the form before saving must be the one stored afterwards.
        QCOMPARE(field("ID_LineEdit")->text(), QString::number(next));
        field("name_LineEdit")->setText(QStringLiteral("丙"));
        save();
        QCOMPARE(storedRow(next).value(QStringLiteral("name")).toString(), QStringLiteral("丙"));
        QCOMPARE(shownNumbers().first(), next);
        // Three saves give three "添加成功" notices. The delete question is noted under its class
        // name, so it is not counted here.
        QCOMPARE(answers.seen.count(QStringLiteral("提示|添加成功")), 3);
    }

    // The page makes the default patient current 500 ms after it is built, not at once.
    void defaultPatientAfterHalfASecond()
    {
        // A non-default current patient makes the later switch visible.
        CurrentUserData::getInstance()->setCurrentUserMsg(patient(kFirst + 7, QStringLiteral("A")));
        // This second page keeps its timer running, unlike m_page.
        UserManager page;
        const auto *timer = page.findChild<QTimer *>(QStringLiteral("defaultUser_Timer"));
        QVERIFY(timer && timer->isActive() && timer->isSingleShot());
        QCOMPARE(timer->interval(), 500);
        QCOMPARE(CurrentUserData::getInstance()->getCurrentPatientMsg().ID, kFirst + 7);
        // QTRY_COMPARE spins the event loop until the 500 ms timer has made the default patient
        // current.
        QTRY_COMPARE(CurrentUserData::getInstance()->getCurrentPatientMsg().ID, kFirst);
        QCOMPARE(CurrentUserData::getInstance()->getCurrentPatientMsg().name, QStringLiteral("zenk"));
    }

    void listAndRowClicks_data()
    {
        QTest::addColumn<int>("patients");
        QTest::addColumn<bool>("tableMissing");
        QTest::addColumn<int>("clickedRow");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("selected"); // the number the click selects; 0 for none
        // With 25 patients the list runs from 100024 down to 100005. Row index 0 selects 100024
        // and row index 19 selects 100005.
        QTest::newRow("25 patients, first row") << 25 << false << 0 << 20 << 100024;
        QTest::newRow("25 patients, row 20") << 25 << false << 19 << 20 << 100005;
        // Catches a click below the listed rows reading a cell that holds nothing.
        QTest::newRow("25 patients, row 21") << 25 << false << 20 << 20 << 0;
        // Row index 5 lies below the five listed rows.
        QTest::newRow("5 patients, empty row 6") << 5 << false << 5 << 5 << 0;
        QTest::newRow("no patients") << 0 << false << 0 << 0 << 0;
        // With the table dropped nothing is listed, and the page logs the SQLite error.
        QTest::newRow("patient table missing") << 0 << true << 0 << 0 << 0;
    }

    // The 20 highest numbers are listed; a click on a listed row selects that patient and the
    // record list follows it; a click anywhere else changes nothing.
    void listAndRowClicks()
    {
        QFETCH(int, patients);
        QFETCH(bool, tableMissing);
        QFETCH(int, clickedRow);
        QFETCH(int, shown);
        QFETCH(int, selected);
        QVERIFY(storeNumbered(patients));
        // The training exists even when patient 100024 does not. Only selecting that patient fills
        // the record list.
        QVERIFY(storeTraining(kFirst + 24));
        if (tableMissing) {
            QVERIFY(dropPatientTable());
            // ignoreMessage both silences the logged error and makes the test fail if it is never
            // logged.
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("no such table: PatientTable")));
        }
        m_page->updateUserTableWidget();
        const QList<uint> numbers = shownNumbers();
        QCOMPARE(numbers.size(), shown);
        for (int row = 0; row < shown; ++row)
            QCOMPARE(numbers.at(row), kFirst + uint(patients - 1 - row));

        QSignalSpy spy(m_page.get(), &UserManager::signalCheckUserChanged);
        // A row past the table's last row cannot be clicked with the mouse, so the signal is
        // emitted with that row to reach the same handler.
        if (clickedRow < table()->rowCount())
            clickRow(clickedRow);
        else
            emit table()->cellClicked(clickedRow, 0);
        // A click selects, and emits once, only on a listed row.
        QCOMPARE(spy.count(), selected ? 1 : 0);
        if (!selected)
            return;
        QCOMPARE(spy.first().first().toInt(), selected);
        auto *records = m_page->findChild<QTableWidget *>(QStringLiteral("trainRecord_TableWidget"));
        // Only 100024 has a training, so the first record cell is filled only when that patient is
        // selected.
        QCOMPARE(records->item(0, 1) != nullptr, selected == int(kFirst) + 24);
    }

    void searchAndClear_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<uint>>("found"); // numbers minus 100000, highest first
        const QStringList numbered{"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸", "子", "丑"};
        // All twelve numbers, 100000 to 100011, contain "10". The limit of 8 keeps the highest
        // ones, 11 down to 4.
        QTest::newRow("number part, at most 8") << numbered << "10" << QList<uint>{11, 10, 9, 8, 7, 6, 5, 4};
        QTest::newRow("name") << numbered << "丙" << QList<uint>{2};
        // An empty search text lists as many as a match on every patient: the highest 8.
        QTest::newRow("empty text") << numbered << "" << QList<uint>{11, 10, 9, 8, 7, 6, 5, 4};
        QTest::newRow("nothing found") << numbered << "无此人" << QList<uint>{};
        // The index of each odd name in this list is its number minus 100000.
        const QStringList odd{"50%off",  "500",    "a_b",  "axb",
                              "O'Brien", "😀smile", "x\\y", "Robert'); drop table PatientTable;--"};
        // These catch "%", "_" and "\" taken as patterns, and text that ends up in the statement.
        QTest::newRow("percent means itself") << odd << "50%" << QList<uint>{0};
        QTest::newRow("underscore means itself") << odd << "_" << QList<uint>{2};
        QTest::newRow("backslash means itself") << odd << "\\" << QList<uint>{6};
        // A quote matches 'O'Brien' (4) and the statement-like name (7), highest first.
        QTest::newRow("quote") << odd << "'" << QList<uint>{7, 4};
        QTest::newRow("emoji") << odd << "😀" << QList<uint>{5};
        // This text would be true for every row if it ran as SQL. As plain text no name contains
        // it, so nobody is found.
        QTest::newRow("always true") << odd << "' or '1'='1" << QList<uint>{};
        QTest::newRow("statement") << odd << "x'; delete from PatientTable; --" << QList<uint>{};
        // Finds the name holding "drop table" as text, and the row count check below shows the
        // table still holds every row.
        QTest::newRow("stored statement") << odd << "drop table" << QList<uint>{7};
    }

    // The search lists at most 8 patients whose name or number holds the text; emptying the
    // field lists the patients again.
    void searchAndClear()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, text);
        QFETCH(QList<uint>, found);
        QVERIFY(list(names));
        searchField()->setText(text);
        click("searchUser_Btn");
        QList<uint> numbers;
        for (uint number : shownNumbers())
            numbers << number - kFirst;
        QCOMPARE(numbers, found);
        // An unchanged row count shows the search text did not alter the table.
        QCOMPARE(storedRowCount(kPatientTable), names.size());

        // setText("") on a field that is already empty emits no change, so there is nothing to
        // clear.
        if (text.isEmpty())
            return; // the field did not change
        // Clearing the field alone relists every patient, without pressing search.
        searchField()->clear();
        QCOMPARE(shownNumbers().size(), names.size());
    }

    // Catches a search that finds nobody and says nothing, leaving the previous patient's
    // records beside an empty list and that patient still selected.
    void searchWithoutMatchSaysSoAndClearsTheRecords()
    {
        // 王五 gets 100000 and 赵六 gets 100001. Rows are listed highest first, so clickRow(1) selects
        // 王五, who has the training.
        QVERIFY(list({QStringLiteral("王五"), QStringLiteral("赵六")}));
        QVERIFY(storeTraining(kFirst));
        clickRow(1);
        auto *records = m_page->findChild<QTableWidget *>(QStringLiteral("trainRecord_TableWidget"));
        QVERIFY(records->item(0, 1));
        searchField()->setText(QStringLiteral("无此人"));
        click("searchUser_Btn");
        // The not-found line sits in the name column of row 0.
        QCOMPARE(table()->item(0, 0)->text(), QStringLiteral("未找到匹配的患者"));
        QVERIFY(!records->item(0, 1) || records->item(0, 1)->text().isEmpty());
        Answers answers;
        click("EditUser_Btn");
        // A search that finds nobody leaves no patient selected, so edit asks for a selection
        // first.
        QCOMPARE(answers.seen, QStringList{"提示|请先选择患者"});
        searchField()->clear();
        QCOMPARE(shownNumbers().size(), 2);
        // After clearing, 赵六, the highest number, heads the list again.
        QCOMPARE(table()->item(0, 0)->text(), QStringLiteral("赵六"));
    }

    void duplicateNameAndBirthdayAsks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("birthday"); // empty: unknown
        QTest::addColumn<bool>("edit");        // edit 赵六 instead of a new patient
        QTest::addColumn<QString>("answer");   // the button pressed; empty: no question expected
        QTest::addColumn<int>("patients");
        // 王五 is stored born 1960-05-12, 孙七 with no birthday.
        QTest::newRow("same name and birthday, saved anyway") << "王五"
                                                              << "1960-05-12" << false << "仍然保存" << 4;
        QTest::newRow("same name and birthday, cancelled") << "王五"
                                                           << "1960-05-12" << false << "取消" << 3;
        // The stored name becomes 'Wang' below. The typed " wang " matches it once blanks are
        // trimmed and case is ignored.
        QTest::newRow("blanks and case aside") << " wang "
                                               << "1960-05-12" << false << "取消" << 3;
        // 孙七 is stored with a null birthday, and this row leaves the form's birthday unknown as
        // well.
        QTest::newRow("both birthdays unknown") << "孙七"
                                                << "" << false << "取消" << 3;
        QTest::newRow("same name, other birthday") << "王五"
                                                   << "1961-05-12" << false << "" << 4;
        QTest::newRow("same name, one birthday unknown") << "王五"
                                                         << "" << false << "" << 4;
        // Editing 赵六 into 王五's name and birthday asks too. An edit adds no row, so cancelling
        // leaves three.
        QTest::newRow("edit into a duplicate") << "王五"
                                               << "1960-05-12" << true << "取消" << 3;
    }

    // A second record of one person is kept only when the therapist says it is another person.
    void duplicateNameAndBirthdayAsks()
    {
        QFETCH(QString, name);
        QFETCH(QString, birthday);
        QFETCH(bool, edit);
        QFETCH(QString, answer);
        QFETCH(int, patients);
        QVERIFY(list({QStringLiteral("王五"), QStringLiteral("赵六"), QStringLiteral("孙七")}));
        // 孙七, the third name, is kFirst + 2.
        QVERIFY(exec(QStringLiteral("update PatientTable set birthday = null where ID = ?"), {kFirst + 2}));
        if (name == QLatin1String(" wang "))
            QVERIFY(exec(QStringLiteral("update PatientTable set name = 'Wang' where ID = ?"), {kFirst}));
        if (edit) {
            clickRow(1); // 赵六, listed second
            click("EditUser_Btn");
        } else {
            click("newUser_Btn");
        }
        field("name_LineEdit")->setText(name);
        // The unknown checkbox decides whether the date counts at all.
        auto *unknown = field<QCheckBox>("birthdayUnknown_CheckBox");
        unknown->setChecked(birthday.isEmpty());
        if (!birthday.isEmpty())
            field<QDateEdit>("dateEdit")->setDate(QDate::fromString(birthday, Qt::ISODate));
        QStringList asked;
        // Uses its own timer instead of Answers because the question's button has to be chosen by
        // its text.
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked << box->text();
            // When no button has the wanted text (no answer expected, or the notice after a save),
            // the box is accepted.
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == answer) {
                    button->click();
                    return;
                }
            }
            box->accept(); // the notice after a save
        });
        timer->start(10);
        // save blocks while a box is open, and the timer answers from inside that loop.
        save();
        // The lambda captures the local list and answer by reference. The timer is parented to the
        // test object, so it is deleted here before those locals go out of scope.
        delete timer;
        const bool expectQuestion = !answer.isEmpty();
        // A question then the saved notice makes two boxes. Cancelling stops at the question, one
        // box. With no question only the notice shows, one box.
        QCOMPARE(asked.size(), expectQuestion ? 2 - int(answer == QStringLiteral("取消")) : 1);
        // The question names the matching stored patient: 100002 for 孙七, otherwise 100000.
        if (expectQuestion)
            QVERIFY2(asked.first().contains(QString::number(name == QStringLiteral("孙七") ? kFirst + 2 : kFirst)),
                     qPrintable(asked.first()));
        QCOMPARE(storedRowCount(kPatientTable), patients);
        // The form stays open only when the question is cancelled.
        QCOMPARE(form()->isVisible(), answer == QStringLiteral("取消"));
    }

    void newPatientNumber_data()
    {
        QTest::addColumn<QList<uint>>("stored");
        QTest::addColumn<bool>("tableMissing");
        QTest::addColumn<uint>("next");
        // An empty table still starts at 100001, because 100000 belongs to the default patient.
        QTest::newRow("empty table: the default patient's number is not handed out")
            << QList<uint>{} << false << 100001u;
        // The next number is the highest plus one, whatever gaps lie below: 100005 gives 100006.
        QTest::newRow("after the highest") << QList<uint>{100000, 100005} << false << 100006u;
        QTest::newRow("unsorted") << QList<uint>{100007, 100002} << false << 100008u;
        // With the table dropped, the number falls back to 100001.
        QTest::newRow("patient table missing") << QList<uint>{} << true << 100001u;
    }

    // The new form opens without a loop of its own, emptied, with the next free number.
    void newPatientNumber()
    {
        QFETCH(QList<uint>, stored);
        QFETCH(bool, tableMissing);
        QFETCH(uint, next);
        for (uint id : stored)
            QVERIFY(store(patient(id, QStringLiteral("A"))));
        m_page->updateUserTableWidget();
        // On an empty table this clicks an empty cell.
        clickRow(0);
        if (!stored.isEmpty())
            click("EditUser_Btn"); // leaves a patient in the form
        // Hiding the form means new has to show it again.
        form()->hide();
        if (tableMissing)
            QVERIFY(dropPatientTable());
        click("newUser_Btn");
        QVERIFY(form()->isVisible());
        // No modal window is active, so the form was shown without blocking and the click returned
        // with it visible.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(field<QLabel>("title_Label")->text(), QStringLiteral("新建用户"));
        const QStringList shown{field("ID_LineEdit")->text(),
                                field("name_LineEdit")->text(),
                                field("phone_LineEdit")->text(),
                                field<QTextEdit>("textEdit")->toPlainText(),
                                QString::number(field<QComboBox>("sex_ComboBox")->currentIndex()),
                                QString::number(field<QComboBox>("bodyIndex_ComboBox")->currentIndex()),
                                field<QDateEdit>("dateEdit")->text()};
        // Catches a birthday filled in by the form that nobody chose.
        QCOMPARE(shown, (QStringList{QString::number(next), "", "", "", "0", "0", "未知"}));
        // The checked box goes with the date text 未知 checked above.
        QVERIFY(field<QCheckBox>("birthdayUnknown_CheckBox")->isChecked());
    }

    void typedInputFollowsTheRules_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("inputMethod"); // a commit of the on-screen keyboard, else key by key
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held");
        // A name keeps letters, digits and Chinese but drops quotes, blanks and percent signs key
        // by key. A committed string containing any refused character is dropped whole, so "A😀B"
        // leaves nothing.
        QTest::newRow("letters and digits") << "name_LineEdit" << false << "Li2"
                                            << "Li2";
        QTest::newRow("committed Chinese") << "name_LineEdit" << true << "张三Li2"
                                           << "张三Li2";
        QTest::newRow("quote and blank stay out") << "name_LineEdit" << false << "O'Brien Jr"
                                                  << "OBrienJr";
        QTest::newRow("percent stays out") << "name_LineEdit" << false << "50%"
                                           << "50";
        QTest::newRow("committed emoji stays out") << "name_LineEdit" << true << "A😀B"
                                                   << "";
        QTest::newRow("committed quote stays out") << "name_LineEdit" << true << "O'B"
                                                   << "";
        // A phone keeps digits, '+', blanks and dashes, drops other keys, and stops at 20
        // characters: the 25 digits typed keep their first 20.
        QTest::newRow("phone digits only") << "phone_LineEdit" << false << "138abc0013"
                                           << "1380013";
        QTest::newRow("phone sign, blank and dash") << "phone_LineEdit" << false << "+86 138-0000"
                                                    << "+86 138-0000";
        QTest::newRow("phone letters only") << "phone_LineEdit" << false << "abcXYZ"
                                            << "";
        QTest::newRow("phone other signs") << "phone_LineEdit" << false << "(010)#12*3"
                                           << "010123";
        QTest::newRow("phone at most 20") << "phone_LineEdit" << false << "1234567890123456789012345"
                                          << "12345678901234567890";
        QTest::newRow("committed letters") << "phone_LineEdit" << true << "abc"
                                           << "";
    }

    void typedInputFollowsTheRules()
    {
        QFETCH(QString, control);
        QFETCH(bool, inputMethod);
        QFETCH(QString, typed);
        QFETCH(QString, held);
        click("newUser_Btn");
        // field takes a const char*, so the control name is converted.
        QLineEdit *edit = field(control.toLatin1().constData());
        if (inputMethod) {
            // An event carrying only a commit string, as an on-screen keyboard sends when it
            // finishes a word, delivered straight to the line edit.
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QApplication::sendEvent(edit, &commit);
        } else {
            // Sends one key event per character, so filtering happens character by character.
            QTest::keyClicks(edit, typed);
        }
        QCOMPARE(edit->text(), held);
    }

    void saveTheForm_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tableMissing");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("stored");
        QTest::newRow("new") << false << "张三" << false << "提示|添加成功" << true;
        QTest::newRow("edit") << true << "李四" << false << "提示|更新成功" << true;
        QTest::newRow("blank name") << false << "   " << false << "提示|用户名不能为空" << false;
        // Ideographic spaces (U+3000) count as blank just like ordinary ones.
        QTest::newRow("ideographic blanks") << true << "\u3000 \u3000" << false << "提示|用户名不能为空" << false;
        QTest::newRow("empty name") << false << "" << false << "提示|用户名不能为空" << false;
        // Catches the form closed with what was typed after a failed save.
        QTest::newRow("patient table missing")
            << false << "张三" << true << "提示|Not find PatientTable table" << false;
    }

    // A save stores the patient, refills the list and closes with a notice; a refused or
    // failed one says why and keeps the form open.
    void saveTheForm()
    {
        QFETCH(bool, edit);
        QFETCH(QString, name);
        QFETCH(bool, tableMissing);
        QFETCH(QString, box);
        QFETCH(bool, stored);
        // 王五 is stored as 100000, so a new patient here would be 100001.
        QVERIFY(list({QStringLiteral("王五")}));
        if (edit) {
            clickRow(0);
            click("EditUser_Btn");
            QCOMPARE(field<QLabel>("title_Label")->text(), QStringLiteral("编辑用户"));
            QCOMPARE(field("name_LineEdit")->text(), QStringLiteral("王五"));
        } else {
            click("newUser_Btn");
        }
        // The table is dropped after the form has opened, so only the save fails.
        if (tableMissing)
            QVERIFY(dropPatientTable());
        field("name_LineEdit")->setText(name);
        // The form emits this signal only after a successful save.
        QSignalSpy refill(form(), &UserDialog::signalUpdateUserTable);
        {
            // The braces end Answers before the checks, so no later window is answered.
            Answers answers;
            save();
            QCOMPARE(answers.seen, QStringList{box});
        }
        QCOMPARE(form()->isVisible(), !stored);
        // The typed name stays in the form even after a successful save closes it.
        QCOMPARE(field("name_LineEdit")->text(), name);
        QCOMPARE(refill.count(), stored ? 1 : 0);
        const uint32_t id = edit ? kFirst : kFirst + 1;
        // On success the new name is stored. A failed edit keeps 王五, and a failed new save stores
        // no row, which reads as an empty name.
        QCOMPARE(storedRow(id).value(QStringLiteral("name")).toString(), stored ? name
                                                                         : edit ? QStringLiteral("王五")
                                                                                : QString());
        if (stored)
            QCOMPARE(table()->item(0, 0)->text(), name);
    }

    void freeTextRoundTrips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("remark");
        QTest::newRow("quotes") << "张三"
                                << "He said \"it's fine\"; 'quoted' `back`";
        QTest::newRow("percent and underscore") << "张三"
                                                << "100% _done_ %1 %2";
        QTest::newRow("emoji") << "张三"
                               << "😀👍🏽 好转";
        QTest::newRow("statement") << "张三"
                                   << "'); drop table PatientTable; --";
        QTest::newRow("lines") << "张三"
                               << "line 1\nline 2\n\n\tindented\n";
        // Catches the remark box turning non-breaking spaces into blanks.
        QTest::newRow("non-breaking space") << "张三"
                                            << "5\u00A0mg\u2028next";
        // 10,000 characters in both the name and the remark.
        QTest::newRow("10,000 characters") << QString(10000, QLatin1Char('N')) << QString(10000, QChar(u'备'));
    }

    // Names and remarks are stored exactly as entered, and an edit that changes nothing stores
    // them again unchanged.
    void freeTextRoundTrips()
    {
        QFETCH(QString, name);
        QFETCH(QString, remark);
        click("newUser_Btn");
        field("name_LineEdit")->setText(name);
        field<QTextEdit>("textEdit")->setPlainText(remark);
        Answers answers;
        save();
        // The only patient is listed in row 0.
        clickRow(0);
        click("EditUser_Btn");
        // Checked after loading, this shows the edit form brought the whole remark back.
        QCOMPARE(field<QTextEdit>("textEdit")->toPlainText().size(), remark.size());
        // Saving the unchanged edit writes the same text again.
        save();
        QCOMPARE(answers.seen, (QStringList{"提示|添加成功", "提示|更新成功"}));
        // Read under the first number the store hands a new patient.
        const QVariantMap row = storedRow(PatientStore::kFirstNumber);
        QCOMPARE(row.value(QStringLiteral("name")).toString(), name);
        QCOMPARE(row.value(QStringLiteral("markMsg")).toString(), remark);
        QCOMPARE(table()->item(0, 0)->text(), name);
        // A single row shows the edit updated the patient rather than inserting another.
        QCOMPARE(storedRowCount(kPatientTable), 1);
    }

    void editKeepsWhatTheFormCannotShow_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("renamed");
        // Each catches a stored value the form cannot show, overwritten by an unchanged save.
        QTest::newRow("no birthday") << "birthday" << QVariant() << false;
        QTest::newRow("no birthday, renamed") << "birthday" << QVariant() << true;
        QTest::newRow("birthday in the future") << "birthday" << QVariant(QStringLiteral("2999-01-01")) << false;
        // Sex 5 and body index 9 lie outside what the combo boxes offer.
        QTest::newRow("unknown sex") << "sex" << QVariant(5) << true;
        QTest::newRow("unknown body part") << "bodyIndex" << QVariant(9) << false;
        QTest::newRow("phone longer than the field") << "phone" << QVariant(QStringLiteral("0086138000000001")) << true;
        QTest::newRow("carriage returns") << "markMsg" << QVariant(QStringLiteral("a\r\nb\rc")) << true;
    }

    void editKeepsWhatTheFormCannotShow()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(bool, renamed);
        QVERIFY(list({QStringLiteral("王五")}));
        // The column name from the data table is placed into the statement. Age is set to 64 so
        // the null rows can check it survives.
        QVERIFY(exec(QStringLiteral("update PatientTable set %1 = ?, age = 64").arg(column), {stored}));
        clickRow(0);
        click("EditUser_Btn");
        // The renamed rows show that a real change elsewhere still keeps the hidden column.
        if (renamed)
            field("name_LineEdit")->setText(QStringLiteral("王六"));
        Answers answers;
        save();
        QCOMPARE(answers.seen, QStringList{"提示|更新成功"});
        const QVariantMap row = storedRow(kFirst);
        QCOMPARE(row.value(column).toString(), stored.toString());
        // Comparing null-ness as well means a null birthday must stay null and not come back as an
        // empty string.
        QCOMPARE(row.value(column).isNull(), stored.isNull());
        QCOMPARE(row.value(QStringLiteral("name")).toString(),
                 renamed ? QStringLiteral("王六") : QStringLiteral("王五"));
        // With a null stored value, the age written as 64 must still read 64 after the save.
        if (stored.isNull())
            QCOMPARE(row.value(QStringLiteral("age")).toInt(), 64);
    }

    void askAboutThePatient_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tableMissing");
        QTest::addColumn<int>("clickedRow"); // -1: none
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("seen");
        // The current patient as an offset from kFirst. 7 is the one set before clicking, so 7
        // means unchanged and 0 means 王五 was selected.
        QTest::addColumn<uint>("current");
        QTest::addColumn<int>("patientsLeft");
        const QStringList notFound{"提示|未查到该用户信息"};
        const QStringList noRow{"提示|请先选择患者"};
        // Without a clicked row, select, edit and delete only ask for a selection.
        QTest::newRow("select without a clicked row")
            << "王五" << false << -1 << "selectUser_Btn" << true << noRow << 7u << 2;
        QTest::newRow("edit without a clicked row")
            << "王五" << false << -1 << "EditUser_Btn" << true << noRow << 7u << 2;
        QTest::newRow("delete without a clicked row")
            << "王五" << false << -1 << "deleteUser_Btn" << true << noRow << 7u << 2;
        // Row 1 is 王五 (100000), listed under 赵六. The question reads name, sex and number,
        // separated by two blanks.
        QTest::newRow("select") << "王五" << false << 1 << "selectUser_Btn" << true
                                << QStringList{"SelectUserDialog|王五  男  100000"} << 0u << 2;
        QTest::newRow("select cancelled") << "王五" << false << 1 << "selectUser_Btn" << false
                                          << QStringList{"SelectUserDialog|王五  男  100000"} << 7u << 2;
        // Catches a placeholder inside a stored name filled with the number.
        QTest::newRow("select a name holding %1") << "a%1b%2" << false << 1 << "selectUser_Btn" << true
                                                  << QStringList{"SelectUserDialog|a%1b%2  男  100000"} << 0u << 2;
        // These catch a delete question that does not say whom it deletes.
        QTest::newRow("delete") << "王五" << false << 1 << "deleteUser_Btn" << true
                                << QStringList{"DeleteUserDialog|王五  男  100000"} << 7u << 1;
        QTest::newRow("delete cancelled") << "王五" << false << 1 << "deleteUser_Btn" << false
                                          << QStringList{"DeleteUserDialog|王五  男  100000"} << 7u << 2;
        // The table is dropped after the click selected 王五. The action reads the patient again,
        // finds nothing and says so.
        QTest::newRow("select, table gone") << "王五" << true << 1 << "selectUser_Btn" << true << notFound << 7u << -1;
        QTest::newRow("delete, table gone") << "王五" << true << 1 << "deleteUser_Btn" << true << notFound << 7u << -1;
    }

    // Select, edit and delete act on the clicked patient as stored now, after asking.
    void askAboutThePatient()
    {
        QFETCH(QString, name);
        QFETCH(bool, tableMissing);
        QFETCH(int, clickedRow);
        QFETCH(QString, button);
        QFETCH(bool, confirm);
        QFETCH(QStringList, seen);
        QFETCH(uint, current);
        QFETCH(int, patientsLeft);
        QVERIFY(list({name, QStringLiteral("赵六")}));
        // A current patient that is not listed makes any change to it detectable.
        CurrentUserData::getInstance()->setCurrentUserMsg(patient(kFirst + 7, QStringLiteral("A")));
        if (clickedRow >= 0)
            clickRow(clickedRow);
        if (tableMissing)
            QVERIFY(dropPatientTable());
        Answers answers(confirm);
        click(button.toLatin1().constData());
        QCOMPARE(answers.seen, seen);
        QCOMPARE(CurrentUserData::getInstance()->getCurrentPatientMsg().ID, kFirst + current);
        QCOMPARE(storedRowCount(kPatientTable), patientsLeft);
        // None of these actions leaves the form open.
        QVERIFY(!form()->isVisible());
        if (patientsLeft >= 0)
            QCOMPARE(shownNumbers().size(), patientsLeft);
    }

    // A very long stored name is cut short in the select question instead of widening it.
    void longNameFitsTheQuestion()
    {
        SelectUserDialog dialog;
        dialog.setUser(patient(kFirst, QString(10000, QLatin1Char('N'))));
        const QString shown = dialog.findChild<QLabel *>(QStringLiteral("user_Label"))->text();
        // 10,000 N's are cut to under 100 characters, with an ellipsis before the sex and the
        // number.
        QVERIFY2(shown.size() < 100, qPrintable(shown));
        QVERIFY(shown.endsWith(QStringLiteral("…  男  100000")));
    }

    // Deleting the current patient leaves it current, with its trainings stored and listed.
    void deleteTheCurrentPatient()
    {
        QVERIFY(list({QStringLiteral("王五"), QStringLiteral("赵六")}));
        QVERIFY(storeTraining(kFirst));
        // Row 1 is 王五, who is selected and then deleted while still the clicked row.
        clickRow(1);
        Answers answers;
        click("selectUser_Btn");
        click("deleteUser_Btn");
        // One select question and one delete question, both confirmed.
        QCOMPARE(answers.seen.size(), 2);
        const ST_PatientMsg current = CurrentUserData::getInstance()->getCurrentPatientMsg();
        QCOMPARE(current.ID, kFirst);
        QCOMPARE(current.name, QStringLiteral("王五"));
        QCOMPARE(shownNumbers(), QList<uint>{kFirst + 1});
        // The training row survives the patient's delete.
        QCOMPARE(storedRowCount(QStringLiteral("TrainRecordTable")), 1);
        auto *records = m_page->findChild<QTableWidget *>(QStringLiteral("trainRecord_TableWidget"));
        QVERIFY(records->item(0, 1));
        QCOMPARE(records->item(0, 1)->text(), QStringLiteral("2024-01-02 08:00:00"));
        // The deleted patient stays selected until another row is clicked.
        click("EditUser_Btn");
        // The deleted number is still selected, so edit reads it, finds nothing and says so.
        QCOMPARE(answers.seen.last(), QStringLiteral("提示|未查到该用户信息"));
    }

    // Sex texts, the select question and the form follow the interface language.
    void textsFollowTheLanguage()
    {
        for (const char *file : {"Rotaflex_EN.qm", "Rotaflex_CN.qm"})
            QVERIFY(QFile::copy(QStringLiteral(ROTAFLEX_RUN_DIR "/") + QLatin1String(file),
                                m_dir->filePath(QLatin1String(file))));
        // Sexes 0, 1 and 2. Rows are listed highest first, so row 0 is C with sex 2.
        QVERIFY(store(patient(kFirst, QStringLiteral("A"), 0)) && store(patient(kFirst + 1, QStringLiteral("B"), 1))
                && store(patient(kFirst + 2, QStringLiteral("C"), 2)));
        m_page->updateUserTableWidget();
        const auto sexTexts = [this] {
            return QStringList{table()->item(0, 1)->text(), table()->item(1, 1)->text(), table()->item(2, 1)->text()};
        };
        // Sex 2 shows empty text, 1 shows 女 and 0 shows 男.
        QCOMPARE(sexTexts(), (QStringList{"", "女", "男"}));
        clickRow(1);
        click("EditUser_Btn");
        LanguageManager::getInstance()->setLanguage(English_E);
        // Delivers the posted language-change events now, so texts are retranslated before they
        // are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        const QStringList english = sexTexts();
        const QString title = field<QLabel>("title_Label")->text();
        const QString placeholder = searchField()->placeholderText();
        // Cancelling the select question keeps the current patient; the question still records the
        // English text.
        Answers answers(false);
        click("selectUser_Btn");
        // Switches back before comparing, so a failed check cannot leave later tests in English.
        LanguageManager::getInstance()->setLanguage(Chinese_E);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(english, (QStringList{"", "Female", "Male"}));
        QCOMPARE(title, QStringLiteral("Edit patient"));
        QCOMPARE(placeholder, QStringLiteral("Name or ID"));
        QCOMPARE(answers.seen, QStringList{"SelectUserDialog|B  Female  100001"});
        // After switching back, the sex texts return to Chinese.
        QCOMPARE(sexTexts(), (QStringList{"", "女", "男"}));
        QCOMPARE(field<QLabel>("title_Label")->text(), QStringLiteral("编辑用户"));
    }
};

QTEST_MAIN(tst_Patients)
#include "tst_patients.moc"
