#include "platform/inheritedhandles.h"

namespace platform {

int closeInheritedHandles()
{
    // A child gets only the handles its parent made inheritable, and the program makes none: its
    // files, sockets and serial ports are opened without inheritance. Nothing to close here.
    return 0;
}

} // namespace platform
