/*
 * Shows one training report in a dialog. setupForm builds up to three pie charts and adds a
 * progress button beside the export button. setReportData stores the report, fills the labels from
 * it, draws the charts and opens the dialog. m_isNew is true only for a fresh session that can be
 * saved. While it is set, closing asks the discard question instead of closing at once, and saving
 * or confirming the discard clears it. changeEvent refills the texts on a language change, but
 * only once setupForm has run.
 */
#include "reports/reportdialogbase.h"

#include "app/configmanager.h"
#include "app/targetchooserdialog.h"
#include "database/trainrecord.h"
#include "game/gamecontrol.h"
#include "reports/discardreportdialog.h"
#include "reports/recordtexts.h"
#include "reports/progressdialog.h"
#include "reports/reportexport.h"
#include "reports/reportshares.h"
#include "reports/reportstore.h"
#include "users/currentuserdata.h"

#include <QDebug>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QBoxLayout>
#include <QGraphicsLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

#include <cmath>

using namespace QtCharts;

namespace {
// Ages inside this range, both ends included, are shown; any other age leaves the label empty.
constexpr int kMinAge = 1;
constexpr int kMaxAge = 90;

QString modeText(int trainMode)
{
    // Mode 9 is shown as nothing in a report, though its record reads "active".
    return trainMode == 9 ? QString() : trainModeText(trainMode);
}

// Adds both limbs in double and rounds to whole metres. For example, 12.6 + 30.2 becomes "43"; a
// non-finite sum shows "0".
QString wholeMetres(float up, float down)
{
    const double metres = double(up) + double(down);
    return std::isfinite(metres) ? QString::number(std::llround(metres)) : QStringLiteral("0");
}
} // namespace

ReportDialogBase::ReportDialogBase(QWidget *parent) : DimmedDialog(parent)
{
    // Created once and reused, so each close of a new report reopens the same question.
    m_discardQuestion = new DiscardReportDialog(this);
    connect(m_discardQuestion, &QDialog::finished, this, &ReportDialogBase::discardAnswered);
}

ReportDialogBase::~ReportDialogBase() = default;

void ReportDialogBase::setupForm()
{
    for (int i = 0; i < 3; ++i) {
        // A form may lack some of the three views; that chart slot is then left as it was, and
        // drawChart skips a null slot.
        auto *view = findChild<QChartView *>(QStringLiteral("graphicsView_%1").arg(i + 1));
        if (!view)
            continue;
        m_charts[i] = new QChart;
        m_charts[i]->setBackgroundVisible(false);
        m_charts[i]->setMargins(QMargins());
        m_charts[i]->layout()->setContentsMargins(0, 0, 0, 0);
        m_charts[i]->legend()->setAlignment(Qt::AlignBottom);
        m_charts[i]->legend()->hide();
        // Chart settings are made before setChart so the view shows them from the first paint.
        view->setChart(m_charts[i]); // the view owns it
        view->setRenderHint(QPainter::Antialiasing);
    }
    // The progress view is offered beside the export in every layout.
    auto *import = findChild<QPushButton *>(QStringLiteral("import_Btn"));
    QBoxLayout *row = nullptr;
    if (import) {
        // Searches every box layout under the button's parent; the last one found that holds the
        // export button receives the progress button.
        for (QBoxLayout *layout : import->parentWidget()->findChildren<QBoxLayout *>()) {
            if (layout->indexOf(import) >= 0)
                row = layout;
        }
    }
    if (row) {
        m_progressButton = new QPushButton(tr("训练进展"), import->parentWidget());
        m_progressButton->setObjectName(QStringLiteral("progress_Btn"));
        m_progressButton->setFocusPolicy(Qt::NoFocus);
        m_progressButton->setProperty("secondary", true);
        // Inserted at the export button's index, so it sits just before the export button.
        row->insertWidget(row->indexOf(import), m_progressButton);
        connect(m_progressButton, &QPushButton::clicked, this, &ReportDialogBase::showProgress);
    }
    // Lets changeEvent retranslate only after the form's widgets exist.
    m_formReady = true;
}

void ReportDialogBase::setProgressOffered(bool offered)
{
    m_progressOffered = offered;
    if (m_progressButton)
        m_progressButton->setVisible(offered);
}

void ReportDialogBase::showProgress()
{
    // Made on first use and kept as a child, so later clicks reuse the same dialog.
    if (!m_progress)
        m_progress = new ProgressDialog(this);
    m_progress->showPatient(m_report.ID, m_report.name);
}

ST_TrainReport ReportDialogBase::reportData() const
{
    return m_report;
}

QString ReportDialogBase::ageText(int age) const
{
    return QString::number(age);
}

