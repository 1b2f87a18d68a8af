/*
 * Syncs the trainer's local SQLite file with the clinic's PostgreSQL server in both directions.
 * syncOnce is the entry point: startTracking makes the file note its changes in SyncOutbox, and
 * openServer connects and ensures the schema. It then tops up this trainer's patient-number
 * blocks, pushes the outbox notes table by table in batches, and pulls the server rows whose seq
 * lies beyond each cursor stored in SyncMeta. Local writes of server data run between localBegin
 * and localCommit, which raise and lower SyncControl.applying so the triggers do not note them.
 * fail records an error kind and text, and a kind starting with "server" makes syncOnce drop and
 * re-probe the connection.
 */
#include "sync/syncengine.h"

#include "sync/serverschema.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

// QSqlDatabase connection names are process-wide; this atomic counter gives each engine its own
// pair of names, even when engines are made on different threads.
QAtomicInt g_connections;

const QString kPatients = QStringLiteral("PatientTable");
const QString kParams = QStringLiteral("TrainParamTable");
const QString kRecords = QStringLiteral("TrainRecordTable");
const QString kReports = QStringLiteral("TrainReportTable");

// The text is fixed-width UTC, so a later time also compares greater as a string.
QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// firstField skips the leading columns of a join, such as seq, op and rowKey; SQL nulls become
// explicit JSON nulls, so the key is still sent.
QJsonObject rowToJson(const QSqlRecord &record, int firstField = 0)
{
    QJsonObject object;
    for (int i = firstField; i < record.count(); ++i) {
        const QVariant value = record.value(i);
        object.insert(record.fieldName(i),
                      value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue::fromVariant(value));
    }
    return object;
}

// Text that is not a JSON object gives an empty map.
QVariantMap jsonToRow(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
}

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString jsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

SyncEngine::SyncEngine(const SyncSettings &settings, const QString &localFile)
    : m_settings(settings), m_localFile(localFile)
{
    // Example: the first engine gets rotaflex-sync-local-0 and rotaflex-sync-server-0, and the
    // next gets the names ending in 1.
    const int n = g_connections.fetchAndAddRelaxed(1);
    m_localName = QStringLiteral("rotaflex-sync-local-%1").arg(n);
    m_serverName = QStringLiteral("rotaflex-sync-server-%1").arg(n);
}

SyncEngine::~SyncEngine()
{
    // Both handles are closed and reset before removeDatabase, since Qt warns about removing a
    // connection while a handle to it still exists.
    m_local.close();
    m_server.close();
    m_local = QSqlDatabase();
    m_server = QSqlDatabase();
    if (QSqlDatabase::contains(m_localName))
        QSqlDatabase::removeDatabase(m_localName);
    if (QSqlDatabase::contains(m_serverName))
        QSqlDatabase::removeDatabase(m_serverName);
}

void SyncEngine::fail(const QString &kind, const QString &error)
{
    m_errorKind = kind;
    // Example: fail("local database", " locked\n") stores "local database: locked"; an empty error
    // stores the kind alone.
    m_lastError = error.isEmpty() ? kind : QStringLiteral("%1: %2").arg(kind, error.trimmed());
}

bool SyncEngine::openLocal()
{
    // The connection is made once and reused while it stays open.
    if (m_local.isOpen())
        return true;
    m_local = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_localName);
    m_local.setDatabaseName(m_localFile);
    if (!m_local.open()) {
        fail(QStringLiteral("local database"), m_local.lastError().text());
        return false;
    }
    // The pages write the same file: each side waits briefly for the other's short transaction.
    return local(QStringLiteral("PRAGMA busy_timeout = 5000")) && local(QStringLiteral("PRAGMA synchronous = FULL"));
}

bool SyncEngine::openServer(QString *error)
{
    // The named connection is added only once; later calls reuse it.
    if (!m_server.isValid())
        m_server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_serverName);
    if (!m_server.isOpen()) {
        // Each new connection checks the schema again, since the server may have changed while it
        // was closed.
        m_schemaReady = false;
        m_settings.applyTo(m_server);
        if (!m_server.open()) {
            *error = m_server.lastError().text();
            return false;
        }
    }
    if (!m_schemaReady) {
        int from = 0;
        if (!ServerSchema::ensure(m_server, &from, error))
            return false;
        // ensure succeeds on a newer server without touching it; this engine still refuses to sync
        // with it.
        if (from > ServerSchema::currentVersion()) {
            *error = QStringLiteral("the server's schema (version %1) is newer than this program's (%2)")
                         .arg(from)
                         .arg(ServerSchema::currentVersion());
            return false;
        }
        if (from < ServerSchema::currentVersion())
            qInfo().noquote() << QStringLiteral("clinic server: schema brought from version %1 to %2")
                                     .arg(from)
                                     .arg(ServerSchema::currentVersion());
        // Stays set until disconnectServer or a reconnect clears it.
        m_schemaReady = true;
    }
    return true;
}

void SyncEngine::disconnectServer()
{
    m_server.close();
    m_schemaReady = false;
}

bool SyncEngine::local(const QString &sql, const QVariantList &values, QSqlQuery *result)
{
    QSqlQuery query(m_local);
    bool ok = false;
    // Without values the text runs as it is; otherwise it is prepared and the values are bound in
    // order, one per question mark. A failed prepare also lands in the failure branch.
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else if (query.prepare(sql)) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok) {
        fail(QStringLiteral("local database"), query.lastError().text());
        return false;
    }
    if (result)
        *result = query;
    return true;
}

bool SyncEngine::server(const QString &sql, const QVariantList &values, QSqlQuery *result)
{
    QSqlQuery query(m_server);
    // Rows are read once in order, so the driver need not keep the ones already read.
    query.setForwardOnly(true);
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else if (query.prepare(sql)) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok) {
        fail(QStringLiteral("server statement"), query.lastError().text());
        return false;
    }
    if (result)
        *result = query;
    return true;
}

bool SyncEngine::localBegin()
{
    // Written rows are the server's (or the engine's own bookkeeping): the triggers note none.
    if (!local(QStringLiteral("begin immediate")))
        return false;
    // The flag is set inside the transaction: commit lowers it first, and a rollback undoes it, so
    // it never stays raised outside a transaction.
    if (local(QStringLiteral("update SyncControl set applying = 1 where id = 1")))
        return true;
    localRollback();
    return false;
}

