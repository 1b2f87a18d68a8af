/*
 * The stimulation set-up page. Seven parameter buttons hold the global values and are edited
 * through one shared value dialog. Eight channel tiles hold per-channel records, edited through
 * the pure or the cycling dialog; each confirmed change reaches the link as real-time or cycle
 * frames. StimulationTreatment runs the timed pure session. A cycling session starts with
 * signalStartGame and is tracked by m_cyclingRunning until endCycling switches its outputs off.
 * Link signals keep the box states, batteries and enabled tiles current, and prepareChannel sends
 * a reset channel one zero current before anything else.
 */
#include "fes/fessetting.h"

#include "app/languagemanager.h"
#include "fes/channeldialog.h"
#include "fes/channelonlydialog.h"
#include "fes/fescontroldialog.h"
#include "fes/feslink.h"
#include "fes/fesparambtn.h"
#include "fes/fesprotocol.h"
#include "fes/festotalparamdialog.h"
#include "fes/musclebutton.h"
#include "fes/recipexmlcontrol.h"
#include "fes/stimulationtreatment.h"
#include "ui_fessetting.h"

#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>
#include <QTimer>

namespace {

// One global parameter: the source texts of its title in both languages, its unit, the value
// resetParameters gives it, and the bounds handed to the value dialog.
struct Parameter
{
    const char *chinese;
    const char *english;
    const char *unit;
    int defaultValue;
    int min;
    int max;
};

// Titles, units, defaults and the ranges of the value dialog. The open and close times get the
// rise and fall times' kind of range, stretched to a minute.
const Parameter kTrainTime{
    QT_TRANSLATE_NOOP("FesSetting", "治疗时间"), QT_TRANSLATE_NOOP("FesSetting", "Treatment Time"), "min", 20, 1, 120};
// The frequency and pulse-width bounds come from the protocol's stimulation ranges, so the dialog
// cannot offer a value outside them.
const Parameter kFrequency{QT_TRANSLATE_NOOP("FesSetting", "全局频率"),
                           QT_TRANSLATE_NOOP("FesSetting", "Global Frequency"),
                           "Hz",
                           100,
                           FesProtocol::kFrequencyMin,
                           FesProtocol::kFrequencyMax};
const Parameter kRiseTime{
    QT_TRANSLATE_NOOP("FesSetting", "上升时间"), QT_TRANSLATE_NOOP("FesSetting", "Rise Time"), "s", 2, 0, 30};
const Parameter kFallTime{
    QT_TRANSLATE_NOOP("FesSetting", "下降时间"), QT_TRANSLATE_NOOP("FesSetting", "Fall Time"), "s", 2, 0, 30};
const Parameter kOpenTime{
    QT_TRANSLATE_NOOP("FesSetting", "打开时间"), QT_TRANSLATE_NOOP("FesSetting", "Open Time"), "s", 10, 0, 60};
const Parameter kCloseTime{
    QT_TRANSLATE_NOOP("FesSetting", "关闭时间"), QT_TRANSLATE_NOOP("FesSetting", "Close Time"), "s", 10, 0, 60};
const Parameter kPulseWidth{QT_TRANSLATE_NOOP("FesSetting", "全局脉宽"),
                            QT_TRANSLATE_NOOP("FesSetting", "Global pulse duration"),
                            "μs",
                            200,
                            FesProtocol::kPulseWidthMin,
                            FesProtocol::kPulseWidthMax};

// Titles by channel index, 0 to 7. Each box letter has two channels, and the tile at index i gets
// id i + 1.
const char *const kChannelTitles[] = {"A1", "A2", "B1", "B2", "C1", "C2", "D1", "D2"};

using ChannelMap::channelOf;
using ChannelMap::deviceOf;

constexpr int kAngleLimit = 360; // recipe angles are 0..359 degrees of the crank

// The record a reset tile shows. Its frequency of 10 is the lowest the frequency dialog allows and
// its pulse width of 200 is the default global pulse width; every other field keeps
// ST_ChannelParam's default.
ST_ChannelParam emptyRecord()
{
    ST_ChannelParam record;
    record.frequency = 10;
    record.pulseWidth = 200;
    return record;
}

// The dialogs allow at most 60 s, which gives 60000 ms and fits in 16 bits; 66 s or more would
// wrap.
uint16_t milliseconds(int seconds)
{
    return uint16_t(seconds * 1000);
}

// Uses the "FesSetting" context, the same one QT_TRANSLATE_NOOP marks the titles with, so the
// marked texts find their translations.
QString text(const char *source)
{
    return QCoreApplication::translate("FesSetting", source);
}

} // namespace

// Without an explicit link the page uses the control dialog's link.
FesSetting::FesSetting(QWidget *parent) : FesSetting(FesControlDialog::getInstance()->link(), parent) {}

