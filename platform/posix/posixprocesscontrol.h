#pragma once

#include "platform/processcontrol.h"

namespace platform {

// Processes by id through signals and /proc: SIGTERM, then SIGKILL after the grace time.
class PosixProcessControl : public ProcessControl
{
public:
    std::uint64_t startTimeOf(std::int64_t pid) const override;
    bool end(std::int64_t pid, std::uint64_t startTime, int graceMs) override;

private:
    // Waits up to ms for the process to be gone; true when it is.
    bool waitGone(std::int64_t pid, std::uint64_t startTime, int ms) const;
};

} // namespace platform
