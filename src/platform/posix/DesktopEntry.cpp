/*
 * Turns text into the escaped form of a desktop entry's string values and back, and builds and
 * splits Exec command lines. EscapeDesktopValue and UnescapeDesktopValue undo each other, and so
 * do ExecLine and SplitExecLine for a list of arguments. A writer applies ExecLine first and
 * EscapeDesktopValue second. A reader must apply UnescapeDesktopValue before SplitExecLine,
 * because the two layers each use backslashes.
 */
#include "platform/posix/DesktopEntry.h"

namespace Platform::Posix {

// Example: " a\b " becomes "\sa\\b\s". A value of a single blank is both first and last, so it
// becomes "\s". Blanks inside the value stay as they are.
QString EscapeDesktopValue(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case ' ':
            // Readers trim blanks around the value; keep the outer ones as escapes.
            if (i == 0 || i == value.size() - 1)
                out += QStringLiteral("\\s");
            else
                out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

// An unknown escape such as "\x" keeps both characters. This lets backslash escapes that belong to
// the Exec layer (\", \$, \`) reach SplitExecLine unchanged.
QString UnescapeDesktopValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is copied as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: out += c; out += next;
        }
    }
    return out;
}

namespace {

// One argument of an Exec key: quoted when it holds a reserved character, "%" doubled.
QString QuoteExecArgument(const QString& arg)
{
    // All four characters that get a backslash below are in this set, so an unquoted argument
    // never holds one of them.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is written as "" so that it still counts as an argument when the line is
    // split again.
    bool needsQuotes = arg.isEmpty();
    for (const QChar c : arg) {
        if (reserved.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    QString out;
    if (needsQuotes)
        out += QLatin1Char('"');
    for (const QChar c : arg) {
        if (needsQuotes && (c == QLatin1Char('"') || c == QLatin1Char('`')
                            || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            out += QLatin1Char('\\');
        // Every "%" is doubled, quoted or not, so an argument like "50%f" cannot turn into a field
        // code. Example: "a b%" becomes "a b%%" in double quotes.
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    if (needsQuotes)
        out += QLatin1Char('"');
    return out;
}

} // namespace

// Arguments are joined by single blanks. The program itself is quoted under the same rules.
QString ExecLine(const QString& program, const QStringList& arguments)
{
    QString exec = QuoteExecArgument(program);
    for (const QString& arg : arguments)
        exec += QLatin1Char(' ') + QuoteExecArgument(arg);
    return exec;
}

// Outside quotes, blanks and tabs separate arguments and a backslash is an ordinary character.
// Unpaired field codes such as "%f" stay in the text. Example: "a b" c%%d (the first argument in
// double quotes) gives the arguments "a b" and "c%d".
QStringList SplitExecLine(const QString& line)
{
    QStringList args;
    QString cur;
    bool inArg = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        const QChar next = i + 1 < line.size() ? line.at(i + 1) : QChar();
        if (inQuotes) {
            // Inside quotes only these four characters lose their backslash. Any other backslash
            // stays in the argument.
            if (c == QLatin1Char('\\')
                && (next == QLatin1Char('"') || next == QLatin1Char('`')
                    || next == QLatin1Char('$') || next == QLatin1Char('\\'))) {
                cur += next;
                ++i;
            } else if (c == QLatin1Char('"')) {
                // A closing quote does not end the argument: "a"b (with a quoted "a") gives "ab".
                inQuotes = false;
            } else if (c == QLatin1Char('%') && next == QLatin1Char('%')) {
                cur += c;
                ++i;
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArg) {
                args += cur;
                cur.clear();
                inArg = false;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            // inArg is set as the quote opens, so "" yields an empty argument.
            inArg = true;
        } else if (c == QLatin1Char('%') && next == QLatin1Char('%')) {
            cur += c;
            inArg = true;
            ++i;
        } else {
            cur += c;
            inArg = true;
        }
    }
    // A quote that is never closed still yields what it collected.
    if (inArg)
        args += cur;
    return args;
}

} // namespace Platform::Posix
