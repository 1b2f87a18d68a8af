#include "platform/inheritedhandles.h"

#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace platform {

int closeInheritedHandles()
{
    // The open descriptors are listed first: closing while reading the folder would disturb it.
    std::vector<int> inherited;
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return 0;
    const int own = ::dirfd(folder);
    while (const dirent *entry = ::readdir(folder)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd > STDERR_FILENO && fd != own)
            inherited.push_back(int(fd));
    }
    ::closedir(folder);
    for (int fd : inherited)
        ::close(fd);
    return int(inherited.size());
}

} // namespace platform
