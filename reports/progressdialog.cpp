/*
 * Shows one patient's training history as filter choices, a text summary, a grid of time charts
 * and the values of a chosen session, and exports the filtered sessions. showPatient or
 * showHistory stores the full history, fillFilters builds the limb and mode choices from it, and
 * refresh turns the current choice into m_sessions through ProgressStatistics::select before
 * redrawing the summary and each Chart. Every filter change goes back through refresh unless
 * m_filling is set, which covers the combo and date values the code sets itself. A click on a
 * chart point is mapped back by time to the nearest session in m_sessions. Exports read m_sessions
 * and go through a QSaveFile, so a failed write leaves the target untouched.
 */
#include "reports/progressdialog.h"

#include "app/targetchooserdialog.h"
#include "database/trainrecord.h"
#include "reports/progressexport.h"
#include "reports/reportdialogbase.h"
#include "reports/reportdialogset.h"
#include "reports/reportstore.h"
#include "ui_progressdialog.h"

#include <QDebug>
#include <QEvent>
#include <QGraphicsLayout>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using namespace QtCharts;
using PS = ProgressStatistics;

namespace {
// Charts are placed two to a grid row; the summary table uses the same count for its columns.
constexpr int kChartColumns = 2;
// Minimum height of each chart view, in pixels.
constexpr int kChartHeight = 300;
// Line colours, picked by the series' index within its own chart, so the series of one chart
// differ while the first series of every chart share the first colour.
const char *const kColours[] = {"#1E8C9E", "#F29D38", "#6C5CE7", "#2EAD5B", "#D94F70", "#8A6D3B", "#3F7FBF", "#7A8691"};
// Limb value meaning "no restriction": it is the data of the first limb item, and selection falls
// back to it when the combo has no valid data.
constexpr int kAnyLimb = -1;
// Lines with up to this many points show point markers and a 3 px pen; longer lines get no markers
// and a 1.5 px pen.
constexpr int kMarkedPointsUpTo = 60;

// The one place where an export asks for its target.
QString chooseTarget(QWidget *parent, const QString &title, const QString &proposedName, const QString &suffix)
{
    // The suffix is passed with a leading dot, so "pdf" becomes ".pdf".
    return TargetChooserDialog::chooseFile(parent, title, proposedName, QLatin1Char('.') + suffix);
}

// Whole or nothing: the bytes go to a file beside the target, renamed over it at the end.
bool writeWhole(const QString &path, const std::function<bool(QIODevice *)> &write, QString *error)
{
    // QSaveFile writes to a temporary file and only replaces the target on commit.
    QSaveFile file(path);
    // Short-circuit order: the callback runs only after open succeeds, and commit runs only after
    // the callback reports every byte written.
    if (!file.open(QIODevice::WriteOnly) || !write(&file) || !file.commit()) {
        if (error)
            *error = file.errorString();
        // The error text is taken first, then the temporary file is discarded so the target keeps
        // its old contents.
        file.cancelWriting();
        return false;
    }
    return true;
}
} // namespace

