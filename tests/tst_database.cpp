/*
 * Tests the SQLite-backed table wrapper MySqlDataBase and the singleton facade CDatabaseInterface
 * with Qt Test. Most tests use their own work directory and a local MySqlDataBase. They open the
 * file at dbPath, build a table with one of the helpers, act on it, and read the result back
 * through readRows, which runs a query, counts the rows, then fetches them. The fresh-install and
 * older-file tests instead use the singleton, which initTestCase opens on a shared directory and
 * fills with the production schema. Private slots run in declaration order, so any test that
 * points the singleton at another file must point it back at the shared file before it ends. The
 * last tests read and write that shared file.
 */
#include "common/testworkdir.h"

#include "database/bledevice.h"
#include "database/cdatabaseinterface.h"
#include "database/databasemigration.h"
#include "database/databaseschema.h"
#include "database/mysqldatabase.h"
#include "database/patientmsg.h"
#include "database/trainparam.h"
#include "database/trainrecord.h"
#include "database/trainreport.h"
#include "reports/reportstore.h"
#include "users/patientstore.h"

#include <QtTest>

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The Qt SQLite driver name passed to every openDB; the read-only test depends on it through the
// QSQLITE_OPEN_READONLY option.
const QString kDriver = QStringLiteral("QSQLITE");

// Every test puts its file at the same relative path inside its own work directory, so the full
// path differs between tests. The connection test shows the wrapper uses that path as the Qt
// connection name.
QString dbPath(const TestWorkDir &dir)
{
    return dir.filePath(QStringLiteral("DependFile/DBFile/Rotaflex.db"));
}

// Columns of the scratch table "Numbered": an integer "n" and a text "label".
QMap<QString, QString> numberedColumns()
{
    return {{QStringLiteral("n"), QStringLiteral("INTEGER")}, {QStringLiteral("label"), QStringLiteral("TEXT")}};
}

// Keys match numberedColumns exactly, so an insert of this map fills both columns.
QVariantMap numbered(int n, const QString &label)
{
    return {{QStringLiteral("n"), n}, {QStringLiteral("label"), label}};
}

// Opens a new file holding the table "Numbered" with one row per number, labelled by it.
bool openNumbered(MySqlDataBase &db, const TestWorkDir &dir, const QList<int> &numbers)
{
    // The first failure returns false at once, and callers QVERIFY the result, so no test runs
    // against a half-built table.
    if (!db.openDB(dbPath(dir), kDriver) || !db.createTable(QStringLiteral("Numbered"), numberedColumns()))
        return false;
    // Rows go in list order, so {4, 2, 5, 1, 3} is stored out of numeric order. An empty list
    // leaves the table created but without rows.
    for (int n : numbers) {
        if (!db.insertRowTable(QStringLiteral("Numbered"), numbered(n, QString::number(n))))
            return false;
    }
    return true;
}

// Opens a new file holding one table of the real layout.
bool openWithTable(MySqlDataBase &db, const TestWorkDir &dir, const QString &table)
{
    // DatabaseSchema::columns gives the production column set, so the table matches the one the
    // application itself creates.
    return db.openDB(dbPath(dir), kDriver) && db.createTable(table, DatabaseSchema::columns(table));
}

// Runs a select the way every page does (execute, count, fetch); empty when nothing matched.
template<typename Db>
QList<QVariantMap> readRows(Db &db, const QString &sql, const QVariantList &values = {})
{
    // A failed statement gives an empty list, the same as no match, so tests that need to tell the
    // two apart call execQuery themselves.
    if (!db.execQuery(sql, values))
        return {};
    // The wrapper counts -1, not 0, for an empty select. The first two tests also show that
    // fetching from an empty result gives one row of null columns.
    const int n = db.getValuesSize();
    // Without this guard an empty match would come back as that one bogus row of nulls instead of
    // an empty list.
    return n < 1 ? QList<QVariantMap>() : db.getValues(0, n);
}

// toInt turns a missing or null value into 0, so checks on this list cannot tell null from zero.
QList<int> column(const QList<QVariantMap> &rows, const QString &name)
{
    QList<int> values;
    for (const QVariantMap &row : rows)
        values << row.value(name).toInt();
    return values;
}

// toString turns null into an empty string; tests that care about null check isNull on the row
// instead.
QStringList textColumn(const QList<QVariantMap> &rows, const QString &name)
{
    QStringList values;
    for (const QVariantMap &row : rows)
        values << row.value(name).toString();
    return values;
}

// Building through ST_PatientMsg and PatientToVariantMap gives every key the real patient record
// writes. Fields not set here keep the struct's default values.
QVariantMap patientRow(uint id, const QString &name, const QString &remark)
{
    ST_PatientMsg p;
    p.ID = id;
    p.name = name;
    p.markMsg = remark;
    return PatientToVariantMap(p);
}

// Escapes a search text for "like ? escape '\'" so that % and _ match only themselves.
QString likePattern(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('%'), QLatin1String("\\%"));
    text.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// Chooses which wrapper call nonIdentifierNamesAreRefused makes. Rows carry it as an int because
// QTest data columns need a registered type.
enum Operation { Insert, Update, UpdateTwoKeys, Delete, SelectAll, Create };

} // namespace

// Slots run in the order declared. The fresh-install group depends on the shared file that
// initTestCase builds, and facadeForwardsToTheDatabase writes to that same file.
class tst_Database : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test; cleanupTestCase runs once after the last.
    void initTestCase();
    void cleanupTestCase();

    // Reading results
    void selectWithNoRowsCountsMinusOne();
    void fetchingAnEmptyResultGivesOneRowOfNullColumns();
    void nonSelectStatementCountsMinusOne();
    void fetchTakesTheRequestedNumberOfRows_data();
    void fetchTakesTheRequestedNumberOfRows();
    void countingLeavesTheCursorOnTheFirstRow();

    // Writing rows
    void insertFindsColumnsInAnyDeclaredOrder_data();
    void insertFindsColumnsInAnyDeclaredOrder();
    void insertStoresNullForMissingColumnsAndIgnoresExtraKeys();
    void insertIntoUnknownTableFails_data();
    void insertIntoUnknownTableFails();
    void updateByOneKeySetsTheKeyColumnToo();
    void updateWithoutKeyColumnChangesNothing();
    void updateByTwoKeysKeepsTheStoredUuid();
    void deleteRemovesEveryRowWithTheKey();
    void updateAndDeleteMatchTheSameRows();
    void selectAllTableReturnsEveryRow();
    void createTableOnExistingTableFails();

    // Connections
    void openingTheSameFileTwiceReusesTheConnection();
    void openAsksForFullSynchronousWrites();

    // Values and names in statements
    void awkwardTextsSurviveEveryStatement_data();
    void awkwardTextsSurviveEveryStatement();
    void likeSearchTreatsPercentAndUnderscoreLiterally();
    void nonIdentifierNamesAreRefused_data();
    void nonIdentifierNamesAreRefused();

    // Bad files
    void openFailsInMissingFolder();
    void openFailsOnFileThatIsNoDatabase();
    void insertIntoReadOnlyDatabaseFailsAndKeepsRows();

    // Fresh install
    void missingTablesAreMadeInOneGo();
    void createdTablesHoldExactlyTheRecordColumns();
    void createdIndexesCoverTheLookups();
    void olderFileKeepsEveryRowWhenUpgraded();
    void failedUpgradeLeavesTheFileAsItWas();
    void datesReadBackEqual();
    void startTimesSortChronologically();
    void facadeForwardsToTheDatabase();

private:
    // Holds the shared directory for the whole run; cleanupTestCase releases it only after the
    // facade has closed the file.
    std::unique_ptr<TestWorkDir> m_schemaDir;
    // Points at the singleton, which is never deleted here; it stays null only if initTestCase
    // stops before fetching it.
    CDatabaseInterface *m_facade = nullptr;
};

