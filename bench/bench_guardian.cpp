// How fast the guardian makes the machine safe after the program dies: the time from the
// client's abrupt close (the program's death, as the guardian sees it) to the first and last FES
// off frame and to the trainer's stop, as the simulators print them, over RUNS runs (default 20)
// on UDP loopback and a pseudo-terminal. Each run starts fresh simulators and a fresh guardian
// in a temporary working folder.
//   build/bench/bench_guardian [RUNS]
#include "app/guardianclient.h"
#include "comm/deviceframe.h"
#include "comm/deviceprotocol.h"
#include "fes/fesframe.h"
#include "stampedsim.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDefaultRuns = 20;

// Opens the pseudo-terminal the FES simulator made as another end of its link and sets raw mode so
// no byte of the frames is translated, then writes them in one call; true only when the open, both
// attribute calls and a full-length write succeed. O_NOCTTY keeps it from becoming the controlling
// terminal.
bool writeToPty(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    termios tio{};
    bool ok = ::tcgetattr(fd, &tio) == 0;
    ::cfmakeraw(&tio);
    ok = ok && ::tcsetattr(fd, TCSANOW, &tio) == 0
         && ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    ::close(fd);
    return ok;
}

// Delays in milliseconds from the program's death; they stay -1 until a run that gets through
// every step fills them.
struct Run
{
    double firstOffMs = -1;
    double allOffMs = -1;
    double stopMs = -1;
};

