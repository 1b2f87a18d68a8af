/*
 * Drives the serial link to the FES adapter and keeps the program's picture of its boxes and
 * channels. Outgoing commands are built by FesFrame and written by sendCommand; incoming bytes are
 * cut into frames and handled later from the event loop, where replies update connection flags,
 * battery levels and found boxes. A reconnect timer reopens a vanished port or starts connecting
 * one unconnected found box per tick. Per channel, m_maybeOn and m_offPending record what may
 * stimulate and which offs could not be delivered; owed offs are resent when the port reopens and
 * when a box reports connected, and markMaybeOn raises signalOutputsMayBeOnChanged whenever the
 * combined answer changes.
 */
#include "fes/feslink.h"

#include "app/configmanager.h"
#include "database/bledevice.h"
#include "database/cdatabaseinterface.h"
#include "fes/channelmap.h"
#include "fes/fesprotocol.h"
#include "fes/qtserialportsource.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QTimer>
#include <QtGlobal>

using namespace FesProtocol;
using ChannelMap::channelOf;
using ChannelMap::deviceOf;
using ChannelMap::indexOf;

namespace {

bool isDevice(int device)
{
    return device >= 1 && device <= kDeviceCount;
}

size_t slot(int device)
{
    return size_t(device - 1);
}

} // namespace

// A null source falls back to the operating system's port list; the cutter is given the start and
// end bytes and the largest payload size.
FesLink::FesLink(std::unique_ptr<SerialPortSource> ports, QObject *parent)
    : QObject(parent), m_portSource(ports ? std::move(ports) : std::make_unique<QtSerialPortSource>()),
      m_cutter(kStart, kEnd, kAdapterMaxPayload)
{
    // Named so that queued connections and signal spies of other parts can carry them.
    qRegisterMetaType<uint8_t>("uint8_t");
    qRegisterMetaType<QList<uint8_t>>("QList<uint8_t>");

    // The port is a child of this object, so it is deleted with it; its ready-read and error
    // signals drive receiving and loss detection.
    m_serialPort = new QSerialPort(this);
    m_serialPort->setObjectName(QStringLiteral("fesLink_SerialPort"));
    connect(m_serialPort, &QSerialPort::readyRead, this, &FesLink::receiveDataInterface);
    connect(m_serialPort, &QSerialPort::errorOccurred, this, &FesLink::displayError);

    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setObjectName(QStringLiteral("reconnect_Timer"));
    // Started by startOn and linkLost; each timeout runs slotConnectFes, which either retries a
    // vanished port or schedules one box connection.
    m_reconnectTimer->setInterval(kReconnectIntervalMs);
    connect(m_reconnectTimer, &QTimer::timeout, this, &FesLink::slotConnectFes);
}

FesLink::~FesLink() = default;

// ---- the port ----

QStringList FesLink::usablePorts()
{
    // Closing first lets the probe open the link's own port too; it also forgets a vanished port,
    // so the reconnect timer stops retrying it.
    closeLink();
    const auto opens = [](const QString &name) {
        QSerialPort probe;
        probe.setPortName(name);
        if (!probe.open(QIODevice::ReadWrite))
            return false;
        probe.close();
        return true;
    };
    QStringList usable;
    for (const QString &name : m_portSource->portNames()) {
        if (opens(name))
            usable << name;
    }
    ST_SerialPortConfig config;
    ConfigManager::getInstance()->getSerialPortAConfig(config);
    const QString configured = config.portName;
    // Port lists may hold names without /dev/: /dev/ttyUSB0 also matches ttyUSB0, so the
    // configured port is not probed and listed twice.
    const QString shortName = configured.startsWith(QLatin1String("/dev/")) ? configured.mid(5) : configured;
    if (!configured.isEmpty() && !usable.contains(configured) && !usable.contains(shortName) && opens(configured))
        usable << configured;
    return usable;
}

