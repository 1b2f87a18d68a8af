/*
 * Asks for the operator password before a guarded step. setPurpose stores untranslated text
 * pointers, and applyPurpose translates them now and again after each language change. Every
 * showing clears the field and the tip and covers the host window. Confirm closes with 1 only when
 * OperatorAccount accepts the password.
 */
#include "shell/torquedialog.h"

#include "ui_torquedialog.h"
#include "users/operatoraccount.h"

#include <QEvent>

TorqueDialog::TorqueDialog(QWidget *parent) : DimmedDialog(parent), m_ui(std::make_unique<Ui::TorqueDialog>())
{
    m_ui->setupUi(this);
    m_ui->tips_Label->hide();
    // Enter on the on-screen keyboard confirms.
    m_ui->confirm_Btn->setDefault(true);
}

TorqueDialog::~TorqueDialog() = default;

void TorqueDialog::setPurpose(const char *title, const char *notice)
{
    // Only the pointers are kept, so the texts must stay valid while the dialog exists, as string
    // literals do.
    m_title = title;
    m_notice = notice;
    applyPurpose();
}

void TorqueDialog::applyPurpose()
{
    // A null pointer keeps the form's own text, the torque wording.
    if (m_title)
        m_ui->title_Label->setText(tr(m_title));
    if (m_notice)
        m_ui->notice_Label->setText(tr(m_notice));
}

void TorqueDialog::on_cancel_Btn_clicked()
{
    done(0);
}

void TorqueDialog::on_confirm_Btn_clicked()
{
    if (OperatorAccount().checkPassword(m_ui->password_LineEdit->text())) {
        done(1);
        return;
    }
    m_ui->tips_Label->setText(tr("密码输入错误"));
    m_ui->tips_Label->show();
    // Selecting the wrong entry lets the next keystrokes replace it.
    m_ui->password_LineEdit->selectAll();
}

void TorqueDialog::showEvent(QShowEvent *event)
{
    // Every opening asks afresh: nothing typed for an earlier change is left in the field.
    m_ui->password_LineEdit->clear();
    m_ui->tips_Label->hide();
    coverHostWindow();
    // The base class shows the dialog before the field takes focus.
    DimmedDialog::showEvent(event);
    m_ui->password_LineEdit->setFocus();
}

void TorqueDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        applyPurpose();
    }
    DimmedDialog::changeEvent(event);
}
