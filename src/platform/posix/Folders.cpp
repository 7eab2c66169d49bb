// Known folders on Linux and other freedesktop.org systems.
#include "platform/Platform.h"
#include "platform/ShellUtils.h"

#include "platform/posix/PosixPaths.h"
#include "support/PathUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace Platform {

using Posix::WithoutTrailingSlash;

QString ShellFolder(int id)
{
    // The environment is read on every call: HOME and the XDG variables may change at run time.
    switch (id) {
    case 5:
        return WithoutTrailingSlash(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    case 7: return RoamingAppDataFolder() + QStringLiteral("/autostart");
    case 26: return RoamingAppDataFolder();
    case 38: return QStringLiteral("/opt");
    default: return {};
    }
}

QString LocalAppDataFolder()
{
    return WithoutTrailingSlash(QDir::homePath());
}

QString DosBoxConfigSubFolder()
{
    return QStringLiteral(".dosbox/");
}

QString DosBoxExeName()
{
    return QStringLiteral("dosbox");
}

QString NetworkFolder()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStringLiteral("/run/user/") + QString::number(getuid());
    const QString folder = WithoutTrailingSlash(runtime) + QStringLiteral("/gvfs");
    return QFileInfo(folder).isDir() ? folder : QString();
}

} // namespace Platform

QString GetShellFolder(int id)
{
    return Platform::ShellFolder(id);
}

QStringList GetProgramPaths(bool create)
{
    return {GetAppDataPath(AppSubFolder(), create),
            AddTrailingDelimiter(GetShellFolder(sfDocuments)),
            AddTrailingDelimiter(GetShellFolder(sfProgramFiles))};
}