QString FesLink::configuredPort()
{
    ST_SerialPortConfig config;
    // A zero baud rate counts as no configuration, like a failed read.
    if (!ConfigManager::getInstance()->getSerialPortAConfig(config) || config.baud == 0)
        return QString();
    return config.portName;
}

FesLink::StartResult FesLink::start()
{
    const QString port = configuredPort();
    if (port.isEmpty())
        return StartResult::NotConfigured;
    // Only requires that some port opens; the configured one need not be among them, and startOn
    // reports its own open failure.
    if (usablePorts().isEmpty())
        return StartResult::NoUsablePort;
    return startOn(port) ? StartResult::Started : StartResult::OpenFailed;
}

bool FesLink::startOn(const QString &portName)
{
    if (!openSerialPort(portName))
        return false;
    // The search goes out right after opening; found replies give boxes rows and the timer then
    // connects them.
    searchDevice();
    m_reconnectTimer->start();
    return true;
}

bool FesLink::openAdapterPort(QSerialPort &port, const QString &portName)
{
    if (portName.isEmpty())
        return false;
    // Closed first so a new name and read buffer size take effect; serial settings are applied
    // only after a successful open.
    port.close();
    port.setPortName(portName);
    port.setReadBufferSize(kReadBufferSize);
    if (!port.open(QIODevice::ReadWrite))
        return false;
    port.setBaudRate(kBaudRate, QSerialPort::AllDirections);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

bool FesLink::writeAndWait(QSerialPort &port, const QByteArray &bytes)
{
    // A short write counts as failure at once, without waiting.
    if (!port.isOpen() || port.write(bytes) != bytes.size())
        return false;
    port.flush();
    QDeadlineTimer deadline(kFinalWriteTimeoutMs);
    // waitForBytesWritten may return before the buffer is empty, so it repeats until nothing is
    // left or the kFinalWriteTimeoutMs deadline passes.
    while (port.bytesToWrite() > 0 && !deadline.hasExpired())
        port.waitForBytesWritten(int(deadline.remainingTime()));
    return port.bytesToWrite() == 0;
}

bool FesLink::openSerialPort(const QString &portName)
{
    if (portName.isEmpty())
        return false;
    // An open link is closed first, which emits the closed state before the open one below.
    closeLink();
    if (!openAdapterPort(*m_serialPort, portName))
        return false;
    m_reopenPort.clear();
    // The adapter may have kept its boxes through a lost link: every channel is switched off
    // before anything else goes out. The owed offs go again as each box reports connected.
    if (hasPendingOffs()) {
        qDebug().noquote() << QStringLiteral("FES link back with offs owed: every channel switched off first");
        // Sent through sendCommand, not switchOutput, so maybe-on and owed flags stay as they are:
        // no box counts as connected yet, and each owed off is resent when its box reports
        // connected.
        for (int index = 0; index < kChannelCount; ++index)
            sendCommand(FesFrame::switchOutputPayload(deviceOf(index), channelOf(index), 0), "发送FES输出开关指令：");
    }
    emit signalLinkStateChanged(true);
    return true;
}

void FesLink::closeLink()
{
    m_reopenPort.clear();
    // Only an open port emits the closed state; a repeated call is quiet.
    if (!isLinkOpen())
        return;
    m_serialPort->close();
    emit signalLinkStateChanged(false);
}

bool FesLink::isLinkOpen() const
{
    return m_serialPort->isOpen();
}

void FesLink::displayError(QSerialPort::SerialPortError error)
{
    // A vanished adapter keeps reporting its read error in a tight loop while the port stays open.
    if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) && isLinkOpen())
        linkLost();
}

