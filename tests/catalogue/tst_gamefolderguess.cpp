// What a game's folder tells of its entry: the name, the program, the CD images, a manual and
// an icon, from small folders made here; and the input that is no game.
#include "catalogue/GameFolderGuess.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace TestEnv;

namespace {

// Creates the files (relative names, "/" separated) below root; a name ending in "/" is a folder.
void MakeFiles(const QString& root, const QStringList& files)
{
    for (const QString& file : files) {
        // A trailing "/" makes a folder, parents included, through mkpath; anything else becomes a
        // one-byte file.
        if (file.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(root + file));
        else
            QVERIFY(WriteFile(root + file, "x"));
    }
}

} // namespace

class TestGameFolderGuess : public QObject {
    Q_OBJECT
private slots:
    void nameFromFolder_data();
    void nameFromFolder();
    void chooseProgram_data();
    void chooseProgram();
    void gameFolder();
    void dropped_data();
    void dropped();
    void linkLoopAndManyFiles();
    void subfoldersOfAnImport();
};

void TestGameFolderGuess::nameFromFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // Underscores become blanks and each word gets a capital, short ones too.
    QTest::newRow("underscores") << "monkey_island_2" << "Monkey Island 2";
    QTest::newRow("underscores, small words too") << "master_of_orion" << "Master Of Orion";
    // Dots split words as well; an all-capital word is lowered after its first letter, but VII
    // stays as a numeral.
    QTest::newRow("dots, capitals") << "ULTIMA.VII" << "Ultima VII";
    QTest::newRow("one word") << "DOOM" << "Doom";
    // The doubled underscore and the trailing blank leave one blank between the words and none at
    // the end, and "ii" becomes "II".
    QTest::newRow("roman numeral alone") << "doom__ii " << "Doom II";
    // Both words use only letters of roman numerals, yet they are written like other words, unlike
    // II and VII.
    QTest::newRow("word that only looks roman") << "LIVID_CIVIL" << "Livid Civil";
    // A word already in mixed case stays as written, and digits do not split it.
    QTest::newRow("mixed case stays") << "SimCity2000_McKenzie" << "SimCity2000 McKenzie";
    QTest::newRow("hyphen") << "x-wing" << "X-Wing";
    QTest::newRow("accents") << "LÉGENDES_DU_ÉTÉ" << "Légendes Du Été";
    // A name with blanks is a title as its owner wrote it.
    QTest::newRow("title kept") << "Master of Orion" << "Master of Orion";
    QTest::newRow("title with dots and a hyphen kept") << "Indy 4 - Fate of Atlantis v1.1"
                                                       << "Indy 4 - Fate of Atlantis v1.1";
    // With blanks in it, even an all-capital name is kept as it is.
    QTest::newRow("title in capitals kept") << "LIVID CIVIL" << "LIVID CIVIL";
    // Blanks at the ends go, and inner runs become one.
    QTest::newRow("title's blanks collapse") << "  commander   keen 4 " << "commander keen 4";
}

void TestGameFolderGuess::nameFromFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(GameNameFromFolder(folder), name);
}

