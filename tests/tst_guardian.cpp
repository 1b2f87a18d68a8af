#include "app/guardianclient.h"
#include "comm/deviceframe.h"
#include "comm/deviceprotocol.h"
#include "common/fessimboxes.h"
#include "common/processgone.h"
#include "common/simprocess.h"
#include "common/testworkdir.h"
#include "fes/fesframe.h"
#include "fes/fesprotocol.h"
#include "guardian/guardianprotocol.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

namespace {

enum class Link { Udp, Serial, Tcp };
// How the program's side ends: a death (the client destroyed), a goodbye, never connecting,
// gone before it connects, or a death after lines the guardian must ignore.
enum class Ending { Abrupt, Goodbye, NeverConnects, GoneBeforeConnect, Garbage };

const QString kGuardianLog = QStringLiteral("DependFile/log/guardian.log");

// The program's end of a simulator's pseudo-terminal, opened by hand so that no lock file stays.
bool writeToPty(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    termios tio{};
    bool ok = ::tcgetattr(fd, &tio) == 0;
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B115200);
    ok = ok && ::tcsetattr(fd, TCSANOW, &tio) == 0
         && ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    ::close(fd);
    return ok;
}

int port(const SimProcess &sim, const QString &pattern)
{
    for (const QString &line : sim.lines()) {
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(line);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return 0;
}

// The last status line the simulator prints when asked.
QString status(SimProcess &sim)
{
    const int before = sim.countLines(QStringLiteral("status:"));
    sim.type(QStringLiteral("status"));
    if (!QTest::qWaitFor([&] { return sim.countLines(QStringLiteral("status:")) > before; }, 3000))
        return QString();
    const QStringList lines = sim.lines();
    for (int i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).startsWith(QStringLiteral("status:")))
            return lines.at(i);
    }
    return QString();
}

// Local server names live in one folder for the whole machine, whatever test runs beside this one.
QString uniqueName(const QString &what)
{
    return QStringLiteral("rotaflex-guardian-test-%1-%2").arg(what).arg(QCoreApplication::applicationPid());
}

// The settings of a control record as the trainer simulator prints them.
QString settings(const ST_BicycleParam &record)
{
    return QStringLiteral(" limb=%1 mode=%2 speed=%3 resistance=%4")
        .arg(record.trainLimp)
        .arg(record.trainMode)
        .arg(record.trainSpeed)
        .arg(record.trainResistance);
}

QStringList linesSince(const SimProcess &sim, int from)
{
    return sim.lines().mid(from);
}

qint64 residentKiB(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// What the guardian holds beyond its standard channels: files and devices by path, sockets by kind.
QStringList heldHandles(qint64 pid)
{
    QStringList held;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[256];
        const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        if (fd.toInt() > 2 && length > 0)
            held << QString::fromLocal8Bit(target, int(length)).section(QLatin1Char('['), 0, 0);
    }
    return held;
}

} // namespace

