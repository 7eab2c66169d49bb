#pragma once
// What a start does besides showing the main window: the command-line answers that need no
// display (--help, --version, --list, a command line not understood), starting one entry
// without the window (--run), and the requests a second start hands to the running Tarvik.
#include "launcher/Launcher.h"
#include "support/CommandLine.h"
#include "ui/SingleInstance.h"

#include <QTextStream>

class TfrmMain;

// Answers Help, Version, List and Error: the text goes to out (to err for Error and for a
// catalogue file that does not exist) and the result is the program's exit code. Needs the application object and the language set up.
int RunConsoleCommand(const TCommandLine& commandLine, QTextStream& out, QTextStream& err);

// The lines of --list for a catalogue file: the name (ListedName), a tab, the category as
// stored (ListedName; empty for the default category, whatever the language).
QStringList EntryListLines(const QString& catalogueFile);

// Loads the catalogue the command line names and starts the entry of --run through the
// launcher; the exit code as RunEntryByName gives it (1, the UI told, when the catalogue file
// does not exist).
int RunWithoutWindow(const TCommandLine& commandLine, TLauncherUi& ui, TProcessStarter& starter);

// The answer of the running main window to a second start: Activate raises the window; Run
// starts the entry as the Run command does, after the answer has gone (questions may come
// up). An unknown name is refused with the message, which the window shows as well.
TInstanceReply AnswerInstanceRequest(TfrmMain& window, const TInstanceRequest& request);
