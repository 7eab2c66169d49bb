/*
 * Turns the program's arguments into a TCommandLine and writes the texts the program prints about
 * them. ParseCommandLine walks the arguments once: two-dash options and one-dash Qt options are
 * recognised by name, older forms such as /ini:FILE pass through to Params, Qt's own options are
 * kept verbatim in QtOptions with their values, and the action is chosen only after the loop.
 * ChoosesDisplay later walks QtOptions by the same rule of which options take a value. ListedName
 * escapes names for the --list output.
 */
#include "support/CommandLine.h"

#include "support/StringUtils.h"

#include <QCoreApplication>

// The translation context of the texts below.
class CommandLine {
    // Gives CommandLine::tr the context "CommandLine". This must match the context of the
    // QT_TRANSLATE_NOOP texts in UsageText, or their translations are not found.
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

namespace {

// Qt's own options, which QGuiApplication and QApplication take from the command line; true
// for those followed by a value.
struct TQtOption {
    const char* Name;
    bool HasValue;
};
// Names are stored without dashes and compared exactly, letter case included. ParseCommandLine
// accepts each one with either one dash or two.
constexpr TQtOption QtOptions[] = {
    {"platform", true},    {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},      {"qwindowgeometry", true},    {"qwindowicon", true},
    {"qwindowtitle", true}, {"session", true},           {"display", true},
    {"geometry", true},    {"style", true},              {"stylesheet", true},
    {"name", true},        {"title", true},              {"reverse", false},
    {"widgetcount", false}, {"nograb", false},           {"dograb", false},
    {"sync", false},
};

const TQtOption* FindQtOption(const QString& name)
{
    for (const TQtOption& option : QtOptions)
        if (name == QLatin1String(option.Name))
            return &option;
    return nullptr;
}

// The older option forms: "/" or "-", a word that may be abbreviated (any letter case), and
// ":<value>" for ini and lang.
bool IsOldFormOption(const QString& arg)
{
    // A "-" or "/" alone, or any argument starting with another character, is never an older form.
    if (arg.size() < 2 || (arg[0] != u'/' && arg[0] != u'-'))
        return false;
    const QString option = arg.sliced(1);
    const qsizetype colon = option.indexOf(QLatin1Char(':'));
    // Without a colon, only portable is checked. With a colon, only the word before the first
    // colon is checked, against ini and lang, and the value is not looked at, so "/ini:" is
    // accepted here.
    if (colon < 0)
        return IsAbbrevOf(option, QStringLiteral("portable"));
    const QString word = option.first(colon);
    return !word.isEmpty()
        && (IsAbbrevOf(word, QStringLiteral("ini")) || IsAbbrevOf(word, QStringLiteral("lang")));
}

TCommandLine Failure(TCommandLine::TError error, const QString& argument)
{
    TCommandLine result;
    result.Action = TStartAction::Error;
    result.Error = error;
    result.BadArgument = argument;
    return result;
}

// The text wrapped at the width, every line after the first indented.
QString Wrapped(const QString& text, qsizetype indent, qsizetype width)
{
    QString out;
    // The column starts at indent because the caller has already put that much text before the
    // first word. The first word of a line is always placed however long it is, so a word wider
    // than the line overruns it rather than being split.
    qsizetype column = indent;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // With indent 4 and width 10, "ab cd ef" places "ab" (column 6) and " cd" (column 9), then
        // breaks before "ef" because 9 + 1 + 2 exceeds 10. The result is "ab cd", a newline, four
        // blanks and "ef". Runs of blanks collapse, and an empty text gives an empty string.
        if (column > indent && column + 1 + word.size() > width) {
            out += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (column > indent) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += word.size();
    }
    return out;
}

} // namespace

// The loop only gathers flags and returns at once on any error. The action is chosen after the
// loop, so the order of the arguments does not change it.
TCommandLine ParseCommandLine(const QStringList& args)
{
    TCommandLine result;
    bool help = false;
    bool version = false;
    bool list = false;
    bool run = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // "--name" or "--name=value"; Qt's options also in their one-dash form.
        const bool longForm = arg.startsWith(QLatin1String("--")) && arg.size() > 2;
        // A bare "--" is not long form. A one-dash argument is handled as an option only when it
        // is not an older form, so "-lang:de" goes to Params while "-style fusion" is a Qt option.
        if (longForm || (arg.startsWith(QLatin1Char('-')) && !IsOldFormOption(arg))) {
            const QString body = arg.sliced(longForm ? 2 : 1);
            const qsizetype equals = body.indexOf(QLatin1Char('='));
            const QString name = equals < 0 ? body : body.first(equals);
            // The value after "=" or, failing that, the next argument.
            const auto takeValue = [&](QString& value) {
                if (equals >= 0) {
                    value = body.sliced(equals + 1);
                } else {
                    if (i + 1 >= args.size())
                        return false;
                    value = args.at(++i);
                }
                return true;
            };
            QString value;
            if (longForm && name == QLatin1String("help") && equals < 0) {
                help = true;
            } else if (!longForm && name == QLatin1String("h")) {
                help = true;
            } else if (longForm && name == QLatin1String("version") && equals < 0) {
                version = true;
            } else if (longForm && name == QLatin1String("list") && equals < 0) {
                list = true;
            } else if (longForm && name == QLatin1String("portable") && equals < 0) {
                result.Params << QStringLiteral("/portable");
            } else if (longForm && (name == QLatin1String("ini") || name == QLatin1String("lang")
                                    || name == QLatin1String("run"))) {
                // An empty value, as in "--ini=", counts as missing.
                if (!takeValue(value) || value.isEmpty())
                    return Failure(TCommandLine::TError::MissingValue, arg);
                if (name == QLatin1String("run")) {
                    run = true;
                    result.RunName = value;
                } else {
                    // Stored in the older form: "--lang de" and "--lang=de" both give "/lang:de".
                    // Repeated --ini and --lang are all kept in order, while a repeated --run
                    // keeps the last name.
                    result.Params << QLatin1Char('/') + name + QLatin1Char(':') + value;
                }
            } else if (const TQtOption* qt = FindQtOption(name)) {
                // Kept as written, with its dashes and any "=value". A separate value becomes the
                // next entry, which is the shape ChoosesDisplay expects.
                result.QtOptions << arg;
                if (qt->HasValue && equals < 0) {
                    if (i + 1 >= args.size())
                        return Failure(TCommandLine::TError::MissingValue, arg);
                    result.QtOptions << args.at(++i);
                }
            } else {
                return Failure(TCommandLine::TError::UnknownOption, arg);
            }
        } else if (IsOldFormOption(arg)) {
            result.Params << arg;
        } else {
            // A word that is no option (or "/" with a word that is none of ours).
            return Failure(TCommandLine::TError::UnknownOption, arg);
        }
    }
    // Checked before help, so "--help --list --run x" is still an error. Otherwise help outranks
    // version, version outranks list, and list outranks run.
    if (list && run)
        return Failure(TCommandLine::TError::ListWithRun, QString());
    if (help)
        result.Action = TStartAction::Help;
    else if (version)
        result.Action = TStartAction::Version;
    else if (list)
        result.Action = TStartAction::List;
    else if (run)
        result.Action = TStartAction::Run;
    return result;
}

