/*
 * Works out which DOSBox variant a program is by running it with -version and reading the first
 * line of its answer. From that it derives the per-variant paths of the user's configuration and
 * key mapper files. TDosBoxProbeCache stores each answer in an INI file, in a section named by the
 * program path, so Detect runs ProbeDosBox only when Find has no entry or the program's size or
 * modification time changed. DosBoxCandidates lists the programs to feed into Detect. The
 * installations kept in the catalogue are read and written as a numbered list.
 */
#include "dosbox/DosBoxInstall.h"

#include "dosbox/DosBoxDiscovery.h"
#include "platform/Platform.h"
#include "support/IniDocument.h"
#include "support/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The cache's Variant key holds these strings, and VariantFromKey turns them back, so each one
// must stay distinct and unchanged. Unknown is stored as "unknown", which VariantFromKey does not
// recognise, so it reads back as Unknown.
QString VariantKey(TDosBoxVariant variant)
{
    switch (variant) {
    case TDosBoxVariant::Classic:
        return QStringLiteral("0.74");
    case TDosBoxVariant::Staging:
        return QStringLiteral("staging");
    case TDosBoxVariant::DosBoxX:
        return QStringLiteral("x");
    case TDosBoxVariant::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// The match is case-sensitive, and only the three known variants are tried. An empty key,
// "unknown" or "Staging" all give Unknown.
TDosBoxVariant VariantFromKey(const QString& key)
{
    for (const TDosBoxVariant v :
         {TDosBoxVariant::Classic, TDosBoxVariant::Staging, TDosBoxVariant::DosBoxX})
        if (VariantKey(v) == key)
            return v;
    return TDosBoxVariant::Unknown;
}

// An empty folder stays empty instead of being given a delimiter, so callers can still test it
// with isEmpty.
QString WithDelimiter(const QString& folder)
{
    return folder.isEmpty() ? folder : AddTrailingDelimiter(folder);
}

// XDG_CONFIG_HOME when it is set, else the home folder's .config, always ending in a delimiter
// because PrimaryConfig appends names to it directly; a home of /home/u gives "/home/u/.config/".
QString ConfigHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return WithDelimiter(xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg);
}

// XDG_DATA_HOME when it is set, else ~/.local/share with a trailing delimiter; System looks here
// for Staging's desktop file and the per-user Flatpak exports.
QString DataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    return WithDelimiter(xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share")
                                       : xdg);
}

} // namespace

TDosBoxBanner ClassifyDosBoxBanner(const QByteArray& output)
{
    static const QRegularExpression classic(QStringLiteral("^DOSBox version (\\S+),"));
    static const QRegularExpression staging(QStringLiteral("^dosbox-staging, version (\\S+)"));
    static const QRegularExpression x(QStringLiteral("^DOSBox-X version (\\S+) (SDL[12])\\b"));
    TDosBoxBanner banner;
    for (const QString& raw : QString::fromLocal8Bit(output).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // Classic leaves Sdl at None. Staging is always taken as SDL2. DOSBox-X reads its flavour
        // from the banner: "DOSBox-X version 2026.08.02 SDL1" gives version 2026.08.02 and Sdl1.
        if (const auto m = classic.match(line); m.hasMatch()) {
            banner.Variant = TDosBoxVariant::Classic;
            banner.Version = m.captured(1);
        } else if (const auto m2 = staging.match(line); m2.hasMatch()) {
            banner.Variant = TDosBoxVariant::Staging;
            banner.Version = m2.captured(1);
            banner.Sdl = TSdlFlavour::Sdl2;
        } else if (const auto m3 = x.match(line); m3.hasMatch()) {
            banner.Variant = TDosBoxVariant::DosBoxX;
            banner.Version = m3.captured(1);
            banner.Sdl = m3.captured(2) == QLatin1String("SDL1") ? TSdlFlavour::Sdl1
                                                                  : TSdlFlavour::Sdl2;
        }
        // The loop ends after the first non-empty line whether or not it matched, so a later
        // banner line never changes the result.
        break;
    }
    return banner;
}

