#include "users/deleteuserdialog.h"

#include "users/patientrules.h"

#include "ui_deleteuserdialog.h"

namespace {
// A very long stored name is cut short rather than pushed out of the panel.
constexpr int kNameWidth = 480;
} // namespace

DeleteUserDialog::DeleteUserDialog(QWidget *parent)
    : ConfirmDialog(parent), m_ui(std::make_unique<Ui::DeleteUserDialog>())
{
    m_ui->setupUi(this);
}

DeleteUserDialog::~DeleteUserDialog() = default;

void DeleteUserDialog::setUser(const ST_PatientMsg &patient)
{
    m_patient = patient;
    QLabel *label = m_ui->user_Label;
    label->ensurePolished();
    const QString name = label->fontMetrics().elidedText(patient.name, Qt::ElideRight, kNameWidth);
    // One pass: a stored name that holds "%1" stays as it is.
    label->setText(
        QStringLiteral("%1  %2  %3").arg(name, PatientRules::sexText(patient.sex), QString::number(patient.ID)));
}

void DeleteUserDialog::retranslate()
{
    m_ui->retranslateUi(this);
    setUser(m_patient);
}
