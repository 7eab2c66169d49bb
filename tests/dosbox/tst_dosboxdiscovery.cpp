// Finding DOSBox: program folders, the program on PATH, and where its version comes from.
#include "dosbox/DosBoxDiscovery.h"

#include "TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <memory>

using TestEnv::TEnvVar;
using TestEnv::TSandboxHome;
using TestEnv::WriteFile;

namespace {

// Sets a file's modification time so tests can order configuration files by time rather than by
// name; a failing QVERIFY returns only from this helper, not from the calling test.
void SetModified(const QString& fileName, const QDateTime& time)
{
    QFile f(fileName);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

class TstDosBoxDiscovery : public QObject {
    Q_OBJECT

private slots:
    void findDosBoxInProgramFolder();
    void findDosBoxOnPath_data();
    void findDosBoxOnPath();
    void findDosBoxNone();
    void findDosBoxVersionQueryDoesNotHang();
    void parseVersion_data();
    void parseVersion();
    void createPrimaryConfig_data();
    void createPrimaryConfig();
    void userFiles_data();
    void userFiles();
};

void TstDosBoxDiscovery::findDosBoxInProgramFolder()
{
    TSandboxHome sandbox;
    // Of these candidate folders, only DOSBox-0.74-3 and dosbox-0.75 hold an executable dosbox
    // under a dosbox-named folder.
    const QString opt = sandbox.home() + "opt/";
    QVERIFY(QDir().mkpath(opt + "dosbox-0.50"));                    // no program inside
    QVERIFY(WriteFile(opt + "dosbox-0.60/dosbox", "not executable")); // not a program
    QVERIFY(WriteFile(opt + "dosbox-notes", "a file, not a folder"));
    QVERIFY(TestEnv::WriteExecutable(opt + "DOSBox-0.74-3/dosbox", "#!/bin/sh\nexit 0\n"));
    QVERIFY(TestEnv::WriteExecutable(opt + "dosbox-0.75/dosbox", "#!/bin/sh\nexit 0\n"));
    QVERIFY(TestEnv::WriteExecutable(opt + "other/dosbox", "#!/bin/sh\nexit 0\n"));
    // The program folder wins over the program on PATH.
    TEnvVar path("PATH", "/usr/bin:/bin");

    // The test expects DOSBox-0.74-3, with the version taken from the folder name after its first
    // dash and the folder ending in a slash.
    const TDosBoxInstall found = FindDosBox(opt, sandbox.home());
    QCOMPARE(found.Folder, opt + "DOSBox-0.74-3/");
    QCOMPARE(found.Version, QStringLiteral("0.74-3"));
}

void TstDosBoxDiscovery::findDosBoxOnPath_data()
{
    // Files are written in list order, each one day newer than the previous one, so the last
    // listed is the newest.
    QTest::addColumn<QStringList>("confFiles"); // oldest first
    QTest::addColumn<QString>("version");
    // Newest by time, not by name; and not the program's own answer.
    QTest::newRow("newest conf") << QStringList{"dosbox-0.74-3.conf", "dosbox-0.74-2.conf"}
                                 << "0.74-2";
    // With no configuration, the expected version 0.74-3 comes from running the program with
    // -version.
    QTest::newRow("no conf: dosbox -version") << QStringList{} << "0.74-3";
    // The map file and the versionless "dosbox-.conf" both give no version, so the program's
    // answer is used.
    QTest::newRow("other files only") << QStringList{"mapper-0.72.map", "dosbox-.conf"}
                                      << "0.74-3";
}

void TstDosBoxDiscovery::findDosBoxOnPath()
{
    QFETCH(QStringList, confFiles);
    QFETCH(QString, version);
    TSandboxHome sandbox;
    const QString opt = sandbox.home() + "opt/";
    // This folder holds no program, so the search must go on to PATH.
    QVERIFY(QDir().mkpath(opt + "dosbox-0.50"));
    // Starting ten days back keeps every file time in the past.
    const QDateTime base = QDateTime::currentDateTime().addDays(-10);
    for (qsizetype i = 0; i < confFiles.size(); ++i) {
        const QString name = sandbox.home() + ".dosbox/" + confFiles[i];
        QVERIFY(WriteFile(name, "[sdl]\n"));
        SetModified(name, base.addDays(i));
    }
    // The first PATH entry does not exist; the search must skip it and reach /usr/bin.
    TEnvVar path("PATH", sandbox.home() + "nothing:/usr/bin:/bin");

    const TDosBoxInstall found = FindDosBox(opt, sandbox.home());
    QCOMPARE(found.Folder, QStringLiteral("/usr/bin/"));
    QCOMPARE(found.Version, version);
}

void TstDosBoxDiscovery::findDosBoxNone()
{
    TSandboxHome sandbox;
    // A configuration without a program yields no install.
    QVERIFY(WriteFile(sandbox.home() + ".dosbox/dosbox-0.74-3.conf", "[sdl]\n"));
    // An executable under another name does not count.
    QVERIFY(TestEnv::WriteExecutable(sandbox.home() + "bin/notdosbox", "#!/bin/sh\n"));
    TEnvVar path("PATH", sandbox.home() + "bin");

    const TDosBoxInstall found =
        FindDosBox(sandbox.home() + "opt/", sandbox.home());
    QCOMPARE(found.Folder, QString());
    QCOMPARE(found.Version, QString());
}

void TstDosBoxDiscovery::findDosBoxVersionQueryDoesNotHang()
{
    TSandboxHome sandbox;
    // This dosbox sleeps 60 seconds instead of answering, so the version query must time out.
    QVERIFY(TestEnv::WriteExecutable(sandbox.home() + "bin/dosbox", "#!/bin/sh\nexec /bin/sleep 60\n"));
    TEnvVar path("PATH", sandbox.home() + "bin");

    QElapsedTimer timer;
    timer.start();
    // With an empty program folder the program is found on PATH, and the failed query leaves the
    // version empty.
    const TDosBoxInstall found = FindDosBox(QString(), sandbox.home());
    QCOMPARE(found.Folder, sandbox.home() + "bin/");
    QCOMPARE(found.Version, QString());
    // 30 seconds is half the script's sleep, so finishing earlier shows the query was abandoned.
    QVERIFY2(timer.elapsed() < 30000, "the version query must give up");
}

void TstDosBoxDiscovery::parseVersion_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("version");
    // The version is the word after "version", without its trailing comma.
    QTest::newRow("0.74, after a blank line")
        << QByteArray("\nDOSBox version 0.74-3, copyright 2002-2019 DOSBox Team.\n\nDOSBox is "
                      "written by the DOSBox Team\n")
        << "0.74-3";
    // Here "version" follows a comma, and the hash in parentheses is not part of the version.
    QTest::newRow("Staging") << QByteArray("dosbox-staging, version 0.82.2 (1a2b3c)\n\nCopyright")
                             << "0.82.2";
    // A leading CR LF is skipped before the first line is read.
    QTest::newRow("DOSBox-X") << QByteArray("\r\nDOSBox-X version 2026.08.02 SDL2, copyright\r\n")
                              << "2026.08.02";
    // Only the first line counts: a later "version" belongs to some other text.
    QTest::newRow("first line without version")
        << QByteArray("Usage: dosbox [name]\nDOSBox version 0.74-3,\n") << "";
    // Output with only blank lines gives an empty version.
    QTest::newRow("nothing") << QByteArray("\n  \n") << "";
}

void TstDosBoxDiscovery::parseVersion()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, version);
    QCOMPARE(ParseDosBoxVersion(output), version);
}

