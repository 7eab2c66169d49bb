/*
 * Tests the Linux side of the Platform layer. It covers folders taken from XDG variables,
 * autostart desktop files written and read back and checked against GLib's own key file reader,
 * the choice of default text editor, the keyboard language, MIME names and PrefaultMemory. GIO and
 * the locale cache what they read on first use, so the editor and keyboard checks cannot change
 * the environment in place. Instead, main also acts as a helper: started with a mode argument, it
 * prints one answer and exits before any QCoreApplication exists. RunHelper starts this same
 * binary with a prepared environment and returns what it printed.
 */
#include "platform/MemoryPages.h"
#include "platform/Platform.h"

#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#pragma push_macro("signals")
#undef signals
#include <glib.h>
#pragma pop_macro("signals")

using TestEnv::ReadFile;
using TestEnv::TEnvVar;
using TestEnv::TSandboxHome;
using TestEnv::WriteFile;

namespace {

// Helper modes: GIO and the system locale keep what they read at first use for the whole
// process, so these are asked in a fresh process with the environment under test.
const char* const DefaultEditorMode = "--print-default-text-editor";
const char* const KeyboardLanguageMode = "--print-keyboard-language";
// The default text editor, then for each further argument 1 when it runs in a terminal, else 0.
const char* const TerminalEditorMode = "--print-terminal-editor";

// Starts this executable with the mode as its first argument and waits up to 30 seconds. A timeout
// or a nonzero exit logs stderr and returns a marker text that no test expects, so the compare
// fails with a visible value. Trimming drops the helper's final newline, and an empty answer
// compares equal to QString().
QString RunHelper(const char* mode, const QProcessEnvironment& env, const QStringList& args = {})
{
    QProcess proc;
    proc.setProcessEnvironment(env);
    proc.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(mode)} + args);
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0) {
        qWarning() << proc.readAllStandardError();
        return QStringLiteral("<helper failed>");
    }
    return QString::fromUtf8(proc.readAllStandardOutput()).trimmed();
}

} // namespace

class TstPlatform : public QObject {
    Q_OBJECT

private slots:
    void shellFoldersFollowEnvironment();
    void shortcutRoundTrip_data();
    void shortcutRoundTrip();
    void readShortcutRejects_data();
    void readShortcutRejects();
    void defaultTextEditor_data();
    void defaultTextEditor();
    void terminalEditors_data();
    void terminalEditors();
    void keyboardLanguage_data();
    void keyboardLanguage();
    void fileTypeMimeName_data();
    void fileTypeMimeName();
    void prefaultMemory();
};

// Inside the sandbox, ProgramFilesFolder is fixed at /opt and LocalAppDataFolder is the home
// folder itself.
void TstPlatform::shellFoldersFollowEnvironment()
{
    const QStandardPaths::StandardLocation documents = QStandardPaths::DocumentsLocation;
    const QStandardPaths::StandardLocation config = QStandardPaths::GenericConfigLocation;
    TSandboxHome sandbox;
    const QString home = sandbox.path();
    QCOMPARE(Platform::StandardFolder(documents), home + "/Documents");
    QCOMPARE(Platform::AutostartFolder(), home + "/.config/autostart");
    QCOMPARE(Platform::StandardFolder(config), home + "/.config");
    QCOMPARE(Platform::ProgramFilesFolder(), QStringLiteral("/opt"));
    QCOMPARE(Platform::LocalAppDataFolder(), home);

    // Changed while running: every call reads the environment again.
    {
        // The trailing slash on the variable does not reach the results: "elsewhere/" gives
        // ".../elsewhere".
        TEnvVar configVar("XDG_CONFIG_HOME", home + "/elsewhere/");
        TEnvVar homeVar("HOME", home + "/other");
        QCOMPARE(Platform::StandardFolder(config), home + "/elsewhere");
        QCOMPARE(Platform::AutostartFolder(), home + "/elsewhere/autostart");
        // Documents and local data follow HOME, while the config folders follow XDG_CONFIG_HOME
        // whatever HOME is.
        QCOMPARE(Platform::StandardFolder(documents), home + "/other/Documents");
        QCOMPARE(Platform::LocalAppDataFolder(), home + "/other");
    }
    {
        // A relative value is not a base directory; the default applies.
        TEnvVar configVar("XDG_CONFIG_HOME", "relative/config");
        QCOMPARE(Platform::StandardFolder(config), home + "/.config");
        QCOMPARE(Platform::AutostartFolder(), home + "/.config/autostart");
    }
    // The user's own documents folder from user-dirs.dirs.
    QVERIFY(WriteFile(home + "/.config/user-dirs.dirs",
                      "XDG_DOCUMENTS_DIR=\"$HOME/Eigene Dateien\"\n"));
    QCOMPARE(Platform::StandardFolder(documents), home + "/Eigene Dateien");
}

