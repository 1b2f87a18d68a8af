#pragma once

#include <array>
#include <cstdint>

struct ST_BicycleParam;
struct ST_PatientMsg;
struct ST_TrainReport;

// The statistics of one training session and the rules that fill its report. The samples are
// kept as running sums, so a session of any length takes the same memory.
class TrainingStatistics
{
public:
    // Empties the samples (each showing of the page).
    void clear();

    // One sampled live-data record: the two balance bytes and the faster limb's speed.
    // A balance the machine cannot have measured (balanceKnown false) is left out.
    void addLiveSample(int upBalance, int downBalance, int fastestSpeed, bool balanceKnown = true);
    // The shown resistance, once per count-down tick.
    void addResistance(int level);

    // One second trained with this live power (W, both limbs together).
    void addPowerSecond(int watts);
    // One second of stimulation: the current (mA) of a channel that is on (index 0..7).
    void addChannelSecond(int index, int milliamps);

    int balanceCount() const { return m_balanceCount; }
    int speedCount() const { return m_speedCount; }
    int resistanceCount() const { return m_resistanceCount; }

    // The end-of-session values: balance by limb, resistance and speed. Without samples the
    // resistance and speed values are the shown ones, and the balance stays as it is. Mean power
    // and work need seconds with power, a channel's mean current seconds with that channel on;
    // otherwise they stay null.
    void apply(ST_TrainReport &report, int limb, int shownSpeed, int shownResistance) const;

    // The patient and parameter fields of a new session's report.
    static void fillFromParameters(ST_TrainReport &report, const ST_PatientMsg &patient, const ST_BicycleParam &param);
    // One second trained at the machine's stage: the training time and the active or passive time.
    static void countSecond(ST_TrainReport &report, int stage, int currentSpeed, int shownSpeed);

private:
    int64_t m_upBalanceSum = 0;
    int64_t m_downBalanceSum = 0;
    int m_balanceCount = 0;
    int64_t m_speedSum = 0;
    int m_speedMax = 0;
    int m_speedCount = 0;
    int64_t m_resistanceSum = 0;
    int m_resistanceMax = 0;
    int m_resistanceMin = 0;
    int m_resistanceCount = 0;
    int64_t m_energyJ = 0; // watt-seconds
    int m_powerSeconds = 0;
    std::array<int64_t, 8> m_currentSum{};
    std::array<int, 8> m_currentSeconds{};
};