void FesLink::linkLost()
{
    // The name is read before closing so the same port can be retried; closeLink is not used
    // because it clears the port to retry.
    const QString name = m_serialPort->portName();
    m_serialPort->close();
    qDebug().noquote() << QStringLiteral("FES串口已断开");
    // Without the adapter no box is reachable; whatever may stimulate is owed an off.
    for (int index = 0; index < kChannelCount; ++index) {
        if (m_maybeOn[size_t(index)])
            m_offPending[size_t(index)] = true;
    }
    // All four devices are reported down, rows or not; existing map entries become false so the
    // timer reconnects found boxes once the port is back.
    for (int device = 1; device <= kDeviceCount; ++device) {
        m_connected[slot(device)] = 0;
        if (m_connectionMap.contains(device))
            m_connectionMap[device] = false;
        emit signalRowStateChanged(uint8_t(device), false);
    }
    emit signalPortLost();
    emit signalLinkStateChanged(false);
    emit signalDeviceStateChanged(connectedFlags());
    // Tried again every reconnect tick, so that the owed offs leave as soon as it is back.
    m_reopenPort = name;
    m_reconnectTimer->start();
}

// ---- frames ----

void FesLink::sendData(const QByteArray &frame)
{
    // With the port closed the frame is logged and dropped, not queued.
    if (isLinkOpen())
        m_serialPort->write(frame);
    else
        qWarning().noquote() << QStringLiteral("FES link closed, frame dropped:") << frame.toHex();
}

void FesLink::sendCommand(const QByteArray &payload, const char *logPrefix)
{
    const QByteArray frame = FesFrame::createFrame(payload);
    sendData(frame);
    // A null prefix sends without logging.
    if (logPrefix)
        qDebug().noquote() << QString::fromUtf8(logPrefix) << frame.toHex();
}

void FesLink::searchDevice()
{
    sendCommand(FesFrame::searchPayload());
}

void FesLink::connectDevice(const QByteArray &mac, uint8_t device)
{
    sendCommand(FesFrame::connectPayload(mac, device));
}

void FesLink::disconnectOrShutdown(uint8_t device, uint8_t all)
{
    const QByteArray frame = FesFrame::createFrame(FesFrame::disconnectPayload(device, all));
    // Any value other than 1 handles one box; marking it asked keeps boxGone from raising
    // signalBoxDropped when its disconnect reply arrives.
    if (all != 1) {
        if (isDevice(device))
            m_disconnectAsked[slot(device)] = true;
        sendData(frame);
        return;
    }
    // The program quits right after this one: it must leave the port before the process ends.
    if (isLinkOpen() && writeAndWait(*m_serialPort, frame)) {
        // Flags are cleared only when the whole frame left; markMaybeOn with -1 changes no channel
        // and only re-evaluates the hazard signal.
        m_maybeOn.fill(false);
        m_offPending.fill(false);
        markMaybeOn(-1, false);
    } else {
        // On failure the frame is still tried and every flag stays, so the hazard remains
        // reported.
        sendData(frame);
    }
    qDebug().noquote() << QStringLiteral("关闭所有设备");
}

void FesLink::queryBattery(uint8_t device)
{
    sendCommand(FesFrame::batteryPayload(device));
}

void FesLink::setChannelAdjust(uint8_t device, uint8_t channel, uint8_t on)
{
    // Adjustment off leaves the maybe-on flag set; only a delivered off through switchOutput
    // clears it.
    sendCommand(FesFrame::channelAdjustPayload(device, channel, on));
    // A channel under adjustment stimulates while the therapist moves its current.
    if (on && isDevice(device) && (channel == 1 || channel == 2))
        markMaybeOn(indexOf(device, channel), true);
}

void FesLink::setCurrent(uint8_t device, uint8_t channel, int milliamps)
{
    // qBound holds the value inside the FesProtocol limits, so an out-of-range request is sent as
    // the nearest limit rather than rejected.
    const int safe = qBound(kCurrentMin, milliamps, kCurrentMax);
    sendCommand(FesFrame::currentPayload(device, channel, uint8_t(safe)));
}

void FesLink::setFrequency(uint8_t device, uint8_t channel, int hertz)
{
    const int safe = qBound(kFrequencyMin, hertz, kFrequencyMax);
    sendCommand(FesFrame::frequencyPayload(device, channel, uint16_t(safe)), "发送频率：");
}