// cleanPath drops trailing slashes and dot segments before the test.
// "/var/lib/flatpak/exports/bin/io.github.dosbox-staging" gives that id. A file with another name
// in such a folder gives an empty result.
QString TDosBoxInstallation::FlatpakId() const
{
    const QFileInfo info(Program);
    const QString folder = QDir::cleanPath(info.absolutePath());
    if (!folder.endsWith(QLatin1String("/exports/bin")))
        return {};
    const QString name = info.fileName();
    return name == StagingFlatpakId || name == DosBoxXFlatpakId ? name : QString();
}

bool TDosBoxInstallation::StagingAtLeast(int major, int minor) const
{
    if (Variant != TDosBoxVariant::Staging)
        return false;
    // Only the leading major and minor numbers are read. "0.82.2" gives 0 and 82, so
    // StagingAtLeast(0, 81) is true and StagingAtLeast(1, 0) is false.
    static const QRegularExpression re(QStringLiteral("^(\\d+)\\.(\\d+)"));
    const auto m = re.match(Version);
    if (!m.hasMatch())
        return true; // a version not understood is taken as a new one
    const int ma = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    return ma > major || (ma == major && mi >= minor);
}

QString TDosBoxInstallation::VariantText() const
{
    switch (Variant) {
    case TDosBoxVariant::Classic:
        return tr("DOSBox 0.74");
    case TDosBoxVariant::Staging:
        return tr("DOSBox Staging");
    case TDosBoxVariant::DosBoxX:
        return tr("DOSBox-X");
    case TDosBoxVariant::Unknown:
        break;
    }
    return tr("unknown");
}

// An unknown installation shows "unknown" or "unknown: <reason>". Classic shows plain "DOSBox"
// before its version ("DOSBox 0.74-3") so that 0.74 is not written twice. DOSBox-X adds its
// flavour, as in "DOSBox-X 2026.08.02 SDL2".
QString TDosBoxInstallation::Description() const
{
    if (!Known())
        return Reason.isEmpty() ? VariantText() : tr("unknown: %1").arg(Reason);
    QString text = Variant == TDosBoxVariant::Classic ? tr("DOSBox") : VariantText();
    if (!Version.isEmpty())
        text += QLatin1Char(' ') + Version;
    if (Variant == TDosBoxVariant::DosBoxX && Sdl != TSdlFlavour::None)
        text += Sdl == TSdlFlavour::Sdl1 ? QStringLiteral(" SDL1") : QStringLiteral(" SDL2");
    return text;
}

QString TDosBoxInstallation::PrimaryConfig(const QString& home, const QString& config) const
{
    // Names are appended to home and config directly, so both need their trailing delimiter. The
    // Flatpak root is home + ".var/app/<id>/config/", which Classic never uses.
    const QString flatpak = FlatpakId();
    // A Flatpak keeps its configuration in its own folder below the home folder.
    const QString configRoot =
        flatpak.isEmpty() ? config
                          : home + QStringLiteral(".var/app/") + flatpak + QStringLiteral("/config/");
    switch (Variant) {
    case TDosBoxVariant::Classic:
        // Classic takes the version from the banner. With version 0.74-3 this gives home +
        // DosBoxConfigSubFolder() + "dosbox-0.74-3.conf", whatever config is.
        return home + Platform::DosBoxConfigSubFolder() + QStringLiteral("dosbox-") + Version
               + QStringLiteral(".conf");
    case TDosBoxVariant::Staging: {
        // A configuration beside the program makes a portable installation.
        const QString portable =
            QFileInfo(Program).absolutePath() + QStringLiteral("/dosbox-staging.conf");
        // The portable file is looked for only outside a Flatpak, since a Flatpak's program is a
        // wrapper in exports/bin. When the file exists, it is used instead of the configuration
        // folder.
        if (flatpak.isEmpty() && QFileInfo::exists(portable))
            return portable;
        return configRoot + QStringLiteral("dosbox/dosbox-staging.conf");
    }
    case TDosBoxVariant::DosBoxX:
        // With version 2026.08.02, no Flatpak and config "/home/u/.config/", this gives
        // "/home/u/.config/dosbox-x/dosbox-x-2026.08.02.conf".
        return configRoot + QStringLiteral("dosbox-x/dosbox-x-") + Version
               + QStringLiteral(".conf");
    case TDosBoxVariant::Unknown:
        break;
    }
    return {};
}

