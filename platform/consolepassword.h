#pragma once

#include <string>

namespace platform {

// Reads one line from standard input; when that is a terminal, the typed text is not shown.
// False at the end of input. The trailing line break is dropped.
bool readConsolePassword(std::string *line);

} // namespace platform
