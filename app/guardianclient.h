#pragma once

#include "comm/bicycleparam.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

class QLocalSocket;
class QTimer;

// The program's side of its guardian (rotaflex-guardian): starts it beside the program, tells it
// what would be left on if the program died now, and says goodbye at a clean end. The guardian
// acts when the connection ends without that goodbye. Nothing here blocks the GUI thread beyond
// a few milliseconds, except the goodbye's bounded flush; a guardian that fails is logged once and
// the program runs on without one.
class GuardianClient : public QObject
{
    Q_OBJECT

public:
    // How long a started guardian has to take the connection.
    static constexpr int kConnectLimitMs = 10000;
    static constexpr int kConnectRetryMs = 20;
    static constexpr int kGoodbyeFlushMs = 200;
    // More unsent bytes than this: the guardian reads no more.
    static constexpr qint64 kMaxUnsentBytes = 64 * 1024;

    explicit GuardianClient(QObject *parent = nullptr);
    // Closes the socket WITHOUT a goodbye: a clean end calls goodbye() first.
    ~GuardianClient() override;

    // Starts the guardian (default: rotaflex-guardian beside the application; ".exe" on Windows)
    // in the working folder and connects to it; false, logged once, when it cannot be started.
    // The connection follows within moments; isConnected() tells.
    bool start(const QString &program = QString());
    bool isConnected() const;
    // The started guardian's process id; 0 before a start.
    qint64 guardianProcessId() const { return m_guardianPid; }

    // What would be left on if this program died now.
    void setHazard(bool motorMayTurn, bool outputsMayBeOn);
    // The control record of the running training: the guardian's stop command carries it.
    void setTrainerRecord(const ST_BicycleParam &param);
    // The process of a game this program started; 0 when none runs.
    void setGameProcess(qint64 pid);
    // A clean end: the guardian ends at once and does nothing else. Waits (bounded) until it is sent.
    void goodbye();

signals:
    void signalConnected();

private:
    void tryConnect();
    void connected();
    void lost();
    void send(const QByteArray &line);
    void fail(const QString &why);
    void dropSocket();

    QLocalSocket *m_socket = nullptr;
    QTimer *m_retryTimer = nullptr;
    QDeadlineTimer m_connectDeadline;
    QString m_serverName;
    qint64 m_guardianPid = 0;
    bool m_failed = false;
    bool m_wasConnected = false;

    bool m_motorMayTurn = false;
    bool m_outputsMayBeOn = false;
    bool m_recordSet = false;
    ST_BicycleParam m_record;
    qint64 m_gamePid = 0;
};
