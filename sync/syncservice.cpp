/*
 * Owns the GUI thread's half of the clinic sync. start() does one of two things. It either turns
 * the file's change notes off through a short-lived SQLite connection, or it builds a SyncWorker,
 * moves it to m_thread and wires queued signals both ways. Saves from CDatabaseInterface and the
 * user's "sync now" reach the worker as queued signals, and its status comes back through
 * takeStatus, which stores and re-emits it. stop() must run before m_thread is destroyed, and the
 * first service constructed is current() until it is destroyed.
 */
#include "sync/syncservice.h"

#include "database/cdatabaseinterface.h"
#include "sync/syncengine.h"
#include "sync/syncworker.h"

#include <QDebug>
#include <QSqlDatabase>

namespace {
// Set only by the first service constructed; later services leave it as it is.
SyncService *g_current = nullptr;
} // namespace

SyncService::SyncService(const SyncSettings &settings, const QString &localFile, QObject *parent)
    : QObject(parent), m_settings(settings), m_localFile(localFile)
{
    // Lets SyncStatus travel through the queued status connection between the two threads.
    qRegisterMetaType<SyncStatus>();
    m_status.server = settings.enabled() ? settings.describe() : QString();
    m_status.state = settings.enabled() ? SyncStatus::State::Waiting : SyncStatus::State::Off;
    if (!g_current)
        g_current = this;
}

SyncService::~SyncService()
{
    // Joins the worker thread here, so m_thread is never destroyed while it still runs.
    stop();
    if (g_current == this)
        g_current = nullptr;
}

SyncService *SyncService::current()
{
    return g_current;
}

void SyncService::start()
{
    if (!m_settings.enabled()) {
        // Changes made now would never reach a server that is configured later in full: the
        // first sync then offers every row anyway.
        const QString name = QStringLiteral("rotaflex-sync-off");
        {
            // The inner block ends db before removeDatabase, which would otherwise warn that the
            // connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_localFile);
            if (!db.open() || !SyncEngine::stopTracking(db))
                qWarning().noquote() << QStringLiteral("clinic sync: the change notes cannot be turned off");
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return;
    }
    // A second start() keeps the worker that is already running.
    if (m_worker)
        return;
    qInfo().noquote() << QStringLiteral("clinic sync with") << m_settings.describe() << QStringLiteral("as trainer")
                      << m_settings.trainer;
    m_worker = new SyncWorker(m_settings, m_localFile);
    m_worker->moveToThread(&m_thread);
    // The worker's start() therefore runs on the sync thread, where it makes its engine and timer.
    connect(&m_thread, &QThread::started, m_worker, &SyncWorker::start);
    // The worker is deleted on its own thread once its event loop has ended, so stop() only drops
    // the pointer.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &SyncWorker::signalStatusChanged, this, &SyncService::takeStatus, Qt::QueuedConnection);
    connect(this, &SyncService::signalDataChangedToWorker, m_worker, &SyncWorker::slotDataChanged,
            Qt::QueuedConnection);
    connect(this, &SyncService::signalSyncNowToWorker, m_worker, &SyncWorker::slotSyncNow, Qt::QueuedConnection);
    // A save costs the GUI thread one posted event; the worker does the rest.
    connect(CDatabaseInterface::getInstance(), &CDatabaseInterface::signalDataChanged, this,
            &SyncService::signalDataChangedToWorker);
    m_thread.setObjectName(QStringLiteral("clinic sync"));
    m_thread.start(QThread::LowPriority);
}

void SyncService::stop()
{
    if (!m_worker)
        return;
    disconnect(CDatabaseInterface::getInstance(), nullptr, this, nullptr);
    // The connections are closed on the thread that made them.
    QMetaObject::invokeMethod(m_worker, &SyncWorker::stop, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    m_worker = nullptr;
}

void SyncService::slotSyncNow()
{
    if (m_worker)
        emit signalSyncNowToWorker();
}

void SyncService::takeStatus(const SyncStatus &status)
{
    m_status = status;
    emit signalStatusChanged(m_status);
}
