#include "launcher/Launcher.h"

#include "dosbox/DosBoxDiscovery.h"
#include "platform/Platform.h"
#include "support/FileCopy.h"
#include "support/PathUtils.h"
#include "support/StringUtils.h"

#include <QFileInfo>

namespace {

// The buffer the mapper file is copied with.
constexpr qint64 CopyBufferSize = 262144;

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

void TSystemProcessStarter::Start(const TCommand& command, const QString& workFolder)
{
    FLastProcessId = StartProcess(command, workFolder);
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

bool CompleteDosBoxConfig(TBasicSettings& settings)
{
    if (FileExists(settings.ConfFile) || !FileExists(DosBoxProgramFile(settings)))
        return false;
    const TDosBoxUserFiles files =
        TDosBoxInstall{AddTrailingDelimiter(settings.DosBoxPath), QString()}.CreatePrimaryConfig();
    if (files.ConfFile.isEmpty())
        return false;
    // A configuration the user keeps elsewhere is not replaced by DOSBox's own; an empty name
    // or a name in DOSBox's own folder (an older version's file) is.
    if (!settings.ConfFile.isEmpty()
        && !SamePath(ExtractFilePath(settings.ConfFile), ExtractFilePath(files.ConfFile)))
        return false;
    settings.ConfFile = files.ConfFile;
    settings.MapperFile = files.MapperFile;
    if (!files.LangFile.isEmpty() || !FileExists(settings.LangFile))
        settings.LangFile = files.LangFile;
    return true;
}

TConfigList MakeRunConfig(const TDosBoxApp& app, const TBasicSettings& settings,
                          const QString& mapperFile)
{
    TConfigList list(RunConfigFile(app));
    list.AddSection(QStringLiteral("sdl"));
    list.AddValue(QStringLiteral("fullscreen"),
                  app.FullScreen ? QStringLiteral("true") : QStringLiteral("false"));
    if (!mapperFile.isEmpty())
        list.AddValue(QStringLiteral("mapperfile"), mapperFile);

    list.AddSection(QStringLiteral("dosbox"));
    if (FileExists(settings.LangFile))
        list.AddValue(QStringLiteral("language"), settings.LangFile);
    if (app.MemSize != 0)
        list.AddValue(QStringLiteral("memsize"), app.MemSize);

    list.AddSection(QStringLiteral("cpu"));
    if (app.Speed == CyclesAuto)
        list.AddValue(QStringLiteral("cycles"), QStringLiteral("auto"));
    else if (app.Speed == CyclesMax)
        list.AddValue(QStringLiteral("cycles"), QStringLiteral("max"));
    else if (app.Speed > 0)
        list.AddValue(QStringLiteral("cycles"), QStringLiteral("fixed ") + QString::number(app.Speed));

    list.AddSection(QStringLiteral("dos"));
    list.AddValue(QStringLiteral("keyboardlayout"), KeyboardLayout(settings));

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
    if (!app.MixerChannels.isEmpty()) {
        for (const QString& item : SplitLauncherItems(app.MixerChannels))
            list.append(QStringLiteral("MIXER ") + item);
    }
    for (const QString& command : SplitLauncherItems(app.Commands))
        list.append(command);
    if (!app.AppFile.isEmpty()) {
        const bool batch =
            GetExtension(app.AppFile).compare(QLatin1String("bat"), Qt::CaseInsensitive) == 0;
        // DOS reads "/" as the start of a switch.
        list.append((batch ? QStringLiteral("CALL ") : QString()) + DosProgramPath(app.AppFile)
                    + QLatin1Char(' ') + app.Parameters);
    }
    if (app.AutoEnd)
        list.append(QStringLiteral("EXIT"));
    return list;
}

TConfigList MakeMapperConfig(const TDosBoxApp& app, const TBasicSettings& settings)
{
    TConfigList list(RunConfigFile(app));
    list.AddSection(QStringLiteral("sdl"));
    list.AddValue(QStringLiteral("mapperfile"), app.AppMapper);
    list.AddSection(QStringLiteral("dosbox"));
    if (FileExists(settings.LangFile))
        list.AddValue(QStringLiteral("language"), settings.LangFile);
    list.AddSection(QStringLiteral("dos"));
    list.AddValue(QStringLiteral("keyboardlayout"), KeyboardLayout(settings));
    list.AddSection(QStringLiteral("autoexec"));
    if (DirectoryExists(app.AppPath))
        list.append(MountLine(app));
    list.append(QStringLiteral("EXIT"));
    return list;
}

namespace {

// -conf options for the base configuration (when it exists) and the run configuration.
QStringList ConfOptions(const TDosBoxApp& app, const TBasicSettings& settings)
{
    QStringList options;
    const QString base = BaseConfigFile(app, settings);
    if (FileExists(base))
        options << QStringLiteral("-conf") << base;
    return options << QStringLiteral("-conf") << RunConfigFile(app);
}

} // namespace

TCommand RunCommand(const TDosBoxApp& app, const TBasicSettings& settings)
{
    TCommand command{DosBoxProgramFile(settings), {}};
    if (settings.HideCon)
        command.Arguments << QStringLiteral("-noconsole");
    command.Arguments << ConfOptions(app, settings);
    return command;
}

TCommand MapperCommand(const TDosBoxApp& app, const TBasicSettings& settings)
{
    return {DosBoxProgramFile(settings),
            QStringList{QStringLiteral("-startmapper")} + ConfOptions(app, settings)};
}

TCommand DosBoxCommand(const TBasicSettings& settings)
{
    TCommand command{DosBoxProgramFile(settings), {}};
    if (FileExists(settings.LangFile))
        command.Arguments << QStringLiteral("-lang") << settings.LangFile;
    if (FileExists(settings.ConfFile))
        command.Arguments << QStringLiteral("-conf") << settings.ConfFile;
    if (!settings.KeyLayout.isEmpty())
        command.Arguments << QStringLiteral("-c") << QStringLiteral("KEYB ") + settings.KeyLayout;
    return command;
}

TLauncher::TLauncher(TLauncherUi& ui, TProcessStarter& starter) : FUi(ui), FStarter(starter) {}

void TLauncher::CompleteSettings(TBasicSettings& settings)
{
    if (CompleteDosBoxConfig(settings))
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

bool TLauncher::CheckDosBoxProgram(const TBasicSettings& settings)
{
    if (FileExists(DosBoxProgramFile(settings)))
        return true;
    FUi.ShowError(tr("%1 not found! Please adjust your global settings!")
                      .arg(Platform::DosBoxExeName()));
    return false;
}

bool TLauncher::Run(TDosBoxApp& app, TBasicSettings& settings)
{
    CompleteSettings(settings);
    // A missing own configuration is asked about as the global one is; going on, the global
    // one is passed in its place.
    if (!ConfirmConfig(WantedConfigFile(app, settings)))
        return false;
    if (!CheckAppFolder(app))
        return false;
    // DOSBox would run without the CD and only say so in its own window.
    const QString missingImage = MissingCdImage(app);
    if (!missingImage.isEmpty()) {
        FUi.ShowError(tr("CD image not found:\n%1").arg(missingImage));
        return false;
    }

    QString mapperFile;
    if (FileExists(app.AppMapper)) {
        mapperFile = app.AppMapper;
    } else {
        app.AppMapper.clear();
        if (FileExists(settings.MapperFile))
            mapperFile = settings.MapperFile;
    }

    MakeRunConfig(app, settings, mapperFile).Save();
    if (!CheckDosBoxProgram(settings))
        return false;
    FStarter.Start(RunCommand(app, settings), app.AppPath);
    return app.AutoClose;
}

void TLauncher::StartMapper(TDosBoxApp& app, TBasicSettings& settings)
{
    CompleteSettings(settings);
    if (!ConfirmConfig(WantedConfigFile(app, settings)))
        return;
    if (!CheckAppFolder(app))
        return;

    const QString globalMapper = GlobalMapperFile(settings);
    if (app.AppMapper.isEmpty() || SamePath(app.AppMapper, globalMapper)) {
        const QString ownMapper = AddPath(app.AppPath, AppMapperName);
        // The entry's own file holds what the user mapped before: never replaced.
        if (FileExists(globalMapper) && !FileExists(ownMapper))
            CopyFileTS(globalMapper, ownMapper, -1, CopyBufferSize);
        // Only after a successful copy: a failed one leaves the entry as it was.
        app.AppMapper = ownMapper;
    }

    MakeMapperConfig(app, settings).Save();
    if (!CheckDosBoxProgram(settings))
        return;
    FStarter.Start(MapperCommand(app, settings), app.AppPath);
}

void TLauncher::StartDosBox(TBasicSettings& settings)
{
    CompleteSettings(settings);
    if (!CheckDosBoxProgram(settings))
        return;
    // The root folder may have gone since it was chosen; DOSBox then starts in the documents
    // or the home folder instead of failing.
    FStarter.Start(DosBoxCommand(settings),
                   ExistingRootPath(settings.RootPath, Platform::ShellFolder(5)));
}
