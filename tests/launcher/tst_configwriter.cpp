// The run configuration writer: the exact bytes written, replacing, and write failures.
#include "launcher/ConfigWriter.h"

#include "TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestEnv;

// Checks TConfigList, which gathers sections, key values and free lines and writes them to one
// file when Save is called. savedBytes replays a short op script into a list and compares the
// saved bytes exactly: every line ends in CR LF, values are written as they stand, and a line
// break inside an item becomes blanks so it stays one line. The other cases show that a later save
// replaces the whole earlier file, that a list never saved leaves no file, and that a file that
// cannot be created or written makes Save throw EFileError. All files go below FDir, which
// initTestCase requires to be valid.
class TConfigWriterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(FDir.isValid()); }
    void savedBytes_data();
    void savedBytes();
    void saveReplacesEarlierFile();
    void unsavedListWritesNothing();
    void failuresRaise_data();
    void failuresRaise();

private:
    // Holds every file these tests write; plain.txt and taken/ are made in failuresRaise_data, so
    // they exist before any failuresRaise row runs.
    QTemporaryDir FDir;
};

void TConfigWriterTest::savedBytes_data()
{
    QTest::addColumn<QStringList>("ops"); // "s:name", "v:key=text", "i:key=number", "l:line"
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("section and value")
        << QStringList({"s:sdl", "v:fullscreen=false"}) << QByteArray("[sdl]\r\nfullscreen=false\r\n");
    // Integers are written in decimal with their sign, so -1 comes out as "-1" and not as an
    // unsigned wrap.
    QTest::newRow("integers") << QStringList({"i:memsize=16", "i:memsize=-1"})
                              << QByteArray("memsize=16\r\nmemsize=-1\r\n");
    QTest::newRow("empty value") << QStringList({"v:language="}) << QByteArray("language=\r\n");
    QTest::newRow("value as it stands")
        << QStringList({"v:cycles=fixed 25000", "v:mapperfile=/a b/\"x\".map"})
        << QByteArray("cycles=fixed 25000\r\nmapperfile=/a b/\"x\".map\r\n");
    QTest::newRow("free lines in order, empty line kept")
        << QStringList({"s:autoexec", "l:C:", "l:", "l:EXIT"})
        << QByteArray("[autoexec]\r\nC:\r\n\r\nEXIT\r\n");
    // File names on Linux are UTF-8 bytes, and DOSBox mounts the bytes as they are.
    QTest::newRow("UTF-8 without mark")
        << QStringList({QString::fromUtf8("l:MOUNT C \"/home/u/Spiele Ä/\"")})
        << QByteArray("MOUNT C \"/home/u/Spiele \xC3\x84/\"\r\n");
    // Each CR and each LF becomes one blank: "/x\r\nDEL" gives "/x  DEL" with two blanks, and
    // "[autoexec]" after a value can never start a section of its own.
    QTest::newRow("line break inside a line stays one line")
        << QStringList({"l:MOUNT C /x\r\nDEL *.*", "v:keyboardlayout=gr\n[autoexec]"})
        << QByteArray("MOUNT C /x  DEL *.*\r\nkeyboardlayout=gr [autoexec]\r\n");
    // A list with nothing added still saves, and the file read back holds no bytes.
    QTest::newRow("nothing added") << QStringList() << QByteArray();
}

void TConfigWriterTest::savedBytes()
{
    QFETCH(QStringList, ops);
    QFETCH(QByteArray, bytes);
    const QString fileName = FDir.filePath(QStringLiteral("tarvik.conf"));
    TConfigList list(fileName);
    for (const QString& op : ops) {
        // mid(2) drops the letter and colon; key is the text before the first '=' and value
        // everything after it, so "v:language=" gives an empty value and a value holding '=' stays
        // whole.
        const QString arg = op.mid(2);
        const QString key = arg.section(QLatin1Char('='), 0, 0);
        const QString value = arg.section(QLatin1Char('='), 1);
        switch (op.at(0).toLatin1()) {
        case 's': list.AddSection(arg); break;
        case 'v': list.AddValue(key, value); break;
        // Goes through the integer overload of AddValue; toLongLong gives 0 for text that is not a
        // number.
        case 'i': list.AddValue(key, value.toLongLong()); break;
        // Every other letter, "l" included, appends the text as a free line.
        default: list.append(arg); break;
        }
    }
    list.Save();
    QCOMPARE(ReadFile(fileName), bytes);
}

void TConfigWriterTest::saveReplacesEarlierFile()
{
    const QString fileName = FDir.filePath(QStringLiteral("twice.conf"));
    TConfigList first(fileName);
    first.AddSection(QStringLiteral("autoexec"));
    first.append(QStringLiteral("ECHO a long first content"));
    first.Save();
    TConfigList second(fileName);
    second.AddSection(QStringLiteral("cpu"));
    // The second, shorter save must truncate: only "[cpu]\r\n" may remain, with no tail of the
    // longer first content.
    second.Save();
    QCOMPARE(ReadFile(fileName), QByteArray("[cpu]\r\n"));
}

void TConfigWriterTest::unsavedListWritesNothing()
{
    const QString fileName = FDir.filePath(QStringLiteral("unsaved.conf"));
    {
        TConfigList list(fileName);
        list.AddSection(QStringLiteral("sdl"));
    }
    // The list was destroyed at the end of the block without Save, and its destruction wrote
    // nothing.
    QVERIFY(!QFile::exists(fileName));
}

void TConfigWriterTest::failuresRaise_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing folder")
        << FDir.filePath(QStringLiteral("no such folder/tarvik.conf")) << "Cannot create file";
    // A plain file where the folder should be: fails for every user, root included.
    QVERIFY(WriteFile(FDir.filePath(QStringLiteral("plain.txt")), "x"));
    QTest::newRow("file as folder")
        << FDir.filePath(QStringLiteral("plain.txt/tarvik.conf")) << "Cannot create file";
    QVERIFY(QDir(FDir.path()).mkpath(QStringLiteral("taken/tarvik.conf")));
    QTest::newRow("folder in the file's place")
        << FDir.filePath(QStringLiteral("taken/tarvik.conf")) << "Cannot create file";
    // Opens, but every write fails (no space left on device).
    QTest::newRow("write fails") << "/dev/full" << "Error writing to file";
}

void TConfigWriterTest::failuresRaise()
{
    QFETCH(QString, fileName);
    QFETCH(QString, text);
    TConfigList list(fileName);
    // Gives Save bytes to write, so the /dev/full row gets as far as a failing write.
    list.AddSection(QStringLiteral("sdl"));
    try {
        list.Save();
        QFAIL("no EFileError");
    } catch (const EFileError& e) {
        // The message names the file and carries the system's reason after it.
        const QString expected = text + QStringLiteral(" \"") + fileName + QStringLiteral("\". ");
        QVERIFY2(e.Message().startsWith(expected) && e.Message().size() > expected.size(),
                 qPrintable(e.Message()));
    }
}

QTEST_GUILESS_MAIN(TConfigWriterTest)
#include "tst_configwriter.moc"
