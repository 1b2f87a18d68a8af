#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away PostgreSQL server for one test: a cluster made by initdb in a folder under /tmp,
// listening on 127.0.0.1 only (and a unix socket in that folder), run as the user "postgres"
// when the test runs as root (PostgreSQL refuses root). Stopped and removed with the object.
class PgServer
{
public:
    PgServer();
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // Makes and starts the cluster; false with the reason (to skip with) when it cannot.
    bool start(QString *why);
    // "fast" ends the connections cleanly, "immediate" is a crash.
    bool stop(const QString &mode = QStringLiteral("fast"));
    bool restart();
    bool isRunning() const { return m_running; }
    quint16 port() const { return m_port; }
    // Runs SQL as the superuser "postgres" in the database; the output of psql -At in *out.
    bool psql(const QString &database, const QString &sql, QString *out = nullptr);
    QString lastError() const { return m_error; }

private:
    bool run(const QString &program, const QStringList &arguments, QString *out = nullptr, bool asOwner = true);

    QTemporaryDir m_dir;
    QString m_bin;
    quint16 m_port = 0;
    bool m_running = false;
    bool m_asPostgres = false;
    QString m_error;
};