bool SyncEngine::localCommit()
{
    if (local(QStringLiteral("update SyncControl set applying = 0 where id = 1")) && local(QStringLiteral("commit")))
        return true;
    localRollback();
    return false;
}

void SyncEngine::localRollback()
{
    // The outcome is ignored, including the error when no transaction is open, so the first
    // failure stays in m_lastError.
    QSqlQuery(m_local).exec(QStringLiteral("rollback"));
}

bool SyncEngine::serverBegin()
{
    if (!m_server.transaction()) {
        fail(QStringLiteral("server transaction"), m_server.lastError().text());
        return false;
    }
    QString error;
    // The lock comes first in every server transaction, so the writes of different trainers, and
    // the seq values they draw, follow commit order.
    if (ServerSchema::lock(m_server, &error))
        return true;
    fail(QStringLiteral("server lock"), error);
    m_server.rollback();
    return false;
}

bool SyncEngine::serverCommit()
{
    if (m_server.commit())
        return true;
    fail(QStringLiteral("server commit"), m_server.lastError().text());
    m_server.rollback();
    return false;
}

void SyncEngine::serverRollback()
{
    m_server.rollback();
}

QString SyncEngine::meta(const QString &key)
{
    QSqlQuery query;
    // A missing key or a failed read gives an empty string; callers' toLongLong turns that into 0,
    // so a missing cursor starts from the first change.
    if (local(QStringLiteral("select value from SyncMeta where key = ?"), {key}, &query) && query.next())
        return query.value(0).toString();
    return {};
}

bool SyncEngine::setMeta(const QString &key, const QString &value)
{
    return local(QStringLiteral("insert or replace into SyncMeta (key, value) values (?, ?)"), {key, value});
}

QStringList SyncEngine::localColumns(const QString &table)
{
    // Column lists are cached per table name; an empty list is not cached, so a table that appears
    // later is read again.
    auto it = m_columns.find(table);
    if (it != m_columns.end())
        return *it;
    QStringList columns;
    QSqlQuery query;
    if (local(QStringLiteral("PRAGMA table_info(%1)").arg(table), {}, &query)) {
        while (query.next())
            columns << query.value(1).toString();
    }
    if (!columns.isEmpty())
        m_columns.insert(table, columns);
    return columns;
}

QVariantMap SyncEngine::localRow(const QString &table, const QString &keyColumn, const QVariant &key)
{
    QSqlQuery query;
    // An error or a missing row gives an empty map, which the push reads as "gone since".
    if (!local(QStringLiteral("select * from %1 where %2 = ?").arg(table, keyColumn), {key}, &query) || !query.next())
        return {};
    QVariantMap row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), record.value(i));
    return row;
}

