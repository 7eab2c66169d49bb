// The real main window, offscreen, on catalogue files made here: tabs and list, the current
// entry, the entry commands, the launcher commands, closing and saving, the start-up entry, the
// language switch and the manual windows.
#include "catalogue/CatalogueFile.h"
#include "mainwindow/AppListFilter.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TarvikMain.h"
#include "dosbox/DosBoxInstall.h"
#include "platform/Platform.h"
#include "support/LangUtils.h"
#include "platform/ShellUtils.h"
#include "support/VersionInfo.h"
#include "tools/ShowMemo.h"
#include "tools/WebBrowser.h"

#include "ModalHelper.h"
#include "CatalogueWindows.h"
#include "TestEnv.h"
#include "WindowTests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScrollBar>
#include <QSessionManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>

#include <functional>
#include <memory>
#include <signal.h>

using namespace TestEnv;

namespace {

// Drives the real main window offscreen against catalogue files written into a temporary folder.
// Each test slot builds a TMainFixture, writes entries with WriteCatalogue, opens the windows with
// Open, then acts through actions, keys, mouse events, signals or direct handler calls. Dialogs
// are answered by TNextModal handlers set up before the command that shows them, and wait()
// confirms that the handler ran. Results are read from the window's state and from the file read
// back with ReadBack, so saving is checked through the program's own reader. initTestCase runs
// once first and sets the sandbox home, the data folder and English, and tests that change the
// data folder or language set them back before they end.
const QString BuildData = QStringLiteral(TARVIK_BUILD_DATA_DIR);

// One catalogue entry as the tests describe it, filled by position: name, category, description,
// manual file, auto close, icon file. The defaulted members let a brace list stop after the
// category, so {"Alpha", "Games"} is a plain entry and {"Leave", "", "", "", true} is one that
// sets AutoClose.
struct TEntry {
    QString Name;
    QString Category;
    QString Description = {};
    QString ManFile = {};
    bool AutoClose = false;
    QString IconFile = {};
};

// A catalogue file, the folders of its entries, a stand-in "dosbox" that records its
// arguments, and the program's windows on them.
class TMainFixture {
public:
    // Sets up the folder layout shared by every test; the catalogue file itself is not written
    // here, so a test that never calls WriteCatalogue opens the window without a file.
    TMainFixture()
    {
        QVERIFY(FDir.isValid());
        // Root keeps its trailing slash so that every path below is Root plus a plain name, for
        // example Root + "Second/tarvik.conf" for the run configuration of entry "Second".
        Root = FDir.path() + QLatin1Char('/');
        Ini = Root + QStringLiteral("catalogue.ini");
        DosBoxDir = Root + QStringLiteral("dosbox/");
        // The tests take the existence of ArgsFile as proof that a start happened, and they read
        // its lines as the arguments of that start; tests remove it between starts so that each
        // start can be seen on its own.
        ArgsFile = DosBoxDir + QStringLiteral("args.txt");
        ConfFile = Root + QStringLiteral("dosbox.conf");
        // The third argument is the text the recorder gives back when asked;
        // installationsAskedInBackground expects version "0.74-3" to be read from it.
        MakeRecorder(DosBoxDir + QStringLiteral("dosbox"), ArgsFile, "DOSBox version 0.74-3,");
        // The global DOSBox configuration named in BasicSettings; runThroughLauncher expects its
        // path among the arguments of a start.
        QVERIFY(WriteFile(ConfFile, "[sdl]\nfullscreen=false\n[dosbox]\nmemsize=16\n"));
    }
    ~TMainFixture()
    {
        // The windows are destroyed in the body, before any member, so they go while the temporary
        // folder and the read-back catalogues still exist.
        Windows.reset();
    }

    // Writes the catalogue file with these entries.
    void WriteCatalogue(const std::vector<TEntry>& entries, const QString& lastApp = {})
    {
        // Builds the catalogue in memory and writes it with SaveSettings, the program's own
        // writer, so the file has the layout the window expects to read.
        TCatalogue catalogue;
        catalogue.Folders.IniName = Ini;
        catalogue.BasicSettings.DosBoxPath = DosBoxDir;
        catalogue.BasicSettings.ConfFile = ConfFile;
        catalogue.BasicSettings.RootPath = Root;
        // Code page 437 is set on the catalogue and on each entry below; settingsCommand starts
        // from this value and checks that a change to 850 reaches both.
        catalogue.BasicSettings.Codepage = 437;
        // An empty lastApp stores no current entry, which leaves the choice of the first selection
        // to the window.
        catalogue.CurApp = lastApp;
        // Tests set fields of Placement before this call to start the window with a given
        // position, size or view style.
        catalogue.Placement = Placement;
        for (const TEntry& entry : entries) {
            auto app = std::make_unique<TDosBoxApp>(ConfFile, 437);
            app->AppName = entry.Name;
            app->Category = entry.Category;
            app->Description = entry.Description;
            app->ManFile = entry.ManFile;
            app->AutoClose = entry.AutoClose;
            app->IconFile = entry.IconFile;
            // Each entry's folder is Root plus its name, so two entries with the same name share
            // one folder; "Same" and "same" in tabsAndCurrentEntry differ on a case-sensitive file
            // system.
            app->AppPath = Root + entry.Name + QLatin1Char('/');
            app->AppFile = QStringLiteral("GAME.EXE");
            app->MountCd = false;
            // Writes the program file so that the entry points at a file that exists; the result
            // of WriteFile is not checked here.
            WriteFile(app->AppPath + app->AppFile, "MZ");
            catalogue.Add(std::move(app));
        }
        SaveSettings(catalogue);
    }

    // Creates the windows and shows the main window (its first showing reads the file).
    TfrmMain* Open()
    {
        // Main points into Windows, so after Windows.reset() it must not be used until Open is
        // called again; tests that reopen the window assign the new pointer to their local
        // variable.
        Windows = OpenCatalogueWindows(Ini);
        Main = Windows->frmMain.get();
        return Main;
    }

    // The catalogue file as the program reads it.
    // Catalogues read back live until the fixture ends.
    const TCatalogue& ReadBack() const
    {
        // Each call reads the file anew and keeps the result; the returned reference stays valid
        // after later calls, since the vector moves only the unique_ptr and not the catalogue it
        // owns.
        Read.push_back(ReadCatalogue(Ini));
        return *Read.back();
    }
    // Mutable so that the const ReadBack can append; the catalogues stay alive until the fixture
    // ends.
    mutable std::vector<std::unique_ptr<TCatalogue>> Read;

    // Names of every entry in catalogue order, across every tab, taken from the window's list
    // rather than from the file.
    QStringList Names() const
    {
        QStringList names;
        for (const auto& app : Main->Apps())
            names << app->AppName;
        return names;
    }

    QStringList ShownNames() const
    {
        QStringList names;
        // The current tab's entries in catalogue order, whatever the search hides.
        const TAppListView* list = Ui(Main).lvApps;
        // Row i of the model is taken to be catalogue entry i; a row belongs to the shown tab when
        // its tab name equals the filter's tab ignoring case, so "games" counts under the tab
        // "Games".
        for (int i = 0; i < int(Main->Apps().size()); ++i)
            if (list->Model()->Tab(i).compare(list->Filter()->Tab(), Qt::CaseInsensitive) == 0)
                names << Main->Apps()[size_t(i)]->AppName;
        return names;
    }

    QList<int> TabCounts() const
    {
        QList<int> counts;
        // One count per tab index as the window reports it, in tab order, for example {2, 2, 3}
        // for three tabs.
        for (int i = 0; i < Ui(Main).tcCats->count(); ++i)
            counts << Main->TabCount(i);
        return counts;
    }

    // The current item's caption.
    QString Selected() const
    {
        // With no current entry the index is -1 and the caption is a null string, as in an empty
        // catalogue.
        const int index = Main->GetCurrentIndex();
        return index < 0 ? QString() : Main->Apps()[size_t(index)]->AppName;
    }

    QPoint ItemCenter(int row) const
    {
        // The rectangle is in viewport coordinates, so callers send mouse events to the view's
        // viewport and not to the view.
        QAbstractItemView* view = Ui(Main).lvApps->CurrentView();
        // The row as the view shows it: the list is in catalogue order in these tests.
        return view->visualRect(view->model()->index(row, 0)).center();
    }

    QTemporaryDir FDir;
    QString Root;
    QString Ini;
    QString DosBoxDir;
    QString ArgsFile;
    QString ConfFile;
    TWindowPlacement Placement;
    std::unique_ptr<TProgramWindows> Windows;
    TfrmMain* Main = nullptr;
};

// Finds a named child widget of a dialog; a missing name is reported with the window's object name
// and a null pointer comes back, which the callers use at once.
template <class T>
T* Child(QWidget* window, const char* name)
{
    T* child = window->findChild<T*>(QLatin1String(name));
    if (!child)
        qWarning() << "no" << name << "in" << window->objectName();
    return child;
}

// Answers the entry settings dialog: sets name and category (a null category keeps the one
// shown) and presses OK.
TNextModal::TAction EditEntry(const QString& name, const QString& category)
{
    // The lambda captures by value because it runs later, when the dialog appears, after EditEntry
    // has returned.
    return [name, category](QWidget* window) {
        QCOMPARE(window->objectName(), QStringLiteral("AppSettingsDialog"));
        // A null string leaves the field as the dialog shows it, while an empty but non-null
        // string would clear it; EditEntry(QString(), "Tools") keeps the name and sets only the
        // category.
        if (!name.isNull())
            Child<QLineEdit>(window, "edAppName")->setText(name);
        if (!category.isNull())
            Child<QComboBox>(window, "cbCategory")->setEditText(category);
        Child<QPushButton>(window, "btbOK")->click();
    };
}

} // namespace

// Holds the test slots, which QtTest runs in declaration order; a slot ending in _data supplies
// the rows for the slot of the same name, which then runs once per row.
class TestTarvikMain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstRunWithoutDosBox();
    void emptyCatalogue();
    void tabsAndCurrentEntry();
    void clicksAndKeyboard();
    void entryCommands();
    void removeKeepsTabsConsistent();
    void runThroughLauncher();
    void autoCloseClosesAndSaves();
    void runRealDosBox();
    void closingSavesPlacement();
    void catalogueRemovedWhileOpen();
    void installationsAskedInBackground();
    void closingWriteErrorKeepsWindowOpen();
    void autoStartEntry();
    void languageSwitch();
    void showManual_data();
    void showManual();
    void htmlManualWindowKeepsItsPage();
    void settingsCommand();
    void viewStylesAndMenus();
    void aboutAndHelp();
    void iconsFromFiles();
    void doubleClickOnEmptySpace_data();
    void doubleClickOnEmptySpace();
    void tabEntryAndViewComeBack_data();
    void tabEntryAndViewComeBack();
    void viewSwitchKeepsEntryInView();
    void placementOnNoMonitor_data();
    void placementOnNoMonitor();
    void defaultCategoryInEveryLanguage();
    void languageSettingNotWritable();
    void noToolbarVisibilityMenu();
    void keyboardCommands();
    void entryDialogStartsInTheName_data();
    void entryDialogStartsInTheName();
    void tabKeys_data();
    void tabKeys();
    void manualCommandNeedsManual();
    void quitSignalsSave_data();
    void quitSignalsSave();
    void sessionEndSaves();
    void detailColumnsFitTexts();
    void statusAfterScrolling();
    void messagesOverTheWindow();
    void ampersandInTabs();

private:
    // The sandbox home lives for the whole run, so the start-up entry and other per-user files
    // resolve inside it for every test.
    std::unique_ptr<TSandboxHome> FHome;
};

void TestTarvikMain::initTestCase()
{
    // Runs once before every other slot; the sandbox must exist before any window or setting looks
    // for the home folder.
    FHome = std::make_unique<TSandboxHome>();
    QVERIFY(FHome->isValid());
    SetDataFolder(BuildData);
    // The language tests need German data, so the run stops early if the data folder lacks the
    // catalogue file for language "de".
    QVERIFY(QFileInfo::exists(CatalogueFileName(QStringLiteral("de"), QStringLiteral("default"))));
    // The language comes from the command line, so switching it writes no file.
    InitTranslation(QString(), QString(),
                    {QLatin1String(RuntimeDomain), QLatin1String(UnitsDomain)},
                    {QStringLiteral("-lang:en")});
}