void FesLink::setPulseWidth(uint8_t device, uint8_t channel, int microseconds)
{
    const int safe = qBound(kPulseWidthMin, microseconds, kPulseWidthMax);
    sendCommand(FesFrame::pulseWidthPayload(device, channel, uint16_t(safe)), "发送带宽：");
}

bool FesLink::deliverable(int device) const
{
    // An off counts as delivered only when the port is open and the box has reported connected.
    return isLinkOpen() && isDeviceConnected(device);
}

void FesLink::switchOutput(uint8_t device, uint8_t channel, uint8_t on)
{
    // The frame is always tried first, even to a box that cannot receive it; bookkeeping follows
    // only for devices 1..4 and channels 1..2.
    sendCommand(FesFrame::switchOutputPayload(device, channel, on), "发送FES输出开关指令：");
    if (!isDevice(device) || (channel != 1 && channel != 2))
        return;
    const int index = indexOf(device, channel);
    // An on clears any owed off for the channel and marks it as maybe stimulating.
    if (on) {
        m_offPending[size_t(index)] = false;
        markMaybeOn(index, true);
        return;
    }
    // Example: box 2 not connected with channel 1 of box 2 maybe on, so the off becomes owed and
    // the channel stays marked on until sendPendingOffs delivers it; a channel not marked on is
    // left untouched.
    if (deliverable(device)) {
        m_offPending[size_t(index)] = false;
        markMaybeOn(index, false);
    } else if (m_maybeOn[size_t(index)]) {
        // Not relayed to a box that is gone: owed until it is back.
        m_offPending[size_t(index)] = true;
        markMaybeOn(index, true);
    }
}

bool FesLink::switchAllOutputsOff()
{
    // True only if, after trying all channels, no box is still owed an off.
    for (int index = 0; index < kChannelCount; ++index)
        switchOutput(deviceOf(index), channelOf(index), 0);
    return !hasPendingOffs();
}

void FesLink::setRealTimeParam(uint8_t device, uint8_t channel, const FesFrame::RealTimeParam &param)
{
    FesFrame::RealTimeParam safe = param;
    // Only frequency and pulse width are clamped; the time fields go out as given.
    safe.frequency = uint16_t(qBound(kFrequencyMin, int(param.frequency), kFrequencyMax));
    safe.pulseWidth = uint16_t(qBound(kPulseWidthMin, int(param.pulseWidth), kPulseWidthMax));
    sendCommand(FesFrame::realTimeParamPayload(device, channel, safe), "发送实时参数：");
}

void FesLink::setCycleParam(uint8_t device, uint8_t channel, const FesFrame::CycleParam &param)
{
    FesFrame::CycleParam safe = param;
    safe.frequency = uint16_t(qBound(kFrequencyMin, int(param.frequency), kFrequencyMax));
    safe.pulseWidth = uint16_t(qBound(kPulseWidthMin, int(param.pulseWidth), kPulseWidthMax));
    // The maximum is clamped first because it bounds the minimum: with the maximum clamped to M, a
    // requested minimum above M goes out as M.
    safe.maxCurrent = uint8_t(qBound(kCurrentMin, int(param.maxCurrent), kCurrentMax));
    // A minimum above the maximum would stimulate harder than the maximum allows.
    safe.minCurrent = uint8_t(qBound(kCurrentMin, int(param.minCurrent), int(safe.maxCurrent)));
    sendCommand(FesFrame::cycleParamPayload(device, channel, safe), "发送数据：");
}

void FesLink::sendMotionData(uint8_t device, const QByteArray &motionBlock)
{
    sendCommand(FesFrame::motionPayload(device, motionBlock), "电刺激实时数据：");
    if (!isDevice(device))
        return;
    // The motion frames fire the box's cycling channels.
    for (int channel = 1; channel <= ChannelMap::kChannelsPerDevice; ++channel) {
        // Only channels set up as enabled are marked; the frame itself is sent whatever the
        // set-up.
        const int index = indexOf(device, channel);
        if (m_enabled[size_t(index)])
            markMaybeOn(index, true);
    }
}

