#include "comm/cudpinterface.h"

#include "app/configmanager.h"
#include "app/logfile.h"
#include "comm/deviceframe.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {
// Foreign senders remembered for logging; beyond this many, further ones are dropped unlogged so
// that a flood of forged addresses cannot grow memory.
constexpr int kMaxLoggedSenders = 64;
} // namespace

CUdpInterface::CUdpInterface(QObject *parent) : CCommunicationInterface(parent), m_udpSocket(new QUdpSocket(this))
{
    m_udpSocket->setObjectName(QStringLiteral("udpSocket"));
    connect(m_udpSocket, &QUdpSocket::readyRead, this, &CUdpInterface::slotReadyRead);
    connect(m_udpSocket, &QUdpSocket::stateChanged, this, &CUdpInterface::slotStateChanged);
    initCommunication();
}

bool CUdpInterface::initCommunication()
{
    quint16 port = 0;
    QString ip;
    if (!ConfigManager::getInstance()->getUdpServerAddress(port, ip))
        return true;
    // An invalid address would bind every interface: bind nothing instead.
    const QHostAddress address(ip);
    if (address.isNull()) {
        qWarning().noquote()
            << QStringLiteral("udp: server address \"%1\" is not an IP address; nothing bound").arg(ip);
        postWarning(AddressNotBound);
        return true;
    }
    // Not shared: with address reuse another program could bind the same port and take every
    // datagram of the trainer.
    if (!m_udpSocket->bind(address, port, QUdpSocket::DontShareAddress)) {
        qWarning().noquote()
            << QStringLiteral("udp: %1:%2 cannot be bound: %3").arg(ip).arg(port).arg(m_udpSocket->errorString());
        postWarning(AddressNotBound);
        return true;
    }
    qDebug() << "bind successed" << port << ip;
    if (address == QHostAddress(QHostAddress::AnyIPv4) || address == QHostAddress(QHostAddress::AnyIPv6)
        || address == QHostAddress(QHostAddress::Any))
        qWarning().noquote()
            << QStringLiteral("udp: %1 binds every interface: the trainer link is open to the network").arg(ip);
    return true;
}

void CUdpInterface::sendData(const QByteArray &data)
{
    // Fetched on every send, so the address is always the configured one.
    quint16 port = 0;
    QString ip;
    if (!ConfigManager::getInstance()->getUdpClientAddress(port, ip) || !m_udpSocket)
        return;
    m_udpSocket->writeDatagram(data, QHostAddress(ip), port);
}

bool CUdpInterface::isFromClient(const QHostAddress &sender, quint16 senderPort)
{
    quint16 port = 0;
    QString ip;
    const bool configured = ConfigManager::getInstance()->getUdpClientAddress(port, ip);
    const bool sameAddress = configured && QHostAddress(ip).isEqual(sender, QHostAddress::ConvertV4MappedToIPv4);
    // Another program on the trainer's own address sends from a port of its own.
    if (sameAddress && senderPort == port)
        return true;
    const QString name =
        sameAddress ? QStringLiteral("%1:%2").arg(sender.toString()).arg(senderPort) : sender.toString();
    if (m_foreignSenders.size() < kMaxLoggedSenders && !m_foreignSenders.contains(name)) {
        m_foreignSenders.insert(name);
        const QString trainer = sameAddress ? QStringLiteral("%1:%2").arg(ip).arg(port) : ip;
        qCWarning(lcOutsideInput).noquote()
            << QStringLiteral("udp: datagrams from %1 dropped: the trainer is at \"%2\"").arg(name, trainer);
    }
    return false;
}

void CUdpInterface::slotReadyRead()
{
    // A datagram that fails its check is dropped; the ones queued behind it are still handled
    // now, not held back until some later datagram arrives.
    while (m_udpSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udpSocket->receiveDatagram();
        if (!isFromClient(datagram.senderAddress(), quint16(datagram.senderPort())))
            continue;
        const QByteArray bytes = datagram.data();
        if (DeviceFrame::checkDatagram(bytes) == DeviceFrame::DatagramVerdict::Frame)
            handOn(DeviceFrame::datagramFrame(bytes));
    }
}

void CUdpInterface::slotStateChanged(QAbstractSocket::SocketState state)
{
    if (state == QAbstractSocket::BoundState)
        emit signalStateChanged(kStateBound);
    else if (state == QAbstractSocket::ClosingState)
        emit signalStateChanged(kStateClosing);
}