void tst_Database::initTestCase()
{
    prepareTestEnvironment();
    // The singleton gets the real tables once; the fresh-install tests share that file.
    m_schemaDir = std::make_unique<TestWorkDir>();
    QVERIFY(m_schemaDir->isValid());
    // This is the same object the report and patient stores use, so the older-file test can query
    // them after pointing this facade at its copy.
    m_facade = CDatabaseInterface::getInstance();
    QVERIFY2(m_facade->openDB(dbPath(*m_schemaDir), kDriver), qPrintable(m_facade->getLastError()));
    // Gives the shared file the full production schema, including the sync and numbering tables
    // that createdTablesHoldExactlyTheRecordColumns lists.
    QVERIFY2(DatabaseSchema::createTables(m_facade), qPrintable(m_facade->getLastError()));
}

void tst_Database::cleanupTestCase()
{
    // Guards against an initTestCase that failed before the singleton was fetched.
    if (m_facade)
        m_facade->closeDB();
    // Done after closeDB so the directory is destroyed only once nothing has the file open.
    m_schemaDir.reset();
}

// ---- Reading results ----------------------------------------------------------------------

// Catches a count of 0 for an empty result, which callers would then fetch from.
void tst_Database::selectWithNoRowsCountsMinusOne()
{
    TestWorkDir dir;
    MySqlDataBase db;
    // The table exists but holds no rows.
    QVERIFY(openNumbered(db, dir, {}));
    QVERIFY(db.execQuery(QStringLiteral("select * from Numbered")));
    // A 0 here would send callers into a fetch that finds nothing; the wrapper's contract is -1.
    QCOMPARE(db.getValuesSize(), -1);
}

// Catches an empty list or a row without column names, which the patient pages rely on.
void tst_Database::fetchingAnEmptyResultGivesOneRowOfNullColumns()
{
    TestWorkDir dir;
    MySqlDataBase db;
    QVERIFY(openNumbered(db, dir, {}));
    // The bound value 42 matches no row, so the result set is valid but empty.
    QVERIFY(db.execQuery(QStringLiteral("select * from Numbered where n = ?"), {42}));

    // Asks for up to five rows from that empty result.
    const QList<QVariantMap> rows = db.getValues(0, 5);
    QCOMPARE(rows.size(), 1);
    // QVariantMap keeps its keys sorted, so "label" comes before "n" whatever the column order in
    // the table.
    QCOMPARE(rows.first().keys(), QStringList({QStringLiteral("label"), QStringLiteral("n")}));
    for (const QVariant &value : rows.first())
        QVERIFY(value.isNull());
    // Even though a row comes back, the fetch records this exact error text for the caller to
    // find.
    QCOMPARE(db.getLastError(), QStringLiteral("gevalues error![The number of pages is out of the limit]"));
}

// Catches a count taken from the affected rows of an update.
void tst_Database::nonSelectStatementCountsMinusOne()
{
    TestWorkDir dir;
    MySqlDataBase db;
    QVERIFY(openNumbered(db, dir, {1}));
    // This changes one row; a count based on affected rows would give 1 instead of -1.
    QVERIFY(db.execQuery(QStringLiteral("update Numbered set label = 'uno'")));
    QCOMPARE(db.getValuesSize(), -1);
    // An update has no result set, so unlike the empty select the fetch returns nothing at all.
    QVERIFY(db.getValues(0, 1).isEmpty());
}

// Each row gives a count and the n values expected back. A count of 0 or below means all rows, and
// a count larger than the result is cut to the five rows there are.
void tst_Database::fetchTakesTheRequestedNumberOfRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("one takes the first") << 1 << QList<int>{1};
    QTest::newRow("three") << 3 << QList<int>{1, 2, 3};
    QTest::newRow("zero takes all") << 0 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("negative takes all") << -1 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("more than there are") << 10 << QList<int>{1, 2, 3, 4, 5};
}

// Catches an off-by-one in the page size and a count of 0 that returns nothing.
void tst_Database::fetchTakesTheRequestedNumberOfRows()
{
    QFETCH(int, count);
    QFETCH(QList<int>, expected);
    TestWorkDir dir;
    MySqlDataBase db;
    // The rows are inserted out of order, so only the "order by n" in the query can produce 1 to
    // 5.
    QVERIFY(openNumbered(db, dir, {4, 2, 5, 1, 3}));

    QVERIFY(db.execQuery(QStringLiteral("select * from Numbered order by n")));
    QCOMPARE(column(db.getValues(0, count), QStringLiteral("n")), expected);
}

// Catches a count that leaves the cursor behind the last row, so the fetch finds nothing.
void tst_Database::countingLeavesTheCursorOnTheFirstRow()
{
    TestWorkDir dir;
    MySqlDataBase db;
    QVERIFY(openNumbered(db, dir, {1, 2, 3, 4, 5}));

    QVERIFY(db.execQuery(QStringLiteral("select * from Numbered order by n")));
    // The count is taken twice on purpose. If counting walked the cursor to the end, it would
    // still say 5 both times, but the fetch below would then find nothing.
    QCOMPARE(db.getValuesSize(), 5);
    QCOMPARE(db.getValuesSize(), 5);
    const QList<QVariantMap> rows = db.getValues(0, 5);
    QCOMPARE(column(rows, QStringLiteral("n")), QList<int>({1, 2, 3, 4, 5}));
    // Labels are the numbers as text, as openNumbered stores them, so this checks that the text
    // column comes back in the same rows.
    QCOMPARE(textColumn(rows, QStringLiteral("label")), QStringList({"1", "2", "3", "4", "5"}));
}

// ---- Writing rows -------------------------------------------------------------------------

void tst_Database::insertFindsColumnsInAnyDeclaredOrder_data()
{
    // The insert map always iterates Mid, alpha, zeta, because QString ordering puts uppercase 'M'
    // before lowercase 'a'. Only the "sorted" row declares the columns in that same order.
    QTest::addColumn<QString>("createSql");
    QTest::newRow("reverse") << "create table Mixed (zeta TEXT, alpha INTEGER, Mid REAL)";
    QTest::newRow("shuffled") << "create table Mixed (Mid REAL, zeta TEXT, alpha INTEGER)";
    QTest::newRow("sorted") << "create table Mixed (Mid REAL, alpha INTEGER, zeta TEXT)";
}

// Catches column names and bound values listed in different orders, or fixed column lists.
void tst_Database::insertFindsColumnsInAnyDeclaredOrder()
{
    QFETCH(QString, createSql);
    TestWorkDir dir;
    MySqlDataBase db;
    QVERIFY(db.openDB(dbPath(dir), kDriver));
    QVERIFY(db.execQuery(createSql));
    // These values have three different types, so a value bound to the wrong column shows up as a
    // wrong type as well as a wrong value.
    const QVariantMap row{
        {QStringLiteral("alpha"), 7}, {QStringLiteral("Mid"), 2.5}, {QStringLiteral("zeta"), QStringLiteral("z")}};
    QVERIFY2(db.insertRowTable(QStringLiteral("Mixed"), row), qPrintable(db.getLastError()));

    const QList<QVariantMap> rows = readRows(db, QStringLiteral("select * from Mixed"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("alpha")).toInt(), 7);
    QCOMPARE(rows.first().value(QStringLiteral("Mid")).toDouble(), 2.5);
    QCOMPARE(rows.first().value(QStringLiteral("zeta")).toString(), QStringLiteral("z"));
}