FesSetting::FesSetting(FesLink &link, QWidget *parent)
    : QWidget(parent), ui(new Ui::FesSetting), m_link(link), m_treatment(new StimulationTreatment(link, this)),
      m_batteryTimer(new QTimer(this))
{
    ui->setupUi(this);
    // Every channel dialog opens with its switch on until a confirmed record sets that channel's
    // flag.
    m_switch.fill(1);
    // No channel has a cycling record yet, so showEvent in cycling mode resets every tile.
    m_configured.fill(false);
    ui->stackedWidget->setCurrentIndex(0);

    m_valueDialog = new FesTotalParamDialog(this);
    m_valueDialog->setObjectName(QStringLiteral("value_Dialog"));
    m_channelDialog = new ChannelDialog(this);
    m_channelDialog->setObjectName(QStringLiteral("channel_Dialog"));
    m_channelOnlyDialog = new ChannelOnlyDialog(this);
    m_channelOnlyDialog->setObjectName(QStringLiteral("channelOnly_Dialog"));
    // Both channel dialogs send through the same link as the page.
    m_channelDialog->setLink(&m_link);
    m_channelOnlyDialog->setLink(&m_link);
    // Not parented; the destructor deletes it.
    m_recipes = new RecipeXmlControl;
    m_batteryTimer->setObjectName(QStringLiteral("battery_Timer"));

    setTitles();
    fillRecipeTable();
    // Tiles stay disabled until slotDeviceStateChanged reports their box connected. Each is given
    // id i + 1, which slotChannelWidgetClicked turns back into an index.
    for (int i = 0; i < kChannelCount; ++i) {
        MuscleButton *button = channelButton(i);
        button->setTitle(QString::fromLatin1(kChannelTitles[i]), i + 1);
        button->setEnabled(false);
        connect(button, &MuscleButton::muscleButtonClicked, this, &FesSetting::slotChannelWidgetClicked);
    }
    connect(ui->trainTime_Btn, &FesParamBtn::fesButtonClicked, this, &FesSetting::slotTrainTimeBtnClicked);
    connect(ui->frequent_Btn, &FesParamBtn::fesButtonClicked, this, &FesSetting::slotFrequentBtnClicked);
    connect(ui->upTime_Btn, &FesParamBtn::fesButtonClicked, this, &FesSetting::slotUpTimeBtnClicked);
    connect(ui->downTime_Btn, &FesParamBtn::fesButtonClicked, this, &FesSetting::slotDownTimeBtnClicked);
    connect(ui->openTime_Btn, &FesParamBtn::fesButtonClicked, this, &FesSetting::slotOpenTimeBtnClicked);
    connect(ui->closeTime_Btn, &FesParamBtn::fesButtonClicked, this, &FesSetting::slotCloseTimeBtnClicked);
    connect(ui->plus_Btn, &FesParamBtn::fesButtonClicked, this, &FesSetting::slotPlusBtnClicked);

    // The box buttons are grouped and hidden; on_FESA_Btn_clicked and on_FESB_Btn_clicked switch
    // the stacked pages.
    m_boxGroup = new QButtonGroup(this);
    m_boxGroup->addButton(ui->FESA_Btn);
    m_boxGroup->addButton(ui->FESB_Btn);
    ui->FESA_Btn->hide();
    ui->FESB_Btn->hide();

    // While a treatment runs, its remaining minutes are shown on the treatment-time button.
    connect(m_treatment, &StimulationTreatment::remainingChanged, ui->trainTime_Btn, &FesParamBtn::setValue);
    connect(m_treatment, &StimulationTreatment::ended, this, &FesSetting::treatmentEnded);
    connect(m_treatment, &StimulationTreatment::channelsDropped, this, &FesSetting::channelsDropped);
    m_batteryTimer->setInterval(kBatteryTimerMs);
    connect(m_batteryTimer, &QTimer::timeout, this, &FesSetting::slotGetBattery);

    connect(&m_link, &FesLink::signalGetBattery, this, &FesSetting::slotBatteryChanged);
    connect(&m_link, &FesLink::signalDeviceStateChanged, this, &FesSetting::slotDeviceStateChanged);
    connect(&m_link, &FesLink::signalLinkStateChanged, this, &FesSetting::slotLinkStateChanged);
    connect(&m_link, &FesLink::signalDeviceFound, this, &FesSetting::showBoxStates);
    connect(ui->fesManager_Btn, &QPushButton::clicked, this, [] {
        FesControlDialog::getInstance()->show();
        FesControlDialog::getInstance()->raise();
    });
    // A link made before the page may have its boxes connected already.
    slotDeviceStateChanged(m_link.connectedFlags());

    // Defaults first, then pure mode, which shows the time buttons; the battery timer starts last,
    // once the connection states are known.
    resetParameters();
    setFesType(PureStimulation_E);
    m_batteryTimer->start();
}

// m_treatment is a child of the page and is deleted after this body, so it is stopped while the
// link and tiles still exist.
FesSetting::~FesSetting()
{
    // The page going away ends its treatment like any other way.
    m_treatment->stop(StimulationTreatment::EndReason::PageClosed);
    delete m_recipes;
    delete ui;
}

// Looks the tile up by object name on every call. index must be 0..7, because it indexes the names
// array directly.
MuscleButton *FesSetting::channelButton(int index) const
{
    static const char *const names[] = {"channelA1_Widget", "channelA2_Widget", "channelB1_Widget", "channelB2_Widget",
                                        "channelC1_Widget", "channelC2_Widget", "channelD1_Widget", "channelD2_Widget"};
    return findChild<MuscleButton *>(QLatin1String(names[index]));
}

