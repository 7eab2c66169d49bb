// Desktop launchers of entries: the written file passes desktop-file-validate, its Exec line
// gives back exactly the entry's name by the Desktop Entry rules (read here by the rules
// themselves, and run by GLib as the desktop runs it), its icon lands in the hicolor folder of
// its size (painting it is the window side's: tests/ui/tst_launchericon.cpp), and its id keeps entries of two catalogues and names differing in case apart.
// GLib before Qt: its structures have members named "signals".
#include <gio/gdesktopappinfo.h>

#include "catalogue/CatalogueFile.h"
#include "launcher/EntryLaunchers.h"
#include "platform/Platform.h"
#include "support/PathUtils.h"

#include "TestEnv.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <span>
#include <vector>


using namespace TestEnv;

namespace {

// A string value of a desktop entry, its escapes resolved.
QString UnescapeString(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) != u'\\' || i + 1 == value.size()) {
            out += value.at(i);
            continue;
        }
        const QChar next = value.at(++i);
        if (next == u's')
            out += u' ';
        else if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'r')
            out += u'\r';
        else if (next == u'\\')
            out += u'\\';
        else
            return QStringLiteral("<undefined escape>");
    }
    return out;
}

// The arguments of an Exec value (escapes already resolved) by the specification's quoting
// rules: blanks separate, double quotes group, and inside them a backslash quotes '"', '`',
// '$' and '\'; reserved characters must not appear unquoted; "%%" is a "%", and no other
// field code may appear.
std::optional<QStringList> ExecArguments(const QString& exec)
{
    static const QString reserved = QStringLiteral("\t\n\"'\\><~|&;$*?#()`");
    QStringList args;
    QString current;
    bool inArg = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == u'%') {
            if (i + 1 >= exec.size() || exec.at(i + 1) != u'%')
                return std::nullopt;
            current += u'%';
            inArg = true;
            ++i;
        } else if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\') {
                if (i + 1 >= exec.size() || !QStringLiteral("\"`$\\").contains(exec.at(i + 1)))
                    return std::nullopt;
                current += exec.at(++i);
            } else {
                current += c;
            }
        } else if (c == u' ') {
            if (inArg)
                args << current;
            current.clear();
            inArg = false;
        } else if (c == u'"') {
            quoted = true;
            inArg = true;
        } else if (reserved.contains(c)) {
            return std::nullopt;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArg)
        args << current;
    return args;
}

QString KeyValue(const QString& file, const QString& key)
{
    const QString text = QString::fromUtf8(ReadFile(file));
    for (const QString& line : text.split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return {};
}

// The icon the window hands over for an entry: the launcher writes its bytes as they are.
Platform::TLauncherIcon Picture(int size = 32)
{
    return {QByteArray("PNG bytes of size ") + QByteArray::number(size), size};
}

std::unique_ptr<TDosBoxApp> MakeApp(const QString& name, const QString& description = {})
{
    auto app = std::make_unique<TDosBoxApp>(QString(), 437);
    app->AppName = name;
    app->Description = description;
    return app;
}

} // namespace

class TestEntryLaunchers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nameComesBackExactly_data();
    void nameComesBackExactly();
    void idsKeepEntriesApart();
    void defaultCatalogueNeedsNoIniOption();
    void iconInFolderOfItsSize();
    void renameAndRemove();

private:
    std::unique_ptr<TSandboxHome> FHome;
    QString FRecorder; // a program that writes its arguments, NUL-terminated, to FRecorded
    QString FRecorded;
};

void TestEntryLaunchers::initTestCase()
{
    FHome = std::make_unique<TSandboxHome>();
    QVERIFY(FHome->isValid());
    FRecorded = FHome->home() + QStringLiteral("recorded");
    FRecorder = FHome->home() + QStringLiteral("bin/record-args");
    QVERIFY(WriteExecutable(FRecorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; "
                                       "done > \"" + FRecorded.toUtf8() + ".tmp\"\nmv \""
                                       + FRecorded.toUtf8() + ".tmp\" \"" + FRecorded.toUtf8()
                                       + "\"\n"));
}