void ReportDialogBase::setText(const char *labelName, const QString &text)
{
    if (auto *label = findChild<QLabel *>(QLatin1String(labelName)))
        label->setText(text);
}

void ReportDialogBase::showButtons(bool save, bool import)
{
    for (const char *name : {"save_Btn", "noSave_Btn"}) {
        if (auto *button = findChild<QPushButton *>(QLatin1String(name)))
            button->setVisible(save);
    }
    if (auto *button = findChild<QPushButton *>(QStringLiteral("import_Btn")))
        button->setVisible(import);
    if (m_progressButton)
        m_progressButton->setVisible(import && m_progressOffered);
}

bool ReportDialogBase::hasMeasuredData(const ST_TrainReport &report)
{
    // A negative speed marks a value that was not measured, so both speeds must be present.
    return report.averageSpeed >= 0 && report.maxSpeed >= 0;
}

void ReportDialogBase::setReportData(const ST_TrainReport &report, bool isNew)
{
    // A session without one measured value has nothing to file: it can be read, not saved.
    const bool saveable = isNew && hasMeasuredData(report);
    showButtons(saveable, true);
    // An unsaveable new session still gets its "don't save" button so it can be closed.
    if (isNew && !saveable) {
        if (auto *button = findChild<QPushButton *>(QStringLiteral("noSave_Btn")))
            button->setVisible(true);
    }
    // Set before anything else may call reject, so closing only asks for confirmation when there
    // is something to save.
    m_isNew = saveable;
    m_report = report;
    // m_report must be assigned first, since fillTexts and drawCharts read only the stored copy.
    fillTexts();
    qDebug() << "最终模式" << report.bodyIndex;
    drawCharts();

    coverHostWindow();
    open();
}

void ReportDialogBase::fillTexts()
{
    const ST_TrainReport &r = m_report;
    setText("name_Label", r.name);
    // Sex 1 gets one text; every other value gets the other.
    setText("sex_Label", r.sex == 1 ? tr("女") : tr("男"));
    setText("phone_Label", r.phone);
    // Outside 1..90 the age is no age: show none rather than another patient's.
    setText("age_Label", r.age >= kMinAge && r.age <= kMaxAge ? ageText(r.age) : QString());
    setText("trainMode_Label", modeText(r.trainMode));
    setText("trainPart_Label", bodyPartText(r.bodyIndex));
    setText("trainPartIcon_Label", bodyPartText(r.bodyIndex));
    // The first 10 characters of the start are its date part.
    setText("reportDate_Label", r.startTimeStr.left(10));
    setText("msg_Label", r.markMsg);
    setText("trainTime_Label", RecordTexts::minutesSeconds(r.trainTime));
    setText("trainLength_Label", wholeMetres(r.upLimpLength, r.downLimpLength));
    setText("spasmTimes_Label", QString::number(r.spasmTimes));
    setText("avgResistance_Label", QString::number(double(r.averangeResistance), 'g', 6));
    setText("maxResistance_Label", QString::number(double(r.maxResistance), 'g', 6));
    // A value the session could not measure (no live data) is shown as none, never as a number.
    const auto measured = [](int value) { return value < 0 ? QStringLiteral("–") : QString::number(value); };
    setText("maxSpeed_Label", measured(r.maxSpeed));
    setText("averageSpeed_Label", measured(r.averageSpeed));
    showEndReason();
}

// A report stored before sessions noted how they ended shows no such line at all.
void ReportDialogBase::showEndReason()
{
    // An absent end reason hides both the title and the value label.
    const bool known = m_report.endReason.has_value();
    setText("endReason_Label", sessionEndReasonText(m_report.endReason));
    for (const char *name : {"endReasonTitle_Label", "endReason_Label"}) {
        if (auto *label = findChild<QLabel *>(QLatin1String(name)))
            label->setVisible(known);
    }
}

void ReportDialogBase::drawCharts()
{
    drawChart(0, ReportShares::balance(m_report), "#55ADF9", "#B4E2FE");
    drawChart(1, ReportShares::time(m_report), "#92AFF6", "#938BF6");
    drawChart(2, ReportShares::distance(m_report), "#AAC204", "#D2E07E");
}

