// Search as the user types: folding of letter case and accents, and which entries a search
// text finds.
#include "catalogue/AppSettings.h"
#include "catalogue/EntrySearch.h"

#include "TestEnv.h"

#include <QtTest>

class TestEntrySearch : public QObject {
    Q_OBJECT
private slots:
    void fold_data();
    void fold();
    void matches_data();
    void matches();
};

void TestEntrySearch::fold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("ascii") << QStringLiteral("Monkey ISLAND 2") << QStringLiteral("monkey island 2");
    QTest::newRow("acute") << QStringLiteral("Café Crème") << QStringLiteral("cafe creme");
    // Capitals are lowered and the umlauts lose their marks, with no spelled-out form.
    QTest::newRow("umlaut capitals") << QStringLiteral("ÄRGER ÜBER ÖL") << QStringLiteral("arger uber ol");
    // Ł is only lowered to ł, while ó and ź lose their accents.
    QTest::newRow("polish") << QStringLiteral("Łódź Wiedźmin") << QStringLiteral("łodz wiedzmin");
    // A separate combining accent after the letter is dropped as well.
    QTest::newRow("combining mark") << QStringLiteral("Ame\u0301lie") << QStringLiteral("amelie");
    // The single ligature character becomes the two letters f and i.
    QTest::newRow("ligature") << QStringLiteral("\uFB01le") << QStringLiteral("file");
    // ß is already lower case and is not turned into ss.
    QTest::newRow("sharp s stays") << QStringLiteral("Straße") << QStringLiteral("straße");
    // A character outside the basic plane, stored as a surrogate pair, passes through whole while
    // the letters around it are lowered.
    QTest::newRow("beyond the basic plane") << QStringLiteral("A\U0001D400b") << QStringLiteral("a\U0001D400b");
}

void TestEntrySearch::fold()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(FoldForSearch(text), folded);
}

void TestEntrySearch::matches_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");
    // The entry: "Die Siedler II" in "Strategie", see matches().
    QTest::newRow("empty finds all") << QString() << true;
    QTest::newRow("blanks find all") << QStringLiteral("  \t ") << true;
    QTest::newRow("part of the name") << QStringLiteral("sied") << true;
    QTest::newRow("letter case") << QStringLiteral("SIEDLER ii") << true;
    QTest::newRow("accent in the query") << QStringLiteral("Siédler") << true;
    // "für" in the description matches because both sides are folded to "fur".
    QTest::newRow("plain letter finds accented") << QStringLiteral("fur zwei") << true;
    // "fuer" fails because folding drops the umlaut instead of spelling it out.
    QTest::newRow("spelled-out umlaut does not") << QStringLiteral("fuer") << false;
    QTest::newRow("description") << QStringLiteral("wirtschaft") << true;
    QTest::newRow("category") << QStringLiteral("strategie") << true;
    // Found in the folder path, in another letter case.
    QTest::newRow("folder") << QStringLiteral("bluebyte") << true;
    QTest::newRow("program") << QStringLiteral("s2.exe") << true;
    // Each word is looked for on its own: "settlers" is in the path and "strat" in the category.
    QTest::newRow("words in different places") << QStringLiteral("settlers strat") << true;
    QTest::newRow("one word missing") << QStringLiteral("siedler doom") << false;
    QTest::newRow("not there") << QStringLiteral("lemmings") << false;
    QTest::newRow("across two fields") << QStringLiteral("ii wirt") << true;
    // The end of the name and the start of the description are not joined, so a run across them is
    // not found.
    QTest::newRow("no run across a field end") << QStringLiteral("iiwirt") << false;
}

void TestEntrySearch::matches()
{
    QFETCH(QString, query);
    QFETCH(bool, found);
    TDosBoxApp app(QString(), 437);
    app.AppName = QStringLiteral("Die Siedler II");
    app.Description = QStringLiteral("Wirtschaftssimulation für zwei Spieler");
    app.AppPath = QStringLiteral("/games/BlueByte/SETTLERS/");
    app.AppFile = QStringLiteral("S2\\S2.EXE");
    // The category is passed in rather than read from the entry.
    const QString text = EntrySearchText(app, QStringLiteral("Strategie"));
    QCOMPARE(TSearchQuery(query).Matches(text), found);
    // IsEmpty holds exactly when the query is blank after trimming, as in the two rows that find
    // all.
    QCOMPARE(TSearchQuery(query).IsEmpty(), query.trimmed().isEmpty());
}

QTEST_GUILESS_MAIN(TestEntrySearch)
#include "tst_entrysearch.moc"
