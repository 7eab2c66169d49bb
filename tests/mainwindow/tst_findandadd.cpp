// Finding and adding games in the real main window, offscreen: search as you type with its
// keys and tab counts, sorting and its keeping, dropping folders and files on the window,
// importing a folder of games, and opening an entry's folder.
#include "catalogue/CatalogueFile.h"
#include "dialogs/ImportFolderDlg.h"
#include "mainwindow/AppListFilter.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TarvikMain.h"

#include "ModalHelper.h"
#include "CatalogueWindows.h"
#include "TestEnv.h"
#include "WindowTests.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace TestEnv;

namespace {

// One entry for WriteCatalogue. Description defaults to empty, so an entry can be written with
// only a name and a category.
struct TEntry {
    QString Name;
    QString Category;
    QString Description = {};
};

// A catalogue in a folder whose path holds no letters a search looks for (the folder is
// searched too), a stand-in "dosbox" that records its arguments, and the program's windows.
class TFixture {
public:
    TFixture()
    {
        // The counter keeps the fixtures of one run apart and the process id keeps concurrent runs
        // apart. Root ends in a slash, so the other paths are appended to it directly.
        static int count = 0;
        Root = QDir::tempPath() + QStringLiteral("/q%1_%2/").arg(QCoreApplication::applicationPid()).arg(++count);
        // A leftover folder with the same name is cleared before the folder is made afresh.
        QDir(Root).removeRecursively();
        QVERIFY(QDir().mkpath(Root));
        Ini = Root + QStringLiteral("catalogue.ini");
        DosBoxDir = Root + QStringLiteral("dosbox/");
        ArgsFile = DosBoxDir + QStringLiteral("args.txt");
        ConfFile = Root + QStringLiteral("dosbox.conf");
        // The recorder is placed where the catalogue expects the DOSBox program, and its arguments
        // land in ArgsFile, which the tests read to see what was run.
        MakeRecorder(DosBoxDir + QStringLiteral("dosbox"), ArgsFile);
        QVERIFY(WriteFile(ConfFile, "[sdl]\nfullscreen=false\n[dosbox]\nmemsize=16\n"));
    }
    ~TFixture()
    {
        // The windows are destroyed first; only then is the folder they were opened on removed.
        Windows.reset();
        QDir(Root).removeRecursively();
    }

    // Writes a fresh catalogue file. Entry i gets the folder Root + "i/" and the program "i.EXE",
    // so the third entry runs from Root + "2/", as searchKeys checks. lastApp names the entry
    // selected when the windows open.
    void WriteCatalogue(const std::vector<TEntry>& entries, const QString& lastApp = {})
    {
        TCatalogue catalogue;
        catalogue.Folders.IniName = Ini;
        catalogue.BasicSettings.DosBoxPath = DosBoxDir;
        catalogue.BasicSettings.ConfFile = ConfFile;
        catalogue.BasicSettings.RootPath = Root;
        catalogue.BasicSettings.Codepage = 437;
        catalogue.CurApp = lastApp;
        // Placement carries view settings that a test sets before writing, such as ViewStyle.
        catalogue.Placement = Placement;
        for (size_t i = 0; i < entries.size(); ++i) {
            auto app = std::make_unique<TDosBoxApp>(ConfFile, 437);
            app->AppName = entries[i].Name;
            app->Category = entries[i].Category;
            app->Description = entries[i].Description;
            app->AppPath = Root + QStringLiteral("%1/").arg(i);
            app->AppFile = QStringLiteral("%1.EXE").arg(i);
            app->MountCd = false;
            // The program file is created so that each entry points at an existing file.
            WriteFile(app->AppPath + app->AppFile, "MZ");
            catalogue.Add(std::move(app));
        }
        SaveSettings(catalogue);
    }

    TfrmMain* Open()
    {
        // Assigning replaces and so destroys any windows opened before. Main points into Windows
        // and is valid only until the next Open or the end of the fixture.
        Windows = OpenCatalogueWindows(Ini);
        Main = Windows->frmMain.get();
        return Main;
    }

    // Catalogues read back live until the fixture ends.
    const TCatalogue& ReadBack() const
    {
        // Each read is kept in Read. Because the vector holds pointers, references returned
        // earlier stay valid when later reads make the vector grow.
        Read.push_back(ReadCatalogue(Ini));
        return *Read.back();
    }
    mutable std::vector<std::unique_ptr<TCatalogue>> Read;

