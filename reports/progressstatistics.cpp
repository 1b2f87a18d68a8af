/*
 * Works out a patient's trend from stored session reports. startOf reads each report's start text
 * and is the one source of dates for select, summary and chartTime. select narrows a history to
 * the chosen sessions. value turns one report into one number per measure, or none. quarterChange
 * compares the means of the first and last quarter of those numbers. title, noun, unit, valueText,
 * arrowText and sentence turn measures and changes into interface text.
 */
#include "reports/progressstatistics.h"

#include "database/trainrecord.h"

#include <algorithm>
#include <cmath>

namespace {
// Session counts kept by Range::Last10 and Range::Last30 in select.
constexpr int kFewSessions = 10;
constexpr int kManySessions = 30;
constexpr int kDaysPerWeek = 7;
// Below this many days a period is told in days, from it in weeks.
constexpr int kWeeksFrom = 14;
// A change smaller than this (in percent) is "about the same".
constexpr double kSteadyPercent = 0.5;

// Plain mean of values[from, from + count); callers must pass count of 1 or more, since 0 would
// divide by zero.
double mean(const QList<double> &values, int from, int count)
{
    double sum = 0;
    for (int i = from; i < from + count; ++i)
        sum += values.at(i);
    return sum / count;
}
} // namespace

QDateTime ProgressStatistics::startOf(const ST_TrainReport &report)
{
    // Read digit by digit: the charts ask for thousands of starts, and the general parser is slow.
    const QString &s = report.startTimeStr;
    // The fast path only takes the exact "yyyy-MM-dd HH:mm:ss" shape of 19 characters; anything
    // else goes to QDateTime::fromString below.
    bool plain = s.size() == 19 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')
                 && s.at(10) == QLatin1Char(' ') && s.at(13) == QLatin1Char(':') && s.at(16) == QLatin1Char(':');
    // The lambda clears plain on the first non-digit and returns 0, so one bad field sends the
    // whole text to the slow parser.
    const auto number = [&s, &plain](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const QChar c = s.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                plain = false;
                return 0;
            }
            n = n * 10 + (c.unicode() - '0');
        }
        return n;
    };
    if (plain) {
        const QDate day(number(0, 4), number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2));
        // plain is checked again because the number calls above may have cleared it; an impossible
        // date such as month 13 also falls through to the parser, which then yields an invalid
        // QDateTime.
        if (plain && day.isValid() && time.isValid())
            return QDateTime(day, time, Qt::UTC);
    }
    QDateTime parsed = QDateTime::fromString(s, QLatin1String(kStartTimeFormat));
    // Marking the result UTC keeps the stored wall-clock fields as they are, with no zone or
    // daylight rule applied.
    parsed.setTimeSpec(Qt::UTC);
    return parsed;
}

qint64 ProgressStatistics::chartTime(const ST_TrainReport &report, qint64 localOffsetMs)
{
    const QDateTime start = startOf(report);
    // startOf treats the wall clock as UTC, so subtracting the zone's offset gives the true epoch
    // time. For example, 08:00 stored in a zone 8 h ahead of UTC becomes 00:00 UTC.
    return start.isValid() ? start.toMSecsSinceEpoch() - localOffsetMs : 0;
}

QList<ST_TrainReport> ProgressStatistics::select(const QList<ST_TrainReport> &history, const Selection &selection)
{
    QList<ST_TrainReport> chosen;
    for (const ST_TrainReport &report : history) {
        // Limb and mode filters come first, so the last-10 and last-30 counts apply to the
        // matching sessions only.
        if (selection.limb >= 0 && report.bodyIndex != selection.limb)
            continue;
        if (!selection.modes.isEmpty() && !selection.modes.contains(report.trainMode))
            continue;
        if (selection.range == Range::Dates) {
            const QDate day = startOf(report).date();
            // Only the Dates range drops reports whose start does not parse; an invalid from or to
            // leaves that side open.
            if (!day.isValid() || (selection.from.isValid() && day < selection.from)
                || (selection.to.isValid() && day > selection.to))
                continue;
        }
        chosen << report;
    }
    const int keep = selection.range == Range::Last10   ? kFewSessions
                     : selection.range == Range::Last30 ? kManySessions
                                                        : chosen.size();
    // Keeps the tail of the filtered list. For example, 25 matches with Last10 gives mid(15), the
    // last 10; with fewer than 10 matches all of them are kept.
    return chosen.mid(std::max(0, int(chosen.size()) - keep));
}

