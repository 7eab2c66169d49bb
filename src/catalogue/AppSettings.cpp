/*
 * Builds the path and command helpers for entries, reads the full-screen, mapper, memory and
 * cycles values of a DOSBox configuration, and constructs and copies catalogue entries.
 * TDosBoxConfigValues::Read parses one file into a plain record. An entry's constructors set their
 * defaults through Init and then take values from such a record without resolving the mapper file.
 * LoadConfig and ApplyConfig take a record later and do resolve the mapper against the
 * configuration's folder. Assign copies the settings but not Id, the configuration file or the
 * changed flag, which the copy constructor sets itself.
 */
#include "catalogue/AppSettings.h"

#include "dosbox/DosBoxVariants.h"
#include "platform/Platform.h"
#include "support/FileCopy.h"
#include "support/IniDocument.h"
#include "support/PathUtils.h"

#include <QDir>
#include <QFileInfo>


QString DefaultCommands(QChar hardDrv)
{
    // Every entry starts with these for C: a literal, so that loading 10,000 builds none.
    if (hardDrv == u'C')
        return QStringLiteral("C:;\"CD \\\"");
    // For another letter, such as 'E', the result is E:;"CD \", the drive and then the change to
    // its root.
    return QString(hardDrv) + QStringLiteral(":;\"CD \\\"");
}

QString GlobalMapperFile(const TBasicSettings& settings)
{
    // A relative MapperFile is taken from the folder of the global configuration file.
    return MakeAbsolutePath(ExtractFilePath(settings.ConfFile), settings.MapperFile);
}

QString DosProgramPath(const QString& path)
{
    QString result = path;
    // Only slashes are replaced, so "GAME/PLAY.EXE" and "GAME\PLAY.EXE" both give "GAME\PLAY.EXE".
    result.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return result;
}

QString NativeProgramPath(const QString& path)
{
    QString result = path;
    // Both separators become the native one, so on POSIX "GAME\PLAY.EXE" gives "GAME/PLAY.EXE".
    result.replace(QLatin1Char('\\'), PathDelimiter());
    result.replace(QLatin1Char('/'), PathDelimiter());
    return result;
}

QString ExistingRootPath(const QString& rootPath, const QString& userPath)
{
    // rootPath is tried before userPath; an empty name is skipped without asking the disk.
    for (const QString& folder : {rootPath, userPath}) {
        if (!folder.isEmpty() && DirectoryExists(folder))
            return AddTrailingDelimiter(folder);
    }
    return AddTrailingDelimiter(QDir::homePath());
}

// --- TDosBoxConfigValues -------------------------------------------------------------------

TDosBoxConfigValues TDosBoxConfigValues::Read(const QString& fileName)
{
    TDosBoxConfigValues values;
    values.FileName = fileName;
    // A missing file gives a record with only FileName set and the defaults: windowed, 16 MB,
    // cycles "auto".
    if (!FileExists(fileName))
        return values;
    const TIniDocument ini(fileName);
    const QString sdl = QStringLiteral("sdl");
    const QString fullScreen = ini.ReadString(sdl, QStringLiteral("fullscreen"), QString());
    bool isNumber = false;
    // "TRUE" and "1" turn full screen on; "0", "yes" and an empty value do not.
    const qint64 number = fullScreen.toLongLong(&isNumber);
    values.FullScreen = fullScreen.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                        || (isNumber && number != 0);
    values.MapperFile = ini.ReadString(sdl, QStringLiteral("mapperfile"), QString());
    values.MemSize = ini.ReadInteger(QStringLiteral("dosbox"), QStringLiteral("memsize"), 16);
    // Staging writes its cycles under other keys; they read back in 0.74's words.
    values.Cycles = ConfigCycles(ini);
    return values;
}

// --- TDosBoxApp ----------------------------------------------------------------------------

TDosBoxApp::TDosBoxApp(const QString& configFile, qint32 defCodePage)
    : FConfigFile(configFile)
{
    Init(defCodePage);
    // Passing false leaves AppMapper empty: an entry made this way does not look for a mapper file
    // on disk.
    ApplyConfigValues(TDosBoxConfigValues::Read(FConfigFile), false);
}