void FesLink::sendPendingOffs(int device)
{
    // Without a port nothing is sent and the offs stay owed.
    if (!isLinkOpen())
        return;
    for (int channel = 1; channel <= ChannelMap::kChannelsPerDevice; ++channel) {
        const int index = indexOf(device, channel);
        if (!m_offPending[size_t(index)])
            continue;
        qDebug().noquote() << QStringLiteral("FES: off owed to box %1 channel %2 sent again").arg(device).arg(channel);
        // Reached from setConnected after the box is marked connected, so switchOutput finds it
        // deliverable and clears the owed flag.
        switchOutput(uint8_t(device), uint8_t(channel), 0);
    }
}

void FesLink::markMaybeOn(int index, bool on)
{
    // An index outside 0..7, such as -1, changes no channel but still re-checks the combined
    // state.
    if (ChannelMap::isIndex(index))
        m_maybeOn[size_t(index)] = on;
    const bool hazard = outputsMayBeOn();
    // The signal fires only when the combined answer changes, not on every call.
    if (hazard != m_hazard) {
        m_hazard = hazard;
        emit signalOutputsMayBeOnChanged(hazard);
    }
}

// ---- receiving ----

void FesLink::receiveDataInterface()
{
    // One read may carry several frames or none; each frame is copied into its queued call so it
    // outlives this handler.
    const QList<QByteArray> frames = m_cutter.feed(m_serialPort->readAll());
    // Handled from the event loop, not inside the port's ready-read: a receiver that opens a
    // prompt or otherwise runs a nested loop must not stop the port from reading.
    for (const QByteArray &frame : frames)
        QMetaObject::invokeMethod(
            this, [this, frame] { handleReply(frame); }, Qt::QueuedConnection);
}

void FesLink::handleReply(const QByteArray &frame)
{
    qDebug().noquote() << QStringLiteral("FES所有数据：") << frame.toHex();
    FesFrame::Reply reply;
    // Frames of two bytes or fewer are logged above and otherwise ignored.
    if (!FesFrame::decodeReply(frame, &reply))
        return;
    const uint8_t device = reply.device;
    switch (reply.command) {
    case kReplyBattery:
        // Device 0 is still announced but not stored, having no battery slot; numbers above
        // kDeviceCount are dropped.
        if (device <= kDeviceCount) {
            if (isDevice(device))
                m_battery[slot(device)] = reply.battery;
            emit signalGetBattery(device, reply.battery);
        }
        break;
    case kReplyPoweredOff:
        // The connection map keeps its value: a box switched off is not called back.
        qDebug().noquote() << int(device) << QStringLiteral("关机断开");
        if (isDevice(device)) {
            m_connected[slot(device)] = 0;
            boxGone(device);
        }
        // Rows and connected flags are announced only for boxes that already have a row.
        if (hasRow(device)) {
            emit signalRowStateChanged(device, false);
            emit signalDeviceStateChanged(connectedFlags());
        }
        break;
    case kReplySearch:
        qDebug().noquote() << QStringLiteral("搜索设备");
        break;
    case kReplyFound:
        deviceFound(reply.mac);
        break;
    case kReplyConnected:
        // Replies for boxes without a row, i.e. not yet reported by the scan, are ignored.
        if (hasRow(device)) {
            m_connectionMap[device] = true;
            setConnected(device, true);
        }
        break;
    case kReplyDisconnected:
        qDebug().noquote() << int(device) << QStringLiteral("断开");
        if (hasRow(device)) {
            m_connectionMap[device] = false;
            setConnected(device, false);
        }
        break;
    default:
        break;
    }
}