// Each row must come back unchanged. The second row's description holds newlines that spell out a
// key and a group, which must not become real entries. The third row mixes $, quotes, a backtick,
// % and backslashes in the target, quoted arguments with doubled quotes, a work folder with blanks
// at both ends, and a description with a tab, CR and outer blanks.
void TstPlatform::shortcutRoundTrip_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("workFolder");
    QTest::addColumn<QString>("description");

    QTest::newRow("program") << "/opt/tarvik/tarvik" << "" << "/opt/tarvik/"
                             << "Tarvik Version 1.7.7";
    QTest::newRow("blank in target, injected key")
        << "/home/u/My Programs/tarvik" << "" << "/home/u/My Programs/"
        << "Tarvik 1.7\nHidden=true\n[Other]\nExec=rm -rf x";
    QTest::newRow("reserved characters")
        << "/home/u/$HOME's \"x\" `y` 100%\\z/tarvik"
        << "-conf \"/a b/x.conf\" 50% \"say \"\"hi\"\"\" ~/y;z" << " lead\\trail "
        << " \tTabs, = and \\ backslashes\r ";
}

void TstPlatform::shortcutRoundTrip()
{
    QFETCH(QString, target);
    QFETCH(QString, arguments);
    QFETCH(QString, workFolder);
    QFETCH(QString, description);
    TSandboxHome sandbox;
    const QString link = Platform::AutostartFolder() + "/tarvik.desktop";
    QCOMPARE(link, sandbox.path() + "/.config/autostart/tarvik.desktop");
    // The autostart folder does not exist yet, so WriteShortcut must create it. It returns 0 on
    // success.
    QVERIFY(!QFileInfo::exists(QFileInfo(link).path()));

    QCOMPARE(Platform::WriteShortcut(link, target, arguments, workFolder, description), 0);
    QString t, a, w, d;
    QVERIFY(Platform::ReadShortcut(link, t, a, w, d));
    QCOMPARE(t, target);
    QCOMPARE(a, arguments);
    QCOMPARE(w, workFolder);
    QCOMPARE(d, description);

    // What a desktop session sees: GLib's key file reader and its Exec expansion ("%%" to "%",
    // then shell-style splitting).
    GKeyFile* keys = g_key_file_new();
    QVERIFY(g_key_file_load_from_file(keys, QFile::encodeName(link).constData(), G_KEY_FILE_NONE,
                                      nullptr));
    auto str = [keys](const char* key) {
        gchar* v = g_key_file_get_string(keys, "Desktop Entry", key, nullptr);
        const QString s = QString::fromUtf8(v);
        g_free(v);
        return s;
    };
    QCOMPARE(str("Type"), QStringLiteral("Application"));
    QCOMPARE(str("Comment"), description);
    QCOMPARE(str("Path"), workFolder);
    QCOMPARE(str("X-GNOME-Autostart-enabled"), QStringLiteral("true"));
    // The newline-injected "Hidden=true" and "[Other]" from the second row must stay inside the
    // Comment value.
    QVERIFY(!g_key_file_has_key(keys, "Desktop Entry", "Hidden", nullptr));
    QVERIFY(!g_key_file_has_group(keys, "Other"));
    QStringList argv;
    gchar** parsed = nullptr;
    // Replacing "%%" with "%" before the shell-style split follows how a desktop launcher expands
    // Exec. Argument 0 must then be exactly the target, with every reserved character intact.
    const QByteArray exec = str("Exec").replace(QStringLiteral("%%"), QStringLiteral("%")).toUtf8();
    QVERIFY(g_shell_parse_argv(exec.constData(), nullptr, &parsed, nullptr));
    for (gchar** p = parsed; *p; ++p)
        argv += QString::fromUtf8(*p);
    g_strfreev(parsed);
    g_key_file_free(keys);
    QCOMPARE(argv.value(0), target);
    // The arguments are only checked for being present, not word by word.
    QCOMPARE(argv.size() > 1, !arguments.isEmpty());
}