// One death of the program; false (with the reason printed) when a step fails.
bool runOnce(const QElapsedTimer &clock, Run *run)
{
    // A fresh folder per run; as the working folder it holds the config the guardian reads and the
    // log it writes under DependFile.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/rotaflex-bench-guardian-XXXXXX"));
    if (!dir.isValid())
        return false;
    QDir::setCurrent(dir.path());
    const QString fesLink = dir.filePath(QStringLiteral("adapter.pty"));
    StampedSim fes(QStringLiteral(FES_SIM),
                   {QStringLiteral("--link"), fesLink, QStringLiteral("--drain"), QStringLiteral("0"),
                    QStringLiteral("--report-interval"), QStringLiteral("0")},
                   dir.path(), clock);
    // The socket plays the program: it is bound to a free loopback port, which the trainer
    // simulator gets as its peer and the config later names as the server address.
    QUdpSocket program;
    program.bind(QHostAddress(QHostAddress::LocalHost), 0);
    StampedSim trainer(QStringLiteral(TRAINER_SIM),
                       {QStringLiteral("--udp-bind"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--udp-peer"),
                        QStringLiteral("127.0.0.1:%1").arg(program.localPort()), QStringLiteral("--watchdog"),
                        QStringLiteral("600")},
                       dir.path(), clock);
    if (!waitUntil(
            [&] {
                return !fes.line(QStringLiteral("ready:")).isEmpty()
                       && !trainer.line(QStringLiteral("ready:")).isEmpty();
            },
            5000)) {
        std::fprintf(stderr, "the simulators did not come up\n");
        return false;
    }
    // The trainer was bound to port 0, so its real port is read back from its "udp: bound
    // host:port," line; without a match toInt gives 0.
    const int trainerPort = QRegularExpression(QStringLiteral("^udp: bound [^ ]+:(\\d+),"))
                                .match(trainer.line(QStringLiteral("udp: bound")))
                                .captured(1)
                                .toInt();
    QFile config(dir.filePath(QStringLiteral("DependFile/ConfigFile/config.xml")));
    QDir().mkpath(QFileInfo(config).absolutePath());
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(
        QStringLiteral(
            "<config><communicateType type=\"1\"/><udpServerAddress IP=\"127.0.0.1\" port=\"%1\"/>"
            "<udpClientAddress IP=\"127.0.0.1\" port=\"%2\"/><serialPortA portName=\"%3\" baud=\"115200\"/></config>")
            .arg(program.localPort())
            .arg(trainerPort)
            .arg(fesLink)
            .toUtf8());
    config.close();

    // The bytes the program would send to switch an FES output on; the check below waits for
    // device 1 channel 1 to report output on.
    QByteArray switchOn;
    for (const QByteArray &payload :
         {FesFrame::searchPayload(), FesFrame::connectPayload(QByteArray::fromHex("A1B2C3D4E5F6"), 1),
          FesFrame::switchOutputPayload(1, 1, 1)})
        switchOn += FesFrame::createFrame(payload);
    // A start record goes to the trainer as a bicycle-parameter datagram, and the same record is
    // handed to the guardian once it runs.
    ST_BicycleParam record;
    record.controlState = DeviceProtocol::kControlStart;
    record.trainLimp = 1;
    program.writeDatagram(DeviceFrame::wrap(DeviceFrame::bicycleParamPayload(record)), QHostAddress::LocalHost,
                          quint16(trainerPort));
    if (!writeToPty(fesLink, switchOn)
        || !waitUntil(
            [&] {
                return fes.stamp(QStringLiteral("rx dev=1 ch=1 output on")) >= 0
                       && trainer.stamp(QStringLiteral("rx start")) >= 0;
            },
            3000)) {
        std::fprintf(stderr, "the program's output or motor did not start\n");
        return false;
    }
    // Output and motor were both seen running; the program's socket is closed before the guardian
    // starts.
    program.close();

    // Held by pointer so that reset() can end the client at a moment taken on the shared clock.
    auto client = std::make_unique<GuardianClient>();
    if (!client->start(QStringLiteral(GUARDIAN)) || !waitUntil([&] { return client->isConnected(); }, 5000)) {
        std::fprintf(stderr, "no guardian\n");
        return false;
    }
    client->setTrainerRecord(record);
    client->setHazard(true, true);
    // The guardian has taken the hazard in once its log holds this line; the log is reread whole
    // on each poll.
    const auto guardianHeard = [&dir] {
        QFile log(dir.filePath(QStringLiteral("DependFile/log/guardian.log")));
        return log.open(QIODevice::ReadOnly) && log.readAll().contains("outputs may be on 1");
    };
    if (!waitUntil(guardianHeard, 3000)) {
        std::fprintf(stderr, "the guardian did not hear the hazard\n");
        return false;
    }

    // Read before the reset, which destroys the client.
    const qint64 guardianPid = client->guardianProcessId();
    // Both simulators stamp their lines on this same clock in nanoseconds, so each delay is a
    // plain difference.
    const qint64 death = clock.nsecsElapsed();
    client.reset();
    if (!waitUntil(
            [&] {
                return fes.stamp(QStringLiteral("rx dev=1 shut down all boxes")) >= 0
                       && trainer.stamp(QStringLiteral("rx stop")) >= 0;
            },
            3000)) {
        std::fprintf(stderr, "the guardian did not act\n");
        return false;
    }
    // The guardian writes its last log lines into the folder before it ends.
    if (!waitUntil([pid = guardianPid] { return ::kill(pid_t(pid), 0) != 0; }, 3000)) {
        std::fprintf(stderr, "the guardian did not end\n");
        return false;
    }
    // Nanoseconds to milliseconds: a stamp of 1,250,000,000 against a death at 1,200,000,000 gives
    // 50 ms.
    run->firstOffMs = double(fes.stamp(QStringLiteral("rx dev=1 ch=1 output off")) - death) / 1e6;
    run->allOffMs = double(fes.stamp(QStringLiteral("rx dev=1 shut down all boxes")) - death) / 1e6;
    run->stopMs = double(trainer.stamp(QStringLiteral("rx stop")) - death) / 1e6;
    // Leaves the folder before dir's destructor removes it on return.
    QDir::setCurrent(QDir::tempPath());
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A non-numeric or non-positive argument still gives one run, since toInt then returns 0 or
    // less and qMax lifts it to 1.
    const int runs = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : kDefaultRuns;
    // One clock for all runs, handed to every simulator, so their stamps and the death time can be
    // compared.
    QElapsedTimer clock;
    clock.start();
    std::vector<double> firstOff;
    std::vector<double> allOff;
    std::vector<double> stop;
    for (int i = 0; i < runs; ++i) {
        Run run;
        // Any failed run ends the program with 1 and prints no table.
        if (!runOnce(clock, &run))
            return 1;
        firstOff.push_back(run.firstOffMs);
        allOff.push_back(run.allOffMs);
        stop.push_back(run.stopMs);
    }
    std::printf("guardian: ms from the program's death to what the simulators saw, %d runs\n", runs);
    std::printf("%-34s %8s %8s %8s\n", "", "min", "median", "max");
    // Each row gives the minimum, median and maximum of the runs' delays.
    printRow("FES first output-off frame", firstOff);
    printRow("FES all-boxes-off frame (last)", allOff);
    printRow("trainer stop (UDP)", stop);
    return 0;
}