// DOSBox writes its own configuration without a window where it is missing, and names it.
void TstDosBoxDiscovery::createPrimaryConfig_data()
{
    QTest::addColumn<QString>("program");  // "real": the installed DOSBox; else a script's text
    QTest::addColumn<QByteArray>("before"); // ~/.dosbox/dosbox-0.74-3.conf before; empty: none
    QTest::addColumn<bool>("blockHome");    // the home folder lies below a file
    QTest::addColumn<QString>("conf");      // relative to the home folder; empty: none
    QTest::addColumn<QString>("mapper");
    QTest::addColumn<QString>("lang");

    // In a fresh home both files are created under .dosbox, named with the version.
    QTest::newRow("fresh home") << "real" << QByteArray() << false << ".dosbox/dosbox-0.74-3.conf"
                                << ".dosbox/mapper-0.74-3.map" << "";
    // An existing file is left untouched; a relative mapperfile is resolved against the
    // configuration's folder, and an absolute language path is kept.
    QTest::newRow("existing configuration kept and read")
        << "real" << QByteArray("[sdl]\nmapperfile=keys/my.map\n[dosbox]\nlanguage=/x/de.lng\n")
        << false << ".dosbox/dosbox-0.74-3.conf" << ".dosbox/keys/my.map" << "/x/de.lng";
    // HOME lies below a regular file, so nothing can be written and all names stay empty.
    QTest::newRow("DOSBox cannot write it") << "real" << QByteArray() << true << "" << "" << "";
    // The script names a file that does not exist, so no files are reported.
    QTest::newRow("program naming no file")
        << "#!/bin/sh\necho /no/such/dosbox.conf\n" << QByteArray() << false << "" << "" << "";
    // The script names an existing file but exits with 1, so its answer is rejected.
    QTest::newRow("program ending with an error")
        << "#!/bin/sh\necho \"$HOME/.bashrc\"\nexit 1\n" << QByteArray() << false << "" << "" << "";
}