void TestEntryLaunchers::nameComesBackExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("Commander Keen");
    QTest::newRow("quotes") << QStringLiteral("The \"Best\" Game's");
    QTest::newRow("percent and field codes") << QStringLiteral("100% %f %U %%");
    QTest::newRow("line break and tab") << QStringLiteral("Two\nlines\tand a tab");
    QTest::newRow("non-ASCII") << QString::fromUtf8("Größe Ärger – 日本語 Ω");
    QTest::newRow("shell characters") << QStringLiteral("$HOME `id` $(id) a\\b; c|d & e > f");
    QTest::newRow("blanks at the ends") << QStringLiteral("  spaced  ");
    QTest::newRow("looks like an option") << QStringLiteral("--help");
}

void TestEntryLaunchers::nameComesBackExactly()
{
    QFETCH(QString, name);
    const QString catalogue = FHome->home() + QStringLiteral("my games/cat \"1\".ini");
    const auto app = MakeApp(name, QStringLiteral("About ") + name);
    const QString file = Platform::WriteDesktopLauncher(EntryLauncher(*app, Picture(), catalogue, FRecorder));
    QCOMPARE(file, Platform::DesktopLauncherFile(EntryLauncherId(catalogue, name)));
    QVERIFY(file.startsWith(FHome->home() + QStringLiteral(".local/share/applications/tarvik-")));
    const QStringList expected{FRecorder, "--ini", catalogue, "--run", name};

    // The validator has nothing to say.
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {file});
    QVERIFY2(validate.waitForFinished(30000), "desktop-file-validate (desktop-file-utils)");
    const QString report = QString::fromUtf8(validate.readAll());
    QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0
                 && report.isEmpty(),
             qPrintable(report));

    // By the specification's rules.
    QCOMPARE(UnescapeString(KeyValue(file, QStringLiteral("Name"))), name);
    const std::optional<QStringList> args =
        ExecArguments(UnescapeString(KeyValue(file, QStringLiteral("Exec"))));
    QVERIFY2(args.has_value(), qPrintable(KeyValue(file, QStringLiteral("Exec"))));
    QCOMPARE(*args, expected);
    QCOMPARE(KeyValue(file, QStringLiteral("Categories")), QStringLiteral("Game;"));

    // As the desktop runs it.
    QFile::remove(FRecorded);
    GDesktopAppInfo* info =
        g_desktop_app_info_new_from_filename(QFile::encodeName(file).constData());
    QVERIFY(info);
    GError* error = nullptr;
    const gboolean launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    g_object_unref(info);
    QVERIFY2(launched, qPrintable(message));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(FRecorded), 20000);
    QStringList recorded = QString::fromUtf8(ReadFile(FRecorded)).split(QChar(0));
    QCOMPARE(recorded.takeLast(), QString());
    QCOMPARE(recorded, expected.mid(1));
}

void TestEntryLaunchers::idsKeepEntriesApart()
{
    const QString a = FHome->home() + QStringLiteral("a.ini");
    const QString b = FHome->home() + QStringLiteral("b.ini");
    const QString id = EntryLauncherId(a, QStringLiteral("Commander Keen 4: Größe!"));
    QVERIFY2(QRegularExpression(QStringLiteral("^tarvik-commander-keen-4-gr-e-[0-9a-f]{12}$"))
                 .match(id)
                 .hasMatch(),
             qPrintable(id));
    QCOMPARE(EntryLauncherId(a, QStringLiteral("Commander Keen 4: Größe!")), id);
    const QStringList others{EntryLauncherId(b, QStringLiteral("Commander Keen 4: Größe!")),
                             EntryLauncherId(a, QStringLiteral("commander keen 4: größe!")),
                             EntryLauncherId(a, QStringLiteral("Commander Keen 4: Große!")),
                             EntryLauncherId(a, QString::fromUtf8("日本語"))};
    for (const QString& other : others)
        QVERIFY(other != id);
    QVERIFY(EntryLauncherId(a, QString::fromUtf8("日本語")).startsWith("tarvik-"));
}

