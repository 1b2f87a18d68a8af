#pragma once

#include "sync/syncsettings.h"
#include "sync/syncstatus.h"

#include <QObject>
#include <QThread>

class SyncWorker;

// The GUI thread's side of the clinic sync: starts the worker on its own thread, passes on
// saves and "sync now", and holds the last status for the title bar and the settings page.
// Without a server address it is off and starts nothing.
class SyncService : public QObject
{
    Q_OBJECT
public:
    SyncService(const SyncSettings &settings, const QString &localFile, QObject *parent = nullptr);
    ~SyncService() override;

    // The service start-up made; nullptr before and after.
    static SyncService *current();

    // Starts the worker (with an address) or turns the file's change notes off (without).
    void start();
    void stop();
    SyncStatus status() const { return m_status; }
    SyncSettings settings() const { return m_settings; }

public slots:
    void slotSyncNow();

signals:
    void signalStatusChanged(const SyncStatus &status);
    // Queued to the worker.
    void signalDataChangedToWorker();
    void signalSyncNowToWorker();

private:
    void takeStatus(const SyncStatus &status);

    SyncSettings m_settings;
    QString m_localFile;
    SyncStatus m_status;
    QThread m_thread;
    SyncWorker *m_worker = nullptr;
};
