#pragma once
// The main window: the catalogue with its category tabs and list, and every command.
#include "catalogue/CatalogueFile.h"
#include "launcher/Launcher.h"
#include "mainwindow/AppListView.h"
#include "support/LangUtils.h"
#include "ui/EntryPictures.h"
#include "ui/LanguageMenu.h"
#include "ui/Retranslate.h"

#include <QMainWindow>
#include <QPointer>
#include <QThread>
#include <QUuid>

#include <functional>
#include <memory>

class QAction;
class QFileSystemWatcher;
class QLabel;
class QTimer;
class QActionGroup;
class QLineEdit;
class QMenu;
class QTabBar;
class QToolBar;
class TAppSettingsDialog;
class TQuitSignals;
class TDosBoxSetDialog;
class TShowTextDialog;
class TTxtConvertDialog;
class TWebBrowserWin;

// The launcher asks and reports through the program's message dialogs.
class TMessageDialogUi : public TLauncherUi {
public:
    bool Confirm(const QString& message) override;
    void ShowError(const QString& message) override;
    void SettingsChanged() override;
    // Saves the catalogue when the launcher completed the global settings.
    std::function<void()> OnSettingsChanged;
    // The window whose command started DOSBox: its messages stay above it.
    QWidget* Owner = nullptr;
};

