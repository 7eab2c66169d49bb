// The operating-system layer for Linux and other freedesktop.org systems.
#include "platform/Platform.h"

#include "support/StringUtils.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <unistd.h>

// GIO's D-Bus headers use "signals" as a member name, which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace Platform {

namespace {

// An empty path stays empty rather than becoming "/", so a missing folder is never turned into the
// root. "a" gives "a/", and "a/" is returned as is.
QString WithTrailingSlash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

// Strips every trailing slash but stops at one character, so the root survives: "a//" gives "a",
// and "///" gives "/".
QString WithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute (the base directory rules
// say relative values are to be ignored).
QString ConfigHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return WithoutTrailingSlash(xdg);
    // A home reported with a trailing slash, such as "/home/u/", still gives "/home/u/.config".
    return WithoutTrailingSlash(QDir::homePath()) + QStringLiteral("/.config");
}

// Needs both a regular file (QFileInfo follows links) and the execute permission. A directory also
// carries the x bit, so isExecutable alone would accept it.
bool IsExecutableFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.isFile() && info.isExecutable();
}

// "DOSBox version 0.74-3, copyright ..." gives 0.74-3.
QString VersionFromVersionOutput(const QByteArray& output)
{
    const QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Only the first non-blank line is examined. If it has no match, the result is empty even
        // when a later line would match.
        if (line.trimmed().isEmpty())
            continue;
        // Compiled once and shared by every call. "version" must be followed directly by
        // whitespace, so "Version: 1" doesn't match. The capture stops at the first blank or
        // comma.
        static const QRegularExpression re(QStringLiteral("version\\s+([^\\s,]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(line);
        return m.hasMatch() ? m.captured(1) : QString();
    }
    return {};
}

QString VersionFromProgram(const QString& program)
{
    // Runs the program with -version and parses what it prints. Starting and finishing are each
    // capped at five seconds, plus one more after a kill, so a stalled program costs at most about
    // eleven seconds before the result comes back empty.
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No window and no sound device for a version query.
    env.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    proc.setProcessEnvironment(env);
    // Standard input is the null device, so a program that reads input sees end of file instead of
    // waiting.
    proc.setStandardInputFile(QProcess::nullDevice());
    // The version text is found whether the program prints it to standard output or to standard
    // error.
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(program, {QStringLiteral("-version")});
    if (!proc.waitForStarted(5000))
        return {};
    if (!proc.waitForFinished(5000)) {
        // The child is killed and waited for up to a second before the empty result is returned.
        proc.kill();
        proc.waitForFinished(1000);
        return {};
    }
    return VersionFromVersionOutput(proc.readAllStandardOutput());
}

// The version part of the newest dosbox-<version>.conf in the folder.
QString VersionFromConfigFiles(const QString& folder)
{
    // QDir::Time sorts the newest modification first, so the most recently written config file
    // with a non-empty version wins.
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("dosbox-*.conf")}, QDir::Files, QDir::Time);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        // Cuts the 7-character "dosbox-" prefix and the 5-character ".conf" suffix.
        // "dosbox-0.74-3.conf" (18 characters) gives mid(7, 6) = "0.74-3", while "dosbox-.conf"
        // gives an empty string and is skipped.
        const QString version = name.mid(7, name.size() - 7 - 5);
        if (!version.isEmpty())
            return version;
    }
    return {};
}

// --- Desktop entry values ---

