/*
 * Runs a private PostgreSQL cluster: start finds the newest installed server programs, picks a
 * free loopback port, creates the cluster with initdb and starts it through restart. stop, restart
 * and psql rely on m_bin, m_port and m_asPostgres, which start sets, so start comes first. Every
 * program goes through run, which leaves the reason for a failure in m_error. The destructor stops
 * a running server in immediate mode.
 */
#include "pgserver.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>

#include <unistd.h>

namespace {

QString postgresBin()
{
    // Version folders are sorted by number, highest first, so "16" comes before "9", which a text
    // sort would reverse; the first folder holding both initdb and pg_ctl wins, and an empty
    // string means none.
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : versions) {
        const QString bin = root.filePath(version + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

} // namespace

PgServer::PgServer() : m_dir(QStringLiteral("/tmp/rotaflex-pg-XXXXXX")) {}

PgServer::~PgServer()
{
    if (m_running)
        stop(QStringLiteral("immediate"));
}

// Output and errors are merged and trimmed into *out, even when the program fails. A program still
// running after 60 s is killed and counts as failed, as does a crash or a nonzero exit code.
bool PgServer::run(const QString &program, const QStringList &arguments, QString *out, bool asOwner)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_dir.path());
    // When the test runs as root, programs that touch the cluster are run as the user postgres
    // through runuser; asOwner false keeps root, as for chown.
    if (m_asPostgres && asOwner) {
        QStringList wrapped{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program};
        process.start(QStringLiteral("runuser"), wrapped + arguments);
    } else {
        process.start(program, arguments);
    }
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        m_error = program + QStringLiteral(" did not end");
        return false;
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (out)
        *out = output.trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("%1 failed: %2").arg(QFileInfo(program).fileName(), output.trimmed());
        return false;
    }
    return true;
}

bool PgServer::start(QString *why)
{
    m_bin = postgresBin();
    if (m_bin.isEmpty()) {
        *why = QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql (package postgresql)");
        return false;
    }
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no folder under /tmp for the cluster");
        return false;
    }
    // Root must hand the folder to postgres before initdb, which then runs as postgres and writes
    // into it.
    m_asPostgres = geteuid() == 0;
    if (m_asPostgres
        && !run(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), m_dir.path()}, nullptr, false)) {
        *why = QStringLiteral("the cluster folder cannot be given to the user postgres: ") + m_error;
        return false;
    }
    {
        // Listening on port 0 lets the system pick a free port; the probe closes at the end of the
        // block so the server can bind it.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            *why = QStringLiteral("no free port on 127.0.0.1");
            return false;
        }
        m_port = probe.serverPort();
    }
    // Local socket logins are trusted, while TCP logins need a password.
    if (!run(m_bin + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-U"),
              QStringLiteral("postgres"), QStringLiteral("--auth-local=trust"),
              QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--no-sync")})) {
        *why = QStringLiteral("initdb: ") + m_error;
        return false;
    }
    if (!restart()) {
        *why = m_error;
        return false;
    }
    return true;
}

bool PgServer::restart()
{
    // -k puts the unix socket in the temporary folder; fsync and full-page writes are off.
    const QString options =
        QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off -c full_page_writes=off")
            .arg(m_port)
            .arg(m_dir.path());
    // -w makes pg_ctl return only once the server accepts connections, or fail after 30 s; the
    // server log goes to server.log in the folder.
    m_running = run(m_bin + QStringLiteral("/pg_ctl"),
                    {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"),
                     QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                     m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-o"), options});
    return m_running;
}

bool PgServer::stop(const QString &mode)
{
    const bool ok =
        run(m_bin + QStringLiteral("/pg_ctl"), {QStringLiteral("stop"), QStringLiteral("-w"), QStringLiteral("-m"),
                                                mode, QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data"))});
    // A successful stop clears m_running; a failed one leaves it as it was.
    m_running = !ok && m_running;
    return ok;
}

bool PgServer::psql(const QString &database, const QString &sql, QString *out)
{
    // -h with the folder path connects through the unix socket, which is trusted, so no password
    // is needed. -X skips any psqlrc, and ON_ERROR_STOP makes a failing statement a nonzero exit,
    // which run reports as false.
    return run(m_bin + QStringLiteral("/psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-At"), QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), m_dir.path(), QStringLiteral("-p"),
                QString::number(m_port), QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"),
                database, QStringLiteral("-c"), sql},
               out, false);
}