    // The names in the order the current view shows them.
    QStringList Shown() const
    {
        QStringList names;
        // Reads the current view's own model, so both sorting and the search filter show in the
        // result. Only the current tab's rows appear, as the tests below rely on.
        const QAbstractItemModel* model = Ui(Main).lvApps->CurrentView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }

    QStringList TabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < Ui(Main).tcCats->count(); ++i)
            texts << Ui(Main).tcCats->tabText(i);
        return texts;
    }

    QString Selected() const
    {
        // GetCurrentIndex indexes Apps() and is -1 when nothing is selected, which gives an empty
        // name.
        const int index = Main->GetCurrentIndex();
        return index < 0 ? QString() : Main->Apps()[size_t(index)]->AppName;
    }

    QString Root;
    QString Ini;
    QString DosBoxDir;
    QString ArgsFile;
    QString ConfFile;
    TWindowPlacement Placement;
    std::unique_ptr<TProgramWindows> Windows;
    TfrmMain* Main = nullptr;
};

// Drops local files on the window as a file manager does.
bool Drop(QWidget* window, const QStringList& paths)
{
    // data must outlive both events, which only point to it.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint pos = window->rect().center();
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    // As in a real drag, the drop is sent only if the window accepted the entering drag; false
    // tells the test that the window refused it.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

template <class T>
T* Find(QWidget* window, const char* name)
{
    return Child<T>(window, name);
}

} // namespace

class TestFindAndAdd : public QObject {
    Q_OBJECT
private slots:
    void searchAsYouType();
    void searchKeys();
    void searchWithoutMatchGivesBackTheEntry_data();
    void searchWithoutMatchGivesBackTheEntry();
    void searchBeforeTheFirstEntry();
    void sortingIsKept();
    void dropGameFolder();
    void dropSomethingElse_data();
    void dropSomethingElse();
    void importFolder();
    void openFolder();
};

void TestFindAndAdd::searchAsYouType()
{
    TFixture fx;
    fx.WriteCatalogue({{"Doom", "Action", "Demons on Mars"},
                       {"Duke Nukem", "Action"},
                       {"Monkey Island", "Adventure", "Pirates"},
                       {"Café Noir", "Adventure"},
                       {"Lemmings", ""}},
                      QStringLiteral("Doom"));
    TfrmMain* main = fx.Open();
    // An entry with an empty category is shown on a Miscellaneous tab, after the named tabs.
    QCOMPARE(fx.TabTexts(), QStringList({"Action", "Adventure", "Miscellaneous"}));

    // Typed without the accent: the current tab has no match and gives way to the one that has.
    QTest::keyClicks(Ui(main).edSearch, QStringLiteral("CAFE"));
    // Doom on Action was selected, but "CAFE" matches only Café Noir, ignoring case and accent, so
    // the view moves to Adventure (index 1) and selects that entry.
    QCOMPARE(Ui(main).tcCats->currentIndex(), 1);
    QCOMPARE(fx.Shown(), QStringList{"Café Noir"});
    QCOMPARE(fx.Selected(), QStringLiteral("Café Noir"));
    // While a search runs, each tab shows its match count in brackets, and tabs with no match are
    // drawn in the disabled text colour.
    QCOMPARE(fx.TabTexts(), QStringList({"Action (0)", "Adventure (1)", "Miscellaneous (0)"}));
    const QColor dimmed = main->palette().color(QPalette::Disabled, QPalette::WindowText);
    QCOMPARE(Ui(main).tcCats->tabTextColor(0), dimmed);
    QVERIFY(Ui(main).tcCats->tabTextColor(1) != dimmed);

    // The description and the category are searched as well; a tab with matches stays.
    Ui(main).edSearch->setText(QStringLiteral("mon"));
    // "mon" is found in Doom's description "Demons on Mars", which gives Action a count of 1. The
    // current tab still has a match, so it stays.
    QCOMPARE(Ui(main).tcCats->currentIndex(), 1);
    QCOMPARE(fx.Shown(), QStringList{"Monkey Island"});
    QCOMPARE(fx.TabTexts(), QStringList({"Action (1)", "Adventure (1)", "Miscellaneous (0)"}));
    Ui(main).tcCats->setCurrentIndex(0);
    QCOMPARE(fx.Shown(), QStringList{"Doom"});
    // "adventure" matches by category: both Adventure entries count, though neither name contains
    // the word.
    Ui(main).edSearch->setText(QStringLiteral("adventure"));
    QCOMPARE(fx.TabTexts(), QStringList({"Action (0)", "Adventure (2)", "Miscellaneous (0)"}));
    QCOMPARE(fx.Shown(), QStringList({"Monkey Island", "Café Noir"}));

    // No match anywhere: the tab stays, empty, and no command works on a hidden entry.
    Ui(main).edSearch->setText(QStringLiteral("zzz"));
    // When the current tab has no match left, nothing is selected, so the actions on the current
    // entry are disabled.
    QVERIFY(fx.Shown().isEmpty());
    QCOMPARE(main->GetCurrentIndex(), -1);
    QVERIFY(!Ui(main).actRun->isEnabled());

    // A change of the catalogue while searching counts again.
    Ui(main).edSearch->setText(QStringLiteral("lemm"));
    // Lemmings has no category, so the search moves to Miscellaneous, index 2.
    QCOMPARE(Ui(main).tcCats->currentIndex(), 2);
    {
        // As everywhere in this file, the dialog handler is created before the action that opens
        // the dialog. This handler fills in the dialog and confirms it.
        TNextModal edit([](QWidget* window) {
            Find<QLineEdit>(window, "edAppName")->setText(QStringLiteral("Lemmings 2"));
            Find<QComboBox>(window, "cbCategory")->setEditText(QStringLiteral("Adventure"));
            Find<QPushButton>(window, "btbOK")->click();
        });
        Ui(main).actEditProgram->trigger();
        QVERIFY(edit.wait());
    }
    // Moving the only Miscellaneous entry to Adventure removes that tab. The renamed entry still
    // matches "lemm" and is counted on Adventure.
    QCOMPARE(fx.TabTexts(), QStringList({"Action (0)", "Adventure (1)"}));
    QCOMPARE(fx.Shown(), QStringList{"Lemmings 2"});

    // The search ends: every entry is back, the tabs show their names only.
    Ui(main).edSearch->clear();
    // Clearing the box ends the search, so the counts disappear.
    QCOMPARE(fx.TabTexts(), QStringList({"Action", "Adventure"}));
    // An invalid QColor means the tab's colour is reset rather than dimmed.
    QCOMPARE(Ui(main).tcCats->tabTextColor(0), QColor());
    // All three adventure entries now share the tab in catalogue order, and the selection stays on
    // the entry found during the search.
    QCOMPARE(fx.Shown(), QStringList({"Monkey Island", "Café Noir", "Lemmings 2"}));
    QCOMPARE(fx.Selected(), QStringLiteral("Lemmings 2"));
}

