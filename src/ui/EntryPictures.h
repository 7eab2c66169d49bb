#pragma once
// The pictures of catalogue entries. Entries name their icon file; the window side keeps the
// pictures, one pair per file however many entries show it.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QHashFunctions>
#include <QString>

#include <memory>
#include <unordered_map>

// Kind of the large picture's source.
enum class TImgType { imNone, imIco, imBmp, imPng };

// Kind of picture a file name promises, from its extension (case ignored).
TImgType ImgTypeFromExt(const QString& fileName);

// The icon drawn at exactly size x size: the list's views show images of one size.
QPixmap ImageOfSize(const QIcon& icon, int size);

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

// A large picture (an icon, or a bitmap loaded from a BMP or PNG file) and the 16x16 small
// bitmap made from it.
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
    // The largest image the picture has, for a desktop launcher's icon.
    QImage LargestImage() const;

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

// The entries' pictures by icon file name, read when an entry is first shown. Entries without
// an icon file, or with one that cannot be read, share the defaults.
class TEntryPictures {
public:
    TEntryPictures(const QIcon& large, const QIcon& small);
    const TDefaultPictures& Defaults() const { return FDefaults; }
    // The pictures of an icon file.
    const TAppIcons& Of(const QString& iconFile);
    // Both pictures as one icon for the list's views (32x32 and 16x16), made once per file.
    const QIcon& ListIcon(const QString& iconFile);
    // The file changed or was chosen anew: the next request reads it again.
    void Forget(const QString& iconFile);
    // Everything is read again when next asked for.
    void Clear();

private:
    struct TPictures {
        explicit TPictures(const TDefaultPictures* defaults) : Icons(TImgType::imIco, defaults) {}
        TAppIcons Icons;
        QIcon ListIcon;
    };
    TPictures& Find(const QString& iconFile);

    TDefaultPictures FDefaults;
    TPictures FDefault;
    struct TNameHash {
        size_t operator()(const QString& name) const noexcept { return qHash(name); }
    };
    std::unordered_map<QString, std::unique_ptr<TPictures>, TNameHash> FFiles;
};
