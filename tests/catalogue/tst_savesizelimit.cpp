// Saving the catalogue beyond the process's file-size limit (ulimit -f): the limit's signal
// ends a process that keeps its default handling without a word; after the program's start
// step the save fails like one to a full disk, and says why. Each save runs in a child
// process of its own, started again from this program with the limit set.
#include "catalogue/CatalogueFile.h"
#include "platform/FileSizeLimit.h"
#include "support/FileIO.h"

#include "TestEnv.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

constexpr rlim_t Limit = 4096;
const char ChildOption[] = "--save-child";

// The child: saves a catalogue larger than the limit into fileName, with or without the
// program's start step, and prints the error message it got.
int SaveChild(const char* fileName, const char* mode)
{
    if (std::strcmp(mode, "start") == 0)
        IgnoreFileSizeLimitSignal();
    TCatalogue catalogue;
    catalogue.Folders.IniName = QString::fromLocal8Bit(fileName);
    catalogue.CurApp = QString(int(Limit), u'x');
    try {
        SaveSettings(catalogue);
        std::fputs("saved", stdout);
    } catch (const EFileError& e) {
        std::fputs(e.Message().toUtf8().constData(), stdout);
    }
    return 0;
}

} // namespace

class TestSaveSizeLimit : public QObject {
    Q_OBJECT

private slots:
    void saveBeyondTheLimit_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("default handling") << "plain";
        QTest::newRow("after the program's start step") << "start";
    }

    void saveBeyondTheLimit()
    {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("tarvik.ini"));
        const QByteArray previous =
            TestEnv::ReadFile(QStringLiteral(TARVIK_FIXTURES "/catalogue/three-games.ini"));
        QVERIFY(TestEnv::WriteFile(file, previous));

        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QLatin1String(ChildOption), file, mode});
        child.setChildProcessModifier([] {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = Limit;
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        child.start();
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());

        if (mode == QLatin1String("plain")) {
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            QCOMPARE(child.exitCode(), SIGXFSZ);
            QCOMPARE(output, QString());
        } else {
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
            QCOMPARE(output, QStringLiteral("Error writing to \"%1\"\nFile too large").arg(file));
        }
        // Either way the catalogue is whole.
        QCOMPARE(TestEnv::ReadFile(file), previous);
    }
};

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], ChildOption) == 0)
        return SaveChild(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    TestSaveSizeLimit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savesizelimit.moc"
