// DOSBox installations: the variant told by the program's own version answer (the real 0.74,
// stand-ins for Staging and DOSBox-X), the answers kept until the program changes, the places
// searched, and where each variant keeps its files.
#include "dosbox/DosBoxInstall.h"
#include "dosbox/DosBoxVariants.h"
#include "dosbox/InstallationList.h"
#include "support/IniDocument.h"

#include "DosBoxStandIn.h"
#include "TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace TestEnv;

// Registering the enums lets QTest::addColumn and QFETCH carry them in the data rows below;
// without it the rows of type TDosBoxVariant or TSdlFlavour would not compile.
Q_DECLARE_METATYPE(TDosBoxVariant)
Q_DECLARE_METATYPE(TSdlFlavour)

namespace {

// Every file and folder below a folder, for "nothing was written" checks.
QStringList Tree(const QString& folder)
{
    QStringList entries;
    // Hidden is needed because the sandbox home keeps its files in dot folders such as .dosbox and
    // .config, which a plain listing would skip, so a file written there by a probe would go
    // unseen.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    // Sorting makes two listings of the same tree compare equal whatever order the iterator walks
    // the folders in.
    entries.sort();
    return entries;
}

} // namespace

// Each slot named X_data fills a table whose rows QtTest feeds one by one to the slot X through
// QFETCH.
class TstDosBoxInstall : public QObject {
    Q_OBJECT

private slots:
    void classifyBanner_data();
    void classifyBanner();
    void probeTellsVariants_data();
    void probeTellsVariants();
    void probeUnusablePrograms_data();
    void probeUnusablePrograms();
    void cacheAsksAgainOnlyAfterChange();
    void candidates();
    void userFiles_data();
    void userFiles();
    void installationUserFiles_data();
    void installationUserFiles();
    void catalogueList();
    void installationList();
    void readBackCycles_data();
    void readBackCycles();
    void createPrimaryConfig_data();
    void createPrimaryConfig();
    void standInsRefuseWhatTheRealOnesRefuse_data();
    void standInsRefuseWhatTheRealOnesRefuse();
};

void TstDosBoxInstall::classifyBanner_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<TDosBoxVariant>("variant");
    QTest::addColumn<QString>("version");
    QTest::addColumn<TSdlFlavour>("sdl");
    // The banner opens with an empty line that has to be passed over. The row expects the version
    // to be the text between "version " and the comma, and no SDL flavour, since 0.74 names none.
    QTest::newRow("0.74") << QByteArray("\nDOSBox version 0.74-3, copyright 2002-2019 DOSBox "
                                        "Team.\nDOSBox is written by the DOSBox Team\n")
                          << TDosBoxVariant::Classic << "0.74-3" << TSdlFlavour::None;
    // The version stops before the bracketed build id; the row expects SDL2 although the banner
    // names no SDL.
    QTest::newRow("Staging 0.82") << QByteArray("dosbox-staging, version 0.82.2 (1a2b3c)\n\nC")
                                  << TDosBoxVariant::Staging << "0.82.2" << TSdlFlavour::Sdl2;
    QTest::newRow("Staging RC") << QByteArray("dosbox-staging, version 0.83.0-RC1 (abc)\n")
                                << TDosBoxVariant::Staging << "0.83.0-RC1" << TSdlFlavour::Sdl2;
    // Windows line ends, and the first line is empty; the flavour is taken from the SDL1 word
    // after the version.
    QTest::newRow("X SDL1") << QByteArray("\r\nDOSBox-X version 2026.08.02 SDL1, copyright\r\n")
                            << TDosBoxVariant::DosBoxX << "2026.08.02" << TSdlFlavour::Sdl1;
    QTest::newRow("X SDL2") << QByteArray("\nDOSBox-X version 2026.08.31 SDL2, copyright 2011\n")
                            << TDosBoxVariant::DosBoxX << "2026.08.31" << TSdlFlavour::Sdl2;
    // Only the first line counts; a name alone is no answer.
    QTest::newRow("usage first") << QByteArray("Usage: dosbox\nDOSBox version 0.74-3,\n")
                                 << TDosBoxVariant::Unknown << "" << TSdlFlavour::None;
    // Bytes that are not text on the first line give Unknown and an empty version, even with the
    // word dosbox in them.
    QTest::newRow("garbage") << QByteArray("\x01\xff\xfe dosbox\n") << TDosBoxVariant::Unknown
                             << "" << TSdlFlavour::None;
    // Only blank lines: no answer at all, so every field stays at its empty value.
    QTest::newRow("empty") << QByteArray("\n \n") << TDosBoxVariant::Unknown << ""
                           << TSdlFlavour::None;
}

