#pragma once
// Finding the DOSBox installed on this system by probing: program folders dosbox-* below the
// program-files folder, then the program on PATH. Each step, and each source of the version,
// is usable on its own.
#include <QByteArray>
#include <QString>

class QProcess;

// The files DOSBox keeps for the user: its primary configuration and the key mapper and
// language files that configuration names (relative names taken from its folder).
struct TDosBoxUserFiles {
    QString ConfFile;   // empty when there is none
    QString MapperFile;
    QString LangFile;   // empty when the configuration names none
};

// A DOSBox installation found on this system.
struct TDosBoxInstall {
    QString Folder;  // with trailing delimiter; empty when none was found
    QString Version; // such as 0.74-3; may be empty

    // The program in Folder.
    QString Program() const;
    // Has DOSBox write its primary configuration where it keeps it, without a window, and
    // returns the files it names; nothing is written when the configuration exists already.
    // ConfFile is empty when the program failed, did not end within a few seconds or named no
    // existing file.
    TDosBoxUserFiles CreatePrimaryConfig() const;
};

// Looks for DOSBox: FindDosBoxInFolders(progPath), else FindDosBoxOnPath(locPath).
TDosBoxInstall FindDosBox(const QString& progPath, const QString& locPath);

// The first folder dosbox-* below progPath (by name, ignoring case) that holds the program
// (Platform::DosBoxExeName()); the version is the folder name after its first "-". Nothing
// found when progPath is empty or no such folder holds the program.
TDosBoxInstall FindDosBoxInFolders(const QString& progPath);
// The folder of the program on PATH (dosbox, else dosbox-x, else dosbox-staging); the version from the newest dosbox-*.conf in
// locPath + Platform::DosBoxConfigSubFolder() (locPath may be empty: no such look-up), else
// from the program's answer to -version. Nothing found when the program is not on PATH.
TDosBoxInstall FindDosBoxOnPath(const QString& locPath);

// The version part of the newest (by modification time) dosbox-<version>.conf in the folder;
// empty when there is none.
QString DosBoxVersionFromConfigFiles(const QString& folder);
// Runs the program with -version (no window, no sound, no input) and reads its answer with
// ParseDosBoxVersion; empty when it does not start or does not end within a few seconds.
QString QueryDosBoxVersion(const QString& program);
// The files a DOSBox configuration names: MapperFile from [sdl] mapperfile (the version's
// default name mapper-<version>.map when empty, the version taken from the file name
// dosbox-<version>.conf); LangFile from [dosbox] language, else the file
// <language>-<version>.lang beside the configuration when it exists (language as "german").
// Relative names are taken from the configuration's folder.
TDosBoxUserFiles DosBoxUserFiles(const QString& confFile, const QString& language);

// A file that exists and can be run.
bool IsExecutableFile(const QString& fileName);
// Sets proc up to run DOSBox without a window, a sound device or input (the channels are left
// to the caller).
void MakeHeadless(QProcess& proc);

// The version in a -version answer: the word after "version" on the first non-empty line
// ("DOSBox version 0.74-3, copyright ..." gives 0.74-3); empty when that line has none.
QString ParseDosBoxVersion(const QByteArray& output);