bool SyncEngine::startTracking()
{
    if (!openLocal())
        return false;
    // Example: host h, port 5432 and database d give "h:5432/d"; a change in any of the three
    // counts as another server.
    const QString serverId =
        QStringLiteral("%1:%2/%3").arg(m_settings.host).arg(m_settings.port).arg(m_settings.database);
    // Write-ahead logging: the pages' unfinished reads then never hold the engine's commits
    // back, nor the engine's reads the pages' saves. Tried again next time when the file is busy.
    QSqlQuery journal(m_local);
    // Failing to switch journal mode is only logged, and sync goes on in the current mode.
    if (!journal.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
        qDebug().noquote() << QStringLiteral("clinic sync: write-ahead log not yet:") << journal.lastError().text();
    // Reassigning releases the statement before the next reads.
    journal = QSqlQuery();
    QSqlQuery query;
    if (!local(QStringLiteral("select enabled, trainer from SyncControl where id = 1"), {}, &query) || !query.next()) {
        if (m_lastError.isEmpty())
            fail(QStringLiteral("local database"), QStringLiteral("the file has no sync tables"));
        return false;
    }
    const bool enabled = query.value(0).toInt() == 1;
    const QString trainer = query.value(1).toString();
    query = QSqlQuery();
    m_origin = meta(QStringLiteral("origin"));
    const QString knownServer = meta(QStringLiteral("server"));
    // Tracking already on for this trainer and this server, with an origin, needs no writes.
    if (enabled && trainer == m_settings.trainer && knownServer == serverId && !m_origin.isEmpty())
        return true;
    if (!localBegin())
        return false;
    bool ok = true;
    if (m_origin.isEmpty()) {
        // Made once per file and kept in SyncMeta; the server tells this file's rows from others'
        // by it.
        m_origin = QUuid::createUuid().toString(QUuid::WithoutBraces);
        ok = setMeta(QStringLiteral("origin"), m_origin);
    }
    // A file whose tracking was off, or that met another server, offers everything again.
    const bool everything = !enabled || knownServer != serverId;
    if (ok && knownServer != serverId) {
        // Another server: its changes are read from the start, the old one's numbers are not its.
        ok = local(QStringLiteral("delete from SyncMeta where key like 'cursor.%'"))
             && local(QStringLiteral("delete from NumberBlockTable")) && setMeta(QStringLiteral("server"), serverId);
    }
    // Clearing the outbox first also drops pending delete notes; only rows still in the tables are
    // offered, and prescriptions or sessions without a key are left out.
    if (ok && everything) {
        // Changes made while sharing was off were not noted: every row is offered again, and the
        // server keeps what it has (pushes are idempotent).
        ok = local(QStringLiteral("delete from SyncOutbox"))
             && local(
                 QStringLiteral("insert into SyncOutbox (tableName, rowKey, op) select 'PatientTable', ID, 'upsert' "
                                "from PatientTable order by ID"))
             && local(QStringLiteral("insert into SyncOutbox (tableName, rowKey, op) select 'TrainParamTable', ID, "
                                     "'upsert' from TrainParamTable where ID is not null"))
             && local(QStringLiteral("insert into SyncOutbox (tableName, rowKey, op) select 'TrainRecordTable', UUID, "
                                     "'upsert' from TrainRecordTable where UUID is not null order by rowid"))
             && local(QStringLiteral("insert into SyncOutbox (tableName, rowKey, op) select 'TrainReportTable', UUID, "
                                     "'upsert' from TrainReportTable where UUID is not null order by rowid"));
    }
    // Enabling and recording the trainer share the transaction with the steps above, so a failure
    // leaves tracking as it was.
    ok = ok
         && local(QStringLiteral("update SyncControl set enabled = 1, trainer = ? where id = 1"), {m_settings.trainer})
         && localCommit();
    if (!ok)
        localRollback();
    return ok;
}

bool SyncEngine::stopTracking(QSqlDatabase &db)
{
    // Works on the caller's connection rather than the engine's.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select count(*) from sqlite_master where name = 'SyncControl'")) || !query.next())
        return false;
    // A file without sync tables counts as not tracking, and true is returned.
    if (query.value(0).toInt() == 0)
        return true;
    // Only an enabled row is updated, so an already stopped file is left unchanged.
    return query.exec(QStringLiteral("update SyncControl set enabled = 0 where id = 1 and enabled <> 0"));
}

int SyncEngine::pendingChanges()
{
    QSqlQuery query;
    // -1 means unreadable and stays distinct from an empty outbox, 0.
    if (!openLocal() || !local(QStringLiteral("select count(*) from SyncOutbox"), {}, &query) || !query.next())
        return -1;
    return query.value(0).toInt();
}

SyncEngine::Result SyncEngine::syncOnce()
{
    Result result;
    // Cleared so the result reports only this run's error.
    m_lastError.clear();
    m_errorKind.clear();
    if (!startTracking()) {
        result.error = m_lastError;
        result.errorKind = m_errorKind;
        return result;
    }
    QString error;
    if (!openServer(&error)) {
        // Dropping the half-made connection makes the next call build it anew.
        disconnectServer();
        fail(QStringLiteral("server not reachable"), error);
        result.error = m_lastError;
        result.errorKind = m_errorKind;
        return result;
    }
    // reached means the server answered; ok below means every step succeeded.
    result.reached = true;
    // Pushed before pulled: a later edit made here meets the server's before the server's
    // copy could overwrite it.
    bool ok = reserveBlocks() && pushPatients(&result.pushed) && pushPrescriptions(&result.pushed)
              && pushSessions(kRecords, QStringLiteral("records"), &result.pushed)
              && pushSessions(kReports, QStringLiteral("reports"), &result.pushed) && pullPatients(&result.pulled)
              && pullPrescriptions(&result.pulled) && pullSessions(kRecords, QStringLiteral("records"), &result.pulled)
              && pullSessions(kReports, QStringLiteral("reports"), &result.pulled);
    // lastSync is written only after every push and pull has succeeded.
    ok = ok && setMeta(QStringLiteral("lastSync"), nowText());
    if (!ok) {
        result.error = m_lastError;
        result.errorKind = m_errorKind;
        // A connection that failed mid-way is dropped; whether the server is there at all the
        // next attempt tells.
        if (m_errorKind.startsWith(QLatin1String("server"))) {
            disconnectServer();
            QString probe;
            // A fresh connection tells a lost server apart from a statement that failed on a
            // server still there.
            result.reached = openServer(&probe);
            if (!result.reached)
                disconnectServer();
        }
        return result;
    }
    result.ok = true;
    return result;
}

// --- patient numbers -------------------------------------------------------------------------

bool SyncEngine::raiseMark(qint64 number)
{
    // The upsert keeps the larger number: a mark of 100120 raised with 100050 stays 100120.
    // reserveBlock counts this mark even after the patient's row is gone.
    return local(QStringLiteral("insert into NumberMarkTable (name, highest) values ('PatientTable', ?) "
                                "on conflict(name) do update set highest = max(highest, excluded.highest)"),
                 {number});
}

bool SyncEngine::reserveBlocks()
{
    QSqlQuery query;
    // Sums the numbers left in every unfinished block: a block 100001 to 100100 with next at
    // 100091 leaves 10.
    if (!local(QStringLiteral("select coalesce(sum(last - next + 1), 0) from NumberBlockTable where next <= last"), {},
               &query)
        || !query.next())
        return false;
    // Only one new block is reserved per call, and only when fewer than kBlockReserve numbers are
    // left.
    if (query.value(0).toLongLong() >= kBlockReserve)
        return true;
    return reserveBlock();
}

bool SyncEngine::reserveBlock()
{
    QSqlQuery query;
    qint64 mark = 0;
    // The local mark is the higher of the stored mark and the largest patient ID in the file; with
    // no value it stays 0.
    if (local(QStringLiteral("select max(n) from (select highest as n from NumberMarkTable where name = 'PatientTable' "
                             "union all select max(ID) from PatientTable)"),
              {}, &query)
        && query.next())
        mark = query.value(0).toLongLong();
    query = QSqlQuery();
    if (!serverBegin())
        return false;
    // Above every block and number the clinic has, and above this trainer's own numbers.
    bool ok = server(QStringLiteral("select greatest((select coalesce(max(last), 0) from rotaflex.number_blocks), "
                                    "(select coalesce(max(id), 0) from rotaflex.patients), ?::bigint, 100000) + 1"),
                     {mark}, &query)
              && query.next();
    // Example: blocks up to 100200, patients up to 100150 and a mark of 100180 give first =
    // 100201; an empty server gives 100001, because of the floor of 100000.
    const qint64 first = ok ? query.value(0).toLongLong() : 0;
    const qint64 last = first + kBlockSize - 1;
    query = QSqlQuery();
    // Reads and insert share one locked transaction, so two trainers reserving at once take turns
    // and get ranges that do not overlap.
    ok = ok
         && server(
             QStringLiteral("insert into rotaflex.number_blocks (first, last, trainer, origin) values (?, ?, ?, ?)"),
             {first, last, m_settings.trainer, m_origin})
         && serverCommit();
    if (!ok) {
        serverRollback();
        return false;
    }
    // A block lost here (the program ended in between) is only a gap in the numbers.
    if (!localBegin())
        return false;
    // The block is written locally only after the server commit; insert or ignore leaves an
    // existing block with the same first untouched.
    if (local(QStringLiteral("insert or ignore into NumberBlockTable (first, last, next) values (?, ?, ?)"),
              {first, last, first})
        && localCommit()) {
        qInfo().noquote()
            << QStringLiteral("clinic server: patient numbers %1 to %2 reserved for this trainer").arg(first).arg(last);
        return true;
    }
    localRollback();
    return false;
}

// Must run inside a local transaction. It takes the lowest unused number, moves that block's next
// past it, and loops again if a patient here already has it: with next at 100005 held, next
// becomes 100006 and the loop repeats.
bool SyncEngine::takeNumber(qint64 *number)
{
    QSqlQuery query;
    for (;;) {
        if (!local(QStringLiteral("select next from NumberBlockTable where next <= last order by first limit 1"), {},
                   &query))
            return false;
        // Running out of numbers fails without setting m_lastError, so renumberPatient can tell it
        // apart from a database error.
        if (!query.next())
            return false;
        *number = query.value(0).toLongLong();
        // The where clause picks the one block whose range contains the number.
        if (!local(QStringLiteral("update NumberBlockTable set next = ? where first <= ? and last >= ?"),
                   {*number + 1, *number, *number})
            || !local(QStringLiteral("select count(*) from PatientTable where ID = ?"), {*number}, &query)
            || !query.next())
            return false;
        if (query.value(0).toInt() == 0)
            return true;
    }
}

// A patient of this trainer whose number another trainer holds on the server (numbers given
// before the trainer shared, or while it had no block) gets a number of this trainer's block;
// its trainings, reports and prescription go with it.
bool SyncEngine::renumberPatient(qint64 oldId)
{
    qint64 newId = 0;
    if (!localBegin())
        return false;
    bool ok = takeNumber(&newId);
    if (!ok) {
        // The transaction is undone before reserveBlock, which opens its own local transaction.
        localRollback();
        // No block number left: one more block, then again.
        if (m_lastError.isEmpty() && reserveBlock() && localBegin()) {
            ok = takeNumber(&newId);
            if (!ok)
                localRollback();
        }
        if (!ok) {
            if (m_lastError.isEmpty())
                fail(QStringLiteral("patient numbers"), QStringLiteral("no number left for patient %1").arg(oldId));
            return false;
        }
    }
    // The patient and everything that refers to it take the new number in the same transaction.
    for (const QString &table : {kPatients, kRecords, kReports, kParams})
        ok = ok && local(QStringLiteral("update %1 set ID = ? where ID = ?").arg(table), {newId, oldId});
    // Notes under the old number are dropped and an upsert note under the new number takes their
    // place.
    ok =
        ok
        && local(QStringLiteral(
                     "delete from SyncOutbox where tableName in ('PatientTable', 'TrainParamTable') and rowKey = ?"),
                 {QString::number(oldId)})
        && local(QStringLiteral("insert into SyncOutbox (tableName, rowKey, op) values ('PatientTable', ?, 'upsert')"),
                 {QString::number(newId)})
        && local(QStringLiteral("insert into SyncOutbox (tableName, rowKey, op) select 'TrainParamTable', ID, 'upsert' "
                                "from TrainParamTable where ID = ?"),
                 {newId});
    // Records and reports keep their UUID keys, but are offered again so the server learns their
    // new patient number.
    for (const QString &table : {kRecords, kReports})
        ok = ok
             && local(QStringLiteral("insert into SyncOutbox (tableName, rowKey, op) select '%1', UUID, 'upsert' "
                                     "from %1 where ID = ?")
                          .arg(table),
                      {newId});
    // The new number is marked, so later blocks start above it.
    ok = ok && raiseMark(newId) && localCommit();
    if (!ok) {
        localRollback();
        return false;
    }
    qWarning().noquote() << QStringLiteral(
                                "clinic server: patient number %1 belongs to another trainer; this trainer's "
                                "patient is now number %2")
                                .arg(oldId)
                                .arg(newId);
    return true;
}

// --- push ------------------------------------------------------------------------------------

bool SyncEngine::recordConflict(const QString &table, const QString &key, const QString &losingRow,
                                const QString &losingAt, const QString &losingTrainer, const QString &winningAt,
                                const QString &winningTrainer)
{
    // Logged and inserted within the caller's open server transaction, so the conflict row commits
    // or rolls back with the batch.
    qWarning().noquote() << QStringLiteral(
                                "clinic server: %1 %2 was edited on %3 (%4) and on %5 (%6); the later edit is kept, "
                                "the other is in the conflict table")
                                .arg(table, key, losingTrainer, losingAt, winningTrainer, winningAt);
    return server(
        QStringLiteral("insert into rotaflex.conflicts (table_name, row_key, losing_row, losing_updated_at, "
                       "losing_trainer, winning_updated_at, winning_trainer) values (?, ?, ?::jsonb, ?, ?, ?, ?)"),
        {table, key, losingRow, losingAt, losingTrainer, winningAt, winningTrainer});
}

bool SyncEngine::pushPatients(int *pushed)
{
    // Each turn handles at most m_batchSize notes; the loop ends when no patient notes are left.
    for (;;) {
        struct Pending
        {
            qint64 maxSeq = 0;
            QString op;
            QString uuid;
            QVariant base; // the server version the first unsent edit started from
            bool hasBase = false;
        };
        QMap<qint64, Pending> pending;
        qint64 maxSeq = 0;
        QSqlQuery query;
        if (!local(QStringLiteral("select seq, rowKey, op, uuid, base from SyncOutbox where tableName = 'PatientTable' "
                                  "order by seq limit ?"),
                   {m_batchSize}, &query))
            return false;
        while (query.next()) {
            const qint64 seq = query.value(0).toLongLong();
            // The QMap is keyed by patient ID, so the batch goes out in ascending ID order. The
            // last note's op and uuid win for each ID.
            Pending &p = pending[query.value(1).toLongLong()];
            maxSeq = qMax(maxSeq, seq);
            p.op = query.value(2).toString();
            if (!query.value(3).isNull())
                p.uuid = query.value(3).toString();
            // Only the first note's base is kept: notes with bases T1 then T2 keep T1, the server
            // version the unsent edits started from.
            if (!p.hasBase) {
                p.base = query.value(4);
                p.hasBase = true;
            }
        }
        query = QSqlQuery();
        if (pending.isEmpty())
            return true;
        QList<QPair<QVariantMap, Pending>> rows;
        for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
            // The row is read as it is now, not as it was when the note was written.
            const QVariantMap row = it.value().op == QLatin1String("delete")
                                        ? QVariantMap()
                                        : localRow(kPatients, QStringLiteral("ID"), it.key());
            if (it.value().op != QLatin1String("delete") && row.isEmpty())
                continue; // deleted or renumbered since: its own note says so
            QVariantMap keyed = row;
            // The patient ID travels in the map under __id and is removed again before the JSON is
            // built.
            keyed.insert(QStringLiteral("__id"), it.key());
            rows.append({keyed, it.value()});
        }
        QList<qint64> collided;
        if (!serverBegin())
            return false;
        bool ok = true;
        for (const auto &entry : rows) {
            const qint64 id = entry.first.value(QStringLiteral("__id")).toLongLong();
            const Pending &p = entry.second;
            if (p.op == QLatin1String("delete")) {
                // A delete without a uuid has nothing to match on the server and is dropped with
                // the batch. Otherwise a tombstone goes in only if no other patient holds the
                // number; a live row is turned into one, and an existing tombstone is left as it
                // is.
                if (p.uuid.isEmpty())
                    continue;
                // The number stays taken by the tombstone: it is never given again.
                ok = server(
                    QStringLiteral(
                        "insert into rotaflex.patients (uuid, id, row, updated_at, trainer, origin, deleted, seq) "
                        "select ?::text, ?::bigint, null::jsonb, ?::text, ?::text, ?::text, true, "
                        "nextval('rotaflex.change_seq') "
                        "where not exists (select 1 from rotaflex.patients where id = ?::bigint and uuid <> ?::text) "
                        "on conflict (uuid) do update set deleted = true, row = null, "
                        "updated_at = excluded.updated_at, trainer = excluded.trainer, seq = excluded.seq "
                        "where patients.deleted = false"),
                    {p.uuid, id, nowText(), m_settings.trainer, m_origin, id, p.uuid});
                if (!ok)
                    break;
                ++*pushed;
                continue;
            }
            QVariantMap row = entry.first;
            row.remove(QStringLiteral("__id"));
            const QString uuid = row.value(QStringLiteral("UUID")).toString();
            const QString updatedAt = row.value(QStringLiteral("updatedAt")).toString();
            const QString trainer = row.value(QStringLiteral("trainer")).toString();
            QJsonObject object;
            for (auto c = row.cbegin(); c != row.cend(); ++c)
                object.insert(c.key(),
                              c.value().isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue::fromVariant(c.value()));
            const QString json = jsonText(object);
            QSqlQuery current;
            // for update keeps the server row locked until this batch commits.
            ok = server(
                QStringLiteral(
                    "select updated_at, trainer, deleted, row::text from rotaflex.patients where uuid = ? for update"),
                {uuid}, &current);
            if (!ok)
                break;
            // For a patient new to the server, its number is checked for use by another patient,
            // or for lying inside another origin's block.
            if (!current.next()) {
                QSqlQuery taken;
                ok = server(
                    QStringLiteral("select 1 from rotaflex.patients where id = ?::bigint and uuid <> ?::text union all "
                                   "select 1 from rotaflex.number_blocks where ?::bigint between first and last and "
                                   "origin <> ?::text"),
                    {id, uuid, id, m_origin}, &taken);
                if (!ok)
                    break;
                if (taken.next()) {
                    // Colliding patients are skipped now and renumbered after the commit.
                    collided << id;
                    continue;
                }
                ok = server(
                    QStringLiteral("insert into rotaflex.patients (uuid, id, row, updated_at, trainer, origin, seq) "
                                   "values (?, ?, ?::jsonb, ?, ?, ?, nextval('rotaflex.change_seq'))"),
                    {uuid, id, json, updatedAt, trainer, m_origin});
                if (!ok)
                    break;
                ++*pushed;
                continue;
            }
            const QString serverAt = current.value(0).toString();
            const QString serverTrainer = current.value(1).toString();
            const bool deleted = current.value(2).toBool();
            const QString serverRow = current.value(3).toString();
            current = QSqlQuery();
            // Deleted elsewhere: it stays deleted, the pull removes it here.
            if (deleted || serverAt == updatedAt)
                continue;
            // The edit is concurrent when its starting version differs from the server's: base T1
            // against a server at T2. A null base counts as not concurrent.
            const bool concurrent = !p.base.isNull() && p.base.toString() != serverAt;
            // The updatedAt texts are compared as strings; the later one wins, and equal ones were
            // skipped above.
            if (updatedAt > serverAt) {
                // The id is written too, so a number changed here by renumbering reaches the
                // server.
                ok = server(
                    QStringLiteral("update rotaflex.patients set id = ?, row = ?::jsonb, updated_at = ?, trainer = ?, "
                                   "origin = ?, seq = nextval('rotaflex.change_seq') where uuid = ?"),
                    {id, json, updatedAt, trainer, m_origin, uuid});
                if (ok && concurrent)
                    ok = recordConflict(kPatients, QString::number(id), serverRow, serverAt, serverTrainer, updatedAt,
                                        trainer);
            } else if (concurrent) {
                // The server's edit is the later one: this one is kept aside, and the pull
                // brings the server's here.
                ok = recordConflict(kPatients, QString::number(id), json, updatedAt, trainer, serverAt, serverTrainer)
                     && localBegin();
                // The local SyncConflict copy gets its own local transaction while the server
                // transaction is still open.
                if (ok) {
                    ok =
                        local(QStringLiteral("insert into SyncConflict (tableName, rowKey, losingRow, losingUpdatedAt, "
                                             "losingTrainer, winningUpdatedAt, winningTrainer, recordedAt) "
                                             "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                              {kPatients, QString::number(id), json, updatedAt, trainer, serverAt, serverTrainer,
                               nowText()})
                        && localCommit();
                    if (!ok)
                        localRollback();
                }
            }
            if (!ok)
                break;
            ++*pushed;
        }
        ok = ok && serverCommit();
        if (!ok) {
            serverRollback();
            return false;
        }
        // Called after each committed server batch, before the outbox is trimmed.
        if (m_batchCommitted)
            m_batchCommitted();
        // Only notes up to the batch's highest seq are removed, so notes written meanwhile stay
        // for the next turn.
        if (!local(QStringLiteral("delete from SyncOutbox where tableName = 'PatientTable' and seq <= ?"), {maxSeq}))
            return false;
        // Renumbering runs after the trim, so the upsert notes it adds survive and go out on the
        // next turn.
        for (qint64 id : collided) {
            if (!renumberPatient(id))
                return false;
        }
    }
}