void TestFindAndAdd::searchKeys()
{
    TFixture fx;
    fx.Placement.ViewStyle = TAppListView::vsReport;
    fx.WriteCatalogue({{"Monkey Island", ""}, {"Doom", ""}, {"Monkey Island 2", ""},
                       {"Lemmings", ""}},
                      QStringLiteral("Doom"));
    TfrmMain* main = fx.Open();
    // The test checks focus moves, which need an active window.
    QVERIFY(QTest::qWaitForWindowActive(main));
    QWidget* list = Ui(main).lvApps->CurrentView();

    // Ctrl+F and "/" bring the focus to the search box; there "/" is text.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_Slash)}) {
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        // The key goes to the list, not to the box. The box must take the focus and stay empty, so
        // the key itself is not typed into it.
        QTest::keySequence(list, keys);
        QTRY_VERIFY(Ui(main).edSearch->hasFocus());
        QCOMPARE(Ui(main).edSearch->text(), QString());
    }
    QTest::keyClicks(Ui(main).edSearch, QStringLiteral("/"));
    QCOMPARE(Ui(main).edSearch->text(), QStringLiteral("/"));
    Ui(main).edSearch->clear();

    // Up and Down move through the matches while the box keeps the focus.
    QTest::keyClicks(Ui(main).edSearch, QStringLiteral("monk"));
    QCOMPARE(fx.Shown(), QStringList({"Monkey Island", "Monkey Island 2"}));
    QCOMPARE(fx.Selected(), QStringLiteral("Monkey Island"));
    // Down from the first match selects the second one, and Up goes back.
    QTest::keyClick(Ui(main).edSearch, Qt::Key_Down);
    QCOMPARE(fx.Selected(), QStringLiteral("Monkey Island 2"));
    QTest::keyClick(Ui(main).edSearch, Qt::Key_Up);
    QCOMPARE(fx.Selected(), QStringLiteral("Monkey Island"));
    QTest::keyClick(Ui(main).edSearch, Qt::Key_Down);
    QVERIFY(Ui(main).edSearch->hasFocus());

    // Delete edits the search text and removes no entry.
    QTest::keyClick(Ui(main).edSearch, Qt::Key_Home);
    // Home and then Delete remove the first letter, so "monk" becomes "onk". That still matches
    // both entries, and the selection stays on Monkey Island 2 from the last Down.
    QTest::keyClick(Ui(main).edSearch, Qt::Key_Delete);
    QCOMPARE(Ui(main).edSearch->text(), QStringLiteral("onk"));
    QCOMPARE(main->Apps().size(), size_t(4));

    // Enter runs the selected match.
    QTest::keyClick(Ui(main).edSearch, Qt::Key_Return);
    // Monkey Island 2 is entry 2, so its folder is Root + "2/" and the recorded arguments must
    // name tarvik.conf there. QTRY waits because the recorder runs as a separate process.
    QTRY_VERIFY2(ReadFile(fx.ArgsFile).contains(QString(fx.Root + "2/tarvik.conf").toUtf8()),
                 ReadFile(fx.ArgsFile).constData());

    // Escape ends the search and returns to the list, the match still selected.
    QTest::keyClick(Ui(main).edSearch, Qt::Key_Escape);
    // Escape both empties the box and moves the focus back to the list.
    QCOMPARE(Ui(main).edSearch->text(), QString());
    QTRY_VERIFY(Ui(main).lvApps->CurrentView()->hasFocus());
    // All four entries share the Miscellaneous tab, so ending the search shows them all again.
    QCOMPARE(fx.Shown().size(), 4);
    QCOMPARE(fx.Selected(), QStringLiteral("Monkey Island 2"));
}