// Expects that with neither a catalogue nor a DOSBox program the window asks for the global
// settings during its first showing, and that cancelling leaves an empty, default window.
void TestTarvikMain::firstRunWithoutDosBox()
{
    // No catalogue file and no DOSBox anywhere: the global settings dialog opens at once.
    TMainFixture fx;
    // PATH points at a folder that does not exist, so no dosbox program can be found there;
    // TEnvVar keeps the change to the life of this test.
    TEnvVar path("PATH", fx.Root + QStringLiteral("empty"));
    bool asked = false;
    // The handler is set up before Open because the dialog appears while the window is first
    // shown.
    TNextModal cancel([&](QWidget* window) {
        asked = true;
        QCOMPARE(window->objectName(), QStringLiteral("DosBoxSetDialog"));
        PressKey(window, Qt::Key_Escape);
    });
    TfrmMain* main = fx.Open();
    QVERIFY(cancel.wait());
    QVERIFY(asked);
    QVERIFY(main->BasicSettings().DosBoxPath.isEmpty());
    QCOMPARE(main->windowTitle(), QStringLiteral("Tarvik — Run DOSBox applications"));
    // With no catalogue file the window takes the default position (50, 50) and the default size.
    QCOMPARE(main->pos(), QPoint(50, 50));
    QCOMPARE(main->size(), QSize(DefaultWindowWidth, DefaultWindowHeight));
    // With no tabs the tab bar is hidden and the list holds no rows.
    QCOMPARE(Ui(main).tcCats->count(), 0);
    QVERIFY(!Ui(main).tcCats->isVisible());
    QCOMPARE(Ui(main).lvApps->Model()->rowCount(), 0);
}

void TestTarvikMain::emptyCatalogue()
{
    // Checks that an empty catalogue gives no tabs, no current entry and disabled entry commands,
    // while New stays available.
    TMainFixture fx;
    fx.WriteCatalogue({});
    TfrmMain* main = fx.Open();
    QCOMPARE(Ui(main).tcCats->count(), 0);
    QVERIFY(Ui(main).tcCats->isHidden());
    QCOMPARE(Ui(main).lvApps->Model()->rowCount(), 0);
    QCOMPARE(main->GetCurrentIndex(), -1);
    for (QAction* action : {Ui(main).actRun, Ui(main).actEditProgram, Ui(main).actRemProgram,
                            Ui(main).actShowMan, Ui(main).actMapper})
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    QVERIFY(Ui(main).actNewProgram->isEnabled());
    // Without a selection these commands do nothing: no dialog, no change, no file written.
    QFile::remove(fx.Ini);
    // The handlers are called directly through member pointers, bypassing the disabled actions, so
    // the handlers' own guard against a missing selection is what is tested.
    for (auto handler : {&TfrmMain::actEditProgramExecute, &TfrmMain::actDuplicateExecute,
                         &TfrmMain::actRemProgramExecute, &TfrmMain::actShowManExecute,
                         &TfrmMain::actMapperExecute, &TfrmMain::actRunExecute})
        (main->*handler)();
    // The file was removed before the calls, so any save would show as the file coming back, and
    // any start as the arguments file appearing.
    QVERIFY(!QFileInfo::exists(fx.Ini));
    QVERIFY(!QFileInfo::exists(fx.ArgsFile));
    QVERIFY(main->Apps().empty());
}

void TestTarvikMain::tabsAndCurrentEntry()
{
    // Checks how categories map to tabs, which tab and entry come up first from the stored last
    // entry, and how the selection follows a tab switch.
    TMainFixture fx;
    // Categories differing in case share the first one's tab; a category stored as the default
    // category's name joins the entries without one; LastApp is in the third category.
    fx.WriteCatalogue({{"Alpha", "Games"},
                       {"Beta", "games"},
                       {"Gamma", ""},
                       {"Delta", "Miscellaneous"},
                       {"Eps", "Tools"},
                       {"Same", "Tools", "first"},
                       {"same", "Tools", "second"}},
                      QStringLiteral("SAME"));
    TfrmMain* main = fx.Open();
    // Gamma with no category and Delta with the stored default name share one tab, and "games"
    // joins "Games", so seven entries make three tabs with counts 2, 2 and 3.
    QCOMPARE(main->TabTexts(),
             QStringList({"Games", TfrmMain::DefaultCategory(), "Tools"}));
    QCOMPARE(fx.TabCounts(), QList<int>({2, 2, 3}));
    QVERIFY(Ui(main).tcCats->isVisible());
    // The stored last entry "SAME" matches "Same" ignoring case, and "Same" is in Tools, the third
    // tab, index 2.
    QCOMPARE(Ui(main).tcCats->currentIndex(), 2);
    QCOMPARE(fx.ShownNames(), QStringList({"Eps", "Same", "same"}));
    // Two entries share the name: the first is selected.
    QCOMPARE(main->GetCurrentIndex(), 5);
    QCOMPARE(main->CurApp(), QStringLiteral("Same"));
    QVERIFY(Ui(main).actRun->isEnabled());
    // Every shown item has its picture in both sizes.
    const TAppListFilter* shown = Ui(main).lvApps->Filter();
    // The filter shows the three Tools entries, and each row's decoration is checked for both
    // picture sizes used by the views.
    QCOMPARE(shown->rowCount(), 3);
    for (int row = 0; row < shown->rowCount(); ++row) {
        const QIcon icon = shown->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    }

    // A tab without CurApp: its first entry is selected and becomes the current one; back
    // again, the first entry there too.
    Ui(main).tcCats->setCurrentIndex(1);
    QCOMPARE(fx.ShownNames(), QStringList({"Gamma", "Delta"}));
    QCOMPARE(fx.Selected(), QStringLiteral("Gamma"));
    QCOMPARE(main->CurApp(), QStringLiteral("Gamma"));
    Ui(main).tcCats->setCurrentIndex(2);
    QCOMPARE(fx.Selected(), QStringLiteral("Eps"));
    QCOMPARE(main->CurApp(), QStringLiteral("Eps"));
}

void TestTarvikMain::clicksAndKeyboard()
{
    // Checks the mouse and keyboard in the icon view: a click changes the current entry, a click
    // on empty space keeps it, the pointer sets the status bar, and the layout follows the window
    // width.
    TMainFixture fx;
    fx.WriteCatalogue({{"One", "", "first entry"}, {"Two", "", "second entry"},
                       {"Three", "", "third entry"}},
                      QStringLiteral("One"));
    TfrmMain* main = fx.Open();
    QWidget* viewport = Ui(main).lvApps->CurrentView()->viewport();
    // A click on row 1 makes "Two" current; ItemCenter gives viewport coordinates, so the click
    // goes to the viewport.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, fx.ItemCenter(1));
    QCOMPARE(main->CurApp(), QStringLiteral("Two"));
    // The keyboard moves the selection and the current entry with it.
    QTest::keyClick(Ui(main).lvApps->CurrentView(), Qt::Key_Right);
    QCOMPARE(fx.Selected(), QStringLiteral("Three"));
    QCOMPARE(main->CurApp(), QStringLiteral("Three"));
    // A click on empty space brings the current entry's selection back.
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      QPoint(viewport->width() - 3, viewport->height() - 3));
    QCOMPARE(fx.Selected(), QStringLiteral("Three"));
    QVERIFY(Ui(main).actRun->isEnabled());
    // The status bar shows the description of the entry under the pointer.
    QTest::mouseMove(viewport, fx.ItemCenter(2));
    // QTRY_COMPARE waits because the status text follows hover events that arrive through the
    // event loop.
    QTRY_COMPARE(main->statusBar()->currentMessage(), QStringLiteral("third entry"));
    QTest::mouseMove(viewport, QPoint(viewport->width() - 3, viewport->height() - 3));
    QTRY_COMPARE(main->statusBar()->currentMessage(), QString());
    // Resizing the window arranges the icons again: a narrow window puts them below each other.
    main->resize(500, 300);
    // At 500 pixels the three icons fit in one row, so the third has the same height as the first;
    // at 120 pixels the third wraps to a lower row.
    QTRY_COMPARE(fx.ItemCenter(2).y(), fx.ItemCenter(0).y());
    main->resize(120, 300);
    QTRY_VERIFY(fx.ItemCenter(2).y() > fx.ItemCenter(0).y());
    // Every view style shows the same items with the same selection.
    for (int style : {1, 2, 3, 0}) {
        main->SetViewStyle(style);
        QCOMPARE(fx.Selected(), QStringLiteral("Three"));
    }
}

void TestTarvikMain::entryCommands()
{
    // Checks New, Edit and Duplicate against the tabs, their counts, the current tab and entry,
    // and the saved file.
    TMainFixture fx;
    fx.WriteCatalogue({{"Alpha", "Games"}, {"Beta", "Tools"}}, QStringLiteral("Alpha"));
    TfrmMain* main = fx.Open();
    QCOMPARE(main->TabTexts(), QStringList({"Games", "Tools"}));

    // New with an empty category: the default category's tab is made and becomes current.
    {
        // The answer is set up before the command so it is ready when the entry dialog appears;
        // wait() then confirms that the dialog was answered.
        TNextModal answer(EditEntry(QStringLiteral("Newcomer"), QString()));
        Ui(main).actNewProgram->trigger();
        QVERIFY(answer.wait());
    }
    QCOMPARE(main->TabTexts(), QStringList({"Games", "Tools", TfrmMain::DefaultCategory()}));
    QCOMPARE(Ui(main).tcCats->currentIndex(), 2);
    QCOMPARE(fx.Selected(), QStringLiteral("Newcomer"));
    QCOMPARE(main->CurApp(), QStringLiteral("Newcomer"));
    // An entry placed in the default tab keeps an empty category; the tab's caption is not written
    // into the entry.
    QVERIFY(main->Apps()[2]->Category.isEmpty());
    // The new entry is in the file right away, without closing the window.
    QCOMPARE(fx.ReadBack().Apps().size(), size_t(3));

    // New cancelled: nothing changes.
    {
        // A key given to TNextModal is pressed in the dialog; Escape cancels, so the entry count
        // stays at three.
        TNextModal cancel(Qt::Key_Escape);
        Ui(main).actNewProgram->trigger();
        QVERIFY(cancel.wait());
    }
    QCOMPARE(main->Apps().size(), size_t(3));

    // Edit moving the only entry of a category: its tab goes, the new one becomes current.
    Ui(main).tcCats->setCurrentIndex(0);
    QCOMPARE(fx.Selected(), QStringLiteral("Alpha"));
    {
        TNextModal answer(EditEntry(QString(), QStringLiteral("Tools")));
        Ui(main).actEditProgram->trigger();
        QVERIFY(answer.wait());
    }
    // Alpha was the only Games entry, so that tab goes and Tools becomes tab 0 with Beta and
    // Alpha, counts 2 and 1.
    QCOMPARE(main->TabTexts(), QStringList({"Tools", TfrmMain::DefaultCategory()}));
    QCOMPARE(fx.TabCounts(), QList<int>({2, 1}));
    QCOMPARE(Ui(main).tcCats->currentIndex(), 0);
    QCOMPARE(fx.Selected(), QStringLiteral("Alpha"));
    // Moving Alpha to another category does not reorder the catalogue: it stays entry 0 in the
    // saved file.
    QCOMPARE(fx.ReadBack().Apps()[0]->Category, QStringLiteral("Tools"));

    // Edit changing only the case of the category: the tabs stay.
    {
        TNextModal answer(EditEntry(QStringLiteral("Alpha2"), QStringLiteral("TOOLS")));
        Ui(main).actEditProgram->trigger();
        QVERIFY(answer.wait());
    }
    // "TOOLS" equals "Tools" ignoring case, so the tab keeps its caption "Tools" and its count of
    // 2.
    QCOMPARE(main->TabTexts(), QStringList({"Tools", TfrmMain::DefaultCategory()}));
    QCOMPARE(fx.TabCounts(), QList<int>({2, 1}));
    QCOMPARE(fx.Selected(), QStringLiteral("Alpha2"));

    // Duplicate without changes: the copy's name is numbered, same category, one more in the
    // count.
    {
        TNextModal answer(EditEntry(QString(), QString()));
        main->actDuplicateExecute();
        QVERIFY(answer.wait());
    }
    // The copy is appended at the end and gets " (2)" after the source's name, making Tools count
    // 3.
    QCOMPARE(fx.Names(), QStringList({"Alpha2", "Beta", "Newcomer", "Alpha2 (2)"}));
    QCOMPARE(fx.TabCounts(), QList<int>({3, 1}));
    // The copy is shown selected, as a new entry is.
    QCOMPARE(main->GetCurrentIndex(), 3);
    QCOMPARE(main->CurApp(), QStringLiteral("Alpha2 (2)"));

    // Duplicate into another category: the source's tab keeps its count, the copy's tab is made.
    {
        TNextModal answer(EditEntry(QStringLiteral("Copy"), QStringLiteral("Extra")));
        main->actDuplicateExecute();
        QVERIFY(answer.wait());
    }
    // The copy's new category "Extra" makes a third tab, which becomes current with the copy
    // selected.
    QCOMPARE(main->TabTexts(), QStringList({"Tools", TfrmMain::DefaultCategory(), "Extra"}));
    QCOMPARE(fx.TabCounts(), QList<int>({3, 1, 1}));
    QCOMPARE(Ui(main).tcCats->currentIndex(), 2);
    QCOMPARE(fx.Selected(), QStringLiteral("Copy"));
    // Five entries in the file: Alpha2, Beta, Newcomer, Alpha2 (2) and Copy.
    QCOMPARE(fx.ReadBack().Apps().size(), size_t(5));
}

