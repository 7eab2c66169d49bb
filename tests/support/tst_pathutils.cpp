// Path rules, each case in the Windows style (drive letters, "\" and network paths) and the
// same case in the POSIX style.
#include "support/PathUtils.h"

#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using TestEnv::TEnvVar;
using TestEnv::TSandboxHome;
using TestEnv::WriteFile;

namespace {
// Short names so that each row begins with its style.
constexpr TPathStyle Win = TPathStyle::Windows;
constexpr TPathStyle Posix = TPathStyle::Posix;
} // namespace

// Most slots pair a _data function, whose rows give a style, an input and the expected output,
// with a slot that calls one path function per column.
class TPathUtilsTest : public QObject {
    Q_OBJECT

private slots:
    void delimiters_data();
    void delimiters();
    void isAbsolutePath_data();
    void isAbsolutePath();
    void extension_data();
    void extension();
    void addPath_data();
    void addPath();
    void makeFileName_data();
    void makeFileName();
    void shortenPath_data();
    void shortenPath();
    void getParentDir_data();
    void getParentDir();
    void isSubPath_data();
    void isSubPath();
    void makeRelativePath_data();
    void makeRelativePath();
    void makeAbsolutePath_data();
    void makeAbsolutePath();
    void existingParentWithoutDisk_data();
    void existingParentWithoutDisk();
    void existingParentOnDisk_data();
    void existingParentOnDisk();
    void namesAndComparison();
    void programPathAndName();
    void executableFile();
    void appDataPath();
    void appDataPathFallsBackToProgramPath();
};

// The columns are the input, what AddTrailingDelimiter gives and what RemoveTrailingDelimiter
// gives, each in the row's style.
void TPathUtilsTest::delimiters_data()
{
    QTest::addColumn<TPathStyle>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("withDelimiter");
    QTest::addColumn<QString>("withoutDelimiter");
    // An empty path stays empty both ways; no delimiter is added to it.
    QTest::newRow("win empty") << Win << "" << "" << "";
    QTest::newRow("win folder") << Win << "C:\\a" << "C:\\a\\" << "C:\\a";
    QTest::newRow("win folder with delimiter") << Win << "C:\\a\\" << "C:\\a\\" << "C:\\a";
    // Removing the delimiter of a drive root leaves the bare drive "C:", while the POSIX root "/"
    // is kept whole.
    QTest::newRow("win drive root") << Win << "C:\\" << "C:\\" << "C:";
    // Only "\" counts in Windows style, so "a/" gets a backslash after its slash. The POSIX
    // backslash row is the mirror case.
    QTest::newRow("win slash is no delimiter") << Win << "a/" << "a/\\" << "a/";
    QTest::newRow("posix empty") << Posix << "" << "" << "";
    QTest::newRow("posix folder") << Posix << "/a" << "/a/" << "/a";
    QTest::newRow("posix folder with delimiter") << Posix << "/a/" << "/a/" << "/a";
    QTest::newRow("posix root") << Posix << "/" << "/" << "/";
    QTest::newRow("posix backslash is no delimiter") << Posix << "a\\" << "a\\/" << "a\\";
}

void TPathUtilsTest::delimiters()
{
    QFETCH(TPathStyle, style);
    QFETCH(QString, path);
    QFETCH(QString, withDelimiter);
    QFETCH(QString, withoutDelimiter);
    QCOMPARE(AddTrailingDelimiter(path, style), withDelimiter);
    QCOMPARE(RemoveTrailingDelimiter(path, style), withoutDelimiter);
}

