/*
 * Shows the page where the therapist picks a limb, a mode and a game for a cycling or stimulation
 * (FES) session, then starts it. Limb and mode buttons each sit in an exclusive QButtonGroup. Each
 * button carries properties that name its pictures; refreshImage redraws a button from its
 * checkable and checked state, and setForbidden greys a button by making it uncheckable.
 * Parameters come from defaults, from the parameter page through slotRecvTrainParamChanged, or
 * from a stored prescription, and showEvent decides which of them survive. A start runs
 * requestStart, then the default-patient dialog if needed, the position dialog, and finally
 * continueStart, with each dialog's finished signal driving the next step.
 */
#include "training/armorleg.h"

#include "app/languagemanager.h"
#include "database/cdatabaseinterface.h"
#include "game/gamecontrol.h"
#include "shell/mainwindowpagecontrol.h"
#include "training/advanceddialog.h"
#include "training/horizontaltoverticaldialog.h"
#include "training/icemodule.h"
#include "training/machinestartdialog.h"
#include "training/paramtipsdialog.h"
#include "training/prescriptiondialog.h"
#include "training/protectgamestart.h"
#include "training/verticaltohorizondialog.h"
#include "ui_armorleg.h"
#include "users/currentuserdata.h"
#include "users/defaultpatientdialog.h"

#include <QButtonGroup>
#include <QDebug>
#include <QStyle>
#include <QTimer>

using ModeSelection::Limb;
using ModeSelection::Mode;

namespace {

// The speed box lists every whole value from kSpeedMin to kSpeedMax, 54 entries.
constexpr int kSpeedMin = 2;
constexpr int kSpeedMax = 55;
// Choosing a speed above this asks for confirmation; refusing moves the box back to kSpeedIndex30.
constexpr int kSpeedAskAbove = 30;
// This zero-based game index is used while the vertical crank is chosen, and it shows the
// game4.png picture.
constexpr int kVerticalGame = 3;

const QString kImageFolder = QStringLiteral(":/DependFile/Source/trainDisplayPage/");

const char *const kImageBase = "imageBase";     // "<base>_check.png" and "<base>_uncheck.png"
const char *const kForbidImage = "forbidImage"; // shown while the button cannot be checked
const char *const kTextButton = "textButton";   // a mode button: its caption follows the state

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Every picture name is resolved inside the page's resource folder and drawn as a border image
// filling the button.
QString imageSheet(const QString &image)
{
    return QStringLiteral("border-image: url(%1%2); background: transparent; border: none; padding: 0px;")
        .arg(kImageFolder, image);
}

} // namespace