QList<FesParamBtn *> FesSetting::parameterButtons() const
{
    return {ui->trainTime_Btn, ui->frequent_Btn,  ui->upTime_Btn, ui->downTime_Btn,
            ui->openTime_Btn,  ui->closeTime_Btn, ui->plus_Btn};
}

// The same table gives the titles in English or Chinese. A running treatment's button keeps its
// remaining-time title.
void FesSetting::setTitles()
{
    const bool english = LanguageManager::getInstance()->getLanguage() == English_E;
    const std::array<std::pair<FesParamBtn *, const Parameter *>, 7> buttons{{{ui->trainTime_Btn, &kTrainTime},
                                                                              {ui->frequent_Btn, &kFrequency},
                                                                              {ui->upTime_Btn, &kRiseTime},
                                                                              {ui->downTime_Btn, &kFallTime},
                                                                              {ui->openTime_Btn, &kOpenTime},
                                                                              {ui->closeTime_Btn, &kCloseTime},
                                                                              {ui->plus_Btn, &kPulseWidth}}};
    for (const auto &entry : buttons) {
        const Parameter &parameter = *entry.second;
        entry.first->setTitleAndUnit(text(english ? parameter.english : parameter.chinese),
                                     QString::fromUtf8(parameter.unit));
    }
    if (m_treatment->isRunning())
        ui->trainTime_Btn->setTitleAndUnit(tr("剩余时间"), QString::fromUtf8(kTrainTime.unit));
}

// The second page lists the crank-angle windows of the recipes, for the therapist's reference.
void FesSetting::fillRecipeTable()
{
    const QList<ST_RecipeParam> forward = m_recipes->getRecipeList();
    const QList<ST_RecipeParam> reverse = m_recipes->getRecipeReverseList();
    QTableWidget *table = ui->recipe_TableWidget;
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("肌肉"), tr("正向角度"), tr("逆向角度")});
    table->setRowCount(forward.size());
    for (int row = 0; row < forward.size(); ++row) {
        const ST_RecipeParam &f = forward.at(row);
        table->setItem(row, 0, new QTableWidgetItem(f.name));
        table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("%1° ~ %2°").arg(f.startAngle).arg(f.stopAngle)));
        const QString back =
            row < reverse.size()
                ? QStringLiteral("%1° ~ %2°").arg(reverse.at(row).startAngle).arg(reverse.at(row).stopAngle)
                : QString();
        table->setItem(row, 2, new QTableWidgetItem(back));
    }
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void FesSetting::resetParameters()
{
    ui->trainTime_Btn->setValue(kTrainTime.defaultValue);
    ui->frequent_Btn->setValue(kFrequency.defaultValue);
    ui->upTime_Btn->setValue(kRiseTime.defaultValue);
    ui->downTime_Btn->setValue(kFallTime.defaultValue);
    ui->openTime_Btn->setValue(kOpenTime.defaultValue);
    ui->closeTime_Btn->setValue(kCloseTime.defaultValue);
    ui->plus_Btn->setValue(kPulseWidth.defaultValue);
}

// Pure mode shows the treatment, rise, fall, open and close times; cycling shows only the pulse
// width. Both show the frequency.
void FesSetting::setFesType(int mode)
{
    m_fesType = mode;
    const bool pure = mode == PureStimulation_E;
    ui->trainTime_Btn->setVisible(pure);
    ui->upTime_Btn->setVisible(pure);
    ui->downTime_Btn->setVisible(pure);
    ui->openTime_Btn->setVisible(pure);
    ui->closeTime_Btn->setVisible(pure);
    ui->plus_Btn->setVisible(!pure);
    ui->frequent_Btn->setVisible(true);
}

// When idle, the page resets the global values. In pure mode it resets every channel; in cycling
// mode it restores the channels that have a saved record and publishes them to the link again.
void FesSetting::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A running treatment keeps its parameters, its countdown, its channels and its stop button;
    // resetting them here would leave the outputs on behind a "start" button.
    showBoxStates();
    if (isRunning())
        return;
    resetParameters();
    ui->OK_Btn->setText(tr("开始"));
    if (m_fesType == PureStimulation_E) {
        qDebug().noquote() << QStringLiteral("E_fesType:单纯电刺激");
        for (int i = 0; i < kChannelCount; ++i) {
            resetChannel(i);
            qDebug().noquote() << QStringLiteral("窗体i:") << i;
        }
        return;
    }
    for (int i = 0; i < kChannelCount; ++i) {
        if (m_configured[size_t(i)]) {
            const ST_ChannelParam &saved = m_savedRecords[size_t(i)];
            channelButton(i)->setData(saved);
            channelButton(i)->setSelected(saved.switchFlag != 0);
            channelButton(i)->setMode(FesCycling_E);
            setRecipeMissing(i, m_recipeMissing[size_t(i)]);
            publishChannel(i, saved);
            qDebug().noquote() << QStringLiteral("FES车点击为1:") << i;
        } else {
            resetChannel(i);
            qDebug().noquote() << QStringLiteral("FES车点击为0:") << i;
        }
    }
}

