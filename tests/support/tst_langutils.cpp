// Interface language: the command-line and file rules that pick it, the stored choice, the
// translator's key against lupdate's templates, and the language list file's lines. The switch
// in running windows and the language menu are tested in tests/ui/tst_languagemenu.cpp.
#include "support/IniDocument.h"
#include "support/LangUtils.h"
#include "support/StringUtils.h"
#include "TestEnv.h"

#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Build data folder, fixed when the test is compiled; initTestCase points SetDataFolder at it so
// the language catalogues can be found.
const QString BuildData = QStringLiteral(TARVIK_BUILD_DATA_DIR);

// Runs an external tool and returns an empty string on success, or its standard error plus Qt's
// error text on failure, so a QCOMPARE against QString() prints the tool's complaint.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Counts as failure if the tool does not finish in waitForFinished's default wait, crashes, or
    // exits with a nonzero code.
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError()) + u' ' + process.errorString();
    return {};
}

} // namespace

// Data-driven tests: each *_data slot adds rows, and the slot of the same name runs once per row.
class TestLangUtils : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void languageFileLocation_data();
    void languageFileLocation();
    void expandEnvVars_data();
    void expandEnvVars();
    void uiLanguageCodes_data();
    void uiLanguageCodes();
    void startLanguage_data();
    void startLanguage();
    void savedSetting();
    void translatorKeyMatchesLupdate();
    void qtOwnTexts_data();
    void qtOwnTexts();
    void languageListParsing_data();
    void languageListParsing();

private:
    // Has a trailing slash so a relative file name such as "sub/x.cfg" can be appended directly.
    QString ConfigHome() const { return FHome.path() + QStringLiteral("/.config/"); }
    void Init(const QStringList& params);

    // Sandboxed home folder; startLanguage and savedSetting expect the language file under its
    // .config folder.
    TestEnv::TSandboxHome FHome;
    // Catalogue domains handed to every InitTranslation call made through Init.
    const QStringList FDomains{QLatin1String(RuntimeDomain), QLatin1String(UnitsDomain)};
};

// Reruns the whole start-up choice from the given parameters, so one slot can call it several
// times; savedSetting does so three times.
void TestLangUtils::Init(const QStringList& params)
{
    InitTranslation(QString(), QString(), FDomains, params);
}

void TestLangUtils::initTestCase()
{
    QVERIFY(FHome.isValid());
    // Later slots read catalogues through this folder, so the German ones for all three domains
    // must exist before anything else runs.
    SetDataFolder(BuildData);
    for (const char* domain : {"default", "qt", "units"})
        QVERIFY2(QFileInfo::exists(CatalogueFileName(QStringLiteral("de"), QLatin1String(domain))),
                 domain);
}