bool SyncEngine::pushPrescriptions(int *pushed)
{
    for (;;) {
        QSqlQuery query;
        // One row per patient in the batch: group by keeps the highest seq, and the left join
        // gives a null ID when the prescription is gone.
        if (!local(QStringLiteral(
                       "select max(o.seq) as seq, t.* from SyncOutbox o left join TrainParamTable t on t.ID = o.rowKey "
                       "where o.tableName = 'TrainParamTable' and o.seq in (select seq from SyncOutbox "
                       "where tableName = 'TrainParamTable' order by seq limit ?) group by o.rowKey"),
                   {m_batchSize}, &query))
            return false;
        QJsonArray rows;
        qint64 maxSeq = 0;
        while (query.next()) {
            maxSeq = qMax(maxSeq, query.value(0).toLongLong());
            // A note whose prescription is gone is cleared without sending anything.
            if (query.value(QStringLiteral("ID")).isNull())
                continue;
            rows.append(rowToJson(query.record(), 1));
        }
        query = QSqlQuery();
        // A maxSeq of 0 means the batch held no notes.
        if (maxSeq == 0)
            return true;
        if (!rows.isEmpty()) {
            // The latest prescription of a patient wins, whichever trainer wrote it.
            const bool ok =
                serverBegin()
                && server(
                    QStringLiteral(
                        "insert into rotaflex.prescriptions (patient_id, row, updated_at, trainer, origin, seq) "
                        "select (x->>'ID')::bigint, x, coalesce(x->>'updatedAt', ''), coalesce(x->>'trainer', "
                        "?::text), ?::text, "
                        "nextval('rotaflex.change_seq') from jsonb_array_elements(?::jsonb) x "
                        "on conflict (patient_id) do update set row = excluded.row, updated_at = excluded.updated_at, "
                        "trainer = excluded.trainer, origin = excluded.origin, seq = excluded.seq "
                        "where prescriptions.updated_at < excluded.updated_at"),
                    {m_settings.trainer, m_origin, jsonText(rows)})
                && serverCommit();
            // The server keeps an existing prescription unless the incoming updatedAt is greater;
            // a missing trainer field becomes this trainer.
            if (!ok) {
                serverRollback();
                return false;
            }
            *pushed += rows.size();
        }
        if (m_batchCommitted)
            m_batchCommitted();
        if (!local(QStringLiteral("delete from SyncOutbox where tableName = 'TrainParamTable' and seq <= ?"), {maxSeq}))
            return false;
    }
}

