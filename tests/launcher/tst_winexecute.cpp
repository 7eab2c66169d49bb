// Process start: splitting the command line, starting without a shell, the working folder and
// the system's error texts.
#include "launcher/WinExecute.h"
#include "support/StringUtils.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestEnv;

namespace {

// A program that writes its arguments, one a line, into args.txt of its current folder.
QString MakeArgsProgram(const QString& folder)
{
    // The file name and, through initTestCase, its folder both hold a blank, so every command line
    // in these tests must quote the program's path or it is split at the blank.
    const QString program = folder + QStringLiteral("/my prog.sh");
    // The script writes args.tmp and then renames it, so args.txt appears only once it is complete
    // and WaitForArgs never reads half an output. printf repeats its format for each argument, one
    // line each, and an empty argument gives an empty line.
    WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.tmp && mv args.tmp args.txt\n");
    // The owner must have execute rights, because the file is started directly and not through a
    // shell.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
}

// Waits, within a bound, for the program's output in folder.
QStringList WaitForArgs(const QString& folder)
{
    const QString file = folder + QStringLiteral("/args.txt");
    // The started process runs on its own, so this polls for up to 20 seconds. On timeout the
    // marker list makes the following QCOMPARE fail with readable text instead of hanging.
    if (!QTest::qWaitFor([&] { return QFile::exists(file); }, 20000))
        return {QStringLiteral("<no output>")};
    QString text = QString::fromUtf8(ReadFile(file));
    // Only the final newline that printf writes after the last argument is removed, so "a\n\nb\n"
    // splits into "a", "", "b" and empty arguments survive.
    text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace

class TWinExecuteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void splitCommandLine_data();
    void splitCommandLine();
    void startsWithoutShell();
    void emptyWorkFolderIsCurrentFolder();
    void failuresRaiseSystemText_data();
    void failuresRaiseSystemText();

private:
    QTemporaryDir FDir;
    QString FProgram;
};

void TWinExecuteTest::initTestCase()
{
    QVERIFY(FDir.isValid());
    QVERIFY(QDir(FDir.path()).mkpath(QStringLiteral("with blank")));
    // Every test shares FProgram, whose path ends in "with blank/my prog.sh".
    FProgram = MakeArgsProgram(FDir.path() + QStringLiteral("/with blank"));
}

void TWinExecuteTest::splitCommandLine_data()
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
    // Inside quotes a doubled quote yields one literal quote mark.
    QTest::newRow("doubled quote inside quotes")
        << "prog \"say \"\"hi\"\" now\"" << QStringList({"prog", "say \"hi\" now"});
    QTest::newRow("empty quoted argument") << "prog \"\" x" << QStringList({"prog", "", "x"});
    // Quote marks join text without ending the word: a, then the quoted b c, then d become the
    // single argument "ab cd".
    QTest::newRow("quotes inside a word group")
        << "prog a\"b c\"d" << QStringList({"prog", "ab cd"});
    QTest::newRow("unclosed quote runs to the end")
        << "prog \"a b" << QStringList({"prog", "a b"});
    QTest::newRow("keyboard command")
        << "dosbox -c \"KEYB GR\"" << QStringList({"dosbox", "-c", "KEYB GR"});
}

void TWinExecuteTest::splitCommandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, args);
    QCOMPARE(SplitCommandLine(commandLine), args);
}

void TWinExecuteTest::startsWithoutShell()
{
    // Shell characters reach the program as they stand, and it runs in the working folder.
    const QString work = FDir.path() + QStringLiteral("/work dir");
    QVERIFY(QDir().mkpath(work));
    // A shell would expand, split or drop $HOME, ;, "" and *. Here they must arrive unchanged,
    // with "" as one empty argument and "q""q" as q"q.
    const qint64 pid = StartProcess(
        QStringLiteral("\"%1\" \"a b\" $HOME;x \"q\"\"q\" \"\" *").arg(FProgram), work);
    QVERIFY(pid > 0);
    QCOMPARE(WaitForArgs(work), QStringList({"a b", "$HOME;x", "q\"q", "", "*"}));
}

void TWinExecuteTest::emptyWorkFolderIsCurrentFolder()
{
    const QString work = FDir.path() + QStringLiteral("/current");
    QVERIFY(QDir().mkpath(work));
    const QString saved = QDir::currentPath();
    // The process is started with an empty work folder, so it must inherit this current folder.
    // The folder is set before the start and restored on both the normal and the exception path.
    QVERIFY(QDir::setCurrent(work));
    try {
        StartProcess(QStringLiteral("\"%1\" here").arg(FProgram), QString());
    } catch (...) {
        // The folder is restored before rethrowing, so a failed start leaves later tests in the
        // folder they expect.
        QDir::setCurrent(saved);
        throw;
    }
    QDir::setCurrent(saved);
    // The output is awaited only after the restore, because the started process keeps the folder
    // it was started in.
    QCOMPARE(WaitForArgs(work), QStringList({"here"}));
}

void TWinExecuteTest::failuresRaiseSystemText_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("workFolder");
    QTest::addColumn<QString>("text");
    const QString missing = FDir.path() + QStringLiteral("/no such program");
    QTest::newRow("missing program")
        << "\"" + missing + "\"" << QString() << "No such file or directory";
    // Unquoted, the blank in "with blank" ends the first word, so the program looked for is the
    // path up to "/with", which does not exist.
    QTest::newRow("program with blank unquoted")
        << FProgram + " x" << QString() << "No such file or directory";
    QTest::newRow("missing work folder")
        << "\"" + FProgram + "\"" << FDir.path() + "/no such folder" << "No such file or directory";
    // Every message contains an empty text, so this row checks only that the message is not empty.
    QTest::newRow("empty command line") << "" << QString() << "";  // Qt's own text
}

void TWinExecuteTest::failuresRaiseSystemText()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, workFolder);
    QFETCH(QString, text);
    try {
        StartProcess(commandLine, workFolder);
        // This line is reached only if StartProcess returned normally.
        QFAIL("no EProcessError");
    } catch (const EProcessError& e) {
        QVERIFY2(!e.Message().isEmpty() && e.Message().contains(text), qPrintable(e.Message()));
    }
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TWinExecuteTest)
#include "tst_winexecute.moc"
