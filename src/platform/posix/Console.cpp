// Console windows: a program started here writes to the terminal it was started from, if any,
// and has no console window of its own. The display windows go to.
#include "platform/Platform.h"

namespace Platform {

bool HasConsoleWindow()
{
    return false;
}

bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
}

} // namespace Platform
