/*
 * Turns a list of sessions into CSV bytes and into a one-page A4 PDF, and builds the default file
 * name for an export. csv writes a header row, then one row per session in the same column order,
 * with each field passed through quoted. writePdf draws the title, header and summary lines from
 * the top down and hands the area left over to the caller's chart callback. The PDF is made fully
 * in memory before any byte is written to the device.
 */
#include "reports/progressexport.h"

#include "app/configmanager.h"

#include "database/trainrecord.h"
#include "reports/progressstatistics.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileDevice>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {
// At 300 dpi the painter's units are dots at that resolution, while fonts are given in points.
constexpr int kPdfResolution = 300;
// The same margin in millimetres on all four sides.
constexpr qreal kMarginMm = 12;

QString quoted(const QString &field)
{
    // A field that a spreadsheet would run as a formula is kept as text.
    QString text = field;
    // A leading =, +, - or @ gets an apostrophe: "=1+1" becomes "'=1+1".
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.at(0)))
        text.prepend(QLatin1Char('\''));
    // Quoting is added only when a comma, quote or line break is present; inner quotes are
    // doubled, so a"b,c becomes "a""b,c".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString number(double value)
{
    // Seven significant digits: 12.3456789 becomes 12.34568.
    return QString::number(value, 'g', 7);
}

QString optionalNumber(const std::optional<float> &value)
{
    return value ? number(double(*value)) : QString();
}

QString measured(int value)
{
    // A negative value means not measured and gives an empty cell.
    return value < 0 ? QString() : QString::number(value);
}

QString fileNamePart(QString text)
{
    // Characters refused in file names, and control characters, become underscores: "A/B" becomes
    // "A_B".
    static const QString kRefused = QStringLiteral("\\/:*?\"<>|");
    for (QChar &c : text) {
        if (c < QLatin1Char(' ') || kRefused.contains(c))
            c = QLatin1Char('_');
    }
    return text;
}

QString dayOf(const QString &start)
{
    // A start string that does not parse with kStartTimeFormat gives an empty day, which
    // defaultFileName then leaves out.
    const QDateTime time = QDateTime::fromString(start, QLatin1String(kStartTimeFormat));
    return time.isValid() ? time.toString(QStringLiteral("yyyyMMdd")) : QString();
}
} // namespace

QByteArray ProgressExport::csv(const QList<ST_TrainReport> &sessions)
{
    QStringList header{tr("开始时间"),
                       tr("患者编号"),
                       tr("姓名"),
                       tr("性别"),
                       tr("电话"),
                       tr("年龄"),
                       tr("训练模式"),
                       tr("训练部位"),
                       tr("备注"),
                       tr("训练时间(s)"),
                       tr("左平衡(%)"),
                       tr("右平衡(%)"),
                       tr("上肢距离(m)"),
                       tr("下肢距离(m)"),
                       tr("主动时间(s)"),
                       tr("被动时间(s)"),
                       tr("痉挛次数"),
                       tr("最大阻力(档)"),
                       tr("平均阻力(档)"),
                       tr("最小阻力(档)"),
                       tr("平均速度(r/min)"),
                       tr("最大速度(r/min)"),
                       tr("结束原因"),
                       tr("平均功率(W)"),
                       tr("做功(kJ)")};
    // Channel columns follow the fixed ones, as each row appends its fesCurrent values after the
    // fixed fields.
    for (int i = 0; i < ST_TrainReport::kFesChannels; ++i)
        header << tr("通道%1平均电流(mA)").arg(fesChannelName(i));

    for (QString &field : header)
        field = quoted(field);
    QStringList lines{header.join(QLatin1Char(','))};
    for (const ST_TrainReport &r : sessions) {
        const QDateTime start = ProgressStatistics::startOf(r);
        // The wall-clock time as stored: no zone is claimed.
        QStringList row{start.isValid() ? start.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) : r.startTimeStr,
                        QString::number(r.ID),
                        r.name,
                        r.sex == 1 ? tr("女") : tr("男"),
                        r.phone,
                        QString::number(r.age),
                        trainModeText(r.trainMode),
                        bodyPartText(r.bodyIndex),
                        r.markMsg,
                        QString::number(r.trainTime),
                        measured(r.leftBalance),
                        measured(r.rightBalance),
                        number(double(r.upLimpLength)),
                        number(double(r.downLimpLength)),
                        QString::number(r.activeTime),
                        QString::number(r.passiveTime),
                        QString::number(r.spasmTimes),
                        number(double(r.maxResistance)),
                        number(double(r.averangeResistance)),
                        number(double(r.minResistance)),
                        measured(r.averageSpeed),
                        measured(r.maxSpeed),
                        sessionEndReasonText(r.endReason),
                        optionalNumber(r.averagePower),
                        optionalNumber(r.work)};
        for (const auto &current : r.fesCurrent)
            row << optionalNumber(current);
        for (QString &field : row)
            field = quoted(field);
        lines << row.join(QLatin1Char(','));
    }
    // Rows are joined with CRLF, the last one ended too, and a fixed three-byte prefix goes before
    // the UTF-8 text.
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + QByteArray("\r\n");
}