// Catches an insert that fails on a partial row or tries to store keys that are no column.
void tst_Database::insertStoresNullForMissingColumnsAndIgnoresExtraKeys()
{
    TestWorkDir dir;
    MySqlDataBase db;
    QVERIFY(openWithTable(db, dir, QStringLiteral("PatientTable")));
    // "notAColumn" is not in the PatientTable layout; the insert must drop it rather than fail.
    const QVariantMap row{{QStringLiteral("ID"), 5},
                          {QStringLiteral("name"), QStringLiteral("Ann")},
                          {QStringLiteral("notAColumn"), QStringLiteral("x")}};
    QVERIFY2(db.insertRowTable(QStringLiteral("PatientTable"), row), qPrintable(db.getLastError()));

    const QList<QVariantMap> rows = readRows(db, QStringLiteral("select * from PatientTable"));
    QCOMPARE(rows.size(), 1);
    const QVariantMap stored = rows.first();
    // The row read back has only real columns, so the extra key must not have been added as a
    // column either.
    QVERIFY(!stored.contains(QStringLiteral("notAColumn")));
    QCOMPARE(stored.value(QStringLiteral("name")).toString(), QStringLiteral("Ann"));
    // None of these columns get a value from the map. The test expects NULL, not empty text or 0.
    for (const char *missing : {"phone", "sex", "birthday", "bodyIndex", "markMsg", "age"})
        QVERIFY2(stored.value(QLatin1String(missing)).isNull(), missing);
}

void tst_Database::insertIntoUnknownTableFails_data()
{
    QTest::addColumn<QString>("table");
    // This name differs from the real table only in case. SQLite names are case-insensitive, so
    // the refusal has to come from the wrapper's own table lookup.
    QTest::newRow("absent") << "Nowhere";
    QTest::newRow("other case") << "patienttable";
}

// Catches a silent success, and a table lookup that ignores case.
void tst_Database::insertIntoUnknownTableFails()
{
    QFETCH(QString, table);
    TestWorkDir dir;
    MySqlDataBase db;
    QVERIFY(openWithTable(db, dir, QStringLiteral("PatientTable")));
    QVERIFY(!db.insertRowTable(table, patientRow(1, QStringLiteral("Ann"), QString())));
    // The error text carries the name exactly as the caller passed it.
    QCOMPARE(db.getLastError(), QStringLiteral("Not find %1 table").arg(table));
    // Nothing may land in the real table under a name that only matches it loosely.
    QVERIFY(readRows(db, QStringLiteral("select * from PatientTable")).isEmpty());
}

// Catches the key column left out of the set list; a trigger on that column sees the update.
void tst_Database::updateByOneKeySetsTheKeyColumnToo()
{
    TestWorkDir dir;
    MySqlDataBase db;
    QVERIFY(openWithTable(db, dir, QStringLiteral("PatientTable")));
    // Touched logs the ID of each update whose set list names ID. SQLite fires an "update of ID"
    // trigger even when the value does not change.
    QVERIFY(db.execQuery(QStringLiteral("create table Touched (ID INTEGER)")));
    QVERIFY(db.execQuery(QStringLiteral("create trigger KeySet after update of ID on PatientTable "
                                        "begin insert into Touched values(new.ID); end")));
    // The second row makes an update without a where clause visible on B0.
    QVERIFY(db.insertRowTable(QStringLiteral("PatientTable"), patientRow(7, QStringLiteral("A0"), QString())));
    QVERIFY(db.insertRowTable(QStringLiteral("PatientTable"), patientRow(8, QStringLiteral("B0"), QString())));

    const QVariantMap row{{QStringLiteral("ID"), 7}, {QStringLiteral("name"), QStringLiteral("A1")}};
    QVERIFY2(db.updateRowTable(QStringLiteral("PatientTable"), QStringLiteral("ID"), row),
             qPrintable(db.getLastError()));

    // Exactly one firing, with ID 7. So only row 7 was updated, and ID was in its set list.
    QCOMPARE(column(readRows(db, QStringLiteral("select * from Touched")), QStringLiteral("ID")), QList<int>{7});
    const QList<QVariantMap> rows = readRows(db, QStringLiteral("select * from PatientTable order by ID"));
    QCOMPARE(textColumn(rows, QStringLiteral("name")), QStringList({"A1", "B0"}));
}

// Catches an update that, lacking its key, falls back to every row or to rows with no key.
void tst_Database::updateWithoutKeyColumnChangesNothing()
{
    TestWorkDir dir;
    MySqlDataBase db;
    QVERIFY(db.openDB(dbPath(dir), kDriver));
    // The third row has a NULL code. A wrapper that bound the missing key as NULL, or dropped the
    // condition, would touch it or every row.
    QVERIFY(db.execQuery(QStringLiteral("create table Codes (code TEXT, label TEXT)")));
    QVERIFY(db.execQuery(QStringLiteral("insert into Codes values ('a', 'A'), ('b', 'B'), (NULL, 'N')")));

    // The map has no "code" value. The call still reports true, and the test expects no row to
    // change.
    QVERIFY(db.updateRowTable(QStringLiteral("Codes"), QStringLiteral("code"),
                              {{QStringLiteral("label"), QStringLiteral("changed")}}));
    const QList<QVariantMap> rows = readRows(db, QStringLiteral("select * from Codes order by label"));
    QCOMPARE(textColumn(rows, QStringLiteral("label")), QStringList({"A", "B", "N"}));
}

// Catches a two-key update that overwrites the row identity with the map's new UUID.
void tst_Database::updateByTwoKeysKeepsTheStoredUuid()
{
    TestWorkDir dir;
    MySqlDataBase db;
    const QString table = QStringLiteral("TrainReportTable");
    QVERIFY(openWithTable(db, dir, table));
    // Three reports are made, each missing one of the two keys except the target: ID 7 at 09:00,
    // ID 7 at 10:00, and ID 8 at 09:00. The check below tells rows apart by UUID, so the three
    // maps must carry different ones.
    ST_TrainReport report;
    report.ID = 7;
    report.name = QStringLiteral("old");
    report.startTimeStr = QStringLiteral("2024-01-01 09:00:00");
    const QVariantMap target = TrainReportToVariantMap(report);
    report.startTimeStr = QStringLiteral("2024-01-01 10:00:00");
    const QVariantMap sameIdOtherTime = TrainReportToVariantMap(report);
    report.ID = 8;
    report.startTimeStr = QStringLiteral("2024-01-01 09:00:00");
    const QVariantMap otherIdSameTime = TrainReportToVariantMap(report);
    for (const QVariantMap &row : {target, sameIdOtherTime, otherIdSameTime})
        QVERIFY(db.insertRowTable(table, row));

    QVariantMap change = target;
    // newRowUuid gives a UUID that no stored row has. If it ends up in any row, the update wrote
    // the identity column.
    change.insert(QStringLiteral("UUID"), newRowUuid());
    change.insert(QStringLiteral("name"), QStringLiteral("renamed"));
    // The ID value is passed as "7". No value is passed for startTimeStr, so the change map's
    // 09:00 is what selects the row together with ID 7.
    QVERIFY2(db.updateRowTableByTwoKeys(table, QStringLiteral("ID"), QStringLiteral("7"),
                                        QStringLiteral("startTimeStr"), change),
             qPrintable(db.getLastError()));

    const QList<QVariantMap> rows = readRows(db, QStringLiteral("select * from TrainReportTable order by UUID"));
    QCOMPARE(rows.size(), 3);
    for (const QVariantMap &row : rows) {
        const QString uuid = row.value(QStringLiteral("UUID")).toString();
        // Only the target's stored UUID should show the new name; the other two keep "old".
        const QString expected =
            uuid == target.value(QStringLiteral("UUID")).toString() ? QStringLiteral("renamed") : QStringLiteral("old");
        QVERIFY2(uuid != change.value(QStringLiteral("UUID")).toString(), "UUID was overwritten");
        QCOMPARE(row.value(QStringLiteral("name")).toString(), expected);
    }
}

