#include "launcher/Launcher.h"

#include "launcher/WinExecute.h"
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
    return QStringLiteral("MOUNT ") + app.HardDrv + QLatin1Char(' ') + QuoteIfSpace(app.AppPath);
}

} // namespace

void TSystemProcessStarter::Start(const QString& commandLine, const QString& workFolder)
{
    FLastProcessId = StartProcess(commandLine, workFolder);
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

QString BaseConfigFile(const TDosBoxApp& app, const TBasicSettings& settings)
{
    return app.AppConfig ? AddPath(app.AppPath, AppConfigName) : settings.ConfFile;
}

QString RunConfigFile(const TDosBoxApp& app)
{
    return AddPath(app.AppPath, RunConfigName);
}

QString DosBoxProgramFile(const TBasicSettings& settings)
{
    return AddPath(settings.DosBoxPath, Platform::DosBoxExeName());
}

QString GlobalMapperFile(const TBasicSettings& settings)
{
    return MakeAbsolutePath(ExtractFilePath(settings.ConfFile), settings.MapperFile);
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
    if (!app.MixerChannels.isEmpty()) {
        for (const QString& item : SplitLauncherItems(app.MixerChannels))
            list.append(QStringLiteral("MIXER ") + item);
    }
    list.append(MountLine(app));
    if (app.MountCd) {
        if (app.IsoImage) {
            // The images are stored quoted where needed and each followed by a blank.
            list.append(QStringLiteral("IMGMOUNT ") + app.CdDrv + QLatin1Char(' ') + app.CdPath
                        + QStringLiteral(" -t cdrom"));
        } else {
            // A mount point may hold blanks (/media/user/MY DISC/); a drive root never did.
            const QString folder = CdMountFolder(app.CdPath);
            list.append(QStringLiteral("MOUNT ") + app.CdDrv + QLatin1Char(' ')
                        + (folder == app.CdPath ? folder : QuoteIfSpace(folder))
                        + QStringLiteral(" -t cdrom"));
        }
    }
    for (const QString& command : SplitLauncherItems(app.Commands))
        list.append(command);
    if (!app.AppFile.isEmpty()) {
        const bool batch =
            GetExtension(app.AppFile).compare(QLatin1String("bat"), Qt::CaseInsensitive) == 0;
        list.append((batch ? QStringLiteral("CALL ") : QString()) + app.AppFile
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

// " -conf" options for the base configuration (when it exists) and the run configuration.
QString ConfOptions(const TDosBoxApp& app, const TBasicSettings& settings)
{
    QString options;
    const QString base = BaseConfigFile(app, settings);
    if (FileExists(base))
        options += QStringLiteral(" -conf ") + QuoteIfSpace(base);
    return options + QStringLiteral(" -conf ") + QuoteIfSpace(RunConfigFile(app));
}

} // namespace

QString RunCommandLine(const TDosBoxApp& app, const TBasicSettings& settings)
{
    QString line = QuoteIfSpace(DosBoxProgramFile(settings));
    if (settings.HideCon)
        line += QStringLiteral(" -noconsole");
    return line + ConfOptions(app, settings);
}

QString MapperCommandLine(const TDosBoxApp& app, const TBasicSettings& settings)
{
    return QuoteIfSpace(DosBoxProgramFile(settings)) + QStringLiteral(" -startmapper")
        + ConfOptions(app, settings);
}

QString DosBoxCommandLine(const TBasicSettings& settings)
{
    QString line = QuoteIfSpace(DosBoxProgramFile(settings));
    if (FileExists(settings.LangFile))
        line += QStringLiteral(" -lang ") + QuoteIfSpace(settings.LangFile);
    if (FileExists(settings.ConfFile))
        line += QStringLiteral(" -conf ") + QuoteIfSpace(settings.ConfFile);
    if (!settings.KeyLayout.isEmpty())
        line += QStringLiteral(" -c ") + QuoteIfSpace(QStringLiteral("KEYB ") + settings.KeyLayout);
    return line;
}

TLauncher::TLauncher(TLauncherUi& ui, TProcessStarter& starter) : FUi(ui), FStarter(starter) {}

bool TLauncher::ConfirmMissingBaseConfig()
{
    return FUi.Confirm(tr("Basic configuration file not found! Start application anyway?"));
}

bool TLauncher::CheckDosBoxProgram(const TBasicSettings& settings)
{
    if (FileExists(DosBoxProgramFile(settings)))
        return true;
    FUi.ShowError(tr("%1 not found! Please adjust your global settings!")
                      .arg(Platform::DosBoxExeName()));
    return false;
}

bool TLauncher::Run(TDosBoxApp& app, const TBasicSettings& settings)
{
    // The entry's own configuration may be missing; the global one then still counts.
    const bool baseFound = FileExists(BaseConfigFile(app, settings))
        || (app.AppConfig && FileExists(settings.ConfFile));
    if (!baseFound && !ConfirmMissingBaseConfig())
        return false;
    if (!DirectoryExists(app.AppPath)) {
        FUi.ShowError(tr("Application path not found:\n%1").arg(app.AppPath));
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
    FStarter.Start(RunCommandLine(app, settings), app.AppPath);
    return app.AutoClose;
}

void TLauncher::StartMapper(TDosBoxApp& app, const TBasicSettings& settings)
{
    if (!FileExists(BaseConfigFile(app, settings)) && !ConfirmMissingBaseConfig())
        return;

    const QString globalMapper = GlobalMapperFile(settings);
    if (app.AppMapper.isEmpty() || SamePath(app.AppMapper, globalMapper)) {
        const QString ownMapper = AddPath(app.AppPath, AppMapperName);
        if (FileExists(globalMapper))
            CopyFileTS(globalMapper, ownMapper, -1, CopyBufferSize);
        // Only after a successful copy: a failed one leaves the entry as it was.
        app.AppMapper = ownMapper;
    }

    MakeMapperConfig(app, settings).Save();
    if (!CheckDosBoxProgram(settings))
        return;
    FStarter.Start(MapperCommandLine(app, settings), app.AppPath);
}

void TLauncher::StartDosBox(const TBasicSettings& settings)
{
    if (!CheckDosBoxProgram(settings))
        return;
    FStarter.Start(DosBoxCommandLine(settings), settings.RootPath);
}
