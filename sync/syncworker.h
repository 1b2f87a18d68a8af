#pragma once

#include "sync/syncsettings.h"
#include "sync/syncstatus.h"

#include <QObject>
#include <QSet>

#include <memory>

class QTimer;
class SyncEngine;

// Runs the engine on its own thread: at start, soon after each save, every 30 s, and while
// the server cannot be reached after growing pauses. Each failure kind is logged once until a
// sync succeeds again.
class SyncWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 30000;
    static constexpr int kAfterSaveMs = 300;
    static constexpr int kFirstRetryMs = 5000;
    static constexpr int kLongestRetryMs = 300000;

    SyncWorker(const SyncSettings &settings, const QString &localFile);
    ~SyncWorker() override;

public slots:
    // On the worker's thread, once it runs.
    void start();
    // A save was stored: pushed soon, unless the server is known to be away.
    void slotDataChanged();
    // The user asked: now, whatever the pause.
    void slotSyncNow();
    // Ends the timers and closes both connections, on the worker's thread.
    void stop();

signals:
    void signalStatusChanged(const SyncStatus &status);

private:
    void runSync();
    void recount();
    void schedule(int ms);

    SyncSettings m_settings;
    QString m_localFile;
    std::unique_ptr<SyncEngine> m_engine;
    QTimer *m_timer = nullptr;
    SyncStatus m_status;
    int m_retryMs = kFirstRetryMs;
    QSet<QString> m_loggedKinds;
};