void TstDosBoxInstall::classifyBanner()
{
    QFETCH(QByteArray, output);
    QFETCH(TDosBoxVariant, variant);
    QFETCH(QString, version);
    QFETCH(TSdlFlavour, sdl);
    // Only bytes are classified here; no program is started.
    const TDosBoxBanner banner = ClassifyDosBoxBanner(output);
    QCOMPARE(banner.Variant, variant);
    QCOMPARE(banner.Version, version);
    QCOMPARE(banner.Sdl, sdl);
}

// Each program asked as the real ones answer; a Staging named dosbox beside 0.74's old
// configuration is still Staging, and no probe leaves a file behind.
void TstDosBoxInstall::probeTellsVariants_data()
{
    QTest::addColumn<QString>("kind"); // "0.74" is the real program
    QTest::addColumn<TDosBoxVariant>("variant");
    QTest::addColumn<QString>("version");
    QTest::addColumn<TSdlFlavour>("sdl");
    QTest::newRow("real 0.74") << "0.74" << TDosBoxVariant::Classic << "0.74-3"
                               << TSdlFlavour::None;
    QTest::newRow("Staging as dosbox") << "staging" << TDosBoxVariant::Staging << "0.82.2"
                                       << TSdlFlavour::Sdl2;
    QTest::newRow("DOSBox-X") << "x" << TDosBoxVariant::DosBoxX << "2026.08.02"
                              << TSdlFlavour::Sdl2;
}

void TstDosBoxInstall::probeTellsVariants()
{
    QFETCH(QString, kind);
    QFETCH(TDosBoxVariant, variant);
    QFETCH(QString, version);
    QFETCH(TSdlFlavour, sdl);
    // A sandbox home keeps the probe's files away from the real home. home() ends with "/", so the
    // names below are joined to it directly.
    TSandboxHome home;
    // The 0.74 configuration is present in every row, so the Staging row shows that the variant
    // comes from the program's answer and not from the files it finds.
    QVERIFY(WriteFile(home.home() + ".dosbox/dosbox-0.74-3.conf", "[sdl]\n"));
    QTemporaryDir bin;
    // The "0.74" row needs the real program installed at this path and answering 0.74-3.
    QString program = QStringLiteral("/usr/bin/dosbox");
    if (kind == QLatin1String("staging")) {
        // The scripted Staging is named plain dosbox and lives outside the home, so only files the
        // probe itself writes can change the tree compared below.
        program = bin.path() + QStringLiteral("/dosbox");
        QVERIFY(WriteDosBoxStandIn(program, {TStandInKind::Staging, "0.82.2"}));
    } else if (kind == QLatin1String("x")) {
        program = bin.path() + QStringLiteral("/dosbox-x");
        QVERIFY(WriteDosBoxStandIn(program, {TStandInKind::DosBoxX, "2026.08.02"}));
    }
    // The snapshot is taken after all setup, so any difference later is the probe's doing.
    const QStringList before = Tree(home.path());

    const TDosBoxInstallation found = ProbeDosBox(program);
    QCOMPARE(found.Variant, variant);
    QCOMPARE(found.Version, version);
    QCOMPARE(found.Sdl, sdl);
    // An empty Reason marks an answer that was understood; the unusable programs below fill it
    // instead.
    QCOMPARE(found.Reason, QString());
    QCOMPARE(Tree(home.path()), before);
}

void TstDosBoxInstall::probeUnusablePrograms_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("reason");
    // The script sleeps far longer than the 1000 ms given to the probe, so the reason names that
    // bound.
    QTest::newRow("hangs") << QByteArray("#!/bin/sh\nexec sleep 60\n") << true
                           << "no answer within 1 s";
    // The program's own line is quoted after the fixed text, so the user sees what came back.
    QTest::newRow("garbage") << QByteArray("#!/bin/sh\necho 'Segmentation fault'\n") << true
                             << "answer not understood: Segmentation fault";
    // It ends with a non-zero code and prints nothing.
    QTest::newRow("silent") << QByteArray("#!/bin/sh\nexit 3\n") << true << "no version answer";
    // The content is a valid 0.74 banner, yet the file lacks the execute bit, so its text must not
    // count.
    QTest::newRow("not executable") << QByteArray("DOSBox version 0.74-3,\n") << false
                                    << "not executable";
}