void TestTarvikMain::removeKeepsTabsConsistent()
{
    // Checks that Remove asks first, that removing a category's last entry takes its tab away, and
    // that removing every entry hides the tab bar.
    TMainFixture fx;
    fx.WriteCatalogue({{"Alpha", "Games"}, {"Beta", "Tools"}, {"Gamma", "Tools"}},
                      QStringLiteral("Alpha"));
    TfrmMain* main = fx.Open();
    // No: nothing changes.
    {
        TNextModal no([](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            // The question names the entry, and Yes is the default button, so Enter would remove.
            QCOMPARE(box->text(), QStringLiteral("Remove application \"Alpha\" from the list?"));
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
            ClickButton(window, QMessageBox::No);
        });
        Ui(main).actRemProgram->trigger();
        QVERIFY(no.wait());
    }
    QCOMPARE(main->Apps().size(), size_t(3));
    // The last entry of a category: its tab goes and the first remaining one becomes current.
    {
        // A button given to TNextModal is clicked in the message box.
        TNextModal yes(QMessageBox::Yes);
        Ui(main).actRemProgram->trigger();
        QVERIFY(yes.wait());
    }
    // Alpha was the only Games entry; with its tab gone, Beta, the first Tools entry, becomes
    // current.
    QCOMPARE(main->TabTexts(), QStringList({"Tools"}));
    QCOMPARE(fx.Selected(), QStringLiteral("Beta"));
    QCOMPARE(main->CurApp(), QStringLiteral("Beta"));
    const TCatalogue& saved = fx.ReadBack();
    QCOMPARE(saved.Apps().size(), size_t(2));
    QCOMPARE(saved.Apps()[0]->AppName, QStringLiteral("Beta"));
    // Removing one of two keeps the tab; removing the last of all hides the tab control.
    for (int i = 0; i < 2; ++i) {
        TNextModal yes(QMessageBox::Yes);
        Ui(main).actRemProgram->trigger();
        QVERIFY(yes.wait());
    }
    QCOMPARE(Ui(main).tcCats->count(), 0);
    QVERIFY(Ui(main).tcCats->isHidden());
    QVERIFY(!Ui(main).actRun->isEnabled());
    QCOMPARE(fx.ReadBack().Apps().size(), size_t(0));
}

void TestTarvikMain::runThroughLauncher()
{
    // Checks that runs, plain DOSBox and the key mapper go through the recorder program, and that
    // a missing program gives a message box and no start.
    TMainFixture fx;
    fx.WriteCatalogue({{"First", ""}, {"Second", ""}}, QStringLiteral("First"));
    TfrmMain* main = fx.Open();
    // A double click makes the item current and runs it.
    QWidget* viewport = Ui(main).lvApps->CurrentView()->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, fx.ItemCenter(1));
    QCOMPARE(main->CurApp(), QStringLiteral("Second"));
    QTRY_VERIFY(QFileInfo::exists(fx.ArgsFile));
    // The recorder's file holds one argument per line, so splitting on newlines gives the argument
    // list.
    const QStringList args = QString::fromUtf8(ReadFile(fx.ArgsFile)).split(QLatin1Char('\n'));
    QVERIFY2(args.contains(fx.ConfFile), qPrintable(args.join(' ')));
    // The run writes a configuration file named tarvik.conf into the entry's own folder and passes
    // its path along with the global one.
    const QString runConfig = fx.Root + QStringLiteral("Second/tarvik.conf");
    QVERIFY2(args.contains(runConfig), qPrintable(args.join(' ')));
    QVERIFY(QFileInfo::exists(runConfig));
    QVERIFY(main->isVisible());

    // Plain DOSBox and the key mapper go through the same starter.
    QFile::remove(fx.ArgsFile);
    Ui(main).actDosBox->trigger();
    QTRY_VERIFY(QFileInfo::exists(fx.ArgsFile));
    // A plain DOSBox start passes no entry configuration.
    QVERIFY(!ReadFile(fx.ArgsFile).contains("tarvik.conf"));
    QFile::remove(fx.ArgsFile);
    Ui(main).actMapper->trigger();
    QTRY_VERIFY(QFileInfo::exists(fx.ArgsFile));
    QVERIFY(ReadFile(fx.ArgsFile).contains("-startmapper"));

    // A missing DOSBox program is an error message, and the window stays.
    QFile::remove(fx.DosBoxDir + QStringLiteral("dosbox"));
    QFile::remove(fx.ArgsFile);
    {
        TNextModal error([](QWidget* window) {
            QVERIFY(qobject_cast<QMessageBox*>(window));
            ClickButton(window, QMessageBox::Ok);
        });
        QTest::keyClick(main, Qt::Key_F9);
        QVERIFY(error.wait());
    }
    QVERIFY(!QFileInfo::exists(fx.ArgsFile));
}

// Checks that running an entry marked AutoClose starts it, closes the window once and saves that
// entry as the current one.
void TestTarvikMain::autoCloseClosesAndSaves()
{
    TMainFixture fx;
    // The fifth value of the second entry sets AutoClose.
    fx.WriteCatalogue({{"Stay", ""}, {"Leave", "", "", "", true}}, QStringLiteral("Stay"));
    TfrmMain* main = fx.Open();
    QSignalSpy closed(main, &TfrmMain::FormClosed);
    QWidget* viewport = Ui(main).lvApps->CurrentView()->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, fx.ItemCenter(1));
    QTRY_VERIFY(QFileInfo::exists(fx.ArgsFile));
    QCOMPARE(closed.count(), 1);
    QVERIFY(!main->isVisible());
    QCOMPARE(fx.ReadBack().CurApp, QStringLiteral("Leave"));
}

// Runs a real DOSBox found on PATH for a new user: the entry is made through the dialog, run, and
// the result file is checked.
void TestTarvikMain::runRealDosBox()
{
    TMainFixture fx;
    // The dummy SDL drivers let the real program run with no display or sound device.
    TEnvVar video("SDL_VIDEODRIVER", QStringLiteral("dummy"));
    TEnvVar audio("SDL_AUDIODRIVER", QStringLiteral("dummy"));
    const QString dosbox = QStandardPaths::findExecutable(QStringLiteral("dosbox"));
    QVERIFY2(!dosbox.isEmpty(), "dosbox is not installed (Debian package dosbox)");
    const QString confFile = WriteSilentDosBoxConfig(dosbox);
    QVERIFY(!confFile.isEmpty());

    // A first run as a new user makes it: no catalogue file, DOSBox found on the PATH, one
    // entry added with the entry dialog, run, and the program closed.
    const QString appPath = fx.Root + QStringLiteral("real game/");
    // The batch file writes a temporary file and then renames it, so OUT.TXT appears only once its
    // text is complete.
    QVERIFY(WriteFile(appPath + QStringLiteral("RUN.BAT"),
                      "@ECHO OFF\r\nECHO done> RESULT.TMP\r\nREN RESULT.TMP OUT.TXT\r\n"));
    QVERIFY(!QFileInfo::exists(fx.Ini));
    TfrmMain* main = fx.Open();
    // The window found DOSBox by itself: its stored folder plus "dosbox" equals the program found
    // on PATH.
    QCOMPARE(main->BasicSettings().DosBoxPath + QStringLiteral("dosbox"), dosbox);
    QCOMPARE(main->BasicSettings().ConfFile, confFile);
    {
        TNextModal answer([&](QWidget* window) {
            Child<QLineEdit>(window, "edAppName")->setText(QStringLiteral("Real"));
            Child<QLineEdit>(window, "edAppPath")->setText(appPath);
            Child<QLineEdit>(window, "edExeFile")->setText(QStringLiteral("RUN.BAT"));
            // Unchecking the CD drive group keeps the run from mounting a CD.
            Child<QGroupBox>(window, "gbCdDrive")->setChecked(false);
            Child<QPushButton>(window, "btbOK")->click();
        });
        Ui(main).actNewProgram->trigger();
        QVERIFY(answer.wait());
    }
    QCOMPARE(fx.Selected(), QStringLiteral("Real"));
    Ui(main).actRun->trigger();
    const qint64 pid = main->ProcessStarter().LastProcessId();
    QVERIFY(pid > 0);
    const QString out = fx.Root + QStringLiteral("real game/OUT.TXT");
    // Waits up to 45 seconds for the output file, stopping early if the process ends without
    // writing it.
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(out) || !ProcessAlive(pid); }, 45000));
    const bool written = QFile::exists(out);
    // The process gets 30 more seconds to end by itself and is then killed, so that it does not
    // outlive the test; the file check was taken before.
    if (!QTest::qWaitFor([&] { return !ProcessAlive(pid); }, 30000))
        ::kill(pid_t(pid), SIGKILL);
    QVERIFY(written);
    QVERIFY(ReadFile(out).startsWith("done"));
    QVERIFY(main->close());
    const TCatalogue& saved = fx.ReadBack();
    QCOMPARE(saved.Apps().size(), size_t(1));
    QCOMPARE(saved.Apps()[0]->AppName, QStringLiteral("Real"));
    QCOMPARE(saved.Apps()[0]->AppPath, appPath);
}

// Checks that closing writes position and size even with no other change, and that the window
// takes them when opened again.
void TestTarvikMain::closingSavesPlacement()
{
    TMainFixture fx;
    fx.WriteCatalogue({{"Alpha", ""}}, QStringLiteral("alpha"));
    TfrmMain* main = fx.Open();
    main->move(120, 80);
    main->resize(640, 420);
    // Closing writes the file even when nothing else changed: the placement is new.
    QCOMPARE(fx.ReadBack().Placement.Left, DefaultWindowPos);
    QVERIFY(main->close());
    const TCatalogue& saved = fx.ReadBack();
    QCOMPARE(saved.Placement.Left, 120);
    QCOMPARE(saved.Placement.Top, 80);
    QCOMPARE(saved.Placement.Width, 640);
    QCOMPARE(saved.Placement.Height, 420);
    // The stored last entry was "alpha" and the entry is "Alpha"; it matched ignoring case, and
    // the close writes the entry's own spelling.
    QCOMPARE(saved.CurApp, QStringLiteral("Alpha"));
    QCOMPARE(saved.Apps().size(), size_t(1));
    // Opened again, the window takes that placement.
    fx.Windows.reset();
    main = fx.Open();
    QCOMPARE(main->size(), QSize(640, 420));
    QCOMPARE(main->pos(), QPoint(saved.Placement.Left, saved.Placement.Top));
}