void TestLangUtils::languageFileLocation_data()
{
    QTest::addColumn<TPathStyle>("style");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("cfgFile");
    QTest::addColumn<QString>("langCode");
    QTest::addColumn<bool>("portable");

    // These defaults must match the strings passed in languageFileLocation.
    const QString appData = QStringLiteral("C:\\Users\\u\\AppData\\Roaming\\tarvik.cfg");
    const QString program = QStringLiteral("C:\\Program Files\\Tarvik\\");
    // Rows default to no language code and not portable.
    const auto win = [&](const char* name, const QStringList& params, const QString& cfg,
                         const char* lang = "", bool portable = false) {
        QTest::addRow("win %s", name) << TPathStyle::Windows << params << cfg
                                      << QString::fromLatin1(lang) << portable;
    };
    win("no options", {}, appData);
    // Options take "/" or "-", any letter case, and any prefix of the word: "-PoRt" still means
    // portable.
    win("portable", {"/portable"}, program + "tarvik.cfg", "", true);
    win("portable abbreviated", {"-PoRt"}, program + "tarvik.cfg", "", true);
    // With portable, the ini file's own name is kept and only its extension becomes .cfg; without
    // it ("ini file" below), only the folder is used and the name stays tarvik.cfg.
    win("ini file and portable", {"/ini:D:\\data\\my.ini", "/portable"}, "D:\\data\\my.cfg", "",
        true);
    win("ini file", {"/ini:D:\\data\\my.ini"}, "D:\\data\\tarvik.cfg");
    win("ini folder", {"/ini:D:\\data\\"}, "D:\\data\\tarvik.cfg");
    win("ini folder and portable", {"/ini:D:\\data\\", "/portable"}, "D:\\data\\tarvik.cfg", "",
        true);
    // A relative ini path resolves against the program folder when portable, and against the
    // current folder C:\work when not.
    win("portable and relative ini", {"/portable", "/ini:sub\\my.ini"},
        program + "sub\\my.cfg", "", true);
    win("portable and plain ini name", {"/portable", "/i:my.ini"}, program + "my.cfg", "", true);
    win("relative ini", {"/ini:sub\\my.ini"}, "C:\\work\\sub\\tarvik.cfg");
    // A bare file name has no folder to take, so the default AppData file stays.
    win("plain ini name keeps the folder", {"/ini:my.ini"}, appData);
    win("later ini wins", {"/ini:D:\\a\\x.ini", "-I:E:\\b\\y.ini"}, "E:\\b\\tarvik.cfg");
    win("-L:fr", {"-L:fr"}, appData, "fr");
    win("/la:fr", {"/la:fr"}, appData, "fr");
    win("/LANG:fr", {"/LANG:fr"}, appData, "fr");
    // A three-letter code is cut to two: "fra" becomes "fr", while one letter is dropped.
    win("three letters", {"/lang:fra"}, appData, "fr");
    win("one letter is no code", {"/lang:f"}, appData);
    win("later lang wins", {"/lang:fr", "/lang:de"}, appData, "de");
    // An empty option word is read as an abbreviation: "/" alone means portable, and "/:de" with a
    // value names a language.
    win("bare slash is portable", {"/"}, program + "tarvik.cfg", "", true);
    win("bare dash is portable", {"-"}, program + "tarvik.cfg", "", true);
    win("empty word selects a language", {"/:de"}, appData, "de");
    win("no option prefix", {"lang:de", "portable", "file.txt"}, appData);
    win("unknown option", {"/verbose", "/x:y"}, appData);
    win("lang, ini and portable together", {"/l:it", "/p", "/ini:D:\\my.ini"}, "D:\\my.cfg",
        "it", true);

    const QString config = QStringLiteral("/home/u/.config/tarvik.cfg");
    // POSIX rows never set a language code, yet options still start with "/" or "-".
    const auto posix = [&](const char* name, const QStringList& params, const QString& cfg,
                           bool portable = false) {
        QTest::addRow("posix %s", name) << TPathStyle::Posix << params << cfg << QString()
                                        << portable;
    };
    posix("no options", {}, config);
    posix("portable", {"/portable"}, "/opt/tarvik/tarvik.cfg", true);
    posix("ini file and portable", {"/ini:/data/my.ini", "/portable"}, "/data/my.cfg", true);
    posix("ini file", {"/ini:/data/my.ini"}, "/data/tarvik.cfg");
    posix("ini folder", {"-i:/data/"}, "/data/tarvik.cfg");
    posix("portable and relative ini", {"-p", "-i:sub/my.ini"}, "/opt/tarvik/sub/my.cfg", true);
    posix("relative ini", {"-i:sub/my.ini"}, "/work/sub/tarvik.cfg");
    posix("plain ini name keeps the folder", {"-i:my.ini"}, config);
}

void TestLangUtils::languageFileLocation()
{
    QFETCH(TPathStyle, style);
    QFETCH(QStringList, params);
    QFETCH(QString, cfgFile);
    QFETCH(QString, langCode);
    QFETCH(bool, portable);
    const bool windows = style == TPathStyle::Windows;
    // Arguments are the default cfg file, the program folder, the current folder and the path
    // style; the literals repeat appData and program from the data slot.
    const TLanguageOptions options = ParseLanguageOptions(
        params,
        windows ? QStringLiteral("C:\\Users\\u\\AppData\\Roaming\\tarvik.cfg")
                : QStringLiteral("/home/u/.config/tarvik.cfg"),
        windows ? QStringLiteral("C:\\Program Files\\Tarvik\\") : QStringLiteral("/opt/tarvik/"),
        windows ? QStringLiteral("C:\\work") : QStringLiteral("/work"), style);
    QCOMPARE(options.CfgFile, cfgFile);
    QCOMPARE(options.LangCode, langCode);
    QCOMPARE(options.Portable, portable);
}

