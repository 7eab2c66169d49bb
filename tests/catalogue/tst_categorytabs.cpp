// The main window's category bookkeeping without a window: tabs appear in the order their
// categories first show up and go with their last entry, names differing in case share a tab,
// entries without a category belong to the default category, whose name follows the language.
#include "catalogue/AppSettings.h"
#include "catalogue/CategoryTabs.h"
#include "support/LangUtils.h"

#include "TestEnv.h"

#include <QFileInfo>
#include <QTest>

#include <memory>

using namespace TestEnv;

namespace {

// Folder set at build time by TARVIK_BUILD_DATA_DIR; initTestCase makes it the data folder so that
// the German catalogue checked there is found.
const QString BuildData = QStringLiteral(TARVIK_BUILD_DATA_DIR);

// Only Category varies, the field CategoryOf and BelongsTo read here; callers pass *Entry(...)
// straight into a call, and the object lives until that expression ends.
std::unique_ptr<TDosBoxApp> Entry(const QString& category)
{
    auto app = std::make_unique<TDosBoxApp>(TDosBoxConfigValues{}, 437);
    app->AppName = QStringLiteral("Entry");
    app->Category = category;
    return app;
}

// EntryCount of each tab in tab order, so one comparison checks all counts; adding Tools, Games,
// Tools gives {2, 1}.
QList<int> Counts(const TCategoryTabs& tabs)
{
    QList<int> counts;
    for (int i = 0; i < tabs.Count(); ++i)
        counts << tabs.EntryCount(i);
    return counts;
}

// Adds each category as the window does for a new entry, checking what Add reports.
void AddAll(TCategoryTabs& tabs, const QStringList& categories, QList<int>* indexes = nullptr)
{
    for (const QString& category : categories) {
        const int before = tabs.Count();
        const TCategoryTabs::TAddResult added = tabs.Add(category);
        // Created must be true exactly when the count rose by one, so Add never makes more than
        // one tab and never reports one it did not make.
        QCOMPARE(added.Created, tabs.Count() == before + 1);
        // A new tab goes to the end: with two tabs before, it gets index 2.
        if (added.Created)
            QCOMPARE(added.Index, before);
        // This holds even when Add merged the name into a tab stored in another case.
        QCOMPARE(tabs.IndexOf(category), added.Index);
        if (indexes)
            *indexes << added.Index;
    }
}

} // namespace

class TestCategoryTabs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void adding_data();
    void adding();
    void removing_data();
    void removing();
    void entryCategory_data();
    void entryCategory();
    void belongsTo_data();
    void belongsTo();
    void renaming();
    void defaultCategoryFollowsLanguage();
    void outOfRange();
    void caption_data();
    void caption();

private:
    // Made in initTestCase and held by the test object, so the sandbox lasts for every test run
    // after it.
    std::unique_ptr<TSandboxHome> FHome;
};

void TestCategoryTabs::initTestCase()
{
    FHome = std::make_unique<TSandboxHome>();
    QVERIFY(FHome->isValid());
    SetDataFolder(BuildData);
    // Fails early, since defaultCategoryFollowsLanguage switches to German.
    QVERIFY(QFileInfo::exists(CatalogueFileName(QStringLiteral("de"), QStringLiteral("default"))));
    // The language comes from the command line, so switching it writes no file.
    InitTranslation(QString(), QString(),
                    {QLatin1String(RuntimeDomain), QLatin1String(UnitsDomain)},
                    {QStringLiteral("-lang:en")});
    QCOMPARE(TCategoryTabs::DefaultCategory(), QStringLiteral("Miscellaneous"));
}

