#pragma once
// Path helpers shared by the POSIX implementation files of the platform layer.
#include <QString>

namespace Platform::Posix {

// "/a//" gives "/a"; the root stays "/".
inline QString WithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace Platform::Posix