QString TDosBoxInstallation::PrimaryConfig() const
{
    return PrimaryConfig(WithDelimiter(QDir::homePath()), ConfigHome());
}

// The mapper file lies in the primary configuration's folder. A Staging configuration at
// /home/u/.config/dosbox/dosbox-staging.conf with version 0.82.2 gives
// /home/u/.config/dosbox/mapper-sdl2-0.82.2.map. Unknown gives an empty result, because
// PrimaryConfig is empty then.
QString TDosBoxInstallation::DefaultMapperFile() const
{
    const QString conf = PrimaryConfig();
    if (conf.isEmpty())
        return {};
    const QString folder = ExtractFilePath(conf);
    switch (Variant) {
    case TDosBoxVariant::Classic:
        return folder + QStringLiteral("mapper-") + Version + QStringLiteral(".map");
    case TDosBoxVariant::Staging:
        return folder + QStringLiteral("mapper-sdl2-") + Version + QStringLiteral(".map");
    case TDosBoxVariant::DosBoxX:
        return folder + QStringLiteral("mapper-dosbox-x.map");
    case TDosBoxVariant::Unknown:
        break;
    }
    return {};
}

// A DOSBox-X installation with no known flavour gets the SDL2 name. Classic and Unknown share the
// plain name.
QString TDosBoxInstallation::EntryMapperName() const
{
    switch (Variant) {
    case TDosBoxVariant::Staging:
        return QStringLiteral("appmapper-staging.map");
    case TDosBoxVariant::DosBoxX:
        return Sdl == TSdlFlavour::Sdl1 ? QStringLiteral("appmapper-x-sdl1.map")
                                        : QStringLiteral("appmapper-x-sdl2.map");
    case TDosBoxVariant::Classic:
    case TDosBoxVariant::Unknown:
        break;
    }
    return QStringLiteral("appmapper.map");
}

TDosBoxInstallation ProbeDosBox(const QString& program, int timeoutMs)
{
    TDosBoxInstallation result;
    result.Program = program;
    // The reason tells a missing file apart from one that exists but cannot be run; in both cases
    // no process is started.
    if (!IsExecutableFile(program)) {
        result.Reason = QFileInfo::exists(program) ? TDosBoxInstallation::tr("not executable")
                                                   : TDosBoxInstallation::tr("not found");
        return result;
    }
    QProcess proc;
    MakeHeadless(proc);
    proc.setProcessChannelMode(QProcess::MergedChannels);
    // The same form for all three: 0.74 and DOSBox-X answer -version before anything else,
    // and Staging writes no configuration with -noprimaryconf.
    proc.start(program, {QStringLiteral("-version"), QStringLiteral("-noprimaryconf")});
    if (!proc.waitForStarted(timeoutMs)) {
        result.Reason = proc.errorString();
        return result;
    }
    // After a timeout the process is killed and given one more second to end. The reason shows
    // whole seconds, so 5000 ms reads "5 s" and anything under 1000 ms reads "0 s".
    if (!proc.waitForFinished(timeoutMs)) {
        proc.kill();
        proc.waitForFinished(1000);
        result.Reason = TDosBoxInstallation::tr("no answer within %1 s")
                            .arg(timeoutMs / 1000);
        return result;
    }
    // readAll covers stdout and stderr together, because the channels were merged before start.
    const QByteArray output = proc.readAll();
    const TDosBoxBanner banner = ClassifyDosBoxBanner(output);
    result.Variant = banner.Variant;
    result.Version = banner.Version;
    result.Sdl = banner.Sdl;
    // The reason quotes the first non-empty line, trimmed and cut to 60 characters. An answer made
    // only of blank lines gives "no version answer".
    if (!result.Known()) {
        QString first;
        for (const QString& line : QString::fromLocal8Bit(output).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty()) {
                first = line.trimmed().left(60);
                break;
            }
        result.Reason = first.isEmpty() ? TDosBoxInstallation::tr("no version answer")
                                        : TDosBoxInstallation::tr("answer not understood: %1")
                                              .arg(first);
    }
    return result;
}

// --- TDosBoxProbeCache -------------------------------------------------------------------

