// The command line: the long options, the older forms beside them, Qt's own options, and what
// is refused with the usage.
#include "support/CommandLine.h"

#include <QtTest>

// Both enums are registered so that QTest::addColumn and QFETCH can carry them as row values.
Q_DECLARE_METATYPE(TStartAction)
Q_DECLARE_METATYPE(TCommandLine::TError)

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void refused_data();
    void refused();
    void usageNamesEveryOption();
    void versionIsProgramAndVersion();
    void listedNameIsOneLine_data();
    void listedNameIsOneLine();
    void choosesDisplay_data();
    void choosesDisplay();
};

// Params holds the program's options rewritten into their older "/name:value" forms, in argument
// order. QtOptions holds the arguments left for Qt. The run name is kept apart from both.
void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<TStartAction>("action");
    QTest::addColumn<QString>("runName");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QStringList>("qtOptions");

    using A = TStartAction;
    QTest::newRow("nothing") << QStringList{} << A::Window << QString() << QStringList{}
                             << QStringList{};
    QTest::newRow("--help") << QStringList{"--help"} << A::Help << QString() << QStringList{}
                            << QStringList{};
    QTest::newRow("-h") << QStringList{"-h"} << A::Help << QString() << QStringList{}
                        << QStringList{};
    QTest::newRow("--version") << QStringList{"--version"} << A::Version << QString()
                               << QStringList{} << QStringList{};
    // Help takes precedence over the other actions, and combining --list with --version is not an
    // error.
    QTest::newRow("help wins over version and list")
        << QStringList{"--list", "--version", "--help"} << A::Help << QString() << QStringList{}
        << QStringList{};
    // The value of --ini, given as a separate word, becomes "/ini:FILE" in Params, and the action
    // stays List.
    QTest::newRow("--list with a catalogue")
        << QStringList{"--list", "--ini", "/tmp/c.ini"} << A::List << QString()
        << QStringList{"/ini:/tmp/c.ini"} << QStringList{};
    QTest::newRow("--run NAME") << QStringList{"--run", "Commander Keen"} << A::Run
                                << QString("Commander Keen") << QStringList{} << QStringList{};
    QTest::newRow("--run=NAME") << QStringList{"--run=Doom"} << A::Run << QString("Doom")
                                << QStringList{} << QStringList{};
    // The word after --run is always its value, even when it looks like an option.
    QTest::newRow("a run name that looks like an option")
        << QStringList{"--run", "--help"} << A::Run << QString("--help") << QStringList{}
        << QStringList{};
    QTest::newRow("a run name with quotes, % and a line break")
        << QStringList{"--run", "A \"b\" 100%\nc"} << A::Run << QString("A \"b\" 100%\nc")
        << QStringList{} << QStringList{};
    QTest::newRow("long forms become the older forms, in order")
        << QStringList{"--portable", "--ini", "x.ini", "--lang=de"} << A::Window << QString()
        << QStringList{"/portable", "/ini:x.ini", "/lang:de"} << QStringList{};
    // The older forms are passed through unchanged in either letter case, with a "-" or "/"
    // prefix, including values that hold spaces.
    QTest::newRow("older forms stay as they are")
        << QStringList{"/ini:cat.ini", "-l:de", "/PORT", "-i:/a b/c.ini"} << A::Window
        << QString() << QStringList{"/ini:cat.ini", "-l:de", "/PORT", "-i:/a b/c.ini"}
        << QStringList{};
    // --run and its name never appear in Params; only the older forms around them do.
    QTest::newRow("older and long forms mixed")
        << QStringList{"-p", "--run", "X", "/LANG:en"} << A::Run << QString("X")
        << QStringList{"-p", "/LANG:en"} << QStringList{};
    // Qt options are recognised with one or two dashes. A value given as the next word
    // ("offscreen") moves with its option into QtOptions.
    QTest::newRow("Qt's options are left for Qt")
        << QStringList{"-platform", "offscreen", "--style=fusion", "-reverse", "--list"}
        << A::List << QString() << QStringList{}
        << QStringList{"-platform", "offscreen", "--style=fusion", "-reverse"};
}

// Only the options that choose Qt's platform or display count. Row "a value that names one" shows
// that -title consumes the next word as its value, so that "-platform" is not taken as an option.
void TestCommandLine::choosesDisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("chooses");
    QTest::newRow("nothing") << QStringList{"--run", "Doom"} << false;
    QTest::newRow("-platform") << QStringList{"-platform", "offscreen", "--run", "Doom"} << true;
    QTest::newRow("--platform=") << QStringList{"--platform=xcb"} << true;
    QTest::newRow("-display") << QStringList{"-display", ":1"} << true;
    QTest::newRow("other Qt options") << QStringList{"-style", "fusion", "-reverse"} << false;
    QTest::newRow("a value that names one") << QStringList{"-title", "-platform"} << false;
}

