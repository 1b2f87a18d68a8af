/*
 * Runs the guardian's watch over one program process. start() records the program's start time,
 * opens a local server limited to the current user and arms two timers. The first connection is
 * kept and any later one aborted; the server and both timers then stop, and socket bytes go
 * through the line reader and the protocol parser into m_watch. A bye ends the watch quietly,
 * while a connection lost without one runs SafetyAct on what m_watch holds. Every end goes through
 * finish(), which sets m_done so that later signals and timers return at once, and emits
 * finished().
 */
#include "guardian/guardian.h"

#include "guardian/guardianprotocol.h"
#include "platform/processcontrol.h"

#include <QDebug>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace {

// Bounds what the program can put in the log: it reports changes only, so a longer stream of
// messages is a fault, not news.
constexpr int kMaxNotes = 200;
// Bounds what an unread connection holds in memory.
constexpr int kReadBufferSize = 4096;

// Renders at most kMaxLineLength bytes of a line for the log: printable ASCII stays as it is, and
// any other byte becomes \xNN in two lowercase hex digits, so a tab shows as \x09.
QString printable(const QByteArray &line)
{
    QString text;
    for (char c : line.left(GuardianProtocol::kMaxLineLength)) {
        if (c >= 0x20 && c < 0x7F)
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(uint8_t(c), 2, 16, QLatin1Char('0'));
    }
    return text;
}

} // namespace

// The reader is bounded by the protocol's line limit. The connect limit fires once, while the
// program check repeats every kProgramCheckMs until a connection or finish() stops it.
Guardian::Guardian(const Options &options, platform::ProcessControl &processes, QObject *parent)
    : QObject(parent), m_options(options), m_processes(processes), m_server(new QLocalServer(this)),
      m_programCheck(new QTimer(this)), m_connectLimit(new QTimer(this)), m_reader(GuardianProtocol::kMaxLineLength)
{
    m_programCheck->setInterval(kProgramCheckMs);
    connect(m_programCheck, &QTimer::timeout, this, &Guardian::checkProgram);
    m_connectLimit->setSingleShot(true);
    m_connectLimit->setInterval(m_options.connectLimitMs);
    connect(m_connectLimit, &QTimer::timeout, this, &Guardian::connectLimitReached);
    connect(m_server, &QLocalServer::newConnection, this, &Guardian::acceptConnection);
}

bool Guardian::start()
{
    // A start time of 0 stands for no such process. The value is kept so that checkProgram can
    // tell this program from a later process that is given the same pid.
    m_programStartTime = m_processes.startTimeOf(m_options.programPid);
    if (m_programStartTime == 0) {
        qWarning().noquote() << QStringLiteral("program %1 is not running: nothing to guard").arg(m_options.programPid);
        return false;
    }
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only one connection may wait in the queue; acceptConnection keeps only the first in any
    // case.
    m_server->setMaxPendingConnections(1);
    // A name left by a guardian that was killed: the program of that pid is gone, as the name
    // holds the pid of a running program and the count of its starts.
    QLocalServer::removeServer(m_options.serverName);
    if (!m_server->listen(m_options.serverName)) {
        qWarning().noquote()
            << QStringLiteral("cannot listen on %1: %2").arg(m_options.serverName, m_server->errorString());
        return false;
    }
    m_programCheck->start();
    m_connectLimit->start();
    qInfo().noquote() << QStringLiteral("watching program %1 on %2; it has %3 ms to connect")
                             .arg(m_options.programPid)
                             .arg(m_server->fullServerName())
                             .arg(m_options.connectLimitMs);
    return true;
}

void Guardian::acceptConnection()
{
    // Drains every pending connection. The first becomes m_socket; any other, and any that arrives
    // after the watch has ended, is aborted and deleted later.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (m_socket || m_done) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_socket = socket;
        m_socket->setReadBufferSize(kReadBufferSize);
        connect(m_socket, &QLocalSocket::readyRead, this, &Guardian::readLines);
        connect(m_socket, &QLocalSocket::disconnected, this, &Guardian::connectionLost);
        // A change to the unconnected state also reaches connectionLost. The first call sets
        // m_done, so a second report of the same close returns at once.
        connect(m_socket, &QLocalSocket::stateChanged, this, [this](QLocalSocket::LocalSocketState state) {
            if (state == QLocalSocket::UnconnectedState)
                connectionLost();
        });
    }
    if (!m_socket)
        return;
    // One program, one connection: nobody else gets in, and the name is free again.
    m_server->close();
    // From here the connection is what is watched, so neither the pid poll nor the connect limit
    // may end the guardian any more.
    m_programCheck->stop();
    m_connectLimit->stop();
    qInfo().noquote() << QStringLiteral("program %1 connected").arg(m_options.programPid);
    // Bytes may already be waiting and the peer may already be gone, so both are handled here at
    // once rather than left to later signals.
    readLines();
    if (m_socket->state() == QLocalSocket::UnconnectedState)
        connectionLost();
}