class TfrmMain : public TTranslatedWindow<QMainWindow> {
    Q_OBJECT
public:
    // params: the command line without the program name (a /ini: option names the catalogue).
    explicit TfrmMain(const QStringList& params, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The program's windows created after this one, used by the commands.
    void SetDialogs(TDosBoxSetDialog* dosBoxSetDialog, TAppSettingsDialog* appSettingsDialog,
                    TShowTextDialog* showTextDialog, TTxtConvertDialog* txtConvertDialog);

    // --- the list ---
    // The translated name of the category of entries without one.
    static QString DefaultCategory();
    void ShowAppList(const QString& name);
    void SetViewStyle(int style);
    int ViewStyle() const;
    // Catalogue index of the selected item, -1 when none is selected.
    int GetCurrentIndex() const;
    // The tab texts (category names) in tab order, and the count of each.
    QStringList TabTexts() const;
    int TabCount(int index) const;
    // An entry's category, DefaultCategory for one without.
    static QString CategoryOf(const TDosBoxApp& app);

    // Removes the start-up entry and writes it again when AutoStart is set.
    void UpdateAutoStart();
    // The start-up entry's file; empty when there is no start-up folder.
    static QString AutoStartFile();

    // --- state ---
    TCatalogue& Catalogue() { return FCatalogue; }
    const TAppList& Apps() const { return FCatalogue.Apps(); }
    TBasicSettings& BasicSettings() { return FCatalogue.BasicSettings; }
    const TProgramFolders& Folders() const { return FCatalogue.Folders; }
    const QString& IniName() const { return FCatalogue.Folders.IniName; }
    const QString& CurApp() const { return FCatalogue.CurApp; }
    TEntryPictures& Pictures() { return *FPictures; }
    const QString& ProgVersName() const { return FProgVersName; }
    TWebBrowserWin* HtManWin() const;
    TLanguageList* Languages() const { return FLanguages; }
    // The text of the about box.
    QString AboutText() const;
    // The help file for the current language.
    static QString HelpFileName();
    // The process starter used by the launcher commands.
    TSystemProcessStarter& ProcessStarter() { return FStarter; }

    // Opens a file with the desktop's program for its type; false when that cannot be done.
    bool ShellOpen(const QString& fileName);
    // Replaces the desktop's opener when set (tests record what would be opened).
    std::function<bool(const QString&)> OnShellOpen;

    // --- the catalogue file and second starts ---
    // Reads the catalogue again when another program changed the file since the window read
    // or wrote it; the window keeps its current entry, tab and placement. Not while a modal
    // window is open (a dialog may be working on an entry).
    void RefreshFromDisk();
    // Runs the entry of this name (as the command line names it) as the Run command runs the
    // selected one.
    void RunAppByName(const QString& name);

    // --- search and adding ---
    // How many entries of a tab the search finds (all of them without a search).
    int MatchCount(int index) const;
    // Files or folders dropped on the window: the entry dialog opens with what they tell of a
    // game; an entry is added when the user confirms it. Anything else is explained.
    void AddFromFiles(const QStringList& paths);

signals:
    // The window has closed (after saving): the program ends.
    void FormClosed();

public slots:
    void actExitExecute();
    void actInfoExecute();
    void actHelpFileExecute();
    void actSettingsExecute();
    void actNewProgramExecute();
    void actEditProgramExecute();
    void actDuplicateExecute();
    void actRemProgramExecute();
    void actShowManExecute();
    void actConvertTextExecute();
    void actRunExecute();
    void actMapperExecute();
    void actDesktopLauncherExecute();
    void actDosBoxExecute();
    void actLargeIconsExecute();
    void actSmallIconsExecute();
    void actListExecute();
    void actDetailsExecute();
    void SetLanguageClick(QObject* sender, const TLangCodeString& language);
    // The next or previous category tab, from the last one to the first and back.
    void actNextTabExecute();
    void actPrevTabExecute();
    void actFindExecute();
    void actSortByNameExecute();
    void actCatalogueOrderExecute();
    void actOpenFolderExecute();
    void actImportFolderExecute();
    void edSearchChange();

    // The session ends: everything a normal close saves is saved, and the program goes on
    // until it is told to end. Nobody can answer a message now: errors go to the error output.
    void SaveForSessionEnd();
    // The system asked the program to end (a signal): saved as at the session's end, then the
    // windows close and FormClosed is sent.
    void QuitRequested();

    void tcCatsChange();
    void lvAppsClick();
    void lvAppsDblClick();
    void lvAppsSelectItem();
    void lvAppsMouseMove(int row);

protected:
    void retranslateUi() override;
    // The first showing reads the catalogue and places the window before the window system
    // sees it, so that the stored corner is the frame's, as it is saved.
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // No menu of the toolbar's visibility: a hidden toolbar would have no way back.
    QMenu* createPopupMenu() override;
    // The search box's keys: Up and Down move through the matches, Escape ends the search.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Controls and actions, named as the commands' handlers refer to them; each has its name
    // as object name.
    QToolBar* tbMain = nullptr;
    QTabBar* tcCats = nullptr;
    // The search box in the toolbar: filters the list while the user types.
    QLineEdit* edSearch = nullptr;
    TAppListView* lvApps = nullptr;
    QLabel* lbEmptyHint = nullptr;
    QLabel* lbSearchCount = nullptr;
    QMenu* pmApps = nullptr;
    QMenu* itmGlobal = nullptr;
    QMenu* itmLanguage = nullptr;
    QMenu* itmApplication = nullptr;
    QMenu* itmView = nullptr;
    QMenu* itmAction = nullptr;
    QMenu* itmHelp = nullptr;
    QAction* actExit = nullptr;
    QAction* actSettings = nullptr;
    QAction* actInfo = nullptr;
    QAction* actHelpFile = nullptr;
    QAction* actNewProgram = nullptr;
    QAction* actEditProgram = nullptr;
    QAction* actDuplicate = nullptr;
    QAction* actRemProgram = nullptr;
    QAction* actLargeIcons = nullptr;
    QAction* actSmallIcons = nullptr;
    QAction* actList = nullptr;
    QAction* actDetails = nullptr;
    QAction* actRun = nullptr;
    QAction* actShowMan = nullptr;
    QAction* actDosBox = nullptr;
    QAction* actConvertText = nullptr;
    QAction* actMapper = nullptr;
    QAction* actDesktopLauncher = nullptr;
    QAction* actFind = nullptr;
    QAction* actSortByName = nullptr;
    QAction* actCatalogueOrder = nullptr;
    QAction* actOpenFolder = nullptr;
    QAction* actImportFolder = nullptr;
    // Ctrl+PgDn / Ctrl+Tab and Ctrl+PgUp / Ctrl+Shift+Tab anywhere in the window.
    QAction* actNextTab = nullptr;
    QAction* actPrevTab = nullptr;

    void CreateActions();
    void CreateMenus();
    void LoadCatalogue();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void SetTitle();
    // The catalogue with the window's current placement. When the file was changed on disk
    // since it was read or written, windowStateOnly (closing: nothing but the window's own
    // state is new) reads it again before saving; otherwise the user chooses between reloading
    // (nothing is saved, the window reads the file again afterwards) and overwriting. True when
    // the catalogue was written.
    bool SaveCatalogue(bool windowStateOnly = false);
    void ReloadCatalogue();
    // Asks whether to reload or overwrite a catalogue changed on disk.
    TDiskChangeChoice AskDiskChange();
    // Asks, naming the damage, whether to keep the window's entries over a damaged file
    // (true) or read the file as it is.
    bool KeepEntriesOverDamage(const QString& damage);
    // A change made to the catalogue file elsewhere is read as soon as it is there.
    void WatchCatalogueFile();
    QFileSystemWatcher* FFileWatch = nullptr;
    QTimer* FFileWatchDelay = nullptr;
    // ReloadCatalogue once no modal window is open, when no command holds an entry.
    void ScheduleReload();
    // The window's placement and view style into the catalogue.
    void StorePlacement();
    void SetCurrentTab(int index);
    // The tab bar follows the catalogue's categories; the current tab stays while it exists.
    void SyncTabs();
    // The current tab's category, the default one without tabs.
    QString CurrentTab() const;
    // After an entry was added, changed or moved: the tab of the entry at index becomes the
    // current one and the entry the selected one.
    void ShowEntry(int index);
    void StepTab(int step);
    void UpdateSelectionCommands();
    // Selects the entry of this name on the current tab (the first one when there is none).
    void SelectByName(const QString& name);
    // Nothing selected (the entry is hidden by the search): the first entry shown is.
    void SelectFirstShown();
    // Shows the entries the search text finds, hides the others, counts them per tab;
    // moveToMatches: a tab without matches gives way to the first one with matches.
    void ApplySearch(bool moveToMatches);
    // Counts the search's matches per tab and shows them in the tab captions.
    void UpdateTabCaptions();
    // Makes every entry's search text ahead of the first key.
    void PrepareSearch();
    // The View menu's sort items follow the list's order.
    void UpdateSortChecks();
    // Adds an entry the entry dialog filled in (New, a drop) and says so.
    void AddNewEntry(std::unique_ptr<TDosBoxApp> app);
    // Runs the entry as Run does and says so when DOSBox was started.
    void RunEntry(int index);
    // What a command did, in the status bar until something else is said there.
    void ShowStatus(const QString& text);
    void ShowAdded(int count);
    // How to add games, in the list's place while the catalogue is empty.
    QString EmptyHintText() const;
    void UpdateEmptyHint();
    // While searching: how many of the tab's entries the list shows.
    void UpdateSearchCount();
    TWebBrowserWin* ManualWindow();

    TCatalogue FCatalogue;
    // The folders as found at start: reading the catalogue completes them.
    TProgramFolders FStartFolders;
    // Asks the catalogue's DOSBox installations their variant in the background, so that Run
    // finds the answers kept and never waits for a program that is slow to answer.
    void WarmProbeCache();
    QThread* FProbeThread = nullptr;
    std::unique_ptr<TEntryPictures> FPictures;
    QString FProgVersName;
    QPointer<TWebBrowserWin> FHtManWin;
    TLanguageList* FLanguages = nullptr;
    QActionGroup* FViewGroup = nullptr;
    QActionGroup* FSortGroup = nullptr;
    // The category of each tab of tcCats (its caption doubles a "&").
    QStringList FTabNames;
    // Per tab: the entries the search finds; empty without a search.
    std::vector<int> FTabMatches;
    // The entry selected when the search began; null without a search.
    QUuid FSearchStart;
    TMessageDialogUi FUi;
    TSystemProcessStarter FStarter;
    TDosBoxSetDialog* FDosBoxSetDialog = nullptr;
    TAppSettingsDialog* FAppSettingsDialog = nullptr;
    TShowTextDialog* FShowTextDialog = nullptr;
    TTxtConvertDialog* FTxtConvertDialog = nullptr;
    std::unique_ptr<TQuitSignals> FQuitSignals;
    // The frame's corner relative to the client area's while the window is in its normal state.
    QPoint FFrameOffset;
    bool FLoaded = false;
    bool FShown = false;
    // Set while the window itself changes tcCats, whose currentChanged is then no user's choice.
    bool FChangingTabs = false;
    bool FClosed = false;
    // The status bar shows the description of the item under the mouse.
    bool FHoverStatus = false;
};