std::optional<double> ProgressStatistics::value(const ST_TrainReport &r, int measure)
{
    switch (measure) {
    // A limb that was not trained has no distance, not a distance of 0.
    case UpperDistance:
        // bodyIndex 1 has no upper distance, and 0 and 3 have no lower distance; every other index
        // reports the stored length.
        return r.bodyIndex == 1 ? std::nullopt : std::optional<double>(r.upLimpLength);
    case LowerDistance:
        return r.bodyIndex == 0 || r.bodyIndex == 3 ? std::nullopt : std::optional<double>(r.downLimpLength);
    case TrainMinutes:
        // Stored in seconds and charted in minutes; this measure always has a value.
        return r.trainTime / 60.0;
    case AverageSpeed:
        // A negative speed marks a session without live data.
        return r.averageSpeed >= 0 ? std::optional<double>(r.averageSpeed) : std::nullopt;
    case MaxSpeed:
        return r.maxSpeed >= 0 ? std::optional<double>(r.maxSpeed) : std::nullopt;
    case AveragePower:
        return r.averagePower ? std::optional<double>(*r.averagePower) : std::nullopt;
    case Work:
        return r.work ? std::optional<double>(*r.work) : std::nullopt;
    case AverageResistance:
        // Resistance always has a value, even for older reports.
        return double(r.averangeResistance);
    case ActiveShare: {
        // Emergency reports keep no active or passive time: no share rather than 0 %.
        const int both = r.activeTime + r.passiveTime;
        return both > 0 ? std::optional<double>(100.0 * r.activeTime / both) : std::nullopt;
    }
    case Asymmetry:
        // -1 marks a balance that was never measured.
        if (r.leftBalance < 0 || r.rightBalance < 0 || r.leftBalance + r.rightBalance == 0)
            return std::nullopt;
        return double(std::abs(r.leftBalance - r.rightBalance));
    case Spasms:
        return double(r.spasmTimes);
    default:
        break;
    }
    // Any measure past Spasms is read as an FES channel index; an index outside the channels, or a
    // channel with no stored current, gives none.
    const int channel = measure - FesCurrentFirst;
    if (channel >= 0 && channel < ST_TrainReport::kFesChannels && r.fesCurrent[size_t(channel)])
        return double(*r.fesCurrent[size_t(channel)]);
    return std::nullopt;
}

// Used to tell whether a measure is worth charting for these sessions at all.
bool ProgressStatistics::hasAny(const QList<ST_TrainReport> &sessions, int measure)
{
    return std::any_of(sessions.begin(), sessions.end(),
                       [measure](const ST_TrainReport &r) { return value(r, measure).has_value(); });
}

ProgressStatistics::Summary ProgressStatistics::summary(const QList<ST_TrainReport> &sessions)
{
    Summary s;
    s.sessions = sessions.size();
    QDate first;
    QDate last;
    for (const ST_TrainReport &r : sessions) {
        // Negative durations add nothing to the total.
        s.totalSeconds += std::max(r.trainTime, 0);
        const QDate day = startOf(r).date();
        if (!day.isValid())
            continue;
        if (!first.isValid() || day < first)
            first = day;
        if (!last.isValid() || day > last)
            last = day;
    }
    // Span is counted in calendar days of the valid starts only; with no parsable start it is 0.
    s.spanDays = first.isValid() ? int(first.daysTo(last)) : 0;
    // The weeks the range touches, the last session's week whole: weekly sessions make 1.
    const double weeks = (s.spanDays + kDaysPerWeek) / double(kDaysPerWeek);
    // For example, three weekly sessions span 14 days, giving weeks of 21 / 7 = 3 and perWeek of
    // 1. A single day gives weeks of 1.
    s.perWeek = s.sessions / weeks;
    return s;
}

ProgressStatistics::Change ProgressStatistics::quarterChange(const QList<ST_TrainReport> &sessions, int measure)
{
    QList<double> values;
    for (const ST_TrainReport &r : sessions) {
        // Sessions without the measure are skipped, so the quarters are counted over measured
        // values only.
        if (const auto v = value(r, measure))
            values << *v;
    }
    Change c;
    if (values.size() < 2)
        return c;
    // A quarter is at least one value. For example, 2 values compare the first with the last, and
    // 9 values compare the means of values 0–1 with values 7–8.
    const int quarter = std::max(1, int(values.size()) / 4);
    c.comparable = true;
    c.first = mean(values, 0, quarter);
    c.last = mean(values, values.size() - quarter, quarter);
    if (c.first != 0) {
        // Divides by the absolute first mean so that the sign follows the change even when the
        // means are negative. For example, a first mean of 10 and a last mean of 13.4 gives +34 %.
        c.percent = (c.last - c.first) / std::abs(c.first) * 100.0;
        c.direction = std::abs(*c.percent) < kSteadyPercent ? 0 : (*c.percent > 0 ? 1 : -1);
    } else {
        // A first mean of 0 has no percentage; the direction then follows only the sign of the
        // last mean.
        c.direction = c.last > 0 ? 1 : (c.last < 0 ? -1 : 0);
    }
    return c;
}

bool ProgressStatistics::endedEarly(const ST_TrainReport &report)
{
    // Reports without an end reason never count as ended early.
    if (!report.endReason)
        return false;
    switch (*report.endReason) {
    case SessionEndReason::Emergency:
    case SessionEndReason::TrainerLinkLost:
    case SessionEndReason::FesLinkLost:
    case SessionEndReason::GameEnded:
        return true;
    default:
        return false;
    }
}