void TestFindAndAdd::searchWithoutMatchGivesBackTheEntry_data()
{
    QTest::addColumn<QStringList>("typed"); // one after the other
    QTest::newRow("no match at once") << QStringList{"xxx"};
    // The first text finds an entry on another tab, the second none.
    QTest::newRow("match, then none") << QStringList{"doo", "dooq"};
}

// Escape after a search that finds nothing selects and shows the entry selected before it, on
// its tab, and Enter runs it.
void TestFindAndAdd::searchWithoutMatchGivesBackTheEntry()
{
    QFETCH(QStringList, typed);
    TFixture fx;
    fx.Placement.ViewStyle = TAppListView::vsReport;
    // Far down its tab, so that it has to be scrolled to.
    std::vector<TEntry> entries{{"Doom", "Action"}};
    // Doom is entry 0 on Action and Level 1 to Level 60 are entries 1 to 60, so Zork is entry 61
    // and the last of 61 rows on Adventure.
    for (int i = 1; i <= 60; ++i)
        entries.push_back({QStringLiteral("Level %1").arg(i), "Adventure"});
    entries.push_back({"Zork", "Adventure"});
    fx.WriteCatalogue(entries, QStringLiteral("Zork"));
    TfrmMain* main = fx.Open();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QCOMPARE(fx.Selected(), QStringLiteral("Zork"));
    // actFind puts the focus in the search box before typing starts.
    Ui(main).actFind->trigger();
    for (const QString& text : typed) {
        // selectAll makes each typed text replace the previous one rather than extend it: "doo"
        // and then "dooq", not "doodooq".
        Ui(main).edSearch->selectAll();
        QTest::keyClicks(Ui(main).edSearch, text);
    }
    QVERIFY(fx.Shown().isEmpty());
    // With no match, nothing is selected; this is the state that Escape must undo.
    QCOMPARE(main->GetCurrentIndex(), -1);

    QTest::keyClick(Ui(main).edSearch, Qt::Key_Escape);
    QCOMPARE(fx.Selected(), QStringLiteral("Zork"));
    // Tab 1 is Adventure, Zork's tab, even in the row where "doo" first moved the view to Action.
    QCOMPARE(Ui(main).tcCats->currentIndex(), 1);
    QAbstractItemView* list = Ui(main).lvApps->CurrentView();
    QTRY_VERIFY(list->hasFocus());
    const QModelIndex shown = list->selectionModel()->selectedIndexes().value(0);
    QCOMPARE(shown.data().toString(), QStringLiteral("Zork"));
    // The entry must be scrolled into view, not only selected.
    QVERIFY(list->viewport()->rect().contains(list->visualRect(shown)));
    QVERIFY(Ui(main).actRun->isEnabled());
    QTest::keyClick(list, Qt::Key_Return);
    // Zork is entry 61, so its arguments name Root + "61/".
    QTRY_VERIFY2(ReadFile(fx.ArgsFile).contains(QString(fx.Root + "61/tarvik.conf").toUtf8()),
                 ReadFile(fx.ArgsFile).constData());
}