ArmOrLeg::ArmOrLeg(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::ArmOrLeg>())
{
    ui->setupUi(this);

    m_advancedDialog = new AdvancedDialog(this);
    m_prescriptionDialog = new PrescriptionDialog(this);
    m_machineStartDialog = new MachineStartDialog(this);
    m_toHorizontalDialog = new VerticalToHorizonDialog(this);
    m_toVerticalDialog = new HorizontalToVerticalDialog(this);
    m_loadingDialog = new ProtectGameStart(this);
    m_defaultPatientDialog = new DefaultPatientDialog(this);
    // Both position dialogs report to the same slot, which only checks whether the answer was
    // accepted.
    connect(m_defaultPatientDialog, &QDialog::finished, this, &ArmOrLeg::defaultPatientAnswered);
    connect(m_toHorizontalDialog, &QDialog::finished, this, &ArmOrLeg::positionAnswered);
    connect(m_toVerticalDialog, &QDialog::finished, this, &ArmOrLeg::positionAnswered);

    m_startLockTimer = new QTimer(this);
    m_startLockTimer->setObjectName(QStringLiteral("startLockTimer"));
    m_startLockTimer->setSingleShot(true);
    m_startLockTimer->setInterval(kStartLockMs);
    // The lock clears after kStartLockMs, and until then continueStart stops before starting
    // anything.
    connect(m_startLockTimer, &QTimer::timeout, this, [this] { m_startLocked = false; });
    m_loadingTimer = new QTimer(this);
    m_loadingTimer->setObjectName(QStringLiteral("loadingTimer"));
    m_loadingTimer->setSingleShot(true);
    m_loadingTimer->setInterval(kLoadingMs);
    // The loading dialog opened at start closes by itself after kLoadingMs.
    connect(m_loadingTimer, &QTimer::timeout, m_loadingDialog, &QDialog::close);

    // One limb and one mode at a time.
    m_limbGroup = new QButtonGroup(this);
    m_modeGroup = new QButtonGroup(this);
    // Each limb button gets its own picture base and greyed picture; mode buttons below share the
    // "mode" pictures and also get a caption colour.
    const struct
    {
        QPushButton *button;
        const char *base;
        const char *forbidden;
    } limbs[] = {{ui->upLimp_Button, "upLimp", "upLimp_forbid.png"},
                 {ui->verticalUpLimp_Button, "verticalUpLimp", "verticalUpLimp_forbid.png"},
                 {ui->downLimp_Button, "downLimp", "limbModel_forbidCheck.png"},
                 {ui->upDownLimp_Button, "upDownLimp", "upDown_forbidcheck.png"}};
    for (const auto &limb : limbs) {
        limb.button->setProperty(kImageBase, QLatin1String(limb.base));
        limb.button->setProperty(kForbidImage, QLatin1String(limb.forbidden));
        m_limbGroup->addButton(limb.button);
    }
    for (QPushButton *button : {ui->passive1_Button, ui->active1_Button, ui->assistant1_Button, ui->speedTrain_Button,
                                ui->activePassive1_Button}) {
        button->setProperty(kImageBase, QStringLiteral("mode"));
        button->setProperty(kForbidImage, QStringLiteral("mode_forbid.png"));
        button->setProperty(kTextButton, true);
        m_modeGroup->addButton(button);
    }
    // The pictures are drawn once here, because toggled slots only fire on later changes.
    for (QAbstractButton *button : m_limbGroup->buttons() + m_modeGroup->buttons())
        refreshImage(button);

    for (int speed = kSpeedMin; speed <= kSpeedMax; ++speed)
        ui->upSpeed2_ComboBox->addItem(QString::number(speed));

    m_bicycleParam = ModeSelection::defaultParam();
    // The patient is remembered so that showEvent can tell when it changes and drop the old
    // parameters.
    m_patientID = int(CurrentUserData::getInstance()->getCurrentPatientMsg().ID);
    ui->stackedWidget->setCurrentIndex(0);
    ui->advanced1_Btn->hide();
    // No method on this page makes the lower-limb button checkable again; the both-limbs button is
    // reopened by setFesMode(false) just below.
    setForbidden(ui->downLimp_Button, true);
    setForbidden(ui->upDownLimp_Button, true);
    selectDefaults();
    setFesMode(false);
    connect(CurrentUserData::getInstance(), &CurrentUserData::signalUserChanged, this, &ArmOrLeg::showCurrentPatient);
    showCurrentPatient();
    qDebug().noquote() << QStringLiteral("单上肢启动");
}

void ArmOrLeg::showCurrentPatient()
{
    const CurrentUserData *current = CurrentUserData::getInstance();
    const ST_PatientMsg patient = current->getCurrentPatientMsg();
    QLabel *label = ui->currentPatient_Label;
    // Names wider than 360 pixels are cut with an ellipsis at the end.
    const QString name = label->fontMetrics().elidedText(patient.name, Qt::ElideRight, 360);
    // One pass: a stored name that holds "%1" stays as it is.
    label->setText(current->isDefaultPatient()
                       ? tr("当前患者：%1（%2，默认患者，未选择）").arg(name, QString::number(patient.ID))
                       : tr("当前患者：%1（%2）").arg(name, QString::number(patient.ID)));
    label->setProperty("defaultPatient", current->isDefaultPatient());
    // Unpolish and polish make the style re-evaluate the dynamic defaultPatient property in its
    // selectors.
    label->style()->unpolish(label);
    label->style()->polish(label);
}

ArmOrLeg::~ArmOrLeg() = default;

int ArmOrLeg::interfaceLanguage() const
{
    return LanguageManager::getInstance()->getLanguage();
}

// ---- variants and showing ----

