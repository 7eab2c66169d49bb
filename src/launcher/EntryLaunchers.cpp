/*
 * Derives a stable launcher id from the catalogue file and the entry name. Creating, checking,
 * updating and removing launchers all find their file through that id. Launchers are written with
 * the "--run" command line built here. Renames and removals are passed to the platform's launcher
 * functions, so a launcher follows its entry.
 */
#include "launcher/EntryLaunchers.h"

#include "catalogue/CatalogueFile.h"
#include "platform/ShellUtils.h"
#include "support/PathUtils.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Letters of the name kept in the id, for people looking at the folder.
constexpr qsizetype MaxIdNameLength = 32;

QString FullPath(const QString& fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

bool IsDefaultCatalogue(const QString& catalogueFile)
{
    const QString defaultFile = GetIniName({}, GetAppDataPath(AppSubFolder(), false));
    return FullPath(defaultFile) == FullPath(catalogueFile);
}

} // namespace

QString EntryLauncherId(const QString& catalogueFile, const QString& name)
{
    QString readable;
    // Trace for "My Game 2!": "my", "my-", "my-game", "my-game-", "my-game-2", then "my-game-2-".
    // Other characters become one dash, and leading ones are dropped. The 32-character cap counts
    // the dashes too.
    for (const QChar c : name.toLower()) {
        if (readable.size() >= MaxIdNameLength)
            break;
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            readable += c;
        else if (!readable.isEmpty() && !readable.endsWith(QLatin1Char('-')))
            readable += QLatin1Char('-');
    }
    // A name with no ASCII letter or digit leaves readable empty, giving "tarvik-" followed by the
    // hash alone.
    if (!readable.isEmpty() && !readable.endsWith(QLatin1Char('-')))
        readable += QLatin1Char('-');
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(FullPath(catalogueFile).toUtf8());
    // The zero byte keeps the path and name apart, so that "a" plus "bc" does not hash like "ab"
    // plus "c".
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(name.toUtf8());
    // The 12 hex digits are the first 6 bytes of the SHA-256 digest.
    return QStringLiteral("tarvik-") + readable
        + QString::fromLatin1(hash.result().toHex().left(12));
}

QString LauncherProgram()
{
    const QString self = ExecutableFile();
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("tarvik"));
    // Canonical paths resolve symlinks, so a link on PATH to this program still gives "tarvik".
    if (!onPath.isEmpty() && !self.isEmpty()
        && QFileInfo(onPath).canonicalFilePath() == QFileInfo(self).canonicalFilePath())
        return QStringLiteral("tarvik");
    return self;
}

Platform::TDesktopLauncher EntryLauncher(const TDosBoxApp& app, const Platform::TLauncherIcon& icon,
                                         const QString& catalogueFile, const QString& program)
{
    Platform::TDesktopLauncher launcher;
    launcher.Id = EntryLauncherId(catalogueFile, app.AppName);
    launcher.Name = app.AppName;
    launcher.Comment = app.Description;
    launcher.Program = program;
    // Without "--ini" the launched program opens its default catalogue.
    if (!IsDefaultCatalogue(catalogueFile))
        launcher.Arguments << QStringLiteral("--ini") << FullPath(catalogueFile);
    launcher.Arguments << QStringLiteral("--run") << app.AppName;
    launcher.Icon = icon;
    return launcher;
}

QString CreateEntryLauncher(const TDosBoxApp& app, const Platform::TLauncherIcon& icon,
                            const QString& catalogueFile)
{
    return Platform::WriteDesktopLauncher(
        EntryLauncher(app, icon, catalogueFile, LauncherProgram()));
}

bool HasEntryLauncher(const QString& catalogueFile, const QString& name)
{
    return QFileInfo::exists(
        Platform::DesktopLauncherFile(EntryLauncherId(catalogueFile, name)));
}

void UpdateEntryLauncher(const QString& catalogueFile, const QString& oldName,
                         const TDosBoxApp& app, const Platform::TLauncherIcon& icon)
{
    if (!HasEntryLauncher(catalogueFile, oldName))
        return;
    const QString oldId = EntryLauncherId(catalogueFile, oldName);
    // When the id is unchanged, the launcher file is simply overwritten. When it differs, the old
    // file is removed before the new one is written.
    if (oldId != EntryLauncherId(catalogueFile, app.AppName))
        Platform::RemoveDesktopLauncher(oldId);
    CreateEntryLauncher(app, icon, catalogueFile);
}

void RemoveEntryLauncher(const QString& catalogueFile, const QString& name,
                         const TAppList& remaining)
{
    // An entry with the same name shares the id, and therefore the launcher file, so the file is
    // kept.
    for (const auto& app : remaining)
        if (app->AppName == name)
            return;
    Platform::RemoveDesktopLauncher(EntryLauncherId(catalogueFile, name));
}
