// Entries by name as the command line names them, the names that come close, the entry list
// read without loading the catalogue, and noticing a catalogue changed on disk.
#include "catalogue/CatalogueEntries.h"
#include "catalogue/CatalogueFile.h"

#include "TestEnv.h"

#include <QtTest>

#include <cstdio>

using namespace TestEnv;

namespace {

// A catalogue file in the program's own encoding (UTF-16 with a mark), written by hand.
QByteArray CatalogueBytes(const QString& text)
{
    // The two bytes are the UTF-16 little-endian byte order mark. After it, the text's UTF-16 code
    // units are appended as they lie in memory, two bytes each.
    QByteArray bytes("\xFF\xFE", 2);
    // Test texts use bare "\n"; each one becomes "\r\n" before encoding, so
    // "[Config]\nAppCount=3\n" is stored as "[Config]\r\nAppCount=3\r\n".
    const QString crlf = QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    bytes.append(reinterpret_cast<const char*>(crlf.utf16()), crlf.size() * 2);
    return bytes;
}

// The first arg fills %1 with n zero-padded to three digits, and the second fills both %2 with n
// as it is. So Sections(2) gives [App001] with "Game 1" and "Cat 1", then [App002] with "Game 2"
// and "Cat 2".
QString Sections(int count)
{
    QString text;
    for (int n = 1; n <= count; ++n)
        text += QStringLiteral("[App%1]\nAppName=Game %2\nCategory=Cat %2\n")
                    .arg(n, 3, 10, QLatin1Char('0'))
                    .arg(n);
    return text;
}

// Joining name and category with "|" lets one list comparison check both fields and their order;
// an entry without a category reads "Named|".
QStringList NamesOf(const std::vector<TListedEntry>& entries)
{
    QStringList names;
    for (const TListedEntry& entry : entries)
        names << entry.Name + QLatin1Char('|') + entry.Category;
    return names;
}

} // namespace

class TestCatalogueEntries : public QObject {
    Q_OBJECT
private slots:
    void findName_data();
    void findName();
    void similarNames_data();
    void similarNames();
    void unknownEntryMessage();
    void entryList_data();
    void entryList();
    void watchNoticesChanges();
};

void TestCatalogueEntries::findName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    // Names: 0 "Doom", 1 "DOOM", 2 "Tab<TAB>name", 3 "Back\slash", 4 "Größe", 5 "Café",
    // 6 "Crème", 7 "Crême", 8 "Crème" (a combining grave accent)
    QTest::newRow("exact") << "Doom" << 0;
    // An exact match wins over a case-insensitive one: "DOOM" finds 1 although "Doom" at 0 also
    // matches it without regard to case. "dOOm" matches neither exactly and takes the first
    // case-insensitive match, 0.
    QTest::newRow("exact case before other case") << "DOOM" << 1;
    QTest::newRow("other case") << "dOOm" << 0;
    // Letter case is folded for ASCII letters alone. "GRÖSSE" and "gröSSe" differ from "Größe" in
    // non-ASCII letters and find nothing, while "größe" differs only in the ASCII "G" and finds 4.
    QTest::newRow("non-ASCII case") << QString::fromUtf8("GRÖSSE") << -1;
    QTest::newRow("non-ASCII other case") << QString::fromUtf8("gröSSe") << -1;
    QTest::newRow("non-ASCII lower") << QString::fromUtf8("größe") << 4;
    // The listed form writes a tab as a backslash and "t" and doubles a backslash. A name given in
    // that form finds the entry, and so does a backslash typed plainly.
    QTest::newRow("listed form of a tab") << "Tab\\tname" << 2;
    QTest::newRow("listed form of a backslash") << "Back\\\\slash" << 3;
    QTest::newRow("a backslash as it is") << "Back\\slash" << 3;
    // When nothing matches as given, accents are dropped on both sides, so "Cafe", "CAFE" and
    // "Cafè" all reduce to the same letters as "Café".
    QTest::newRow("without accents") << "Cafe" << 5;
    QTest::newRow("without accents, other case") << QString::fromUtf8("CAFE") << 5;
    QTest::newRow("another accent") << QString::fromUtf8("Cafè") << 5;
    // Without accents, "Creme" equals 6, 7 and 8 alike (8 spells its accent as a combining mark).
    // The name is ambiguous and gives -1 instead of the first of them.
    QTest::newRow("accents of two names alike") << "Creme" << -1;
    QTest::newRow("exact before alike accents") << QString::fromUtf8("Crême") << 7;
    // Dropping accents and reading the listed form work together in one lookup: "Tàb\tname" in
    // listed form reaches the name holding a tab.
    QTest::newRow("accents and the listed form") << QString::fromUtf8("Tàb\\tname") << 2;
    QTest::newRow("unknown") << "Quake" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestCatalogueEntries::findName()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    const QStringList names{"Doom",
                            "DOOM",
                            "Tab\tname",
                            "Back\\slash",
                            QString::fromUtf8("Größe"),
                            QString::fromUtf8("Café"),
                            QString::fromUtf8("Crème"),
                            QString::fromUtf8("Crême"),
                            QString::fromUtf8("Cre\u0300me")};
    QCOMPARE(FindNameIndex(names, name), index);
}