// Catches a delete that stops after the first match or ignores its condition.
void tst_Database::deleteRemovesEveryRowWithTheKey()
{
    TestWorkDir dir;
    MySqlDataBase db;
    const QString table = QStringLiteral("TrainRecordTable");
    QVERIFY(openWithTable(db, dir, table));
    // Two trainings that start in the same second share the key.
    for (const char *start : {"2024-03-01 09:00:00", "2024-03-01 09:00:00", "2024-03-02 09:00:00"}) {
        ST_TrainRecord record;
        record.ID = 1;
        record.startTimeStr = QLatin1String(start);
        // Every record has ID 1, so only startTimeStr tells them apart.
        QVERIFY(db.insertRowTable(table, TrainRecordToVariantMap(record)));
    }
    // Both 09:00 records on 03-01 must go, not just the first one found.
    QVERIFY(db.deleteRowTable(table, QStringLiteral("startTimeStr"), QStringLiteral("2024-03-01 09:00:00")));
    // A key that matches nothing still counts as success.
    QVERIFY(db.deleteRowTable(table, QStringLiteral("startTimeStr"), QStringLiteral("1999-01-01 00:00:00")));
    QCOMPARE(textColumn(readRows(db, QStringLiteral("select * from TrainRecordTable")), QStringLiteral("startTimeStr")),
             QStringList{QStringLiteral("2024-03-02 09:00:00")});
}

// Catches a delete that binds its key as text while update binds it as a number: in a column
// without a declared type the two then act on different rows.
void tst_Database::updateAndDeleteMatchTheSameRows()
{
    TestWorkDir dir;
    MySqlDataBase db;
    QVERIFY(db.openDB(dbPath(dir), kDriver));
    // With no declared types, SQLite stores 123 as an integer and "0123" as text and compares them
    // without conversion. So each value matches only a key of its own type.
    QVERIFY(db.execQuery(QStringLiteral("create table Loose (ID, name)")));
    for (const QVariantMap &row :
         {QVariantMap{{"ID", 123}, {"name", "number"}}, QVariantMap{{"ID", "0123"}, {"name", "text"}}})
        QVERIFY(db.insertRowTable(QStringLiteral("Loose"), row));

    // Each update is keyed by the value as it was inserted: the integer 123 first, then the text
    // "0123".
    QVERIFY(db.updateRowTable(QStringLiteral("Loose"), QStringLiteral("ID"), {{"ID", 123}, {"name", "changed"}}));
    QVERIFY(db.updateRowTable(QStringLiteral("Loose"), QStringLiteral("ID"), {{"ID", "0123"}, {"name", "kept"}}));
    QCOMPARE(textColumn(readRows(db, QStringLiteral("select * from Loose order by name")), QStringLiteral("name")),
             QStringList({"changed", "kept"}));
    // The key is passed as the text "123", yet it must delete the integer row and leave the text
    // "0123" row, as the number-typed update did.
    QVERIFY(db.deleteRowTable(QStringLiteral("Loose"), QStringLiteral("ID"), QStringLiteral("123")));
    QCOMPARE(textColumn(readRows(db, QStringLiteral("select * from Loose")), QStringLiteral("name")),
             QStringList{QStringLiteral("kept")});
}

// Catches an order column that breaks the statement or filters rows.
void tst_Database::selectAllTableReturnsEveryRow()
{
    TestWorkDir dir;
    MySqlDataBase db;
    QVERIFY(openNumbered(db, dir, {3, 1, 2}));

    // "n" is the order column. The statement must work with it and still return all three rows.
    QVERIFY2(db.selectAllTable(QStringLiteral("Numbered"), QStringLiteral("n")), qPrintable(db.getLastError()));
    const int size = db.getValuesSize();
    QCOMPARE(size, 3);
    QList<int> values = column(db.getValues(0, size), QStringLiteral("n"));
    // Sorted here so the check does not depend on the order the call returns.
    std::sort(values.begin(), values.end());
    QCOMPARE(values, QList<int>({1, 2, 3}));
}

// Catches a second create that succeeds through "if not exists" without telling the caller.
void tst_Database::createTableOnExistingTableFails()
{
    TestWorkDir dir;
    MySqlDataBase db;
    QVERIFY(openNumbered(db, dir, {1}));

    // A second create with different columns must fail rather than quietly keep the old table.
    QVERIFY(!db.createTable(QStringLiteral("Numbered"), {{QStringLiteral("other"), QStringLiteral("TEXT")}}));
    QCOMPARE(db.getLastError(), QStringLiteral("Exist table<Numbered>"));
    // The original table keeps its column and its row.
    QCOMPARE(textColumn(readRows(db, QStringLiteral("select * from Numbered")), QStringLiteral("label")),
             QStringList{QStringLiteral("1")});
}

// ---- Connections --------------------------------------------------------------------------

// Catches a second addDatabase under the same name, which drops the first connection.
void tst_Database::openingTheSameFileTwiceReusesTheConnection()
{
    TestWorkDir dir;
    const QString path = dbPath(dir);
    MySqlDataBase first;
    QVERIFY(openNumbered(first, dir, {1}));
    // The number of Qt connections after the first open, before the second object opens the same
    // file.
    const int connections = QSqlDatabase::connectionNames().size();

    MySqlDataBase second;
    QVERIFY2(second.openDB(path, kDriver), qPrintable(second.getLastError()));
    // The second open adds no connection; the name stays the file path.
    QCOMPARE(QSqlDatabase::connectionNames().size(), connections);
    QVERIFY(QSqlDatabase::connectionNames().contains(path));
    // Both objects read the same row. The first one still working shows its connection was not
    // replaced.
    QCOMPARE(column(readRows(second, QStringLiteral("select * from Numbered")), QStringLiteral("n")), QList<int>{1});
    QCOMPARE(column(readRows(first, QStringLiteral("select * from Numbered")), QStringLiteral("n")), QList<int>{1});
}

// Catches a lost durability setting: a power cut must not lose the last saved report.
// (This SQLite build defaults to FULL already; builds with a lower default would fail here.)
void tst_Database::openAsksForFullSynchronousWrites()
{
    TestWorkDir dir;
    MySqlDataBase db;
    QVERIFY(db.openDB(dbPath(dir), kDriver));
    const QList<QVariantMap> rows = readRows(db, QStringLiteral("PRAGMA synchronous"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("synchronous")).toInt(), 2);
}

// ---- Values and names in statements -------------------------------------------------------

void tst_Database::awkwardTextsSurviveEveryStatement_data()
{
    // Each text would break a statement built by pasting values in. Quotes end a literal, % and _
    // are LIKE wildcards, backslash is the LIKE escape used here, and a semicolon ends a
    // statement. Non-ASCII text and line breaks check that the value comes back unchanged.
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << QStringLiteral("O'Brien");
    QTest::newRow("doubled apostrophe") << QStringLiteral("it''s");
    QTest::newRow("double quote") << QStringLiteral("say \"hi\"");
    QTest::newRow("percent") << QStringLiteral("100%");
    QTest::newRow("underscore") << QStringLiteral("a_b");
    QTest::newRow("semicolon") << QStringLiteral("a; b");
    QTest::newRow("injection") << QStringLiteral("'); drop table PatientTable; --");
    QTest::newRow("always true") << QStringLiteral("' or '1'='1");
    QTest::newRow("backslashes") << QStringLiteral("C:\\new\\'x'\\");
    QTest::newRow("chinese") << QStringLiteral("张三（备注）：'左侧偏瘫'");
    QTest::newRow("newlines") << QStringLiteral("line one\nline two\r\nthree");
}

