// The program with only DOSBox Staging or only DOSBox-X on this system (stand-ins that act as
// the real ones do) and a fresh home folder: an entry with fixed cycles run from the command
// line starts with that variant's options and a run configuration in its keys.
#include "catalogue/CatalogueFile.h"

#include "DosBoxStandIn.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace TestEnv;

namespace {

const QString Program = QStringLiteral(TARVIK_PROGRAM);
constexpr int FinishTimeout = 60000;

} // namespace

class TestVariantProgram : public QObject {
    Q_OBJECT
private slots:
    void runWithOnlyOneVariant_data();
    void runWithOnlyOneVariant();
};

void TestVariantProgram::runWithOnlyOneVariant_data()
{
    QTest::addColumn<QString>("name"); // the stand-in's program name
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("cpuLines"); // the [cpu] section of the run configuration
    QTest::addColumn<QString>("loaded");   // the configuration files it read, in order
    QTest::newRow("Staging named dosbox")
        << "dosbox" << "--nolocalconf|--conf|<app>tarvik.conf"
        << "cpu_cycles=12000|cpu_cycles_protected=auto|cpu_throttle=off"
        << "<home>.config/dosbox/dosbox-staging.conf|<app>tarvik.conf";
    QTest::newRow("DOSBox-X") << "dosbox-x" << "-nopromptfolder|-userconf|-conf|<app>tarvik.conf"
                              << "cycles=fixed 12000"
                              << "<home>.config/dosbox-x/dosbox-x-2026.08.02.conf|"
                                 "<app>tarvik.conf";
}

void TestVariantProgram::runWithOnlyOneVariant()
{
    QFETCH(QString, name);
    QFETCH(QString, arguments);
    QFETCH(QString, cpuLines);
    QFETCH(QString, loaded);
    TSandboxHome home;
    const QString bin = home.home() + QStringLiteral("bin/");
    const QString program = bin + name;
    TStandIn standIn;
    standIn.Version = QStringLiteral("0.82.2");
    if (name == QLatin1String("dosbox-x")) {
        standIn.Kind = TStandInKind::DosBoxX;
        standIn.Version = QStringLiteral("2026.08.02");
    }
    QVERIFY(WriteDosBoxStandIn(program, standIn));
    const QString appPath = home.home() + QStringLiteral("games/Doom/");
    QVERIFY(WriteFile(appPath + "DOOM.EXE", "MZ"));

    // A catalogue as a first start leaves it: no DOSBox named, one entry with fixed cycles.
    const QString ini = home.home() + QStringLiteral(".config/tarvik.ini");
    QVERIFY(WriteFile(ini, "[Config]\r\nAppCount=1\r\n[App001]\r\nAppName=Doom\r\nRootPath="
                               + appPath.toUtf8()
                               + "\r\nExecutable=DOOM.EXE\r\nCycles=12000\r\nMemSize=16\r\n"));

    QProcess tarvik;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tarvik.setProcessEnvironment(env);
    tarvik.start(Program, {QStringLiteral("--ini"), ini, QStringLiteral("--run"),
                           QStringLiteral("Doom")});
    QVERIFY(tarvik.waitForFinished(FinishTimeout));
    QVERIFY2(tarvik.exitCode() == 0, tarvik.readAllStandardError().constData());

    // Asked for its version (which writes nothing), then started once.
    const auto runs = [&] {
        QList<QJsonObject> found;
        for (const QJsonObject& start : StandInStarts(program))
            if (!Strings(start["args"]).contains(QStringLiteral("-version")))
                found << start;
        return found;
    };
    QTRY_COMPARE_WITH_TIMEOUT(runs().size(), 1, FinishTimeout);
    const QJsonObject start = runs().constFirst();
    const auto sub = [&](QString text) {
        return text.replace("<app>", appPath).replace("<home>", home.home());
    };
    QCOMPARE(Strings(start["args"]).join('|'), sub(arguments));
    QCOMPARE(start["cwd"].toString() + '/', appPath);
    QStringList files;
    QString runText;
    for (const QJsonValue& conf : start["confs"].toArray()) {
        files << conf.toObject()["file"].toString();
        runText = conf.toObject()["text"].toString();
    }
    QCOMPARE(files.join('|'), sub(loaded));
    const QString cpu = runText.section(QStringLiteral("[cpu]\r\n"), 1).section(QStringLiteral("\r\n["), 0, 0);
    QCOMPARE(cpu.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join('|'), cpuLines);
    QCOMPARE(Strings(start["rejected"]), QStringList());
    QCOMPARE(start["prompted"].toBool(), false);
}

TARVIK_STANDIN_TEST_MAIN(TestVariantProgram)
#include "tst_variantprogram.moc"