QString UsageText()
{
    const QString program = QStringLiteral("tarvik");
    QString text = CommandLine::tr("Usage: %1 [OPTION]...").arg(program) + QLatin1Char('\n');
    text += CommandLine::tr("Keeps a catalogue of DOS programs and starts them in DOSBox.")
        + QStringLiteral("\n\n");
    const std::pair<const char*, const char*> options[] = {
        {"--ini FILE", QT_TRANSLATE_NOOP("CommandLine",
                                         "use this catalogue file; a name without a folder is "
                                         "placed in ~/.config/, a name without an extension "
                                         "gets .ini")},
        {"--lang CODE", QT_TRANSLATE_NOOP("CommandLine",
                                          "start in this language (de, en) without storing "
                                          "the choice")},
        {"--portable", QT_TRANSLATE_NOOP("CommandLine",
                                         "keep the language setting beside the program")},
        {"--run NAME", QT_TRANSLATE_NOOP("CommandLine",
                                         "start the entry of this name (letter case ignored) "
                                         "in DOSBox without showing the window")},
        {"--list", QT_TRANSLATE_NOOP("CommandLine",
                                     "print the entries, one a line: the name, a tab, the "
                                     "category")},
        {"-h, --help", QT_TRANSLATE_NOOP("CommandLine", "show this help and exit")},
        {"--version", QT_TRANSLATE_NOOP("CommandLine", "show the version and exit")},
    };
    // Each line holds two blanks, the option padded to 12, two more blanks, and then the
    // description, which therefore starts at column 16. Passing OptionWidth + 4 as the indent
    // lines wrapped lines up under it. leftJustified does not cut, so an option longer than 12
    // pushes its description right.
    constexpr qsizetype OptionWidth = 12;
    constexpr qsizetype LineWidth = 79;
    for (const auto& [option, description] : options)
        text += QStringLiteral("  ") + QString(QLatin1String(option)).leftJustified(OptionWidth)
            + QStringLiteral("  ")
            + Wrapped(CommandLine::tr(description), OptionWidth + 4, LineWidth)
            + QLatin1Char('\n');
    text += QLatin1Char('\n');
    text += Wrapped(CommandLine::tr("The older forms /ini:FILE, /lang:CODE and /portable (also "
                                    "beginning with \"-\", and abbreviated) still work. A "
                                    "second start on the same catalogue hands its request to "
                                    "the Tarvik already running."),
                    0, LineWidth)
        + QLatin1Char('\n');
    return text;
}

