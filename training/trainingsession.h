#pragma once

#include "comm/bicycleparam.h"
#include "database/patientmsg.h"
#include "database/sessionendreason.h"
#include "database/trainreport.h"
#include "game/gamemsg.h"
#include "reports/reportlayout.h"
#include "training/liveplausibility.h"
#include "training/liverecord.h"
#include "training/overspeedwatch.h"
#include "training/spasmseries.h"
#include "training/trainingstatistics.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <cstdint>
#include <functional>

class GamePort;
class QTimer;
class StimulationPort;
class TrainerPort;

// One cycling training on the trainer: its state, the reactions to what the trainer reports
// (spasm, emergency stop, over-speed, a dead link), the game and the stimulation it feeds, its
// count-down and statistics, and the one stop through which every way a training ends goes. It
// shows nothing: the training page turns its signals into labels and prompts.
class TrainingSession : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Running, Paused, Stopping, Stopped };
    enum class EndReason {
        None,
        StopButton,
        TimeOut,
        ThirdSpasm,
        OverSpeed,
        Emergency,
        TrainerLinkLost,
        FesLinkLost,
        GameEnded,
        Back,
        ProgramEnd
    };
    enum class Step { Changed, AtLimit, AskFirst };

    static constexpr int kHeartIntervalMs = 1000;
    static constexpr int kCountDownIntervalMs = 1000;
    // How long the program waits at its end for the stop frame to leave a serial or TCP link.
    static constexpr int kQuitFlushMs = 500;
    static constexpr int kHeartChecksEvery = 4;
    static constexpr int kSpeedMin = 2;
    static constexpr int kSpeedMax = 55;
    static constexpr int kSpeedAskAbove = 30;
    static constexpr int kResistanceMin = 1;
    static constexpr int kResistanceMax = 20;
    static constexpr int kGameTypeFes = 2;
    static constexpr int kFesDevices = 4;
    // The trainer answers while something came from it this recently (heartbeats go every second).
    static constexpr int kAnswerWindowMs = 4000;

    TrainingSession(TrainerPort &trainer, StimulationPort &stimulation, GamePort &game, QObject *parent = nullptr);
    ~TrainingSession() override;

    // ---- what the page passes on ----
    // The page was shown for a new game: a new session may begin.
    void prepare();
    void setParameters(const ST_BicycleParam &param, const ST_PatientMsg &patient);
    // Start or resume; refused (false) once the session has ended, and while the trainer does not
    // answer (signalStartRefused says so).
    bool start();
    bool isTrainerAnswering() const;
    void pause();
    // The stop button.
    bool stop();
    // The one way a running or paused session ends: the motor stop command, every stimulation
    // output off, no more motion frames, the game told, the report prepared. Runs once.
    bool stopEverything(EndReason reason);
    // Back: the motor stops while the question is open; the answer ends or resumes.
    void back();
    void backAnswered(bool confirmed);
    // The program ends: whatever runs is stopped and the stop has left the link.
    void programEnding();

    void receiveFrame(const QByteArray &frame);
    void heartTick();
    void countDownTick();
    // The game reported that it runs (1) or ended (0).
    void gameStateChanged(int8_t state);
    // The stimulation adapter's link was lost, or a box that stimulated dropped.
    void stimulationLost();

    void spasmPromptClosed();
    void emergencyPromptClosed();
    // The over-speed prompt's own count-down ran out.
    void overSpeedPromptRanOut();
    void reportClosed();

    Step stepSpeed(int direction);
    void setSpeed(int speed);
    Step stepResistance(int direction);
    void toggleDirection();
    void sendGameData(const ST_GameLiveData &data);

    // The end reason in a log line's words, and as the report stores it.
    static QString reasonText(EndReason reason);
    static std::optional<SessionEndReason> storedReason(EndReason reason);

    // ---- state ----
    State state() const { return m_state; }
    EndReason endReason() const { return m_endReason; }
    bool isUnderway() const { return m_state == State::Running || m_state == State::Paused; }
    // The numbers the pages have always used: 0 not started since shown, 1 running, 2 paused
    // (kept after the end); and 1 running, 2 paused, 3 stopped or not started.
    int trainState() const { return m_trainState; }
    int sessionState() const;
    int remainSeconds() const { return m_remainSeconds; }
    int spasmCount() const { return m_spasmSeries.count(); }
    // The set speed as shown (0 in active mode) and the resistance.
    int speed() const { return m_shownSpeed; }
    int resistance() const { return m_bicycleParam.trainResistance; }
    uint8_t direction() const { return m_direction; }
    uint8_t shownDirection() const { return m_shownDirection; }
    bool isFesSession() const;
    bool isMotionPaused() const;
    const ST_BicycleParam &bicycleParam() const { return m_bicycleParam; }
    const ST_TrainReport &trainReport() const { return m_trainReport; }
    QTimer *heartTimer() const { return m_heartTimer; }
    QTimer *countDownTimer() const { return m_countDownTimer; }
    // A steady clock in ms; tests give their own.
    void setClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }

signals:
    void signalStateChanged(TrainingSession::State state);
    // A live-data record of a running session and what of it may be shown.
    void signalLiveRecord(const LiveRecord &record, const LivePlausibility::Verdict &verdict);
    void signalRemainingChanged(int seconds);
    void signalSpeedChanged(int speed);
    void signalResistanceChanged(int level);
    // The direction shown, and the direction the machine turns (the checked button).
    void signalDirectionShown(uint8_t direction);
    void signalDirectionChanged(uint8_t direction);
    void signalSpasmPrompt(int count, uint8_t heldDirection);
    void signalCloseSpasmPrompt();
    void signalEmergencyPrompt(bool open);
    void signalOverSpeedPrompt(bool open, int secondsLeft);
    // The speed came down before the stop: the training goes on.
    void signalOverSpeedEased();
    void signalDeviceAnswering(bool answering);
    void signalReportReady(const ST_TrainReport &report, ReportLayout::E_REPORTLAYOUT layout);
    void signalSessionEnded(TrainingSession::EndReason reason);
    void signalFesSessionStateChanged(bool running);
    void signalGameStateChanged(int8_t state);
    // Every emergency record that finds the prompt closed: a treatment elsewhere stops too.
    void signalEmergency();
    void signalSound(const QString &baseName);
    // A start that cannot be made, and why, in the therapist's words.
    void signalStartRefused(const QString &why);

private:
    void handleLiveRecord(const LiveRecord &record, int frameSize);
    void emergencyRecord();
    void emergencyReleased();
    void reportAfterEmergency();
    void spasmRecord();
    void sendMotion(const LiveRecord &record);
    void watchOverSpeed(int fastest);
    void overSpeedAction(OverSpeedWatch::Action action);
    void overSpeedTimeout();
    void sendControl(uint8_t code);
    void setState(State state);
    void computeStatistics();
    void keepPrescription();
    ReportLayout::E_REPORTLAYOUT reportLayout() const;
    int64_t now() const { return m_clock(); }

    TrainerPort &m_trainer;
    StimulationPort &m_stimulation;
    GamePort &m_game;

    State m_state = State::Idle;
    EndReason m_endReason = EndReason::None;
    ST_BicycleParam m_bicycleParam{};
    ST_TrainReport m_trainReport;
    uint8_t m_trainState = 0;
    int m_remainSeconds = 0;
    int m_shownSpeed = 0;
    uint8_t m_direction = 0;
    uint8_t m_shownDirection = 0;
    uint8_t m_directionAfterSpasm = 0;
    bool m_reportAfterSpasm = false;
    bool m_reportAfterEmergency = false;
    bool m_spasmPromptOpen = false;
    bool m_emergencyPromptOpen = false;
    bool m_overSpeedPromptOpen = false;
    bool m_stimulationHalted = false; // outputs switched off by over-speed within the session
    bool m_stopUnconfirmed = false;
    int m_heartReplies = 0;
    int m_heartTicks = 0;
    uint8_t m_machineStage = 0;
    int m_currentSpeed = 0;
    int m_currentPower = -1; // W of the last whole record; -1 before one came
    int64_t m_lastRecordMs = -1;
    int64_t m_lastAnswerMs = -1;

    TrainingStatistics m_statistics;
    OverSpeedWatch m_overSpeedWatch;
    SpasmSeries m_spasmSeries;
    LivePlausibility m_plausibility;
    QElapsedTimer m_steadyClock;
    std::function<int64_t()> m_clock;

    QTimer *m_heartTimer = nullptr;
    QTimer *m_countDownTimer = nullptr;
    QTimer *m_overSpeedTimer = nullptr;
};