void TestLangUtils::expandEnvVars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // TARVIK_TEST_DIR is /data, TARVIK_TEST_EMPTY is set but empty; TARVIK_TEST_UNSET is not set.
    QTest::newRow("variable") << "%TARVIK_TEST_DIR%/my.ini" << "/data/my.ini";
    // Names match in any letter case, and every pair of percent signs is replaced.
    QTest::newRow("every occurrence, any case")
        << "%TARVIK_TEST_DIR%:%tarvik_test_dir%" << "/data:/data";
    // An unset variable disappears just like an empty one.
    QTest::newRow("undefined") << "%TARVIK_TEST_UNSET%/my.ini" << "/my.ini";
    QTest::newRow("set but empty") << "a%TARVIK_TEST_EMPTY%b" << "ab";
    QTest::newRow("single percent") << "100%" << "100%";
    // Pairs are taken from the left, so the lone percent sign left at the end stays as text.
    QTest::newRow("unpaired after a pair") << "%TARVIK_TEST_DIR%/100%" << "/data/100%";
    QTest::newRow("no percent") << "C:\\data\\my.ini" << "C:\\data\\my.ini";
    QTest::newRow("empty name") << "a%%b" << "ab";
    QTest::newRow("empty") << "" << "";
}

void TestLangUtils::expandEnvVars()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Both variables are set again for each row, and the third is removed so "undefined" really
    // finds nothing.
    const TestEnv::TEnvVar dir("TARVIK_TEST_DIR", QStringLiteral("/data"));
    const TestEnv::TEnvVar empty("TARVIK_TEST_EMPTY", QString());
    qunsetenv("TARVIK_TEST_UNSET");
    QCOMPARE(ExpandEnvVars(text), expected);
}

void TestLangUtils::uiLanguageCodes_data()
{
    QTest::addColumn<QString>("uiLanguage");
    QTest::addColumn<QString>("code");
    // Only the lowercased language part before "-" or "_" counts; region, script and encoding are
    // dropped.
    QTest::newRow("de-DE") << "de-DE" << "de";
    QTest::newRow("de") << "de" << "de";
    QTest::newRow("POSIX form") << "pt_BR.UTF-8" << "pt";
    QTest::newRow("script subtag") << "zh-Hans-CN" << "zh";
    QTest::newRow("upper case") << "FR-ca" << "fr";
    // Anything outside the code's table, three-letter languages, "C" and empty input all fall back
    // to "en".
    QTest::newRow("Hebrew is not in the table") << "he-IL" << "en";
    QTest::newRow("three-letter language") << "fil-PH" << "en";
    QTest::newRow("C locale") << "C" << "en";
    QTest::newRow("nothing") << "" << "en";
}

void TestLangUtils::uiLanguageCodes()
{
    QFETCH(QString, uiLanguage);
    QFETCH(QString, code);
    QCOMPARE(LanguageCodeOfUiLanguage(uiLanguage), code);
}

void TestLangUtils::startLanguage_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QByteArray>("fileContent"); // empty: no file
    QTest::addColumn<QString>("cfgFile");         // relative to the sandbox's config folder
    QTest::addColumn<QString>("langCode");        // "*": the system's language
    QTest::addColumn<bool>("store");

    // Default language file: the program name with .cfg in the config folder.
    const QString name = ProgramName() + QStringLiteral(".cfg");
    QTest::newRow("no file") << QStringList() << QByteArray() << name << "*" << true;
    QTest::newRow("file without LangID") << QStringList() << QByteArray("[Language]\r\n") << name
                                         << "*" << true;
    // LangID is found in [Language] even after another section, and the three-letter "deu" becomes
    // "de".
    QTest::newRow("LangID deu") << QStringList()
                                << QByteArray("[Other]\r\nx=1\r\n[Language]\r\nLangID=deu\r\n")
                                << name << "de" << true;
    // A language from the command line beats the file and turns storing off.
    QTest::newRow("command line wins") << QStringList{"/LANG:fr"}
                                       << QByteArray("[Language]\r\nLangID=de\r\n") << name
                                       << "fr" << false;
    // Without portable only the ini path's folder counts, so the file is sub/<program>.cfg, not
    // my.cfg.
    QTest::newRow("ini option moves the file")
        << QStringList{"/ini:" + FHome.path() + "/.config/sub/my.ini"}
        << QByteArray() << "sub/" + name << "*" << true;
}