QString ProgressStatistics::title(int measure)
{
    switch (measure) {
    case UpperDistance:
        return tr("上肢距离 (m)");
    case LowerDistance:
        return tr("下肢距离 (m)");
    case TrainMinutes:
        return tr("训练时间 (min)");
    case AverageSpeed:
        return tr("平均速度 (r/min)");
    case MaxSpeed:
        return tr("最大速度 (r/min)");
    case AveragePower:
        return tr("平均功率 (W)");
    case Work:
        return tr("做功 (kJ)");
    case AverageResistance:
        return tr("平均阻力 (档)");
    case ActiveShare:
        return tr("主动时间占比 (%)");
    case Asymmetry:
        return tr("左右不对称 (%)");
    case Spasms:
        return tr("痉挛次数");
    default:
        // FES channels share one translated pattern, with the channel's name filled in.
        return tr("通道 %1 平均电流 (mA)").arg(fesChannelName(measure - FesCurrentFirst));
    }
}

QString ProgressStatistics::noun(int measure)
{
    switch (measure) {
    case UpperDistance:
        return tr("每次训练的上肢距离");
    case LowerDistance:
        return tr("每次训练的下肢距离");
    case TrainMinutes:
        return tr("每次训练的时间");
    case AverageSpeed:
        return tr("平均速度");
    case MaxSpeed:
        return tr("最大速度");
    case AveragePower:
        return tr("平均功率");
    case Work:
        return tr("每次训练的做功");
    case AverageResistance:
        return tr("平均阻力");
    case ActiveShare:
        return tr("主动时间占比");
    case Asymmetry:
        return tr("左右不对称");
    case Spasms:
        return tr("每次训练的痉挛次数");
    default:
        return tr("通道 %1 的平均电流").arg(fesChannelName(measure - FesCurrentFirst));
    }
}

QString ProgressStatistics::unit(int measure)
{
    switch (measure) {
    case UpperDistance:
    case LowerDistance:
        return QStringLiteral("m");
    case TrainMinutes:
        return QStringLiteral("min");
    case AverageSpeed:
    case MaxSpeed:
        return QStringLiteral("r/min");
    case AveragePower:
        return QStringLiteral("W");
    case Work:
        return QStringLiteral("kJ");
    case AverageResistance:
        return tr("档");
    case ActiveShare:
    case Asymmetry:
        return QStringLiteral("%");
    case Spasms:
        return QString();
    default:
        return QStringLiteral("mA");
    }
}

QString ProgressStatistics::valueText(int measure, const std::optional<double> &v, bool withUnit)
{
    if (!v)
        return QStringLiteral("–");
    // Work, minutes and resistance show one decimal; every other measure shows whole numbers. A
    // missing value shows a dash.
    const int decimals = (measure == Work || measure == TrainMinutes || measure == AverageResistance) ? 1 : 0;
    const QString number = QString::number(*v, 'f', decimals);
    const QString u = withUnit ? unit(measure) : QString();
    // Spasms have no unit, so only the number is shown.
    return u.isEmpty() ? number : number + QLatin1Char(' ') + u;
}

QString ProgressStatistics::arrowText(const Change &c)
{
    const QString arrow = c.direction > 0   ? QStringLiteral("↑")
                          : c.direction < 0 ? QStringLiteral("↓")
                                            : QStringLiteral("→");
    if (!c.percent)
        return arrow;
    // The percentage is rounded from its absolute value; the arrow carries the sign.
    return QStringLiteral("%1 %2 %").arg(arrow).arg(qRound(std::abs(*c.percent)));
}

QString ProgressStatistics::sentence(int measure, const Change &c, int spanDays)
{
    if (!c.comparable)
        return QString();
    // The period is in days below 14 and in rounded weeks from there on. For example, 20 days is
    // qRound(2.86), so 3 weeks.
    const QString period = spanDays < 1            ? tr("在同一天内")
                           : spanDays < kWeeksFrom ? tr("在最近%1天内").arg(spanDays)
                                                   : tr("在最近%1周内").arg(qRound(spanDays / double(kDaysPerWeek)));
    const QString what = noun(measure);
    if (c.direction == 0)
        return tr("%1%2基本不变").arg(what, period);
    // Without a percentage (the first quarter was 0), the sentence names the last mean instead.
    if (!c.percent)
        return tr("%1%2从 0 上升到 %3").arg(what, period, valueText(measure, c.last));
    const QString percent = QString::number(qRound(std::abs(*c.percent)));
    return c.direction > 0 ? tr("%1%2上升了 %3 %").arg(what, period, percent)
                           : tr("%1%2下降了 %3 %").arg(what, period, percent);
}

QString ProgressStatistics::durationText(qint64 seconds)
{
    // Leftover seconds are dropped. For example, 3725 s is 62 min, shown as 1 h 2 min, and 59 s
    // shows as 0 min.
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return tr("%1 分钟").arg(minutes);
    return tr("%1 小时 %2 分钟").arg(minutes / 60).arg(minutes % 60);
}