void TestCommandLine::choosesDisplay()
{
    QFETCH(QStringList, args);
    QFETCH(bool, chooses);
    // The test works on the parsed result, so the decision follows how ParseCommandLine split the
    // Qt options and their values.
    QCOMPARE(ChoosesDisplay(ParseCommandLine(args)), chooses);
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(TStartAction, action);
    QFETCH(QString, runName);
    QFETCH(QStringList, params);
    QFETCH(QStringList, qtOptions);
    const TCommandLine result = ParseCommandLine(args);
    QCOMPARE(result.Action, action);
    QCOMPARE(result.RunName, runName);
    QCOMPARE(result.Params, params);
    QCOMPARE(result.QtOptions, qtOptions);
    // Every accepted row must also report no error.
    QCOMPARE(result.Error, TCommandLine::TError::None);
}

void TestCommandLine::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<TCommandLine::TError>("error");
    QTest::addColumn<QString>("argument");

    using E = TCommandLine::TError;
    QTest::newRow("unknown long option") << QStringList{"--frobnicate"} << E::UnknownOption
                                         << QString("--frobnicate");
    // An unknown option is refused even next to --help, so an unknown argument is reported even
    // when --help would otherwise win.
    QTest::newRow("unknown even beside --help")
        << QStringList{"--help", "--bogus"} << E::UnknownOption << QString("--bogus");
    QTest::newRow("unknown short option") << QStringList{"-x"} << E::UnknownOption
                                          << QString("-x");
    // There are no positional arguments: any plain word is an unknown option.
    QTest::newRow("a word that is no option") << QStringList{"game.ini"} << E::UnknownOption
                                              << QString("game.ini");
    // A path that starts with "/" is not mistaken for an older option.
    QTest::newRow("a path is no older option") << QStringList{"/home/user/cat.ini"}
                                               << E::UnknownOption
                                               << QString("/home/user/cat.ini");
    QTest::newRow("older ini without a value word")
        << QStringList{"/x:y"} << E::UnknownOption << QString("/x:y");
    // Options that take no value refuse an "=value" suffix.
    QTest::newRow("--help with a value") << QStringList{"--help=1"} << E::UnknownOption
                                         << QString("--help=1");
    QTest::newRow("--run without its name") << QStringList{"--run"} << E::MissingValue
                                            << QString("--run");
    QTest::newRow("--ini without its file") << QStringList{"--list", "--ini"}
                                            << E::MissingValue << QString("--ini");
    // An empty value after "=" counts as a missing value, just like no value at all.
    QTest::newRow("--run with an empty name") << QStringList{"--run="} << E::MissingValue
                                              << QString("--run=");
    // A Qt option that needs a value and comes last is refused as well.
    QTest::newRow("Qt option without its value") << QStringList{"-style"} << E::MissingValue
                                                  << QString("-style");
    // This conflict names no single argument, so BadArgument stays empty.
    QTest::newRow("--list and --run") << QStringList{"--list", "--run", "X"} << E::ListWithRun
                                      << QString();
}

void TestCommandLine::refused()
{
    QFETCH(QStringList, args);
    QFETCH(TCommandLine::TError, error);
    QFETCH(QString, argument);
    const TCommandLine result = ParseCommandLine(args);
    QCOMPARE(result.Action, TStartAction::Error);
    QCOMPARE(result.Error, error);
    QCOMPARE(result.BadArgument, argument);
    // The message starts with the program's name and quotes the offending argument. For
    // ListWithRun the empty argument is contained trivially.
    const QString text = CommandLineErrorText(result);
    QVERIFY2(text.startsWith(QStringLiteral("tarvik: ")), qPrintable(text));
    QVERIFY2(text.contains(argument), qPrintable(text));
}

void TestCommandLine::usageNamesEveryOption()
{
    // The usage lists both the long options and the older forms.
    const QString usage = UsageText();
    QVERIFY(usage.startsWith(QStringLiteral("Usage: tarvik [OPTION]...\n")));
    for (const char* option : {"--ini FILE", "--lang CODE", "--portable", "--run NAME", "--list",
                               "-h, --help", "--version", "/ini:FILE", "/lang:CODE"})
        QVERIFY2(usage.contains(QLatin1String(option)), option);
    // Fits a terminal of 80 columns.
    for (const QString& line : usage.split(QLatin1Char('\n')))
        QVERIFY2(line.size() <= 79, qPrintable(line));
}

void TestCommandLine::versionIsProgramAndVersion()
{
    // The version text is the program's name and version, without other words.
    QCOMPARE(VersionText(), QStringLiteral("tarvik 1.7.7"));
}

// ListedName escapes line breaks, tabs and backslashes so that each name prints on one line, and
// it leaves non-ASCII characters, quotes and % unchanged. For example, a name holding "a", a line
// break and "b" lists as "a\nb" with a real backslash. The backslash itself is doubled, so a name
// that already holds "\n" as text stays distinguishable.
void TestCommandLine::listedNameIsOneLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("listed");
    QTest::newRow("plain") << QString("Commander Keen") << QString("Commander Keen");
    QTest::newRow("non-ASCII and quotes") << QString("Größe \"1\" 100%")
                                          << QString("Größe \"1\" 100%");
    QTest::newRow("line breaks, tab, backslash")
        << QString("a\nb\r\tc\\d") << QString("a\\nb\\r\\tc\\\\d");
}

void TestCommandLine::listedNameIsOneLine()
{
    QFETCH(QString, name);
    QFETCH(QString, listed);
    QCOMPARE(ListedName(name), listed);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
