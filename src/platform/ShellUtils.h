#pragma once
// Known folders, start-up shortcuts and deleting folders (to the trash or for good): the
// program's names for the facilities of the platform layer. Implemented per system beside the
// facility they use (posix/Folders.cpp, Autostart.cpp, Trash.cpp).
#include <QString>
#include <QStringList>

class QWidget;

// Application-data folder, documents folder, program-files folder, each ending with a delimiter.
// The first is GetAppDataPath(AppSubFolder(), create) of the path utilities.
QStringList GetProgramPaths(bool create);

// Writes a start-up shortcut; returns 0 on success, negative on failure.
int CreateShellLink(const QString& linkFile, const QString& target, const QString& arguments,
                    const QString& workFolder, const QString& description, bool runAsAdmin);

struct TShellLinkInfo {
    QString Target;
    QString Arguments;
    QString WorkFolder;
    QString Description;
};
// False when the shortcut cannot be read.
bool ReadShellLink(const QString& linkFile, TShellLinkInfo& info);

// Deletes a folder to the trash (allowUndo) or for good; 0 or positive on success.
int RecycleDirectory(QWidget* owner, const QString& folder, const QString& title, bool allowUndo,
                     bool silent);

// What DeleteTree did.
struct TDeleteCount {
    int Dirs = 0;   // folders removed (links to folders included)
    int Files = 0;  // files deleted
    int Errors = 0; // files or folders that could not be removed
};

// Deletes everything in the folder Root (Sub empty) or Root/Sub, and the folder itself when
// Sub is not empty or DeleteRoot is set, counting into Count. Read-only files are deleted
// too. A link is removed as a link: nothing outside the folder is touched. A folder that
// still holds an undeleted file is left in place without an error of its own.
void DeleteTree(const QString& Root, const QString& Sub, bool DeleteRoot, TDeleteCount& Count);
