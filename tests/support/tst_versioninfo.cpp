// Version texts from the values compiled into the program.
#include "support/LangUtils.h"
#include "support/PathUtils.h"
#include "support/VersionInfo.h"
#include "TestEnv.h"

#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

class TestVersionInfo : public QObject {
    Q_OBJECT

private slots:
    void programFile();
    void otherFiles();
    void initVersion();
    void versionText_data();
    void versionText();
    void versionFromProgramFile();
    void programDate_data();
    void programDate();
};

void TestVersionInfo::programFile()
{
    TFileVersionInfo info;
    // ReadFileVersionInfo fills the fields from the program's own executable; the second
    // comparison ties the literal to TARVIK_VERSION as compiled in, so changing either one alone
    // breaks the test.
    QVERIFY(ReadFileVersionInfo(ExecutableFile(), info));
    QCOMPARE(info.Version, QStringLiteral("1.7.7.0"));
    QCOMPARE(info.Version, QStringLiteral(TARVIK_VERSION));
    QCOMPARE(info.Description, QStringLiteral("Tarvik"));
    QCOMPARE(info.InternalName, QStringLiteral("Tarvik"));
    QCOMPARE(info.Copyright, QStringLiteral("Copyright © 2026 The Tarvik developers"));
    QCOMPARE(info.Company, QStringLiteral("The Tarvik developers"));
    QVERIFY(!info.Comments.isEmpty());
    // The read succeeds, so the fall-back "9" is ignored and the text is the file's version cut to
    // three components.
    QCOMPARE(GetFileVersionText(ExecutableFile(), QStringLiteral("9")),
             QStringLiteral("1.7.7"));
}

void TestVersionInfo::otherFiles()
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other"));
    // The file exists but holds no version information, so reading it must fail.
    QVERIFY(TestEnv::WriteFile(other, "not a program"));
    // The fields of a failed reading are cleared, not left from before.
    TFileVersionInfo info;
    // A successful read first leaves non-empty fields in info, so the checks below show that the
    // failed read cleared them.
    QVERIFY(ReadFileVersionInfo(ExecutableFile(), info));
    QVERIFY(!ReadFileVersionInfo(other, info));
    QCOMPARE(info.Version, QString());
    QCOMPARE(info.Copyright, QString());
    // A missing file and an empty path fail the same way.
    QVERIFY(!ReadFileVersionInfo(dir.filePath(QStringLiteral("missing")), info));
    QVERIFY(!ReadFileVersionInfo(QString(), info));
    // When the file gives no version, the fall-back text comes back unchanged.
    QCOMPARE(GetFileVersionText(other, QStringLiteral("0.0.0.0")), QStringLiteral("0.0.0.0"));
}

void TestVersionInfo::initVersion()
{
    const TVersionTexts texts = InitVersion(QStringLiteral("Tarvik"), QStringLiteral(" - Vers. 1.7"),
                                            QStringLiteral("(c) fallback"), 3);
    QCOMPARE(texts.NameWithVersion, QStringLiteral("Tarvik (Version 1.7.7)"));
    QCOMPARE(ProgramInfo().Comments, QStringLiteral("Version 1.7.7"));
    QCOMPARE(ProgramInfo().Version, QStringLiteral("1.7.7.0"));
    QCOMPARE(ProgramInfo().InternalName, QStringLiteral("Tarvik"));
    // The program file has version information, so the fall-backs are not used.
    QCOMPARE(ProgramInfo().Copyright, QStringLiteral("Copyright © 2026 The Tarvik developers"));
}

void TestVersionInfo::versionText_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("components");
    QTest::addColumn<QString>("expected");
    QTest::newRow("3 components") << "1.7.7.0" << 3 << "Version 1.7.7";
    QTest::newRow("4 components") << "1.7.7.0" << 4 << "Version 1.7.7.0";
    QTest::newRow("2 components") << "1.7.7.0" << 2 << "Version 1.7";
    QTest::newRow("1 component") << "1.7.7.0" << 1 << "Version 1";
    // A count above the number of components keeps all four.
    QTest::newRow("more asked than there are") << "1.7.7.0" << 6 << "Version 1.7.7.0";
    QTest::newRow("short number unchanged") << "1.7" << 3 << "Version 1.7";
    // Zero and negative counts both give a single component.
    QTest::newRow("no component at all is one") << "1.7.7.0" << 0 << "Version 1";
    QTest::newRow("negative count") << "1.7.7.0" << -2 << "Version 1";
    // A text without dots is appended as it stands, with its leading blank kept after "Version ".
    QTest::newRow("fall-back text without dots") << " - Vers" << 3 << "Version  - Vers";
}

void TestVersionInfo::versionText()
{
    QFETCH(QString, version);
    QFETCH(int, components);
    QFETCH(QString, expected);
    // ProgramInfo is shared by all tests, so it is saved here and restored after the comparison.
    const TFileVersionInfo saved = ProgramInfo();
    ProgramInfo().Version = version;
    QCOMPARE(MakeVersionText(components, QStringLiteral("0.0.0.0")), expected);
    ProgramInfo() = saved;
}

void TestVersionInfo::versionFromProgramFile()
{
    // Without a version in ProgramInfo the program file's own one is used.
    const TFileVersionInfo saved = ProgramInfo();
    // An empty TFileVersionInfo clears the version, so MakeVersionText has to read the executable
    // itself.
    ProgramInfo() = TFileVersionInfo();
    QCOMPARE(MakeVersionText(3, QStringLiteral("0.0.0.0")), QStringLiteral("Version 1.7.7"));
    QCOMPARE(MakeVersionText(2, QStringLiteral("0.0.0.0")), QStringLiteral("Version 1.7"));
    ProgramInfo() = saved;
}

void TestVersionInfo::programDate_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("format");
    // These formats are expected only when the system's language differs from the interface
    // language.
    QTest::newRow("German") << "de" << "dd.MM.yy";
    QTest::newRow("English") << "en" << "M/d/yy";
}

void TestVersionInfo::programDate()
{
    QFETCH(QString, language);
    QFETCH(QString, format);
    // Under the C locale (as here) the date comes from the interface language alone; a system
    // of the same language keeps its own region's form.
    const QDate date = QFileInfo(ExecutableFile()).lastModified().date();
    const QLocale system = QLocale::system();
    UseLanguage(language);
    // When the languages match, the system locale's short format wins; otherwise the fixed format
    // of the row is used.
    QCOMPARE(ProgramDateText(), system.language() == QLocale(language).language()
                                    ? system.toString(date, QLocale::ShortFormat)
                                    : date.toString(format));
}

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