// Looks for the variant of the catalogue's DOSBox in the probe cache after opening, without any
// Run.
void TestTarvikMain::installationsAskedInBackground()
{
    // Without any Run, the DOSBox of the catalogue is asked its variant and the answer kept,
    // so that a start does not wait for it; asking starts nothing.
    TMainFixture fx;
    fx.WriteCatalogue({{"Alpha", ""}}, QStringLiteral("Alpha"));
    fx.Open();
    const QString program = fx.DosBoxDir + QStringLiteral("dosbox");
    // QTRY_VERIFY waits because the question runs in the background after the window opens.
    QTRY_VERIFY(TDosBoxProbeCache().Find(program).has_value());
    QCOMPARE(TDosBoxProbeCache().Find(program)->Version, QStringLiteral("0.74-3"));
    QVERIFY(!QFileInfo::exists(fx.ArgsFile));
}

// Checks that the window keeps its entries when the file is deleted under it, and that closing
// writes them back.
void TestTarvikMain::catalogueRemovedWhileOpen()
{
    TMainFixture fx;
    fx.WriteCatalogue({{"Alpha", ""}, {"Beta", ""}}, QStringLiteral("Beta"));
    TfrmMain* main = fx.Open();
    // Removed behind Tarvik's back: the window keeps its entries and closing writes them again.
    QVERIFY(QFile::remove(fx.Ini));
    main->RefreshFromDisk();
    // After the refresh the list still holds both entries.
    QCOMPARE(Ui(main).lvApps->Model()->rowCount(), 2);
    QVERIFY(main->close());
    const TCatalogue& saved = fx.ReadBack();
    QCOMPARE(saved.Apps().size(), size_t(2));
    QCOMPARE(saved.CurApp, QStringLiteral("Beta"));
}

