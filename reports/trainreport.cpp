/*
 * Builds the report form from its designer layout, hands the lookup and the deletion of a
 * patient's stored report by start time on to ReportStore, and reapplies the designer texts when
 * the form is retranslated.
 */
#include "reports/trainreport.h"

#include "reports/reportstore.h"
#include "ui_trainreport.h"

TrainReport::TrainReport(QWidget *parent) : ReportDialogBase(parent), m_ui(std::make_unique<Ui::TrainReport>())
{
    m_ui->setupUi(this);
    setupForm();
}

TrainReport::~TrainReport() = default;

ST_TrainReport TrainReport::getReportDataByStartTime(int patientId, const QString &startTimeStr)
{
    return ReportStore::getReportDataByStartTime(patientId, startTimeStr);
}

bool TrainReport::deleteReportByStartTime(int patientId, const QString &startTimeStr)
{
    return ReportStore::deleteReportByStartTime(patientId, startTimeStr);
}

void TrainReport::retranslateForm()
{
    m_ui->retranslateUi(this);
}
