// Process start: the program and its arguments handed over as a list, no shell, the working
// folder, the messages that name what failed, and the text editor started in a terminal when
// it needs one.
#include "launcher/ProcessStart.h"
#include "support/StringUtils.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace TestEnv;

namespace {

// A program that writes its arguments, one a line, into args.txt of its current folder.
QString MakeArgsProgram(const QString& folder)
{
    // The file name and its folder both contain a blank, so a start that split the program path on
    // blanks would fail to find it.
    const QString program = folder + QStringLiteral("/my prog.sh");
    // The script uses relative names, so args.txt lands in whatever folder the process was started
    // in. printf prints each argument on its own line, empty ones as empty lines. Writing to
    // args.tmp first and then moving it means a poll for args.txt never sees a half-written file.
    WriteExecutable(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.tmp && mv args.tmp args.txt\n");
    return program;
}

// A program that writes its arguments, one a line, into the file named, renamed into place
// when complete; it needs nothing from PATH.
void MakeRecorderScript(const QString& program, const QString& outFile)
{
    // The path is embedded in the script text between single quotes, which keeps the blanks of the
    // sandbox paths as part of one word.
    const QByteArray out = QFile::encodeName(outFile);
    // mv is called by absolute path because editorInTerminal narrows PATH to a single test folder.
    QVERIFY(WriteExecutable(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out
                                         + ".tmp'\nexec /bin/mv '" + out + ".tmp' '" + out
                                         + "'\n"));
}

// Waits, within a bound, for a recorder's output.
QStringList WaitForLines(const QString& file)
{
    // qWaitFor keeps processing events while it polls, for up to 20000 ms. On timeout, the marker
    // list makes the QCOMPARE failure show that nothing arrived, rather than showing an empty
    // list.
    if (!QTest::qWaitFor([&] { return QFile::exists(file); }, 20000))
        return {QStringLiteral("<no output>")};
    QString text = QString::fromUtf8(ReadFile(file));
    // printf ends the last argument with a newline, so it is chopped before splitting. Example:
    // arguments "a" and "" give "a\n\n", which chops to "a\n" and splits to ["a", ""], so a
    // trailing empty argument survives.
    text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace

// Qt Test calls initTestCase once before all slots and cleanupTestCase once after them. Each slot
// with a _data companion runs once per row that the companion adds.
class TProcessStartTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void splitCommandLine_data();
    void splitCommandLine();
    void argumentsReachTheProgramUnchanged();
    void emptyWorkFolderIsCurrentFolder();
    void failuresNameProgramAndFolder_data();
    void failuresNameProgramAndFolder();
    void editorInTerminal_data();
    void editorInTerminal();

private:
    // Holds every test file of the run and is deleted with the test object.
    QTemporaryDir FDir;
    QString FProgram;
    // The editors' desktop entries live in this home from the first look-up on: the desktop's
    // list of applications is read once per process.
    std::unique_ptr<TSandboxHome> FHome;
    std::unique_ptr<TEnvVar> FDataDirs;
    std::unique_ptr<TEnvVar> FConfigDirs;
    std::unique_ptr<TEnvVar> FSettingsBackend;
    QString FTerminalEditor;
    QString FGraphicalEditor;
};

void TProcessStartTest::initTestCase()
{
    // The program lives in "with blank", so both the folder and the file name of the path handed
    // over have blanks.
    QVERIFY(FDir.isValid());
    QVERIFY(QDir(FDir.path()).mkpath(QStringLiteral("with blank")));
    FProgram = MakeArgsProgram(FDir.path() + QStringLiteral("/with blank"));

    FHome = std::make_unique<TSandboxHome>();
    // home is joined below without a separator, so it is taken to end in one.
    const QString home = FHome->home();
    // Only the sandbox's applications count, not the ones installed on this machine.
    FDataDirs = std::make_unique<TEnvVar>("XDG_DATA_DIRS", home + QStringLiteral("system-data"));
    FConfigDirs = std::make_unique<TEnvVar>("XDG_CONFIG_DIRS", home + QStringLiteral("system-config"));
    // This GLib variable keeps desktop settings in memory, so nothing from the machine's settings
    // is read or written.
    FSettingsBackend = std::make_unique<TEnvVar>("GSETTINGS_BACKEND", QStringLiteral("memory"));
    FTerminalEditor = home + QStringLiteral("editors/term edit");
    FGraphicalEditor = home + QStringLiteral("editors/window edit");
    // Both editors record into the same editor.out, so editorInTerminal deletes it before each
    // row.
    MakeRecorderScript(FTerminalEditor, home + QStringLiteral("editor.out"));
    MakeRecorderScript(FGraphicalEditor, home + QStringLiteral("editor.out"));
    const QString apps = home + QStringLiteral(".local/share/applications/");
    // The Exec path is quoted because it contains a blank. %F is the desktop-entry placeholder for
    // the files to open. Terminal=true marks this editor as one that needs a terminal.
    QVERIFY(WriteFile(apps + QStringLiteral("term-edit.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Term Edit\nExec=\""
                          + FTerminalEditor.toUtf8() + "\" %F\nTerminal=true\n"
                          "MimeType=text/plain;\n"));
    // This entry has no Terminal key, which makes it the editor that opens a window of its own.
    QVERIFY(WriteFile(apps + QStringLiteral("window-edit.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Window Edit\nExec=\""
                          + FGraphicalEditor.toUtf8() + "\" %F\nMimeType=text/plain;\n"));
}

void TProcessStartTest::cleanupTestCase()
{
    // The resets run in the reverse order of creation, with the home released last.
    FSettingsBackend.reset();
    FConfigDirs.reset();
    FDataDirs.reset();
    FHome.reset();
}

// The rows pin down these rules: blanks and tabs separate words, double quotes group text and are
// dropped, a doubled quote inside quotes yields one quote, "" yields an empty argument, quoted
// text joins the unquoted text next to it, and an unclosed quote runs to the end.
void TProcessStartTest::splitCommandLine_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("blanks only") << "   " << QStringList();
    QTest::newRow("plain") << "dosbox -conf a.conf" << QStringList({"dosbox", "-conf", "a.conf"});
    QTest::newRow("runs of blanks and tabs")
        << "  dosbox \t -noconsole  " << QStringList({"dosbox", "-noconsole"});
    QTest::newRow("quoted program with blank")
        << "\"/opt/DOS Box/dosbox\" -conf \"/a b/tarvik.conf\""
        << QStringList({"/opt/DOS Box/dosbox", "-conf", "/a b/tarvik.conf"});
    QTest::newRow("doubled quote inside quotes")
        << "prog \"say \"\"hi\"\" now\"" << QStringList({"prog", "say \"hi\" now"});
    QTest::newRow("empty quoted argument") << "prog \"\" x" << QStringList({"prog", "", "x"});
    QTest::newRow("quotes inside a word group")
        << "prog a\"b c\"d" << QStringList({"prog", "ab cd"});
    QTest::newRow("unclosed quote runs to the end")
        << "prog \"a b" << QStringList({"prog", "a b"});
    QTest::newRow("keyboard command")
        << "dosbox -c \"KEYB GR\"" << QStringList({"dosbox", "-c", "KEYB GR"});
}

void TProcessStartTest::splitCommandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, args);
    QCOMPARE(SplitCommandLine(commandLine), args);
}

void TProcessStartTest::argumentsReachTheProgramUnchanged()
{
    // Shell characters, quotes, tabs and empty arguments reach the program as they stand, and
    // it runs in the working folder, whose name has a double quote and a tab.
    const QString work = FDir.path() + QStringLiteral("/work \"dir\"\there");
    QVERIFY(QDir().mkpath(work));
    // A shell would expand $HOME and *, end a command at ;, and drop the empty argument. Each of
    // these must come back as a line of its own.
    const QStringList args{"a b", "$HOME;x", "q\"q", "", "*", "tab\there", "\"", "%PATH%"};
    // A failed start throws EProcessError, as failuresNameProgramAndFolder shows, so a returned
    // pid is only checked for being positive.
    const qint64 pid = StartProcess({FProgram, args}, work);
    QVERIFY(pid > 0);
    QCOMPARE(WaitForLines(work + QStringLiteral("/args.txt")), args);
}

void TProcessStartTest::emptyWorkFolderIsCurrentFolder()
{
    const QString work = FDir.path() + QStringLiteral("/current");
    QVERIFY(QDir().mkpath(work));
    // The current folder is changed only around the call and is restored on both the normal and
    // the throwing path. The wait comes after the restore, so the child must have taken the folder
    // at start.
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    try {
        StartProcess({FProgram, {QStringLiteral("here")}}, QString());
    } catch (...) {
        QDir::setCurrent(saved);
        throw;
    }
    QDir::setCurrent(saved);
    QCOMPARE(WaitForLines(work + QStringLiteral("/args.txt")), QStringList({"here"}));
}

void TProcessStartTest::failuresNameProgramAndFolder_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("workFolder"); // empty: the current folder
    QTest::addColumn<QString>("reason");     // the system's text, after the failed call's name
    const QString missing = FDir.path() + QStringLiteral("/no such program");
    const QString notRunnable = FDir.path() + QStringLiteral("/not runnable");
    // The file is written without being made executable, which is what yields "Permission denied".
    WriteFile(notRunnable, "text");
    QTest::newRow("missing program")
        << missing << FDir.path() << "No such file or directory";
    QTest::newRow("program that cannot be run")
        << notRunnable << QString() << "Permission denied";
    // This gives the same system text as a missing program, so only the folder named in the
    // message tells the two cases apart.
    QTest::newRow("missing work folder")
        << FProgram << FDir.path() + "/no such folder" << "No such file or directory";
}

