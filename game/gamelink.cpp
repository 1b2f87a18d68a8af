#include "game/gamelink.h"

#include "app/configmanager.h"
#include "app/logfile.h"
#include "game/gamecontrol.h"
#include "game/gamelinkmessage.h"

#include <QDebug>
#include <QTimer>
#include <QUdpSocket>

using namespace GameLinkMessage;

GameLink::GameLink(QObject *parent)
    : QObject(parent), m_socket(new QUdpSocket(this)), m_closeRepeatTimer(new QTimer(this)),
      m_gameEndTimer(new QTimer(this))
{
    m_closeRepeatTimer->setObjectName(QLatin1String(kCloseRepeatTimerName));
    m_closeRepeatTimer->setSingleShot(true);
    m_closeRepeatTimer->setInterval(kCloseRepeatMs);
    connect(m_closeRepeatTimer, &QTimer::timeout, this, &GameLink::repeatClose);

    m_gameEndTimer->setObjectName(QLatin1String(kGameEndTimerName));
    m_gameEndTimer->setSingleShot(true);
    m_gameEndTimer->setInterval(kGameEndDelayMs);
    connect(m_gameEndTimer, &QTimer::timeout, this, [this] { emit signalGameStateChanged(0); });

    readGameAddress();
    // Not shared: a program that binds the port with address reuse would take the game's reports.
    m_bound = m_socket->bind(QHostAddress(QHostAddress::LocalHost), kHostPort, QUdpSocket::DontShareAddress);
    if (m_bound) {
        qDebug().noquote() << QStringLiteral("游戏服务端口%1").arg(kHostPort);
    } else {
        qDebug().noquote() << QStringLiteral("游戏服务端口%1绑定失败").arg(kHostPort);
        // Sending would bind the socket to every interface; a loopback port keeps it local.
        m_socket->bind(QHostAddress(QHostAddress::LocalHost), 0);
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &GameLink::slotReceiveGameData);
}

void GameLink::readGameAddress()
{
    quint16 port = 0;
    QString ip;
    ConfigManager::getInstance()->getUdpGameServerAddress(port, ip);
    if (ip.isEmpty() && port == 0)
        return;
    const QHostAddress address(ip);
    // The game runs on this PC, and the link's socket is bound to loopback.
    if (port == 0 || address.isNull() || !address.isLoopback()) {
        qWarning().noquote() << QStringLiteral(
                                    "game link: udpGameServerAddress \"%1\" port %2 is no loopback address and port; "
                                    "the game is taken at 127.0.0.1:%3")
                                    .arg(ip.left(64))
                                    .arg(port)
                                    .arg(kGamePort);
        return;
    }
    m_gameAddress = address;
    m_gamePort = port;
}

void GameLink::sendGameData(const ST_GameLiveData &record)
{
    ST_GameLiveData message = record;
    message.msgID = kLiveDataMsgID;
    send(liveData(message, GameControl::getInstance()->getCurrentGameID()));
}

void GameLink::sendGameStart()
{
    send(gameState(kStateStart));
}

void GameLink::sendGamePause()
{
    send(gameState(kStatePause));
}

void GameLink::sendGameClose()
{
    send(gameState(kStateClose));
    // No game runs that could report its end: the end is reported after the same delay, or the
    // training page would stay up with nothing to close it.
    if (!m_gameRunning) {
        m_gameEndTimer->start();
        return;
    }
    // One repetition at a time, however many ways out of a training ask for the close.
    m_closeRepeatTimer->start();
}

void GameLink::newGameStarting()
{
    // The end of a game closed before is no news about the one starting now.
    if (m_gameEndTimer->isActive() || m_closeRepeatTimer->isActive())
        qDebug().noquote() << QStringLiteral("a new game starts: the earlier game's pending end is dropped");
    m_gameEndTimer->stop();
    m_closeRepeatTimer->stop();
}

void GameLink::gameVanished()
{
    if (!m_gameRunning)
        return;
    qWarning().noquote() << QStringLiteral("the game ended without reporting it");
    gameEnded();
}

void GameLink::gameEnded()
{
    m_gameRunning = false;
    m_closeRepeatTimer->stop();
    m_gameEndTimer->start();
}

void GameLink::repeatClose()
{
    if (!m_gameRunning)
        return;
    qDebug().noquote() << QStringLiteral("再次发送关闭指令");
    sendGameClose();
}

void GameLink::send(const QByteArray &message)
{
    m_socket->writeDatagram(message, m_gameAddress, m_gamePort);
}

void GameLink::slotReceiveGameData()
{
    QByteArray buffer;
    // The socket announces the datagrams left over again at the next turn of the event loop.
    for (int turn = 0; turn < kMaxDatagramsPerTurn && m_socket->hasPendingDatagrams(); ++turn) {
        const qint64 size = m_socket->pendingDatagramSize();
        // Oversized datagrams are read only as far as the limit, which drops the rest of them.
        buffer.resize(int(qBound<qint64>(0, size, kMaxDatagramSize + 1)));
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 read = m_socket->readDatagram(buffer.data(), buffer.size(), &sender, &senderPort);
        if (read < 0)
            break;
        buffer.resize(int(read));
        ++m_received;
        handleDatagram(buffer, sender, senderPort, size);
    }
}

void GameLink::handleDatagram(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort, qint64 size)
{
    // Any program on this PC can send to the port; only the game's own socket is heard.
    if (!sender.isEqual(m_gameAddress, QHostAddress::ConvertV4MappedToIPv4) || senderPort != m_gamePort) {
        logDropped(QStringLiteral("游戏端口收到外来数据报，已丢弃：%1:%2").arg(sender.toString()).arg(senderPort));
        return;
    }
    // An oversized datagram arrives cut one byte past the limit, which read() refuses.
    const Incoming incoming = read(datagram);
    switch (incoming.status) {
    case Incoming::Status::TooLarge:
        logDropped(QStringLiteral("游戏数据报过大，已丢弃：%1").arg(size));
        return;
    case Incoming::Status::RepeatedKey:
        logDropped(QStringLiteral("游戏数据报键重复，已丢弃"));
        return;
    case Incoming::Status::JsonError:
        logDropped(QStringLiteral("jsonError.error %1").arg(incoming.jsonError));
        return;
    case Incoming::Status::Message:
        break;
    }
    if (incoming.msgID == kGameRunningMsgID) {
        m_gameRunning = true;
        emit signalGameStateChanged(1);
    } else if (incoming.msgID == kGameEndedMsgID) {
        gameEnded();
    }
}

void GameLink::logDropped(const QString &line)
{
    ++m_dropped;
    // Any sender can cause these as often as it likes: the log file keeps them to a budget.
    qCDebug(lcOutsideInput).noquote() << line;
}