void TstDosBoxDiscovery::createPrimaryConfig()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, before);
    QFETCH(bool, blockHome);
    QFETCH(QString, conf);
    QFETCH(QString, mapper);
    QFETCH(QString, lang);
    TSandboxHome sandbox;
    const QString home = sandbox.home();
    // .bashrc has to exist so the error row names a real file and the blocked HOME can point below
    // a file.
    QVERIFY(WriteFile(home + ".bashrc", "x"));
    TDosBoxInstall install{QStringLiteral("/usr/bin/"), QStringLiteral("0.74-3")};
    // Script rows replace the installed program with a script in the sandbox's bin folder.
    if (program != QLatin1String("real")) {
        install.Folder = home + "bin/";
        QVERIFY(TestEnv::WriteExecutable(install.Folder + "dosbox", program.toUtf8()));
    }
    if (!before.isEmpty())
        QVERIFY(WriteFile(home + ".dosbox/dosbox-0.74-3.conf", before));
    std::unique_ptr<TEnvVar> blocked;
    // The HOME override exists only in the blocking row and lasts until the test ends.
    if (blockHome)
        blocked = std::make_unique<TEnvVar>("HOME", home + ".bashrc/home");

    const TDosBoxUserFiles files = install.CreatePrimaryConfig();
    // Expected names: empty stays empty, absolute paths are kept, anything else is relative to
    // home.
    const auto inHome = [&](const QString& name) {
        return name.isEmpty() || name.startsWith(u'/') ? name : home + name;
    };
    QCOMPARE(files.ConfFile, inHome(conf));
    QCOMPARE(files.MapperFile, inHome(mapper));
    QCOMPARE(files.LangFile, inHome(lang));
    if (!conf.isEmpty()) {
        const QByteArray text = TestEnv::ReadFile(files.ConfFile);
        // A newly written file must contain an [autoexec] section; an existing one must be
        // unchanged byte for byte.
        QVERIFY(before.isEmpty() ? text.contains("[autoexec]") : text == before);
    }
}

void TstDosBoxDiscovery::userFiles_data()
{
    QTest::addColumn<QString>("confName");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("present"); // other files in the configuration's folder
    QTest::addColumn<QString>("mapper");
    QTest::addColumn<QString>("lang");
    QTest::newRow("default names, no language file")
        << "dosbox-0.74-3.conf" << QByteArray("[sdl]\nmapperfile=mapper-0.74-3.map\n")
        << QStringList() << "mapper-0.74-3.map" << "";
    // An empty mapperfile falls back to mapper-<version>.map; an empty language picks the file
    // starting with the language name passed in.
    QTest::newRow("the user's language file beside it")
        << "dosbox-0.74-3.conf" << QByteArray("[sdl]\nmapperfile=\n[dosbox]\nlanguage=\n")
        << QStringList({"german-0.74-3.lang", "english-0.74-3.lang"}) << "mapper-0.74-3.map"
        << "german-0.74-3.lang";
    // A named language file is used even though german-0.74.lang is present; the mapper's version
    // comes from the configuration's name.
    QTest::newRow("language named in the configuration")
        << "dosbox-0.74.conf" << QByteArray("[dosbox]\nlanguage=sprache/de.lng\n")
        << QStringList({"german-0.74.lang"}) << "mapper-0.74.map" << "sprache/de.lng";
    // With no version in the configuration's name, the mapper is plain mapper.map.
    QTest::newRow("no version in the name")
        << "dosbox.conf" << QByteArray("[sdl]\n") << QStringList() << "mapper.map" << "";
}

void TstDosBoxDiscovery::userFiles()
{
    QFETCH(QString, confName);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, present);
    QFETCH(QString, mapper);
    QFETCH(QString, lang);
    TSandboxHome sandbox;
    // The folder name contains a space, so paths with spaces are covered.
    const QString folder = sandbox.home() + "conf dir/";
    QVERIFY(WriteFile(folder + confName, text));
    // Only the presence of these files matters, not their content.
    for (const QString& name : present)
        QVERIFY(WriteFile(folder + name, ":MSG\n"));
    // "german" is the language name that selects a language file beside the configuration.
    const TDosBoxUserFiles files = DosBoxUserFiles(folder + confName, QStringLiteral("german"));
    QCOMPARE(files.ConfFile, folder + confName);
    QCOMPARE(files.MapperFile, folder + mapper);
    // LangFile is empty when no language file is found.
    QCOMPARE(files.LangFile, lang.isEmpty() ? QString() : folder + lang);
}

QTEST_GUILESS_MAIN(TstDosBoxDiscovery)

#include "tst_dosboxdiscovery.moc"
