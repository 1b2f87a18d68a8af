/*
 * Carries frames between the simulator and the host over one transport, chosen by the open call
 * that is made. Over UDP each datagram is a whole host frame. Over a pseudo-terminal or a single
 * TCP client, the byte stream goes through m_cutter, which splits it at the host's start and end
 * bytes. Incoming frames leave as frameReceived and link events as notice. Outgoing payloads are
 * wrapped by MachineFrame in the form the transport needs, and m_kind, set by the open calls,
 * steers every later switch.
 */
#include "trainerlink.h"

#include "comm/deviceprotocol.h"
#include "machineframe.h"
#include "tools/simcommon/ptyendpoint.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

// The cutter is always set up for host frames, but only the pty and TCP paths feed it.
TrainerLink::TrainerLink(QObject *parent)
    : QObject(parent), m_cutter(DeviceProtocol::kHostStart, DeviceProtocol::kHostEnd, DeviceProtocol::kHostMaxLength)
{}

// The socket is parented to this link, so a failed bind leaves it to be deleted with the link;
// m_kind is set only after the bind succeeds.
bool TrainerLink::openUdp(const QHostAddress &bindAddress, quint16 bindPort, const QHostAddress &peer, quint16 peerPort)
{
    m_udp = new QUdpSocket(this);
    if (!m_udp->bind(bindAddress, bindPort)) {
        m_error = QStringLiteral("cannot bind UDP %1:%2: %3")
                      .arg(bindAddress.toString())
                      .arg(bindPort)
                      .arg(m_udp->errorString());
        return false;
    }
    m_peer = peer;
    m_peerPort = peerPort;
    m_kind = Kind::Udp;
    connect(m_udp, &QUdpSocket::readyRead, this, &TrainerLink::readUdp);
    return true;
}

bool TrainerLink::openSerial(const QString &linkPath)
{
    m_pty = new PtyEndpoint(this);
    m_kind = Kind::Serial;
    if (!m_pty->open(linkPath)) {
        m_error = m_pty->error();
        return false;
    }
    // Pty bytes go to feedStream like TCP bytes; each outputDropped signal becomes one notice.
    connect(m_pty, &PtyEndpoint::received, this, &TrainerLink::feedStream);
    connect(m_pty, &PtyEndpoint::outputDropped, this,
            [this] { emit notice(QStringLiteral("pty full, output dropped until the host reads")); });
    return true;
}

// Only starts listening; clients arrive later through acceptTcpClient.
bool TrainerLink::openTcp(const QHostAddress &address, quint16 port)
{
    m_tcpServer = new QTcpServer(this);
    if (!m_tcpServer->listen(address, port)) {
        m_error = QStringLiteral("cannot listen on TCP %1:%2: %3")
                      .arg(address.toString())
                      .arg(port)
                      .arg(m_tcpServer->errorString());
        return false;
    }
    m_kind = Kind::Tcp;
    connect(m_tcpServer, &QTcpServer::newConnection, this, &TrainerLink::acceptTcpClient);
    return true;
}

QString TrainerLink::ptyPath() const
{
    return m_pty ? m_pty->ptyPath() : QString();
}

QString TrainerLink::linkPath() const
{
    return m_pty ? m_pty->linkPath() : QString();
}

QString TrainerLink::description() const
{
    switch (m_kind) {
    case Kind::Udp:
        // Uses the socket's bound address and port, so a bind to port 0 shows the port actually
        // chosen.
        return QStringLiteral("udp: bound %1:%2, sending to %3:%4")
            .arg(m_udp->localAddress().toString())
            .arg(m_udp->localPort())
            .arg(m_peer.toString())
            .arg(m_peerPort);
    case Kind::Serial:
        return QStringLiteral("pty: %1").arg(ptyPath());
    case Kind::Tcp:
        return QStringLiteral("tcp: listening on %1:%2%3")
            .arg(m_tcpServer->serverAddress().toString())
            .arg(m_tcpServer->serverPort())
            .arg(m_tcpClient ? QStringLiteral(", client %1:%2")
                                   .arg(m_tcpClient->peerAddress().toString())
                                   .arg(m_tcpClient->peerPort())
                             : QStringLiteral(", no client"));
    case Kind::None:
        break;
    }
    return QStringLiteral("no link");
}

