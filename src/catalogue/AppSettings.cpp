#include "catalogue/AppSettings.h"

#include "dosbox/DosBoxVariants.h"
#include "platform/Platform.h"
#include "support/FileCopy.h"
#include "support/IniDocument.h"
#include "support/PathUtils.h"
#include "ui/FileTypeIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace {

constexpr int LargeSize = 32;
constexpr int SmallSize = 16;

// Marks the colour of the bottom-left pixel as transparent, as bitmaps without an alpha
// channel are shown in the list.
QPixmap WithAutoTransparency(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    if (!image.hasAlphaChannel()) {
        const QRgb key = result.pixel(0, result.height() - 1);
        for (int y = 0; y < result.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < result.width(); ++x)
                if (line[x] == key)
                    line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(result);
}

// A bitmap stretched to a square of the given size, its automatic transparent colour
// taken from the source before stretching so that smoothing cannot shift it.
QPixmap StretchBitmap(const QImage& source, int size)
{
    const QPixmap masked = WithAutoTransparency(source);
    if (masked.isNull())
        return {};
    return masked.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The small bitmap from an icon: drawn at the icon's own (large) size, then stretched.
QPixmap SmallFromIcon(const QIcon& icon)
{
    const QPixmap large = icon.pixmap(QSize(LargeSize, LargeSize));
    if (large.isNull())
        return {};
    return large.scaled(SmallSize, SmallSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A copy of an icon at its own small size.
QPixmap CopyIcon(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size));
}

} // namespace

TImgType ImgTypeFromExt(const QString& fileName)
{
    const QString ext = GetExtension(fileName).toLower();
    if (ext == QLatin1String("ico"))
        return TImgType::imIco;
    if (ext == QLatin1String("bmp"))
        return TImgType::imBmp;
    if (ext == QLatin1String("png"))
        return TImgType::imPng;
    return TImgType::imNone;
}

QString DefaultCommands(QChar hardDrv)
{
    // Every entry starts with these for C: a literal, so that loading 10,000 builds none.
    if (hardDrv == u'C')
        return QStringLiteral("C:;\"CD \\\"");
    return QString(hardDrv) + QStringLiteral(":;\"CD \\\"");
}

QString GlobalMapperFile(const TBasicSettings& settings)
{
    return MakeAbsolutePath(ExtractFilePath(settings.ConfFile), settings.MapperFile);
}

QString DosProgramPath(const QString& path)
{
    QString result = path;
    result.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return result;
}

QString NativeProgramPath(const QString& path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), PathDelimiter());
    result.replace(QLatin1Char('/'), PathDelimiter());
    return result;
}

QString ExistingRootPath(const QString& rootPath, const QString& userPath)
{
    for (const QString& folder : {rootPath, userPath}) {
        if (!folder.isEmpty() && DirectoryExists(folder))
            return AddTrailingDelimiter(folder);
    }
    return AddTrailingDelimiter(QDir::homePath());
}

// --- TDefaultPictures ---------------------------------------------------------------------

TDefaultPictures::TDefaultPictures(const QIcon& large, const QIcon& small)
    : FLarge(large), FSmall(small), FSmallBitmap(CopyIcon(small, SmallSize))
{
}

// --- TAppIcons ----------------------------------------------------------------------------

TAppIcons::TAppIcons(TImgType /*imgType*/, const TDefaultPictures* defaults)
    : FDefaults(defaults),
      // What ApplyDefaults sets, made in place: a catalogue makes 10,000 of these at start.
      FIcon(defaults ? defaults->Large() : QIcon()),
      FSmall(defaults ? defaults->SmallBitmap() : QPixmap())
{
}

TAppIcons::TAppIcons(const TAppIcons& icons) : FDefaults(icons.FDefaults)
{
    Assign(icons);
}

void TAppIcons::Assign(const TAppIcons& icons)
{
    FImgType = icons.FImgType;
    FDefaults = icons.FDefaults;
    FIcon = icons.FIcon;
    FBitmap = icons.FBitmap;
    FSmall = icons.FSmall;
}

void TAppIcons::AssignIcon(const QIcon& icon)
{
    FIcon = icon;
    FBitmap = QPixmap();
    FImgType = TImgType::imIco;
}

bool TAppIcons::IsDefault() const
{
    return FDefaults && FImgType == TImgType::imIco
           && FIcon.cacheKey() == FDefaults->Large().cacheKey()
           && FSmall.cacheKey() == FDefaults->SmallBitmap().cacheKey();
}

void TAppIcons::ApplyDefaults()
{
    FImgType = TImgType::imIco;
    FBitmap = QPixmap();
    if (FDefaults) {
        // Shared, not copied: every entry on the defaults points at the same pixels.
        FIcon = FDefaults->Large();
        FSmall = FDefaults->SmallBitmap();
    } else {
        FIcon = QIcon();
        FSmall = QPixmap();
    }
}