void Guardian::readLines()
{
    // Reads at most kReadBufferSize bytes at a time until none are left. It stops as soon as a bye
    // or a lost connection has ended the watch, so no line after a bye is handled.
    while (!m_done && m_socket->bytesAvailable() > 0) {
        const QList<QByteArray> lines = m_reader.feed(m_socket->read(kReadBufferSize));
        // Reports only the lines dropped since the last report: with 3 reported before and 5
        // dropped now, the note says 2.
        if (m_reader.droppedLines() > m_droppedLogged) {
            note(QStringLiteral("ignored %1 line(s) longer than %2 bytes")
                     .arg(m_reader.droppedLines() - m_droppedLogged)
                     .arg(GuardianProtocol::kMaxLineLength));
            m_droppedLogged = m_reader.droppedLines();
        }
        for (const QByteArray &line : lines) {
            handle(line);
            if (m_done)
                return;
        }
    }
}

void Guardian::handle(const QByteArray &line)
{
    const GuardianProtocol::Message message = GuardianProtocol::parse(line);
    if (message.kind == GuardianProtocol::Message::Kind::Invalid) {
        note(QStringLiteral("ignored line: %1").arg(printable(line)));
        return;
    }
    apply(message);
}

void Guardian::apply(const GuardianProtocol::Message &message)
{
    using Kind = GuardianProtocol::Message::Kind;
    switch (message.kind) {
    // Each hazard line replaces both flags, so a later 0 clears what an earlier 1 set.
    case Kind::Hazard:
        m_watch.motorMayTurn = message.motorMayTurn;
        m_watch.outputsMayBeOn = message.outputsMayBeOn;
        note(QStringLiteral("hazard: motor may turn %1, outputs may be on %2")
                 .arg(message.motorMayTurn ? 1 : 0)
                 .arg(message.outputsMayBeOn ? 1 : 0));
        break;
    case Kind::Record:
        // The record is logged as its raw bytes in hex, with a space between bytes.
        m_watch.record = message.record;
        note(QStringLiteral("record: %1")
                 .arg(QString::fromLatin1(
                     QByteArray(reinterpret_cast<const char *>(&message.record), int(sizeof message.record))
                         .toHex(' '))));
        break;
    case Kind::Game:
        m_watch.gamePid = message.pid;
        // Pid 0 means no game. Otherwise the game's start time is taken now, so that the act later
        // ends only that same process; a start time of 0 marks the game as not running.
        m_watch.gameStartTime = message.pid > 0 ? m_processes.startTimeOf(message.pid) : 0;
        if (message.pid > 0 && m_watch.gameStartTime == 0)
            note(QStringLiteral("game: %1, which is not running").arg(message.pid));
        else
            note(QStringLiteral("game: %1")
                     .arg(message.pid > 0 ? QString::number(message.pid) : QStringLiteral("none")));
        break;
    case Kind::Bye:
        qInfo().noquote() << QStringLiteral("goodbye: program %1 ends cleanly").arg(m_options.programPid);
        // A clean end: the guardian finishes without running any act.
        finish();
        break;
    case Kind::Invalid:
        break;
    }
}

void Guardian::note(const QString &text)
{
    // The first kMaxNotes notes are logged, the next one is replaced by a single warning, and
    // later ones are only counted.
    if (m_notes < kMaxNotes)
        qInfo().noquote() << text;
    else if (m_notes == kMaxNotes)
        qWarning().noquote() << QStringLiteral("more than %1 messages: further ones are not logged").arg(kMaxNotes);
    ++m_notes;
}

void Guardian::connectionLost()
{
    if (m_done)
        return;
    // A goodbye may have come with the close.
    readLines();
    if (m_done)
        return;
    qWarning().noquote() << QStringLiteral("program %1 lost without a goodbye").arg(m_options.programPid);
    // m_done is set before the act runs, so that connectionLost, checkProgram and the connect
    // limit all return at once from then on.
    m_done = true;
    SafetyAct(m_processes).run(m_watch);
    finish();
}

void Guardian::checkProgram()
{
    // A different start time, 0 included, means the process seen at start is gone or its pid now
    // names another process. The guardian then ends without acting, since the program never
    // reported anything to it.
    if (m_done || m_processes.startTimeOf(m_options.programPid) == m_programStartTime)
        return;
    qInfo().noquote() << QStringLiteral("program %1 ended before it connected").arg(m_options.programPid);
    finish();
}

void Guardian::connectLimitReached()
{
    if (m_done)
        return;
    qWarning().noquote() << QStringLiteral("program %1 did not connect within %2 ms")
                                .arg(m_options.programPid)
                                .arg(m_options.connectLimitMs);
    finish();
}

// Safe to reach more than once: it stops both timers and closes the server each time, and each
// call emits finished again.
void Guardian::finish()
{
    m_done = true;
    m_programCheck->stop();
    m_connectLimit->stop();
    m_server->close();
    emit finished();
}
