/*
 * Loads and caches the pictures that catalogue entries show. TAppIcons holds one entry's picture,
 * either as an icon (FIcon, type imIco) or as a bitmap (FBitmap, type imPng or imBmp), together
 * with a 16-pixel small bitmap. When a file is missing or unreadable it falls back on the shared
 * TDefaultPictures. TEntryPictures keeps one loaded TAppIcons per icon path in FFiles and builds
 * each path's list icon lazily from its 32 and 16 pixel images. Forget and Clear drop cached
 * paths, so the next lookup loads the file again.
 */
#include "ui/EntryPictures.h"

#include "support/PathUtils.h"
#include "ui/FileTypeIcon.h"

#include <QImageReader>

namespace {

// Pixel sizes of the large and small entry images; every image drawn or stretched below ends at
// one of these.
constexpr int LargeSize = 32;
constexpr int SmallSize = 16;

// Marks the colour of the bottom-left pixel as transparent, as bitmaps without an alpha
// channel are shown in the list.
QPixmap WithAutoTransparency(const QImage& image)
{
    // A null image gives a null pixmap, which callers treat as a failed load.
    if (image.isNull())
        return {};
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    if (!image.hasAlphaChannel()) {
        // After the conversion every pixel is opaque, so the comparison is exact. For example, a
        // bitmap with a magenta bottom-left pixel loses every magenta pixel.
        const QRgb key = result.pixel(0, result.height() - 1);
        for (int y = 0; y < result.height(); ++y) {
            // Format_ARGB32 stores exactly one QRgb per pixel, so each scan line can be read as a
            // QRgb array.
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
    // The aspect ratio is ignored: a 48x24 bitmap becomes a squashed 16x16 square.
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

// Matching ignores case, so "LOGO.PNG" gives imPng; any other extension, or none, gives imNone.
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

// QIcon and QPixmap are implicitly shared in Qt, so a copy shares the pixels rather than
// duplicating them.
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

// Compares cache keys, so it is true only while the entry holds the very objects taken from the
// defaults. A separately loaded copy of the same picture does not count.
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
    // An unreadable file leaves the entry unchanged and returns false; LoadFromFile then applies
    // the defaults.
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
    // The bitmap is kept at its own size; LargeImage stretches it when asked.
    FBitmap = QPixmap::fromImage(image);
    FIcon = QIcon();
    FSmall = small;
    return true;
}

void TAppIcons::LoadFromFile(const QString& fileName)
{
    // A missing file yields the defaults rather than an error.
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
    // Any other extension uses the icon the platform gives for that file. The small image is taken
    // at 16 pixels, or drawn at 32 and stretched when that fails.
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
    // A platform icon is held like an icon file, so it is recorded as imIco.
    if (loaded)
        FImgType = kind == TImgType::imNone ? TImgType::imIco : kind;
    else
        ApplyDefaults();
}

QPixmap TAppIcons::LargeImage() const
{
    QPixmap result;
    // A bitmap takes precedence over an icon.
    if (!FBitmap.isNull())
        result = StretchBitmap(FBitmap.toImage(), LargeSize);
    else if (!FIcon.isNull())
        result = FIcon.pixmap(QSize(LargeSize, LargeSize));
    if (result.isNull() && FDefaults)
        result = FDefaults->Large().pixmap(QSize(LargeSize, LargeSize));
    return result;
}

QImage TAppIcons::LargestImage() const
{
    if (!IsIcon() && !FBitmap.isNull())
        return FBitmap.toImage();
    QSize largest;
    // Picks the largest area: sizes 16x16, 32x32 and 48x48 give 48x48. An icon that lists no sizes
    // is drawn at 32.
    for (const QSize& size : FIcon.availableSizes())
        if (size.width() * size.height() > largest.width() * largest.height())
            largest = size;
    if (!largest.isValid())
        largest = QSize(LargeSize, LargeSize);
    return FIcon.pixmap(largest).toImage();
}

// --- TEntryPictures -----------------------------------------------------------------------

QPixmap ImageOfSize(const QIcon& icon, int size)
{
    // The pixmap an icon returns may differ from the size asked for, so the result is forced to an
    // exact square.
    QPixmap pixmap = icon.pixmap(QSize(size, size));
    if (!pixmap.isNull() && pixmap.size() != QSize(size, size))
        pixmap = pixmap.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pixmap;
}

TEntryPictures::TEntryPictures(const QIcon& large, const QIcon& small)
    : FDefaults(large, small), FDefault(&FDefaults)
{
}

TEntryPictures::TPictures& TEntryPictures::Find(const QString& iconFile)
{
    // An empty path always means the defaults entry, which is never stored in FFiles.
    if (iconFile.isEmpty())
        return FDefault;
    // Each path is loaded once. A failed load is cached too, holding the defaults, so it is not
    // retried until Forget or Clear.
    auto found = FFiles.find(iconFile);
    if (found == FFiles.end()) {
        // Held by pointer, so the reference returned stays valid while other paths are added,
        // until this path is erased.
        auto pictures = std::make_unique<TPictures>(&FDefaults);
        pictures->Icons.LoadFromFile(iconFile);
        found = FFiles.emplace(iconFile, std::move(pictures)).first;
    }
    return *found->second;
}

const TAppIcons& TEntryPictures::Of(const QString& iconFile)
{
    return Find(iconFile).Icons;
}

const QIcon& TEntryPictures::ListIcon(const QString& iconFile)
{
    TPictures& pictures = Find(iconFile);
    // A file that fell back on the defaults shows the one default icon.
    if (&pictures != &FDefault && pictures.Icons.IsDefault())
        return ListIcon(QString());
    // Built only on first use; Forget is needed to rebuild it.
    if (pictures.ListIcon.isNull()) {
        QPixmap large = pictures.Icons.LargeImage();
        if (large.isNull())
            large = ImageOfSize(FDefaults.Large(), LargeSize);
        else if (large.size() != QSize(LargeSize, LargeSize))
            large = ImageOfSize(QIcon(large), LargeSize);
        pictures.ListIcon.addPixmap(large);
        // With both sizes in the icon, a view can pick the 32-pixel image for large icons and the
        // 16-pixel one for small.
        if (!pictures.Icons.Small().isNull())
            pictures.ListIcon.addPixmap(pictures.Icons.Small());
    }
    return pictures.ListIcon;
}

void TEntryPictures::Forget(const QString& iconFile)
{
    // References returned earlier by Find, Of or ListIcon for this path become invalid.
    FFiles.erase(iconFile);
}

void TEntryPictures::Clear()
{
    // Drops every cached path; the defaults entry and FDefaults are kept.
    FFiles.clear();
}