// Windows style counts a leading delimiter, or a colon anywhere, as absolute, so "C:x" and "ab:c"
// are absolute while "/x" is not. POSIX style needs a leading "/" and takes "~" literally.
void TPathUtilsTest::isAbsolutePath_data()
{
    QTest::addColumn<TPathStyle>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("absolute");
    QTest::newRow("win drive") << Win << "C:\\x" << true;
    QTest::newRow("win drive relative") << Win << "C:x" << true;
    QTest::newRow("win delimiter first") << Win << "\\x" << true;
    QTest::newRow("win network") << Win << "\\\\srv\\share" << true;
    QTest::newRow("win colon anywhere") << Win << "ab:c" << true;
    QTest::newRow("win relative") << Win << "x\\y" << false;
    QTest::newRow("win slash") << Win << "/x" << false;
    QTest::newRow("win empty") << Win << "" << false;
    QTest::newRow("posix root") << Posix << "/" << true;
    QTest::newRow("posix absolute") << Posix << "/x/y" << true;
    QTest::newRow("posix relative") << Posix << "x/y" << false;
    QTest::newRow("posix drive is a name") << Posix << "C:\\x" << false;
    QTest::newRow("posix tilde") << Posix << "~/x" << false;
    QTest::newRow("posix empty") << Posix << "" << false;
}

void TPathUtilsTest::isAbsolutePath()
{
    QFETCH(TPathStyle, style);
    QFETCH(QString, path);
    QFETCH(bool, absolute);
    QCOMPARE(IsAbsolutePath(path, style), absolute);
}

// The extension is the text after the last dot, without the dot, and only when that dot follows
// the last delimiter. InsertNameSuffix puts the suffix before that dot, or at the end when there
// is none.
void TPathUtilsTest::extension_data()
{
    QTest::addColumn<TPathStyle>("style");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("withoutExtension");
    QTest::addColumn<QString>("withSuffix"); // InsertNameSuffix with -1252
    QTest::newRow("win plain") << Win << "file.txt" << "txt" << "file" << "file-1252.txt";
    QTest::newRow("win last dot") << Win << "C:\\a\\x.tar.gz" << "gz" << "C:\\a\\x.tar"
                                  << "C:\\a\\x.tar-1252.gz";
    QTest::newRow("win dot in folder only") << Win << "C:\\a.b\\readme" << "" << "C:\\a.b\\readme"
                                            << "C:\\a.b\\readme-1252";
    QTest::newRow("posix plain") << Posix << "file.txt" << "txt" << "file" << "file-1252.txt";
    QTest::newRow("posix last dot") << Posix << "/a/x.tar.gz" << "gz" << "/a/x.tar"
                                    << "/a/x.tar-1252.gz";
    QTest::newRow("posix dot in folder only") << Posix << "/a.b/readme" << "" << "/a.b/readme"
                                              << "/a.b/readme-1252";
    // In POSIX style "\" is an ordinary character, so the dot in "a.b\readme" is the last one and
    // "b\readme" becomes the extension.
    QTest::newRow("posix backslash no delimiter") << Posix << "a.b\\readme" << "b\\readme"
                                                  << "a" << "a-1252.b\\readme";
}

void TPathUtilsTest::extension()
{
    QFETCH(TPathStyle, style);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, withoutExtension);
    QFETCH(QString, withSuffix);
    QCOMPARE(GetExtension(name, style), extension);
    QCOMPARE(RemoveExtension(name, style), withoutExtension);
    QCOMPARE(InsertNameSuffix(name, QStringLiteral("-1252"), style), withSuffix);
}

// AddPath joins with exactly one delimiter between folder and name and does not check whether the
// name is absolute.
void TPathUtilsTest::addPath_data()
{
    QTest::addColumn<TPathStyle>("style");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");
    QTest::newRow("win joined") << Win << "C:\\a" << "x" << "C:\\a\\x";
    QTest::newRow("win folder with delimiter") << Win << "C:\\a\\" << "x" << "C:\\a\\x";
    // An empty name returns the folder unchanged, without a trailing delimiter; an empty folder
    // returns the name alone.
    QTest::newRow("win empty name") << Win << "C:\\a" << "" << "C:\\a";
    QTest::newRow("win empty folder") << Win << "" << "x" << "x";
    // The absolute name is appended as it is: "C:\a" and "D:\x" give "C:\a\D:\x", and in POSIX
    // style "/a" and "/x" give "/a//x".
    QTest::newRow("win absolute name not tested") << Win << "C:\\a" << "D:\\x" << "C:\\a\\D:\\x";
    QTest::newRow("posix joined") << Posix << "/a" << "x" << "/a/x";
    QTest::newRow("posix folder with delimiter") << Posix << "/a/" << "x" << "/a/x";
    QTest::newRow("posix empty name") << Posix << "/a" << "" << "/a";
    QTest::newRow("posix empty folder") << Posix << "" << "x" << "x";
    QTest::newRow("posix absolute name not tested") << Posix << "/a" << "/x" << "/a//x";
}