void TestCategoryTabs::adding_data()
{
    QTest::addColumn<QStringList>("categories"); // added one after the other
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QList<int>>("indexes"); // what each Add returns

    QTest::newRow("none") << QStringList() << QStringList() << QList<int>() << QList<int>();
    // Traced: Tools makes tab 0, Games tab 1, Tools returns 0, Adventure makes tab 2, Games
    // returns 1 and Tools 0, giving counts 3, 2 and 1.
    QTest::newRow("first appearance decides the order")
        << QStringList{"Tools", "Games", "Tools", "Adventure", "Games", "Tools"}
        << QStringList{"Tools", "Games", "Adventure"} << QList<int>{3, 2, 1}
        << QList<int>{0, 1, 0, 2, 1, 0};
    // "games" makes tab 0 and keeps its spelling; "GAMES" and "Games" join it, and "tools" joins
    // "Tools".
    QTest::newRow("case ignored, first spelling kept")
        << QStringList{"games", "GAMES", "Games", "Tools", "tools"}
        << QStringList{"games", "Tools"} << QList<int>{3, 2} << QList<int>{0, 0, 0, 1, 1};
    // Lower-case "miscellaneous" counts on tab 0, which keeps the spelling first added.
    QTest::newRow("default name spelt as stored joins the default tab")
        << QStringList{"Miscellaneous", "Games", "miscellaneous"}
        << QStringList{"Miscellaneous", "Games"} << QList<int>{2, 1} << QList<int>{0, 1, 0};
    // Only case is ignored: "a&b" joins "A&B", but the inner blanks of "A & B" and the trailing
    // blank of "A&B " each make a new tab.
    QTest::newRow("blanks and ampersands are part of the name")
        << QStringList{"A&B", "A & B", "a&b", "A&B "}
        << QStringList{"A&B", "A & B", "A&B "} << QList<int>{2, 1, 1} << QList<int>{0, 1, 0, 2};
}

void TestCategoryTabs::adding()
{
    QFETCH(QStringList, categories);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, counts);
    QFETCH(QList<int>, indexes);
    TCategoryTabs tabs;
    QList<int> returned;
    AddAll(tabs, categories, &returned);
    QCOMPARE(returned, indexes);
    QCOMPARE(tabs.Names(), names);
    QCOMPARE(tabs.Count(), names.size());
    QCOMPARE(Counts(tabs), counts);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(tabs.Name(i), names[i]);
}

void TestCategoryTabs::removing_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("removed"); // removed one after the other
    QTest::addColumn<QList<int>>("results");  // what each Remove returns
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("counts");

    // Tabs Games, Tools and Extra, with counts 2, 1 and 1.
    const QStringList three{"Games", "Tools", "Games", "Extra"};
    // Remove returns -1 while the tab still has entries.
    QTest::newRow("one of two keeps the tab")
        << three << QStringList{"Games"} << QList<int>{-1}
        << QStringList{"Games", "Tools", "Extra"} << QList<int>{1, 1, 1};
    // Remove returns the index the tab had, 1, and Extra moves from 2 to 1.
    QTest::newRow("the last one removes the tab, later tabs move up")
        << three << QStringList{"Tools"} << QList<int>{1} << QStringList{"Games", "Extra"}
        << QList<int>{2, 1};
    // "GAMES" takes the count from 2 to 1, then "games" removes the tab at index 0.
    QTest::newRow("first tab, named in another case")
        << three << QStringList{"GAMES", "games"} << QList<int>{-1, 0}
        << QStringList{"Tools", "Extra"} << QList<int>{1, 1};
    QTest::newRow("last tab") << three << QStringList{"Extra"} << QList<int>{2}
                              << QStringList{"Games", "Tools"} << QList<int>{2, 1};
    // Neither name has a tab, the empty one included, so both return -1.
    QTest::newRow("unknown category changes nothing")
        << three << QStringList{"Nothing", ""} << QList<int>{-1, -1}
        << QStringList{"Games", "Tools", "Extra"} << QList<int>{2, 1, 1};
    // Traced: Extra goes at 2, Games drops to one entry, Tools goes at 1, and the last Games goes
    // at 0.
    QTest::newRow("all of them") << three << QStringList{"Extra", "Games", "Tools", "Games"}
                                 << QList<int>{2, -1, 1, 0} << QStringList() << QList<int>();
    QTest::newRow("removed again once gone")
        << three << QStringList{"Tools", "Tools"} << QList<int>{1, -1}
        << QStringList{"Games", "Extra"} << QList<int>{2, 1};
}

