#include "comm/deviceprotocol.h"
#include "comm/trainerport.h"
#include "common/testworkdir.h"
#include "fes/stimulationport.h"
#include "game/gameport.h"
#include "training/icemodule.h"
#include "training/liveplausibility.h"
#include "training/trainingsession.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace DeviceProtocol;
using Reason = TrainingSession::EndReason;

namespace {

using Bytes = QList<QPair<int, int>>; // record offset, byte value

QByteArray liveFrame(const Bytes &bytes, int length = kLiveFrameSize)
{
    QByteArray frame(kLiveFrameSize, '\0');
    frame[0] = char(kDatagramStart);
    frame[1] = char(kLiveFrameSize - 8);
    frame[2] = char(kReplyLiveData1);
    for (const auto &b : bytes)
        frame[3 + b.first] = char(b.second);
    return frame.left(length);
}

struct FakeTrainer : TrainerPort
{
    QList<int> codes;  // control code of each command 0x01
    QStringList items; // "item=value" of each command 0x02
    int heartBeats = 0;
    void sendBicycleParam(const ST_BicycleParam &p) override { codes << p.controlState; }
    void sendRealTimeParam(uint8_t item, uint8_t value) override
    {
        items << QStringLiteral("%1=%2").arg(item).arg(value);
    }
    void sendHeartBeat() override { ++heartBeats; }
    void flush(int) override {}
};

struct FakeStimulation : StimulationPort
{
    QStringList log; // "off", "motion N"
    bool deliver = true;
    bool switchAllOutputsOff() override
    {
        log << QStringLiteral("off");
        return deliver;
    }
    bool isMuscleOpen(int device) const override { return device == 1 || device == 3; }
    void sendMotionData(uint8_t device, const QByteArray &) override { log << QStringLiteral("motion %1").arg(device); }
    std::array<int, 8> currents{{-1, -1, -1, -1, -1, -1, -1, -1}};
    int enabledChannelCurrent(int index) const override { return currents[size_t(index)]; }
    int motions() const { return log.filter(QStringLiteral("motion")).size(); }
};

struct FakeGame : GamePort
{
    QStringList log;
    bool running = true;
    void sendGameData(const ST_GameLiveData &) override { log << QStringLiteral("data"); }
    void sendGameStart() override { log << QStringLiteral("start"); }
    void sendGamePause() override { log << QStringLiteral("pause"); }
    void sendGameClose() override { log << QStringLiteral("close"); }
    bool isGameRunning() const override { return running; }
};

} // namespace

// The training session's rules with fake ports: no socket, pty or sleep. The real links and the
// simulators as processes are exercised by tst_gamedisplaypage and tst_training_e2e; this does
// not repeat their frame checks, only the session's decisions: what goes out, when, and once.
class TestSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestWorkDir> m_dir;
    FakeTrainer m_trainer;
    FakeStimulation m_stim;
    FakeGame m_game;
    std::unique_ptr<TrainingSession> m_session;
    int64_t m_now = 0;

    void feed(const QByteArray &frame, int times = 1, int msBetween = 50)
    {
        for (int i = 0; i < times; ++i) {
            m_session->receiveFrame(frame);
            m_now += msBetween;
        }
    }
    void startFes(int minutes = 20)
    {
        IceModule::getInstance()->setGameType(2);
        ST_BicycleParam p;
        p.trainLimp = 1;
        p.trainSpeed = 10;
        p.trainResistance = 5;
        p.trainDirection = 1;
        p.trainTime = uint8_t(minutes);
        m_session->setParameters(p, ST_PatientMsg());
        QVERIFY(m_session->start());
    }
    static QByteArray moving() { return liveFrame({{2, 20}, {16, 1}}); }

