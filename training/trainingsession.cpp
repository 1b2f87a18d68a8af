/*
 * Runs one training session between the trainer link, the stimulation link and the game: it sends
 * control words, decodes the trainer's frames, judges their plausibility, and feeds the statistics
 * and the report. Spasm, emergency, over-speed, lost links, game end and time-out all end the
 * session through stopEverything(), which stops the motor first, switches stimulation off, records
 * the reason and then emits the report or defers it until the spasm or emergency prompt closes.
 * m_state moves from Idle through Running and Paused to Stopping and Stopped, while m_trainState
 * (0 before the first start, 1 running, 2 paused) separately decides whether live records count.
 */
#include "training/trainingsession.h"

#include "comm/deviceprotocol.h"
#include "comm/trainerport.h"
#include "database/sessionendreason.h"
#include "database/trainrecord.h"
#include "fes/stimulationport.h"
#include "game/gamecontrol.h"
#include "game/gameport.h"
#include "training/icemodule.h"
#include "training/livedatadecoder.h"
#include "training/samplingcounter.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

using namespace DeviceProtocol;

TrainingSession::TrainingSession(TrainerPort &trainer, StimulationPort &stimulation, GamePort &game, QObject *parent)
    : QObject(parent), m_trainer(trainer), m_stimulation(stimulation), m_game(game)
{
    qRegisterMetaType<TrainingSession::State>("TrainingSession::State");
    qRegisterMetaType<TrainingSession::EndReason>("TrainingSession::EndReason");
    qRegisterMetaType<ST_TrainReport>("ST_TrainReport");
    qRegisterMetaType<ReportLayout::E_REPORTLAYOUT>("ReportLayout::E_REPORTLAYOUT");
    qRegisterMetaType<LiveRecord>("LiveRecord");
    qRegisterMetaType<LivePlausibility::Verdict>("LivePlausibility::Verdict");
    m_steadyClock.start();
    m_clock = [this] { return m_steadyClock.elapsed(); };

    auto makeTimer = [this](const char *name, int interval, void (TrainingSession::*slot)()) {
        auto *timer = new QTimer(this);
        timer->setObjectName(QLatin1String(name));
        timer->setInterval(interval);
        connect(timer, &QTimer::timeout, this, slot);
        return timer;
    };
    m_heartTimer = makeTimer("heartTimer", kHeartIntervalMs, &TrainingSession::heartTick);
    m_countDownTimer = makeTimer("countDownTimer", kCountDownIntervalMs, &TrainingSession::countDownTick);
    // The over-speed stop comes on time also when the trainer goes quiet at high speed.
    m_overSpeedTimer = makeTimer("overSpeedTimer", OverSpeedWatch::kStopAfterMs, &TrainingSession::overSpeedTimeout);
    m_overSpeedTimer->setSingleShot(true);
    m_overSpeedTimer->setTimerType(Qt::PreciseTimer);
    m_heartTimer->start();
    // The first word goes out at once, so that the trainer's answer is known before a start.
    QTimer::singleShot(0, this, [this] { m_trainer.sendHeartBeat(); });
}

TrainingSession::~TrainingSession() = default;

// Running gives 1, Paused 2, and every other state, Idle, Stopping and Stopped, gives 3.
int TrainingSession::sessionState() const
{
    switch (m_state) {
    case State::Running:
        return 1;
    case State::Paused:
        return 2;
    default:
        return 3;
    }
}

bool TrainingSession::isFesSession() const
{
    return IceModule::getInstance()->getGameType() == kGameTypeFes;
}

// Stimulation follows the crank only while nothing is wrong: no spasm prompt, no over-speed.
bool TrainingSession::isMotionPaused() const
{
    // isFast() holds from the first fast record, so stimulation pauses before the over-speed
    // prompt opens.
    return m_state != State::Running || m_spasmPromptOpen || m_overSpeedPromptOpen || m_stimulationHalted
           || m_overSpeedWatch.isFast();
}

void TrainingSession::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit signalStateChanged(state);
}

// ---- parameters, start, pause ----

