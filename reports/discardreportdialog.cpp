/*
 * Fills the confirmation question from a training report and refills it whenever the language
 * changes.
 */
#include "reports/discardreportdialog.h"

#include "ui_discardreportdialog.h"

DiscardReportDialog::DiscardReportDialog(QWidget *parent)
    : ConfirmDialog(parent), m_ui(std::make_unique<Ui::DiscardReportDialog>())
{
    m_ui->setupUi(this);
}

DiscardReportDialog::~DiscardReportDialog() = default;

void DiscardReportDialog::setReport(const ST_TrainReport &report)
{
    m_report = report;
    // Negative durations show as 0; 125 seconds reads as 2 minutes 5 seconds.
    const int seconds = qMax(0, report.trainTime);
    // One pass: a stored name that holds "%1" stays as it is.
    m_ui->question_Label->setText(
        tr("%1 的训练（开始于 %2，时长 %3 分 %4 秒）尚未保存，确认不保存吗？")
            .arg(report.name, report.startTimeStr, QString::number(seconds / 60), QString::number(seconds % 60)));
}

void DiscardReportDialog::retranslate()
{
    m_ui->retranslateUi(this);
    // retranslateUi restores the label's designer text, so the question is built again from the
    // kept report.
    setReport(m_report);
}