void TstDosBoxInstall::probeUnusablePrograms()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, executable);
    QFETCH(QString, reason);
    QTemporaryDir bin;
    const QString program = bin.path() + QStringLiteral("/dosbox");
    // The same path gets a script either with or without the execute bit, chosen by the row.
    QVERIFY(executable ? WriteExecutable(program, script) : WriteFile(program, script));
    // A 1000 ms bound keeps the hanging row short; its expected reason is worded for exactly this
    // value.
    const TDosBoxInstallation found = ProbeDosBox(program, 1000);
    QCOMPARE(found.Variant, TDosBoxVariant::Unknown);
    QCOMPARE(found.Reason, reason);
    // Description has to carry the reason, so a list of installations can show why one is
    // unusable.
    QVERIFY(found.Description().contains(reason));
}

void TstDosBoxInstall::cacheAsksAgainOnlyAfterChange()
{
    TSandboxHome home;
    const QString program = home.home() + QStringLiteral("bin/dosbox");
    QVERIFY(WriteDosBoxStandIn(program, {TStandInKind::Staging, "0.82.2"}));
    const TDosBoxProbeCache cache;
    // A fresh cache knows nothing about the program yet.
    QVERIFY(!cache.Find(program));

    // Detect runs the program when it has no answer; StandInStarts reads the records of each
    // start, so one record means one run.
    QCOMPARE(cache.Detect(program).Version, QStringLiteral("0.82.2"));
    QCOMPARE(StandInStarts(program).size(), 1);
    // Another cache object on the same file: the answer survives the program's end.
    const auto kept = TDosBoxProbeCache().Detect(program);
    QCOMPARE(kept.Variant, TDosBoxVariant::Staging);
    QCOMPARE(kept.Sdl, TSdlFlavour::Sdl2);
    // Still one start: the second cache object answered without running the program, so the kept
    // answers are shared beyond a single object.
    QCOMPARE(StandInStarts(program).size(), 1);

    // An update replaces the program: asked again.
    QVERIFY(WriteDosBoxStandIn(program, {TStandInKind::Staging, "0.83.0"}));
    // The modification time is moved 5 s ahead, so the rewritten file differs from the first
    // answer's even when both writes fall within the same second.
    QFile file(program);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                             QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(cache.Detect(program).Version, QStringLiteral("0.83.0"));
    // Detect on the first cache object now runs the program a second time and returns the new
    // version.
    QCOMPARE(StandInStarts(program).size(), 2);
}

void TstDosBoxInstall::candidates()
{
    TSandboxHome home;
    const QString h = home.home();
    // The programs are never run here, only listed, so a bare shebang is enough.
    const QByteArray exe("#!/bin/sh\n");
    QVERIFY(WriteExecutable(h + "path1/dosbox", exe));
    // Later on PATH, a shell would not start it; it is another DOSBox all the same.
    QVERIFY(WriteExecutable(h + "path2/dosbox", exe));
    // A link on PATH to a program listed already: the same file, listed once.
    QVERIFY(QDir().mkpath(h + "path3"));
    QVERIFY(QFile::link(h + "path2/dosbox", h + "path3/dosbox"));
    QVERIFY(WriteExecutable(h + "path2/dosbox-x", exe));
    QVERIFY(WriteFile(h + "path1/dosbox-staging", exe)); // not executable
    // An unpacked Staging release below ProgPath, in a folder named after the release.
    QVERIFY(WriteExecutable(h + "opt/dosbox-staging-linux-x86_64-v0.82.2/dosbox", exe));
    // The expected list leaves this one out, while the versioned Staging folder beside it is
    // listed.
    QVERIFY(WriteExecutable(h + "opt/other/dosbox", exe));
    QVERIFY(WriteExecutable(h + "tar/staging/dosbox", exe));
    // The desktop file's Exec line names a program outside every searched folder; the " %f" field
    // code after it must be cut off for the path to match.
    QVERIFY(WriteFile(h + "apps/org.dosbox-staging.dosbox-staging.desktop",
                      "[Desktop Entry]\nName=DOSBox Staging\nExec=" + (h + "tar/staging/dosbox")
                          .toUtf8() + " %f\n"));
    // Flatpak exports are named by the application id, not dosbox.
    QVERIFY(WriteExecutable(h + "flat/io.github.dosbox-staging", exe));
    QVERIFY(WriteExecutable(h + "userflat/com.dosbox_x.DOSBox-X", exe));
    // mine/dosbox-x is listed; mine/dosbox beside it is a link to path1/dosbox and is not.
    QVERIFY(WriteExecutable(h + "mine/dosbox-x", exe));
    // The same program twice: listed once.
    QVERIFY(QFile::link(h + "path1/dosbox", h + "mine/dosbox"));

    TDosBoxSearchPlaces places;
    places.PathFolders = {h + "path1/", h + "path2/", h + "path3/"};
    places.ProgPath = h + "opt/";
    places.StagingDesktopFile = h + "apps/org.dosbox-staging.dosbox-staging.desktop";
    places.FlatpakExportBins = {h + "flat/", h + "userflat/"};
    places.UserFolders = {h + "mine/"};
    // The expected order is the PATH folders in order, then ProgPath, the desktop entry's program,
    // the Flatpak exports and the user folders. path1/dosbox-staging is missing because it is not
    // executable, and path3/dosbox and mine/dosbox are missing because they lead to files listed
    // already.
    QCOMPARE(DosBoxCandidates(places),
             (QStringList{h + "path1/dosbox", h + "path2/dosbox", h + "path2/dosbox-x",
                          h + "opt/dosbox-staging-linux-x86_64-v0.82.2/dosbox",
                          h + "tar/staging/dosbox", h + "flat/io.github.dosbox-staging",
                          h + "userflat/com.dosbox_x.DOSBox-X", h + "mine/dosbox-x"}));
}

