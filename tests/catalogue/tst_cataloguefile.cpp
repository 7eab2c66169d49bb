// The catalogue file: first-run defaults, every key on loading and saving, and bad input.
#include "catalogue/CatalogueFile.h"
#include "catalogue/CodePageDefaults.h"
#include "support/IniDocument.h"
#include "support/PathUtils.h"

#include "DosBoxStandIn.h"
#include "IniLines.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <QtTest>

#include <functional>
#include <limits>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Newlines are not converted here: callers spell out "\r\n" in the text. After the mark, the code
// units are appended as they lie in memory.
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
    // N counts the literal's terminating zero, hence N - 1. Building from a plain const char*
    // would stop at the first embedded zero byte.
    return QByteArray(text, N - 1);
}

// A sound catalogue as the program writes it: three entries and the manual window's section.
QByteArray ThreeGames()
{
    return TestEnv::ReadFile(QStringLiteral(TARVIK_FIXTURES "/catalogue/three-games.ini"));
}

QString Utf16Text(const QByteArray& file)
{
    // Skips the two mark bytes and reads the rest as UTF-16 code units; an odd trailing byte is
    // dropped by the integer division.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(file.constData() + 2),
                              (file.size() - 2) / 2);
}

// A catalogue file without its entries' Id lines: files written before entries had ids hold
// what remains.
QByteArray WithoutIds(const QByteArray& file)
{
    // The lookbehind ties each match to the start of a line, and the line's own "\r\n" goes with
    // it. Generated ids thus vanish, and the rest can be compared byte for byte with reference
    // files that hold none.
    static const QRegularExpression idLine(QStringLiteral("(?<=\r\n)Id=\\{[0-9a-f-]{36}\\}\r\n"));
    return Utf16File(Utf16Text(file).remove(idLine));
}

// The Id of each entry section of a catalogue file, in file order.
QStringList StoredIds(const QString& fileName)
{
    // Sections come from FindEntrySections in file order. An entry section without an Id line
    // yields an empty string, which lets tests see an id that was lost.
    const auto ini = TUnicodeIniFile::CreateForRead(fileName);
    QStringList ids;
    for (const QString& section : FindEntrySections(*ini).Sections)
        ids << ini->ReadString(section, QStringLiteral("Id"), QString());
    return ids;
}

// The sound catalogue with one piece of its text replaced.
QByteArray ThreeGamesWith(const QString& from, const QString& to)
{
    QString text = Utf16Text(ThreeGames());
    // Q_ASSERT stops a debug build when the piece is not in the fixture; replace then changes
    // every occurrence of it.
    Q_ASSERT(text.contains(from));
    return Utf16File(text.replace(from, to));
}

// The byte offset in the sound catalogue where a piece of its text begins.
qsizetype OffsetOf(const QString& piece)
{
    // Two bytes for the mark, then two per UTF-16 unit before the piece: a piece at character 10
    // begins at byte 22.
    return 2 + 2 * Utf16Text(ThreeGames()).indexOf(piece);
}

// A small multiply-and-add generator, so a seed always yields the same bytes and the damage rows
// stay reproducible. Each byte is taken from the high bits of the new seed.
QByteArray Noise(qsizetype size, quint32 seed)
{
    QByteArray noise;
    for (qsizetype i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise.append(char(seed >> 23));
    }
    return noise;
}

// Code page 437, with only name and folder set; every other field keeps what TDosBoxApp's
// constructor gives it.
std::unique_ptr<TDosBoxApp> NewEntry(const QString& name, const QString& path = {})
{
    auto app = std::make_unique<TDosBoxApp>(QString(), 437);
    app->AppName = name;
    app->AppPath = path;
    return app;
}

QStringList Names(const TCatalogue& cat)
{
    QStringList names;
    for (const auto& app : cat.Apps())
        names.append(app->AppName);
    return names;
}

// The entry names of three-games.ini in file order; damage rows expect all of them or part of
// them.
const QStringList Games{"Game 00001", "Game 00002", "Game 00003"};
// These are lines of the load message word for word; damagedCatalogues builds the whole message
// from them and compares it line by line.
const QString TextDamage = QStringLiteral("Parts of it cannot be read as text.");
const QString CountWrong = QStringLiteral("Its entry count does not match the entries it holds.");
QString Unreadable(int count)
{
    return QStringLiteral("Entry sections that cannot be read: %1.").arg(count);
}

} // namespace

class TestCatalogueFile : public QObject {
    Q_OBJECT

private:
    // A fresh sandbox home for each test function, made in init and dropped in cleanup, so every
    // first-run check starts from empty folders.
    std::unique_ptr<TestEnv::TSandboxHome> FHome;
    // Held through unique_ptr so that growing the vector never moves a catalogue whose reference a
    // test still uses.
    std::vector<std::unique_ptr<TCatalogue>> FCatalogues;
    // PATH as it was at startup; init and cleanup put it back because several tests narrow it.
    QByteArray FSavedPath;

    // Every folder lies under the sandbox home and ends in a slash. ProgPath is created because
    // first-run lookup finds DOSBox folders placed in it.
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
        // PATH then names one empty folder, so the system's dosbox is not found; tests that need
        // one write a script into it.
        const QString bin = FHome->home() + QStringLiteral("bin");
        QDir().mkpath(bin);
        qputenv("PATH", QFile::encodeName(bin));
    }

    // Catalogues read in a test live until its end.
    TCatalogue& Load(const TProgramFolders& folders)
    {
        FCatalogues.push_back(std::make_unique<TCatalogue>());
        TCatalogue& cat = *FCatalogues.back();
        cat.Folders = folders;
        // The folders are set before LoadSettings, which reads IniName from them and may change
        // LocPath.
        LoadSettings(cat);
        return cat;
    }

    TCatalogue& LoadText(const QString& text)
    {
        const TProgramFolders folders = Folders();
        // Stored with a mark but without newline conversion, so callers write "\r\n" themselves.
        TestEnv::WriteFile(folders.IniName, Utf16File(text));
        return Load(folders);
    }