// Catches values pasted into statement text: broken statements, changed meaning, altered text.
void tst_Database::awkwardTextsSurviveEveryStatement()
{
    QFETCH(QString, text);
    TestWorkDir dir;
    MySqlDataBase db;
    const QString table = QStringLiteral("PatientTable");
    QVERIFY(openWithTable(db, dir, table));
    // This neighbour row must come through every step below unchanged.
    QVERIFY(db.insertRowTable(table, patientRow(1, QStringLiteral("neighbour"), QStringLiteral("keep"))));

    // The text goes into both name and markMsg, so both the ID-keyed and the name-keyed steps
    // below find it.
    QVERIFY2(db.insertRowTable(table, patientRow(2, text, text)), qPrintable(db.getLastError()));
    // The lookup binds the text too, so it finds row 2 only if the insert stored it exactly.
    QList<QVariantMap> rows = readRows(db, QStringLiteral("select * from PatientTable where markMsg = ?"), {text});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("name")).toString(), text);

    // Update keyed by ID with the text in the set list.
    const QString remark = QStringLiteral("remark:") + text;
    QVERIFY2(db.updateRowTable(table, QStringLiteral("ID"), patientRow(2, text, remark)),
             qPrintable(db.getLastError()));
    // Row 2 now has the prefixed remark, so the set list bound the text correctly.
    rows = readRows(db, QStringLiteral("select * from PatientTable where markMsg = ?"), {remark});
    QCOMPARE(column(rows, QStringLiteral("ID")), QList<int>{2});

    // Update keyed by the text itself.
    const QVariantMap byName{{QStringLiteral("name"), text}, {QStringLiteral("phone"), QStringLiteral("123")}};
    // Keyed by the text itself. Only row 2 should get phone 123; a broken condition would give it
    // to the neighbour too.
    QVERIFY2(db.updateRowTable(table, QStringLiteral("name"), byName), qPrintable(db.getLastError()));
    rows = readRows(db, QStringLiteral("select * from PatientTable where phone = ?"), {QStringLiteral("123")});
    QCOMPARE(column(rows, QStringLiteral("ID")), QList<int>{2});

    // The escaped pattern must still find the row; for example "100%" becomes "%100\%%".
    rows =
        readRows(db, QStringLiteral("select * from PatientTable where name like ? escape '\\'"), {likePattern(text)});
    QCOMPARE(column(rows, QStringLiteral("ID")), QList<int>{2});
    QCOMPARE(textColumn(rows, QStringLiteral("name")), QStringList{text});

    // Deleting by the text must remove row 2 only. The next line checks that the injection row did
    // not drop the table.
    QVERIFY2(db.deleteRowTable(table, QStringLiteral("name"), text), qPrintable(db.getLastError()));
    QVERIFY(db.tableExists(table));
    rows = readRows(db, QStringLiteral("select * from PatientTable"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("name")).toString(), QStringLiteral("neighbour"));
    QCOMPARE(rows.first().value(QStringLiteral("markMsg")).toString(), QStringLiteral("keep"));
    // The neighbour's phone is still null, so the name-keyed update never reached it.
    QVERIFY(rows.first().value(QStringLiteral("phone")).isNull());
}

// Catches a patient search in which % and _ act as wildcards and find other patients.
void tst_Database::likeSearchTreatsPercentAndUnderscoreLiterally()
{
    TestWorkDir dir;
    MySqlDataBase db;
    const QString table = QStringLiteral("PatientTable");
    QVERIFY(openWithTable(db, dir, table));
    // The names come in pairs: "1000" would match "0%" if % were a wildcard, and "axb" would match
    // "a_" if _ were one. "a\b" holds a literal backslash.
    const QStringList names{"100%", "1000", "a_b", "axb", "a\\b"};
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(db.insertRowTable(table, patientRow(uint(i + 1), names.at(i), QString())));

    const QString sql = QStringLiteral("select * from PatientTable where name like ? escape '\\' order by ID");
    // "0%" becomes "%0\%%", which only "100%" contains. Left unescaped, "%0%%" would also match
    // "1000".
    QCOMPARE(textColumn(readRows(db, sql, {likePattern("0%")}), QStringLiteral("name")), QStringList{"100%"});
    // "a_" becomes "%a\_%", so only "a_b" matches. Left unescaped, "axb" and "a\b" would match
    // too.
    QCOMPARE(textColumn(readRows(db, sql, {likePattern("a_")}), QStringLiteral("name")), QStringList{"a_b"});
    // The search text is a single backslash after "a". It is doubled to "%a\\%", which LIKE reads
    // as a literal backslash, so only "a\b" matches.
    QCOMPARE(textColumn(readRows(db, sql, {likePattern("a\\")}), QStringLiteral("name")), QStringList{"a\\b"});
    // Plain text without special characters still works as a contains search and finds both names
    // with "10".
    QCOMPARE(textColumn(readRows(db, sql, {likePattern("10")}), QStringLiteral("name")), QStringList({"100%", "1000"}));
}

void tst_Database::nonIdentifierNamesAreRefused_data()
{
    // Each row gives a table, a key and a rowKey. For Update, rowKey is added as an extra map key.
    // For UpdateTwoKeys, it is the second key name.
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("rowKey");
    // Each bad name would make one valid statement that reaches other rows or tables.
    const QString patients = QStringLiteral("PatientTable");
    // Pasted in as a key, this turns "where <key> = ?" into "where 1 = 1 or ID = ?", which matches
    // every row.
    const QString allRows = QStringLiteral("1 = 1 or ID");
    QTest::newRow("insert table") << int(Insert) << QStringLiteral("PatientTable; drop table PatientTable") << QString()
                                  << QString();
    QTest::newRow("update table") << int(Update) << QStringLiteral("PatientTable set markMsg = 'changed' --") << "ID"
                                  << QString();
    QTest::newRow("update key") << int(Update) << patients << allRows << QString();
    // As a map key, this name would put an extra assignment of markMsg into the set list.
    QTest::newRow("update row key") << int(Update) << patients << "name" << QStringLiteral("markMsg = 'changed', name");
    QTest::newRow("two-key update first key") << int(UpdateTwoKeys) << patients << allRows << "ID";
    QTest::newRow("two-key update second key") << int(UpdateTwoKeys) << patients << "ID" << allRows;
    QTest::newRow("delete table") << int(Delete) << QStringLiteral("PatientTable; drop table PatientTable") << "ID"
                                  << QString();
    QTest::newRow("delete key") << int(Delete) << patients << allRows << QString();
    QTest::newRow("select table") << int(SelectAll) << QStringLiteral("PatientTable; drop table PatientTable") << "ID"
                                  << QString();
    // Pasted in, this table name would create "Other" with its own column list and comment out the
    // rest.
    QTest::newRow("create table") << int(Create) << QStringLiteral("Other (a TEXT) --") << "x" << QString();
    // This column name would add a second, unrequested column to "Other".
    QTest::newRow("create column") << int(Create) << QStringLiteral("Other") << QStringLiteral("x TEXT, injected")
                                   << QString();
}

// Catches table, column or key names pasted unchecked into statement text.
void tst_Database::nonIdentifierNamesAreRefused()
{
    QFETCH(int, operation);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, rowKey);
    TestWorkDir dir;
    MySqlDataBase db;
    const QString patients = QStringLiteral("PatientTable");
    QVERIFY(openWithTable(db, dir, patients));
    QVERIFY(db.insertRowTable(patients, patientRow(1, QStringLiteral("x"), QStringLiteral("keep"))));
    QVERIFY(db.insertRowTable(patients, patientRow(2, QStringLiteral("y"), QStringLiteral("keep"))));

    // A legitimate update with this row changes nothing stored.
    QVariantMap row{{QStringLiteral("name"), QStringLiteral("x")}};
    // Only the Update case puts rowKey into the map; the two-key case passes it as a name instead.
    if (!rowKey.isEmpty() && operation == Update)
        row.insert(rowKey, QStringLiteral("x"));
    bool ok = true;
    switch (operation) {
    case Insert:
        ok = db.insertRowTable(table, row);
        break;
    case Update:
        ok = db.updateRowTable(table, key, row);
        break;
    case UpdateTwoKeys:
        // With valid names, key value "1" would select ID 1, the row that already matches the map.
        ok = db.updateRowTableByTwoKeys(table, key, QStringLiteral("1"), rowKey, row);
        break;
    case Delete:
        ok = db.deleteRowTable(table, key, QStringLiteral("1"));
        break;
    case SelectAll:
        ok = db.selectAllTable(table, key);
        break;
    case Create:
        ok = db.createTable(table, {{key, QStringLiteral("TEXT")}});
        break;
    }
    // Every case must be refused and must leave an error text behind.
    QVERIFY(!ok);
    QVERIFY(!db.getLastError().isEmpty());

    QVERIFY(db.tableExists(patients));
    // No case may have created "Other", including the two create cases.
    QVERIFY(!db.tableExists(QStringLiteral("Other")));
    const QList<QVariantMap> rows = readRows(db, QStringLiteral("select * from PatientTable order by ID"));
    // Both rows keep their IDs, names and remarks, so no bad name reached other rows.
    QCOMPARE(column(rows, QStringLiteral("ID")), QList<int>({1, 2}));
    QCOMPARE(textColumn(rows, QStringLiteral("name")), QStringList({"x", "y"}));
    QCOMPARE(textColumn(rows, QStringLiteral("markMsg")), QStringList({"keep", "keep"}));
}

