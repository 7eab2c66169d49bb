#include "support/ShellUtils.h"

#include "platform/Platform.h"
#include "support/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString GetShellFolder(int id)
{
    return Platform::ShellFolder(id);
}

QString GetAppDataPath(const QString& subfolder, bool create)
{
    const QString base = GetShellFolder(sfRoamingAppData);
    if (base.isEmpty())
        return ProgramPath();
    const QString path = AddTrailingDelimiter(base) + subfolder;
    // An unusable profile must not leave the program without a folder for its files.
    if (create && !QDir().mkpath(path))
        return ProgramPath();
    return path;
}

QStringList GetProgramPaths(bool create)
{
    return {GetAppDataPath(AppSubFolder(), create),
            AddTrailingDelimiter(GetShellFolder(sfDocuments)),
            AddTrailingDelimiter(GetShellFolder(sfProgramFiles))};
}

int CreateShellLink(const QString& linkFile, const QString& target, const QString& arguments,
                    const QString& workFolder, const QString& description, bool runAsAdmin)
{
    // Autostart entries have no notion of elevation.
    Q_UNUSED(runAsAdmin);
    return Platform::WriteShortcut(linkFile, target, arguments, workFolder, description);
}

bool ReadShellLink(const QString& linkFile, TShellLinkInfo& info)
{
    return Platform::ReadShortcut(linkFile, info.Target, info.Arguments, info.WorkFolder,
                                  info.Description);
}

int RecycleDirectory(QWidget* owner, const QString& folder, const QString& title, bool allowUndo,
                     bool silent)
{
    // Neither way asks or shows progress here, so owner, title and silent have nothing to do.
    Q_UNUSED(owner);
    Q_UNUSED(title);
    Q_UNUSED(silent);
    if (allowUndo)
        return Platform::MoveToTrash(folder);

    const QString path = RemoveTrailingDelimiter(folder);
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return -1;
    // A link to a folder goes as a link; its target is not ours to delete.
    if (info.isSymLink())
        return QFile::remove(path) ? 0 : -2;
    if (!info.isDir() || QDir(path).isRoot())
        return -1;
    return QDir(path).removeRecursively() ? 0 : -2;
}