void TPathUtilsTest::addPath()
{
    QFETCH(TPathStyle, style);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, result);
    QCOMPARE(AddPath(folder, name, style), result);
}

// MakeFileName keeps a name that is absolute in its style and otherwise joins it to the folder.
// The extension is added only when the name has no dot, with the dot supplied when ext lacks one,
// so "ini" and ".ini" both give ".ini".
void TPathUtilsTest::makeFileName_data()
{
    QTest::addColumn<TPathStyle>("style");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("result");
    QTest::newRow("win extension added") << Win << "C:\\Data" << "my" << ".ini"
                                         << "C:\\Data\\my.ini";
    QTest::newRow("win drive in name") << Win << "C:\\Data" << "D:\\x.cfg" << ".ini" << "D:\\x.cfg";
    QTest::newRow("win name has a dot") << Win << "C:\\Data" << "a.b" << ".ini" << "C:\\Data\\a.b";
    // "\x" is absolute in Windows style, so the folder is dropped; having no dot, it still gains
    // ".ini".
    QTest::newRow("win delimiter first") << Win << "C:\\Data" << "\\x" << "ini" << "\\x.ini";
    QTest::newRow("win empty folder") << Win << "" << "my" << "ini" << "my.ini";
    QTest::newRow("win no extension") << Win << "C:\\Data\\" << "my" << "" << "C:\\Data\\my";
    QTest::newRow("posix extension added") << Posix << "/data" << "my" << ".ini" << "/data/my.ini";
    QTest::newRow("posix absolute name") << Posix << "/data" << "/etc/x.cfg" << ".ini"
                                         << "/etc/x.cfg";
    QTest::newRow("posix name has a dot") << Posix << "/data" << "a.b" << ".ini" << "/data/a.b";
    QTest::newRow("posix absolute without dot") << Posix << "/data" << "/x" << "ini" << "/x.ini";
    // A colon means nothing in POSIX style, so "d:x" is joined to the folder like any other name.
    QTest::newRow("posix colon is a name") << Posix << "/data" << "d:x" << "ini"
                                           << "/data/d:x.ini";
    QTest::newRow("posix empty folder") << Posix << "" << "my" << "ini" << "my.ini";
    QTest::newRow("posix no extension") << Posix << "/data/" << "my" << "" << "/data/my";
}

void TPathUtilsTest::makeFileName()
{
    QFETCH(TPathStyle, style);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, ext);
    QFETCH(QString, result);
    QCOMPARE(MakeFileName(folder, name, ext, style), result);
}