void ArmOrLeg::setFesMode(bool fes)
{
    // isMoreConfgClick is reset only when the variant actually changes.
    const bool changed = fes != m_fesMode;
    m_fesMode = fes;
    // A selection kept across the parameter page belongs to the variant it was made in.
    if (changed)
        isMoreConfgClick = false;
    if (fes) {
        setForbidden(ui->upDownLimp_Button, true);
        setForbidden(ui->verticalUpLimp_Button, true);
        for (QPushButton *button :
             {ui->passive1_Button, ui->active1_Button, ui->assistant1_Button, ui->speedTrain_Button})
            setForbidden(button, true);
        // The stimulation variant shows what it cannot offer, greyed.
        showBothLimbButtons(true);
        ui->confirm_Btn->hide();
        ui->next_Btn->show();
    } else {
        qDebug().noquote() << "isMoreConfgClick:" << boolText(isMoreConfgClick);
        // Returning from the parameter page in the plain variant leaves buttons and selection
        // exactly as they were, and the fallback checks below are skipped too.
        if (isMoreConfgClick)
            return;
        setForbidden(ui->upDownLimp_Button, false);
        setForbidden(ui->verticalUpLimp_Button, false);
        showBothLimbButtons(false);
        for (QAbstractButton *button : m_modeGroup->buttons())
            setForbidden(static_cast<QPushButton *>(button), false);
        ui->confirm_Btn->show();
        ui->next_Btn->hide();
    }
    // A button made uncheckable drops its check silently: never leave the page without a choice.
    if (!m_limbGroup->checkedButton())
        ui->upLimp_Button->setChecked(true);
    if (!m_modeGroup->checkedButton())
        ui->activePassive1_Button->setChecked(true);
}

void ArmOrLeg::showBothLimbButtons(bool shown)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{ui->upDownLimp_Button, ui->upDownLimp_Label,
                                                            ui->downLimp_Button, ui->downLimp_Label})
        widget->setVisible(shown);
}

void ArmOrLeg::showEvent(QShowEvent *event)
{
    // Each showing re-enables the start button by clearing the click count.
    m_startClicks = 0;
    qDebug().noquote() << "m_isImportParamWidget " << boolText(m_isImportParamWidget) << boolText(m_paramReceived);
    // Imported or received parameters survive one showing: the import flag clears here, and
    // m_paramReceived is cleared by continueStart or resetParameters.
    if (m_isImportParamWidget || m_paramReceived)
        m_isImportParamWidget = false;
    else
        m_bicycleParam = ModeSelection::defaultParam();

    // The selection is kept once after a trip to the parameter page; any other showing restores
    // the defaults.
    if (isMoreConfgClick)
        isMoreConfgClick = false;
    else
        selectDefaults();

    const int patient = int(CurrentUserData::getInstance()->getCurrentPatientMsg().ID);
    // A change of patient overrides both rules above, resetting the selection and the parameters.
    if (patient != m_patientID) {
        m_patientID = patient;
        selectDefaults();
        // Parameters set for the previous patient are not this patient's.
        resetParameters();
    }
    logSelection();
    QWidget::showEvent(event);
}

void ArmOrLeg::resetParameters()
{
    m_bicycleParam = ModeSelection::defaultParam();
    m_isImportParamWidget = false;
    m_paramReceived = false;
}

void ArmOrLeg::selectDefaults()
{
    ui->upLimp_Button->setChecked(true);
    ui->activePassive1_Button->setChecked(true);
    selectGame(0);
}

void ArmOrLeg::logSelection() const
{
    qDebug().noquote() << "训练类型:" << boolText(ui->upLimp_Button->isChecked())
                       << boolText(ui->verticalUpLimp_Button->isChecked()) << boolText(ui->downLimp_Button->isChecked())
                       << boolText(ui->upDownLimp_Button->isChecked()) << boolText(ui->passive1_Button->isChecked())
                       << boolText(ui->active1_Button->isChecked()) << boolText(ui->assistant1_Button->isChecked())
                       << boolText(ui->speedTrain_Button->isChecked())
                       << boolText(ui->activePassive1_Button->isChecked());
}

void ArmOrLeg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        showCurrentPatient();
    }
    QWidget::changeEvent(event);
}