void TstPlatform::readShortcutRejects_data()
{
    QTest::addColumn<QByteArray>("content");
    // A null QByteArray means the file is never written, unlike an empty one.
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("no entry group") << QByteArray("Exec=/opt/tarvik/tarvik\n");
    QTest::newRow("no Exec") << QByteArray("[Desktop Entry]\nType=Application\nPath=/opt\n");
    // An Exec key counts only inside the [Desktop Entry] group.
    QTest::newRow("Exec in another group")
        << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action x]\nExec=/bin/true\n");
}

void TstPlatform::readShortcutRejects()
{
    QFETCH(QByteArray, content);
    TSandboxHome sandbox;
    const QString link = sandbox.home() + "x.desktop";
    if (!content.isNull())
        QVERIFY(WriteFile(link, content));
    QString t, a, w, d;
    QVERIFY(!Platform::ReadShortcut(link, t, a, w, d));
}

void TstPlatform::defaultTextEditor_data()
{
    QTest::addColumn<QString>("exec");     // Exec line of the default application; empty: none
    QTest::addColumn<QString>("expected"); // relative to the sandbox
    // Field codes such as %F and %U are dropped. A bare name is resolved through PATH to the
    // sandbox's bin folder, and '@' stands for sandbox.path() until it is replaced below.
    QTest::newRow("name on PATH") << "my-editor %F" << "bin/my-editor";
    QTest::newRow("absolute path with blank") << "\"@/My Tools/edit\" %U" << "My Tools/edit";
    QTest::newRow("none") << "" << "";
}