TDosBoxApp::TDosBoxApp(const TDosBoxConfigValues& config, qint32 defCodePage)
    : FConfigFile(config.FileName)
{
    Init(defCodePage);
    ApplyConfigValues(config, false);
}

TDosBoxApp::TDosBoxApp(const TDosBoxApp& app)
    : Id(app.Id), FConfigFile(app.FConfigFile), FChanged(app.FChanged)
{
    // Id, the configuration file and the changed flag are copied in the initialiser list because
    // Assign leaves them out.
    Assign(app);
}

TDosBoxApp::~TDosBoxApp() = default;

void TDosBoxApp::Init(qint32 defCodePage)
{
    HardDrv = QLatin1Char('C');
    CdDrv = QLatin1Char('D');
    // Commands is derived from HardDrv, so it must be set after the drive letter.
    Commands = DefaultCommands(HardDrv);
    MountCd = true;
    IsoImage = true;
    AutoEnd = true;
    AutoClose = false;
    AppConfig = false;
    CodePage = defCodePage;
}

void TDosBoxApp::Assign(const TDosBoxApp& app)
{
    AppName = app.AppName;
    Category = app.Category;
    AppPath = app.AppPath;
    CdPath = app.CdPath;
    HardDrv = app.HardDrv;
    CdDrv = app.CdDrv;
    AppFile = app.AppFile;
    Parameters = app.Parameters;
    IconFile = app.IconFile;
    ManFile = app.ManFile;
    CodePage = app.CodePage;
    AppMapper = app.AppMapper;
    Commands = app.Commands;
    Description = app.Description;
    MixerChannels = app.MixerChannels;
    DosBox = app.DosBox;
    MountCd = app.MountCd;
    IsoImage = app.IsoImage;
    AppConfig = app.AppConfig;
    FullScreen = app.FullScreen;
    AutoEnd = app.AutoEnd;
    AutoClose = app.AutoClose;
    MemSize = app.MemSize;
    Speed = app.Speed;
}

void TDosBoxApp::LoadConfig(const QString& configFile)
{
    // An empty name reads the entry's own configuration file, the global one it was constructed
    // with.
    ApplyConfig(TDosBoxConfigValues::Read(configFile.isEmpty() ? FConfigFile : configFile));
}

void TDosBoxApp::ApplyConfig(const TDosBoxConfigValues& config)
{
    ApplyConfigValues(config, true);
}

void TDosBoxApp::ApplyConfigValues(const TDosBoxConfigValues& config, bool resolveMapper)
{
    FullScreen = config.FullScreen;
    // A new entry drops the mapper file straight away, so it need not be looked for on disk.
    AppMapper.clear();
    if (resolveMapper && !config.MapperFile.isEmpty()) {
        QString mapper = MakeAbsolutePath(ExtractFilePath(config.FileName), config.MapperFile);
        // A mapper missing next to the file that was read is looked for next to the global
        // configuration; that second name is kept even when it does not exist either.
        if (!mapper.isEmpty() && !FileExists(mapper))
            mapper = MakeAbsolutePath(ExtractFilePath(FConfigFile), config.MapperFile);
        AppMapper = mapper;
    }
    MemSize = config.MemSize;
    // Letter by letter: every entry made at loading asks.
    const auto startsWith = [&config](QLatin1StringView word) {
        if (config.Cycles.size() < word.size())
            return false;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if ((config.Cycles[i].unicode() | 0x20) != char16_t(word[i].unicode()))
                return false;
        }
        return true;
    };
    if (startsWith(QLatin1StringView("auto")))
        Speed = CyclesAuto;
    else if (startsWith(QLatin1StringView("max")))
        Speed = CyclesMax;
    else
        Speed = CyclesPreset;
}

void TDosBoxApp::CopyConfig(const QString& configFile) const
{
    CopyFileTS(FConfigFile, configFile, -1, 262144);
}
