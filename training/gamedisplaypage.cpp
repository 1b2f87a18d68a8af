/*
 * The training page forwards buttons, trainer frames, game-link events and parameter changes to a
 * TrainingSession, and shows what the session signals back: state, live values, remaining time,
 * prompts and the report. One constructor takes a session and links from outside. The other builds
 * its own GameLink and TrainingSession around the communication singleton and the FES dialog's
 * link, and wires them together. Both end in build(), which sets up the widgets, dialogs, timers
 * and connections. Held speed and resistance buttons repeat through HoldRepeater into stepSpeed
 * and stepResistance. Language changes re-apply every text and image set in code.
 */
#include "training/gamedisplaypage.h"

#include "app/dimmeddialog.h"
#include "app/languagemanager.h"
#include "app/linkstatetext.h"
#include "comm/ccommunicateapi.h"
#include "database/trainrecord.h"
#include "fes/channelmap.h"
#include "fes/fescontroldialog.h"
#include "fes/feslink.h"
#include "game/gamecontrol.h"
#include "game/gamelink.h"
#include "reports/reportdialogbase.h"
#include "shell/sounddialog.h"
#include "training/childrenshape.h"
#include "training/emergencystopdialog.h"
#include "training/holdrepeater.h"
#include "training/icemodule.h"
#include "training/livedatadecoder.h"
#include "training/paramtipsdialog.h"
#include "training/quitbyspeeddialog.h"
#include "training/quitgamedialog.h"
#include "training/sidepanels.h"
#include "training/spasmtipsdialog.h"
#include "ui_gamedisplaypage.h"
#include "users/currentuserdata.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

namespace {

// showEvent compares the hub's game type with this to decide whether groupBox_6 is shown.
constexpr int kGameTypeFes = TrainingSession::kGameTypeFes;
// The simulated angle wraps at this value, so it runs from 0 to 359.
constexpr int kFullCircle = 360;

const QString kImageFolder = QStringLiteral(":/DependFile/Source/gamePage/");

// For example, "start_E.png" gives border-image: url(:/DependFile/Source/gamePage/start_E.png);
QString sessionButtonSheet(const QString &image)
{
    return QStringLiteral("border-image: url(%1%2);").arg(kImageFolder, image);
}

} // namespace

// The page keeps pointers to the session and links without owning them. This constructor makes
// none of the link-to-session connections that the other constructor makes.
GameDisplayPage::GameDisplayPage(TrainingSession &session, GameLink &gameLink, FesLink &fesLink, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::GameDisplayPage>()), m_session(&session), m_gameLink(&gameLink),
      m_fesLink(&fesLink)
{
    build();
}

// The GameLink and TrainingSession are created as children of the page, so they are deleted with
// it.
GameDisplayPage::GameDisplayPage(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::GameDisplayPage>())
{
    m_fesLink = &FesControlDialog::getInstance()->link();
    m_gameLink = new GameLink(this);
    m_session = new TrainingSession(*CCommunicateAPI::getInstance(), *m_fesLink, *m_gameLink, this);
    connect(m_gameLink, &GameLink::signalGameStateChanged, m_session, &TrainingSession::gameStateChanged);
    // Only a link that closes counts as lost stimulation; a link that opens is ignored.
    connect(m_fesLink, &FesLink::signalLinkStateChanged, m_session, [this](bool open) {
        if (!open)
            m_session->stimulationLost();
    });
    connect(m_fesLink, &FesLink::signalBoxDropped, m_session, &TrainingSession::stimulationLost);
    // Whatever way the program ends, what this page's session runs stops first.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_session, &TrainingSession::programEnding);
    build();
}

GameDisplayPage::~GameDisplayPage() = default;