bool TAppIcons::LoadIconFile(const QString& fileName)
{
    QImageReader reader(fileName, "ico");
    QIcon icon;
    // An icon file holds one image per size; keep them all so each view picks its own.
    do {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    if (icon.isNull())
        return false;
    FIcon = icon;
    FBitmap = QPixmap();
    FImgType = TImgType::imIco;
    FSmall = SmallFromIcon(icon);
    return !FSmall.isNull();
}

bool TAppIcons::LoadBitmapFile(const QString& fileName, const char* format)
{
    QImageReader reader(fileName, format);
    const QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return false;
    const QPixmap small = StretchBitmap(image, SmallSize);
    if (small.isNull())
        return false;
    FBitmap = QPixmap::fromImage(image);
    FIcon = QIcon();
    FSmall = small;
    return true;
}

void TAppIcons::LoadFromFile(const QString& fileName)
{
    if (!FileExists(fileName)) {
        ApplyDefaults();
        return;
    }
    const TImgType kind = ImgTypeFromExt(fileName);
    bool loaded = false;
    switch (kind) {
    case TImgType::imPng:
        loaded = LoadBitmapFile(fileName, "png");
        break;
    case TImgType::imBmp:
        loaded = LoadBitmapFile(fileName, "bmp");
        break;
    case TImgType::imIco:
        loaded = LoadIconFile(fileName);
        break;
    case TImgType::imNone: {
        const QIcon icon = Platform::FileTypeIcon(fileName);
        if (!icon.isNull()) {
            FIcon = icon;
            FBitmap = QPixmap();
            QPixmap small = CopyIcon(icon, SmallSize);
            FSmall = small.isNull() ? SmallFromIcon(icon) : small;
            loaded = !FSmall.isNull();
        }
        break;
    }
    }
    if (loaded)
        FImgType = kind == TImgType::imNone ? TImgType::imIco : kind;
    else
        ApplyDefaults();
}

QPixmap TAppIcons::LargeImage() const
{
    QPixmap result;
    if (!FBitmap.isNull())
        result = StretchBitmap(FBitmap.toImage(), LargeSize);
    else if (!FIcon.isNull())
        result = FIcon.pixmap(QSize(LargeSize, LargeSize));
    if (result.isNull() && FDefaults)
        result = FDefaults->Large().pixmap(QSize(LargeSize, LargeSize));
    return result;
}

// --- TDosBoxConfigValues -------------------------------------------------------------------

TDosBoxConfigValues TDosBoxConfigValues::Read(const QString& fileName)
{
    TDosBoxConfigValues values;
    values.FileName = fileName;
    if (!FileExists(fileName))
        return values;
    const TIniDocument ini(fileName);
    const QString sdl = QStringLiteral("sdl");
    const QString fullScreen = ini.ReadString(sdl, QStringLiteral("fullscreen"), QString());
    bool isNumber = false;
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

TDosBoxApp::TDosBoxApp(const QString& configFile, const TDefaultPictures* defaults,
                       qint32 defCodePage)
    : Icons(TImgType::imIco, defaults), FDefaults(defaults), FConfigFile(configFile)
{
    Init(defCodePage);
    ApplyConfigValues(TDosBoxConfigValues::Read(FConfigFile), false);
}

TDosBoxApp::TDosBoxApp(const TDosBoxConfigValues& config, const TDefaultPictures* defaults,
                       qint32 defCodePage)
    : Icons(TImgType::imIco, defaults), FDefaults(defaults), FConfigFile(config.FileName)
{
    Init(defCodePage);
    ApplyConfigValues(config, false);
}

TDosBoxApp::TDosBoxApp(const TDosBoxApp& app)
    : Icons(TImgType::imIco, app.FDefaults), FDefaults(app.FDefaults),
      FConfigFile(app.FConfigFile)
{
    Assign(app);
}

TDosBoxApp::~TDosBoxApp() = default;

void TDosBoxApp::Init(qint32 defCodePage)
{
    HardDrv = QLatin1Char('C');
    CdDrv = QLatin1Char('D');
    Commands = DefaultCommands(HardDrv);
    MountCd = true;
    IsoImage = true;
    AutoEnd = true;
    AutoClose = false;
    AppConfig = false;
    ImgIndex = -1;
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
    ImgIndex = app.ImgIndex;
    Icons.Assign(app.Icons);
}

void TDosBoxApp::LoadConfig(const QString& configFile)
{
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

void TDosBoxApp::LoadIcons(const QString& fileName)
{
    Icons.LoadFromFile(fileName);
}
