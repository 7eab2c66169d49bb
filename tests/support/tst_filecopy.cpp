// Copying single files with their time stamp and permission bits, and the errors on the way.
// CI runs as root, which ignores permission bits when opening files: the error cases use paths
// that fail for every user (a missing folder, a folder, /dev/full, /proc/self/mem).
#include "support/FileCopy.h"

#include "TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 256 KiB. Passed as the copy buffer size and used as the boundary in the size rows.
constexpr qint64 BufferSize = 262144;
// ReadOnly sets every read bit; ReadWrite adds the owner's and the user's write bits.
constexpr QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup
                                      | QFile::ReadOther;
constexpr QFile::Permissions ReadWrite = ReadOnly | QFile::WriteOwner | QFile::WriteUser;

// 2001-02-03 04:05:06.1234567 UTC as a Windows file time, with digits below the millisecond
// that only a copy to the full precision keeps.
qint64 SampleFileTime()
{
    const QDateTime t(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    // Windows file times count 100-nanosecond steps since 1601-01-01. The first factor adds the
    // 11644473600 seconds between 1601 and 1970 to the Unix seconds, and multiplying by 10'000'000
    // converts seconds to steps. Adding 1'234'567 steps supplies the 0.1234567 s.
    return (t.toSecsSinceEpoch() + 11644473600LL) * 10'000'000LL + 1'234'567;
}

QByteArray RandomBytes(qint64 size)
{
    // The bytes are left uninitialised because the loop overwrites every one.
    QByteArray data(size, Qt::Uninitialized);
    for (char& c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    return data;
}

// The message of the EFileError that the copy raises; empty when it raises none.
QString CopyError(const QString& source, const QString& destination)
{
    try {
        // Attributes of -1 make the copy carry over the source's permission bits, as
        // copiesContentAndTime expects.
        CopyFileTS(source, destination, -1, BufferSize);
    } catch (const EFileError& e) {
        return e.Message();
    }
    // Exceptions of any other type are not caught here and reach the test framework.
    return {};
}

} // namespace

class TFileCopyTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void fileTimeStamp();
    void copiesContentAndTime_data();
    void copiesContentAndTime();
    void readOnlyDestinationReplaced_data();
    void readOnlyDestinationReplaced();
    void givenAttributes();
    void ontoItself_data();
    void ontoItself();
    void letterCaseNamesAnotherFile();
    void sameFileSystemPath_data();
    void sameFileSystemPath();
    void errors_data();
    void errors();
    void writeErrorOnFullDevice();
    void readErrorFromSource();

private:
    // A fresh temporary folder for each test function and data row; replacing the pointer deletes
    // the previous folder with its contents.
    std::unique_ptr<QTemporaryDir> FDir;
    QString path(const QString& name) const { return FDir->filePath(name); }
};

void TFileCopyTest::init()
{
    // QtTest calls init before every test function and every data row, so rows never see each
    // other's files or links.
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TFileCopyTest::fileTimeStamp()
{
    const QString file = path(QStringLiteral("a.txt"));
    // The access time is set first so that the test can show SetFileTimeStamp leaves it alone;
    // setFileTime needs the file open for writing.
    QVERIFY(TestEnv::WriteFile(file, "x"));
    const QDateTime accessed(QDate(2010, 1, 1), QTime(12, 0), Qt::UTC);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(accessed, QFileDevice::FileAccessTime));
    }

    // SetFileTimeStamp returns 0 on success and nonzero on failure.
    QCOMPARE(SetFileTimeStamp(file, SampleFileTime()), 0);
    QCOMPARE(GetFileTimeStamp(file), SampleFileTime());
    // The same moment as the system reports it, and the access time left alone.
    const QFileInfo info(file);
    // The system view rounds down to milliseconds: the 1'234'567 steps show as 123 ms. Only
    // GetFileTimeStamp returns the full precision.
    QCOMPARE(info.lastModified().toUTC(),
             QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 123), Qt::UTC));
    QCOMPARE(info.lastRead().toUTC(), accessed);

    // GetFileTimeStamp returns 0 both for a missing file and for a folder.
    QCOMPARE(GetFileTimeStamp(path(QStringLiteral("missing.txt"))), 0);
    QCOMPARE(GetFileTimeStamp(FDir->path()), 0);
    QVERIFY(SetFileTimeStamp(path(QStringLiteral("missing.txt")), SampleFileTime()) != 0);
}