// ---- buttons and their pictures ----

void ArmOrLeg::setForbidden(QPushButton *button, bool forbidden)
{
    button->setCheckable(!forbidden);
    refreshImage(button);
}

void ArmOrLeg::refreshImage(QAbstractButton *button)
{
    QString image;
    // An uncheckable button always shows its greyed picture; otherwise the picture follows the
    // checked state.
    if (!button->isCheckable())
        image = button->property(kForbidImage).toString();
    else
        image = button->property(kImageBase).toString()
                + (button->isChecked() ? QStringLiteral("_check.png") : QStringLiteral("_uncheck.png"));
    QString sheet = imageSheet(image);
    if (button->property(kTextButton).toBool()) {
        // Caption colours: grey when greyed, white when checked, dark blue when not.
        const char *colour = !button->isCheckable() ? "#A9B4BE" : button->isChecked() ? "#FFFFFF" : "#1E3A4C";
        sheet += QStringLiteral(" color: %1; font-size: 26px; font-weight: bold;").arg(QLatin1String(colour));
    }
    button->setStyleSheet(sheet);
}

bool ArmOrLeg::offered(const QPushButton *button)
{
    // isHidden reports only an explicit hide, so a button counts as offered even while the whole
    // page is hidden.
    return button->isCheckable() && !button->isHidden();
}

// Horizontal, and any code that is not a member of Limb, falls through to the horizontal
// upper-limb button.
QPushButton *ArmOrLeg::limbButton(Limb limb) const
{
    switch (limb) {
    case Limb::Horizontal:
        break;
    case Limb::Lower:
        return ui->downLimp_Button;
    case Limb::UpperAndLower:
        return ui->upDownLimp_Button;
    case Limb::Vertical:
        return ui->verticalUpLimp_Button;
    }
    return ui->upLimp_Button;
}

// ActivePassive, and any code outside Mode, falls through to the active/passive button.
QPushButton *ArmOrLeg::modeButton(Mode mode) const
{
    switch (mode) {
    case Mode::Passive:
        return ui->passive1_Button;
    case Mode::Active:
        return ui->active1_Button;
    case Mode::Assisted:
        return ui->assistant1_Button;
    case Mode::Isokinetic:
        return ui->speedTrain_Button;
    case Mode::ActivePassive:
        break;
    }
    return ui->activePassive1_Button;
}

Limb ArmOrLeg::checkedLimb() const
{
    // The first checked button wins in this order; with none checked the result is Horizontal.
    for (Limb limb : {Limb::Horizontal, Limb::Vertical, Limb::Lower, Limb::UpperAndLower}) {
        if (limbButton(limb)->isChecked())
            return limb;
    }
    return Limb::Horizontal;
}

Mode ArmOrLeg::checkedMode() const
{
    for (Mode mode : {Mode::Passive, Mode::Active, Mode::Assisted, Mode::Isokinetic, Mode::ActivePassive}) {
        if (modeButton(mode)->isChecked())
            return mode;
    }
    return Mode::ActivePassive;
}

// The exclusive group toggles both the old and the new button, so both slots redraw their
// pictures.
void ArmOrLeg::on_upLimp_Button_toggled(bool)
{
    refreshImage(ui->upLimp_Button);
}
void ArmOrLeg::on_downLimp_Button_toggled(bool)
{
    refreshImage(ui->downLimp_Button);
}
void ArmOrLeg::on_activePassive1_Button_toggled(bool)
{
    refreshImage(ui->activePassive1_Button);
}
void ArmOrLeg::on_passive1_Button_toggled(bool)
{
    refreshImage(ui->passive1_Button);
}
void ArmOrLeg::on_active1_Button_toggled(bool)
{
    refreshImage(ui->active1_Button);
}
void ArmOrLeg::on_assistant1_Button_toggled(bool)
{
    refreshImage(ui->assistant1_Button);
}
void ArmOrLeg::on_speedTrain_Button_toggled(bool)
{
    refreshImage(ui->speedTrain_Button);
}