QString VersionText()
{
    return QStringLiteral("tarvik %1.%2.%3")
        .arg(TARVIK_VERSION_MAJOR)
        .arg(TARVIK_VERSION_MINOR)
        .arg(TARVIK_VERSION_PATCH);
}

QString CommandLineErrorText(const TCommandLine& commandLine)
{
    switch (commandLine.Error) {
    case TCommandLine::TError::MissingValue:
        return CommandLine::tr("tarvik: option \"%1\" needs a value")
            .arg(commandLine.BadArgument);
    case TCommandLine::TError::ListWithRun:
        return CommandLine::tr("tarvik: --list and --run cannot be used together");
    case TCommandLine::TError::UnknownOption:
        return CommandLine::tr("tarvik: unknown option \"%1\"").arg(commandLine.BadArgument);
    case TCommandLine::TError::None:
        break;
    }
    return {};
}

bool ChoosesDisplay(const TCommandLine& commandLine)
{
    // The options as ParseCommandLine took them: "-name", "--name", "--name=value", each
    // followed by its value when it has one and no "=".
    const QStringList& options = commandLine.QtOptions;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString& option = options.at(i);
        // Strips two dashes or one and takes the name before any "=", so both
        // "-platform=offscreen" and "--display" followed by its value count.
        const QString body = option.sliced(option.startsWith(QLatin1String("--")) ? 2 : 1);
        const QString name = body.section(QLatin1Char('='), 0, 0);
        if (name == QLatin1String("platform") || name == QLatin1String("display"))
            return true;
        const TQtOption* qt = FindQtOption(name);
        // Skips the separate value of an option that takes one, so a value such as "-display"
        // after "-title" is not read as an option.
        if (qt && qt->HasValue && !body.contains(QLatin1Char('=')))
            ++i;
    }
    return false;
}

QString NoDisplayText()
{
    return CommandLine::tr("tarvik: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): "
                           "the window and --run need a graphical session");
}

// Escapes the backslash as well as tab, newline and carriage return. A listed name therefore never
// breaks its line or adds a tab beside the one between name and category, and a backslash in a
// name cannot be mistaken for an escape. For example, a tab inside a name is printed as a
// backslash followed by "t".
QString ListedName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}
