#pragma once

#include "comm/bicycleparam.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class ConfigManager;

namespace platform {
class ProcessControl;
}

// Makes the machine safe once the program has died without a goodbye: every stimulation output
// off and all boxes off, the motor stopped with the last control record, the program's game
// ended. Each step has a time bound and is logged; the configuration is read at the moment of
// acting, since the program may have been pointed at a new file after the guardian started.
class SafetyAct
{
public:
    // What the program last told the guardian.
    struct Watch
    {
        bool motorMayTurn = false;
        bool outputsMayBeOn = false;
        ST_BicycleParam record;    // the running training's control record; the stop carries it
        qint64 gamePid = 0;        // 0: no game
        quint64 gameStartTime = 0; // of gamePid when it was named; 0 when it was not running
    };

    // Bounds of the steps: the ports of a living machine answer far sooner.
    static constexpr int kSerialWriteMs = 200;
    static constexpr int kTcpConnectMs = 300;
    static constexpr int kTcpWriteMs = 200;
    // A trainer that serves one client at a time may turn the guardian away while it has not yet
    // seen the dead program's connection end: a connection closed this soon is tried again.
    static constexpr int kTcpSettleMs = 50;
    static constexpr int kTcpAttempts = 3;
    static constexpr int kGameGraceMs = 1000;

    explicit SafetyAct(platform::ProcessControl &processes);

    void run(const Watch &watch);

private:
    void switchOutputsOff(const ConfigManager &config);
    void stopMotor(const ConfigManager &config, const ST_BicycleParam &record);
    bool sendOverSerial(const ConfigManager &config, const QByteArray &frame, QString *where);
    bool sendOverUdp(const ConfigManager &config, const QByteArray &frame, QString *where);
    bool sendOverTcp(const ConfigManager &config, const QByteArray &frame, QString *where);
    void endGame(const Watch &watch);

    platform::ProcessControl &m_processes;
};