void TstDosBoxInstall::userFiles_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<TDosBoxVariant>("variant");
    QTest::addColumn<QString>("version");
    QTest::addColumn<TSdlFlavour>("sdl");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("mapper");
    QTest::addColumn<QString>("entryMapper");
    // 0.74 keeps both files in ~/.dosbox, with its version in their names.
    QTest::newRow("0.74") << "/usr/bin/dosbox" << TDosBoxVariant::Classic << "0.74-3"
                          << TSdlFlavour::None << "<home>.dosbox/dosbox-0.74-3.conf"
                          << "<home>.dosbox/mapper-0.74-3.map" << "appmapper.map";
    // Staging keeps a fixed configuration name under ~/.config/dosbox; its mapper name carries
    // both the SDL flavour and the version.
    QTest::newRow("Staging") << "/usr/bin/dosbox" << TDosBoxVariant::Staging << "0.82.2"
                             << TSdlFlavour::Sdl2 << "<cfg>dosbox/dosbox-staging.conf"
                             << "<cfg>dosbox/mapper-sdl2-0.82.2.map" << "appmapper-staging.map";
    // A Flatpak export keeps the variant's own names, but below ~/.var/app/<application id>/config
    // instead of ~/.config.
    QTest::newRow("Staging Flatpak")
        << "/var/lib/flatpak/exports/bin/io.github.dosbox-staging" << TDosBoxVariant::Staging
        << "0.82.2" << TSdlFlavour::Sdl2
        << "<home>.var/app/io.github.dosbox-staging/config/dosbox/dosbox-staging.conf"
        << "<home>.var/app/io.github.dosbox-staging/config/dosbox/mapper-sdl2-0.82.2.map"
        << "appmapper-staging.map";
    // DOSBox-X puts the version into the configuration name but uses one mapper name for every
    // version; only the entry's mapper name tells SDL1 from SDL2.
    QTest::newRow("X SDL1") << "/usr/bin/dosbox-x" << TDosBoxVariant::DosBoxX << "2026.08.02"
                            << TSdlFlavour::Sdl1 << "<cfg>dosbox-x/dosbox-x-2026.08.02.conf"
                            << "<cfg>dosbox-x/mapper-dosbox-x.map" << "appmapper-x-sdl1.map";
    // A per-user Flatpak export path, so the program column also needs the <home> substitution.
    QTest::newRow("X Flatpak")
        << "<home>.local/share/flatpak/exports/bin/com.dosbox_x.DOSBox-X"
        << TDosBoxVariant::DosBoxX << "2026.08.02" << TSdlFlavour::Sdl2
        << "<home>.var/app/com.dosbox_x.DOSBox-X/config/dosbox-x/dosbox-x-2026.08.02.conf"
        << "<home>.var/app/com.dosbox_x.DOSBox-X/config/dosbox-x/mapper-dosbox-x.map"
        << "appmapper-x-sdl2.map";
}

void TstDosBoxInstall::userFiles()
{
    QFETCH(QString, program);
    QFETCH(TDosBoxVariant, variant);
    QFETCH(QString, version);
    QFETCH(TSdlFlavour, sdl);
    QFETCH(QString, config);
    QFETCH(QString, mapper);
    QFETCH(QString, entryMapper);
    TSandboxHome home;
    // The lambda takes its QString by value, so replace can change the copy. <cfg> stands for the
    // sandbox home's .config folder.
    const auto sub = [&](QString text) {
        return text.replace("<home>", home.home()).replace("<cfg>", home.home() + ".config/");
    };
    TDosBoxInstallation dosBox;
    // The program goes through sub as well, because one row's path lies inside the sandbox home.
    dosBox.Program = sub(program);
    dosBox.Variant = variant;
    dosBox.Version = version;
    dosBox.Sdl = sdl;
    QCOMPARE(dosBox.PrimaryConfig(), sub(config));
    QCOMPARE(dosBox.DefaultMapperFile(), sub(mapper));
    QCOMPARE(dosBox.EntryMapperName(), entryMapper);
}

