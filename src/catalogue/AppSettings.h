#pragma once
// A catalogue entry and the global settings record.
#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <vector>

// The values of a DOSBox configuration file that entries take their defaults from. Parsed
// once and handed to many entries when a catalogue is loaded.
struct TDosBoxConfigValues {
    QString FileName;       // the file they were read from
    bool FullScreen = false;
    QString MapperFile;     // the raw sdl/mapperfile value
    qint32 MemSize = 16;
    QString Cycles = QStringLiteral("auto");

    static TDosBoxConfigValues Read(const QString& fileName);
};

// One catalogue entry.
class TDosBoxApp {
public:
    // The global ConfFile and the global code page.
    TDosBoxApp(const QString& configFile, qint32 defCodePage);
    // The same, with the global configuration already read (the loader reads it once).
    TDosBoxApp(const TDosBoxConfigValues& config, qint32 defCodePage);
    // CreateFrom: a full copy with the same configuration file and the same Id.
    TDosBoxApp(const TDosBoxApp& app);
    TDosBoxApp& operator=(const TDosBoxApp&) = delete;
    virtual ~TDosBoxApp();

    // Copies every setting; keeps Id and FConfigFile.
    void Assign(const TDosBoxApp& app);
    // Takes FullScreen, AppMapper, MemSize and Speed from a DOSBox configuration file; an empty
    // name means the global configuration this entry falls back on.
    void LoadConfig(const QString& configFile = {});
    void ApplyConfig(const TDosBoxConfigValues& config);
    // Copies the global configuration to configFile (raises EFileError).
    void CopyConfig(const QString& configFile) const;

    const QString& ConfigFile() const { return FConfigFile; }

    // Whether the entry changed since it was read from the catalogue file or last written to
    // it: saving writes only the sections of changed entries. The catalogue sets it.
    bool Changed() const { return FChanged; }
    void SetChanged(bool changed) { FChanged = changed; }

    // The entry's identity, kept in its section: what pictures, play history and launchers
    // of an entry hang on. Renaming, moving and editing keep it; a copy gets a new one.
    QUuid Id;
    QString AppName;
    QString Category;
    QString AppPath;
    QString CdPath;
    QString AppFile;
    QString Parameters;
    QString Commands;
    QString AppMapper;
    QString IconFile;
    QString ManFile;
    QString Description;
    QString MixerChannels;
    QString DosBox; // the DOSBox installation (its program); empty: the default one
    QChar HardDrv = QLatin1Char('C');
    QChar CdDrv = QLatin1Char('D');
    bool MountCd = true;
    bool IsoImage = true;
    bool FullScreen = false;
    bool AutoEnd = true;
    bool AppConfig = false;
    bool AutoClose = false;
    qint32 CodePage = 0;
    qint32 MemSize = 16;
    qint32 Speed = 0;

private:
    void Init(qint32 defCodePage);
    void ApplyConfigValues(const TDosBoxConfigValues& config, bool resolveMapper);

    QString FConfigFile;
    bool FChanged = true;
};

// The catalogue: entries in catalogue order, owned.
using TAppList = std::vector<std::unique_ptr<TDosBoxApp>>;

// The global settings.
struct TBasicSettings {
    QString DosBoxPath;
    QString RootPath;
    QString ConfFile;
    QString LangFile;
    QString MapperFile;
    QString KeyLayout;
    QString TextEditor;
    qint32 Codepage = 437;
    bool AutoStart = false;
    bool HideCon = false;
    // The default DOSBox installation (its program); empty: the program in DosBoxPath.
    QString DosBox;
    // The installations found and added (their programs).
    QStringList DosBoxList;
};

// The global mapper file, relative names taken from the folder of the global configuration.
QString GlobalMapperFile(const TBasicSettings& settings);

// A program path below an entry's folder in the form DOS reads (GAME\PLAY.EXE): "/" would be
// a switch there. Both forms are accepted.
QString DosProgramPath(const QString& path);
// The same path in the form of this system's files (GAME/PLAY.EXE here).
QString NativeProgramPath(const QString& path);

// The root folder for DOS applications: rootPath when that folder exists, else the documents
// folder userPath when it exists, else the home folder; with a trailing delimiter.
QString ExistingRootPath(const QString& rootPath, const QString& userPath);

// Values offered for an entry's memory size and CPU cycles.
inline constexpr qint32 CyclesAuto = 0;
inline constexpr qint32 CyclesMax = 1000000;
inline constexpr qint32 CyclesPreset = -1;

// Commands of a new entry for its hard drive letter: "C:" and "CD \" in delimited list form.
QString DefaultCommands(QChar hardDrv);