// 0 for a serial link or no link; after a bind or listen on port 0 this is the real port.
quint16 TrainerLink::localPort() const
{
    if (m_kind == Kind::Udp)
        return m_udp->localPort();
    if (m_kind == Kind::Tcp)
        return m_tcpServer->serverPort();
    return 0;
}

// Wraps the payload for the transport: a datagram for UDP, a stream frame for pty and TCP.
// m_framesSent counts only payloads handed to a transport; with TCP and no client, or no link,
// nothing is sent or counted.
void TrainerLink::sendPayload(const QByteArray &payload)
{
    switch (m_kind) {
    case Kind::Udp:
        m_udp->writeDatagram(MachineFrame::datagram(payload), m_peer, m_peerPort);
        break;
    case Kind::Serial:
        m_pty->write(MachineFrame::streamFrame(payload));
        break;
    case Kind::Tcp:
        if (!m_tcpClient)
            return;
        m_tcpClient->write(MachineFrame::streamFrame(payload));
        break;
    case Kind::None:
        return;
    }
    ++m_framesSent;
}

// Writes the bytes exactly as given, with no frame around them and no count in m_framesSent.
void TrainerLink::sendRaw(const QByteArray &bytes)
{
    switch (m_kind) {
    case Kind::Udp:
        m_udp->writeDatagram(bytes, m_peer, m_peerPort);
        break;
    case Kind::Serial:
        m_pty->write(bytes);
        break;
    case Kind::Tcp:
        if (m_tcpClient)
            m_tcpClient->write(bytes);
        break;
    case Kind::None:
        break;
    }
}

void TrainerLink::readUdp()
{
    // Over UDP every datagram is one host frame.
    while (m_udp->hasPendingDatagrams()) {
        // No cutting here: a datagram holding several frames, or part of one, is passed on whole
        // as one frame.
        const QByteArray datagram = m_udp->receiveDatagram().data();
        ++m_framesReceived;
        emit frameReceived(datagram);
    }
}

void TrainerLink::feedStream(const QByteArray &bytes)
{
    const QList<QByteArray> frames = m_cutter.feed(bytes);
    // Reports only the bytes dropped since the last notice: if the cutter's total goes from 3 to
    // 10, the notice says 7.
    if (m_cutter.droppedBytes() != m_reportedDrops) {
        emit notice(
            QStringLiteral("rx skipped %1 bytes outside frames").arg(m_cutter.droppedBytes() - m_reportedDrops));
        m_reportedDrops = m_cutter.droppedBytes();
    }
    for (const QByteArray &frame : frames) {
        ++m_framesReceived;
        emit frameReceived(frame);
    }
}

void TrainerLink::acceptTcpClient()
{
    // Drains every pending connection in one call; while a client is held, each newcomer is told
    // so in a notice, aborted and deleted later.
    while (QTcpSocket *socket = m_tcpServer->nextPendingConnection()) {
        if (m_tcpClient) {
            emit notice(QStringLiteral("tcp: refused %1:%2, a client is connected")
                            .arg(socket->peerAddress().toString())
                            .arg(socket->peerPort()));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_tcpClient = socket;
        // Clearing the cutter drops any half frame left by the previous client, so it is not
        // joined to the new client's first bytes.
        m_cutter.clear();
        connect(socket, &QTcpSocket::readyRead, this, &TrainerLink::readTcp);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            emit notice(QStringLiteral("tcp: client disconnected"));
            // The comparison keeps a late disconnect from an older socket from clearing a newer
            // client.
            if (m_tcpClient == socket)
                m_tcpClient = nullptr;
            socket->deleteLater();
        });
        emit notice(QStringLiteral("tcp: client %1:%2 connected")
                        .arg(socket->peerAddress().toString())
                        .arg(socket->peerPort()));
    }
}

void TrainerLink::readTcp()
{
    // The guard covers a readyRead arriving after the client has been cleared.
    if (m_tcpClient)
        feedStream(m_tcpClient->readAll());
}