private slots:
    void initTestCase() { m_dir = std::make_unique<TestWorkDir>(); }

    void init()
    {
        m_trainer = FakeTrainer();
        m_stim = FakeStimulation();
        m_game = FakeGame();
        m_now = 0;
        m_session = std::make_unique<TrainingSession>(m_trainer, m_stim, m_game);
        m_session->setClock([this] { return m_now; });
        m_session->prepare();
        m_session->receiveFrame(QByteArray::fromHex("BA040200000000DC")); // the trainer answers
    }

    void waysOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("report"); // a report is offered at once
        const QList<QPair<const char *, Reason>> ways{{"stop button", Reason::StopButton},
                                                      {"time out", Reason::TimeOut},
                                                      {"emergency", Reason::Emergency},
                                                      {"third spasm", Reason::ThirdSpasm},
                                                      {"over-speed fast records", Reason::OverSpeed},
                                                      {"over-speed slow records", Reason::OverSpeed},
                                                      {"over-speed silent trainer", Reason::OverSpeed},
                                                      {"trainer link lost", Reason::TrainerLinkLost},
                                                      {"FES link lost", Reason::FesLinkLost},
                                                      {"game gone", Reason::GameEnded},
                                                      {"back", Reason::Back},
                                                      {"program end", Reason::ProgramEnd}};
        for (const auto &way : ways) {
            const bool report = way.second == Reason::StopButton || way.second == Reason::TimeOut
                                || way.second == Reason::OverSpeed || way.second == Reason::TrainerLinkLost
                                || way.second == Reason::FesLinkLost || way.second == Reason::GameEnded;
            QTest::newRow(way.first) << QString::fromLatin1(way.first) << int(way.second) << report;
        }
    }

    // Every way a cycling session with stimulation ends goes through the one stop: the motor
    // stop command once, every output off, no motion frame afterwards, nothing resumes it.
    void waysOut()
    {
        QFETCH(QString, way);
        QFETCH(int, reason);
        QFETCH(bool, report);
        QSignalSpy reports(m_session.get(), &TrainingSession::signalReportReady);
        startFes(way == QLatin1String("time out") ? 1 : 20);
        feed(moving(), 3);
        QCOMPARE(m_stim.motions(), 6); // devices 1 and 3, whose muscles are open
        m_trainer.codes.clear();
        m_stim.log.clear();

        if (way == QLatin1String("stop button")) {
            m_session->stop();
        } else if (way == QLatin1String("time out")) {
            while (m_session->state() == TrainingSession::State::Running)
                m_session->countDownTick();
        } else if (way == QLatin1String("emergency")) {
            feed(liveFrame({{2, 20}, {18, 1}}));
        } else if (way == QLatin1String("third spasm")) {
            for (int n = 1; n <= 3; ++n) {
                feed(liveFrame({{2, 20}, {19, 1}}));
                QCOMPARE(m_trainer.codes.contains(kControlStop), n == 3); // at once, the prompt still open
                if (n < 3)
                    m_session->spasmPromptClosed();
            }
            QCOMPARE(reports.count(), 0);
            m_session->spasmPromptClosed(); // the report follows the prompt
            QCOMPARE(reports.count(), 1);
        } else if (way.startsWith(QLatin1String("over-speed"))) {
            const int gap = way.contains(QLatin1String("fast")) ? 50 : 1000;
            if (way.contains(QLatin1String("silent"))) {
                feed(liveFrame({{2, 120}}));
                m_now += OverSpeedWatch::kStopAfterMs;
                QMetaObject::invokeMethod(m_session->findChild<QTimer *>(QStringLiteral("overSpeedTimer")), "timeout");
            } else {
                // Time counts, not records: at any rate the stop comes 5 s after the first.
                const int64_t first = m_now;
                while (!m_trainer.codes.contains(kControlStop) && m_now <= 10000)
                    feed(liveFrame({{2, 120}}), 1, gap);
                QVERIFY2(m_now - gap - first <= OverSpeedWatch::kStopAfterMs,
                         qPrintable(QString::number(m_now - first)));
            }
            QCOMPARE(m_stim.motions(), 0); // none at 120 r/min
        } else if (way == QLatin1String("trainer link lost")) {
            // The first check still counts the reply of the start; the second finds none.
            for (int tick = 0; tick < 2 * TrainingSession::kHeartChecksEvery; ++tick)
                m_session->heartTick();
        } else if (way == QLatin1String("FES link lost")) {
            m_session->stimulationLost();
        } else if (way == QLatin1String("game gone")) {
            m_session->gameStateChanged(0);
        } else if (way == QLatin1String("back")) {
            m_session->back();
            m_session->backAnswered(true);
        } else {
            m_session->programEnding();
        }

        QCOMPARE(int(m_session->endReason()), reason);
        QCOMPARE(m_session->state(), TrainingSession::State::Stopped);
        QVERIFY(m_trainer.codes.contains(kControlStop));
        QCOMPARE(m_trainer.codes.count(kControlStop), 1);
        QVERIFY(m_stim.log.contains(QStringLiteral("off")));
        if (way != QLatin1String("third spasm"))
            QCOMPARE(reports.count(), report ? 1 : 0);
        if (way == QLatin1String("emergency")) {
            // The report of an emergency follows its prompt, which the release closes.
            feed(moving());
            QCOMPARE(reports.count(), 1);
        }
        if (!reports.isEmpty())
            QCOMPARE(int(*reports.last().at(0).value<ST_TrainReport>().endReason), reason);

        // The trainer streams on, an emergency is released, the dialog's own count runs out:
        // no motion frame, no second stop, nothing resumes.
        m_stim.log.clear();
        m_trainer.codes.clear();
        feed(moving(), 20);
        feed(liveFrame({{2, 20}, {18, 1}}));
        feed(moving(), 5);
        m_session->overSpeedPromptRanOut();
        QCOMPARE(m_stim.motions(), 0);
        QVERIFY(!m_session->start());
        m_session->pause();
        QVERIFY(!m_trainer.codes.contains(kControlStart) && !m_trainer.codes.contains(kControlResume));
    }

    // A trainer that does not answer cannot stop the motor on a spasm or an emergency: no start.
    void startRefusedWhileTheTrainerIsSilent()
    {
        QSignalSpy refused(m_session.get(), &TrainingSession::signalStartRefused);
        m_now += TrainingSession::kAnswerWindowMs + 1;
        ST_BicycleParam p;
        p.trainTime = 5;
        m_session->setParameters(p, ST_PatientMsg());
        QVERIFY(!m_session->start());
        QCOMPARE(refused.count(), 1);
        QVERIFY(m_trainer.codes.isEmpty());
        m_session->receiveFrame(QByteArray::fromHex("BA040200000000DC"));
        QVERIFY(m_session->start());
    }

    // While a spasm prompt is open the stimulation pauses; it follows the crank again after.
    void spasmPausesTheStimulation()
    {
        startFes();
        feed(liveFrame({{2, 20}, {19, 1}}));
        m_stim.log.clear();
        feed(moving(), 10);
        QCOMPARE(m_stim.motions(), 0);
        m_session->spasmPromptClosed();
        feed(moving());
        QCOMPARE(m_stim.motions(), 2);
        QCOMPARE(m_session->state(), TrainingSession::State::Running);
    }

    // The prompt opens (and every output goes off) once the speed has been too high for a
    // second, also at one record a second; a slow record before the stop closes it.
    void overSpeedPromptOpensOnTime()
    {
        startFes();
        QSignalSpy prompt(m_session.get(), &TrainingSession::signalOverSpeedPrompt);
        m_stim.log.clear();
        feed(liveFrame({{2, 120}}), 1, 1000);
        QCOMPARE(prompt.count(), 0);
        feed(liveFrame({{2, 120}}), 1, 1000);
        QCOMPARE(prompt.count(), 1);
        QCOMPARE(prompt.last().at(1).toInt(), 4); // seconds left before the stop
        QCOMPARE(m_stim.log, QStringList{QStringLiteral("off")});
        feed(liveFrame({{2, 60}}));
        QCOMPARE(prompt.last().at(0).toBool(), false);
        QVERIFY(!m_trainer.codes.contains(kControlStop));
    }

    // Outside a running session an emergency tells the rest of the program (the FES page's own
    // treatment), opens the prompt and closes a running game; nothing is started.
    void emergencyWhileIdle()
    {
        QSignalSpy emergencies(m_session.get(), &TrainingSession::signalEmergency);
        QSignalSpy prompt(m_session.get(), &TrainingSession::signalEmergencyPrompt);
        feed(liveFrame({{18, 1}}, 30));
        feed(liveFrame({{18, 1}}, 30)); // absorbed while the prompt is open
        QCOMPARE(emergencies.count(), 1);
        QCOMPARE(prompt.count(), 1);
        QVERIFY(m_game.log.contains(QStringLiteral("close")));
        QCOMPARE(m_session->state(), TrainingSession::State::Idle);
        feed(liveFrame({}, 30));
        QCOMPARE(prompt.last().at(0).toBool(), false);
    }

    void implausibleValues_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("kept"); // lower-limb balance and up/down lengths of the report
        QTest::newRow("plausible") << liveFrame({{2, 20}, {13, 30}, {14, 10}, {16, 14}}) << "30 6/8.4";
        QTest::newRow("balance above 100") << liveFrame({{2, 20}, {13, 120}, {14, 10}, {16, 10}}) << "30 6/6";
        QTest::newRow("negative balance") << liveFrame({{2, 20}, {13, 0xF0}, {14, 10}, {16, 10}}) << "30 6/6";
        QTest::newRow("distance jump") << liveFrame({{2, 20}, {13, 30}, {14, 10}, {16, 0xFF}, {17, 0x7F}}) << "30 6/6";
        QTest::newRow("short frame") << liveFrame({{2, 20}, {13, 30}, {14, 10}, {16, 20}}, 30) << "30 6/6";
    }

    // A value no trainer can report is neither shown as true nor kept for the report: the last
    // record of a session decides its distances, and every sampled one its balance.
    void implausibleValues()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QString, kept);
        IceModule::getInstance()->setGameType(1);
        ST_BicycleParam p;
        p.trainLimp = 1;
        p.trainTime = 20;
        m_session->setParameters(p, ST_PatientMsg());
        m_session->start();
        feed(liveFrame({{2, 20}, {13, 30}, {14, 10}, {16, 10}}), 25);
        feed(frame);
        m_session->stop();
        const ST_TrainReport &r = m_session->trainReport();
        QCOMPARE(QStringLiteral("%1 %2/%3").arg(r.leftBalance).arg(r.upLimpLength).arg(r.downLimpLength), kept);
    }

    void powerAndCurrents_data()
    {
        QTest::addColumn<bool>("fes");
        QTest::addColumn<bool>("live");
        QTest::addColumn<QString>("expected"); // mean power, work, A1, A2, B1 ("-" for null)
        QTest::newRow("FES with live power") << true << true << "50 0.2 20 - 35";
        QTest::newRow("cycling alone") << false << true << "50 0.2 - - -";
        QTest::newRow("no live data") << false << false << "- - - - -";
    }

    // The report keeps the mean of the live power over the seconds trained, its work, and the
    // mean current of each channel that stimulated; what was not measured stays null.
    void powerAndCurrents()
    {
        QFETCH(bool, fes);
        QFETCH(bool, live);
        QFETCH(QString, expected);
        m_stim.currents[0] = 20;
        m_stim.currents[2] = 30;
        IceModule::getInstance()->setGameType(fes ? 2 : 1);
        ST_BicycleParam p;
        p.trainLimp = 1;
        p.trainTime = 20;
        m_session->setParameters(p, ST_PatientMsg());
        QVERIFY(m_session->start());
        // Lower limb: 40 W for two seconds, then 60 W (and channel B1 at 40 mA) for two.
        if (live)
            feed(liveFrame({{2, 20}, {25, 40}}));
        m_session->countDownTick();
        m_session->countDownTick();
        if (live)
            feed(liveFrame({{2, 20}, {23, 99}, {25, 60}})); // upper power is not this limb's
        m_stim.currents[2] = 40;
        m_session->countDownTick();
        m_session->countDownTick();
        m_session->stop();
        const ST_TrainReport &r = m_session->trainReport();
        const auto text = [](const std::optional<float> &v) {
            return v ? QString::number(double(*v)) : QStringLiteral("-");
        };
        QCOMPARE(QStringList({text(r.averagePower), text(r.work), text(r.fesCurrent[0]), text(r.fesCurrent[1]),
                              text(r.fesCurrent[2])})
                     .join(QLatin1Char(' ')),
                 expected);
    }
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