// The generated UI must exist before buildCharts, which adds the chart views to charts_Layout.
ProgressDialog::ProgressDialog(QWidget *parent) : DimmedDialog(parent), m_ui(std::make_unique<Ui::ProgressDialog>())
{
    m_ui->setupUi(this);
    buildCharts();
    // The date edits start disabled; refresh enables them only while the range is Dates.
    m_ui->from_DateEdit->setEnabled(false);
    m_ui->to_DateEdit->setEnabled(false);
    // One handler serves all five filter inputs; m_filling blocks it while fillFilters or
    // changeEvent set combo items and dates, so no refresh runs on half-filled choices.
    const auto changed = [this] {
        if (!m_filling)
            refresh();
    };
    connect(m_ui->range_ComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, changed);
    connect(m_ui->limb_ComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, changed);
    connect(m_ui->mode_ComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, changed);
    connect(m_ui->from_DateEdit, &QDateEdit::dateChanged, this, changed);
    connect(m_ui->to_DateEdit, &QDateEdit::dateChanged, this, changed);
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::buildCharts()
{
    // Each inner list becomes one chart with one line per measure; the empty last group stands for
    // the FES channels.
    const QList<QList<int>> groups{{PS::UpperDistance, PS::LowerDistance},
                                   {PS::TrainMinutes},
                                   {PS::AverageSpeed, PS::MaxSpeed},
                                   {PS::AveragePower},
                                   {PS::Work},
                                   {PS::AverageResistance},
                                   {PS::ActiveShare},
                                   {PS::Asymmetry},
                                   {PS::Spasms},
                                   {}};
    // The vector is sized once before the loop, so the Chart references taken below are not moved
    // by later growth.
    m_charts.resize(size_t(groups.size()));
    for (int i = 0; i < groups.size(); ++i) {
        Chart &c = m_charts[size_t(i)];
        c.measures = groups.at(i);
        // The empty group gets one measure per FES channel, numbered on from FesCurrentFirst:
        // channel 2 becomes FesCurrentFirst + 2.
        if (c.measures.isEmpty()) {
            for (int channel = 0; channel < ST_TrainReport::kFesChannels; ++channel)
                c.measures << PS::FesCurrentFirst + channel;
        }
        c.chart = new QChart;
        c.chart->setBackgroundVisible(false);
        c.chart->setMargins(QMargins(4, 4, 4, 4));
        c.chart->layout()->setContentsMargins(0, 0, 0, 0);
        QFont titleFont = font();
        titleFont.setPixelSize(20);
        titleFont.setBold(true);
        c.chart->setTitleFont(titleFont);
        c.chart->legend()->setAlignment(Qt::AlignTop);
        // Both axes are attached to every series of the chart, so all its lines share one time
        // scale and one value scale.
        c.timeAxis = new QDateTimeAxis;
        c.timeAxis->setTickCount(6);
        c.valueAxis = new QValueAxis;
        c.valueAxis->setLabelFormat(QStringLiteral("%.0f"));
        c.chart->addAxis(c.timeAxis, Qt::AlignBottom);
        c.chart->addAxis(c.valueAxis, Qt::AlignLeft);
        // The colour index restarts at zero for each chart.
        int colour = 0;
        for (int measure : c.measures) {
            auto *line = new QLineSeries;
            line->setPointsVisible(true);
            QPen pen(QColor(QLatin1String(kColours[colour++ % int(std::size(kColours))])));
            pen.setWidth(3);
            line->setPen(pen);
            // The measure travels with the series as a property; retranslate and drawChart read it
            // back from there.
            line->setProperty("measure", measure);
            c.chart->addSeries(line);
            line->attachAxis(c.timeAxis);
            line->attachAxis(c.valueAxis);
            // Clicks on any line and on the marked series all go to pointClicked, which uses only
            // the x value.
            connect(line, &QLineSeries::clicked, this, &ProgressDialog::pointClicked);
            c.lines << line;
        }
        // This scatter series overlays the points of sessions that ended early.
        c.marked = new QScatterSeries;
        c.marked->setMarkerSize(16);
        c.marked->setColor(QColor(0xD9, 0x3B, 0x3B));
        c.marked->setBorderColor(Qt::white);
        c.chart->addSeries(c.marked);
        c.marked->attachAxis(c.timeAxis);
        c.marked->attachAxis(c.valueAxis);
        connect(c.marked, &QScatterSeries::clicked, this, &ProgressDialog::pointClicked);
        c.view = new QChartView(c.chart, m_ui->charts_Widget); // the view owns the chart
        c.view->setObjectName(QStringLiteral("progressChart_%1").arg(i + 1));
        c.view->setRenderHint(QPainter::Antialiasing);
        c.view->setMinimumHeight(kChartHeight);
        // Grid place from the index: chart 5 goes to row 2, column 1.
        m_ui->charts_Layout->addWidget(c.view, i / kChartColumns, i % kChartColumns);
    }
    // Titles and series names are set here and again on each language change, through the same
    // method.
    retranslate();
}

QString ProgressDialog::chartTitle(const Chart &chart) const
{
    // The title follows the chart's first measure: the two-measure charts and the FES chart get a
    // group title, the others the measure's own title.
    switch (chart.measures.value(0)) {
    case PS::UpperDistance:
        return tr("距离 (m)");
    case PS::AverageSpeed:
        return tr("速度 (r/min)");
    case PS::FesCurrentFirst:
        return tr("电刺激平均电流 (mA)");
    default:
        return PS::title(chart.measures.value(0));
    }
}

QString ProgressDialog::seriesName(int measure) const
{
    switch (measure) {
    case PS::UpperDistance:
        return tr("上肢");
    case PS::LowerDistance:
        return tr("下肢");
    case PS::AverageSpeed:
        return tr("平均");
    case PS::MaxSpeed:
        return tr("最大");
    default:
        // Measures from FesCurrentFirst on are FES channels and are named by channel index.
        if (measure >= PS::FesCurrentFirst)
            return fesChannelName(measure - PS::FesCurrentFirst);
        return PS::title(measure);
    }
}

void ProgressDialog::retranslate()
{
    for (Chart &c : m_charts) {
        c.chart->setTitle(chartTitle(c));
        for (QLineSeries *line : c.lines)
            line->setName(seriesName(line->property("measure").toInt()));
        c.marked->setName(tr("异常结束"));
    }
}

void ProgressDialog::showPatient(int patientId, const QString &name)
{
    // On a read failure a warning is shown, yet the dialog still opens with whatever the list
    // holds, possibly nothing.
    QList<ST_TrainReport> history;
    if (!ReportStore::patientReports(patientId, &history))
        QMessageBox::warning(this, tr("训练进展"), tr("训练记录无法读取，请联系技术人员。"));
    // A patient deleted since keeps the name of the reports.
    showHistory(patientId, name.isEmpty() && !history.isEmpty() ? history.last().name : name, history);
}

void ProgressDialog::showHistory(int patientId, const QString &name, const QList<ST_TrainReport> &history)
{
    // Patient, name and history are kept so that changeEvent and the exports can use them later.
    m_patientId = patientId;
    m_name = name;
    m_history = history;
    m_ui->patient_Label->setText(tr("%1（编号 %2）").arg(name).arg(patientId));
    m_ui->session_Label->clear();
    // Filters are filled before refresh, because selection reads the combos.
    fillFilters();
    refresh();
    // open() returns at once; the dialog is not modal-blocking.
    coverHostWindow();
    open();
}

void ProgressDialog::fillFilters()
{
    m_filling = true;
    // The previous choices are kept so that a reload with another history keeps the same limb and
    // mode where they still exist.
    const QVariant limb = m_ui->limb_ComboBox->currentData();
    const QVariant mode = m_ui->mode_ComboBox->currentData();
    m_ui->limb_ComboBox->clear();
    m_ui->limb_ComboBox->addItem(tr("全部部位"), kAnyLimb);
    QList<int> limbs;
    QMap<QString, QVariantList> modes; // modes of one text are one choice
    for (const ST_TrainReport &r : m_history) {
        if (!limbs.contains(r.bodyIndex))
            limbs << r.bodyIndex;
        // Items are keyed by display text, so mode numbers sharing a text merge into one item
        // whose data lists all of them; QMap orders the items by text.
        QVariantList &numbers = modes[trainModeText(r.trainMode)];
        if (!numbers.contains(r.trainMode))
            numbers << r.trainMode;
    }
    // Limbs are listed in numeric order; a limb with no text shows its number.
    std::sort(limbs.begin(), limbs.end());
    for (int l : limbs)
        m_ui->limb_ComboBox->addItem(bodyPartText(l).isEmpty() ? QString::number(l) : bodyPartText(l), l);
    m_ui->mode_ComboBox->clear();
    // The all-modes item carries an empty list, which leaves the selection's modes empty.
    m_ui->mode_ComboBox->addItem(tr("全部模式"), QVariantList());
    for (auto it = modes.constBegin(); it != modes.constEnd(); ++it)
        m_ui->mode_ComboBox->addItem(it.key().isEmpty() ? QString::number(it.value().value(0).toInt()) : it.key(),
                                     it.value());
    // findData gives -1 when the old choice is gone, and max turns that into index 0, the "all"
    // item.
    m_ui->limb_ComboBox->setCurrentIndex(std::max(0, m_ui->limb_ComboBox->findData(limb)));
    m_ui->mode_ComboBox->setCurrentIndex(std::max(0, m_ui->mode_ComboBox->findData(mode)));
    // The date range is reset to the first and last session's days on every fill, with the history
    // taken as oldest first.
    if (!m_history.isEmpty()) {
        m_ui->from_DateEdit->setDate(PS::startOf(m_history.first()).date());
        m_ui->to_DateEdit->setDate(PS::startOf(m_history.last()).date());
    }
    m_filling = false;
}

ProgressStatistics::Selection ProgressDialog::selection() const
{
    PS::Selection s;
    // The clamp keeps the index inside the Range enum: -1 from an empty combo becomes 0, and
    // anything past Dates becomes Dates.
    s.range = PS::Range(std::clamp(m_ui->range_ComboBox->currentIndex(), 0, int(PS::Range::Dates)));
    s.from = m_ui->from_DateEdit->date();
    s.to = m_ui->to_DateEdit->date();
    // currentData is invalid only when the combo is empty, which then means any limb.
    s.limb = m_ui->limb_ComboBox->currentData().isValid() ? m_ui->limb_ComboBox->currentData().toInt() : kAnyLimb;
    for (const QVariant &mode : m_ui->mode_ComboBox->currentData().toList())
        s.modes << mode.toInt();
    return s;
}

void ProgressDialog::refresh()
{
    const PS::Selection chosen = selection();
    // The date edits can only be changed while the range is Dates.
    m_ui->from_DateEdit->setEnabled(chosen.range == PS::Range::Dates);
    m_ui->to_DateEdit->setEnabled(chosen.range == PS::Range::Dates);
    m_sessions = PS::select(m_history, chosen);
    // A trend needs at least two sessions; with zero or one, the charts are hidden and the empty
    // label says why.
    const bool trend = m_sessions.size() >= 2;
    // The message tells apart a patient with no saved reports from filters that match nothing.
    if (m_sessions.isEmpty())
        m_ui->empty_Label->setText(m_history.isEmpty()
                                       ? tr("这位患者还没有保存过训练报告，完成并保存训练后，这里会显示训练进展。")
                                       : tr("所选范围内没有训练。请选择其他范围、部位或模式。"));
    else if (!trend)
        m_ui->empty_Label->setText(tr("所选范围内只有一次训练，至少需要两次训练才能显示趋势；这次训练的数值见上方。"));
    m_ui->empty_Label->setVisible(!trend);
    m_ui->charts_ScrollArea->setVisible(trend);
    m_ui->summary_Label->setVisible(!m_sessions.isEmpty());
    m_ui->exportCsv_Btn->setEnabled(!m_sessions.isEmpty());
    m_ui->exportPdf_Btn->setEnabled(!m_sessions.isEmpty());
    // The summary is rebuilt even for one session, since its label stays visible whenever
    // m_sessions is not empty.
    showSummary();
    // The session label is cleared because the index it showed may point at another session in the
    // new m_sessions.
    m_ui->session_Label->clear();
    m_ui->session_Label->hide();
    // The single session's values stand where the charts would.
    if (m_sessions.size() == 1)
        showSessionValues(0);
    // Charts are redrawn only for a trend; otherwise their old series stay but the scroll area is
    // hidden.
    if (trend) {
        for (Chart &c : m_charts)
            drawChart(c);
    }
}

QStringList ProgressDialog::summaryLines() const
{
    QStringList lines;
    // The first line holds counts, total time and weekly rate; after it comes one line per measure
    // whose quarterly change is comparable.
    const PS::Summary s = PS::summary(m_sessions);
    lines << tr("训练次数：%1　总训练时间：%2　每周训练：%3 次")
                 .arg(s.sessions)
                 .arg(PS::durationText(s.totalSeconds))
                 .arg(QString::number(s.perWeek, 'f', 1));
    // The loop covers every measure, FES channels included.
    for (int measure = 0; measure < PS::MeasureCount; ++measure) {
        const PS::Change change = PS::quarterChange(m_sessions, measure);
        if (change.comparable)
            lines << PS::arrowText(change) + QStringLiteral("　") + PS::sentence(measure, change, s.spanDays);
    }
    return lines;
}

void ProgressDialog::showSummary()
{
    const QStringList lines = summaryLines();
    if (lines.isEmpty())
        return;
    // The first line becomes a bold paragraph; the rest go into a two-column table, escaped as
    // HTML.
    QString html = QStringLiteral("<p><b>%1</b></p>").arg(lines.first().toHtmlEscaped());
    if (lines.size() > 1) {
        html += QStringLiteral("<table width=\"100%\" cellspacing=\"2\">");
        for (int i = 1; i < lines.size(); i += kChartColumns) {
            html += QStringLiteral("<tr>");
            for (int j = i; j < i + kChartColumns; ++j)
                html += QStringLiteral("<td width=\"50%\">%1</td>").arg(lines.value(j).toHtmlEscaped());
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }
    m_ui->summary_Label->setText(html);
}

void ProgressDialog::drawChart(Chart &c)
{
    // top starts at 0, so the value axis always begins at zero.
    double top = 0;
    QVector<QPointF> marked;
    // The local UTC offset in milliseconds is passed to chartTime; pointClicked works out the same
    // offset to map a click back.
    const qint64 offset = qint64(QDateTime::currentDateTime().offsetFromUtc()) * 1000;
    QVector<double> times;
    times.reserve(m_sessions.size());
    // Chart times are worked out once per session and shared by every line.
    for (const ST_TrainReport &r : m_sessions)
        times << double(PS::chartTime(r, offset));
    QVector<QVector<QPointF>> points(c.lines.size());
    for (int l = 0; l < c.lines.size(); ++l) {
        const int measure = c.lines.at(l)->property("measure").toInt();
        points[l].reserve(m_sessions.size());
        for (int i = 0; i < m_sessions.size(); ++i) {
            const ST_TrainReport &r = m_sessions.at(i);
            const auto v = PS::value(r, measure);
            // Sessions with no value for this measure are skipped, so the line joins the sessions
            // that have one.
            if (!v)
                continue;
            const QPointF p(times.at(i), *v);
            points[l] << p;
            top = std::max(top, *v);
            // A session that ended early adds its point once for each line that has a value there.
            if (PS::endedEarly(r))
                marked << p;
        }
    }
    // A chart with no value on any line is hidden, e.g. the FES chart for a history without
    // stimulation.
    const bool any = std::any_of(points.begin(), points.end(), [](const QVector<QPointF> &p) { return !p.isEmpty(); });
    c.view->setVisible(any);
    if (!any)
        return;
    // The axes first and the points last: every axis change redraws the series' paths, and a
    // path of a thousand points is what costs.
    for (QLineSeries *line : c.lines)
        line->clear();
    c.marked->clear();
    // m_sessions is taken as oldest first, so the first and last times are the ends of the range.
    const qint64 first = qint64(times.first());
    const qint64 last = qint64(times.last());
    // A little room on both sides, so that the first and last points are not cut.
    const qint64 pad = std::max<qint64>((last - first) / 30, 3600 * 1000);
    c.timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(first - pad), QDateTime::fromMSecsSinceEpoch(last + pad));
    // Dates within one calendar year leave out the year on the axis.
    const bool oneYear = PS::startOf(m_sessions.first()).date().year() == PS::startOf(m_sessions.last()).date().year();
    c.timeAxis->setFormat(oneYear ? QStringLiteral("MM-dd") : QStringLiteral("yy-MM-dd"));
    // Ticks at round steps (1, 2 or 5 times a power of ten), about four of them.
    const double raw = std::max(top, 1e-6) * 1.1 / 4;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double step = raw <= power ? power : raw <= 2 * power ? 2 * power : raw <= 5 * power ? 5 * power : 10 * power;
    c.valueAxis->setTickType(QValueAxis::TicksDynamic);
    c.valueAxis->setTickAnchor(0);
    c.valueAxis->setTickInterval(step);
    // Fractional steps get one decimal in the labels.
    c.valueAxis->setLabelFormat(step < 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
    // The axis top is the next whole step at or above 110 % of the largest value.
    c.valueAxis->setRange(0, std::ceil(std::max(top, 1e-6) * 1.1 / step) * step);
    for (int l = 0; l < c.lines.size(); ++l) {
        QLineSeries *line = c.lines.at(l);
        const bool few = points.at(l).size() <= kMarkedPointsUpTo;
        line->setVisible(!points.at(l).isEmpty());
        // Markers for every session only where they can be told apart; the line still takes taps.
        if (line->pointsVisible() != few)
            line->setPointsVisible(few);
        // Long histories get thin lines: a wide pen's joins cost more than the chart can show.
        QPen pen = line->pen();
        // The pen is only set when its width changes, which spares a redraw.
        if (pen.widthF() != (few ? 3 : 1.5)) {
            pen.setWidthF(few ? 3 : 1.5);
            line->setPen(pen);
        }
        line->replace(points.at(l));
        // Only a chart with several series needs its legend; channels that were never on have none.
        if (auto *marker = c.chart->legend()->markers(line).value(0))
            marker->setVisible(!points.at(l).isEmpty() && c.lines.size() > 1);
    }
    // The marked points are set after the axes as well, for the same reason as the lines.
    c.marked->replace(marked);
    if (auto *marker = c.chart->legend()->markers(c.marked).value(0))
        marker->setVisible(!marked.isEmpty());
    // The legend shows when a chart has several lines or any early-ended point.
    c.chart->legend()->setVisible(c.lines.size() > 1 || !marked.isEmpty());
}

void ProgressDialog::pointClicked(const QPointF &point)
{
    // Linear scan for the session whose chart time lies nearest the clicked x; on a tie the
    // earlier session wins.
    int nearest = -1;
    double best = 0;
    const qint64 offset = qint64(QDateTime::currentDateTime().offsetFromUtc()) * 1000;
    for (int i = 0; i < m_sessions.size(); ++i) {
        const double distance = std::abs(double(PS::chartTime(m_sessions.at(i), offset)) - point.x());
        if (nearest < 0 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    if (nearest >= 0)
        showSession(nearest);
}

void ProgressDialog::showSession(int index)
{
    // Indices outside m_sessions are ignored.
    if (index < 0 || index >= m_sessions.size())
        return;
    showSessionValues(index);
    // The report dialogs are created on the first tap and reused after that.
    if (!m_reports)
        m_reports = std::make_unique<ReportDialogSet>(false);
    m_reports->showReport(m_sessions.at(index), false);
}

void ProgressDialog::showSessionValues(int index)
{
    if (index < 0 || index >= m_sessions.size())
        return;
    const ST_TrainReport &r = m_sessions.at(index);
    QStringList values;
    // Non-FES measures are always listed, even without a value; FES channels only when they have
    // one.
    for (int measure = 0; measure < PS::MeasureCount; ++measure) {
        const auto v = PS::value(r, measure);
        if (v || measure < PS::FesCurrentFirst)
            values << tr("%1：%2").arg(PS::title(measure), PS::valueText(measure, v, false));
    }
    QString head =
        QStringLiteral("%1　%2　%3").arg(r.startTimeStr, bodyPartText(r.bodyIndex), trainModeText(r.trainMode));
    // A nonzero end reason is added to the heading line.
    if (r.endReason)
        head += QStringLiteral("　") + tr("结束原因：%1").arg(sessionEndReasonText(r.endReason));
    m_ui->session_Label->setText(head + QLatin1Char('\n') + values.join(tr("；")));
    m_ui->session_Label->setVisible(true);
}

QString ProgressDialog::rangeText() const
{
    if (m_sessions.isEmpty())
        return QString();
    // The first ten characters of each start string give the range ends.
    QString text = tr("%1 至 %2，%3 次训练")
                       .arg(m_sessions.first().startTimeStr.left(10), m_sessions.last().startTimeStr.left(10))
                       .arg(m_sessions.size());
    // Index 0 is the "all" item, so only a specific limb or mode is added to the text.
    if (m_ui->limb_ComboBox->currentIndex() > 0)
        text += QStringLiteral("，") + m_ui->limb_ComboBox->currentText();
    if (m_ui->mode_ComboBox->currentIndex() > 0)
        text += QStringLiteral("，") + m_ui->mode_ComboBox->currentText();
    return text;
}

bool ProgressDialog::writeCsv(const QString &path, QString *error) const
{
    // The whole CSV is built in memory; the write counts only if every byte goes out.
    const QByteArray bytes = ProgressExport::csv(m_sessions);
    return writeWhole(
        path, [&](QIODevice *device) { return device->write(bytes) == bytes.size(); }, error);
}

bool ProgressDialog::writePdf(const QString &path, QString *error) const
{
    ProgressExport::Page page;
    page.title = tr("训练进展");
    // Three header lines: patient and number, range, clinic.
    page.header << tr("患者：%1　编号：%2").arg(m_name).arg(m_patientId) << tr("范围：%1").arg(rangeText())
                << tr("机构：%1").arg(ProgressExport::clinicName());
    page.summary = summaryLines();
    QList<QChartView *> views;
    // Charts go into the PDF only for two or more sessions, as on screen, and only views that
    // drawChart left shown.
    if (m_sessions.size() >= 2) {
        for (const Chart &c : m_charts) {
            if (!c.view->isHidden())
                views << c.view;
        }
    }
    // The view list is captured by value; writePdf calls the lambda later with the area left below
    // the text.
    const auto drawCharts = [views](QPainter *painter, const QRectF &area) {
        if (views.isEmpty())
            return;
        // Rows round up: 7 views give 4 rows; each cell is half the area wide and a quarter of it
        // tall.
        const int rows = (views.size() + kChartColumns - 1) / kChartColumns;
        const qreal width = area.width() / kChartColumns;
        const qreal height = area.height() / std::max(rows, 1);
        for (int i = 0; i < views.size(); ++i) {
            QChartView *view = views.at(i);
            const QRectF cell(area.left() + (i % kChartColumns) * width, area.top() + (i / kChartColumns) * height,
                              width, height);
            // The scene drawn into the page keeps lines and texts as vectors.
            view->scene()->render(painter, cell.adjusted(4, 4, -4, -4), view->chart()->geometry(), Qt::KeepAspectRatio);
        }
    };
    return writeWhole(
        path, [&](QIODevice *device) { return ProgressExport::writePdf(device, page, drawCharts); }, error);
}

void ProgressDialog::exportTo(bool pdf)
{
    if (m_sessions.isEmpty())
        return;
    const QString suffix = pdf ? QStringLiteral("pdf") : QStringLiteral("csv");
    // The proposed name is built from the patient's name, number and the first and last session
    // starts.
    const QString path =
        chooseTarget(this, pdf ? tr("导出 PDF") : tr("导出表格"),
                     ProgressExport::defaultFileName(m_name, m_patientId, m_sessions.first().startTimeStr,
                                                     m_sessions.last().startTimeStr),
                     suffix);
    // An empty path means the chooser was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    // On failure the error is logged and the user is told nothing was saved, which holds because
    // writeWhole discards the temporary file.
    if (!(pdf ? writePdf(path, &error) : writeCsv(path, &error))) {
        qWarning().noquote() << QStringLiteral("progress export failed:") << path << error;
        QMessageBox::warning(this, tr("导出文件"), tr("无法写入 %1，没有保存任何内容。请选择其他位置。").arg(path));
        return;
    }
    QMessageBox::information(this, tr("提示"), tr("已导出到 %1").arg(path));
}

void ProgressDialog::on_exportCsv_Btn_clicked()
{
    exportTo(false);
}

void ProgressDialog::on_exportPdf_Btn_clicked()
{
    exportTo(true);
}

void ProgressDialog::on_close_Btn_clicked()
{
    reject();
}

void ProgressDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_ui) {
        // retranslateUi may refill the range combo, so its index is saved and put back while
        // m_filling holds off refresh.
        m_filling = true;
        const int range = m_ui->range_ComboBox->currentIndex();
        m_ui->retranslateUi(this);
        m_ui->range_ComboBox->setCurrentIndex(range);
        m_filling = false;
        retranslate();
        // Labels and filters are only rebuilt once a patient has been shown, because their texts
        // come from tr calls at fill time.
        if (!m_history.isEmpty() || m_patientId != 0) {
            m_ui->patient_Label->setText(tr("%1（编号 %2）").arg(m_name).arg(m_patientId));
            fillFilters();
            refresh();
        }
    }
    DimmedDialog::changeEvent(event);
}
