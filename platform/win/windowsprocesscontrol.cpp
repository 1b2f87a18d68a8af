/*
 * Looks up and ends processes by id through handles opened with OpenProcess. A process is
 * identified by its 64-bit creation time, which end compares with the value startTimeOf gave
 * earlier before terminating, so an id reused by a newer process is left alone. Every handle
 * opened is closed before returning.
 */
#include "platform/win/windowsprocesscontrol.h"

#include <string>
#include <windows.h>

namespace platform {

namespace {

// Still running: a process that ended keeps its handle, signalled, until the last one closes.
bool running(HANDLE process)
{
    return WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

std::uint64_t creationTime(HANDLE process)
{
    FILETIME created = {};
    FILETIME exited = {};
    FILETIME kernel = {};
    FILETIME user = {};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    // The two 32-bit halves join into one value: high 0x1 and low 0x2 give 0x100000002.
    return (std::uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

bool validId(std::int64_t pid)
{
    // Ids outside 1..0xFFFFFFFF do not fit a DWORD, and this process's own id is refused.
    return pid > 0 && pid <= std::int64_t(0xFFFFFFFFu) && DWORD(pid) != GetCurrentProcessId();
}

} // namespace

std::uint64_t WindowsProcessControl::startTimeOf(std::int64_t pid) const
{
    if (pid <= 0 || pid > std::int64_t(0xFFFFFFFFu))
        return 0;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return 0;
    const std::uint64_t created = running(process) ? creationTime(process) : 0;
    CloseHandle(process);
    return created;
}

bool WindowsProcessControl::end(std::int64_t pid, std::uint64_t startTime, int graceMs)
{
    if (!validId(pid))
        return fail("process id " + std::to_string(pid) + " is not one other process");
    HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process) {
        if (GetLastError() == ERROR_INVALID_PARAMETER)
            return succeed(); // no such process any more
        return fail("OpenProcess, error " + std::to_string(GetLastError()));
    }
    // Nothing is terminated when no start time was recorded, the process already ended or its
    // creation time differs; each counts as already gone.
    if (startTime == 0 || !running(process) || creationTime(process) != startTime) {
        CloseHandle(process);
        return succeed();
    }
    if (!TerminateProcess(process, 1)) {
        const std::string error = "TerminateProcess, error " + std::to_string(GetLastError());
        CloseHandle(process);
        return fail(error);
    }
    // A negative grace becomes 0, which only checks whether it has already ended.
    const bool gone = WaitForSingleObject(process, DWORD(graceMs > 0 ? graceMs : 0)) == WAIT_OBJECT_0;
    CloseHandle(process);
    if (!gone)
        return fail("still running " + std::to_string(graceMs) + " ms after TerminateProcess");
    return succeed();
}

std::unique_ptr<ProcessControl> makeProcessControl()
{
    return std::make_unique<WindowsProcessControl>();
}

} // namespace platform
