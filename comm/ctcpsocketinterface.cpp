/*
 * Keeps a TCP connection to the lower machine at the configured address, retrying while it is down
 * and cutting the byte stream into frames. The constructor wires the socket and two timers, then
 * calls initCommunication, which starts the repeating reconnect timer and tries at once. Each try
 * arms a single-shot connect timer. A successful connect stops both timers, while an error or a
 * disconnect restarts the reconnect timer. m_lastError holds the last error name reported, so each
 * name is emitted once until a connect clears it with an empty name.
 */
#include "comm/ctcpsocketinterface.h"

#include "app/configmanager.h"
#include "comm/deviceprotocol.h"

#include <QDebug>
#include <QHostAddress>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QTimer>

CTcpSocketInterface::CTcpSocketInterface(QObject *parent)
    : CCommunicationInterface(parent), m_tcpSocket(new QTcpSocket(this)), m_reconnectTimer(new QTimer(this)),
      m_connectTimer(new QTimer(this)),
      m_cutter(DeviceProtocol::kStreamStart, DeviceProtocol::kStreamEnd, DeviceProtocol::kMachineMaxLength)
{
    m_tcpSocket->setObjectName(QStringLiteral("tcpSocket"));
    m_reconnectTimer->setObjectName(QStringLiteral("reconnectTimer"));
    m_connectTimer->setObjectName(QStringLiteral("connectTimer"));
    connect(m_tcpSocket, &QTcpSocket::readyRead, this, &CTcpSocketInterface::slotReadyRead);
    connect(m_tcpSocket, &QTcpSocket::connected, this, &CTcpSocketInterface::slotConnected);
    connect(m_tcpSocket, &QTcpSocket::disconnected, this, &CTcpSocketInterface::slotDisconnected);
    connect(m_tcpSocket, &QTcpSocket::errorOccurred, this, &CTcpSocketInterface::slotError);
    m_reconnectTimer->setInterval(kReconnectIntervalMs);
    connect(m_reconnectTimer, &QTimer::timeout, this, &CTcpSocketInterface::slotReconnect);
    m_connectTimer->setSingleShot(true);
    m_connectTimer->setInterval(kConnectTimeoutMs);
    connect(m_connectTimer, &QTimer::timeout, this, &CTcpSocketInterface::slotConnectTimeout);
    initCommunication();
}

bool CTcpSocketInterface::initCommunication()
{
    quint16 port = 0;
    QString ip;
    // Without a configured address nothing starts: no timer runs and no warning is posted, so the
    // link stays down until initCommunication is called again.
    if (!ConfigManager::getInstance()->getTcpAddress(port, ip))
        return false;
    // Started before the first try, so a try that fails at once is still retried on the next tick.
    m_reconnectTimer->start();
    slotReconnect();
    return true;
}

void CTcpSocketInterface::slotReconnect()
{
    // Any state other than unconnected means a try or a connection is already under way, and a
    // timer tick then does nothing.
    if (m_tcpSocket->state() != QAbstractSocket::UnconnectedState)
        return;
    quint16 port = 0;
    QString ip;
    // The address is read again on each try, so a changed configuration takes effect from the next
    // try on.
    if (!ConfigManager::getInstance()->getTcpAddress(port, ip))
        return;
    // Bytes left over from the previous connection must not be joined to the first bytes of the
    // new one.
    m_cutter.clear();
    // Armed before connecting; it fires once after kConnectTimeoutMs unless slotConnected stops it
    // first.
    m_connectTimer->start();
    m_tcpSocket->connectToHost(ip, port);
}

void CTcpSocketInterface::slotConnectTimeout()
{
    const QAbstractSocket::SocketState state = m_tcpSocket->state();
    // By the time the timeout fires, the socket may already be connected or may have failed on its
    // own; only a try still looking up or connecting is cut short.
    if (state != QAbstractSocket::HostLookupState && state != QAbstractSocket::ConnectingState)
        return;
    // A peer that never answers would hold the socket in its connecting state for minutes.
    m_tcpSocket->abort();
    // Reported through the same path as socket errors, which also restarts the reconnect timer
    // because the socket is no longer connected.
    slotError(QAbstractSocket::SocketTimeoutError);
}

void CTcpSocketInterface::sendData(const QByteArray &data)
{
    // Bytes sent while the socket is not connected are dropped, not queued.
    if (m_tcpSocket && m_tcpSocket->state() == QAbstractSocket::ConnectedState)
        m_tcpSocket->write(data);
}

void CTcpSocketInterface::slotReadyRead()
{
    const QList<QByteArray> frames = m_cutter.feed(m_tcpSocket->readAll());
    for (const QByteArray &frame : frames)
        handOn(frame);
}

void CTcpSocketInterface::slotConnected()
{
    // The reconnect timer is started again only by a disconnect or an error.
    m_reconnectTimer->stop();
    m_connectTimer->stop();
    // A peer that vanishes without closing (cable pulled) is noticed by the keep-alive probes.
    m_tcpSocket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    qDebug() << "tcp connected" << m_tcpSocket->peerAddress().toString() << m_tcpSocket->peerPort();
    // An empty name tells receivers the link is fine again; it is sent only if an error was
    // reported since the last connect.
    if (!m_lastError.isEmpty()) {
        m_lastError.clear();
        emit signalDisplayError(QString());
    }
}

void CTcpSocketInterface::slotDisconnected()
{
    // Restarting an active timer only resets its interval; slotReconnect still waits until the
    // socket is unconnected.
    m_reconnectTimer->start();
}

QString CTcpSocketInterface::errorName(QAbstractSocket::SocketError error)
{
    // Gives the enumerator's own name, e.g. ConnectionRefusedError; a value with no enumerator
    // gives an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error));
}

void CTcpSocketInterface::slotError(QAbstractSocket::SocketError error)
{
    const QString name = errorName(error);
    // Errors can arrive while the reconnect timer is stopped after a connect; starting it here
    // keeps the retries going whenever the socket is not connected.
    if (!m_reconnectTimer->isActive() && m_tcpSocket->state() != QAbstractSocket::ConnectedState)
        m_reconnectTimer->start();
    // A refused connect repeats every second; report a name once, not every retry.
    if (name == m_lastError)
        return;
    // Example: two refused tries in a row emit ConnectionRefusedError once, while a timeout in
    // between makes each name be emitted again.
    m_lastError = name;
    emit signalDisplayError(name);
}

void CTcpSocketInterface::flush(int msecs)
{
    // Returns at once when nothing is queued or the socket is closed; otherwise it blocks for up
    // to msecs.
    if (m_tcpSocket && m_tcpSocket->isOpen() && m_tcpSocket->bytesToWrite() > 0)
        m_tcpSocket->waitForBytesWritten(msecs);
}
