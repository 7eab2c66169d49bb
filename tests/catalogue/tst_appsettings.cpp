// Catalogue entries: defaults from a DOSBox configuration, copying, and the icon pair.
#include "catalogue/AppSettings.h"
#include "catalogue/CatalogueFile.h"
#include "support/FileCopy.h"

#include "TestEnv.h"
#include "WindowTests.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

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
    const int headerSize = 6 + 16 * int(images.size());
    for (const QImage& source : images) {
        const QImage img = source.convertToFormat(QImage::Format_ARGB32);
        const int w = img.width();
        const int h = img.height();
        QByteArray body;
        put32(body, 40);
        put32(body, quint32(w));
        put32(body, quint32(h * 2));
        put16(body, 1);
        put16(body, 32);
        for (int i = 0; i < 6; ++i)
            put32(body, 0);
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x) {
                const QRgb p = img.pixel(x, y);
                body.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p))).append(char(qAlpha(p)));
            }
        const int maskRow = ((w + 31) / 32) * 4;
        body.append(QByteArray(maskRow * h, '\0'));
        dir.append(char(w)).append(char(h)).append('\0').append('\0');
        put16(dir, 1);
        put16(dir, 32);
        put32(dir, quint32(body.size()));
        put32(dir, quint32(headerSize + bodies.size()));
        bodies.append(body);
    }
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

QString ConfText(const QString& fullscreen, const QString& memsize, const QString& cycles,
                 const QString& mapper = {})
{
    QString text = QStringLiteral("# This is the configuration file for DOSBox 0.74-3.\r\n[sdl]\r\n");
    if (!fullscreen.isNull())
        text += QStringLiteral("fullscreen=") + fullscreen + QStringLiteral("\r\n");
    if (!mapper.isNull())
        text += QStringLiteral("mapperfile=") + mapper + QStringLiteral("\r\n");
    text += QStringLiteral("[dosbox]\r\n");
    if (!memsize.isNull())
        text += QStringLiteral("memsize=") + memsize + QStringLiteral("\r\n");
    text += QStringLiteral("[cpu]\r\ncore=auto\r\n");
    if (!cycles.isNull())
        text += QStringLiteral("cycles=") + cycles + QStringLiteral("\r\n");
    text += QStringLiteral("[autoexec]\r\nmount c /tmp\r\n");
    return text;
}

} // namespace

