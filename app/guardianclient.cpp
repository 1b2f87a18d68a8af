/*
 * Starts a separate guardian process and connects to it over a local socket whose name is unique
 * to this process and start. It then keeps the guardian informed with lines for the hazard state,
 * the training record and the game's process id. Each setter caches its value and sends only
 * changes, and connected() replays the cache, so a late connection still receives the latest
 * state. Connection attempts retry on a short single-shot timer until a deadline. Failures, a lost
 * connection and stalled writes all go through fail(), which logs the first one and drops the
 * socket; after that every send does nothing.
 */
#include "app/guardianclient.h"

#include "guardian/guardianprotocol.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <cstring>

namespace {

// Starts of a guardian in this process, so that no two guardians of it ever share a name.
std::atomic<int> g_starts{0};

} // namespace

GuardianClient::GuardianClient(QObject *parent) : QObject(parent), m_retryTimer(new QTimer(this))
{
    // Single-shot: each retry is armed anew when the socket returns to the unconnected state, so
    // at most one attempt is pending.
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(kConnectRetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, &GuardianClient::tryConnect);
}

GuardianClient::~GuardianClient()
{
    if (!m_socket)
        return;
    // Disconnecting first keeps the state handler from calling lost() on an object being destroyed
    // when abort() below changes the state.
    disconnect(m_socket, nullptr, this, nullptr);
    // What the system takes without waiting still goes out, so the guardian acts on the latest
    // state; then the connection ends as a death would end it.
    m_socket->flush();
    m_socket->abort();
}

bool GuardianClient::start(const QString &program)
{
    // While a socket exists, whether connecting or connected, a second start does nothing and
    // reports success.
    if (m_socket)
        return true;
    QString path = program;
    if (path.isEmpty()) {
        path = QCoreApplication::applicationDirPath() + QStringLiteral("/rotaflex-guardian");
#ifdef Q_OS_WIN
        path += QStringLiteral(".exe");
#endif
    }
    // Reset here so that a new start after a failure logs its own failure.
    m_failed = false;
    m_wasConnected = false;
    m_guardianPid = 0;
    const QFileInfo file(path);
    if (!file.isFile() || !file.isExecutable()) {
        fail(QStringLiteral("no guardian program at %1: the program runs without one").arg(path));
        return false;
    }
    // g_starts grows with every start, so a restart in the same process never reuses the earlier
    // name.
    m_serverName = GuardianProtocol::serverName(QCoreApplication::applicationPid(), ++g_starts);
    qint64 pid = 0;
    if (!QProcess::startDetached(file.absoluteFilePath(),
                                 {m_serverName, QString::number(QCoreApplication::applicationPid())},
                                 QDir::currentPath(), &pid)) {
        fail(QStringLiteral("%1 did not start: the program runs without a guardian").arg(path));
        return false;
    }
    m_guardianPid = pid;
    m_socket = new QLocalSocket(this);
    connect(m_socket, &QLocalSocket::connected, this, &GuardianClient::connected);
    // Errors come before the socket is unconnected again; the state says when to retry.
    connect(m_socket, &QLocalSocket::stateChanged, this, [this](QLocalSocket::LocalSocketState state) {
        if (state != QLocalSocket::UnconnectedState)
            return;
        // m_wasConnected tells a lost connection, which is final, apart from an attempt that found
        // no server yet, which is retried.
        if (m_wasConnected)
            lost();
        else if (!m_retryTimer->isActive())
            m_retryTimer->start(); // before the guardian listens, a connect finds no server
    });
    // The deadline runs from launch. At 20 ms per retry that allows about 500 attempts in 10000
    // ms.
    m_connectDeadline = QDeadlineTimer(kConnectLimitMs);
    tryConnect();
    return true;
}

bool GuardianClient::isConnected() const
{
    return m_socket && m_socket->state() == QLocalSocket::ConnectedState;
}

void GuardianClient::tryConnect()
{
    // The timer can fire after the socket was dropped or while an attempt is still under way.
    if (!m_socket || m_socket->state() != QLocalSocket::UnconnectedState)
        return;
    if (m_connectDeadline.hasExpired()) {
        fail(QStringLiteral("guardian %1 did not take the connection within %2 ms: the program runs without one")
                 .arg(m_guardianPid)
                 .arg(kConnectLimitMs));
        return;
    }
    m_socket->connectToServer(m_serverName);
}