TDosBoxProbeCache::TDosBoxProbeCache(const QString& fileName) : FFileName(fileName) {}

// XDG_CACHE_HOME when it is set, else ~/.cache, with the file in an application subfolder of it.
QString TDosBoxProbeCache::DefaultFileName()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString folder =
        WithDelimiter(xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache") : xdg);
    return folder + QStringLiteral("tarvik/dosbox-probes.ini");
}

// The section is the program path exactly as given, so one program reached through two paths gets
// two entries. A missing program or cache file gives nothing. Size and modification time (in
// milliseconds) are compared as text, and any change makes Detect probe again.
std::optional<TDosBoxInstallation> TDosBoxProbeCache::Find(const QString& program) const
{
    const QFileInfo info(program);
    if (!info.exists() || !QFileInfo::exists(FFileName))
        return std::nullopt;
    const TIniDocument ini(FFileName);
    if (!ini.SectionExists(program))
        return std::nullopt;
    const auto read = [&](const char* key) {
        return ini.ReadString(program, QString::fromLatin1(key), QString());
    };
    if (read("Size") != QString::number(info.size())
        || read("Modified") != QString::number(info.lastModified().toMSecsSinceEpoch()))
        return std::nullopt;
    TDosBoxInstallation result;
    result.Program = program;
    result.Variant = VariantFromKey(read("Variant"));
    result.Version = read("Version");
    // The SDL key holds "1", "2" or nothing, as Store writes it; any other value reads as None.
    const QString sdl = read("SDL");
    result.Sdl = sdl == QLatin1String("1")   ? TSdlFlavour::Sdl1
                 : sdl == QLatin1String("2") ? TSdlFlavour::Sdl2
                                             : TSdlFlavour::None;
    result.Reason = read("Reason");
    return result;
}

// A program that does not exist is not stored, since Find could never match it. mkpath creates the
// cache folder on first use. The old section is erased first, so it holds only the keys written
// here.
void TDosBoxProbeCache::Store(const TDosBoxInstallation& installation) const
{
    const QFileInfo info(installation.Program);
    if (!info.exists())
        return;
    QDir().mkpath(ExtractFilePath(FFileName));
    TIniDocument ini(FFileName);
    const QString& section = installation.Program;
    ini.EraseSection(section);
    ini.WriteString(section, QStringLiteral("Size"), QString::number(info.size()));
    ini.WriteString(section, QStringLiteral("Modified"),
                    QString::number(info.lastModified().toMSecsSinceEpoch()));
    ini.WriteString(section, QStringLiteral("Variant"), VariantKey(installation.Variant));
    ini.WriteString(section, QStringLiteral("Version"), installation.Version);
    ini.WriteString(section, QStringLiteral("SDL"),
                    installation.Sdl == TSdlFlavour::Sdl1   ? QStringLiteral("1")
                    : installation.Sdl == TSdlFlavour::Sdl2 ? QStringLiteral("2")
                                                            : QString());
    ini.WriteString(section, QStringLiteral("Reason"), installation.Reason);
    try {
        ini.UpdateFile();
    } catch (const std::exception&) {
        // A cache that cannot be written only costs another probe later.
    }
}

TDosBoxInstallation TDosBoxProbeCache::Detect(const QString& program) const
{
    if (auto known = Find(program))
        return *known;
    const TDosBoxInstallation probed = ProbeDosBox(program);
    Store(probed);
    return probed;
}

// --- candidates ----------------------------------------------------------------------------

