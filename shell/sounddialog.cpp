/*
 * Runs the volume dialog on a SoundController, which is set up last so that change events during
 * construction skip reading. Each show and each change event reads the system volume into the
 * slider and label, and adds a notice and a taller panel when no playback device was found. Slider
 * moves and the step buttons set the volume at once. Confirming stores the shown value
 * process-wide, then either unmutes and sets the value minus 1 or mutes for 0.
 */
#include "shell/sounddialog.h"

#include "platform/volumebackend.h"
#include "shell/soundcontroller.h"
#include "ui_sounddialog.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>

// This starts at 0 and is used when the system reads below 2, so before any confirm such a reading
// shows 0.
int SoundDialog::s_lastConfirmedValue = 0;

namespace {

constexpr int kPanelHeight = 320;
constexpr int kNoticeHeight = 90;

} // namespace

SoundDialog::SoundDialog(QWidget *parent) : DimmedDialog(parent)
{
    setUp(new SoundController(this));
}

SoundDialog::SoundDialog(std::unique_ptr<platform::VolumeBackend> backend, QWidget *parent) : DimmedDialog(parent)
{
    setUp(new SoundController(std::move(backend), this));
}

SoundDialog::~SoundDialog()
{
    delete m_ui;
}

void SoundDialog::setUp(SoundController *controller)
{
    m_ui = new Ui::SoundDialog;
    m_ui->setupUi(this);
    m_ui->cancel_Btn->hide();
    auto *noDevice = new QLabel(m_ui->groupBox);
    noDevice->setObjectName(QStringLiteral("noDevice_Label"));
    noDevice->setWordWrap(true);
    noDevice->setAlignment(Qt::AlignCenter);
    noDevice->setStyleSheet(QStringLiteral("color: #D64545; font-size: 24px; font-weight: bold;"));
    noDevice->hide();
    // The notice is placed directly below groupBox_2 in the panel layout.
    m_ui->panel_Layout->insertWidget(m_ui->panel_Layout->indexOf(m_ui->groupBox_2) + 1, noDevice);
    // Set last: change events during set-up find no controller and read nothing.
    m_controller = controller;
}

void SoundDialog::on_cancel_Btn_clicked()
{
    reject();
}

void SoundDialog::on_slider_sliderMoved(int position)
{
    m_ui->value_Label->setNum(position);
    m_controller->setVolume(position);
}

void SoundDialog::on_confirm_Btn_clicked()
{
    // The label holds the value last shown, not necessarily the slider's. Worked example: 30
    // unmutes and sets 29, so the level is 0.29, and getVolume later gives 30 again.
    s_lastConfirmedValue = m_ui->value_Label->text().toInt();
    if (s_lastConfirmedValue != 0) {
        m_controller->setVolume(SoundController::Unmute);
        m_controller->setVolume(s_lastConfirmedValue - 1);
    } else {
        m_controller->setVolume(SoundController::Mute);
    }
    accept();
}

void SoundDialog::on_minus_Btn_clicked()
{
    step(-1);
}

void SoundDialog::on_plus_Btn_clicked()
{
    step(+1);
}

void SoundDialog::on_slider_valueChanged(int value)
{
    Q_UNUSED(value) // the label follows the user's moves only, never the program's
}

void SoundDialog::changeEvent(QEvent *event)
{
    DimmedDialog::changeEvent(event);
    // Every change event, not only a language change, reads the volume again once the controller
    // exists.
    if (!m_controller)
        return;
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    showCurrentVolume();
}

void SoundDialog::showEvent(QShowEvent *event)
{
    DimmedDialog::showEvent(event);
    // Also where the window system never activates the dialog, it opens on the present volume.
    showCurrentVolume();
}

void SoundDialog::showCurrentVolume()
{
    const int shown = m_controller->getVolume();
    qDebug() << "m_value、当前音量" << s_lastConfirmedValue << shown;
    // getVolume returns 1 for a zero level and 0 when the level cannot be read. Either reading
    // shows the value confirmed last instead.
    showValue(shown < 2 ? s_lastConfirmedValue : shown);
    showDeviceState(m_controller->deviceFound());
}

void SoundDialog::showDeviceState(bool found)
{
    // The label is found by the object name given in setUp, and its text is set again each time so
    // that it follows the language.
    auto *noDevice = findChild<QLabel *>(QStringLiteral("noDevice_Label"));
    noDevice->setText(tr("未找到声音设备：报警声和语音提示都听不到。"));
    noDevice->setVisible(!found);
    // The panel grows by the notice rather than squeezing the slider.
    const int height = found ? kPanelHeight : kPanelHeight + kNoticeHeight;
    m_ui->groupBox->setFixedHeight(height);
}

void SoundDialog::showValue(int value)
{
    m_ui->slider->setValue(value);
    m_ui->value_Label->setNum(value);
}

void SoundDialog::step(int delta)
{
    const int value = m_ui->slider->value() + delta;
    // Steps beyond the slider's range are dropped, so plus at the maximum and minus at the minimum
    // do nothing.
    if (value < m_ui->slider->minimum() || value > m_ui->slider->maximum())
        return;
    showValue(value);
    m_controller->setVolume(value);
}
