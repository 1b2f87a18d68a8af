#pragma once

#include "app/confirmdialog.h"
#include "database/trainreport.h"

#include <memory>

namespace Ui {
class DiscardReportDialog;
}

// Asks before the report of a finished training is closed unsaved, naming the training that
// would be lost. Confirmed means: discard it.
class DiscardReportDialog : public ConfirmDialog
{
    Q_OBJECT
public:
    explicit DiscardReportDialog(QWidget *parent = nullptr);
    ~DiscardReportDialog() override;

    void setReport(const ST_TrainReport &report);

protected:
    void retranslate() override;

private:
    std::unique_ptr<Ui::DiscardReportDialog> m_ui;
    ST_TrainReport m_report;
};