void TFileCopyTest::copiesContentAndTime_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("bufferSize");
    // The rows cover the buffer boundaries: 0, 1, one below, exactly and one above the buffer
    // size.
    QTest::newRow("empty") << qint64(0) << BufferSize;
    QTest::newRow("one byte") << qint64(1) << BufferSize;
    QTest::newRow("one short of the buffer") << BufferSize - 1 << BufferSize;
    QTest::newRow("exactly the buffer") << BufferSize << BufferSize;
    QTest::newRow("one over the buffer") << BufferSize + 1 << BufferSize;
    // 21 bytes with a buffer of 7 take exactly three full reads, leaving no remainder.
    QTest::newRow("small buffer, multiple") << qint64(21) << qint64(7);
    // 1000 bytes with a buffer of 7 take 142 full reads (994 bytes) and a final read of 6.
    QTest::newRow("small buffer, remainder") << qint64(1000) << qint64(7);
}

void TFileCopyTest::copiesContentAndTime()
{
    QFETCH(qint64, size);
    QFETCH(qint64, bufferSize);
    const QString source = path(QStringLiteral("source.bin"));
    const QString destination = path(QStringLiteral("copy.bin"));
    const QByteArray data = RandomBytes(size);
    QVERIFY(TestEnv::WriteFile(source, data));
    QCOMPARE(SetFileTimeStamp(source, SampleFileTime()), 0);

    CopyFileTS(source, destination, -1, bufferSize);

    QCOMPARE(TestEnv::ReadFile(destination), data);
    QCOMPARE(GetFileTimeStamp(destination), SampleFileTime());
    QCOMPARE(QFile::permissions(destination), QFile::permissions(source));
}

void TFileCopyTest::readOnlyDestinationReplaced_data()
{
    QTest::addColumn<QFile::Permissions>("sourcePermissions");
    QTest::newRow("read-only source") << ReadOnly;
    QTest::newRow("writable source") << ReadWrite;
}

// The destination is read-only and longer than the new contents, so the copy must replace it
// despite the missing write bit and must not leave old bytes at the end. Afterwards it takes the
// source's permissions: a read-only source leaves it read-only.
void TFileCopyTest::readOnlyDestinationReplaced()
{
    QFETCH(QFile::Permissions, sourcePermissions);
    const QString source = path(QStringLiteral("dosbox.conf"));
    const QString destination = path(QStringLiteral("entry/dosbox.conf"));
    QVERIFY(TestEnv::WriteFile(source, "[sdl]\nfullscreen=false\n"));
    QVERIFY(TestEnv::WriteFile(destination, "old contents that are longer than the new ones\n"));
    QVERIFY(QFile::setPermissions(destination, ReadOnly));
    QVERIFY(QFile::setPermissions(source, sourcePermissions));

    CopyFileTS(source, destination, -1, BufferSize);

    QCOMPARE(TestEnv::ReadFile(destination), QByteArray("[sdl]\nfullscreen=false\n"));
    QCOMPARE(QFile::permissions(destination), QFile::permissions(source));
    QCOMPARE(QFileInfo(destination).permission(QFile::WriteOwner),
             bool(sourcePermissions & QFile::WriteOwner));
    // Leave the folder removable for everyone.
    QFile::setPermissions(source, ReadWrite);
    QFile::setPermissions(destination, ReadWrite);
}

