/*
 * Runs the SQL behind CDatabaseInterface on one QSqlDatabase connection and one shared QSqlQuery.
 * Every call reuses that query, so a result can be read only until the next call. getValuesSize
 * positions it on its first row for getValues to read. Methods that build SQL from table or column
 * names first check each name with SqlStatement::isIdentifier; values go in as bound parameters.
 * Each failure stores its text in m_lastError, which is overwritten only by the next failure,
 * never cleared by a success.
 */
#include "database/mysqldatabase.h"

#include "database/sqlstatement.h"

#include <QDebug>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace {
// The SQLite driver ignores both; kept so that a server driver would get the same account.
constexpr char kAccount[] = "root";
} // namespace

MySqlDataBase::MySqlDataBase(QWidget *parent) : QWidget(parent) {}

bool MySqlDataBase::openDB(const QString &dbName, const QString &dbType)
{
    // The connection name is the file name. A second open of the same file reuses the registered
    // connection (opening it if needed) instead of adding a duplicate.
    if (QSqlDatabase::contains(dbName)) {
        m_db = QSqlDatabase::database(dbName, true);
    } else {
        m_db = QSqlDatabase::addDatabase(dbType, dbName);
        m_db.setDatabaseName(dbName);
    }
    m_db.setUserName(QLatin1String(kAccount));
    m_db.setPassword(QLatin1String(kAccount));

    if (!m_db.open()) {
        m_lastError = m_db.lastError().text();
        return false;
    }
    // The query is bound to this connection only after it opened.
    m_query = QSqlQuery(m_db);

    // SQLite opens any file lazily; read the schema now so that a file that is no database fails
    // here instead of at the first save. FULL keeps the last committed report after a power cut.
    if (m_db.driverName() == QLatin1String("QSQLITE")) {
        if (!m_query.exec(QStringLiteral("PRAGMA schema_version"))
            || !m_query.exec(QStringLiteral("PRAGMA synchronous = FULL"))
            // The clinic sync writes from a connection of its own, in short transactions.
            || !m_query.exec(QStringLiteral("PRAGMA busy_timeout = 3000"))) {
            m_lastError = m_query.lastError().text();
            // The query is released before close so that nothing still refers to the closed
            // connection.
            m_query = QSqlQuery();
            m_db.close();
            return false;
        }
        m_query.finish();
    }
    qDebug() << QSqlDatabase::connectionNames();
    return true;
}

void MySqlDataBase::closeDB()
{
    if (m_db.isOpen())
        m_db.close();
}

QString MySqlDataBase::getLastError() const
{
    return m_lastError;
}

// Copies the query's error into m_lastError on failure only and passes the result through.
bool MySqlDataBase::runQueryError(bool ok)
{
    if (!ok)
        m_lastError = m_query.lastError().text();
    return ok;
}

bool MySqlDataBase::execQuery(const QString &sql)
{
    return runQueryError(m_query.exec(sql));
}

bool MySqlDataBase::execQuery(const QString &sql, const QVariantList &values)
{
    // Values are bound by position, in list order, to the ? placeholders of sql.
    if (!prepareQuery(sql))
        return false;
    for (const QVariant &value : values)
        m_query.addBindValue(value);
    return execPrepared();
}

bool MySqlDataBase::prepareQuery(const QString &sql)
{
    return runQueryError(m_query.prepare(sql));
}

bool MySqlDataBase::execPrepared()
{
    return runQueryError(m_query.exec());
}

bool MySqlDataBase::beginTransaction()
{
    return execQuery(QStringLiteral("begin transaction"));
}

bool MySqlDataBase::commitTransaction()
{
    return execQuery(QStringLiteral("commit"));
}

bool MySqlDataBase::rollbackTransaction()
{
    return execQuery(QStringLiteral("rollback"));
}

int MySqlDataBase::getValuesSize()
{
    int size = -1;
    // Runs at most once. It gives -1 for a non-select or an empty result. With a driver that
    // reports sizes, it asks the driver. Otherwise it jumps to the last row and counts: 3 rows end
    // at index 2, giving 3.
    while (m_query.isSelect() && m_query.next()) {
        if (m_query.driver() && m_query.driver()->hasFeature(QSqlDriver::QuerySize)) {
            size = m_query.size();
            break;
        }
        m_query.last();
        size = m_query.at() + 1;
    }
    // Moves back to the first row, so that seek in getValues starts from a known place.
    m_query.first();
    return size;
}