// The tile, its selection and the dialog's switch start over; the box hears of it before
// anything else is sent to that channel.
void FesSetting::resetChannel(int index)
{
    MuscleButton *button = channelButton(index);
    button->setData(emptyRecord());
    button->setSelected(false);
    button->setMode(PureStimulation_E);
    m_switch[size_t(index)] = 1;
    setRecipeMissing(index, false);
    // Marks the channel so that prepareChannel sends current 0 before its next frame; the default
    // record then disables it on the link.
    m_zeroPending[size_t(index)] = true;
    publishChannel(index, ST_ChannelParam());
}

// What the link and the training page learn of a channel's set-up.
void FesSetting::publishChannel(int index, const ST_ChannelParam &record)
{
    // A box's muscle state stays on while either of its two channels is enabled: the other channel
    // is channel 2 when this one is 1, and 1 otherwise.
    m_link.setChannelEnabled(index, record.switchFlag != 0, record.maxCurrent);
    const int device = deviceOf(index);
    const int other = ChannelMap::indexOf(device, channelOf(index) == 1 ? 2 : 1);
    m_link.setMuscleState(device, m_link.isChannelEnabled(index) || m_link.isChannelEnabled(other));
}

void FesSetting::prepareChannel(int index)
{
    // A one-shot: the zero current goes out once after each reset, not before every frame.
    if (!m_zeroPending[size_t(index)])
        return;
    m_zeroPending[size_t(index)] = false;
    m_link.setCurrent(deviceOf(index), channelOf(index), 0);
}

void FesSetting::setRecipeMissing(int index, bool missing)
{
    m_recipeMissing[size_t(index)] = missing;
    channelButton(index)->setNotice(missing ? tr("无配方") : QString());
}

void FesSetting::changeEvent(QEvent *event)
{
    // Texts set from code are applied again after retranslateUi, together with the recipe notices.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        qDebug().noquote() << QStringLiteral("改变语言");
        setTitles();
        fillRecipeTable();
        ui->OK_Btn->setText(isRunning() ? tr("结束") : tr("开始"));
        showBoxStates();
        for (int i = 0; i < kChannelCount; ++i)
            setRecipeMissing(i, m_recipeMissing[size_t(i)]);
    }
    QWidget::changeEvent(event);
}

// exec's result is not checked: the button takes the dialog's value however the dialog was closed.
void FesSetting::editParameter(FesParamBtn *button, const QString &title, const QString &unit, int min, int max)
{
    m_valueDialog->setTitleAndUnit(title, unit);
    m_valueDialog->setRange(min, max);
    m_valueDialog->setValue(button->value());
    m_valueDialog->exec();
    button->setValue(m_valueDialog->getValue());
}

void FesSetting::slotTrainTimeBtnClicked()
{
    editParameter(ui->trainTime_Btn, text(kTrainTime.chinese), QString::fromUtf8(kTrainTime.unit), kTrainTime.min,
                  kTrainTime.max);
}

void FesSetting::slotFrequentBtnClicked()
{
    editParameter(ui->frequent_Btn, text(kFrequency.chinese), QString::fromUtf8(kFrequency.unit), kFrequency.min,
                  kFrequency.max);
    // A lowered frequency first brings the channels down to it, so the frames sent next carry the
    // limited values.
    limitChannelsToGlobals();
    sendRealTimeParamsToAll();
}

void FesSetting::slotUpTimeBtnClicked()
{
    editParameter(ui->upTime_Btn, text(kRiseTime.chinese), QString::fromUtf8(kRiseTime.unit), kRiseTime.min,
                  kRiseTime.max);
    sendRealTimeParamsToAll();
}

void FesSetting::slotDownTimeBtnClicked()
{
    editParameter(ui->downTime_Btn, text(kFallTime.chinese), QString::fromUtf8(kFallTime.unit), kFallTime.min,
                  kFallTime.max);
    sendRealTimeParamsToAll();
}

void FesSetting::slotOpenTimeBtnClicked()
{
    editParameter(ui->openTime_Btn, text(kOpenTime.chinese), QString::fromUtf8(kOpenTime.unit), kOpenTime.min,
                  kOpenTime.max);
    sendRealTimeParamsToAll();
}

void FesSetting::slotCloseTimeBtnClicked()
{
    editParameter(ui->closeTime_Btn, text(kCloseTime.chinese), QString::fromUtf8(kCloseTime.unit), kCloseTime.min,
                  kCloseTime.max);
    sendRealTimeParamsToAll();
}

void FesSetting::slotPlusBtnClicked()
{
    editParameter(ui->plus_Btn, text(kPulseWidth.chinese), QString::fromUtf8(kPulseWidth.unit), kPulseWidth.min,
                  kPulseWidth.max);
    limitChannelsToGlobals();
    sendRealTimeParamsToAll();
}