bool SyncEngine::pushSessions(const QString &table, const QString &serverTable, int *pushed)
{
    for (;;) {
        QSqlQuery query;
        // The last note of each row in the batch says what became of it.
        if (!local(QStringLiteral(
                       "select o.seq, o.op, o.rowKey, t.* from SyncOutbox o left join %1 t on t.UUID = o.rowKey "
                       "where o.tableName = '%1' order by o.seq limit ?")
                       .arg(table),
                   {m_batchSize}, &query))
            return false;
        QHash<QString, QJsonObject> upserts;
        QSet<QString> deletes;
        qint64 maxSeq = 0;
        // Notes are read in seq order, so the last note of a key decides: a delete cancels earlier
        // upserts, and an upsert cancels an earlier delete.
        while (query.next()) {
            maxSeq = qMax(maxSeq, query.value(0).toLongLong());
            const QString key = query.value(2).toString();
            if (query.value(1).toString() == QLatin1String("delete")) {
                upserts.remove(key);
                deletes.insert(key);
            } else if (!query.record().value(QStringLiteral("UUID")).isNull()) {
                deletes.remove(key);
                upserts.insert(key, rowToJson(query.record(), 3));
            }
        }
        query = QSqlQuery();
        if (maxSeq == 0)
            return true;
        QJsonArray rows;
        for (auto it = upserts.cbegin(); it != upserts.cend(); ++it) {
            // An upsert is sent only when its row's UUID text equals the note's key.
            if (it.value().value(QStringLiteral("UUID")).toString() == it.key())
                rows.append(it.value());
        }
        QJsonArray gone;
        for (const QString &key : deletes)
            gone.append(key);
        // patient_id is taken from ID only when its text is a whole number, such as -3 or 120, and
        // is null otherwise. A live row is rewritten with a new seq only when its JSON differs.
        bool ok = serverBegin();
        // Stored once whatever how often it is sent; a row the pushing trainer renumbered takes
        // its new patient number.
        if (ok && !rows.isEmpty())
            ok = server(QStringLiteral(
                            "insert into rotaflex.%1 (uuid, patient_id, row, trainer, origin, seq) "
                            "select x->>'UUID', case when x->>'ID' ~ '^-{0,1}[0-9]+$' then (x->>'ID')::bigint end, "
                            "x, ?::text, ?::text, nextval('rotaflex.change_seq') from jsonb_array_elements(?::jsonb) x "
                            "on conflict (uuid) do update set patient_id = excluded.patient_id, row = excluded.row, "
                            "seq = excluded.seq where %1.deleted = false and %1.row is distinct from excluded.row")
                            .arg(serverTable),
                        {m_settings.trainer, m_origin, jsonText(rows)});
        // Deletes become tombstones, even for uuids the server never had; the where clause keeps a
        // tombstone from being revived by a later upsert.
        if (ok && !gone.isEmpty())
            ok = server(QStringLiteral("insert into rotaflex.%1 (uuid, row, trainer, origin, deleted, seq) "
                                       "select u, null::jsonb, ?::text, ?::text, true, nextval('rotaflex.change_seq') "
                                       "from jsonb_array_elements_text(?::jsonb) u on conflict (uuid) do update "
                                       "set deleted = true, row = null, seq = excluded.seq where %1.deleted = false")
                            .arg(serverTable),
                        {m_settings.trainer, m_origin, jsonText(gone)});
        ok = ok && serverCommit();
        if (!ok) {
            serverRollback();
            return false;
        }
        *pushed += rows.size() + gone.size();
        if (m_batchCommitted)
            m_batchCommitted();
        // Notes of this table up to the batch's highest seq are removed, after the server commit.
        if (!local(QStringLiteral("delete from SyncOutbox where tableName = ? and seq <= ?"), {table, maxSeq}))
            return false;
    }
}

