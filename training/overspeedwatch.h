#pragma once

#include <cstdint>

// Watches the limb speeds for over-speed and says when the over-speed prompt opens or closes and
// when the training must stop. The stop is counted in time from the first fast record, so that
// it comes as soon at a slow record rate as at a fast one.
class OverSpeedWatch
{
public:
    static constexpr int kTopSpeed = 100;
    // The prompt opens on the record after this many fast records in a row...
    static constexpr int kFastRecordsTolerated = 40;
    // ...or once the speed has been too high this long, whichever comes first.
    static constexpr int kPromptAfterMs = 1000;
    // The stop goes out this long after the first fast record, unless a slow record came first.
    static constexpr int kStopAfterMs = 5000;

    enum class Action {
        None,
        OpenPrompt,  // start the prompt's count-down
        ClosePrompt, // stop and close the prompt (harmless when it is not open)
        Stop         // the speed stayed too high: stop the training (once per fast spell)
    };

    // fastest: the larger of the two limb speeds of one record; nowMs: a steady clock.
    Action feed(int fastest, bool promptOpen, int64_t nowMs);
    // Records counted alone, as at a constant clock.
    Action feed(int fastest, bool promptOpen)
    {
        return feed(fastest, promptOpen, m_firstFastMs < 0 ? 0 : m_firstFastMs);
    }
    // The time runs without records too: what is due now.
    Action poll(bool promptOpen, int64_t nowMs);
    // Time left until the stop; -1 when the speed is not too high.
    int64_t msUntilStop(int64_t nowMs) const;
    bool isFast() const { return m_firstFastMs >= 0; }
    void reset();
    int count() const { return m_count; }

private:
    int m_count = 0;
    int64_t m_firstFastMs = -1;
    bool m_stopped = false;
};
