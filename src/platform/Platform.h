#pragma once
// The operating-system layer: everything the program needs from the system that is not plain
// Qt. One header, one implementation per system (posix/, win/).
#include <QIcon>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace Platform {

// Absolute path of the running program file.
QString ExecutableFile();

// Path of a special folder (documents 5, start-up 7, roaming application data 26, program
// files 38) without trailing delimiter; empty when the system has none.
QString ShellFolder(int id);
// The local application-data folder (on Linux the home folder), without trailing delimiter.
QString LocalAppDataFolder();
// The subfolder of the local application-data folder in which DOSBox keeps its configuration,
// with a trailing delimiter (".dosbox/" on Linux, "DOSBox\" on Windows).
QString DosBoxConfigSubFolder();
// File name of the DOSBox program inside its folder ("dosbox" on Linux, "DosBox.exe" on Windows).
QString DosBoxExeName();
// Start-up shortcut file name extension without the dot ("desktop" on Linux, "lnk" on Windows).
QString ShortcutExtension();

// A DOSBox installation found on this system.
struct TDosBoxInstall {
    QString Folder;  // with trailing delimiter; empty when none was found
    QString Version; // such as 0.74-3; may be empty
};
// Looks for DOSBox: folders dosbox-* below progPath holding the program (version from the
// folder name), else the folder of the program on PATH with the version from the newest
// dosbox-*.conf in locPath + DosBoxConfigSubFolder(), else from "dosbox -version".
TDosBoxInstall FindDosBox(const QString& progPath, const QString& locPath);

// Writes a start-up shortcut (an XDG autostart entry on Linux). 0 on success, negative on failure.
int WriteShortcut(const QString& linkFile, const QString& target, const QString& arguments,
                  const QString& workFolder, const QString& description);
// Reads the values of a start-up shortcut; false when it cannot be read.
bool ReadShortcut(const QString& linkFile, QString& target, QString& arguments,
                  QString& workFolder, QString& description);

// Moves a folder to the trash; 0 on success, negative on failure.
int MoveToTrash(const QString& folder);

// The folder in which the desktop mounts network shares (gvfs below the user's runtime folder
// on Linux), without trailing delimiter; empty when the system has none.
QString NetworkFolder();

// The icon the desktop shows for a file of this kind; a null icon when there is none.
// Needs a QGuiApplication; with a QApplication the style's generic icons serve as fallback.
QIcon FileTypeIcon(const QString& fileName);
// The mime type name FileTypeIcon looks up for the file (DOS programs and batch files count as
// application/x-executable).
QString FileTypeMimeName(const QString& fileName);

// The executable of the desktop's default application for plain text files; empty when none.
QString DefaultTextEditor();

// Windows primary-language number of the user's keyboard / system locale (7 German, 9 English …).
int KeyboardPrimaryLanguage();
// Windows primary-language number of a language; 0 when there is none.
int WindowsPrimaryLanguage(QLocale::Language language);

} // namespace Platform
