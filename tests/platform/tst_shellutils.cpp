/*
 * Tests the shell helpers: the program path list and when its config folder is created, autostart
 * links, and RecycleDirectory either moving a folder to the trash or deleting it for good.
 * DeleteTree is tested through its counts of folders, files and errors. Every test works in a
 * TSandboxHome. TCurrentDir moves the working folder so that a trash path resolved against it
 * would show up as ./files. The deletion tests check that symbolic links are removed themselves
 * and never followed into what they point to.
 */
#include "platform/ShellUtils.h"

#include "platform/Platform.h"
#include "support/PathUtils.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using TestEnv::ReadFile;
using TestEnv::TEnvVar;
using TestEnv::TSandboxHome;
using TestEnv::WriteFile;

namespace {


// Runs in the given folder for the life of the object: a trash that goes wrong lands in
// ./files of the current folder.
class TCurrentDir {
public:
    // Saves the current folder and restores it in the destructor. Copying is deleted so the
    // restore happens exactly once.
    explicit TCurrentDir(const QString& dir) : FOld(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~TCurrentDir() { QDir::setCurrent(FOld); }
    TCurrentDir(const TCurrentDir&) = delete;
    TCurrentDir& operator=(const TCurrentDir&) = delete;

private:
    QString FOld;
};

} // namespace

class TstShellUtils : public QObject {
    Q_OBJECT

private slots:
    void programPaths();
    void shellLinkInStartupFolder();
    void recycleToTrash_data();
    void recycleToTrash();
    void recycleToTrashFails();
    void deleteForGoodKeepsLinkTargets();
    void deleteMissingFolderFails();
    void deleteTreeStaysInside();
};

void TstShellUtils::programPaths()
{
    TSandboxHome sandbox;
    TEnvVar xdg("XDG_CONFIG_HOME", sandbox.home() + "cfg");
    // Each path ends with a delimiter, and the false argument leaves the config folder uncreated.
    QCOMPARE(GetProgramPaths(false),
             QStringList({sandbox.home() + "cfg/", sandbox.home() + "Documents/", "/opt/"}));
    QVERIFY(!QFileInfo::exists(sandbox.home() + "cfg"));
    // Passing true creates the config folder before returning it.
    QCOMPARE(GetProgramPaths(true).value(0), sandbox.home() + "cfg/");
    QVERIFY(QFileInfo(sandbox.home() + "cfg").isDir());

    // An application-data folder that cannot be made gives way to the program's folder.
    QVERIFY(WriteFile(sandbox.home() + "plain-file", "x"));
    // A config folder below a regular file can never be made, so the first entry falls back to
    // ProgramPath().
    TEnvVar unusable("XDG_CONFIG_HOME", sandbox.home() + "plain-file/config");
    QCOMPARE(GetProgramPaths(true).value(0), ProgramPath());
}

void TstShellUtils::shellLinkInStartupFolder()
{
    TSandboxHome sandbox;
    const QString link = Platform::AutostartFolder() + "/tarvik.desktop";
    // A return of 0 means success, and the file lands below the sandbox's .config/autostart.
    QCOMPARE(CreateShellLink(link, "/opt/tarvik/tarvik", QString(), "/opt/tarvik/",
                             "Tarvik Version 1.7.7", true),
             0);
    QVERIFY(QFileInfo::exists(sandbox.home() + ".config/autostart/tarvik.desktop"));

    TShellLinkInfo info;
    QVERIFY(ReadShellLink(link, info));
    QCOMPARE(info.Target, QStringLiteral("/opt/tarvik/tarvik"));
    QCOMPARE(info.Arguments, QString());
    QCOMPARE(info.WorkFolder, QStringLiteral("/opt/tarvik/"));
    QCOMPARE(info.Description, QStringLiteral("Tarvik Version 1.7.7"));

    // A missing link file reads as false.
    QVERIFY(!ReadShellLink(sandbox.home() + "none.desktop", info));
}

void TstShellUtils::recycleToTrash_data()
{
    QTest::addColumn<bool>("dataFolderExists");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("data folder exists") << true << "";
    // Without ~/.local the trash and its parents must be created. The trailing delimiter must not
    // turn the trashed name into an empty one.
    QTest::newRow("data folder missing, trailing delimiter") << false << "/";
}

void TstShellUtils::recycleToTrash()
{
    QFETCH(bool, dataFolderExists);
    QFETCH(QString, suffix);
    TSandboxHome sandbox;
    const QString home = sandbox.home();
    if (!dataFolderExists)
        QVERIFY(QDir(home + ".local").removeRecursively());
    QVERIFY(QDir().mkpath(home + "work"));
    TCurrentDir cwd(home + "work");
    QVERIFY(WriteFile(home + "games/Old Game/GAME.EXE", "MZ"));

    // A true fourth argument sends the folder to the trash, while the deletion tests below pass
    // false.
    QCOMPARE(RecycleDirectory(nullptr, home + "games/Old Game" + suffix, "Delete", true, true), 0);
    QVERIFY(!QFileInfo::exists(home + "games/Old Game"));
    // The moved folder keeps its name under Trash/files, and a matching .trashinfo is written
    // under Trash/info.
    QCOMPARE(ReadFile(home + ".local/share/Trash/files/Old Game/GAME.EXE"), QByteArray("MZ"));
    QVERIFY(QFileInfo::exists(home + ".local/share/Trash/info/Old Game.trashinfo"));
    QVERIFY(!QFileInfo::exists(home + "work/files"));
}

void TstShellUtils::recycleToTrashFails()
{
    TSandboxHome sandbox;
    const QString home = sandbox.home();
    QVERIFY(WriteFile(home + "plain-file", "x"));
    QVERIFY(QDir().mkpath(home + "work"));
    TCurrentDir cwd(home + "work");
    QVERIFY(WriteFile(home + "games/Old Game/GAME.EXE", "MZ"));

    // No trash can be made: the folder stays where it is, and nothing lands in ./files.
    TEnvVar xdg("XDG_DATA_HOME", home + "plain-file/share");
    QVERIFY(RecycleDirectory(nullptr, home + "games/Old Game", QString(), true, true) < 0);
    QCOMPARE(ReadFile(home + "games/Old Game/GAME.EXE"), QByteArray("MZ"));
    QVERIFY(!QFileInfo::exists(home + "work/files"));

    // A source that does not exist is also an error.
    QVERIFY(RecycleDirectory(nullptr, home + "games/missing", QString(), true, true) < 0);
}

void TstShellUtils::deleteForGoodKeepsLinkTargets()
{
    TSandboxHome sandbox;
    const QString home = sandbox.home();
    QVERIFY(WriteFile(home + "outside/keep.txt", "keep"));
    QVERIFY(WriteFile(home + "outside-file.txt", "keep too"));
    QVERIFY(WriteFile(home + "games/Old Game/SAVE/1.SAV", "save"));
    // Links inside the folder point outside it, to a folder and to a file. Deleting must remove
    // the links, not their targets.
    QVERIFY(QFile::link(home + "outside", home + "games/Old Game/linked-folder"));
    QVERIFY(QFile::link(home + "outside-file.txt", home + "games/Old Game/linked-file"));
    QVERIFY(QFile::link(home + "outside", home + "games/link-to-outside"));

    // The trailing delimiter is accepted for a permanent delete as well.
    QCOMPARE(RecycleDirectory(nullptr, home + "games/Old Game/", "Delete", false, true), 0);
    QVERIFY(!QFileInfo::exists(home + "games/Old Game"));
    QCOMPARE(ReadFile(home + "outside/keep.txt"), QByteArray("keep"));
    QCOMPARE(ReadFile(home + "outside-file.txt"), QByteArray("keep too"));

    // The folder given is itself a link: the link goes, not what it points to.
    QCOMPARE(RecycleDirectory(nullptr, home + "games/link-to-outside", QString(), false, true), 0);
    QVERIFY(!QFileInfo(home + "games/link-to-outside").isSymLink());
    QCOMPARE(ReadFile(home + "outside/keep.txt"), QByteArray("keep"));
}

void TstShellUtils::deleteMissingFolderFails()
{
    TSandboxHome sandbox;
    QVERIFY(WriteFile(sandbox.home() + "file.txt", "x"));
    QVERIFY(RecycleDirectory(nullptr, sandbox.home() + "missing", QString(), false, true) < 0);
    // A plain file is not a folder: the call fails and the file stays.
    QVERIFY(RecycleDirectory(nullptr, sandbox.home() + "file.txt", QString(), false, true) < 0);
    QVERIFY(QFileInfo::exists(sandbox.home() + "file.txt"));
}

void TstShellUtils::deleteTreeStaysInside()
{
    TSandboxHome sandbox;
    // Blanks and non-ASCII letters, as in the folders the directory picker deletes.
    const QString base = sandbox.path() + QStringLiteral("/DOS Spiele Ä");
    const QString outside = sandbox.path() + QStringLiteral("/Elsewhere");
    QVERIFY(WriteFile(outside + QStringLiteral("/keep1.txt"), "data"));
    QVERIFY(WriteFile(outside + QStringLiteral("/deeper/keep2.txt"), "data"));
    const QString tree = base + QStringLiteral("/Tree");
    QVERIFY(WriteFile(tree + QStringLiteral("/own.txt"), "data"));
    QVERIFY(QDir().mkpath(tree + QStringLiteral("/sub")));
    QVERIFY(QFile::link(outside, tree + QStringLiteral("/sub/link to elsewhere")));
    QVERIFY(QFile::link(outside + QStringLiteral("/keep1.txt"),
                        tree + QStringLiteral("/file link")));
    QVERIFY(QFile::link(sandbox.path() + QStringLiteral("/nothing"),
                        tree + QStringLiteral("/dangling")));

    TDeleteCount count;
    DeleteTree(tree, QString(), true, count);
    QCOMPARE(count.Errors, 0);
    // The folder, "sub" and the link to a folder; own.txt, the file link and the dangling one.
    QCOMPARE(count.Dirs, 3);
    QCOMPARE(count.Files, 3);
    QVERIFY(!QFileInfo::exists(tree));
    QCOMPARE(TestEnv::ReadFile(outside + QStringLiteral("/keep1.txt")), QByteArray("data"));
    QCOMPARE(TestEnv::ReadFile(outside + QStringLiteral("/deeper/keep2.txt")), QByteArray("data"));

    // Given a link itself: only the link goes.
    const QString link = base + QStringLiteral("/link");
    QVERIFY(QFile::link(outside, link));
    TDeleteCount linkCount;
    // Even with a trailing delimiter, which would normally lead into the target folder, only the
    // link is removed, counted as one folder.
    DeleteTree(link + QStringLiteral("/"), QString(), true, linkCount);
    QCOMPARE(linkCount.Dirs, 1);
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo::exists(outside + QStringLiteral("/deeper/keep2.txt")));

    // Without DeleteRoot the folder stays, emptied; a missing folder does nothing.
    QVERIFY(WriteFile(tree + QStringLiteral("/x/y.txt"), "data"));
    TDeleteCount keep;
    DeleteTree(tree, QString(), false, keep);
    // Only "x" is counted: the kept root is not counted as a folder.
    QCOMPARE(keep.Dirs, 1);
    QCOMPARE(keep.Files, 1);
    QVERIFY(QFileInfo(tree).isDir());
    QVERIFY(QDir(tree).isEmpty());
    TDeleteCount none;
    DeleteTree(base + QStringLiteral("/missing"), QString(), true, none);
    // A missing folder is not an error either, so all three counts stay at zero.
    QCOMPARE(none.Dirs + none.Files + none.Errors, 0);
}

QTEST_GUILESS_MAIN(TstShellUtils)

#include "tst_shellutils.moc"
