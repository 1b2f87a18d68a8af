#pragma once

#include "sync/syncsettings.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QSqlQuery;

// One trainer's sync with the clinic server, in plain steps on two connections of its own: the
// local SQLite file and the PostgreSQL server. Changes are noted in SyncOutbox by the file's
// triggers; a sync pushes them in batches (each batch one server transaction, taken off the
// outbox only after the server committed it, so a push cut anywhere is sent again and stored
// once) and then pulls what the other trainers pushed since the last pull. Every local write of
// the engine is a short transaction; the server is never asked while one is open.
// The engine belongs to the thread that first syncs with it.
class SyncEngine
{
public:
    static constexpr int kBlockSize = 100;
    // A new block is reserved while this many numbers are still left.
    static constexpr int kBlockReserve = 20;

    struct Result
    {
        bool reached = false; // the server answered
        bool ok = false;      // everything was pushed and pulled
        QString error;
        QString errorKind; // short and stable, for logging each kind once
        int pushed = 0;
        int pulled = 0;
    };

    SyncEngine(const SyncSettings &settings, const QString &localFile);
    ~SyncEngine();
    SyncEngine(const SyncEngine &) = delete;
    SyncEngine &operator=(const SyncEngine &) = delete;

    // Notes every change from now on (and, the first time or for another server, every row
    // stored so far); needs no server. False with lastError().
    bool startTracking();
    Result syncOnce();
    // The changes not yet on the server; -1 when the file cannot be read.
    int pendingChanges();
    QString lastError() const { return m_lastError; }
    void disconnectServer();

    // Called after the server committed a push batch, before the batch leaves the outbox.
    void setBatchCommittedHook(std::function<void()> hook) { m_batchCommitted = std::move(hook); }
    void setBatchSize(int rows) { m_batchSize = qMax(1, rows); }

    // Creates or upgrades the server's schema; used by `rotaflex --init-server`.
    static bool initServer(const SyncSettings &settings, QString *report);
    // Turns the file's change notes off (sharing not configured); false when that fails.
    static bool stopTracking(QSqlDatabase &local);

private:
    bool openLocal();
    bool openServer(QString *error);
    bool local(const QString &sql, const QVariantList &values = {}, QSqlQuery *result = nullptr);
    bool server(const QString &sql, const QVariantList &values = {}, QSqlQuery *result = nullptr);
    bool localBegin();
    bool localCommit();
    void localRollback();
    bool serverBegin();
    bool serverCommit();
    void serverRollback();
    QString meta(const QString &key);
    bool setMeta(const QString &key, const QString &value);
    QStringList localColumns(const QString &table);
    QVariantMap localRow(const QString &table, const QString &keyColumn, const QVariant &key);

    bool reserveBlocks();
    bool reserveBlock();
    bool takeNumber(qint64 *number);
    bool renumberPatient(qint64 oldId);
    bool pushPatients(int *pushed);
    bool pushPrescriptions(int *pushed);
    bool pushSessions(const QString &table, const QString &serverTable, int *pushed);
    bool pullPatients(int *pulled);
    bool pullPrescriptions(int *pulled);
    bool pullSessions(const QString &table, const QString &serverTable, int *pulled);
    bool insertLocal(const QString &table, const QVariantMap &row, bool replace);
    bool recordConflict(const QString &table, const QString &key, const QString &losingRow, const QString &losingAt,
                        const QString &losingTrainer, const QString &winningAt, const QString &winningTrainer);
    bool raiseMark(qint64 number);
    void fail(const QString &kind, const QString &error);

    SyncSettings m_settings;
    QString m_localFile;
    QString m_localName;
    QString m_serverName;
    QSqlDatabase m_local;
    QSqlDatabase m_server;
    bool m_schemaReady = false;
    QString m_origin;
    QString m_lastError;
    QString m_errorKind;
    int m_batchSize = 1000;
    QHash<QString, QStringList> m_columns;
    std::function<void()> m_batchCommitted;
};
