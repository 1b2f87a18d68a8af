#pragma once

#include "app/dimmeddialog.h"
#include "database/trainreport.h"

namespace QtCharts {
class QChart;
}
class DiscardReportDialog;
class ProgressDialog;
class QPushButton;
class QLabel;
class QWidget;
struct ST_PieShare;

// What the four report dialogs share: filling the form from a report, the pie charts, saving
// and export. Each dialog brings its own form; a form without the balance chart or the
// resistance values simply lacks those widgets.
class ReportDialogBase : public DimmedDialog
{
    Q_OBJECT
public:
    ~ReportDialogBase() override;

    // Fills the form and shows it without waiting (open()): the caller may be a receive path.
    // Save and do-not-save are offered for a new report only.
    void setReportData(const ST_TrainReport &report, bool isNew);
    // False for a session that measured nothing (no live data): it is offered no save.
    static bool hasMeasuredData(const ST_TrainReport &report);
    ST_TrainReport reportData() const;
    // The button that opens the patient's progress view ("progress_Btn"); off for the reports
    // that the view itself opens.
    void setProgressOffered(bool offered);

    // Every way of closing the dialog unsaved (close, do-not-save, Escape, closing the window)
    // comes here: a finished training that is not stored yet is closed only once the user has
    // confirmed the question, which opens without waiting.
    void reject() override;

public slots:
    void on_close_Btn_clicked();
    void on_noSave_Btn_clicked();
    void on_save_Btn_clicked();
    void on_import_Btn_clicked();
    void showProgress();

protected:
    explicit ReportDialogBase(QWidget *parent);
    // Called by the dialog once its form is set up.
    void setupForm();
    virtual void retranslateForm() = 0;
    virtual QString ageText(int age) const;

    void changeEvent(QEvent *event) override;

private:
    void fillTexts();
    void drawCharts();
    void drawChart(int index, const ST_PieShare &share, const char *firstColour, const char *secondColour);
    void setText(const char *labelName, const QString &text);
    void showButtons(bool save, bool import);
    void showEndReason();
    void discardAnswered();

    ST_TrainReport m_report;
    bool m_isNew = false; // a finished training that is not stored yet
    QtCharts::QChart *m_charts[3] = {nullptr, nullptr, nullptr};
    DiscardReportDialog *m_discardQuestion = nullptr;
    QPushButton *m_progressButton = nullptr;
    ProgressDialog *m_progress = nullptr;
    bool m_progressOffered = true;
    bool m_formReady = false;
};