void GameDisplayPage::build()
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The shaper is parented to the page, and it works on the frameless, translucent window set
    // just above.
    new ChildrenShape(this);

    m_panels = new SidePanels(ui->leftPage_GroupBox, ui->rightPage_GroupBox, this);
    // Prompts keep to the middle: the live values on the panels stay readable under them.
    setProperty(DimmedDialog::kPromptAreaProperty,
                QRect(SidePanels::kWidth, ui->topBar_Widget->height(),
                      SidePanels::kScreenWidth - 2 * SidePanels::kWidth, height() - ui->topBar_Widget->height()));

    m_directionGroup = new QButtonGroup(this);
    m_directionGroup->setExclusive(true);
    m_directionGroup->addButton(ui->forward_Btn);
    m_directionGroup->addButton(ui->backward_Btn);

    // The order matters: index i is the same channel in m_channelValues and in showChannelLabel's
    // captions.
    m_channelBLabels = {ui->channelB1_Label, ui->channelB2_Label, ui->channelB3_Label, ui->channelB4_Label,
                        ui->channelB5_Label, ui->channelB6_Label, ui->channelB7_Label, ui->channelB8_Label};

    // These start hidden. showState shows stop and pause while running, and showStageNotice shows
    // the warning label.
    for (QWidget *widget : {static_cast<QWidget *>(ui->stop_Btn), static_cast<QWidget *>(ui->pause_Btn),
                            static_cast<QWidget *>(ui->signal_Label), static_cast<QWidget *>(ui->signal_Label_2),
                            static_cast<QWidget *>(ui->heart_GroupBox), static_cast<QWidget *>(ui->debug_GroupBox),
                            static_cast<QWidget *>(ui->warnTips_Label)})
        widget->hide();

    m_spasmDialog = new SpasmTipsDialog(this);
    m_emergencyDialog = new EmergencyStopDialog(this);
    m_quitGameDialog = new QuitGameDialog(this);
    m_soundDialog = new SoundDialog(this);
    m_quitBySpeedDialog = new QuitBySpeedDialog(this);
    // The session, not the page, decides what follows when the spasm or emergency prompt finishes.
    connect(m_spasmDialog, &QDialog::finished, m_session, &TrainingSession::spasmPromptClosed);
    connect(m_emergencyDialog, &QDialog::finished, m_session, &TrainingSession::emergencyPromptClosed);
    connect(m_quitGameDialog, &QDialog::finished, this, &GameDisplayPage::quitGameFinished);
    // Each report layout's dialog reports to reportClosed, and the m_reportOpen flag ignores
    // closes that no openReport preceded.
    for (auto layout : {ReportLayout::TrainReport_E, ReportLayout::TrainReportThreeTwo_E,
                        ReportLayout::TrainReportTwoThree_E, ReportLayout::TrainReportTwoTwo_E})
        connect(m_reports.dialog(layout), &QDialog::finished, this, &GameDisplayPage::reportClosed);

    // The trainer's state in a word beside its icon.
    m_linkState = new QLabel(ui->topBar_Widget);
    m_linkState->setObjectName(QStringLiteral("linkState_Label"));
    m_linkState->setStyleSheet(QStringLiteral("font-size: 20px;"));
    // The label is placed right after the wifi icon only when the top bar has a box layout.
    if (auto *bar = qobject_cast<QBoxLayout *>(ui->topBar_Widget->layout()))
        bar->insertWidget(bar->indexOf(ui->wifiSignal_Label) + 1, m_linkState);
    // The trainer counts as not answering until the session's signalDeviceAnswering says
    // otherwise.
    showTrainerLink(false);

    ui->user_Btn->setIcon(QIcon(QStringLiteral(":/DependFile/Source/User/user1.png")));
    ui->user_Btn->setIconSize(QSize(40, 40));

    IceModule *hub = IceModule::getInstance();
    connect(hub, &IceModule::signalSetFesAParam, this, &GameDisplayPage::slotSetChannelAData);
    connect(hub, &IceModule::signalSetFesBParam, this, &GameDisplayPage::slotSetChannelBData);
    connect(hub, &IceModule::signalSetBicycleParam, this, &GameDisplayPage::slotSetBicycleParam);
    connect(CCommunicateAPI::getInstance(), &CCommunicateAPI::signalReadyRead, this, &GameDisplayPage::slotReceiveData);
    connect(ui->back1_Btn, &QPushButton::clicked, this, &GameDisplayPage::slotBackClicked);
    connect(ui->back2_Btn, &QPushButton::clicked, this, &GameDisplayPage::slotBackClicked);
    connect(m_quitBySpeedDialog, &QuitBySpeedDialog::signalClosed, this, &GameDisplayPage::slotSpeedDialogClosed);
    connect(m_fesLink, &FesLink::signalChannelsChanged, this, &GameDisplayPage::showChannels);

    // Each repeater calls back with a step of +1 or -1 and gets back whether the step took effect.
    m_speedRepeat = new HoldRepeater(
        QStringLiteral("speedRepeatTimer"), [this](int step) { return stepSpeed(step); }, this);
    m_resistanceRepeat = new HoldRepeater(
        QStringLiteral("resistanceRepeatTimer"), [this](int step) { return stepResistance(step); }, this);
    // A stage notice shows its first text at once, and this single-shot timer swaps in the later
    // text after kStageTextDelayMs. A new notice restarts it.
    m_stageTextTimer = new QTimer(this);
    m_stageTextTimer->setObjectName(QStringLiteral("stageTextTimer"));
    m_stageTextTimer->setInterval(StageNotice::kStageTextDelayMs);
    m_stageTextTimer->setSingleShot(true);
    connect(m_stageTextTimer, &QTimer::timeout, this, [this] { ui->warnTips_Label->setText(m_stageText); });

    connectSession();
    applyLanguage();
    showChannels();
}