// Traced for the first row: the 37-character path is over 30. Keeping "C:\Users\U" and then
// "...\manual.txt" gives 25 characters. Also keeping "Documents" would give 35, so the kept head
// stops at "U".
void TPathUtilsTest::shortenPath_data()
{
    QTest::addColumn<TPathStyle>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("result");
    QTest::newRow("win long path") << Win << "C:\\Users\\U\\Documents\\Games\\manual.txt" << 30
                                 << "C:\\Users\\U\\...\\manual.txt";
    QTest::newRow("win short enough") << Win << "C:\\a\\b.txt" << 30 << "C:\\a\\b.txt";
    // A path exactly maxLength long is still shortened: "C:\ab\cd\ef" has 11 characters and
    // becomes "C:\...\ef" (9), because "C:\ab\...\ef" would be 12.
    QTest::newRow("win exactly maxLength") << Win << "C:\\ab\\cd\\ef" << 11 << "C:\\...\\ef";
    // A trailing delimiter stays on the kept last name: 27 characters become "C:\Users\...\Games\"
    // (19), because keeping "U" as well would give 21.
    QTest::newRow("win trailing delimiter") << Win << "C:\\Users\\U\\Documents\\Games\\" << 20
                                            << "C:\\Users\\...\\Games\\";
    // Without a delimiter the tail is kept behind "...": the 16 characters become "..." plus the
    // last 8, "ijklmnop".
    QTest::newRow("win no delimiter") << Win << "abcdefghijklmnop" << 10 << "...ijklmnop";
    // A single delimiter leaves no middle folder to drop, so the same tail form applies.
    QTest::newRow("win only the first delimiter") << Win << "C:\\verylongfilename.txt" << 10
                                                  << "...name.txt";
    // Dropping the only middle folder gives "C:\...\verylongname.txt", 22 characters and still
    // over 12, so the tail form is used: "..." plus the last 10 characters.
    QTest::newRow("win no candidate short enough") << Win << "C:\\ab\\verylongname.txt" << 12
                                                   << "...ngname.txt";
    // With maxLength 3 the path comes back unchanged even though it is longer.
    QTest::newRow("win maxLength 3") << Win << "C:\\Users\\U\\x.txt" << 3
                                     << "C:\\Users\\U\\x.txt";
    QTest::newRow("posix long path") << Posix << "/Users/U/Documents/Games/manual.txt" << 30
                                   << "/Users/U/.../manual.txt";
    QTest::newRow("posix short enough") << Posix << "/a/b.txt" << 30 << "/a/b.txt";
    // The POSIX counterpart: "/ab/cd/ef" has 9 characters and becomes "/.../ef".
    QTest::newRow("posix exactly maxLength") << Posix << "/ab/cd/ef" << 9 << "/.../ef";
    // 25 characters with a limit of 18 give "/Users/.../Games/" (17); keeping "U" too would give
    // 19.
    QTest::newRow("posix trailing delimiter") << Posix << "/Users/U/Documents/Games/" << 18
                                              << "/Users/.../Games/";
    QTest::newRow("posix no delimiter") << Posix << "abcdefghijklmnop" << 10 << "...ijklmnop";
    QTest::newRow("posix only the root delimiter") << Posix << "/verylongfilename.txt" << 10
                                                   << "...name.txt";
    QTest::newRow("posix maxLength 3") << Posix << "/Users/U/x.txt" << 3 << "/Users/U/x.txt";
}

void TPathUtilsTest::shortenPath()
{
    QFETCH(TPathStyle, style);
    QFETCH(QString, path);
    QFETCH(int, maxLength);
    QFETCH(QString, result);
    QCOMPARE(ShortenPath(path, maxLength, style), result);
}

// A trailing delimiter is dropped first, then the last part, so "C:\a\b\" gives "C:\a".
void TPathUtilsTest::getParentDir_data()
{
    QTest::addColumn<TPathStyle>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parent");
    QTest::newRow("win folder with delimiter") << Win << "C:\\a\\b\\" << "C:\\a";
    // In Windows style the parent of a first-level folder is the bare drive, and both a drive and
    // a drive root have "C:" as their parent.
    QTest::newRow("win first level") << Win << "C:\\a" << "C:";
    QTest::newRow("win drive root") << Win << "C:\\" << "C:";
    QTest::newRow("win drive") << Win << "C:" << "C:";
    // "\a" and "a" come back unchanged in Windows style, unlike the POSIX "/home", whose parent is
    // the root "/".
    QTest::newRow("win delimiter first") << Win << "\\a" << "\\a";
    QTest::newRow("win name") << Win << "a" << "a";
    QTest::newRow("posix folder with delimiter") << Posix << "/a/b/" << "/a";
    QTest::newRow("posix first level") << Posix << "/home" << "/";
    QTest::newRow("posix root") << Posix << "/" << "/";
    QTest::newRow("posix relative") << Posix << "a/b" << "a";
    QTest::newRow("posix name") << Posix << "a" << "a";
}

void TPathUtilsTest::getParentDir()
{
    QFETCH(TPathStyle, style);
    QFETCH(QString, path);
    QFETCH(QString, parent);
    QCOMPARE(GetParentDir(path, style), parent);
}