void TestCatalogueEntries::similarNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("similar");
    // A name that is part of other names, ignoring case, returns all of them in catalogue order
    // rather than by closeness.
    QTest::newRow("part of names, in catalogue order")
        << "keen" << QStringList{"Commander Keen 4", "Commander Keen 5"};
    QTest::newRow("a typing mistake") << "Qauke" << QStringList{"Quake"};
    // Otherwise results are ordered by closeness: "Comander Keen 5" is one letter off "Commander
    // Keen 5" and further from "Commander Keen 4".
    QTest::newRow("the closest first")
        << "Comander Keen 5" << QStringList{"Commander Keen 5", "Commander Keen 4"};
    QTest::newRow("letter case ignored") << "DOOM" << QStringList{"Doom", "Doom II"};
    QTest::newRow("longer than a name") << "Prince of Persia 2" << QStringList{"Prince of Persia"};
    QTest::newRow("nothing close") << "Zork" << QStringList{};
}

void TestCatalogueEntries::similarNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, similar);
    const QStringList names{"Commander Keen 4", "Commander Keen 5", "Doom", "Doom II",
                            "Prince of Persia", "Quake"};
    QCOMPARE(SimilarNames(names, name), similar);
    // At most as many as asked for.
    QVERIFY(SimilarNames(names, QStringLiteral("o"), 2).size() <= 2);
}

void TestCatalogueEntries::unknownEntryMessage()
{
    // The line of close names appears only when there are any; with none, the message ends after
    // its first sentence.
    QCOMPARE(UnknownEntryMessage(QStringLiteral("Qauke"), {QStringLiteral("Quake")}),
             QStringLiteral("No entry is named \"Qauke\".\nNames that come close: \"Quake\""));
    QCOMPARE(UnknownEntryMessage(QStringLiteral("Zork"), {}),
             QStringLiteral("No entry is named \"Zork\"."));
}

void TestCatalogueEntries::entryList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    const QStringList three{"Game 1|Cat 1", "Game 2|Cat 2", "Game 3|Cat 3"};
    QTest::newRow("AppCount as written")
        << "[Config]\nAppCount=3\n" + Sections(3) << three;
    // An AppCount below the number of sections is taken as written, and the third section is not
    // listed.
    QTest::newRow("sections past AppCount are left over from removed entries")
        << "[Config]\nAppCount=2\n" + Sections(3) << three.mid(0, 2);
    // A count that is negative, too large for 32 bits, beyond the sections or not a number is not
    // used, and every entry section found is listed.
    QTest::newRow("negative AppCount: the sections there are")
        << "[Config]\nAppCount=-1\n" + Sections(3) << three;
    QTest::newRow("AppCount too large for 32 bits")
        << "[Config]\nAppCount=99999999999\n" + Sections(3) << three;
    QTest::newRow("AppCount past the sections")
        << "[Config]\nAppCount=2147483647\n" + Sections(3) << three;
    QTest::newRow("AppCount not a number") << "[Config]\nAppCount=many\n" + Sections(3) << three;
    QTest::newRow("no AppCount") << Sections(2) << three.mid(0, 2);
    // A section without AppName is skipped, while one without Category is still listed, with an
    // empty category.
    QTest::newRow("entries without a name are left out")
        << "[Config]\nAppCount=2\n[App001]\nCategory=X\n[App002]\nAppName=Named\n"
        << QStringList{"Named|"};
}

