#pragma once
// What a game's folder tells of the entry that starts it: the name, the folder that becomes
// drive C:, the program, the CD images, a manual and an icon. Dropped files and folders and the
// folder import ask here; the user checks the result before anything is added. No widgets.
#include <QString>
#include <QStringList>

#include <atomic>

struct TGameGuess {
    enum TResult {
        grFound,
        grNotDosFiles,   // something that is neither a folder nor a DOS program or CD image
        grSeveralFolders, // more than one folder, or a folder with files beside it
        grNoProgram,      // a folder without any DOS program or CD image
        grUnreadable,     // a folder that cannot be read
        grCancelled,
    };
    TResult Result = grNotDosFiles;
    QString Name;
    QString Folder;       // drive C:, with a trailing delimiter
    QString Program;      // below Folder, as DOS reads it (SUB\PLAY.EXE); may be empty with images
    QStringList CdImages; // full paths
    QString Manual;       // full path or empty
    QString Icon;         // full path or empty
    // The folder holds more than a scan looks at: what was found may not be all there is.
    bool Incomplete = false;

    bool Found() const { return Result == grFound; }
};

// A scan looks at most at this many files and folders, and this many levels deep: a folder
// of tens of thousands of files must not hold up the window.
inline constexpr int GuessMaxEntries = 5000;
inline constexpr int GuessMaxDepth = 3;

// The name a folder suggests. A folder name with blanks was written as a title: it is kept as
// it is, its blanks tidied. In one without blanks underscores and dots become blanks, words in
// one letter case get a capital first letter (also after a hyphen), Roman numerals stay
// capitals, mixed case stays as it is.
QString GameNameFromFolder(const QString& folderName);

// The program to start among programs (paths below the game folder, "/" separated): one
// whose name is closest to the folder's; installers only when nothing else is there; at equal
// closeness .exe before .com before .bat, the upper levels first. Empty for no programs.
QString ChooseProgram(const QStringList& programs, const QString& folderName);

// Looks through one game folder. cancel, when given, is checked now and then.
TGameGuess GuessGameFolder(const QString& folder, const std::atomic<bool>* cancel = nullptr);

// What dropped paths tell: one folder is looked through as a game folder; DOS programs
// (.exe, .com, .bat) and CD images (.iso, .cue) are taken as they are, their folder looked
// through for the rest.
TGameGuess GuessGame(const QStringList& paths, const std::atomic<bool>* cancel = nullptr);

// Whether a file name is a DOS program or a CD image.
bool IsDosProgramFile(const QString& fileName);
bool IsCdImageFile(const QString& fileName);

// The subfolders of a folder whose subfolders are games, in name order; links to folders are
// left out (a link back to a parent would list it again), and listed in links when given.
QStringList GameSubfolders(const QString& folder, QStringList* links = nullptr);