// The guardian as a real process beside the simulated trainer and FES adapter, also real
// processes: the test plays the program (starts a training, switches a stimulation output on,
// names a game) through a real GuardianClient, then ends in the way of the row, and reads back
// from the simulators what the guardian did. Destroying the client closes its socket without a
// goodbye, which the guardian cannot tell from a death.
class TestGuardian : public QObject
{
    Q_OBJECT

private:
    // The stimulation adapter with boxes 1 and 2, one output of each switched on by the program.
    void switchOutputsOn(FesSimBoxes &boxes, const TestWorkDir &dir)
    {
        boxes.sim().start(FesSimBoxes::arguments(boxes.link()), dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(boxes.sim().hasLine(QStringLiteral("ready:")), 5000);
        QByteArray switchOn;
        for (const QByteArray &payload :
             {FesFrame::searchPayload(), FesFrame::connectPayload(QByteArray::fromHex("A1B2C3D4E5F6"), 1),
              FesFrame::connectPayload(QByteArray::fromHex("A1B2C3D4E5F7"), 2), FesFrame::currentPayload(1, 1, 30),
              FesFrame::switchOutputPayload(1, 1, 1), FesFrame::switchOutputPayload(2, 2, 1)})
            switchOn += FesFrame::createFrame(payload);
        QVERIFY(writeToPty(boxes.link(), switchOn));
        QTRY_VERIFY_WITH_TIMEOUT(boxes.sim().hasLine(QStringLiteral("rx dev=2 ch=2 output on")), 3000);
        const QString channel = boxes.channelState(1, 1);
        QVERIFY2(channel.contains(QStringLiteral("30 mA")) && channel.contains(QStringLiteral("output on")),
                 qPrintable(channel));
    }

    // The trainer on the link, its motor started by the program; config gets the link's elements.
    // A TCP connection stays open in programTcp, to end with the program; the other links are
    // let go at once. The trainer's own watchdog is set far beyond the test, so a stop can only be
    // the guardian's.
    void startMotor(Link link, SimProcess &trainer, const TestWorkDir &dir, const ST_BicycleParam &record,
                    QString *config, std::unique_ptr<QTcpSocket> *programTcp)
    {
        const QByteArray start = DeviceFrame::wrap(DeviceFrame::bicycleParamPayload(record));
        const QStringList watchdog{QStringLiteral("--watchdog"), QStringLiteral("600")};
        if (link == Link::Udp) {
            QUdpSocket programUdp;
            QVERIFY(
                programUdp.bind(QHostAddress::LocalHost, 0, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
            trainer.start(QStringList{QStringLiteral("--udp-bind"), QStringLiteral("127.0.0.1:0"),
                                      QStringLiteral("--udp-peer"),
                                      QStringLiteral("127.0.0.1:%1").arg(programUdp.localPort())}
                              + watchdog,
                          dir.path());
            QTRY_VERIFY_WITH_TIMEOUT(trainer.hasLine(QStringLiteral("ready:")), 5000);
            const int simPort = port(trainer, QStringLiteral("^udp: bound [^ ]+:(\\d+),"));
            QVERIFY(simPort > 0);
            *config = QStringLiteral("<communicateType type=\"1\"/><udpServerAddress IP=\"127.0.0.1\" port=\"%1\"/>"
                                     "<udpClientAddress IP=\"127.0.0.1\" port=\"%2\"/>")
                          .arg(programUdp.localPort())
                          .arg(simPort);
            QCOMPARE(programUdp.writeDatagram(start, QHostAddress::LocalHost, quint16(simPort)), qint64(start.size()));
            QTRY_VERIFY_WITH_TIMEOUT(trainer.hasLine(QStringLiteral("rx start")), 3000);
        } else if (link == Link::Serial) {
            const QString pty = dir.filePath(QStringLiteral("trainer.pty"));
            trainer.start(QStringList{QStringLiteral("--serial"), QStringLiteral("--link"), pty} + watchdog,
                          dir.path());
            QTRY_VERIFY_WITH_TIMEOUT(trainer.hasLine(QStringLiteral("ready:")), 5000);
            *config = QStringLiteral(
                          "<communicateType type=\"0\"/><serialPort portName=\"%1\" baud=\"115200\" dataBits=\"8\" "
                          "parity=\"0\" stopBit=\"1\" flowControl=\"0\"/>")
                          .arg(pty);
            QVERIFY(writeToPty(pty, start));
        } else {
            trainer.start(QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")} + watchdog, dir.path());
            QTRY_VERIFY_WITH_TIMEOUT(trainer.hasLine(QStringLiteral("ready:")), 5000);
            const int simPort = port(trainer, QStringLiteral("^tcp: listening on [^ ]+:(\\d+),"));
            QVERIFY(simPort > 0);
            *config =
                QStringLiteral("<communicateType type=\"2\"/><tcpAddress IP=\"127.0.0.1\" port=\"%1\"/>").arg(simPort);
            *programTcp = std::make_unique<QTcpSocket>();
            (*programTcp)->connectToHost(QHostAddress::LocalHost, quint16(simPort));
            QVERIFY((*programTcp)->waitForConnected(3000));
            (*programTcp)->write(start);
            QVERIFY((*programTcp)->waitForBytesWritten(3000));
        }
        QTRY_VERIFY_WITH_TIMEOUT(trainer.hasLine(QStringLiteral("rx start") + settings(record)), 3000);
        QVERIFY(status(trainer).contains(QStringLiteral("state=running")));
    }

private slots:
    void initTestCase() { prepareTestEnvironment(); }

    void makesTheMachineSafeWhenTheProgramDies_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("motor");
        QTest::addColumn<bool>("outputs");
        QTest::addColumn<bool>("game");
        QTest::addColumn<int>("ending");
        QTest::addColumn<bool>("expectOff");
        QTest::addColumn<bool>("expectStop");

        const int udp = int(Link::Udp);
        const int abrupt = int(Ending::Abrupt);
        // A death leaves the outputs on and the motor turning unless the guardian acts.
        QTest::newRow("udp: motor and outputs") << udp << true << true << false << abrupt << true << true;
        QTest::newRow("serial: motor and outputs")
            << int(Link::Serial) << true << true << false << abrupt << true << true;
        QTest::newRow("tcp: motor and outputs") << int(Link::Tcp) << true << true << false << abrupt << true << true;
        // Only what may be on is switched off: a guardian that sends more steps on another user.
        QTest::newRow("outputs only") << udp << false << true << false << abrupt << true << false;
        QTest::newRow("motor only") << udp << true << false << false << abrupt << false << true;
        QTest::newRow("no hazard") << udp << false << false << false << abrupt << false << false;
        // A game the program started outlives it and holds its ports.
        QTest::newRow("game ended") << udp << false << false << true << abrupt << false << false;
        // A clean end must leave everything as it is, even with hazards and a game named.
        QTest::newRow("goodbye") << udp << true << true << true << int(Ending::Goodbye) << false << false;
        // A guardian nobody connects to must not linger.
        QTest::newRow("never connects") << udp << false << false << false << int(Ending::NeverConnects) << false
                                        << false;
        QTest::newRow("program gone before it connects")
            << udp << false << false << false << int(Ending::GoneBeforeConnect) << false << false;
        // Lines that would clear the hazards or end the guardian if misread, and a line of 8 MiB.
        QTest::newRow("malformed and oversized lines")
            << udp << true << true << false << int(Ending::Garbage) << true << true;
    }

    void makesTheMachineSafeWhenTheProgramDies()
    {
        QFETCH(int, link);
        QFETCH(bool, motor);
        QFETCH(bool, outputs);
        QFETCH(bool, game);
        QFETCH(int, ending);
        QFETCH(bool, expectOff);
        QFETCH(bool, expectStop);

        TestWorkDir dir;
        QVERIFY(dir.isValid());

        FesSimBoxes boxes(QStringLiteral(FES_SIM));
        switchOutputsOn(boxes, dir);
        if (QTest::currentTestFailed())
            return;
        SimProcess trainer(QStringLiteral(TRAINER_SIM));
        ST_BicycleParam record;
        record.controlState = DeviceProtocol::kControlStart;
        record.trainLimp = 2;
        record.trainMode = 0;
        record.trainSpeed = 25;
        record.trainResistance = 7;
        QString config;
        std::unique_ptr<QTcpSocket> programTcp;
        startMotor(Link(link), trainer, dir, record, &config, &programTcp);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(dir.write(QStringLiteral("DependFile/ConfigFile/config.xml"),
                          QStringLiteral("<config>%1<serialPortA portName=\"%2\" baud=\"115200\"/></config>")
                              .arg(config, boxes.link())
                              .toUtf8()));

        qint64 gamePid = 0;
        if (game)
            QVERIFY(QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("600")}, dir.path(), &gamePid));
        const auto killGame = qScopeGuard([gamePid] {
            if (gamePid > 0 && !processGone(gamePid))
                ::kill(pid_t(gamePid), SIGKILL);
        });

        const int trainerLinesBefore = trainer.lines().size();
        const int fesLinesBefore = boxes.sim().lines().size();
        const auto guardianLog = [&dir] {
            QFile file(dir.filePath(kGuardianLog));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };

        qint64 guardianPid = 0;
        int goneWithinMs = 5000;
        if (ending == int(Ending::Abrupt) || ending == int(Ending::Goodbye)) {
            auto client = std::make_unique<GuardianClient>();
            QVERIFY(client->start(QStringLiteral(GUARDIAN)));
            guardianPid = client->guardianProcessId();
            QTRY_VERIFY_WITH_TIMEOUT(client->isConnected(), 5000);
            client->setTrainerRecord(record);
            client->setHazard(motor, outputs);
            client->setGameProcess(gamePid);
            const QString last = game ? QStringLiteral("game: %1").arg(gamePid)
                                      : QStringLiteral("hazard: motor may turn %1, outputs may be on %2")
                                            .arg(int(motor))
                                            .arg(int(outputs));
            QTRY_VERIFY_WITH_TIMEOUT(guardianLog().contains(last), 3000);
            // While the program lives, the guardian holds nothing of the machine's: only its connection.
            const QStringList held = heldHandles(guardianPid);
            QVERIFY2(held.filter(QRegularExpression(QStringLiteral("^(/|socket:)")))
                         == QStringList{QStringLiteral("socket:")},
                     qPrintable(held.join(QLatin1Char(' '))));
            if (ending == int(Ending::Goodbye)) {
                client->goodbye();
                goneWithinMs = 2000;
            }
            // The program's connections end together, as in a death; a trainer that serves one
            // client at a time may see the guardian come before it sees the program go.
            client.reset();
            programTcp.reset();
        } else if (ending == int(Ending::NeverConnects)) {
            QVERIFY(QProcess::startDetached(QStringLiteral(GUARDIAN),
                                            {uniqueName(QStringLiteral("never")),
                                             QString::number(QCoreApplication::applicationPid()),
                                             QStringLiteral("--connect-limit"), QStringLiteral("300")},
                                            dir.path(), &guardianPid));
            goneWithinMs = 3000;
        } else if (ending == int(Ending::GoneBeforeConnect)) {
            QProcess program;
            program.start(QStringLiteral("sleep"), {QStringLiteral("600")});
            QVERIFY(program.waitForStarted(3000));
            QVERIFY(QProcess::startDetached(QStringLiteral(GUARDIAN),
                                            {uniqueName(QStringLiteral("gone")), QString::number(program.processId())},
                                            dir.path(), &guardianPid));
            QTRY_VERIFY_WITH_TIMEOUT(guardianLog().contains(QStringLiteral("watching program")), 5000);
            program.kill();
            QVERIFY(program.waitForFinished(3000));
            goneWithinMs = 3000;
        } else {
            const QString name = uniqueName(QStringLiteral("garbage"));
            QVERIFY(QProcess::startDetached(QStringLiteral(GUARDIAN),
                                            {name, QString::number(QCoreApplication::applicationPid())}, dir.path(),
                                            &guardianPid));
            QLocalSocket program;
            const auto connectProgram = [&] {
                if (program.state() == QLocalSocket::UnconnectedState)
                    program.connectToServer(name);
                return program.state() == QLocalSocket::ConnectedState;
            };
            QTRY_VERIFY_WITH_TIMEOUT(connectProgram(), 5000);
            program.write(GuardianProtocol::recordLine(record) + GuardianProtocol::hazardLine(true, true));
            QTRY_VERIFY_WITH_TIMEOUT(
                guardianLog().contains(QStringLiteral("hazard: motor may turn 1, outputs may be on 1")), 3000);
            const qint64 residentBefore = residentKiB(guardianPid);
            // Each of these twelve lines is one the guardian must ignore.
            program.write(QByteArrayLiteral("hazard motor=0\n"
                                            "hazard motor=0 outputs=0 \n"
                                            "hazard motor=0 outputs=2\n"
                                            "HAZARD motor=0 outputs=0\n"
                                            "hazard motor=0 outputs=0\r\n"
                                            "record 00112233\n"
                                            "game -1\n"
                                            "game 12x\n"
                                            "bye \n"
                                            "byebye\n"
                                            "\n"
                                            "\xff\x00\n"));
            program.write(QByteArray("hazard motor=0 outputs=0") + QByteArray(8 << 20, ' ') + '\n');
            program.write("bye");
            QTRY_VERIFY_WITH_TIMEOUT(guardianLog().contains(QStringLiteral("ignored 1 line(s) longer than")), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(guardianLog().count(QStringLiteral("ignored line:")), 12, 3000);
            // The 8 MiB line passed through the guardian without staying in it.
            QVERIFY2(
                residentKiB(guardianPid) - residentBefore < 1024,
                qPrintable(
                    QStringLiteral("%1 KiB before, %2 KiB after").arg(residentBefore).arg(residentKiB(guardianPid))));
            // A "bye" without its line end is no goodbye.
            program.abort();
        }
        QVERIFY(guardianPid > 0);
        QTRY_VERIFY_WITH_TIMEOUT(processGone(guardianPid), goneWithinMs);

        // Every output off, each channel of every device, then all boxes off: the simulator's
        // status shows the channel that was on as off.
        if (expectOff) {
            QTRY_VERIFY_WITH_TIMEOUT(boxes.sim().hasLine(QStringLiteral("rx dev=1 shut down all boxes")), 3000);
            const QStringList after = linesSince(boxes.sim(), fesLinesBefore);
            int at = 0;
            for (int device = 1; device <= FesProtocol::kDeviceCount; ++device) {
                for (int channel = 1; channel <= 2; ++channel) {
                    at = after.indexOf(QStringLiteral("rx dev=%1 ch=%2 output off").arg(device).arg(channel), at);
                    QVERIFY2(at >= 0, qPrintable(after.join(QLatin1Char('\n'))));
                }
            }
            QVERIFY(after.indexOf(QStringLiteral("rx dev=1 shut down all boxes"), at) > at);
            QVERIFY(boxes.allOutputsOff());
        } else {
            // After a status round trip, so that what the guardian wrote has been read.
            QVERIFY(boxes.channelState(1, 1).contains(QStringLiteral("output on")));
            const QStringList fesLines = linesSince(boxes.sim(), fesLinesBefore);
            QVERIFY2(fesLines.filter(QRegularExpression(QStringLiteral("^rx "))).isEmpty(),
                     qPrintable(fesLines.join(QLatin1Char('\n'))));
        }

        // The stop command carries the training's record with the stop code.
        if (expectStop) {
            QTRY_VERIFY_WITH_TIMEOUT(trainer.hasLine(QStringLiteral("rx stop") + settings(record)), 3000);
            const QString trainerStatus = status(trainer);
            QVERIFY2(trainerStatus.contains(QStringLiteral("state=stopped"))
                         && trainerStatus.contains(QStringLiteral(" upper=0 lower=0 ")),
                     qPrintable(trainerStatus));
        } else {
            const QString trainerStatus = status(trainer);
            const QStringList trainerLines = linesSince(trainer, trainerLinesBefore);
            QVERIFY2(trainerLines.filter(QRegularExpression(QStringLiteral("^rx "))).isEmpty(),
                     qPrintable(trainerLines.join(QLatin1Char('\n'))));
            QVERIFY2(trainerStatus.contains(QStringLiteral("state=running")), qPrintable(trainerStatus));
        }

        if (game) {
            if (ending == int(Ending::Goodbye))
                QVERIFY(!processGone(gamePid));
            else
                QTRY_VERIFY_WITH_TIMEOUT(processGone(gamePid), 3000);
        }
        QVERIFY(QFileInfo(dir.filePath(kGuardianLog)).size() > 0);
    }
};

QTEST_GUILESS_MAIN(TestGuardian)
#include "tst_guardian.moc"
