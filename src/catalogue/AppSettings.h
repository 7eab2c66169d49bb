#pragma once
// A catalogue entry with its icon pair, and the global settings record.
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Kind of the large picture's source.
enum class TImgType { imNone, imIco, imBmp, imPng };

// Kind of picture a file name promises, from its extension (case ignored).
TImgType ImgTypeFromExt(const QString& fileName);

// The two default pictures (32x32 and 16x16 icons) that entries fall back on. One object is
// shared by every entry: the pixel data of the defaults exists once, however many entries use
// them (the small bitmap is made from the small icon once, here).
class TDefaultPictures {
public:
    TDefaultPictures(const QIcon& large, const QIcon& small);
    const QIcon& Large() const { return FLarge; }
    const QIcon& Small() const { return FSmall; }
    // The small icon as a 16x16 bitmap, made once.
    const QPixmap& SmallBitmap() const { return FSmallBitmap; }

private:
    QIcon FLarge;
    QIcon FSmall;
    QPixmap FSmallBitmap;
};

// An entry's large picture (an icon, or a bitmap loaded from a BMP or PNG file) and the 16x16
// small bitmap made from it.
class TAppIcons {
public:
    TAppIcons(TImgType imgType, const TDefaultPictures* defaults);
    TAppIcons(const TAppIcons& icons); // CreateFrom
    TAppIcons& operator=(const TAppIcons&) = delete;

    void Assign(const TAppIcons& icons);
    // The large picture becomes the icon; the kind becomes imIco. Small is not touched.
    void AssignIcon(const QIcon& icon);
    // Sets both pictures from a file; falls back to the defaults, never fails.
    void LoadFromFile(const QString& fileName);

    TImgType ImgType() const { return FImgType; }
    bool IsIcon() const { return FImgType == TImgType::imIco || FImgType == TImgType::imNone; }
    const QIcon& Icon() const { return FIcon; }       // the large picture when it is an icon
    const QPixmap& Bitmap() const { return FBitmap; } // the large picture when it is a bitmap
    const QPixmap& Small() const { return FSmall; }
    const TDefaultPictures* Defaults() const { return FDefaults; }
    // True while both pictures are the shared defaults.
    bool IsDefault() const;
    // The large picture at 32x32 for the large-icon list: an icon as it is, a bitmap stretched
    // and masked by its automatic transparent colour; the default icon when that fails.
    QPixmap LargeImage() const;

private:
    void ApplyDefaults();
    bool LoadIconFile(const QString& fileName);
    bool LoadBitmapFile(const QString& fileName, const char* format);

    TImgType FImgType = TImgType::imIco;
    const TDefaultPictures* FDefaults;
    QIcon FIcon;
    QPixmap FBitmap;
    QPixmap FSmall;
};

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
    // The global ConfFile, the shared default pictures and the global code page.
    TDosBoxApp(const QString& configFile, const TDefaultPictures* defaults, qint32 defCodePage);
    // The same, with the global configuration already read (the loader reads it once).
    TDosBoxApp(const TDosBoxConfigValues& config, const TDefaultPictures* defaults,
               qint32 defCodePage);
    // CreateFrom: a full copy with the same configuration file and default pictures.
    TDosBoxApp(const TDosBoxApp& app);
    TDosBoxApp& operator=(const TDosBoxApp&) = delete;
    virtual ~TDosBoxApp();

    // Copies every setting and the icon pair; keeps FConfigFile and the default pictures.
    void Assign(const TDosBoxApp& app);
    // Takes FullScreen, AppMapper, MemSize and Speed from a DOSBox configuration file; an empty
    // name means the global configuration this entry falls back on.
    void LoadConfig(const QString& configFile = {});
    void ApplyConfig(const TDosBoxConfigValues& config);
    // Copies the global configuration to configFile (raises EFileError).
    void CopyConfig(const QString& configFile) const;
    void LoadIcons(const QString& fileName);

    const QString& ConfigFile() const { return FConfigFile; }
    const TDefaultPictures* Defaults() const { return FDefaults; }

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
    qint32 ImgIndex = -1;
    qint32 MemSize = 16;
    qint32 Speed = 0;
    TAppIcons Icons;

private:
    void Init(qint32 defCodePage);
    void ApplyConfigValues(const TDosBoxConfigValues& config, bool resolveMapper);

    const TDefaultPictures* FDefaults;
    QString FConfigFile;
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
