/*
 * Makes the machine safe once the program is lost. run() reads the configuration only when the
 * watch says the motor may turn or outputs may be on. It then switches the stimulation outputs off
 * through the adapter's serial port, sends the trainer the last control record with its state set
 * to stop over the configured link, and ends the game if it is still the process that was
 * reported. Each step logs its outcome, and a failed step is logged without keeping the later ones
 * from running.
 */
#include "guardian/safetyact.h"

#include "app/configmanager.h"
#include "comm/deviceframe.h"
#include "comm/deviceprotocol.h"
#include "fes/fesframe.h"
#include "fes/fesprotocol.h"
#include "platform/processcontrol.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QSerialPort>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

constexpr int kChannelsPerDevice = 2;

// Opens a serial port 8N1 without flow control, as the program's links do.
bool openPort(QSerialPort &port, const QString &name, int baud, QString *error)
{
    port.setPortName(name);
    port.setReadBufferSize(FesProtocol::kReadBufferSize);
    if (!port.open(QIODevice::ReadWrite)) {
        *error = port.errorString();
        return false;
    }
    port.setBaudRate(baud, QSerialPort::AllDirections);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

// True once every byte has left for the system's driver within ms.
bool writeAll(QIODevice &device, const QByteArray &bytes, int ms)
{
    // A short write fails at once. Otherwise it waits for the remaining time in slices until
    // nothing is left to write or the deadline passes, so true means the bytes were handed on, not
    // that the peer received them.
    if (device.write(bytes) != bytes.size())
        return false;
    const QDeadlineTimer deadline(ms);
    while (device.bytesToWrite() > 0 && !deadline.hasExpired())
        device.waitForBytesWritten(int(deadline.remainingTime()));
    return device.bytesToWrite() == 0;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

SafetyAct::SafetyAct(platform::ProcessControl &processes) : m_processes(processes) {}

void SafetyAct::run(const Watch &watch)
{
    QElapsedTimer clock;
    clock.start();
    qInfo().noquote() << QStringLiteral("acting: motor may turn: %1, outputs may be on: %2, game: %3")
                             .arg(yesNo(watch.motorMayTurn), yesNo(watch.outputsMayBeOn))
                             .arg(watch.gamePid > 0 ? QString::number(watch.gamePid) : QStringLiteral("none"));
    // When neither hazard was reported, the configuration is not read and no port is touched; only
    // the game is dealt with.
    if (watch.motorMayTurn || watch.outputsMayBeOn) {
        ConfigManager config;
        if (!config.readConfigFile())
            qWarning().noquote() << QStringLiteral("%1 not read to its end: acting on what was read")
                                        .arg(QString::fromLatin1(ConfigManager::kConfigFilePath));
        if (watch.outputsMayBeOn)
            switchOutputsOff(config);
        if (watch.motorMayTurn)
            stopMotor(config, watch.record);
    }
    endGame(watch);
    qInfo().noquote() << QStringLiteral("done in %1 ms").arg(clock.elapsed());
}

void SafetyAct::switchOutputsOff(const ConfigManager &config)
{
    ST_SerialPortConfig portConfig;
    if (!config.getSerialPortAConfig(portConfig)) {
        qWarning().noquote() << QStringLiteral("FES: no serialPortA configured: outputs not switched off");
        return;
    }
    QByteArray frames;
    // Every channel of every device is switched to 0, making 2 × kDeviceCount switch frames
    // followed by one disconnect frame. All of them are written through one open of the port.
    for (uint8_t device = 1; device <= FesProtocol::kDeviceCount; ++device) {
        for (uint8_t channel = 1; channel <= kChannelsPerDevice; ++channel)
            frames += FesFrame::createFrame(FesFrame::switchOutputPayload(device, channel, 0));
    }
    frames += FesFrame::createFrame(FesFrame::disconnectPayload(1, 1));

    QElapsedTimer clock;
    clock.start();
    QSerialPort port;
    QString error;
    if (!openPort(port, portConfig.portName, FesProtocol::kBaudRate, &error)) {
        qWarning().noquote() << QStringLiteral("FES: adapter port %1 does not open (%2): outputs not switched off")
                                    .arg(portConfig.portName, error);
        return;
    }
    const bool written = writeAll(port, frames, kSerialWriteMs);
    port.close();
    if (written)
        qInfo().noquote() << QStringLiteral("FES: every output off and all boxes off through %1 in %2 ms")
                                 .arg(portConfig.portName)
                                 .arg(clock.elapsed());
    else
        qWarning().noquote() << QStringLiteral("FES: off frames not written to %1 within %2 ms")
                                    .arg(portConfig.portName)
                                    .arg(kSerialWriteMs);
}

void SafetyAct::stopMotor(const ConfigManager &config, const ST_BicycleParam &record)
{
    // The stop frame is the last record the program reported with only its control state changed,
    // so the trainer receives its other values unchanged.
    ST_BicycleParam stop = record;
    stop.controlState = DeviceProtocol::kControlStop;
    const QByteArray frame = DeviceFrame::wrap(DeviceFrame::bicycleParamPayload(stop));

    QElapsedTimer clock;
    clock.start();
    QString where;
    bool sent = false;
    // Values 0, 1 and 2 choose serial, UDP and TCP. Any other value sends nothing and logs the
    // number.
    const int type = config.getCommunicateType();
    switch (type) {
    case 0:
        sent = sendOverSerial(config, frame, &where);
        break;
    case 1:
        sent = sendOverUdp(config, frame, &where);
        break;
    case 2:
        sent = sendOverTcp(config, frame, &where);
        break;
    default:
        where = QStringLiteral("communicateType %1 names no link").arg(type);
        break;
    }
    if (sent)
        qInfo().noquote() << QStringLiteral("trainer: stop sent %1 in %2 ms: %3")
                                 .arg(where)
                                 .arg(clock.elapsed())
                                 .arg(QString::fromLatin1(frame.toHex(' ')));
    else
        qWarning().noquote() << QStringLiteral("trainer: stop not sent: %1").arg(where);
}

bool SafetyAct::sendOverSerial(const ConfigManager &config, const QByteArray &frame, QString *where)
{
    ST_SerialPortConfig portConfig;
    if (!config.getSerialPortConfig(portConfig)) {
        *where = QStringLiteral("no serialPort configured");
        return false;
    }
    QSerialPort port;
    QString error;
    if (!openPort(port, portConfig.portName, portConfig.baud, &error)) {
        *where = QStringLiteral("serial port %1 does not open (%2)").arg(portConfig.portName, error);
        return false;
    }
    const bool written = writeAll(port, frame, kSerialWriteMs);
    port.close();
    *where = written ? QStringLiteral("through %1").arg(portConfig.portName)
                     : QStringLiteral("%1 took no bytes within %2 ms").arg(portConfig.portName).arg(kSerialWriteMs);
    return written;
}

bool SafetyAct::sendOverUdp(const ConfigManager &config, const QByteArray &frame, QString *where)
{
    quint16 port = 0;
    QString ip;
    // An address that is missing or does not parse gives a null QHostAddress, and then nothing is
    // sent.
    const QHostAddress trainer = config.getUdpClientAddress(port, ip) ? QHostAddress(ip) : QHostAddress();
    if (trainer.isNull()) {
        *where = QStringLiteral("no udpClientAddress configured");
        return false;
    }
    // The trainer's port is copied because the next configuration call reuses port for the local
    // port.
    const quint16 trainerPort = port;

    QUdpSocket socket;
    QString from;
    // The trainer hears from the program's own address and port; the program that held the port
    // is gone, so it is taken alone. Taken by someone else, another port of the address will do.
    const QHostAddress local = config.getUdpServerAddress(port, ip) ? QHostAddress(ip) : QHostAddress();
    if (!local.isNull()) {
        // DontShareAddress makes the bind fail rather than share the port with another socket.
        if (socket.bind(local, port, QUdpSocket::DontShareAddress)) {
            from = QStringLiteral("%1:%2").arg(local.toString()).arg(port);
        } else {
            qWarning().noquote() << QStringLiteral("trainer: %1:%2 is taken (%3): sending from another port")
                                        .arg(local.toString())
                                        .arg(port)
                                        .arg(socket.errorString());
            // Port 0 lets the system choose any free port on the same address. If this bind also
            // fails, or no local address is configured, from stays empty and the log says "any
            // port".
            if (socket.bind(local, 0))
                from = QStringLiteral("%1:%2").arg(local.toString()).arg(socket.localPort());
        }
    }
    // Only a datagram written at its full length counts as sent.
    const bool sent = socket.writeDatagram(frame, trainer, trainerPort) == frame.size();
    *where = QStringLiteral("over UDP from %1 to %2:%3")
                 .arg(from.isEmpty() ? QStringLiteral("any port") : from, trainer.toString())
                 .arg(trainerPort);
    if (!sent)
        *where += QStringLiteral(" (%1)").arg(socket.errorString());
    return sent;
}

bool SafetyAct::sendOverTcp(const ConfigManager &config, const QByteArray &frame, QString *where)
{
    quint16 port = 0;
    QString ip;
    const QHostAddress trainer = config.getTcpAddress(port, ip) ? QHostAddress(ip) : QHostAddress();
    if (trainer.isNull()) {
        *where = QStringLiteral("no tcpAddress configured");
        return false;
    }
    *where = QStringLiteral("over TCP to %1:%2").arg(trainer.toString()).arg(port);
    // Up to kTcpAttempts connections are tried. A failure to connect or to write ends at once with
    // false, while a connection the trainer closes within kTcpSettleMs counts as refused and a new
    // one is tried.
    for (int attempt = 1; attempt <= kTcpAttempts; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(trainer, port);
        if (!socket.waitForConnected(kTcpConnectMs)) {
            *where += QStringLiteral(": no connection within %1 ms (%2)").arg(kTcpConnectMs).arg(socket.errorString());
            return false;
        }
        if (!writeAll(socket, frame, kTcpWriteMs)) {
            *where += QStringLiteral(": not written within %1 ms (%2)").arg(kTcpWriteMs).arg(socket.errorString());
            return false;
        }
        // A disconnect inside the settle time means the trainer dropped the connection, so the
        // frame is not counted as delivered.
        if (socket.waitForDisconnected(kTcpSettleMs)) {
            qWarning().noquote() << QStringLiteral("trainer: connection %1 closed at once by the trainer").arg(attempt);
            continue;
        }
        // What the trainer sent meanwhile is read away, so that closing does not reset the
        // connection under the frame.
        socket.readAll();
        // Closes from this side and waits up to kTcpWriteMs for the close to finish before the
        // socket is destroyed.
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(kTcpWriteMs);
        if (attempt > 1)
            *where += QStringLiteral(" (connection %1)").arg(attempt);
        return true;
    }
    *where += QStringLiteral(": the trainer closed %1 connections at once").arg(kTcpAttempts);
    return false;
}

void SafetyAct::endGame(const Watch &watch)
{
    if (watch.gamePid <= 0)
        return;
    // The game is ended only when its start time still matches the one taken when it was reported,
    // so a process that got the same pid later is left alone. A game whose start time was never
    // found is treated as gone.
    if (watch.gameStartTime == 0 || m_processes.startTimeOf(watch.gamePid) != watch.gameStartTime) {
        qInfo().noquote() << QStringLiteral("game %1 runs no more").arg(watch.gamePid);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    if (m_processes.end(watch.gamePid, watch.gameStartTime, kGameGraceMs))
        qInfo().noquote() << QStringLiteral("game %1 ended in %2 ms").arg(watch.gamePid).arg(clock.elapsed());
    else
        qWarning().noquote() << QStringLiteral("game %1 not ended: %2")
                                    .arg(watch.gamePid)
                                    .arg(QString::fromStdString(m_processes.lastError()));
}
