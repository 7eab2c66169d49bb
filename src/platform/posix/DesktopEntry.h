#pragma once
// Writing and reading XDG desktop entries (the Desktop Entry Specification), shared by the
// start-up entry (Autostart.cpp) and the launchers of catalogue entries (Launchers.cpp).
#include <QString>
#include <QStringList>

namespace Platform::Posix {

// A value of type string or localestring: backslash, line breaks and tabs as escapes, and the
// blanks at either end as "\s", which readers would otherwise trim away.
QString EscapeDesktopValue(const QString& value);
QString UnescapeDesktopValue(const QString& value);

// The Exec value (before EscapeDesktopValue) that starts program with exactly these
// arguments: an argument with a reserved character is put in double quotes with '"', '`',
// '$' and '\' escaped by a backslash, and every "%" is doubled.
QString ExecLine(const QString& program, const QStringList& arguments);
// The arguments an Exec value (after UnescapeDesktopValue) starts, field codes not expanded.
QStringList SplitExecLine(const QString& line);

} // namespace Platform::Posix
