#pragma once
// The operating-system layer: everything the program needs from the system that is not plain
// Qt. One header, one implementation per system (posix/, win/), a file per facility there.
// The program's own names for these facilities (GetProgramPaths, CreateShellLink,
// RecycleDirectory …, GetDriveList) are in ShellUtils.h and Drives.h beside this file.
#include <QByteArray>
#include <QLocale>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <span>

namespace Platform {

// --- Folders ---

// Path of a standard folder without trailing delimiter, read anew on every call; empty when
// the system has none. GenericConfigLocation is the roaming application-data folder.
QString StandardFolder(QStandardPaths::StandardLocation location);
// The folder of the programs the desktop starts at log-in (~/.config/autostart on Linux),
// without trailing delimiter.
QString AutostartFolder();
// The folder into which programs are installed by hand ("/opt" on Linux), without trailing
// delimiter.
QString ProgramFilesFolder();
// The local application-data folder (on Linux the home folder), without trailing delimiter.
QString LocalAppDataFolder();
// The subfolder of the local application-data folder in which DOSBox keeps its configuration,
// with a trailing delimiter (".dosbox/" on Linux, "DOSBox\" on Windows).
QString DosBoxConfigSubFolder();
// File name of the DOSBox program inside its folder ("dosbox" on Linux, "DosBox.exe" on Windows).
QString DosBoxExeName();
// The folder in which the desktop mounts network shares (gvfs below the user's runtime folder
// on Linux), without trailing delimiter; empty when the system has none.
QString NetworkFolder();
// Whether the folder's entries can be listed, found by opening it: the permission bits alone
// do not tell (root passes them, access control lists and network shares may refuse anyway).
bool CanListFolder(const QString& folder);

// --- Start-up entry ---

// Start-up shortcut file name extension without the dot ("desktop" on Linux, "lnk" on Windows).
QString ShortcutExtension();
// Writes a start-up shortcut (an XDG autostart entry on Linux): 0 on success, -1 when its
// folder cannot be made, -2 when the file cannot be written.
int WriteShortcut(const QString& linkFile, const QString& target, const QString& arguments,
                  const QString& workFolder, const QString& description);
// Reads the values of a start-up shortcut; false when it cannot be read.
bool ReadShortcut(const QString& linkFile, QString& target, QString& arguments,
                  QString& workFolder, QString& description);

// --- Desktop launchers ---

// A launcher's icon as the window side paints it (ui/LauncherIcon.h): a square PNG, Size
// pixels wide, Size one of LauncherIconSizes(). An empty Png: none of its own.
struct TLauncherIcon {
    QByteArray Png;
    int Size = 0;
};
// A launcher in the desktop's menu that starts program with arguments.
struct TDesktopLauncher {
    QString Id;            // the launcher's file name without extension: letters, digits, "-"
    QString Name;
    QString Comment;       // empty: none
    QString Program;
    QStringList Arguments;
    TLauncherIcon Icon;
};
// The sizes a launcher's icon may have, smallest first (on Linux those of the hicolor icon
// theme's application folders).
std::span<const int> LauncherIconSizes();
// Writes the launcher (on Linux an XDG desktop entry in the user's applications folder, with
// the icon in the user's hicolor icon folders) over any of the same id; returns the launcher
// file. Raises EFileError when it cannot be written.
QString WriteDesktopLauncher(const TDesktopLauncher& launcher);
// The launcher file of an id, whether it exists or not.
QString DesktopLauncherFile(const QString& id);
// Removes the launcher of an id and its icon; false when something of it could not be removed.
bool RemoveDesktopLauncher(const QString& id);

// --- Trash ---

// Moves a folder to the trash; 0 on success, negative on failure.
int MoveToTrash(const QString& folder);

// --- File types ---

// The mime type name of a file, the one whose icon the desktop shows for it (DOS programs and
// batch files count as application/x-executable). The icon itself: FileTypeIcon in
// ui/FileTypeIcon.h.
QString FileTypeMimeName(const QString& fileName);
// The mime type we choose ourselves for files with this suffix, where the mime database would
// call them plain binary data; empty for all others.
QString OwnMimeTypeForSuffix(const QString& suffix);

// --- Default editor ---

// The executable of the desktop's default application for plain text files, or of another
// application for them that needs no terminal when the default one does; empty when none.
QString DefaultTextEditor();
// Whether the desktop starts the program in a terminal (its desktop entry says so): started
// without one, such a program ends at once.
bool RunsInTerminal(const QString& program);
// The desktop's terminal: its program and the arguments that come before the command it is to
// run (x-terminal-emulator -e); empty when there is none.
QStringList TerminalCommand();
// Whether the desktop has a default application for files of this one's type (an HTML file
// without a web browser has none).
bool HasDefaultApplication(const QString& fileName);

// --- Display ---

// Whether the environment gives windows a place to appear: on Linux a display (DISPLAY,
// WAYLAND_DISPLAY) or a Qt platform chosen in QT_QPA_PLATFORM. Without one, Qt ends the
// program when its application object is made.
bool HasDisplay();

// --- Console ---

// Whether the programs this one starts get a console window of their own that can be hidden
// (DOSBox's -noconsole); false where there is none.
bool HasConsoleWindow();

// --- Keyboard language ---

// The language of the user's keyboard (on Linux the system locale's language).
QLocale::Language KeyboardLanguage();

} // namespace Platform