void ArmOrLeg::on_upDownLimp_Button_toggled(bool checked)
{
    refreshImage(ui->upDownLimp_Button);
    // Upper and lower limb together train passive or active/passive only.
    if (checked)
        ui->activePassive1_Button->setChecked(true);
    // When unchecked, the three buttons stay greyed in the stimulation variant.
    for (QPushButton *button : {ui->active1_Button, ui->assistant1_Button, ui->speedTrain_Button})
        setForbidden(button, checked || m_fesMode);
}

void ArmOrLeg::on_verticalUpLimp_Button_toggled(bool checked)
{
    refreshImage(ui->verticalUpLimp_Button);
    // The vertical crank has one game of its own; the arrows rest while it is chosen.
    selectGame(checked ? kVerticalGame : 0);
    ui->backward_Btn->setStyleSheet(
        imageSheet(checked ? QStringLiteral("left_forbid.png") : QStringLiteral("leftChange.png")));
    ui->forward_Btn->setStyleSheet(
        imageSheet(checked ? QStringLiteral("right_forbid.png") : QStringLiteral("rightChange.png")));
}

// ---- games ----

void ArmOrLeg::selectGame(int index)
{
    m_gameIndex = index;
    // The picture number is one-based: index 0 shows game1.png.
    ui->gameDisplay_Btn->setStyleSheet(imageSheet(QStringLiteral("game%1.png").arg(index + 1)));
    // While the vertical crank is chosen, the arrows keep the greyed pictures set when it was
    // checked.
    if (!ui->verticalUpLimp_Button->isChecked()) {
        ui->backward_Btn->setStyleSheet(imageSheet(QStringLiteral("leftChange.png")));
        ui->forward_Btn->setStyleSheet(imageSheet(QStringLiteral("rightChange.png")));
    }
}

void ArmOrLeg::stepGame(int step)
{
    if (!ui->verticalUpLimp_Button->isChecked()) {
        // The arrows go round the first three games; the fourth, from an import, leads back into them.
        const int cycle = ModeSelection::kGameCount - 1;
        // With three games in the cycle: index 2 forward gives 0, and index 0 back gives 2. From
        // an imported index 3, forward starts at 2 and reaches 0, while back starts at 0 and
        // reaches 2.
        const int from = m_gameIndex >= cycle ? (step > 0 ? cycle - 1 : 0) : m_gameIndex;
        selectGame((from + step + cycle) % cycle);
    }
    qDebug().noquote() << QStringLiteral("游戏ID：") << m_gameIndex + 1;
}

void ArmOrLeg::on_forward_Btn_clicked()
{
    stepGame(+1);
}
void ArmOrLeg::on_backward_Btn_clicked()
{
    stepGame(-1);
}

// ---- parameters and prescription ----

void ArmOrLeg::slotRecvTrainParamChanged(ST_BicycleParam param)
{
    qDebug().noquote() << QStringLiteral("时间、阻力、速度、转向、等级、是否保护") << param.trainTime
                       << param.trainResistance << param.trainSpeed << param.trainDirection << param.spasmLevel
                       << param.spasmProtect;
    // Both flags are set so that the next showEvent keeps these parameters instead of loading the
    // defaults.
    m_bicycleParam = param;
    m_isImportParamWidget = true;
    m_paramReceived = true;
}