QList<QVariantMap> MySqlDataBase::getValues(int startRow, int count)
{
    QList<QVariantMap> rows;
    if (!m_query.isSelect())
        return rows;

    // The column names once: a record per row costs more than its values.
    const QSqlRecord record = m_query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    const auto currentRow = [this, &names]() {
        QVariantMap row;
        for (int i = 0; i < names.size(); ++i)
            row.insert(names.at(i), m_query.value(i));
        return row;
    };

    // A negative start or a start beyond the rows, such as 5 on a 5-row result whose rows are 0 to
    // 4, fails the seek.
    if (startRow < 0 || !m_query.seek(startRow)) {
        m_lastError = QStringLiteral("gevalues error![The number of pages is out of the limit]");
        // Off the rows, the record holds every column name with a null value; callers
        // recognise an empty result by this one row.
        rows.append(currentRow());
        return rows;
    }
    // count is decremented before the test, so count 1 gives one row, count 2 from row 2 gives
    // rows 2 and 3, and count 0 or less never reaches zero and reads to the end.
    do {
        rows.append(currentRow());
        if (--count == 0)
            break;
    } while (m_query.next());
    return rows;
}

// Stops at the first bad name and names it in m_lastError.
bool MySqlDataBase::checkIdentifiers(const QStringList &names)
{
    for (const QString &name : names) {
        if (!SqlStatement::isIdentifier(name)) {
            m_lastError = QStringLiteral("Invalid name <%1>").arg(name);
            return false;
        }
    }
    return true;
}

bool MySqlDataBase::insertRowTable(const QString &table, const QVariantMap &row)
{
    if (!tableExists(table)) {
        m_lastError = QStringLiteral("Not find %1 table").arg(table);
        return false;
    }
    // The table's own columns decide what is written: keys of row that are not columns are
    // ignored.
    const QMap<QString, QString> columns = getColumnTypes(table);
    if (columns.isEmpty())
        return false;
    if (!checkIdentifiers(columns.keys()))
        return false;
    if (!prepareQuery(SqlStatement::insert(table, columns.keys())))
        return false;
    // Bind order follows the same sorted key order that was passed to SqlStatement::insert. A
    // column absent from row gets an empty QVariant.
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it)
        m_query.addBindValue(row.value(it.key()));
    return execPrepared();
}

bool MySqlDataBase::updateRowTable(const QString &table, const QString &keyName, const QVariantMap &row)
{
    // Both the key name and every column to set are checked, as they become part of the statement
    // text.
    if (!checkIdentifiers(QStringList{table, keyName} + row.keys()))
        return false;
    const SqlStatement::Bound bound = SqlStatement::update(table, keyName, row);
    return execQuery(bound.sql, bound.values);
}

bool MySqlDataBase::updateRowTableByTwoKeys(const QString &table, const QString &key1Name, const QString &key1Value,
                                            const QString &key2Name, const QVariantMap &row)
{
    if (!checkIdentifiers(QStringList{table, key1Name, key2Name} + row.keys()))
        return false;
    const SqlStatement::Bound bound = SqlStatement::updateByTwoKeys(table, key1Name, key1Value, key2Name, row);
    return execQuery(bound.sql, bound.values);
}

bool MySqlDataBase::deleteRowTable(const QString &table, const QString &keyName, const QString &keyValue)
{
    if (!checkIdentifiers({table, keyName}))
        return false;
    const SqlStatement::Bound bound = SqlStatement::remove(table, keyName, keyValue);
    return execQuery(bound.sql, bound.values);
}

bool MySqlDataBase::selectAllTable(const QString &table, const QString &orderColumn)
{
    if (!checkIdentifiers({table}))
        return false;
    const SqlStatement::Bound bound = SqlStatement::selectAll(table, orderColumn);
    return execQuery(bound.sql, bound.values);
}

bool MySqlDataBase::createTable(const QString &table, const QMap<QString, QString> &columns)
{
    if (tableExists(table)) {
        m_lastError = QStringLiteral("Exist table<%1>").arg(table);
        return false;
    }
    if (!checkIdentifiers(QStringList{table} + columns.keys()))
        return false;
    return execQuery(SqlStatement::create(table, columns));
}

bool MySqlDataBase::tableExists(const QString &table)
{
    // The match is case-sensitive, so "patienttable" is not found.
    return m_db.tables(QSql::Tables).contains(table, Qt::CaseSensitive);
}

QMap<QString, QString> MySqlDataBase::getColumnTypes(const QString &table)
{
    QMap<QString, QString> columns;
    if (!checkIdentifiers({table}))
        return columns;
    if (!prepareQuery(SqlStatement::tableInfo(table)) || !execPrepared())
        return columns;
    while (m_query.next())
        columns.insert(m_query.value(1).toString(), m_query.value(2).toString());
    return columns;
}
