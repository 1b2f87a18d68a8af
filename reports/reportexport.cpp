/*
 * Lays out a training report as one A4 PDF page and proposes a file name for it. writePdf builds
 * the page from the top down through PageWriter, which keeps a running vertical position in
 * millimetres and moves it down after each heading, rule, block of label-value pairs and row of
 * pies. The order of calls is therefore the order on the page; only the footer is placed from the
 * bottom of the page. The page is rendered into a memory buffer and copied to the device only once
 * the painter has finished.
 */
#include "reports/reportexport.h"

#include "database/sessionendreason.h"
#include "database/trainrecord.h"
#include "reports/recordtexts.h"
#include "reports/reportshares.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileDevice>
#include <QGraphicsScene>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

#include <cmath>

using namespace QtCharts;

namespace {

// Replaces each control character (below space) and each listed character with '_', so the length
// stays the same: "a/b:c" becomes "a_b_c".
QString fileNamePart(QString text)
{
    // Separators and the characters Windows refuses would send the file elsewhere or nowhere.
    static const QString kRefused = QStringLiteral("\\/:*?\"<>|");
    for (QChar &c : text) {
        if (c < QLatin1Char(' ') || kRefused.contains(c))
            c = QLatin1Char('_');
    }
    return text;
}

// A form label ("姓名：") as a heading of the page's own columns.
QString heading(QString text)
{
    // Strips every trailing full-width or ASCII colon, then trims, so "姓名：" gives "姓名".
    while (text.endsWith(QChar(0xFF1A)) || text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// The ink is used for titles and values, the grey for labels and the footer, and the third colour
// for the rules between sections.
const QColor kInk(0x1E, 0x3A, 0x4C);
const QColor kGrey(0x7A, 0x86, 0x91);
const QColor kRule(0xC9, 0xD6, 0xDE);

// One pie on the page: share gives both values and their percentage labels, names[i] and
// colours[i] belong to slice i, and QColor parses each colour string.
struct PieChart
{
    QString title;
    ST_PieShare share;
    QString names[2];
    const char *colours[2];
};

// Draws top-down on the page in millimetres; text stays text in the PDF.
class PageWriter
{
public:
    // Holds the painter by reference, so the painter must outlive the writer; only the page width
    // is kept, and footer is given the height.
    PageWriter(QPainter &painter, qreal dotsPerMm, const QSizeF &pageMm)
        : m_p(painter), m_dpmm(dotsPerMm), m_width(pageMm.width())
    {}

    // Converts millimetres to device dots: at the 300 dpi that writePdf sets, dotsPerMm is 300 /
    // 25.4 ≈ 11.81, so the 16 mm margin is about 189 dots.
    qreal mm(qreal value) const { return value * m_dpmm; }
    QRectF rect(qreal x, qreal y, qreal w, qreal h) const { return QRectF(mm(x), mm(y), mm(w), mm(h)); }

    QFont font(qreal points, bool bold = false) const
    {
        // Noto CJK maps characters such as 女 and 心 to the same glyphs as the radicals ⼥ and ⼼,
        // and the PDF's text then reads back as the radicals: fonts without them come first.
        QFont f;
        f.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei"),
                       QStringLiteral("Noto Sans CJK SC")});
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }

    // Centres the text across the width between the margins, in a band of the given height, then
    // moves the position below that band.
    void centred(const QString &text, qreal points, bool bold, const QColor &colour, qreal height)
    {
        m_p.setFont(font(points, bold));
        m_p.setPen(colour);
        m_p.drawText(rect(kMargin, m_y, m_width - 2 * kMargin, height), Qt::AlignCenter, text);
        m_y += height;
    }

    // Leaves 2 mm, draws a 0.3 mm line across the text width, then leaves 3 mm more: 5 mm in all.
    void rule()
    {
        m_y += 2;
        m_p.setPen(QPen(kRule, mm(0.3)));
        m_p.drawLine(QPointF(mm(kMargin), mm(m_y)), QPointF(mm(m_width - kMargin), mm(m_y)));
        m_y += 3;
    }

    void section(const QString &title)
    {
        m_y += 2;
        m_p.setFont(font(13, true));
        m_p.setPen(kInk);
        m_p.drawText(rect(kMargin, m_y, m_width - 2 * kMargin, 8), Qt::AlignLeft | Qt::AlignVCenter, title);
        m_y += 9;
    }

    // Label and value pairs, two to a row; a value wider than its column wraps within it.
    void pairs(const QList<QPair<QString, QString>> &items)
    {
        // On A4, which is 210 mm wide, each of the two columns is (210 − 32) / 2 = 89 mm, so a
        // label takes between 30 and 44.5 mm.
        const qreal column = (m_width - 2 * kMargin) / 2;
        // As wide as the longest label (English ones run long), at most half the column.
        m_p.setFont(font(10));
        qreal labelWidth = 30;
        for (const auto &item : items)
            labelWidth = qMax(labelWidth, m_p.fontMetrics().horizontalAdvance(item.first) / m_dpmm + 4);
        labelWidth = qMin(labelWidth, column / 2);
        for (int i = 0; i < items.size(); i += 2) {
            qreal rowHeight = 7;
            for (int j = i; j < qMin(i + 2, items.size()); ++j) {
                const qreal x = kMargin + (j - i) * column;
                m_p.setFont(font(10));
                m_p.setPen(kGrey);
                m_p.drawText(rect(x, m_y, labelWidth, 7), Qt::AlignLeft | Qt::AlignVCenter, items.at(j).first);
                m_p.setFont(font(11, true));
                m_p.setPen(kInk);
                // The 60 mm height only limits the measuring of the wrapped text; the value is
                // then drawn in a box as tall as the text needs, and at least 7 mm.
                const QRectF box = rect(x + labelWidth, m_y, column - labelWidth - 3, 60);
                QRectF used = m_p.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, items.at(j).second);
                used.setHeight(qMax(used.height(), mm(7)));
                m_p.drawText(QRectF(box.topLeft(), QSizeF(box.width(), used.height())),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, items.at(j).second);
                // A row is as tall as its taller value, so a wrapped value on either side pushes
                // the next row down.
                rowHeight = qMax(rowHeight, used.height() / m_dpmm);
            }
            m_y += rowHeight + 1.5;
        }
    }

