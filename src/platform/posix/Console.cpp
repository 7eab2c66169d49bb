// Console windows: a program started here writes to the terminal it was started from, if any,
// and has no console window of its own.
#include "platform/Platform.h"

namespace Platform {

bool HasConsoleWindow()
{
    return false;
}

} // namespace Platform