// The global frequency (and, when cycling, the global pulse width) is the ceiling of every
// channel: a channel set higher before the ceiling was lowered comes down to it, on the button
// and in every frame sent from now on.
void FesSetting::limitChannelsToGlobals()
{
    const int frequency = ui->frequent_Btn->value();
    // In pure mode the pulse-width ceiling is kPulseWidth.max (500), so only the frequency limits.
    // Example: global frequency lowered to 50, channel at 80 Hz and 200 µs, becomes 50 Hz and 200
    // µs.
    const int pulseWidth = m_fesType == FesCycling_E ? ui->plus_Btn->value() : kPulseWidth.max;
    for (int i = 0; i < kChannelCount; ++i) {
        MuscleButton *button = channelButton(i);
        ST_ChannelParam record = button->getData();
        if (record.frequency <= frequency && record.pulseWidth <= pulseWidth)
            continue;
        record.frequency = qMin(record.frequency, frequency);
        record.pulseWidth = qMin(record.pulseWidth, pulseWidth);
        button->setData(record);
        // Saved cycling records follow, so showEvent restores the lowered values, not the old
        // ones.
        if (m_fesType == FesCycling_E && m_configured[size_t(i)])
            m_savedRecords[size_t(i)] = record;
    }
}

// Frequency and pulse width are clamped into 16 bits, and the four global times are sent in
// milliseconds.
void FesSetting::sendRealTimeParam(int index, const ST_ChannelParam &record)
{
    FesFrame::RealTimeParam param;
    param.frequency = uint16_t(qBound(0, record.frequency, 0xFFFF));
    param.pulseWidth = uint16_t(qBound(0, record.pulseWidth, 0xFFFF));
    param.riseTime = milliseconds(ui->upTime_Btn->value());
    param.openTime = milliseconds(ui->openTime_Btn->value());
    param.fallTime = milliseconds(ui->downTime_Btn->value());
    param.closeTime = milliseconds(ui->closeTime_Btn->value());
    // A reset channel gets its zero current before this frame.
    prepareChannel(index);
    m_link.setRealTimeParam(deviceOf(index), channelOf(index), param);
}

// Only enabled tiles, that is the channels of connected boxes, get the new global values.
void FesSetting::sendRealTimeParamsToAll()
{
    for (int i = 0; i < kChannelCount; ++i) {
        MuscleButton *button = channelButton(i);
        if (button->isEnabled())
            sendRealTimeParam(i, button->getData());
    }
}

// Ids below 16 are used as they are and larger ids lose 15, so 16 gives entry 1. Example: muscleId
// 20 gives n = 5, which reads entry 4 of both lists, with limb 1 and side 2. param is written only
// after every check passes; empty lists, n out of range or any angle outside 0..359 return false
// and leave it untouched.
bool FesSetting::recipeWindow(int muscleId, FesFrame::CycleParam &param) const
{
    const int n = muscleId < 16 ? muscleId : muscleId - 15;
    const QList<ST_RecipeParam> forward = m_recipes->getRecipeList();
    const QList<ST_RecipeParam> reverse = m_recipes->getRecipeReverseList();
    if (forward.isEmpty() || reverse.isEmpty()) {
        qDebug().noquote() << QStringLiteral("XML为空");
        qWarning().noquote() << QStringLiteral("no recipe for muscle %1: the recipe lists are empty").arg(muscleId);
        return false;
    }
    if (n < 1 || n > forward.size() || n > reverse.size()) {
        qWarning().noquote()
            << QStringLiteral("no recipe for muscle %1: the recipe lists have no entry %2").arg(muscleId).arg(n);
        return false;
    }
    const ST_RecipeParam &f = forward.at(n - 1);
    const ST_RecipeParam &r = reverse.at(n - 1);
    for (int angle : {f.startAngle, f.stopAngle, r.startAngle, r.stopAngle}) {
        if (angle < 0 || angle >= kAngleLimit) {
            qWarning().noquote() << QStringLiteral("no recipe for muscle %1: angle %2 of entry %3 is outside 0..359")
                                        .arg(muscleId)
                                        .arg(angle)
                                        .arg(n);
            return false;
        }
    }
    param.forwardStart = uint16_t(f.startAngle);
    param.forwardStop = uint16_t(f.stopAngle);
    param.reverseStart = uint16_t(r.startAngle);
    param.reverseStop = uint16_t(r.stopAngle);
    qDebug() << f.startAngle << f.stopAngle << r.startAngle << r.stopAngle;
    param.limb = n < 9 ? 1 : 2;         // upper limb muscles are 1 to 8
    param.side = muscleId < 16 ? 1 : 2; // left side ids are 1 to 15
    return true;
}

void FesSetting::sendCycleParam(int index, const ST_ChannelParam &record, FesFrame::CycleParam param)
{
    param.frequency = uint16_t(qBound(0, record.frequency, 0xFFFF));
    param.pulseWidth = uint16_t(qBound(0, record.pulseWidth, 0xFFFF));
    param.minCurrent = uint8_t(qBound(0, record.minCurrent, 255));
    param.maxCurrent = uint8_t(qBound(0, record.maxCurrent, 255));
    prepareChannel(index);
    m_link.setCycleParam(deviceOf(index), channelOf(index), param);
    qDebug().noquote() << QStringLiteral("11111111111") << param.forwardStart << param.forwardStop;
}

void FesSetting::slotChannelWidgetClicked(int id)
{
    // Tile ids are 1-based; an id that maps to no channel index is ignored.
    const int index = id - 1;
    if (!ChannelMap::isIndex(index))
        return;
    if (m_fesType == PureStimulation_E)
        editPureChannel(index);
    else
        editCyclingChannel(index);
}