void TrainingSession::prepare()
{
    // Nothing may run unseen behind a page shown afresh: a session still underway ends first.
    stopEverything(EndReason::Back);
    // The rest clears what one session leaves behind; m_currentPower -1 means no whole record yet,
    // so countDownTick() adds no power seconds.
    setState(State::Idle);
    m_endReason = EndReason::None;
    m_trainState = 0;
    m_spasmSeries.reset();
    m_reportAfterSpasm = false;
    m_reportAfterEmergency = false;
    m_trainReport.endReason.reset();
    m_stimulationHalted = false;
    m_trainReport.spasmTimes = 0;
    m_trainReport.upLimpLength = 0;
    m_trainReport.downLimpLength = 0;
    m_statistics.clear();
    m_currentPower = -1;
    m_plausibility.reset();
    m_lastRecordMs = -1;
}

void TrainingSession::setParameters(const ST_BicycleParam &param, const ST_PatientMsg &patient)
{
    m_bicycleParam = param;
    // Minutes become seconds: a 20-minute training counts down from 1200.
    m_remainSeconds = param.trainTime * 60;
    m_shownDirection = param.trainDirection;
    m_direction = param.trainDirection;
    // In active mode the patient leads: no set speed is shown or kept.
    m_shownSpeed = param.trainMode == 1 ? 0 : param.trainSpeed;
    TrainingStatistics::fillFromParameters(m_trainReport, patient, param);
}

bool TrainingSession::start()
{
    // Refusals come in order: an ended session, one already running, then a trainer that stopped
    // answering.
    if (m_state == State::Stopping || m_state == State::Stopped) {
        qWarning().noquote() << QStringLiteral("start refused: the training has ended");
        return false;
    }
    if (m_state == State::Running)
        return false;
    // A trainer that does not answer cannot be stopped by a spasm, an emergency or an over-speed.
    if (!isTrainerAnswering()) {
        qWarning().noquote() << QStringLiteral("start refused: the trainer does not answer");
        emit signalStartRefused(tr("训练器没有应答，不能开始训练。请检查训练器的电源和连接线，稍后再试。"));
        return false;
    }
    // Over-speed left over from before the start is cleared, and an open over-speed prompt is
    // closed.
    m_overSpeedWatch.reset();
    m_overSpeedTimer->stop();
    if (m_overSpeedPromptOpen) {
        m_overSpeedPromptOpen = false;
        emit signalOverSpeedPrompt(false, 0);
    }
    // Only the first start after prepare() sets the start time and zeroes the times; a resume from
    // pause keeps them.
    if (m_trainState == 0) {
        m_trainReport.startTimeStr = QDateTime::currentDateTime().toString(QLatin1String(kStartTimeFormat));
        m_trainReport.trainTime = 0;
        m_trainReport.activeTime = 0;
        m_trainReport.passiveTime = 0;
    }
    emit signalSound(QStringLiteral("startTraining"));
    m_trainState = 1;
    // Read before setState() changes m_state.
    const bool resume = m_state == State::Paused;
    setState(State::Running);
    // The torque level is refreshed on every start, so the start or resume word carries it.
    m_bicycleParam.torqueLevel = uint8_t(IceModule::getInstance()->getTorqueLevel());
    qDebug() << "部位：" << m_bicycleParam.trainLimp;
    sendControl(resume ? kControlResume : kControlStart);
    m_countDownTimer->start();
    m_game.sendGameStart();
    // The FES state signal goes out only on the first start, not on a resume.
    if (!resume && isFesSession())
        emit signalFesSessionStateChanged(true);
    return true;
}

void TrainingSession::pause()
{
    // Only a running session pauses; pause() is silent otherwise.
    if (m_state != State::Running)
        return;
    setState(State::Paused);
    m_trainState = 2;
    emit signalSound(QStringLiteral("pauseTraining"));
    m_game.sendGamePause();
    m_countDownTimer->stop();
    // The running direction goes into the parameters, so the pause word and the resume word carry
    // it.
    m_bicycleParam.trainDirection = m_direction;
    sendControl(kControlPause);
}