void TestCategoryTabs::removing()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, removed);
    QFETCH(QList<int>, results);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, counts);
    TCategoryTabs tabs;
    AddAll(tabs, added);
    QList<int> returned;
    for (const QString& category : removed)
        returned << tabs.Remove(category);
    QCOMPARE(returned, results);
    QCOMPARE(tabs.Names(), names);
    QCOMPARE(Counts(tabs), counts);
    // A category whose tab went comes back as a new tab at the end.
    for (const QString& category : removed) {
        // A name listed twice, or spelt twice in different case, is added once, because its new
        // tab is found the second time. Names that never had a tab, "Nothing" and the empty one,
        // are added here too.
        if (tabs.IndexOf(category) >= 0)
            continue;
        const TCategoryTabs::TAddResult again = tabs.Add(category);
        QVERIFY(again.Created);
        QCOMPARE(again.Index, tabs.Count() - 1);
        // The count starts afresh; none of it survives the removal.
        QCOMPARE(tabs.EntryCount(again.Index), 1);
    }
}

void TestCategoryTabs::entryCategory_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("category");
    // No category gives the default name, English as set in initTestCase.
    QTest::newRow("none") << "" << "Miscellaneous";
    QTest::newRow("own") << "Games" << "Games";
    QTest::newRow("case kept") << "gAMES" << "gAMES";
    // The default category's name in any language is no category of the entry's own.
    QTest::newRow("default name stored") << "miscellaneous" << "Miscellaneous";
    // Though the language is English, the German default name, in any letter case, still maps to
    // the current default.
    QTest::newRow("German default name stored") << "Verschiedenes" << "Miscellaneous";
    QTest::newRow("German default name in capitals") << "VERSCHIEDENES" << "Miscellaneous";
    // The whole name is compared, so a name that starts with the default one is a category of its
    // own.
    QTest::newRow("longer than the default name") << "Miscellaneous games"
                                                  << "Miscellaneous games";
    // A blank is not trimmed, so it is a name and not the default.
    QTest::newRow("blank is a name") << " " << " ";
}

void TestCategoryTabs::entryCategory()
{
    QFETCH(QString, stored);
    QFETCH(QString, category);
    QCOMPARE(TCategoryTabs::CategoryOf(*Entry(stored)), category);
}

void TestCategoryTabs::belongsTo_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<bool>("belongs");
    QTest::newRow("own tab") << "Games" << "Games" << true;
    QTest::newRow("own tab in another case") << "Games" << "gAMES" << true;
    QTest::newRow("other tab") << "Games" << "Tools" << false;
    // A stored name that only begins the tab name does not belong.
    QTest::newRow("prefix is not enough") << "Game" << "Games" << false;
    // An empty category belongs on the default tab, in any letter case, and on no other.
    QTest::newRow("none on the default tab") << "" << "Miscellaneous" << true;
    QTest::newRow("none on the default tab in capitals") << "" << "MISCELLANEOUS" << true;
    QTest::newRow("none on another tab") << "" << "Games" << false;
    QTest::newRow("default name stored") << "Miscellaneous" << "miscellaneous" << true;
    QTest::newRow("German default name stored") << "Verschiedenes" << "Miscellaneous" << true;
    QTest::newRow("German default name, another tab") << "Verschiedenes" << "Games" << false;
    // An entry with its own category is not shown on the default tab.
    QTest::newRow("own on the default tab") << "Games" << "Miscellaneous" << false;
}

void TestCategoryTabs::belongsTo()
{
    QFETCH(QString, stored);
    QFETCH(QString, tab);
    QFETCH(bool, belongs);
    QCOMPARE(TCategoryTabs::BelongsTo(*Entry(stored), tab), belongs);
}

void TestCategoryTabs::renaming()
{
    TCategoryTabs tabs;
    AddAll(tabs, {"Games", "Tools", "Tools"});
    // The old name matches ignoring case; Rename returns the tab's index, 1, and the tab's count
    // of 2 goes with it.
    QCOMPARE(tabs.Rename(QStringLiteral("TOOLS"), QStringLiteral("Utilities")), 1);
    QCOMPARE(tabs.Names(), QStringList({"Games", "Utilities"}));
    QCOMPARE(Counts(tabs), QList<int>({1, 2}));
    // The old name is gone, the new one finds the tab and keeps counting.
    QCOMPARE(tabs.IndexOf(QStringLiteral("Tools")), -1);
    // Another spelling finds the renamed tab and raises its count from 2 to 3.
    QCOMPARE(tabs.Add(QStringLiteral("utilities")).Index, 1);
    QCOMPARE(tabs.EntryCount(1), 3);
    // An unknown old name returns -1 and changes nothing.
    QCOMPARE(tabs.Rename(QStringLiteral("Nothing"), QStringLiteral("Else")), -1);
    QCOMPARE(tabs.Names(), QStringList({"Games", "Utilities"}));
}