QString EscapeDesktopValue(const QString& value)
{
    // Backslash, newline, carriage return and tab become \\, \n, \r and \t, so a value stays on
    // one line of the desktop file. UnescapeDesktopValue reverses each of these, and also \s.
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

// A backslash as the last character, or one before any letter other than s, n, r, t or a
// backslash, is kept with what follows. "a\x" stays "a\x", and a trailing "\" stays.
QString UnescapeDesktopValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // Unescaping is done after the caller trims the raw value, so blanks written as \s at
        // either end survive.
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

// Reverses QuoteExecArgument. Outside quotes, blanks and tabs separate arguments. A double quote
// toggles quoting, a backslash inside quotes escapes only ", `, $ and \, and %% becomes %. An
// unclosed quote runs to the end of the line. Example: prog "a b" 50%% gives prog, a b and 50%.
QStringList SplitExecLine(const QString& line)
{
    QStringList args;
    QString cur;
    // inArg is tracked apart from cur being empty, so "" still yields an empty argument, and a"b
    // c" joins into one argument, ab c.
    bool inArg = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // next is a null QChar at the end of the line, so a trailing backslash or % is kept as a
        // literal character.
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

// Mime types whose desktop icon we choose ourselves: the mime database calls DOS programs and
// batch files plain binary data.
QString OwnMimeTypeForSuffix(const QString& suffix)
{
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("bat") || lower == QLatin1String("com")
        || lower == QLatin1String("exe"))
        return QStringLiteral("application/x-executable");
    return {};
}

// Tries the type's own icon name, then its generic one. An invalid type, or a theme with neither
// name, gives a null icon.
QIcon ThemeIconForMime(const QMimeType& mime)
{
    if (!mime.isValid())
        return {};
    QIcon icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    return icon;
}

} // namespace

// /proc/self/exe is a link to the running binary. Where it can't be read, Qt's path is used only
// once an application object exists, and otherwise the result is empty.
QString ExecutableFile()
{
    // Works before a QCoreApplication exists.
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!target.isEmpty())
        return target;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return {};
}

// Only the four ids below are known. Any other id gives an empty string. The autostart and
// configuration folders both derive from ConfigHome, so XDG_CONFIG_HOME moves both.
QString ShellFolder(int id)
{
    // The environment is read on every call: HOME and the XDG variables may change at run time.
    switch (id) {
    case 5:
        return WithoutTrailingSlash(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    case 7: return ConfigHome() + QStringLiteral("/autostart");
    case 26: return ConfigHome();
    case 38: return QStringLiteral("/opt");
    default: return {};
    }
}

QString LocalAppDataFolder()
{
    return WithoutTrailingSlash(QDir::homePath());
}

QString DosBoxConfigSubFolder()
{
    return QStringLiteral(".dosbox/");
}

QString DosBoxExeName()
{
    return QStringLiteral("dosbox");
}

QString ShortcutExtension()
{
    return QStringLiteral("desktop");
}

// Looks first for a dosbox-* folder under progPath that holds an executable dosbox, then falls
// back to dosbox on PATH. Folder ends in a slash when set, and the result stays empty when neither
// is found.
TDosBoxInstall FindDosBox(const QString& progPath, const QString& locPath)
{
    TDosBoxInstall result;
    if (!progPath.isEmpty()) {
        const QString base = WithTrailingSlash(progPath);
        QStringList names = QDir(base).entryList({QStringLiteral("dosbox-*")},
                                                 QDir::Dirs | QDir::NoDotAndDotDot);
        // Case-insensitive order with a case-sensitive tie-break gives a fixed order even for
        // "dosbox-A" and "dosbox-a". The first usable folder in this order wins, not the highest
        // version.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            const int c = a.compare(b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        for (const QString& name : names) {
            if (!IsExecutableFile(base + name + QLatin1Char('/') + DosBoxExeName()))
                continue;
            result.Folder = base + name + QLatin1Char('/');
            // The version is everything after the first dash: "dosbox-0.74-3" gives "0.74-3".
            result.Version = name.mid(name.indexOf(QLatin1Char('-')) + 1);
            return result;
        }
    }

    const QString program = QStandardPaths::findExecutable(DosBoxExeName());
    if (program.isEmpty())
        return result;
    result.Folder = WithTrailingSlash(QFileInfo(program).absolutePath());
    // For a PATH install, the version comes first from the newest dosbox-*.conf in locPath's
    // DOSBox config subfolder. Only if that gives nothing is the program run, which can take
    // seconds.
    if (!locPath.isEmpty())
        result.Version = VersionFromConfigFiles(WithTrailingSlash(locPath) + DosBoxConfigSubFolder());
    if (result.Version.isEmpty())
        result.Version = VersionFromProgram(program);
    return result;
}

