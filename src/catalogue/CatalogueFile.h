#pragma once
// The catalogue file: global settings, window placement and all entries in one INI file, and
// the folders the program derives at start.
#include "catalogue/Catalogue.h"

class TIniDocument;
struct TLoadedCatalogueFile;

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Entry sections numbered beyond this cannot be read: a file made up of empty sections must
// not hang the program or exhaust memory.
inline constexpr qint32 MaxAppCount = 100000;

// The folders of this system, and the catalogue file named by the command line parameters
// (without the program name) or the default one.
TProgramFolders GetProgramFolders(const QStringList& params);

// The catalogue file: AppDataPath + ProgramName + ".ini", or the file named by the last
// /ini:<file> (or an abbreviation such as -i:<file>) parameter.
QString GetIniName(const QStringList& params, const QString& appDataPath);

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
// ("<file>.damaged", "<file>.damaged-2" …) before it can be written over. Each entry gets an
// Id: one read without an Id, or with one an earlier entry has, gets a new one and counts as
// changed, so that the next save keeps it.
void LoadSettings(TCatalogue& catalogue);

// When the catalogue file reads as damaged, as LoadSettings would find it now: the message
// LoadSettings would give, naming the copy of the file as it is, which is kept now (or one kept
// before with the same bytes, which LoadSettings then names too). Empty for a sound file, a
// missing one and one that cannot be read.
QString CatalogueDamage(const QString& fileName);

// Writes the global settings, the placement, the current entry and all entries into IniName,
// keeping every other section and key, but for the entry sections past the entries (and
// repeated ones) and the lines that LoadSettings reported as damaged. Into the document it
// read or last wrote (while the file is as it was then), only the entries that changed since
// are written; every entry counts as unchanged afterwards. Raises EFileError when the file
// cannot be written; the previous file then stays whole, and the changes stay to be written.
void SaveSettings(TCatalogue& catalogue);

// Completes the text editor setting with the desktop's editor for plain text, unless it
// already names an existing file.
void FindTextEditor(QString& editor);

// "#" wrapping keeps leading and trailing blanks and quotes through the INI trimming.
QString WrapHash(const QString& value);
QString UnwrapHash(const QString& value);

// Section name of the n-th entry (1-based): App001 … App999, App1000 …
QString AppSectionName(qint32 number);