// ---- Bad files ----------------------------------------------------------------------------

// Catches a success reported for a file that cannot be created.
void tst_Database::openFailsInMissingFolder()
{
    TestWorkDir dir;
    // The folder is never created, so SQLite cannot create the file.
    const QString folder = dir.filePath(QStringLiteral("no/such/folder"));
    MySqlDataBase db;
    QVERIFY(!db.openDB(folder + QStringLiteral("/Rotaflex.db"), kDriver));
    QVERIFY(!db.getLastError().isEmpty());
    // The failed open must not create the folder as a side effect.
    QVERIFY(!QFileInfo::exists(folder));
}

// Catches the lazy open of SQLite: a garbage file must fail at open, untouched, without a crash.
void tst_Database::openFailsOnFileThatIsNoDatabase()
{
    TestWorkDir dir;
    // 8192 bytes of a fixed pattern, so the file has content and can be compared byte for byte at
    // the end.
    QByteArray garbage(8192, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 37 + 11) % 251);
    QVERIFY(dir.write(QStringLiteral("DependFile/DBFile/Rotaflex.db"), garbage));

    MySqlDataBase db;
    // For this open to fail, openDB must read the file's contents rather than only attach to it.
    QVERIFY(!db.openDB(dbPath(dir), kDriver));
    QVERIFY(db.getLastError().contains(QStringLiteral("not a database"), Qt::CaseInsensitive));
    // After the failed open, every call must fail cleanly: no statement runs, the count is -1 and
    // the fetch is empty.
    QVERIFY(!db.execQuery(QStringLiteral("select 1")));
    QCOMPARE(db.getValuesSize(), -1);
    QVERIFY(db.getValues(0, 1).isEmpty());
    QVERIFY(!db.insertRowTable(QStringLiteral("PatientTable"), patientRow(1, QStringLiteral("x"), QString())));

    QFile file(dbPath(dir));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // None of the calls wrote to the file.
    QCOMPARE(file.readAll(), garbage);
}

// Catches an insert that reports success while the file refuses writes.
void tst_Database::insertIntoReadOnlyDatabaseFailsAndKeepsRows()
{
    TestWorkDir dir;
    const QString path = dbPath(dir);
    MySqlDataBase db;
    QVERIFY(openNumbered(db, dir, {1}));
    // The error is empty after a good setup, so the error checked below is new.
    QVERIFY(db.getLastError().isEmpty());

    {
        // The connection is found by its name, the file path. The block ends the local handle
        // before the wrapper writes again.
        QSqlDatabase connection = QSqlDatabase::database(path);
        connection.close();
        // Closes the connection and reopens it with the Qt SQLite read-only option.
        connection.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(connection.open());
    }
    // The shared cursor keeps working on the reopened, now read-only, connection.
    QVERIFY(!db.insertRowTable(QStringLiteral("Numbered"), numbered(2, QStringLiteral("two"))));
    QVERIFY(!db.getLastError().isEmpty());
    // The delete is refused too, so write calls other than insert report the failure.
    QVERIFY(!db.deleteRowTable(QStringLiteral("Numbered"), QStringLiteral("n"), QStringLiteral("1")));
    const QList<QVariantMap> rows = readRows(db, QStringLiteral("select * from Numbered"));
    // The stored row is still there with its label.
    QCOMPARE(column(rows, QStringLiteral("n")), QList<int>{1});
    QCOMPARE(textColumn(rows, QStringLiteral("label")), QStringList{QStringLiteral("1")});
}

// ---- Fresh install ------------------------------------------------------------------------