void TestCategoryTabs::defaultCategoryFollowsLanguage()
{
    TCategoryTabs tabs;
    const auto plain = Entry(QString());
    const auto tool = Entry(QStringLiteral("Tools"));
    // Both plain entries map to the default, giving the tab Miscellaneous with two entries and
    // Tools with one.
    AddAll(tabs, {TCategoryTabs::CategoryOf(*plain), TCategoryTabs::CategoryOf(*tool),
                  TCategoryTabs::CategoryOf(*plain)});
    QCOMPARE(tabs.Names(), QStringList({"Miscellaneous", "Tools"}));

    // The window renames the default tab when the language changes.
    const QString oldDefault = TCategoryTabs::DefaultCategory();
    ChangeLanguage(QStringLiteral("de"));
    QCOMPARE(TCategoryTabs::DefaultCategory(), QStringLiteral("Verschiedenes"));
    QCOMPARE(TCategoryTabs::CategoryOf(*plain), QStringLiteral("Verschiedenes"));
    // Returns the default tab's index, 0; the tab keeps its place and its counts.
    QCOMPARE(tabs.Rename(oldDefault, TCategoryTabs::DefaultCategory()), 0);
    QCOMPARE(tabs.Names(), QStringList({"Verschiedenes", "Tools"}));
    QCOMPARE(Counts(tabs), QList<int>({2, 1}));
    QVERIFY(TCategoryTabs::BelongsTo(*plain, tabs.Name(0)));
    QVERIFY(!TCategoryTabs::BelongsTo(*tool, tabs.Name(0)));
    // An entry stored with the English name stays on the default tab in German.
    const auto stored = Entry(QStringLiteral("Miscellaneous"));
    QCOMPARE(TCategoryTabs::CategoryOf(*stored), QStringLiteral("Verschiedenes"));
    QVERIFY(TCategoryTabs::BelongsTo(*stored, tabs.Name(0)));
    // Entries without a category still count on the renamed tab.
    QCOMPARE(tabs.Remove(TCategoryTabs::CategoryOf(*plain)), -1);
    // The first call took the count from 2 to 1 and returned -1; this one empties the tab and
    // returns 0.
    QCOMPARE(tabs.Remove(TCategoryTabs::CategoryOf(*plain)), 0);
    QCOMPARE(tabs.Names(), QStringList({"Tools"}));

    // Tests run after this one expect the English default name again.
    ChangeLanguage(QStringLiteral("en"));
    QCOMPARE(TCategoryTabs::DefaultCategory(), QStringLiteral("Miscellaneous"));
}

void TestCategoryTabs::outOfRange()
{
    TCategoryTabs tabs;
    // With no tabs, Name gives a null string, EntryCount 0 and IndexOf -1.
    QCOMPARE(tabs.Name(0), QString());
    QCOMPARE(tabs.EntryCount(0), 0);
    QCOMPARE(tabs.IndexOf(QString()), -1);
    AddAll(tabs, {"Games"});
    // An index below zero, just past the last tab or far past it gives the same empty answers.
    for (int index : {-1, 1, 100}) {
        QCOMPARE(tabs.Name(index), QString());
        QCOMPARE(tabs.EntryCount(index), 0);
    }
}

void TestCategoryTabs::caption_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("caption");
    QTest::newRow("plain") << "Games" << "Games";
    QTest::newRow("empty") << "" << "";
    // Each ampersand is doubled, since Qt labels show a doubled ampersand as a literal one and not
    // as a shortcut mark.
    QTest::newRow("one") << "Tom & Jerry" << "Tom && Jerry";
    QTest::newRow("leading and trailing") << "&Games&" << "&&Games&&";
    // A pair that is already doubled is not recognised, so both ampersands are doubled again,
    // making four.
    QTest::newRow("already doubled") << "A&&B" << "A&&&&B";
}

void TestCategoryTabs::caption()
{
    QFETCH(QString, category);
    QFETCH(QString, caption);
    QCOMPARE(TCategoryTabs::Caption(category), caption);
}

// Runs on a QCoreApplication, without a window.
QTEST_GUILESS_MAIN(TestCategoryTabs)
#include "tst_categorytabs.moc"
