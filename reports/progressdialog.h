#pragma once

#include "app/dimmeddialog.h"
#include "database/trainreport.h"
#include "reports/progressstatistics.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace Ui {
class ProgressDialog;
}
namespace QtCharts {
class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
} // namespace QtCharts
class ReportDialogSet;

// A patient's progress across sessions: the summary, a line chart per measure over the session
// dates, the choice of range, limb and mode, the values of a tapped session (whose report
// opens), and the export of the range as CSV and PDF. The figures come from ProgressStatistics.
class ProgressDialog : public DimmedDialog
{
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget *parent = nullptr);
    ~ProgressDialog() override;

    // Reads the patient's stored reports and shows them without waiting (open()).
    void showPatient(int patientId, const QString &name);
    // The same for a history at hand (oldest first).
    void showHistory(int patientId, const QString &name, const QList<ST_TrainReport> &history);

    // What the choice takes now, oldest first.
    QList<ST_TrainReport> sessions() const { return m_sessions; }
    ProgressStatistics::Selection selection() const;
    // The session at that index of the range: its values shown, its report opened.
    void showSession(int index);
    // Its values only.
    void showSessionValues(int index);
    // The sessions of the range as CSV or as the one-page PDF, written whole or not at all.
    bool writeCsv(const QString &path, QString *error = nullptr) const;
    bool writePdf(const QString &path, QString *error = nullptr) const;

public slots:
    void on_close_Btn_clicked();
    void on_exportCsv_Btn_clicked();
    void on_exportPdf_Btn_clicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Chart
    {
        QList<int> measures;
        QtCharts::QChartView *view = nullptr;
        QtCharts::QChart *chart = nullptr;
        QtCharts::QDateTimeAxis *timeAxis = nullptr;
        QtCharts::QValueAxis *valueAxis = nullptr;
        QList<QtCharts::QLineSeries *> lines;
        QtCharts::QScatterSeries *marked = nullptr;
    };

    void buildCharts();
    void fillFilters();
    void refresh();
    void showSummary();
    void drawChart(Chart &chart);
    void pointClicked(const QPointF &point);
    void retranslate();
    QString chartTitle(const Chart &chart) const;
    QString seriesName(int measure) const;
    QStringList summaryLines() const;
    QString rangeText() const;
    void exportTo(bool pdf);

    std::unique_ptr<Ui::ProgressDialog> m_ui;
    std::vector<Chart> m_charts;
    std::unique_ptr<ReportDialogSet> m_reports;
    int m_patientId = 0;
    QString m_name;
    QList<ST_TrainReport> m_history;
    QList<ST_TrainReport> m_sessions;
    bool m_filling = false;
};
