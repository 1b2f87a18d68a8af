#pragma once

#include "training/promptdialog.h"

#include <memory>

namespace Ui {
class QuitBySpeedDialog;
}
class QTimer;

// Warns that a limb turns faster than the machine allows and counts 5 s down; when the count has
// run out, or the therapist asks to stop at once, it closes and emits signalClosed(), and the
// page stops the training. When the speed drops in time it says so and closes by itself. Opened
// from live data, so it only shows itself and never blocks.
class QuitBySpeedDialog : public PromptDialog
{
    Q_OBJECT
public:
    static constexpr int kCountFrom = 5;
    static constexpr int kTickMs = 1000;

    explicit QuitBySpeedDialog(QWidget *parent = nullptr);
    ~QuitBySpeedDialog() override;

    void startCountDown();
    // The count starts at the seconds left before the stop (at most 5).
    void startCountDown(int seconds);
    // Stops the count and closes without signalClosed().
    void stopCountDown();
    // The speed came down in time: the prompt says that the training goes on, then closes.
    void showEased();
    bool isEased() const { return m_eased; }
    // Whether the session drives stimulation, which the over-speed switched off.
    void setStimulation(bool on) { m_stimulation = on; }
    static constexpr int kEasedShownMs = 4000;

signals:
    void signalClosed();

public slots:
    void slotDownTimer();
    void on_confirm_Btn_clicked();

protected:
    void hideEvent(QHideEvent *event) override;
    void retranslate() override;

private:
    std::unique_ptr<Ui::QuitBySpeedDialog> m_ui;
    void showTexts();

    QTimer *m_downTimer = nullptr;
    QTimer *m_easedTimer = nullptr;
    int m_count = kCountFrom;
    bool m_eased = false;
    bool m_stimulation = false;
};