void GuardianClient::connected()
{
    m_retryTimer->stop();
    m_wasConnected = true;
    qInfo().noquote() << QStringLiteral("guardian %1 watches this program on %2").arg(m_guardianPid).arg(m_serverName);
    // The hazard line always goes out, even at its false/false defaults. The record goes only once
    // set, and the game only while its id is positive.
    send(GuardianProtocol::hazardLine(m_motorMayTurn, m_outputsMayBeOn));
    if (m_recordSet)
        send(GuardianProtocol::recordLine(m_record));
    if (m_gamePid > 0)
        send(GuardianProtocol::gameLine(m_gamePid));
    emit signalConnected();
}

void GuardianClient::lost()
{
    fail(QStringLiteral("guardian %1 ended: the program runs on without one").arg(m_guardianPid));
}

void GuardianClient::send(const QByteArray &line)
{
    if (!isConnected())
        return;
    m_socket->write(line);
    // Into the system at once: a death right after a change must leave the guardian knowing it.
    m_socket->flush();
    // If the guardian stops reading, unsent bytes pile up past 64 KiB and the guardian is given
    // up.
    if (m_socket->bytesToWrite() > kMaxUnsentBytes)
        fail(QStringLiteral("guardian %1 reads nothing: the program runs on without one").arg(m_guardianPid));
}

void GuardianClient::setHazard(bool motorMayTurn, bool outputsMayBeOn)
{
    // Before the connection is made the cache still updates and send() returns early; connected()
    // sends the value later.
    if (motorMayTurn == m_motorMayTurn && outputsMayBeOn == m_outputsMayBeOn)
        return;
    m_motorMayTurn = motorMayTurn;
    m_outputsMayBeOn = outputsMayBeOn;
    send(GuardianProtocol::hazardLine(motorMayTurn, outputsMayBeOn));
}

void GuardianClient::setTrainerRecord(const ST_BicycleParam &param)
{
    // The whole record is compared byte by byte. The first call always stores and sends.
    if (m_recordSet && std::memcmp(&param, &m_record, sizeof param) == 0)
        return;
    m_record = param;
    m_recordSet = true;
    send(GuardianProtocol::recordLine(param));
}

void GuardianClient::setGameProcess(qint64 pid)
{
    // A negative id is treated as 0, meaning no game.
    pid = qMax<qint64>(0, pid);
    if (pid == m_gamePid)
        return;
    m_gamePid = pid;
    send(GuardianProtocol::gameLine(pid));
}

void GuardianClient::goodbye()
{
    m_retryTimer->stop();
    if (!m_socket)
        return;
    // Without a connection there is no one to tell, so the socket is just dropped.
    if (isConnected()) {
        m_socket->write(GuardianProtocol::byeLine());
        m_socket->flush();
        const QDeadlineTimer deadline(kGoodbyeFlushMs);
        // Waits in slices of the remaining time until every byte is written or 200 ms have passed.
        while (m_socket->bytesToWrite() > 0 && !deadline.hasExpired())
            m_socket->waitForBytesWritten(int(deadline.remainingTime()));
        if (m_socket->bytesToWrite() > 0)
            qWarning().noquote()
                << QStringLiteral("guardian %1: goodbye not sent within %2 ms").arg(m_guardianPid).arg(kGoodbyeFlushMs);
        else
            qInfo().noquote() << QStringLiteral("guardian %1 told goodbye").arg(m_guardianPid);
    }
    // A guardian that was not reached yet ends by itself once this program is gone.
    dropSocket();
}

void GuardianClient::fail(const QString &why)
{
    m_retryTimer->stop();
    if (!m_failed)
        qWarning().noquote() << QStringLiteral("guardian: ") + why;
    m_failed = true;
    dropSocket();
}

void GuardianClient::dropSocket()
{
    if (!m_socket)
        return;
    // m_socket is cleared before abort() so that isConnected() and send() see no socket.
    // deleteLater is used because this can run inside the socket's own stateChanged handler,
    // through lost().
    QLocalSocket *socket = m_socket;
    m_socket = nullptr;
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}
