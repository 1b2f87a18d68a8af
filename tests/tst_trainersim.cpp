/*
 * Tests the trainer simulator in two layers: first its pieces in-process, with TrainerModel
 * stepped by explicit time steps, HostCommandDecoder's text descriptions, and MachineFrame output
 * checked against the host's own DeviceFrame and StreamFrameCutter checks; then the simulator
 * binary as a child process over UDP, a pseudo-terminal and TCP, with the test acting as the host.
 * The UDP process tests share one pattern: startUdpSim creates m_host, whose readyRead handler
 * appends every datagram to m_datagrams, and reads the simulator's port from its "udp: bound" line
 * into m_simPort. send, replies, liveFrames, anyLive and lastLive all rely on that state, so
 * startUdpSim must succeed first. cleanup checks the stray-datagram count and then resets all of
 * it. The last two tests point the program's CCommunicateAPI at running simulators through a
 * config file that ConfigManager reads.
 */
#include "app/configmanager.h"
#include "comm/ccommunicateapi.h"
#include "comm/deviceframe.h"
#include "comm/deviceprotocol.h"
#include "comm/streamframecutter.h"
#include "common/simprocess.h"
#include "common/testworkdir.h"
#include "tools/trainer-sim/hostcommanddecoder.h"
#include "tools/trainer-sim/machineframe.h"
#include "tools/trainer-sim/trainermodel.h"
#include "comm/bicycleparam.h"

#include <QFileInfo>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <fcntl.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

using namespace DeviceProtocol;

namespace {

// Only these four fields are set. The decoder test expects resistance 5 and spasm on for a frame
// built here, so every other field keeps ST_BicycleParam's own initial values.
ST_BicycleParam sessionParam(uint8_t control, uint8_t limb = 1, uint8_t mode = 0, uint8_t speed = 10)
{
    ST_BicycleParam param;
    param.controlState = control;
    param.trainLimp = limb;
    param.trainMode = mode;
    param.trainSpeed = speed;
    return param;
}

// Builds a complete host frame around the session parameters. The same bytes go out as a UDP
// datagram and as a TCP stream write.
QByteArray paramFrame(uint8_t control, uint8_t limb = 1, uint8_t mode = 0, uint8_t speed = 10)
{
    return DeviceFrame::wrap(DeviceFrame::bicycleParamPayload(sessionParam(control, limb, mode, speed)));
}

// Builds a host frame that changes one real-time item to one value, such as a speed or a speed
// step, while a session runs.
QByteArray realTimeFrame(uint8_t item, uint8_t value)
{
    return DeviceFrame::wrap(DeviceFrame::realTimeParamPayload(item, value));
}

// A byte of the live record inside a machine frame: the record starts at frame offset 3.
uint8_t recordByte(const QByteArray &frame, int recordOffset)
{
    // The command byte sits at index 2 (replies filters on it), so record offset 0 is frame byte
    // 3. The same offset holds for the datagram and the stream form of a live frame.
    // QByteArray::at asserts the index is in range.
    return uint8_t(frame.at(3 + recordOffset));
}

uint16_t recordWord(const QByteArray &record, int offset)
{
    // Little-endian: the low byte comes first. For example, the bytes 0x5A then 0x01 give 0x015A =
    // 346, the foot angle checked below.
    return uint16_t(uint8_t(record.at(offset)) | (uint8_t(record.at(offset + 1)) << 8));
}

// Moves the model on with a host that sends its heartbeats, or with a host that is silent.
void advanceBy(TrainerModel &model, double seconds, double step = 0.05, bool heartBeats = true)
{
    // The step count is rounded, not truncated. 29.9 s at 0.05 s gives 598 steps, and 1.0 s at 1/3
    // s gives 3 steps. When heartBeats is true, each step is preceded by a heartbeat, so the
    // model's watchdog never fires; passing false is how the watchdog case lets it lapse.
    const int steps = qRound(seconds / step);
    for (int i = 0; i < steps; ++i) {
        if (heartBeats)
            model.heartBeat();
        model.advance(step);
    }
}

// The heartbeat reply in its stream form, as it arrives over the pty and TCP. Those tests compare
// it byte for byte.
const QByteArray kHeartBeatReplyStream = QByteArray::fromHex("BA040200000000DC");

// Path of the simulator binary, supplied to the build as the TRAINER_SIM macro.
const QString kTrainerSim = QStringLiteral(TRAINER_SIM);

} // namespace

// The simulated lower machine: its model and frame decoding directly, then the program as a real
// process over UDP, a pseudo-terminal and TCP, with the test playing the host.
class TestTrainerSim : public QObject
{
    Q_OBJECT

private:
    // Shared by every process test and removed only in cleanupTestCase.
    std::unique_ptr<TestWorkDir> m_workDir;
    // The running simulator; cleanup resets it after each test.
    std::unique_ptr<SimProcess> m_sim;
    // The socket that plays the host in UDP tests; null in the model tests and in the pty and TCP
    // tests.
    std::unique_ptr<QUdpSocket> m_host;
    // Every datagram the host received, unfiltered, including garbage; replies() picks the valid
    // frames out of it.
    QList<QByteArray> m_datagrams;
    // Datagrams from another port than the one the simulator bound, which the program drops.
    int m_strayDatagrams = 0;
    // Zero until startUdpSim parses the simulator's port. While it is zero, nothing counts as
    // stray.
    quint16 m_simPort = 0;

