// The catalogue file: first-run defaults, every key on loading and saving, and bad input.
#include "catalogue/CatalogueFile.h"
#include "support/IniDocument.h"
#include "support/PathUtils.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

namespace {

QByteArray Utf16File(const QString& text)
{
    QByteArray data("\xFF\xFE", 2);
    data.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return data;
}

// The bytes of a literal, embedded zero bytes included.
template <size_t N>
QByteArray Bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

} // namespace

class TestCatalogueFile : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnv::TSandboxHome> FHome;
    std::unique_ptr<TDefaultPictures> FDefaults;
    QByteArray FSavedPath;

    TProgramFolders Folders() const
    {
        TProgramFolders f;
        f.AppDataPath = FHome->home() + QStringLiteral(".config/");
        f.UserPath = FHome->home() + QStringLiteral("Documents/");
        f.ProgPath = FHome->home() + QStringLiteral("opt/");
        f.LocPath = FHome->home();
        f.IniName = f.AppDataPath + QStringLiteral("tarvik.ini");
        QDir().mkpath(f.ProgPath);
        return f;
    }

    // A PATH on which no dosbox can be found.
    void HideSystemDosBox()
    {
        const QString bin = FHome->home() + QStringLiteral("bin");
        QDir().mkpath(bin);
        qputenv("PATH", QFile::encodeName(bin));
    }

    TCatalogue Load(const TProgramFolders& folders)
    {
        TCatalogue cat;
        cat.Folders = folders;
        LoadSettings(cat, FDefaults.get());
        return cat;
    }

    TCatalogue LoadText(const QString& text)
    {
        const TProgramFolders folders = Folders();
        TestEnv::WriteFile(folders.IniName, Utf16File(text));
        return Load(folders);
    }