// Writes a desktop entry with GNOME autostart enabled. Returns 0 on success, -1 when the folder
// can't be made, -2 when the file can't be opened, and -3 when writing or committing fails.
// QSaveFile writes to a temporary file and replaces linkFile only on commit.
int WriteShortcut(const QString& linkFile, const QString& target, const QString& arguments,
                  const QString& workFolder, const QString& description)
{
    const QFileInfo linkInfo(linkFile);
    if (!QDir().mkpath(linkInfo.absolutePath()))
        return -1;

    // The arguments are split as SplitCommandLine reads them, and each is quoted for the Exec key.
    // The whole line is then desktop-escaped, and ReadShortcut undoes the two layers in reverse
    // order.
    QString exec = QuoteExecArgument(target);
    for (const QString& arg : SplitCommandLine(arguments))
        exec += QLatin1Char(' ') + QuoteExecArgument(arg);

    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    // Name is the target's file name without its last suffix: "/opt/game/run.sh" gives "run", and
    // "a.tar.gz" gives "a.tar".
    text += QStringLiteral("Name=") + EscapeDesktopValue(QFileInfo(target).completeBaseName())
            + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + EscapeDesktopValue(exec) + QLatin1Char('\n');
    if (!workFolder.isEmpty())
        text += QStringLiteral("Path=") + EscapeDesktopValue(workFolder) + QLatin1Char('\n');
    if (!description.isEmpty())
        text += QStringLiteral("Comment=") + EscapeDesktopValue(description) + QLatin1Char('\n');
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");

    QSaveFile file(linkFile);
    if (!file.open(QIODevice::WriteOnly))
        return -2;
    const QByteArray data = text.toUtf8();
    if (file.write(data) != data.size()) {
        // Discards the temporary file, so a short write never replaces an existing linkFile.
        file.cancelWriting();
        return -3;
    }
    return file.commit() ? 0 : -3;
}

// Fails when the file can't be opened, has no [Desktop Entry] group, or has no Exec key inside it.
// The first Exec word becomes target, and the rest is joined back with JoinCommandLine. Path and
// Comment come back empty when absent.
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
            // Any other group header stops keys from being read, and a later [Desktop Entry]
            // header resumes reading.
            inEntry = line == QLatin1String("[Desktop Entry]");
            sawEntry = sawEntry || inEntry;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inEntry || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Desktop escapes are removed here, and Exec quoting is removed later by SplitExecLine:
        // the reverse of the order WriteShortcut uses.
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
    // An Exec line of only blanks gives an empty target and no arguments, yet still counts as
    // success.
    target = args.isEmpty() ? QString() : args.takeFirst();
    arguments = JoinCommandLine(args);
    workFolder = path;
    description = comment;
    return true;
}

int MoveToTrash(const QString& folder)
{
    // Stripping trailing slashes makes "dir/" and "dir" name the same entry, while "/" stays "/".
    const QString path = WithoutTrailingSlash(folder);
    const QFileInfo info(path);
    // A dangling symbolic link counts as present, even though exists() reports false for it. A
    // missing path gives -1.
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return -1;
    // Without the data folder Qt 6.4 cannot make the home trash and moves the folder into
    // ./files of the current folder instead, reporting success.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        return -2;
    if (!QFile::moveToTrash(path))
        return -3;
    // Qt's success is checked against the file system: if the path is still there, the result is
    // -4.
    if (QFileInfo::exists(path))
        return -4;
    return 0;
}