TDosBoxSearchPlaces TDosBoxSearchPlaces::System(const QStringList& userFolders)
{
    // PATH is split on ':' and empty entries are dropped, so "::" adds no folder. Every folder
    // gets its delimiter because names are appended to it directly.
    TDosBoxSearchPlaces places;
    for (const QString& folder :
         qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        places.PathFolders << WithDelimiter(folder);
    places.ProgPath = WithDelimiter(Platform::ProgramFilesFolder());
    places.StagingDesktopFile =
        DataHome() + QStringLiteral("applications/org.dosbox-staging.dosbox-staging.desktop");
    places.FlatpakExportBins << QStringLiteral("/var/lib/flatpak/exports/bin/")
                             << DataHome() + QStringLiteral("flatpak/exports/bin/");
    for (const QString& folder : userFolders)
        places.UserFolders << WithDelimiter(folder);
    return places;
}

QStringList DosBoxCandidates(const TDosBoxSearchPlaces& places)
{
    static const QStringList names{QStringLiteral("dosbox"), QStringLiteral("dosbox-x"),
                                   QStringLiteral("dosbox-staging")};
    QStringList result;
    QStringList seen;
    // Duplicates are found by canonical path, but the path as first found is the one kept. A
    // symlink on PATH to a program under ProgPath appears once, under the PATH name.
    const auto add = [&](const QString& file) {
        if (!IsExecutableFile(file))
            return;
        const QString canonical = QFileInfo(file).canonicalFilePath();
        if (seen.contains(canonical))
            return;
        seen << canonical;
        result << file;
    };
    // Every one on PATH, not only the one a shell would start: a Staging named dosbox early
    // on PATH must not hide a 0.74 further on.
    for (const QString& name : names)
        for (const QString& folder : places.PathFolders)
            add(folder + name);
    if (!places.ProgPath.isEmpty()) {
        // Folders are taken in name order, and each folder is tried with all three names.
        QStringList folders = QDir(places.ProgPath)
                                  .entryList({QStringLiteral("dosbox-*")},
                                             QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& folder : folders)
            for (const QString& name : names)
                add(places.ProgPath + folder + QLatin1Char('/') + name);
    }
    if (QFileInfo::exists(places.StagingDesktopFile)) {
        const TIniDocument desktop(places.StagingDesktopFile);
        QString exec =
            desktop.ReadString(QStringLiteral("Desktop Entry"), QStringLiteral("Exec"), QString());
        // The program is the first word; the installer writes an absolute path.
        exec = exec.trimmed();
        // A quoted Exec takes the text between the first two quotes, so "\"/opt/d s/dosbox\" -c x"
        // gives "/opt/d s/dosbox". Otherwise it takes the text before the first space. Only an
        // absolute result is added.
        if (exec.startsWith(QLatin1Char('"')))
            exec = exec.mid(1, exec.indexOf(QLatin1Char('"'), 1) - 1);
        else
            exec = exec.section(QLatin1Char(' '), 0, 0);
        if (IsAbsolutePath(exec))
            add(exec);
    }
    for (const QString& folder : places.FlatpakExportBins)
        for (const QString& id : {QString(StagingFlatpakId), QString(DosBoxXFlatpakId)})
            add(folder + id);
    for (const QString& folder : places.UserFolders)
        for (const QString& name : names)
            add(folder + name);
    return result;
}

// AddPath joins the folder and the name. The names are tried in the order dosbox, dosbox-x,
// dosbox-staging, and the first executable one wins.
QString DosBoxProgramInFolder(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    for (const char* name : {"dosbox", "dosbox-x", "dosbox-staging"}) {
        const QString program = AddPath(folder, QString::fromLatin1(name));
        if (IsExecutableFile(program))
            return program;
    }
    return {};
}

// --- the list in the catalogue -------------------------------------------------------------

namespace {
const QString ListSection = QStringLiteral("DOSBox");
}

// Reading stops at the first missing or empty key, so Program1 and Program3 without Program2 yield
// only Program1. Repeated paths are kept once, in first position, compared case-sensitively.
QStringList ReadDosBoxList(const TIniDocument& ini)
{
    QStringList programs;
    for (int n = 1;; ++n) {
        const QString program =
            ini.ReadString(ListSection, QStringLiteral("Program") + QString::number(n), QString());
        if (program.isEmpty())
            break;
        if (!programs.contains(program))
            programs << program;
    }
    return programs;
}

// The section is rebuilt and numbered from 1, skipping empty entries. {"a", "", "b"} becomes
// Program1=a and Program2=b, leaving no gap for ReadDosBoxList to stop at.
void WriteDosBoxList(TIniDocument& ini, const QStringList& programs)
{
    ini.EraseSection(ListSection);
    int n = 0;
    for (const QString& program : programs)
        if (!program.isEmpty())
            ini.WriteString(ListSection, QStringLiteral("Program") + QString::number(++n), program);
}