void TestGameFolderGuess::chooseProgram_data()
{
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("none") << QStringList() << "Doom" << "";
    // A single program at the top level is taken over a deeper one named like the folder.
    QTest::newRow("only one at the top") << QStringList{"PLAY.BAT", "DOOM/DOOM.EXE"} << "Doom"
                                         << "PLAY.BAT";
    // INSTALL.EXE does not make it the single program at the top level, so the choice falls to the
    // program below.
    QTest::newRow("installer does not count as the only one")
        << QStringList{"INSTALL.EXE", "GAME/KEEN4E.EXE"} << "Commander Keen 4" << "GAME/KEEN4E.EXE";
    // KEEN4E.EXE is taken over CK.EXE and CONFIG.EXE.
    QTest::newRow("closest to the folder")
        << QStringList{"CK.EXE", "KEEN4E.EXE", "CONFIG.EXE"} << "Commander Keen 4" << "KEEN4E.EXE";
    // With one base name, .EXE is taken before .COM and .BAT.
    QTest::newRow("same name, .exe first") << QStringList{"DOOM.BAT", "DOOM.COM", "DOOM.EXE"}
                                           << "doom" << "DOOM.EXE";
    // A base name equal to the folder's name wins over one that holds that name and more.
    QTest::newRow("same name wins over a longer run")
        << QStringList{"LEMMINGS2.EXE", "LEMMINGS.EXE"} << "Lemmings" << "LEMMINGS.EXE";
    // MONKEY.EXE is taken, its name being one word of the long folder name, and SETUP.EXE is
    // passed over.
    QTest::newRow("8.3 name of a long folder")
        << QStringList{"SETUP.EXE", "MONKEY.EXE", "DRIVER.COM"} << "The Secret of Monkey Island"
        << "MONKEY.EXE";
    // GO.BAT at the top is taken over GO.EXE below BIN, although at one level .EXE goes before
    // .BAT.
    QTest::newRow("upper level first at equal closeness")
        << QStringList{"BIN/GO.EXE", "RUN.BAT", "GO.BAT"} << "Xyz" << "GO.BAT";
    // Installers are chosen when nothing else is there; INSTALL.EXE also comes first by name.
    QTest::newRow("installers when nothing else")
        << QStringList{"SETUP.EXE", "INSTALL.EXE"} << "Doom" << "INSTALL.EXE";
    // Neither name resembles "Quux", so ALPHA.EXE is taken though it is listed second.
    QTest::newRow("no closeness: name order") << QStringList{"ZED.EXE", "ALPHA.EXE"} << "Quux"
                                              << "ALPHA.EXE";
}

void TestGameFolderGuess::chooseProgram()
{
    QFETCH(QStringList, programs);
    QFETCH(QString, folder);
    QFETCH(QString, chosen);
    QCOMPARE(ChooseProgram(programs, folder), chosen);
}

void TestGameFolderGuess::gameFolder()
{
    QTemporaryDir dir;
    // The folder's name gives the entry's name, with each word capitalised.
    const QString game = dir.path() + QStringLiteral("/the_secret_of_monkey_island/");
    MakeFiles(game, {"INSTALL.EXE", "MONKEY.EXE", "MONKEY.ISO", "CD/Disc 2.cue", "readme.txt",
                     "DOCS/Manual.HTM", "notes.doc", "other.ico", "monkey.ico", "SAVE/"});
    const TGameGuess guess = GuessGameFolder(game);
    QCOMPARE(guess.Result, TGameGuess::grFound);
    QCOMPARE(guess.Name, QStringLiteral("The Secret Of Monkey Island"));
    QCOMPARE(guess.Folder, game);
    QCOMPARE(guess.Program, QStringLiteral("MONKEY.EXE"));
    // ISO and CUE files count as images also below the top level, in the order shown here, and the
    // blank in "Disc 2" is kept.
    QCOMPARE(guess.CdImages, QStringList({game + "MONKEY.ISO", game + "CD/Disc 2.cue"}));
    // A manual by its name beats a readme; a text without either is none.
    QCOMPARE(guess.Manual, game + QStringLiteral("DOCS/Manual.HTM"));
    // The icon named like the program and the game is taken over other.ico.
    QCOMPARE(guess.Icon, game + QStringLiteral("monkey.ico"));
    QVERIFY(!guess.Incomplete);

    // A program below the folder is given as DOS reads it; a readme serves when there is no
    // manual, a file named after the game before it.
    const QString other = dir.path() + QStringLiteral("/Lemmings/");
    MakeFiles(other, {"GAME/LEMMINGS.EXE", "README.TXT", "lemmings.txt", "setup.exe"});
    const TGameGuess second = GuessGameFolder(other);
    // setup.exe at the top is passed over as an installer, so the program below wins.
    QCOMPARE(second.Program, QStringLiteral("GAME\\LEMMINGS.EXE"));
    QCOMPARE(second.Manual, other + QStringLiteral("lemmings.txt"));
    // There is no ISO, CUE or .ico file here, so both stay empty.
    QVERIFY(second.CdImages.isEmpty());
    QVERIFY(second.Icon.isEmpty());
    // With the file named after the game gone, the readme is the manual.
    QFile::remove(other + QStringLiteral("lemmings.txt"));
    QCOMPARE(GuessGameFolder(other).Manual, other + QStringLiteral("README.TXT"));
}