bool TrainingSession::stop()
{
    return stopEverything(EndReason::StopButton);
}

// ---- the one stop ----

bool TrainingSession::stopEverything(EndReason reason)
{
    // Returns false, doing nothing, when no session is underway, so every caller may call it
    // without checking.
    if (!isUnderway())
        return false;
    setState(State::Stopping);
    m_endReason = reason;
    qWarning().noquote() << QStringLiteral("training ends: %1: motor and stimulation stopped").arg(reasonText(reason));

    // The motor first: whatever else fails, it stops. Back sent it already with its question.
    if (reason != EndReason::Back || m_bicycleParam.controlState != kControlStop)
        sendControl(kControlStop);
    // Both timers stop, so neither the time-out nor the over-speed stop can start a second ending.
    m_countDownTimer->stop();
    m_overSpeedTimer->stop();
    // Over-speed switched the outputs off already; the link keeps any off it could not deliver.
    if (isFesSession() && !m_stimulationHalted) {
        // The return is only logged; the ending goes on either way.
        if (!m_stimulation.switchAllOutputsOff())
            qWarning().noquote() << QStringLiteral(
                "stimulation: some boxes could not be switched off yet; the off goes again when they are back");
    }
    // Emitted for every ending of an FES session, whether or not the outputs were switched off
    // here.
    if (isFesSession())
        emit signalFesSessionStateChanged(false);
    if (m_overSpeedPromptOpen) {
        m_overSpeedPromptOpen = false;
        emit signalOverSpeedPrompt(false, 0);
    }
    m_overSpeedWatch.reset();

    // The reason and the kept prescription are written before the report is emitted or deferred.
    m_trainReport.endReason = storedReason(reason);
    keepPrescription();
    ST_GameLiveData still;
    still.speed = 0.0f;
    still.left = 50;
    still.right = 50;
    // Speed 0 and an even 50/50 balance leave the game still.
    m_game.sendGameData(still);
    // Only these three endings play the stop sound.
    if (reason == EndReason::StopButton || reason == EndReason::ThirdSpasm || reason == EndReason::OverSpeed)
        emit signalSound(QStringLiteral("stopTraining"));
    // Statistics are complete before the state becomes Stopped and before any report is emitted.
    computeStatistics();
    setState(State::Stopped);

    // Every session that ran keeps its statistics and shows its report, saying why it ended;
    // only leaving on purpose (back, the program's end) shows none.
    switch (reason) {
    case EndReason::StopButton:
    case EndReason::OverSpeed:
    case EndReason::TrainerLinkLost:
    case EndReason::FesLinkLost:
    case EndReason::GameEnded:
        emit signalReportReady(m_trainReport, reportLayout());
        break;
    case EndReason::TimeOut:
        // A time-out always uses the full training report layout; the others choose it from the
        // body part and the mode.
        emit signalReportReady(m_trainReport, ReportLayout::TrainReport_E);
        break;
    case EndReason::ThirdSpasm:
        // The report follows once the therapist has read the spasm prompt.
        m_reportAfterSpasm = true;
        break;
    case EndReason::Emergency:
        // The report follows once the emergency prompt has closed; the game waits for it.
        m_reportAfterEmergency = true;
        break;
    case EndReason::Back:
    case EndReason::ProgramEnd:
    case EndReason::None:
        // Nothing waits for the therapist: the game goes at once.
        m_game.sendGameClose();
        break;
    }
    emit signalSessionEnded(reason);
    return true;
}

QString TrainingSession::reasonText(EndReason reason)
{
    // Plain English for the log only; storedReason() gives what the record keeps.
    switch (reason) {
    case EndReason::None:
        return QStringLiteral("no reason");
    case EndReason::StopButton:
        return QStringLiteral("stop button");
    case EndReason::TimeOut:
        return QStringLiteral("time out");
    case EndReason::ThirdSpasm:
        return QStringLiteral("third spasm");
    case EndReason::OverSpeed:
        return QStringLiteral("over-speed");
    case EndReason::Emergency:
        return QStringLiteral("emergency stop");
    case EndReason::TrainerLinkLost:
        return QStringLiteral("trainer link lost");
    case EndReason::FesLinkLost:
        return QStringLiteral("stimulation link lost");
    case EndReason::GameEnded:
        return QStringLiteral("game ended during the training");
    case EndReason::Back:
        return QStringLiteral("back");
    case EndReason::ProgramEnd:
        return QStringLiteral("program ending during a training");
    }
    return QString();
}

