#pragma once
// The catalogue file: global settings, window placement and all entries in one INI file, and
// the folders the program derives at start.
#include "catalogue/AppSettings.h"

#include <QString>
#include <QStringList>

// The main window's designed client size, its placement when the file holds none.
inline constexpr int DefaultWindowWidth = 554;
inline constexpr int DefaultWindowHeight = 390;
inline constexpr int DefaultWindowPos = 50;

// Entry sections beyond this count are ignored: a damaged AppCount must not hang the program
// or exhaust memory.
inline constexpr qint32 MaxAppCount = 100000;

struct TWindowPlacement {
    qint32 Left = DefaultWindowPos;
    qint32 Top = DefaultWindowPos;
    qint32 Height = DefaultWindowHeight;
    qint32 Width = DefaultWindowWidth;
    // The list's view style: 0 large icons, 1 small icons, 2 list, 3 details.
    qint32 ViewStyle = 0;
};

// Folders derived at start, each ending with a delimiter, and the catalogue file's name.
struct TProgramFolders {
    QString AppDataPath; // the user's application-data folder
    QString UserPath;    // the user's documents folder
    QString ProgPath;    // the system's program-files folder
    QString LocPath;     // the user's local application-data folder
    QString IniName;     // full name of the catalogue file
};

// The folders of this system, and the catalogue file named by the command line parameters
// (without the program name) or the default one.
TProgramFolders GetProgramFolders(const QStringList& params);

// The catalogue file: AppDataPath + ProgramName + ".ini", or the file named by the last
// /ini:<file> (or an abbreviation such as -i:<file>) parameter.
QString GetIniName(const QStringList& params, const QString& appDataPath);

// Everything the catalogue file holds, as the main window keeps it.
struct TCatalogue {
    TProgramFolders Folders;
    TBasicSettings BasicSettings;
    TWindowPlacement Placement;
    QString CurApp;
    TAppList Apps;
};

// Reads the catalogue file named in catalogue.Folders.IniName (or the file of the same name in
// the program folder when that one is missing), with the first-run defaults. Never fails: what
// cannot be read takes its default. LocPath gains the DOSBox subfolder when the DOSBox folder
// exists.
void LoadSettings(TCatalogue& catalogue, const TDefaultPictures* defaults);

// Writes the global settings, the placement, the current entry and all entries into IniName,
// keeping every other section and key. Raises EFileError when the file cannot be written;
// the previous file then stays whole.
void SaveSettings(const TCatalogue& catalogue);

// Completes the text editor setting with the desktop's editor for plain text, unless it
// already names an existing file.
void FindTextEditor(QString& editor);

// The default DOS code page for the user's keyboard language.
qint32 DetectCodePage();
// The DOS code page for a Windows primary-language number.
qint32 CodePageForLanguage(int primaryLanguage);

// "#" wrapping keeps leading and trailing blanks and quotes through the INI trimming.
QString WrapHash(const QString& value);
QString UnwrapHash(const QString& value);

// Section name of the n-th entry (1-based): App001 … App999, App1000 …
QString AppSectionName(qint32 number);
