#pragma once

#include "app/confirmdialog.h"

#include <memory>

namespace Ui {
class DefaultPatientDialog;
}

// Asks before a training starts for the default patient, naming it and the way to choose a
// patient instead. Confirmed means: train the default patient.
class DefaultPatientDialog : public ConfirmDialog
{
    Q_OBJECT
public:
    explicit DefaultPatientDialog(QWidget *parent = nullptr);
    ~DefaultPatientDialog() override;

protected:
    void retranslate() override;

private:
    void setQuestion();

    std::unique_ptr<Ui::DefaultPatientDialog> m_ui;
};