void TrainingSession::keepPrescription()
{
    // The prescription keeps its other fields and takes the direction, speed and resistance the
    // session ended with.
    ST_TrainParam prescription = GameControl::getInstance()->getTrainParam();
    // Only 1 is kept as 1; every other direction is kept as 0.
    prescription.trainDirection = m_shownDirection == 1 ? 1 : 0;
    prescription.trainSpeed = speed();
    prescription.trainResistance = m_bicycleParam.trainResistance;
    GameControl::getInstance()->setTrainParam(prescription);
}

ReportLayout::E_REPORTLAYOUT TrainingSession::reportLayout() const
{
    return ReportLayout::choose(m_trainReport.bodyIndex, m_trainReport.trainMode);
}

void TrainingSession::computeStatistics()
{
    // -1 in the report means "not measured": no speed samples or no balance samples came in.
    m_statistics.apply(m_trainReport, m_trainReport.bodyIndex, speed(), resistance());
    // Without live data nothing was measured: the report says so instead of showing the set speed.
    if (m_statistics.speedCount() == 0)
        m_trainReport.maxSpeed = m_trainReport.averageSpeed = -1;
    if (m_statistics.balanceCount() == 0)
        m_trainReport.leftBalance = m_trainReport.rightBalance = -1;
}

void TrainingSession::reportClosed()
{
    // The report has been read: the times start again from zero, and the training time does so
    // only after a time-out.
    m_trainReport.activeTime = 0;
    m_trainReport.passiveTime = 0;
    if (m_endReason == EndReason::TimeOut)
        m_trainReport.trainTime = 0;
    m_game.sendGameClose();
}

void TrainingSession::back()
{
    // The motor stops while the question is open; backAnswered() then ends the session or starts
    // it again.
    sendControl(kControlStop);
}

void TrainingSession::backAnswered(bool confirmed)
{
    if (confirmed) {
        m_countDownTimer->stop();
        // With nothing underway, stopEverything() does nothing and only the game is closed.
        if (!stopEverything(EndReason::Back))
            m_game.sendGameClose();
    } else if (m_state == State::Running) {
        // Declined while running: the start word sets the motor going again; a paused session
        // stays paused.
        sendControl(kControlStart);
    }
}

void TrainingSession::programEnding()
{
    if (!isUnderway())
        return;
    stopEverything(EndReason::ProgramEnd);
    // Holds the program up to kQuitFlushMs, so the stop word can go out before the program ends.
    m_trainer.flush(kQuitFlushMs);
}

void TrainingSession::sendControl(uint8_t code)
{
    // The last control word stays in the parameters; stopEverything() reads it to skip a second
    // stop after back().
    m_bicycleParam.controlState = code;
    m_trainer.sendBicycleParam(m_bicycleParam);
}

// ---- timers ----

void TrainingSession::countDownTick()
{
    // Paused or stopped sessions count no seconds.
    if (m_state != State::Running)
        return;
    // With 1 second left: it becomes 0, the second counts, 0 is signalled and the time-out
    // follows. A count already at 0 goes to -1 and only stops the timer.
    if (--m_remainSeconds < 0) {
        m_countDownTimer->stop();
        return;
    }
    TrainingStatistics::countSecond(m_trainReport, m_machineStage, m_currentSpeed, speed());
    qDebug() << "计时：" << m_trainReport.trainTime;
    m_statistics.addResistance(resistance());
    // A power second counts only once a whole record has set m_currentPower.
    if (m_currentPower >= 0)
        m_statistics.addPowerSecond(m_currentPower);
    // Only seconds in which the crank drives the stimulation count towards a channel's mean.
    if (isFesSession() && !isMotionPaused()) {
        for (int index = 0; index < ST_TrainReport::kFesChannels; ++index) {
            const int current = m_stimulation.enabledChannelCurrent(index);
            // A negative current means the channel is not in use and adds nothing.
            if (current >= 0)
                m_statistics.addChannelSecond(index, current);
        }
    }
    emit signalRemainingChanged(m_remainSeconds);
    if (m_remainSeconds > 0)
        return;
    m_remainSeconds = 0;
    stopEverything(EndReason::TimeOut);
}

