/*
 * Checks TIniDocument and TUnicodeIniFile from bytes to bytes: decoding chosen by the byte-order
 * mark, which lines are kept and how they are trimmed, name look-ups without regard to case,
 * number parsing, where writes land, and the CRLF layout with a blank line after each section.
 * Documents come from bytes through FromBytes or from a file that the constructor reads.
 * TUnicodeIniFile adds CreateForRead, CreateForWrite, PrepareForWrite, Save and Close. Each test
 * function works in a fresh temporary folder that init creates and cleanup removes, and the
 * helpers build marked or bare UTF-8 and UTF-16 bytes.
 */
#include "platform/FileStamp.h"
#include "support/IniDocument.h"
#include "support/TextEncoding.h"
#include "support/TextScan.h"

#include "IniLines.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#ifdef Q_OS_UNIX
#include "platform/FileSizeLimit.h"
#include "FileSizeLimit.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using TestEnv::ReadFile;
using TestEnv::WriteFile;

namespace {

// Starts with the two-byte mark for the chosen byte order, then writes each UTF-16 unit as two
// bytes. For example, 'A' (0x0041) gives 41 00 in little-endian and 00 41 in big-endian.
QByteArray Utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    // A character outside the BMP is already two QChar units in a QString, so a surrogate pair
    // comes out as four bytes, one unit after the other.
    for (QChar ch : text) {
        const char low = char(ch.unicode() & 0xFF);
        const char high = char(ch.unicode() >> 8);
        // The order of the two bytes is the only difference between the two encodings.
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

// Little-endian UTF-16 with its mark, the form that CreateForWrite produces.
QByteArray Utf16LE(const QString& text)
{
    return Utf16(text, false);
}

// The three-byte UTF-8 mark goes before the text, and the reader reports this form as
// TIniEncoding::Utf8.
QByteArray Utf8WithMark(const QString& text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// What the program makes of these bytes when they stand in a file without a mark.
QString Ansi(const QByteArray& bytes)
{
    // Decodes through the same code page the program takes for unmarked files, so the expected
    // text matches whatever that code page is on the machine running the tests.
    return DecodeCodePage(bytes, AnsiCodePage());
}

#ifdef Q_OS_UNIX
// A socket in the file system: it exists, but cannot be opened for reading, even by root.
int BindSocketFile(const QString& path)
{
    // The path is encoded in the file system's 8-bit form, because sun_path holds raw bytes.
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size. A name that leaves no room for a terminating zero is refused with
    // -1. Because address was zero-initialised, the byte after the copied name is already zero.
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // When socket() itself fails, its negative result is returned as it is. When only bind fails,
    // the descriptor is closed first. On success the caller owns the descriptor and has to close
    // it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

#endif

// Drops the two mark bytes that Utf16 puts in front, leaving bare UTF-16 that the reader has to
// recognise from its content alone.
QByteArray Utf16NoMark(const QString& text, bool bigEndian)
{
    return Utf16(text, bigEndian).mid(2);
}

} // namespace

// Every test function works in its own temporary folder, so files written by one test never affect
// another.
class TestIniFile : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    // Valid only between init and cleanup, while FDir holds a folder.
    QString Path(const QString& name) const { return FDir->filePath(name); }
    QStringList Entries() const
    {
        // Hidden entries are listed too, so a file left behind by a failed write shows up whatever
        // its name.
        return QDir(FDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private slots:
    // Runs once, before the first test function.
    void initTestCase()
    {
#ifdef Q_OS_UNIX
        // As the program does at start: a write beyond the file-size limit fails and is
        // reported (tst_savesizelimit shows that the signal would end the process otherwise).
        IgnoreFileSizeLimitSignal();
#endif
    }

    void init()
    {
        // A new folder for every test function. An invalid one fails the test at once, before any
        // path is built from it.
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FDir->isValid());
    }
    // Resetting the QTemporaryDir removes the folder and everything left in it.
    void cleanup() { FDir.reset(); }

    // Each encoding is recognised on reading, and a plain document writes the file back in it.
    void readEncodings_data()
    {
        // Each row holds the raw file bytes, the expected Name value, the encoding the document
        // reports, and the bytes UpdateFile writes back.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("rewritten");

        // The name mixes Latin, Cyrillic and CJK letters, so no 8-bit code page can hold it and
        // only a Unicode reading returns it unchanged.
        const QString unicode = QStringLiteral("Müller ёж 日本");
        const auto text = [](const QString& name) { return "[Apps]\r\nName=" + name + "\r\n"; };
        // Compared with text, saved adds the blank line that closes every section the document
        // writes.
        const auto saved = [](const QString& name) {
            return "[Apps]\r\nName=" + name + "\r\n\r\n";
        };

        const QString ansi = Ansi("M\xFCller");
        // Ansi stands for a file without a mark. Written back, such a document goes out as UTF-8
        // without a mark, so the 8-bit ü returns as its two UTF-8 bytes.
        QTest::newRow("ANSI without mark")
            << QByteArray("[Apps]\r\nName=M\xFCller\r\n") << ansi << int(TIniEncoding::Ansi)
            << saved(ansi).toUtf8();
        // Valid UTF-8 without a mark is decoded as UTF-8, yet the reported encoding stays Ansi,
        // because the kind follows the mark. The file is written back as bare UTF-8.
        QTest::newRow("UTF-8 without mark") << text(unicode).toUtf8() << unicode
                                            << int(TIniEncoding::Ansi) << saved(unicode).toUtf8();
        QTest::newRow("UTF-8 with mark") << Utf8WithMark(text(unicode)) << unicode
                                         << int(TIniEncoding::Utf8)
                                         << Utf8WithMark(saved(unicode));
        // Both UTF-16 orders are kept on writing, each with its own mark.
        QTest::newRow("UTF-16LE") << Utf16(text(unicode), false) << unicode
                                  << int(TIniEncoding::Utf16LE) << Utf16(saved(unicode), false);
        QTest::newRow("UTF-16BE") << Utf16(text(unicode), true) << unicode
                                  << int(TIniEncoding::Utf16BE) << Utf16(saved(unicode), true);
    }
    void readEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(int, encoding);
        QFETCH(QByteArray, rewritten);
        const QString file = Path(QStringLiteral("settings.ini"));
        QVERIFY(WriteFile(file, bytes));

        // Constructing a document from a path reads the file at once, so the encoding and the
        // values are known from here on.
        TIniDocument doc(file);
        QCOMPARE(int(doc.Encoding()), encoding);
        QCOMPARE(IniLines::Sections(doc), QStringList{QStringLiteral("Apps")});
        QCOMPARE(doc.ReadString(QStringLiteral("Apps"), QStringLiteral("Name"), QString()), name);
        // The input lacks the closing blank line, so UpdateFile has a difference to write, and the
        // file ends up exactly as rewritten.
        doc.UpdateFile();
        QCOMPARE(ReadFile(file), rewritten);
    }

    // The reading rules, and the exact bytes the result is written as.
    void parseRulesAndLayout()
    {
        // Trace: the three lines before the first header are dropped. "[ Config ]" is trimmed to
        // "Config". A lone CR ends "\tLEFT=10". Blanks beside "=" go. The all-blank line is
        // dropped. "Path" splits at its first "=" only. The header with control characters still
        // opens a section named "Odd", and the text after its ']' is lost. "[Half" is not a header
        // and stays a plain line. The last line has no line break.
        const QByteArray bytes = "junk before any section\r\n"
                                 "key=dropped\r\n"
                                 "; comment\r\n"
                                 "[ Config ]\r\n"
                                 "\tLEFT=10\r"
                                 "  Top = 20  \n"
                                 "   \r\n"
                                 "; Width=5\r\n"
                                 "Path = C:\\Games\\a=b \r\n"
                                 "Empty=\r\n"
                                 "=orphan\r\n"
                                 "\r\n"
                                 "[autoexec]\n"
                                 "mount c /home/user/dos\n"
                                 "  c:  \n"
                                 "[\x01Odd ]\x02\r\n"
                                 "[Half\r\n"
                                 "x= 1 ";
        // FromBytes reads without a file and returns a pointer to the document.
        const auto doc = TIniDocument::FromBytes(bytes);
        // Only the headers that closed with ']' start sections, in the order they were read.
        QCOMPARE(IniLines::Sections(*doc), (QStringList{"Config", "autoexec", "Odd"}));
        QCOMPARE(IniLines::Lines(*doc, QStringLiteral("Config")),
                 (QStringList{"LEFT=10", "Top=20", "; Width=5", "Path=C:\\Games\\a=b", "Empty=",
                              "=orphan"}));
        QCOMPARE(IniLines::Lines(*doc, QStringLiteral("autoexec")),
                 (QStringList{"mount c /home/user/dos", "c:"}));
        // The unclosed "[Half" is an ordinary line of the section before it, and the final "x= 1 "
        // is trimmed to "x=1".
        QCOMPARE(IniLines::Lines(*doc, QStringLiteral("Odd")), (QStringList{"[Half", "x=1"}));

        // Blanks around a value do not stop it from being read as a number: "Top = 20  " reads as
        // 20.
        QCOMPARE(doc->ReadInteger(QStringLiteral("Config"), QStringLiteral("Top"), 0), 20);
        QCOMPARE(doc->ReadString(QStringLiteral("Config"), QStringLiteral("Path"), QString()),
                 QStringLiteral("C:\\Games\\a=b"));
        // An existing empty value is not the default; a missing key or section is.
        QCOMPARE(doc->ReadString(QStringLiteral("Config"), QStringLiteral("Empty"), "def"),
                 QString(""));
        QCOMPARE(doc->ReadString(QStringLiteral("Config"), QStringLiteral("Width"), "def"),
                 QStringLiteral("def"));
        QCOMPARE(doc->ReadString(QStringLiteral("Nowhere"), QStringLiteral("Top"), "def"),
                 QStringLiteral("def"));
        // "key=dropped" stood before any section, so no section holds it.
        QVERIFY(!doc->ValueExists(QStringLiteral("Config"), QStringLiteral("key")));
        // A line without "=" is no key, even when asked for by its whole text.
        QVERIFY(!doc->ValueExists(QStringLiteral("autoexec"), QStringLiteral("mount c /home/user/dos")));

        // The written form puts CRLF after every line and a blank line after every section. It
        // drops the lines outside any section, the blank lines and the junk after ']', and it
        // writes no mark, because the bytes came without one.
        QCOMPARE(doc->ToBytes(), QByteArray("[Config]\r\n"
                                            "LEFT=10\r\n"
                                            "Top=20\r\n"
                                            "; Width=5\r\n"
                                            "Path=C:\\Games\\a=b\r\n"
                                            "Empty=\r\n"
                                            "=orphan\r\n"
                                            "\r\n"
                                            "[autoexec]\r\n"
                                            "mount c /home/user/dos\r\n"
                                            "c:\r\n"
                                            "\r\n"
                                            "[Odd]\r\n"
                                            "[Half\r\n"
                                            "x=1\r\n"
                                            "\r\n"));
    }

    // A file read in whatever layout is written in the program's: lines that keep their text
    // and line break, lines without CR LF after them, trimmed lines, comments kept and blank
    // lines dropped, the last line without a break.
    void loadedLayoutWrittenAgain_data()
    {
        // The same layout is checked in both byte orders, since reading and writing UTF-16 differs
        // only in the order of the bytes.
        QTest::addColumn<bool>("bigEndian");
        QTest::newRow("UTF-16LE") << false;
        QTest::newRow("UTF-16BE") << true;
    }
    void loadedLayoutWrittenAgain()
    {
        QFETCH(bool, bigEndian);
        // The input has every kind of line break (CR LF, LF alone, CR alone), "d = 4" with blanks,
        // a comment, a blank line, and a last line "g=7" without a break.
        const QString read = QStringLiteral("[A]\r\na=1\r\nb=2\nc=3\rd = 4\r\n; note\r\n\r\n"
                                            "e=5\r\n[B]\r\nf=6\r\ng=7");
        const QString written = QStringLiteral("[A]\r\na=1\r\nb=2\r\nc=3\r\nd=4\r\n; note\r\ne=5\r\n\r\n"
                                               "[B]\r\nf=6\r\ng=7\r\n\r\n");
        const QString file = Path(QStringLiteral("layout.ini"));
        QVERIFY(WriteFile(file, Utf16(read, bigEndian)));
        TIniDocument doc(file);
        // Written back before any change, the layout is already the program's own, with the mark
        // of the byte order that was read.
        QCOMPARE(doc.ToBytes(), Utf16(written, bigEndian));
        doc.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("two"));
        // Changing one value rewrites only that line: b=2 becomes b=two and every other byte stays
        // as the unchanged document wrote it.
        QCOMPARE(doc.ToBytes(), Utf16(QString(written).replace(QStringLiteral("b=2"), QStringLiteral("b=two")), bigEndian));
    }

    // A new document, and documents read from files that hold only their byte-order mark.
    void writtenLayout_data()
    {
        // mark holds the only bytes of the file before it is read. An empty mark means that no
        // file exists at all.
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QStringLiteral("[A]\r\nk=v\r\nn=1\r\n\r\n[B]\r\nx=ü€\r\n\r\n");
        // A missing file gives an empty document reporting Ansi, and it is written as UTF-8
        // without a mark, so ü and € appear as their UTF-8 bytes.
        QTest::newRow("new document: UTF-8 without mark")
            << QByteArray() << int(TIniEncoding::Ansi) << text.toUtf8();
        QTest::newRow("UTF-8 with mark")
            << QByteArray("\xEF\xBB\xBF") << int(TIniEncoding::Utf8) << Utf8WithMark(text);
        QTest::newRow("UTF-16LE")
            << QByteArray("\xFF\xFE") << int(TIniEncoding::Utf16LE) << Utf16(text, false);
        QTest::newRow("UTF-16BE")
            << QByteArray("\xFE\xFF") << int(TIniEncoding::Utf16BE) << Utf16(text, true);
    }
    void writtenLayout()
    {
        QFETCH(QByteArray, mark);
        QFETCH(int, encoding);
        QFETCH(QByteArray, bytes);
        const QString file = Path(QStringLiteral("new.ini"));
        // Makes sure the earlier rows left no file behind. A missing file is no error here.
        QFile::remove(file);
        if (!mark.isEmpty())
            QVERIFY(WriteFile(file, mark));
        // A file holding only a mark gives an empty document that keeps that mark's encoding for
        // writing.
        TIniDocument doc(file);
        QCOMPARE(int(doc.Encoding()), encoding);
        doc.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
        doc.WriteString(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("ü€"));
        // Although section B was created in between, n=1 goes to the end of section A, after k=v,
        // and not to the end of the document.
        doc.WriteInteger(QStringLiteral("A"), QStringLiteral("n"), 1);
        QCOMPARE(doc.ToBytes(), bytes);
        // The bytes on disk equal ToBytes, so UpdateFile writes exactly what the document reports.
        doc.UpdateFile();
        QCOMPARE(ReadFile(file), bytes);
    }

    void caseInsensitiveNames()
    {
        const auto doc = TIniDocument::FromBytes("[CONFIG]\r\nLEFT=10\r\nTop=5\r\n"
                                                 "[ÄPFEL]\r\nÜBER=1\r\n");
        // The file says CONFIG and LEFT while the look-up asks for Config and Left, and the value
        // is still found.
        QCOMPARE(doc->ReadInteger(QStringLiteral("Config"), QStringLiteral("Left"), 0), 10);
        QVERIFY(doc->SectionExists(QStringLiteral("cOnFiG")));
        QVERIFY(doc->ValueExists(QStringLiteral("config"), QStringLiteral("TOP")));
        // Letters beyond ASCII are matched without regard to case too: ÄPFEL is found as äpfel and
        // ÜBER as über.
        QCOMPARE(doc->ReadString(QStringLiteral("äpfel"), QStringLiteral("über"), QString()),
                 QStringLiteral("1"));

        // Writing replaces the line in place, with the letter case of the write.
        doc->WriteInteger(QStringLiteral("config"), QStringLiteral("Left"), 20);
        // The line written by WriteInteger takes the key case of that write, "Left", and Top=5
        // keeps its place after it.
        QCOMPARE(IniLines::Lines(*doc, QStringLiteral("Config")),
                 (QStringList{"Left=20", "Top=5"}));
        // Only a key was written, so the section names keep the case they were read in.
        QCOMPARE(IniLines::Sections(*doc), (QStringList{"CONFIG", "ÄPFEL"}));
        // The new line is found again when asked for in yet another case.
        QCOMPARE(doc->ReadInteger(QStringLiteral("CONFIG"), QStringLiteral("LEFT"), 0), 20);

        // Names hash four UTF-16 units a step, ASCII folded at once and other text unit by
        // unit: a name written one way is found asked the other, at each length around a step,
        // also where a letter beyond ASCII folds into ASCII (the Kelvin sign into "k").
        const std::pair<QString, QString> names[] = {
            {QStringLiteral("ABC"), QStringLiteral("abc")},
            {QStringLiteral("ABCD"), QStringLiteral("abcd")},
            {QStringLiteral("ABCDEFGH"), QStringLiteral("abcdEFGH")},
            {QStringLiteral("ABCDEFGHI"), QStringLiteral("abcdefghi")},
            {QStringLiteral("\u212Aelv"), QStringLiteral("KELV")},
            {QStringLiteral("abcd\u212A"), QStringLiteral("ABCDk")},
            {QStringLiteral("abcd\u212Aelv"), QStringLiteral("ABCDKELV")},
            {QStringLiteral("ÄÖÜ-STRAßE-LANG"), QStringLiteral("äöü-straße-lang")},
            {QStringLiteral("\U00010400abc"), QStringLiteral("\U00010428ABC")},
        };
        // Each pair builds a document whose section and key are both the written form, then asks
        // for both in the other form. The last pair uses characters outside the BMP, each two
        // UTF-16 units, so they have to be matched as pairs rather than unit by unit.
        for (const auto& [written, asked] : names) {
            // Built as UTF-16LE, so the names reach the reader without passing through an 8-bit
            // decoding.
            const auto named = TIniDocument::FromBytes(
                Utf16LE(QStringLiteral("[") + written + QStringLiteral("]\r\n") + written
                        + QStringLiteral("=found\r\n")));
            QVERIFY2(named->ValueExists(asked, asked), qPrintable(written));
            QCOMPARE(named->ReadString(asked, asked, QString()), QStringLiteral("found"));
        }
    }

    void numbers_data()
    {
        // The boolean column shows that ReadBool gives a result only where ReadInteger reads the
        // value. For example, "int max + 1" is read by ReadInt64, yet ReadBool still returns its
        // default.
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("integer");   // ReadInteger with default 7
        QTest::addColumn<qint64>("int64");  // ReadInt64 with default 7
        QTest::addColumn<int>("boolean");   // ReadBool: 0, 1, or 2 for "the default"

        // Hexadecimal comes after "0x", "0X" or "$", and the hex digits may be in either case.
        QTest::newRow("0x1F") << "0x1F" << 31 << qint64(31) << 1;
        QTest::newRow("0X1F") << "0X1F" << 31 << qint64(31) << 1;
        QTest::newRow("$1F") << "$1F" << 31 << qint64(31) << 1;
        QTest::newRow("$1f") << "$1f" << 31 << qint64(31) << 1;
        // A prefix without digits after it is no number, so every reader returns its default.
        QTest::newRow("0x alone") << "0x" << 7 << qint64(7) << 2;
        QTest::newRow("$ alone") << "$" << 7 << qint64(7) << 2;
        // The whole value has to be a number. A trailing letter or an inner blank makes every
        // reader return its default.
        QTest::newRow("12abc") << "12abc" << 7 << qint64(7) << 2;
        // Without a prefix, 1F is no decimal number, so hexadecimal is never guessed.
        QTest::newRow("1F without prefix") << "1F" << 7 << qint64(7) << 2;
        QTest::newRow("empty") << "" << 7 << qint64(7) << 2;
        QTest::newRow("true") << "true" << 7 << qint64(7) << 2;
        QTest::newRow("inner blank") << "1 2" << 7 << qint64(7) << 2;
        QTest::newRow("0") << "0" << 0 << qint64(0) << 0;
        QTest::newRow("1") << "1" << 1 << qint64(1) << 1;
        // A leading sign is taken for decimal values and for the "$" form: "-$1F" reads as -31.
        QTest::newRow("-5") << "-5" << -5 << qint64(-5) << 1;
        QTest::newRow("+5") << "+5" << 5 << qint64(5) << 1;
        QTest::newRow("-$1F") << "-$1F" << -31 << qint64(-31) << 1;
        QTest::newRow("0x0") << "0x0" << 0 << qint64(0) << 0;
        // A sign after "0x" is refused.
        QTest::newRow("0x-1") << "0x-1" << 7 << qint64(7) << 2;
        // "0x" counts only as the value's first characters, unlike "$".
        QTest::newRow("-0x1F") << "-0x1F" << 7 << qint64(7) << 2;
        QTest::newRow("+0x1F") << "+0x1F" << 7 << qint64(7) << 2;
        QTest::newRow("0x$1F") << "0x$1F" << 7 << qint64(7) << 2;
        // All 32 bits set: ReadInteger takes the bits and returns -1, while ReadInt64 has room for
        // the whole value, 4294967295.
        QTest::newRow("0xFFFFFFFF") << "0xFFFFFFFF" << -1 << qint64(4294967295LL) << 1;
        QTest::newRow("int max") << "2147483647" << 2147483647 << qint64(2147483647) << 1;
        // The lowest int is written as -2147483647 - 1, since the literal 2147483648 does not fit
        // an int.
        QTest::newRow("int min") << "-2147483648" << int(-2147483647 - 1) << qint64(-2147483648LL)
                                 << 1;
        // In decimal, the value one above the largest int is refused by ReadInteger, which returns
        // 7, but read by ReadInt64.
        QTest::newRow("int max + 1") << "2147483648" << 7 << qint64(2147483648LL) << 2;
        QTest::newRow("$FFFFFFFF") << "$FFFFFFFF" << -1 << qint64(4294967295LL) << 1;
        // Hexadecimal needing 33 bits is too wide for ReadInteger, while ReadInt64 reads it as
        // 4294967296.
        QTest::newRow("$100000000") << "$100000000" << 7 << qint64(4294967296LL) << 2;
        QTest::newRow("int64 max") << "9223372036854775807" << 7
                                   << qint64(9223372036854775807LL) << 2;
        QTest::newRow("int64 min") << "-9223372036854775808" << 7
                                   << qint64(-9223372036854775807LL - 1) << 2;
        // One past the int64 maximum in decimal gives the default even to ReadInt64.
        QTest::newRow("int64 max + 1") << "9223372036854775808" << 7 << qint64(7) << 2;
        // Sixty-four set bits in hexadecimal are taken as the bits of -1 by ReadInt64, just as 32
        // bits are by ReadInteger.
        QTest::newRow("0xFFFFFFFFFFFFFFFF") << "0xFFFFFFFFFFFFFFFF" << 7 << qint64(-1) << 2;
    }
    void numbers()
    {
        QFETCH(QString, value);
        QFETCH(int, integer);
        QFETCH(qint64, int64);
        QFETCH(int, boolean);
        const QString file = Path(QStringLiteral("numbers.ini"));
        // The line is written as "v=" but is read below as "V", so every row also covers the
        // case-insensitive key.
        QVERIFY(WriteFile(file, ("[N]\r\nv=" + value + "\r\n").toUtf8()));
        // The file is opened through the catalogue class with CreateForRead, which reads the file
        // now.
        const auto ini = TUnicodeIniFile::CreateForRead(file);
        const QString s = QStringLiteral("N");
        const QString k = QStringLiteral("V");
        QCOMPARE(ini->ReadInteger(s, k, 7), integer);
        QCOMPARE(ini->ReadInt64(s, k, 7), int64);
        // For a value that is no number, both defaults are tried, which proves that the default
        // itself comes back.
        if (boolean == 2) {
            QCOMPARE(ini->ReadBool(s, k, false), false);
            QCOMPARE(ini->ReadBool(s, k, true), true);
        } else {
            // The default passed is the opposite of the expected result: true where false is
            // expected, and false where true is expected. A default returned by mistake therefore
            // fails the check.
            QCOMPARE(ini->ReadBool(s, k, boolean == 0), boolean == 1);
        }
    }

    // New keys go to the end of their section, new sections to the end of the document.
    void writePlacement()
    {
        // FromBytes gives a document without a file, so every write below changes only the bytes
        // ToBytes returns.
        const auto doc = TIniDocument::FromBytes("[A]\r\na=1\r\nb=2\r\n[B]\r\nc=3\r\n");
        // Section "a" is section "A". The new key goes after b=2, the last line of that section.
        doc->WriteString(QStringLiteral("a"), QStringLiteral("New"), QStringLiteral("x"));
        // Key "A" matches "a=1", which is rewritten in place with the case of this write, "A=9".
        doc->WriteString(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("9"));
        // Section C does not exist, so it is created at the end of the document, and WriteBool
        // writes true as "1".
        doc->WriteBool(QStringLiteral("C"), QStringLiteral("d"), true);
        // An empty string still writes the key with an empty value, "c=", rather than removing the
        // line.
        doc->WriteString(QStringLiteral("B"), QStringLiteral("c"), QString());
        QCOMPARE(doc->ToBytes(), QByteArray("[A]\r\nA=9\r\nb=2\r\nNew=x\r\n\r\n"
                                            "[B]\r\nc=\r\n\r\n"
                                            "[C]\r\nd=1\r\n\r\n"));
    }

    // The first of two equal sections or keys answers; all are kept and written back.
    void duplicates()
    {
        // The name Dup appears twice, in different case, and key k appears twice in the first Dup.
        const auto doc = TIniDocument::FromBytes("[Dup]\r\nk=first\r\nk=second\r\n"
                                                 "[Other]\r\no=1\r\n"
                                                 "[dup]\r\nk=third\r\nonly=here\r\n");
        // A look-up stops at the first matching section and the first matching key inside it.
        QCOMPARE(doc->ReadString(QStringLiteral("DUP"), QStringLiteral("k"), QString()),
                 QStringLiteral("first"));
        // "only" lives in the second [dup], which the first one hides from every look-up by name.
        QVERIFY(!doc->ValueExists(QStringLiteral("Dup"), QStringLiteral("only")));
        QCOMPARE(IniLines::Sections(*doc), (QStringList{"Dup", "Other", "dup"}));
        // A write goes to the same first line that ReadString answered from, rewriting k=first as
        // K=new. The second k and the whole second section stay as they are.
        doc->WriteString(QStringLiteral("dup"), QStringLiteral("K"), QStringLiteral("new"));
        QCOMPARE(doc->ToBytes(), QByteArray("[Dup]\r\nK=new\r\nk=second\r\n\r\n"
                                            "[Other]\r\no=1\r\n\r\n"
                                            "[dup]\r\nk=third\r\nonly=here\r\n\r\n"));

        // Erasing the first makes the second the one found.
        doc->EraseSection(QStringLiteral("Dup"));
        // EraseSection removes the first section with a matching name only. The later repeat
        // stays.
        QCOMPARE(IniLines::Sections(*doc), (QStringList{"Other", "dup"}));
        QCOMPARE(doc->ReadString(QStringLiteral("Dup"), QStringLiteral("k"), QString()),
                 QStringLiteral("third"));
        QCOMPARE(doc->ReadString(QStringLiteral("Other"), QStringLiteral("o"), QString()),
                 QStringLiteral("1"));
    }

    // Long sections are looked up through an index of their own: the same answers as a scan.
    void longSections()
    {
        // Forty keys exceed the size at which, per the comment above, a section is looked up
        // through its own index.
        QByteArray text("[Long]\r\n");
        for (int i = 0; i < 40; ++i)
            text += "key" + QByteArray::number(i) + "=v" + QByteArray::number(i) + "\r\n";
        // KEY7 repeats key7 later in another case, and "free line" has no "=". Neither may confuse
        // the index.
        text += "KEY7=late\r\nfree line\r\n";
        const auto doc = TIniDocument::FromBytes(text);
        // The first of the two equal keys answers, as it does when the section is scanned.
        QCOMPARE(doc->ReadString(QStringLiteral("long"), QStringLiteral("Key7"), QString()),
                 QStringLiteral("v7"));
        QCOMPARE(doc->ReadString(QStringLiteral("Long"), QStringLiteral("key39"), QString()),
                 QStringLiteral("v39"));
        // A line without "=" is not indexed as a key.
        QVERIFY(!doc->ValueExists(QStringLiteral("Long"), QStringLiteral("free line")));
        // Key7 overwrites the first line, key7, and not the later KEY7.
        doc->WriteString(QStringLiteral("Long"), QStringLiteral("Key7"), QStringLiteral("new"));
        doc->WriteString(QStringLiteral("Long"), QStringLiteral("added"), QStringLiteral("1"));
        QCOMPARE(doc->ReadString(QStringLiteral("Long"), QStringLiteral("KEY7"), QString()),
                 QStringLiteral("new"));
        QCOMPARE(doc->ReadString(QStringLiteral("Long"), QStringLiteral("ADDED"), QString()),
                 QStringLiteral("1"));
        const QStringList lines = IniLines::Lines(*doc, QStringLiteral("Long"));
        // 40 keys, then KEY7 and the free line, then the added key: 43 lines.
        QCOMPARE(lines.size(), 43);
        // Index 7 is the eighth key, the one written as key7, now rewritten as Key7=new.
        QCOMPARE(lines.at(7), QStringLiteral("Key7=new"));
        QCOMPARE(lines.at(40), QStringLiteral("KEY7=late"));
        QCOMPARE(lines.last(), QStringLiteral("added=1"));

        // A section that grows past the limit by writes answers the same way.
        const auto grown = TIniDocument::FromBytes("[G]\r\ndup=first\r\n");
        // The section starts with one key, and these writes take it past the index size one key at
        // a time.
        for (int i = 0; i < 40; ++i)
            grown->WriteInteger(QStringLiteral("G"), QStringLiteral("n%1").arg(i), i);
        QCOMPARE(grown->ReadInteger(QStringLiteral("g"), QStringLiteral("N33"), -1), 33);
        // The key that was there before the section grew is still found, by the first-match rule.
        QCOMPARE(grown->ReadString(QStringLiteral("G"), QStringLiteral("DUP"), QString()),
                 QStringLiteral("first"));
    }

    // Many sections: each found by its name in another letter case, the first of a repeated
    // name hiding the later one, before and after sections are erased.
    void manySections()
    {
        // Five hundred sections named Sec0 to Sec499, each holding n set to its own number.
        QByteArray text;
        for (int i = 0; i < 500; ++i)
            text += "[Sec" + QByteArray::number(i) + "]\r\nn=" + QByteArray::number(i) + "\r\n";
        // SEC7 repeats Sec7 in another case, so Sec7 hides it and 501 sections are read.
        text += "[SEC7]\r\nn=hidden\r\n";
        const auto doc = TIniDocument::FromBytes(text);
        // Each section is asked for under yet another casing, from the last to the first.
        for (int i = 499; i >= 0; --i)
            QCOMPARE(doc->ReadInteger(QStringLiteral("sEC%1").arg(i), QStringLiteral("N"), -1), i);
        QCOMPARE(doc->ReadString(QStringLiteral("Sec7"), QStringLiteral("n"), QString()),
                 QStringLiteral("7"));
        // A name just past the last one is not found.
        QVERIFY(!doc->SectionExists(QStringLiteral("Sec500")));

        // name.mid(3) drops the three letters in front of the number. All odd numbers are erased
        // except the section spelled exactly SEC7. The first Sec7 is odd and goes. This leaves the
        // 250 even sections plus SEC7: 251.
        doc->EraseSections([](const QString& name, bool) {
            return name.mid(3).toInt() % 2 == 1 && name != QLatin1String("SEC7");
        });
        QCOMPARE(IniLines::Sections(*doc).size(), 251);
        // sec99 was odd and is gone, while SEC98 was even and stays.
        QVERIFY(!doc->SectionExists(QStringLiteral("sec99")));
        QCOMPARE(doc->ReadInteger(QStringLiteral("SEC98"), QStringLiteral("n"), -1), 98);
        // With the first Sec7 gone, the repeated one is found.
        QCOMPARE(doc->ReadString(QStringLiteral("sec7"), QStringLiteral("n"), QString()),
                 QStringLiteral("hidden"));
        // A section created after the erasures can be found like the others.
        doc->WriteInteger(QStringLiteral("New"), QStringLiteral("n"), 1);
        QCOMPARE(doc->ReadInteger(QStringLiteral("NEW"), QStringLiteral("n"), -1), 1);
    }

    // Sections read from a file share their lines' storage until one is changed: changing,
    // adding to, emptying or cleaning one leaves the others as they were.
    void changedSectionsLeaveOthers()
    {
        // Section C holds a line with a control character, which DropDamagedLines removes.
        const auto doc = TIniDocument::FromBytes("[A]\r\na1=1\r\na2=2\r\n[B]\r\nb1=1\r\nb2=2\r\n"
                                                 "[C]\r\nc1=1\r\nbad\x01line\r\nc2=2\r\n[D]\r\nd1=1\r\n");
        // One section gets a changed value, one a new key and one a dropped line, while D stays
        // untouched. Each change must show only in its own section.
        doc->WriteString(QStringLiteral("B"), QStringLiteral("b1"), QStringLiteral("new"));
        doc->WriteString(QStringLiteral("A"), QStringLiteral("a3"), QStringLiteral("3"));
        doc->DropDamagedLines();
        QCOMPARE(doc->ToBytes(), QByteArray("[A]\r\na1=1\r\na2=2\r\na3=3\r\n\r\n"
                                            "[B]\r\nb1=new\r\nb2=2\r\n\r\n"
                                            "[C]\r\nc1=1\r\nc2=2\r\n\r\n"
                                            "[D]\r\nd1=1\r\n\r\n"));
        // Erasing B after those changes leaves D and C readable as before.
        doc->EraseSections([](const QString& name, bool) { return name == QLatin1String("B"); });
        QCOMPARE(IniLines::Lines(*doc, QStringLiteral("D")), QStringList{"d1=1"});
        QCOMPARE(doc->ReadString(QStringLiteral("C"), QStringLiteral("c2"), {}), QStringLiteral("2"));
    }

    // Keys of the same length and the same first, middle and last letters are still told
    // apart, one by one and in one pass.
    void keysAlikeAtTheirEnds()
    {
        // abXcd and aeXbd both have five letters, begin with 'a', have 'X' in the middle and end
        // with 'd'. AbxCD repeats abXcd in another case and comes later, so asking for ABXCD gives
        // 1.
        const auto doc = TIniDocument::FromBytes("[S]\r\nabXcd=1\r\naeXbd=2\r\nAbxCD=3\r\n");
        QCOMPARE(doc->ReadString(QStringLiteral("S"), QStringLiteral("aeXbd"), QString()),
                 QStringLiteral("2"));
        QCOMPARE(doc->ReadString(QStringLiteral("S"), QStringLiteral("ABXCD"), QString()),
                 QStringLiteral("1"));
        // The keys are given in another order than in the file, and the last one is missing.
        const TIniKeys keys(QStringList{QStringLiteral("aeXbd"), QStringLiteral("abXcd"),
                                        QStringLiteral("aXXXd")});
        // ReadValues fills one slot per key, in the order the keys were given in TIniKeys.
        std::array<std::optional<QStringView>, 3> values;
        doc->ReadValues(QStringLiteral("S"), keys, values);
        QCOMPARE(values[0], std::optional<QStringView>(u"2"));
        QCOMPARE(values[1], std::optional<QStringView>(u"1"));
        // The missing key leaves its slot empty, not an empty string.
        QVERIFY(!values[2]);
    }

    void eraseAndClear()
    {
        const QString file = Path(QStringLiteral("erase.ini"));
        QVERIFY(WriteFile(file, "[A]\r\na=1\r\n[B]\r\nb=1\r\nb2=2\r\n[C]\r\nc=1\r\n"));
        // The file is opened through CreateForRead, and the changes below are checked in memory
        // with ToBytes.
        const auto ini = TUnicodeIniFile::CreateForRead(file);

        // Emptying a section that does not exist changes nothing.
        ini->EraseSectionValues(QStringLiteral("missing"));
        // The name matches B in any case. Its lines go but its header stays, as the next two
        // checks show.
        ini->EraseSectionValues(QStringLiteral("b"));
        QCOMPARE(IniLines::Sections(*ini), (QStringList{"A", "B", "C"}));
        QVERIFY(ini->SectionExists(QStringLiteral("B")));
        QVERIFY(!ini->ValueExists(QStringLiteral("B"), QStringLiteral("b")));
        // Writing to the emptied section adds the key again under its header.
        ini->WriteString(QStringLiteral("B"), QStringLiteral("b2"), QStringLiteral("new"));
        QCOMPARE(ini->ToBytes(), QByteArray("[A]\r\na=1\r\n\r\n[B]\r\nb2=new\r\n\r\n"
                                            "[C]\r\nc=1\r\n\r\n"));

        // EraseSection removes the header as well. Erasing a missing name does nothing.
        ini->EraseSection(QStringLiteral("b"));
        ini->EraseSection(QStringLiteral("missing"));
        QVERIFY(!ini->SectionExists(QStringLiteral("B")));
        QCOMPARE(ini->ReadString(QStringLiteral("C"), QStringLiteral("c"), QString()),
                 QStringLiteral("1"));
        // "c" names the existing C, so d=2 goes to the end of that section.
        ini->WriteString(QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("2"));
        QCOMPARE(ini->ToBytes(), QByteArray("[A]\r\na=1\r\n\r\n[C]\r\nc=1\r\nd=2\r\n\r\n"));

        // Clear leaves nothing to write, not even a blank line.
        ini->Clear();
        QVERIFY(IniLines::Sections(*ini).isEmpty());
        QVERIFY(!ini->SectionExists(QStringLiteral("A")));
        QCOMPARE(ini->ToBytes(), QByteArray());
    }

    // What the catalogue file looks like after CreateForWrite, a write and Close.
    void createForWrite_data()
    {
        // exists says whether the file is there before CreateForWrite, before holds its bytes,
        // clear is passed to CreateForWrite, and after is the text that must end up on disk as
        // UTF-16LE.
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("after");

        // Where the file held no sections before the write, the [Unicode] section comes first,
        // ahead of the Config written after it.
        const QString unicodeFirst = QStringLiteral("[Unicode]\r\nEncoding=UTF-16LE\r\n\r\n"
                                                    "[Config]\r\nLeft=1\r\n\r\n");
        // An existing 8-bit file keeps its sections first: Left=10 is rewritten in place, Name is
        // decoded through the code page, and [Unicode] goes last.
        QTest::newRow("ANSI file: Unicode appended at the end")
            << true << QByteArray("[Config]\r\nLeft=10\r\nName=M\xFCller\r\n") << false
            << "[Config]\r\nLeft=1\r\nName=" + Ansi("M\xFCller") +
                   "\r\n\r\n[Unicode]\r\nEncoding=UTF-16LE\r\n\r\n";
        QTest::newRow("new file") << false << QByteArray() << false << unicodeFirst;
        QTest::newRow("empty file") << true << QByteArray() << false << unicodeFirst;
        // With clear set, the old sections, including App001, are gone before the write.
        QTest::newRow("cleared") << true
                                 << Utf16LE("[Config]\r\nLeft=10\r\n[App001]\r\nAppName=x\r\n")
                                 << true << unicodeFirst;
        // Clearing drops a hand-written [Unicode] section as well, and the usual one takes its
        // place.
        QTest::newRow("cleared, hand-written Unicode")
            << true << QByteArray("[Unicode]\r\nEncoding=UTF-8\r\n") << true << unicodeFirst;
        // Without clear, an existing Encoding key keeps its text even though the file is now
        // written in UTF-16LE.
        QTest::newRow("hand-written UTF-8 kept")
            << true << Utf8WithMark("[Config]\r\nLeft=10\r\n[Unicode]\r\nEncoding=UTF-8\r\n")
            << false << "[Config]\r\nLeft=1\r\n\r\n[Unicode]\r\nEncoding=UTF-8\r\n\r\n";
        // A [Unicode] section without the key keeps its place and its lines, and Encoding is added
        // to the end of it.
        QTest::newRow("Unicode without the key")
            << true << QByteArray("[Unicode]\r\nVersion=1.7\r\n") << false
            << "[Unicode]\r\nVersion=1.7\r\nEncoding=UTF-16LE\r\n\r\n[Config]\r\nLeft=1\r\n\r\n";
    }
    void createForWrite()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, before);
        QFETCH(bool, clear);
        QFETCH(QString, after);
        const QString file = Path(QStringLiteral("tarvik.ini"));
        if (exists)
            QVERIFY(WriteFile(file, before));