// IsSubPath ignores letter case in both styles and accepts the folder itself with or without a
// trailing delimiter. The match must end at a delimiter, so "GamesX" is not below "Games".
void TPathUtilsTest::isSubPath_data()
{
    QTest::addColumn<TPathStyle>("style");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("below");
    QTest::newRow("win below, other case") << Win << "C:\\Games" << "c:\\GAMES\\Doom" << true;
    QTest::newRow("win itself") << Win << "C:\\Games\\" << "C:\\Games" << true;
    QTest::newRow("win similar name") << Win << "C:\\Games" << "C:\\GamesX\\a" << false;
    // An empty folder contains nothing, while the POSIX root "/" does contain "/games".
    QTest::newRow("win empty folder") << Win << "" << "C:\\Games" << false;
    QTest::newRow("posix below, other case") << Posix << "/Games" << "/games/Doom" << true;
    QTest::newRow("posix itself") << Posix << "/games/" << "/games" << true;
    QTest::newRow("posix similar name") << Posix << "/games" << "/gamesx/a" << false;
    QTest::newRow("posix root") << Posix << "/" << "/games" << true;
    QTest::newRow("posix empty folder") << Posix << "" << "/games" << false;
}

void TPathUtilsTest::isSubPath()
{
    QFETCH(TPathStyle, style);
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(bool, below);
    QCOMPARE(IsSubPath(folder, path, style), below);
}

// MakeRelativePath returns what follows base and its delimiter when path lies below base, using
// the same case and boundary rules as the IsSubPath rows. Otherwise it returns path unchanged, and
// base itself gives the empty string.
void TPathUtilsTest::makeRelativePath_data()
{
    QTest::addColumn<TPathStyle>("style");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("result");
    QTest::newRow("win below") << Win << "C:\\Games" << "C:\\Games\\Doom\\doom.exe"
                               << "Doom\\doom.exe";
    QTest::newRow("win other drive") << Win << "C:\\Games" << "D:\\x.exe" << "D:\\x.exe";
    QTest::newRow("win same folder") << Win << "C:\\Games" << "C:\\Games\\" << "";
    QTest::newRow("win other case") << Win << "C:\\Games\\" << "c:\\games\\Doom" << "Doom";
    QTest::newRow("win similar name") << Win << "C:\\Games" << "C:\\GamesX\\a" << "C:\\GamesX\\a";
    QTest::newRow("posix below") << Posix << "/games" << "/games/doom/doom.exe"
                                 << "doom/doom.exe";
    QTest::newRow("posix elsewhere") << Posix << "/games" << "/x.exe" << "/x.exe";
    QTest::newRow("posix same folder") << Posix << "/games" << "/games/" << "";
    QTest::newRow("posix other case") << Posix << "/Games/" << "/games/Doom" << "Doom";
    QTest::newRow("posix similar name") << Posix << "/games" << "/gamesx/a" << "/gamesx/a";
}

void TPathUtilsTest::makeRelativePath()
{
    QFETCH(TPathStyle, style);
    QFETCH(QString, base);
    QFETCH(QString, path);
    QFETCH(QString, result);
    QCOMPARE(MakeRelativePath(base, path, style), result);
}

// MakeAbsolutePath joins path to base unless path is absolute in its style. The Windows "\x"
// counts as absolute and stays as it is, while the POSIX "C:\x" is an ordinary name.
void TPathUtilsTest::makeAbsolutePath_data()
{
    QTest::addColumn<TPathStyle>("style");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("result");
    QTest::newRow("win relative") << Win << "C:\\Games" << "Doom\\d.exe"
                                  << "C:\\Games\\Doom\\d.exe";
    QTest::newRow("win drive") << Win << "C:\\Games" << "D:\\x" << "D:\\x";
    QTest::newRow("win delimiter first") << Win << "C:\\Games\\" << "\\x" << "\\x";
    QTest::newRow("posix relative") << Posix << "/games" << "doom/d" << "/games/doom/d";
    QTest::newRow("posix absolute") << Posix << "/games/" << "/x" << "/x";
    QTest::newRow("posix drive is a name") << Posix << "/games" << "C:\\x" << "/games/C:\\x";
}

