/*
 * String helpers that build, split and test paths under a chosen style: backslash for Windows,
 * slash for POSIX. A few helpers also check the disk, namely FileExists, DirectoryExists and
 * GetExistingParentPath. Path comparisons go through SamePath, which ignores case for both styles.
 * ProgramPath and ProgramName are computed on their first call and then kept. GetAppDataPath
 * builds on RoamingAppDataFolder and falls back to ProgramPath when no folder can be had.
 */
#include "support/PathUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool IsPosix(TPathStyle style)
{
    return style == TPathStyle::Posix;
}

// The drive of an absolute path: "C:" or "\\server\share" for Windows, the root "/" for POSIX;
// empty when the path has none.
QString ExtractDrive(const QString& path, TPathStyle style)
{
    // A POSIX path has no drive letters, so only the root counts as its drive.
    if (IsPosix(style))
        return path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    // Any path whose second character is ':' has the first two characters as its drive: "C:\x"
    // gives "C:".
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        return path.left(2);
    if (path.startsWith(QLatin1String("\\\\"))) {
        // \\server\share: up to the delimiter after the share name.
        const qsizetype afterServer = path.indexOf(QLatin1Char('\\'), 2);
        if (afterServer < 0)
            return path;
        // "\\srv\share\dir" gives "\\srv\share"; "\\srv\share" or "\\srv" alone is its own drive.
        const qsizetype afterShare = path.indexOf(QLatin1Char('\\'), afterServer + 1);
        return afterShare < 0 ? path : path.left(afterShare);
    }
    return {};
}

// Index of the last "." that follows the last delimiter, or -1.
qsizetype ExtensionDot(const QString& name, TPathStyle style)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot inside a folder name is no extension: for Windows, "a.b\c" has its dot at 1 and its
    // last delimiter at 3, so it gives -1. Without any delimiter, lastIndexOf gives -1, and any
    // dot passes.
    if (dot < 0 || dot < name.lastIndexOf(PathDelimiter(style)))
        return -1;
    return dot;
}

