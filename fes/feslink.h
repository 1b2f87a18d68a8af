#pragma once

#include "comm/streamframecutter.h"
#include "fes/fesframe.h"
#include "fes/serialportsource.h"
#include "fes/stimulationport.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSerialPort>
#include <QSet>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

class QTimer;

// The link to the FES adapter and what it knows of the boxes: the port and its frame cutter, the
// registered, found and connected boxes, the reconnect timer, and what every channel may be
// doing. Every FES frame of the program goes out here. An off that cannot reach its box (port
// gone, box gone) is kept and goes out first once the port or the box is back.
class FesLink : public QObject, public StimulationPort
{
    Q_OBJECT
public:
    static constexpr int kReconnectIntervalMs = 1000;
    static constexpr int kConnectDelayMs = 200;
    // How long a frame sent on the way out of the program may take to leave the port.
    static constexpr int kFinalWriteTimeoutMs = 500;
    static constexpr int kChannelCount = 8;

    enum class StartResult { Started, NotConfigured, NoUsablePort, OpenFailed };

    // ports: where port names come from; the operating system's when null.
    explicit FesLink(std::unique_ptr<SerialPortSource> ports = nullptr, QObject *parent = nullptr);
    ~FesLink() override;

    // ---- the port ----
    // Ports that open, the configured serialPortA among them when it opens (ptys are never listed).
    // Closes the link's own port first.
    QStringList usablePorts();
    // The configured serialPortA: open, search, keep the boxes connected.
    StartResult start();
    // The configured serialPortA's name; empty when the configuration names none.
    static QString configuredPort();
    // Opens the port, searches and keeps the boxes connected.
    bool startOn(const QString &portName);
    bool openSerialPort(const QString &portName);
    // Closed on purpose: not reopened by the reconnect timer.
    void closeLink();
    bool isLinkOpen() const;
    QSerialPort *serialPort() const { return m_serialPort; }
    static bool openAdapterPort(QSerialPort &port, const QString &portName);
    // Writes bytes and waits, bounded, until they have left: for frames sent on the way out.
    static bool writeAndWait(QSerialPort &port, const QByteArray &bytes);

    // ---- frames ----
    void sendData(const QByteArray &frame);
    QByteArray createFrame(const QByteArray &payload) const { return FesFrame::createFrame(payload); }
    int getSum(const QByteArray &bytes, int first, int last) const { return FesFrame::getSum(bytes, first, last); }
    void searchDevice();
    void connectDevice(const QByteArray &mac, uint8_t device);
    // all = 1: every box switched off, written and waited for (the way out of the program).
    void disconnectOrShutdown(uint8_t device, uint8_t all);
    void queryBattery(uint8_t device);
    void setChannelAdjust(uint8_t device, uint8_t channel, uint8_t on);
    // Stimulation values are held to the safe ranges of FesProtocol before they are framed.
    void setCurrent(uint8_t device, uint8_t channel, int milliamps);
    void setFrequency(uint8_t device, uint8_t channel, int hertz);
    void setPulseWidth(uint8_t device, uint8_t channel, int microseconds);
    void switchOutput(uint8_t device, uint8_t channel, uint8_t on);
    void setRealTimeParam(uint8_t device, uint8_t channel, const FesFrame::RealTimeParam &param);
    void setCycleParam(uint8_t device, uint8_t channel, const FesFrame::CycleParam &param);
    void sendMotionData(uint8_t device, const QByteArray &motionBlock) override;
    bool switchAllOutputsOff() override;

    // ---- boxes ----
    // MAC to device number, from BLEDeviceMsg; rebuilt on every call.
    void readRegisteredDevices();
    int registeredNumber(const QByteArray &mac) const { return m_registered.value(mac, 0); }
    // Registered boxes the scan reported, in order of first report.
    QList<QByteArray> foundDevices() const { return m_found; }
    // A box the scan reported has a row in the manager; only those take connection replies.
    bool hasRow(int device) const { return m_rowDevices.contains(device); }
    void connectBox(uint8_t device);
    void disconnectBox(uint8_t device);
    bool isDeviceConnected(int device) const;
    QList<uint8_t> connectedFlags() const;
    // Last battery level reported, -1 before any.
    int battery(int device) const;

    // ---- channels (index 0..7) ----
    bool isMuscleOpen(int device) const override;
    void setMuscleState(int device, bool open);
    // What the therapist set up: a channel on with this current, or off.
    void setChannelEnabled(int index, bool enabled, int current);
    bool isChannelEnabled(int index) const;
    int channelCurrent(int index) const;
    int enabledChannelCurrent(int index) const override;
    // Some output may stimulate now, or an off is still owed to a box.
    bool outputsMayBeOn() const;
    bool hasPendingOffs() const;

signals:
    // The four connected flags of devices 1 to 4.
    void signalDeviceStateChanged(QList<uint8_t> states);
    void signalGetBattery(int deviceNo, int batteryValue);
    void signalLinkStateChanged(bool open);
    // The port vanished under the link (cable pulled, adapter gone); it is tried again.
    void signalPortLost();
    // A registered box reported by the scan for the first time: the manager gives it a row.
    void signalDeviceFound(uint8_t device);
    // A box with a row was reported connected or not.
    void signalRowStateChanged(uint8_t device, bool connected);
    // A box whose outputs may be on lost its link without being asked to.
    void signalBoxDropped(int device);
    // A channel's set-up changed (on or off, current).
    void signalChannelsChanged();
    void signalOutputsMayBeOnChanged(bool mayBeOn);

public slots:
    void receiveDataInterface();
    void displayError(QSerialPort::SerialPortError error);
    void slotConnectFes();

private:
    void sendCommand(const QByteArray &payload, const char *logPrefix = nullptr);
    void handleReply(const QByteArray &frame);
    void deviceFound(const QByteArray &mac);
    void setConnected(uint8_t device, bool connected);
    void boxGone(uint8_t device);
    // Offs owed to the box go out before anything else reaches it.
    void sendPendingOffs(int device);
    void markMaybeOn(int index, bool on);
    void linkLost();
    bool deliverable(int device) const;

    std::unique_ptr<SerialPortSource> m_portSource;
    QSerialPort *m_serialPort = nullptr;
    StreamFrameCutter m_cutter;
    QTimer *m_reconnectTimer = nullptr;
    QString m_reopenPort; // a port that vanished, tried again by the reconnect timer

    std::array<uint8_t, 4> m_connected{};
    std::array<uint8_t, 4> m_muscleOpen{};
    std::array<int, 4> m_battery{{-1, -1, -1, -1}};
    std::array<bool, 4> m_disconnectAsked{};
    QMap<QByteArray, int> m_registered; // MAC -> device number
    QList<QByteArray> m_found;          // registered MACs reported by the scan
    QSet<int> m_rowDevices;
    QMap<int, QByteArray> m_deviceMacs; // device number -> MAC
    QMap<int, bool> m_connectionMap;    // device number -> connected

    std::array<bool, kChannelCount> m_enabled{};
    std::array<int, kChannelCount> m_current{};
    std::array<bool, kChannelCount> m_maybeOn{};
    std::array<bool, kChannelCount> m_offPending{};
    bool m_hazard = false;
};