// Catches missing tables decided from anything but the open file's schema, a creation that
// alters a table that is there, and a failed creation that leaves part of the tables behind.
void tst_Database::missingTablesAreMadeInOneGo()
{
    TestWorkDir dir;
    // The singleton moves to a fresh, empty file for this test.
    QVERIFY(m_facade->openDB(dbPath(dir), kDriver));
    bool ok = false;
    // Every table is missing. ok tells that the lookup itself succeeded, as opposed to finding
    // nothing.
    QCOMPARE(DatabaseSchema::missingTables(m_facade, &ok), DatabaseSchema::tableNames());
    QVERIFY(ok);

    // PatientTable now exists with only an ID column.
    QVERIFY(m_facade->execQuery(QStringLiteral("create table PatientTable (ID INTEGER)")));
    // An index that holds a table's name: that table cannot be made.
    QVERIFY(m_facade->execQuery(QStringLiteral("create index TrainParamTable on PatientTable(ID)")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^creating the tables failed: ")));
    // Creation fails on the name clash, and the warning is declared as expected above.
    QVERIFY(!DatabaseSchema::createTables(m_facade));
    QVERIFY(m_facade->getLastError().contains(QStringLiteral("TrainParamTable")));
    // The schema has five tables, and PatientTable is there already. A count of 4 shows that no
    // table made during the failed attempt was kept.
    QCOMPARE(DatabaseSchema::missingTables(m_facade, &ok).size(), 4);

    // With the clash gone, the same call must now succeed.
    QVERIFY(m_facade->execQuery(QStringLiteral("drop index TrainParamTable")));
    QStringList created;
    QVERIFY2(DatabaseSchema::createTables(m_facade, &created), qPrintable(m_facade->getLastError()));
    // The created list holds the four new tables; PatientTable is not among them.
    QCOMPARE(created.size(), 4);
    QVERIFY(DatabaseSchema::missingTables(m_facade, &ok).isEmpty());
    // The table that was there keeps its columns; only the versioned steps add theirs (the
    // clinic sync's identity, edit time and trainer).
    QCOMPARE(textColumn(readRows(*m_facade, QStringLiteral("PRAGMA table_info(PatientTable)")), QStringLiteral("name")),
             (QStringList{QStringLiteral("ID"), QStringLiteral("UUID"), QStringLiteral("updatedAt"),
                          QStringLiteral("trainer")}));

    // Moves the singleton back to the shared file that the later tests use.
    QVERIFY(m_facade->openDB(dbPath(*m_schemaDir), kDriver));
}

// Catches a table column that no record field writes, or a field that has no column.
void tst_Database::createdTablesHoldExactlyTheRecordColumns()
{
    // Beside the record fields, the clinic sync's bookkeeping: nothing else.
    const QStringList edited{QStringLiteral("trainer"), QStringLiteral("updatedAt")};
    // The patient table also has trainer, updatedAt and UUID; the param table has only trainer and
    // updatedAt.
    QStringList patient = PatientToVariantMap({}).keys() + edited + QStringList{QStringLiteral("UUID")};
    QStringList param = TrainParamToVariantMap({}).keys() + edited;
    // Sorted because the concatenated lists are not ordered, while keys() of each map already are.
    patient.sort();
    param.sort();
    // QMap keeps the table names in sorted order. For these ASCII names that is the same order
    // SQLite's "order by name" gives, uppercase names first.
    const QMap<QString, QStringList> expected{
        {QStringLiteral("PatientTable"), patient},
        {QStringLiteral("TrainRecordTable"), TrainRecordToVariantMap({}).keys()},
        {QStringLiteral("TrainReportTable"), TrainReportToVariantMap({}).keys()},
        {QStringLiteral("TrainParamTable"), param},
        {QStringLiteral("BLEDeviceMsg"), BLEDeviceToVariantMap({}).keys()},
        {QLatin1String(DatabaseMigration::kNumberMarkTable), {QStringLiteral("highest"), QStringLiteral("name")}},
        {QStringLiteral("NumberBlockTable"), {QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("next")}},
        {QStringLiteral("SyncConflict"),
         {QStringLiteral("id"), QStringLiteral("losingRow"), QStringLiteral("losingTrainer"),
          QStringLiteral("losingUpdatedAt"), QStringLiteral("recordedAt"), QStringLiteral("rowKey"),
          QStringLiteral("tableName"), QStringLiteral("winningTrainer"), QStringLiteral("winningUpdatedAt")}},
        {QStringLiteral("SyncControl"),
         {QStringLiteral("applying"), QStringLiteral("enabled"), QStringLiteral("id"), QStringLiteral("trainer")}},
        {QStringLiteral("SyncMeta"), {QStringLiteral("key"), QStringLiteral("value")}},
        {QStringLiteral("SyncOutbox"),
         {QStringLiteral("base"), QStringLiteral("op"), QStringLiteral("rowKey"), QStringLiteral("seq"),
          QStringLiteral("tableName"), QStringLiteral("uuid")}},
        {QStringLiteral("sqlite_sequence"), {QStringLiteral("name"), QStringLiteral("seq")}},
    };
    // Lists every table, including sqlite_sequence, which SQLite adds for tables that use
    // AUTOINCREMENT.
    const QList<QVariantMap> tables =
        readRows(*m_facade, QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
    QCOMPARE(textColumn(tables, QStringLiteral("name")), QStringList(expected.keys()));

    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        QStringList columns = textColumn(readRows(*m_facade, QStringLiteral("PRAGMA table_info(%1)").arg(it.key())),
                                         QStringLiteral("name"));
        columns.sort();
        QCOMPARE(columns, it.value());
    }
}

// Catches a missing index on the columns that record lists and reports are looked up by.
void tst_Database::createdIndexesCoverTheLookups()
{
    // "sql is not null" leaves out the indexes SQLite makes itself for UNIQUE and PRIMARY KEY
    // constraints.
    const QList<QVariantMap> indexes = readRows(
        *m_facade, QStringLiteral("select name, tbl_name from sqlite_master where type = 'index' and sql is not null"));
    QStringList covered;
    for (const QVariantMap &index : indexes) {
        const QStringList columns =
            textColumn(readRows(*m_facade, QStringLiteral("PRAGMA index_info(%1)").arg(index.value("name").toString())),
                       QStringLiteral("name"));
        // Builds entries such as "TrainRecordTable(ID,startTime)", which name both the table and
        // the columns.
        covered << index.value("tbl_name").toString() + QLatin1Char('(') + columns.join(QLatin1Char(','))
                       + QLatin1Char(')');
    }
    // Sorted so the check does not depend on the order of sqlite_master.
    covered.sort();
    QCOMPARE(covered, QStringList({"PatientTable(UUID)", "SyncOutbox(tableName,seq)", "TrainParamTable(ID)",
                                   "TrainRecordTable(ID,startTime)", "TrainRecordTable(ID,startTimeStr)",
                                   "TrainRecordTable(startTimeStr)", "TrainReportTable(ID,startTimeStr)",
                                   "TrainReportTable(startTimeStr)"}));
}

// ---- Older files --------------------------------------------------------------------------

namespace {
// Made by the program of the day before the versioned upgrade: its own table creation, patient,
// report and box stores. It holds two patients, five trainings (two of other patients in the
// same second, one of the default patient, one of a patient deleted since) and two boxes.
const QString kOlderFile = QStringLiteral(ROTAFLEX_SOURCE_DIR "/tests/data/rotaflex-v0.db");

// Returns an empty array if the file cannot be read; failedUpgradeLeavesTheFileAsItWas checks for
// that.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The old copy is removed first because QFile::copy will not overwrite. The copy takes the source
// file's permissions, so owner write is set explicitly.
bool copyOlderFile(const TestWorkDir &dir)
{
    QFile::remove(dbPath(dir));
    return QFile::copy(kOlderFile, dbPath(dir))
           && QFile::setPermissions(dbPath(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
} // namespace

// Catches an upgrade that loses or changes a stored value, fills the new column with anything
// but null, leaves the same-second trainings of two patients mixed up, or gives the deleted
// patient's number (and with it the trainings) to the next new patient.
void tst_Database::olderFileKeepsEveryRowWhenUpgraded()
{
    TestWorkDir dir;
    QVERIFY(copyOlderFile(dir));
    // The singleton opens the copy, which has the older layout.
    QVERIFY(m_facade->openDB(dbPath(dir), kDriver));
    int version = -1;
    // The older file has no upgrade yet, so its stored version is 0.
    QVERIFY(DatabaseMigration::storedVersion(m_facade, &version));
    QCOMPARE(version, 0);
    QMap<QString, QList<QVariantMap>> before;
    // Takes a snapshot of every schema table in rowid order, to compare field by field after the
    // upgrade.
    for (const QString &table : DatabaseSchema::tableNames())
        before.insert(table, readRows(*m_facade, QStringLiteral("select * from %1 order by rowid").arg(table)));
    // These are the counts the older file holds: 2 patients, 5 trainings in both the records and
    // the reports, 4 parameter rows and 2 boxes.
    QCOMPARE(before.value(QStringLiteral("PatientTable")).size(), 2);
    QCOMPARE(before.value(QStringLiteral("TrainRecordTable")).size(), 5);
    QCOMPARE(before.value(QStringLiteral("TrainReportTable")).size(), 5);
    QCOMPARE(before.value(QStringLiteral("TrainParamTable")).size(), 4);
    QCOMPARE(before.value(QStringLiteral("BLEDeviceMsg")).size(), 2);

    QStringList created;
    int from = -1;
    // from receives the version the upgrade started from.
    QVERIFY2(DatabaseSchema::createTables(m_facade, &created, &from), qPrintable(m_facade->getLastError()));
    // Every table exists already, so nothing is created; the upgrade only alters tables.
    QVERIFY(created.isEmpty());
    QCOMPARE(from, 0);
    QVERIFY(DatabaseMigration::storedVersion(m_facade, &version));
    QCOMPARE(version, DatabaseMigration::currentVersion());

    // Each old field must compare equal in the same row. Columns the upgrade added are checked
    // separately.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        const QList<QVariantMap> after =
            readRows(*m_facade, QStringLiteral("select * from %1 order by rowid").arg(it.key()));
        QCOMPARE(after.size(), it.value().size());
        for (int i = 0; i < after.size(); ++i) {
            const QVariantMap &old = it.value().at(i);
            for (auto field = old.constBegin(); field != old.constEnd(); ++field)
                QVERIFY2(after.at(i).value(field.key()) == field.value(),
                         qPrintable(QStringLiteral("%1 row %2 %3").arg(it.key()).arg(i).arg(field.key())));
            // The report table gains these columns: end reason, power, work, and one current per
            // FES channel. All must be present and null for old rows.
            if (it.key() == QLatin1String("TrainReportTable")) {
                QStringList added{QStringLiteral("endReason"), QStringLiteral("averagePower"), QStringLiteral("work")};
                for (int channel = 0; channel < ST_TrainReport::kFesChannels; ++channel)
                    added << fesCurrentColumn(channel);
                for (const QString &column : added) {
                    QVERIFY2(after.at(i).contains(column), qPrintable(column));
                    QVERIFY2(after.at(i).value(column).isNull(), qPrintable(column));
                }
            }
        }
    }
    // Two patients trained in this same second. The lookup by number and time must return each
    // one's own report.
    const QString sameSecond = QStringLiteral("2024-03-02 10:00:00");
    QCOMPARE(ReportStore::getReportDataByStartTime(100001, sameSecond).name, QStringLiteral("Alice"));
    QCOMPARE(ReportStore::getReportDataByStartTime(100002, sameSecond).name, QStringLiteral("李雷"));
    // The new optional fields stay empty for an upgraded report.
    QVERIFY(!ReportStore::getReportDataByStartTime(100002, sameSecond).endReason.has_value());
    QVERIFY(!ReportStore::getReportDataByStartTime(100002, sameSecond).work.has_value());
    // The expected number is past the deleted patient's, so that patient's trainings cannot pass
    // to a new one.
    QCOMPARE(PatientStore::nextNumber(), 100004u);

    // The next start finds nothing to do.
    QVERIFY(DatabaseSchema::createTables(m_facade, &created, &from));
    QCOMPARE(from, DatabaseMigration::currentVersion());
    // Moves the singleton back to the shared file.
    QVERIFY(m_facade->openDB(dbPath(*m_schemaDir), kDriver));
}

// Catches an upgrade that stops half-way and leaves the file changed: the first step (a new
// column) must go with the failing second (an index whose name a table already has).
void tst_Database::failedUpgradeLeavesTheFileAsItWas()
{
    TestWorkDir dir;
    QVERIFY(copyOlderFile(dir));
    {
        // A separate raw connection adds the clashing table without going through the wrapper or
        // the schema code.
        QSqlDatabase raw = QSqlDatabase::addDatabase(kDriver, QStringLiteral("raw"));
        raw.setDatabaseName(dbPath(dir));
        QVERIFY(raw.open());
        // This table takes the name the upgrade's second step wants for an index.
        QVERIFY(QSqlQuery(raw).exec(QStringLiteral("create table TrainReport_ID_startTimeStr (x INTEGER)")));
        raw.close();
    }
    // Removed only after the handle has gone out of scope; otherwise Qt warns that the connection
    // is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    // Takes the file's bytes before the facade ever opens it.
    const QByteArray bytes = fileBytes(dbPath(dir));
    QVERIFY(!bytes.isEmpty());

    QVERIFY(m_facade->openDB(dbPath(dir), kDriver));
    // Both warnings are expected: one from the failing upgrade step, one from the overall
    // creation.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Rotaflex.db: upgrade step 2 ")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^creating the tables failed: ")));
    QVERIFY(!DatabaseSchema::createTables(m_facade));
    // The error names the clashing object.
    QVERIFY(m_facade->getLastError().contains(QStringLiteral("TrainReport_ID_startTimeStr")));
    int version = -1;
    QVERIFY(DatabaseMigration::storedVersion(m_facade, &version));
    // The stored version is still 0, so the first step's change was not kept on its own.
    QCOMPARE(version, 0);
    // The facade leaves the copy before the bytes are compared.
    QVERIFY(m_facade->openDB(dbPath(*m_schemaDir), kDriver));
    QCOMPARE(fileBytes(dbPath(dir)), bytes);
}

// Catches a date format that stores but does not read back through toDate/toDateTime.
void tst_Database::datesReadBackEqual()
{
    // Uses the shared file, with an ID that none of the other rows here use.
    ST_PatientMsg patient;
    patient.ID = 900001;
    // A leap day, so a format that loses or reorders the date parts would not read back as the
    // same date.
    patient.birthday = QDate(1948, 2, 29);
    QVERIFY2(m_facade->insertRowTable(QStringLiteral("PatientTable"), PatientToVariantMap(patient)),
             qPrintable(m_facade->getLastError()));
    QList<QVariantMap> rows =
        readRows(*m_facade, QStringLiteral("select * from PatientTable where ID = ?"), {patient.ID});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("birthday")).toDate(), patient.birthday);

    ST_TrainRecord record;
    record.ID = 900001;
    // Two seconds before the year ends, so the date and the time of day must both survive.
    record.startTime = QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58));
    QVERIFY(m_facade->insertRowTable(QStringLiteral("TrainRecordTable"), TrainRecordToVariantMap(record)));
    rows = readRows(*m_facade, QStringLiteral("select * from TrainRecordTable where ID = ?"), {record.ID});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("startTime")).toDateTime(), record.startTime);
}