private slots:
    void initTestCase()
    {
        FSavedPath = qgetenv("PATH");
    }

    void init()
    {
        FHome = std::make_unique<TestEnv::TSandboxHome>();
        QVERIFY(FHome->isValid());
        qputenv("PATH", FSavedPath);
    }

    void cleanup()
    {
        // Catalogues go before the sandbox home, so none outlives the folders it names.
        FCatalogues.clear();
        FHome.reset();
        qputenv("PATH", FSavedPath);
    }

    void firstRunWithDosBoxFolder()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        // The script prints nothing when run, so the version "0.74-3" in the expected file names
        // does not come from asking the program.
        QVERIFY(TestEnv::WriteExecutable(folders.ProgPath + QStringLiteral("DOSBox-0.74-3/dosbox"), "#!/bin/sh\nexit 0\n"));
        const TCatalogue& cat = Load(folders);
        // With a DOSBox found, LocPath moves from the home folder to ".dosbox/" below it, and the
        // configuration and mapper names carry the version.
        const QString loc = FHome->home() + QStringLiteral(".dosbox/");
        QCOMPARE(cat.BasicSettings.DosBoxPath, folders.ProgPath + QStringLiteral("DOSBox-0.74-3/"));
        QCOMPARE(cat.Folders.LocPath, loc);
        QCOMPARE(cat.BasicSettings.ConfFile, loc + QStringLiteral("dosbox-0.74-3.conf"));
        // No language file is there: none is proposed.
        QVERIFY(cat.BasicSettings.LangFile.isEmpty());
        QCOMPARE(cat.BasicSettings.MapperFile, loc + QStringLiteral("mapper-0.74-3.map"));
        QCOMPARE(cat.BasicSettings.RootPath, folders.UserPath);
        QCOMPARE(cat.BasicSettings.Codepage, DetectCodePage());
        QVERIFY(!cat.BasicSettings.HideCon && !cat.BasicSettings.AutoStart);
        QCOMPARE(cat.Placement.Left, 50);
        QCOMPARE(cat.Placement.Width, DefaultWindowWidth);
        QVERIFY(cat.Apps().empty());
        QVERIFY(cat.CurApp.isEmpty());
        QVERIFY(!QFile::exists(folders.IniName)); // loading never writes

        // Only the file of the user's language is proposed, when it is there.
        const QString language =
            QLocale::languageToString(QLocale::system().language()).toLower();
        const QString other = language == QLatin1String("german") ? QStringLiteral("french")
                                                                  : QStringLiteral("german");
        QVERIFY(TestEnv::WriteFile(loc + other + QStringLiteral("-0.74-3.lang"), "x"));
        QVERIFY(Load(folders).BasicSettings.LangFile.isEmpty());
        const QString own = loc + language + QStringLiteral("-0.74-3.lang");
        QVERIFY(TestEnv::WriteFile(own, "x"));
        QCOMPARE(Load(folders).BasicSettings.LangFile, own);
    }

    // Staging and DOSBox-X keep their files where their own rules say, not in 0.74's folder
    // under the version they report; a stale 0.74 file there changes nothing.
    void firstRunNamesTheVariantsFiles_data()
    {
        QTest::addColumn<QString>("name"); // on PATH, the only DOSBox there
        QTest::addColumn<bool>("x");
        QTest::addColumn<QString>("conf"); // below the home folder
        QTest::addColumn<QString>("mapper");
        QTest::newRow("Staging named dosbox")
            << "dosbox" << false << ".config/dosbox/dosbox-staging.conf"
            << ".config/dosbox/mapper-sdl2-0.82.2.map";
        QTest::newRow("DOSBox-X alone") << "dosbox-x" << true
                                        << ".config/dosbox-x/dosbox-x-2026.08.02.conf"
                                        << ".config/dosbox-x/mapper-dosbox-x.map";
    }

    void firstRunNamesTheVariantsFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, x);
        QFETCH(QString, conf);
        QFETCH(QString, mapper);
        HideSystemDosBox();
        const QString bin = FHome->home() + QStringLiteral("bin/");
        QVERIFY(TestEnv::WriteDosBoxStandIn(
            bin + name, x ? TestEnv::TStandIn{TestEnv::TStandInKind::DosBoxX, "2026.08.02", "SDL2"}
                          : TestEnv::TStandIn{TestEnv::TStandInKind::Staging, "0.82.2", "SDL2"}));
        // These 0.74 files in ~/.dosbox would suit a plain DOSBox; for the variants they must not
        // be picked.
        QVERIFY(TestEnv::WriteFile(FHome->home() + QStringLiteral(".dosbox/dosbox-0.74-3.conf"),
                                   "[sdl]\n"));
        QVERIFY(TestEnv::WriteFile(FHome->home() + QStringLiteral(".dosbox/german-0.74-3.lang"),
                                   "x"));
        const TCatalogue& cat = Load(Folders());
        QCOMPARE(cat.BasicSettings.DosBoxPath, bin);
        QCOMPARE(cat.BasicSettings.ConfFile, FHome->home() + conf);
        QCOMPARE(cat.BasicSettings.MapperFile, FHome->home() + mapper);
        // 0.74's language file is not theirs.
        QCOMPARE(cat.BasicSettings.LangFile, QString());
        // Naming them makes nothing: the variant makes its own when it is needed.
        QVERIFY(!QFile::exists(FHome->home() + conf));
    }

    void firstRunWithoutDosBox()
    {
        // With no DOSBox anywhere, every file setting stays empty and LocPath is left at the home
        // folder.
        HideSystemDosBox();
        const TCatalogue& cat = Load(Folders());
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
        TCatalogue& cat = Load(Folders());
        QCOMPARE(cat.BasicSettings.DosBoxPath, QStringLiteral("/usr/bin/"));
        // No configuration exists in the sandbox yet, so the name follows the version the
        // installed program reports.
        QCOMPARE(cat.BasicSettings.ConfFile, FHome->home() + QStringLiteral(".dosbox/dosbox-0.74-3.conf"));

        // A configuration of another version in ~/.dosbox takes precedence over the reported
        // version, and the mapper name follows it.
        TestEnv::WriteFile(FHome->home() + QStringLiteral(".dosbox/dosbox-0.74-9.conf"), "[sdl]\n");
        // Folders are reset because the previous load changed LocPath; no catalogue was written,
        // so this is a first run again.
        cat.Folders = Folders();
        LoadSettings(cat);
        QCOMPARE(cat.BasicSettings.ConfFile, FHome->home() + QStringLiteral(".dosbox/dosbox-0.74-9.conf"));
        QCOMPARE(cat.BasicSettings.MapperFile, FHome->home() + QStringLiteral(".dosbox/mapper-0.74-9.map"));
    }

    void knownDosBoxAsksNoProgram()
    {
        // A dosbox on PATH that notes every question. A catalogue naming its DOSBox, the
        // configuration and the mapper file starts without asking it; a first run asks.
        HideSystemDosBox();
        const QString bin = FHome->home() + QStringLiteral("bin/");
        const QString asked = FHome->home() + QStringLiteral("asked");
        // The script appends its arguments to the "asked" file on every run and answers with a
        // version line. Whether that file exists shows whether the program ran it.
        QVERIFY(TestEnv::WriteExecutable(
            bin + QStringLiteral("dosbox"),
            "#!/bin/sh\necho \"$@\" >> '" + asked.toUtf8()
                + "'\necho 'DOSBox version 0.74-3, copyright 2002-2019 DOSBox Team.'\n"));
        TCatalogue& cat = LoadText(QStringLiteral(
            "[Config]\r\nDosBoxPath=") + bin + QStringLiteral("\r\nConfFile=/x/dosbox.conf\r\n"
            "MapperFile=/x/m.map\r\n"));
        QCOMPARE(cat.BasicSettings.DosBoxPath, bin);
        QCOMPARE(cat.BasicSettings.MapperFile, QStringLiteral("/x/m.map"));
        // With DosBoxPath, ConfFile and MapperFile all stored, loading needs no answer from the
        // program.
        QVERIFY(!QFile::exists(asked));

        // Without the catalogue, the next load is a first run, which runs the program; the
        // configuration name then carries the version from its answer.
        QVERIFY(QFile::remove(cat.Folders.IniName));
        cat.Folders = Folders();
        LoadSettings(cat);
        QCOMPARE(cat.BasicSettings.DosBoxPath, bin);
        QCOMPARE(cat.BasicSettings.ConfFile,
                 FHome->home() + QStringLiteral(".dosbox/dosbox-0.74-3.conf"));
        QVERIFY(QFile::exists(asked));
    }

    void storedFilesDroppedWithoutDosBoxFolder()
    {
        HideSystemDosBox();
        TCatalogue& cat = LoadText(QStringLiteral(
            "[Config]\r\nDosBoxPath=/nowhere/dosbox/\r\nConfFile=/x/dosbox.conf\r\n"
            "LangFile=/x/l.lang\r\nMapperFile=/x/m.map\r\nRootPath=/no/such/folder/\r\n"));
        // The stored DosBoxPath is kept though the folder is missing. ConfFile and MapperFile are
        // cleared, and a RootPath that does not exist falls back to UserPath.
        QCOMPARE(cat.BasicSettings.DosBoxPath, QStringLiteral("/nowhere/dosbox/"));
        QVERIFY(cat.BasicSettings.ConfFile.isEmpty());
        QVERIFY(cat.BasicSettings.MapperFile.isEmpty());
        QCOMPARE(cat.BasicSettings.RootPath, cat.Folders.UserPath);
        SaveSettings(cat);
        const auto ini = TUnicodeIniFile::CreateForRead(cat.Folders.IniName);
        // The default "unset" would come back if the key were absent; an empty string shows the
        // key is written with no value.
        QCOMPARE(ini->ReadString("Config", "ConfFile", "unset"), QString());
    }

    void entryDefaultsAndSpecialKeys()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        const QString dosbox = folders.ProgPath + QStringLiteral("dosbox-0.74/");
        QVERIFY(TestEnv::WriteExecutable(dosbox + QStringLiteral("dosbox"), "#!/bin/sh\nexit 0\n"));
        const QString loc = FHome->home() + QStringLiteral(".dosbox/");
        // These values in the DOSBox configuration become the defaults of entries that do not set
        // them.
        TestEnv::WriteFile(loc + QStringLiteral("dosbox-0.74.conf"),
                           "[sdl]\nfullscreen=true\n[dosbox]\nmemsize=32\n[cpu]\ncycles=max\n");
        // App001 sets a lowercase drive, code page 0 and a mapper that does not exist; App002 sets
        // its values itself; App003 holds only a name.
        TestEnv::WriteFile(folders.IniName, Utf16File(QStringLiteral(
            "[Config]\r\nCodepage=0\r\nAppCount=3\r\nLastApp=Second\r\n"
            "[App001]\r\nAppName=First\r\nHardDrive=e\r\nCodepage=0\r\nMapperFile=/gone.map\r\n"
            "[App002]\r\nAppName=Second\r\nCommands=C:;\"CD \\\"\r\nMixer=# SB 60:75 ##1 #\r\n"
            "FullScreen=0\r\nMemSize=8\r\nCycles=5000\r\nHardDrive=\r\n"
            "[App003]\r\nAppName=Third\r\n")));
        const TCatalogue& cat = Load(folders);
        QCOMPARE(cat.CurApp, QStringLiteral("Second"));
        QCOMPARE(int(cat.Apps().size()), 3);
        QCOMPARE(cat.LoadMessage, QString());

        const TDosBoxApp& first = *cat.Apps()[0];
        QCOMPARE(first.HardDrv, QLatin1Char('e'));
        // The default commands follow the entry's drive letter: HardDrive=e gives "E:" where the
        // usual default starts with "C:".
        QCOMPARE(first.Commands, QStringLiteral("E:;\"CD \\\""));
        QCOMPARE(first.CodePage, 0);
        // A mapper file that does not exist is replaced by the default mapper in LocPath, carrying
        // the version 0.74.
        QCOMPARE(first.AppMapper, loc + QStringLiteral("mapper-0.74.map"));
        QVERIFY(first.FullScreen);
        QCOMPARE(first.MemSize, 32);
        // FullScreen, MemSize and Speed come from the configuration: fullscreen=true, memsize=32
        // and cycles=max, the last one as CyclesMax.
        QCOMPARE(first.Speed, CyclesMax);

        const TDosBoxApp& second = *cat.Apps()[1];
        QCOMPARE(second.Commands, QStringLiteral("C:;\"CD \\\""));
        // The stored value is unwrapped: the outer "#" pair goes and "##" becomes one "#", so "#
        // SB 60:75 ##1 #" reads " SB 60:75 #1 ".
        QCOMPARE(second.MixerChannels, QStringLiteral(" SB 60:75 #1 "));
        // An empty HardDrive falls back to C.
        QCOMPARE(second.HardDrv, QLatin1Char('C'));
        QVERIFY(!second.FullScreen);
        QCOMPARE(second.MemSize, 8);
        QCOMPARE(second.Speed, 5000);
        // An entry with no Codepage key takes the catalogue's, while App001's explicit 0 is kept
        // as it is.
        QCOMPARE(second.CodePage, cat.BasicSettings.Codepage);

        // A section with a name alone gives an entry with every other default.
        const TDosBoxApp& third = *cat.Apps()[2];
        QCOMPARE(third.AppName, QStringLiteral("Third"));
        QVERIFY(third.AppPath.isEmpty());
        QCOMPARE(third.Commands, QStringLiteral("C:;\"CD \\\""));
        QVERIFY(third.MountCd && third.IsoImage && third.AutoEnd);
        QVERIFY(third.IconFile.isEmpty());
        // Codepage=0 in [Config], unlike 0 in an entry, is replaced by the detected code page.
        QCOMPARE(cat.BasicSettings.Codepage, DetectCodePage());
    }

    // Numbers of an entry are stored in plain decimal, at both ends of their range too.
    void savedEntryNumbers_data()
    {
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("stored");
        QTest::newRow("zero") << 0 << "0";
        QTest::newRow("negative") << -1 << "-1";
        QTest::newRow("smallest") << std::numeric_limits<qint32>::min() << "-2147483648";
        QTest::newRow("largest") << std::numeric_limits<qint32>::max() << "2147483647";
    }

    void savedEntryNumbers()
    {
        QFETCH(qint32, number);
        QFETCH(QString, stored);
        TCatalogue& cat = Load(Folders());
        auto app = std::make_unique<TDosBoxApp>(QString(), 850);
        app->AppName = QStringLiteral("Numbers");
        app->CodePage = number;
        app->MemSize = number;
        app->Speed = number;
        cat.Add(std::move(app));
        SaveSettings(cat);
        const auto ini = TUnicodeIniFile::CreateForRead(cat.Folders.IniName);
        // Codepage, MemSize and Cycles are the keys of CodePage, MemSize and Speed. Each must hold
        // exactly the decimal text, so a hexadecimal or grouped form would fail.
        for (const char* key : {"Codepage", "MemSize", "Cycles"})
            QCOMPARE(ini->ReadString(QStringLiteral("App001"), QLatin1String(key), QString()), stored);
    }

    void saveAndLoadRoundTrip()
    {
        HideSystemDosBox();
        TCatalogue& cat = Load(Folders());
        // Placement's fields run Left, Top, Height, Width, as the checks after loading show: 300
        // comes back as Height and 400 as Width.
        cat.Placement = {10, 20, 300, 400};
        cat.BasicSettings.KeyLayout = QStringLiteral("gr");
        cat.BasicSettings.Codepage = 858;
        cat.BasicSettings.HideCon = true;
        cat.BasicSettings.AutoStart = true;
        cat.BasicSettings.TextEditor = QStringLiteral("/usr/bin/true");
        // The non-ASCII name and category check that the UTF-16 file keeps every character.
        cat.CurApp = QStringLiteral("Ünïcødé 游戏");
        auto app = std::make_unique<TDosBoxApp>(QString(), 850);
        app->AppName = cat.CurApp;
        app->Category = QStringLiteral("Рольові");
        app->AppPath = QStringLiteral("/games/x y/");
        app->MountCd = false;
        // Outer spaces of this value are trimmed on loading: the trailing space is gone when read
        // back, as are the spaces after "-fast" in Parameters.
        app->CdPath = QStringLiteral("\"/iso/a b.iso\" /iso/c.cue ");
        app->IsoImage = false;
        app->HardDrv = QLatin1Char('E');
        app->CdDrv = QLatin1Char('R');
        app->AppFile = QStringLiteral("GAME\\PLAY.EXE");
        app->Parameters = QStringLiteral("-fast  ");
        // Commands has spaces at both ends, quotes and a "#", yet comes back unchanged, unlike the
        // trimmed values.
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
        // The mapper file is written first, because a mapper that does not exist is replaced on
        // loading.
        TestEnv::WriteFile(FHome->home() + QStringLiteral("own.map"), "m");
        app->AppMapper = FHome->home() + QStringLiteral("own.map");
        cat.Add(std::move(app));
        SaveSettings(cat);

        const QByteArray bytes = TestEnv::ReadFile(cat.Folders.IniName);
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        // The file starts with the mark, then a [Unicode] section naming UTF-16LE and a blank
        // line, with [Config] next and Left as its first key.
        QVERIFY(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                    .startsWith(QStringLiteral("[Unicode]\r\nEncoding=UTF-16LE\r\n\r\n[Config]\r\nLeft=10\r\n")));

        const TCatalogue& back = Load(cat.Folders);
        QCOMPARE(back.Placement.Left, 10);
        QCOMPARE(back.Placement.Top, 20);
        QCOMPARE(back.Placement.Height, 300);
        QCOMPARE(back.Placement.Width, 400);
        QCOMPARE(back.BasicSettings.KeyLayout, QStringLiteral("gr"));
        QCOMPARE(back.BasicSettings.Codepage, 858);
        QVERIFY(back.BasicSettings.HideCon && back.BasicSettings.AutoStart);
        QCOMPARE(back.BasicSettings.TextEditor, QStringLiteral("/usr/bin/true"));
        QCOMPARE(back.CurApp, cat.CurApp);
        QCOMPARE(int(back.Apps().size()), 1);
        // a is the entry as saved and b the one read back; both catalogues stay alive in
        // FCatalogues.
        const TDosBoxApp& a = *cat.Apps()[0];
        const TDosBoxApp& b = *back.Apps()[0];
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
        // The entry carries a non-null id, which is written with it and read back equal.
        QVERIFY(!b.Id.isNull());
        QCOMPARE(b.Id, a.Id);
    }

    void dosBoxInstallationsRoundTrip()
    {
        // The installations found and added, the default one and an entry's own choice come
        // back as saved; an entry naming one that is gone loads as it was (the launcher falls
        // back and says so); a catalogue without them writes none of their keys.
        HideSystemDosBox();
        TCatalogue& cat = LoadText(QStringLiteral(
            "[Config]\r\nAppCount=2\r\n[App001]\r\nAppName=Own\r\nDosBox=/opt/x/dosbox-x\r\n"
            "[App002]\r\nAppName=Gone\r\nDosBox=/no/such/dosbox\r\n"));
        QCOMPARE(cat.Apps().size(), size_t(2));
        // "/no/such/dosbox" is kept as stored, though nothing is there.
        QCOMPARE(cat.Apps()[1]->DosBox, QStringLiteral("/no/such/dosbox"));
        // DosBoxList and DosBox are set only after loading, so they reach the file through this
        // save alone.
        cat.BasicSettings.DosBoxList = {QStringLiteral("/usr/bin/dosbox"), QStringLiteral("/opt/x/dosbox-x")};
        cat.BasicSettings.DosBox = QStringLiteral("/opt/x/dosbox-x");
        SaveSettings(cat);
        const TCatalogue& back = Load(cat.Folders);
        QCOMPARE(back.BasicSettings.DosBoxList, cat.BasicSettings.DosBoxList);
        QCOMPARE(back.BasicSettings.DosBox, cat.BasicSettings.DosBox);
        QCOMPARE(back.Apps()[0]->DosBox, QStringLiteral("/opt/x/dosbox-x"));
        QCOMPARE(back.Apps()[1]->DosBox, QStringLiteral("/no/such/dosbox"));

        TCatalogue& plain = LoadText(QStringLiteral("[Config]\r\nAppCount=1\r\n[App001]\r\nAppName=A\r\n"));
        SaveSettings(plain);
        const auto ini = TUnicodeIniFile::CreateForRead(plain.Folders.IniName);
        // With no DOSBox chosen or listed, neither a DosBox key nor a [DOSBox] section is written.
        QVERIFY(!ini->ValueExists(QStringLiteral("Config"), QStringLiteral("DosBox")));
        QVERIFY(!ini->ValueExists(QStringLiteral("App001"), QStringLiteral("DosBox")));
        QVERIFY(!ini->SectionExists(QStringLiteral("DOSBox")));
    }

    void removedEntriesTakeTheirSectionsAlong()
    {
        HideSystemDosBox();
        // [App4], [App0004] and [Apps] hold AppName keys but are not in the form AppSectionName
        // gives, so they are no entries. The five entries go into new sections App001 to App005
        // after them.
        TCatalogue& cat = LoadText(QStringLiteral(
            "[HtmlManual]\r\nLeft=5\r\n[Unicode]\r\nEncoding=UTF-8\r\n[Config]\r\nLeft=1\r\n"
            "[App4]\r\nAppName=not an entry\r\n[App0004]\r\nAppName=nor this\r\n"
            "[Apps]\r\nAppName=nor this\r\n"));
        for (int i = 1; i <= 5; ++i) {
            cat.Add(NewEntry(QStringLiteral("Game %1").arg(i)));
        }
        SaveSettings(cat);
        {
            // A key that only the removed entry's section holds.
            auto ini = TUnicodeIniFile::CreateForWrite(cat.Folders.IniName, false);
            // Written straight into the file after the save, so the catalogue knows nothing of
            // this key.
            ini->WriteString("App005", "Extra", "of Game 5");
            ini->Close();
        }
        // Remove(1) takes "Game 2", leaving Games 1, 3, 4 and 5; Remove(2) then takes "Game 4",
        // leaving 1, 3 and 5.
        cat.Remove(1);
        cat.Remove(2);
        SaveSettings(cat);

        auto ini = TUnicodeIniFile::CreateForRead(cat.Folders.IniName);
        // The remaining entries are renumbered into App001 to App003 and AppCount follows. App004
        // and App005 go whole, the Extra key with them.
        QCOMPARE(ini->ReadInteger("Config", "AppCount", -1), 3);
        QCOMPARE(ini->ReadString("App002", "AppName", {}), QStringLiteral("Game 3"));
        QCOMPARE(ini->ReadString("App003", "AppName", {}), QStringLiteral("Game 5"));
        QVERIFY(!ini->SectionExists("App004"));
        QVERIFY(!ini->SectionExists("App005"));
        // Sections that are no entry sections stay, in their places.
        QCOMPARE(IniLines::Sections(*ini),
                 QStringList({"HtmlManual", "Unicode", "Config", "App4", "App0004", "Apps",
                              "App001", "App002", "App003"}));
        QCOMPARE(ini->ReadString("HtmlManual", "Left", {}), QStringLiteral("5"));
        QCOMPARE(ini->ReadString("Unicode", "Encoding", {}), QStringLiteral("UTF-8"));
        QCOMPARE(ini->ReadString("App0004", "AppName", {}), QStringLiteral("nor this"));

        // A new entry gets a section of its own: nothing of a removed entry turns up in it.
        TCatalogue& back = Load(cat.Folders);
        QCOMPARE(Names(back), (QStringList{"Game 1", "Game 3", "Game 5"}));
        QCOMPARE(back.LoadMessage, QString());
        for (const char* name : {"Game 6", "Game 7"}) {
            back.Add(NewEntry(QLatin1String(name)));
        }
        SaveSettings(back);
        ini = TUnicodeIniFile::CreateForRead(cat.Folders.IniName);
        // The new entries take App004 and App005 afresh, and the Extra key of the removed fifth
        // section does not return.
        QCOMPARE(ini->ReadString("App004", "AppName", {}), QStringLiteral("Game 6"));
        QCOMPARE(ini->ReadString("App005", "AppName", {}), QStringLiteral("Game 7"));
        QVERIFY(!ini->ValueExists("App005", "Extra"));
    }

    // A hand-edited catalogue with sections and keys of other programs, saved as loaded and
    // then after edits: the bytes written are those of the reference files, made by an earlier
    // version of the program from the same steps.
    void savedBytesMatchReference()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        TestEnv::WriteFile(folders.IniName,
                           TestEnv::ReadFile(QStringLiteral(TARVIK_FIXTURES "/catalogue/foreign-keys.ini")));
        TCatalogue& cat = Load(folders);
        QCOMPARE(cat.LoadMessage, QString());
        QCOMPARE(Names(cat), (QStringList{"Zwölf Türme", "Second", "Third"}));
        SaveSettings(cat);
        // The fresh ids differ on every run, so they are stripped before the byte comparison.
        QCOMPARE(WithoutIds(TestEnv::ReadFile(folders.IniName)),
                 TestEnv::ReadFile(QStringLiteral(TARVIK_FIXTURES "/catalogue/foreign-keys.saved.ini")));
        // Each entry got an id of its own, in the written form.
        const QStringList ids = StoredIds(folders.IniName);
        QCOMPARE(ids.size(), 3);
        // Three ids with three distinct values.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ids[i], cat.App(i).Id.toString(QUuid::WithBraces));

        // Edited without loading again: the first entry removed, one renamed, one added.
        cat.Remove(0);
        cat.Change(0, [](TDosBoxApp& app) { app.AppName = QStringLiteral("Second, renamed"); });
        auto added = std::make_unique<TDosBoxApp>(QString(), 437);
        added->AppName = QStringLiteral("New game");
        added->AppPath = QStringLiteral("/games/new/");
        cat.Add(std::move(added));
        cat.Placement.Left = 200;
        cat.CurApp = QStringLiteral("New game");
        SaveSettings(cat);
        QCOMPARE(WithoutIds(TestEnv::ReadFile(folders.IniName)),
                 TestEnv::ReadFile(QStringLiteral(TARVIK_FIXTURES "/catalogue/foreign-keys.edited.ini")));
        // The entries that stayed keep their ids, renamed and moved up or not; the new one has
        // one no other had.
        const QStringList edited = StoredIds(folders.IniName);
        // The two remaining entries moved up one place and keep their ids in order; the added
        // one's id is new and not empty.
        QCOMPARE(edited.mid(0, 2), ids.mid(1, 2));
        QVERIFY(!ids.contains(edited.value(2)) && !edited.value(2).isEmpty());
    }

    // Saving skips entries whose section already holds them as the program writes them; a
    // section that holds an entry in another form is still written as it always was.
    void entriesInAnotherFormAreWrittenAgain_data()
    {
        QTest::addColumn<QString>("canonical"); // a line of the first entry as saved
        QTest::addColumn<QString>("stored");    // the same value in another form
        QTest::addColumn<QString>("saved");     // what saving makes of it
        // Each row puts a valid but non-canonical form into the first entry: "01" for a flag,
        // hexadecimal for a number, two letters for a drive, a lowercase key, "/" in a path.
        QTest::newRow("flag") << "MountCD=1" << "MountCD=01" << "MountCD=1";
        QTest::newRow("number") << "MemSize=16" << "MemSize=0x10" << "MemSize=16";
        QTest::newRow("drive") << "HardDrive=C" << "HardDrive=CD" << "HardDrive=C";
        QTest::newRow("key case") << "AppName=Game 00001" << "appname=Game 00001"
                                  << "AppName=Game 00001";
        QTest::newRow("program path") << "Executable=ONE.EXE" << "Executable=GAME/ONE.EXE"
                                      << "Executable=GAME\\ONE.EXE";
        // "#a#b#" unwraps to "a#b", which is written wrapped with its inner "#" doubled: "#a##b#".
        // "SB" has no wrap, so it reads as "SB" and is written "#SB#".
        QTest::newRow("commands") << "Commands=#C:;\"CD \\\"#" << "Commands=#a#b#"
                                  << "Commands=#a##b#";
        QTest::newRow("mixer") << "Mixer=##" << "Mixer=SB" << "Mixer=#SB#";
    }

    void entriesInAnotherFormAreWrittenAgain()
    {
        QFETCH(QString, canonical);
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        TestEnv::WriteFile(folders.IniName, ThreeGames());
        // One load and save puts the fixture into the form the program writes, ids included, so
        // the other lines of the file stay byte for byte.
        SaveSettings(Load(folders));
        const QString written = Utf16Text(TestEnv::ReadFile(folders.IniName));
        const qsizetype at = written.indexOf(canonical + QStringLiteral("\r\n"));
        // The line must lie in the first entry, before [App002], for the replacement to alter that
        // entry.
        QVERIFY2(at >= 0 && at < written.indexOf(QStringLiteral("[App002]")), qPrintable(canonical));

        TestEnv::WriteFile(folders.IniName, Utf16File(QString(written).replace(at, canonical.size(), stored)));
        TCatalogue& cat = Load(folders);
        QCOMPARE(cat.LoadMessage, QString());
        SaveSettings(cat);
        // Only the altered line is rewritten, into the canonical form; the rest of the file is as
        // before.
        QCOMPARE(Utf16Text(TestEnv::ReadFile(folders.IniName)),
                 QString(written).replace(at, canonical.size(), saved));
        // The next save finds the entry as written.
        SaveSettings(cat);
        QCOMPARE(Utf16Text(TestEnv::ReadFile(folders.IniName)),
                 QString(written).replace(at, canonical.size(), saved));
    }

    // Every entry has an id of its own: one read without an id gets one, a hand-made copy of
    // a section gets a new one, and the next save keeps them; renaming, moving and editing
    // keep an id, a duplicate gets a new one.
    void entryIds()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        TestEnv::WriteFile(folders.IniName, ThreeGames());
        SaveSettings(Load(folders)); // in the form the program writes, with ids
        const QStringList first = StoredIds(folders.IniName);
        QCOMPARE(first.size(), 3);
        const QString id = first[0];
        // By hand: the second entry copied the first one's id (in capitals), the third lost its.
        QString text = Utf16Text(TestEnv::ReadFile(folders.IniName));
        // The second entry gets the first's id in capitals, and the third's Id line is removed
        // with its line end.
        text.replace("Id=" + first[1], "Id=" + id.toUpper()).remove("Id=" + first[2] + "\r\n");
        TestEnv::WriteFile(folders.IniName, Utf16File(text));
        TCatalogue& cat = Load(folders);
        QCOMPARE(cat.LoadMessage, QString());
        QCOMPARE(cat.App(0).Id, QUuid::fromString(id));
        // QUuid reads the capitals as the same id, so the second section holds a duplicate and
        // gets a new id, while the first section keeps its own.
        QVERIFY(!cat.App(1).Id.isNull() && cat.App(1).Id != cat.App(0).Id);
        QVERIFY(!cat.App(2).Id.isNull() && cat.App(2).Id != cat.App(1).Id);
        // Only the entries whose sections lack their ids are written.
        QVERIFY(!cat.App(0).Changed() && cat.App(1).Changed() && cat.App(2).Changed());
        SaveSettings(cat);
        const QStringList ids = StoredIds(folders.IniName);
        QCOMPARE(ids, (QStringList{id, cat.App(1).Id.toString(QUuid::WithBraces),
                                   cat.App(2).Id.toString(QUuid::WithBraces)}));
        const QByteArray saved = TestEnv::ReadFile(folders.IniName);
        TCatalogue& again = Load(folders);
        // Read back after that save, no entry differs from its section, and saving again leaves
        // the bytes alone.
        QVERIFY(!again.HasChangedEntries());
        SaveSettings(again);
        QCOMPARE(TestEnv::ReadFile(folders.IniName), saved);

        again.Change(1, [](TDosBoxApp& app) { app.AppName = QStringLiteral("Renamed"); });
        // Move(2, 0) brings the third entry to the front, giving ids[2], ids[0], ids[1], so the
        // renamed entry with ids[1] now sits at index 2.
        again.Move(2, 0);
        // Duplicate copies index 1 under the new name and returns the copy's index; the copy is
        // stored last with an id of its own.
        const int copy = again.Duplicate(1, QStringLiteral("Copy"));
        QCOMPARE(again.App(copy).AppName, QStringLiteral("Copy"));
        QVERIFY(!ids.contains(again.App(copy).Id.toString(QUuid::WithBraces)));
        QCOMPARE(again.IndexOf(QUuid::fromString(ids[1])), 2);
        QCOMPARE(again.App(2).AppName, QStringLiteral("Renamed"));
        SaveSettings(again);
        QCOMPARE(StoredIds(folders.IniName),
                 (QStringList{ids[2], ids[0], ids[1],
                              again.App(copy).Id.toString(QUuid::WithBraces)}));
    }

    // A catalogue nothing changed is not written again (the file stays the very same file);
    // one change, even only the window's place, writes it.
    void unchangedCatalogueIsNotRewritten()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        TestEnv::WriteFile(folders.IniName, ThreeGames());
        SaveSettings(Load(folders)); // in the form the program writes from now on
        // The inode shows whether the catalogue was replaced by another file or left as it was; 0
        // stands for a failed stat.
        const auto inode = [&folders] {
            struct stat info {};
            return stat(QFile::encodeName(folders.IniName).constData(), &info) == 0 ? info.st_ino : 0;
        };
        const QByteArray written = TestEnv::ReadFile(folders.IniName);
        const auto before = inode();

        TCatalogue& cat = Load(folders);
        SaveSettings(cat);
        // Two saves of an unchanged catalogue leave the same inode and the same bytes.
        SaveSettings(cat);
        QCOMPARE(inode(), before);
        QCOMPARE(TestEnv::ReadFile(folders.IniName), written);

        cat.Placement.Left += 5;
        SaveSettings(cat);
        // A change to the window's place alone gives the file a new inode: the save puts a new
        // file in place of the old one.
        QVERIFY(inode() != before);
        const auto ini = TUnicodeIniFile::CreateForRead(folders.IniName);
        QCOMPARE(ini->ReadInteger(QStringLiteral("Config"), QStringLiteral("Left"), 0), cat.Placement.Left);
    }

    // Each setting of an entry changed after loading, and again after a save, reaches the
    // file: a change that saving took for none would be lost.
    void everyEntryChangeIsSaved()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        TestEnv::WriteFile(folders.IniName, ThreeGames());
        SaveSettings(Load(folders));
        // A key, how to set its field for a round, and the text the key must hold afterwards.
        struct TChange {
            const char* Key;
            std::function<void(TDosBoxApp&, int)> Apply; // the round's value
            std::function<QString(int)> Stored;
        };
        const auto text = [](QString TDosBoxApp::*field, const char* key) {
            return TChange{key, [field](TDosBoxApp& app, int round) { app.*field = QStringLiteral("v%1").arg(round); },
                           [](int round) { return QStringLiteral("v%1").arg(round); }};
        };
        const auto flag = [](bool TDosBoxApp::*field, const char* key) {
            return TChange{key, [field](TDosBoxApp& app, int round) { app.*field = round % 2 == 1; },
                           [](int round) { return QString::number(round % 2); }};
        };
        const auto number = [](qint32 TDosBoxApp::*field, const char* key) {
            return TChange{key, [field](TDosBoxApp& app, int round) { app.*field = 1000 + round; },
                           [](int round) { return QString::number(1000 + round); }};
        };
        const auto drive = [](QChar TDosBoxApp::*field, const char* key) {
            return TChange{key, [field](TDosBoxApp& app, int round) { app.*field = QChar(u'E' + round); },
                           [](int round) { return QString(QChar(u'E' + round)); }};
        };
        // Each field gets a different value in round 1 and round 2, so the second save must see a
        // change against what it just wrote. Flags give "1" then "0", numbers 1001 then 1002,
        // drives F then G, texts "v1" then "v2"; Commands and Mixer are stored wrapped in "#".
        const TChange changes[] = {
            text(&TDosBoxApp::AppName, "AppName"), text(&TDosBoxApp::Category, "Category"),
            text(&TDosBoxApp::AppPath, "RootPath"), text(&TDosBoxApp::CdPath, "CdPath"),
            text(&TDosBoxApp::AppFile, "Executable"), text(&TDosBoxApp::Parameters, "Parameters"),
            text(&TDosBoxApp::IconFile, "IconFile"), text(&TDosBoxApp::ManFile, "Manual"),
            text(&TDosBoxApp::Description, "Description"), text(&TDosBoxApp::DosBox, "DosBox"),
            text(&TDosBoxApp::AppMapper, "MapperFile"),
            {"Commands", [](TDosBoxApp& app, int round) { app.Commands = QStringLiteral("c%1").arg(round); },
             [](int round) { return QStringLiteral("#c%1#").arg(round); }},
            {"Mixer", [](TDosBoxApp& app, int round) { app.MixerChannels = QStringLiteral("m%1").arg(round); },
             [](int round) { return QStringLiteral("#m%1#").arg(round); }},
            drive(&TDosBoxApp::HardDrv, "HardDrive"), drive(&TDosBoxApp::CdDrv, "CdRomDrive"),
            flag(&TDosBoxApp::MountCd, "MountCD"), flag(&TDosBoxApp::IsoImage, "IsoImage"),
            flag(&TDosBoxApp::AppConfig, "AppConfig"), flag(&TDosBoxApp::FullScreen, "FullScreen"),
            flag(&TDosBoxApp::AutoEnd, "AutoEnd"), flag(&TDosBoxApp::AutoClose, "AutoClose"),
            number(&TDosBoxApp::CodePage, "Codepage"), number(&TDosBoxApp::MemSize, "MemSize"),
            number(&TDosBoxApp::Speed, "Cycles")};
        for (const TChange& change : changes) {
            // Each field is tried on a freshly loaded catalogue, read from the file the previous
            // field's rounds left.
            TCatalogue& cat = Load(folders);
            for (int round = 1; round <= 2; ++round) {
                cat.Change(1, [&](TDosBoxApp& app) { change.Apply(app, round); });
                SaveSettings(cat);
                const auto ini = TUnicodeIniFile::CreateForRead(folders.IniName);
                // Index 1 is the second entry, stored in [App002].
                QCOMPARE(ini->ReadString(QStringLiteral("App002"), QLatin1String(change.Key), QString()),
                         change.Stored(round));
            }
        }
    }

    // What another program wrote into the file after it was loaded stays when it is saved: a
    // new section, and a value of the same length written at once (same size, and perhaps the
    // same modification time).
    void changesOnDiskSinceLoadingAreKept_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // A section added before [App001] while the catalogue is loaded must survive the save.
        QTest::newRow("section added") << "[App001]" << "[Added]\r\nKey=1\r\n\r\n[App001]";
        // Same length, so the file keeps its size and, written quickly, may keep its modification
        // time too.
        QTest::newRow("same size") << "Setting=kept" << "Setting=KEPT";
    }

    void changesOnDiskSinceLoadingAreKept()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        const QByteArray saved =
            TestEnv::ReadFile(QStringLiteral(TARVIK_FIXTURES "/catalogue/foreign-keys.saved.ini"));
        TestEnv::WriteFile(folders.IniName, saved);
        TCatalogue& cat = Load(folders);
        QString text = Utf16Text(saved);
        QVERIFY(text.contains(from));
        const QByteArray changed = Utf16File(text.replace(from, to));
        QString reason;
        // Written behind the loaded catalogue's back, as another program would.
        QVERIFY2(TryWriteFileAtomic(folders.IniName, changed, &reason), qPrintable(reason));
        SaveSettings(cat);
        // The save keeps the other program's change while writing the catalogue's own parts, so
        // the result equals the changed file once the fresh ids are removed.
        QCOMPARE(WithoutIds(TestEnv::ReadFile(folders.IniName)), changed);
    }

    // The manual window's placement is read with the catalogue (a key without a number has no
    // value) and written with it only when the window handed it over, after the entries.
    void manualPlacement_data()
    {
        QTest::addColumn<QString>("section"); // the [HtmlManual] lines; empty: no section
        QTest::addColumn<QString>("read");    // Left,Top,Width,Height,State; "-": no value
        QTest::addColumn<QString>("written"); // the section's lines after Left=1, Top=2, State=0
        QTest::newRow("no section") << "" << "-,-,-,-,-" << "Left=1|Top=2|State=0";
        QTest::newRow("all keys")
            << "Left=30\r\nTop=40\r\nWidth=700\r\nHeight=500\r\nState=2\r\n" << "30,40,700,500,2"
            << "Left=1|Top=2|Width=700|Height=500|State=0";
        // "width" matches Width regardless of case, "Top=x" gives no value, and "0x1" reads as 1.
        QTest::newRow("some keys, one no number")
            << "width=640\r\nTop=x\r\nState=0x1\r\n" << "-,-,640,-,1"
            << "width=640|Top=2|State=0|Left=1";
    }

    void manualPlacement()
    {
        QFETCH(QString, section);
        QFETCH(QString, read);
        QFETCH(QString, written);
        HideSystemDosBox();
        QString text = QStringLiteral("[Config]\r\nAppCount=0\r\n");
        if (!section.isEmpty())
            text += QStringLiteral("[HtmlManual]\r\n") + section;
        TCatalogue& cat = LoadText(text);
        const TManualPlacement& manual = cat.Manual;
        QStringList got;
        for (const std::optional<qint32>& value :
             {manual.Left, manual.Top, manual.Width, manual.Height, manual.State})
            got << (value ? QString::number(*value) : QStringLiteral("-"));
        QCOMPARE(got.join(QLatin1Char(',')), read);
        // Reading never sets Write; a placement is written only once it is handed over with Write
        // set.
        QVERIFY(!manual.Write);

        // Saved as read, with an entry added: the section stays as it was.
        cat.Add(NewEntry(QStringLiteral("Game")));
        SaveSettings(cat);
        const auto sectionLines = [&] {
            return IniLines::Lines(*TUnicodeIniFile::CreateForRead(cat.Folders.IniName),
                                   QStringLiteral("HtmlManual"))
                .join(QLatin1Char('|'));
        };
        // With Write unset, the section is saved exactly as read; lines are joined by "|" and the
        // trailing separator is dropped for the comparison.
        QCOMPARE(sectionLines(), QString(section).replace(QStringLiteral("\r\n"), QStringLiteral("|")).chopped(section.isEmpty() ? 0 : 1));

        // Fields in order: Left, Top, Width, Height, State, Write. Unset Width and Height leave
        // their lines as they are; the others are updated in place or, when missing, appended, as
        // "Left=1" is in the third row.
        cat.Manual = TManualPlacement{1, 2, std::nullopt, std::nullopt, 0, true};
        SaveSettings(cat);
        QCOMPARE(sectionLines(), written);
        // An existing section stays where it was, before the entry sections; a new one is appended
        // after them.
        QCOMPARE(IniLines::Sections(*TUnicodeIniFile::CreateForRead(cat.Folders.IniName)).last(),
                 section.isEmpty() ? QStringLiteral("HtmlManual") : QStringLiteral("App001"));
    }

    void handWrittenFileWithoutMark()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        // Windows-1252 bytes, as a catalogue edited by hand on Windows would hold them.
        TestEnv::WriteFile(folders.IniName,
                           "; my games\r\n[config]\r\n  appcount = 1 \r\nLastApp=M\xFCller\r\n"
                           "[app001]\r\nappname = M\xFCller\r\nMemSize=0x20\r\n");
        // Read without a mark, keys and section names match in any case, spaces around "=" are
        // trimmed, and "0x20" gives a MemSize of 32.
        TCatalogue& cat = Load(folders);
        QCOMPARE(cat.CurApp, QStringLiteral("Müller"));
        QCOMPARE(int(cat.Apps().size()), 1);
        QCOMPARE(cat.Apps()[0]->AppName, QStringLiteral("Müller"));
        QCOMPARE(cat.Apps()[0]->MemSize, 32);
        QCOMPARE(cat.LoadMessage, QString()); // hand-written is not damaged
        SaveSettings(cat);
        const QByteArray bytes = TestEnv::ReadFile(folders.IniName);
        // Saved in the program's own encoding, with the mark.
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        const auto ini = TUnicodeIniFile::CreateForRead(folders.IniName);
        // The [Unicode] section is appended after the sections already there, which keep their
        // order.
        QCOMPARE(IniLines::Sections(*ini).last(), QStringLiteral("Unicode"));
        QCOMPARE(Load(folders).Apps()[0]->AppName, QStringLiteral("Müller"));
    }

    void catalogueInProgramFolderIsReadButNotWritten()
    {
        HideSystemDosBox();
        TProgramFolders folders = Folders();
        // IniName points into AppData, where no file exists yet.
        folders.IniName = folders.AppDataPath + ProgramName() + QStringLiteral(".ini");
        const QString portable = ProgramPath() + ProgramName() + QStringLiteral(".ini");
        // A catalogue beside the program is read when the one in AppData is missing.
        QVERIFY(TestEnv::WriteFile(portable, Utf16File(QStringLiteral("[Config]\r\nLastApp=Portable\r\n"))));
        TCatalogue& cat = Load(folders);
        // Removed before saving, so the save cannot lean on it and goes to IniName.
        QFile::remove(portable);
        QCOMPARE(cat.CurApp, QStringLiteral("Portable"));
        SaveSettings(cat);
        QVERIFY(QFile::exists(folders.IniName));
    }

    // Damaged catalogues: the entries that can be read, the one message, the copy of the file
    // as it was; and once saved, the file reads as sound, with the same entries.
    void damagedCatalogues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("damage"); // the message's lines about it; none: sound

        const QByteArray sound = ThreeGames();
        const QStringList none;
        QTest::newRow("sound") << sound << Games << none;
        // A count below the number of sections is not damage: the later sections are leftovers, as
        // in the entry list.
        QTest::newRow("sections past the count")
            << ThreeGamesWith("AppCount=3", "AppCount=1") << Games.mid(0, 1) << none;
        QTest::newRow("count zero") << ThreeGamesWith("AppCount=3", "AppCount=0") << none << none;
        // None of these is a usable count for three sections, the empty value included, so all
        // three are read and the mismatch is reported.
        const char* const badCounts[] = {"-1", "-5", "99999999999", "2147483647", "0x7FFFFFFF",
                                         "many", "3x", ""};
        for (const char* count : badCounts) {
            QTest::addRow("AppCount=%s", count)
                << ThreeGamesWith("AppCount=3", QStringLiteral("AppCount=") + QLatin1String(count))
                << Games << QStringList{CountWrong};
        }
        // Unlike in the entry list, a missing count is reported here.
        QTest::newRow("count missing")
            << ThreeGamesWith("AppCount=3\r\n", "") << Games << QStringList{CountWrong};
        QTest::newRow("count beyond the sections")
            << ThreeGamesWith("AppCount=3", "AppCount=4") << Games << QStringList{CountWrong};
        // Two sections remain under a count of three, so the count is reported wrong; the gap left
        // by App002 shifts no names.
        QTest::newRow("section missing")
            << ThreeGamesWith("[App002]\r\n", "")
            << QStringList{"Game 00001", "Game 00003"} << QStringList{CountWrong};
        // A section with neither an AppName nor a RootPath key cannot be read as an entry. With
        // either key present, even empty, it loads with a blank name, as the next two rows show.
        QTest::newRow("section without name and folder")
            << ThreeGamesWith("AppName=Game 00002\r\nCategory=Puzzle\r\nRootPath=/games/two/\r\n", "")
            << QStringList{"Game 00001", "Game 00003"} << QStringList{Unreadable(1)};
        QTest::newRow("entry saved blank")
            << ThreeGamesWith("AppName=Game 00002\r\nCategory=Puzzle\r\nRootPath=/games/two/",
                              "AppName=\r\nRootPath=")
            << QStringList{"Game 00001", "", "Game 00003"} << none;
        QTest::newRow("folder without name")
            << ThreeGamesWith("AppName=Game 00002\r\n", "")
            << QStringList{"Game 00001", "", "Game 00003"} << none;
        // Section names match regardless of case, so "[app002]" repeats App002; the repeat is not
        // read and "Hidden" is not loaded.
        QTest::newRow("repeated section")
            << ThreeGamesWith("[HtmlManual]", "[app002]\r\nAppName=Hidden\r\n[HtmlManual]")
            << Games << QStringList{Unreadable(1)};
        // The second mark is dropped before appending. A section numbered past the limit is
        // unreadable, and the negative count is reported too.
        QTest::newRow("numbered beyond the limit")
            << ThreeGamesWith("AppCount=3", "AppCount=-1")
                   .append(Utf16File("[App100001]\r\nAppName=Far\r\n").mid(2))
            << Games << QStringList{CountWrong, Unreadable(1)};
        // These names are not entry sections, so they are neither read nor reported.
        QTest::newRow("sections named like entries")
            << ThreeGamesWith("[HtmlManual]", "[App4]\r\nAppName=A\r\n[App0004]\r\nAppName=B\r\n"
                                              "[App000]\r\nAppName=C\r\n[HtmlManual]")
            << Games << none;

        // Without the mark, the UTF-16 text is still read whole and nothing is reported.
        QTest::newRow("mark lost") << sound.mid(2) << Games << none;
        QTest::newRow("first byte lost") << sound.mid(1) << Games << QStringList{TextDamage};
        QTest::newRow("odd length") << sound + "A" << Games << QStringList{TextDamage};
        const qsizetype category2 = OffsetOf("Category=Puzzle");
        // The cut lands 10 bytes, five characters, into App002's "Category=Puzzle". App002 keeps
        // its name, App003 is lost, and the count no longer matches.
        QTest::newRow("cut in a line")
            << sound.left(category2 + 10) << Games.mid(0, 2) << QStringList{TextDamage, CountWrong};
        // Dropping one byte shifts every later byte out of its pair; the later text no longer
        // reads as it was, and App003 is lost.
        QTest::newRow("one byte lost")
            << sound.left(category2) + sound.mid(category2 + 1) << Games.mid(0, 2)
            << QStringList{TextDamage, CountWrong};
        QByteArray overwritten = sound;
        const qsizetype app2 = OffsetOf("[App002]");
        // Up to the blank line that ends the section: the next header stays a line of its own.
        const qsizetype noise = OffsetOf("[App003]") - 8 - app2;
        overwritten.replace(app2, noise, Noise(noise, 7));
        QTest::newRow("noise over a section")
            << overwritten << QStringList{"Game 00001", "Game 00003"}
            << QStringList{TextDamage, CountWrong};
        QTest::newRow("noise") << Noise(4000, 42) << none << QStringList{TextDamage};
        // A file of zero bytes reads as text damage with no entries.
        QTest::newRow("zeros") << QByteArray(4096, '\0') << none << QStringList{TextDamage};
        QTest::newRow("invalid UTF-8 after a mark")
            << QByteArray("\xEF\xBB\xBF[Config]\r\nAppCount=1\r\n[App001]\r\nAppName=G\xFFme\r\n")
            << QStringList{QStringLiteral("G\uFFFDme")} << QStringList{TextDamage};
        // A control character in a value counts as text damage, yet the entry loads in full.
        QTest::newRow("control characters")
            << ThreeGamesWith("Executable=TWO.EXE", QStringLiteral("Executable=TWO") + QChar(1) + "EXE")
            << Games << QStringList{TextDamage};
        QTest::newRow("control character in a name")
            << ThreeGamesWith("AppName=Game 00002", QStringLiteral("AppName=Game") + QChar(0) + "00002")
            << QStringList{"Game 00001", QStringLiteral("Game") + QChar(0) + "00002", "Game 00003"}
            << QStringList{TextDamage};
        // The start of the RootPath key is overwritten with other characters; App002 still has its
        // name and loads.
        QTest::newRow("noise in a key")
            << ThreeGamesWith("RootPath=/games/two/", QStringLiteral("\u7F34\uE347tPath=/games/two/"))
            << Games << QStringList{TextDamage};
        // A control character before the [Unicode] encoding line is damage as well.
        QTest::newRow("damaged encoding line")
            << ThreeGamesWith("Encoding=UTF-16LE", QChar(5) + QStringLiteral("Encoding=UTF-16LE"))
            << Games << QStringList{TextDamage};
    }

    void damagedCatalogues()
    {
        HideSystemDosBox();
        QFETCH(QByteArray, content);
        QFETCH(QStringList, names);
        QFETCH(QStringList, damage);
        const TProgramFolders folders = Folders();
        // The copy of a damaged file goes beside it, with ".damaged" appended to its name.
        const QString copy = folders.IniName + QStringLiteral(".damaged");
        TestEnv::WriteFile(folders.IniName, content);

        TCatalogue& cat = Load(folders);
        QCOMPARE(Names(cat), names);
        if (damage.isEmpty()) {
            QCOMPARE(cat.LoadMessage, QString());
            QVERIFY(!QFileInfo::exists(copy));
        } else {
            const QStringList message =
                QStringList{QStringLiteral("The catalogue \"%1\" is damaged.").arg(folders.IniName)}
                + damage
                + QStringList{QStringLiteral("Entries read: %1.").arg(names.size()),
                              QStringLiteral("The file as it was is kept as \"%1\".").arg(copy)};
            // The message has a header, the damage lines, the number of entries read and where the
            // copy is, one per line.
            QCOMPARE(cat.LoadMessage.split(u'\n'), message);
            QCOMPARE(TestEnv::ReadFile(copy), content);
        }

        // Saving a damaged catalogue writes a sound file: the reload reports nothing and names the
        // same entries.
        SaveSettings(cat);
        TCatalogue& again = Load(folders);
        QCOMPARE(again.LoadMessage, QString());
        // A name keeps what could be read; characters a file cannot hold are blanks.
        QStringList written = names;
        written.replaceInStrings(QString(QChar(0)), QStringLiteral(" "));
        QCOMPARE(Names(again), written);
        // The saved file declares UTF-16LE in [Unicode], whatever encoding line the damaged file
        // held.
        QCOMPARE(TUnicodeIniFile::CreateForRead(folders.IniName)
                     ->ReadString(QStringLiteral("Unicode"), QStringLiteral("Encoding"), QString()),
                 QStringLiteral("UTF-16LE"));
        // Saved once more, the file stays as it is.
        const QByteArray saved = TestEnv::ReadFile(folders.IniName);
        SaveSettings(again);
        QCOMPARE(TestEnv::ReadFile(folders.IniName), saved);
        // Only the catalogue and, for damaged input, its one copy are in the folder; no temporary
        // file of the save remains.
        const QStringList beside = QDir(folders.AppDataPath).entryList(QDir::Files);
        const QStringList expected = damage.isEmpty()
                                         ? QStringList{"tarvik.ini"}
                                         : QStringList{"tarvik.ini", "tarvik.ini.damaged"};
        QCOMPARE(beside, expected);
    }

    // Sections of other programs keep every line as it was read, whatever it holds (a tab
    // before "=", names beyond ASCII, comments, lines without "="): no damage, and a save
    // that writes the entries leaves them.
    void linesOfOtherSectionsKept()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        const QString other = QStringLiteral("[Other Program]\r\nKey\t=v\r\n; a comment\r\n"
                                             "free text\r\n\r\n[Größe]\r\nSchlüssel=3\r\n");
        // mid(2) drops the second mark, so the other sections continue the same UTF-16 text.
        TestEnv::WriteFile(folders.IniName, ThreeGames() + Utf16File(other).mid(2));
        TCatalogue& cat = Load(folders);
        QCOMPARE(cat.LoadMessage, QString());
        cat.Change(1, [](TDosBoxApp& app) { app.AppName = QStringLiteral("Renamed"); });
        SaveSettings(cat);
        const auto saved = TUnicodeIniFile::CreateForRead(folders.IniName);
        // A DamageCount of 0 shows that the saved file reads without damage.
        QCOMPARE(saved->DamageCount(), 0);
        // The entry's rename is saved, and the other program's lines come back as listed, comment
        // and free text included.
        QCOMPARE(IniLines::Lines(*saved, QStringLiteral("Other Program")),
                 (QStringList{"Key=v", "; a comment", "free text"}));
        QCOMPARE(IniLines::Lines(*saved, QStringLiteral("Größe")), QStringList{"Schlüssel=3"});
        QCOMPARE(Load(folders).LoadMessage, QString());
        QVERIFY(!QFileInfo::exists(folders.IniName + QStringLiteral(".damaged")));
    }

    // The loss that was measured: a damaged count, one New, and an entry was written over.
    void newEntryAfterDamagedCountKeepsEveryEntry()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        // The count -1 makes loading report damage, as in the damage rows.
        TestEnv::WriteFile(folders.IniName, ThreeGamesWith("AppCount=3", "AppCount=-1"));
        TCatalogue& cat = Load(folders);
        QVERIFY(!cat.LoadMessage.isEmpty());
        cat.Add(NewEntry(QStringLiteral("New game"), QStringLiteral("/games/new/")));
        SaveSettings(cat);

        const TCatalogue& back = Load(folders);
        // All three old entries come back with their folders and the new one fourth. App002's
        // executable is still TWO.EXE, so the new entry wrote over no existing section.
        QCOMPARE(Names(back), Games + QStringList{"New game"});
        QStringList paths;
        for (const auto& app : back.Apps())
            paths.append(app->AppPath);
        QCOMPARE(paths, (QStringList{"/games/one/", "/games/two/", "/games/three/", "/games/new/"}));
        QCOMPARE(back.Apps()[1]->AppFile, QStringLiteral("TWO.EXE"));
    }

    // A catalogue as Tarvik writes it, with one byte more: the text read is the file without
    // that byte, so it looked written already; reported at every start, never written again,
    // a new copy kept each time.
    void oddByteAfterWrittenCatalogue()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        TestEnv::WriteFile(folders.IniName, ThreeGames());
        SaveSettings(Load(folders)); // now as written, ids and all
        const QByteArray written = TestEnv::ReadFile(folders.IniName);
        // One byte is appended; the text read is the same as written, so no entry looks changed.
        TestEnv::WriteFile(folders.IniName, written + "A");

        TCatalogue& cat = Load(folders);
        QVERIFY(cat.LoadMessage.contains(TextDamage));
        // The save still writes the file anew, without the byte, since loading reported damage.
        SaveSettings(cat);
        QCOMPARE(TestEnv::ReadFile(folders.IniName), written);
        // Two more starts: each reads cleanly and writes nothing new, so no further copy appears.
        for (int start = 0; start < 2; ++start) {
            TCatalogue& again = Load(folders);
            QCOMPARE(again.LoadMessage, QString());
            QCOMPARE(Names(again), Games);
            SaveSettings(again);
        }
        // One .damaged copy, from the first start.
        QCOMPARE(QDir(folders.AppDataPath).entryList(QDir::Files),
                 (QStringList{"tarvik.ini", "tarvik.ini.damaged"}));
    }

    // Copies kept earlier stay as they are; a file that cannot be read is reported.
    void damagedCopiesAndUnreadableFiles()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        const QString copy = folders.IniName + QStringLiteral(".damaged");
        // An earlier copy under the default name is never overwritten.
        TestEnv::WriteFile(copy, "an earlier copy");
        const QByteArray damaged = ThreeGamesWith("AppCount=3", "AppCount=-1");
        TestEnv::WriteFile(folders.IniName, damaged);
        TCatalogue& cat = Load(folders);
        // The new copy takes the next free name, with "-2" appended.
        QVERIFY(cat.LoadMessage.endsWith(
            QStringLiteral("The file as it was is kept as \"%1-2\".").arg(copy)));
        QCOMPARE(TestEnv::ReadFile(copy), QByteArray("an earlier copy"));
        QCOMPARE(TestEnv::ReadFile(copy + QStringLiteral("-2")), damaged);

        // A folder where the file should be cannot be read as one.
        QVERIFY(QFile::remove(folders.IniName));
        // A directory now stands at the catalogue's path.
        QVERIFY(QDir().mkpath(folders.IniName));
        cat.Folders = folders;
        LoadSettings(cat);
        // The failed read leaves no entries from the earlier load, and the message gives the
        // reason after its colon.
        QVERIFY(cat.Apps().empty());
        QVERIFY2(cat.LoadMessage.startsWith(
                     QStringLiteral("The catalogue \"%1\" cannot be read: ").arg(folders.IniName)),
                 qPrintable(cat.LoadMessage));
    }

    // Temporary files that an interrupted save left behind go at the next start, whatever
    // their age; a user's files beside the catalogue never do (however they are named), and
    // nothing goes while another Tarvik writes the file.
    void staleTemporaryFiles()
    {
        HideSystemDosBox();
        const TProgramFolders folders = Folders();
        TestEnv::WriteFile(folders.IniName, ThreeGames());
        // Times a minute before and after the catalogue's, so a temporary file older and one newer
        // than the catalogue are both checked.
        const QDateTime before = QFileInfo(folders.IniName).lastModified().addSecs(-60);
        const QDateTime after = QFileInfo(folders.IniName).lastModified().addSecs(60);
        const auto make = [&](const QString& name, const QDateTime& time) {
            const QString path = folders.AppDataPath + name;
            TestEnv::WriteFile(path, ThreeGames());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        };
        // Removed: the exact catalogue name with ".tarvik-save-" and six letters or digits, even
        // when newer than the catalogue, and the same followed by a dot and six more. Kept: five
        // characters, a dot with one character, another case of the name, another file's name, and
        // the user's own suffixes.
        make(QStringLiteral("tarvik.ini.tarvik-save-AbCd3f"), before);
        make(QStringLiteral("tarvik.ini.tarvik-save-QwErTy"), after);
        make(QStringLiteral("tarvik.ini.tarvik-save-Ab1dEf.XyZ123"), before); // while written
        make(QStringLiteral("tarvik.ini.backup"), before); // the user's own copies
        make(QStringLiteral("tarvik.ini.before"), before);
        make(QStringLiteral("tarvik.ini.AbCdEf"), before);
        make(QStringLiteral("tarvik.ini.damaged"), before);
        make(QStringLiteral("tarvik.ini.tarvik-save-AbCde"), before);
        make(QStringLiteral("tarvik.ini.tarvik-save-AbCdEf.x"), before);
        make(QStringLiteral("TARVIK.INI.tarvik-save-AbCdEf"), before);
        make(QStringLiteral("other.ini.tarvik-save-AbCdEf"), before);
        const QStringList others{"TARVIK.INI.tarvik-save-AbCdEf", "other.ini.tarvik-save-AbCdEf",
                                 "tarvik.ini", "tarvik.ini.AbCdEf", "tarvik.ini.backup",
                                 "tarvik.ini.before", "tarvik.ini.damaged",
                                 "tarvik.ini.tarvik-save-AbCdEf.x",
                                 "tarvik.ini.tarvik-save-AbCde"};
        const auto files = [&] {
            // QDir::Hidden lists dot files too, so no leftover escapes the comparison; sorting
            // makes the order fixed.
            QStringList names = QDir(folders.AppDataPath).entryList(QDir::Files | QDir::Hidden);
            names.sort();
            return names;
        };

        {
            // Another Tarvik is writing the catalogue.
            const TWriteLock writing(folders.IniName);
            QVERIFY(writing.Locked());
            Load(folders);
            QVERIFY(files().contains(QStringLiteral("tarvik.ini.tarvik-save-QwErTy")));
        }
        // Without the lock, the stale temporary files go and only the files in others remain.
        Load(folders);
        QCOMPARE(files(), others);

        // A lock that a process which ended left behind holds nothing.
        make(QStringLiteral("tarvik.ini.tarvik-save-ZyXwVu"), before);
        // The child takes the lock and ends with _exit, which runs no destructors, so no code of
        // the child ever releases the lock.
        const pid_t child = fork();
        if (child == 0) {
            const TWriteLock writing(folders.IniName);
            _exit(writing.Locked() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The lock file outlives its holder, yet the next load removes the new temporary file: the
        // lock holds nothing once its process has ended.
        QVERIFY(QFileInfo::exists(folders.IniName + QStringLiteral(".save-lock")));
        Load(folders);
        QCOMPARE(files(), others);
    }

    void brokenFilesLoadAsFarAsReadable_data()
    {
        QTest::addColumn<QByteArray>("content");
        // 64 KiB of bytes from a fixed seed, so every run uses the same noise.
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
        TCatalogue& cat = Load(folders);
        // Each broken file gives at most one entry and a message; after one save it loads with the
        // same number of entries and no message.
        QVERIFY(int(cat.Apps().size()) <= 1);
        QVERIFY(!cat.LoadMessage.isEmpty());
        SaveSettings(cat);
        TCatalogue& again = Load(folders);
        QCOMPARE(int(again.Apps().size()), int(cat.Apps().size()));
        QCOMPARE(again.LoadMessage, QString());
    }

    void writeErrorKeepsPreviousFile()
    {
        HideSystemDosBox();
        TCatalogue& cat = LoadText(QStringLiteral("[Config]\r\nLastApp=Old\r\n"));
        const QByteArray before = TestEnv::ReadFile(cat.Folders.IniName);
        // A folder where the file should go makes every write fail, also for root.
        cat.Folders.IniName = FHome->home() + QStringLiteral("blocked/tarvik.ini");
        TestEnv::WriteFile(FHome->home() + QStringLiteral("blocked"), "a file, not a folder");
        cat.CurApp = QStringLiteral("New");
        try {
            SaveSettings(cat);
            QFAIL("saving into a file below a regular file must fail");
        } catch (const EFileError& e) {
            // The system's reason on a line of its own.
            QCOMPARE(e.Message(), QStringLiteral("Error writing to \"%1\"\nNot a directory")
                                      .arg(cat.Folders.IniName));
        }
        // Folders() rebuilds the original path; that file is untouched by the failed save.
        QCOMPARE(TestEnv::ReadFile(Folders().IniName), before);
    }

    void iniNameFromCommandLine_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        const QString data = QStringLiteral("/data/app/");
        QTest::newRow("default") << QStringList() << data + ProgramName() + ".ini";
        QTest::newRow("/INI:test") << QStringList{"/INI:test"} << data + "test.ini";
        // The option is "/" or "-", then "i", "in" or "ini" in any case, then a colon. An absolute
        // path is used as it stands; a relative one goes into the data folder, with ".ini" added
        // when it has no dot.
        QTest::newRow("-i: absolute") << QStringList{"-i:/d/cat.ini"} << "/d/cat.ini";
        QTest::newRow("with dot") << QStringList{"/in:my.cfg"} << data + "my.cfg";
        // "inifile" is not one of these forms, and "ini:z" lacks the leading sign, so both are
        // ignored.
        QTest::newRow("inifile ignored") << QStringList{"/inifile:x"} << data + ProgramName() + ".ini";
        QTest::newRow("other option") << QStringList{"/x:y", "/portable", "ini:z"} << data + ProgramName() + ".ini";
        // Given twice, the last one wins.
        QTest::newRow("last counts") << QStringList{"/ini:a", "-INI:b"} << data + "b.ini";
    }

    void iniNameFromCommandLine()
    {
        QFETCH(QStringList, params);
        QTEST(GetIniName(params, QStringLiteral("/data/app/")), "expected");
    }

    void hashWrapping_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written"); // as the value is stored
        // A value without the wrap reads as it is; a wrapped one loses its outer "#" and has "##"
        // undoubled. Writing always wraps and doubles.
        QTest::newRow("plain") << "C:;\"CD \\\"" << "C:;\"CD \\\"" << "#C:;\"CD \\\"#";
        QTest::newRow("wrapped") << "#C:;\"CD \\\"#" << "C:;\"CD \\\"" << "#C:;\"CD \\\"#";
        QTest::newRow("doubled") << "# a##b #" << " a#b " << "# a##b #";
        // A lone "#" is no wrap, so it reads as "#" and is written as "#" + "##" + "#".
        QTest::newRow("lone hash") << "#" << "#" << "####";
        QTest::newRow("empty wrap") << "##" << "" << "##";
    }

    void hashWrapping()
    {
        QFETCH(QString, stored);
        QFETCH(QString, value);
        QCOMPARE(UnwrapHash(stored), value);
        QCOMPARE(UnwrapHash(WrapHash(value)), value);
        QTEST(WrapHash(value), "written");
    }

    void sectionNames_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        // Numbers are zero-padded to three digits and grow beyond that, up to the largest int;
        // EntrySectionNumber parses the name back as a 64-bit value.
        QTest::newRow("1") << 1 << "App001";
        QTest::newRow("12") << 12 << "App012";
        QTest::newRow("999") << 999 << "App999";
        QTest::newRow("1000") << 1000 << "App1000";
        QTest::newRow("10000") << 10000 << "App10000";
        QTest::newRow("largest") << 2147483647 << "App2147483647";
    }

    void sectionNames()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QCOMPARE(AppSectionName(number), name);
        QCOMPARE(EntrySectionNumber(name), qint64(number));
    }
};

TARVIK_STANDIN_TEST_MAIN(TestCatalogueFile)
#include "tst_cataloguefile.moc"