void TestCatalogueEntries::entryList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.ini"));
    QVERIFY(WriteFile(file, CatalogueBytes(text)));
    // ReadEntryList works from the file path alone, without a TCatalogue being loaded.
    QCOMPARE(NamesOf(ReadEntryList(file)), entries);
    // A missing file gives an empty list rather than an error.
    QVERIFY(ReadEntryList(dir.filePath(QStringLiteral("missing.ini"))).empty());
}

void TestCatalogueEntries::watchNoticesChanges()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("watched.ini"));
    // Catalogue files that name their DOSBox, so that reading them looks for none.
    const auto text = [](const char* left) {
        return QByteArray("[Config]\r\nDosBoxPath=/nowhere/\r\nLeft=") + left + "\r\n";
    };
    TCatalogue catalogue;
    QVERIFY(!catalogue.ChangedOnDisk()); // nothing read yet
    catalogue.Folders.IniName = file;

    // Made after Tarvik found none.
    LoadSettings(catalogue);
    QVERIFY(!catalogue.ChangedOnDisk());
    // A file made after loading found none counts as a change.
    QVERIFY(WriteFile(file, text("1")));
    QVERIFY(catalogue.ChangedOnDisk());

    // Another size.
    LoadSettings(catalogue);
    QVERIFY(!catalogue.ChangedOnDisk());
    // text("12") is one byte longer than text("1"), so only the size differs.
    QVERIFY(WriteFile(file, text("12")));
    QVERIFY(catalogue.ChangedOnDisk());

    // The same size, another time of modification.
    LoadSettings(catalogue);
    QFile handle(file);
    QVERIFY(handle.open(QIODevice::ReadWrite));
    // The modification time is moved back 60 seconds with the size unchanged, and this must still
    // be noticed.
    QVERIFY(handle.setFileTime(QFileInfo(file).lastModified().addSecs(-60),
                               QFileDevice::FileModificationTime));
    handle.close();
    QVERIFY(catalogue.ChangedOnDisk());

    // Replaced by a file of the same size and the same time: another file all the same.
    LoadSettings(catalogue);
    const QString other = dir.filePath(QStringLiteral("other.ini"));
    // text("34") has the length of text("12") and is given the watched file's time. After the
    // rename, size and time both match the record, yet the change is seen, so the record holds
    // more than these two.
    QVERIFY(WriteFile(other, text("34")));
    QFile copy(other);
    QVERIFY(copy.open(QIODevice::ReadWrite));
    QVERIFY(copy.setFileTime(QFileInfo(file).lastModified(), QFileDevice::FileModificationTime));
    copy.close();
    QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()) == 0);
    QVERIFY(catalogue.ChangedOnDisk());

    // Written by Tarvik: its own version.
    SaveSettings(catalogue);
    QVERIFY(!catalogue.ChangedOnDisk());

    // Removed: nothing newer to reload, Tarvik's catalogue is to be written again; made anew
    // by someone else, it is a change again.
    QVERIFY(QFile::remove(file));
    // A removed file is not reported, since there is nothing newer to read.
    QVERIFY(!catalogue.ChangedOnDisk());
    QVERIFY(WriteFile(file, text("5")));
    QVERIFY(catalogue.ChangedOnDisk());
    // The question put to the user names the file's path.
    QVERIFY(DiskChangeQuestion(file).contains(file));
}

QTEST_GUILESS_MAIN(TestCatalogueEntries)
#include "tst_catalogueentries.moc"
