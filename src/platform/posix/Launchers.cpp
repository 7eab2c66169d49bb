// Launchers of catalogue entries on Linux and other freedesktop.org systems: an XDG desktop
// entry in the user's applications folder, so that the entry appears in the desktop's menu and
// search, with its picture as PNG in the user's hicolor icon theme folders.
#include "platform/Platform.h"
#include "platform/posix/DesktopEntry.h"
#include "platform/posix/PosixPaths.h"

#include "support/FileIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Platform {

namespace {

// The sizes of the hicolor theme's application icon folders.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 96, 128, 256};

// $XDG_DATA_HOME, or ~/.local/share; read on every call.
QString DataHome()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (!data.isEmpty() && QDir::isAbsolutePath(data))
        return Posix::WithoutTrailingSlash(data);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString IconFile(const QString& id, int size)
{
    return QStringLiteral("%1/icons/hicolor/%2x%2/apps/%3.png").arg(DataHome()).arg(size).arg(id);
}

bool RemoveIcons(const QString& id)
{
    bool removed = true;
    for (const int size : LauncherIconSizes()) {
        const QString file = IconFile(id, size);
        if (QFileInfo::exists(file) && !QFile::remove(file))
            removed = false;
    }
    return removed;
}

[[noreturn]] void Fail(const QString& fileName, const QString& reason)
{
    throw EFileError(QCoreApplication::translate("Launchers", "Error writing to \"%1\"")
                         .arg(QDir::toNativeSeparators(fileName)),
                     fileName, reason);
}

} // namespace

std::span<const int> LauncherIconSizes()
{
    return IconSizes;
}

QString DesktopLauncherFile(const QString& id)
{
    return DataHome() + QStringLiteral("/applications/") + id + QStringLiteral(".desktop");
}

QString WriteDesktopLauncher(const TDesktopLauncher& launcher)
{
    using Posix::EscapeDesktopValue;
    const QString file = DesktopLauncherFile(launcher.Id);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        Fail(file, QString());

    // A picture of another size may be left from before.
    RemoveIcons(launcher.Id);
    QString iconFile;
    if (!launcher.Icon.Png.isEmpty()) {
        iconFile = IconFile(launcher.Id, launcher.Icon.Size);
        if (!QDir().mkpath(QFileInfo(iconFile).absolutePath()))
            Fail(iconFile, QString());
        QString reason;
        if (!TryWriteFileAtomic(iconFile, launcher.Icon.Png, &reason))
            Fail(iconFile, reason);
    }

    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + EscapeDesktopValue(launcher.Name) + QLatin1Char('\n');
    // Desktops show the comment as a tooltip; one equal to the name says nothing.
    if (!launcher.Comment.isEmpty() && launcher.Comment != launcher.Name)
        text += QStringLiteral("Comment=") + EscapeDesktopValue(launcher.Comment)
            + QLatin1Char('\n');
    text += QStringLiteral("Exec=")
        + EscapeDesktopValue(Posix::ExecLine(launcher.Program, launcher.Arguments))
        + QLatin1Char('\n');
    if (!iconFile.isEmpty())
        text += QStringLiteral("Icon=") + EscapeDesktopValue(iconFile) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\nCategories=Game;\n");

    QString reason;
    if (!TryWriteFileAtomic(file, text.toUtf8(), &reason))
        Fail(file, reason);
    return file;
}

bool RemoveDesktopLauncher(const QString& id)
{
    const QString file = DesktopLauncherFile(id);
    const bool launcherGone = !QFileInfo::exists(file) || QFile::remove(file);
    return RemoveIcons(id) && launcherGone;
}

} // namespace Platform