        auto ini = TUnicodeIniFile::CreateForWrite(file, clear);
        // A document from CreateForWrite is writable, unlike one from CreateForRead.
        QVERIFY(!ini->ReadOnly());
        ini->WriteInteger(QStringLiteral("Config"), QStringLiteral("Left"), 1);
        // Close writes the file. The document is then dropped before the bytes are checked.
        ini->Close();
        ini.reset();
        QCOMPARE(ReadFile(file), Utf16LE(after));

        // Whoever opens it next keeps UTF-16LE.
        TIniDocument plain(file);
        QCOMPARE(plain.Encoding(), TIniEncoding::Utf16LE);
        plain.UpdateFile();
        QCOMPARE(ReadFile(file), Utf16LE(after));
    }

    // The catalogue's values come back as written, in any script, through the file.
    void catalogueRoundTrip()
    {
        const QString file = Path(QStringLiteral("tarvik.ini"));
        // The name mixes Latin letters with ß, an em dash, Cyrillic, CJK and a character outside
        // the BMP.
        const QString name = QStringLiteral("Ölfaß — Лабиринт 迷宮 😀");
        {
            auto ini = TUnicodeIniFile::CreateForWrite(file, false);
            for (int i = 1; i <= 3; ++i) {
                // arg with width 3 and '0' padding gives App001 to App003.
                const QString section = QStringLiteral("App%1").arg(i, 3, 10, QChar(u'0'));
                ini->WriteString(section, QStringLiteral("AppName"), name + QString::number(i));
                // Quotes, backslashes, a semicolon and "#" in a value are stored as they are and
                // read back unchanged.
                ini->WriteString(section, QStringLiteral("Commands"), QStringLiteral("#C:;\"CD \\\"#"));
                ini->WriteString(section, QStringLiteral("Description"), QString());
                // AutoEnd is true only for App002, so a value read back as the default would fail
                // for the other two.
                ini->WriteBool(section, QStringLiteral("AutoEnd"), i == 2);
                ini->WriteInteger(section, QStringLiteral("Cycles"), -i);
                // 5000000000 times i does not fit in 32 bits, so reading it back needs ReadInt64.
                ini->WriteString(section, QStringLiteral("Size"), QString::number(5000000000LL * i));
            }
            // [Unicode] already exists, created first by CreateForWrite, so Version goes after its
            // Encoding key.
            ini->WriteString(QStringLiteral("Unicode"), QStringLiteral("Version"), QStringLiteral("1.7.7.0"));
            ini->Close();
        }
        const auto ini = TUnicodeIniFile::CreateForRead(file);
        QCOMPARE(IniLines::Sections(*ini), (QStringList{"Unicode", "App001", "App002", "App003"}));
        QCOMPARE(IniLines::Lines(*ini, QStringLiteral("Unicode")),
                 (QStringList{"Encoding=UTF-16LE", "Version=1.7.7.0"}));
        for (int i = 1; i <= 3; ++i) {
            const QString section = QStringLiteral("App%1").arg(i, 3, 10, QChar(u'0'));
            QCOMPARE(ini->ReadString(section, QStringLiteral("AppName"), QString()),
                     name + QString::number(i));
            QCOMPARE(ini->ReadString(section, QStringLiteral("Commands"), QString()),
                     QStringLiteral("#C:;\"CD \\\"#"));
            // The empty Description is read back as "", not as the default "x".
            QCOMPARE(ini->ReadString(section, QStringLiteral("Description"), "x"), QString(""));
            QCOMPARE(ini->ReadBool(section, QStringLiteral("AutoEnd"), true), i == 2);
            QCOMPARE(ini->ReadInteger(section, QStringLiteral("Cycles"), 0), -i);
            // The string written by QString::number is read back as a 64-bit number.
            QCOMPARE(ini->ReadInt64(section, QStringLiteral("Size"), 0), 5000000000LL * i);
        }
    }

    void readOnlyAndCloseOnce()
    {
        const QString file = Path(QStringLiteral("tarvik.ini"));
        const QByteArray original = "[Config]\r\nLeft=10\r\n";
        QVERIFY(WriteFile(file, original));

        auto reader = TUnicodeIniFile::CreateForRead(file);
        // CreateForRead gives a read-only document.
        QVERIFY(reader->ReadOnly());
        // Neither the write nor the erase reaches the file, even after Close.
        reader->WriteString(QStringLiteral("Config"), QStringLiteral("Left"), QStringLiteral("1"));
        reader->EraseSection(QStringLiteral("Config"));
        reader->Close();
        reader.reset();
        QCOMPARE(ReadFile(file), original);

        // Only Close writes: a writable document dropped without it leaves the file alone.
        auto dropped = TUnicodeIniFile::CreateForWrite(file, true);
        dropped.reset();
        QCOMPARE(ReadFile(file), original);

        // The only writer here is Close. The file before it held no mark, so the FF FE checked
        // below shows that this Close wrote it.
        auto writer = TUnicodeIniFile::CreateForWrite(file, false);
        writer->Close();
        const QByteArray written = ReadFile(file);
        QVERIFY(written.startsWith("\xFF\xFE"));
        // The file is put back as it was before, and a second Close must leave it alone, so Close
        // writes only once.
        QVERIFY(WriteFile(file, original));
        writer->Close();
        QCOMPARE(ReadFile(file), original);
    }

    // A control character or a lone surrogate counts wherever it stands in a line, and a
    // surrogate pair nowhere, also far into a long line: the reader passes plain text in
    // blocks.
    // Keys of any length, with a character other than printable ASCII anywhere in them or in
    // the value after them, and lines without "=" of any length: none of it is damage, and a
    // key of any characters is found without regard to case.
    void keyCharacters()
    {
        // Keys from 1 to 19 characters long.
        for (qsizetype length = 1; length < 20; ++length) {
            const QString key = QString(length, u'k');
            auto doc = TIniDocument::FromBytes(Utf16LE(QStringLiteral("[S]\r\n") + key
                                                       + QStringLiteral("=v\r\n")));
            QCOMPARE(doc->DamageCount(), 0);
            QCOMPARE(doc->ReadString(QStringLiteral("S"), key.toUpper(), {}), QStringLiteral("v"));
            // The same key as a line without "=" is neither damage nor a key, and it is kept as
            // its section's line.
            doc = TIniDocument::FromBytes(Utf16LE(QStringLiteral("[S]\r\n") + key + QStringLiteral("\r\n")));
            QCOMPARE(doc->DamageCount(), 0);
            QCOMPARE(IniLines::Lines(*doc, QStringLiteral("S")), QStringList{key});
            // Each position of the key in turn takes DEL, é or Ω, and none of these counts as
            // damage in a key or in a value.
            for (qsizetype at = 0; at < length; ++at) {
                for (const char16_t odd : {char16_t(0x7F), char16_t(0xE9), char16_t(0x3A9)}) {
                    QString named = key;
                    named[at] = QChar(odd);
                    doc = TIniDocument::FromBytes(Utf16LE(QStringLiteral("[S]\r\n") + named
                                                          + QStringLiteral("=v\r\n")));
                    QVERIFY2(doc->DamageCount() == 0, qPrintable(named));
                    // toUpper changes é to É and leaves Ω as it is, so the look-up is tested with
                    // text beyond ASCII.
                    QCOMPARE(doc->ReadString(QStringLiteral("s"), named.toUpper(), {}),
                             QStringLiteral("v"));
                    doc = TIniDocument::FromBytes(Utf16LE(QStringLiteral("[S]\r\nk=") + named
                                                          + QStringLiteral("\r\n")));
                    QVERIFY2(doc->DamageCount() == 0, qPrintable(named));
                }
                // '~' is placed at each position, with a blank just before it, so a blank inside a
                // key is tested as well.
                QString spaced = key;
                spaced[at] = u'~';
                if (at > 0)
                    spaced[at - 1] = u' ';
                doc = TIniDocument::FromBytes(Utf16LE(QStringLiteral("[S]\r\n") + spaced
                                                      + QStringLiteral("=v\r\n")));
                QVERIFY2(doc->DamageCount() == 0, qPrintable(spaced));
            }
        }
    }

    void damageAnywhereInLine()
    {
        // A high and a low surrogate that form one valid character together.
        const char16_t pair[] = {0xD83D, 0xDE00};
        // Between 0 and 19 plain letters stand before the bad unit, so it lands at every place in
        // and after the blocks that the reader passes at once.
        for (qsizetype at = 0; at < 20; ++at) {
            // Control characters at both ends of their range, lone surrogates at both ends of
            // theirs, and a zero unit.
            for (const char16_t bad : {char16_t(0x01), char16_t(0x1F), char16_t(0xD800),
                                       char16_t(0xDFFF), char16_t(0)}) {
                const QString text = QStringLiteral("[S]\r\nk=") + QString(at, u'a') + QChar(bad)
                                     + QStringLiteral("bbbbbbbbbb\r\nnext=1\r\n");
                const auto doc = TIniDocument::FromBytes(Utf16LE(text));
                // One damaged line counts once, wherever the bad unit stands in it.
                QVERIFY2(doc->DamageCount() == 1,
                         qPrintable(QStringLiteral("U+%1 at %2").arg(int(bad), 0, 16).arg(at)));
                QCOMPARE(doc->ReadString(QStringLiteral("S"), QStringLiteral("next"), {}),
                         QStringLiteral("1"));
            }
            const QString text = QStringLiteral("[S]\r\nk=") + QString(at, u'a')
                                 + QString::fromUtf16(pair, 2) + QStringLiteral("b\r\n");
            const auto doc = TIniDocument::FromBytes(Utf16LE(text));
            // A valid pair counts as no damage at any place.
            QVERIFY2(doc->DamageCount() == 0, qPrintable(QString::number(at)));
            // The pair comes back in the value unchanged.
            QCOMPARE(doc->ReadString(QStringLiteral("S"), QStringLiteral("k"), {}),
                     QString(at, u'a') + QString::fromUtf16(pair, 2) + u'b');
        }
    }

    // Reading many keys of a section in one pass gives what ReadString gives key by key: the
    // first line of each key, names compared without case, blanks beside "=" dropped, nothing
    // for a missing key (and an empty value for an empty one), in any order of the keys.
    void readValuesInOnePass_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("expected"); // "<none>" for a key without a value

        const QStringList keys{"AppName", "Category", "RootPath", "MountCD"};
        QTest::newRow("written order")
            << QByteArray("[S]\r\nAppName=A\r\nCategory=C\r\nRootPath=/r/\r\nMountCD=1\r\n") << keys
            << QStringList{"A", "C", "/r/", "1"};
        // The section is written as [s], the keys come in another case and order with blanks
        // beside "=", and Category is missing.
        QTest::newRow("other order, other case, blanks")
            << QByteArray("[s]\r\nmountcd = 0\r\n  ROOTPATH=/x/\r\nappname=B\r\n") << keys
            << QStringList{"B", "<none>", "/x/", "0"};
        // Category is present but empty, so it gives "". The later AppName and CATEGORY are not
        // taken, and the line without "=" is no key.
        QTest::newRow("first of repeated keys, empty value, foreign keys")
            << QByteArray("[S]\r\nCategory=\r\nExtra=1\r\nAppName=first\r\nline without\r\n"
                          "AppName=second\r\nCATEGORY=later\r\n")
            << keys << QStringList{"first", "", "<none>", "<none>"};
        // The second [S] holds RootPath, but the first [S] hides it, so RootPath has no value.
        QTest::newRow("second section of the name is hidden")
            << QByteArray("[S]\r\nAppName=one\r\n[S]\r\nRootPath=/hidden/\r\n") << keys
            << QStringList{"one", "<none>", "<none>", "<none>"};
        // Without the section, every slot is empty.
        QTest::newRow("no such section") << QByteArray("[T]\r\nAppName=A\r\n") << keys
                                         << QStringList{"<none>", "<none>", "<none>", "<none>"};
        QStringList many;
        QByteArray longSection("[S]\r\n");
        QStringList values;
        // The long section holds k39 down to k0, and every third key is asked for in another case:
        // K0, K3, up to K39, 14 keys.
        for (int i = 39; i >= 0; --i)
            longSection += "k" + QByteArray::number(i) + "=v" + QByteArray::number(i) + "\r\n";
        for (int i = 0; i < 40; i += 3) {
            many << QStringLiteral("K%1").arg(i);
            values << QStringLiteral("v%1").arg(i);
        }
        QTest::newRow("long section") << longSection << many << values;
    }

    void readValuesInOnePass()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, expected);
        const auto doc = TIniDocument::FromBytes(text);
        // TIniKeys is built once from the list and passed to ReadValues, which fills one slot per
        // key.
        const TIniKeys keySet(keys);
        // Every slot starts as "stale", so a missing key is checked to reset its slot to nothing,
        // not to leave the old value.
        std::vector<std::optional<QStringView>> values(size_t(keys.size()), QStringView(u"stale"));
        doc->ReadValues(QStringLiteral("S"), keySet, values);
        QStringList got;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const std::optional<QStringView>& value = values[size_t(i)];
            got << (value ? value->toString() : QStringLiteral("<none>"));
            // The same as the key-by-key reading.
            QCOMPARE(value.has_value(), doc->ValueExists(QStringLiteral("S"), keys.at(i)));
            if (value)
                QCOMPARE(value->toString(),
                         doc->ReadString(QStringLiteral("S"), keys.at(i), QStringLiteral("-")));
        }
        QCOMPARE(got, expected);
    }

    void writeValuesInOnePass_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("keys");
        // The values list uses "<skip>" for a slot that is left empty, so the batch write does not
        // touch that key.
        QTest::addColumn<QStringList>("values"); // "<skip>" for a key left alone
        QTest::addColumn<QByteArray>("expected");

        // Section S does not exist, so it is created after T, and the skipped Category is not
        // written.
        QTest::newRow("new section, skipped key")
            << QByteArray("[T]\r\nX=1\r\n") << QStringList{"AppName", "Category", "MountCD"}
            << QStringList{"A", "<skip>", "1"}
            << QByteArray("[T]\r\nX=1\r\n\r\n[S]\r\nAppName=A\r\nMountCD=1\r\n\r\n");
        // mountcd=1 has the same value but another case, so it is rewritten as MountCD=1. AppName
        // changes in place, Category stays as it is, and the missing Cycles goes to the end of
        // [s], whose header keeps its lower case.
        QTest::newRow("equal kept, changed in place, other case rewritten, missing appended")
            << QByteArray("[s]\r\nmountcd=1\r\nExtra=x\r\nAppName=old\r\nline without\r\n"
                          "Category=C\r\n")
            << QStringList{"AppName", "Category", "MountCD", "Cycles"}
            << QStringList{"new", "C", "1", "3000"}
            << QByteArray("[s]\r\nMountCD=1\r\nExtra=x\r\nAppName=new\r\nline without\r\n"
                          "Category=C\r\nCycles=3000\r\n\r\n");
        // The line break in "x\ny" becomes a blank, and the tab in "t\tz" is kept. Only the first
        // AppName changes. Category is added to the first [S], so the hidden second one stays as
        // it was.
        QTest::newRow("first of repeated keys, control characters, hidden section")
            << QByteArray("[S]\r\nAppName=a\r\nAppName=b\r\n[S]\r\nCategory=hidden\r\n")
            << QStringList{"AppName", "Category"} << QStringList{"x\ny", "t\tz"}
            << QByteArray("[S]\r\nAppName=x y\r\nAppName=b\r\nCategory=t\tz\r\n\r\n"
                          "[S]\r\nCategory=hidden\r\n\r\n");
        QByteArray longSection("[S]\r\n");
        QByteArray longExpected("[S]\r\n");
        QStringList keys;
        QStringList values;
        // The section holds k39 down to k0. The expected text marks the keys that are odd
        // multiples of three (3, 9, ..., 39) with "w" and keeps all others at "v".
        for (int i = 39; i >= 0; --i) {
            longSection += "k" + QByteArray::number(i) + "=v" + QByteArray::number(i) + "\r\n";
            // Every third key is written: the odd ones with a new value.
            const char* changed = i % 3 == 0 && i % 2 != 0 ? "=w" : "=v";
            longExpected += "k" + QByteArray::number(i) + changed + QByteArray::number(i) + "\r\n";
        }
        // k0, k3, up to k39 are written. The even ones get their old value, so those lines must
        // stay as they were.
        for (int i = 0; i < 40; i += 3) {
            keys << QStringLiteral("k%1").arg(i);
            values << (i % 2 == 0 ? QStringLiteral("v%1") : QStringLiteral("w%1")).arg(i);
        }
        keys << QStringLiteral("New");
        values << QStringLiteral("n");
        // The new key goes after the last line of the section, k0.
        longExpected += "New=n\r\n\r\n";
        QTest::newRow("long section") << longSection << keys << values << longExpected;
    }

    // Writing many keys in one pass leaves the document as writing them one by one does.
    void writeValuesInOnePass()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, values);
        QFETCH(QByteArray, expected);
        // Two documents from the same text: one written in a single pass, the other key by key,
        // and both must give the expected bytes.
        const auto doc = TIniDocument::FromBytes(text);
        const auto oneByOne = TIniDocument::FromBytes(text);
        std::vector<std::optional<QStringView>> written;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const bool skip = values.at(i) == QLatin1String("<skip>");
            // A skipped key becomes an empty slot, so WriteValues leaves it alone.
            written.push_back(skip ? std::nullopt : std::optional<QStringView>(values.at(i)));
            if (!skip)
                oneByOne->WriteString(QStringLiteral("S"), keys.at(i), values.at(i));
        }
        doc->WriteValues(QStringLiteral("S"), TIniKeys(keys), written);
        QCOMPARE(doc->ToBytes(), expected);
        QCOMPARE(oneByOne->ToBytes(), expected);
        // Written again with the same values, nothing changes.
        doc->WriteValues(QStringLiteral("S"), TIniKeys(keys), written);
        QCOMPARE(doc->ToBytes(), expected);
    }

    // A document read once is written again and again, each time as it is then; the encoding
    // key is added once, and a line written many times is written as it was last.
    // Another program's write that lands while the document is being saved stays: the save
    // asks at the last moment and leaves the file (and nothing beside it) as it finds it.
    void outsideWriteDuringSaveIsKept()
    {
        // A folder of its own, so that the folder list checked afterwards holds only this file.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("doc.ini"));
        QVERIFY(WriteFile(file, QByteArray("[A]\r\nx=1\r\n")));
        TIniDocument doc(file);
        doc.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
        const QByteArray other("[A]\r\nx=written elsewhere\r\n");
        // The file's stamp before the write from outside, for MayReplace to compare with.
        const TFileStamp before = TFileStamp::Of(file);
        // MayReplace is asked just before the file is replaced. Here it first lets another writer
        // change the file, then refuses if the stamp no longer matches.
        TAtomicWrite how;
        how.MayReplace = [&] {
            // QVERIFY returns from the function it is in, so it is wrapped in a lambda returning
            // void inside this lambda, which returns a bool.
            [&] { QVERIFY(WriteFile(file, other)); }();
            return TFileStamp::Of(file) == before;
        };
        // The refusal shows as EFileChanged thrown from UpdateFile.
        QVERIFY_THROWS_EXCEPTION(EFileChanged, doc.UpdateFile(how));
        // The other writer's bytes are still in the file.
        QCOMPARE(ReadFile(file), other);
        // No temporary file is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.ini"});

        // Nothing changed meanwhile: written, and the stamp handed over is the file's.
        TFileStamp written;
        // This time nothing interferes. Written receives the open file, and its stamp is recorded.
        how.MayReplace = [&] { return true; };
        how.Written = [&](QFileDevice& device) { written = TFileStamp::Of(device); };
        doc.UpdateFile(how);
        // The document still holds its own value, x=2, after the refused save and the successful
        // one.
        QCOMPARE(doc.ReadString(QStringLiteral("A"), QStringLiteral("x"), QString()), QStringLiteral("2"));
        QVERIFY(written.Exists);
        QVERIFY(written == TFileStamp::Of(file));
    }

    void preparedForWriteSavesRepeatedly()
    {
        const QString file = Path(QStringLiteral("tarvik.ini"));
        // "Left = 10" has blanks beside "=", so the document read differs from the form it writes.
        QVERIFY(WriteFile(file, "[Config]\r\nLeft = 10\r\nOther=kept\r\n"));
        auto ini = TUnicodeIniFile::CreateForRead(file);
        QCOMPARE(ini->ReadInteger(QStringLiteral("Config"), QStringLiteral("Left"), -1), 10);
        // PrepareForWrite makes the read document writable.
        ini->PrepareForWrite();
        QVERIFY(!ini->ReadOnly());
        const auto expect = [&](const QString& text) {
            QCOMPARE(ReadFile(file), Utf16LE(text));
        };
        // The first Save trims the line and adds [Unicode] at the end, because sections already
        // existed.
        ini->Save();
        expect(QStringLiteral("[Config]\r\nLeft=10\r\nOther=kept\r\n\r\n"
                              "[Unicode]\r\nEncoding=UTF-16LE\r\n\r\n"));
        // The last of the three writes wins: Left=22.
        for (int i = 0; i < 3; ++i)
            ini->WriteInteger(QStringLiteral("Config"), QStringLiteral("Left"), 20 + i);
        ini->WriteString(QStringLiteral("Config"), QStringLiteral("New"), QStringLiteral("n"));
        ini->Save();
        expect(QStringLiteral("[Config]\r\nLeft=22\r\nOther=kept\r\nNew=n\r\n\r\n"
                              "[Unicode]\r\nEncoding=UTF-16LE\r\n\r\n"));
        // A second PrepareForWrite does not add another [Unicode] section, and Close writes the
        // same text.
        ini->PrepareForWrite();
        ini->Close();
        expect(QStringLiteral("[Config]\r\nLeft=22\r\nOther=kept\r\nNew=n\r\n\r\n"
                              "[Unicode]\r\nEncoding=UTF-16LE\r\n\r\n"));
    }

    // A value must not be able to break its line and plant lines in other sections.
    void lineBreaksInValues()
    {
        const QString file = Path(QStringLiteral("tarvik.ini"));
        {
            auto ini = TUnicodeIniFile::CreateForWrite(file, false);
            // The value holds CR LF, a lone CR and a lone LF around text that would look like a
            // header and a key if it started a line.
            ini->WriteString(QStringLiteral("App001"), QStringLiteral("Description"),
                             QStringLiteral("one\r\n[Config]\rDosBoxPath=/evil\ntwo"));
            ini->WriteString(QStringLiteral("App001"), QStringLiteral("Cycles"), QStringLiteral("3000"));
            ini->Close();
        }
        const auto ini = TUnicodeIniFile::CreateForRead(file);
        // No Config section appeared, so the value stayed on its own line.
        QCOMPARE(IniLines::Sections(*ini), (QStringList{"Unicode", "App001"}));
        // Each CR and each LF became one blank, which is why "one" is followed by two blanks.
        QCOMPARE(ini->ReadString(QStringLiteral("App001"), QStringLiteral("Description"), QString()),
                 QStringLiteral("one  [Config] DosBoxPath=/evil two"));
        // The key written after the value is still read as its own line.
        QCOMPARE(ini->ReadInteger(QStringLiteral("App001"), QStringLiteral("Cycles"), 0), 3000);
    }

    // The file is replaced whole or not at all.
    void writeErrors_data()
    {
        QTest::addColumn<QString>("situation");
        // The expected message reads "Error writing to \"<path>\"" followed, on the next line, by
        // this reason.
        QTest::addColumn<QString>("reason"); // the system's, on the message's second line
        // Each situation stops the write at another step, and each gives its own reason.
        QTest::newRow("parent is a file") << "parent is a file" << "Not a directory";
        QTest::newRow("parent folder missing") << "parent folder missing" << "No such file or directory";
        QTest::newRow("target is a folder") << "target is a folder" << "file to open is a directory";
#ifdef Q_OS_UNIX
        // The "disk full" case is made with a file-size limit, so the write fails with EFBIG.
        QTest::newRow("disk full") << "disk full" << "File too large";
        // Opening a Unix socket file fails with ENXIO, whose message is given here.
        QTest::newRow("existing file unreadable") << "existing file unreadable" << "No such device or address";
#endif
    }
    void writeErrors()
    {
        QFETCH(QString, situation);
        QFETCH(QString, reason);
        // The bytes that must survive the failed write unchanged.
        const QByteArray previous =
            Utf16LE("[Config]\r\nLeft=10\r\n\r\n[App001]\r\nAppName=Old\r\n\r\n");
        QString file = Path(QStringLiteral("tarvik.ini"));
        // guarded is the file checked afterwards. It is not always the file being written.
        QString guarded = file; // the file whose bytes must survive
#ifdef Q_OS_UNIX
        int socketFd = -1;
#endif
        // The path goes through an existing file as if it were a folder, and the file in the way
        // must keep its bytes.
        if (situation == QLatin1String("parent is a file")) {
            QVERIFY(WriteFile(file, previous));
            file += QStringLiteral("/tarvik.ini");
        } else if (situation == QLatin1String("parent folder missing")) {
            QVERIFY(WriteFile(file, previous));
            file = Path(QStringLiteral("missing/tarvik.ini"));
        } else if (situation == QLatin1String("target is a folder")) {
            guarded = Path(QStringLiteral("tarvik.ini/keep.txt"));
            QVERIFY(WriteFile(guarded, previous));
        } else {
            // In the remaining situations the target exists with the previous bytes.
            QVERIFY(WriteFile(file, previous));
        }
#ifdef Q_OS_UNIX
        // The file written just above stays aside as an extra entry. The target becomes a socket,
        // and a separate file, previous.ini, is the one that must survive.
        if (situation == QLatin1String("existing file unreadable")) {
            guarded = Path(QStringLiteral("previous.ini"));
            QVERIFY(WriteFile(guarded, previous));
            file = Path(QStringLiteral("socket.ini"));
            socketFd = BindSocketFile(file);
            QVERIFY(socketFd >= 0);
        }
#endif
        // The folder's entries before the write, compared afterwards to show that no temporary
        // file is left.
        const QStringList entriesBefore = Entries();

        // The document is writable from the start, and only Close below tries to write.
        auto ini = TUnicodeIniFile::CreateForWrite(file, false);
        // 2000 sections, each about 55 characters or 110 bytes in UTF-16, give roughly 220000
        // bytes, far beyond the 4096-byte limit.
        for (int i = 0; i < 2000; ++i)
            ini->WriteString(QStringLiteral("App%1").arg(i), QStringLiteral("AppName"),
                             QStringLiteral("A long enough name for entry %1").arg(i));
        QString message;
        {
#ifdef Q_OS_UNIX
            // The limit lives only inside this block, so it is lifted before the files are read
            // for the checks.
            std::unique_ptr<TFileSizeLimit> limit;
            if (situation == QLatin1String("disk full")) {
                limit = std::make_unique<TFileSizeLimit>(4096);
                // Active must be true, or the row would not test a full disk at all.
                QVERIFY(limit->Active());
            }
#endif
            // Close reports the failure by throwing EFileError. If nothing is thrown, message
            // stays empty and the comparison below fails.
            try {
                ini->Close();
            } catch (const EFileError& e) {
                message = e.Message();
            }
        }
        QCOMPARE(message, QStringLiteral("Error writing to \"%1\"\n%2").arg(file, reason));
        // The guarded file keeps the bytes it had before the failed write.
        QCOMPARE(ReadFile(guarded), previous);
        // No temporary file is left behind.
        QCOMPARE(Entries(), entriesBefore);
#ifdef Q_OS_UNIX
        // The socket is not replaced by a regular file, and its descriptor is closed afterwards.
        if (socketFd >= 0) {
            QVERIFY(!QFileInfo(file).isFile());
            ::close(socketFd);
        }
#endif
    }

    // A successful replacement keeps the file's permissions and writes through a symbolic link.
    void replaceKeepsFileAttributes()
    {
        const QString real = Path(QStringLiteral("real.ini"));
        const QString link = Path(QStringLiteral("tarvik.ini"));
        QVERIFY(WriteFile(real, "[Config]\r\nLeft=10\r\n"));
        // Read and write for the owner and read for the group, a set that differs from the usual
        // defaults.
        const QFile::Permissions permissions =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(real, permissions));
        // tarvik.ini is a symbolic link to real.ini, and the document is written through the link.
        QVERIFY(QFile::link(real, link));

        auto ini = TUnicodeIniFile::CreateForWrite(link, false);
        ini->WriteInteger(QStringLiteral("Config"), QStringLiteral("Left"), 1);
        ini->Close();

        // The link is still a link, so the write went into real.ini instead of replacing the link.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadFile(real),
                 Utf16LE("[Config]\r\nLeft=1\r\n\r\n[Unicode]\r\nEncoding=UTF-16LE\r\n\r\n"));
        // Qt's User bits describe the current user's access, not the stored mode, so they are
        // masked out before the comparison.
        QCOMPARE(QFile::permissions(real) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 permissions);
        // No temporary file and no new file appear beside the two.
        QCOMPARE(Entries(), (QStringList{"real.ini", "tarvik.ini"}));
    }

    // What is counted as damage, and what dropping it leaves: a file that reads as sound.
    void zeroBytesIn8BitText()
    {
        // A short 8-bit file with a zero byte: written back as it was read, the zero would make
        // the file look like UTF-16 without its mark, and it would read as other text.
        const QByteArray bytes("[Ajips=v\r\n[(\0B]", 15);
        // The zero byte makes one line count as damage.
        const auto doc = TIniDocument::FromBytes(bytes);
        QCOMPARE(doc->DamageCount(), 1);
        // The written form read again gives the same encoding and the same sections, so the
        // document stays the same in a second round.
        const auto again = TIniDocument::FromBytes(doc->ToBytes());
        QCOMPARE(again->Encoding(), doc->Encoding());
        QCOMPARE(IniLines::Sections(*again), IniLines::Sections(*doc));
        // No zero byte is written, so the file cannot look like UTF-16 when it is read the next
        // time.
        QVERIFY(!doc->ToBytes().contains('\0'));
    }

    void damageCount_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("damage");
        // damage is the count DamageCount must report, and dropped is the written form after
        // DropDamagedLines.
        QTest::addColumn<QByteArray>("dropped"); // ToBytes after DropDamagedLines

        const QString sound = QStringLiteral("[A]\r\nk=v\r\n\r\n[B]\r\nx=1\r\n\r\n");
        QTest::newRow("sound 8-bit") << sound.toUtf8() << 0 << sound.toUtf8();
        // Comments, blank lines, tabs, empty values and an empty key count as no damage. The
        // comment before the first section is still dropped on writing, and "t\t=1" is written as
        // "t=1".
        QTest::newRow("comments, blanks, tabs, empty values")
            << QByteArray("; c\r\n\r\n[A]\r\n\tk =\tv\r\n  ; c=d\r\ne=\r\n=orphan\r\nt\t=1\r\n") << 0
            << QByteArray("[A]\r\nk=v\r\n; c=d\r\ne=\r\n=orphan\r\nt=1\r\n\r\n");
        QTest::newRow("sound UTF-16LE") << Utf16LE(sound) << 0 << Utf16LE(sound);
        // UTF-16 without a mark is recognised from its bytes and is written back with its mark.
        QTest::newRow("UTF-16LE without mark") << Utf16NoMark(sound, false) << 0 << Utf16LE(sound);
        QTest::newRow("UTF-16BE without mark") << Utf16NoMark(sound, true) << 0 << Utf16(sound, true);
        // A stray byte after the last full UTF-16 unit counts as one damage, and it is gone after
        // dropping.
        QTest::newRow("UTF-16LE, odd length") << Utf16LE(sound).append('A') << 1 << Utf16LE(sound);
        // The invalid byte counts as damage once. It is read as U+FFFD, which stays in the value
        // after dropping.
        QTest::newRow("invalid UTF-8 after mark")
            << Utf8WithMark(QStringLiteral("[A]\r\n")).append("k=\xFF\r\n") << 1
            << Utf8WithMark(QStringLiteral("[A]\r\nk=\uFFFD\r\n\r\n"));
        // Only "before" counts, since it stands outside any section. "stray" and "[half" are lines
        // of their sections and are kept.
        QTest::newRow("lines without =, kept in their section")
            << QByteArray("before\r\n[A]\r\nk=v\r\nstray\r\n[B]\r\n[half\r\nx=1\r\n") << 1
            << QByteArray("[A]\r\nk=v\r\nstray\r\n\r\n[B]\r\n[half\r\nx=1\r\n\r\n");
        // Three damaged lines: the value with 0x01, the header with 0x02 and the line with ESC.
        // Dropping the damaged header drops its section, y=2 included, which leaves exactly the
        // sound text.
        QTest::newRow("control characters")
            << QByteArray("[A]\r\nk=v\r\nj=\x01w\r\n[B\x02]\r\ny=2\r\n[B]\r\nx=1\r\n\x1B\r\n") << 3
            << sound.toUtf8();
        // Two lone surrogates, one in a value and one in a header. They are dropped just like the
        // control characters.
        QTest::newRow("lone surrogates")
            << Utf16LE(QStringLiteral("[A]\r\nk=v\r\nj=") + QChar(0xD800) + QStringLiteral("\r\n[B")
                       + QChar(0xDC00) + QStringLiteral("]\r\ny=1\r\n[B]\r\nx=1\r\n"))
            << 2 << Utf16LE(sound);
        // Letters beyond ASCII in keys, values and section names are no damage, and the text is
        // written back unchanged.
        QTest::newRow("names of other characters than printable ASCII")
            << QByteArray("[A]\r\nk=v\r\nk\xC3\xA4=1\r\nj=\xC3\xA4\r\n[Gr\xC3\xB6\xC3\x9F" "e]\r\nSchl\xC3\xBCssel=3\r\n[B]\r\nx=1\r\n") << 0
            << QByteArray("[A]\r\nk=v\r\nk\xC3\xA4=1\r\nj=\xC3\xA4\r\n\r\n[Gr\xC3\xB6\xC3\x9F" "e]\r\nSchl\xC3\xBCssel=3\r\n\r\n[B]\r\nx=1\r\n\r\n");
        QTest::newRow("surrogate pair") << Utf16LE(QStringLiteral("[A]\r\nk=😀\r\n")) << 0
                                        << Utf16LE(QStringLiteral("[A]\r\nk=😀\r\n\r\n"));
        // A file with only the UTF-16LE mark is sound, and it is written back as the mark alone.
        QTest::newRow("UTF-16LE mark only") << QByteArray("\xFF\xFE") << 0 << QByteArray("\xFF\xFE");
        // One byte after the mark is a cut character. It counts once and, dropped, leaves only the
        // mark.
        QTest::newRow("UTF-16LE mark and a cut character") << QByteArray("\xFF\xFE[") << 1
                                                           << QByteArray("\xFF\xFE");
        // Sixty-four zero bytes count as one damage, and nothing is left to write after dropping.
        QTest::newRow("zeros") << QByteArray(64, '\0') << 1 << QByteArray();
    }
    void damageCount()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, damage);
        QFETCH(QByteArray, dropped);
        // Damage is counted while the bytes are read, before any change.
        const auto doc = TIniDocument::FromBytes(bytes);
        QCOMPARE(int(doc->DamageCount()), damage);
        // Read from a file the same (UTF-16 LE with its mark is read without decoding).
        const QString file = FDir->filePath(QStringLiteral("damage.ini"));
        // The same bytes are also read from a file, which has to give the same count, the same
        // written form and the same encoding.
        QVERIFY(WriteFile(file, bytes));
        TIniDocument fromFile(file);
        QCOMPARE(int(fromFile.DamageCount()), damage);
        QCOMPARE(fromFile.ToBytes(), doc->ToBytes());
        QCOMPARE(fromFile.Encoding(), doc->Encoding());
        // After dropping, nothing counts as damage, and the written form read again is sound as
        // well.
        doc->DropDamagedLines();
        QCOMPARE(doc->DamageCount(), 0);
        QCOMPARE(doc->ToBytes(), dropped);
        QCOMPARE(TIniDocument::FromBytes(dropped)->DamageCount(), 0);
        // The look-ups still work after lines went.
        if (doc->SectionExists(QStringLiteral("B")))
            QCOMPARE(doc->ReadString(QStringLiteral("B"), QStringLiteral("x"), QString()), QStringLiteral("1"));
    }

    // Whether the file already holds the document: true after reading a file in the form
    // the document writes and after writing; every change, and nothing else, ends it (a
    // change taken for none would not be written).
    void fileUpToDate()
    {
        // The exact form a UTF-16LE document writes: [Unicode] first, CRLF after each line, and a
        // blank line after each section.
        const QString canonical = QStringLiteral("[Unicode]\r\nEncoding=UTF-16LE\r\n\r\n"
                                                 "[A]\r\nk=v\r\nj=w\r\n\r\n[B]\r\nx=1\r\n\r\n");
        const QString file = FDir->filePath(QStringLiteral("state.ini"));
        using TChange = std::function<void(TUnicodeIniFile&)>;
        // Operations that must leave the file up to date: reads, writes of the value already
        // there, an extra PrepareForWrite, and erasures that find nothing.
        const std::pair<const char*, TChange> unchanged[] = {
            {"reads", [](TUnicodeIniFile& ini) {
                 ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString());
                 IniLines::Sections(ini);
                 ini.ValueExists(QStringLiteral("B"), QStringLiteral("x"));
             }},
            {"same value", [](TUnicodeIniFile& ini) { ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")); }},
            {"same values", [](TUnicodeIniFile& ini) {
                 const TIniKeys keys(QStringList{QStringLiteral("k"), QStringLiteral("j")});
                 const std::array<std::optional<QStringView>, 2> values{QStringView(u"v"), QStringView(u"w")};
                 ini.WriteValues(QStringLiteral("A"), keys, values);
             }},
            {"prepared for writing", [](TUnicodeIniFile& ini) { ini.PrepareForWrite(); }},
            {"nothing to erase", [](TUnicodeIniFile& ini) {
                 ini.EraseSection(QStringLiteral("None"));
                 ini.EraseSections([](const QString&, bool) { return false; });
                 ini.DropDamagedLines();
             }},
        };
        // Operations that must mark the document as changed, including a write of the same value
        // with the key in another case, which rewrites the line.
        const std::pair<const char*, TChange> changed[] = {
            {"new value", [](TUnicodeIniFile& ini) { ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("V")); }},
            {"key case", [](TUnicodeIniFile& ini) { ini.WriteString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v")); }},
            {"new key", [](TUnicodeIniFile& ini) { ini.WriteInteger(QStringLiteral("B"), QStringLiteral("y"), 2); }},
            {"new section", [](TUnicodeIniFile& ini) { ini.WriteBool(QStringLiteral("C"), QStringLiteral("z"), true); }},
            {"values", [](TUnicodeIniFile& ini) {
                 const TIniKeys keys(QStringList{QStringLiteral("k"), QStringLiteral("j")});
                 const std::array<std::optional<QStringView>, 2> values{QStringView(u"v"), QStringView(u"W")};
                 ini.WriteValues(QStringLiteral("A"), keys, values);
             }},
            {"section erased", [](TUnicodeIniFile& ini) { ini.EraseSection(QStringLiteral("B")); }},
            {"sections erased", [](TUnicodeIniFile& ini) {
                 ini.EraseSections([](const QString& name, bool) { return name == QStringLiteral("A"); });
             }},
            {"values erased", [](TUnicodeIniFile& ini) { ini.EraseSectionValues(QStringLiteral("A")); }},
            {"cleared", [](TUnicodeIniFile& ini) { ini.Clear(); }},
        };
        // Each operation starts from the canonical file, so it alone decides the result.
        for (const auto& [name, change] : unchanged) {
            QVERIFY(WriteFile(file, Utf16LE(canonical)));
            const auto ini = TUnicodeIniFile::CreateForWrite(file, false);
            change(*ini);
            QVERIFY2(ini->FileUpToDate(), name);
        }
        for (const auto& [name, change] : changed) {
            QVERIFY(WriteFile(file, Utf16LE(canonical)));
            const auto ini = TUnicodeIniFile::CreateForWrite(file, false);
            // Reading the canonical form makes the document up to date at once.
            QVERIFY(ini->FileUpToDate());
            change(*ini);
            QVERIFY2(!ini->FileUpToDate(), name);
            // Save writes the change, and the document is up to date again.
            ini->Save();
            QVERIFY2(ini->FileUpToDate(), name);
        }
        // Read in another form than the one written: not up to date until written.
        for (const QString& other : {QString(canonical).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                     QString(canonical).replace(QStringLiteral("j=w"), QStringLiteral("j = w")),
                                     QStringLiteral("; note\r\n") + canonical,
                                     QString(canonical).chopped(2)}) {
            QVERIFY(WriteFile(file, Utf16LE(other)));
            const auto ini = TUnicodeIniFile::CreateForWrite(file, false);
            QVERIFY2(!ini->FileUpToDate(), qPrintable(other));
            ini->Save();
            QVERIFY(ini->FileUpToDate());
            // Saving writes the canonical form over every one of these variants.
            QCOMPARE(TestEnv::ReadFile(file), Utf16LE(canonical));
        }
        // Read in another encoding: the same.
        QVERIFY(WriteFile(file, Utf8WithMark(canonical)));
        const auto ini = TUnicodeIniFile::CreateForWrite(file, false);
        QVERIFY(!ini->FileUpToDate());
        ini->Save();
        QVERIFY(ini->FileUpToDate());
        QCOMPARE(TestEnv::ReadFile(file), Utf16LE(canonical));
    }

    // Lines read from the file stay views of the text read; a line with blanks beside its "="
    // gets a trimmed copy. Both ways give the same document, also at the end of the text.
    void viewedAndCopiedLines_data()
    {
        // Each row gives the same document twice: once with lines exactly in the written form,
        // once with blanks or tabs beside "=" that have to be trimmed.
        QTest::addColumn<QString>("viewed");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // null: the key is not there
        QTest::newRow("middle") << "[A]\r\nk=v\r\nx=1\r\n" << "[A]\r\nk = v\r\nx=1\r\n" << "k" << "v";
        QTest::newRow("last, no break") << "[A]\r\nk=v" << "[A]\r\nk =v" << "k" << "v";
        QTest::newRow("last, CR only") << "[A]\r\nk=v\r" << "[A]\r\nk= v\r" << "k" << "v";
        QTest::newRow("last, LF only") << "[A]\nk=v\n" << "[A]\nk\t=\tv\n" << "k" << "v";
        // An empty value at the very end of the text is still read as an empty value.
        QTest::newRow("empty value at the end") << "[A]\r\nk=" << "[A]\r\nk =" << "k" << "";
        QTest::newRow("empty key") << "[A]\r\n=v" << "[A]\r\n = v" << "" << "v";
        // The split happens at the first "=", so "k==v" gives the value "=v". In "k = =v" the
        // blanks are trimmed and the value is "=v" as well.
        QTest::newRow("second equals sign") << "[A]\r\nk==v" << "[A]\r\nk = =v" << "k" << "=v";
        // "k" alone has no "=", so key k does not exist and the value column is null.
        QTest::newRow("one character") << "[A]\r\nk" << "[A]\r\n k " << "k" << QString();
    }
    void viewedAndCopiedLines()
    {
        QFETCH(QString, viewed);
        QFETCH(QString, copied);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString file = Path(QStringLiteral("lines.ini"));
        QVERIFY(WriteFile(file, Utf16LE(viewed)));
        TIniDocument fromViews(file);
        QVERIFY(WriteFile(file, Utf16LE(copied)));
        TIniDocument fromCopies(file);
        // The section is asked for as "a" although it was written as [A], in both documents.
        for (const TIniDocument* doc : {&fromViews, &fromCopies}) {
            QCOMPARE(doc->ValueExists(QStringLiteral("a"), key), !value.isNull());
            QCOMPARE(doc->ReadString(QStringLiteral("a"), key, QString()), value);
        }
        // Both documents write the same bytes, so how a line was stored does not change the
        // written form.
        QCOMPARE(fromCopies.ToBytes(), fromViews.ToBytes());
    }

    // Keys longer than 65,535 characters, read and written.
    void longKeys()
    {
        const QString longKey = QString(70000, u'k');
        const QString file = FDir->filePath(QStringLiteral("long.ini"));
        // The line holds a 70000-character key, blanks beside the first "=", and a value that
        // contains "=".
        QVERIFY(WriteFile(file, Utf16LE(QStringLiteral("[A]\r\n") + longKey + QStringLiteral(" = v=w\r\nx=1\r\n"))));
        TIniDocument doc(file);
        QCOMPARE(doc.ReadString(QStringLiteral("A"), longKey, QString()), QStringLiteral("v=w"));
        // A second long key is added at the end of the section and found again.
        doc.WriteString(QStringLiteral("A"), longKey + u'2', QStringLiteral("z"));
        QCOMPARE(doc.ReadString(QStringLiteral("A"), longKey + u'2', QString()), QStringLiteral("z"));
        QCOMPARE(IniLines::Lines(doc, QStringLiteral("A")),
                 (QStringList{longKey + QStringLiteral("=v=w"), QStringLiteral("x=1"),
                              longKey + QStringLiteral("2=z")}));
        // The written form, read again, still finds both long key and short key.
        const auto again = TIniDocument::FromBytes(doc.ToBytes());
        QCOMPARE(again->ReadString(QStringLiteral("A"), longKey + u'2', QString()), QStringLiteral("z"));
        QCOMPARE(again->ReadString(QStringLiteral("A"), QStringLiteral("x"), QString()), QStringLiteral("1"));
    }

    // The line scan skips plain characters eight at a time: it must stop where the plain loop
    // does, for each kind of character at each place of a chunk and of the tail after it.
    void lineScanMatchesPlainLoop()
    {
        // Units at each edge that the scan has to stop at or pass: CR, LF, tab, both ends of the
        // control range, blank, DEL, 0x80, the units around and at both ends of the surrogate
        // range, and the top of the BMP.
        const char16_t kinds[] = {u'\r', u'\n', u'\t', 0x01, 0x1F, 0x20, 0x7F, 0x80, 0xD7FF,
                                  0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xF800, 0xFFFF};
        // Lengths 0 to 27 hold up to three full chunks of eight and every tail length from 0 to 7.
        for (qsizetype length = 0; length <= 27; ++length) {
            for (qsizetype at = 0; at < length; ++at) {
                for (const char16_t kind : kinds) {
                    std::u16string text(size_t(length), u'k');
                    text[size_t(at)] = kind;
                    // The scan starts at the front, one past it, at the special unit and just
                    // after it. A start past the end is skipped, while one equal to the end gives
                    // an empty range.
                    for (const qsizetype from : {qsizetype(0), qsizetype(1), at, at + 1}) {
                        if (from > length)
                            continue;
                        QCOMPARE(FindLineSpecial(text.data(), from, length),
                                 FindLineSpecialPlain(text.data(), from, length));
                    }
                }
            }
        }
    }

    // Written names and values cannot make the file read as damaged.
    void writtenTextIsSound()
    {
        // UTF-16, which holds a lone surrogate as it is (UTF-8 could not).
        const auto doc = TIniDocument::FromBytes("\xFF\xFE");
        // The section name and the key each hold a control character, and the value holds a tab, a
        // zero unit, a lone surrogate and a valid pair.
        doc->WriteString(QStringLiteral("A\x01"), QStringLiteral("k\x1B"),
                         QStringLiteral("a\tb") + QChar(0) + u'c' + QChar(0xD800) + QStringLiteral("d😀"));
        // Control characters in names become blanks, so the section is "A " and the key "k ". In
        // the value, the tab and the pair stay, the zero unit becomes a blank and the lone
        // surrogate becomes U+FFFD.
        QCOMPARE(IniLines::Lines(*doc, QStringLiteral("A ")),
                 QStringList{QStringLiteral("k =a\tb c\uFFFDd😀")});
        // The written bytes, read again, hold no damage.
        QCOMPARE(TIniDocument::FromBytes(doc->ToBytes())->DamageCount(), 0);
    }

    // A name that could not be written anew (a lone surrogate read from a damaged file) is
    // written where it was read: reading and writing it address the same line.
    void damagedNameWrittenWhereRead()
    {
        // UTF-16 LE without a mark, with a cut last character: [S], then a key that is one
        // lone surrogate.
        const QByteArray bytes("[\0S\0]\0\n\0M\xD8=\0\xF3\n\0", 15);
        // The bytes are read as given, with no mark.
        const auto doc = TIniDocument::FromBytes(bytes);
        const QString key(QChar(0xD84D));
        const QString section = QStringLiteral("S");
        QCOMPARE(doc->ReadString(section, key, {}), QString(QChar(0x0AF3)));
        // The name matches the line that was read, so the write rewrites that line in place and
        // keeps the lone surrogate in its name.
        doc->WriteString(section, key, QStringLiteral("new"));
        QCOMPARE(doc->ReadString(section, key, {}), QStringLiteral("new"));
        // The section still holds that one line, with the new value.
        QCOMPARE(IniLines::Lines(*doc, section), QStringList{key + QStringLiteral("=new")});
        // A name the document does not hold is still cleaned.
        doc->WriteString(section, QStringLiteral("k") + QChar(0xDC00), QStringLiteral("v"));
        QCOMPARE(doc->ReadString(section, QStringLiteral("k\uFFFD"), {}), QStringLiteral("v"));
    }

    // Sections go by a rule over their names; a repeated one is told from the first.
    void eraseSectionsByRule()
    {
        // A and B are each repeated later in lower case, and C stands between the repeats.
        const auto doc = TIniDocument::FromBytes("[A]\r\na=1\r\n[B]\r\nb=1\r\n[a]\r\na=2\r\n"
                                                 "[C]\r\nc=1\r\n[b]\r\nb=2\r\n");
        QStringList seen;
        // The rule is asked about every section in document order. Its second argument is true for
        // a section whose name an earlier section already holds.
        doc->EraseSections([&](const QString& name, bool shadowed) {
            seen.append(name + (shadowed ? QStringLiteral("*") : QString()));
            // Both repeats and C are erased, which leaves the first A and the first B.
            return shadowed || name == QLatin1String("C");
        });
        QCOMPARE(seen, (QStringList{"A", "B", "a*", "C", "b*"}));
        QCOMPARE(IniLines::Sections(*doc), (QStringList{"A", "B"}));
        // The surviving section is the first A, with a=1, not the erased repeat.
        QCOMPARE(doc->ReadString(QStringLiteral("a"), QStringLiteral("a"), QString()), QStringLiteral("1"));
        QVERIFY(!doc->SectionExists(QStringLiteral("C")));
    }

    // Damaged files load without harm and come back unchanged from their own written form.
    void damagedInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("value"); // of [A] k, when there is one

        // The same 4096 bytes on every run, from a fixed seed. Each byte takes the low 8 bits of
        // the state shifted right by 23.
        QByteArray noise;
        quint32 seed = 12345;
        for (int i = 0; i < 4096; ++i) {
            seed = seed * 1103515245u + 12345u;
            noise.append(char(seed >> 23));
        }
        QTest::newRow("binary noise") << noise << QString();
        // Noise between two [A] sections. No value is checked, since the noise can change where
        // lines and sections fall.
        QTest::newRow("noise with sections") << QByteArray("[A]\n") + noise + "\n[A]\nk=v" << QString();
        // A stray byte after the UTF-16 text in either byte order still leaves k=v readable.
        QTest::newRow("UTF-16LE, odd length") << Utf16LE("[A]\r\nk=v").append('\x41') << "v";
        QTest::newRow("UTF-16BE, odd length") << Utf16("[A]\r\nk=v", true).append('\x41') << "v";
        // Lone surrogates in a UTF-16 value are kept as they are read.
        QTest::newRow("UTF-16LE, lone surrogates")
            << Utf16LE(QStringLiteral("[A]\r\nk=") + QChar(0xDC00) + u'x' + QChar(0xD800))
            << QString(QChar(0xDC00)) + u'x' + QChar(0xD800);
        // Each of the three invalid UTF-8 bytes becomes one U+FFFD.
        QTest::newRow("invalid UTF-8 after mark")
            << QByteArray("\xEF\xBB\xBF[A]\r\nk=\xC0\xAF\xFF") << "\uFFFD\uFFFD\uFFFD";
        // A big-endian mark with nothing after it gives an empty document, and no value is
        // checked.
        QTest::newRow("mark only") << QByteArray("\xFE\xFF") << QString();
        // Zero bytes within an 8-bit file still leave the value v readable.
        QTest::newRow("NUL bytes") << QByteArray("[A]\0\r\nk=\0v\0", 12) << "v";
    }
    void damagedInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, value);
        const auto doc = TIniDocument::FromBytes(bytes);
        // A null value in the row means that the value is not checked, only the round trip below.
        if (!value.isNull())
            QCOMPARE(doc->ReadString(QStringLiteral("A"), QStringLiteral("k"), QString()), value);
        // The written form has to be stable: read again, it gives the same encoding and sections
        // and exactly the same bytes.
        const QByteArray written = doc->ToBytes();
        const auto again = TIniDocument::FromBytes(written);
        QCOMPARE(again->Encoding(), doc->Encoding());
        QCOMPARE(IniLines::Sections(*again), IniLines::Sections(*doc));
        QCOMPARE(again->ToBytes(), written);
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication and runs every private slot as a test, with init
// and cleanup around each one.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