class TestAppSettings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;
    std::unique_ptr<TDefaultPictures> FDefaults;

    QString Path(const QString& name) const { return FDir.filePath(name); }
    QString WriteConf(const QString& name, const QString& text)
    {
        const QString file = Path(name);
        TestEnv::WriteFile(file, text.toUtf8());
        return file;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        FDefaults = std::make_unique<TDefaultPictures>(TestEnv::SolidIcon(32, Qt::green),
                                                       TestEnv::SolidIcon(16, Qt::yellow));
    }

    void createTakesDefaultsFromConfiguration()
    {
        TestEnv::WriteFile(Path("cfg1/mapper.map"), "x");
        const QString conf = WriteConf("cfg1/dosbox.conf",
                                       ConfText("true", "32", "max", "mapper.map"));
        TDosBoxApp app(conf, FDefaults.get(), 850);
        QCOMPARE(app.ConfigFile(), conf);
        QVERIFY(app.FullScreen);
        QCOMPARE(app.MemSize, 32);
        QCOMPARE(app.Speed, CyclesMax);
        QVERIFY(app.AppMapper.isEmpty());
        QCOMPARE(app.CodePage, 850);
        QCOMPARE(app.Commands, QStringLiteral("C:;\"CD \\\""));
        QCOMPARE(app.HardDrv, QLatin1Char('C'));
        QCOMPARE(app.CdDrv, QLatin1Char('D'));
        QVERIFY(app.MountCd && app.IsoImage && app.AutoEnd);
        QVERIFY(!app.AutoClose && !app.AppConfig);
        QCOMPARE(app.ImgIndex, -1);
        QVERIFY(app.Icons.IsDefault());
    }

    void configValues_data()
    {
        QTest::addColumn<QString>("fullscreen");
        QTest::addColumn<QString>("memsize");
        QTest::addColumn<QString>("cycles");
        QTest::addColumn<bool>("expFull");
        QTest::addColumn<int>("expMem");
        QTest::addColumn<int>("expSpeed");
        const QString missing;
        QTest::newRow("fixed") << "false" << "8" << "fixed 3000" << false << 8 << CyclesPreset;
        QTest::newRow("number") << "0" << "64" << "30000" << false << 64 << CyclesPreset;
        QTest::newRow("empty cycles") << missing << "16" << "" << false << 16 << CyclesPreset;
        QTest::newRow("auto limit") << "TRUE" << "48" << "Auto 3000 limit 50000" << true << 48 << CyclesAuto;
        QTest::newRow("max percent") << "1" << "abc" << "MAX 90%" << true << 16 << CyclesMax;
        QTest::newRow("all missing") << missing << missing << missing << false << 16 << CyclesAuto;
        QTest::newRow("word yes") << "yes" << "0x20" << "auto" << false << 32 << CyclesAuto;
    }

    void configValues()
    {
        QFETCH(QString, fullscreen);
        QFETCH(QString, memsize);
        QFETCH(QString, cycles);
        const QString conf = WriteConf(QStringLiteral("values/%1.conf").arg(QTest::currentDataTag()),
                                       ConfText(fullscreen, memsize, cycles));
        TDosBoxApp app(conf, FDefaults.get(), 437);
        QTEST(app.FullScreen, "expFull");
        QTEST(app.MemSize, "expMem");
        QTEST(app.Speed, "expSpeed");
    }

    void missingConfigurationGivesDefaults()
    {
        TDosBoxApp app(Path("nowhere/dosbox.conf"), FDefaults.get(), 437);
        QVERIFY(!app.FullScreen);
        QCOMPARE(app.MemSize, 16);
        QCOMPARE(app.Speed, CyclesAuto);
    }

    void mapperFileResolution()
    {
        // Relative names are looked for beside the configuration read, then beside the
        // entry's own global configuration; absolute names stay as they are.
        const QString global = WriteConf("global/dosbox.conf", ConfText("false", "16", "auto"));
        TestEnv::WriteFile(Path("global/only-global.map"), "g");
        TestEnv::WriteFile(Path("local/here.map"), "l");
        TDosBoxApp app(global, FDefaults.get(), 437);

        app.LoadConfig(WriteConf("local/a.conf", ConfText("false", "16", "auto", "here.map")));
        QCOMPARE(app.AppMapper, Path("local/here.map"));

        app.LoadConfig(WriteConf("local/b.conf", ConfText("false", "16", "auto", "only-global.map")));
        QCOMPARE(app.AppMapper, Path("global/only-global.map"));

        app.LoadConfig(WriteConf("local/c.conf", ConfText("false", "16", "auto", "/keys/my.map")));
        QCOMPARE(app.AppMapper, QStringLiteral("/keys/my.map"));

        app.LoadConfig(WriteConf("local/d.conf", ConfText("false", "16", "auto", "")));
        QVERIFY(app.AppMapper.isEmpty());

        // An empty name reads the global configuration, also for a copy.
        TestEnv::WriteFile(global, ConfText("true", "64", "max", "only-global.map").toUtf8());
        TDosBoxApp copy(app);
        QCOMPARE(copy.ConfigFile(), global);
        copy.LoadConfig();
        QVERIFY(copy.FullScreen);
        QCOMPARE(copy.MemSize, 64);
        QCOMPARE(copy.AppMapper, Path("global/only-global.map"));
    }

    void assignCopiesSettingsButNotConfigFile()
    {
        TDosBoxApp source(WriteConf("s.conf", ConfText("false", "16", "auto")), FDefaults.get(), 437);
        source.AppName = QStringLiteral("Doom");
        source.MemSize = 48;
        source.HardDrv = QLatin1Char('E');
        source.Speed = 25000;
        source.MixerChannels = QStringLiteral("SB 60:75");
        source.ImgIndex = 7;
        TestEnv::WriteFile(Path("pic.png"), Encode(Solid(48, Qt::red), "png"));
        source.LoadIcons(Path("pic.png"));

        const QString otherConf = WriteConf("t.conf", ConfText("false", "16", "auto"));
        TDosBoxApp target(otherConf, FDefaults.get(), 850);
        target.Assign(source);
        QCOMPARE(target.ConfigFile(), otherConf);
        QCOMPARE(target.AppName, source.AppName);
        QCOMPARE(target.MemSize, 48);
        QCOMPARE(target.HardDrv, QLatin1Char('E'));
        QCOMPARE(target.Speed, 25000);
        QCOMPARE(target.MixerChannels, source.MixerChannels);
        QCOMPARE(target.CodePage, 437);
        QCOMPARE(target.ImgIndex, 7);
        QCOMPARE(target.Icons.ImgType(), TImgType::imPng);
        QCOMPARE(target.Icons.Bitmap().size(), QSize(48, 48));
    }

    void copyConfig()
    {
        const QString conf = WriteConf("copy/global.conf", ConfText("true", "32", "max"));
        TDosBoxApp app(conf, FDefaults.get(), 437);
        app.CopyConfig(Path("copy/dosbox.conf"));
        QCOMPARE(TestEnv::ReadFile(Path("copy/dosbox.conf")), TestEnv::ReadFile(conf));

        TDosBoxApp orphan(Path("copy/missing.conf"), FDefaults.get(), 437);
        try {
            orphan.CopyConfig(Path("copy/x.conf"));
            QFAIL("copying a missing configuration must fail");
        } catch (const EFileError& e) {
            QCOMPARE(e.Message(), QStringLiteral("File not found: \"%1\"").arg(Path("copy/missing.conf")));
        }
    }

    void iconKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<TImgType>("kind");
        QTest::addColumn<QSize>("largeSize");
        QTest::addColumn<bool>("isDefault");
        QTest::newRow("png 48") << "GAME.PNG" << Encode(Solid(48, Qt::red), "png") << TImgType::imPng << QSize(48, 48) << false;
        QTest::newRow("bmp") << "pic.bmp" << Encode(Solid(20, Qt::blue), "bmp") << TImgType::imBmp << QSize(20, 20) << false;
        QTest::newRow("ico") << "game.ico" << MakeIcoFile({Solid(32, Qt::red)}) << TImgType::imIco << QSize() << false;
        QTest::newRow("broken png") << "bad.png" << QByteArray("not a picture at all") << TImgType::imIco << QSize() << true;
        QTest::newRow("broken ico") << "bad.ico" << QByteArray("\0\0\1\0\xFF\xFF garbage", 14) << TImgType::imIco << QSize() << true;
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
        TAppIcons icons(TImgType::imNone, FDefaults.get());
        icons.LoadFromFile(file);
        QCOMPARE(icons.ImgType(), kind);
        QCOMPARE(icons.IsDefault(), isDefault);
        QCOMPARE(icons.Small().size(), QSize(16, 16));
        if (largeSize.isValid())
            QCOMPARE(icons.Bitmap().size(), largeSize);
        QCOMPARE(icons.LargeImage().size(), QSize(32, 32));
    }

    void missingIconFileGivesDefaults()
    {
        TDosBoxApp app(QString(), FDefaults.get(), 437);
        app.LoadIcons(QString());
        QVERIFY(app.Icons.IsDefault());
        TestEnv::WriteFile(Path("gone.png"), Encode(Solid(16, Qt::red), "png"));
        app.LoadIcons(Path("gone.png"));
        QVERIFY(!app.Icons.IsDefault());
        QFile::remove(Path("gone.png"));
        app.LoadIcons(Path("gone.png"));
        QVERIFY(app.Icons.IsDefault());
        QCOMPARE(app.Icons.ImgType(), TImgType::imIco);
    }

    void smallIsDrawnFromTheLargeIconImage()
    {
        const QString file = Path("two.ico");
        TestEnv::WriteFile(file, MakeIcoFile({Solid(32, Qt::red), Solid(16, Qt::blue)}));
        TAppIcons icons(TImgType::imIco, FDefaults.get());
        icons.LoadFromFile(file);
        QCOMPARE(icons.ImgType(), TImgType::imIco);
        QCOMPARE(icons.Icon().availableSizes().size(), 2);
        const QImage small = icons.Small().toImage();
        QCOMPARE(small.size(), QSize(16, 16));
        QCOMPARE(QColor(small.pixel(8, 8)), QColor(Qt::red));
    }

    void bitmapTransparentColourIsBottomLeftPixel()
    {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(Qt::magenta);
        QPainter(&img).fillRect(8, 8, 16, 16, Qt::darkGreen);
        const QString file = Path("masked.bmp");
        TestEnv::WriteFile(file, Encode(img, "bmp"));
        TAppIcons icons(TImgType::imNone, FDefaults.get());
        icons.LoadFromFile(file);
        QCOMPARE(icons.ImgType(), TImgType::imBmp);
        const QImage small = icons.Small().toImage();
        QCOMPARE(qAlpha(small.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(small.pixel(8, 8)), 255);
        QCOMPARE(qAlpha(icons.LargeImage().toImage().pixel(31, 0)), 0);
    }

    void otherFilesAskTheDesktop()
    {
        // A name with an unknown extension goes to the desktop's file-type icons; whatever
        // the theme offers, the result is a usable pair of kind icon.
        const QString file = Path("icon.ico.bak");
        TestEnv::WriteFile(file, MakeIcoFile({Solid(32, Qt::red)}));
        QCOMPARE(ImgTypeFromExt(file), TImgType::imNone);
        TAppIcons icons(TImgType::imNone, FDefaults.get());
        icons.LoadFromFile(file);
        QCOMPARE(icons.ImgType(), TImgType::imIco);
        QCOMPARE(icons.Small().size(), QSize(16, 16));
    }

    void defaultPicturesAreShared()
    {
        std::vector<std::unique_ptr<TDosBoxApp>> apps;
        for (int i = 0; i < 100; ++i) {
            apps.push_back(std::make_unique<TDosBoxApp>(QString(), FDefaults.get(), 437));
            apps.back()->LoadIcons(QString());
        }
        for (const auto& app : apps) {
            QCOMPARE(app->Icons.Small().cacheKey(), FDefaults->SmallBitmap().cacheKey());
            QCOMPARE(app->Icons.Icon().cacheKey(), FDefaults->Large().cacheKey());
        }
        TDosBoxApp copy(*apps.front());
        QCOMPARE(copy.Icons.Small().cacheKey(), FDefaults->SmallBitmap().cacheKey());
    }

    // DOS reads "/" as a switch: a program in a subfolder is kept as GAME\PLAY.EXE, and both
    // forms lead to the same file here.
    void programPathForms_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("dos");
        QTest::addColumn<QString>("native");
        QTest::newRow("plain name") << "PLAY.EXE" << "PLAY.EXE" << "PLAY.EXE";
        QTest::newRow("POSIX form") << "GAME/BIN/PLAY.EXE" << "GAME\\BIN\\PLAY.EXE"
                                    << "GAME/BIN/PLAY.EXE";
        QTest::newRow("DOS form") << "GAME\\PLAY.EXE" << "GAME\\PLAY.EXE" << "GAME/PLAY.EXE";
        QTest::newRow("mixed") << "A/B\\C.BAT" << "A\\B\\C.BAT" << "A/B/C.BAT";
        QTest::newRow("empty") << "" << "" << "";
    }

    void programPathForms()
    {
        QFETCH(QString, path);
        QFETCH(QString, dos);
        QFETCH(QString, native);
        QCOMPARE(DosProgramPath(path), dos);
        QCOMPARE(NativeProgramPath(path), native);
    }

    // The root folder is the plain DOSBox start's working folder: it must exist.
    void existingRootPath_data()
    {
        QTest::addColumn<bool>("rootThere");
        QTest::addColumn<bool>("documentsThere");
        QTest::addColumn<QString>("result"); // "root", "documents" or "home"
        QTest::newRow("root there") << true << false << "root";
        QTest::newRow("root gone") << false << true << "documents";
        QTest::newRow("root and documents gone") << false << false << "home";
    }

    void existingRootPath()
    {
        QFETCH(bool, rootThere);
        QFETCH(bool, documentsThere);
        QFETCH(QString, result);
        TestEnv::TSandboxHome sandbox;
        const QString root = sandbox.home() + QStringLiteral("Spiele");
        const QString documents = sandbox.home() + QStringLiteral("Documents/");
        if (rootThere)
            QVERIFY(QDir().mkpath(root));
        if (!documentsThere)
            QVERIFY(QDir(documents).removeRecursively());
        const QString expected = result == QLatin1String("root")        ? root + u'/'
                                 : result == QLatin1String("documents") ? documents
                                                                        : sandbox.home();
        QCOMPARE(ExistingRootPath(root, documents), expected);

        // The catalogue applies it to a stored root folder and to the default.
        TCatalogue catalogue;
        catalogue.Folders = GetProgramFolders({});
        QCOMPARE(catalogue.Folders.UserPath, documents);
        for (const QString& stored : {root, QString()}) {
            QVERIFY(TestEnv::WriteFile(catalogue.Folders.IniName,
                                       "[Config]\r\nRootPath=" + stored.toUtf8() + "\r\n"));
            LoadSettings(catalogue, FDefaults.get());
            const QString fallback = documentsThere ? documents : sandbox.home();
            QCOMPARE(catalogue.BasicSettings.RootPath, stored.isEmpty() ? fallback : expected);
        }
    }
};

QTEST_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