// The files the global settings name for an installation: its variant's configuration and the
// mapper file that names, as that variant reads it.
void TstDosBoxInstall::installationUserFiles_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<TDosBoxVariant>("variant");
    QTest::addColumn<TSdlFlavour>("sdl");
    QTest::addColumn<QByteArray>("config"); // the primary configuration; empty: none yet
    QTest::addColumn<QString>("conf");
    QTest::addColumn<QString>("mapper");
    // The expected mapper is 0.74's default, so the mapperfile=x.map of the Staging file in
    // .dosbox is not read.
    QTest::newRow("0.74 beside a Staging file")
        << "/usr/bin/dosbox" << TDosBoxVariant::Classic << TSdlFlavour::None << QByteArray()
        << "<home>.dosbox/dosbox-0.74-3.conf" << "<home>.dosbox/mapper-0.74-3.map";
    QTest::newRow("Staging, none yet")
        << "/usr/bin/dosbox" << TDosBoxVariant::Staging << TSdlFlavour::Sdl2 << QByteArray()
        << "<cfg>dosbox/dosbox-staging.conf" << "<cfg>dosbox/mapper-sdl2-0.82.2.map";
    // A relative mapperfile is taken from the configuration's folder: keys/my.map becomes
    // <cfg>dosbox/keys/my.map.
    QTest::newRow("Staging naming its mapper")
        << "/usr/bin/dosbox" << TDosBoxVariant::Staging << TSdlFlavour::Sdl2
        << QByteArray("[sdl]\nmapperfile = keys/my.map\n") << "<cfg>dosbox/dosbox-staging.conf"
        << "<cfg>dosbox/keys/my.map";
    // mapperfile_sdl2 wins over both the plain key and the SDL1 key.
    QTest::newRow("X SDL2 reads its own key first")
        << "/usr/bin/dosbox-x" << TDosBoxVariant::DosBoxX << TSdlFlavour::Sdl2
        << QByteArray("[sdl]\nmapperfile=plain.map\nmapperfile_sdl1=one.map\n"
                      "mapperfile_sdl2=two.map\n")
        << "<cfg>dosbox-x/dosbox-x-0.82.2.conf" << "<cfg>dosbox-x/two.map";
    // Without mapperfile_sdl1 the plain key is used, the SDL2 key is ignored, and an absolute path
    // is kept as it stands.
    QTest::newRow("X SDL1 without its key")
        << "/usr/bin/dosbox-x" << TDosBoxVariant::DosBoxX << TSdlFlavour::Sdl1
        << QByteArray("[sdl]\nmapperfile=/keys/plain.map\nmapperfile_sdl2=two.map\n")
        << "<cfg>dosbox-x/dosbox-x-0.82.2.conf" << "/keys/plain.map";
    // No configuration exists, so the default mapper name under the Flatpak application folder is
    // expected.
    QTest::newRow("X Flatpak")
        << "/var/lib/flatpak/exports/bin/com.dosbox_x.DOSBox-X" << TDosBoxVariant::DosBoxX
        << TSdlFlavour::Sdl2 << QByteArray()
        << "<home>.var/app/com.dosbox_x.DOSBox-X/config/dosbox-x/dosbox-x-0.82.2.conf"
        << "<home>.var/app/com.dosbox_x.DOSBox-X/config/dosbox-x/mapper-dosbox-x.map";
    // An unknown variant names no files at all.
    QTest::newRow("unknown") << "/usr/bin/dosbox" << TDosBoxVariant::Unknown
                             << TSdlFlavour::None << QByteArray() << "" << "";
}