    // Starts the simulator on UDP with the test's socket as its peer; the simulator picks its port.
    void startUdpSim(const QStringList &extra = {})
    {
        // A fresh host socket per test. Binding to port 0 lets the system choose a free port,
        // which is then passed to the simulator as --udp-peer.
        m_host = std::make_unique<QUdpSocket>();
        QVERIFY(m_host->bind(QHostAddress(QHostAddress::LocalHost), 0));
        // The loop drains every pending datagram on each readyRead; taking only one per signal
        // would leave the rest queued.
        QObject::connect(m_host.get(), &QUdpSocket::readyRead, m_host.get(), [this] {
            while (m_host->hasPendingDatagrams()) {
                const QNetworkDatagram datagram = m_host->receiveDatagram();
                m_datagrams << datagram.data();
                // The comparison adds 0 or 1. Datagrams that arrive before m_simPort is known are
                // never counted.
                m_strayDatagrams += m_simPort != 0 && quint16(datagram.senderPort()) != m_simPort;
            }
        });
        // --seed 7 fixes the simulator's seed for each run. The extra arguments come after
        // --watchdog 60; the watchdog test passes --watchdog 1 and expects the 1 s message, so the
        // later value is the one in force.
        m_sim = std::make_unique<SimProcess>(kTrainerSim);
        // This host sends no heartbeats of its own: the watchdog waits long unless a test asks.
        m_sim->start(QStringList{QStringLiteral("--udp-bind"), QStringLiteral("127.0.0.1:0"),
                                 QStringLiteral("--udp-peer"), QStringLiteral("127.0.0.1:%1").arg(m_host->localPort()),
                                 QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--watchdog"),
                                 QStringLiteral("60")}
                         + extra,
                     m_workDir->path());
        // "ready:" is awaited before the bound line is read, so that line is already in the
        // simulator's output.
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("ready:")), 5000);
        // Captures the port after the last colon of "udp: bound host:port,". The simulator was
        // told port 0, so this line is the only place its real port appears.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^udp: bound [^ ]+:(\\d+),"))
                                                  .match(m_sim->line(QStringLiteral("udp: bound")));
        // On a mismatch, all of the simulator's output is printed as the failure message.
        QVERIFY2(match.hasMatch(), qPrintable(m_sim->lines().join(QLatin1Char('\n'))));
        m_simPort = quint16(match.captured(1).toUInt());
        QVERIFY(m_simPort != 0);
    }

    void send(const QByteArray &frame)
    {
        // Sends to the simulator's parsed port on localhost. The result of writeDatagram is not
        // checked; the tests notice a lost frame through the missing reply instead.
        m_host->writeDatagram(frame, QHostAddress(QHostAddress::LocalHost), m_simPort);
    }

    QList<QByteArray> replies(uint8_t command) const
    {
        // Keeps only datagrams that pass the host's frame check and carry the given command at
        // byte 2. Garbage and other reply types in m_datagrams are skipped.
        QList<QByteArray> frames;
        for (const QByteArray &datagram : m_datagrams)
            if (DeviceFrame::checkDatagram(datagram) == DeviceFrame::DatagramVerdict::Frame
                && uint8_t(datagram.at(2)) == command)
                frames << datagram;
        return frames;
    }
    QList<QByteArray> liveFrames() const { return replies(kReplyLiveData1); }

    // Looks at every live frame received so far, not only the latest. A value that was reached
    // once still counts after it changed.
    bool anyLive(int recordOffset, int value) const
    {
        for (const QByteArray &frame : liveFrames())
            if (recordByte(frame, recordOffset) == value)
                return true;
        return false;
    }
    int lastLive(int recordOffset) const
    {
        const QList<QByteArray> frames = liveFrames();
        // Returns -1 when no live frame has arrived, so a wait for 0 cannot pass on an empty list.
        return frames.isEmpty() ? -1 : recordByte(frames.last(), recordOffset);
    }

    void startSessionAndReach(uint8_t speed)
    {
        // Starts a session on limb 1 in mode 0, then waits until the lower crank reports the set
        // speed. The 5 s allowance covers the speed ramp.
        send(paramFrame(kControlStart, 1, 0, speed));
        QTRY_VERIFY_WITH_TIMEOUT(anyLive(Live::kDownSpeed, speed), 5000);
    }

