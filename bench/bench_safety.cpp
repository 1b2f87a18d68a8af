// How fast the program makes the machine safe, against the simulators as real processes:
//  - an emergency stop pressed during a cycling training with stimulation: from the emergency
//    record leaving the simulated trainer to the stop command reaching it, and to the off frame
//    reaching the simulated FES adapter (the training session with its real links, in process);
//  - the program killed (SIGKILL) during a pure stimulation: from the kill to the off frame
//    reaching the adapter (the program as a process with its guardian beside it).
// Times are the arrival of the simulators' output lines at this bench, over RUNS runs each
// (default 20).
//   build/bench/bench_safety [RUNS]
#include "app/configmanager.h"
#include "comm/ccommunicateapi.h"
#include "database/bledevice.h"
#include "database/cdatabaseinterface.h"
#include "database/databaseschema.h"
#include "fes/feslink.h"
#include "game/gamelink.h"
#include "stampedsim.h"
#include "training/icemodule.h"
#include "training/trainingsession.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <csignal>
#include <cstdio>
#include <vector>

namespace {

// Run count when no argument is given; main uses it for both the emergency loop and the kill loop.
constexpr int kDefaultRuns = 20;

// Two boxes, numbered 1 and 2, whose MACs match the rows that emergencies inserts into
// BLEDeviceMsg, plus the pty path the program opens as its serial port.
QStringList fesArguments(const QString &link)
{
    return {QStringLiteral("--box"),
            QStringLiteral("1=A1B2C3D4E5F6"),
            QStringLiteral("--box"),
            QStringLiteral("2=A1B2C3D4E5F7"),
            QStringLiteral("--link"),
            link,
            QStringLiteral("--drain"),
            QStringLiteral("0"),
            QStringLiteral("--report-interval"),
            QStringLiteral("0")};
}

// Parent folders are made first, because config.xml lies several folders down inside a fresh
// temporary folder. The result is true only if the open succeeded and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable file gives an empty array, which writeFile then writes as an empty file instead of
// failing.
QByteArray shipped(const QString &relative)
{
    QFile file(QStringLiteral(ROTAFLEX_SOURCE_DIR "/") + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both arguments are ns stamps of the bench clock; e.g. from 1,000,000 to 3,500,000 gives 2.5 ms.
double ms(qint64 from, qint64 to)
{
    return double(to - from) / 1e6;
}

// Emergency stops during one training session each, in this process.
bool emergencies(const QElapsedTimer &clock, int runs, std::vector<double> *toStop, std::vector<double> *toOff)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/rotaflex-bench-safety-XXXXXX"));
    if (!dir.isValid())
        return false;
    // readConfigFile takes no path and the database lives under DependFile in this folder, so the
    // current folder moves here; the end of the function moves it back out.
    QDir::setCurrent(dir.path());
    const QString fesLink = dir.filePath(QStringLiteral("adapter.pty"));
    StampedSim fes(QStringLiteral(FES_SIM), fesArguments(fesLink), dir.path(), clock);
    quint16 hostPort = 0;
    {
        // Binding to port 0 lets the system pick a free local port. The socket closes at the end
        // of the block so the program can take that port, and the trainer simulator is told to
        // send there.
        QUdpSocket probe;
        probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
        hostPort = probe.localPort();
    }
    StampedSim trainer(QStringLiteral(TRAINER_SIM),
                       {QStringLiteral("--udp-bind"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--udp-peer"),
                        QStringLiteral("127.0.0.1:%1").arg(hostPort), QStringLiteral("--verbose")},
                       dir.path(), clock);
    // Each simulator prints a "ready:" line once it is up; the run fails if both have not appeared
    // within 5 s.
    if (!waitUntil(
            [&] {
                return !fes.line(QStringLiteral("ready:")).isEmpty()
                       && !trainer.line(QStringLiteral("ready:")).isEmpty();
            },
            5000))
        return false;
    const QString trainerPort = QRegularExpression(QStringLiteral("^udp: bound [^ ]+:(\\d+),"))
                                    .match(trainer.line(QStringLiteral("udp: bound")))
                                    .captured(1);
    // The program receives on hostPort, sends to the trainer's port and opens the FES pty as
    // serial port A.
    writeFile(
        dir.filePath(QStringLiteral("DependFile/ConfigFile/config.xml")),
        QStringLiteral(
            "<config><communicateType type=\"1\"/><udpServerAddress IP=\"127.0.0.1\" port=\"%1\"/>"
            "<udpClientAddress IP=\"127.0.0.1\" port=\"%2\"/><serialPortA portName=\"%3\" baud=\"115200\"/></config>")
            .arg(hostPort)
            .arg(trainerPort, fesLink)
            .toUtf8());
    if (!ConfigManager::getInstance()->readConfigFile())
        return false;
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    QDir().mkpath(dir.filePath(QStringLiteral("DependFile/DBFile")));
    if (!db->openDB(dir.filePath(QStringLiteral("DependFile/DBFile/bench.db")), QStringLiteral("QSQLITE"))
        || !DatabaseSchema::createTables(db))
        return false;
    // The same two MACs the FES simulator announces are registered before FesLink reads its list
    // below, so the search can match both boxes.
    for (int number : {1, 2}) {
        ST_BLEDevice box;
        box.deviceNo = number;
        box.deviceMac = number == 1 ? QStringLiteral("A1B2C3D4E5F6") : QStringLiteral("A1B2C3D4E5F7");
        db->insertRowTable(QStringLiteral("BLEDeviceMsg"), BLEDeviceToVariantMap(box));
    }

    FesLink link;
    link.readRegisteredDevices();
    if (!link.openSerialPort(fesLink))
        return false;
    link.searchDevice();
    // Both boxes must be found before either is connected, and both must report connected before
    // the session is built.
    if (!waitUntil([&] { return link.foundDevices().size() == 2; }, 3000))
        return false;
    link.connectBox(1);
    link.connectBox(2);
    if (!waitUntil([&] { return link.isDeviceConnected(1) && link.isDeviceConnected(2); }, 3000))
        return false;
    GameLink game;
    TrainingSession session(*CCommunicateAPI::getInstance(), link, game);
    // Frames from the trainer reach the session through this connection; without it the emergency
    // record would never be handled.
    QObject::connect(CCommunicateAPI::getInstance(), &CCommunicateAPI::signalReadyRead, &session,
                     &TrainingSession::receiveFrame);
    IceModule::getInstance()->setGameType(TrainingSession::kGameTypeFes);

    for (int run = 0; run < runs; ++run) {
        // The stimulation setup is applied again before every run, ahead of prepare and
        // setParameters.
        link.setChannelEnabled(0, true, 20);
        link.setMuscleState(1, true);
        link.switchOutput(1, 1, 1);
        session.prepare();
        ST_BicycleParam param;
        param.trainLimp = 1;
        param.trainTime = 20;
        param.trainSpeed = 20;
        param.trainResistance = 5;
        session.setParameters(param, ST_PatientMsg());
        // Starting waits for the trainer to answer; a start that returns false fails the whole
        // scenario.
        if (!waitUntil([&] { return session.isTrainerAnswering(); }, 3000) || !session.start())
            return false;
        // Only "tx live" lines sent after the start count, so the trainer is known to be streaming
        // before the button is pressed.
        const int from = trainer.lineCount();
        if (!waitUntil([&] { return trainer.stamp(QStringLiteral("tx live"), from) >= 0; }, 3000))
            return false;
        // Line indices taken just before the press, so stop and off lines from earlier runs are
        // ignored.
        const int before = trainer.lineCount();
        const int fesBefore = fes.lineCount();
        trainer.type(QStringLiteral("estop"));
        if (!waitUntil(
                [&] {
                    return trainer.stamp(QStringLiteral("rx stop"), before) >= 0
                           && fes.stamp(QStringLiteral("rx dev=1 ch=1 output off"), fesBefore) >= 0;
                },
                3000))
            return false;
        // The first record that carries the pressed button, as the trainer sent it.
        const qint64 pressed = trainer.stamp(QStringLiteral("tx live"), before, QStringLiteral("estop=1"));
        // No live record with estop=1 after the press means there is no start to measure from.
        if (pressed < 0)
            return false;
        // Both intervals start from the same pressed stamp, and all stamps come from the one bench
        // clock.
        toStop->push_back(ms(pressed, trainer.stamp(QStringLiteral("rx stop"), before)));
        toOff->push_back(ms(pressed, fes.stamp(QStringLiteral("rx dev=1 ch=1 output off"), fesBefore)));
        // The button is released and the emergency state awaited before the next run; a timeout
        // here is ignored.
        trainer.type(QStringLiteral("release"));
        waitUntil([] { return IceModule::getInstance()->getEmergencyState() == 0; }, 3000);
    }
    db->closeDB();
    // Leaves the temporary folder before dir is destroyed and removes it.
    QDir::setCurrent(QDir::tempPath());
    return true;
}

// The program as a process, killed during a pure stimulation.
bool killOnce(const QElapsedTimer &clock, double *toOff)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/rotaflex-bench-kill-XXXXXX"));
    if (!dir.isValid())
        return false;
    const QString fesLink = dir.filePath(QStringLiteral("adapter.pty"));
    StampedSim fes(QStringLiteral(FES_SIM), fesArguments(fesLink), dir.path(), clock);
    // Only the FES simulator runs here; the config gives no client address and a server port of 0.
    if (!waitUntil([&] { return !fes.line(QStringLiteral("ready:")).isEmpty(); }, 5000))
        return false;
    writeFile(dir.filePath(QStringLiteral("DependFile/ConfigFile/config.xml")),
              QStringLiteral("<config><communicateType type=\"1\"/><udpServerAddress IP=\"127.0.0.1\" port=\"0\"/>"
                             "<serialPortA portName=\"%1\" baud=\"115200\"/></config>")
                  .arg(fesLink)
                  .toUtf8());
    // The program runs from the temporary folder, so the style sheet and game list are copied
    // there from the source tree.
    writeFile(dir.filePath(QStringLiteral("DependFile/QSS/app.txt")),
              shipped(QStringLiteral("DependFile/QSS/app.txt")));
    writeFile(dir.filePath(QStringLiteral("DependFile/ConfigFile/gameListConfig.xml")),
              shipped(QStringLiteral("DependFile/ConfigFile/gameListConfig.xml")));
    QDir().mkpath(dir.filePath(QStringLiteral("DependFile/DBFile")));
    // DBSEED runs inside the folder; failing, or taking more than 10 s, fails the run.
    QProcess seed;
    seed.setWorkingDirectory(dir.path());
    seed.start(QStringLiteral(DBSEED), QStringList());
    if (!seed.waitForFinished(10000) || seed.exitCode() != 0)
        return false;
    // The program and the guardian are copied side by side into the folder under fixed names; the
    // copy results are not checked.
    const QString program = dir.filePath(QStringLiteral("rotaflex-driven"));
    QFile::copy(QStringLiteral(DRIVEN), program);
    QFile::copy(QStringLiteral(GUARDIAN), dir.filePath(QStringLiteral("rotaflex-guardian")));

    QProcess driven;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ROTAFLEX_DRIVE"), QStringLiteral("login,stimulate"));
    env.insert(QStringLiteral("ROTAFLEX_SIMULATE_POWER_OFF"), QStringLiteral("1"));
    driven.setProcessEnvironment(env);
    // Merged channels put the program's standard error into output too, which is printed if
    // start-up fails.
    driven.setProcessChannelMode(QProcess::MergedChannels);
    driven.setWorkingDirectory(dir.path());
    driven.start(program, QStringList());
    QByteArray output;
    // Up to 30 s for the program to report stimulation running, then 3 s for the adapter to log
    // channel 1 turning on.
    if (!waitUntil(
            [&] {
                output += driven.readAll();
                return output.contains("driver: stimulation running");
            },
            30000)
        || !waitUntil([&] { return fes.stamp(QStringLiteral("rx dev=1 ch=1 output on")) >= 0; }, 3000)) {
        std::fprintf(stderr, "%s\n", output.constData());
        driven.kill();
        driven.waitForFinished(3000);
        return false;
    }
    const int before = fes.lineCount();
    // The stamp is taken just before the kill, so the interval includes the kill itself.
    const qint64 killed = clock.nsecsElapsed();
    ::kill(pid_t(driven.processId()), SIGKILL);
    driven.waitForFinished(3000);
    if (!waitUntil([&] { return fes.stamp(QStringLiteral("rx dev=1 ch=1 output off"), before) >= 0; }, 3000))
        return false;
    *toOff = ms(killed, fes.stamp(QStringLiteral("rx dev=1 ch=1 output off"), before));
    // The guardian ends once it has acted; its log lines land in the folder before it goes.
    waitUntil([] { return false; }, 200);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A bad or zero argument gives toInt 0, which qMax raises to 1.
    const int runs = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : kDefaultRuns;
    // One clock for every simulator, so stamps from different processes can be compared.
    QElapsedTimer clock;
    clock.start();
    std::vector<double> toStop;
    std::vector<double> toOff;
    // All emergency runs share one session in this process; each kill run then gets its own folder
    // and processes.
    if (!emergencies(clock, runs, &toStop, &toOff)) {
        std::fprintf(stderr, "the emergency runs failed\n");
        return 1;
    }
    std::vector<double> killToOff;
    for (int run = 0; run < runs; ++run) {
        double value = 0;
        if (!killOnce(clock, &value)) {
            std::fprintf(stderr, "the kill run %d failed\n", run + 1);
            return 1;
        }
        killToOff.push_back(value);
    }
    std::printf("safety: ms until the simulators saw it, %d runs each\n", runs);
    std::printf("%-44s %8s %8s %8s\n", "", "min", "median", "max");
    printRow("emergency pressed -> stop command (UDP)", toStop);
    printRow("emergency pressed -> output off (FES pty)", toOff);
    printRow("program killed -> output off (guardian)", killToOff);
    return 0;
}
