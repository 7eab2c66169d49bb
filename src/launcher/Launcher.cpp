#include "launcher/Launcher.h"

#include "dosbox/DosBoxDiscovery.h"
#include "dosbox/DosBoxVariants.h"
#include "platform/Platform.h"
#include "support/FileCopy.h"
#include "support/IniDocument.h"
#include "support/PathUtils.h"
#include "support/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The buffer the mapper file is copied with.
constexpr qint64 CopyBufferSize = 262144;
// DOSBox's log is begun anew past this size; a DOSBox still writing keeps its removed file.
constexpr qint64 MaxDosBoxLogSize = 1024 * 1024;

QString KeyboardLayout(const TBasicSettings& settings)
{
    return settings.KeyLayout.isEmpty() ? QStringLiteral("auto") : settings.KeyLayout;
}

QString MountLine(const TDosBoxApp& app)
{
    return QStringLiteral("MOUNT ") + app.HardDrv + QLatin1Char(' ') + DosBoxPathText(app.AppPath);
}

// The "%" of host paths doubled, as in DosBoxPathText.
QString DoublePercent(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return result;
}

} // namespace

QString DosBoxLogFile()
{
    const QString cache = Platform::StandardFolder(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/tarvik/dosbox.log");
}

void TSystemProcessStarter::Start(const TCommand& command, const QString& workFolder)
{
    QString log = DosBoxLogFile();
    // A log that cannot be made costs DOSBox's messages only, never the start.
    if (log.isEmpty() || !QDir().mkpath(QFileInfo(log).absolutePath()))
        log.clear();
    else if (QFileInfo(log).size() > MaxDosBoxLogSize)
        QFile::remove(log);
    FLastProcessId = StartProcess(command, workFolder, log);
}

bool DosBoxCanMount(const QString& folder)
{
    return !folder.contains(QLatin1Char('"')) && !folder.contains(QLatin1Char('\r'))
           && !folder.contains(QLatin1Char('\n'));
}

QString DosBoxPathText(const QString& path)
{
    const QString text = DoublePercent(path);
    if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('\t')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

QStringList SplitLauncherItems(const QString& text)
{
    QStringList items;
    QString rest = text;
    for (;;) {
        qsizetype skip = 0;
        while (skip < rest.size() && rest.at(skip) <= QLatin1Char(' '))
            ++skip;
        rest.remove(0, skip);
        if (rest.isEmpty())
            break;
        items << ReadNxtQuotedStr(rest, QLatin1Char(';'), QLatin1Char('"'));
    }
    return items;
}

QString MissingCdImage(const TDosBoxApp& app)
{
    if (!app.MountCd || !app.IsoImage)
        return {};
    // The list as the dialog writes it: blanks between the names, double quotes around a name
    // with blanks.
    QString rest = app.CdPath;
    while (!rest.trimmed().isEmpty()) {
        const QString image = ReadNxtQuotedStr(rest, QLatin1Char(' '), QLatin1Char('"'));
        const bool onDosDrive = image.size() >= 2 && image.at(1) == QLatin1Char(':')
                                && image.at(0).isLetter() && !IsAbsolutePath(image);
        const QString file = MakeAbsolutePath(app.AppPath, image);
        if (!image.isEmpty() && !onDosDrive && !FileExists(file))
            return file;
    }
    return {};
}

QString CdMountFolder(const QString& cdPath)
{
    const qsizetype close = cdPath.lastIndexOf(QLatin1Char(')'));
    if (close < 0)
        return cdPath;
    // The matching opening parenthesis, so that a mount point such as /media/x (1)/ stays whole.
    int depth = 0;
    for (qsizetype i = close; i >= 0; --i) {
        if (cdPath.at(i) == QLatin1Char(')'))
            ++depth;
        else if (cdPath.at(i) == QLatin1Char('(') && --depth == 0)
            return cdPath.mid(i + 1, close - i - 1);
    }
    const qsizetype open = cdPath.lastIndexOf(QLatin1Char('('), close);
    return open < 0 ? cdPath : cdPath.mid(open + 1, close - open - 1);
}

QString WantedConfigFile(const TDosBoxApp& app, const TBasicSettings& settings)
{
    return app.AppConfig ? AddPath(app.AppPath, AppConfigName) : settings.ConfFile;
}

QString BaseConfigFile(const TDosBoxApp& app, const TBasicSettings& settings)
{
    const QString wanted = WantedConfigFile(app, settings);
    return FileExists(wanted) ? wanted : settings.ConfFile;
}

QString RunConfigFile(const TDosBoxApp& app)
{
    return AddPath(app.AppPath, RunConfigName);
}

QString DosBoxProgramFile(const TBasicSettings& settings)
{
    return AddPath(settings.DosBoxPath, Platform::DosBoxExeName());
}

QString DefaultDosBoxProgram(const TBasicSettings& settings)
{
    if (!settings.DosBox.isEmpty())
        return settings.DosBox;
    const QString program = DosBoxProgramInFolder(settings.DosBoxPath);
    return program.isEmpty() ? DosBoxProgramFile(settings) : program;
}

TDosBoxInstallation EntryInstallation(const TDosBoxApp& app, const TBasicSettings& settings,
                                      const TDosBoxProbeCache& cache, QString* gone)
{
    QString program = app.DosBox;
    if (!program.isEmpty() && !FileExists(program)) {
        if (gone)
            *gone = program;
        program.clear();
    }
    if (program.isEmpty())
        program = DefaultDosBoxProgram(settings);
    if (!FileExists(program)) {
        // Nothing to ask: the start reports the missing program.
        TDosBoxInstallation missing;
        missing.Program = program;
        return missing;
    }
    return cache.Detect(program);
}

QString InstallationBaseConfig(const TDosBoxApp& app, const TBasicSettings& settings,
                               const TDosBoxInstallation& dosBox)
{
    if (VariantRules(dosBox).PassPrimaryConf)
        return BaseConfigFile(app, settings);
    const QString own = AddPath(app.AppPath, AppConfigName);
    return app.AppConfig && FileExists(own) ? own : dosBox.PrimaryConfig();
}

QString FirstOutsideHome(const TDosBoxApp& app, const QString& mapperFile)
{
    const QString home = QDir::cleanPath(QDir::homePath()) + QLatin1Char('/');
    QStringList files{app.AppPath};
    if (app.AppConfig)
        files << AddPath(app.AppPath, AppConfigName);
    if (app.MountCd && !app.CdPath.trimmed().isEmpty()) {
        if (app.IsoImage) {
            QString rest = app.CdPath;
            while (!rest.trimmed().isEmpty()) {
                const QString image = ReadNxtQuotedStr(rest, QLatin1Char(' '), QLatin1Char('"'));
                if (!image.isEmpty())
                    files << MakeAbsolutePath(app.AppPath, image);
            }
        } else {
            files << CdMountFolder(app.CdPath);
        }
    }
    if (!mapperFile.isEmpty())
        files << mapperFile;
    for (const QString& file : files) {
        const QString clean = QDir::cleanPath(file);
        if (!(clean + QLatin1Char('/')).startsWith(home))
            return file;
    }
    return {};
}

bool MayNameOwnConfig(const QString& named, const QString& ownConf)
{
    if (named.isEmpty())
        return true;
    // An older version's file in DOSBox's own folder, or one in 0.74's folder, where earlier
    // versions of this program named the file for every variant.
    const QString folder = ExtractFilePath(named);
    return SamePath(folder, ExtractFilePath(ownConf))
           || SamePath(folder, AddTrailingDelimiter(QDir::homePath())
                                   + Platform::DosBoxConfigSubFolder());
}

bool CompleteDosBoxConfig(TBasicSettings& settings, const TDosBoxProbeCache& cache)
{
    const QString program = DefaultDosBoxProgram(settings);
    if (FileExists(settings.ConfFile) || !FileExists(program))
        return false;
    const TDosBoxInstallation dosBox = cache.Detect(program);
    TDosBoxUserFiles files;
    if (dosBox.Known() && dosBox.Variant != TDosBoxVariant::Classic) {
        // Staging and DOSBox-X keep theirs elsewhere, made their own way.
        if (!CreatePrimaryConfig(dosBox).isEmpty())
            files = InstallationUserFiles(dosBox, QString());
    } else {
        // 0.74 names the file it wrote.
        files = TDosBoxInstall{ExtractFilePath(program), QString()}.CreatePrimaryConfig();
    }
    if (files.ConfFile.isEmpty() || !MayNameOwnConfig(settings.ConfFile, files.ConfFile))
        return false;
    settings.ConfFile = files.ConfFile;
    settings.MapperFile = files.MapperFile;
    if (!files.LangFile.isEmpty() || !FileExists(settings.LangFile))
        settings.LangFile = files.LangFile;
    return true;
}

namespace {

TDosBoxInstallation ClassicInstallation(const TBasicSettings& settings)
{
    TDosBoxInstallation dosBox;
    dosBox.Program = DosBoxProgramFile(settings);
    dosBox.Variant = TDosBoxVariant::Classic;
    return dosBox;
}

QString Option(const TVariantRules& rules, const char* name)
{
    return rules.Dash + QLatin1String(name);
}

void AddMapperFile(TConfigList& list, const TVariantRules& rules, const TDosBoxInstallation& dosBox,
                   const QString& mapperFile)
{
    // DOSBox-X reads the key of its own SDL build before the plain one.
    if (rules.MapperKeys == TMapperKeys::PerSdlToo)
        list.AddValue(dosBox.Sdl == TSdlFlavour::Sdl1 ? QStringLiteral("mapperfile_sdl1")
                                                      : QStringLiteral("mapperfile_sdl2"),
                      mapperFile);
    list.AddValue(QStringLiteral("mapperfile"), mapperFile);
}

void AddLanguage(TConfigList& list, const TVariantRules& rules, const TBasicSettings& settings)
{
    // The global language file is 0.74's: another variant would drop it, or worse, read it.
    if (rules.LanguagePath && FileExists(settings.LangFile))
        list.AddValue(QStringLiteral("language"), settings.LangFile);
}

void AddCycles(TConfigList& list, const TVariantRules& rules, const TDosBoxApp& app,
               const TIniDocument& base)
{
    // Staging's legacy mode: a [cpu] cycles line in any file loaded clears the new keys.
    if (rules.Cycles == TCyclesKeys::Classic || ConfigSetsLegacyCycles(base)) {
        if (app.Speed == CyclesAuto)
            list.AddValue(QStringLiteral("cycles"), QStringLiteral("auto"));
        else if (app.Speed == CyclesMax)
            list.AddValue(QStringLiteral("cycles"), QStringLiteral("max"));
        else if (app.Speed > 0)
            list.AddValue(QStringLiteral("cycles"),
                          QStringLiteral("fixed ") + QString::number(app.Speed));
        return;
    }
    // Automatic is Staging's default; fixed cycles were unthrottled in the old key.
    if (app.Speed == CyclesMax) {
        list.AddValue(QStringLiteral("cpu_cycles"), QStringLiteral("max"));
        list.AddValue(QStringLiteral("cpu_cycles_protected"), QStringLiteral("auto"));
    } else if (app.Speed > 0 && app.Speed != CyclesMax) {
        list.AddValue(QStringLiteral("cpu_cycles"), app.Speed);
        list.AddValue(QStringLiteral("cpu_cycles_protected"), QStringLiteral("auto"));
        list.AddValue(QStringLiteral("cpu_throttle"), QStringLiteral("off"));
    }
}

void AddMixer(TConfigList& list, const TVariantRules& rules, const TDosBoxApp& app,
              const TIniDocument& base, QStringList* leftOut)
{
    for (const QString& item : SplitLauncherItems(app.MixerChannels)) {
        if (!rules.MixerChecked) {
            list.append(QStringLiteral("MIXER ") + item);
            continue;
        }
        // One channel per line: a variant that rejects one channel drops its whole line.
        const QString text = item.trimmed();
        const QString channel = text.section(QLatin1Char(' '), 0, 0);
        if (channel.isEmpty())
            continue;
        if (!MixerChannelEnabled(base, channel)) {
            if (leftOut)
                *leftOut << channel.toUpper();
            continue;
        }
        const QString rest = text.section(QLatin1Char(' '), 1).trimmed();
        list.append(QStringLiteral("MIXER ") + MixerChannelName(rules, channel)
                    + (rest.isEmpty() ? QString() : QLatin1Char(' ') + rest)
                    + QStringLiteral(" /NOSHOW"));
    }
}

} // namespace

TConfigList MakeRunConfig(const TDosBoxApp& app, const TBasicSettings& settings,
                          const QString& mapperFile)
{
    return MakeRunConfig(app, settings, mapperFile, ClassicInstallation(settings));
}

TConfigList MakeRunConfig(const TDosBoxApp& app, const TBasicSettings& settings,
                          const QString& mapperFile, const TDosBoxInstallation& dosBox,
                          QStringList* leftOutChannels)
{
    const TVariantRules& rules = VariantRules(dosBox);
    const TIniDocument base(InstallationBaseConfig(app, settings, dosBox));
    TConfigList list(RunConfigFile(app));
    list.AddSection(QStringLiteral("sdl"));
    list.AddValue(QStringLiteral("fullscreen"),
                  app.FullScreen ? QStringLiteral("true") : QStringLiteral("false"));
    if (!mapperFile.isEmpty())
        AddMapperFile(list, rules, dosBox, mapperFile);

    list.AddSection(QStringLiteral("dosbox"));
    AddLanguage(list, rules, settings);
    if (app.MemSize != 0)
        list.AddValue(QStringLiteral("memsize"),
                      rules.MaxMemSize > 0 ? std::min(app.MemSize, rules.MaxMemSize) : app.MemSize);

    list.AddSection(QStringLiteral("cpu"));
    AddCycles(list, rules, app, base);

    list.AddSection(QStringLiteral("dos"));
    list.AddValue(rules.KeyboardLayoutKey, KeyboardLayout(settings));

    list.AddSection(QStringLiteral("autoexec"));
    list.append(MountLine(app));
    // An empty list mounts nothing (older entries have the mount on without a name).
    if (app.MountCd && !app.CdPath.trimmed().isEmpty()) {
        if (app.IsoImage) {
            // The images are stored quoted where needed and each followed by a blank.
            list.append(QStringLiteral("IMGMOUNT ") + app.CdDrv + QLatin1Char(' ')
                        + DoublePercent(app.CdPath) + QStringLiteral(" -t cdrom"));
        } else {
            // A mount point may hold blanks (/media/user/MY DISC/); a drive root never did.
            const QString folder = CdMountFolder(app.CdPath);
            list.append(QStringLiteral("MOUNT ") + app.CdDrv + QLatin1Char(' ')
                        + (folder == app.CdPath ? DoublePercent(folder) : DosBoxPathText(folder))
                        + QStringLiteral(" -t cdrom"));
        }
    }
    // After the mounts: DOSBox makes the CD audio channel only when a CD image is mounted, and
    // ignores a volume set for it before.
    AddMixer(list, rules, app, base, leftOutChannels);
    for (const QString& command : SplitLauncherItems(app.Commands))
        list.append(command);
    if (!app.AppFile.isEmpty()) {
        const bool batch =
            GetExtension(app.AppFile).compare(QLatin1String("bat"), Qt::CaseInsensitive) == 0;
        // DOS reads "/" as the start of a switch. A bare name is given its folder (".\"), as
        // the shell runs its own command of that name instead (DEL.BAT would run DEL).
        QString program = DosProgramPath(app.AppFile);
        if (!program.contains(QLatin1Char('\\')) && !program.contains(QLatin1Char(':')))
            program.prepend(QStringLiteral(".\\"));
        list.append((batch ? QStringLiteral("CALL ") : QString()) + program + QLatin1Char(' ')
                    + app.Parameters);
    }
    if (app.AutoEnd)
        list.append(QStringLiteral("EXIT"));
    return list;
}

TConfigList MakeMapperConfig(const TDosBoxApp& app, const TBasicSettings& settings)
{
    return MakeMapperConfig(app, settings, ClassicInstallation(settings), app.AppMapper);
}

TConfigList MakeMapperConfig(const TDosBoxApp& app, const TBasicSettings& settings,
                             const TDosBoxInstallation& dosBox, const QString& mapperFile)
{
    const TVariantRules& rules = VariantRules(dosBox);
    TConfigList list(RunConfigFile(app));
    list.AddSection(QStringLiteral("sdl"));
    AddMapperFile(list, rules, dosBox, mapperFile);
    list.AddSection(QStringLiteral("dosbox"));
    AddLanguage(list, rules, settings);
    list.AddSection(QStringLiteral("dos"));
    list.AddValue(rules.KeyboardLayoutKey, KeyboardLayout(settings));
    list.AddSection(QStringLiteral("autoexec"));
    if (DirectoryExists(app.AppPath))
        list.append(MountLine(app));
    list.append(QStringLiteral("EXIT"));
    return list;
}

namespace {

// The configuration options: 0.74 takes the base configuration (when it exists) and the run
// configuration; the others load their primary configuration themselves unless the entry
// brings its own, and are kept from reading a dosbox.conf in the working folder on their own.
QStringList ConfOptions(const TDosBoxApp& app, const TBasicSettings& settings,
                        const TDosBoxInstallation& dosBox)
{
    const TVariantRules& rules = VariantRules(dosBox);
    const QString conf = Option(rules, "conf");
    QStringList options;
    if (rules.NoPromptFolder)
        options << Option(rules, "nopromptfolder");
    if (rules.PassPrimaryConf) {
        const QString base = BaseConfigFile(app, settings);
        if (FileExists(base))
            options << conf << base;
        return options << conf << RunConfigFile(app);
    }
    const QString ownFile = AddPath(app.AppPath, AppConfigName);
    const bool own = app.AppConfig && FileExists(ownFile);
    if (own && rules.NoPrimaryWithOwnConf)
        options << Option(rules, "noprimaryconf");
    if (rules.NoLocalConf)
        options << Option(rules, "nolocalconf");
    if (!own && rules.UserConfWithoutOwn)
        options << Option(rules, "userconf");
    if (own)
        options << conf << ownFile;
    return options << conf << RunConfigFile(app);
}

} // namespace

TCommand RunCommand(const TDosBoxApp& app, const TBasicSettings& settings)
{
    return RunCommand(app, settings, ClassicInstallation(settings));
}

TCommand RunCommand(const TDosBoxApp& app, const TBasicSettings& settings,
                    const TDosBoxInstallation& dosBox)
{
    const TVariantRules& rules = VariantRules(dosBox);
    TCommand command{dosBox.Program, {}};
    if (settings.HideCon && rules.NoConsole)
        command.Arguments << Option(rules, "noconsole");
    command.Arguments << ConfOptions(app, settings, dosBox);
    return command;
}

TCommand MapperCommand(const TDosBoxApp& app, const TBasicSettings& settings)
{
    return MapperCommand(app, settings, ClassicInstallation(settings));
}

TCommand MapperCommand(const TDosBoxApp& app, const TBasicSettings& settings,
                       const TDosBoxInstallation& dosBox)
{
    return {dosBox.Program, QStringList{Option(VariantRules(dosBox), "startmapper")}
                                + ConfOptions(app, settings, dosBox)};
}

TCommand DosBoxCommand(const TBasicSettings& settings)
{
    return DosBoxCommand(settings, ClassicInstallation(settings));
}

TCommand DosBoxCommand(const TBasicSettings& settings, const TDosBoxInstallation& dosBox)
{
    const TVariantRules& rules = VariantRules(dosBox);
    TCommand command{dosBox.Program, {}};
    if (rules.NoPromptFolder)
        command.Arguments << Option(rules, "nopromptfolder");
    if (rules.NoLocalConf)
        command.Arguments << Option(rules, "nolocalconf");
    if (rules.UserConfWithoutOwn)
        command.Arguments << Option(rules, "userconf");
    if (rules.LangOption && FileExists(settings.LangFile))
        command.Arguments << Option(rules, "lang") << settings.LangFile;
    if (rules.PassPrimaryConf && FileExists(settings.ConfFile))
        command.Arguments << Option(rules, "conf") << settings.ConfFile;
    // -c has one dash in all three.
    if (!settings.KeyLayout.isEmpty())
        command.Arguments << QStringLiteral("-c") << QStringLiteral("KEYB ") + settings.KeyLayout;
    return command;
}

TLauncher::TLauncher(TLauncherUi& ui, TProcessStarter& starter, const TDosBoxProbeCache& cache)
    : FUi(ui), FStarter(starter), FCache(cache)
{
}

void TLauncher::CompleteSettings(TBasicSettings& settings)
{
    if (CompleteDosBoxConfig(settings, FCache))
        FUi.SettingsChanged();
}

bool TLauncher::ConfirmConfig(const QString& configFile)
{
    if (FileExists(configFile))
        return true;
    if (configFile.isEmpty())
        return FUi.Confirm(tr("Basic configuration file not found! Start application anyway?"));
    return FUi.Confirm(
        tr("Basic configuration file not found:\n%1\nStart application anyway?").arg(configFile));
}

bool TLauncher::CheckAppFolder(const TDosBoxApp& app)
{
    // Without a folder the files would land in whatever folder the program was started from.
    if (!DirectoryExists(app.AppPath)) {
        FUi.ShowError(tr("Application path not found:\n%1").arg(app.AppPath));
        return false;
    }
    if (!DosBoxCanMount(app.AppPath)) {
        FUi.ShowError(tr("DOSBox cannot mount the folder\n%1\nbecause its name holds a double "
                         "quote or a line break. Please rename the folder.")
                          .arg(app.AppPath));
        return false;
    }
    return true;
}

bool TLauncher::CheckDosBoxProgram(const TDosBoxInstallation& dosBox)
{
    if (FileExists(dosBox.Program))
        return true;
    FUi.ShowError(tr("%1 not found! Please adjust your global settings!")
                      .arg(dosBox.Program.isEmpty() ? Platform::DosBoxExeName()
                                                    : ExtractFileName(dosBox.Program)));
    return false;
}

TDosBoxInstallation TLauncher::Installation(const TDosBoxApp& app, const TBasicSettings& settings)
{
    QString gone;
    TDosBoxInstallation dosBox = EntryInstallation(app, settings, FCache, &gone);
    if (!gone.isEmpty())
        FUi.ShowError(tr("The DOSBox installation chosen for \"%1\" is not there any more:\n%2\n"
                         "The default installation is started instead.")
                          .arg(app.AppName, gone));
    return dosBox;
}

bool TLauncher::ConfirmFlatpakFiles(const TDosBoxApp& app, const TDosBoxInstallation& dosBox,
                                    const QString& mapperFile)
{
    const QString id = dosBox.FlatpakId();
    if (id.isEmpty())
        return true;
    const QString outside = FirstOutsideHome(app, mapperFile);
    if (outside.isEmpty())
        return true;
    return FUi.Confirm(tr("%1 runs as a Flatpak and sees only your home folder, so it cannot "
                          "reach\n%2\nYou can allow it with:\nflatpak override --user "
                          "--filesystem=%3 %1\nStart application anyway?")
                           .arg(id, outside, ExtractFilePath(outside)));
}

bool TLauncher::PrepareStart(const TDosBoxApp& app, TBasicSettings& settings,
                             const TDosBoxInstallation& dosBox)
{
    const TVariantRules& rules = VariantRules(dosBox);
    if (rules.PrimaryConfigMaking == TPrimaryConfigMaking::PrintConf)
        CompleteSettings(settings);
    // A missing own configuration is asked about as the global one is; going on, the global
    // one is passed in its place. The other variants make their primary one on the start.
    if ((rules.PassPrimaryConf || app.AppConfig)
        && !ConfirmConfig(WantedConfigFile(app, settings)))
        return false;
    return CheckAppFolder(app);
}

bool TLauncher::Run(TDosBoxApp& app, TBasicSettings& settings)
{
    const TDosBoxInstallation dosBox = Installation(app, settings);
    if (!PrepareStart(app, settings, dosBox))
        return false;
    // DOSBox would run without the CD and only say so in its own window.
    const QString missingImage = MissingCdImage(app);
    if (!missingImage.isEmpty()) {
        FUi.ShowError(tr("CD image not found:\n%1").arg(missingImage));
        return false;
    }

    QString mapperFile;
    if (dosBox.EntryMapperName() == AppMapperName) {
        if (FileExists(app.AppMapper)) {
            mapperFile = app.AppMapper;
        } else {
            app.AppMapper.clear();
            if (FileExists(settings.MapperFile))
                mapperFile = settings.MapperFile;
        }
    } else {
        // Never the 0.74 file: other builds number the keys differently.
        const QString own = AddPath(app.AppPath, dosBox.EntryMapperName());
        if (FileExists(own))
            mapperFile = own;
    }
    if (!ConfirmFlatpakFiles(app, dosBox, mapperFile))
        return false;

    QStringList leftOut;
    MakeRunConfig(app, settings, mapperFile, dosBox, &leftOut).Save();
    if (!CheckDosBoxProgram(dosBox))
        return false;
    // The start goes on without them, but the user set those volumes and hears no change.
    if (!leftOut.isEmpty())
        FUi.ShowError(tr("%1 has these mixer channels switched off in its configuration, so "
                         "the settings of \"%2\" for them are left out: %3\nConfiguration: %4")
                          .arg(dosBox.Description(), app.AppName,
                               leftOut.join(QStringLiteral(", ")),
                               InstallationBaseConfig(app, settings, dosBox)));
    FStarter.Start(RunCommand(app, settings, dosBox), app.AppPath);
    return app.AutoClose;
}

void TLauncher::StartMapper(TDosBoxApp& app, TBasicSettings& settings)
{
    const TDosBoxInstallation dosBox = Installation(app, settings);
    if (!PrepareStart(app, settings, dosBox))
        return;

    QString mapperFile;
    if (dosBox.EntryMapperName() == AppMapperName) {
        const QString globalMapper = GlobalMapperFile(settings);
        if (app.AppMapper.isEmpty() || SamePath(app.AppMapper, globalMapper)) {
            const QString ownMapper = AddPath(app.AppPath, AppMapperName);
            // The entry's own file holds what the user mapped before: never replaced.
            if (FileExists(globalMapper) && !FileExists(ownMapper))
                CopyFileTS(globalMapper, ownMapper, -1, CopyBufferSize);
            // Only after a successful copy: a failed one leaves the entry as it was.
            app.AppMapper = ownMapper;
        }
        mapperFile = app.AppMapper;
    } else {
        // The entry's file for this installation starts as the installation's own mapping.
        mapperFile = AddPath(app.AppPath, dosBox.EntryMapperName());
        const QString installed = dosBox.DefaultMapperFile();
        if (FileExists(installed) && !FileExists(mapperFile))
            CopyFileTS(installed, mapperFile, -1, CopyBufferSize);
    }
    if (!ConfirmFlatpakFiles(app, dosBox, mapperFile))
        return;

    MakeMapperConfig(app, settings, dosBox, mapperFile).Save();
    if (!CheckDosBoxProgram(dosBox))
        return;
    FStarter.Start(MapperCommand(app, settings, dosBox), app.AppPath);
}

void TLauncher::StartDosBox(TBasicSettings& settings)
{
    const QString program = DefaultDosBoxProgram(settings);
    TDosBoxInstallation dosBox;
    dosBox.Program = program;
    if (FileExists(program))
        dosBox = FCache.Detect(program);
    if (VariantRules(dosBox).PrimaryConfigMaking == TPrimaryConfigMaking::PrintConf)
        CompleteSettings(settings);
    if (!CheckDosBoxProgram(dosBox))
        return;
    // The root folder may have gone since it was chosen; DOSBox then starts in the documents
    // or the home folder instead of failing.
    FStarter.Start(DosBoxCommand(settings, dosBox),
                   ExistingRootPath(settings.RootPath,
                                    Platform::StandardFolder(QStandardPaths::DocumentsLocation)));
}

namespace {

// Starts with a copy of the catalogue's entry; the mapper file, which a start may set or
// clear, goes back as a change of the entry, also when the start failed after that.
template <typename TStart>
auto StartWithEntry(TCatalogue& catalogue, int index, TStart&& start)
{
    TDosBoxApp app(catalogue.App(index));
    const auto keep = [&] {
        if (app.AppMapper != catalogue.App(index).AppMapper)
            catalogue.Change(index, [&app](TDosBoxApp& entry) { entry.AppMapper = app.AppMapper; });
    };
    try {
        auto result = start(app);
        keep();
        return result;
    } catch (...) {
        keep();
        throw;
    }
}

} // namespace

bool TLauncher::Run(TCatalogue& catalogue, int index)
{
    return StartWithEntry(catalogue, index,
                          [&](TDosBoxApp& app) { return Run(app, catalogue.BasicSettings); });
}

void TLauncher::StartMapper(TCatalogue& catalogue, int index)
{
    StartWithEntry(catalogue, index, [&](TDosBoxApp& app) {
        StartMapper(app, catalogue.BasicSettings);
        return true;
    });
}
