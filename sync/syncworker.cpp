/*
 * Drives SyncEngine on the sync thread with one single-shot timer. start() makes the engine and
 * the timer, begins change tracking and syncs at once. After that, each run is scheduled either by
 * runSync itself or by a save. After every run the status is rebuilt from the result and from
 * pendingChanges, then emitted. The next run is then set: soon while changes wait, after the
 * period when all is synced, or after a doubling retry pause when a run failed. stop() destroys
 * the engine, and from then on every slot returns early.
 */
#include "sync/syncworker.h"

#include "sync/syncengine.h"

#include <QDebug>
#include <QTimer>

SyncWorker::SyncWorker(const SyncSettings &settings, const QString &localFile)
    : m_settings(settings), m_localFile(localFile)
{
    m_status.state = SyncStatus::State::Waiting;
    m_status.server = settings.describe();
}

SyncWorker::~SyncWorker() = default;

void SyncWorker::start()
{
    // Made here rather than in the constructor, so the engine is first used on the worker's
    // thread, which then owns it.
    m_engine = std::make_unique<SyncEngine>(m_settings, m_localFile);
    // Parented to the worker, so it lives on the worker's thread and is deleted with it.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SyncWorker::runSync);
    // Changes are noted from the start, also while the server is away.
    if (!m_engine->startTracking())
        qWarning().noquote() << QStringLiteral("clinic sync cannot note changes:") << m_engine->lastError();
    runSync();
}

void SyncWorker::stop()
{
    if (m_timer)
        m_timer->stop();
    m_engine.reset();
}

void SyncWorker::schedule(int ms)
{
    if (!m_timer)
        return;
    // An earlier run that is already due stays earlier.
    if (m_timer->isActive() && m_timer->remainingTime() <= ms)
        return;
    m_timer->start(ms);
}

void SyncWorker::slotDataChanged()
{
    if (!m_engine)
        return;
    // While the server is away, a save only updates the waiting count and keeps the retry pause
    // already scheduled.
    if (m_status.state == SyncStatus::State::Unreachable) {
        recount();
        return;
    }
    schedule(kAfterSaveMs);
}

void SyncWorker::slotSyncNow()
{
    if (!m_engine)
        return;
    // Cancels the pending run so that it does not follow straight after this one; runSync
    // schedules the next run.
    m_timer->stop();
    runSync();
}

void SyncWorker::recount()
{
    const int waiting = m_engine->pendingChanges();
    // A -1 from an unreadable file is ignored, and an unchanged count emits nothing.
    if (waiting >= 0 && waiting != m_status.waiting) {
        m_status.waiting = waiting;
        if (m_status.state != SyncStatus::State::Unreachable)
            m_status.state = waiting > 0 ? SyncStatus::State::Waiting : SyncStatus::State::Synced;
        emit signalStatusChanged(m_status);
    }
}

void SyncWorker::runSync()
{
    if (!m_engine)
        return;
    const SyncEngine::Result result = m_engine->syncOnce();
    // A count of -1 becomes 0.
    m_status.waiting = qMax(0, m_engine->pendingChanges());
    m_status.lastError = result.error;
    if (result.ok) {
        // Recovery is logged only when a failure had been logged or the server had been
        // unreachable.
        if (!m_loggedKinds.isEmpty() || m_status.state == SyncStatus::State::Unreachable)
            qInfo().noquote() << QStringLiteral("clinic sync works again:") << m_settings.describe();
        m_loggedKinds.clear();
        m_status.lastSync = QDateTime::currentDateTime();
        m_status.unreachableSince = QDateTime();
        m_status.state = m_status.waiting > 0 ? SyncStatus::State::Waiting : SyncStatus::State::Synced;
        // Success resets the backoff, so the next failure again waits kFirstRetryMs.
        m_retryMs = kFirstRetryMs;
        schedule(m_status.waiting > 0 ? kAfterSaveMs : kPeriodMs);
    } else {
        if (!m_loggedKinds.contains(result.errorKind)) {
            m_loggedKinds.insert(result.errorKind);
            qWarning().noquote() << QStringLiteral("clinic sync failed (%1):").arg(m_settings.describe())
                                 << result.error;
        }
        if (!result.reached) {
            // unreachableSince keeps the time of the first failure across repeated failures.
            if (m_status.state != SyncStatus::State::Unreachable)
                m_status.unreachableSince = QDateTime::currentDateTime();
            m_status.state = SyncStatus::State::Unreachable;
        } else {
            // The server answered but something failed, so the changes still count as waiting.
            m_status.state = SyncStatus::State::Waiting;
        }
        schedule(m_retryMs);
        // The pause just scheduled is the value before doubling: 5000, 10000, 20000, 40000, 80000,
        // 160000, then 300000 from there on.
        m_retryMs = qMin(m_retryMs * 2, kLongestRetryMs);
    }
    emit signalStatusChanged(m_status);
}