private slots:
    void initTestCase()
    {
        FSavedPath = qgetenv("PATH");
        FDefaults = std::make_unique<TDefaultPictures>(TestEnv::SolidIcon(32, Qt::green),
                                                       TestEnv::SolidIcon(16, Qt::yellow));
    }

    void init()
    {
        FHome = std::make_unique<TestEnv::TSandboxHome>();
        QVERIFY(FHome->isValid());
        qputenv("PATH", FSavedPath);
    }

    void cleanup()
    {
        FHome.reset();
        qputenv("PATH", FSavedPath);
    }

    void firstRunWithDosBoxFolder()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        QVERIFY(TestEnv::WriteExecutable(folders.ProgPath + QStringLiteral("DOSBox-0.74-3/dosbox"), "#!/bin/sh\nexit 0\n"));
        const TCatalogue cat = Load(folders);
        const QString loc = FHome->home() + QStringLiteral(".dosbox/");
        QCOMPARE(cat.BasicSettings.DosBoxPath, folders.ProgPath + QStringLiteral("DOSBox-0.74-3/"));
        QCOMPARE(cat.Folders.LocPath, loc);
        QCOMPARE(cat.BasicSettings.ConfFile, loc + QStringLiteral("dosbox-0.74-3.conf"));
        QCOMPARE(cat.BasicSettings.LangFile, loc + QStringLiteral("german-0.74-3.lang"));
        QCOMPARE(cat.BasicSettings.MapperFile, loc + QStringLiteral("mapper-0.74-3.map"));
        QCOMPARE(cat.BasicSettings.RootPath, folders.UserPath);
        QCOMPARE(cat.BasicSettings.Codepage, DetectCodePage());
        QVERIFY(!cat.BasicSettings.HideCon && !cat.BasicSettings.AutoStart);
        QCOMPARE(cat.Placement.Left, 50);
        QCOMPARE(cat.Placement.Width, DefaultWindowWidth);
        QVERIFY(cat.Apps.empty());
        QVERIFY(cat.CurApp.isEmpty());
        QVERIFY(!QFile::exists(folders.IniName)); // loading never writes
    }

    void firstRunWithoutDosBox()
    {
        HideSystemDosBox();
        const TCatalogue cat = Load(Folders());
        QVERIFY(cat.BasicSettings.DosBoxPath.isEmpty());
        QVERIFY(cat.BasicSettings.ConfFile.isEmpty());
        QVERIFY(cat.BasicSettings.LangFile.isEmpty());
        QVERIFY(cat.BasicSettings.MapperFile.isEmpty());
        QCOMPARE(cat.Folders.LocPath, FHome->home());
    }

    void firstRunWithInstalledDosBox()
    {
        // Debian's dosbox on PATH: its folder, and the version of the configuration it keeps
        // in the home folder, or the one it reports itself.
        QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/dosbox")), "dosbox must be installed");
        qputenv("PATH", "/usr/bin:/bin");
        TCatalogue cat = Load(Folders());
        QCOMPARE(cat.BasicSettings.DosBoxPath, QStringLiteral("/usr/bin/"));
        QCOMPARE(cat.BasicSettings.ConfFile, FHome->home() + QStringLiteral(".dosbox/dosbox-0.74-3.conf"));

        TestEnv::WriteFile(FHome->home() + QStringLiteral(".dosbox/dosbox-0.74-9.conf"), "[sdl]\n");
        cat = Load(Folders());
        QCOMPARE(cat.BasicSettings.ConfFile, FHome->home() + QStringLiteral(".dosbox/dosbox-0.74-9.conf"));
        QCOMPARE(cat.BasicSettings.MapperFile, FHome->home() + QStringLiteral(".dosbox/mapper-0.74-9.map"));
    }

    void storedFilesDroppedWithoutDosBoxFolder()
    {
        HideSystemDosBox();
        TCatalogue cat = LoadText(QStringLiteral(
            "[Config]\r\nDosBoxPath=/nowhere/dosbox/\r\nConfFile=/x/dosbox.conf\r\n"
            "LangFile=/x/l.lang\r\nMapperFile=/x/m.map\r\nRootPath=/no/such/folder/\r\n"));
        QCOMPARE(cat.BasicSettings.DosBoxPath, QStringLiteral("/nowhere/dosbox/"));
        QVERIFY(cat.BasicSettings.ConfFile.isEmpty());
        QVERIFY(cat.BasicSettings.MapperFile.isEmpty());
        QCOMPARE(cat.BasicSettings.RootPath, cat.Folders.UserPath);
        SaveSettings(cat);
        const auto ini = TUnicodeIniFile::CreateForRead(cat.Folders.IniName);
        QCOMPARE(ini->ReadString("Config", "ConfFile", "unset"), QString());
    }

    void entryDefaultsAndSpecialKeys()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        const QString dosbox = folders.ProgPath + QStringLiteral("dosbox-0.74/");
        QVERIFY(TestEnv::WriteExecutable(dosbox + QStringLiteral("dosbox"), "#!/bin/sh\nexit 0\n"));
        const QString loc = FHome->home() + QStringLiteral(".dosbox/");
        TestEnv::WriteFile(loc + QStringLiteral("dosbox-0.74.conf"),
                           "[sdl]\nfullscreen=true\n[dosbox]\nmemsize=32\n[cpu]\ncycles=max\n");
        TestEnv::WriteFile(folders.IniName, Utf16File(QStringLiteral(
            "[Config]\r\nCodepage=0\r\nAppCount=4\r\nLastApp=Second\r\n"
            "[App001]\r\nAppName=First\r\nHardDrive=e\r\nCodepage=0\r\nMapperFile=/gone.map\r\n"
            "[App002]\r\nAppName=Second\r\nCommands=C:;\"CD \\\"\r\nMixer=# SB 60:75 ##1 #\r\n"
            "FullScreen=0\r\nMemSize=8\r\nCycles=5000\r\nHardDrive=\r\n"
            "[App003]\r\nAppName=Third\r\n")));
        const TCatalogue cat = Load(folders);
        QCOMPARE(cat.CurApp, QStringLiteral("Second"));
        QCOMPARE(int(cat.Apps.size()), 4);

        const TDosBoxApp& first = *cat.Apps[0];
        QCOMPARE(first.HardDrv, QLatin1Char('e'));
        QCOMPARE(first.Commands, QStringLiteral("E:;\"CD \\\""));
        QCOMPARE(first.CodePage, 0);
        QCOMPARE(first.AppMapper, loc + QStringLiteral("mapper-0.74.map"));
        QVERIFY(first.FullScreen);
        QCOMPARE(first.MemSize, 32);
        QCOMPARE(first.Speed, CyclesMax);

        const TDosBoxApp& second = *cat.Apps[1];
        QCOMPARE(second.Commands, QStringLiteral("C:;\"CD \\\""));
        QCOMPARE(second.MixerChannels, QStringLiteral(" SB 60:75 #1 "));
        QCOMPARE(second.HardDrv, QLatin1Char('C'));
        QVERIFY(!second.FullScreen);
        QCOMPARE(second.MemSize, 8);
        QCOMPARE(second.Speed, 5000);
        QCOMPARE(second.CodePage, cat.BasicSettings.Codepage);

        // A count beyond the sections gives entries with every default.
        const TDosBoxApp& fourth = *cat.Apps[3];
        QVERIFY(fourth.AppName.isEmpty());
        QCOMPARE(fourth.Commands, QStringLiteral("C:;\"CD \\\""));
        QVERIFY(fourth.MountCd && fourth.IsoImage && fourth.AutoEnd);
        QVERIFY(fourth.Icons.IsDefault());
        QCOMPARE(cat.BasicSettings.Codepage, DetectCodePage());
    }

    void saveAndLoadRoundTrip()
    {
        HideSystemDosBox();
        TCatalogue cat = Load(Folders());
        cat.Placement = {10, 20, 300, 400};
        cat.BasicSettings.KeyLayout = QStringLiteral("gr");
        cat.BasicSettings.Codepage = 858;
        cat.BasicSettings.HideCon = true;
        cat.BasicSettings.AutoStart = true;
        cat.BasicSettings.TextEditor = QStringLiteral("/usr/bin/true");
        cat.CurApp = QStringLiteral("Ünïcødé 游戏");
        auto app = std::make_unique<TDosBoxApp>(QString(), FDefaults.get(), 850);
        app->AppName = cat.CurApp;
        app->Category = QStringLiteral("Рольові");
        app->AppPath = QStringLiteral("/games/x y/");
        app->MountCd = false;
        app->CdPath = QStringLiteral("\"/iso/a b.iso\" /iso/c.cue ");
        app->IsoImage = false;
        app->HardDrv = QLatin1Char('E');
        app->CdDrv = QLatin1Char('R');
        app->AppFile = QStringLiteral("GAME\\PLAY.EXE");
        app->Parameters = QStringLiteral("-fast  ");
        app->Commands = QStringLiteral(" E:;\"CD \\GAME\";\"echo \"\"#\"\"\" ");
        app->IconFile = QStringLiteral("/no/icon.ico");
        app->ManFile = QStringLiteral("/games/manual.txt");
        app->Description = QStringLiteral("A = B; C");
        app->MixerChannels = QStringLiteral("\"SB 60:75\";\"GUS 5:100\"");
        app->AppConfig = true;
        app->FullScreen = true;
        app->AutoEnd = false;
        app->AutoClose = true;
        app->MemSize = 64;
        app->Speed = 1000000;
        TestEnv::WriteFile(FHome->home() + QStringLiteral("own.map"), "m");
        app->AppMapper = FHome->home() + QStringLiteral("own.map");
        cat.Apps.push_back(std::move(app));
        SaveSettings(cat);

        const QByteArray bytes = TestEnv::ReadFile(cat.Folders.IniName);
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QVERIFY(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                    .startsWith(QStringLiteral("[Unicode]\r\nEncoding=UTF-16LE\r\n\r\n[Config]\r\nLeft=10\r\n")));

        const TCatalogue back = Load(cat.Folders);
        QCOMPARE(back.Placement.Left, 10);
        QCOMPARE(back.Placement.Top, 20);
        QCOMPARE(back.Placement.Height, 300);
        QCOMPARE(back.Placement.Width, 400);
        QCOMPARE(back.BasicSettings.KeyLayout, QStringLiteral("gr"));
        QCOMPARE(back.BasicSettings.Codepage, 858);
        QVERIFY(back.BasicSettings.HideCon && back.BasicSettings.AutoStart);
        QCOMPARE(back.BasicSettings.TextEditor, QStringLiteral("/usr/bin/true"));
        QCOMPARE(back.CurApp, cat.CurApp);
        QCOMPARE(int(back.Apps.size()), 1);
        const TDosBoxApp& a = *cat.Apps[0];
        const TDosBoxApp& b = *back.Apps[0];
        QCOMPARE(b.AppName, a.AppName);
        QCOMPARE(b.Category, a.Category);
        QCOMPARE(b.AppPath, a.AppPath);
        QCOMPARE(b.MountCd, a.MountCd);
        QCOMPARE(b.CdPath, QStringLiteral("\"/iso/a b.iso\" /iso/c.cue")); // trimmed, as designed
        QCOMPARE(b.IsoImage, a.IsoImage);
        QCOMPARE(b.HardDrv, a.HardDrv);
        QCOMPARE(b.CdDrv, a.CdDrv);
        QCOMPARE(b.AppFile, a.AppFile);
        QCOMPARE(b.Parameters, QStringLiteral("-fast"));
        QCOMPARE(b.Commands, a.Commands);
        QCOMPARE(b.IconFile, a.IconFile);
        QCOMPARE(b.ManFile, a.ManFile);
        QCOMPARE(b.CodePage, 850);
        QCOMPARE(b.Description, a.Description);
        QCOMPARE(b.MixerChannels, a.MixerChannels);
        QCOMPARE(b.AppConfig, a.AppConfig);
        QCOMPARE(b.AppMapper, a.AppMapper);
        QCOMPARE(b.FullScreen, a.FullScreen);
        QCOMPARE(b.AutoEnd, a.AutoEnd);
        QCOMPARE(b.AutoClose, a.AutoClose);
        QCOMPARE(b.MemSize, a.MemSize);
        QCOMPARE(b.Speed, a.Speed);
        QVERIFY(b.Icons.IsDefault());
    }

    void removedEntriesLeaveTheirSectionsAndOthersAreKept()
    {
        HideSystemDosBox();
        TCatalogue cat = LoadText(QStringLiteral(
            "[HtmlManual]\r\nLeft=5\r\n[Unicode]\r\nEncoding=UTF-8\r\n[Config]\r\nLeft=1\r\n"));
        for (int i = 1; i <= 5; ++i) {
            cat.Apps.push_back(std::make_unique<TDosBoxApp>(QString(), FDefaults.get(), 437));
            cat.Apps.back()->AppName = QStringLiteral("Game %1").arg(i);
        }
        SaveSettings(cat);
        cat.Apps.erase(cat.Apps.begin() + 1);
        cat.Apps.erase(cat.Apps.begin() + 2);
        SaveSettings(cat);

        const auto ini = TUnicodeIniFile::CreateForRead(cat.Folders.IniName);
        QCOMPARE(ini->ReadInteger("Config", "AppCount", -1), 3);
        QCOMPARE(ini->ReadString("App002", "AppName", {}), QStringLiteral("Game 3"));
        QCOMPARE(ini->ReadString("App003", "AppName", {}), QStringLiteral("Game 5"));
        QCOMPARE(ini->ReadString("App004", "AppName", {}), QStringLiteral("Game 4"));
        QCOMPARE(ini->ReadString("App005", "AppName", {}), QStringLiteral("Game 5"));
        QCOMPARE(ini->ReadSections().mid(0, 3),
                 QStringList({"HtmlManual", "Unicode", "Config"}));
        QCOMPARE(ini->ReadString("HtmlManual", "Left", {}), QStringLiteral("5"));
        QCOMPARE(ini->ReadString("Unicode", "Encoding", {}), QStringLiteral("UTF-8"));
        QCOMPARE(int(Load(cat.Folders).Apps.size()), 3);
    }

    void handWrittenFileWithoutMark()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        // Windows-1252 bytes, as a catalogue edited by hand on Windows would hold them.
        TestEnv::WriteFile(folders.IniName,
                           "; my games\r\n[config]\r\n  appcount = 1 \r\nLastApp=M\xFCller\r\n"
                           "[app001]\r\nappname = M\xFCller\r\nMemSize=0x20\r\n");
        TCatalogue cat = Load(folders);
        QCOMPARE(cat.CurApp, QStringLiteral("Müller"));
        QCOMPARE(int(cat.Apps.size()), 1);
        QCOMPARE(cat.Apps[0]->AppName, QStringLiteral("Müller"));
        QCOMPARE(cat.Apps[0]->MemSize, 32);
        SaveSettings(cat);
        const QByteArray bytes = TestEnv::ReadFile(folders.IniName);
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        const auto ini = TUnicodeIniFile::CreateForRead(folders.IniName);
        QCOMPARE(ini->ReadSections().last(), QStringLiteral("Unicode"));
        QCOMPARE(Load(folders).Apps[0]->AppName, QStringLiteral("Müller"));
    }

    void catalogueInProgramFolderIsReadButNotWritten()
    {
        HideSystemDosBox();
        TProgramFolders folders = Folders();
        folders.IniName = folders.AppDataPath + ProgramName() + QStringLiteral(".ini");
        const QString portable = ProgramPath() + ProgramName() + QStringLiteral(".ini");
        QVERIFY(TestEnv::WriteFile(portable, Utf16File(QStringLiteral("[Config]\r\nLastApp=Portable\r\n"))));
        TCatalogue cat = Load(folders);
        QFile::remove(portable);
        QCOMPARE(cat.CurApp, QStringLiteral("Portable"));
        SaveSettings(cat);
        QVERIFY(QFile::exists(folders.IniName));
    }

    void badAppCount_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("count");
        QTest::newRow("negative") << "-5" << 0;
        QTest::newRow("huge") << "2147483647" << int(MaxAppCount);
        QTest::newRow("hex huge") << "0x7FFFFFFF" << int(MaxAppCount);
        QTest::newRow("not a number") << "many" << 0;
    }

    void badAppCount()
    {
        HideSystemDosBox();
        QFETCH(QString, value);
        const TCatalogue cat = LoadText(QStringLiteral("[Config]\r\nAppCount=") + value + QStringLiteral("\r\n"));
        QTEST(int(cat.Apps.size()), "count");
    }

    void brokenFilesLoadAsFarAsReadable_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray noise(65536, '\0');
        QRandomGenerator rng(42);
        for (char& c : noise)
            c = char(rng.bounded(256));
        QTest::newRow("noise") << noise;
        QTest::newRow("odd utf16") << Bytes("\xFF\xFE[\0C\0o\0n\0f\0i\0g\0]\0\r\0\n\0A\0p\0p\0C\0o\0u\0n\0t\0=\0" "1\0\r");
        QTest::newRow("invalid utf8") << QByteArray("\xEF\xBB\xBF[Config]\r\nLastApp=\xC3\x28\xFF\r\nAppCount=1\r\n");
        QTest::newRow("lone surrogate") << Bytes("\xFF\xFE[\0C\0o\0n\0f\0i\0g\0]\0\n\0L\0a\0s\0t\0A\0p\0p\0=\0\x00\xD8");
    }

    void brokenFilesLoadAsFarAsReadable()
    {
        HideSystemDosBox();
        QFETCH(QByteArray, content);
        const TProgramFolders folders = Folders();
        TestEnv::WriteFile(folders.IniName, content);
        TCatalogue cat = Load(folders);
        QVERIFY(int(cat.Apps.size()) <= 1);
        SaveSettings(cat);
        QCOMPARE(int(Load(folders).Apps.size()), int(cat.Apps.size()));
    }

    void writeErrorKeepsPreviousFile()
    {
        HideSystemDosBox();
        TCatalogue cat = LoadText(QStringLiteral("[Config]\r\nLastApp=Old\r\n"));
        const QByteArray before = TestEnv::ReadFile(cat.Folders.IniName);
        // A folder where the file should go makes every write fail, also for root.
        cat.Folders.IniName = FHome->home() + QStringLiteral("blocked/tarvik.ini");
        TestEnv::WriteFile(FHome->home() + QStringLiteral("blocked"), "a file, not a folder");
        cat.CurApp = QStringLiteral("New");
        try {
            SaveSettings(cat);
            QFAIL("saving into a file below a regular file must fail");
        } catch (const EFileError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Error writing to \"%1\"").arg(cat.Folders.IniName));
        }
        QCOMPARE(TestEnv::ReadFile(Folders().IniName), before);
    }

    void iniNameFromCommandLine_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        const QString data = QStringLiteral("/data/app/");
        QTest::newRow("default") << QStringList() << data + ProgramName() + ".ini";
        QTest::newRow("/INI:test") << QStringList{"/INI:test"} << data + "test.ini";
        QTest::newRow("-i: absolute") << QStringList{"-i:/d/cat.ini"} << "/d/cat.ini";
        QTest::newRow("with dot") << QStringList{"/in:my.cfg"} << data + "my.cfg";
        QTest::newRow("inifile ignored") << QStringList{"/inifile:x"} << data + ProgramName() + ".ini";
        QTest::newRow("other option") << QStringList{"/x:y", "/portable", "ini:z"} << data + ProgramName() + ".ini";
        QTest::newRow("last counts") << QStringList{"/ini:a", "-INI:b"} << data + "b.ini";
    }

    void iniNameFromCommandLine()
    {
        QFETCH(QStringList, params);
        QTEST(GetIniName(params, QStringLiteral("/data/app/")), "expected");
    }

    void detectCodePageTable_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("codePage");
        QTest::newRow("Bulgarian") << 2 << 866;
        QTest::newRow("Russian") << 25 << 866;
        QTest::newRow("Polish") << 21 << 852;
        QTest::newRow("German") << 7 << 858;
        QTest::newRow("Dutch") << 19 << 858;
        QTest::newRow("Greek") << 8 << 869;
        QTest::newRow("Norwegian") << 20 << 865;
        QTest::newRow("Swedish") << 29 << 850;
        QTest::newRow("English") << 9 << 437;
    }

    void detectCodePageTable()
    {
        QFETCH(int, language);
        QTEST(CodePageForLanguage(language), "codePage");
    }

    void hashWrapping_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "C:;\"CD \\\"" << "C:;\"CD \\\"";
        QTest::newRow("wrapped") << "#C:;\"CD \\\"#" << "C:;\"CD \\\"";
        QTest::newRow("doubled") << "# a##b #" << " a#b ";
        QTest::newRow("lone hash") << "#" << "#";
        QTest::newRow("empty wrap") << "##" << "";
    }

    void hashWrapping()
    {
        QFETCH(QString, stored);
        QFETCH(QString, value);
        QCOMPARE(UnwrapHash(stored), value);
        QCOMPARE(UnwrapHash(WrapHash(value)), value);
    }

    void sectionNames()
    {
        QCOMPARE(AppSectionName(1), QStringLiteral("App001"));
        QCOMPARE(AppSectionName(999), QStringLiteral("App999"));
        QCOMPARE(AppSectionName(1000), QStringLiteral("App1000"));
    }
};

QTEST_MAIN(TestCatalogueFile)
#include "tst_cataloguefile.moc"