void TrainingSession::heartTick()
{
    m_trainer.sendHeartBeat();
    // The heartbeat goes out on every tick, but the link is judged only on every
    // kHeartChecksEvery-th tick.
    if (++m_heartTicks % kHeartChecksEvery != 0)
        return;
    // Answering means at least one heartbeat reply since the previous check.
    const bool answering = m_heartReplies > 0;
    IceModule::getInstance()->setDeviceState(answering ? 1 : 0);
    emit signalDeviceAnswering(answering);
    // Every check starts a fresh count: replies from before it must not hide a link that died.
    m_heartReplies = 0;
    // Blind to spasm, emergency and over-speed, the session must not go on. The stop may be
    // lost on the dead link, so it goes again once the machine answers.
    if (!answering && m_state == State::Running) {
        // Only a running session ends on a lost link; the flag makes the stop go again on the
        // first check that finds replies.
        m_stopUnconfirmed = true;
        stopEverything(EndReason::TrainerLinkLost);
    } else if (answering && m_stopUnconfirmed) {
        m_stopUnconfirmed = false;
        qDebug().noquote() << QStringLiteral("trainer link back: stop sent again");
        sendControl(kControlStop);
    }
}

// ---- live data ----

bool TrainingSession::isTrainerAnswering() const
{
    // False before the first frame; after that, true while a frame that is not Ignored came within
    // kAnswerWindowMs.
    return m_lastAnswerMs >= 0 && now() - m_lastAnswerMs <= kAnswerWindowMs;
}

void TrainingSession::receiveFrame(const QByteArray &frame)
{
    // The decoder is given the limb and whether the spasm prompt is open, which change the fields
    // it leaves.
    const LiveRecord record = LiveDataDecoder::decode(frame, m_bicycleParam.trainLimp, m_spasmPromptOpen);
    // Any frame that is not Ignored, not just heartbeat replies, shows that the trainer answers.
    if (record.kind != LiveRecord::Kind::Ignored)
        m_lastAnswerMs = now();
    switch (record.kind) {
    case LiveRecord::Kind::HeartBeatReply:
        ++m_heartReplies;
        break;
    case LiveRecord::Kind::Version:
        IceModule::getInstance()->setLowerMachineVersion(record.version);
        break;
    case LiveRecord::Kind::LiveData:
        handleLiveRecord(record, frame.size());
        break;
    case LiveRecord::Kind::Ignored:
        break;
    }
}

