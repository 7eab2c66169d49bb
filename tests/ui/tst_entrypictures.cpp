// Entry pictures: icon and bitmap files read into a pair of pictures, the defaults for what
// cannot be read, one pair per file for every entry that shows it.
#include "ui/EntryPictures.h"

#include "TestEnv.h"
#include "WindowTests.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// Registering TImgType as a metatype lets it be a test data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TImgType)

namespace {

// An icon file with one uncompressed 32-bit image per entry, as Windows writes them.
QByteArray MakeIcoFile(const QList<QImage>& images)
{
    QByteArray data;
    QByteArray dir;
    QByteArray bodies;
    auto put16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](QByteArray& b, quint32 v) { put16(b, quint16(v & 0xFFFF)); put16(b, quint16(v >> 16)); };
    // A 6-byte file header, then one 16-byte directory entry per image, come before the first
    // body; with two images the first body starts at offset 38.
    const int headerSize = 6 + 16 * int(images.size());
    for (const QImage& source : images) {
        const QImage img = source.convertToFormat(QImage::Format_ARGB32);
        const int w = img.width();
        const int h = img.height();
        QByteArray body;
        // Each body opens with a 40-byte bitmap info header.
        put32(body, 40);
        put32(body, quint32(w));
        // The height is given doubled because an icon bitmap counts the colour rows and the mask
        // rows together.
        put32(body, quint32(h * 2));
        put16(body, 1);
        put16(body, 32);
        // These six zeros fill the rest of the 40-byte header: the compression, the image size,
        // both resolutions and both colour counts.
        for (int i = 0; i < 6; ++i)
            put32(body, 0);
        // Rows are written from the bottom row up, the order a bitmap stores them in.
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x) {
                const QRgb p = img.pixel(x, y);
                // Each pixel is written as blue, green, red, alpha, so the alpha channel alone
                // decides transparency.
                body.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p))).append(char(qAlpha(p)));
            }
        // Each mask row holds one bit per pixel, padded to a multiple of 32 bits: widths 16, 20
        // and 32 all give 4 bytes.
        const int maskRow = ((w + 31) / 32) * 4;
        // An all-zero mask hides no pixel, so it takes nothing away from the alpha.
        body.append(QByteArray(maskRow * h, '\0'));
        // Width and height take one byte each, followed by a zero colour count and a zero reserved
        // byte.
        dir.append(char(w)).append(char(h)).append('\0').append('\0');
        put16(dir, 1);
        put16(dir, 32);
        put32(dir, quint32(body.size()));
        // A body's offset is the header plus every body already added, so the bodies must be
        // appended in the same order as their entries.
        put32(dir, quint32(headerSize + bodies.size()));
        bodies.append(body);
    }
    // Reserved zero, then type 1 for an icon, then the image count.
    put16(data, 0);
    put16(data, 1);
    put16(data, quint16(images.size()));
    return data + dir + bodies;
}

QImage Solid(int size, QColor colour)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

QByteArray Encode(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

} // namespace

