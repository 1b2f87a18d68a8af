#pragma once

namespace platform {

// Closes every file, socket and port a starting process handed on to this one beyond the standard
// input, output and error, so that a helper started by the program never keeps the program's
// ports or its single-instance marker alive. Returns how many were closed. Call first in main().
int closeInheritedHandles();

} // namespace platform