void TstDosBoxInstall::installationUserFiles()
{
    QFETCH(QString, program);
    QFETCH(TDosBoxVariant, variant);
    QFETCH(TSdlFlavour, sdl);
    QFETCH(QByteArray, config);
    QFETCH(QString, conf);
    QFETCH(QString, mapper);
    TSandboxHome home;
    const auto sub = [&](QString text) {
        return text.replace("<home>", home.home()).replace("<cfg>", home.home() + ".config/");
    };
    // A Staging file in the folder 0.74 keeps its own in: never taken for 0.74's.
    QVERIFY(WriteFile(home.home() + ".dosbox/dosbox-staging.conf", "[sdl]\nmapperfile=x.map\n"));
    TDosBoxInstallation dosBox;
    dosBox.Program = program;
    dosBox.Variant = variant;
    // Every row that is not Classic gets 0.82.2, which is why the DOSBox-X rows expect
    // dosbox-x-0.82.2.conf.
    dosBox.Version = variant == TDosBoxVariant::Classic ? "0.74-3" : "0.82.2";
    dosBox.Sdl = sdl;
    // The configuration goes to the path PrimaryConfig names, so it lands inside the sandbox.
    if (!config.isEmpty())
        QVERIFY(WriteFile(dosBox.PrimaryConfig(), config));
    const TDosBoxUserFiles files = InstallationUserFiles(dosBox, QString());
    QCOMPARE(files.ConfFile, sub(conf));
    QCOMPARE(files.MapperFile, sub(mapper));
    // No row names a language file, so it stays empty.
    QCOMPARE(files.LangFile, QString());
}

// The list of the global settings in the catalogue: written, read back, and absent in a
// catalogue from before.
void TstDosBoxInstall::catalogueList()
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/tarvik.ini");
    {
        TIniDocument ini(file);
        // The empty path in the middle is dropped: it does not come back in the list read at the
        // next step.
        WriteDosBoxList(ini, {"/usr/bin/dosbox", "", "/opt/x/dosbox-x"});
        // UpdateFile writes the document to disk; the block closes it before the file is read
        // afresh.
        ini.UpdateFile();
    }
    QCOMPARE(ReadDosBoxList(TIniDocument(file)),
             (QStringList{"/usr/bin/dosbox", "/opt/x/dosbox-x"}));
    {
        TIniDocument ini(file);
        // A second write replaces the whole list; nothing of the three earlier paths is kept.
        WriteDosBoxList(ini, {"/usr/bin/dosbox-x"});
        ini.UpdateFile();
    }
    QCOMPARE(ReadDosBoxList(TIniDocument(file)), QStringList{"/usr/bin/dosbox-x"});
    // FromBytes returns a pointer, dereferenced here. A catalogue that has only DosBoxPath gives
    // an empty list, so the old single folder does not turn into a list entry.
    QCOMPARE(ReadDosBoxList(*TIniDocument::FromBytes("[Config]\nDosBoxPath=/usr/bin/\n")),
             QStringList());
}

// Adding, removing and the default, with what the cache knows and nothing started.
void TstDosBoxInstall::installationList()
{
    TSandboxHome home;
    const QString h = home.home();
    QVERIFY(WriteExecutable(h + "a/dosbox", "#!/bin/sh\n"));
    QVERIFY(WriteExecutable(h + "b/dosbox-staging", "#!/bin/sh\n"));
    // b/dosbox is not executable, so Add has to pass it over.
    QVERIFY(WriteFile(h + "b/dosbox", "not a program"));
    QVERIFY(QDir().mkpath(h + "empty"));
    const TDosBoxProbeCache cache;
    // The answer is stored without starting anything, so the list can describe a/dosbox from the
    // cache alone.
    cache.Store({h + "a/dosbox", TDosBoxVariant::Classic, "0.74-3", TSdlFlavour::None, {}});

    // The default joins a list from before that lacks it, first.
    TInstallationList list({h + "gone/dosbox-x"}, h + "a/dosbox", cache);
    // The default comes first, ahead of the entry the old list had.
    QCOMPARE(list.Programs(), (QStringList{h + "a/dosbox", h + "gone/dosbox-x"}));
    QCOMPARE(list.DefaultProgram(), h + "a/dosbox");
    QCOMPARE(list.Items()[0].Description(), QStringLiteral("DOSBox 0.74-3"));
    // A path whose file is missing is kept in the list and described as not found.
    QCOMPARE(list.Items()[1].Description(), QStringLiteral("unknown: not found"));

    // A folder gives its first executable DOSBox; a folder without one, nothing.
    QCOMPARE(list.Add(h + "b"), 2);
    QCOMPARE(list.Programs().last(), h + "b/dosbox-staging");
    // Adding starts nothing; the entry waits with this reason until it is asked.
    QCOMPARE(list.Items()[2].Reason, QStringLiteral("not asked yet"));
    // Adding a path already listed returns its index and adds no duplicate.
    QCOMPARE(list.Add(h + "b/dosbox-staging"), 2);
    QCOMPARE(list.Add(h + "empty"), -1);
    QCOMPARE(list.Programs().size(), 3);

    TDosBoxInstallation answer;
    answer.Program = h + "b/dosbox-staging";
    answer.Variant = TDosBoxVariant::Staging;
    answer.Version = "0.83.0";
    // Update finds the entry by its Program and takes over the answer.
    list.Update(answer);
    QCOMPARE(list.Items()[2].Description(), QStringLiteral("DOSBox Staging 0.83.0"));

    // Removing the entry before the default moves the default down to index 1, so it still names
    // dosbox-staging.
    list.SetDefault(2);
    list.Remove(1);
    QCOMPARE(list.DefaultProgram(), h + "b/dosbox-staging");
    // Removing the default itself makes the remaining a/dosbox the default.
    list.Remove(1);
    QCOMPARE(list.DefaultProgram(), h + "a/dosbox");
    list.Remove(0);
    // With the list empty there is no default, shown as -1.
    QCOMPARE(list.DefaultIndex(), -1);
    // Merging into the empty list makes the first merged path the default.
    list.Merge({h + "a/dosbox", h + "b/dosbox-staging"});
    QCOMPARE(list.DefaultProgram(), h + "a/dosbox");
    QCOMPARE(list.Programs().size(), 2);
}

