/*
 * Builds the confirm dialog that names the default patient by name and number before a training is
 * stored under it.
 */
#include "users/defaultpatientdialog.h"

#include "users/currentuserdata.h"

#include "ui_defaultpatientdialog.h"

DefaultPatientDialog::DefaultPatientDialog(QWidget *parent)
    : ConfirmDialog(parent), m_ui(std::make_unique<Ui::DefaultPatientDialog>())
{
    m_ui->setupUi(this);
    setQuestion();
}

DefaultPatientDialog::~DefaultPatientDialog() = default;

void DefaultPatientDialog::setQuestion()
{
    const ST_PatientMsg patient = CurrentUserData::defaultPatient();
    m_ui->question_Label->setText(
        tr("尚未选择患者：本次训练将记在默认患者 %1（编号 %2）名下。").arg(patient.name, QString::number(patient.ID)));
}

void DefaultPatientDialog::retranslate()
{
    // The question is set in code rather than by the form, so it is set again after the form's
    // texts change.
    m_ui->retranslateUi(this);
    setQuestion();
}