void TPathUtilsTest::makeAbsolutePath()
{
    QFETCH(TPathStyle, style);
    QFETCH(QString, base);
    QFETCH(QString, path);
    QFETCH(QString, result);
    QCOMPARE(MakeAbsolutePath(base, path, style), result);
}

// Each row must give "default". The rows are chosen so that no existing parent is found, and
// relative paths are not resolved against the working directory.
void TPathUtilsTest::existingParentWithoutDisk_data()
{
    QTest::addColumn<TPathStyle>("style");
    QTest::addColumn<QString>("path");
    QTest::newRow("win empty") << Win << "";
    QTest::newRow("win relative") << Win << "Games\\Lost";
    // A network path whose server does not exist ends the walk with no existing parent.
    QTest::newRow("win missing network path") << Win << "\\\\nosuchserver\\share\\x";
    // These paths are absolute in Windows style yet carry no drive letter, and they still give the
    // default.
    QTest::newRow("win delimiter first, no drive") << Win << "\\NoSuchTarvikDir\\x";
    QTest::newRow("win colon, no drive") << Win << "ab:NoSuchTarvikDir";
    // On this system no Windows drive exists: the walk ends at the drive and gives default.
    if (NativePathStyle == TPathStyle::Posix)
        QTest::newRow("win missing drive") << Win << "C:\\NoSuchTarvikDir\\Lost\\Deeper";
    QTest::newRow("posix empty") << Posix << "";
    QTest::newRow("posix relative") << Posix << "Games/Lost";
    // In POSIX style backslashes are ordinary characters, so the network form is a single relative
    // name.
    QTest::newRow("posix network form is relative") << Posix << "\\\\server\\share";
}

void TPathUtilsTest::existingParentWithoutDisk()
{
    QFETCH(TPathStyle, style);
    QFETCH(QString, path);
    QCOMPARE(GetExistingParentPath(path, QStringLiteral("default"), style),
             QStringLiteral("default"));
}

// Rows run in POSIX style against a fresh temporary folder holding Games and Games/file.txt.
void TPathUtilsTest::existingParentOnDisk_data()
{
    // Folders are given below the temporary folder; "<T>" stands for it.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("result");
    QTest::newRow("deepest existing folder") << "<T>/Games/Lost/Deeper" << "<T>/Games";
    QTest::newRow("existing folder itself") << "<T>/Games" << "<T>/Games";
    // An existing folder comes back exactly as given, trailing delimiter included. When the walk
    // has to go up, the result has no trailing delimiter.
    QTest::newRow("existing folder as given") << "<T>/Games/" << "<T>/Games/";
    QTest::newRow("missing with trailing delimiter") << "<T>/Games/Lost/" << "<T>/Games";
    // A file does not count as an existing folder, so the walk goes past file.txt to Games.
    QTest::newRow("file is no folder") << "<T>/Games/file.txt/x" << "<T>/Games";
    // "GAMES" is not found as "Games", so this row expects a file system that tells letter case
    // apart and ends at the temporary folder itself.
    QTest::newRow("other letter case") << "<T>/GAMES/Lost" << "<T>";
    // The walk can go all the way up to the root "/".
    QTest::newRow("up to the root") << "/NoSuchTarvikDir/a/b" << "/";
    QTest::newRow("root") << "/" << "/";
}