// --- pull ------------------------------------------------------------------------------------

bool SyncEngine::insertLocal(const QString &table, const QVariantMap &row, bool replace)
{
    // Values are looked up by the file's own column names: JSON keys the file lacks are dropped,
    // and columns missing from the JSON bind as null.
    const QStringList columns = localColumns(table);
    if (columns.isEmpty())
        return false;
    QStringList marks;
    QVariantList values;
    for (const QString &column : columns) {
        marks << QStringLiteral("?");
        values << row.value(column);
    }
    // Example: a table T with columns A and B gives "insert or ignore into T (A, B) values (?,?)".
    return local(QStringLiteral("insert or %1 into %2 (%3) values (%4)")
                     .arg(replace ? QStringLiteral("replace") : QStringLiteral("ignore"), table,
                          columns.join(QStringLiteral(", ")), marks.join(QLatin1Char(','))),
                 values);
}

bool SyncEngine::pullPatients(int *pulled)
{
    const QString cursorKey = QStringLiteral("cursor.patients");
    for (;;) {
        // The cursor is the last seq applied; with none stored the pull starts from 0.
        const qint64 cursor = meta(cursorKey).toLongLong();
        QSqlQuery query;
        if (!server(QStringLiteral("select seq, uuid, id, deleted, updated_at, row::text from rotaflex.patients "
                                   "where seq > ?::bigint order by seq limit ?::integer"),
                    {cursor, m_batchSize}, &query))
            return false;
        struct Change
        {
            qint64 seq;
            QString uuid;
            qint64 id;
            bool deleted;
            QString updatedAt;
            QString row;
        };
        QList<Change> changes;
        while (query.next())
            changes.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toLongLong(),
                            query.value(3).toBool(), query.value(4).toString(), query.value(5).toString()});
        query = QSqlQuery();
        if (changes.isEmpty())
            return true;
        QList<qint64> collided;
        if (!localBegin())
            return false;
        bool ok = true;
        qint64 highest = 0;
        for (const Change &change : changes) {
            if (!ok)
                break;
            // Every number seen, deleted or not, raises the mark below.
            highest = qMax(highest, change.id);
            if (change.deleted) {
                // A deletion removes the row here and drops its pending upsert notes; a delete
                // note of this trainer stays.
                ok = local(QStringLiteral("delete from PatientTable where UUID = ?"), {change.uuid})
                     && local(QStringLiteral("delete from SyncOutbox where tableName = 'PatientTable' and rowKey = ? "
                                             "and op <> 'delete'"),
                              {QString::number(change.id)});
                continue;
            }
            QSqlQuery here;
            // One read finds both the same patient, by uuid, and any other patient holding the
            // number.
            ok = local(QStringLiteral("select ID, updatedAt, UUID from PatientTable where UUID = ? or ID = ?"),
                       {change.uuid, change.id}, &here);
            bool sameKnown = false;
            bool newerHere = false;
            bool numberTaken = false;
            while (ok && here.next()) {
                if (here.value(2).toString() == change.uuid) {
                    sameKnown = true;
                    newerHere = here.value(1).toString() > change.updatedAt;
                } else {
                    numberTaken = true;
                }
            }
            here = QSqlQuery();
            // A newer local edit is kept; the push sends it.
            if (!ok || newerHere)
                continue;
            QSqlQuery removed;
            ok = local(QStringLiteral(
                           "select 1 from SyncOutbox where tableName = 'PatientTable' and op = 'delete' and uuid = ?"),
                       {change.uuid}, &removed);
            // A patient deleted here but not yet pushed is not brought back.
            if (!ok || removed.next())
                continue;
            if (numberTaken && !sameKnown) {
                // A patient of this trainer not yet on the server holds the number: it moves.
                collided << change.id;
                continue;
            }
            QVariantMap row = jsonToRow(change.row);
            row.insert(QStringLiteral("UUID"), change.uuid);
            row.insert(QStringLiteral("ID"), change.id);
            // Only columns present both in the file and in the JSON are set; ID is among them, so
            // a renumbering made on the server arrives.
            if (sameKnown) {
                QStringList sets;
                QVariantList values;
                for (const QString &column : localColumns(kPatients)) {
                    if (!row.contains(column))
                        continue;
                    sets << QStringLiteral("%1 = ?").arg(column);
                    values << row.value(column);
                }
                values << change.uuid;
                ok = local(
                    QStringLiteral("update PatientTable set %1 where UUID = ?").arg(sets.join(QStringLiteral(", "))),
                    values);
            } else {
                // A patient new here is inserted; insert or ignore keeps an existing row.
                ok = insertLocal(kPatients, row, false);
            }
            ++*pulled;
        }
        ok = ok && (highest == 0 || raiseMark(highest));
        const qint64 last = changes.last().seq;
        // A number held here by a patient not yet pushed: that patient moves first, and the
        // batch is read again.
        ok = ok && (!collided.isEmpty() || setMeta(cursorKey, QString::number(last))) && localCommit();
        if (!ok) {
            localRollback();
            return false;
        }
        // After the commit, each colliding patient still holding the number is renumbered. A count
        // of 0 means it went meanwhile; since the cursor did not move, the same batch is read
        // again.
        for (qint64 id : collided) {
            QSqlQuery mine;
            if (!local(QStringLiteral("select count(*) from PatientTable where ID = ?"), {id}, &mine) || !mine.next())
                return false;
            if (mine.value(0).toInt() > 0 && !renumberPatient(id))
                return false;
        }
    }
}

