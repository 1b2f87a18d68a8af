/*
 * Judges each decoded live record before it is shown or kept, returning one verdict per field:
 * frame size first, then balance range, power range and how far each distance may have grown since
 * the last frame. Between calls it keeps the accepted distance of each limb, with a count of
 * out-of-line readings, and a bitmask of warnings already written. reset clears both.
 */
#include "training/liveplausibility.h"

#include "comm/deviceprotocol.h"
#include "training/liverecord.h"

#include <QDebug>
#include <QtGlobal>
#include <cmath>

namespace {

constexpr int kFullBalance = 100;

bool shareInRange(int share)
{
    return share >= 0 && share <= kFullBalance;
}

} // namespace

LivePlausibility::Verdict LivePlausibility::check(int frameSize, const LiveRecord &record, int64_t msSinceLast)
{
    Verdict verdict;
    // A short frame fails every field at once, and the range checks below are skipped.
    if (frameSize < DeviceProtocol::kLiveFrameSize) {
        // Missing bytes would read as zeros: a speed of 0, a distance of 0.
        verdict.whole = false;
        verdict.balance = verdict.upPower = verdict.downPower = verdict.upLength = verdict.downLength = false;
        logOnce(ShortFrame, "live-data frame shorter than a whole record: not shown, not kept");
        return verdict;
    }
    if (!shareInRange(record.balanceSampleUp) || !shareInRange(record.balanceSampleDown)) {
        verdict.balance = false;
        logOnce(Balance, "balance outside 0..100 %: not shown, not kept");
    }
    // Powers outside 0 to kMaxPower are rejected side by side, each on its own.
    verdict.upPower = record.upPower >= 0 && record.upPower <= kMaxPower;
    verdict.downPower = record.downPower >= 0 && record.downPower <= kMaxPower;
    if (!verdict.upPower || !verdict.downPower)
        logOnce(Power, "power above what a crank can give: not shown");
    verdict.upLength = acceptDistance(m_up, record.upLength, msSinceLast);
    verdict.downLength = acceptDistance(m_down, record.downLength, msSinceLast);
    if (!verdict.upLength || !verdict.downLength)
        logOnce(DistanceJump, "distance jump no crank can make: not shown, not kept");
    return verdict;
}

bool LivePlausibility::acceptDistance(Distance &distance, double metres, int64_t msSinceLast)
{
    // A negative accepted value marks no count held yet: the first reading is taken as is.
    if (distance.accepted < 0.0) {
        distance.accepted = metres;
        return true;
    }
    // Negative elapsed time counts as 0, and kMinAllowedStepMetres sets a floor even for frames
    // that arrive back to back. If allowed were 2 m with 10 m accepted, 11 m passes, while 9 m or
    // 13 m is rejected.
    const double allowed =
        qMax(kMinAllowedStepMetres, kMaxMetresPerSecond * double(qMax<int64_t>(msSinceLast, 0)) / 1000.0);
    const double step = metres - distance.accepted;
    if (step >= 0.0 && step <= allowed) {
        distance.accepted = metres;
        distance.outOfLine = 0;
        return true;
    }
    // Out of line with the accepted count: taken as the new count only once it holds steadily.
    const bool agrees =
        distance.outOfLine > 0 && metres >= distance.lastOutOfLine && metres - distance.lastOutOfLine <= allowed;
    distance.outOfLine = agrees ? distance.outOfLine + 1 : 1;
    distance.lastOutOfLine = metres;
    // After kNewBaselineAfter readings in a row that agree, the new count replaces the accepted
    // one.
    if (distance.outOfLine >= kNewBaselineAfter) {
        qWarning().noquote()
            << QStringLiteral("live data: the trainer's distance count started over at %1 m").arg(metres);
        distance.accepted = metres;
        distance.outOfLine = 0;
        return true;
    }
    return false;
}

void LivePlausibility::logOnce(Kind kind, const char *what)
{
    // Each kind warns once until reset clears the mask.
    if (m_logged & kind)
        return;
    m_logged |= kind;
    qWarning().noquote() << QStringLiteral("live data:") << QLatin1String(what);
}

void LivePlausibility::reset()
{
    m_up = Distance();
    m_down = Distance();
    m_logged = 0;
}
