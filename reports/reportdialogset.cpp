/*
 * Builds the four report dialogs once and sends each report to one of them. The constructor fills
 * every slot and passes the progress choice on to each dialog. showReport picks the dialog from
 * the report's limb and mode, fills it and returns it while it is still open.
 */
#include "reports/reportdialogset.h"

#include "reports/trainreport.h"
#include "reports/trainreportthreetwo.h"
#include "reports/trainreporttwothree.h"
#include "reports/trainreporttwotwo.h"

ReportDialogSet::ReportDialogSet(bool offerProgress)
{
    m_dialogs[ReportLayout::TrainReport_E] = std::make_unique<TrainReport>();
    m_dialogs[ReportLayout::TrainReportThreeTwo_E] = std::make_unique<TrainReportThreeTwo>();
    m_dialogs[ReportLayout::TrainReportTwoThree_E] = std::make_unique<TrainReportTwoThree>();
    m_dialogs[ReportLayout::TrainReportTwoTwo_E] = std::make_unique<TrainReportTwoTwo>();
    for (const auto &dialog : m_dialogs)
        dialog->setProgressOffered(offerProgress);
}

ReportDialogSet::~ReportDialogSet() = default;

ReportDialogBase *ReportDialogSet::dialog(ReportLayout::E_REPORTLAYOUT layout) const
{
    // The layout's value is used as the array index; the enum's four values match the four slots
    // the constructor fills.
    return m_dialogs[layout].get();
}

ReportDialogBase *ReportDialogSet::dialogFor(const ST_TrainReport &report) const
{
    return dialog(ReportLayout::choose(report.bodyIndex, report.trainMode));
}

ReportDialogBase *ReportDialogSet::showReport(const ST_TrainReport &report, bool isNew) const
{
    ReportDialogBase *shown = dialogFor(report);
    shown->setReportData(report, isNew);
    return shown;
}
