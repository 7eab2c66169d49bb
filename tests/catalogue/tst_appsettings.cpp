// Catalogue entries: defaults from a DOSBox configuration, copying, program paths, the root.
#include "catalogue/AppSettings.h"
#include "catalogue/CatalogueFile.h"
#include "support/FileCopy.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// Builds a DOSBox configuration in CR LF lines with the sections sdl, dosbox, cpu and autoexec. A
// null argument leaves its key out entirely, while an empty but non-null string writes the key
// with no value. Tests can therefore tell a missing key from an empty one, as the "empty cycles"
// and "all missing" rows do.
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
    // One temporary folder for the whole test case; every file the tests write lies under it and
    // goes away with this object.
    QTemporaryDir FDir;

    QString Path(const QString& name) const { return FDir.filePath(name); }
    // Returns the full path it wrote to, so a test can hand it straight to TDosBoxApp and compare
    // ConfigFile() against it.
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
    }

    // The configuration names a mapper file that exists beside it, yet AppMapper stays empty. A
    // new entry takes fullscreen, memsize and cycles from the configuration, but not its mapper,
    // and uses the code page passed in (850), not one from the file.
    void createTakesDefaultsFromConfiguration()
    {
        TestEnv::WriteFile(Path("cfg1/mapper.map"), "x");
        const QString conf = WriteConf("cfg1/dosbox.conf",
                                       ConfText("true", "32", "max", "mapper.map"));
        TDosBoxApp app(conf, 850);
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
        QVERIFY(app.Id.isNull());
    }

    // Expected readings traced through the rows. For fullscreen, "TRUE" and "1" count as on, while
    // "0", "false", "yes" and a missing key count as off. A memsize of "abc" or none gives 16, and
    // "0x20" gives 32. For cycles, "fixed 3000", "30000" and an empty value give CyclesPreset; any
    // "auto" form or a missing key gives CyclesAuto; "MAX 90%" gives CyclesMax.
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
        // Each row writes its own file, named after its data tag, so no row reads a configuration
        // left by another.
        const QString conf = WriteConf(QStringLiteral("values/%1.conf").arg(QTest::currentDataTag()),
                                       ConfText(fullscreen, memsize, cycles));
        TDosBoxApp app(conf, 437);
        QTEST(app.FullScreen, "expFull");
        QTEST(app.MemSize, "expMem");
        QTEST(app.Speed, "expSpeed");
    }

    // A configuration that does not exist gives the same values as the "all missing" row:
    // windowed, 16 and CyclesAuto.
    void missingConfigurationGivesDefaults()
    {
        TDosBoxApp app(Path("nowhere/dosbox.conf"), 437);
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
        TDosBoxApp app(global, 437);

        // here.map lies beside a.conf, so the local folder wins.
        app.LoadConfig(WriteConf("local/a.conf", ConfText("false", "16", "auto", "here.map")));
        QCOMPARE(app.AppMapper, Path("local/here.map"));

        // only-global.map is missing beside b.conf, so the search falls back to the folder of the
        // entry's global configuration.
        app.LoadConfig(WriteConf("local/b.conf", ConfText("false", "16", "auto", "only-global.map")));
        QCOMPARE(app.AppMapper, Path("global/only-global.map"));

        app.LoadConfig(WriteConf("local/c.conf", ConfText("false", "16", "auto", "/keys/my.map")));
        QCOMPARE(app.AppMapper, QStringLiteral("/keys/my.map"));

        // An empty mapperfile value clears the mapper found by the earlier loads instead of
        // keeping it.
        app.LoadConfig(WriteConf("local/d.conf", ConfText("false", "16", "auto", "")));
        QVERIFY(app.AppMapper.isEmpty());

        // An empty name reads the global configuration, also for a copy.
        TestEnv::WriteFile(global, ConfText("true", "64", "max", "only-global.map").toUtf8());
        // The copy still names the global file as its configuration. Because that file was
        // rewritten just above, a LoadConfig() without a name shows the new values: fullscreen, 64
        // and the mapper beside the global file.
        TDosBoxApp copy(app);
        QCOMPARE(copy.ConfigFile(), global);
        copy.LoadConfig();
        QVERIFY(copy.FullScreen);
        QCOMPARE(copy.MemSize, 64);
        QCOMPARE(copy.AppMapper, Path("global/only-global.map"));
    }

    void assignCopiesSettingsButNotConfigFileOrId()
    {
        TDosBoxApp source(WriteConf("s.conf", ConfText("false", "16", "auto")), 437);
        source.AppName = QStringLiteral("Doom");
        source.MemSize = 48;
        source.HardDrv = QLatin1Char('E');
        source.Speed = 25000;
        source.MixerChannels = QStringLiteral("SB 60:75");
        source.IconFile = Path("pic.png");
        source.Id = QUuid::createUuid();

        const QString otherConf = WriteConf("t.conf", ConfText("false", "16", "auto"));
        // The target gets its own configuration and code page 850, so the checks below can see
        // which fields Assign overwrites.
        TDosBoxApp target(otherConf, 850);
        target.Assign(source);
        QCOMPARE(target.ConfigFile(), otherConf);
        QCOMPARE(target.AppName, source.AppName);
        QCOMPARE(target.MemSize, 48);
        QCOMPARE(target.HardDrv, QLatin1Char('E'));
        QCOMPARE(target.Speed, 25000);
        QCOMPARE(target.MixerChannels, source.MixerChannels);
        // The code page is copied as well: 850 becomes the source's 437.
        QCOMPARE(target.CodePage, 437);
        QCOMPARE(target.IconFile, source.IconFile);
        // An id is the entry's own: assigning keeps it, a copy made from an entry has it.
        QVERIFY(target.Id.isNull());
        QCOMPARE(TDosBoxApp(source).Id, source.Id);
    }

    void copyConfig()
    {
        // The copy must match the source file byte for byte.
        const QString conf = WriteConf("copy/global.conf", ConfText("true", "32", "max"));
        TDosBoxApp app(conf, 437);
        app.CopyConfig(Path("copy/dosbox.conf"));
        QCOMPARE(TestEnv::ReadFile(Path("copy/dosbox.conf")), TestEnv::ReadFile(conf));

        TDosBoxApp orphan(Path("copy/missing.conf"), 437);
        // QFAIL is reached only when CopyConfig returns normally; the expected EFileError message
        // quotes the missing source path.
        try {
            orphan.CopyConfig(Path("copy/x.conf"));
            QFAIL("copying a missing configuration must fail");
        } catch (const EFileError& e) {
            QCOMPARE(e.Message(), QStringLiteral("File not found: \"%1\"").arg(Path("copy/missing.conf")));
        }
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
        // Each separator is converted separately for each direction, so mixed input comes out
        // uniform in both forms.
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

    // The root is created only for the first row, and Documents is removed only for the last row,
    // so the sandbox is relied on to provide Documents. Fallback order: the root with a trailing
    // '/' added, then Documents, then the home folder.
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
        // Called with no argument, the program folders put the user path at the sandbox's
        // Documents folder, which is the fallback used below.
        catalogue.Folders = GetProgramFolders({});
        QCOMPARE(catalogue.Folders.UserPath, documents);
        // Runs twice, once with the stored root and once with an empty setting. A stored root
        // resolves exactly as ExistingRootPath does. An empty setting always falls back to
        // Documents, or to home without it, even when the root folder exists.
        for (const QString& stored : {root, QString()}) {
            QVERIFY(TestEnv::WriteFile(catalogue.Folders.IniName,
                                       "[Config]\r\nRootPath=" + stored.toUtf8() + "\r\n"));
            LoadSettings(catalogue);
            const QString fallback = documentsThere ? documents : sandbox.home();
            QCOMPARE(catalogue.BasicSettings.RootPath, stored.isEmpty() ? fallback : expected);
        }
    }
};

// Runs without a GUI application object. The moc include that follows is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