// Both dialogs open on the channel's recorded values, so opening one changes nothing on the box;
// a dialog that is not confirmed leaves the record as it was.
void FesSetting::editPureChannel(int index)
{
    const ST_ChannelParam current = channelButton(index)->getData();
    ChannelOnlyDialog *dialog = m_channelOnlyDialog;
    dialog->setTitle(index + 1);
    // The frequency ceiling is the current global frequency, while the pulse width may use its
    // whole range.
    dialog->setFrequentRange(kFrequency.min, ui->frequent_Btn->value());
    dialog->setPlusRange(kPulseWidth.min, kPulseWidth.max);
    dialog->setFrequentValue(current.frequency);
    dialog->setPlusValue(current.pulseWidth);
    dialog->setMaxCurrentValue(current.maxCurrent);
    dialog->setMinCurrentValue(current.minCurrent);
    dialog->setSwitch(m_switch[size_t(index)] != 0);
    // The zero current goes out before the dialog opens, since the dialog can itself send through
    // the link.
    prepareChannel(index);
    if (dialog->exec() != QDialog::Accepted)
        return;
    const ST_ChannelParam record = dialog->getData();
    MuscleButton *button = channelButton(index);
    button->setData(record);
    button->setSelected(record.switchFlag != 0);
    m_switch[size_t(index)] = record.switchFlag;
    // A channel confirmed with its switch off gets no parameter frame.
    if (record.switchFlag)
        sendRealTimeParam(index, record);
    confirmedWhileRunning(index, record);
}

void FesSetting::editCyclingChannel(int index)
{
    for (int i = 0; i < kChannelCount; ++i)
        qDebug().noquote() << QStringLiteral("muscleId:") << channelButton(i)->getData().muscleId;
    const ST_ChannelParam current = channelButton(index)->getData();
    ChannelDialog *dialog = m_channelDialog;
    dialog->setTitle(index + 1);
    dialog->setFrequentRange(kFrequency.min, ui->frequent_Btn->value());
    // In cycling mode both the frequency and the pulse width are capped by the global buttons.
    dialog->setPlusRange(kPulseWidth.min, ui->plus_Btn->value());
    dialog->setFrequentValue(current.frequency);
    dialog->setPlusValue(current.pulseWidth);
    dialog->setMaxCurrentValue(current.maxCurrent);
    dialog->setMinCurrentValue(current.minCurrent);
    dialog->setSwitch(m_switch[size_t(index)] != 0);
    // A channel without a muscle must not inherit the one chosen for the previous channel.
    if (current.muscleId >= 1)
        dialog->selectMuscle(current.muscleId);
    else
        dialog->clearMuscle();
    dialog->setRunning(isRunning());
    prepareChannel(index);
    if (dialog->exec() != QDialog::Accepted)
        return;
    const ST_ChannelParam record = dialog->getData();
    // The channel counts as configured and its record is saved even when its switch is off;
    // showEvent restores it later.
    m_configured[size_t(index)] = true;
    m_savedRecords[size_t(index)] = record;
    MuscleButton *button = channelButton(index);
    button->setData(record);
    button->setSelected(record.switchFlag != 0);
    button->setMode(FesCycling_E);
    m_switch[size_t(index)] = record.switchFlag;
    FesFrame::CycleParam window;
    // A muscle without a usable recipe window marks the tile, and no cycle frame is sent for it.
    const bool hasRecipe = recipeWindow(record.muscleId, window);
    setRecipeMissing(index, !hasRecipe);
    if (hasRecipe && record.switchFlag)
        sendCycleParam(index, record, window);
    confirmedWhileRunning(index, record);
}

// During a treatment a dialog's switch acts on the box at once; a cycling session's channels
// follow the motion frames, which go only to boxes with a channel on.
void FesSetting::confirmedWhileRunning(int index, const ST_ChannelParam &record)
{
    m_treatment->channelConfirmed(index, record);
}

void FesSetting::on_FESA_Btn_clicked()
{
    ui->stackedWidget->setCurrentIndex(0);
}

void FesSetting::on_FESB_Btn_clicked()
{
    ui->stackedWidget->setCurrentIndex(1);
}

void FesSetting::sendSwitch(int index, uint8_t on)
{
    prepareChannel(index);
    m_link.switchOutput(deviceOf(index), channelOf(index), on);
}

// A timed treatment and a cycling session each count as running.
bool FesSetting::isRunning() const
{
    return m_treatment->isRunning() || m_cyclingRunning;
}

// Every tile's record is collected before anything is sent, so the treatment starts from one
// consistent set of records.
void FesSetting::startTreatment()
{
    std::array<ST_ChannelParam, kChannelCount> channels;
    for (int i = 0; i < kChannelCount; ++i)
        channels[size_t(i)] = channelButton(i)->getData();
    // A reset channel's box current goes to 0 before it is switched on.
    for (int i = 0; i < kChannelCount; ++i) {
        // Only channels that will be switched on, with current above 0 and a connected box, get
        // their pending zero first.
        if (channels[size_t(i)].switchFlag && channels[size_t(i)].maxCurrent > 0
            && m_link.isDeviceConnected(deviceOf(i)))
            prepareChannel(i);
    }
    // A refusal leaves the button titles as they are and shows why.
    const StimulationTreatment::Refusal refusal = m_treatment->start(ui->trainTime_Btn->value(), channels);
    if (refusal != StimulationTreatment::Refusal::None) {
        refuse(refusal);
        return;
    }
    ui->trainTime_Btn->setTitleAndUnit(tr("剩余时间"), QString::fromUtf8(kTrainTime.unit));
    ui->OK_Btn->setText(tr("结束"));
}

