/*
 * Supplies the program's version texts from values built into the program; nothing is read from
 * the file itself. ReadFileVersionInfo answers only for the running executable and fills its
 * fields from constants. InitVersion stores the result in the single ProgramInfo record, or the
 * caller's fallbacks when the file is refused. It then overwrites Comments with the text
 * MakeVersionText builds. MakeVersionText reads that same record, so the stored or fallback
 * version is the one it shows.
 */
#include "support/VersionInfo.h"

#include "support/LangUtils.h"
#include "support/PathUtils.h"
#include "support/StringUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace {

// Both paths are resolved to canonical form, so another spelling of the program's path, such as
// one through a link or with relative parts, still matches.
bool IsProgramFile(const QString& fileName)
{
    const QFileInfo file(fileName);
    const QFileInfo program(ExecutableFile());
    if (!file.exists())
        return false;
    const QString canonical = file.canonicalFilePath();
    // A missing file has an empty canonical path, so the isEmpty test keeps two unresolvable paths
    // from counting as equal.
    return !canonical.isEmpty() && canonical == program.canonicalFilePath();
}

// 1.7.7.0 with 3 components gives 1.7.7; a number with fewer stays as it is.
QString CutVersionComponents(const QString& version, int components)
{
    // Fewer than one component would never stop cutting.
    const qsizetype keepDots = qMax(components, 1) - 1;
    QString text = version;
    if (text.count(u'.') < keepDots + 1)
        return text;
    while (text.count(u'.') > keepDots)
        text.truncate(text.lastIndexOf(u'.'));
    return text;
}

} // namespace

TFileVersionInfo& ProgramInfo()
{
    // One record for the whole process, built on first use and empty until InitVersion fills it.
    static TFileVersionInfo info;
    return info;
}

bool ReadFileVersionInfo(const QString& fileName, TFileVersionInfo& info)
{
    // Cleared first so that a refused file leaves no values from an earlier call.
    info = TFileVersionInfo();
    if (!IsProgramFile(fileName))
        return false;
    const auto value = [](const char* text) {
        return RemoveTrailChars(QString::fromUtf8(text), u' ');
    };
    info.Company = value("The Tarvik developers");
    info.Description = value("Tarvik");
    // TARVIK_VERSION is a macro defined outside this file, so the version follows the build.
    info.Version = value(TARVIK_VERSION);
    info.InternalName = value("Tarvik");
    info.Copyright = value("Copyright \u00a9 2026 The Tarvik developers");
    info.Comments = value("A front-end for the DOS emulator DOSBox");
    return true;
}

QString GetFileVersionText(const QString& fileName, const QString& defaultText)
{
    TFileVersionInfo info;
    if (!ReadFileVersionInfo(fileName, info))
        return defaultText;
    const qsizetype dot = info.Version.lastIndexOf(u'.');
    return dot < 0 ? info.Version : info.Version.first(dot);
}

QString MakeVersionText(int components, const QString& defaultText)
{
    QString version = ProgramInfo().Version;
    if (version.isEmpty())
        version = GetFileVersionText(ExecutableFile(), defaultText);
    return QCoreApplication::translate("VersionInfo", "Version") + u' '
        + CutVersionComponents(version, components);
}

TVersionTexts InitVersion(const QString& name, const QString& fallbackVersion,
                          const QString& fallbackCopyright, int components)
{
    TFileVersionInfo& info = ProgramInfo();
    const QString programFile = ExecutableFile();
    if (ReadFileVersionInfo(programFile, info)) {
        if (info.InternalName.isEmpty())
            info.InternalName = name;
    } else {
        // Without file information all three fallbacks are used; with it, the caller's name only
        // fills a missing internal name.
        info.InternalName = name;
        info.Version = fallbackVersion;
        info.Copyright = fallbackCopyright;
    }
    // MakeVersionText reads ProgramInfo, which is this record, so a fallback version set just
    // above is the one shown.
    info.Comments = MakeVersionText(components, QStringLiteral("0.0.0.0"));
    TVersionTexts texts;
    texts.NameWithVersion = info.InternalName + QStringLiteral(" (") + info.Comments + u')';
    return texts;
}

QString ProgramDateText()
{
    // Computed on every call from the executable's modification time; nothing is stored.
    return LanguageLocale().toString(QFileInfo(ExecutableFile()).lastModified().date(),
                                     QLocale::ShortFormat);
}
