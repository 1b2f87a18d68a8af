#pragma once

#include "platform/lasterror.h"

#include <cstdint>
#include <memory>

namespace platform {

// Other processes of this user, named by their id: whether one still runs, and ending it. A
// process is known by its id together with its start time, so that an id the system hands to a
// new process later is never taken for the old one. Plain std types so the Windows side compiles
// without Qt.
class ProcessControl : public LastError
{
public:
    virtual ~ProcessControl() = default;

    // The start time of the running process with this id, as an opaque non-zero value; 0 when no
    // such process runs (an ended process that nobody has reaped yet counts as gone).
    virtual std::uint64_t startTimeOf(std::int64_t pid) const = 0;

    // Ends the process if it is still the one that started at startTime: on POSIX it is asked to
    // end and, still there after graceMs, killed; on Windows it is terminated at once. True when it
    // is gone afterwards, also when it had ended before; false with the reason in lastError().
    virtual bool end(std::int64_t pid, std::uint64_t startTime, int graceMs) = 0;
};

std::unique_ptr<ProcessControl> makeProcessControl();

} // namespace platform