void TestLangUtils::startLanguage()
{
    QFETCH(QStringList, params);
    QFETCH(QByteArray, fileContent);
    QFETCH(QString, cfgFile);
    QFETCH(QString, langCode);
    QFETCH(bool, store);
    const QString file = ConfigHome() + cfgFile;
    // Rows share the sandbox, so a file left by an earlier row is removed first.
    QFile::remove(file);
    if (!fileContent.isEmpty())
        QVERIFY(TestEnv::WriteFile(file, fileContent));

    Init(params);
    // The "*" placeholder is resolved here, because the system's language is only known at run
    // time.
    const QString expected = langCode == u'*' ? GetSystemLanguageCode() : langCode;
    QCOMPARE(LanguageCfgFile(), file);
    QCOMPARE(CurrentLangCode(), expected);
    QCOMPARE(StoreLanguage(), store);
    QCOMPARE(ActiveLanguage(), expected);
    QCOMPARE(AppSubFolder(), QString());
    // Reading never writes.
    QCOMPARE(QFileInfo::exists(file), !fileContent.isEmpty());
}

void TestLangUtils::savedSetting()
{
    const QString file = ConfigHome() + ProgramName() + QStringLiteral(".cfg");

    // An existing file keeps its other contents and its encoding (UTF-16 with a mark here).
    QString text = QStringLiteral("[Other]\r\nKey=Wert ä\r\n\r\n[Language]\r\nLangID=en\r\n");
    // The byte-order mark followed by the raw UTF-16 code units of the text.
    QByteArray utf16("\xff\xfe");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QVERIFY(TestEnv::WriteFile(file, utf16));
    Init({});
    QVERIFY(StoreLanguage());
    ChangeLanguage(QStringLiteral("de"));
    QCOMPARE(CurrentLangCode(), QStringLiteral("de"));
    // After ChangeLanguage rewrote the file, it still starts with the UTF-16 mark.
    QVERIFY(TestEnv::ReadFile(file).startsWith("\xff\xfe"));
    {
        // Reads the file back independently of the language code, to check both the new value and
        // the untouched section.
        const TIniDocument ini(file);
        QCOMPARE(ini.ReadString(QStringLiteral("Language"), QStringLiteral("LangID"), {}),
                 QStringLiteral("de"));
        QCOMPARE(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Key"), {}),
                 QStringLiteral("Wert ä"));
    }

    // The system's entry stores an empty code; the system's language is used.
    ChangeLanguage(QString());
    QCOMPARE(CurrentLangCode(), QString());
    QCOMPARE(ActiveLanguage(), GetSystemLanguageCode());
    {
        const TIniDocument ini(file);
        // The "x" default proves the key is present with an empty value, not missing.
        QVERIFY(ini.ValueExists(QStringLiteral("Language"), QStringLiteral("LangID")));
        QCOMPARE(ini.ReadString(QStringLiteral("Language"), QStringLiteral("LangID"), {"x"}),
                 QString());
    }

    // A language named on the command line is used but not stored.
    const QByteArray before = TestEnv::ReadFile(file);
    // "-l:de" turns storing off, so the switch below still happens but the file's bytes must stay
    // as they were.
    Init({QStringLiteral("-l:de")});
    ChangeLanguage(QStringLiteral("en"));
    QCOMPARE(CurrentLangCode(), QStringLiteral("en"));
    QCOMPARE(ActiveLanguage(), QStringLiteral("en"));
    QCOMPARE(TestEnv::ReadFile(file), before);

    // A fresh account: neither the file nor its folder exists yet; written as UTF-8.
    const QString fresh = FHome.path() + QStringLiteral("/new/config");
    // Pointing XDG_CONFIG_HOME at a folder that does not exist moves LanguageCfgFile there.
    const TestEnv::TEnvVar config("XDG_CONFIG_HOME", fresh);
    Init({});
    QCOMPARE(LanguageCfgFile(), fresh + u'/' + ProgramName() + QStringLiteral(".cfg"));
    ChangeLanguage(QStringLiteral("de"));
    // Exact leading bytes with no mark in front: the new file and its folders were created and
    // written as UTF-8.
    QVERIFY(TestEnv::ReadFile(LanguageCfgFile()).startsWith("[Language]\r\nLangID=de\r\n"));
}