void TestGameFolderGuess::dropped_data()
{
    QTest::addColumn<QStringList>("files");   // made below the test folder
    QTest::addColumn<QStringList>("dropped"); // relative to the test folder
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("images"); // relative to the test folder
    // Kept as an int because the result column is int.
    const auto found = int(TGameGuess::grFound);
    QTest::newRow("folder with an exe and an iso")
        << QStringList{"doom/DOOM.EXE", "doom/DOOM.ISO"} << QStringList{"doom"} << found
        << "DOOM.EXE" << QStringList{"doom/DOOM.ISO"};
    // A dropped program is taken even though DOOM.EXE is named like the folder.
    QTest::newRow("dropped program beats a closer name")
        << QStringList{"doom/DOOM.EXE", "doom/SETUP.EXE"} << QStringList{"doom/SETUP.EXE"}
        << found << "SETUP.EXE" << QStringList();
    // Only the dropped image is listed, not A.ISO beside it, while the program still comes from
    // the folder.
    QTest::newRow("dropped image: the folder gives the program")
        << QStringList{"doom/DOOM.EXE", "doom/A.ISO", "doom/B.ISO"} << QStringList{"doom/B.ISO"}
        << found << "DOOM.EXE" << QStringList{"doom/B.ISO"};
    // Images keep the order they were dropped in, and having no program still counts as found.
    QTest::newRow("images of a folder without a program")
        << QStringList{"cds/ONE.CUE", "cds/TWO.ISO"} << QStringList{"cds/TWO.ISO", "cds/ONE.CUE"}
        << found << "" << QStringList{"cds/TWO.ISO", "cds/ONE.CUE"};
    // Extensions are matched in any letter case.
    QTest::newRow("letter case of extensions") << QStringList{"x/Game.Com"} << QStringList{"x/Game.Com"}
                                               << found << "Game.Com" << QStringList();
    QTest::newRow("text file") << QStringList{"doom/readme.txt"} << QStringList{"doom/readme.txt"}
                               << int(TGameGuess::grNotDosFiles) << "" << QStringList();
    // One file that is neither a program nor an image rejects the whole drop.
    QTest::newRow("program and text") << QStringList{"d/A.EXE", "d/b.txt"}
                                      << QStringList{"d/A.EXE", "d/b.txt"}
                                      << int(TGameGuess::grNotDosFiles) << "" << QStringList();
    QTest::newRow("missing file") << QStringList() << QStringList{"gone.exe"}
                                  << int(TGameGuess::grNotDosFiles) << "" << QStringList();
    QTest::newRow("nothing") << QStringList() << QStringList()
                             << int(TGameGuess::grNotDosFiles) << "" << QStringList();
    QTest::newRow("two folders") << QStringList{"a/A.EXE", "b/B.EXE"} << QStringList{"a", "b"}
                                 << int(TGameGuess::grSeveralFolders) << "" << QStringList();
    // A folder and a file from another folder also count as several folders.
    QTest::newRow("folder and file") << QStringList{"a/A.EXE", "b/B.EXE"}
                                     << QStringList{"a", "b/B.EXE"}
                                     << int(TGameGuess::grSeveralFolders) << "" << QStringList();
    // A text and an icon do not make a program.
    QTest::newRow("folder without a program")
        << QStringList{"docs/manual.txt", "docs/pics/a.ico"} << QStringList{"docs"}
        << int(TGameGuess::grNoProgram) << "" << QStringList();
    QTest::newRow("empty folder") << QStringList{"empty/"} << QStringList{"empty"}
                                  << int(TGameGuess::grNoProgram) << "" << QStringList();
}