void FesLink::setConnected(uint8_t device, bool connected)
{
    if (isDevice(device)) {
        // Set before sendPendingOffs so the resent offs count as delivered; clearing the asked
        // flag lets a later unasked loss raise signalBoxDropped again.
        m_connected[slot(device)] = connected ? 1 : 0;
        if (connected) {
            m_disconnectAsked[slot(device)] = false;
            sendPendingOffs(device);
        } else {
            boxGone(device);
        }
    }
    // Signals go out for any device number, including ones outside 1..4.
    emit signalRowStateChanged(device, connected);
    emit signalDeviceStateChanged(connectedFlags());
}

// A box that lost its link may go on with what it was told last: an off is owed to every channel
// of it that may stimulate, and unless the box was asked to go, its treatment must hear of it.
void FesLink::boxGone(uint8_t device)
{
    bool mayStimulate = false;
    for (int channel = 1; channel <= ChannelMap::kChannelsPerDevice; ++channel) {
        const size_t index = size_t(indexOf(device, channel));
        if (m_maybeOn[index]) {
            m_offPending[index] = true;
            mayStimulate = true;
        }
    }
    // Read and cleared together, so one requested disconnect excuses only one loss.
    const bool asked = m_disconnectAsked[slot(device)];
    m_disconnectAsked[slot(device)] = false;
    // Example: box 3 asked to disconnect while channel 1 of box 3 may be on gets an owed off but
    // no drop signal; without the request, signalBoxDropped(3) is raised.
    if (mayStimulate && !asked) {
        qWarning().noquote() << QStringLiteral("FES box %1 lost its link while it may stimulate").arg(device);
        emit signalBoxDropped(device);
    }
}

void FesLink::readRegisteredDevices()
{
    // Cleared first, so a failed query or an empty table leaves no registered boxes.
    m_registered.clear();
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    if (!db->execQuery(QStringLiteral("select * from  BLEDeviceMsg")))
        return;
    const int count = db->getValuesSize();
    if (count <= 0)
        return;
    const QList<QVariantMap> rows = db->getValues(0, count);
    for (const QVariantMap &row : rows) {
        const ST_BLEDevice device = variantMapToBLEDevice(row);
        // Another number would be cut to a byte on its way to a row and take a real box's place.
        if (!isDevice(device.deviceNo)) {
            qWarning().noquote() << QStringLiteral("BLEDeviceMsg: device number %1 of MAC %2 is outside 1..%3, skipped")
                                        .arg(device.deviceNo)
                                        .arg(device.deviceMac)
                                        .arg(kDeviceCount);
            continue;
        }
        // Keys are six raw bytes, matching found-reply MACs; a MAC listed twice keeps the number
        // from its last row.
        m_registered.insert(FesFrame::macFromText(device.deviceMac), device.deviceNo);
    }
}

void FesLink::deviceFound(const QByteArray &mac)
{
    // Unregistered MACs and repeated reports are ignored, so each box gets one row and one
    // signalDeviceFound.
    if (!m_registered.contains(mac) || m_found.contains(mac))
        return;
    const int number = m_registered.value(mac);
    m_deviceMacs[number] = mac;
    // Marked not connected so the reconnect timer starts connecting it.
    m_connectionMap[number] = false;
    m_found.append(mac);
    m_rowDevices.insert(number);
    emit signalDeviceFound(uint8_t(number));
}

void FesLink::connectBox(uint8_t device)
{
    QByteArray mac;
    // Takes the first MAC in key order with that number; if none is registered the connect goes
    // out with an empty MAC.
    for (auto it = m_registered.constBegin(); it != m_registered.constEnd(); ++it) {
        if (it.value() == device) {
            mac = it.key();
            break;
        }
    }
    connectDevice(mac, device);
}

