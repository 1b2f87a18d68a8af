#pragma once

#include "app/dimmeddialog.h"

#include <memory>

namespace Ui {
class TorqueDialog;
}

// Asks for the operator password before the torque level changes (or, given other texts, before
// another guarded step such as a restore). Its result is 1 when the password was right, 0 when it
// was cancelled; a wrong password keeps it open with a tip.
class TorqueDialog : public DimmedDialog
{
    Q_OBJECT
public:
    explicit TorqueDialog(QWidget *parent = nullptr);
    ~TorqueDialog() override;

    // Title and notice in place of the torque texts; untranslated sources, kept across
    // language changes.
    void setPurpose(const char *title, const char *notice);

public slots:
    void on_cancel_Btn_clicked();
    void on_confirm_Btn_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyPurpose();

    std::unique_ptr<Ui::TorqueDialog> m_ui;
    const char *m_title = nullptr;
    const char *m_notice = nullptr;
};
