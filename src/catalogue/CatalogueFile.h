#pragma once
// The catalogue file: global settings, window placement and all entries in one INI file, and
// the folders the program derives at start.
#include "catalogue/AppSettings.h"

class TIniDocument;
struct TLoadedCatalogueFile;

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The main window's designed client size, its placement when the file holds none.
inline constexpr int DefaultWindowWidth = 554;
inline constexpr int DefaultWindowHeight = 390;
inline constexpr int DefaultWindowPos = 50;

// Entry sections numbered beyond this cannot be read: a file made up of empty sections must
// not hang the program or exhaust memory.
inline constexpr qint32 MaxAppCount = 100000;

struct TWindowPlacement {
    qint32 Left = DefaultWindowPos;
    qint32 Top = DefaultWindowPos;
    qint32 Height = DefaultWindowHeight;
    qint32 Width = DefaultWindowWidth;
    // The list's view style: 0 large icons, 1 small icons, 2 list, 3 details.
    qint32 ViewStyle = 0;
    // The list's order: a details column (0 the name), or -1 for the catalogue's own order.
    qint32 SortColumn = -1;
    bool SortDescending = false;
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

// The manual window's placement, kept in the catalogue file's [HtmlManual] section. A key
// that is missing or holds no number has no value.
struct TManualPlacement {
    std::optional<qint32> Left;
    std::optional<qint32> Top;
    std::optional<qint32> Width;
    std::optional<qint32> Height;
    std::optional<qint32> State;
    // Set by the window when it hands its placement over for the last save: SaveSettings then
    // writes the keys that have a value. LoadSettings leaves it unset.
    bool Write = false;
};

// Everything the catalogue file holds, as the main window keeps it.
struct TCatalogue {
    TProgramFolders Folders;
    TBasicSettings BasicSettings;
    TWindowPlacement Placement;
    QString CurApp;
    TAppList Apps;
    // What LoadSettings found wrong with the file, as one message for the user (in the current
    // language); empty for a sound or missing file.
    QString LoadMessage;
    TManualPlacement Manual;
    // The file as LoadSettings read it or SaveSettings last wrote it: the next save writes from
    // it, and reads the file again only when the file changed on disk since.
    std::shared_ptr<TLoadedCatalogueFile> Loaded;
};

// The entry sections of a catalogue file, App001 … as AppSectionName names them: those the
// entries come from, in entry order, and what is wrong with them. The entries are the
// sections numbered up to AppCount; when AppCount is missing (while there are entry
// sections), not a number or negative, they are all the entry sections there are. Sections
// numbered past AppCount are what removed entries left behind.
struct TEntrySections {
    QStringList Sections;
    // AppCount is missing, not a number, negative or larger than the sections it counts.
    bool CountWrong = false;
    // Counted sections that cannot be read: a repeated section (the first one hides it), a
    // number beyond MaxAppCount, or neither name nor folder (what is left of a damaged entry;
    // an entry saved blank holds both keys, empty).
    int Unreadable = 0;

    bool Damaged() const { return CountWrong || Unreadable > 0; }
};
TEntrySections FindEntrySections(const TIniDocument& ini);

// The number of an entry section named as AppSectionName names it (case ignored); 0 for every
// other section, "App1" and "App0001" among them.
qint64 EntrySectionNumber(const QString& section);

// Reads the catalogue file named in catalogue.Folders.IniName (or the file of the same name in
// the program folder when that one is missing), with the first-run defaults. Never fails: what
// cannot be read takes its default. LocPath gains the DOSBox subfolder when the DOSBox folder
// exists. First removes the temporary files that interrupted saves left beside IniName.
// A file that cannot be read, holds text that is no INI text or entry sections that do not
// add up (see TEntrySections) is reported in LoadMessage, and kept as it is beside itself
// ("<file>.damaged", "<file>.damaged-2" …) before it can be written over.
void LoadSettings(TCatalogue& catalogue, const TDefaultPictures* defaults);

// Writes the global settings, the placement, the current entry and all entries into IniName,
// keeping every other section and key, but for the entry sections past the entries (and
// repeated ones) and the lines that LoadSettings reported as damaged. Raises EFileError when
// the file cannot be written; the previous file then stays whole.
void SaveSettings(const TCatalogue& catalogue);

// Completes the text editor setting with the desktop's editor for plain text, unless it
// already names an existing file.
void FindTextEditor(QString& editor);

// "#" wrapping keeps leading and trailing blanks and quotes through the INI trimming.
QString WrapHash(const QString& value);
QString UnwrapHash(const QString& value);

// Section name of the n-th entry (1-based): App001 … App999, App1000 …
QString AppSectionName(qint32 number);
