#include "sync/syncsettings.h"

#include "app/configmanager.h"

#include <QHostInfo>
#include <QSqlDatabase>

SyncSettings SyncSettings::fromConfig(const ST_DataBaseConfig &config)
{
    SyncSettings settings;
    settings.host = config.IP.trimmed();
    // Earlier programs shipped a loopback address with port 0 as a blank: such a file names no server.
    const bool loopback = settings.host == QLatin1String("127.0.0.1") || settings.host == QLatin1String("::1")
                          || settings.host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    if (loopback && config.port == 0)
        settings.host.clear();
    if (config.port != 0)
        settings.port = config.port;
    settings.userName = config.userName;
    settings.password = config.password;
    if (!config.name.trimmed().isEmpty())
        settings.database = config.name.trimmed();
    settings.trainer = config.trainer.trimmed().isEmpty() ? QHostInfo::localHostName() : config.trainer.trimmed();
    const QString mode = config.sslMode.trimmed().toLower();
    if (!mode.isEmpty())
        settings.sslMode = mode;
    return settings;
}

QString SyncSettings::describe() const
{
    const QString user = userName.isEmpty() ? QString() : userName + QLatin1Char('@');
    return QStringLiteral("%1%2:%3/%4").arg(user, host).arg(port).arg(database);
}

void SyncSettings::applyTo(QSqlDatabase &db) const
{
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(database);
    db.setUserName(userName);
    db.setPassword(password);
    // A dead server is noticed within seconds, never by the pages: they do not wait for it.
    QStringList options{QStringLiteral("connect_timeout=5"), QStringLiteral("keepalives_idle=15"),
                        QStringLiteral("keepalives_interval=5"), QStringLiteral("keepalives_count=3"),
                        QStringLiteral("application_name=rotaflex"),
                        // A server that hangs holds the worker, and the program's end, for a bounded time.
                        QStringLiteral("options='-c statement_timeout=120000 -c lock_timeout=60000'")};
    static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    options << QStringLiteral("sslmode=%1").arg(modes.contains(sslMode) ? sslMode : QStringLiteral("prefer"));
    db.setConnectOptions(options.join(QLatin1Char(';')));
}
