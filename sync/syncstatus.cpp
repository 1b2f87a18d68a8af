/*
 * Turns a SyncStatus into the title bar's translated text and its icon's resource path, with one
 * case per State.
 */
#include "sync/syncstatus.h"

#include <QCoreApplication>

QString SyncStatus::text() const
{
    switch (state) {
    case State::Off:
        return QCoreApplication::translate("SyncStatus", "同步关闭");
    case State::Synced:
        return QCoreApplication::translate("SyncStatus", "已同步");
    case State::Waiting:
        // The waiting count fills the %1 of the translated text.
        return QCoreApplication::translate("SyncStatus", "%1 条待同步").arg(waiting);
    case State::Unreachable: {
        // A loss of the server today shows only hh:mm; a loss on an earlier day shows yyyy-MM-dd
        // hh:mm.
        const QString since = unreachableSince.date() == QDate::currentDate()
                                  ? unreachableSince.toString(QStringLiteral("hh:mm"))
                                  : unreachableSince.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        return QCoreApplication::translate("SyncStatus", "服务器无法连接（自 %1 起）").arg(since);
    }
    }
    // Reached only for a value outside the enum, which gives an empty text.
    return {};
}

QString SyncStatus::iconPath() const
{
    switch (state) {
    case State::Off:
        return QStringLiteral(":/DependFile/Source/sync/off.png");
    case State::Synced:
        return QStringLiteral(":/DependFile/Source/sync/synced.png");
    case State::Waiting:
        return QStringLiteral(":/DependFile/Source/sync/waiting.png");
    case State::Unreachable:
        return QStringLiteral(":/DependFile/Source/sync/unreachable.png");
    }
    return {};
}