void TProcessStartTest::failuresNameProgramAndFolder()
{
    QFETCH(QString, program);
    QFETCH(QString, workFolder);
    QFETCH(QString, reason);
    try {
        StartProcess({program, {QStringLiteral("x")}}, workFolder);
        QFAIL("no EProcessError");
    } catch (const EProcessError& e) {
        // An empty work folder must be reported as the actual current path, not left blank.
        const QString folder = workFolder.isEmpty() ? QDir::currentPath() : workFolder;
        const QString head = QStringLiteral("The program \"%1\" could not be started in the "
                                            "folder \"%2\":\n")
                                 .arg(program, folder);
        // Only the head and the tail are fixed. The failed call's name in between may vary.
        QVERIFY2(e.Message().startsWith(head) && e.Message().endsWith(QStringLiteral(": ") + reason),
                 qPrintable(e.Message()));
    }
}

void TProcessStartTest::editorInTerminal_data()
{
    QTest::addColumn<bool>("terminalEditor");
    QTest::addColumn<QString>("terminal"); // the program on PATH; empty: none
    QTest::addColumn<QString>("named");    // $TERMINAL
    QTest::addColumn<QStringList>("started"); // what the terminal or editor got; empty: refused
    QTest::newRow("graphical editor: started itself") << false << "x-terminal-emulator" << ""
                                                      << QStringList({"<file>"});
    // The row names say which launcher is used. The x-terminal-emulator and $TERMINAL rows expect
    // -e before the editor, while the xdg-terminal-exec row expects the editor and file as they
    // are.
    QTest::newRow("terminal editor in Debian's terminal")
        << true << "x-terminal-emulator" << "" << QStringList({"-e", "<editor>", "<file>"});
    QTest::newRow("terminal editor through xdg-terminal-exec")
        << true << "xdg-terminal-exec" << "" << QStringList({"<editor>", "<file>"});
    QTest::newRow("terminal editor in the terminal the desktop names")
        << true << "" << "my-term" << QStringList({"-e", "<editor>", "<file>"});
    QTest::newRow("terminal editor without a terminal: refused") << true << "" << ""
                                                                << QStringList();
}