void TestFindAndAdd::searchBeforeTheFirstEntry()
{
    TFixture fx;
    fx.WriteCatalogue({});
    TfrmMain* main = fx.Open();
    // The search is set while the catalogue is still empty, before any tab holds an entry.
    Ui(main).edSearch->setText(QStringLiteral("xcom"));
    // An entry added while a search is typed is counted and shown when it matches.
    for (const char* name : {"Xcom", "Doom"}) {
        TNextModal add([name](QWidget* window) {
            Find<QLineEdit>(window, "edAppName")->setText(QLatin1String(name));
            Find<QLineEdit>(window, "edExeFile")->setText(QStringLiteral("GAME.EXE"));
            Find<QPushButton>(window, "btbOK")->click();
        });
        Ui(main).actNewProgram->trigger();
        QVERIFY(add.wait());
    }
    // Both new entries have no category and land on Miscellaneous. Only Xcom matches "xcom",
    // ignoring case, so the count is 1 and Doom stays hidden.
    QCOMPARE(fx.TabTexts(), QStringList{"Miscellaneous (1)"});
    QCOMPARE(fx.Shown(), QStringList{"Xcom"});
}

void TestFindAndAdd::sortingIsKept()
{
    TFixture fx;
    fx.Placement.ViewStyle = TAppListView::vsReport;
    // The descriptions b, c, a, b make Game 10 and Zork tie in the description sort.
    fx.WriteCatalogue({{"Game 10", "", "b"}, {"alpha", "", "c"}, {"Game 9", "", "a"},
                       {"Zork", "", "b"}});
    TfrmMain* main = fx.Open();
    const QStringList catalogue{"Game 10", "alpha", "Game 9", "Zork"};
    QCOMPARE(fx.Shown(), catalogue);
    // Catalogue order is the order in force at the start.
    QVERIFY(Ui(main).actCatalogueOrder->isChecked());

    auto* view = qobject_cast<QTreeView*>(Ui(main).lvApps->CurrentView());
    QVERIFY(view);
    QHeaderView* header = view->header();
    // header is captured by reference, so assigning it later makes the same lambda click the
    // header of the reopened window. Each click lands 4 pixels inside the section's left edge, at
    // half the header's height.
    const auto clickColumn = [&header](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
    };
    struct TStep {
        const char* What;
        std::function<void()> Act;
        QStringList Shown;
        bool ByName;
        bool Catalogue;
    };
    const TStep steps[] = {
        // Letter case ignored, numbers by value.
        {"name header", [&] { clickColumn(0); }, {"alpha", "Game 9", "Game 10", "Zork"}, true, false},
        {"name header again", [&] { clickColumn(0); }, {"Zork", "Game 10", "Game 9", "alpha"}, true, false},
        // Equal descriptions keep their catalogue order.
        {"description header", [&] { clickColumn(6); }, {"Game 9", "Game 10", "Zork", "alpha"}, false, false},
        {"catalogue order", [&] { Ui(main).actCatalogueOrder->trigger(); }, catalogue, false, true},
        {"sort by name", [&] { Ui(main).actSortByName->trigger(); }, {"alpha", "Game 9", "Game 10", "Zork"}, true, false},
    };
    // Each sort action is checked only while its own order is in force. Sorting by any other
    // header, as with the description, leaves both unchecked. In that step, a, b, b, c give Game
    // 9, then Game 10 and Zork in catalogue order, then alpha; the descending name order before it
    // does not decide the tie.
    for (const TStep& step : steps) {
        step.Act();
        QVERIFY2(fx.Shown() == step.Shown, qPrintable(QString::fromLatin1(step.What) + ": " + fx.Shown().join(", ")));
        QCOMPARE(Ui(main).actSortByName->isChecked(), step.ByName);
        QCOMPARE(Ui(main).actCatalogueOrder->isChecked(), step.Catalogue);
    }
    // Searching keeps the order; the selection follows the entry, not the row.
    Ui(main).lvApps->SelectRow(3); // Zork in catalogue order
    QCOMPARE(fx.Selected(), QStringLiteral("Zork"));
    // "game" keeps two entries and still shows them in name order, Game 9 before Game 10.
    Ui(main).edSearch->setText(QStringLiteral("game"));
    QCOMPARE(fx.Shown(), QStringList({"Game 9", "Game 10"}));
    Ui(main).edSearch->clear();

    // The order is kept across starts; the file keeps the catalogue's own order.
    QVERIFY(main->close());
    const TCatalogue& saved = fx.ReadBack();
    QStringList names;
    for (const auto& app : saved.Apps())
        names << app->AppName;
    // Entries are saved in catalogue order whatever the view shows, and the sort is stored
    // separately: column 0, ascending.
    QCOMPARE(names, catalogue);
    QCOMPARE(saved.Placement.SortColumn, 0);
    QVERIFY(!saved.Placement.SortDescending);
    main = fx.Open();
    QCOMPARE(fx.Shown(), QStringList({"alpha", "Game 9", "Game 10", "Zork"}));
    QVERIFY(Ui(main).actSortByName->isChecked());
    view = qobject_cast<QTreeView*>(Ui(main).lvApps->CurrentView());
    QCOMPARE(view->header()->sortIndicatorSection(), 0);
    // A descending order by another column comes back as well.
    header = view->header();
    // The reopened window has a new view, so header was pointed at it above for clickColumn.
    // Starting from name order, the first click on column 6 sorts ascending and the second
    // descending: c (alpha), then b (Game 10 and Zork, still in catalogue order), then a (Game 9).
    clickColumn(6);
    clickColumn(6);
    QCOMPARE(fx.Shown(), QStringList({"alpha", "Game 10", "Zork", "Game 9"}));
    QVERIFY(main->close());
    // The saved column is 6, and reopening restores the descending order with neither sort action
    // checked.
    QCOMPARE(fx.ReadBack().Placement.SortColumn, 6);
    main = fx.Open();
    QCOMPARE(fx.Shown(), QStringList({"alpha", "Game 10", "Zork", "Game 9"}));
    QVERIFY(!Ui(main).actSortByName->isChecked() && !Ui(main).actCatalogueOrder->isChecked());
}