// Checks that a failed write on close reports the file, keeps the window open and emits no close
// signal, and that a later close works.
void TestTarvikMain::closingWriteErrorKeepsWindowOpen()
{
    TMainFixture fx;
    // The catalogue's folder is a file: it cannot be written, even by root.
    const QString blocker = fx.Root + QStringLiteral("blocker");
    QVERIFY(WriteFile(blocker, "x"));
    // Ini is changed before Open and no catalogue is written, so the window starts without a file
    // and tries to write below the blocking file on close.
    fx.Ini = blocker + QStringLiteral("/catalogue.ini");
    TfrmMain* main = fx.Open();
    QSignalSpy closed(main, &TfrmMain::FormClosed);
    {
        TNextModal error([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            QVERIFY2(box->text().contains(QStringLiteral("Error writing to")), qPrintable(box->text()));
            QVERIFY(box->text().contains(fx.Ini));
            ClickButton(window, QMessageBox::Ok);
        });
        // close() returns false when the save fails, and the message box is expected to name the
        // file.
        QVERIFY(!main->close());
        QVERIFY(error.wait());
    }
    QVERIFY(main->isVisible());
    QCOMPARE(closed.count(), 0);
    // With the folder fixed, the second close succeeds.
    QVERIFY(QFile::remove(blocker));
    // The blocking file is replaced by a folder of the same name, so the second close can write
    // the catalogue.
    QVERIFY(QDir().mkpath(blocker));
    QVERIFY(main->close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(QFileInfo::exists(fx.Ini));
}

// Checks where the start-up entry lives, that it is written at close when on, and that it is
// removed at the next close when off.
void TestTarvikMain::autoStartEntry()
{
    TMainFixture fx;
    fx.WriteCatalogue({});
    const QString link = TfrmMain::AutoStartFile();
    // The file lies under the sandbox home, in autostart, named after the program with the
    // .desktop extension.
    QVERIFY(link.startsWith(FHome->home()));
    QVERIFY(link.endsWith(QStringLiteral("/autostart/") + ProgramName() + QStringLiteral(".desktop")));
    // On: written at close, with the program and its name with version.
    TfrmMain* main = fx.Open();
    // The setting is changed directly, without the dialog, so only the close writes the entry.
    main->BasicSettings().AutoStart = true;
    QVERIFY(main->close());
    TShellLinkInfo info;
    QVERIFY(ReadShellLink(link, info));
    QCOMPARE(info.Target, ExecutableFile());
    QCOMPARE(info.Description, main->ProgVersName());
    QCOMPARE(fx.ReadBack().BasicSettings.AutoStart, true);
    // Off: the entry is removed at the next close.
    fx.Windows.reset();
    main = fx.Open();
    // The setting came back from the saved catalogue, so turning it off here is a change the next
    // close acts on.
    QVERIFY(main->BasicSettings().AutoStart);
    main->BasicSettings().AutoStart = false;
    QVERIFY(main->close());
    QVERIFY(!QFileInfo::exists(link));
}

// Checks that choosing German from the menu translates every shown text, the default tab's caption
// and the help file, and that English comes back.
void TestTarvikMain::languageSwitch()
{
    TMainFixture fx;
    fx.WriteCatalogue({{"Plain", ""}, {"Tool", "Tools"}}, QStringLiteral("Plain"));
    TfrmMain* main = fx.Open();
    QCOMPARE(main->TabTexts(), QStringList({"Miscellaneous", "Tools"}));
    const QString englishTitle = main->windowTitle();
    // Every text the window shows, to see each of them translated.
    const auto shownTexts = [main] {
        QStringList texts;
        // Only direct child actions whose object names begin with "act" are taken; each gives its
        // text and its status tip.
        for (QAction* action : main->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
            if (action->objectName().startsWith(QStringLiteral("act")))
                texts << action->text() << action->statusTip();
        for (QMenu* menu : {Ui(main).itmGlobal, Ui(main).itmLanguage, Ui(main).itmApplication,
                            Ui(main).itmView, Ui(main).itmAction, Ui(main).itmHelp})
            texts << menu->title();
        for (int i = 0; i < TAppListModel::ColumnCount; ++i)
            texts << Ui(main).lvApps->Model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        // The tr calls return the current translations of message texts that no widget shows at
        // this point.
        texts << main->windowTitle() << Ui(main).tbMain->windowTitle()
              << TfrmMain::tr("Help file not found!") << TfrmMain::tr("Tarvik documentation")
              << TfrmMain::tr("Remove application \"%s\" from the list?")
              << TfrmMain::tr("Manual not found (%s)!") << TfrmMain::tr("Manual for ")
              << TfrmMain::tr("All") << TfrmMain::tr("tarvik-en.html");
        return texts;
    };
    const QStringList english = shownTexts();

    // The language menu holds the languages, each in its own language; choosing German
    // switches the whole window.
    QAction* german = nullptr;
    for (QAction* item : Ui(main).itmLanguage->actions())
        if (item->text() == QStringLiteral("Deutsch"))
            german = item;
    QVERIFY(german);
    german->trigger();
    // The language code after the switch is checked, not only the texts.
    QCOMPARE(CurrentLangCode(), QStringLiteral("de"));
    QCOMPARE(main->TabTexts(), QStringList({"Verschiedenes", "Tools"}));
    QCOMPARE(Ui(main).tcCats->tabText(0), QStringLiteral("Verschiedenes"));
    QCOMPARE(main->windowTitle(), QStringLiteral("Tarvik — DOSBox-Anwendungen starten"));
    QCOMPARE(Ui(main).actRun->text(), QStringLiteral("&Starten"));
    const QStringList translated = shownTexts();
    QCOMPARE(translated.size(), english.size());
    // German shares only these words with English.
    const QStringList same{"&Details", "&Global", "Name", ""};
    for (int i = 0; i < english.size(); ++i)
        QVERIFY2(translated[i] != english[i] || same.contains(english[i]), qPrintable(english[i]));
    QCOMPARE(TfrmMain::HelpFileName(), DataFolder() + QStringLiteral("help/tarvik-de.html"));
    // The help file follows the language: in German its name ends in tarvik-de.html in the data
    // folder's help folder.
    QVERIFY(QFileInfo::exists(TfrmMain::HelpFileName()));
    QCOMPARE(Ui(main).itmApplication->title(), QStringLiteral("&Anwendung"));
    QCOMPARE(Ui(main).lvApps->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Pfad"));
    QCOMPARE(fx.ShownNames(), QStringList({"Plain"}));
    // The entry without a category still belongs to the renamed tab, and it is saved empty.
    Ui(main).tcCats->setCurrentIndex(1);
    Ui(main).tcCats->setCurrentIndex(0);
    QCOMPARE(fx.ShownNames(), QStringList({"Plain"}));
    // The same language again changes nothing.
    const QString germanTitle = main->windowTitle();
    // A null sender with a language code calls the menu handler directly; the same language again
    // leaves the title as it was.
    main->SetLanguageClick(nullptr, QStringLiteral("de"));
    QCOMPARE(main->windowTitle(), germanTitle);

    main->SetLanguageClick(nullptr, QStringLiteral("en"));
    QCOMPARE(main->TabTexts(), QStringList({"Miscellaneous", "Tools"}));
    QCOMPARE(main->windowTitle(), englishTitle);
    QVERIFY(main->close());
    // Saved after the switches, the entry in the default tab still has an empty category, not a
    // translated caption.
    QVERIFY(fx.ReadBack().Apps()[0]->Category.isEmpty());
}

// Rows pair a manual file with the window expected to show it; "disabled" is for an entry with no
// manual, whose command is off.
void TestTarvikMain::showManual_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("opens"); // html, text, shell, error
    // The capital extension shows that .HTM is matched ignoring case.
    QTest::newRow("htm in capitals") << "MANUAL.HTM" << "html";
    QTest::newRow("html") << "manual.html" << "html";
    QTest::newRow("txt") << "readme.txt" << "text";
    QTest::newRow("pdf") << "guide.pdf" << "shell";
    QTest::newRow("no extension") << "README" << "shell";
    QTest::newRow("missing") << "gone.txt" << "error";
    QTest::newRow("none") << "" << "disabled";
}

void TestTarvikMain::showManual()
{
    QFETCH(QString, fileName);
    QFETCH(QString, opens);
    TMainFixture fx;
    const QString manual = fileName.isEmpty() ? QString() : fx.Root + fileName;
    // Every row with a file name but "missing" writes its file; "gone.txt" is never created, and
    // the content is the same for every extension.
    if (!manual.isEmpty() && opens != QLatin1String("error"))
        QVERIFY(WriteFile(manual, "<html><body>Manual text</body></html>\r\n"));
    fx.WriteCatalogue({{"Doc", "", "", manual}}, QStringLiteral("Doc"));
    TfrmMain* main = fx.Open();
    // An entry without a manual offers no command to show one.
    QCOMPARE(Ui(main).actShowMan->isEnabled(), opens != QLatin1String("disabled"));
    QStringList shellOpened;
    // OnShellOpen is replaced to record the file and report success, so no desktop program is
    // started.
    main->OnShellOpen = [&](const QString& file) {
        shellOpened << file;
        return true;
    };
    auto* viewer = fx.Windows->ShowTextDialog.get();
    if (opens == QLatin1String("error")) {
        TNextModal error([](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Manual not found (Doc)!"));
            ClickButton(window, QMessageBox::Ok);
        });
        Ui(main).actShowMan->trigger();
        QVERIFY(error.wait());
    } else {
        Ui(main).actShowMan->trigger();
    }
    // Exactly one way of showing is expected per row: the HTML window, the text viewer, the shell,
    // or none.
    QCOMPARE(main->HtManWin()->isVisible(), opens == QLatin1String("html"));
    QCOMPARE(viewer->isVisible(), opens == QLatin1String("text"));
    QCOMPARE(shellOpened, opens == QLatin1String("shell") ? QStringList{manual} : QStringList{});
    if (opens == QLatin1String("html"))
        QCOMPARE(main->HtManWin()->windowTitle(), QStringLiteral("Manual for Doc"));
    if (opens == QLatin1String("text")) {
        QVERIFY2(viewer->windowTitle().startsWith(QStringLiteral("Manual for Doc")),
                 qPrintable(viewer->windowTitle()));
        // The text viewer is closed so it does not stay open when the fixture's windows are
        // destroyed.
        viewer->close();
    }
}

// Checks that the HTML manual window keeps its page when another entry's manual is asked for, and
// that its placement is saved and restored.
void TestTarvikMain::htmlManualWindowKeepsItsPage()
{
    TMainFixture fx;
    QVERIFY(WriteFile(fx.Root + QStringLiteral("a.htm"), "<html><body>A</body></html>"));
    QVERIFY(WriteFile(fx.Root + QStringLiteral("b.HTM"), "<html><body>B</body></html>"));
    fx.WriteCatalogue({{"A", "", "", fx.Root + QStringLiteral("a.htm")},
                       {"B", "", "", fx.Root + QStringLiteral("b.HTM")}},
                      QStringLiteral("A"));
    TfrmMain* main = fx.Open();
    Ui(main).actShowMan->trigger();
    TWebBrowserWin* window = main->HtManWin();
    QVERIFY(window->isVisible());
    QVERIFY(window->View());
    const QUrl page = window->View()->source();
    // The first page shown is entry A's manual.
    QVERIFY2(page.toString().contains(QStringLiteral("a.htm")), qPrintable(page.toString()));
    QWidget* viewport = Ui(main).lvApps->CurrentView()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, fx.ItemCenter(1));
    QCOMPARE(fx.Selected(), QStringLiteral("B"));
    Ui(main).actShowMan->trigger();
    QVERIFY(window->isVisible());
    // After B is selected and the command triggered again, the window still shows A's page.
    QCOMPARE(window->View()->source(), page);
    window->move(70, 90);
    window->resize(500, 400);
    const QRect placed(window->x(), window->y(), window->width(), window->height());
    // Closing the main window closes the manual window and stores its placement.
    QVERIFY(main->close());
    // Closing the main window removes the manual window as well, so HtManWin gives null.
    QVERIFY(!main->HtManWin());
    const TManualPlacement stored = fx.ReadBack().Manual;
    QCOMPARE(stored.State, std::optional<qint32>(0));
    // Each of the four placement values must be present before they are compared with the window's
    // rectangle.
    QVERIFY(stored.Left && stored.Top && stored.Width && stored.Height);
    QCOMPARE(QRect(*stored.Left, *stored.Top, *stored.Width, *stored.Height), placed);
    // Opened again, the manual window takes it.
    fx.Windows.reset();
    main = fx.Open();
    QCOMPARE(main->HtManWin()->pos(), placed.topLeft());
    QCOMPARE(main->HtManWin()->size(), placed.size());
}

// Checks the global settings dialog: a confirmed code page reaches every entry at once and the
// start-up entry follows, but the file is written only at close.
void TestTarvikMain::settingsCommand()
{
    TMainFixture fx;
    fx.WriteCatalogue({{"Alpha", ""}}, QStringLiteral("Alpha"));
    TfrmMain* main = fx.Open();
    QCOMPARE(main->Apps()[0]->CodePage, 437);
    int chosen = 0;
    {
        TNextModal answer([&](QWidget* window) {
            QCOMPARE(window->objectName(), QStringLiteral("DosBoxSetDialog"));
            auto* pages = Child<QComboBox>(window, "cbCodePages");
            // The code page is found by item data, not by caption, and the chosen value is read
            // back to check that the dialog held 850.
            const int index = pages->findData(850);
            QVERIFY(index >= 0);
            pages->setCurrentIndex(index);
            chosen = pages->currentData().toInt();
            Child<QCheckBox>(window, "cbAutoStart")->setChecked(true);
            Child<QPushButton>(window, "OKBtn")->click();
        });
        Ui(main).actSettings->trigger();
        QVERIFY(answer.wait());
    }
    QCOMPARE(chosen, 850);
    QCOMPARE(main->BasicSettings().Codepage, 850);
    QCOMPARE(main->Apps()[0]->CodePage, 850);
    // The start-up entry follows the confirmed settings at once.
    QVERIFY(QFileInfo::exists(TfrmMain::AutoStartFile()));
    // Cancelled: nothing changes.
    {
        TNextModal cancel(Qt::Key_Escape);
        Ui(main).actSettings->trigger();
        QVERIFY(cancel.wait());
    }
    QCOMPARE(main->BasicSettings().Codepage, 850);
    // The text converter opens with the global settings.
    {
        TNextModal converter([](QWidget* window) {
            QCOMPARE(window->objectName(), QStringLiteral("TxtConvertDialog"));
            PressKey(window, Qt::Key_Escape);
        });
        Ui(main).actConvertText->trigger();
        QVERIFY(converter.wait());
    }
    // Not saved until the window closes.
    QCOMPARE(fx.ReadBack().BasicSettings.Codepage, 437);
    // AutoStart is turned off before closing so the close removes the start-up entry created
    // above, leaving the sandbox home without it.
    main->BasicSettings().AutoStart = false;
    QVERIFY(main->close());
    QCOMPARE(fx.ReadBack().BasicSettings.Codepage, 850);
    QVERIFY(!QFileInfo::exists(TfrmMain::AutoStartFile()));
}

// Checks the view keys and actions, the detail columns, the context menu, the menu bar and the
// toolbar.
void TestTarvikMain::viewStylesAndMenus()
{
    TMainFixture fx;
    fx.WriteCatalogue({{"Alpha", ""}, {"Beta", ""}}, QStringLiteral("Beta"));
    TfrmMain* main = fx.Open();
    QCOMPARE(main->ViewStyle(), 0);
    QVERIFY(Ui(main).actLargeIcons->isChecked());
    // The window must be active so the function keys reach the window's shortcuts.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    // Each row gives a key, the action it should check, and the style number expected from
    // ViewStyle; the last row returns to large icons.
    const struct {
        Qt::Key Key;
        QAction* Action;
        int Style;
    } views[] = {{Qt::Key_F6, Ui(main).actSmallIcons, 1},
                 {Qt::Key_F7, Ui(main).actList, 2},
                 {Qt::Key_F8, Ui(main).actDetails, 3},
                 {Qt::Key_F5, Ui(main).actLargeIcons, 0}};
    for (const auto& view : views) {
        QTest::keyClick(main, view.Key);
        QCOMPARE(main->ViewStyle(), view.Style);
        QVERIFY(view.Action->isChecked());
        QCOMPARE(Ui(main).lvApps->currentWidget(), Ui(main).lvApps->CurrentView());
        QCOMPARE(fx.Selected(), QStringLiteral("Beta"));
    }
    Ui(main).actDetails->trigger();
    QHeaderView* header = Ui(main).lvApps->DetailView()->header();
    // The detail view has seven columns with these captions, in this order.
    QCOMPARE(header->count(), 7);
    QStringList captions;
    for (int i = 0; i < 7; ++i)
        captions << Ui(main).lvApps->Model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(captions, QStringList({"Name", "Path", "Application", "Parameters", "ISO image",
                                    "Manual", "Description"}));

    // The context menu: captions without "&", every item with its image, following its action.
    QStringList items;
    for (QAction* item : Ui(main).pmApps->actions()) {
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
        if (item->isSeparator())
            continue;
        // Drawn in the enabled look also while the command is disabled.
        QVERIFY(!item->icon().isNull());
        // The disabled and normal pictures of each menu item must match, pixel for pixel, at 20 by
        // 20.
        QCOMPARE(item->icon().pixmap(QSize(20, 20), QIcon::Disabled).toImage(),
                 item->icon().pixmap(QSize(20, 20), QIcon::Normal).toImage());
    }
    QCOMPARE(items, QStringList({"Run", "Edit", "Duplicate", "Remove", "Show manual",
                                 "Open folder", "-", "Adjust keymapper",
                                 "Create desktop launcher"}));
    // Run is enabled because Beta is the current entry.
    QVERIFY(Ui(main).pmApps->actions()[0]->isEnabled());
    // The menus and the toolbar.
    QStringList menus;
    for (QAction* menu : main->menuBar()->actions())
        menus << menu->text();
    QCOMPARE(menus, QStringList({"&Global", "A&pplication", "&View", "&Action", "&Help"}));
    QStringList toolbar;
    for (QAction* action : Ui(main).tbMain->actions())
        toolbar << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    // The toolbar's actions by object name, with "-" for separators, in the order shown.
    QCOMPARE(toolbar, QStringList({"actNewProgram", "actEditProgram", "actRemProgram", "-",
                                   "actShowMan", "actRun", "-", "actLargeIcons", "actSmallIcons",
                                   "actList", "actDetails", "-", "actDosBox", "actSettings",
                                   "actExit", "-", "actSearch"}));
    QCOMPARE(Ui(main).actRun->toolTip(), QStringLiteral("Run selected DOS application"));
    QCOMPARE(Ui(main).actExit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    QCOMPARE(Ui(main).actShowMan->shortcut(), QKeySequence(Qt::Key_F1));
}

// Checks the About box in both languages and the help command with the help file missing, opened
// by the desktop, or shown in the program's own window.
void TestTarvikMain::aboutAndHelp()
{
    TMainFixture fx;
    fx.WriteCatalogue({});
    TfrmMain* main = fx.Open();
    // The date in the form of the interface language, also after a switch while running (the
    // tests' C locale has the form of neither).
    const QDate date = QFileInfo(ExecutableFile()).lastModified().date();
    // With StoreLanguage off, the switches below write no language file.
    StoreLanguage() = false;
    // German expects day.month.year with two digits each, English month/day/year, so the same date
    // reads differently in each pass.
    for (const auto& [language, format] : {std::pair{"de", "dd.MM.yy"}, {"en", "M/d/yy"}}) {
        main->SetLanguageClick(nullptr, QLatin1String(language));
        TNextModal about([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Tarvik"));
            const QStringList lines = box->text().split(QRegularExpression(QStringLiteral("\r?\n")));
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines[0], main->ProgVersName() + QStringLiteral(" - ")
                                   + date.toString(QLatin1String(format)));
            QCOMPARE(lines[1], ProgramInfo().Copyright);
            // No invented contact address.
            QVERIFY2(!box->text().contains(QLatin1Char('@')), qPrintable(box->text()));
            ClickButton(window, QMessageBox::Ok);
        });
        Ui(main).actInfo->trigger();
        QVERIFY(about.wait());
    }

    // The help file lies in the data folder's help/; missing, and present but not openable.
    QTemporaryDir data;
    // An empty data folder has no help file, so the first attempt fails before the shell is asked.
    SetDataFolder(data.path());
    QStringList opened;
    bool canOpen = false;
    main->OnShellOpen = [&](const QString& file) {
        opened << file;
        return canOpen;
    };
    // Sets up an answer for the expected message box, triggers the help command and waits for the
    // box.
    const auto expectError = [&](const QString& text) {
        TNextModal error([text](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            QCOMPARE(box->text(), text);
            ClickButton(window, QMessageBox::Ok);
        });
        Ui(main).actHelpFile->trigger();
        QVERIFY(error.wait());
    };
    expectError(QStringLiteral("Help file not found!"));
    QVERIFY(opened.isEmpty());
    // The desktop cannot show it (no web browser): the program's own HTML window does.
    const QString help = data.path() + QStringLiteral("/help/tarvik-en.html");
    QVERIFY(WriteFile(help, "<html><body><h1>User guide</h1></body></html>"));
    // The file exists, but the shell callback reports failure, so the program's HTML window shows
    // the page.
    Ui(main).actHelpFile->trigger();
    TWebBrowserWin* window = main->HtManWin();
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QStringLiteral("Tarvik documentation"));
    QCOMPARE(window->View()->source(), QUrl::fromLocalFile(help));
    QVERIFY(window->View()->toPlainText().contains(QStringLiteral("User guide")));
    window->close();
    // With a program for it the desktop shows it.
    canOpen = true;
    Ui(main).actHelpFile->trigger();
    // The help file was offered to the shell twice: once in the failed attempt and once now, when
    // it succeeds.
    QCOMPARE(opened, QStringList({help, help}));
    // After the shell succeeds the HTML window stays closed.
    QVERIFY(!window->isVisible());
    // The build data folder is set back for the tests that follow.
    SetDataFolder(BuildData);
}

