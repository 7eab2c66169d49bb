#pragma once
// Known folders, start-up shortcuts and deleting folders to the trash, through the platform
// layer.
#include <QString>
#include <QStringList>

class QWidget;

// Special folder numbers used by the program.
enum TShellFolderId : int {
    sfDocuments = 5,
    sfStartup = 7,
    sfRoamingAppData = 26,
    sfProgramFiles = 38,
};

// File-system path of a special folder without trailing delimiter; empty when there is none.
QString GetShellFolder(int id);
// The roaming application-data folder with a trailing delimiter, followed by subfolder;
// created with its parents when asked; ProgramPath() when it cannot be had.
QString GetAppDataPath(const QString& subfolder, bool create);
// Application-data folder, documents folder, program-files folder, each ending with a delimiter.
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