void TrainingSession::handleLiveRecord(const LiveRecord &record, int frameSize)
{
    // Records count only after a start and before prepare() sets Idle again; a paused session
    // (m_trainState 2) only watches the emergency byte below.
    if (m_trainState == 1 && m_state != State::Idle) {
        const int64_t at = now();
        const LivePlausibility::Verdict verdict =
            m_plausibility.check(frameSize, record, m_lastRecordMs < 0 ? -1 : at - m_lastRecordMs);
        m_lastRecordMs = at;
        // A short frame changes no measured value, but it is still emitted and its emergency and
        // spasm flags are still handled.
        if (verdict.whole) {
            m_currentSpeed = record.currentSpeed;
            m_machineStage = record.stage;
            // Each length is taken only when the plausibility check accepts it; a rejected one
            // leaves the report's last value.
            if (verdict.upLength)
                m_trainReport.upLimpLength = float(record.upLength);
            if (verdict.downLength)
                m_trainReport.downLimpLength = float(record.downLength);
            // The limbs the machine reports for; a word beyond what it can mean counts none.
            m_currentPower = (record.upShown && verdict.upPower ? record.upPower : 0)
                             + (record.downShown && verdict.downPower ? record.downPower : 0);
            // Power above counts only the limbs shown with plausible power: shown up 30 W plus
            // shown down 1200 W rejected gives 30. Samples count only when the program-wide
            // counter says so.
            if (SamplingCounter::programWide().countRecord())
                m_statistics.addLiveSample(record.balanceSampleUp, record.balanceSampleDown, record.fastest,
                                           verdict.balance);
        }
        emit signalLiveRecord(record, verdict);
        bool goOn = true;
        // goOn is read before emergencyRecord() opens the prompt, so only records that come while
        // the prompt is already open skip spasm and motion.
        if (record.emergency) {
            goOn = !m_emergencyPromptOpen;
            emergencyRecord();
        } else {
            emergencyReleased();
            // The game gets data only from whole records while the session is underway.
            if (verdict.whole && isUnderway())
                m_game.sendGameData(LiveDataDecoder::gameLiveData(record));
        }
        if (goOn) {
            // While a spasm prompt is open, further spasm flags are not counted.
            if (record.spasm && !m_spasmPromptOpen)
                spasmRecord();
            if (verdict.whole)
                sendMotion(record);
        }
    } else if (record.emergencyCheckable) {
        // The short form of a record, with only the emergency byte, still opens or clears the
        // emergency.
        if (record.emergency)
            emergencyRecord();
        else
            emergencyReleased();
    }
    // A page that is not running watches the speeds as they came.
    watchOverSpeed(m_trainState == 1 ? record.fastest : record.rawFastest);
}

void TrainingSession::emergencyRecord()
{
    // Set on every emergency record, even while the prompt is open.
    IceModule::getInstance()->setEmergencyState(1);
    if (m_emergencyPromptOpen)
        return;
    emit signalEmergency();
    // The emergency prompt replaces an open spasm prompt.
    if (m_spasmPromptOpen) {
        m_spasmPromptOpen = false;
        emit signalCloseSpasmPrompt();
    }
    // The motor is told to stop at once, not through the game, which may not answer.
    if (!stopEverything(EndReason::Emergency)) {
        m_bicycleParam.controlState = kControlStop;
        // With no session underway, the game is closed only if it runs, no report waits for it and
        // no stopped session holds it for its report.
        if (m_game.isGameRunning() && !m_reportAfterEmergency && m_state != State::Stopped)
            m_game.sendGameClose();
    }
    // The report waiting for the prompt shows no active or passive time.
    m_trainReport.activeTime = 0;
    m_trainReport.passiveTime = 0;
    m_emergencyPromptOpen = true;
    emit signalEmergencyPrompt(true);
}

void TrainingSession::emergencyReleased()
{
    IceModule::getInstance()->setEmergencyState(0);
    if (!m_emergencyPromptOpen)
        return;
    m_emergencyPromptOpen = false;
    emit signalEmergencyPrompt(false);
    // Either the release or the prompt closing may come first; the flag is cleared on first use,
    // so the report goes out once.
    reportAfterEmergency();
}

void TrainingSession::emergencyPromptClosed()
{
    m_emergencyPromptOpen = false;
    reportAfterEmergency();
}

void TrainingSession::reportAfterEmergency()
{
    if (!m_reportAfterEmergency)
        return;
    m_reportAfterEmergency = false;
    emit signalReportReady(m_trainReport, reportLayout());
}

std::optional<SessionEndReason> TrainingSession::storedReason(EndReason reason)
{
    // One stored reason for each; None is kept as Unknown.
    switch (reason) {
    case EndReason::None:
        return SessionEndReason::Unknown;
    case EndReason::StopButton:
        return SessionEndReason::StopButton;
    case EndReason::TimeOut:
        return SessionEndReason::TimeOut;
    case EndReason::ThirdSpasm:
        return SessionEndReason::ThirdSpasm;
    case EndReason::OverSpeed:
        return SessionEndReason::OverSpeed;
    case EndReason::Emergency:
        return SessionEndReason::Emergency;
    case EndReason::TrainerLinkLost:
        return SessionEndReason::TrainerLinkLost;
    case EndReason::FesLinkLost:
        return SessionEndReason::FesLinkLost;
    case EndReason::GameEnded:
        return SessionEndReason::GameEnded;
    case EndReason::Back:
        return SessionEndReason::Back;
    case EndReason::ProgramEnd:
        return SessionEndReason::ProgramEnd;
    }
    return SessionEndReason::Unknown;
}