void TestLangUtils::translatorKeyMatchesLupdate()
{
    // Prefers the lupdate next to Qt's own binaries and falls back to a search of PATH.
    QString lupdate = QLibraryInfo::path(QLibraryInfo::BinariesPath) + QStringLiteral("/lupdate");
    if (!QFileInfo(lupdate).isExecutable())
        lupdate = QStandardPaths::findExecutable(QStringLiteral("lupdate"));
    const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
    QVERIFY2(!lupdate.isEmpty(), "lupdate (qt6-l10n-tools) is needed");
    QVERIFY2(!msgfmt.isEmpty(), "msgfmt (gettext) is needed");

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("sample.cpp"));
    // Covers the three tr forms (plain, with comment, plural) and one translate with a fixed
    // context.
    QVERIFY(TestEnv::WriteFile(source, R"src(#include <QCoreApplication>
class TSample : public QObject {
    Q_OBJECT
    void Texts()
    {
        tr("Open");
        tr("Open", "menu");
        tr("%n file(s)", nullptr, 2);
    }
};
void Free() { QCoreApplication::translate("Fixed", "Free text"); }
)src"));
    const QString pot = dir.filePath(QStringLiteral("sample.pot"));
    // The .pot extension makes lupdate write a gettext template, whose keys the translator must
    // match.
    QCOMPARE(RunTool(lupdate, {QStringLiteral("-silent"), source, QStringLiteral("-ts"), pot}),
             QString());

    // Every template entry translated as "[msgctxt] msgid", plurals in two German forms.
    QStringList po;
    QString context;
    QString id;
    bool header = true;
    // Builds a .po from the template: remembers the current msgctxt and msgid, then fills each
    // empty msgstr.
    for (const QString& line : QString::fromUtf8(TestEnv::ReadFile(pot)).split(u'\n')) {
        if (line.startsWith(QLatin1String("msgctxt ")))
            context = line.mid(9).chopped(1);
        else if (line.startsWith(QLatin1String("msgid ")))
            id = line.mid(7).chopped(1);
        // The first empty msgstr belongs to the header entry, which gets the plural rule instead
        // of a translation.
        if (line == QLatin1String("msgstr \"\"") && header) {
            po << line << QStringLiteral("\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"");
            header = false;
        } else if (line == QLatin1String("msgstr \"\"")) {
            // For example, msgctxt "TSample|menu" with msgid "Open" becomes msgstr "[TSample|menu]
            // Open", so each result shows which key was used.
            po << QStringLiteral("msgstr \"[%1] %2\"").arg(context, id);
        } else if (line == QLatin1String("msgstr[0] \"\"")) {
            // Plural entries get both German forms, index 0 for n == 1 and index 1 otherwise under
            // the rule above.
            po << QStringLiteral("msgstr[0] \"%n Datei\"") << QStringLiteral("msgstr[1] \"%n Dateien\"");
        } else {
            po << line;
        }
    }
    const QString poFile = dir.filePath(QStringLiteral("sample.po"));
    QVERIFY(TestEnv::WriteFile(poFile, po.join(u'\n').toUtf8()));
    // Gives the layout LoadDomains looks through: locale root, the translator's language,
    // LC_MESSAGES, domain.mo.
    const QString mo = dir.filePath(QStringLiteral("locale/xx/LC_MESSAGES/default.mo"));
    QVERIFY(QDir().mkpath(QFileInfo(mo).path()));
    QCOMPARE(RunTool(msgfmt, {QStringLiteral("-o"), mo, poFile}), QString());

    TMoTranslator translator(QStringLiteral("xx"));
    translator.LoadDomains(dir.filePath(QStringLiteral("locale")), {QStringLiteral("default")});
    // Confirms the catalogue was actually found before any lookup is judged.
    QCOMPARE(translator.LoadedDomains(), QStringList{QStringLiteral("default")});
    // Without a comment the key is still "TSample|" with an empty part after the bar.
    QCOMPARE(translator.translate("TSample", "Open"), QStringLiteral("[TSample|] Open"));
    QCOMPARE(translator.translate("TSample", "Open", "menu"),
             QStringLiteral("[TSample|menu] Open"));
    QCOMPARE(translator.translate("Fixed", "Free text"), QStringLiteral("[Fixed|] Free text"));
    // An unknown context or comment gives a null string rather than the source text.
    QVERIFY(translator.translate("TOther", "Open").isNull());
    QVERIFY(translator.translate("TSample", "Open", "other").isNull());

    // Through Qt, which also puts the number in.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QCOMPARE(QCoreApplication::translate("TSample", "%n file(s)", nullptr, 1),
             QStringLiteral("1 Datei"));
    QCOMPARE(QCoreApplication::translate("TSample", "%n file(s)", nullptr, 3),
             QStringLiteral("3 Dateien"));
    // Removed again so later slots see no leftover translator.
    QVERIFY(QCoreApplication::removeTranslator(&translator));
}

