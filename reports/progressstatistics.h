#pragma once

#include "database/trainreport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A patient's trend across sessions: which stored reports a choice of range, limb and mode
// takes, the value of each measure per session, the summary and the change between the first
// and the last quarter of the range, with the sentence that tells it. No widgets.
class ProgressStatistics
{
    Q_DECLARE_TR_FUNCTIONS(ProgressStatistics)
public:
    enum Measure {
        UpperDistance,
        LowerDistance,
        TrainMinutes,
        AverageSpeed,
        MaxSpeed,
        AveragePower,
        Work,
        AverageResistance,
        ActiveShare,
        Asymmetry,
        Spasms,
        FesCurrentFirst, // channel A1; the eight channels follow in order
        MeasureCount = FesCurrentFirst + ST_TrainReport::kFesChannels
    };
    enum class Range { Last10, Last30, All, Dates };

    struct Selection
    {
        Range range = Range::Last10;
        QDate from; // Dates only, both days included
        QDate to;
        int limb = -1;    // bodyIndex, -1 every limb
        QList<int> modes; // trainMode numbers, empty every mode
    };

    struct Change
    {
        bool comparable = false;       // two sessions or more have the measure
        double first = 0;              // mean of the first quarter
        double last = 0;               // mean of the last quarter
        std::optional<double> percent; // none when the first quarter is 0
        int direction = 0;             // 1 rose, -1 fell, 0 about the same
    };

    struct Summary
    {
        int sessions = 0;
        qint64 totalSeconds = 0;
        double perWeek = 0;
        int spanDays = 0; // from the first session's day to the last's
    };

    // The start of a report as the wall-clock time it was stored with (kept in UTC terms, so
    // that no time zone is looked up); invalid when its text does not parse.
    static QDateTime startOf(const ST_TrainReport &report);
    // The start as the charts' time axis takes it: milliseconds since the epoch of that wall-clock
    // time in a zone localOffsetMs ahead of UTC; 0 when the text does not parse.
    static qint64 chartTime(const ST_TrainReport &report, qint64 localOffsetMs);
    // The reports that the choice takes from a history ordered by start, in that order: limb and
    // mode first, then the last 10 or 30 of those, all of them, or those of the days chosen.
    static QList<ST_TrainReport> select(const QList<ST_TrainReport> &history, const Selection &selection);

    // A session's value of the measure; none when it was not measured (older reports, no live
    // data, a channel that was off).
    static std::optional<double> value(const ST_TrainReport &report, int measure);
    static bool hasAny(const QList<ST_TrainReport> &sessions, int measure);

    static Summary summary(const QList<ST_TrainReport> &sessions);
    static Change quarterChange(const QList<ST_TrainReport> &sessions, int measure);

    // Ended by an emergency stop, a lost link or the game's end: marked on the charts.
    static bool endedEarly(const ST_TrainReport &report);

    // In the interface's language: the chart title with its unit, what one session's value is
    // called in a sentence, the measure's unit, and the plain sentence of a change.
    static QString title(int measure);
    static QString noun(int measure);
    static QString unit(int measure);
    static QString sentence(int measure, const Change &change, int spanDays);
    // "↑ 34 %", "↓ 12 %", "→ 0 %", or the arrow alone without a percentage.
    static QString arrowText(const Change &change);
    static QString valueText(int measure, const std::optional<double> &value, bool withUnit = true);
    static QString durationText(qint64 seconds);
};