bool SyncEngine::pullPrescriptions(int *pulled)
{
    const QString cursorKey = QStringLiteral("cursor.prescriptions");
    for (;;) {
        // The cursor is the last prescription seq applied; with none stored the pull starts from
        // 0.
        const qint64 cursor = meta(cursorKey).toLongLong();
        QSqlQuery query;
        if (!server(QStringLiteral("select seq, patient_id, updated_at, row::text from rotaflex.prescriptions "
                                   "where seq > ?::bigint order by seq limit ?::integer"),
                    {cursor, m_batchSize}, &query))
            return false;
        struct Change
        {
            qint64 seq;
            qint64 id;
            QString updatedAt;
            QString row;
        };
        QList<Change> changes;
        while (query.next())
            changes.append({query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toString(),
                            query.value(3).toString()});
        query = QSqlQuery();
        if (changes.isEmpty())
            return true;
        if (!localBegin())
            return false;
        bool ok = true;
        for (const Change &change : changes) {
            QSqlQuery here;
            ok = ok
                 && local(QStringLiteral("select max(coalesce(updatedAt, '')) from TrainParamTable where ID = ?"),
                          {change.id}, &here);
            if (!ok)
                break;
            // A local prescription with an equal or greater updatedAt is kept; no local row, a
            // null max, always takes the server's.
            if (here.next() && !here.value(0).isNull() && here.value(0).toString() >= change.updatedAt)
                continue;
            here = QSqlQuery();
            QVariantMap row = jsonToRow(change.row);
            row.insert(QStringLiteral("ID"), change.id);
            // The prescription is replaced by delete and insert, so columns the server row lacks
            // become null.
            ok = local(QStringLiteral("delete from TrainParamTable where ID = ?"), {change.id})
                 && insertLocal(kParams, row, false);
            ++*pulled;
        }
        // Cursor and rows commit together, so a failed batch is read again in full next time.
        ok = ok && setMeta(cursorKey, QString::number(changes.last().seq)) && localCommit();
        if (!ok) {
            localRollback();
            return false;
        }
    }
}