void TrainingSession::spasmRecord()
{
    if (!isUnderway())
        return;
    // The series counts the spasms and gives the directions: the held one is shown now, and the
    // step's shownDirection becomes the running direction only when the prompt closes.
    const SpasmSeries::Step step = m_spasmSeries.spasm(m_direction);
    m_trainReport.spasmTimes = step.count;
    m_shownDirection = step.heldDirection;
    m_directionAfterSpasm = step.shownDirection;
    // Set before any stop, so isMotionPaused() already holds.
    m_spasmPromptOpen = true;
    emit signalDirectionShown(step.heldDirection);
    // The third spasm stops everything at once; its prompt then tells what happened.
    if (step.stopsTraining)
        stopEverything(EndReason::ThirdSpasm);
    // Emitted after the stop, so the third prompt opens over a stopped session and its text
    // matches.
    emit signalSpasmPrompt(step.count, step.heldDirection);
}

void TrainingSession::spasmPromptClosed()
{
    // A close with nothing pending is ignored, so a repeated close does not change the direction
    // twice.
    if (!m_spasmPromptOpen && !m_reportAfterSpasm)
        return;
    m_spasmPromptOpen = false;
    // The new direction takes effect only now, once the prompt has been read.
    m_direction = m_directionAfterSpasm;
    emit signalDirectionChanged(m_direction);
    if (m_reportAfterSpasm) {
        m_reportAfterSpasm = false;
        emit signalReportReady(m_trainReport, reportLayout());
    }
}

void TrainingSession::sendMotion(const LiveRecord &record)
{
    // Motion goes out only in an FES session, while motion is not paused, and below the top speed.
    if (!isFesSession() || isMotionPaused() || record.fastest >= OverSpeedWatch::kTopSpeed)
        return;
    // Devices are numbered from 1 to kFesDevices; only those with an open muscle get the block.
    for (int device = 1; device <= kFesDevices; ++device) {
        if (m_stimulation.isMuscleOpen(device))
            m_stimulation.sendMotionData(uint8_t(device), record.motionBlock);
    }
}

void TrainingSession::stimulationLost()
{
    // A lost stimulation link ends only an FES session.
    if (isFesSession())
        stopEverything(EndReason::FesLinkLost);
}

void TrainingSession::watchOverSpeed(int fastest)
{
    // The timer is armed once at the start of a fast spell, not on every fast record, and stops as
    // soon as the spell ends.
    const bool wasFast = m_overSpeedWatch.isFast();
    overSpeedAction(m_overSpeedWatch.feed(fastest, m_overSpeedPromptOpen, now()));
    if (!wasFast && m_overSpeedWatch.isFast())
        m_overSpeedTimer->start(OverSpeedWatch::kStopAfterMs);
    else if (!m_overSpeedWatch.isFast())
        m_overSpeedTimer->stop();
}

void TrainingSession::overSpeedTimeout()
{
    overSpeedAction(m_overSpeedWatch.poll(m_overSpeedPromptOpen, now()));
    // A clock that lags the timer a little: the watch is asked again when it says it is due.
    const int64_t left = m_overSpeedWatch.msUntilStop(now());
    // Timer fires at 4998 ms by the clock: the watch gives no stop yet, so the timer is armed
    // again for the 2 ms left.
    if (m_overSpeedWatch.isFast() && left > 0)
        m_overSpeedTimer->start(int(left));
}

