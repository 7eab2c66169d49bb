#pragma once
// Desktop launchers of catalogue entries: "Create desktop launcher" writes one that starts the
// entry with "tarvik --run <name>", and renaming or removing the entry updates or removes it.
#include "catalogue/AppSettings.h"
#include "platform/Platform.h"

#include <QString>

// The id (file name) of an entry's launcher: "tarvik-", the name in lower-case ASCII letters
// and digits, and a hash of the catalogue's full path and the exact name, so that entries of
// two catalogues, or names differing in letter case or other letters, never share one.
QString EntryLauncherId(const QString& catalogueFile, const QString& name);

// The program a launcher starts: "tarvik" when that name on PATH is this very program (an
// installed Tarvik), else this program's full path.
QString LauncherProgram();

// The launcher of an entry: its name, its description as comment, its picture as icon (the
// window side paints it, ui/LauncherIcon.h), and the
// command program [--ini <catalogue>] --run <name>; the --ini option is given when the
// catalogue is not the one program opens by default.
Platform::TDesktopLauncher EntryLauncher(const TDosBoxApp& app, const Platform::TLauncherIcon& icon,
                                         const QString& catalogueFile, const QString& program);

// Writes the entry's launcher with its picture as icon; returns its file. Raises EFileError.
QString CreateEntryLauncher(const TDosBoxApp& app, const Platform::TLauncherIcon& icon,
                            const QString& catalogueFile);
bool HasEntryLauncher(const QString& catalogueFile, const QString& name);
// After an entry was edited: when the entry had a launcher under its old name, it is written
// again for the entry as it is now (under the new name). Raises EFileError.
void UpdateEntryLauncher(const QString& catalogueFile, const QString& oldName,
                         const TDosBoxApp& app, const Platform::TLauncherIcon& icon);
// After an entry was removed: its launcher goes, unless a remaining entry has the same name.
void RemoveEntryLauncher(const QString& catalogueFile, const QString& name,
                         const TAppList& remaining);
