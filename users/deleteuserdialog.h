#pragma once

#include "app/confirmdialog.h"
#include "database/patientmsg.h"

#include <memory>

namespace Ui {
class DeleteUserDialog;
}

// Asks before a patient is deleted: names the patient and says that the trainings stay stored.
class DeleteUserDialog : public ConfirmDialog
{
    Q_OBJECT
public:
    explicit DeleteUserDialog(QWidget *parent = nullptr);
    ~DeleteUserDialog() override;

    // Name, sex and number, two blanks apart.
    void setUser(const ST_PatientMsg &patient);

protected:
    void retranslate() override;

private:
    std::unique_ptr<Ui::DeleteUserDialog> m_ui;
    ST_PatientMsg m_patient;
};
