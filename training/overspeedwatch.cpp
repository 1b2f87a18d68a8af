/*
 * feed() runs once per record and poll() runs from a timer, and both share the time of the first
 * fast record, a saturating count of fast records and a flag that lets the stop go out only once;
 * reset() clears all three.
 */
#include "training/overspeedwatch.h"

OverSpeedWatch::Action OverSpeedWatch::feed(int fastest, bool promptOpen, int64_t nowMs)
{
    // Any slow record ends the whole spell, even after the stop went out, and asks for the prompt
    // to close.
    if (fastest < kTopSpeed) {
        reset();
        return Action::ClosePrompt;
    }
    if (m_firstFastMs < 0)
        m_firstFastMs = nowMs;
    // Saturates while the prompt stays open, so the count cannot overflow.
    if (m_count <= kFastRecordsTolerated)
        ++m_count;
    // The time check comes first, so a stop that is due takes priority over a count-based opening;
    // after each opening the count starts again from zero.
    const Action due = poll(promptOpen, nowMs);
    if (due != Action::None)
        return due;
    if (m_count > kFastRecordsTolerated && !promptOpen) {
        m_count = 0;
        return Action::OpenPrompt;
    }
    return Action::None;
}

OverSpeedWatch::Action OverSpeedWatch::poll(bool promptOpen, int64_t nowMs)
{
    if (m_firstFastMs < 0 || m_stopped)
        return Action::None;
    const int64_t fastFor = nowMs - m_firstFastMs;
    if (fastFor >= kStopAfterMs) {
        m_stopped = true;
        return Action::Stop;
    }
    if (fastFor >= kPromptAfterMs && !promptOpen) {
        m_count = 0;
        return Action::OpenPrompt;
    }
    return Action::None;
}

int64_t OverSpeedWatch::msUntilStop(int64_t nowMs) const
{
    if (m_firstFastMs < 0)
        return -1;
    // First fast at 1000 ms, now 3500 ms: 2500 ms left; at 6000 ms or later: 0.
    const int64_t left = kStopAfterMs - (nowMs - m_firstFastMs);
    return left > 0 ? left : 0;
}

void OverSpeedWatch::reset()
{
    m_count = 0;
    m_firstFastMs = -1;
    m_stopped = false;
}