void TestGameFolderGuess::dropped()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, dropped);
    QFETCH(int, result);
    QFETCH(QString, program);
    QFETCH(QStringList, images);
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    MakeFiles(root, files);
    QStringList paths;
    for (const QString& path : dropped)
        paths << root + path;
    const TGameGuess guess = GuessGame(paths);
    QCOMPARE(int(guess.Result), result);
    // Rows with any other result carry no program or images to check.
    if (result != int(TGameGuess::grFound))
        return;
    QCOMPARE(guess.Program, program);
    QStringList expected;
    for (const QString& image : images)
        expected << root + image;
    QCOMPARE(guess.CdImages, expected);
    // The folder ends in "/": it is the dropped folder itself, or else the folder of the first
    // dropped file.
    QCOMPARE(guess.Folder, QFileInfo(paths.first()).isDir()
                               ? paths.first() + QLatin1Char('/')
                               : QFileInfo(paths.first()).absolutePath() + QLatin1Char('/'));
}

void TestGameFolderGuess::linkLoopAndManyFiles()
{
    QTemporaryDir dir;
    const QString game = dir.path() + QStringLiteral("/loop/");
    MakeFiles(game, {"sub/deeper/"});
    // Links back to the game folder and its parent: the scan does not follow them.
    QVERIFY(QFile::link(game, game + QStringLiteral("sub/deeper/back")));
    QVERIFY(QFile::link(dir.path(), game + QStringLiteral("sub/up")));
    MakeFiles(game, {"sub/deeper/LOOP.EXE"});
    TGameGuess guess = GuessGameFolder(game);
    QCOMPARE(guess.Result, TGameGuess::grFound);
    // Found through the real folders sub and deeper, written with backslashes.
    QCOMPARE(guess.Program, QStringLiteral("sub\\deeper\\LOOP.EXE"));
    // Links that are left unfollowed do not make the scan incomplete.
    QVERIFY(!guess.Incomplete);

    // More files than a scan looks at: the upper level is still seen, and the guess says it
    // is incomplete.
    const QString big = dir.path() + QStringLiteral("/big/");
    MakeFiles(big, {"BIG.EXE"});
    // Puts GuessMaxEntries + 100 files in a subfolder, more than a scan looks at.
    for (int i = 0; i < GuessMaxEntries + 100; ++i)
        QVERIFY(WriteFile(big + QStringLiteral("data/f%1.dat").arg(i), ""));
    guess = GuessGameFolder(big);
    QCOMPARE(guess.Result, TGameGuess::grFound);
    QCOMPARE(guess.Program, QStringLiteral("BIG.EXE"));
    QVERIFY(guess.Incomplete);

    // A folder that cannot be read (here: one that is gone) is said so.
    QCOMPARE(GuessGameFolder(dir.path() + QStringLiteral("/gone/")).Result,
             TGameGuess::grUnreadable);
    // A scan that is cancelled says so.
    std::atomic<bool> cancel(true);
    // The flag is set before the call, so even the large folder ends as cancelled.
    QCOMPARE(GuessGameFolder(big, &cancel).Result, TGameGuess::grCancelled);
}

void TestGameFolderGuess::subfoldersOfAnImport()
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    // loose.exe is a file at the top and must not be listed.
    MakeFiles(root, {"b game/", "A Game/", "c/", "loose.exe"});
    QVERIFY(QFile::link(root + QStringLiteral("c"), root + QStringLiteral("link")));
    // Only real folders are listed, as full paths in name order; the link to c is left out.
    QCOMPARE(GameSubfolders(root),
             QStringList({root + "A Game", root + "b game", root + "c"}));
    QStringList links;
    // The return value is ignored here; links are reported through the second argument, also as
    // full paths.
    GameSubfolders(root, &links);
    QCOMPARE(links, QStringList{root + "link"});
}

QTEST_GUILESS_MAIN(TestGameFolderGuess)
#include "tst_gamefolderguess.moc"