// Catches a stored time format that sorts as text in other than time order.
void tst_Database::startTimesSortChronologically()
{
    // Inserted out of order, across a year and a month boundary. A day-first or month-first text
    // would sort these wrong.
    const QList<QDateTime> inserted{
        QDateTime(QDate(2024, 1, 1), QTime(10, 0)),
        QDateTime(QDate(2023, 12, 31), QTime(23, 0)),
        QDateTime(QDate(2024, 2, 1), QTime(8, 0)),
        QDateTime(QDate(2024, 1, 1), QTime(9, 0)),
    };
    for (const QDateTime &start : inserted) {
        ST_TrainRecord record;
        record.ID = 900002;
        record.startTime = start;
        // startTimeStr is filled as the records are normally written, using kStartTimeFormat.
        record.startTimeStr = start.toString(QLatin1String(kStartTimeFormat));
        QVERIFY(m_facade->insertRowTable(QStringLiteral("TrainRecordTable"), TrainRecordToVariantMap(record)));
    }
    const QList<QVariantMap> rows = readRows(
        *m_facade, QStringLiteral("select * from TrainRecordTable where ID = ? order by startTime DESC"), {900002});
    QList<QDateTime> read;
    for (const QVariantMap &row : rows)
        read << row.value(QStringLiteral("startTime")).toDateTime();
    QList<QDateTime> expected = inserted;
    // Newest first, to match the DESC order.
    std::sort(expected.begin(), expected.end(), std::greater<QDateTime>());
    QCOMPARE(read, expected);
}

// Catches a facade operation that is not wired to the database object.
void tst_Database::facadeForwardsToTheDatabase()
{
    const QString table = QStringLiteral("FacadeProbe");
    // A scratch table on the shared file, dropped at the end so the shared file holds only the
    // schema tables again.
    QVERIFY(m_facade->createTable(table, numberedColumns()));
    QVERIFY(m_facade->tableExists(table));
    QVERIFY(m_facade->insertRowTable(table, numbered(1, QStringLiteral("one"))));
    QVERIFY(m_facade->insertRowTable(table, numbered(2, QStringLiteral("two"))));
    // Changes row 2's label through the facade, keyed by n.
    QVERIFY(m_facade->updateRowTable(table, QStringLiteral("n"), numbered(2, QStringLiteral("zwei"))));
    // Deletes row 1, with the key passed as text.
    QVERIFY(m_facade->deleteRowTable(table, QStringLiteral("n"), QStringLiteral("1")));
    QVERIFY(m_facade->selectAllTable(table, QStringLiteral("n")));
    // Only the updated row 2 is left.
    QCOMPARE(m_facade->getValuesSize(), 1);
    QCOMPARE(textColumn(m_facade->getValues(0, 1), QStringLiteral("label")), QStringList{QStringLiteral("zwei")});

    // An empty map to an unknown table must fail through the facade as well, with the same error
    // text as the wrapper gives.
    QVERIFY(!m_facade->insertRowTable(QStringLiteral("Nowhere"), {}));
    QCOMPARE(m_facade->getLastError(), QStringLiteral("Not find Nowhere table"));
    QVERIFY(m_facade->execQuery(QStringLiteral("drop table FacadeProbe")));
}

// Creates the application object and runs the slots in declaration order.
QTEST_MAIN(tst_Database)
#include "tst_database.moc"