void TestEntryLaunchers::defaultCatalogueNeedsNoIniOption()
{
    const QString defaultFile = GetIniName({}, GetAppDataPath(AppSubFolder(), false));
    const auto app = MakeApp(QStringLiteral("Doom"));
    QCOMPARE(EntryLauncher(*app, Picture(), defaultFile, QStringLiteral("tarvik")).Arguments,
             (QStringList{"--run", "Doom"}));
    // Not on PATH: the program's own full name.
    QCOMPARE(LauncherProgram(), ExecutableFile());
}

void TestEntryLaunchers::iconInFolderOfItsSize()
{
    auto app = MakeApp(QStringLiteral("Pictured"));
    const QString catalogue = FHome->home() + QStringLiteral("icons.ini");
    const std::span<const int> sizes = Platform::LauncherIconSizes();
    QCOMPARE(std::vector<int>(sizes.begin(), sizes.end()),
             (std::vector<int>{16, 22, 24, 32, 48, 64, 96, 128, 256}));
    for (const int size : {256, 16, 128}) {
        const QString file = Platform::WriteDesktopLauncher(
            EntryLauncher(*app, Picture(size), catalogue, FRecorder));
        const QString icon = UnescapeString(KeyValue(file, QStringLiteral("Icon")));
        QCOMPARE(icon, QStringLiteral("%1.local/share/icons/hicolor/%2x%2/apps/%3.png")
                           .arg(FHome->home())
                           .arg(size)
                           .arg(EntryLauncherId(catalogue, QStringLiteral("Pictured"))));
        QCOMPARE(ReadFile(icon), Picture(size).Png);
        // One icon per launcher: the one of another size from before is gone.
        int icons = 0;
        for (const int s : sizes)
            icons += QFile::exists(QString(icon).replace(QStringLiteral("%1x%1").arg(size),
                                                         QStringLiteral("%1x%1").arg(s)));
        QCOMPARE(icons, 1);
    }
    // Without an icon of its own the launcher names none, and the old one goes.
    const QString file = Platform::WriteDesktopLauncher(
        EntryLauncher(*app, Platform::TLauncherIcon(), catalogue, FRecorder));
    QCOMPARE(KeyValue(file, QStringLiteral("Icon")), QString());
    QVERIFY(!QFile::exists(QStringLiteral("%1.local/share/icons/hicolor/128x128/apps/%2.png")
                               .arg(FHome->home(), EntryLauncherId(catalogue, QStringLiteral("Pictured")))));
}

void TestEntryLaunchers::renameAndRemove()
{
    const QString catalogue = FHome->home() + QStringLiteral("rename.ini");
    auto app = MakeApp(QStringLiteral("Old name"));
    CreateEntryLauncher(*app, Picture(), catalogue);
    QVERIFY(HasEntryLauncher(catalogue, QStringLiteral("Old name")));

    app->AppName = QStringLiteral("New \"name\"");
    UpdateEntryLauncher(catalogue, QStringLiteral("Old name"), *app, Picture());
    QVERIFY(!HasEntryLauncher(catalogue, QStringLiteral("Old name")));
    QVERIFY(HasEntryLauncher(catalogue, QStringLiteral("New \"name\"")));

    // An entry without a launcher gets none by an edit.
    auto other = MakeApp(QStringLiteral("Other"));
    UpdateEntryLauncher(catalogue, QStringLiteral("Other"), *other, Picture());
    QVERIFY(!HasEntryLauncher(catalogue, QStringLiteral("Other")));

    // A remaining entry of the same name keeps the launcher; the last one takes it along.
    TAppList remaining;
    remaining.push_back(MakeApp(QStringLiteral("New \"name\"")));
    RemoveEntryLauncher(catalogue, QStringLiteral("New \"name\""), remaining);
    QVERIFY(HasEntryLauncher(catalogue, QStringLiteral("New \"name\"")));
    remaining.clear();
    RemoveEntryLauncher(catalogue, QStringLiteral("New \"name\""), remaining);
    QVERIFY(!HasEntryLauncher(catalogue, QStringLiteral("New \"name\"")));
}

QTEST_GUILESS_MAIN(TestEntryLaunchers)
#include "tst_entrylaunchers.moc"