    // The pies side by side, each with its title above and its legend below.
    void charts(const QList<PieChart> &pies)
    {
        // With three pies the cells are 178 / 3 ≈ 59.3 mm and the pies 51.3 mm; with two the cells
        // are 89 mm and the pies are capped at 58 mm.
        const qreal cell = (m_width - 2 * kMargin) / pies.size();
        const qreal pie = qMin(cell - 8, 58.0);
        for (int i = 0; i < pies.size(); ++i) {
            const PieChart &shown = pies.at(i);
            const qreal x = kMargin + i * cell;
            m_p.setFont(font(11, true));
            m_p.setPen(kInk);
            m_p.drawText(rect(x, m_y, cell, 8), Qt::AlignCenter, shown.title);
            drawPie(shown, rect(x + (cell - pie) / 2, m_y + 9, pie, pie));
            for (int s = 0; s < 2; ++s) {
                // The legend starts 2 mm below the pie, which comes after the 9 mm title band, and
                // its two entries are 7 mm apart.
                const qreal ly = m_y + 11 + pie + s * 7;
                m_p.fillRect(rect(x + 10, ly + 1.5, 4, 4), QColor(QLatin1String(shown.colours[s])));
                m_p.setFont(font(10));
                m_p.setPen(kInk);
                m_p.drawText(rect(x + 16, ly, cell - 18, 7), Qt::AlignLeft | Qt::AlignVCenter,
                             shown.names[s] + QStringLiteral("  ") + shown.share.labels[s]);
            }
        }
        // The row's full height: title band, pie, gap, two legend lines and 4 mm of space below.
        m_y += 9 + pie + 2 + 2 * 7 + 4;
    }