bool ProgressExport::writePdf(QIODevice *device, const Page &page,
                              const std::function<void(QPainter *, const QRectF &)> &drawCharts)
{
    // Made in memory first: the PDF writer does not tell when the device refuses bytes.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(kPdfResolution);
        writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
        writer.setTitle(page.title);
        QPainter painter;
        // If the painter cannot start, false is returned before anything reaches the device.
        if (!painter.begin(&writer))
            return false;
        // The printable area inside the margins, in device dots.
        const QRectF area(QPointF(0, 0), QSizeF(painter.viewport().size()));
        qreal y = 0;
        // Each line draws word-wrapped text at y and moves y down by the wrapped height, at least
        // one line spacing so an empty text still leaves a gap.
        const auto line = [&](const QString &text, qreal points, bool bold) {
            QFont font = painter.font();
            font.setPointSizeF(points);
            font.setBold(bold);
            painter.setFont(font);
            const QFontMetricsF metrics(font, &writer);
            const QRectF box(0, y, area.width(), area.height() - y);
            const QRectF used = painter.boundingRect(box, Qt::TextWordWrap, text);
            painter.drawText(box, Qt::TextWordWrap, text);
            y += std::max(used.height(), metrics.lineSpacing());
        };
        line(page.title, 16, true);
        for (const QString &text : page.header)
            line(text, 10, false);
        // A gap of 1 % of the page height between blocks.
        y += area.height() * 0.01;
        for (const QString &text : page.summary)
            line(text, 9, false);
        y += area.height() * 0.01;
        // Charts get whatever height remains; they are skipped when the text already fills the
        // page.
        if (drawCharts && y < area.height())
            drawCharts(&painter, QRectF(0, y, area.width(), area.height() - y));
        // end() finishes the PDF into the buffer; a failure returns false.
        if (!painter.end())
            return false;
    }
    // A short write to the device fails the export.
    if (device->write(pdf) != pdf.size())
        return false;
    // Files are flushed so that errors in buffered writes show up here.
    if (auto *file = qobject_cast<QFileDevice *>(device))
        return file->flush();
    return true;
}

QString ProgressExport::defaultFileName(const QString &name, int patientId, const QString &firstStart,
                                        const QString &lastStart)
{
    // The pattern is name-number-progress-first-last; when both ends fall on the same day only one
    // date appears, and an unparseable end is left out.
    QString result = fileNamePart(name) + QLatin1Char('-') + QString::number(patientId) + QStringLiteral("-progress");
    const QString first = dayOf(firstStart);
    const QString last = dayOf(lastStart);
    if (!first.isEmpty())
        result += QLatin1Char('-') + first;
    if (!last.isEmpty() && last != first)
        result += QLatin1Char('-') + last;
    return result;
}

QString ProgressExport::clinicName()
{
    // The clinic name comes from the application configuration.
    return ConfigManager::getInstance()->getClinicName();
}
