#pragma once

#include "platform/processcontrol.h"

namespace platform {

// Processes by id through process handles: the creation time tells a process from a later one
// with the same id, and TerminateProcess ends it (Windows has no polite request to a process
// without a window).
class WindowsProcessControl : public ProcessControl
{
public:
    std::uint64_t startTimeOf(std::int64_t pid) const override;
    bool end(std::int64_t pid, std::uint64_t startTime, int graceMs) override;
};

} // namespace platform
