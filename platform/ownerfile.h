#pragma once

#include <string>

namespace platform {

// Makes a regular file readable and writable by its owner only (mode 0600; on Windows an access
// list of its own that names only the current user), creating it empty, already restricted,
// when it does not exist. Files holding patients' data or the operator's password get this
// before anything is written into them. A folder, a device or a pipe at the path is left alone
// and reported. False with the reason in *error (when given) when it cannot be done. The path
// is UTF-8 on Windows and in the file-name encoding elsewhere.
bool makeOwnerOnlyFile(const std::string &path, std::string *error = nullptr);

} // namespace platform