void TstDosBoxInstall::readBackCycles_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("cycles");
    QTest::addColumn<bool>("legacy");
    // 0.74 keeps its value under the cycles key of [cpu].
    QTest::newRow("0.74 fixed") << QByteArray("[cpu]\ncycles=fixed 5000\n") << "fixed 5000"
                                << true;
    // Staging's plain number in cpu_cycles reads back in 0.74's "fixed N" form.
    QTest::newRow("Staging default") << QByteArray("[cpu]\ncpu_cycles = 3000\n")
                                     << "fixed 3000" << false;
    QTest::newRow("Staging max") << QByteArray("[cpu]\ncpu_cycles = max\n") << "max" << false;
    // Legacy mode wins in Staging as it does here.
    QTest::newRow("both") << QByteArray("[cpu]\ncycles = auto\ncpu_cycles = 8000\n") << "auto"
                          << true;
    // Without any cycles key, "auto" is returned and no legacy key is reported.
    QTest::newRow("none") << QByteArray("[sdl]\nfullscreen=true\n") << "auto" << false;
}

void TstDosBoxInstall::readBackCycles()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, cycles);
    QFETCH(bool, legacy);
    // The configuration is read from bytes; no file is involved.
    const auto ini = TIniDocument::FromBytes(config);
    QCOMPARE(ConfigCycles(*ini), cycles);
    QCOMPARE(ConfigSetsLegacyCycles(*ini), legacy);
}

// Each variant makes its missing primary configuration its own way; an existing one is kept.
void TstDosBoxInstall::createPrimaryConfig_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("args"); // of the start that made it; empty for the real 0.74
    QTest::newRow("real 0.74") << "0.74" << false << "";
    QTest::newRow("Staging") << "staging" << false << "--version";
    // DOSBox-X makes its file through a separate start with these three options.
    QTest::newRow("X") << "x" << false << "-nopromptfolder|-userconf|-exit";
    // An existing file is kept, so no start follows the probe and no arguments are expected.
    QTest::newRow("X, there already") << "x" << true << "";
}

void TstDosBoxInstall::createPrimaryConfig()
{
    QFETCH(QString, kind);
    QFETCH(bool, existing);
    QFETCH(QString, args);
    TSandboxHome home;
    QString program = QStringLiteral("/usr/bin/dosbox");
    if (kind != QLatin1String("0.74")) {
        program = home.home() + QStringLiteral("bin/dosbox");
        QVERIFY(WriteDosBoxStandIn(program, kind == QLatin1String("x")
                                                ? TStandIn{TStandInKind::DosBoxX, "2026.08.02", "SDL2"}
                                                : TStandIn{TStandInKind::Staging, "0.82.2", "SDL2"}));
    }
    // The probe is the first start of the scripted program; for the real 0.74 nothing records
    // starts.
    const TDosBoxInstallation dosBox = ProbeDosBox(program);
    QVERIFY(dosBox.Known());
    if (existing)
        QVERIFY(WriteFile(dosBox.PrimaryConfig(), "[sdl]\nfullscreen=true\n"));
    // 60000 ms bounds the start that makes the file.
    const QString made = CreatePrimaryConfig(dosBox, 60000);
    // The path returned is the primary configuration, whether it was made now or kept.
    QCOMPARE(made, dosBox.PrimaryConfig());
    QVERIFY(QFileInfo(made).size() > 0);
    if (existing)
        QCOMPARE(ReadFile(made), QByteArray("[sdl]\nfullscreen=true\n"));
    if (kind == QLatin1String("0.74"))
        return;
    QStringList seen;
    const QList<QJsonObject> starts = StandInStarts(program);
    // The first record is the probe's own start, so only a second record can be the start that
    // made the file; with one record the expected arguments are empty.
    if (starts.size() > 1)
        for (const QJsonValue& item : starts.constLast()["args"].toArray())
            seen << item.toString();
    QCOMPARE(seen.join('|'), args);
}