// "/a//" gives "/a"; the root stays "/".
QString WithoutTrailingSlashes(QString path)
{
    // The size > 1 test keeps the root "/" from being chopped to empty.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QChar PathDelimiter(TPathStyle style)
{
    return IsPosix(style) ? QLatin1Char('/') : QLatin1Char('\\');
}

QString AddTrailingDelimiter(const QString& path, TPathStyle style)
{
    // An empty path stays empty rather than becoming a lone delimiter, so it cannot turn into the
    // root.
    if (path.isEmpty() || path.endsWith(PathDelimiter(style)))
        return path;
    return path + PathDelimiter(style);
}

QString RemoveTrailingDelimiter(const QString& path, TPathStyle style)
{
    // The POSIX root is its own drive; without its delimiter it would be no path at all.
    if (IsPosix(style) && path == QLatin1String("/"))
        return path;
    // Only one delimiter is removed: "C:\a\\" gives "C:\a\".
    if (path.endsWith(PathDelimiter(style)))
        return path.left(path.size() - 1);
    return path;
}

bool IsAbsolutePath(const QString& path, TPathStyle style)
{
    if (IsPosix(style))
        return path.startsWith(QLatin1Char('/'));
    // Any ':' counts, so "x:y" and "\a" are absolute here too.
    return !path.isEmpty()
        && (path.startsWith(QLatin1Char('\\')) || path.contains(QLatin1Char(':')));
}

QString GetExtension(const QString& name, TPathStyle style)
{
    const qsizetype dot = ExtensionDot(name, style);
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString RemoveExtension(const QString& name, TPathStyle style)
{
    const qsizetype dot = ExtensionDot(name, style);
    return dot < 0 ? name : name.left(dot);
}

QString AddPath(const QString& folder, const QString& name, TPathStyle style)
{
    if (name.isEmpty())
        return folder;
    if (folder.isEmpty())
        return name;
    return AddTrailingDelimiter(folder, style) + name;
}

QString MakeFileName(const QString& folder, const QString& name, const QString& defaultExt,
                     TPathStyle style)
{
    const QString ext = defaultExt.startsWith(QLatin1Char('.')) ? defaultExt.mid(1) : defaultExt;
    QString result = name;
    // The default extension is added only when the name has no '.' anywhere, folder part included.
    // For example, folder "C:\docs", name "report" and ".txt" give "C:\docs\report.txt".
    if (!result.contains(QLatin1Char('.')) && !ext.isEmpty())
        result += QLatin1Char('.') + ext;
    // For Windows this repeats the IsAbsolutePath test; an absolute name ignores the folder.
    const bool absolute = IsPosix(style) ? IsAbsolutePath(result, style)
                                         : result.contains(QLatin1Char(':'))
                                               || result.startsWith(QLatin1Char('\\'));
    if (absolute || folder.isEmpty())
        return result;
    return AddTrailingDelimiter(folder, style) + result;
}

QString InsertNameSuffix(const QString& path, const QString& suffix, TPathStyle style)
{
    const QString ext = GetExtension(path, style);
    // A name ending in '.' has an empty extension, so its dot is lost: "file." with "-1" gives
    // "file-1".
    QString result = RemoveExtension(path, style) + suffix;
    if (!ext.isEmpty())
        result += QLatin1Char('.') + ext;
    return result;
}

QString ShortenPath(const QString& path, int maxLength, TPathStyle style)
{
    // A path of exactly maxLength characters still goes on to be shortened.
    if (maxLength <= 3 || path.size() < maxLength)
        return path;
    const QChar delim = PathDelimiter(style);
    const QString tail = QStringLiteral("...") + path.right(maxLength - 2);
    // p0 and p1 are the zero-based positions of the delimiters that open the part cut out
    // and the last name kept.
    const qsizetype p1 = path.lastIndexOf(delim, path.size() - 2);
    if (p1 < 0)
        return tail;
    // Starting with the delimiter nearest to p1 keeps as much of the start as fits; each step
    // moves one component further left, down to position 0.
    for (qsizetype p0 = p1 > 0 ? path.lastIndexOf(delim, p1 - 1) : -1; p0 >= 0;
         p0 = p0 > 0 ? path.lastIndexOf(delim, p0 - 1) : -1) {
        // The result is p0 + 1 leading characters, three dots and size - p1 trailing ones. For
        // "/home/user/docs/file.txt" (24 characters) with maxLength 20, p1 is 15; p0 = 10 needs
        // 23, and p0 = 5 needs 18, giving "/home/.../file.txt".
        if (path.size() - p1 + p0 + 4 <= maxLength)
            return path.left(p0 + 1) + QStringLiteral("...") + path.mid(p1);
    }
    // With no delimiter, or no cut short enough, the result is the three dots and the last
    // maxLength - 2 characters.
    return tail;
}

QString GetParentDir(const QString& path, TPathStyle style)
{
    if (IsPosix(style) && path == QLatin1String("/"))
        return path;
    const QChar delim = PathDelimiter(style);
    // Only one trailing delimiter is dropped before the search.
    const QString s = path.endsWith(delim) ? path.left(path.size() - 1) : path;
    const qsizetype last = s.lastIndexOf(delim);
    if (last > 0)
        return s.left(last);
    // The root is the drive of a POSIX path: /home gives /.
    if (last == 0 && IsPosix(style))
        return QStringLiteral("/");
    // A Windows path with no delimiter past its start comes back unchanged: "C:" gives "C:", and
    // "\a" gives "\a". GetExistingParentPath relies on this to stop climbing.
    return s;
}

bool IsSubPath(const QString& folder, const QString& path, TPathStyle style)
{
    if (folder.isEmpty())
        return false;
    // Both sides get a delimiter, so "C:\ab" is not below "C:\a", while "C:\a" is below itself.
    return AddTrailingDelimiter(path, style)
        .startsWith(AddTrailingDelimiter(folder, style), Qt::CaseInsensitive);
}

QString MakeRelativePath(const QString& base, const QString& path, TPathStyle style)
{
    const QString baseDir = AddTrailingDelimiter(base, style);
    if (SamePath(baseDir, AddTrailingDelimiter(path, style)))
        return {};
    if (IsSubPath(base, path, style))
        return path.mid(baseDir.size());
    return path;
}

QString MakeAbsolutePath(const QString& base, const QString& path, TPathStyle style)
{
    if (IsAbsolutePath(path, style))
        return path;
    // An empty base gets no delimiter, so the path stays relative.
    return AddTrailingDelimiter(base, style) + path;
}

QString GetExistingParentPath(const QString& path, const QString& defaultPath, TPathStyle style)
{
    if (path.isEmpty() || !IsAbsolutePath(path, style))
        return defaultPath;
    if (DirectoryExists(path))
        return path;
    if (!IsPosix(style) && path.startsWith(QLatin1String("\\\\")))
        return defaultPath;
    const QString drive = ExtractDrive(path, style);
    QString candidate = path;
    // DirectoryExists is tested before the drive check, so an existing drive such as "C:" is
    // itself a valid answer.
    while (!candidate.isEmpty() && !DirectoryExists(candidate)) {
        if (!drive.isEmpty() && SamePath(candidate, drive)) {
            candidate.clear();
        } else {
            // A path without a drive ("\a\b", "x:y") ends at a parent that no longer changes.
            const QString parent = GetParentDir(candidate, style);
            if (parent == candidate)
                candidate.clear();
            else
                candidate = parent;
        }
    }
    return candidate.isEmpty() ? defaultPath : candidate;
}

bool IsNormalDirName(const QString& name)
{
    return name != QLatin1String(".") && name != QLatin1String("..");
}

QString ExtractFilePath(const QString& fileName, TPathStyle style)
{
    const qsizetype pos = fileName.lastIndexOf(PathDelimiter(style));
    // The delimiter is kept: "C:\a\f.txt" gives "C:\a\".
    return pos < 0 ? QString() : fileName.left(pos + 1);
}

QString ExtractFileName(const QString& fileName, TPathStyle style)
{
    // With no delimiter, lastIndexOf gives -1 and the whole name is returned.
    return fileName.mid(fileName.lastIndexOf(PathDelimiter(style)) + 1);
}

bool FileExists(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    const QFileInfo info(fileName);
    return info.exists() && !info.isDir();
}

bool DirectoryExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool SamePath(const QString& a, const QString& b)
{
    // Case is ignored for POSIX paths as well.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString ExecutableFile()
{
    // The link works before a QCoreApplication exists; systems without it have Qt's answer.
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    // symLinkTarget is empty when the link does not exist; Qt's path then needs a running
    // application object.
    if (!target.isEmpty())
        return target;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return {};
}

const QString& ProgramPath()
{
    // Computed on the first call only; later changes to the running file are not seen.
    static const QString path = AddTrailingDelimiter(
        QDir::toNativeSeparators(QFileInfo(ExecutableFile()).absolutePath()));
    return path;
}

const QString& ProgramName()
{
    // "prog.exe" gives "prog".
    static const QString name = RemoveExtension(QFileInfo(ExecutableFile()).fileName());
    return name;
}

QString& AppSubFolder()
{
    // A mutable reference: callers may assign the folder, and GetProgramPaths reads it.
    static QString folder;
    return folder;
}

QString RoamingAppDataFolder()
{
    // Qt's configuration folder is $XDG_CONFIG_HOME, else ~/.config, on freedesktop systems.
    // Qt takes a relative XDG_CONFIG_HOME as it is; the base directory rules say to ignore it.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // An empty location is not absolute either, so it also falls back to ~/.config.
    if (!QDir::isAbsolutePath(folder))
        return WithoutTrailingSlashes(QDir::homePath()) + QStringLiteral("/.config");
    return WithoutTrailingSlashes(folder);
}

QString GetAppDataPath(const QString& subfolder, bool create)
{
    const QString base = RoamingAppDataFolder();
    if (base.isEmpty())
        return ProgramPath();
    // Base "/home/u/.config" with subfolder "x" gives "/home/u/.config/x". mkpath also succeeds
    // when the folder already exists.
    const QString path = AddTrailingDelimiter(base) + subfolder;
    // An unusable profile must not leave the program without a folder for its files.
    if (create && !QDir().mkpath(path))
        return ProgramPath();
    return path;
}