void TestLangUtils::qtOwnTexts_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("german");
    // Only in Qt's catalogue (qt6-translations-l10n): the print dialog's paper sizes.
    QTest::newRow("Qt's") << "QPageSize" << "Envelope Monarch" << "Umschlag Monarch";
    QTest::newRow("Qt's, another") << "QPageSize" << "Letter Small" << "Letter Klein";
    // In both: the program's own words win ("Änderungsdatum" in Qt's).
    QTest::newRow("ours first") << "QFileSystemModel" << "Date Modified" << "Geändert am";
}

void TestLangUtils::qtOwnTexts()
{
    QFETCH(QString, context);
    QFETCH(QString, text);
    QFETCH(QString, german);
    // The byte arrays live as long as the lambda, which passes their constData to translate.
    const QByteArray contextBytes = context.toUtf8();
    const QByteArray textBytes = text.toUtf8();
    const auto shown = [&] {
        return QCoreApplication::translate(contextBytes.constData(), textBytes.constData());
    };
    // Fails with a clear message when Qt's German catalogue is not installed, instead of as a
    // wrong translation.
    QVERIFY2(QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                               + QStringLiteral("/qtbase_de.qm")),
             "Qt's German texts (qt6-translations-l10n) are not installed");
    // Choosing German also installs Qt's own translator, which ActiveQtTranslator then returns.
    UseLanguage(QStringLiteral("de"));
    QVERIFY(ActiveQtTranslator());
    QCOMPARE(shown(), german);
    // Back to English: Qt's catalogue is gone with the language.
    UseLanguage(QStringLiteral("en"));
    QVERIFY(!ActiveQtTranslator());
    QCOMPARE(shown(), text);
    // Choosing German again must load Qt's catalogue anew.
    UseLanguage(QStringLiteral("de"));
    QCOMPARE(shown(), german);
    // Leaves English active so no later slot sees German texts.
    UseLanguage(QStringLiteral("en"));
}

