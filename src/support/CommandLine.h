#pragma once
// The program's command line: the usual long options (--help, --version, --ini FILE,
// --lang CODE, --portable, --run NAME, --list) beside the older forms (/ini:<file>,
// /lang:<code>, /portable, with "/" or "-" and abbreviated), which keep working. Parsing needs
// no application object, so that --help, --version and --list can be answered without a
// display.
#include <QString>
#include <QStringList>

// What the program does after parsing.
enum class TStartAction {
    Window,  // show the main window (or hand the start to the Tarvik already running)
    Help,    // print the usage, exit 0
    Version, // print the version, exit 0
    List,    // print the entries, exit 0
    Run,     // start one entry without the main window
    Error,   // print the usage to stderr, exit 2
};

// The exit code of a command line the program does not understand.
inline constexpr int UsageExitCode = 2;

struct TCommandLine {
    TStartAction Action = TStartAction::Window;
    // The entry of --run.
    QString RunName;
    // The catalogue and language options in their older form ("/ini:<file>", "/lang:<code>",
    // "/portable"), in command-line order: what the catalogue and language set-up read.
    QStringList Params;
    // Qt's own options (-platform, -style …), left for the application object.
    QStringList QtOptions;
    // For Error: what was wrong, and the argument concerned.
    enum class TError { None, UnknownOption, MissingValue, ListWithRun };
    TError Error = TError::None;
    QString BadArgument;
};

// Parses the arguments without the program name.
TCommandLine ParseCommandLine(const QStringList& args);

// The usage text (--help), in the current language.
QString UsageText();
// "tarvik 1.7.7".
QString VersionText();
// One line saying what was wrong with the command line, in the current language.
QString CommandLineErrorText(const TCommandLine& commandLine);
// Whether Qt's own options choose where windows go (-platform, -display).
bool ChoosesDisplay(const TCommandLine& commandLine);
// One line saying that the window and --run need a display, in the current language.
QString NoDisplayText();

// A name as --list prints it: one line, a backslash, tab, line feed and carriage return
// written as \\, \t, \n and \r. --run accepts a name in this form as well.
QString ListedName(const QString& name);