// Checks that entry pictures are read from ICO, PNG and BMP files in both sizes, and that an
// unreadable file gives the default pictures.
void TestTarvikMain::iconsFromFiles()
{
    TMainFixture fx;
    const struct {
        const char* Name;
        const char* Format;
        QColor Colour;
        int Size;
    } pictures[] = {{"ico", "ICO", Qt::red, 32}, {"png", "PNG", Qt::green, 48},
                    {"bmp", "BMP", Qt::blue, 32}};
    std::vector<TEntry> entries;
    for (const auto& picture : pictures) {
        // A white frame: a bitmap's lower-left colour is its transparent colour.
        QImage image(picture.Size, picture.Size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        // The coloured square starts four pixels inside the edge; the centre pixels checked below
        // lie inside it.
        for (int y = 4; y < picture.Size - 4; ++y)
            for (int x = 4; x < picture.Size - 4; ++x)
                image.setPixelColor(x, y, picture.Colour);
        const QString file = fx.Root + QStringLiteral("icon.") + QLatin1String(picture.Name);
        QVERIFY2(image.save(file, picture.Format), picture.Format);
        entries.push_back({QStringLiteral("From ") + QLatin1String(picture.Format), "",
                           QStringLiteral("An entry with a picture from a file"), "", false,
                           file});
    }
    entries.push_back({QStringLiteral("Default"), "", QStringLiteral("No picture"), "", false,
                       fx.Root + QStringLiteral("missing.ico")});
    // "Tool" is in another tab, so the default tab's filter shows four rows: the three pictures
    // and "Default".
    entries.push_back({QStringLiteral("Tool"), QStringLiteral("Tools")});
    fx.WriteCatalogue(entries, QStringLiteral("From PNG"));
    TfrmMain* main = fx.Open();
    const TAppListFilter* model = Ui(main).lvApps->Filter();
    QCOMPARE(model->rowCount(), 4);
    const auto picture = [model](int row, int size) {
        return model->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(QSize(size, size)).toImage();
    };
    // The 48-pixel PNG is scaled too: every picture must come out at 32 and 16 pixels with its
    // colour at the centre, (16, 16) and (8, 8).
    for (int row = 0; row < 3; ++row) {
        const QImage large = picture(row, 32);
        const QImage small = picture(row, 16);
        QCOMPARE(large.size(), QSize(32, 32));
        QCOMPARE(small.size(), QSize(16, 16));
        QCOMPARE(large.pixelColor(16, 16), pictures[row].Colour);
        QCOMPARE(small.pixelColor(8, 8), pictures[row].Colour);
    }
    // The entry whose picture cannot be read shows the window's default pictures.
    QCOMPARE(picture(3, 32), main->Pictures().Defaults().Large().pixmap(QSize(32, 32)).toImage());

    // Pictures of the window in every view, in English and German, for looking at.
    const QString shots = qEnvironmentVariable("TARVIK_SCREENSHOTS");
    // Pictures are saved only when TARVIK_SCREENSHOTS names a folder; otherwise the test ends
    // here.
    if (shots.isEmpty())
        return;
    QDir().mkpath(shots);
    main->resize(640, 360);
    for (const char* language : {"en", "de"}) {
        main->SetLanguageClick(nullptr, QLatin1String(language));
        for (int style = 0; style < 4; ++style) {
            main->SetViewStyle(style);
            QTest::qWait(200);
            QVERIFY(main->grab().save(shots + QStringLiteral("/main-%1-%2.png")
                                                  .arg(QLatin1String(language))
                                                  .arg(style)));
        }
    }
    // English is set back for the tests that follow.
    main->SetLanguageClick(nullptr, QStringLiteral("en"));
}

void TestTarvikMain::doubleClickOnEmptySpace_data()
{
    // One row per view style, so the same gesture is tried in each of the four views.
    QTest::addColumn<int>("style");
    QTest::newRow("large icons") << int(TAppListView::vsIcon);
    QTest::newRow("small icons") << int(TAppListView::vsSmallIcon);
    QTest::newRow("list") << int(TAppListView::vsList);
    QTest::newRow("details") << int(TAppListView::vsReport);
}

// Checks in each view that a double click on empty space starts nothing and closes nothing, while
// a double click on the item does both.
void TestTarvikMain::doubleClickOnEmptySpace()
{
    QFETCH(int, style);
    TMainFixture fx;
    // The entry closes the program when it runs: a run could not go unnoticed.
    fx.WriteCatalogue({{"Leave", "", "", "", true}}, QStringLiteral("Leave"));
    TfrmMain* main = fx.Open();
    main->SetViewStyle(style);
    QSignalSpy closed(main, &TfrmMain::FormClosed);
    QWidget* viewport = Ui(main).lvApps->CurrentView()->viewport();
    const QPoint empty(viewport->width() - 3, viewport->height() - 3);
    // The point must hit no item in this view, or the test would prove nothing.
    QVERIFY(!Ui(main).lvApps->CurrentView()->indexAt(empty).isValid());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, empty);
    // A last process id of zero means the starter has not started anything.
    QCOMPARE(main->ProcessStarter().LastProcessId(), qint64(0));
    QCOMPARE(closed.count(), 0);
    QVERIFY(main->isVisible());
    QCOMPARE(fx.Selected(), QStringLiteral("Leave"));
    // The same gesture on the item runs it.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, fx.ItemCenter(0));
    QVERIFY(main->ProcessStarter().LastProcessId() > 0);
    QCOMPARE(closed.count(), 1);
}

void TestTarvikMain::tabEntryAndViewComeBack_data()
{
    // Each row gives the tab to click, how to pick an entry there, the view style, and the entry
    // expected to be current.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("pick"); // "", "end" (the End key) or "click1" (click on row 1)
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("entry");
    QTest::newRow("other tab, its first entry, list") << 1 << "" << 2 << "T1";
    QTest::newRow("other tab, last entry by key, details") << 1 << "end" << 3 << "T2";
    QTest::newRow("same tab, clicked entry, small icons") << 0 << "click1" << 1 << "A2";
    // In tab 0 with its three Games entries, End goes to the last, A3; in tab 1 End gives T2.
    QTest::newRow("same tab, last entry by key, large icons") << 0 << "end" << 0 << "A3";
}

// Checks that the current tab, the entry and the view style chosen by the user are saved at close
// and come back when the window opens again.
void TestTarvikMain::tabEntryAndViewComeBack()
{
    QFETCH(int, tab);
    QFETCH(QString, pick);
    QFETCH(int, style);
    QFETCH(QString, entry);
    TMainFixture fx;
    // The stored style is List, so the first check shows that a stored style is applied before the
    // user picks one.
    fx.Placement.ViewStyle = TAppListView::vsList;
    fx.WriteCatalogue({{"A1", "Games"}, {"A2", "Games"}, {"A3", "Games"}, {"T1", "Tools"},
                       {"T2", "Tools"}},
                      QStringLiteral("A1"));
    TfrmMain* main = fx.Open();
    // A stored view style comes back; every style then as the user picks it.
    QCOMPARE(main->ViewStyle(), int(TAppListView::vsList));
    QVERIFY(Ui(main).actList->isChecked());
    QAction* const styles[] = {Ui(main).actLargeIcons, Ui(main).actSmallIcons, Ui(main).actList,
                               Ui(main).actDetails};
    styles[style]->trigger();
    // A click on the tab, as the user switches.
    QTest::mouseClick(Ui(main).tcCats, Qt::LeftButton, {}, Ui(main).tcCats->tabRect(tab).center());
    QCOMPARE(Ui(main).tcCats->currentIndex(), tab);
    if (pick == QLatin1String("end"))
        QTest::keyClick(Ui(main).lvApps->CurrentView(), Qt::Key_End);
    else if (pick == QLatin1String("click1"))
        QTest::mouseClick(Ui(main).lvApps->CurrentView()->viewport(), Qt::LeftButton, {},
                          fx.ItemCenter(1));
    // With no pick the first entry of the tab is current: T1 in Tools; a click on row 1 of Games
    // gives A2.
    QCOMPARE(fx.Selected(), entry);
    QVERIFY(main->close());
    const TCatalogue& saved = fx.ReadBack();
    QCOMPARE(saved.CurApp, entry);
    QCOMPARE(saved.Placement.ViewStyle, style);

    fx.Windows.reset();
    main = fx.Open();
    // After reopening, the tab, the entry and the checked style action match what was saved.
    QCOMPARE(Ui(main).tcCats->currentIndex(), tab);
    QCOMPARE(fx.Selected(), entry);
    QCOMPARE(main->ViewStyle(), style);
    QAction* const reopened[] = {Ui(main).actLargeIcons, Ui(main).actSmallIcons, Ui(main).actList,
                                 Ui(main).actDetails};
    QVERIFY(reopened[style]->isChecked());
    QCOMPARE(Ui(main).lvApps->currentWidget(), Ui(main).lvApps->CurrentView());
}

// Checks that the current entry stays visible at start and after each switch of view style, with
// many entries in a small window.
void TestTarvikMain::viewSwitchKeepsEntryInView()
{
    TMainFixture fx;
    // More entries than the icon view lays out in its first batch.
    std::vector<TEntry> entries;
    // Names are padded to three digits, "Game 001" to "Game 600", so they sort in the same order
    // as they are numbered.
    for (int i = 1; i <= 600; ++i)
        entries.push_back({QStringLiteral("Game %1").arg(i, 3, 10, QLatin1Char('0')), ""});
    fx.Placement.Width = 420;
    fx.Placement.Height = 300;
    fx.WriteCatalogue(entries, QStringLiteral("Game 590"));
    TfrmMain* main = fx.Open();
    // At start too: the window opens with the entry of the last closing in view.
    const auto inView = [&] {
        QAbstractItemView* view = Ui(main).lvApps->CurrentView();
        // "Game 590" is catalogue entry 589, and with one tab and no search that is row 589 of the
        // view's model.
        const QModelIndex index = view->model()->index(589, 0);
        return view->viewport()->rect().intersects(view->visualRect(index));
    };
    QTRY_VERIFY(inView());
    // The sequence repeats Details and List to cover switches into a view that was already shown
    // before.
    for (QAction* action : {Ui(main).actSmallIcons, Ui(main).actList, Ui(main).actDetails,
                            Ui(main).actLargeIcons, Ui(main).actDetails, Ui(main).actList}) {
        action->trigger();
        QCOMPARE(fx.Selected(), QStringLiteral("Game 590"));
        QVERIFY2(inView(), qPrintable(action->objectName()));
    }
}

void TestTarvikMain::placementOnNoMonitor_data()
{
    // Each row gives a stored rectangle and whether the window should keep its position; the size
    // is kept in every row.
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<bool>("kept");
    QTest::newRow("on the monitor") << QRect(120, 80, 500, 350) << true;
    QTest::newRow("partly off the left edge") << QRect(-300, 100, 500, 350) << true;
    QTest::newRow("right of every monitor") << QRect(5000, 100, 500, 350) << false;
    QTest::newRow("below every monitor") << QRect(100, 5000, 500, 350) << false;
    // A window whose top lies above the screen, here y = -200, is moved, while one partly off the
    // left edge is kept.
    QTest::newRow("title bar above the monitor") << QRect(100, -200, 500, 350) << false;
}

void TestTarvikMain::placementOnNoMonitor()
{
    QFETCH(QRect, stored);
    QFETCH(bool, kept);
    TMainFixture fx;
    fx.Placement.Left = stored.x();
    fx.Placement.Top = stored.y();
    fx.Placement.Width = stored.width();
    fx.Placement.Height = stored.height();
    fx.WriteCatalogue({{"Alpha", ""}});
    TfrmMain* main = fx.Open();
    QCOMPARE(main->size(), stored.size());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A moved window is centred in the available area: with an area of 800 by 600 at (0, 0), a 500
    // by 350 window goes to (150, 125).
    const QPoint centred(area.x() + (area.width() - stored.width()) / 2,
                         area.y() + (area.height() - stored.height()) / 2);
    QCOMPARE(main->pos(), kept ? stored.topLeft() : centred);
}

