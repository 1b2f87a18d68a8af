#pragma once

#include <QString>
#include <QtGlobal>

struct ST_DataBaseConfig;
class QSqlDatabase;

// How this trainer reaches the clinic server: the `dataBase` element of config.xml with its
// defaults. An empty address leaves the program on its own SQLite file.
struct SyncSettings
{
    static constexpr const char *kDefaultDatabase = "rotaflex";
    static constexpr quint16 kDefaultPort = 5432;

    QString host;
    quint16 port = kDefaultPort;
    QString userName;
    // Empty: libpq looks in the PostgreSQL password file (PGPASSFILE or ~/.pgpass).
    QString password;
    QString database = QLatin1String(kDefaultDatabase);
    QString trainer;
    // libpq's sslmode: "prefer" takes TLS when the server offers it, "require" insists.
    QString sslMode = QStringLiteral("prefer");

    static SyncSettings fromConfig(const ST_DataBaseConfig &config);

    bool enabled() const { return !host.trimmed().isEmpty(); }
    // "user@host:port/database", without the password.
    QString describe() const;
    // Applies everything to a QPSQL connection (not opened).
    void applyTo(QSqlDatabase &db) const;
};