bool SyncEngine::pullSessions(const QString &table, const QString &serverTable, int *pulled)
{
    // Example: the server table "records" uses the cursor key "cursor.records".
    const QString cursorKey = QStringLiteral("cursor.%1").arg(serverTable);
    for (;;) {
        const qint64 cursor = meta(cursorKey).toLongLong();
        QSqlQuery query;
        // This trainer's own rows are here already; their deletion by another trainer is not.
        if (!server(QStringLiteral("select seq, uuid, deleted, row::text from rotaflex.%1 where seq > ?::bigint "
                                   "and (origin <> ?::text or deleted) "
                                   "order by seq limit ?::integer")
                        .arg(serverTable),
                    {cursor, m_origin, m_batchSize}, &query))
            return false;
        struct Change
        {
            qint64 seq;
            QString uuid;
            bool deleted;
            QString row;
        };
        QList<Change> changes;
        while (query.next())
            changes.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toBool(),
                            query.value(3).toString()});
        query = QSqlQuery();
        if (changes.isEmpty())
            return true;
        if (!localBegin())
            return false;
        QSet<QString> removedHere;
        QSqlQuery removed;
        // Delete notes not yet pushed, so those sessions are not brought back.
        bool ok = local(QStringLiteral("select rowKey from SyncOutbox where tableName = ? and op = 'delete'"), {table},
                        &removed);
        while (ok && removed.next())
            removedHere.insert(removed.value(0).toString());
        removed = QSqlQuery();
        // Prepared once a batch: a new trainer's first pull is a hundred thousand rows. A row that
        // is here already only takes a patient number that its trainer changed.
        const QStringList columns = localColumns(table);
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery insert(m_local);
        QSqlQuery remove(m_local);
        ok = ok && !columns.isEmpty()
             && insert.prepare(
                 QStringLiteral("insert into %1 (%2) values (%3) on conflict(UUID) do update set ID = excluded.ID "
                                "where ID is not excluded.ID")
                     .arg(table, columns.join(QStringLiteral(", ")), marks.join(QLatin1Char(','))))
             && remove.prepare(QStringLiteral("delete from %1 where UUID = ?").arg(table));
        // The text of whichever prepare failed is kept; the other adds nothing.
        if (!ok && m_lastError.isEmpty())
            fail(QStringLiteral("local database"), insert.lastError().text() + remove.lastError().text());
        for (const Change &change : changes) {
            if (!ok)
                break;
            if (change.deleted) {
                // A deletion of a row that is not here removes nothing and still succeeds.
                remove.bindValue(0, change.uuid);
                ok = remove.exec();
                if (!ok)
                    fail(QStringLiteral("local database"), remove.lastError().text());
                continue;
            }
            if (removedHere.contains(change.uuid))
                continue;
            QVariantMap row = jsonToRow(change.row);
            row.insert(QStringLiteral("UUID"), change.uuid);
            // Values are bound by position in the file's column order; missing keys bind as null.
            for (int i = 0; i < columns.size(); ++i)
                insert.bindValue(i, row.value(columns.at(i)));
            ok = insert.exec();
            if (!ok)
                fail(QStringLiteral("local database"), insert.lastError().text());
            ++*pulled;
        }
        // Both statements are released before the commit, so none stays active on the connection.
        insert = QSqlQuery();
        remove = QSqlQuery();
        ok = ok && setMeta(cursorKey, QString::number(changes.last().seq)) && localCommit();
        if (!ok) {
            localRollback();
            return false;
        }
    }
}

bool SyncEngine::initServer(const SyncSettings &settings, QString *report)
{
    // A throwaway engine with no local file; only its server connection is used, and its
    // destructor removes the connection.
    SyncEngine engine(settings, QString());
    QString error;
    engine.m_server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), engine.m_serverName);
    settings.applyTo(engine.m_server);
    if (!engine.m_server.open()) {
        *report = QStringLiteral("the server %1 cannot be reached: %2")
                      .arg(settings.describe(), engine.m_server.lastError().text());
        return false;
    }
    int from = 0;
    if (!ServerSchema::ensure(engine.m_server, &from, &error)) {
        *report = QStringLiteral("the schema on %1 cannot be made: %2").arg(settings.describe(), error);
        return false;
    }
    // Reports the three outcomes: a newer schema left alone, one already up to date, or an upgrade
    // and the versions it spanned.
    if (from > ServerSchema::currentVersion())
        *report = QStringLiteral("the schema on %1 is at version %2, newer than this program's %3; left as it is")
                      .arg(settings.describe())
                      .arg(from)
                      .arg(ServerSchema::currentVersion());
    else if (from == ServerSchema::currentVersion())
        *report = QStringLiteral("the schema on %1 is up to date (version %2)").arg(settings.describe()).arg(from);
    else
        *report = QStringLiteral("the schema on %1 was brought from version %2 to %3")
                      .arg(settings.describe())
                      .arg(from)
                      .arg(ServerSchema::currentVersion());
    // A newer server is reported but returns false, since this program cannot sync with it.
    return from <= ServerSchema::currentVersion();
}