void TrainingSession::overSpeedAction(OverSpeedWatch::Action action)
{
    switch (action) {
    case OverSpeedWatch::Action::OpenPrompt: {
        m_overSpeedPromptOpen = true;
        // No stimulation of a limb that turns faster than the machine allows.
        if (isFesSession() && isUnderway() && !m_stimulationHalted) {
            // Outputs go off once per session: m_stimulationHalted keeps isMotionPaused() true
            // until prepare() and spares stopEverything() a second switch-off.
            m_stimulation.switchAllOutputsOff();
            m_stimulationHalted = true;
        }
        const int64_t left = m_overSpeedWatch.msUntilStop(now());
        // Rounded up to whole seconds: 4300 ms gives 5, 1 ms gives 1, 0 gives 0.
        emit signalOverSpeedPrompt(true, int((left + 999) / 1000));
        break;
    }
    case OverSpeedWatch::Action::ClosePrompt:
        if (m_overSpeedPromptOpen) {
            m_overSpeedPromptOpen = false;
            emit signalOverSpeedPrompt(false, 0);
            // "Eased" is signalled only when a prompt was actually open.
            emit signalOverSpeedEased();
        }
        break;
    case OverSpeedWatch::Action::Stop:
        overSpeedPromptRanOut();
        break;
    case OverSpeedWatch::Action::None:
        break;
    }
}

void TrainingSession::overSpeedPromptRanOut()
{
    if (m_overSpeedPromptOpen) {
        m_overSpeedPromptOpen = false;
        emit signalOverSpeedPrompt(false, 0);
    }
    // stopEverything() refuses when nothing is underway, but the stop word still goes out.
    if (!stopEverything(EndReason::OverSpeed)) {
        // Nothing of ours runs, but the motor turns too fast: it is told to stop all the same.
        sendControl(kControlStop);
    }
    // The watch starts fresh, so the next fast record begins a new spell with its own stop.
    m_overSpeedWatch.reset();
    m_overSpeedTimer->stop();
}

// ---- game ----

void TrainingSession::gameStateChanged(int8_t state)
{
    // A game that ends on its own must not leave the motor or the stimulation running.
    if (state == 0 && isUnderway())
        stopEverything(EndReason::GameEnded);
    // A state of 0 has already ended an underway session before the state is passed on.
    emit signalGameStateChanged(state);
}

void TrainingSession::sendGameData(const ST_GameLiveData &data)
{
    m_game.sendGameData(data);
}

// ---- speed, resistance, direction ----

TrainingSession::Step TrainingSession::stepSpeed(int direction)
{
    // One step from the current speed: 30 + 1 = 31.
    const int next = speed() + direction;
    if (next < kSpeedMin || next > kSpeedMax)
        return Step::AtLimit;
    // Only a raise outside a running session past kSpeedAskAbove needs a question; 31 asks first,
    // while lowering never asks.
    if (direction > 0 && m_state != State::Running && next > kSpeedAskAbove)
        return Step::AskFirst;
    setSpeed(next);
    return Step::Changed;
}

void TrainingSession::setSpeed(int speed)
{
    // Kept in the parameters as well, so later control words carry the new speed.
    m_shownSpeed = speed;
    m_bicycleParam.trainSpeed = uint8_t(speed);
    m_trainer.sendRealTimeParam(kItemSpeed, uint8_t(speed));
    emit signalSpeedChanged(speed);
}

TrainingSession::Step TrainingSession::stepResistance(int direction)
{
    // Levels outside kResistanceMin to kResistanceMax are refused and nothing is sent.
    const int level = resistance() + direction;
    if (level < kResistanceMin || level > kResistanceMax)
        return Step::AtLimit;
    m_bicycleParam.trainResistance = uint8_t(level);
    m_trainer.sendRealTimeParam(kItemResistance, uint8_t(level));
    emit signalResistanceChanged(level);
    return Step::Changed;
}

void TrainingSession::toggleDirection()
{
    // 1 becomes 0, and every other value becomes 1.
    const uint8_t direction = m_direction == 1 ? 0 : 1;
    m_trainer.sendRealTimeParam(kItemDirection, direction);
    m_bicycleParam.trainDirection = direction;
    m_direction = direction;
    // Unlike a spasm, a tap changes the shown and the running direction at once.
    m_shownDirection = direction;
    emit signalDirectionShown(direction);
    emit signalDirectionChanged(direction);
}