void ReportDialogBase::drawChart(int index, const ST_PieShare &share, const char *firstColour, const char *secondColour)
{
    QChart *chart = m_charts[index];
    if (!chart)
        return;
    // Removing the old series first makes a redraw replace the pie instead of stacking a second
    // one.
    chart->removeAllSeries();
    auto *series = new QPieSeries;
    series->setPieSize(1.0);
    QFont font = this->font();
    font.setPixelSize(22);
    font.setBold(true);
    const char *colours[2] = {firstColour, secondColour};
    for (int i = 0; i < 2; ++i) {
        // Each share always has two slices, coloured by the first and second colour in order.
        QPieSlice *slice = series->append(share.labels[i], share.values[i]);
        slice->setColor(QColor(QLatin1String(colours[i])));
        slice->setBorderColor(Qt::white);
        slice->setLabelColor(QColor(0x1E, 0x3A, 0x4C));
        slice->setLabelFont(font);
        slice->setLabelPosition(QPieSlice::LabelInsideNormal);
        slice->setLabelVisible(true);
        // The percentage labels of the form carry the same texts but stay hidden.
        if (auto *label = findChild<QLabel *>(QStringLiteral("slice%1_%2Percentage_Label").arg(index + 1).arg(i + 1))) {
            label->setText(share.labels[i]);
            label->hide();
        }
    }
    chart->addSeries(series);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->hide();
}

void ReportDialogBase::on_close_Btn_clicked()
{
    reject();
}

void ReportDialogBase::on_noSave_Btn_clicked()
{
    reject();
}

void ReportDialogBase::reject()
{
    // Reports that are not new, or a hidden dialog, close directly.
    if (!m_isNew || !isVisible()) {
        DimmedDialog::reject();
        return;
    }
    // A second close while the question is already open is ignored.
    if (m_discardQuestion->isVisible())
        return;
    m_discardQuestion->setReport(m_report);
    m_discardQuestion->open();
}

void ReportDialogBase::discardAnswered()
{
    // Any answer other than a confirmed discard leaves the report open and still unsaved.
    if (!m_discardQuestion->isConfirmed())
        return;
    qDebug().noquote() << QStringLiteral("the report of %1 was closed unsaved").arg(m_report.startTimeStr);
    // Cleared so that no later reject asks the question again.
    m_isNew = false;
    DimmedDialog::reject();
}

void ReportDialogBase::on_save_Btn_clicked()
{
    // The patient is taken from the current user, not from the report's ID.
    const uint32_t patient = CurrentUserData::getInstance()->getCurrentPatientMsg().ID;
    QString error;
    if (!ReportStore::saveTraining(patient, GameControl::getInstance()->getTrainParam(), m_report, &error)) {
        // The dialog and its data stay: the training must not be lost by a tap on close after this.
        QMessageBox::warning(this, tr("保存失败"),
                             tr("本次训练的报告没有保存：%1").arg(error) + QStringLiteral("\n\n")
                                 + tr("训练数据仍在此窗口中。请检查电脑的磁盘空间后再点击“保存”，"
                                      "或先点击“导出”存为 PDF 文件；仍无法保存时，请联系技术人员。"));
        // m_isNew stays set, so a later close still asks before the data is dropped.
        return;
    }
    m_isNew = false;
    QMessageBox::warning(this, tr("保存"), tr("报告保存成功"));
    accept();
}

void ReportDialogBase::on_import_Btn_clicked()
{
    const QString path = TargetChooserDialog::chooseFile(this, tr("保存文件"), ReportExport::defaultFileName(m_report),
                                                         QStringLiteral(".pdf"));
    // A file written beside and renamed at the end: a failed export leaves what was there.
    QSaveFile file(path);
    // An empty path means the choice was cancelled; it gets the same message as a file that will
    // not open.
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        QMessageBox::warning(this, tr("导出文件"), tr("文件打开失败"));
        return;
    }
    ST_ReportPdfOptions options;
    // The PDF holds the balance chart and the resistance values only when this form shows them.
    options.balance = m_charts[0] != nullptr;
    options.resistance = findChild<QLabel *>(QStringLiteral("maxResistance_Label")) != nullptr;
    options.clinic = ConfigManager::getInstance()->getClinicName();
    // A failed commit discards the temporary file, so the old file at the path stays.
    if (!ReportExport::writePdf(&file, m_report, options) || !file.commit()) {
        qWarning().noquote() << QStringLiteral("report export failed:") << path << file.errorString();
        QMessageBox::warning(this, tr("导出文件"), tr("报告导出失败"));
        return;
    }
    QMessageBox::information(this, tr("提示"), tr("报告导出成功"));
    // A new report stays open after export, since it must still be saved or discarded.
    if (!m_isNew)
        accept();
}

void ReportDialogBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_formReady) {
        retranslateForm();
        if (m_progressButton)
            m_progressButton->setText(tr("训练进展"));
        // The labels set in code, such as sex and mode, are not covered by retranslateForm, so
        // they are filled again.
        fillTexts();
    }
    DimmedDialog::changeEvent(event);
}