void TFileCopyTest::givenAttributes()
{
    const QString source = path(QStringLiteral("mapper.map"));
    const QString destination = path(QStringLiteral("copy.map"));
    QVERIFY(TestEnv::WriteFile(source, "key_esc \"key 27\"\n"));
    // The source's execute bit shows that given attributes replace the source's permissions rather
    // than adding to them.
    QVERIFY(QFile::setPermissions(source, ReadWrite | QFile::ExeOwner));

    CopyFileTS(source, destination, int(QFile::ReadOwner | QFile::WriteOwner), BufferSize);

    // The User flags describe the running user's own access and can depend on who runs the test,
    // so they are masked out and only the rest is compared.
    QCOMPARE(QFile::permissions(destination) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

// Each row names the source file itself in another way; the copy must leave its contents and time
// stamp intact.
void TFileCopyTest::ontoItself_data()
{
    QTest::addColumn<QString>("destinationName");
    QTest::newRow("same name") << "Config.conf";
    // Another name for the same file must not empty it.
    QTest::newRow("dot folder") << "./Config.conf";
    QTest::newRow("symbolic link") << "link.conf";
}

void TFileCopyTest::ontoItself()
{
    QFETCH(QString, destinationName);
    const QString source = path(QStringLiteral("Config.conf"));
    const QString destination = path(destinationName);
    QVERIFY(TestEnv::WriteFile(source, "contents"));
    QCOMPARE(SetFileTimeStamp(source, SampleFileTime()), 0);
    // In the link row the destination is a symbolic link pointing at the source.
    const bool link = destinationName == QLatin1String("link.conf");
    if (link)
        QVERIFY(QFile::link(source, destination));

    CopyFileTS(source, destination, -1, BufferSize);

    QCOMPARE(TestEnv::ReadFile(source), QByteArray("contents"));
    QCOMPARE(GetFileTimeStamp(source), SampleFileTime());
    QStringList expected{"Config.conf"};
    if (link)
        expected.append(destinationName);
    // The folder must hold only the source, plus the link in its row: the copy must leave no extra
    // file behind. QDir::Files also lists links to files.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files, QDir::Name), expected);
}

// Linux tells letter case apart: CONFIG.CONF is another file than Config.conf, and the copy
// between them happens (it was once skipped as "the same file").
void TFileCopyTest::letterCaseNamesAnotherFile()
{
    const QString source = path(QStringLiteral("Config.conf"));
    const QString destination = path(QStringLiteral("CONFIG.CONF"));
    QVERIFY(TestEnv::WriteFile(source, "new contents"));
    QVERIFY(TestEnv::WriteFile(destination, "old"));
    QCOMPARE(SetFileTimeStamp(source, SampleFileTime()), 0);

    CopyFileTS(source, destination, -1, BufferSize);

    QCOMPARE(TestEnv::ReadFile(destination), QByteArray("new contents"));
    QCOMPARE(GetFileTimeStamp(destination), SampleFileTime());
    // The source is left unchanged by the copy.
    QCOMPARE(TestEnv::ReadFile(source), QByteArray("new contents"));
}

// Each pair is checked in both orders, so the answer must not depend on which path comes first.
void TFileCopyTest::sameFileSystemPath_data()
{
    // Names below the temporary folder; "Dir/File.txt" exists, "link.txt" links to it.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("identical") << "Dir/File.txt" << "Dir/File.txt" << true;
    QTest::newRow("dot and doubled delimiter") << "Dir/./File.txt" << "Dir//File.txt" << true;
    QTest::newRow("dot-dot") << "Dir/../Dir/File.txt" << "Dir/File.txt" << true;
    // A trailing delimiter on a folder does not make it a different path.
    QTest::newRow("trailing delimiter of a folder") << "Dir/" << "Dir" << true;
    QTest::newRow("a link to it") << "link.txt" << "Dir/File.txt" << true;
    // FILE.TXT exists as a file of its own, so a different letter case means a different file.
    QTest::newRow("other letter case, existing") << "Dir/FILE.TXT" << "Dir/File.txt" << false;
    // Names that do not exist are still compared with their letter case.
    QTest::newRow("other letter case, missing") << "Gone/a.txt" << "gone/A.txt" << false;
    // A name that does not exist still equals itself.
    QTest::newRow("same missing name") << "Gone/a.txt" << "Gone/a.txt" << true;
    QTest::newRow("other file") << "Dir/File.txt" << "Dir/Other.txt" << false;
}

void TFileCopyTest::sameFileSystemPath()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    // The files and the link are created for every row, in that row's fresh folder.
    QVERIFY(TestEnv::WriteFile(path(QStringLiteral("Dir/File.txt")), "x"));
    QVERIFY(TestEnv::WriteFile(path(QStringLiteral("Dir/FILE.TXT")), "y"));
    QVERIFY(TestEnv::WriteFile(path(QStringLiteral("Dir/Other.txt")), "z"));
    QVERIFY(QFile::link(path(QStringLiteral("Dir/File.txt")), path(QStringLiteral("link.txt"))));
    QCOMPARE(SameFileSystemPath(path(a), path(b)), same);
    QCOMPARE(SameFileSystemPath(path(b), path(a)), same);
}

void TFileCopyTest::errors_data()
{
    // Names below the temporary folder; "folder" exists, "source.txt" is a file.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    // Only the first of the two placeholders in a message is replaced by the source path.
    QTest::addColumn<QString>("message"); // %1: source, %2: destination
    QTest::newRow("missing source") << "missing.txt" << "copy.txt" << "File not found: \"%1\"";
    // An empty destination is reported with the same text as a missing source, naming the source.
    QTest::newRow("empty destination") << "source.txt" << "" << "File not found: \"%1\"";
    QTest::newRow("source is a folder") << "folder" << "copy.txt" << "File not found: \"%1\"";
    QTest::newRow("destination folder missing") << "source.txt" << "nofolder/copy.txt"
                                                << "Error creating \"%2\"";
    QTest::newRow("destination is a folder") << "source.txt" << "folder"
                                             << "Error creating \"%2\"";
}

void TFileCopyTest::errors()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, message);
    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("folder")));
    QVERIFY(TestEnv::WriteFile(path(QStringLiteral("source.txt")), "data"));
    // The folder's permissions are recorded so that a failed copy is shown not to change them, as
    // in the row where the folder is the destination.
    const QFile::Permissions folderPermissions = QFile::permissions(path(QStringLiteral("folder")));
    source = path(source);
    // An empty destination is not passed through path(), so that the row really passes an empty
    // name.
    if (!destination.isEmpty())
        destination = path(destination);

    // The placeholders are filled into the fetched message, which belongs to this row only.
    QCOMPARE(CopyError(source, destination),
             message.replace(QLatin1String("%1"), source)
                 .replace(QLatin1String("%2"), destination));
    // No row may leave copy.txt behind after the failure.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("copy.txt"))));
    QCOMPARE(QFile::permissions(path(QStringLiteral("folder"))), folderPermissions);
}

