#pragma once
// The program's name, version and copyright: read once at start for the main window's title,
// the about box and the start-up shortcut's description. The values are compiled in from the
// project version; other files carry none here.
#include <QString>

struct TFileVersionInfo {
    QString Company;      // "CompanyName"
    QString Description;  // "FileDescription"
    QString Version;      // "FileVersion", such as 1.7.7.0
    QString InternalName; // "InternalName"
    QString Copyright;    // "LegalCopyright"
    QString Comments;     // "Comments"; after InitVersion the display version text
};

// The program file's version information, filled by InitVersion.
TFileVersionInfo& ProgramInfo();

// True when the file carries version information (here only the program file itself does);
// fills all six fields, cleared first, with trailing blanks removed.
bool ReadFileVersionInfo(const QString& fileName, TFileVersionInfo& info);
// The file's version number without its last component (1.7.7.0 gives 1.7.7), or defaultText
// when the file carries no version information.
QString GetFileVersionText(const QString& fileName, const QString& defaultText);
// The translated word "Version", a blank and ProgramInfo's version number cut to the given
// number of components (at least one); the program file's version, else defaultText, when
// ProgramInfo has none.
QString MakeVersionText(int components, const QString& defaultText);

struct TVersionTexts {
    QString NameWithVersion; // such as "Tarvik (Version 1.7.7)"
};
// Fills ProgramInfo from the program file, falling back to name, fallbackVersion and
// fallbackCopyright for a file without version information, and builds the text. The version
// text is built once, in the language active at the time.
TVersionTexts InitVersion(const QString& name, const QString& fallbackVersion,
                          const QString& fallbackCopyright, int components);
// The program file's date in the short date form of the active language (LanguageLocale), as
// it is at the time of asking: the about box follows a language switch.
QString ProgramDateText();