private slots:
    void initTestCase()
    {
        // Fails at once with the binary's path as the message if it was not built, instead of
        // timing out later on every process test.
        prepareTestEnvironment();
        QVERIFY2(QFileInfo::exists(QStringLiteral(TRAINER_SIM)), TRAINER_SIM);
        m_workDir = std::make_unique<TestWorkDir>();
        QVERIFY(m_workDir->isValid());
    }

    // Runs after every test, including the model tests, where the pointers are already null. The
    // stray count is checked before the reset, so it covers the whole test.
    void cleanup()
    {
        // Catches a simulator that answers from another port than the one it is configured with.
        QCOMPARE(m_strayDatagrams, 0);
        m_strayDatagrams = 0;
        m_sim.reset();
        m_host.reset();
        m_datagrams.clear();
        m_simPort = 0;
    }

    void cleanupTestCase() { m_workDir.reset(); }

    // ---- the model, driven with explicit time steps ----

    void modelSwitchesStagesInActivePassiveModes_data()
    {
        // The limb values 2, 1 and 0 cover both cranks, the lower crank and the upper crank. Modes
        // 7 and 10 are the switching modes under test.
        QTest::addColumn<int>("limb");
        QTest::addColumn<int>("mode");
        QTest::newRow("mode 7, upper and lower") << 2 << 7;
        QTest::newRow("mode 10, lower") << 1 << 10;
        QTest::newRow("mode 10, upper") << 0 << 10;
    }

    void modelSwitchesStagesInActivePassiveModes()
    {
        QFETCH(int, limb);
        QFETCH(int, mode);
        // The first argument is the stage period in seconds. Here stage 0 lasts 30 s, then stage 1
        // until 60 s, then stage 0 again.
        TrainerModel model(30.0, 1);
        model.applyParam(sessionParam(kControlStart, uint8_t(limb), uint8_t(mode)));
        QCOMPARE(model.stage(), uint8_t(0));
        advanceBy(model, 29.9);
        QCOMPARE(model.stage(), uint8_t(0));
        advanceBy(model, 0.2);
        QCOMPARE(model.stage(), uint8_t(1));
        // takeRecord carries the same stage as stage() at Live::kStage.
        QCOMPARE(uint8_t(model.takeRecord().at(Live::kStage)), uint8_t(1));
        advanceBy(model, 29.8);
        QCOMPARE(model.stage(), uint8_t(1));
        advanceBy(model, 0.2); // 60.1 s
        QCOMPARE(model.stage(), uint8_t(0));

        // A paused machine keeps its stage; the clock goes on after resume.
        advanceBy(model, 10.0); // 10.1 s into the passive stage
        // Pausing at 10.1 s into stage 0 and waiting 100 s does not switch it. After resume, 19.8
        // s more brings it to 29.9 s and 0.2 s more to 30.1 s. Paused time is not counted.
        model.applyParam(sessionParam(kControlPause, uint8_t(limb), uint8_t(mode)));
        advanceBy(model, 100.0);
        QCOMPARE(model.stage(), uint8_t(0));
        model.applyParam(sessionParam(kControlResume, uint8_t(limb), uint8_t(mode)));
        advanceBy(model, 19.8);
        QCOMPARE(model.stage(), uint8_t(0));
        advanceBy(model, 0.2);
        QCOMPARE(model.stage(), uint8_t(1));

        // A new start begins passive.
        model.applyParam(sessionParam(kControlStart, uint8_t(limb), uint8_t(mode)));
        QCOMPARE(model.stage(), uint8_t(0));
    }

    void modelStagePeriodAndFixedModes()
    {
        // A 5 s period: stage 0 at 4.9 s, stage 1 at 5.1 s.
        TrainerModel fast(5.0, 1);
        fast.applyParam(sessionParam(kControlStart, 1, 10));
        advanceBy(fast, 4.9);
        QCOMPARE(fast.stage(), uint8_t(0));
        advanceBy(fast, 0.2);
        QCOMPARE(fast.stage(), uint8_t(1));

        // Other modes report their own code and never switch.
        TrainerModel fixed(5.0, 1);
        // Mode 3 reports stage 3. Sixty seconds is twelve 5 s periods, and the stage still never
        // changes.
        fixed.applyParam(sessionParam(kControlStart, 1, 3));
        advanceBy(fixed, 60.0);
        QCOMPARE(fixed.stage(), uint8_t(3));
        QCOMPARE(uint8_t(fixed.takeRecord().at(Live::kStage)), uint8_t(3));
    }

    void modelAnglesDistanceAndPower()
    {
        TrainerModel model(30.0, 1);
        model.applyParam(sessionParam(kControlStart, 1, 0, 10));
        // 20 r/min per second: 1 r/min more per 50 ms step until the set speed.
        model.advance(0.05);
        // The first 50 ms step adds 1 r/min. After 19 more steps the speed has reached 10 and
        // stays there.
        QCOMPARE(model.reportedLowerSpeed(), uint8_t(1));
        advanceBy(model, 0.95);
        QCOMPARE(model.reportedLowerSpeed(), uint8_t(10));
        QCOMPARE(model.reportedUpperSpeed(), uint8_t(0));
        // Ramp 1..10 r/min over ten steps: 55 x 0.3 deg; then ten steps at 10 r/min: 10 x 3 deg.
        QCOMPARE(model.footAngle(), uint16_t(46)); // 16.5 + 30 = 46.5
        QCOMPARE(model.handAngle(), uint16_t(46)); // the hand follows the only crank in use

        // 10 r/min = 60 deg/s: a third of a second turns the crank by 20 deg.
        advanceBy(model, 1.0 / 3.0, 1.0 / 3.0);
        // The angle keeps its fraction: 46.5 + 20 = 66.5, reported as 66.
        QCOMPARE(model.footAngle(), uint16_t(66));
        // Six seconds at 10 r/min are one revolution: the angle comes round, the count goes up.
        QCOMPARE(model.lowerDistanceCount(), uint16_t(0));
        advanceBy(model, 6.0);
        // 120 steps of 3 deg make 360 deg. The angle returns to 66, and the lower distance counts
        // one revolution; the upper count stays at 0.
        QCOMPARE(model.footAngle(), uint16_t(66));
        QCOMPARE(model.lowerDistanceCount(), uint16_t(1));
        QCOMPARE(model.upperDistanceCount(), uint16_t(0));

        // Backward: the angle runs the other way and wraps below 0.
        QVERIFY(model.applyRealTime(kItemDirection, 0));
        advanceBy(model, 1.0 / 3.0, 1.0 / 3.0);
        // 66.5 - 20 = 46.5, reported as 46.
        QCOMPARE(model.footAngle(), uint16_t(46));
        advanceBy(model, 1.0, 1.0 / 3.0); // 60 deg back: 346.5
        QCOMPARE(model.footAngle(), uint16_t(346));

        const QByteArray record = model.takeRecord();
        // A record is exactly kLiveRecordSize bytes, the size the live datagram frame is built
        // around.
        QCOMPARE(record.size(), kLiveRecordSize);
        QCOMPARE(uint8_t(record.at(Live::kDownSpeed)), uint8_t(10));
        QCOMPARE(uint8_t(record.at(Live::kUpSpeed)), uint8_t(0));
        QCOMPARE(recordWord(record, Live::kLeftFootAngle), uint16_t(346));
        QCOMPARE(recordWord(record, Live::kLeftHandAngle), uint16_t(346));
        // The distance word in the record is the same revolution count the model reports.
        QCOMPARE(recordWord(record, Live::kDownDistance), model.lowerDistanceCount());
        // 0.2 W per r/min and resistance level: 10 r/min at level 5.
        QCOMPARE(recordWord(record, Live::kDownPower), uint16_t(10));
        QCOMPARE(recordWord(record, Live::kUpPower), uint16_t(0));
        // The balance byte is read signed. The crank in use reports a value that is only checked
        // to lie between 40 and 60, while the unused upper crank reports exactly 50.
        const int lowerBalance = int8_t(record.at(Live::kDownBalance));
        QVERIFY2(lowerBalance >= 40 && lowerBalance <= 60, qPrintable(QString::number(lowerBalance)));
        QCOMPARE(int8_t(record.at(Live::kUpBalance)), int8_t(50));
    }

    void modelControlCodesAndItems()
    {
        TrainerModel model(30.0, 1);
        // No session, no records.
        QVERIFY(!model.isStreaming());
        // Limb 2 drives both cranks, so after 1 s both report the set speed of 10.
        model.applyParam(sessionParam(kControlStart, 2, 4, 10));
        QVERIFY(model.isStreaming());
        advanceBy(model, 1.0);
        QCOMPARE(model.reportedUpperSpeed(), uint8_t(10));
        QCOMPARE(model.reportedLowerSpeed(), uint8_t(10));

        model.applyParam(sessionParam(kControlPause, 2, 4, 10));
        advanceBy(model, 1.0);
        // Paused, the model keeps streaming records but reports speed 0.
        QCOMPARE(model.runState(), TrainerModel::RunState::Paused);
        QVERIFY(model.isStreaming());
        QCOMPARE(model.reportedLowerSpeed(), uint8_t(0));

        model.applyParam(sessionParam(kControlResume, 2, 4, 10));
        advanceBy(model, 0.1);
        // After resume the speed ramps from 0 again at 1 r/min per 50 ms step: 0.1 s gives 2.
        QCOMPARE(model.reportedLowerSpeed(), uint8_t(2));

        QVERIFY(model.applyRealTime(kItemSpeedStep, 1));
        // A speed step of 1 raises the set speed by one (10 to 11). A step of 2 lowers it by one,
        // so two of them give 9.
        QCOMPARE(model.param().trainSpeed, uint8_t(11));
        QVERIFY(model.applyRealTime(kItemSpeedStep, 2));
        QVERIFY(model.applyRealTime(kItemSpeedStep, 2));
        QCOMPARE(model.param().trainSpeed, uint8_t(9));
        QVERIFY(model.applyRealTime(kItemSpeed, 20));
        QVERIFY(model.applyRealTime(kItemResistance, 7));
        // Boarding is rejected while a session runs: applyRealTime returns false.
        QVERIFY(!model.applyRealTime(kItemBoarding, 1));
        advanceBy(model, 2.0);
        QCOMPARE(model.reportedUpperSpeed(), uint8_t(20));
        // At speed 20 and resistance 7, the power is 0.2 x 20 x 7 = 28 W.
        QCOMPARE(model.upperPower(), uint16_t(28));

        model.applyParam(sessionParam(kControlStop, 2, 4, 10));
        // Stop ends streaming at once and drops the reported speed to 0 without a ramp.
        QVERIFY(!model.isStreaming());
        QCOMPARE(model.reportedLowerSpeed(), uint8_t(0));
    }

    void modelFaults()
    {
        TrainerModel model(30.0, 1);
        model.applyParam(sessionParam(kControlStop, 1));

        // Over-speed streams even without a session, then one second of all-clear records.
        model.startOverspeed(2.0);
        // Over-speed streams even when the model was stopped, reporting kOverspeedRpm on the lower
        // crank for 2 s.
        QVERIFY(model.isStreaming());
        QCOMPARE(model.reportedLowerSpeed(), TrainerModel::kOverspeedRpm);
        advanceBy(model, 2.1);
        QCOMPARE(model.reportedLowerSpeed(), uint8_t(0));
        QVERIFY(model.isStreaming());
        advanceBy(model, 1.1);
        // The all-clear tail lasts about one second: 1.1 s after the over-speed ended, streaming
        // stops.
        QVERIFY(!model.isStreaming());

        // The emergency stop ends a session and is reported until released.
        model.applyParam(sessionParam(kControlStart, 1));
        advanceBy(model, 1.0);
        model.pressEmergency();
        // The emergency stop takes effect immediately, without waiting for a time step.
        QCOMPARE(model.runState(), TrainerModel::RunState::Stopped);
        QVERIFY(model.isStreaming());
        QCOMPARE(uint8_t(model.takeRecord().at(Live::kEmergency)), uint8_t(1));
        advanceBy(model, 1.0);
        QCOMPARE(model.reportedLowerSpeed(), uint8_t(0));
        model.releaseEmergency();
        QCOMPARE(uint8_t(model.takeRecord().at(Live::kEmergency)), uint8_t(0));
        advanceBy(model, 1.1);
        // After release, streaming ends about one second later, as after over-speed.
        QVERIFY(!model.isStreaming());

        // A spasm is reported in exactly one record.
        model.triggerSpasm();
        // Taking a record clears the spasm flag, so the next record reports 0.
        QCOMPARE(uint8_t(model.takeRecord().at(Live::kSpasm)), uint8_t(1));
        QCOMPARE(uint8_t(model.takeRecord().at(Live::kSpasm)), uint8_t(0));

        // Catches a motor that keeps turning when the host's heartbeats stop for 3 s.
        model.applyParam(sessionParam(kControlStart, 1));
        advanceBy(model, 2.0, 0.05, false);
        model.heartBeat();
        // The heartbeat at 2 s restarts the silence timer. After 2.9 s more the motor still turns
        // at 10 r/min, and 0.2 s later it has stopped.
        advanceBy(model, 2.9, 0.05, false);
        QCOMPARE(model.runState(), TrainerModel::RunState::Running);
        QCOMPARE(model.reportedLowerSpeed(), uint8_t(10));
        advanceBy(model, 0.2, 0.05, false);
        QCOMPARE(model.runState(), TrainerModel::RunState::Stopped);
        QCOMPARE(model.reportedLowerSpeed(), uint8_t(0));
        QVERIFY(model.hostLost());
        // One lapse counts as one watchdog stop. The next heartbeat clears hostLost.
        QCOMPARE(model.watchdogStops(), 1);
        model.heartBeat();
        QVERIFY(!model.hostLost());
    }

    void decoderDescribesHostFrames()
    {
        // decode reads back the parameters paramFrame packed, including the resistance of 5 that
        // came from ST_BicycleParam's initial values.
        const HostCommand start = HostCommandDecoder::decode(paramFrame(kControlStart, 1, 0, 10));
        QCOMPARE(start.kind, HostCommand::Kind::BicycleParam);
        QCOMPARE(start.param.trainLimp, uint8_t(1));
        QCOMPARE(start.param.trainSpeed, uint8_t(10));
        QCOMPARE(start.param.trainResistance, uint8_t(5));
        // The process tests search the simulator's output for these exact strings, so their
        // wording is part of the contract.
        QCOMPARE(HostCommandDecoder::describe(start),
                 QStringLiteral("rx start limb=1 mode=0 speed=10 resistance=5 direction=forward spasm=on/1 torque=0"));
        QVERIFY(HostCommandDecoder::describe(HostCommandDecoder::decode(paramFrame(kControlPause)))
                    .startsWith(QStringLiteral("rx pause limb=1")));
        QCOMPARE(HostCommandDecoder::describe(
                     HostCommandDecoder::decode(DeviceFrame::wrap(DeviceFrame::heartBeatPayload()))),
                 QStringLiteral("rx heartbeat"));
        QCOMPARE(HostCommandDecoder::describe(
                     HostCommandDecoder::decode(DeviceFrame::wrap(DeviceFrame::versionQueryPayload()))),
                 QStringLiteral("rx version?"));
        QCOMPARE(HostCommandDecoder::describe(HostCommandDecoder::decode(realTimeFrame(kItemSpeed, 12))),
                 QStringLiteral("rx realtime speed=12"));
        QCOMPARE(HostCommandDecoder::describe(HostCommandDecoder::decode(realTimeFrame(kItemSpeedStep, 1))),
                 QStringLiteral("rx realtime speed-step=up"));
        QCOMPARE(HostCommandDecoder::describe(HostCommandDecoder::decode(realTimeFrame(kItemDirection, 0))),
                 QStringLiteral("rx realtime direction=backward"));

        QByteArray badEnd = DeviceFrame::wrap(DeviceFrame::heartBeatPayload());
        // Replacing the final byte makes the frame fail decoding; the description still names it
        // as invalid.
        badEnd[badEnd.size() - 1] = char(0xCC);
        const HostCommand broken = HostCommandDecoder::decode(badEnd);
        QCOMPARE(broken.kind, HostCommand::Kind::Invalid);
        QVERIFY(HostCommandDecoder::describe(broken).startsWith(QStringLiteral("rx invalid frame")));
    }

    void machineFramesPassTheHostChecks()
    {
        const QByteArray live =
            MachineFrame::datagram(MachineFrame::liveDataPayload(QByteArray(kLiveRecordSize, '\1')));
        // 2 leading bytes, the command byte, the record and 6 trailing bytes.
        QCOMPARE(live.size(), 2 + 1 + kLiveRecordSize + 6);
        QCOMPARE(DeviceFrame::checkDatagram(live), DeviceFrame::DatagramVerdict::Frame);
        QCOMPARE(uint8_t(live.at(2)), kReplyLiveData1);

        const QByteArray heartBeat = MachineFrame::streamFrame(MachineFrame::heartBeatReplyPayload());
        QCOMPARE(heartBeat, kHeartBeatReplyStream);
        StreamFrameCutter cutter(kStreamStart, kStreamEnd);
        // The two junk bytes before the frame are skipped, and the cutter returns the heartbeat
        // reply whole, as a single frame.
        QCOMPARE(cutter.feed(QByteArray::fromHex("0011") + heartBeat), QList<QByteArray>{heartBeat});

        // The version reply payload is compared with fixed bytes for the given version text.
        QCOMPARE(MachineFrame::versionReplyPayload("V2"), QByteArray::fromHex("0856320000"));
    }

    // ---- the program as a process ----

    void helpListsOptionsAndCommands()
    {
        QProcess process;
        // --help must exit 0 and print every command-line option and every standard-input command
        // the simulator accepts.
        process.start(QStringLiteral(TRAINER_SIM), {QStringLiteral("--help")});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 0);
        const QString help = QString::fromUtf8(process.readAllStandardOutput());
        for (const char *word :
             {"--udp-bind", "--udp-peer", "--serial", "--link",    "--tcp",  "--rate", "--stage-period",
              "--watchdog", "--version",  "--seed",   "--verbose", "spasm",  "estop",  "release",
              "overspeed",  "silence",    "garbage",  "burst",     "status", "quit"})
            QVERIFY2(help.contains(QLatin1String(word)), word);
    }

    void udpHeartbeatAndVersion()
    {
        startUdpSim();
        if (QTest::currentTestFailed())
            return;
        send(DeviceFrame::wrap(DeviceFrame::heartBeatPayload()));
        QTRY_COMPARE_WITH_TIMEOUT(replies(kReplyHeartBeat).size(), 1, 3000);
        // The reply datagram is compared whole with its fixed bytes.
        QCOMPARE(replies(kReplyHeartBeat).first(), QByteArray::fromHex("AB0402000000000000000000"));
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("rx heartbeat")), 3000);

        send(DeviceFrame::wrap(DeviceFrame::versionQueryPayload()));
        QTRY_COMPARE_WITH_TIMEOUT(replies(kReplyVersion).size(), 1, 3000);
        // Bytes 3 to 6 of the version reply carry the version text.
        QCOMPARE(replies(kReplyVersion).first().mid(3, 4), QByteArray("V2.1"));
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("rx version?")), 3000);
        // Heartbeats and version queries alone start no stream.
        QVERIFY(liveFrames().isEmpty());
    }

    void udpStartStreamsRisingSpeed()
    {
        startUdpSim();
        if (QTest::currentTestFailed())
            return;
        startSessionAndReach(10);
        QVERIFY(m_sim->hasLine(QStringLiteral("rx start limb=1 mode=0 speed=10 resistance=5 direction=forward")));

        // Checks every live frame in arrival order: the lower speed never drops, and at least one
        // frame lies strictly between 0 and 10. The upper crank stays at 0 on limb 1.
        int previous = 0;
        bool between = false;
        for (const QByteArray &frame : liveFrames()) {
            QVERIFY(frame.size() >= kLiveFrameSize);
            const int speed = recordByte(frame, Live::kDownSpeed);
            QVERIFY2(speed >= previous, "the lower crank only speeds up toward the set speed");
            between = between || (speed > 0 && speed < 10);
            previous = speed;
            QCOMPARE(recordByte(frame, Live::kUpSpeed), uint8_t(0));
        }
        QVERIFY2(between, "the speed rises in steps, not at once");
        // No line per record unless asked for.
        QCOMPARE(m_sim->countLines(QStringLiteral("tx")), 0);
    }

    void udpPauseResumeStop()
    {
        startUdpSim();
        if (QTest::currentTestFailed())
            return;
        startSessionAndReach(10);

        send(paramFrame(kControlPause));
        // Paused, the last record reports speed 0. Then more than three further frames must
        // arrive, which shows that the stream goes on.
        QTRY_COMPARE_WITH_TIMEOUT(lastLive(Live::kDownSpeed), 0, 3000);
        const int pausedCount = liveFrames().size();
        QTRY_VERIFY_WITH_TIMEOUT(liveFrames().size() > pausedCount + 3, 3000); // a paused machine still reports
        QCOMPARE(lastLive(Live::kDownSpeed), 0);

        // Clearing before resume means the speed of 5 must come from the new ramp up from 0, not
        // from the earlier session.
        m_datagrams.clear();
        send(paramFrame(kControlResume));
        QTRY_VERIFY_WITH_TIMEOUT(anyLive(Live::kDownSpeed, 10), 3000);
        QVERIFY(anyLive(Live::kDownSpeed, 5));

        send(paramFrame(kControlStop));
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("rx stop")), 3000);
        // 150 ms lets frames already in flight arrive before the clear. The following 400 ms must
        // then bring no live frame at all.
        QTest::qWait(150);
        m_datagrams.clear();
        QTest::qWait(400);
        QCOMPARE(liveFrames().size(), 0);
    }

    void udpSpeedItemsChangeTheTarget()
    {
        startUdpSim();
        if (QTest::currentTestFailed())
            return;
        startSessionAndReach(10);
        send(realTimeFrame(kItemSpeed, 20));
        QTRY_VERIFY_WITH_TIMEOUT(anyLive(Live::kDownSpeed, 20), 3000);
        QVERIFY(m_sim->hasLine(QStringLiteral("rx realtime speed=20")));
        send(realTimeFrame(kItemSpeedStep, 2));
        // Step 2 lowers the target by one, from 20 to 19.
        QTRY_COMPARE_WITH_TIMEOUT(lastLive(Live::kDownSpeed), 19, 3000);
        QVERIFY(m_sim->hasLine(QStringLiteral("rx realtime speed-step=down")));
    }

    void udpFaultsFromStandardInput()
    {
        startUdpSim();
        if (QTest::currentTestFailed())
            return;
        startSessionAndReach(10);

        m_sim->type(QStringLiteral("spasm"));
        QTRY_VERIFY_WITH_TIMEOUT(anyLive(Live::kSpasm, 1), 3000);
        QVERIFY(m_sim->hasLine(QStringLiteral("fault spasm")));
        // After 200 ms, the spasm bytes summed over all live frames must equal exactly 1: one
        // flagged record.
        QTest::qWait(200);
        int spasms = 0;
        for (const QByteArray &frame : liveFrames())
            spasms += recordByte(frame, Live::kSpasm);
        QCOMPARE(spasms, 1);

        m_sim->type(QStringLiteral("estop"));
        QTRY_VERIFY_WITH_TIMEOUT(anyLive(Live::kEmergency, 1), 3000);
        // The speed falls to 0 while the last record still flags the emergency.
        QTRY_COMPARE_WITH_TIMEOUT(lastLive(Live::kDownSpeed), 0, 3000);
        QCOMPARE(lastLive(Live::kEmergency), 1);
        m_sim->type(QStringLiteral("release"));
        QTRY_COMPARE_WITH_TIMEOUT(lastLive(Live::kEmergency), 0, 3000);

        // An unknown command is reported by name, and the process keeps running.
        m_sim->type(QStringLiteral("nonsense"));
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("unknown command 'nonsense'")), 3000);
    }

    // The simulator as a process: heartbeats stop, the motor stops and says so; heartbeats come
    // back and are answered.
    void udpWatchdogStopsTheMotorWhenHeartbeatsStop()
    {
        // Overrides startUdpSim's 60 s watchdog with 1 s, and sends no heartbeats after the start.
        startUdpSim({QStringLiteral("--watchdog"), QStringLiteral("1")});
        if (QTest::currentTestFailed())
            return;
        startSessionAndReach(10);
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("watchdog: no heartbeat for 1 s, motor stopped")), 3000);
        // Same pattern as after stop: let in-flight frames land, clear, then expect none for 300
        // ms.
        QTest::qWait(100);
        m_datagrams.clear();
        QTest::qWait(300);
        QVERIFY(liveFrames().isEmpty()); // stopped, nothing streams
        // The status line must show the stopped state and a lower speed of 0; the trailing space
        // keeps "lower=0" from matching a longer number.
        m_sim->type(QStringLiteral("status"));
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("status:")), 3000);
        QVERIFY(m_sim->line(QStringLiteral("status:")).contains(QStringLiteral("state=stopped")));
        QVERIFY(m_sim->line(QStringLiteral("status:")).contains(QStringLiteral("lower=0 ")));

        // A single heartbeat is answered and ends the lost-host state.
        send(DeviceFrame::wrap(DeviceFrame::heartBeatPayload()));
        QTRY_COMPARE_WITH_TIMEOUT(replies(kReplyHeartBeat).size(), 1, 3000);
        QVERIFY(m_sim->hasLine(QStringLiteral("watchdog: heartbeats back")));
    }

    void udpKeepsRunningAfterEndOfInputAndExitsOnTerm()
    {
        startUdpSim();
        if (QTest::currentTestFailed())
            return;
        // With standard input closed, the simulator must keep running and keep answering on UDP.
        m_sim->process().closeWriteChannel();
        QTest::qWait(200);
        QCOMPARE(m_sim->process().state(), QProcess::Running);
        send(DeviceFrame::wrap(DeviceFrame::heartBeatPayload()));
        QTRY_COMPARE_WITH_TIMEOUT(replies(kReplyHeartBeat).size(), 1, 3000);

        // On Unix, terminate sends SIGTERM. The simulator must treat it as a normal exit with code
        // 0.
        m_sim->process().terminate();
        QVERIFY(m_sim->process().waitForFinished(3000));
        QCOMPARE(m_sim->process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_sim->process().exitCode(), 0);
    }

    void udpAddressesFromConfigFile()
    {
        TestWorkDir dir;
        QVERIFY(dir.isValid());
        quint16 simPort = 0;
        {
            // The probe only finds a free port. It is released at the end of this block so the
            // simulator can bind it.
            QUdpSocket probe; // a port that is free right now
            QVERIFY(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
            simPort = probe.localPort();
        }
        m_host = std::make_unique<QUdpSocket>();
        QVERIFY(m_host->bind(QHostAddress(QHostAddress::LocalHost), 0));
        // This handler does not count strays; m_simPort is set only after the bound line has been
        // checked.
        QObject::connect(m_host.get(), &QUdpSocket::readyRead, m_host.get(), [this] {
            while (m_host->hasPendingDatagrams())
                m_datagrams << m_host->receiveDatagram().data();
        });
        // The simulator gets no command-line arguments and reads this file from its working
        // directory. The expected bound line shows that it binds udpClientAddress and sends to
        // udpServerAddress.
        const QString config =
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><network>"
                "<udpServerAddress IP=\"127.0.0.1\" port=\"%1\"/><udpClientAddress IP=\"127.0.0.1\" port=\"%2\"/>"
                "</network></config>\n")
                .arg(m_host->localPort())
                .arg(simPort);
        // The file goes under DependFile/ConfigFile in the working directory, the path the
        // simulator reads.
        QVERIFY(dir.write(QStringLiteral("DependFile/ConfigFile/config.xml"), config.toUtf8()));

        m_sim = std::make_unique<SimProcess>(kTrainerSim);
        m_sim->start({}, dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("ready:")), 5000);
        QCOMPARE(
            m_sim->line(QStringLiteral("udp: bound")),
            QStringLiteral("udp: bound 127.0.0.1:%1, sending to 127.0.0.1:%2").arg(simPort).arg(m_host->localPort()));
        m_simPort = simPort;
        send(DeviceFrame::wrap(DeviceFrame::heartBeatPayload()));
        QTRY_COMPARE_WITH_TIMEOUT(replies(kReplyHeartBeat).size(), 1, 3000);
    }

    void serialHeartbeatOverPty()
    {
        // A private temporary directory holds the symlink the simulator creates to its
        // pseudo-terminal.
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/rotaflex-sim-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString linkPath = dir.filePath(QStringLiteral("trainer-tty"));
        m_sim = std::make_unique<SimProcess>(kTrainerSim);
        m_sim->start({QStringLiteral("--serial"), QStringLiteral("--link"), linkPath}, m_workDir->path());
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("ready:")), 5000);
        // The pty device path follows the "pty: " prefix; mid(5) drops those five characters.
        const QString ptyPath = m_sim->line(QStringLiteral("pty: ")).mid(5);
        QVERIFY(ptyPath.startsWith(QStringLiteral("/dev/")));
        QCOMPARE(QFileInfo(linkPath).symLinkTarget(), ptyPath);

        // Opened by hand rather than with QSerialPort, which would leave a lock file under /var/lock.
        const int fd = ::open(QFile::encodeName(linkPath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        termios tio{};
        QCOMPARE(::tcgetattr(fd, &tio), 0);
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B115200);
        QCOMPARE(::tcsetattr(fd, TCSANOW, &tio), 0);

        const QByteArray heartBeat = DeviceFrame::wrap(DeviceFrame::heartBeatPayload());
        QCOMPARE(::write(fd, heartBeat.constData(), size_t(heartBeat.size())), ssize_t(heartBeat.size()));
        StreamFrameCutter cutter(kStreamStart, kStreamEnd);
        QList<QByteArray> frames;
        // Each poll reads whatever bytes are waiting, feeds them to the cutter, which keeps
        // partial frames between calls, and reports whether any complete frame has arrived.
        const auto readFrames = [&] {
            char buffer[512];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                frames += cutter.feed(QByteArray(buffer, int(n)));
            return !frames.isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(readFrames(), 3000);
        QCOMPARE(frames.first(), kHeartBeatReplyStream);
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("rx heartbeat")), 3000);
        ::close(fd);

        // The quit command ends the process with code 0 and removes the symlink.
        m_sim->type(QStringLiteral("quit"));
        QVERIFY(m_sim->process().waitForFinished(3000));
        QCOMPARE(m_sim->process().exitCode(), 0);
        QVERIFY(!QFileInfo(linkPath).isSymLink());
    }

    void tcpHeartbeatAndLiveData()
    {
        m_sim = std::make_unique<SimProcess>(kTrainerSim);
        // Port 0 again: the real port comes from the "tcp: listening" line.
        m_sim->start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}, m_workDir->path());
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->hasLine(QStringLiteral("ready:")), 5000);
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^tcp: listening on [^ ]+:(\\d+)"))
                                                  .match(m_sim->line(QStringLiteral("tcp: listening")));
        QVERIFY(match.hasMatch());

        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(match.captured(1).toUInt()));
        QVERIFY(socket.waitForConnected(3000));
        StreamFrameCutter cutter(kStreamStart, kStreamEnd);
        QList<QByteArray> frames;
        // Each chunk read from the socket goes to one cutter, so a frame split across reads is
        // still returned whole.
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { frames += cutter.feed(socket.readAll()); });

        // Catches a stray start byte with a long length holding back the host's frames.
        socket.write(QByteArray::fromHex("ABFF") + DeviceFrame::wrap(DeviceFrame::heartBeatPayload()));
        QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 3000);
        QCOMPARE(frames.first(), kHeartBeatReplyStream);

        // Limb 0 drives only the upper crank at 6 r/min.
        socket.write(paramFrame(kControlStart, 0, 0, 6));
        const auto upperSpeedSeen = [&](int speed) {
            for (const QByteArray &frame : frames)
                if (uint8_t(frame.at(2)) == kReplyLiveData1 && frame.size() == kLiveFrameSize + 2
                    && recordByte(frame, Live::kUpSpeed) == speed)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(upperSpeedSeen(6), 3000);
    }

    // The program's own protocol object over UDP and TCP, with the simulator as the machine.
    void programsTransportsReachTheSimulator()
    {
        TestWorkDir dir;
        // The probe finds a free port for the program's UDP side and closes, so CCommunicateAPI
        // can bind it once the config names it.
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        const quint16 hostPort = probe.localPort();
        probe.close();

        SimProcess udpSim(kTrainerSim);
        udpSim.start({QStringLiteral("--udp-bind"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--udp-peer"),
                      QStringLiteral("127.0.0.1:%1").arg(hostPort)},
                     dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(udpSim.hasLine(QStringLiteral("ready:")), 5000);
        const QString udpPort = QRegularExpression(QStringLiteral("^udp: bound [^ ]+:(\\d+),"))
                                    .match(udpSim.line(QStringLiteral("udp: bound")))
                                    .captured(1);

        SimProcess tcpSim(kTrainerSim);
        // This simulator also gets its own --udp-bind on port 0, so its UDP side takes a free port
        // of its own.
        tcpSim.start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--udp-bind"),
                      QStringLiteral("127.0.0.1:0")},
                     dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(tcpSim.hasLine(QStringLiteral("ready:")), 5000);
        const QString tcpPort = QRegularExpression(QStringLiteral("^tcp: listening on [^ ]+:(\\d+)"))
                                    .match(tcpSim.line(QStringLiteral("tcp: listening")))
                                    .captured(1);

        // udpServerAddress is the host's port, udpClientAddress the UDP simulator's port and
        // tcpAddress the TCP simulator's port. .arg(udpPort, tcpPort) fills %2 and %3.
        const QString xml = QStringLiteral("<config><udpServerAddress IP=\"127.0.0.1\" port=\"%1\"/>"
                                           "<udpClientAddress IP=\"127.0.0.1\" port=\"%2\"/>"
                                           "<tcpAddress IP=\"127.0.0.1\" port=\"%3\"/></config>")
                                .arg(hostPort)
                                .arg(udpPort, tcpPort);
        // The config is written after both simulators are ready, and readConfigFile loads it into
        // the ConfigManager instance before any CCommunicateAPI is built.
        dir.write(QStringLiteral("DependFile/ConfigFile/config.xml"), xml.toUtf8());
        QVERIFY(ConfigManager::getInstance()->readConfigFile());

        for (int type : {int(CCommunicateAPI::Udp), int(CCommunicateAPI::Tcp)}) {
            // One API object per transport; each is destroyed at the end of its pass.
            CCommunicateAPI api(type);
            QList<QByteArray> frames;
            QObject::connect(&api, &CCommunicateAPI::signalReadyRead, &api, [&frames](QByteArray f) { frames << f; });
            // Over TCP, sending waits until the simulator logs a connected client.
            if (type == CCommunicateAPI::Tcp)
                QTRY_VERIFY_WITH_TIMEOUT(tcpSim.hasLine(QStringLiteral("tcp: client")), 5000);
            api.sendHeartBeat();
            api.sendBicycleParam(sessionParam(kControlStart, 1, 0, 8));
            const auto live = [&frames] {
                for (const QByteArray &frame : frames)
                    if (frame.size() > kLiveFrameSize && uint8_t(frame.at(2)) == kReplyLiveData1)
                        return true;
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(live(), 5000);
            // The heartbeat reply arrives in datagram form over UDP and in stream form over TCP.
            QVERIFY(frames.contains(type == CCommunicateAPI::Udp ? QByteArray::fromHex("AB0402000000000000000000")
                                                                 : kHeartBeatReplyStream));
            // Stops the session before the API object is destroyed at the end of the pass.
            api.sendBicycleParam(sessionParam(kControlStop));
        }
    }

    // A flooding peer: a burst of frames at full rate, with garbage datagrams in between, reaches
    // the program's UDP link whole and the link answers normally afterwards.
    void udpFloodIsTakenFrameByFrame()
    {
        TestWorkDir dir;
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        const quint16 hostPort = probe.localPort();
        probe.close();
        SimProcess sim(kTrainerSim);
        sim.start({QStringLiteral("--udp-bind"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--udp-peer"),
                   QStringLiteral("127.0.0.1:%1").arg(hostPort)},
                  dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(sim.hasLine(QStringLiteral("ready:")), 5000);
        const QString simPort = QRegularExpression(QStringLiteral("^udp: bound [^ ]+:(\\d+),"))
                                    .match(sim.line(QStringLiteral("udp: bound")))
                                    .captured(1);
        // The same layout as above without the TCP address: the program binds hostPort and sends
        // to the simulator.
        dir.write(QStringLiteral("DependFile/ConfigFile/config.xml"),
                  QStringLiteral("<config><udpServerAddress IP=\"127.0.0.1\" port=\"%1\"/>"
                                 "<udpClientAddress IP=\"127.0.0.1\" port=\"%2\"/></config>")
                      .arg(hostPort)
                      .arg(simPort)
                      .toUtf8());
        QVERIFY(ConfigManager::getInstance()->readConfigFile());

        CCommunicateAPI api(CCommunicateAPI::Udp);
        int live = 0;
        int heartbeats = 0;
        QObject::connect(&api, &CCommunicateAPI::signalReadyRead, &api, [&](QByteArray f) {
            // A failing QCOMPARE inside the lambda marks the test failed and returns from the
            // lambda only, so that frame is not counted.
            QCOMPARE(DeviceFrame::checkDatagram(f), DeviceFrame::DatagramVerdict::Frame);
            live += uint8_t(f.at(2)) == kReplyLiveData1;
            heartbeats += uint8_t(f.at(2)) == kReplyHeartBeat;
        });
        // Garbage on both sides of the burst: none of it may reach signalReadyRead as a frame.
        sim.type(QStringLiteral("garbage 40"));
        sim.type(QStringLiteral("burst 200")); // within what the socket buffer holds
        sim.type(QStringLiteral("garbage 40"));
        QTRY_VERIFY_WITH_TIMEOUT(sim.hasLine(QStringLiteral("fault burst")), 5000);
        // Exactly 200 live frames must arrive, with none lost and none doubled.
        QTRY_COMPARE_WITH_TIMEOUT(live, 200, 5000);
        api.sendHeartBeat();
        // After the flood, one heartbeat gets exactly one reply.
        QTRY_COMPARE_WITH_TIMEOUT(heartbeats, 1, 3000);
    }
};

// A QCoreApplication without widgets; its event loop drives the sockets, the processes and the
// QTRY waits.
QTEST_GUILESS_MAIN(TestTrainerSim)
#include "tst_trainersim.moc"