void TPathUtilsTest::existingParentOnDisk()
{
    QFETCH(QString, path);
    QFETCH(QString, result);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString t = temp.path();
    // Each row gets a new QTemporaryDir, so rows do not see each other's folders.
    QVERIFY(QDir(t).mkpath(QStringLiteral("Games")));
    QFile file(t + QStringLiteral("/Games/file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // "<T>" is replaced in both strings so the rows stay independent of where the temporary folder
    // lies.
    path.replace(QLatin1String("<T>"), t);
    result.replace(QLatin1String("<T>"), t);
    QCOMPARE(GetExistingParentPath(path, QStringLiteral("default"), Posix), result);
}

// Only "." and ".." are rejected as directory names; "..." and names starting with a dot count as
// normal.
void TPathUtilsTest::namesAndComparison()
{
    QVERIFY(!IsNormalDirName(QStringLiteral(".")));
    QVERIFY(!IsNormalDirName(QStringLiteral("..")));
    QVERIFY(IsNormalDirName(QStringLiteral("...")));
    QVERIFY(IsNormalDirName(QStringLiteral(".config")));
    // SamePath ignores letter case, non-ASCII letters included, but a trailing delimiter makes two
    // paths differ.
    QVERIFY(SamePath(QStringLiteral("C:\\Games\\DOOM"), QStringLiteral("c:\\games\\doom")));
    QVERIFY(SamePath(QStringLiteral("/home/U/Ä.txt"), QStringLiteral("/home/u/ä.TXT")));
    QVERIFY(!SamePath(QStringLiteral("/games"), QStringLiteral("/games/")));
    QCOMPARE(PathDelimiter(Win), QLatin1Char('\\'));
    QCOMPARE(PathDelimiter(Posix), QLatin1Char('/'));
}

void TPathUtilsTest::programPathAndName()
{
    // ProgramPath is expected to be the application folder in native separators with a trailing
    // delimiter.
    const QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    QCOMPARE(ProgramPath(), AddTrailingDelimiter(folder));
    QVERIFY(ProgramPath().endsWith(PathDelimiter()));
    // The name of this test binary, with no extension.
    QCOMPARE(ProgramName(), QStringLiteral("tst_pathutils"));
    QVERIFY(AppSubFolder().isEmpty());
}

void TPathUtilsTest::executableFile()
{
    // canonicalFilePath resolves symbolic links, so ExecutableFile must return the resolved
    // absolute path.
    QCOMPARE(ExecutableFile(),
             QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

void TPathUtilsTest::appDataPath()
{
    // The sandbox supplies the home folder for this test; its home() ends with "/", since names
    // are appended to it directly.
    TSandboxHome sandbox;
    const QString config = sandbox.home() + ".config/";
    // With no subfolder the result is the default configuration folder with a trailing "/", and
    // create false makes nothing.
    QCOMPARE(GetAppDataPath(QString(), false), config);

    // With a subfolder the result has no trailing delimiter. false only computes the path; true
    // then makes it, parents included.
    QCOMPARE(GetAppDataPath("Tarvik/sub", false), config + "Tarvik/sub");
    QVERIFY(!QFileInfo::exists(config + "Tarvik"));
    QCOMPARE(GetAppDataPath("Tarvik/sub", true), config + "Tarvik/sub");
    QVERIFY(QFileInfo(config + "Tarvik/sub").isDir());

    // A configuration folder that does not exist yet is made with its parents.
    TEnvVar xdg("XDG_CONFIG_HOME", sandbox.home() + "new/config");
    // An absolute XDG_CONFIG_HOME takes the place of home + ".config", and RoamingAppDataFolder
    // gives the same folder without the trailing "/".
    QCOMPARE(GetAppDataPath(QString(), true), sandbox.home() + "new/config/");
    QVERIFY(QFileInfo(sandbox.home() + "new/config").isDir());
    QCOMPARE(RoamingAppDataFolder(), sandbox.home() + "new/config");

    // A relative value is no base directory: the default applies.
    TEnvVar relative("XDG_CONFIG_HOME", "relative/config");
    // Both calls fall back to home + ".config", the same result as with no variable set.
    QCOMPARE(RoamingAppDataFolder(), sandbox.home() + ".config");
    QCOMPARE(GetAppDataPath(QString(), false), config);
}

void TPathUtilsTest::appDataPathFallsBackToProgramPath()
{
    // XDG_CONFIG_HOME points below a plain file, so the folder cannot be made, and GetAppDataPath
    // with create true falls back to ProgramPath.
    TSandboxHome sandbox;
    QVERIFY(WriteFile(sandbox.home() + "plain-file", "x"));
    TEnvVar xdg("XDG_CONFIG_HOME", sandbox.home() + "plain-file/config");
    QCOMPARE(GetAppDataPath(QString(), true), ProgramPath());
}

// QTEST_GUILESS_MAIN creates the QCoreApplication that applicationDirPath and applicationFilePath
// need in the program-path tests.
QTEST_GUILESS_MAIN(TPathUtilsTest)
#include "tst_pathutils.moc"
