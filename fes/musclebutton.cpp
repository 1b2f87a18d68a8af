/*
 * Shows one channel record as labelled texts and reads it back from those texts, so the labels are
 * the live copy of currents, pulse width and frequency, while m_data keeps the fields that have no
 * label. Selection sets the switch flag and the tile's style; connection and battery feed a
 * link-state word and two icons. A press emits the channel id given by setTitle, and a language
 * change rebuilds the form and puts the record, title, notice and link state back.
 */
#include "fes/musclebutton.h"

#include "app/linkstatetext.h"
#include "ui_musclebutton.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

namespace {

const QString kCurrentUnit = QStringLiteral("mA");
const QString kPulseWidthUnit = QStringLiteral("us");
const QString kFrequencyUnit = QStringLiteral("Hz");
const QString kSelectedStyle = QStringLiteral("#groupBox{background: #E4F4FC;border-radius: 6px;}");
const QString kUnselectedStyle = QStringLiteral("#groupBox{background: #EFEFEF;border-radius: 6px;}");

// Strips the unit and spaces and parses the rest, e.g. "40Hz" gives 40; text that is not a number
// gives 0.
int numberWithout(const QString &text, const QString &unit)
{
    return QString(text).remove(unit).trimmed().toInt();
}

} // namespace

MuscleButton::MuscleButton(QWidget *parent) : QWidget(parent), m_ui(new Ui::MuscleButton)
{
    m_ui->setupUi(this);
    m_linkState = new QLabel(this);
    m_linkState->setObjectName(QStringLiteral("linkState_Label"));
    m_linkState->setStyleSheet(QStringLiteral("font-size: 16px; color: #333A40;"));
    // The link-state word sits just before the battery icon in the header row.
    m_ui->head_Layout->insertWidget(m_ui->head_Layout->indexOf(m_ui->battery_Label), m_linkState);
    setSelected(false);
    setConnected(false);
    // Fills every label from the default record so getData reads numbers from the start.
    setData(m_data);
    setNotice(QString());
}

MuscleButton::~MuscleButton()
{
    delete m_ui;
}

void MuscleButton::setTitle(const QString &text, int id)
{
    m_title = text;
    m_id = id;
    m_ui->title_Label->setText(text);
}

void MuscleButton::setData(const ST_ChannelParam &param)
{
    // Muscle ids up to 15 get the left picture, 16 to 30 the right, higher ids none.
    if (param.muscleId <= 15)
        m_ui->side_Label->setPixmap(QPixmap(QString::fromLatin1(kLeftPicture)));
    else if (param.muscleId <= 30)
        m_ui->side_Label->setPixmap(QPixmap(QString::fromLatin1(kRightPicture)));
    else
        m_ui->side_Label->clear();

    m_ui->muscle_Label->setText(param.muscleName);
    m_ui->current_Label->setText(QString::number(param.minCurrent) + QLatin1Char('~')
                                 + QString::number(param.maxCurrent) + kCurrentUnit);
    m_ui->plus_Label->setText(QString::number(param.pulseWidth) + kPulseWidthUnit);
    m_ui->frequent_Label->setText(QString::number(param.frequency) + kFrequencyUnit);
    m_data = param;
}

ST_ChannelParam MuscleButton::getData() const
{
    ST_ChannelParam param = m_data;
    param.muscleName = m_ui->muscle_Label->text();
    param.switchFlag = m_selected ? 1 : 0;
    param.frequency = numberWithout(m_ui->frequent_Label->text(), kFrequencyUnit);
    param.pulseWidth = numberWithout(m_ui->plus_Label->text(), kPulseWidthUnit);
    // The current label has the form min~max plus unit, e.g. "10~30mA" splits into 10 and 30; any
    // other shape keeps the currents of m_data.
    const QStringList currents = QString(m_ui->current_Label->text()).remove(kCurrentUnit).split(QLatin1Char('~'));
    if (currents.size() == 2) {
        param.minCurrent = currents.at(0).trimmed().toInt();
        param.maxCurrent = currents.at(1).trimmed().toInt();
    }
    return param;
}

void MuscleButton::setSelected(bool selected)
{
    m_selected = selected;
    // The style names #groupBox, so only that child's background changes with selection.
    setStyleSheet(selected ? kSelectedStyle : kUnselectedStyle);
}

void MuscleButton::setMode(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    m_ui->muscle_Label->setVisible(mode == 1);
    // Values other than 0 and 1 leave the labels as they are.
    m_ui->side_Label->setVisible(mode == 1);
}

QString MuscleButton::batteryPicture(int level)
{
    // Levels round up to the next quarter: 60 gives battery_75.png, 1 gives battery_25.png, and
    // only 0 gives battery_0.png.
    int step = -1;
    if (level == 0)
        step = 0;
    else if (level > 0 && level < 25)
        step = 25;
    else if (level >= 25 && level < 50)
        step = 50;
    else if (level >= 50 && level < 75)
        step = 75;
    else if (level >= 75 && level <= 100)
        step = 100;
    if (step < 0)
        return QString();
    return QString::fromLatin1(kBatteryFolder) + QStringLiteral("battery_%1.png").arg(step);
}

void MuscleButton::setBattery(int level)
{
    m_battery = level;
    showLinkState();
    const QString picture = batteryPicture(level);
    if (picture.isEmpty())
        m_ui->battery_Label->clear();
    else
        m_ui->battery_Label->setPixmap(QPixmap(picture));
}

void MuscleButton::showLinkState()
{
    m_linkState->setText(LinkStateText::box(m_connected, m_battery));
}

void MuscleButton::setConnected(bool connected)
{
    // A box that comes back has not told its battery yet: no level from before is shown for it.
    if (connected && !m_connected)
        setBattery(-1);
    m_connected = connected;
    showLinkState();
    m_ui->connect_Label->setPixmap(QPixmap(QString::fromLatin1(connected ? kConnectedPicture : kDisconnectedPicture)));
}

void MuscleButton::setNotice(const QString &text)
{
    m_ui->notice_Label->setText(text);
    m_ui->notice_Label->setVisible(!text.isEmpty());
}

void MuscleButton::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // The id is the one passed to setTitle, 0 before it.
    emit muscleButtonClicked(m_id);
}

void MuscleButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi resets the texts of the form; the record and title are ours to restore.
        const ST_ChannelParam shown = getData();
        const QString notice = m_ui->notice_Label->text();
        m_ui->retranslateUi(this);
        setNotice(notice);
        // Rebuilt from m_connected and m_battery along with the rest.
        showLinkState();
        m_ui->title_Label->setText(m_title);
        m_ui->muscle_Label->setText(shown.muscleName);
        m_ui->current_Label->setText(QString::number(shown.minCurrent) + QLatin1Char('~')
                                     + QString::number(shown.maxCurrent) + kCurrentUnit);
        m_ui->plus_Label->setText(QString::number(shown.pulseWidth) + kPulseWidthUnit);
        m_ui->frequent_Label->setText(QString::number(shown.frequency) + kFrequencyUnit);
    }
    QWidget::changeEvent(event);
}
