/*
 * Checks the code page helpers. CodePageListText turns a name of the form "number (description)"
 * into "description - (number)". CodePageName gives that name for a number, and IsValidCodePage
 * says whether a page can be offered. GetCodePageList builds the sorted list of valid pages,
 * optionally led by an extra entry with code page 0. The list tests check every listed item
 * against the name and text helpers, so the helpers must agree with each other.
 */
#include "support/CodePages.h"
#include "support/TextEncoding.h"

#include <QCollator>
#include <QSet>
#include <QtTest>

class TestCodePages : public QObject {
    Q_OBJECT

private slots:
    void listText_data();
    void listText();
    void namesAndValidity();
    void listWithFirstEntry();
    void listWithoutFirstEntry();
};

void TestCodePages::listText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");

    QTest::newRow("850") << "850 (OEM - Multilingual Latin I)" << 850
                         << "OEM - Multilingual Latin I - (850)";
    // Windows pads the number with blanks.
    QTest::newRow("padded") << "437   (OEM - United States)" << 437
                            << "OEM - United States - (437)";
    QTest::newRow("short") << "65001 (UTF-8)" << 65001 << "UTF-8 - (65001)";
    // Only the parentheses right after the number are removed; the nested "(Latin-2)" stays part
    // of the description.
    QTest::newRow("inner parentheses kept") << "870 (IBM EBCDIC - Multilingual/ROECE (Latin-2))"
                                            << 870
                                            << "IBM EBCDIC - Multilingual/ROECE (Latin-2) - (870)";
    // Without parentheses, the words after the number are taken as the description unchanged.
    QTest::newRow("no parentheses") << "20127 US-ASCII" << 20127 << "US-ASCII - (20127)";
}

void TestCodePages::listText()
{
    QFETCH(QString, name);
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QCOMPARE(CodePageListText(name, codePage), text);
}

void TestCodePages::namesAndValidity()
{
    QCOMPARE(CodePageName(850), QStringLiteral("850 (OEM - Multilingual Latin I)"));
    QCOMPARE(CodePageName(1252), QStringLiteral("1252 (ANSI - Latin I)"));
    // An unknown number gives an empty name rather than a placeholder text.
    QVERIFY(CodePageName(99999).isEmpty());
    // The ten DOS pages offered for DOSBox and the converter must all be usable.
    for (int page : {437, 1252, 850, 852, 858, 860, 865, 866, 869, 775})
        QVERIFY2(IsValidCodePage(page), qPrintable(QString::number(page)));
    QVERIFY(IsValidCodePage(65001));
    // Johab has a Windows name but no converter here; UTF-16 is decodable but no list page.
    QVERIFY(!CodePageName(1361).isEmpty());
    // A Windows name alone does not make a page valid: 1361 has a name but is refused.
    QVERIFY(!IsValidCodePage(1361));
    QVERIFY(!IsValidCodePage(1200));
    // 0 is the code page of the leading list entry, so it must never count as a real page.
    QVERIFY(!IsValidCodePage(0));
}

void TestCodePages::listWithFirstEntry()
{
    // The list starts with a stale item; the first-entry checks below would see "stale" if
    // GetCodePageList appended instead of replacing the contents.
    TCodePageList list{{QStringLiteral("stale"), 1}};
    QVERIFY(GetCodePageList(list, QStringLiteral("Automatic")));

    QVERIFY(list.size() > 50);
    // The given first text comes back with one leading space added.
    QCOMPARE(list.first().Text, QStringLiteral(" Automatic"));
    QCOMPARE(list.first().CodePage, 0);

    // The order is checked with the locale's case-insensitive collation and a strict "less than",
    // which also forbids two equal texts. At i = 1 the leading entry is compared with the first
    // page, so it must collate before every page.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QSet<int> numbers;
    for (qsizetype i = 1; i < list.size(); ++i) {
        const TCodePageItem& item = list.at(i);
        QVERIFY2(IsValidCodePage(item.CodePage), qPrintable(item.Text));
        QVERIFY2(!numbers.contains(item.CodePage), qPrintable(item.Text));
        numbers.insert(item.CodePage);
        // Each item's text must be exactly what CodePageListText makes of its CodePageName, so
        // both helpers stay in step.
        QCOMPARE(item.Text, CodePageListText(CodePageName(item.CodePage), item.CodePage));
        QVERIFY2(collator.compare(list.at(i - 1).Text, item.Text) < 0, qPrintable(item.Text));
    }
    for (int page : {437, 850, 1252, 858, 866, 65001})
        QVERIFY2(numbers.contains(page), qPrintable(QString::number(page)));
    QVERIFY(!numbers.contains(1361));

    // The result is dereferenced without an end check because 850 was found in the loop above; if
    // that check failed, the test has already returned.
    const auto latin1 = std::find_if(list.cbegin(), list.cend(), [](const TCodePageItem& item) {
        return item.CodePage == 850;
    });
    QCOMPARE(latin1->Text, QStringLiteral("OEM - Multilingual Latin I - (850)"));
}

void TestCodePages::listWithoutFirstEntry()
{
    TCodePageList withFirst;
    TCodePageList list;
    QVERIFY(GetCodePageList(withFirst, QStringLiteral("Automatic")));
    // An empty first text means no leading entry: the list is one item shorter and holds no code
    // page 0.
    QVERIFY(GetCodePageList(list, QString()));
    QCOMPARE(list.size(), withFirst.size() - 1);
    for (const TCodePageItem& item : list)
        QVERIFY2(item.CodePage != 0, qPrintable(item.Text));
}

QTEST_GUILESS_MAIN(TestCodePages)
#include "tst_codepages.moc"