// Checks that entries with no category, or with the default caption in either language, share the
// default tab in each language, and that their stored categories stay unchanged.
void TestTarvikMain::defaultCategoryInEveryLanguage()
{
    TMainFixture fx;
    // Entries without a category of their own: none, or the default category's name stored
    // in either language.
    fx.WriteCatalogue({{"Plain", ""}, {"Stored", "Miscellaneous"}, {"Tool", "Tools"},
                       {"Deutsch", "verschiedenes"}},
                      QStringLiteral("Plain"));
    TfrmMain* main = fx.Open();
    const QStringList defaults{"Plain", "Stored", "Deutsch"};
    for (const char* language : {"en", "de", "en"}) {
        main->SetLanguageClick(nullptr, QLatin1String(language));
        QCOMPARE(main->TabTexts(), QStringList({TfrmMain::DefaultCategory(), "Tools"}));
        // Plain, Stored and Deutsch make the default tab's 3, and Tool makes the Tools tab's 1, in
        // each language.
        QCOMPARE(fx.TabCounts(), QList<int>({3, 1}));
        // Switching away and back makes the list filter the default tab again under its new
        // caption.
        Ui(main).tcCats->setCurrentIndex(1);
        Ui(main).tcCats->setCurrentIndex(0);
        QCOMPARE(fx.ShownNames(), defaults);
    }
    // Started in German, the same.
    QVERIFY(main->close());
    fx.Windows.reset();
    // The language is changed before Open, so the window starts in German.
    ChangeLanguage(QStringLiteral("de"));
    main = fx.Open();
    QCOMPARE(main->TabTexts(), QStringList({"Verschiedenes", "Tools"}));
    QCOMPARE(fx.ShownNames(), defaults);
    // English is set back before the close so later tests start in English.
    main->SetLanguageClick(nullptr, QStringLiteral("en"));
    // The stored names stay as they were.
    QVERIFY(main->close());
    const TCatalogue& saved = fx.ReadBack();
    QCOMPARE(saved.Apps()[1]->Category, QStringLiteral("Miscellaneous"));
    // The stored categories keep their spelling and case: "Miscellaneous" and "verschiedenes".
    QCOMPARE(saved.Apps()[3]->Category, QStringLiteral("verschiedenes"));
}

// Checks that a failed write of the language setting is reported with the file's name while the
// window still switches to German.
void TestTarvikMain::languageSettingNotWritable()
{
    TMainFixture fx;
    fx.WriteCatalogue({{"Plain", ""}}, QStringLiteral("Plain"));
    TfrmMain* main = fx.Open();
    const QString blocker = fx.Root + QStringLiteral("blocker");
    QVERIFY(WriteFile(blocker, "x"));
    const QString oldFile = LanguageCfgFile();
    // The setting file is placed below an ordinary file, so it cannot be written.
    LanguageCfgFile() = blocker + QStringLiteral("/tarvik.cfg");
    // With StoreLanguage on, the switch tries to write that file.
    StoreLanguage() = true;
    QAction* german = nullptr;
    for (QAction* item : Ui(main).itmLanguage->actions())
        if (item->text() == QStringLiteral("Deutsch"))
            german = item;
    QVERIFY(german);
    QString message;
    {
        TNextModal error([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            message = box->text();
            ClickButton(window, QMessageBox::Ok);
        });
        german->trigger();
        QVERIFY(error.wait());
    }
    // The windows speak the language the menu shows; the write error was reported.
    QVERIFY2(message.contains(LanguageCfgFile()), qPrintable(message));
    QCOMPARE(Ui(main).actRun->text(), QStringLiteral("&Starten"));
    QCOMPARE(main->TabTexts(), QStringList({"Verschiedenes"}));
    QCOMPARE(fx.ShownNames(), QStringList({"Plain"}));
    QAction* checked = nullptr;
    // The menu must check the German item, matching the language the window now speaks.
    for (QAction* item : Ui(main).itmLanguage->actions())
        if (item->isChecked())
            checked = item;
    QVERIFY(checked);
    QCOMPARE(checked->text(), QStringLiteral("Deutsch"));
    // The language settings are set back, and English is chosen again for the tests that follow.
    StoreLanguage() = false;
    LanguageCfgFile() = oldFile;
    main->SetLanguageClick(nullptr, QStringLiteral("en"));
    QCOMPARE(Ui(main).actRun->text(), QStringLiteral("&Run"));
}

// Checks that neither the toolbar nor the menu bar offers a context menu, and that the toolbar
// stays visible.
void TestTarvikMain::noToolbarVisibilityMenu()
{
    TMainFixture fx;
    fx.WriteCatalogue({{"Alpha", ""}});
    TfrmMain* main = fx.Open();
    QCOMPARE(Ui(main).tbMain->windowTitle(), QStringLiteral("Toolbar"));
    // A right click on the toolbar or the menu bar opens no menu that could hide the toolbar.
    for (QWidget* bar : {static_cast<QWidget*>(Ui(main).tbMain), static_cast<QWidget*>(main->menuBar())}) {
        // The context menu event is sent straight to each bar, and any popup it opened would be
        // the active popup widget.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), bar->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(bar, &event);
        QCoreApplication::processEvents();
        QVERIFY2(!QApplication::activePopupWidget(), bar->metaObject()->className());
    }
    QVERIFY(Ui(main).tbMain->isVisible());
}

void TestTarvikMain::entryDialogStartsInTheName_data()
{
    // Each row gives a language and the titles expected for the New and Edit dialogs in it.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("newTitle");
    QTest::addColumn<QString>("editTitle");
    QTest::newRow("English") << "en" << "New DOS application"
                             << "Edit settings for DOS application";
    QTest::newRow("German") << "de" << "Neue DOS-Anwendung"
                            << "Einstellungen der DOS-Anwendung bearbeiten";
}

// Whatever button closed the entry dialog with the mouse, the next opening takes the keys a
// user types into the name: letters and Space are text there, Enter is OK.
void TestTarvikMain::entryDialogStartsInTheName()
{
    QFETCH(QString, language);
    QFETCH(QString, newTitle);
    QFETCH(QString, editTitle);
    TMainFixture fx;
    fx.WriteCatalogue({}, QString());
    TfrmMain* main = fx.Open();
    main->SetLanguageClick(nullptr, language);
    // Keys as the user types them: to whatever has the focus.
    const auto type = [](const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    // Sets up the answer, makes the main window active, and sends the shortcut key to the list,
    // which opens the dialog.
    const auto open = [&](Qt::Key key, Qt::KeyboardModifiers modifiers,
                          const std::function<void(QWidget*)>& action) {
        TNextModal dialog([&](QWidget* window) {
            // The dialog must be active before typing, so the keys reach it.
            QVERIFY(QTest::qWaitForWindowActive(window));
            action(window);
        });
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTest::keyClick(Ui(main).lvApps->CurrentView(), key, modifiers);
        QVERIFY(dialog.wait());
    };
    const auto mouseClick = [](QWidget* window, const char* button) {
        QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton);
    };

    // The name typed into a new dialog becomes the entry "Keen" after OK is clicked with the
    // mouse.
    open(Qt::Key_N, Qt::ControlModifier, [&](QWidget* window) {
        QCOMPARE(window->windowTitle(), newTitle);
        type(QStringLiteral("Keen"));
        mouseClick(window, "btbOK");
    });
    // The checks on the name field run before Cancel, so the blank in "Keen 2" is shown to be
    // typed text.
    QCOMPARE(fx.Names(), QStringList{"Keen"});
    // After OK with the mouse: the letters and the blank go into the name.
    open(Qt::Key_N, Qt::ControlModifier, [&](QWidget* window) {
        QCOMPARE(window->windowTitle(), newTitle);
        type(QStringLiteral("Keen 2"));
        QCOMPARE(Child<QLineEdit>(window, "edAppName")->text(), QStringLiteral("Keen 2"));
        mouseClick(window, "btbCancel");
    });
    QCOMPARE(fx.Names(), QStringList{"Keen"});
    // After Cancel with the mouse: Enter is OK, for an entry being edited as well.
    open(Qt::Key_F2, Qt::NoModifier, [&](QWidget* window) {
        QCOMPARE(window->windowTitle(), editTitle);
        QCOMPARE(QApplication::focusWidget(), Child<QLineEdit>(window, "edAppName"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        type(QStringLiteral(" 1"));
        PressKey(window, Qt::Key_Return);
    });
    QCOMPARE(fx.Names(), QStringList{"Keen 1"});
    main->SetLanguageClick(nullptr, QStringLiteral("en"));
}

// Checks the list's keys: F2 edits, Ctrl+N adds, Delete asks before removing, and Return runs the
// selected entry.
void TestTarvikMain::keyboardCommands()
{
    TMainFixture fx;
    fx.WriteCatalogue({{"One", ""}, {"Two", ""}}, QStringLiteral("One"));
    TfrmMain* main = fx.Open();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QAbstractItemView* list = Ui(main).lvApps->CurrentView();
    list->setFocus();
    // F2 edits the selected entry, Ctrl+N makes a new one.
    const auto expectEntryDialog = [&](Qt::Key key, Qt::KeyboardModifiers modifiers,
                                       const QString& name) {
        QString shown;
        TNextModal dialog([&](QWidget* window) {
            shown = Child<QLineEdit>(window, "edAppName")->text();
            PressKey(window, Qt::Key_Escape);
        });
        // Back from a dialog, as the window manager hands the focus back.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTest::keyClick(list, key, modifiers);
        QVERIFY2(dialog.wait(), qPrintable(QKeySequence(key | modifiers).toString()));
        QCOMPARE(shown, name);
    };
    expectEntryDialog(Qt::Key_F2, Qt::NoModifier, QStringLiteral("One"));
    expectEntryDialog(Qt::Key_N, Qt::ControlModifier, QString());
    // Delete asks first.
    {
        TNextModal no([](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Remove application \"One\" from the list?"));
            ClickButton(window, QMessageBox::No);
        });
        QTest::keyClick(list, Qt::Key_Delete);
        QVERIFY(no.wait());
    }
    QCOMPARE(fx.Names(), QStringList({"One", "Two"}));
    // Enter runs the selected entry.
    QTest::keyClick(list, Qt::Key_Right);
    QCOMPARE(fx.Selected(), QStringLiteral("Two"));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(main->ProcessStarter().LastProcessId() > 0);
    QTRY_VERIFY(QFileInfo::exists(fx.ArgsFile));
    QVERIFY(ReadFile(fx.ArgsFile).contains("Two/tarvik.conf"));
    {
        // Delete with Yes removes the selected entry, Two, and the file is written with the one
        // left.
        TNextModal yes(QMessageBox::Yes);
        QTest::keyClick(list, Qt::Key_Delete);
        QVERIFY(yes.wait());
    }
    QCOMPARE(fx.Names(), QStringList({"One"}));
    QCOMPARE(fx.ReadBack().Apps().size(), size_t(1));
}

void TestTarvikMain::tabKeys_data()
{
    // Key and modifiers are stored as integers for the data table; focus names the widget that
    // gets the key.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focus"); // list or tabs
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    const int ctrl = int(Qt::ControlModifier);
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+PgDn") << int(Qt::Key_PageDown) << ctrl << "list" << 0 << 1;
    // With three tabs, Ctrl+PgDn on the last tab, index 2, wraps to index 0, and Ctrl+PgUp on the
    // first wraps to 2.
    QTest::newRow("Ctrl+PgDn on the last wraps") << int(Qt::Key_PageDown) << ctrl << "list" << 2 << 0;
    QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << ctrl << "list" << 2 << 1;
    QTest::newRow("Ctrl+PgUp on the first wraps") << int(Qt::Key_PageUp) << ctrl << "list" << 0 << 2;
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << "list" << 1 << 2;
    // Ctrl+Shift+Tab arrives as Backtab with Shift among the modifiers.
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << ctrlShift << "list" << 1 << 0;
    QTest::newRow("Ctrl+PgDn on the tab bar") << int(Qt::Key_PageDown) << ctrl << "tabs" << 0 << 1;
    QTest::newRow("Ctrl+Tab on the tab bar") << int(Qt::Key_Tab) << ctrl << "tabs" << 2 << 0;
    QTest::newRow("Ctrl+Shift+Tab on the tab bar") << int(Qt::Key_Backtab) << ctrlShift << "tabs" << 0 << 2;
}