void TstPlatform::defaultTextEditor()
{
    QFETCH(QString, exec);
    QFETCH(QString, expected);
    TSandboxHome sandbox;
    const QString home = sandbox.home();
    // Both executables exist in every row, so the "none" row shows that nothing is chosen from
    // PATH alone.
    QVERIFY(TestEnv::WriteExecutable(home + "bin/my-editor", "#!/bin/sh\n"));
    QVERIFY(TestEnv::WriteExecutable(home + "My Tools/edit", "#!/bin/sh\n"));
    if (!exec.isEmpty()) {
        QVERIFY(WriteFile(home + ".local/share/applications/my-editor.desktop",
                          "[Desktop Entry]\nType=Application\nName=My Editor\nExec="
                              + exec.replace('@', sandbox.path()).toUtf8()
                              + "\nMimeType=text/plain;\n"));
        QVERIFY(WriteFile(home + ".config/mimeapps.list",
                          "[Default Applications]\ntext/plain=my-editor.desktop\n"));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the sandbox's applications count, not the ones installed on this machine.
    env.insert("XDG_DATA_DIRS", home + "system-data");
    env.insert("XDG_CONFIG_DIRS", home + "system-config");
    env.remove("XDG_CURRENT_DESKTOP");
    env.insert("PATH", home + "bin:/usr/bin:/bin");

    QCOMPARE(RunHelper(DefaultEditorMode, env),
             expected.isEmpty() ? QString() : home + expected);
}

// A terminal editor (vim's desktop entry says Terminal=true) ends at once when started without
// a terminal: a graphical editor for plain text is preferred to it.
void TstPlatform::terminalEditors_data()
{
    // The three rows: a terminal default with a graphical alternative gives the graphical one, a
    // terminal default alone is still used, and a graphical default is kept.
    QTest::addColumn<QString>("defaultApp"); // desktop entry named as default for plain text
    QTest::addColumn<bool>("graphicalThere");
    QTest::addColumn<QString>("expected"); // relative to the sandbox
    QTest::newRow("terminal default, graphical one there")
        << "term-edit" << true << "editors/window edit";
    QTest::newRow("terminal default alone") << "term-edit" << false << "bin/term-edit";
    QTest::newRow("graphical default") << "window-edit" << true << "editors/window edit";
}

void TstPlatform::terminalEditors()
{
    QFETCH(QString, defaultApp);
    QFETCH(bool, graphicalThere);
    QFETCH(QString, expected);
    TSandboxHome sandbox;
    const QString home = sandbox.home();
    const QString apps = home + ".local/share/applications/";
    QVERIFY(TestEnv::WriteExecutable(home + "bin/term-edit", "#!/bin/sh\n"));
    QVERIFY(TestEnv::WriteExecutable(home + "editors/window edit", "#!/bin/sh\n"));
    // An executable with no desktop entry at all reports 0.
    QVERIFY(TestEnv::WriteExecutable(home + "editors/no entry", "#!/bin/sh\n"));
    // vi is often a link to vim, whose desktop entry names vim.
    QVERIFY(QFile::link(home + "bin/term-edit", home + "bin/te"));
    QVERIFY(WriteFile(apps + "term-edit.desktop",
                      "[Desktop Entry]\nType=Application\nName=Term\nExec=term-edit %F\n"
                      "Terminal=true\nMimeType=text/plain;\n"));
    if (graphicalThere)
        QVERIFY(WriteFile(apps + "window-edit.desktop",
                          "[Desktop Entry]\nType=Application\nName=Window\nExec=\""
                              + (home + "editors/window edit").toUtf8()
                              + "\" %F\nMimeType=text/plain;\n"));
    // The desktop's index of the applications by type, as update-desktop-database writes it.
    QVERIFY(WriteFile(apps + "mimeinfo.cache",
                      QByteArray("[MIME Cache]\ntext/plain=term-edit.desktop;")
                          + (graphicalThere ? "window-edit.desktop;" : "") + "\n"));
    QVERIFY(WriteFile(home + ".config/mimeapps.list",
                      "[Default Applications]\ntext/plain=" + defaultApp.toUtf8() + ".desktop\n"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_DIRS", home + "system-data");
    env.insert("XDG_CONFIG_DIRS", home + "system-config");
    env.remove("XDG_CURRENT_DESKTOP");
    env.insert("PATH", home + "bin:/usr/bin:/bin");

    // The full path, the bare name found on PATH and the link "te" all map to term-edit.desktop
    // and report 1. "window edit" and "no entry" report 0, and in the row without its entry
    // "window edit" is simply unmatched.
    const QStringList programs{home + "bin/term-edit", "term-edit", home + "bin/te",
                               home + "editors/window edit", home + "editors/no entry"};
    // The first output line is the chosen editor, followed by one flag per program in the order
    // given.
    QCOMPARE(RunHelper(TerminalEditorMode, env, programs).split(u'\n'),
             QStringList({home + expected, "1", "1", "1", "0", "0"}));
}

void TstPlatform::keyboardLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QLocale::Language>("language");
    QTest::newRow("de") << "de_DE.UTF-8" << QLocale::German;
    QTest::newRow("ru") << "ru_RU.UTF-8" << QLocale::Russian;
    QTest::newRow("nn") << "nn_NO.UTF-8" << QLocale::NorwegianNynorsk;
}

void TstPlatform::keyboardLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QLocale::Language, language);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables in the helper, and the answer is compared as a
    // language code.
    env.insert("LC_ALL", locale);
    QCOMPARE(RunHelper(KeyboardLanguageMode, env), QLocale::languageToCode(language));
}

