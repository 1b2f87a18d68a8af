/*
 * Keeps two states in m_eased: a count-down that closes with signalClosed() when it runs out or on
 * the button, and an eased notice that closes itself after kEasedShownMs without the signal.
 * showTexts() rebuilds every label from m_eased and m_stimulation, so each switch of state and
 * each retranslation calls it. hideEvent() stops both timers, so however the prompt disappears, no
 * stop is still pending.
 */
#include "training/quitbyspeeddialog.h"

#include "ui_quitbyspeeddialog.h"

#include <QStringList>
#include <QTimer>

QuitBySpeedDialog::QuitBySpeedDialog(QWidget *parent)
    : PromptDialog(parent), m_ui(std::make_unique<Ui::QuitBySpeedDialog>()), m_downTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    setEscapeCloses(false);
    m_downTimer->setObjectName(QStringLiteral("downTimer"));
    m_downTimer->setInterval(kTickMs);
    connect(m_downTimer, &QTimer::timeout, this, &QuitBySpeedDialog::slotDownTimer);
    m_easedTimer = new QTimer(this);
    m_easedTimer->setObjectName(QStringLiteral("easedTimer"));
    m_easedTimer->setSingleShot(true);
    m_easedTimer->setInterval(kEasedShownMs);
    connect(m_easedTimer, &QTimer::timeout, this, &QuitBySpeedDialog::close);
    // One button, which says what it does: waiting is what happens without a tap.
    m_ui->cancel_Btn->hide();
    showTexts();
}

void QuitBySpeedDialog::showTexts()
{
    if (m_eased) {
        m_ui->tips_Label->setText(tr("速度已恢复正常，训练继续。"));
        m_ui->detail_Label->setText(m_stimulation ? tr("电刺激保持关闭，直到训练重新开始。") : QString());
        m_ui->detail_Label->setVisible(m_stimulation);
        m_ui->downTime_Label->hide();
        m_ui->confirm_Btn->setText(tr("知道了"));
        m_ui->confirm_Btn->setStyleSheet(QString());
        return;
    }
    m_ui->tips_Label->setText(tr("速度已超99r/min,设备将在5s内停止"));
    QStringList lines;
    if (m_stimulation)
        lines << tr("电刺激已关闭。");
    lines << tr("请让患者放慢：倒计时结束前速度降到99r/min以下，训练继续；否则训练停止。");
    m_ui->detail_Label->setText(lines.join(QLatin1Char('\n')));
    m_ui->detail_Label->show();
    m_ui->downTime_Label->show();
    m_ui->confirm_Btn->setText(tr("立即停止训练"));
    // The one button ends the training: it has the colour of a stop.
    m_ui->confirm_Btn->setStyleSheet(
        QStringLiteral("QPushButton { background: #D64545; } QPushButton:pressed { background: #A83232; }"));
}

void QuitBySpeedDialog::showEased()
{
    m_downTimer->stop();
    m_eased = true;
    showTexts();
    m_easedTimer->start();
    show();
}

void QuitBySpeedDialog::on_confirm_Btn_clicked()
{
    // In the eased state the button only closes: no signalClosed(), so the training goes on.
    if (m_eased) {
        close();
        return;
    }
    // The count-down stops before the signal goes out, so no later tick can emit it a second time.
    m_downTimer->stop();
    close();
    emit signalClosed();
}

QuitBySpeedDialog::~QuitBySpeedDialog() = default;

void QuitBySpeedDialog::startCountDown()
{
    startCountDown(kCountFrom);
}

void QuitBySpeedDialog::startCountDown(int seconds)
{
    m_eased = false;
    m_easedTimer->stop();
    showTexts();
    // The count is clamped to 0 to 5: 7 gives 5, -2 gives 0.
    m_count = qBound(0, seconds, int(kCountFrom));
    m_ui->downTime_Label->setNum(m_count);
    m_downTimer->start();
    show();
}

void QuitBySpeedDialog::stopCountDown()
{
    m_downTimer->stop();
    close();
}

void QuitBySpeedDialog::slotDownTimer()
{
    // Once the speed came down nothing counts towards a stop.
    if (m_eased)
        return;
    // The label shows the count before it drops: starting at 5, the ticks show 5, 4, 3, 2, 1 and
    // 0, and the close comes on the tick that shows 0, the sixth tick after the start.
    m_ui->downTime_Label->setNum(m_count);
    if (m_count > 0) {
        --m_count;
        return;
    }
    m_downTimer->stop();
    close();
    emit signalClosed();
}

void QuitBySpeedDialog::hideEvent(QHideEvent *event)
{
    // A prompt that is gone never stops the training later.
    m_downTimer->stop();
    m_easedTimer->stop();
    PromptDialog::hideEvent(event);
}

void QuitBySpeedDialog::retranslate()
{
    m_ui->retranslateUi(this);
    // The count goes back on the label after retranslateUi(), which sets the labels from the form.
    m_ui->downTime_Label->setNum(m_count);
    showTexts();
}