// The stand-ins the launcher tests rely on refuse what the real programs refuse: a stand-in
// that took everything would let any run configuration pass.
void TstDosBoxInstall::standInsRefuseWhatTheRealOnesRefuse_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<QStringList>("rejected");
    QTest::addColumn<bool>("prompted");
    QTest::addColumn<QStringList>("warnings");
    // Autoexec lines for the mixer, shared by both Staging rows; only some of them are expected
    // back as rejected.
    const QByteArray mixer = "[autoexec]\nMIXER FM 0:0\nMIXER SB 50:50 /NOSHOW\nMIXER GUS 10:10\n";
    // 0.82 rejects the FM and GUS lines but accepts the SB line with /NOSHOW.
    QTest::newRow("Staging 0.82 mixer")
        << "staging:0.82.2" << QStringList{"--conf", "<conf>"} << mixer
        << QStringList{"MIXER FM 0:0", "MIXER GUS 10:10"} << false << QStringList();
    // 0.83 rejects keyboardlayout and the GUS line, while the FM line passes.
    QTest::newRow("Staging 0.83 mixer and layout")
        << "staging:0.83.0" << QStringList{"--conf", "<conf>"}
        << "[dos]\nkeyboardlayout=GR\n" + mixer
        << QStringList{"keyboardlayout", "MIXER GUS 10:10"} << false << QStringList();
    // The single-dash 0.74 option is refused with a warning, and nothing in the configuration is
    // rejected.
    QTest::newRow("Staging unknown option")
        << "staging:0.82.2" << QStringList{"--conf", "<conf>", "-userconf"} << QByteArray()
        << QStringList() << false << QStringList{"CONFIG: Illegal command line switch '-userconf'"};
    // Without -nopromptfolder, DOSBox-X asks for a folder before starting.
    QTest::newRow("X without -nopromptfolder")
        << "x:2026.08.02:SDL2" << QStringList{"-userconf"} << QByteArray() << QStringList()
        << true << QStringList();
    // The double-dash option is unknown to DOSBox-X and yields a warning.
    QTest::newRow("X unknown option")
        << "x:2026.08.02:SDL2" << QStringList{"-nopromptfolder", "--nolocalconf", "-conf", "<conf>"}
        << QByteArray() << QStringList() << false
        << QStringList{"WARNING: Unknown option nolocalconf (first parsing stage)"};
}

void TstDosBoxInstall::standInsRefuseWhatTheRealOnesRefuse()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, conf);
    QFETCH(QStringList, rejected);
    QFETCH(bool, prompted);
    QFETCH(QStringList, warnings);
    TSandboxHome home;
    const QString program = home.home() + QStringLiteral("bin/dosbox");
    // Kind is "variant:version" with an optional ":SDL"; value(2) gives an empty flavour for the
    // Staging rows.
    const QStringList parts = kind.split(':');
    TStandIn standIn{parts[0] == "x" ? TStandInKind::DosBoxX : TStandInKind::Staging, parts[1],
                     parts.value(2)};
    QVERIFY(WriteDosBoxStandIn(program, standIn));
    // The file is written even when empty, so every "<conf>" argument names an existing file.
    QVERIFY(WriteFile(home.home() + "run.conf", conf));
    args.replaceInStrings("<conf>", home.home() + "run.conf");
    QProcess proc;
    proc.setWorkingDirectory(home.path());
    proc.start(program, args);
    // 60 s bounds each run of the scripted program.
    QVERIFY(proc.waitForFinished(60000));
    // The last record belongs to this run; rejected, prompted and warnings are read from it.
    const QJsonObject start = StandInStarts(program).constLast();
    QStringList seen;
    for (const QJsonValue& item : start["rejected"].toArray())
        seen << item.toString();
    QCOMPARE(seen, rejected);
    QCOMPARE(start["prompted"].toBool(), prompted);
    seen.clear();
    for (const QJsonValue& item : start["warnings"].toArray())
        seen << item.toString();
    QCOMPARE(seen, warnings);
}

TARVIK_STANDIN_TEST_MAIN(TstDosBoxInstall)
#include "tst_dosboxinstall.moc"
