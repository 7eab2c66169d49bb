// Known folders on Linux and other freedesktop.org systems.
#include "platform/Platform.h"
#include "platform/ShellUtils.h"

#include "platform/posix/PosixPaths.h"
#include "support/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <dirent.h>
#include <unistd.h>

namespace Platform {

using Posix::WithoutTrailingSlash;

QString StandardFolder(QStandardPaths::StandardLocation location)
{
    // The environment is read on every call: HOME and the XDG variables may change at run time.
    // The configuration folder is the one the program keeps its own files in, which ignores a
    // relative XDG_CONFIG_HOME as the base directory rules say.
    if (location == QStandardPaths::GenericConfigLocation)
        return RoamingAppDataFolder();
    return WithoutTrailingSlash(QStandardPaths::writableLocation(location));
}

QString AutostartFolder()
{
    return RoamingAppDataFolder() + QStringLiteral("/autostart");
}

QString ProgramFilesFolder()
{
    return QStringLiteral("/opt");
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

bool CanListFolder(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

} // namespace Platform

QStringList GetProgramPaths(bool create)
{
    return {GetAppDataPath(AppSubFolder(), create),
            AddTrailingDelimiter(Platform::StandardFolder(QStandardPaths::DocumentsLocation)),
            AddTrailingDelimiter(Platform::ProgramFilesFolder())};
}
