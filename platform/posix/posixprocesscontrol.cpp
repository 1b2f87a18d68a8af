#include "platform/posix/posixprocesscontrol.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kPollMs = 5;
// After SIGKILL the system takes the process away at once; this only bounds the wait for it.
constexpr int kKillWaitMs = 500;

// A process id that names exactly one other process: kill() takes 0 and negative ids as whole
// process groups, and this process and init are never to be ended.
bool singleOtherProcess(std::int64_t pid)
{
    return pid > 1 && pid != std::int64_t(::getpid()) && pid == std::int64_t(pid_t(pid));
}

} // namespace

std::uint64_t PosixProcessControl::startTimeOf(std::int64_t pid) const
{
    if (pid <= 0)
        return 0;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return 0;
    // The command name in parentheses may hold spaces and parentheses: fields follow the last ')'.
    const std::string::size_type close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    fields >> state;
    if (state == "Z" || state == "X")
        return 0;
    std::string skipped;
    for (int field = 4; field < 22 && fields >> skipped; ++field) {
    }
    std::uint64_t startTime = 0;
    fields >> startTime;
    // A process that started in the system's first clock tick still counts as running.
    return fields ? startTime + 1 : 0;
}

bool PosixProcessControl::waitGone(std::int64_t pid, std::uint64_t startTime, int ms) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (startTimeOf(pid) == startTime) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return true;
}

bool PosixProcessControl::end(std::int64_t pid, std::uint64_t startTime, int graceMs)
{
    if (!singleOtherProcess(pid))
        return fail("process id " + std::to_string(pid) + " is not one other process");
    if (startTime == 0 || startTimeOf(pid) != startTime)
        return succeed();
    if (::kill(pid_t(pid), SIGTERM) != 0 && errno != ESRCH)
        return fail(std::string("SIGTERM: ") + std::strerror(errno));
    if (waitGone(pid, startTime, graceMs))
        return succeed();
    if (::kill(pid_t(pid), SIGKILL) != 0 && errno != ESRCH)
        return fail(std::string("SIGKILL: ") + std::strerror(errno));
    if (waitGone(pid, startTime, kKillWaitMs))
        return succeed();
    return fail("still running " + std::to_string(graceMs + kKillWaitMs) + " ms after SIGTERM and SIGKILL");
}

std::unique_ptr<ProcessControl> makeProcessControl()
{
    return std::make_unique<PosixProcessControl>();
}

} // namespace platform