class TestEntryPictures : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves every test, so files written by one test stay for the later
    // ones.
    QTemporaryDir FDir;
    std::unique_ptr<TEntryPictures> FPictures;

    QString Path(const QString& name) const { return FDir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
    }

    void init()
    {
        // Each test gets a fresh object, so pictures read by an earlier test are not reused; the
        // green and yellow icons are the defaults.
        FPictures = std::make_unique<TEntryPictures>(TestEnv::SolidIcon(32, Qt::green),
                                                     TestEnv::SolidIcon(16, Qt::yellow));
    }

    void iconKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<TImgType>("kind");
        QTest::addColumn<QSize>("largeSize");
        // Rows marked as default expect the defaults, and those rows also report the icon kind.
        QTest::addColumn<bool>("isDefault");
        QTest::newRow("png 48") << "GAME.PNG" << Encode(Solid(48, Qt::red), "png") << TImgType::imPng << QSize(48, 48) << false;
        QTest::newRow("bmp") << "pic.bmp" << Encode(Solid(20, Qt::blue), "bmp") << TImgType::imBmp << QSize(20, 20) << false;
        QTest::newRow("ico") << "game.ico" << MakeIcoFile({Solid(32, Qt::red)}) << TImgType::imIco << QSize() << false;
        QTest::newRow("broken png") << "bad.png" << QByteArray("not a picture at all") << TImgType::imIco << QSize() << true;
        // The length is given explicitly because the data starts with zero bytes, which would
        // otherwise end the string.
        QTest::newRow("broken ico") << "bad.ico" << QByteArray("\0\0\1\0\xFF\xFF garbage", 14) << TImgType::imIco << QSize() << true;
        // BMP bytes under a .png name are expected to give the defaults.
        QTest::newRow("bmp named png") << "odd.png" << Encode(Solid(20, Qt::blue), "bmp") << TImgType::imIco << QSize() << true;
        QTest::newRow("empty file") << "empty.bmp" << QByteArray() << TImgType::imIco << QSize() << true;
    }

    void iconKinds()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(TImgType, kind);
        QFETCH(QSize, largeSize);
        QFETCH(bool, isDefault);
        const QString file = Path(QStringLiteral("icons/") + name);
        QVERIFY(TestEnv::WriteFile(file, content));
        TAppIcons icons(TImgType::imNone, &FPictures->Defaults());
        icons.LoadFromFile(file);
        QCOMPARE(icons.ImgType(), kind);
        QCOMPARE(icons.IsDefault(), isDefault);
        // The small picture is 16x16 whatever the source size.
        QCOMPARE(icons.Small().size(), QSize(16, 16));
        // The large bitmap keeps the file's own size, so it is checked only for the PNG and BMP
        // rows.
        if (largeSize.isValid())
            QCOMPARE(icons.Bitmap().size(), largeSize);
        // The large image is always 32x32, so the 48-pixel PNG comes out scaled down.
        QCOMPARE(icons.LargeImage().size(), QSize(32, 32));
    }

    // A file is read when first asked for, and again only after it was forgotten.
    void missingIconFileGivesDefaults()
    {
        // An empty path gives the defaults without trying any file.
        QVERIFY(FPictures->Of(QString()).IsDefault());
        TestEnv::WriteFile(Path("gone.png"), Encode(Solid(16, Qt::red), "png"));
        QVERIFY(!FPictures->Of(Path("gone.png")).IsDefault());
        QFile::remove(Path("gone.png"));
        // The file is gone, but the pair read earlier is still returned and no new read is
        // attempted.
        QVERIFY(!FPictures->Of(Path("gone.png")).IsDefault());
        FPictures->Forget(Path("gone.png"));
        // After Forget the file is read again, fails, and the defaults take its place.
        QVERIFY(FPictures->Of(Path("gone.png")).IsDefault());
        QCOMPARE(FPictures->Of(Path("gone.png")).ImgType(), TImgType::imIco);
    }

    void smallIsDrawnFromTheLargeIconImage()
    {
        const QString file = Path("two.ico");
        // The large image is red and the small one is blue.
        TestEnv::WriteFile(file, MakeIcoFile({Solid(32, Qt::red), Solid(16, Qt::blue)}));
        TAppIcons icons(TImgType::imIco, &FPictures->Defaults());
        icons.LoadFromFile(file);
        QCOMPARE(icons.ImgType(), TImgType::imIco);
        QCOMPARE(icons.Icon().availableSizes().size(), 2);
        const QImage small = icons.Small().toImage();
        QCOMPARE(small.size(), QSize(16, 16));
        // A red centre shows the 16-pixel picture is scaled from the 32-pixel image, not taken
        // from the 16-pixel one.
        QCOMPARE(QColor(small.pixel(8, 8)), QColor(Qt::red));
    }

    void bitmapTransparentColourIsBottomLeftPixel()
    {
        // RGB32 has no alpha, so any transparency can come only from the colour key.
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(Qt::magenta);
        // The green square covers pixels 8 to 23; the magenta border, including the lower-left
        // pixel, becomes the key colour.
        QPainter(&img).fillRect(8, 8, 16, 16, Qt::darkGreen);
        const QString file = Path("masked.bmp");
        TestEnv::WriteFile(file, Encode(img, "bmp"));
        TAppIcons icons(TImgType::imNone, &FPictures->Defaults());
        icons.LoadFromFile(file);
        QCOMPARE(icons.ImgType(), TImgType::imBmp);
        const QImage small = icons.Small().toImage();
        QCOMPARE(qAlpha(small.pixel(0, 0)), 0);
        // At half size, pixel (8,8) maps to about (16,16) of the source, which lies inside the
        // green square.
        QCOMPARE(qAlpha(small.pixel(8, 8)), 255);
        // The top-right corner is magenta too, so it is transparent in the large image as well.
        QCOMPARE(qAlpha(icons.LargeImage().toImage().pixel(31, 0)), 0);
    }

    void otherFilesAskTheDesktop()
    {
        // A name with an unknown extension goes to the desktop's file-type icons; whatever
        // the theme offers, the result is a usable pair of kind icon.
        const QString file = Path("icon.ico.bak");
        TestEnv::WriteFile(file, MakeIcoFile({Solid(32, Qt::red)}));
        // Only the last suffix counts, so .bak gives no known kind even though the bytes are a
        // valid icon.
        QCOMPARE(ImgTypeFromExt(file), TImgType::imNone);
        TAppIcons icons(TImgType::imNone, &FPictures->Defaults());
        icons.LoadFromFile(file);
        QCOMPARE(icons.ImgType(), TImgType::imIco);
        QCOMPARE(icons.Small().size(), QSize(16, 16));
    }

    // Entries without a picture of their own, and those whose file cannot be read, show the
    // one default icon; entries naming the same file share its pictures.
    void picturesAreShared()
    {
        const TAppIcons& none = FPictures->Of(QString());
        // Equal cache keys show the default pixmaps are shared, not rebuilt for each entry.
        QCOMPARE(none.Small().cacheKey(), FPictures->Defaults().SmallBitmap().cacheKey());
        QCOMPARE(none.Icon().cacheKey(), FPictures->Defaults().Large().cacheKey());
        const qint64 defaultIcon = FPictures->ListIcon(QString()).cacheKey();
        // A missing file falls back to the same default icon as an entry without a file.
        QCOMPARE(FPictures->ListIcon(Path("missing.ico")).cacheKey(), defaultIcon);
        const QIcon defaults = FPictures->ListIcon(QString());
        QVERIFY(defaults.availableSizes().contains(QSize(32, 32)));
        QVERIFY(defaults.availableSizes().contains(QSize(16, 16)));

        // A white frame: a bitmap's lower-left colour is its transparent colour.
        QImage framed = Solid(24, Qt::white);
        QPainter(&framed).fillRect(4, 4, 16, 16, Qt::red);
        TestEnv::WriteFile(Path("shared.png"), Encode(framed, "png"));
        const QIcon first = FPictures->ListIcon(Path("shared.png"));
        // Asking twice for the same file returns the same icon.
        QCOMPARE(FPictures->ListIcon(Path("shared.png")).cacheKey(), first.cacheKey());
        QVERIFY(first.cacheKey() != defaultIcon);
        // The centre of the 32-pixel image maps to about (12,12) of the 24-pixel source, which
        // lies inside the red square, so it must stay opaque red.
        QCOMPARE(first.pixmap(QSize(32, 32)).toImage().pixelColor(16, 16), QColor(Qt::red));
    }
};

QTEST_MAIN(TestEntryPictures)
#include "tst_entrypictures.moc"
