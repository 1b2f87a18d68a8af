#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// What the clinic sync last knew, as the title bar and the settings page show it.
struct SyncStatus
{
    enum class State { Off, Synced, Waiting, Unreachable };

    State state = State::Off;
    // Changes of this trainer that the server does not have yet.
    int waiting = 0;
    QDateTime lastSync;
    QDateTime unreachableSince;
    // "user@host:port/database"; empty when off.
    QString server;
    QString lastError;

    // The word of the title bar: "off", "synced", "N waiting", "server not reachable (since ...)".
    QString text() const;
    // The icon of the state, from the compiled-in resources.
    QString iconPath() const;
};

Q_DECLARE_METATYPE(SyncStatus)
