// Deleting folders on Linux and other freedesktop.org systems: to the freedesktop trash, or
// for good.
#include "platform/Platform.h"
#include "platform/ShellUtils.h"

#include "platform/posix/PosixPaths.h"
#include "support/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool IsDirLink(const QFileInfo& info)
{
    return info.isSymLink() && info.isDir();
}

void DeleteFolder(const QString& dir, bool deleteIt, TDeleteCount& Count)
{
    // Folders copied from a CD are read-only; their entries could not go otherwise.
    QFile::setPermissions(dir, QFileInfo(dir).permissions() | QFile::WriteOwner
                                   | QFile::ReadOwner | QFile::ExeOwner);
    QDir folder(dir);
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QFileInfoList others;
    for (const QFileInfo& entry : entries) {
        if (!IsNormalDirName(entry.fileName()))
            continue;
        if (IsDirLink(entry)) {
            // A link leads out of the folder: it goes, its target stays.
            if (QFile::remove(entry.filePath()))
                ++Count.Dirs;
            else
                ++Count.Errors;
        } else if (entry.isDir()) {
            DeleteFolder(entry.filePath(), true, Count);
        } else {
            others.append(entry);
        }
    }
    bool allDeleted = true;
    for (const QFileInfo& entry : others) {
        // Archive only: nothing read-only stands in the way.
        if (!entry.isSymLink())
            QFile::setPermissions(entry.filePath(),
                                  entry.permissions() | QFile::WriteOwner | QFile::WriteUser);
        if (QFile::remove(entry.filePath())) {
            ++Count.Files;
        } else {
            ++Count.Errors;
            allDeleted = false;
        }
    }
    if (!allDeleted || !deleteIt)
        return;
    if (QDir().rmdir(dir))
        ++Count.Dirs;
    else
        ++Count.Errors;
}

} // namespace

namespace Platform {

int MoveToTrash(const QString& folder)
{
    const QString path = Posix::WithoutTrailingSlash(folder);
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return -1;
    // Without the data folder Qt 6.4 cannot make the home trash and moves the folder into
    // ./files of the current folder instead, reporting success.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        return -2;
    if (!QFile::moveToTrash(path))
        return -3;
    if (QFileInfo::exists(path))
        return -4;
    return 0;
}

} // namespace Platform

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

void DeleteTree(const QString& Root, const QString& Sub, bool DeleteRoot, TDeleteCount& Count)
{
    const QString root = RemoveTrailingDelimiter(Root);
    const QString dir = Sub.isEmpty() ? root : root + PathDelimiter() + Sub;
    const QFileInfo info(dir);
    if (IsDirLink(info)) {
        // The folder given is itself a link: the link goes, never what it points to.
        if (Sub.isEmpty() && !DeleteRoot)
            return;
        if (QFile::remove(dir))
            ++Count.Dirs;
        else
            ++Count.Errors;
        return;
    }
    if (!info.isDir())
        return;
    DeleteFolder(dir, !Sub.isEmpty() || DeleteRoot, Count);
}