// None returns without showing anything.
void FesSetting::refuse(StimulationTreatment::Refusal refusal)
{
    QString why;
    switch (refusal) {
    case StimulationTreatment::Refusal::None:
        return;
    case StimulationTreatment::Refusal::NoTime:
        why = tr("治疗时间为0，不能开始。");
        break;
    case StimulationTreatment::Refusal::OffsOwed:
        why = tr("刺激盒的输出尚未确认关闭，不能开始：请等待连接恢复，或关闭刺激盒。");
        break;
    case StimulationTreatment::Refusal::NoBoxConnected:
        why = tr("没有已连接的刺激盒，不能开始。请在设置页启用电刺激，并在刺激盒管理中连接刺激盒。");
        break;
    case StimulationTreatment::Refusal::NoChannelWithCurrent:
        why = tr("没有打开且电流大于0的通道，不能开始。请先设置通道。");
        break;
    }
    qWarning().noquote() << QStringLiteral("stimulation not started: refusal %1").arg(int(refusal));
    showWarning(m_refusalBox, "refusal_MessageBox", why);
}

void FesSetting::stopTreatment()
{
    m_treatment->stop(StimulationTreatment::EndReason::StopButton);
}

void FesSetting::stopForEmergency()
{
    // The warning appears only when stop returns true.
    if (m_treatment->stop(StimulationTreatment::EndReason::Emergency))
        showWarning(m_linkLostBox, "linkLost_MessageBox", tr("急停已按下：所有电刺激输出已关闭，治疗已结束。"));
}

void FesSetting::treatmentEnded(StimulationTreatment::EndReason reason, bool offsDelivered)
{
    ui->OK_Btn->setText(tr("开始"));
    ui->trainTime_Btn->setTitleAndUnit(tr("治疗时间"), QString::fromUtf8(kTrainTime.unit));
    // The button is set back to the minutes chosen at the start, not the remaining count.
    ui->trainTime_Btn->setValue(m_treatment->chosenMinutes());
    if (reason == StimulationTreatment::EndReason::FesLinkLost)
        warnLinkLost(offsDelivered);
}

void FesSetting::channelsDropped(int device)
{
    static const char *const letters[] = {"A", "B", "C", "D"};
    // Devices 1 to 4 are named by letter; any other number is shown as it is.
    const QString box = device >= 1 && device <= 4 ? QLatin1String(letters[device - 1]) : QString::number(device);
    showWarning(m_linkLostBox, "linkLost_MessageBox",
                tr("刺激盒%1的连接已断开，其通道的治疗已停止。刺激盒重新连接后，先关闭其输出。").arg(box));
    showBoxStates();
}

// Checks run in a fixed order: channels switched on without a recipe, then offs not yet confirmed,
// then no connected box, then no configured channel with current. Only after all of them pass does
// signalStartGame go out; the page counts as running only once slotCyclingStateChanged(true)
// arrives.
void FesSetting::startCycling()
{
    QStringList missing;
    bool anyBox = false;
    bool anyCurrent = false;
    for (int i = 0; i < kChannelCount; ++i) {
        const ST_ChannelParam record = channelButton(i)->getData();
        if (m_recipeMissing[size_t(i)] && record.switchFlag)
            missing << QString::fromLatin1(kChannelTitles[i]);
        if (m_link.isDeviceConnected(deviceOf(i))) {
            anyBox = true;
            // Current counts only on configured channels of connected boxes.
            anyCurrent = anyCurrent || (m_configured[size_t(i)] && record.switchFlag && record.maxCurrent > 0);
        }
    }
    if (!missing.isEmpty()) {
        qWarning().noquote() << QStringLiteral("cycling not started: no recipe for channel")
                             << missing.join(QLatin1Char(' '));
        showWarning(m_refusalBox, "refusal_MessageBox",
                    tr("通道%1的肌肉没有可用的配方，不能开始。").arg(missing.join(QStringLiteral("、"))));
        return;
    }
    if (m_link.hasPendingOffs())
        return refuse(StimulationTreatment::Refusal::OffsOwed);
    if (!anyBox)
        return refuse(StimulationTreatment::Refusal::NoBoxConnected);
    if (!anyCurrent)
        return refuse(StimulationTreatment::Refusal::NoChannelWithCurrent);
    emit signalStartGame();
}

void FesSetting::on_OK_Btn_clicked()
{
    // A running treatment is stopped by this button, whichever mode the page shows.
    if (m_treatment->isRunning()) {
        stopTreatment();
        return;
    }
    // endCycling runs before the stop signal, so the state change that follows finds the session
    // ended and does nothing.
    if (m_cyclingRunning) {
        // The training goes with its stimulation.
        endCycling();
        emit signalStopCycling();
        return;
    }
    if (m_fesType == FesCycling_E)
        startCycling();
    else
        startTreatment();
}