void TestFindAndAdd::dropGameFolder()
{
    TFixture fx;
    fx.WriteCatalogue({{"Doom", "Action"}});
    const QString game = fx.Root + QStringLiteral("games/space_quest_3/");
    // The folder holds two programs, a disc image and a text file, and the dialog must pick
    // SQ3.EXE over INSTALL.EXE.
    for (const char* file : {"SQ3.EXE", "INSTALL.EXE", "SQ3.ISO", "MANUAL.TXT"})
        QVERIFY(WriteFile(game + QLatin1String(file), "x"));
    TfrmMain* main = fx.Open();

    // The entry dialog opens filled in; the entry is added when the user confirms it.
    TNextModal check([&](QWidget* window) {
        QCOMPARE(window->objectName(), QStringLiteral("AppSettingsDialog"));
        // The name is made from the folder name space_quest_3.
        QCOMPARE(Find<QLineEdit>(window, "edAppName")->text(), QStringLiteral("Space Quest 3"));
        QCOMPARE(Find<QLineEdit>(window, "edAppPath")->text(), game);
        QCOMPARE(Find<QLineEdit>(window, "edExeFile")->text(), QStringLiteral("SQ3.EXE"));
        // The image and manual fields hold full paths, while the program field holds only the file
        // name.
        QCOMPARE(Find<QLineEdit>(window, "edIsoFile")->text(), game + QStringLiteral("SQ3.ISO"));
        QCOMPARE(Find<QLineEdit>(window, "edManFile")->text(), game + QStringLiteral("MANUAL.TXT"));
        // Dropped on the tab of a category: the entry joins it.
        QCOMPARE(Find<QComboBox>(window, "cbCategory")->currentText(), QStringLiteral("Action"));
        SaveShot(window, QStringLiteral("dropped-folder"));
        Find<QPushButton>(window, "btbOK")->click();
    });
    // Drop returns true only if the window accepted both events.
    QVERIFY(Drop(main, {game}));
    QVERIFY(check.wait());
    // The confirmed entry is already in the file, after Doom, at index 1.
    const TCatalogue& saved = fx.ReadBack();
    QCOMPARE(saved.Apps().size(), size_t(2));
    const TDosBoxApp& app = *saved.Apps()[1];
    QCOMPARE(app.AppName, QStringLiteral("Space Quest 3"));
    QCOMPARE(app.AppPath, game);
    QCOMPARE(app.AppFile, QStringLiteral("SQ3.EXE"));
    // CdPath is compared after trimming, so blanks around the stored value are not part of the
    // check.
    QCOMPARE(app.CdPath.trimmed(), game + QStringLiteral("SQ3.ISO"));
    // Because an image was found, the entry mounts it.
    QVERIFY(app.MountCd);
    QCOMPARE(fx.Selected(), QStringLiteral("Space Quest 3"));

    // Cancelled: nothing is added.
    TNextModal cancel([](QWidget* window) {
        QCOMPARE(window->objectName(), QStringLiteral("AppSettingsDialog"));
        PressKey(window, Qt::Key_Escape);
    });
    // Dropping a single program file also opens the entry dialog.
    QVERIFY(Drop(main, {game + QStringLiteral("SQ3.EXE")}));
    QVERIFY(cancel.wait());
    QCOMPARE(main->Apps().size(), size_t(2));

    // Remote files are not taken at all.
    QMimeData data;
    // An https link is not a local file, so the window refuses the drag when it enters.
    data.setUrls({QUrl(QStringLiteral("https://example.org/game.zip"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main, &enter);
    QVERIFY(!enter.isAccepted());
}

void TestFindAndAdd::dropSomethingElse_data()
{
    QTest::addColumn<QStringList>("files");   // made below the fixture's folder
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QString>("message");     // a part of what the user is told
    QTest::newRow("text file") << QStringList{"x/read.txt"} << QStringList{"x/read.txt"}
                               << "What was dropped is none of these.";
    // Folder x holds only read.txt, so it contains no program.
    QTest::newRow("folder without a program") << QStringList{"x/read.txt"} << QStringList{"x"}
                                              << "holds no DOS program";
    QTest::newRow("two folders") << QStringList{"a/A.EXE", "b/B.EXE"} << QStringList{"a", "b"}
                                 << "Drop one game folder at a time.";
}

void TestFindAndAdd::dropSomethingElse()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, dropped);
    QFETCH(QString, message);
    TFixture fx;
    fx.WriteCatalogue({{"Doom", ""}});
    for (const QString& file : files)
        QVERIFY(WriteFile(fx.Root + file, "x"));
    QStringList paths;
    for (const QString& path : dropped)
        paths << fx.Root + path;
    TfrmMain* main = fx.Open();
    // The catalogue file is read before the drop, to prove that the error leaves it unchanged byte
    // for byte.
    const QByteArray before = ReadFile(fx.Ini);
    TNextModal error([&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        QVERIFY(box);
        // Only the part of the text given in the row is checked.
        QVERIFY2(box->text().contains(message), qPrintable(box->text()));
        ClickButton(window, QMessageBox::Ok);
    });
    QVERIFY(Drop(main, paths));
    QVERIFY(error.wait());
    QCOMPARE(main->Apps().size(), size_t(1));
    QCOMPARE(ReadFile(fx.Ini), before);
}

void TestFindAndAdd::importFolder()
{
    TFixture fx;
    const QString games = fx.Root + QStringLiteral("games/");
    // pictures holds no program and must be left out. doom holds two programs, and DOOM.EXE must
    // be chosen.
    for (const char* file : {"doom/DOOM.EXE", "doom/SETUP.EXE", "monkey_island/MONKEY.EXE",
                             "monkey_island/MONKEY.ISO", "monkey_island/manual.pdf",
                             "pictures/a.png", "zork/ZORK.COM"})
        QVERIFY(WriteFile(games + QLatin1String(file), "x"));
    // WriteCatalogue gives each entry a folder directly under Root, so only the change below ties
    // an entry to a folder under games.
    fx.WriteCatalogue({{"Zork", "Classics"}, {"Doom", "Action"}});
    // The first entry's folder is the zork folder: it is catalogued already.
    {
        auto catalogue = ReadCatalogue(fx.Ini);
        // Doom's entry stays in Root + "1/", so games/doom counts as new and is ticked.
        catalogue->Change(0, [&](TDosBoxApp& app) { app.AppPath = games + QStringLiteral("zork/"); });
        SaveSettings(*catalogue);
    }
    TfrmMain* main = fx.Open();
    TNextModal import([&](QWidget* window) {
        auto* dialog = qobject_cast<TImportFolderDialog*>(window);
        QVERIFY(dialog);
        Find<QLineEdit>(window, "edFolder")->setText(games);
        // The rows come after the scan's thread ends: the scan is done when it says so.
        QSignalSpy finished(dialog, &TImportFolderDialog::ScanFinished);
        Find<QPushButton>(window, "btScan")->click();
        QTRY_COMPARE(finished.count(), 1);
        auto* list = Find<QTreeWidget>(window, "twGames");
        QStringList rows;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list->topLevelItem(row);
            // Each row reads name | program | image | manual, with "ticked" appended when checked.
            // Empty columns leave only blanks between the bars.
            rows << item->text(0) + " | " + item->text(1) + " | " + item->text(2) + " | "
                        + item->text(3) + (item->checkState(0) == Qt::Checked ? " | ticked" : "");
        }
        // The folder without a program is left out; the catalogued one is not ticked.
        QCOMPARE(rows, QStringList({"Doom | DOOM.EXE |  |  | ticked",
                                    "Monkey Island | MONKEY.EXE | MONKEY.ISO | manual.pdf | ticked",
                                    "Zork | ZORK.COM |  | "}));
        QVERIFY(Find<QLabel>(window, "lbStatus")->text().contains(QLatin1String(": 1.")));
        SaveShot(window, QStringLiteral("import-folder"));
        // The user renames one, unticks another and picks a category of his own.
        list->topLevelItem(1)->setText(0, QStringLiteral("The Secret of Monkey Island"));
        // Row 1 (Monkey Island) is renamed and row 0 (Doom) is unticked. Zork was never ticked, so
        // only one entry is added.
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        Find<QComboBox>(window, "cbCategory")->setEditText(QStringLiteral("Adventure"));
        Find<QPushButton>(window, "btOK")->click();
    });
    Ui(main).actImportFolder->trigger();
    QVERIFY(import.wait());
    const TCatalogue& saved = fx.ReadBack();
    // The two earlier entries plus Monkey Island make 3, and the new entry is appended at index 2.
    QCOMPARE(saved.Apps().size(), size_t(3));
    const TDosBoxApp& app = *saved.Apps()[2];
    QCOMPARE(app.AppName, QStringLiteral("The Secret of Monkey Island"));
    QCOMPARE(app.Category, QStringLiteral("Adventure"));
    QCOMPARE(app.AppPath, games + QStringLiteral("monkey_island/"));
    QCOMPARE(app.AppFile, QStringLiteral("MONKEY.EXE"));
    QCOMPARE(app.CdPath.trimmed(), games + QStringLiteral("monkey_island/MONKEY.ISO"));
    QCOMPARE(app.ManFile, games + QStringLiteral("monkey_island/manual.pdf"));
    // The view moves to the new category's tab and selects the new entry.
    QCOMPARE(Ui(main).tcCats->tabText(Ui(main).tcCats->currentIndex()), QStringLiteral("Adventure"));
    QCOMPARE(fx.Selected(), QStringLiteral("The Secret of Monkey Island"));

    // A scan can be stopped, and cancelling adds nothing.
    for (int i = 0; i < 300; ++i)
        QVERIFY(WriteFile(games + QStringLiteral("many/g%1/G.EXE").arg(i), "x"));
    // The 300 folders make the scan long enough to be stopped before it ends.
    TNextModal stop([&](QWidget* window) {
        auto* dialog = qobject_cast<TImportFolderDialog*>(window);
        QVERIFY(dialog);
        Find<QLineEdit>(window, "edFolder")->setText(games + QStringLiteral("many"));
        Find<QPushButton>(window, "btScan")->click();
        QSignalSpy finished(dialog, &TImportFolderDialog::ScanFinished);
        Find<QPushButton>(window, "btStop")->click();
        QTRY_COMPARE(finished.count(), 1);
        // Fewer than 300 rows shows that the stop cut the scan short.
        QVERIFY(Find<QTreeWidget>(window, "twGames")->topLevelItemCount() < 300);
        Find<QPushButton>(window, "btCancel")->click();
    });
    Ui(main).actImportFolder->trigger();
    QVERIFY(stop.wait());
    // Cancelling leaves the count at 3.
    QCOMPARE(main->Apps().size(), size_t(3));
}

void TestFindAndAdd::openFolder()
{
    TFixture fx;
    fx.WriteCatalogue({{"Here", ""}, {"Gone", ""}}, QStringLiteral("Here"));
    TfrmMain* main = fx.Open();
    QStringList opened;
    // The hook records the path instead of opening it, and returns true as a successful open
    // would.
    main->OnShellOpen = [&opened](const QString& file) {
        opened << file;
        return true;
    };
    Ui(main).actOpenFolder->trigger();
    // Here is entry 0, so its folder is Root + "0/".
    QCOMPARE(opened, QStringList{fx.Root + QStringLiteral("0/")});

    // Entry 1's folder is deleted before Gone is selected.
    QVERIFY(QDir(fx.Root + QStringLiteral("1")).removeRecursively());
    Ui(main).lvApps->SelectRow(1);
    TNextModal error([&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Folder not found (%1)!").arg(fx.Root + "1/"));
        ClickButton(window, QMessageBox::Ok);
    });
    Ui(main).actOpenFolder->trigger();
    QVERIFY(error.wait());
    // The missing folder is reported to the user and never passed to the hook.
    QCOMPARE(opened.size(), 1);
}

QTEST_MAIN(TestFindAndAdd)
#include "tst_findandadd.moc"