// Checks that tab switching keys work with the focus in the list or on the tab bar, and that the
// current entry follows the new tab.
void TestTarvikMain::tabKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focus);
    QFETCH(int, from);
    QFETCH(int, to);
    TMainFixture fx;
    // Each tab holds exactly one entry, so tab 0 shows A, tab 1 B and tab 2 C.
    fx.WriteCatalogue({{"A", "Games"}, {"B", "Tools"}, {"C", "Extra"}}, QStringLiteral("A"));
    TfrmMain* main = fx.Open();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    Ui(main).tcCats->setCurrentIndex(from);
    QWidget* target = focus == QLatin1String("tabs") ? static_cast<QWidget*>(Ui(main).tcCats)
                                                     : Ui(main).lvApps->CurrentView();
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Ui(main).tcCats->currentIndex(), to);
    const QString shown = QStringList({"A", "B", "C"})[to];
    QCOMPARE(fx.ShownNames(), QStringList({shown}));
    QCOMPARE(main->CurApp(), shown);
}

// Checks that Show manual, in the action and in the context menu, is on for an entry with a manual
// and off for one without.
void TestTarvikMain::manualCommandNeedsManual()
{
    TMainFixture fx;
    const QString manual = fx.Root + QStringLiteral("readme.txt");
    QVERIFY(WriteFile(manual, "Manual\r\n"));
    fx.WriteCatalogue({{"With", "", "", manual}, {"Without", ""}}, QStringLiteral("With"));
    TfrmMain* main = fx.Open();
    // The context menu item is found by its object name and checked alongside the action.
    QAction* item = Ui(main).pmApps->findChild<QAction*>(QStringLiteral("piShowMan"));
    QVERIFY(item);
    QVERIFY(Ui(main).actShowMan->isEnabled());
    QVERIFY(item->isEnabled());
    QTest::mouseClick(Ui(main).lvApps->CurrentView()->viewport(), Qt::LeftButton, {},
                      fx.ItemCenter(1));
    QCOMPARE(fx.Selected(), QStringLiteral("Without"));
    QVERIFY(!Ui(main).actShowMan->isEnabled());
    QVERIFY(!item->isEnabled());
    QVERIFY(Ui(main).actRun->isEnabled());
}

void TestTarvikMain::quitSignalsSave_data()
{
    // Each row raises one of the quit signals against the test process itself.
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// Checks that a quit signal closes the window once and saves what otherwise only a close saves.
void TestTarvikMain::quitSignalsSave()
{
    QFETCH(int, signalNumber);
    TMainFixture fx;
    fx.WriteCatalogue({{"Alpha", ""}, {"Beta", ""}}, QStringLiteral("Alpha"));
    TfrmMain* main = fx.Open();
    // What only a close saves: a global setting, the placement, the current entry and an
    // entry's mapper file.
    main->BasicSettings().Codepage = 850;
    main->move(130, 90);
    main->resize(600, 400);
    QTest::mouseClick(Ui(main).lvApps->CurrentView()->viewport(), Qt::LeftButton, {},
                      fx.ItemCenter(1));
    const QString mapper = fx.Root + QStringLiteral("Beta/appmapper.map");
    QVERIFY(WriteFile(mapper, "keys\n"));
    // The mapper file is set through the catalogue's Change for entry 1, Beta, without a dialog.
    main->Catalogue().Change(1, [&](TDosBoxApp& app) { app.AppMapper = mapper; });
    QSignalSpy closed(main, &TfrmMain::FormClosed);
    // raise sends the signal to this process; QTRY_COMPARE waits until the window emits FormClosed
    // once.
    QVERIFY(::raise(signalNumber) == 0);
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(!main->isVisible());
    const TCatalogue& saved = fx.ReadBack();
    QCOMPARE(saved.BasicSettings.Codepage, 850);
    QCOMPARE(QRect(saved.Placement.Left, saved.Placement.Top, saved.Placement.Width,
                   saved.Placement.Height),
             QRect(130, 90, 600, 400));
    QCOMPARE(saved.CurApp, QStringLiteral("Beta"));
    QCOMPARE(saved.Apps()[1]->AppMapper, mapper);
}

// Checks that a commit-data request from the session manager saves the settings and the start-up
// entry but leaves the program running.
void TestTarvikMain::sessionEndSaves()
{
    TMainFixture fx;
    fx.WriteCatalogue({{"Alpha", ""}}, QStringLiteral("Alpha"));
    TfrmMain* main = fx.Open();
    main->BasicSettings().Codepage = 852;
    main->BasicSettings().AutoStart = true;
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The session manager is looked up as a child of the application, and the request is emitted
    // by hand.
    auto* manager = gui->findChild<QSessionManager*>();
    QVERIFY(manager);
    QSignalSpy closed(main, &TfrmMain::FormClosed);
    emit gui->commitDataRequest(*manager);
    // The code page is in the file straight after the request, before any close.
    QCOMPARE(fx.ReadBack().BasicSettings.Codepage, 852);
    QVERIFY(QFileInfo::exists(TfrmMain::AutoStartFile()));
    // The session may still be cancelled: the program goes on.
    QVERIFY(main->isVisible());
    QCOMPARE(closed.count(), 0);
    // AutoStart is turned off before closing so the start-up entry made by the request is removed
    // again.
    main->BasicSettings().AutoStart = false;
    QVERIFY(main->close());
}

// Checks that detail columns are wide enough for their texts and headers, and that they widen when
// an entry changes or a new one is added.
void TestTarvikMain::detailColumnsFitTexts()
{
    TMainFixture fx;
    fx.WriteCatalogue({{QStringLiteral("A game with a rather long name"), "",
                        QStringLiteral("A description that is longer than any column was")}});
    TfrmMain* main = fx.Open();
    Ui(main).actDetails->trigger();
    QTreeView* view = Ui(main).lvApps->DetailView();
    QHeaderView* header = view->header();
    const QAbstractItemView* items = view;
    for (int column = 0; column < TAppListModel::ColumnCount; ++column) {
        // Each column must be at least as wide as its widest cell and its header caption.
        QVERIFY2(header->sectionSize(column) >= items->sizeHintForColumn(column),
                 qPrintable(QString::number(column)));
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                 qPrintable(QString::number(column)));
    }
    // The path column holds the whole folder name.
    QVERIFY(header->sectionSize(1) >
            view->fontMetrics().horizontalAdvance(main->Apps()[0]->AppPath));
    SaveShot(main, QStringLiteral("main-details-en"));

    // An entry changed or added while the list is shown: the columns follow.
    const QString longer = QStringLiteral("A game whose new name is longer than the old one by far");
    // The rename goes through the catalogue while the list is shown; QTRY_VERIFY waits for the
    // columns to adjust.
    main->Catalogue().Change(0, [&](TDosBoxApp& app) { app.AppName = longer; });
    QTRY_VERIFY(header->sectionSize(0) > view->fontMetrics().horizontalAdvance(longer));
    // The entry is added directly to the catalogue; its long path must widen the path column,
    // entry 1 being the newly added one.
    auto added = std::make_unique<TDosBoxApp>(QString(), 437);
    added->AppName = QStringLiteral("New");
    added->AppPath = QStringLiteral("/a/folder/whose/name/is/much/longer/than/the/first/one/");
    main->Catalogue().Add(std::move(added));
    QTRY_VERIFY(header->sectionSize(1) >
                view->fontMetrics().horizontalAdvance(main->Apps()[1]->AppPath));
}

// Checks that the status bar follows the entry under a resting pointer when the list scrolls
// beneath it.
void TestTarvikMain::statusAfterScrolling()
{
    TMainFixture fx;
    std::vector<TEntry> entries;
    for (int i = 0; i < 60; ++i)
        entries.push_back({QStringLiteral("Entry %1").arg(i), "", QStringLiteral("about %1").arg(i)});
    fx.WriteCatalogue(entries, QStringLiteral("Entry 0"));
    TfrmMain* main = fx.Open();
    main->resize(420, 300);
    Ui(main).actDetails->trigger();
    QAbstractItemView* view = Ui(main).lvApps->CurrentView();
    QWidget* viewport = view->viewport();
    const QPoint pointer = fx.ItemCenter(1);
    QTest::mouseMove(viewport, pointer);
    QTRY_COMPARE(main->statusBar()->currentMessage(), QStringLiteral("about 1"));
    // The wheel scrolls other entries under the resting pointer.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 20);
    const int row = view->indexAt(pointer).row();
    // A row above 1 shows that a different entry is now under the pointer.
    QVERIFY(row > 1);
    QTRY_COMPARE(main->statusBar()->currentMessage(), QStringLiteral("about %1").arg(row));
}

// Checks that message boxes appear centred over the main window and not at the pointer.
void TestTarvikMain::messagesOverTheWindow()
{
    TMainFixture fx;
    fx.WriteCatalogue({{"Doc", ""}}, QStringLiteral("Doc"));
    TfrmMain* main = fx.Open();
    main->move(40, 30);
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    // The pointer far from the window: the messages do not follow it.
    QCursor::setPos(main->screen()->geometry().bottomRight() - QPoint(5, 5));
    QTemporaryDir data;
    // An empty data folder makes the help command report a missing file.
    SetDataFolder(data.path());
    for (QAction* action : {Ui(main).actHelpFile, Ui(main).actShowMan, Ui(main).actRemProgram}) {
        QRect box;
        TNextModal answer([&](QWidget* window) {
            box = window->frameGeometry();
            PressKey(window, Qt::Key_Escape);
        });
        // Show manual is disabled without a manual: the command itself says it is missing.
        if (action == Ui(main).actShowMan)
            main->actShowManExecute();
        else
            action->trigger();
        QVERIFY(answer.wait());
        // The box's centre must be within one pixel of the main window's centre in both
        // directions.
        const QPoint offset = box.center() - main->frameGeometry().center();
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
                 qPrintable(action->objectName()));
    }
    // The build data folder is set back for the tests that follow.
    SetDataFolder(BuildData);
}

// Checks that an ampersand in a category is shown literally in the tabs and in the entry dialog,
// also after a language switch.
void TestTarvikMain::ampersandInTabs()
{
    TMainFixture fx;
    fx.WriteCatalogue({{"Cartoon", "Tom & Jerry"}, {"Plain", ""}}, QStringLiteral("Cartoon"));
    TfrmMain* main = fx.Open();
    // The tab shows the name as it is: its "&" is no access key.
    QCOMPARE(main->TabTexts(), QStringList({"Tom & Jerry", TfrmMain::DefaultCategory()}));
    // TabTexts gives the plain name, while the tab bar's text doubles the ampersand so it is drawn
    // and not used as an access key.
    QCOMPARE(Ui(main).tcCats->tabText(0), QStringLiteral("Tom && Jerry"));
    {
        TNextModal answer(EditEntry(QStringLiteral("Rock"), QStringLiteral("Rock & Roll")));
        Ui(main).actNewProgram->trigger();
        QVERIFY(answer.wait());
    }
    // The new category becomes the third tab, index 2, with its ampersand doubled in the same way.
    QCOMPARE(Ui(main).tcCats->tabText(2), QStringLiteral("Rock && Roll"));
    // The entry dialog lists the names as they are.
    QStringList offered;
    {
        TNextModal look([&](QWidget* window) {
            auto* box = Child<QComboBox>(window, "cbCategory");
            for (int i = 0; i < box->count(); ++i)
                offered << box->itemText(i);
            PressKey(window, Qt::Key_Escape);
        });
        Ui(main).actEditProgram->trigger();
        QVERIFY(look.wait());
    }
    // The dialog's list offers the plain names, with single ampersands.
    QVERIFY2(offered.contains(QStringLiteral("Rock & Roll")), qPrintable(offered.join('|')));
    QVERIFY2(offered.contains(QStringLiteral("Tom & Jerry")), qPrintable(offered.join('|')));
    main->SetLanguageClick(nullptr, QStringLiteral("de"));
    // After switching to German, the doubled ampersand stays and the default tab shows its German
    // caption.
    QCOMPARE(Ui(main).tcCats->tabText(0), QStringLiteral("Tom && Jerry"));
    QCOMPARE(Ui(main).tcCats->tabText(1), QStringLiteral("Verschiedenes"));
    // English is set back for the tests that follow.
    main->SetLanguageClick(nullptr, QStringLiteral("en"));
}

// Creates the application object and runs the slots of TestTarvikMain in order.
QTEST_MAIN(TestTarvikMain)
#include "tst_tarvikmain.moc"