    void footer(const QString &text, qreal pageHeight)
    {
        m_p.setFont(font(8));
        m_p.setPen(kGrey);
        // Placed at the bottom margin of the page, 281 mm down on A4, whatever the running
        // position is.
        m_p.drawText(rect(kMargin, pageHeight - kMargin, m_width - 2 * kMargin, 6), Qt::AlignRight | Qt::AlignVCenter,
                     text);
    }

private:
    // A pie of the report's charts, drawn by the chart library as vectors.
    void drawPie(const PieChart &shown, const QRectF &target)
    {
        // Once added, the chart belongs to the scene on the stack and the series to the chart, so
        // all of them are freed when the scene goes out of scope after rendering.
        QGraphicsScene scene;
        auto *chart = new QChart;
        chart->setBackgroundVisible(false);
        chart->setMargins(QMargins());
        chart->legend()->hide();
        auto *series = new QPieSeries;
        series->setPieSize(1.0);
        // font(1) only supplies the font families; the pixel size set next is measured against the
        // 240-unit source square, which is scaled into the target.
        QFont labelFont = font(1);
        labelFont.setPixelSize(18);
        labelFont.setBold(true);
        for (int s = 0; s < 2; ++s) {
            QPieSlice *slice = series->append(shown.share.labels[s], shown.share.values[s]);
            slice->setColor(QColor(QLatin1String(shown.colours[s])));
            slice->setBorderColor(Qt::white);
            slice->setLabelColor(kInk);
            slice->setLabelFont(labelFont);
            slice->setLabelPosition(QPieSlice::LabelInsideNormal);
            // An empty slice has no room for its "0%".
            slice->setLabelVisible(shown.share.values[s] > 0);
        }
        chart->addSeries(series);
        scene.addItem(chart);
        // The chart is laid out in a fixed 240 by 240 square and scaled into the target rectangle,
        // so it looks the same at any pie size and stays vector drawing.
        const QRectF source(0, 0, 240, 240);
        chart->setGeometry(source);
        scene.setSceneRect(source);
        // save and restore keep the antialiasing hint from carrying over to the text drawn
        // afterwards.
        m_p.save();
        m_p.setRenderHint(QPainter::Antialiasing);
        scene.render(&m_p, target, source);
        m_p.restore();
    }

    static constexpr qreal kMargin = 16;
    QPainter &m_p;
    qreal m_dpmm;
    qreal m_width;
    qreal m_y = kMargin;
};

QString measured(int value)
{
    // A negative value marks something the session did not measure; it shows as a dash instead of
    // a number.
    return value < 0 ? QStringLiteral("–") : QString::number(value);
}

} // namespace

// The start is parsed with the stored format and rewritten without separators; when it does not
// parse, only its digits are kept.
QString ReportExport::defaultFileName(const ST_TrainReport &report)
{
    QString start;
    const QDateTime startTime = QDateTime::fromString(report.startTimeStr, QLatin1String(kStartTimeFormat));
    if (startTime.isValid()) {
        start = startTime.toString(QStringLiteral("yyyyMMddhhmmss"));
    } else {
        for (const QChar c : report.startTimeStr) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                start += c;
        }
    }
    // The patient's name is made fit for a file name; the number is the report's patient number.
    QString name = fileNamePart(report.name) + QLatin1Char('-') + QString::number(report.ID);
    if (!start.isEmpty())
        name += QLatin1Char('-') + start;
    return name;
}

