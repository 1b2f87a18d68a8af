#include "platform/ownerfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool fail(std::string *error, const std::string &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool makeOwnerOnlyFile(const std::string &path, std::string *error)
{
    // Created with the mode already right: no moment in which another user could open it. A
    // pipe must not block the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // A file its owner made unreadable can still be set right by name.
        const int err = errno;
        struct stat info = {};
        if (err == EACCES && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
            && ::chmod(path.c_str(), S_IRUSR | S_IWUSR) == 0)
            return true;
        return fail(error, path + ": " + std::strerror(err));
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(error, path + ": " + std::strerror(err));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(error, path + ": not a regular file");
    }
    const bool restricted = (info.st_mode & 07777) == (S_IRUSR | S_IWUSR) || ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    const int err = errno;
    ::close(fd);
    if (!restricted)
        return fail(error, path + ": " + std::strerror(err));
    if (error)
        error->clear();
    return true;
}

} // namespace platform
