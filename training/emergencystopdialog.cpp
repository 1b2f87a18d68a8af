/*
 * Builds the emergency-stop prompt's text and ties its looping alarm to the prompt's life.
 * showPrompt sets the stimulation line, starts the sound and opens without blocking. Every hide
 * stops the sound, whether closePrompt closed the prompt or something else did.
 */
#include "training/emergencystopdialog.h"

#include <QStringList>

#include "training/loopingsound.h"
#include "ui_emergencystopdialog.h"

int EmergencyStopDialog::s_clickCount = 0;

EmergencyStopDialog::EmergencyStopDialog(QWidget *parent)
    : PromptDialog(parent), m_ui(std::make_unique<Ui::EmergencyStopDialog>()),
      m_sound(new LoopingSound(QString::fromLatin1(kSoundPath), this))
{
    m_ui->setupUi(this);
    setEscapeCloses(false);
    showDetail();
}

void EmergencyStopDialog::showDetail()
{
    QStringList lines{tr("急停按钮已按下。"), tr("电机已停止，训练已结束。")};
    if (m_stimulation)
        lines << tr("电刺激已关闭。");
    lines << tr("请先检查患者，确认安全后再松开急停按钮。");
    m_ui->detail_Label->setText(lines.join(QLatin1Char('\n')));
}

EmergencyStopDialog::~EmergencyStopDialog() = default;

void EmergencyStopDialog::showPrompt(bool stimulation)
{
    m_stimulation = stimulation;
    showDetail();
    m_sound->play();
    open();
}

void EmergencyStopDialog::closePrompt()
{
    m_sound->stop();
    close();
}

bool EmergencyStopDialog::isSoundPlaying() const
{
    return m_sound->isPlaying();
}

void EmergencyStopDialog::on_emergency_Btn_clicked()
{
    // The count is shared by every instance and only reset here. With kClicksToClose at 30, taps 1
    // to 30 do nothing, and the 31st closes the prompt and starts the count over.
    if (++s_clickCount > kClicksToClose) {
        s_clickCount = 0;
        closePrompt();
    }
}

void EmergencyStopDialog::hideEvent(QHideEvent *event)
{
    m_sound->stop();
    PromptDialog::hideEvent(event);
}

void EmergencyStopDialog::retranslate()
{
    m_ui->retranslateUi(this);
    showDetail();
}