bool ReportExport::writePdf(QIODevice *device, const ST_TrainReport &report, const ST_ReportPdfOptions &options)
{
    const ST_TrainReport &r = report;
    // Written to memory first: the PDF writer does not tell when the device refuses bytes.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        // The writer and the painter live only inside this block, so the PDF is complete in pdf
        // before any byte reaches the device.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // With no page margins, painter coordinates start at the edge of the page; PageWriter
        // keeps its own 16 mm margin.
        writer.setPageMargins(QMarginsF());
        writer.setResolution(300);
        writer.setTitle(tr("上下肢主被动康复训练仪报告"));
        writer.setCreator(QCoreApplication::applicationName());
        // When the painter cannot start on the writer, no page is made and nothing is written to
        // the device.
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        const QSizeF pageMm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
        // 300 dots per inch divided by 25.4 mm per inch gives the dots per millimetre.
        PageWriter page(painter, writer.resolution() / 25.4, pageMm);

        if (!options.clinic.isEmpty())
            page.centred(options.clinic, 14, true, kInk, 9);
        page.centred(tr("上下肢主被动康复训练仪报告"), 18, true, kInk, 12);
        page.rule();

        page.section(tr("患者"));
        // An age outside 1 to 90 is shown as a dash instead of a number.
        const bool aged = r.age >= 1 && r.age <= 90;
        // Sex 1 is shown as female and every other value as male; an empty phone number or remark
        // shows a dash.
        page.pairs({
            {heading(tr("姓名：")), r.name},
            {tr("患者编号"), QString::number(r.ID)},
            {heading(tr("性别：")), r.sex == 1 ? tr("女") : tr("男")},
            {heading(tr("年龄：")), aged ? QString::number(r.age) : QStringLiteral("–")},
            {heading(tr("电话：")), r.phone.isEmpty() ? QStringLiteral("–") : r.phone},
            {heading(tr("备注：")), r.markMsg.isEmpty() ? QStringLiteral("–") : r.markMsg},
        });
        page.rule();

        page.section(tr("训练"));
        QList<QPair<QString, QString>> training{
            {tr("开始时间"), r.startTimeStr.isEmpty() ? QStringLiteral("–") : r.startTimeStr},
            {tr("训练时长"), RecordTexts::minutesSeconds(r.trainTime)},
            {tr("训练模式"), r.trainMode == 9 ? QString() : trainModeText(r.trainMode)},
            {heading(tr("训练部位：")), bodyPartText(r.bodyIndex)},
        };
        // The end reason is listed only when the report holds one.
        if (r.endReason.has_value())
            training.append({heading(tr("结束原因:")), sessionEndReasonText(r.endReason)});
        // The distance is the sum of the two lengths, rounded to whole metres; a sum that is not
        // finite, which llround cannot convert, shows 0.
        const double metres = double(r.upLimpLength) + double(r.downLimpLength);
        training.append(
            {tr("训练距离(m)"), std::isfinite(metres) ? QString::number(std::llround(metres)) : QStringLiteral("0")});
        training.append({tr("痉挛次数"), QString::number(r.spasmTimes)});
        training.append({tr("平均速度(r/min)"), measured(r.averageSpeed)});
        training.append({tr("最大速度(r/min)"), measured(r.maxSpeed)});
        if (options.resistance) {
            // Resistances keep up to six significant digits, so 2.5 shows as 2.5 and 3.0 as 3.
            training.append({tr("平均阻力(档)"), QString::number(double(r.averangeResistance), 'g', 6)});
            training.append({tr("最大阻力(档)"), QString::number(double(r.maxResistance), 'g', 6)});
        }
        page.pairs(training);
        page.rule();

        // The time and distance pies are always drawn, so the page has three pies with the balance
        // chart and two without it.
        QList<PieChart> charts;
        if (options.balance)
            charts.append(
                {tr("平衡度"), ReportShares::balance(r), {tr("左平衡"), tr("右平衡")}, {"#55ADF9", "#B4E2FE"}});
        charts.append(
            {tr("主被动时间占比"), ReportShares::time(r), {tr("主动时间"), tr("被动时间")}, {"#92AFF6", "#938BF6"}});
        charts.append({tr("主被动距离占比"),
                       ReportShares::distance(r),
                       {tr("主动距离"), tr("被动距离")},
                       {"#AAC204", "#D2E07E"}});
        page.charts(charts);
        // The export time uses the same format as the stored start times.
        page.footer(tr("导出时间：%1").arg(QDateTime::currentDateTime().toString(QLatin1String(kStartTimeFormat))),
                    pageMm.height());
        // end() finishes the PDF into the buffer; if it fails, the device is left untouched.
        if (!painter.end())
            return false;
    }
    // Any return other than the full size, including -1 on error, counts as failure.
    if (device->write(pdf) != pdf.size())
        return false;
    // For a file, the buffered bytes are flushed so that a failing write shows up here; any other
    // device counts as written once write returns.
    if (auto *file = qobject_cast<QFileDevice *>(device))
        return file->flush();
    return true;
}
