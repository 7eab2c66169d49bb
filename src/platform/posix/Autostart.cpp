// The start-up entry on Linux and other freedesktop.org systems: an XDG autostart entry.
#include "platform/Platform.h"
#include "platform/ShellUtils.h"
#include "platform/posix/DesktopEntry.h"

#include "support/FileIO.h"
#include "support/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Platform {

using Posix::EscapeDesktopValue;
using Posix::ExecLine;
using Posix::SplitExecLine;
using Posix::UnescapeDesktopValue;

QString ShortcutExtension()
{
    return QStringLiteral("desktop");
}

// Returns 0 when written, -1 when the shortcut's folder cannot be made, and -2 when the file
// cannot be written. mkpath also succeeds when the folder already exists.
int WriteShortcut(const QString& linkFile, const QString& target, const QString& arguments,
                  const QString& workFolder, const QString& description)
{
    const QFileInfo linkInfo(linkFile);
    if (!QDir().mkpath(linkInfo.absolutePath()))
        return -1;

    // The argument string is split and each part is quoted again under the Exec rules. Example:
    // target "/opt/my app/run" with "-x" gives "/opt/my app/run" in double quotes, followed by -x.
    const QString exec = ExecLine(target, SplitCommandLine(arguments));

    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    // Name comes from the target's base name up to its last suffix, so "/usr/bin/prog.sh" gives
    // "prog".
    text += QStringLiteral("Name=") + EscapeDesktopValue(QFileInfo(target).completeBaseName())
            + QLatin1Char('\n');
    // The Exec value is quoted first and escaped second. ReadShortcut undoes these steps in the
    // opposite order.
    text += QStringLiteral("Exec=") + EscapeDesktopValue(exec) + QLatin1Char('\n');
    // Path and Comment are left out when empty. Reading such a file back then gives empty strings
    // for them.
    if (!workFolder.isEmpty())
        text += QStringLiteral("Path=") + EscapeDesktopValue(workFolder) + QLatin1Char('\n');
    if (!description.isEmpty())
        text += QStringLiteral("Comment=") + EscapeDesktopValue(description) + QLatin1Char('\n');
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");

    return TryWriteFileAtomic(linkFile, text.toUtf8(), nullptr) ? 0 : -2;
}

// Reads only keys of the [Desktop Entry] group. On failure the output parameters are left
// untouched, because they are assigned only after every check has passed.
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
        // Trimming also drops the carriage return of lines that end in CRLF.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Every group header switches the state, so keys in other groups (such as [Desktop
            // Action …]) are ignored. A second [Desktop Entry] group is read as well.
            inEntry = line == QLatin1String("[Desktop Entry]");
            sawEntry = sawEntry || inEntry;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inEntry || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // The value is trimmed before it is unescaped, so outer blanks written as "\s" survive.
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
    // A file without the group or without an Exec key fails. An empty Exec value succeeds, with an
    // empty target.
    if (!sawEntry || !hasExec)
        return false;

    QStringList args = SplitExecLine(exec);
    // The first argument of Exec is the target. The rest are joined back into one argument string.
    target = args.isEmpty() ? QString() : args.takeFirst();
    arguments = JoinCommandLine(args);
    workFolder = path;
    description = comment;
    return true;
}

} // namespace Platform

// Returns the codes of Platform::WriteShortcut: 0, -1 or -2.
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