void ArmOrLeg::on_importPrescription_Btn_clicked()
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    const int patient = int(CurrentUserData::getInstance()->getCurrentPatientMsg().ID);
    // A failed query and an empty result both open the prescription dialog and leave the page
    // unchanged.
    if (!db->execQuery(QStringLiteral("select * from TrainParamTable  where ID = ? order by 'ID'"), {patient})) {
        qWarning().noquote() << QStringLiteral("导入处方失败") << db->getLastError();
        m_prescriptionDialog->open();
        return;
    }
    if (db->getValuesSize() < 1) {
        m_prescriptionDialog->open();
        return;
    }
    // The first stored record is converted and passed through ModeSelection::checkedPrescription
    // before any field is used.
    const ST_TrainParam p = ModeSelection::checkedPrescription(variantMapToTrainParam(db->getValues(0, 1).value(0)));
    qDebug().noquote() << QStringLiteral("速度、阻力：") << p.trainSpeed << p.trainResistance;

    // The stored limb code is cast straight to Limb; a button that is greyed or hidden gives way
    // to the horizontal upper limb with a warning.
    QPushButton *limb = limbButton(Limb(p.trainLimp));
    if (!offered(limb)) {
        qWarning().noquote() << QStringLiteral("导入处方：trainLimp = %1 本页不可选，改用 0").arg(p.trainLimp);
        limb = ui->upLimp_Button;
    }
    limb->setChecked(true);
    // mode is passed by reference and starts as ActivePassive, which is what remains if
    // modeForCode leaves it unchanged.
    Mode mode = Mode::ActivePassive;
    ModeSelection::modeForCode(p.trainMode, mode);
    QPushButton *modeBtn = modeButton(mode);
    if (!offered(modeBtn)) {
        qWarning().noquote() << QStringLiteral("导入处方：trainMode = %1 本页不可选，改用主被动").arg(p.trainMode);
        modeBtn = ui->activePassive1_Button;
    }
    // The limb is checked before the mode because checking both limbs forces active/passive and
    // greys the other modes, and offered() above must see that.
    modeBtn->setChecked(true);
    // The vertical crank keeps its own game.
    if (!ui->verticalUpLimp_Button->isChecked())
        selectGame(p.gameID - 1);

    // Only these six fields come from the prescription; the rest of m_bicycleParam keeps its
    // value.
    m_bicycleParam.trainTime = uint8_t(p.trainTime);
    m_bicycleParam.trainResistance = uint8_t(p.trainResistance);
    m_bicycleParam.trainSpeed = uint8_t(p.trainSpeed);
    m_bicycleParam.spasmProtect = uint8_t(p.spasmProtect);
    m_bicycleParam.spasmLevel = uint8_t(p.spasmLevel);
    m_bicycleParam.trainDirection = uint8_t(p.trainDirection);
    emit signalBicycleParamChanged(m_bicycleParam);
}

// ---- the other pages and dialogs ----

void ArmOrLeg::on_moreConfigure_Btn_clicked()
{
    // This flag makes showEvent and setFesMode keep the current selection when the page is shown
    // again.
    isMoreConfgClick = true;
    MainWindowPageControl::getInstance()->setCurrentPage(TrainParamPage_E);
}

void ArmOrLeg::on_next_Btn_clicked()
{
    MainWindowPageControl::getInstance()->setCurrentPage(FesBicyclePage_E);
}

// The advanced settings stay in their dialog; nothing here reads them.
void ArmOrLeg::on_advanced1_Btn_clicked()
{
    m_advancedDialog->open();
}
void ArmOrLeg::on_upAdvanced2_Btn_clicked()
{
    m_advancedDialog->open();
}
void ArmOrLeg::on_downAdvanced2_Btn_clicked()
{
    m_advancedDialog->open();
}

void ArmOrLeg::on_YiJianShangJi_Btn_clicked()
{
    m_machineStartDialog->open();
}

void ArmOrLeg::on_upSpeed2_ComboBox_currentTextChanged(const QString &text)
{
    // Returns at 30 or below, or while a confirmation is already open, so only one dialog exists
    // at a time.
    if (text.toInt() <= kSpeedAskAbove || m_paramTips)
        return;
    m_paramTips = new ParamTipsDialog(this);
    m_paramTips->setMessage(tr("设定速度已超30r/min，确认使用该速度训练吗？"));
    // A result of 1 is acceptance. Any other answer resets the box to 30, which calls this slot
    // again and returns at once.
    connect(m_paramTips, &QDialog::finished, this, [this](int result) {
        m_paramTips->deleteLater();
        m_paramTips = nullptr;
        if (result != 1)
            ui->upSpeed2_ComboBox->setCurrentIndex(kSpeedIndex30);
    });
    m_paramTips->open();
}

// ---- start ----

void ArmOrLeg::on_confirm_Btn_clicked()
{
    requestStart(StartKind::Cycling);
}

void ArmOrLeg::slotStartGame()
{
    // The stimulation game type is set here; continueStart sets the cycling type only for a plain
    // start.
    IceModule::getInstance()->setGameType(ModeSelection::kGameTypeFes);
    requestStart(StartKind::FesCycling);
}