void TProcessStartTest::editorInTerminal()
{
    QFETCH(bool, terminalEditor);
    QFETCH(QString, terminal);
    QFETCH(QString, named);
    QFETCH(QStringList, started);
    const QString bin = FHome->home() + QStringLiteral("bin-") + QTest::currentDataTag() + u'/';
    QVERIFY(QDir().mkpath(bin));
    const QString out = FHome->home() + QStringLiteral("started.out");
    // Outputs of earlier rows are removed so that WaitForLines cannot pick them up.
    QFile::remove(out);
    QFile::remove(FHome->home() + QStringLiteral("editor.out"));
    if (!terminal.isEmpty())
        MakeRecorderScript(bin + terminal, out);
    if (!named.isEmpty())
        MakeRecorderScript(bin + named, out);
    TEnvVar path("PATH", bin);
    TEnvVar terminalName("TERMINAL", named);

    const QString editor = terminalEditor ? FTerminalEditor : FGraphicalEditor;
    // The blank and the double quotes in the file name must reach the editor as one argument.
    const QString file = FHome->home() + QStringLiteral("my \"notes\".txt");
    if (started.isEmpty()) {
        try {
            StartEditor(editor, file);
            QFAIL("no EProcessError");
        } catch (const EProcessError& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("The text editor \"%1\" runs in a terminal, and no terminal "
                                    "program was found. Install one, or choose a text editor "
                                    "with a window of its own in the global settings.")
                         .arg(editor));
        }
        // A refused start must not run the editor at all.
        QVERIFY(!QFile::exists(FHome->home() + QStringLiteral("editor.out")));
        return;
    }
    QVERIFY(StartEditor(editor, file) > 0);
    started.replaceInStrings(QStringLiteral("<editor>"), editor);
    started.replaceInStrings(QStringLiteral("<file>"), file);
    QCOMPARE(WaitForLines(terminalEditor ? out : FHome->home() + QStringLiteral("editor.out")),
             started);
}

// This gives the test a core application without a GUI, which supplies the event loop that
// qWaitFor processes.
QTEST_GUILESS_MAIN(TProcessStartTest)
#include "tst_processstart.moc"