QString NetworkFolder()
{
    // Without XDG_RUNTIME_DIR, /run/user/<uid> is assumed. The gvfs folder is returned only when
    // it is a directory, and otherwise the result is empty.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStringLiteral("/run/user/") + QString::number(getuid());
    const QString folder = WithoutTrailingSlash(runtime) + QStringLiteral("/gvfs");
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString FileTypeMimeName(const QString& fileName)
{
    const QFileInfo info(fileName);
    // The suffix check comes first, so .bat, .com and .exe in any case give
    // application/x-executable. Other names go to the mime database, which may also read the
    // file's content.
    const QString own = OwnMimeTypeForSuffix(info.suffix());
    if (!own.isEmpty())
        return own;
    return QMimeDatabase().mimeTypeForFile(info).name();
}

QIcon FileTypeIcon(const QString& fileName)
{
    const QFileInfo info(fileName);
    QMimeDatabase db;

    // Our own mapping first: the generic providers would give the "binary data" icon.
    const QString own = OwnMimeTypeForSuffix(info.suffix());
    // If the theme has no icon for our own type, the lookup falls through to the providers below.
    if (!own.isEmpty()) {
        const QIcon icon = ThemeIconForMime(db.mimeTypeForName(own));
        if (!icon.isNull())
            return icon;
    }

    // QFileIconProvider falls back to the style's icons, which need a QApplication; with only
    // a QGuiApplication the theme-only provider is used.
    QIcon icon;
    // The provider is chosen by the application object's actual class. With no application object,
    // both casts fail and only the mime database's theme icon is tried.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        icon = QFileIconProvider().icon(info);
    else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        icon = QAbstractFileIconProvider().icon(info);
    if (icon.isNull())
        icon = ThemeIconForMime(db.mimeTypeForFile(info));
    return icon;
}

QString DefaultTextEditor()
{
    // Asks GIO for the default text/plain handler. The result is an absolute path, or empty when
    // there is no handler, no program can be found, or an absolute program isn't an executable
    // file.
    GAppInfo* app = g_app_info_get_default_for_type("text/plain", FALSE);
    if (!app)
        return {};
    // GIO's own executable stops at the first blank, which cuts a quoted path with blanks;
    // the command line split the way GIO launches it keeps it whole.
    QString program;
    if (const char* commandLine = g_app_info_get_commandline(app)) {
        gchar** argv = nullptr;
        // argv is owned here and freed with g_strfreev. The app reference is released on every
        // path once it is non-null.
        if (g_shell_parse_argv(commandLine, nullptr, &argv, nullptr)) {
            if (argv[0])
                program = QFile::decodeName(argv[0]);
            g_strfreev(argv);
        }
    }
    if (program.isEmpty()) {
        if (const char* exe = g_app_info_get_executable(app))
            program = QFile::decodeName(exe);
    }
    g_object_unref(app);
    if (program.isEmpty())
        return {};
    if (QDir::isAbsolutePath(program))
        return IsExecutableFile(program) ? program : QString();
    // A bare program name is looked up on PATH, and the result is empty when PATH doesn't have it.
    return QStandardPaths::findExecutable(program);
}

// Maps a Qt language to a numeric primary-language code from a fixed table. Several languages
// share a code: both Norwegian forms, and Croatian, Serbian and Bosnian. Any language not listed
// gives 0.
int WindowsPrimaryLanguage(QLocale::Language language)
{
    switch (language) {
    case QLocale::Arabic: return 0x01;
    case QLocale::Bulgarian: return 0x02;
    case QLocale::Catalan: return 0x03;
    case QLocale::Chinese: return 0x04;
    case QLocale::Czech: return 0x05;
    case QLocale::Danish: return 0x06;
    case QLocale::German: return 0x07;
    case QLocale::Greek: return 0x08;
    case QLocale::English: return 0x09;
    case QLocale::Spanish: return 0x0a;
    case QLocale::Finnish: return 0x0b;
    case QLocale::French: return 0x0c;
    case QLocale::Hebrew: return 0x0d;
    case QLocale::Hungarian: return 0x0e;
    case QLocale::Icelandic: return 0x0f;
    case QLocale::Italian: return 0x10;
    case QLocale::Japanese: return 0x11;
    case QLocale::Korean: return 0x12;
    case QLocale::Dutch: return 0x13;
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk: return 0x14;
    case QLocale::Polish: return 0x15;
    case QLocale::Portuguese: return 0x16;
    case QLocale::Romansh: return 0x17;
    case QLocale::Romanian: return 0x18;
    case QLocale::Russian: return 0x19;
    case QLocale::Croatian:
    case QLocale::Serbian:
    case QLocale::Bosnian: return 0x1a;
    case QLocale::Slovak: return 0x1b;
    case QLocale::Albanian: return 0x1c;
    case QLocale::Swedish: return 0x1d;
    case QLocale::Thai: return 0x1e;
    case QLocale::Turkish: return 0x1f;
    case QLocale::Urdu: return 0x20;
    case QLocale::Indonesian: return 0x21;
    case QLocale::Ukrainian: return 0x22;
    case QLocale::Belarusian: return 0x23;
    case QLocale::Slovenian: return 0x24;
    case QLocale::Estonian: return 0x25;
    case QLocale::Latvian: return 0x26;
    case QLocale::Lithuanian: return 0x27;
    case QLocale::Tajik: return 0x28;
    case QLocale::Persian: return 0x29;
    case QLocale::Vietnamese: return 0x2a;
    case QLocale::Armenian: return 0x2b;
    case QLocale::Azerbaijani: return 0x2c;
    case QLocale::Basque: return 0x2d;
    case QLocale::Macedonian: return 0x2f;
    case QLocale::Tswana: return 0x32;
    case QLocale::Xhosa: return 0x34;
    case QLocale::Zulu: return 0x35;
    case QLocale::Afrikaans: return 0x36;
    case QLocale::Georgian: return 0x37;
    case QLocale::Faroese: return 0x38;
    case QLocale::Hindi: return 0x39;
    case QLocale::Maltese: return 0x3a;
    case QLocale::Irish: return 0x3c;
    case QLocale::Malay: return 0x3e;
    case QLocale::Kazakh: return 0x3f;
    case QLocale::Kyrgyz: return 0x40;
    case QLocale::Swahili: return 0x41;
    case QLocale::Turkmen: return 0x42;
    case QLocale::Uzbek: return 0x43;
    case QLocale::Tatar: return 0x44;
    case QLocale::Bangla: return 0x45;
    case QLocale::Punjabi: return 0x46;
    case QLocale::Gujarati: return 0x47;
    case QLocale::Odia: return 0x48;
    case QLocale::Tamil: return 0x49;
    case QLocale::Telugu: return 0x4a;
    case QLocale::Kannada: return 0x4b;
    case QLocale::Malayalam: return 0x4c;
    case QLocale::Assamese: return 0x4d;
    case QLocale::Marathi: return 0x4e;
    case QLocale::Sanskrit: return 0x4f;
    case QLocale::Mongolian: return 0x50;
    case QLocale::Tibetan: return 0x51;
    case QLocale::Welsh: return 0x52;
    case QLocale::Khmer: return 0x53;
    case QLocale::Lao: return 0x54;
    case QLocale::Galician: return 0x56;
    case QLocale::Konkani: return 0x57;
    case QLocale::Sindhi: return 0x59;
    case QLocale::Syriac: return 0x5a;
    case QLocale::Sinhala: return 0x5b;
    case QLocale::Amharic: return 0x5e;
    case QLocale::Nepali: return 0x61;
    case QLocale::WesternFrisian: return 0x62;
    case QLocale::Pashto: return 0x63;
    case QLocale::Filipino: return 0x64;
    case QLocale::Divehi: return 0x65;
    case QLocale::Hausa: return 0x68;
    case QLocale::Yoruba: return 0x6a;
    case QLocale::Quechua: return 0x6b;
    case QLocale::Bashkir: return 0x6d;
    case QLocale::Luxembourgish: return 0x6e;
    case QLocale::Kalaallisut: return 0x6f;
    case QLocale::Igbo: return 0x70;
    case QLocale::Breton: return 0x7e;
    case QLocale::Maori: return 0x81;
    case QLocale::Occitan: return 0x82;
    case QLocale::Corsican: return 0x83;
    case QLocale::Sakha: return 0x85;
    case QLocale::Kinyarwanda: return 0x87;
    case QLocale::Wolof: return 0x88;
    default: return 0;
    }
}

int KeyboardPrimaryLanguage()
{
    // The keyboard language is taken from the system locale, so a keyboard layout that differs
    // from the locale isn't reflected.
    return WindowsPrimaryLanguage(QLocale::system().language());
}

} // namespace Platform