void FesSetting::slotCyclingStateChanged(bool running)
{
    if (!running) {
        endCycling();
        return;
    }
    // A start reported while a session already runs is ignored.
    if (isRunning())
        return;
    m_cyclingRunning = true;
    // A snapshot of the channels that are on, so endCycling can switch them off even if their box
    // has since dropped.
    for (int i = 0; i < kChannelCount; ++i) {
        m_cyclingOn[size_t(i)] =
            m_configured[size_t(i)] && !m_recipeMissing[size_t(i)] && channelButton(i)->getData().switchFlag;
    }
    ui->OK_Btn->setText(tr("结束"));
}

// The training's own stop has switched every output off; the page does it again for the
// channels it set up and every channel of the boxes connected now, whichever way it ended.
void FesSetting::endCycling()
{
    // The guard makes a second call do nothing, whichever path came first.
    if (!m_cyclingRunning)
        return;
    m_cyclingRunning = false;
    for (int i = 0; i < kChannelCount; ++i) {
        if (m_cyclingOn[size_t(i)] || m_link.isDeviceConnected(deviceOf(i)))
            sendSwitch(i, 0);
    }
    m_cyclingOn.fill(false);
    ui->OK_Btn->setText(tr("开始"));
}

void FesSetting::slotLinkStateChanged(bool open)
{
    Q_UNUSED(open)
    showBoxStates();
}

void FesSetting::warnLinkLost(bool offsDelivered)
{
    showWarning(m_linkLostBox, "linkLost_MessageBox",
                offsDelivered
                    ? tr("电刺激适配器的连接已断开，治疗已停止。")
                    : tr("电刺激适配器的连接已断开，治疗已停止，但无法关闭刺激盒的输出：请立即关闭刺激盒或取下电极。"
                         "连接恢复后将先关闭输出。"));
}

// Each box shows as connected, with its level when the level is not negative, as known to the link
// but not connected, or as not found. A note follows when the adapter link is closed.
void FesSetting::showBoxStates()
{
    static const char *const letters[] = {"A", "B", "C", "D"};
    QStringList parts;
    for (int device = 1; device <= FesProtocol::kDeviceCount; ++device) {
        QString state;
        if (m_boxConnected[size_t(device - 1)]) {
            const int level = m_boxBattery[size_t(device - 1)];
            state = level >= 0 ? tr("已连接，电量%1%").arg(level) : tr("已连接");
        } else if (m_link.hasRow(device)) {
            state = tr("未连接");
        } else {
            state = tr("未找到");
        }
        parts << QStringLiteral("%1：%2").arg(QLatin1String(letters[device - 1]), state);
    }
    const QString link = m_link.isLinkOpen() ? QString() : tr("（适配器未连接）");
    ui->boxState_Label->setText(parts.join(QStringLiteral("   ")) + link);
}

// Opened without a nested event loop: this may run from the link's own events.
void FesSetting::showWarning(QMessageBox *&box, const char *objectName, const QString &text)
{
    if (!box) {
        box = new QMessageBox(QMessageBox::Warning, tr("警告"), QString(), QMessageBox::Ok, this);
        box->setObjectName(QLatin1String(objectName));
    }
    box->setText(text);
    box->open();
}

void FesSetting::slotTrainTimer()
{
    m_treatment->tick();
}

// Runs every kBatteryTimerMs and asks only connected boxes; each reply comes back through
// signalGetBattery to slotBatteryChanged.
void FesSetting::slotGetBattery()
{
    for (int device = 1; device <= FesProtocol::kDeviceCount; ++device) {
        if (m_link.isDeviceConnected(device))
            m_link.queryBattery(uint8_t(device));
    }
}

void FesSetting::slotBatteryChanged(int deviceNo, int batteryValue)
{
    // An out-of-range device is not stored, but the state label is still refreshed.
    if (deviceNo >= 1 && deviceNo <= FesProtocol::kDeviceCount)
        m_boxBattery[size_t(deviceNo - 1)] = batteryValue;
    showBoxStates();
    if (!m_link.isDeviceConnected(deviceNo))
        return;
    for (int channel = 1; channel <= ChannelMap::kChannelsPerDevice; ++channel)
        channelButton(ChannelMap::indexOf(deviceNo, channel))->setBattery(batteryValue);
}

// Entry i is device i + 1, and entries past the fourth are ignored. A disconnected box's tiles are
// disabled and their battery shows 0.
void FesSetting::slotDeviceStateChanged(QList<uint8_t> states)
{
    for (int i = 0; i < states.size() && i < FesProtocol::kDeviceCount; ++i) {
        const bool connected = states.at(i) != 0;
        m_boxConnected[size_t(i)] = connected;
        for (int channel = 1; channel <= ChannelMap::kChannelsPerDevice; ++channel) {
            MuscleButton *button = channelButton(ChannelMap::indexOf(i + 1, channel));
            button->setEnabled(connected);
            button->setConnected(connected);
            if (!connected)
                button->setBattery(0);
        }
    }
    showBoxStates();
}
