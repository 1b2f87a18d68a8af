#pragma once

#include "comm/bicycleparam.h"
#include "database/trainreport.h"
#include "reports/reportdialogset.h"
#include "training/stagenotice.h"
#include "training/trainingsession.h"

#include <QByteArray>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class EmergencyStopDialog;
class FesLink;
class GameLink;
class HoldRepeater;
class QButtonGroup;
class QLabel;
class QTimer;
class QuitBySpeedDialog;
class QuitGameDialog;
class SoundDialog;
class SidePanels;
class SpasmTipsDialog;
class ParamTipsDialog;

namespace Ui {
class GameDisplayPage;
}

// The page on which a cycling training runs, over the embedded game. The training itself (its
// state, the reactions to live data, the one stop, the statistics) is the TrainingSession it is
// given; the page shows what the session reports, turns its requests into prompts and reports,
// and passes on what the therapist does. Prompts opened from live data never block.
class GameDisplayPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeartIntervalMs = TrainingSession::kHeartIntervalMs;
    static constexpr int kCountDownIntervalMs = TrainingSession::kCountDownIntervalMs;
    static constexpr int kQuitFlushMs = TrainingSession::kQuitFlushMs;

    // The program's page: its session, the game link and the stimulation link are start-up's.
    GameDisplayPage(TrainingSession &session, GameLink &gameLink, FesLink &fesLink, QWidget *parent = nullptr);
    // A page with a session of its own over the program's device link and the FES manager's link.
    explicit GameDisplayPage(QWidget *parent = nullptr);
    ~GameDisplayPage() override;

    TrainingSession &session() const { return *m_session; }
    // State for the shell and for review: 0 not started since shown, 1 running, 2 paused; and
    // 1 started or resumed, 2 paused, 3 stopped or not started.
    int trainState() const { return m_session->trainState(); }
    int sessionState() const { return m_session->sessionState(); }
    int spasmCount() const { return m_session->spasmCount(); }
    int remainSeconds() const { return m_session->remainSeconds(); }
    const ST_BicycleParam &bicycleParam() const { return m_session->bicycleParam(); }
    const ST_TrainReport &trainReport() const { return m_session->trainReport(); }
    const ReportDialogSet &reportDialogs() const { return m_reports; }
    bool panelsShown() const;

signals:
    void signalGameStateChanged(int8_t state);
    // A cycling-with-stimulation session started (true) or ended, whichever way (false).
    void signalFesSessionStateChanged(bool running);

public slots:
    void on_start_Btn_clicked();
    void open_Btn_clicked();
    void close_Btn_clicked();
    void on_upSpeedMinus_Btn_clicked();
    void on_upSpeedPlus_Btn_clicked();
    void on_upForceMinus_Btn_clicked();
    void on_upForcePlus_Btn_clicked();
    void on_forward_Btn_clicked();
    void on_backward_Btn_clicked();
    void on_stop_Btn_clicked();
    void on_pause_Btn_clicked();
    void on_switchAFes_Btn_clicked();
    void slotSetChannelAData(int *data, int size);
    void slotSetChannelBData(int *data, int size);
    void slotSetBicycleParam(ST_BicycleParam st_setBicycleParam);
    void slotReceiveData(QByteArray frame);
    void slotHeartTimer();
    void slotCountDownTimer();
    void slotStopTraining();
    void slotReceiveGameData();
    void slotBackClicked();
    void on_switchFes_Btn_clicked();
    void on_sound_Button_clicked();
    void on_upSpeedPlus_Btn_pressed();
    void on_upSpeedMinus_Btn_pressed();
    void on_upSpeedPlus_Btn_released();
    void on_upSpeedMinus_Btn_released();
    void on_upForcePlus_Btn_pressed();
    void on_upForceMinus_Btn_pressed();
    void on_upForcePlus_Btn_released();
    void on_upForceMinus_Btn_released();
    void slotSpeedDialogClosed();
    void slotSimulateData();
    // The game's process ended without a report: handled as the game's end.
    void slotGameVanished();
    // Tells the game to close, with no training behind it.
    void closeGame();
    // A new game is being started for this page.
    void newGameStarting();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // 0 Chinese, otherwise English: chooses the pictures and the spoken prompts.
    virtual int interfaceLanguage() const;

private:
    void build();
    void connectSession();
    void showState(TrainingSession::State state);
    void showLiveValues(const LiveRecord &record, const LivePlausibility::Verdict &verdict);
    void showRemaining(int seconds);
    void showStageNotice(uint8_t stage);
    void openReport(const ST_TrainReport &report, ReportLayout::E_REPORTLAYOUT layout);
    void reportClosed();
    void playPrompt(const QString &baseName);
    void quitGameFinished(int result);
    void showParameters(const ST_BicycleParam &param);
    void showTrainerLink(bool answering);

    // Controls
    bool stepSpeed(int direction);
    bool stepResistance(int direction);
    void askOverThirty(int speed);
    void showDirection(uint8_t direction);
    void checkDirectionButton(uint8_t direction);

    // Texts and pictures that follow the language
    void applyLanguage();
    void showLimbAndMode();
    void showChannels();
    void showChannelLabel(int index);

    std::unique_ptr<Ui::GameDisplayPage> ui;

    TrainingSession *m_session = nullptr;
    GameLink *m_gameLink = nullptr;
    FesLink *m_fesLink = nullptr;

    int m_simulatedAngle = 0;
    std::array<int, 8> m_channelValues{};
    QString m_stageText; // the notice shown once the switch-over text has been read
    bool m_reportOpen = false;
    StageNotice m_stageNotice;

    HoldRepeater *m_speedRepeat = nullptr;
    HoldRepeater *m_resistanceRepeat = nullptr;
    QTimer *m_stageTextTimer = nullptr;
    QButtonGroup *m_directionGroup = nullptr;
    SidePanels *m_panels = nullptr;
    QLabel *m_linkState = nullptr;
    bool m_trainerAnswering = false;
    QList<QLabel *> m_channelALabels; // no channel A labels on this page
    QList<QLabel *> m_channelBLabels;

    SpasmTipsDialog *m_spasmDialog = nullptr;
    EmergencyStopDialog *m_emergencyDialog = nullptr;
    QuitBySpeedDialog *m_quitBySpeedDialog = nullptr;
    QuitGameDialog *m_quitGameDialog = nullptr;
    SoundDialog *m_soundDialog = nullptr;
    ParamTipsDialog *m_paramTips = nullptr; // the over-30 question while it is open
    ReportDialogSet m_reports;
};
