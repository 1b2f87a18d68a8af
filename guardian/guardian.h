#pragma once

#include "guardian/guardianlinereader.h"
#include "guardian/safetyact.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace GuardianProtocol {
struct Message;
}
namespace platform {
class ProcessControl;
}

// Watches one program process: listens on a local server for the program's one connection,
// keeps what the program tells it, and when the connection ends without a goodbye (the program
// died) makes the machine safe. Ends when the program never connects in time or is gone before
// it does. Until it acts it holds nothing but its local server and that one connection.
class Guardian : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultConnectLimitMs = 30000;
    static constexpr int kProgramCheckMs = 250;

    struct Options
    {
        QString serverName;
        qint64 programPid = 0;
        int connectLimitMs = kDefaultConnectLimitMs;
    };

    Guardian(const Options &options, platform::ProcessControl &processes, QObject *parent = nullptr);

    // Starts listening; false (logged) when the program is gone already or the server cannot listen.
    bool start();

signals:
    // The guardian's work is over; the process ends.
    void finished();

private:
    void acceptConnection();
    void readLines();
    void connectionLost();
    void checkProgram();
    void connectLimitReached();
    void handle(const QByteArray &line);
    void apply(const GuardianProtocol::Message &message);
    void note(const QString &text);
    void finish();

    Options m_options;
    platform::ProcessControl &m_processes;
    quint64 m_programStartTime = 0;
    QLocalServer *m_server = nullptr;
    QLocalSocket *m_socket = nullptr;
    QTimer *m_programCheck = nullptr;
    QTimer *m_connectLimit = nullptr;
    GuardianLineReader m_reader;
    int m_droppedLogged = 0;
    int m_notes = 0;
    SafetyAct::Watch m_watch;
    bool m_done = false;
};
