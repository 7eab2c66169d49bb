#pragma once
// Path building and testing. Every rule exists for a path style; the program uses the native
// one, the tests run both.
#include <QString>
#include <QStringList>

enum class TPathStyle { Windows, Posix };

#ifdef Q_OS_WIN
inline constexpr TPathStyle NativePathStyle = TPathStyle::Windows;
#else
inline constexpr TPathStyle NativePathStyle = TPathStyle::Posix;
#endif

// "\" for Windows, "/" for POSIX.
QChar PathDelimiter(TPathStyle style = NativePathStyle);

QString AddTrailingDelimiter(const QString& path, TPathStyle style = NativePathStyle);
QString RemoveTrailingDelimiter(const QString& path, TPathStyle style = NativePathStyle);
// Windows: non-empty and begins with "\" or contains ":". POSIX: begins with "/".
bool IsAbsolutePath(const QString& path, TPathStyle style = NativePathStyle);
// Characters after the last "." that follows the last delimiter; empty when none.
QString GetExtension(const QString& name, TPathStyle style = NativePathStyle);
QString RemoveExtension(const QString& name, TPathStyle style = NativePathStyle);
QString AddPath(const QString& folder, const QString& name, TPathStyle style = NativePathStyle);
QString MakeFileName(const QString& folder, const QString& name, const QString& defaultExt,
                     TPathStyle style = NativePathStyle);
// file.txt with -1252 gives file-1252.txt.
QString InsertNameSuffix(const QString& path, const QString& suffix,
                         TPathStyle style = NativePathStyle);
// A display form of at most maxLength characters, keeping the start and the last component.
QString ShortenPath(const QString& path, int maxLength, TPathStyle style = NativePathStyle);
// C:\a\b\ gives C:\a, C:\a gives C:. POSIX: /home gives /, / stays /.
QString GetParentDir(const QString& path, TPathStyle style = NativePathStyle);
// The folder itself counts as lying below itself; case is ignored.
bool IsSubPath(const QString& folder, const QString& path, TPathStyle style = NativePathStyle);
QString MakeRelativePath(const QString& base, const QString& path,
                         TPathStyle style = NativePathStyle);
QString MakeAbsolutePath(const QString& base, const QString& path,
                         TPathStyle style = NativePathStyle);
// The deepest existing folder of path (checked on disk), or defaultPath.
QString GetExistingParentPath(const QString& path, const QString& defaultPath,
                              TPathStyle style = NativePathStyle);
bool IsNormalDirName(const QString& name);
// The folder part of a file name with its delimiter; empty when there is none.
QString ExtractFilePath(const QString& fileName, TPathStyle style = NativePathStyle);
// The name after the last delimiter.
QString ExtractFileName(const QString& fileName, TPathStyle style = NativePathStyle);
// On disk: an existing file (not a folder); an existing folder. Empty names are neither.
bool FileExists(const QString& fileName);
bool DirectoryExists(const QString& path);
// Paths compared as the program compares them: ignoring letter case.
bool SamePath(const QString& a, const QString& b);

// Absolute path of the running program file; works before a QCoreApplication exists where the
// system links the running program into its process file system.
QString ExecutableFile();
// Program-wide values: the program's folder (with a trailing delimiter) and its base name.
const QString& ProgramPath();
const QString& ProgramName();
// The program's own subfolder below the application-data folder; empty in this program.
QString& AppSubFolder();

// The roaming application-data folder (the user's configuration folder, $XDG_CONFIG_HOME or
// ~/.config on Linux) without trailing delimiter. Read from the environment on every call.
QString RoamingAppDataFolder();
// The roaming application-data folder with a trailing delimiter, followed by subfolder;
// created with its parents when asked; ProgramPath() when it cannot be had.
QString GetAppDataPath(const QString& subfolder, bool create);
