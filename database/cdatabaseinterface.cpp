/*
 * Passes every database call on to one MySqlDataBase made with the singleton, and returns false,
 * zero or an empty result when that object is missing. Successful writes emit signalDataChanged.
 * Inside a transaction the signal waits for the commit, which emits it once for the whole
 * transaction. Raw SQL counts as a write when it starts with insert, update, delete or replace.
 * m_inTransaction is set by a successful begin and cleared by a successful commit or by any
 * rollback.
 */
#include "database/cdatabaseinterface.h"

#include "database/mysqldatabase.h"

CDatabaseInterface *CDatabaseInterface::getInstance()
{
    // Created on the first call and never deleted, so the database object lives until the process
    // ends.
    static CDatabaseInterface *instance = new CDatabaseInterface;
    return instance;
}

CDatabaseInterface::CDatabaseInterface() : m_dataBase(new MySqlDataBase) {}

bool CDatabaseInterface::openDB(const QString &dbName, const QString &dbType)
{
    return m_dataBase ? m_dataBase->openDB(dbName, dbType) : false;
}

void CDatabaseInterface::closeDB()
{
    if (m_dataBase)
        m_dataBase->closeDB();
}

QString CDatabaseInterface::getLastError() const
{
    return m_dataBase ? m_dataBase->getLastError() : QStringLiteral("数据库未初始化");
}

namespace {
bool changesRows(const QString &sql)
{
    // Only the first 16 characters are looked at, after trimming: e.g. "  UPDATE patient SET ..."
    // gives "UPDATE patient", a write, while a SELECT is not one.
    const QStringRef head = sql.midRef(0, 16).trimmed();
    for (const char *word : {"insert", "update", "delete", "replace"}) {
        if (head.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}
} // namespace

bool CDatabaseInterface::noteWrite(bool ok)
{
    // A failed write emits nothing, and a write inside a transaction is reported by its commit
    // instead.
    if (ok && !m_inTransaction)
        emit signalDataChanged();
    return ok;
}

bool CDatabaseInterface::execQuery(const QString &sql)
{
    const bool ok = m_dataBase ? m_dataBase->execQuery(sql) : false;
    return changesRows(sql) ? noteWrite(ok) : ok;
}

bool CDatabaseInterface::execQuery(const QString &sql, const QVariantList &values)
{
    const bool ok = m_dataBase ? m_dataBase->execQuery(sql, values) : false;
    return changesRows(sql) ? noteWrite(ok) : ok;
}

bool CDatabaseInterface::prepareQuery(const QString &sql)
{
    return m_dataBase ? m_dataBase->prepareQuery(sql) : false;
}

bool CDatabaseInterface::execPrepared()
{
    return m_dataBase ? m_dataBase->execPrepared() : false;
}

bool CDatabaseInterface::beginTransaction()
{
    const bool ok = m_dataBase ? m_dataBase->beginTransaction() : false;
    // A failed begin leaves the flag as it was, so an open transaction is not forgotten.
    m_inTransaction = m_inTransaction || ok;
    return ok;
}

bool CDatabaseInterface::commitTransaction()
{
    const bool ok = m_dataBase ? m_dataBase->commitTransaction() : false;
    // A failed commit keeps the flag set, so noteWrite emits nothing for it, and later writes stay
    // silent until a commit succeeds or a rollback runs.
    if (ok)
        m_inTransaction = false;
    return noteWrite(ok);
}

bool CDatabaseInterface::rollbackTransaction()
{
    // Cleared before the call, whatever its result. A rollback emits no change signal.
    m_inTransaction = false;
    return m_dataBase ? m_dataBase->rollbackTransaction() : false;
}

int CDatabaseInterface::getValuesSize()
{
    return m_dataBase ? m_dataBase->getValuesSize() : 0;
}

QList<QVariantMap> CDatabaseInterface::getValues(int startRow, int count)
{
    return m_dataBase ? m_dataBase->getValues(startRow, count) : QList<QVariantMap>();
}

bool CDatabaseInterface::insertRowTable(const QString &table, const QVariantMap &row)
{
    // The row helpers count as writes whatever SQL they build.
    return noteWrite(m_dataBase ? m_dataBase->insertRowTable(table, row) : false);
}

bool CDatabaseInterface::updateRowTable(const QString &table, const QString &keyName, const QVariantMap &row)
{
    return noteWrite(m_dataBase ? m_dataBase->updateRowTable(table, keyName, row) : false);
}

bool CDatabaseInterface::updateRowTableByTwoKeys(const QString &table, const QString &key1Name,
                                                 const QString &key1Value, const QString &key2Name,
                                                 const QVariantMap &row)
{
    return noteWrite(m_dataBase ? m_dataBase->updateRowTableByTwoKeys(table, key1Name, key1Value, key2Name, row)
                                : false);
}

bool CDatabaseInterface::deleteRowTable(const QString &table, const QString &keyName, const QString &keyValue)
{
    return noteWrite(m_dataBase ? m_dataBase->deleteRowTable(table, keyName, keyValue) : false);
}

bool CDatabaseInterface::selectAllTable(const QString &table, const QString &orderColumn)
{
    return m_dataBase ? m_dataBase->selectAllTable(table, orderColumn) : false;
}

// Creating a table does not emit signalDataChanged.
bool CDatabaseInterface::createTable(const QString &table, const QMap<QString, QString> &columns)
{
    return m_dataBase ? m_dataBase->createTable(table, columns) : false;
}

bool CDatabaseInterface::tableExists(const QString &table)
{
    return m_dataBase ? m_dataBase->tableExists(table) : false;
}
