// The start-up entry on Linux and other freedesktop.org systems: an XDG autostart entry.
#include "platform/Platform.h"
#include "platform/ShellUtils.h"

#include "support/FileIO.h"
#include "support/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Platform {

namespace {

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

QString UnescapeDesktopValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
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

// One argument of an Exec key: quoted when it holds a reserved character, "%" doubled.
QString QuoteExecArgument(const QString& arg)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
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
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    if (needsQuotes)
        out += QLatin1Char('"');
    return out;
}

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
            if (c == QLatin1Char('\\')
                && (next == QLatin1Char('"') || next == QLatin1Char('`')
                    || next == QLatin1Char('$') || next == QLatin1Char('\\'))) {
                cur += next;
                ++i;
            } else if (c == QLatin1Char('"')) {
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
    if (inArg)
        args += cur;
    return args;
}

} // namespace

QString ShortcutExtension()
{
    return QStringLiteral("desktop");
}

int WriteShortcut(const QString& linkFile, const QString& target, const QString& arguments,
                  const QString& workFolder, const QString& description)
{
    const QFileInfo linkInfo(linkFile);
    if (!QDir().mkpath(linkInfo.absolutePath()))
        return -1;

    QString exec = QuoteExecArgument(target);
    for (const QString& arg : SplitCommandLine(arguments))
        exec += QLatin1Char(' ') + QuoteExecArgument(arg);

    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + EscapeDesktopValue(QFileInfo(target).completeBaseName())
            + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + EscapeDesktopValue(exec) + QLatin1Char('\n');
    if (!workFolder.isEmpty())
        text += QStringLiteral("Path=") + EscapeDesktopValue(workFolder) + QLatin1Char('\n');
    if (!description.isEmpty())
        text += QStringLiteral("Comment=") + EscapeDesktopValue(description) + QLatin1Char('\n');
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");

    return TryWriteFileAtomic(linkFile, text.toUtf8(), nullptr) ? 0 : -2;
}

bool ReadShortcut(const QString& linkFile, QString& target, QString& arguments,
                  QString& workFolder, QString& description)
{
    QFile file(linkFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));

    bool inEntry = false;
    bool sawEntry = false;
    QString exec, path, comment;
    bool hasExec = false, hasPath = false, hasComment = false;
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            sawEntry = sawEntry || inEntry;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inEntry || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = UnescapeDesktopValue(line.mid(eq + 1).trimmed());
        // A key given twice is an error in the file; the first one counts.
        if (key == QLatin1String("Exec") && !hasExec) {
            exec = value;
            hasExec = true;
        } else if (key == QLatin1String("Path") && !hasPath) {
            path = value;
            hasPath = true;
        } else if (key == QLatin1String("Comment") && !hasComment) {
            comment = value;
            hasComment = true;
        }
    }
    if (!sawEntry || !hasExec)
        return false;

    QStringList args = SplitExecLine(exec);
    target = args.isEmpty() ? QString() : args.takeFirst();
    arguments = JoinCommandLine(args);
    workFolder = path;
    description = comment;
    return true;
}

} // namespace Platform

int CreateShellLink(const QString& linkFile, const QString& target, const QString& arguments,
                    const QString& workFolder, const QString& description, bool runAsAdmin)
{
    // Autostart entries have no notion of elevation.
    Q_UNUSED(runAsAdmin);
    return Platform::WriteShortcut(linkFile, target, arguments, workFolder, description);
}

bool ReadShellLink(const QString& linkFile, TShellLinkInfo& info)
{
    return Platform::ReadShortcut(linkFile, info.Target, info.Arguments, info.WorkFolder,
                                  info.Description);
}