void FesLink::disconnectBox(uint8_t device)
{
    // Asked to go: what it may still stimulate is switched off first, its muscles closed after.
    for (int channel = 1; channel <= ChannelMap::kChannelsPerDevice && isDevice(device); ++channel) {
        // If the box is unreachable, switchOutput keeps these offs owed.
        if (m_maybeOn[size_t(indexOf(device, channel))])
            switchOutput(device, uint8_t(channel), 0);
    }
    // Marks the box asked, so its coming disconnect reply does not raise signalBoxDropped.
    disconnectOrShutdown(device, 0);
    setMuscleState(device, false);
}

void FesLink::slotConnectFes()
{
    if (!isLinkOpen()) {
        // openAdapterPort only checks the port is back; openSerialPort then reopens it, sends the
        // owed offs and announces the link.
        if (!m_reopenPort.isEmpty() && openAdapterPort(*m_serialPort, m_reopenPort)) {
            qDebug().noquote() << QStringLiteral("FES adapter port %1 is back").arg(m_reopenPort);
            openSerialPort(m_reopenPort);
        }
        return;
    }
    // Map entries flagged false, found or disconnected, are scheduled one per tick in
    // device-number order; the delayed check's default of true sends nothing for a number absent
    // from the map.
    for (auto it = m_connectionMap.constBegin(); it != m_connectionMap.constEnd(); ++it) {
        if (it.value())
            continue;
        const int number = it.key();
        QTimer::singleShot(kConnectDelayMs, this, [this, number]() {
            // The box may have come back on its own meanwhile.
            if (!m_connectionMap.value(number, true))
                connectDevice(m_deviceMacs.value(number), uint8_t(number));
        });
        return; // one box per tick
    }
}

bool FesLink::isDeviceConnected(int device) const
{
    return isDevice(device) && m_connected[slot(device)] != 0;
}

QList<uint8_t> FesLink::connectedFlags() const
{
    // Entry i holds device i + 1.
    return {m_connected[0], m_connected[1], m_connected[2], m_connected[3]};
}

int FesLink::battery(int device) const
{
    // -1 for numbers outside 1..4 as well as before any report.
    return isDevice(device) ? m_battery[slot(device)] : -1;
}

// ---- channels ----

bool FesLink::isMuscleOpen(int device) const
{
    return isDevice(device) && m_muscleOpen[slot(device)] != 0;
}

void FesLink::setMuscleState(int device, bool open)
{
    if (!isDevice(device))
        return;
    m_muscleOpen[slot(device)] = open ? 1 : 0;
    qDebug().noquote() << (open ? QStringLiteral("打开设备的肌肉：") : QStringLiteral("关闭设备的肌肉：")) << device;
}

void FesLink::setChannelEnabled(int index, bool enabled, int current)
{
    if (!ChannelMap::isIndex(index))
        return;
    // A disabled channel stores current 0; signalChannelsChanged fires only when the flag or the
    // clamped current really changes.
    const int safe = enabled ? qBound(kCurrentMin, current, kCurrentMax) : 0;
    if (m_enabled[size_t(index)] == enabled && m_current[size_t(index)] == safe)
        return;
    m_enabled[size_t(index)] = enabled;
    m_current[size_t(index)] = safe;
    emit signalChannelsChanged();
}

bool FesLink::isChannelEnabled(int index) const
{
    return ChannelMap::isIndex(index) && m_enabled[size_t(index)];
}

int FesLink::enabledChannelCurrent(int index) const
{
    return isChannelEnabled(index) ? channelCurrent(index) : -1;
}

int FesLink::channelCurrent(int index) const
{
    return ChannelMap::isIndex(index) ? m_current[size_t(index)] : 0;
}

bool FesLink::outputsMayBeOn() const
{
    for (int index = 0; index < kChannelCount; ++index) {
        // Owed offs count as a hazard too, since that box may still be stimulating.
        if (m_maybeOn[size_t(index)] || m_offPending[size_t(index)])
            return true;
    }
    return false;
}

bool FesLink::hasPendingOffs() const
{
    for (bool pending : m_offPending) {
        if (pending)
            return true;
    }
    return false;
}
