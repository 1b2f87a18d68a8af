/*
 * showCount() sets the text, starts the looping chime and opens the prompt; the confirm button
 * stops the chime, sends the held direction to the machine and accepts. hideEvent() silences the
 * chime however the prompt closes. The texts depend on the count, the held direction and whether
 * stimulation runs, and retranslate() rebuilds them.
 */
#include "training/spasmtipsdialog.h"

#include "comm/ccommunicateapi.h"
#include "comm/deviceprotocol.h"
#include "training/loopingsound.h"
#include "ui_spasmtipsdialog.h"

SpasmTipsDialog::SpasmTipsDialog(QWidget *parent)
    : PromptDialog(parent), m_ui(std::make_unique<Ui::SpasmTipsDialog>()),
      m_sound(new LoopingSound(QString::fromLatin1(kSoundPath), this))
{
    m_ui->setupUi(this);
    setEscapeCloses(false);
}

SpasmTipsDialog::~SpasmTipsDialog() = default;

void SpasmTipsDialog::setDirection(uint8_t direction)
{
    m_direction = direction;
}

uint8_t SpasmTipsDialog::direction() const
{
    return m_direction;
}

void SpasmTipsDialog::showCount(int n)
{
    m_count = n;
    showTipsText();
    m_sound->play();
    open();
}

void SpasmTipsDialog::stopSound()
{
    m_sound->stop();
}

bool SpasmTipsDialog::isSoundPlaying() const
{
    return m_sound->isPlaying();
}

void SpasmTipsDialog::on_confirm_Btn_clicked()
{
    stopSound();
    // The direction goes to the machine before accept(), so it is on its way when the page learns
    // of finished(1).
    CCommunicateAPI::getInstance()->sendRealTimeParam(DeviceProtocol::kItemSpasmDirection, m_direction);
    accept();
}

void SpasmTipsDialog::hideEvent(QHideEvent *event)
{
    // However the prompt goes away, its alarm must not ring on behind the page.
    stopSound();
    PromptDialog::hideEvent(event);
}

void SpasmTipsDialog::retranslate()
{
    m_ui->retranslateUi(this);
    showTipsText();
}

void SpasmTipsDialog::showTipsText()
{
    // A count of 3 or more gives the stop text; e.g. n = 2 names the count and the new direction.
    const bool stops = m_count >= 3;
    m_ui->tips_Label->setText(stops ? tr("请注意发生3次痉挛,训练将停止!") : tr("请注意发生%1次痉挛!").arg(m_count));
    // What the machine did and what the therapist does next, so that nothing changes unsaid.
    QStringList lines;
    if (stops) {
        lines << tr("电机已停止，训练已结束。");
        if (m_stimulation)
            lines << tr("电刺激已关闭。");
        lines << tr("请检查患者，然后点击“确认”查看训练报告。");
    } else {
        // Only 1 reads as forward; every other value reads as backward.
        lines << tr("电机已反向转动，现在的方向：%1。").arg(m_direction == 1 ? tr("正向") : tr("逆向"));
        lines << tr("请检查患者；点击“确认”后，训练按新方向继续。");
    }
    m_ui->detail_Label->setText(lines.join(QLatin1Char('\n')));
}