void TFileCopyTest::writeErrorOnFullDevice()
{
    // /dev/full opens for writing, but every write to it fails with "no space left", so the copy
    // gets past opening and fails at its first write.
    const QString full = QStringLiteral("/dev/full");
    if (!QFileInfo(full).exists())
        QSKIP("This system has no /dev/full");
    const QString source = path(QStringLiteral("source.txt"));
    // The source needs content, otherwise the copy would attempt no write at all.
    QVERIFY(TestEnv::WriteFile(source, "data"));
    QCOMPARE(CopyError(source, full), QStringLiteral("Error writing to \"%1\"").arg(full));
}

void TFileCopyTest::readErrorFromSource()
{
    // A file that opens but cannot be read at its start: the process's memory, whose first
    // page is never mapped.
    const QString memory = QStringLiteral("/proc/self/mem");
    // isFile is checked as well as existence, because the copy refuses a source that is not a
    // file.
    if (!QFileInfo(memory).isFile())
        QSKIP("This system has no /proc/self/mem");
    const QString destination = path(QStringLiteral("copy.bin"));
    QCOMPARE(CopyError(memory, destination),
             QStringLiteral("Error reading from \"%1\"").arg(memory));
    // A partly written destination stays: here it was created and is empty.
    QVERIFY(QFileInfo(destination).isFile());
}

QTEST_GUILESS_MAIN(TFileCopyTest)
#include "tst_filecopy.moc"