void TestLangUtils::languageListParsing_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("entries"); // "code=name"
    QTest::addColumn<int>("skipped");

    // Blanks around the line, a "#" comment and CRLF are all stripped.
    QTest::newRow("name, comment and blanks")
        << QByteArray("  fr=Fran\xc3\xa7" "ais  # French  \r\n") << QStringList{"fr=Français"} << 0;
    QTest::newRow("comment and empty lines")
        << QByteArray("# de=Deutsch\n\n   \n# nothing\nen=English\n") << QStringList{"en=English"} << 0;
    // Four bad lines, each counted as skipped: empty name, name that is only a comment, empty
    // code, no "=".
    QTest::newRow("no name, no code, no =")
        << QByteArray("xx=\nyy= # only a comment\n=Name\nnocode\n") << QStringList() << 4;
    QTest::newRow("code cut to two characters") << QByteArray("deu=Deutsch") << QStringList{"de=Deutsch"} << 0;
    QTest::newRow("one-letter code is none") << QByteArray("f=Foo\n") << QStringList() << 1;
    QTest::newRow("blanks around the code") << QByteArray(" it = Italiano\n")
                                            << QStringList{"it=Italiano"} << 0;
    // Only the first "=" splits; the rest belongs to the name.
    QTest::newRow("first = splits") << QByteArray("de=a=b\n") << QStringList{"de=a=b"} << 0;
    QTest::newRow("file order kept") << QByteArray("sv=Svenska\nda=Dansk\n")
                                     << QStringList{"sv=Svenska", "da=Dansk"} << 0;
    // The UTF-8 mark is dropped before the first code is read.
    QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbf" "de=Deutsch\n")
                                << QStringList{"de=Deutsch"} << 0;
    const QString utf16Text = QStringLiteral("ru=Русский\r\n");
    QTest::newRow("UTF-16 mark")
        << QByteArray("\xff\xfe")
               + QByteArray(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2)
        << QStringList{"ru=Русский"} << 0;
    // Not UTF-8: the ANSI code page (1252 in the test's C locale).
    QTest::newRow("8-bit") << QByteArray("fr=Fran\xe7" "ais\n") << QStringList{"fr=Français"} << 0;
    // Region and script are dropped and the code lowercased, whichever separator is used.
    QTest::newRow("region and script, any case")
        << QByteArray("pt_BR=Português (Brasil)\nSR-Latn=Srpski\nZH-tw=Chinese\n")
        << QStringList{"pt=Português (Brasil)", "sr=Srpski", "zh=Chinese"} << 0;
    // The first eight lines are rejected (digit, four letters, trailing or leading dash, bad
    // subtag, blank inside, non-ASCII letters), so only "ok" is kept.
    QTest::newRow("implausible codes")
        << QByteArray("d3=A\ndeut=B\nde-=C\nde-x=D\nde_toolonger=E\n-de=F\nde de=G\n\xc3\xa4\xc3\xb6=H\nok=Fine\n")
        << QStringList{"ok=Fine"} << 8;
    // A control character, a name one character over MaxLanguageNameLength and a lone replacement
    // character are rejected; a name of exactly the maximum is accepted.
    QTest::newRow("implausible names")
        << QByteArray("de=Deu\x01tsch\nfr=") + QByteArray(MaxLanguageNameLength + 1, 'x')
               + QByteArray("\nit=") + QByteArray(MaxLanguageNameLength, 'y') + QByteArray("\nes=\xef\xbf\xbd\n")
        << QStringList{"it=" + QString(MaxLanguageNameLength, u'y')} << 3;
    // Lines of random bytes (none a comment): every one counted, none taken.
    QByteArray junk;
    // Fixed seed, so the same bytes come out on every run.
    quint32 seed = 99;
    for (int line = 0; line < 40; ++line) {
        // Each line starts with 'j', so none is blank or a comment and every one must count as
        // skipped.
        junk.append('j');
        for (int i = 0; i < 60; ++i) {
            seed = seed * 1103515245u + 12345u;
            // char keeps only the low 8 of the shifted bits, that is, seed bits 23 to 30.
            const char byte = char(seed >> 23);
            // Newline and CR become '=', so the lines stay exactly 40.
            junk.append(byte == '\n' || byte == '\r' ? '=' : byte);
        }
        junk.append('\n');
    }
    QTest::newRow("binary junk") << junk << QStringList() << 40;
}

void TestLangUtils::languageListParsing()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, entries);
    QFETCH(int, skipped);
    QStringList parsed;
    // Starts at -1 so a parser that never writes the count fails the compare.
    int counted = -1;
    // Each entry is joined as "code=name" to compare with the row's list.
    for (const TLanguageListEntry& entry : ParseLanguageListData(data, &counted))
        parsed.append(entry.Code + u'=' + entry.Name);
    QCOMPARE(parsed, entries);
    QCOMPARE(counted, skipped);
}

// A QCoreApplication main with no GUI; the .moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestLangUtils)
#include "tst_langutils.moc"