void TstPlatform::fileTypeMimeName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("mime");
    // The upper-case GAME.BAT shows that the extension match ignores case. All three DOS program
    // types share one MIME name.
    QTest::newRow("bat") << "GAME.BAT" << "application/x-executable";
    QTest::newRow("com") << "setup.com" << "application/x-executable";
    QTest::newRow("exe") << "doom.exe" << "application/x-executable";
    QTest::newRow("txt") << "readme.txt" << "text/plain";
    QTest::newRow("png") << "cover.png" << "image/png";
}

void TstPlatform::fileTypeMimeName()
{
    QFETCH(QString, file);
    QFETCH(QString, mime);
    QCOMPARE(Platform::FileTypeMimeName(file), mime);
}

// Setting up pages ahead changes nothing a program can read, and touches no page that the block
// only shares with memory around it.
void TstPlatform::prefaultMemory()
{
    // All offsets below are in whole pages, so the result does not depend on the page size.
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const size_t pages = 8;
    // A fresh private anonymous mapping has no resident pages until it is touched, which the first
    // check confirms.
    void* const mapped = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    QVERIFY(mapped != MAP_FAILED);
    auto* const area = static_cast<unsigned char*>(mapped);
    // mincore sets bit 0 of each page's byte when the page is resident, and that bit is drawn as
    // 'x', otherwise '.'.
    const auto resident = [&] {
        std::vector<unsigned char> states(pages);
        mincore(area, pages * page, states.data());
        QString map;
        for (unsigned char state : states)
            map += (state & 1) ? u'x' : u'.';
        return map;
    };
    QCOMPARE(resident(), QStringLiteral("........"));
    // From the middle of the first page to the middle of the last: six whole pages inside.
    PrefaultMemory(area + page / 2, (pages - 1) * page);
    QCOMPARE(resident(), QStringLiteral(".xxxxxx."));
    // A block whose first page is there is memory handed out again: left as it is.
    PrefaultMemory(area + page, (pages - 1) * page);
    QCOMPARE(resident(), QStringLiteral(".xxxxxx."));
    // Every byte is still zero: setting pages up wrote nothing visible.
    QVERIFY(std::all_of(area, area + pages * page, [](unsigned char byte) { return byte == 0; }));
    munmap(mapped, pages * page);
}

int main(int argc, char* argv[])
{
    // The helper modes are checked before QCoreApplication is built, so a helper run answers and
    // exits without starting QtTest. Two modes take exactly one argument, while the terminal mode
    // takes any number of program names.
    if (argc == 2 && std::strcmp(argv[1], DefaultEditorMode) == 0) {
        QTextStream(stdout) << Platform::DefaultTextEditor() << '\n';
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], TerminalEditorMode) == 0) {
        QTextStream out(stdout);
        out << Platform::DefaultTextEditor();
        for (int i = 2; i < argc; ++i)
            out << '\n' << (Platform::RunsInTerminal(QString::fromLocal8Bit(argv[i])) ? 1 : 0);
        out << '\n';
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], KeyboardLanguageMode) == 0) {
        QTextStream(stdout) << QLocale::languageToCode(Platform::KeyboardLanguage()) << '\n';
        return 0;
    }
    // Otherwise this is a normal QtTest run. The custom main replaces QTEST_GUILESS_MAIN, so the
    // source path has to be set here.
    QCoreApplication app(argc, argv);
    TstPlatform test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform.moc"