void GameDisplayPage::connectSession()
{
    TrainingSession *s = m_session;
    connect(s, &TrainingSession::signalStateChanged, this, &GameDisplayPage::showState);
    connect(s, &TrainingSession::signalLiveRecord, this, &GameDisplayPage::showLiveValues);
    connect(s, &TrainingSession::signalRemainingChanged, this, &GameDisplayPage::showRemaining);
    connect(s, &TrainingSession::signalSpeedChanged, ui->upSpeed_Label, qOverload<int>(&QLabel::setNum));
    connect(s, &TrainingSession::signalResistanceChanged, ui->upForce_Label, qOverload<int>(&QLabel::setNum));
    connect(s, &TrainingSession::signalDirectionShown, this, &GameDisplayPage::showDirection);
    connect(s, &TrainingSession::signalDirectionChanged, this, &GameDisplayPage::checkDirectionButton);
    // The prompt gets the held direction and the session type before the count, so its text
    // matches this spasm.
    connect(s, &TrainingSession::signalSpasmPrompt, this, [this](int count, uint8_t held) {
        m_spasmDialog->setDirection(held);
        m_spasmDialog->setStimulation(m_session->isFesSession());
        m_spasmDialog->showCount(count);
    });
    connect(s, &TrainingSession::signalCloseSpasmPrompt, this, [this] {
        m_spasmDialog->stopSound();
        if (m_spasmDialog->isVisible())
            m_spasmDialog->close();
    });
    // Only a visible prompt is closed, and closePrompt also stops the alarm.
    connect(s, &TrainingSession::signalEmergencyPrompt, this, [this](bool open) {
        if (open)
            m_emergencyDialog->showPrompt(m_session->isFesSession());
        else if (m_emergencyDialog->isVisible())
            m_emergencyDialog->closePrompt();
    });
    connect(s, &TrainingSession::signalOverSpeedPrompt, this, [this](bool open, int secondsLeft) {
        if (open) {
            m_quitBySpeedDialog->setStimulation(m_session->isFesSession());
            m_quitBySpeedDialog->startCountDown(secondsLeft);
        } else if (m_quitBySpeedDialog->isVisible()) {
            m_quitBySpeedDialog->stopCountDown();
        }
    });
    connect(s, &TrainingSession::signalOverSpeedEased, m_quitBySpeedDialog, &QuitBySpeedDialog::showEased);
    connect(s, &TrainingSession::signalDeviceAnswering, this, &GameDisplayPage::showTrainerLink);
    connect(s, &TrainingSession::signalReportReady, this, &GameDisplayPage::openReport);
    connect(s, &TrainingSession::signalSound, this, &GameDisplayPage::playPrompt);
    // The box does not block the live data (open()) and deletes itself when closed.
    connect(s, &TrainingSession::signalStartRefused, this, [this](const QString &why) {
        auto *box = new QMessageBox(QMessageBox::Warning, tr("提示"), why, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("startRefused_MessageBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    connect(s, &TrainingSession::signalGameStateChanged, this, &GameDisplayPage::signalGameStateChanged);
    connect(s, &TrainingSession::signalFesSessionStateChanged, this, &GameDisplayPage::signalFesSessionStateChanged);
}

int GameDisplayPage::interfaceLanguage() const
{
    return LanguageManager::getInstance()->getLanguage();
}

// ---- start, pause, stop ----

void GameDisplayPage::on_start_Btn_clicked()
{
    m_session->start();
}

void GameDisplayPage::on_pause_Btn_clicked()
{
    m_session->pause();
}

void GameDisplayPage::on_stop_Btn_clicked()
{
    m_session->stop();
}

// Only a Running state hides the back buttons. They come back only in showEvent, when the session
// is idle.
void GameDisplayPage::showState(TrainingSession::State state)
{
    using State = TrainingSession::State;
    switch (state) {
    case State::Idle:
        ui->start_Btn->show();
        ui->stop_Btn->hide();
        ui->pause_Btn->hide();
        break;
    case State::Running:
        ui->back1_Btn->hide();
        ui->back2_Btn->hide();
        ui->start_Btn->hide();
        ui->stop_Btn->show();
        ui->pause_Btn->show();
        break;
    case State::Paused:
        ui->start_Btn->show();
        ui->stop_Btn->hide();
        ui->pause_Btn->hide();
        // A paused trainer is not moving, so the live readings drop to zero rather than keep their
        // last values.
        for (QLabel *label :
             {ui->upRealSpeed_Label, ui->upRealPower_Label, ui->downRealSpeed_Label, ui->downRealPower_Label})
            label->setText(QStringLiteral("0"));
        break;
    case State::Stopping:
    case State::Stopped:
        // Nothing resumes a training that has ended.
        ui->start_Btn->hide();
        ui->stop_Btn->hide();
        ui->pause_Btn->hide();
        break;
    }
}

void GameDisplayPage::showTrainerLink(bool answering)
{
    // The value is kept so that a language change can rewrite the word for the same state.
    m_trainerAnswering = answering;
    ui->wifiSignal_Label->setPixmap(QPixmap(answering
                                                ? QStringLiteral(":/DependFile/Source/signal/deviceConnected.png")
                                                : QStringLiteral(":/DependFile/Source/signal/deviceDisconnected.png")));
    m_linkState->setText(LinkStateText::trainer(answering));
}

void GameDisplayPage::closeGame()
{
    m_gameLink->sendGameClose();
}

void GameDisplayPage::newGameStarting()
{
    m_gameLink->newGameStarting();
}

void GameDisplayPage::slotGameVanished()
{
    m_gameLink->gameVanished();
}

void GameDisplayPage::slotStopTraining()
{
    m_session->back();
}

void GameDisplayPage::slotSpeedDialogClosed()
{
    m_session->overSpeedPromptRanOut();
}

void GameDisplayPage::slotCountDownTimer()
{
    m_session->countDownTick();
}

void GameDisplayPage::slotHeartTimer()
{
    m_session->heartTick();
}

void GameDisplayPage::showRemaining(int seconds)
{
    // Whole minutes counted up from the seconds: 125 s gives 3, 60 s gives 2, 59 s gives 1, and 0
    // or less shows "0".
    const QString minutes = seconds > 0 ? QString::number(seconds / 60 + 1) : QStringLiteral("0");
    ui->upRemainTime_Label->setText(minutes);
    ui->downRemainTime_Label->setText(minutes);
}

void GameDisplayPage::openReport(const ST_TrainReport &report, ReportLayout::E_REPORTLAYOUT layout)
{
    // The flag is set first, so reportClosed reacts only to a report this page opened, and only
    // once.
    m_reportOpen = true;
    m_reports.dialog(layout)->setReportData(report, true);
}

void GameDisplayPage::reportClosed()
{
    // A second finished signal, or one from a report this page never opened, is ignored.
    if (!m_reportOpen)
        return;
    m_reportOpen = false;
    m_panels->bringBack();
    m_session->reportClosed();
}

void GameDisplayPage::playPrompt(const QString &baseName)
{
    // With base name "name", English gives ./DependFile/Music/name_En.mp3 and Chinese gives
    // ./DependFile/Music/name.mp3.
    const QString suffix = interfaceLanguage() == Chinese_E ? QString() : QStringLiteral("_En");
    GameControl::getInstance()->playSound(QStringLiteral("./DependFile/Music/%1%2.mp3").arg(baseName, suffix));
}

// ---- back and the game link ----

void GameDisplayPage::slotBackClicked()
{
    // The session is told first, and then the quit question opens without blocking. The answer
    // arrives in quitGameFinished.
    m_session->back();
    m_quitGameDialog->open();
}

void GameDisplayPage::quitGameFinished(int result)
{
    // A result of 1 confirms leaving, so the side panels come back. The session hears the answer
    // either way.
    if (result == 1)
        m_panels->bringBack();
    m_session->backAnswered(result == 1);
}

void GameDisplayPage::slotReceiveGameData()
{
    m_gameLink->slotReceiveGameData();
}

void GameDisplayPage::slotSimulateData()
{
    // The data has a fixed speed and an even left-right split. Each call turns the angle one
    // degree, so 359 is followed by 0.
    ST_GameLiveData data;
    data.speed = 10.0f;
    data.left = 50;
    data.right = 50;
    data.angle = m_simulatedAngle;
    m_session->sendGameData(data);
    m_simulatedAngle = (m_simulatedAngle + 1) % kFullCircle;
}

void GameDisplayPage::on_sound_Button_clicked()
{
    m_soundDialog->open();
}

void GameDisplayPage::on_switchAFes_Btn_clicked()
{
    auto *box = new QMessageBox(QMessageBox::Warning, tr("提示"), tr("未检测到电刺激设备"), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void GameDisplayPage::on_switchFes_Btn_clicked() {}

// ---- parameters ----

void GameDisplayPage::slotSetBicycleParam(ST_BicycleParam st_setBicycleParam)
{
    // The session takes the parameters together with the current patient, before the page shows
    // them, because showParameters reads the speed back from the session.
    m_session->setParameters(st_setBicycleParam, CurrentUserData::getInstance()->getCurrentPatientMsg());
    m_spasmDialog->setDirection(st_setBicycleParam.spasmDirection);
    showParameters(st_setBicycleParam);
}

void GameDisplayPage::showParameters(const ST_BicycleParam &param)
{
    showDirection(param.trainDirection);
    // Mode gates the controls: speed is off only in mode 1, and resistance is off in modes 0, 3
    // and 4. Direction is off only in mode 1 with limb 3. For example, mode 1 with limb 3 disables
    // speed and direction but leaves resistance on.
    const int mode = param.trainMode;
    const bool speedOn = mode != 1;
    const bool resistanceOn = mode != 0 && mode != 3 && mode != 4;
    const bool directionOn = !(mode == 1 && param.trainLimp == 3);
    ui->speed_GroupBox->setEnabled(speedOn);
    ui->force_GroupBox->setEnabled(resistanceOn);
    ui->direction_GroupBox->setEnabled(directionOn);
    // Limb 1 shows only the lower group, limb 2 shows both, and any other value shows only the
    // upper group.
    ui->upLimp_GroupBox->setVisible(param.trainLimp != 1);
    ui->downLimp_GroupBox->setVisible(param.trainLimp == 1 || param.trainLimp == 2);
    showLimbAndMode();

    // The speed comes from the session, which may differ from the parameter's.
    ui->upSpeed_Label->setNum(m_session->speed());
    ui->upForce_Label->setNum(int(param.trainResistance));
    ui->upRemainTime_Label->setNum(int(param.trainTime));
    ui->downRemainTime_Label->setNum(int(param.trainTime));
    checkDirectionButton(param.trainDirection);

    // Limb 3 hides the balance readings.
    const bool balanceShown = param.trainLimp != 3;
    ui->balance_GroupBox->setVisible(balanceShown);
    for (QLabel *label :
         {ui->leftBalance_Label, ui->rightBalance_Label, ui->leftBalanceText_Label, ui->rightBalanceText_Label})
        label->setVisible(balanceShown);
}

void GameDisplayPage::showLimbAndMode()
{
    const ST_BicycleParam &param = m_session->bicycleParam();
    // Limb 1 is lower limb and 2 both limbs; any other value is titled upper limb.
    switch (param.trainLimp) {
    case 1:
        ui->title_Label->setText(tr("下肢训练"));
        break;
    case 2:
        ui->title_Label->setText(tr("上下肢训练"));
        break;
    default:
        ui->title_Label->setText(tr("上肢训练"));
        break;
    }
    ui->upCurrentStage_Label->setText(trainModeText(param.trainMode));
}

// ---- live data ----

void GameDisplayPage::slotReceiveData(QByteArray frame)
{
    m_session->receiveFrame(frame);
}

void GameDisplayPage::showLiveValues(const LiveRecord &record, const LivePlausibility::Verdict &verdict)
{
    // A value the machine cannot have measured keeps the label's last true value.
    if (!verdict.whole)
        return;
    // Power is written only when its own verdict holds, so a doubtful power leaves the previous
    // value while the speed still updates.
    if (record.upShown) {
        ui->upRealSpeed_Label->setNum(record.upSpeed);
        if (verdict.upPower)
            ui->upRealPower_Label->setNum(record.upPower);
    }
    if (record.downShown) {
        ui->downRealSpeed_Label->setNum(record.downSpeed);
        if (verdict.downPower)
            ui->downRealPower_Label->setNum(record.downPower);
    }
    // The distance shown is the upper limb's, the lower limb's alone for the lower limb.
    const bool lengthTrue = m_session->bicycleParam().trainLimp == 1 ? verdict.downLength : verdict.upLength;
    if (lengthTrue)
        ui->length_Label->setText(record.lengthText);
    // Stage notices apply only to the modes StageNotice accepts.
    if (StageNotice::appliesToMode(m_session->bicycleParam().trainMode))
        showStageNotice(record.stage);
    // The angles are written whenever the record as a whole passes, with no verdict of their own.
    ui->leftHandAngle_label->setNum(record.leftHandAngle);
    ui->leftFootAngle_label->setNum(record.leftFootAngle);
    if (record.balanceShown && verdict.balance) {
        ui->leftBalance_Label->setText(QStringLiteral("%1%").arg(record.balanceLeft));
        ui->rightBalance_Label->setText(QStringLiteral("%1%").arg(record.balanceRight));
    }
}

void GameDisplayPage::showStageNotice(uint8_t stage)
{
    // feed decides from the stage whether anything is shown; when it says no, the label and timer
    // are left alone.
    const StageNotice::Notice notice = m_stageNotice.feed(stage);
    if (!notice.show)
        return;
    m_stageText = notice.later;
    ui->warnTips_Label->setText(notice.now);
    ui->warnTips_Label->show();
    m_stageTextTimer->start();
}

// ---- speed, resistance, direction ----

bool GameDisplayPage::stepSpeed(int direction)
{
    // AskFirst changes nothing yet: the question offers the next speed and returns true as if
    // stepped. AtLimit returns false. The last return covers a value outside the three cases.
    switch (m_session->stepSpeed(direction)) {
    case TrainingSession::Step::AtLimit:
        return false;
    case TrainingSession::Step::AskFirst:
        askOverThirty(m_session->speed() + direction);
        return true;
    case TrainingSession::Step::Changed:
        return true;
    }
    return false;
}

bool GameDisplayPage::stepResistance(int direction)
{
    // Any result but Changed counts as not stepped.
    return m_session->stepResistance(direction) == TrainingSession::Step::Changed;
}

void GameDisplayPage::askOverThirty(int speed)
{
    // The question takes the press over: holding on would ask again every step.
    m_speedRepeat->cancel();
    // While a question is open, a new request is dropped, and the speed first asked about stays
    // the one offered.
    if (m_paramTips)
        return;
    m_paramTips = new ParamTipsDialog(this);
    m_paramTips->setMessage(tr("设定速度已超30r/min，确认使用该速度训练吗？"));
    // The speed is captured by value. For example, a plus press at 30 asks about 31, and accepting
    // sets 31.
    connect(m_paramTips, &QDialog::finished, this, [this, speed](int result) {
        // deleteLater, because the dialog is still emitting finished when this runs.
        m_paramTips->deleteLater();
        m_paramTips = nullptr;
        // Declining keeps the speed in force, which is what the machine has.
        if (result == 1)
            m_session->setSpeed(speed);
    });
    m_paramTips->open();
}

// A click steps once. Pressed and released drive the repeater with the same sign.
void GameDisplayPage::on_upSpeedMinus_Btn_clicked()
{
    stepSpeed(-1);
}
void GameDisplayPage::on_upSpeedPlus_Btn_clicked()
{
    stepSpeed(+1);
}
void GameDisplayPage::on_upForceMinus_Btn_clicked()
{
    stepResistance(-1);
}
void GameDisplayPage::on_upForcePlus_Btn_clicked()
{
    stepResistance(+1);
}
void GameDisplayPage::on_upSpeedPlus_Btn_pressed()
{
    m_speedRepeat->press(+1);
}
void GameDisplayPage::on_upSpeedMinus_Btn_pressed()
{
    m_speedRepeat->press(-1);
}
void GameDisplayPage::on_upSpeedPlus_Btn_released()
{
    m_speedRepeat->release(+1);
}
void GameDisplayPage::on_upSpeedMinus_Btn_released()
{
    m_speedRepeat->release(-1);
}
void GameDisplayPage::on_upForcePlus_Btn_pressed()
{
    m_resistanceRepeat->press(+1);
}
void GameDisplayPage::on_upForceMinus_Btn_pressed()
{
    m_resistanceRepeat->press(-1);
}
void GameDisplayPage::on_upForcePlus_Btn_released()
{
    m_resistanceRepeat->release(+1);
}
void GameDisplayPage::on_upForceMinus_Btn_released()
{
    m_resistanceRepeat->release(-1);
}

void GameDisplayPage::on_forward_Btn_clicked()
{
    // Both buttons toggle. The session sends the new direction back through
    // signalDirectionChanged, which checks the matching button in the exclusive group.
    m_session->toggleDirection();
}
void GameDisplayPage::on_backward_Btn_clicked()
{
    m_session->toggleDirection();
}

void GameDisplayPage::showDirection(uint8_t direction)
{
    // Direction 1 is forward; any other value reads as reverse.
    ui->direction_Label->setText(direction == 1 ? tr("正向") : tr("逆向"));
}

void GameDisplayPage::checkDirectionButton(uint8_t direction)
{
    (direction == 1 ? ui->forward_Btn : ui->backward_Btn)->setChecked(true);
}

// ---- side panels and channels ----

void GameDisplayPage::open_Btn_clicked()
{
    m_panels->slide(true);
}
void GameDisplayPage::close_Btn_clicked()
{
    m_panels->slide(false);
}

void GameDisplayPage::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The x of the double-click decides which side panel toggles.
    m_panels->toggleAt(qRound(event->localPos().x()));
}

bool GameDisplayPage::panelsShown() const
{
    return m_panels->isShown();
}

void GameDisplayPage::slotSetChannelAData(int *data, int size)
{
    // The page has no channel A labels: nothing to show.
    Q_UNUSED(data)
    Q_UNUSED(size)
}

void GameDisplayPage::slotSetChannelBData(int *data, int size)
{
    // Values are written only up to the eight labels: a size of 10 uses the first 8. A zero leaves
    // that channel's last value.
    if (!data)
        return;
    const int count = qMin(size, int(m_channelBLabels.size()));
    for (int i = 0; i < count; ++i) {
        if (data[i] == 0)
            continue;
        m_channelValues[size_t(i)] = data[i];
        showChannelLabel(i);
    }
}

// What the boxes do: a channel switched off shows no current.
void GameDisplayPage::showChannels()
{
    for (int i = 0; i < m_channelBLabels.size(); ++i) {
        // The FES link's enabled state and current replace whatever the hub sent before.
        m_channelValues[size_t(i)] = m_fesLink->isChannelEnabled(i) ? m_fesLink->channelCurrent(i) : 0;
        showChannelLabel(i);
    }
}

// index must be 0 to 7. A value of 0 shows the caption alone; otherwise the value follows it after
// a space.
void GameDisplayPage::showChannelLabel(int index)
{
    static const char *const captions[] = {QT_TR_NOOP("通道A1:"), QT_TR_NOOP("通道A2:"), QT_TR_NOOP("通道B1:"),
                                           QT_TR_NOOP("通道B2:"), QT_TR_NOOP("通道C1:"), QT_TR_NOOP("通道C2:"),
                                           QT_TR_NOOP("通道D1:"), QT_TR_NOOP("通道D2:")};
    const int value = m_channelValues[size_t(index)];
    const QString caption = tr(captions[index]);
    m_channelBLabels.at(index)->setText(value == 0 ? caption : QStringLiteral("%1 %2").arg(caption).arg(value));
}

// ---- showing and language ----

void GameDisplayPage::showEvent(QShowEvent *event)
{
    // A window restored by the system is the same training, not a new one.
    if (!event->spontaneous())
        m_session->prepare();
    // An idle session starts the page fresh: zero distance and readings, a 50% balance, the back
    // buttons, and no stage notice.
    showState(m_session->state());
    if (m_session->state() == TrainingSession::State::Idle) {
        ui->length_Label->setText(QStringLiteral("0.00m"));
        ui->leftBalance_Label->setText(QStringLiteral("50%"));
        ui->rightBalance_Label->setText(QStringLiteral("50%"));
        for (QLabel *label :
             {ui->upRealSpeed_Label, ui->upRealPower_Label, ui->downRealSpeed_Label, ui->downRealPower_Label})
            label->setText(QStringLiteral("0"));
        ui->back1_Btn->show();
        ui->back2_Btn->show();
        m_stageNotice.reset();
        ui->warnTips_Label->hide();
    }
    ui->user_Btn->setText(CurrentUserData::getInstance()->getCurrentPatientMsg().name);
    // Only the FES game type shows this group.
    ui->groupBox_6->setVisible(IceModule::getInstance()->getGameType() == kGameTypeFes);
    showChannels();
    applyLanguage();
    QWidget::showEvent(event);
}

void GameDisplayPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi resets the texts written in code, so each one is rewritten from kept
        // state.
        ui->retranslateUi(this);
        showTrainerLink(m_trainerAnswering);
        showLimbAndMode();
        showDirection(m_session->shownDirection());
        for (int i = 0; i < m_channelBLabels.size(); ++i)
            showChannelLabel(i);
        applyLanguage();
    }
    QWidget::changeEvent(event);
}

void GameDisplayPage::applyLanguage()
{
    const bool english = interfaceLanguage() != Chinese_E;
    const QString suffix = english ? QStringLiteral("_E.png") : QStringLiteral(".png");
    // English images carry an _E suffix.
    ui->start_Btn->setStyleSheet(sessionButtonSheet(QStringLiteral("start") + suffix));
    ui->pause_Btn->setStyleSheet(sessionButtonSheet(QStringLiteral("pause") + suffix));
    ui->stop_Btn->setStyleSheet(sessionButtonSheet(QStringLiteral("stop") + suffix));
    // English mode names are longer: the page's style sheet gives them a smaller font.
    ui->upCurrentStage_Label->setProperty("english", english);
    // Unpolishing and polishing make the style sheet take up the changed property.
    ui->upCurrentStage_Label->style()->unpolish(ui->upCurrentStage_Label);
    ui->upCurrentStage_Label->style()->polish(ui->upCurrentStage_Label);
}