void ArmOrLeg::requestStart(StartKind kind)
{
    // Only the first click since the page was shown, or since a start was abandoned, goes on;
    // later clicks are ignored.
    ++m_startClicks;
    if (kind == StartKind::FesCycling)
        qDebug().noquote() << QStringLiteral("次数：") << m_startClicks;
    if (m_startClicks > 1)
        return;
    m_pendingStart = kind;
    // A training of nobody in particular is stored under the default patient: once per login the
    // therapist is asked whether that is meant. The answer comes back by signal.
    CurrentUserData *current = CurrentUserData::getInstance();
    if (current->isDefaultPatient() && !current->defaultPatientAccepted()) {
        m_defaultPatientDialog->open();
        return;
    }
    askPosition();
}

void ArmOrLeg::defaultPatientAnswered()
{
    if (!m_defaultPatientDialog->isConfirmed()) {
        // Off to choose a patient: the next start asks again.
        m_startClicks = 0;
        return;
    }
    // The acceptance is stored on CurrentUserData, so later starts skip the question.
    CurrentUserData::getInstance()->setDefaultPatientAccepted(true);
    askPosition();
}

void ArmOrLeg::askPosition()
{
    // The crank must stand as the limb needs it; the answer comes back by signal.
    if (ui->upLimp_Button->isChecked() || ui->upDownLimp_Button->isChecked())
        m_toHorizontalDialog->open();
    else if (ui->verticalUpLimp_Button->isChecked())
        m_toVerticalDialog->open();
    else
        continueStart();
}

void ArmOrLeg::positionAnswered(int result)
{
    // Result 1 is acceptance; a refusal resets the click count so the start can be tried again.
    if (result == 1) {
        continueStart();
        return;
    }
    m_startClicks = 0;
}

void ArmOrLeg::continueStart()
{
    const Limb limb = checkedLimb();
    const Mode mode = checkedMode();
    const int gameNumber = m_gameIndex + 1;
    // Clearing the received flag lets the next showEvent fall back to defaults once the import
    // flag has also been used up.
    m_paramReceived = false;
    // The prescription reaches GameControl before the lock check, so even a locked repeat start
    // updates it.
    const ST_TrainParam prescription = ModeSelection::prescription(m_patientID, limb, mode, m_bicycleParam, gameNumber);
    GameControl::getInstance()->setTrainParam(prescription);
    qDebug().noquote() << QStringLiteral("st_trainParam.trainDirection：") << prescription.trainDirection;

    // The lock blocks a second start within kStartLockMs, even after showEvent has reset the click
    // count.
    if (m_startLocked)
        return;
    m_startLocked = true;
    m_startLockTimer->start();

    IceModule *hub = IceModule::getInstance();
    if (m_pendingStart == StartKind::Cycling)
        hub->setGameType(ModeSelection::kGameTypeCycling);
    GameControl::getInstance()->playSound(interfaceLanguage() == Chinese_E
                                              ? QStringLiteral("./DependFile/Music/sitdown.MP3")
                                              : QStringLiteral("./DependFile/Music/sitdown_En.MP3"));
    emit signalGetBicycleParam();

    const ST_BicycleParam record = ModeSelection::startRecord(limb, mode, m_bicycleParam);
    GameControl::getInstance()->setCurrentGameID(gameNumber);
    hub->setBicycleParam(record);
    // Channel B currents are sent only for a stimulation start, after the parameter record.
    if (m_pendingStart == StartKind::FesCycling)
        hub->sendChannelBCurrents();

    qDebug().noquote() << QStringLiteral("游戏方向：") << record.trainDirection;
    qDebug().noquote() << QStringLiteral("训练时间：") << record.trainTime;
    qDebug().noquote() << QStringLiteral("训练阻力：") << record.trainResistance;
    qDebug().noquote() << QStringLiteral("未抓取前：") << window()->internalWinId();

    // The loading dialog covers the switch to the training page and closes when m_loadingTimer
    // fires.
    m_loadingDialog->open();
    MainWindowPageControl::getInstance()->setCurrentPage(TrainingPage_E);
    m_loadingTimer->start();
}
