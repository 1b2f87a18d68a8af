#pragma once

#include <QByteArray>
#include <cstdint>

struct LiveRecord;

// Says which values of a live-data record a trainer can really have reported. The others are
// neither shown as if true nor kept for the report, and each kind is logged once per session.
class LivePlausibility
{
public:
    // No patient's crank gives more; above it the value is a fault of the line or the firmware.
    static constexpr int kMaxPower = 1000; // W
    // The distance may grow this fast at most, with at least this step allowed between records.
    static constexpr double kMaxMetresPerSecond = 10.0;
    static constexpr double kMinAllowedStepMetres = 3.0;
    // Out-of-line distances that agree with each other this many times in a row are a new count
    // (the trainer was restarted), not a jump.
    static constexpr int kNewBaselineAfter = 3;

    enum Kind : unsigned { ShortFrame = 1, Balance = 2, Power = 4, DistanceJump = 8 };

    struct Verdict
    {
        bool whole = true; // the frame carries the whole record
        bool balance = true;
        bool upPower = true;
        bool downPower = true;
        bool upLength = true;
        bool downLength = true;
    };

    // frameSize: the bytes the frame had; msSinceLast: time since the previous record (-1: none).
    Verdict check(int frameSize, const LiveRecord &record, int64_t msSinceLast);
    // A new session: distances start over, every kind may be logged again.
    void reset();
    unsigned loggedKinds() const { return m_logged; }

private:
    struct Distance
    {
        double accepted = -1.0;
        int outOfLine = 0;
        double lastOutOfLine = -1.0;
    };
    bool acceptDistance(Distance &distance, double metres, int64_t msSinceLast);
    void logOnce(Kind kind, const char *what);

    Distance m_up;
    Distance m_down;
    unsigned m_logged = 0;
};
