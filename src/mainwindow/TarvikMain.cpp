/*
 * Builds and runs the main window: toolbar, menus, category tabs, the entry list with its search
 * box and the status bar, all over one TCatalogue. Each command action made from CreateActions'
 * table first rereads the catalogue when the file changed on disk, then runs its handler under
 * RunGuarded. The first showing loads the catalogue and restores placement, tab, current entry,
 * view and sort; closing, a quit signal or the end of the session save them back with the
 * catalogue. The catalogue's signals keep tabs, search counts, commands and the empty hint in
 * step, while ShowAppList and ShowEntry set the filter's tab and a selection that CurApp follows.
 * A file watcher with a 300 ms delay rereads changes made by others, and a save over such a change
 * asks whether to reload or to overwrite.
 */
#include "mainwindow/TarvikMain.h"

#include "catalogue/CatalogueEntries.h"
#include "catalogue/EntrySearch.h"
#include "catalogue/GameFolderGuess.h"
#include "dialogs/AppSettingsDlg.h"
#include "dosbox/DosBoxInstall.h"
#include "dialogs/ImportFolderDlg.h"
#include "mainwindow/AppListFilter.h"
#include "dialogs/Settings.h"
#include "launcher/EntryLaunchers.h"
#include "mainwindow/MainImages.h"
#include "platform/Platform.h"
#include "platform/QuitSignals.h"
#include "platform/ShellUtils.h"
#include "support/FileIO.h"
#include "ui/LauncherIcon.h"
#include "ui/MsgDialogs.h"
#include "support/PathUtils.h"
#include "ui/Placement.h"
#include "support/StringUtils.h"
#include "support/VersionInfo.h"
#include "tools/ShowMemo.h"
#include "tools/TxtConvertDlg.h"
#include "tools/WebBrowser.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSessionManager>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

namespace {

// Captions of the details view's columns.
const char* const ColumnCaptions[TAppListModel::ColumnCount] = {
    QT_TRANSLATE_NOOP("TfrmMain", "Name"),        QT_TRANSLATE_NOOP("TfrmMain", "Path"),
    QT_TRANSLATE_NOOP("TfrmMain", "Application"), QT_TRANSLATE_NOOP("TfrmMain", "Parameters"),
    QT_TRANSLATE_NOOP("TfrmMain", "ISO image"),   QT_TRANSLATE_NOOP("TfrmMain", "Manual"),
    QT_TRANSLATE_NOOP("TfrmMain", "Description"),
};

// Case-insensitive whole-text comparison, used for entry names and categories throughout: "Doom"
// and "DOOM" are the same name.
bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A context menu item: the action's image, always in its enabled look, and its caption
// without the access-key mark.
QIcon EnabledLook(const QIcon& icon)
{
    QIcon result;
    // One pixmap at the toolbar's 20x20 size serves the Normal, Disabled and Active modes, so a
    // disabled item draws the same picture as an enabled one.
    const QPixmap pixmap = icon.pixmap(QSize(20, 20));
    result.addPixmap(pixmap, QIcon::Normal);
    result.addPixmap(pixmap, QIcon::Disabled);
    result.addPixmap(pixmap, QIcon::Active);
    return result;
}

} // namespace

bool TMessageDialogUi::Confirm(const QString& message)
{
    return ConfirmDialog(Owner, message);
}

void TMessageDialogUi::ShowError(const QString& message)
{
    ErrorDialog(Owner, message);
}

void TMessageDialogUi::SettingsChanged()
{
    // A UI without a callback takes the change silently; the constructor sets one that saves the
    // catalogue.
    if (OnSettingsChanged)
        OnSettingsChanged();
}

// --- creation ---

TfrmMain::TfrmMain(const QStringList& params, QWidget* parent)
    : TTranslatedWindow<QMainWindow>(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // Registered as the program's main form; the destructor clears the registration only while it
    // still names this window.
    SetMainForm(this);
    // The defaults for entries without a picture of their own, from the same drawings at 32 and 16
    // pixels; the store must exist before lvApps, which takes it by reference.
    FPictures = std::make_unique<TEntryPictures>(
        QIcon(ImageOfSize(ProgramImage(QStringLiteral("default-app-32"), QStyle::SP_ComputerIcon), 32)),
        QIcon(ImageOfSize(ProgramImage(QStringLiteral("default-app-16"), QStyle::SP_ComputerIcon), 16)));
    setWindowIcon(ProgramImage(QStringLiteral("tarvik"), QStyle::SP_DesktopIcon));
    // A failed save is reported and does not stop the start that completed the settings.
    FUi.Owner = this;
    // The save goes through SaveCatalogue, so a catalogue changed on disk meanwhile is asked about
    // before anything is written.
    FUi.OnSettingsChanged = [this] { RunGuarded(this, [this] { SaveCatalogue(); }); };

    // Actions come first: the toolbar, the menus, the key handling and the empty hint all refer to
    // them.
    CreateActions();

    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setMovable(false);
    tbMain->setIconSize(QSize(20, 20));
    tbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (QAction* action : {actNewProgram, actEditProgram, actRemProgram})
        tbMain->addAction(action);
    tbMain->addSeparator();
    tbMain->addAction(actShowMan);
    tbMain->addAction(actRun);
    tbMain->addSeparator();
    for (QAction* action : {actLargeIcons, actSmallIcons, actList, actDetails})
        tbMain->addAction(action);
    tbMain->addSeparator();
    for (QAction* action : {actDosBox, actSettings, actExit})
        tbMain->addAction(action);
    tbMain->addSeparator();
    // The filter installed below sends the box's focus and key events to eventFilter: the arrows
    // move the list, Enter runs, Escape ends the search.
    edSearch = new QLineEdit(tbMain);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setClearButtonEnabled(true);
    edSearch->setMinimumWidth(160);
    edSearch->setMaximumWidth(320);
    edSearch->installEventFilter(this);
    // The toolbar's action that holds the box is named like the other actions.
    tbMain->addWidget(edSearch)->setObjectName(QStringLiteral("actSearch"));
    addToolBar(tbMain);
    // Each change of the text filters at once and may move to a tab with matches
    // (ApplySearch(true)).
    connect(edSearch, &QLineEdit::textChanged, this,
            [this] { RunGuarded(this, [this] { edSearchChange(); }); });
    // Folders and DOS files dropped anywhere on the window become entries.
    setAcceptDrops(true);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tcCats = new QTabBar(client);
    tcCats->setObjectName(QStringLiteral("tcCats"));
    tcCats->setExpanding(false);
    tcCats->setDrawBase(true);
    QFont tabFont = tcCats->font();
    tabFont.setBold(true);
    tabFont.setPixelSize(13);
    tcCats->setFont(tabFont);
    // Hidden until SyncTabs finds at least one category.
    tcCats->hide();
    lvApps = new TAppListView(FCatalogue, *FPictures, client);
    lvApps->setObjectName(QStringLiteral("lvApps"));
    lvApps->setContextMenuPolicy(Qt::CustomContextMenu);
    // In the list's place while the catalogue is empty: how to add games, with links that
    // run the commands.
    lbEmptyHint = new QLabel(client);
    lbEmptyHint->setObjectName(QStringLiteral("lbEmptyHint"));
    lbEmptyHint->setTextFormat(Qt::RichText);
    lbEmptyHint->setWordWrap(true);
    lbEmptyHint->setAlignment(Qt::AlignCenter);
    lbEmptyHint->setMargin(24);
    lbEmptyHint->setTextInteractionFlags(Qt::LinksAccessibleByMouse
                                         | Qt::LinksAccessibleByKeyboard);
    lbEmptyHint->setBackgroundRole(QPalette::Base);
    lbEmptyHint->setAutoFillBackground(true);
    lbEmptyHint->hide();
    // Each link's target is an action's object name (see EmptyHintText); only the window's direct
    // children are searched, so the context menu's items, children of pmApps, are never found.
    connect(lbEmptyHint, &QLabel::linkActivated, this, [this](const QString& link) {
        if (auto* action = findChild<QAction*>(link, Qt::FindDirectChildrenOnly))
            action->trigger();
    });
    layout->addWidget(tcCats);
    // The list and the hint take the same stretch; UpdateEmptyHint shows only one of them at a
    // time.
    layout->addWidget(lvApps, 1);
    layout->addWidget(lbEmptyHint, 1);
    setCentralWidget(client);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Shown only while a search is on (UpdateSearchCount).
    lbSearchCount = new QLabel(statusBar());
    lbSearchCount->setObjectName(QStringLiteral("lbSearchCount"));
    statusBar()->addPermanentWidget(lbSearchCount);
    lbSearchCount->hide();

    // Menus before retranslateUi, which gives them their titles, and before the language list,
    // which fills itmLanguage.
    CreateMenus();

    // FChangingTabs is set while code moves the current tab itself, so only a user's choice or
    // StepTab rebuilds the list here.
    connect(tcCats, &QTabBar::currentChanged, this, [this] {
        if (!FChangingTabs)
            RunGuarded(this, [this] { tcCatsChange(); });
    });
    connect(lvApps, &TAppListView::ItemClick, this, [this] { RunGuarded(this, [this] { lvAppsClick(); }); });
    connect(lvApps, &TAppListView::ItemDblClick, this,
            [this] { RunGuarded(this, [this] { lvAppsDblClick(); }); });
    // Delete runs Remove, any other key Run, each only while enabled, that is while an entry is
    // selected.
    connect(lvApps, &TAppListView::CommandKey, this, [this](int key) {
        QAction* command = key == Qt::Key_Delete ? actRemProgram : actRun;
        if (command->isEnabled())
            command->trigger();
    });
    connect(lvApps, &TAppListView::SelectionChanged, this, &TfrmMain::lvAppsSelectItem);
    connect(lvApps, &TAppListView::HoverRow, this, &TfrmMain::lvAppsMouseMove);
    connect(lvApps, &TAppListView::SortChanged, this, &TfrmMain::UpdateSortChecks);
    // The menu is placed at the point of the request, mapped from the list's coordinates to the
    // screen's.
    connect(lvApps, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        pmApps->popup(lvApps->mapToGlobal(pos));
    });
    // The list's model follows every change of the catalogue by itself; the tabs, the search's
    // counts and the commands follow here.
    connect(&FCatalogue, &TCatalogue::CategoriesChanged, this, [this] { SyncTabs(); });
    // Adding, changing or removing an entry may change a tab's match count during a search, the
    // selection's commands and, for the first or last entry, whether the hint shows.
    for (const auto changed : {&TCatalogue::Added, &TCatalogue::EntryChanged, &TCatalogue::Removed}) {
        connect(&FCatalogue, changed, this, [this] {
            if (lvApps->Filter()->IsSearching())
                UpdateTabCaptions();
            UpdateSelectionCommands();
            UpdateEmptyHint();
        });
    }
    // A reset may make the catalogue empty or fill it, so only the hint is updated here; the tabs
    // follow CategoriesChanged.
    connect(&FCatalogue, &TCatalogue::Reset, this, [this] { UpdateEmptyHint(); });

    resize(DefaultWindowWidth, DefaultWindowHeight);
    // Captions, hints, column headers and the hint text, set after every widget and action they
    // name exists.
    retranslateUi();

    // Only the folders are set here; the catalogue is read when the window is first shown
    // (setVisible).
    FCatalogue.Folders = GetProgramFolders(params);
    const TVersionTexts version =
        InitVersion(QStringLiteral("Tarvik"), QStringLiteral(" - Vers. 1.7"),
                    QStringLiteral("Copyright (c) The Tarvik developers"), 3);
    // The name with its version is what AboutText and the start-up entry's launcher show.
    FProgVersName = version.NameWithVersion;

    // The language list reads its names from Language.cfg in the data folder and fills the
    // language menu; the current language is checked.
    FLanguages = new TLanguageList(DataFolder(), QStringLiteral("Language.cfg"), this);
    FLanguages->SetMenu(itmLanguage);
    FLanguages->LoadLanguageNames(CurrentLangCode());
    FLanguages->SetSelectedLanguageCode(CurrentLangCode());
    FLanguages->SetOnLanguageItemClick(
        [this](QObject* sender, const TLangCodeString& code) {
            RunGuarded(this, [&] { SetLanguageClick(sender, code); });
        });

    // The manual window is made now; ManualWindow makes it again when it was deleted at closing.
    FHtManWin = new TWebBrowserWin();
    // Nothing is selected yet, so the entry commands start disabled.
    UpdateSelectionCommands();

    // A kill, Ctrl+C or the end of the session loses nothing a normal close would save.
    FQuitSignals = std::make_unique<TQuitSignals>();
    connect(FQuitSignals.get(), &TQuitSignals::QuitRequested, this, &TfrmMain::QuitRequested);
#if QT_CONFIG(sessionmanager)
    // Only a GUI application has a session manager; a console instance connects nothing here.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { SaveForSessionEnd(); });
#endif
}

TfrmMain::~TfrmMain()
{
    // The list shows the catalogue and its pictures, members that go before the window's
    // children would.
    delete centralWidget();
    // Set only by WarmProbeCache; waiting before the delete keeps the thread object alive while
    // its lambda runs.
    if (FProbeThread) {
        // A probe ends within its own time limit.
        FProbeThread->wait();
        delete FProbeThread;
    }
    // The manual window has no parent and is deleted here; a delete of the null pointer a closed
    // window left does nothing.
    delete FHtManWin.data();
    if (MainForm() == this)
        SetMainForm(nullptr);
}

void TfrmMain::SetDialogs(TDosBoxSetDialog* dosBoxSetDialog, TAppSettingsDialog* appSettingsDialog,
                          TShowTextDialog* showTextDialog, TTxtConvertDialog* txtConvertDialog)
{
    // The dialogs belong to TProgramWindows, which calls this with all nulls before freeing them,
    // so nothing here outlives them.
    FDosBoxSetDialog = dosBoxSetDialog;
    FAppSettingsDialog = appSettingsDialog;
    // The entry dialog shows pictures from the same store as the list.
    if (FAppSettingsDialog)
        FAppSettingsDialog->SetPictures(FPictures.get());
    FShowTextDialog = showTextDialog;
    FTxtConvertDialog = txtConvertDialog;
}

void TfrmMain::CreateActions()
{
    // One row per command: where its pointer goes, its object name (also the empty hint's link
    // target), its image, the fallback icon, its key and its handler.
    struct TDef {
        QAction** Action;
        const char* Name;
        const char* Image;
        QStyle::StandardPixmap Fallback;
        QKeySequence Shortcut;
        void (TfrmMain::*Handler)();
    };
    const TDef defs[] = {
        {&actExit, "actExit", "exit", QStyle::SP_DialogCloseButton, QKeySequence(Qt::CTRL | Qt::Key_F4), &TfrmMain::actExitExecute},
        {&actSettings, "actSettings", "settings", QStyle::SP_FileDialogDetailedView, {}, &TfrmMain::actSettingsExecute},
        {&actInfo, "actInfo", "about", QStyle::SP_MessageBoxInformation, {}, &TfrmMain::actInfoExecute},
        {&actHelpFile, "actHelpFile", "help", QStyle::SP_DialogHelpButton, {}, &TfrmMain::actHelpFileExecute},
        {&actNewProgram, "actNewProgram", "new", QStyle::SP_FileIcon, QKeySequence(Qt::CTRL | Qt::Key_N), &TfrmMain::actNewProgramExecute},
        {&actEditProgram, "actEditProgram", "edit", QStyle::SP_FileDialogContentsView, QKeySequence(Qt::Key_F2), &TfrmMain::actEditProgramExecute},
        {&actDuplicate, "actDuplicate", "duplicate", QStyle::SP_FileLinkIcon, {}, &TfrmMain::actDuplicateExecute},
        {&actRemProgram, "actRemProgram", "remove", QStyle::SP_TrashIcon, QKeySequence(Qt::Key_Delete), &TfrmMain::actRemProgramExecute},
        {&actLargeIcons, "actLargeIcons", "view-large-icons", QStyle::SP_FileDialogListView, QKeySequence(Qt::Key_F5), &TfrmMain::actLargeIconsExecute},
        {&actSmallIcons, "actSmallIcons", "view-small-icons", QStyle::SP_FileDialogListView, QKeySequence(Qt::Key_F6), &TfrmMain::actSmallIconsExecute},
        {&actList, "actList", "view-list", QStyle::SP_FileDialogListView, QKeySequence(Qt::Key_F7), &TfrmMain::actListExecute},
        {&actDetails, "actDetails", "view-details", QStyle::SP_FileDialogDetailedView, QKeySequence(Qt::Key_F8), &TfrmMain::actDetailsExecute},
        {&actRun, "actRun", "run", QStyle::SP_MediaPlay, QKeySequence(Qt::Key_F9), &TfrmMain::actRunExecute},
        {&actShowMan, "actShowMan", "manual", QStyle::SP_FileDialogInfoView, QKeySequence(Qt::Key_F1), &TfrmMain::actShowManExecute},
        {&actDosBox, "actDosBox", "dosbox", QStyle::SP_ComputerIcon, QKeySequence(Qt::CTRL | Qt::Key_F9), &TfrmMain::actDosBoxExecute},
        {&actConvertText, "actConvertText", "convert-text", QStyle::SP_BrowserReload, QKeySequence(Qt::CTRL | Qt::Key_F1), &TfrmMain::actConvertTextExecute},
        {&actMapper, "actMapper", "keymapper", QStyle::SP_DriveFDIcon, {}, &TfrmMain::actMapperExecute},
        {&actDesktopLauncher, "actDesktopLauncher", "desktop-launcher", QStyle::SP_DesktopIcon, {}, &TfrmMain::actDesktopLauncherExecute},
        {&actFind, "actFind", "find", QStyle::SP_FileDialogContentsView, QKeySequence(Qt::CTRL | Qt::Key_F), &TfrmMain::actFindExecute},
        {&actSortByName, "actSortByName", "sort-name", QStyle::SP_ArrowDown, {}, &TfrmMain::actSortByNameExecute},
        {&actCatalogueOrder, "actCatalogueOrder", "sort-catalogue", QStyle::SP_FileDialogListView, {}, &TfrmMain::actCatalogueOrderExecute},
        {&actOpenFolder, "actOpenFolder", "open-folder", QStyle::SP_DirOpenIcon, {}, &TfrmMain::actOpenFolderExecute},
        {&actImportFolder, "actImportFolder", "import-folder", QStyle::SP_DirIcon, QKeySequence(Qt::CTRL | Qt::Key_I), &TfrmMain::actImportFolderExecute},
    };
    for (const TDef& def : defs) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(def.Name));
        action->setIcon(ProgramImage(QLatin1String(def.Image), def.Fallback));
        if (!def.Shortcut.isEmpty()) {
            action->setShortcut(def.Shortcut);
            // A window shortcut works while any widget of this window has the focus, the search
            // box included.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // The member pointer is copied out of the row: the lambda outlives defs, which ends with
        // this function.
        const auto handler = def.Handler;
        connect(action, &QAction::triggered, this, [this, handler] {
            RunGuarded(this, [this, handler] {
                // A command works on the catalogue as it is on disk now.
                RefreshFromDisk();
                (this->*handler)();
            });
        });
        // Added to the window itself so its key works without a visible menu item or button; then
        // the pointer is stored in the member the row names.
        addAction(action);
        *def.Action = action;
    }
    // An exclusive group: exactly one view style is checked at a time.
    FViewGroup = new QActionGroup(this);
    FViewGroup->setExclusive(true);
    for (QAction* action : {actLargeIcons, actSmallIcons, actList, actDetails}) {
        action->setCheckable(true);
        FViewGroup->addAction(action);
    }
    // Large icons matches the list's starting style (vsIcon) until LoadCatalogue applies the
    // stored one.
    actLargeIcons->setChecked(true);
    // "/" finds as in many programs; in the search box itself it is typed.
    actFind->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_Slash)});
    // Sorting by another column of the details view checks neither item.
    FSortGroup = new QActionGroup(this);
    // Optional exclusion allows both items to be unchecked, as UpdateSortChecks leaves them for
    // any other column.
    FSortGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* action : {actSortByName, actCatalogueOrder}) {
        action->setCheckable(true);
        FSortGroup->addAction(action);
    }
    // Catalogue order stays checked until LoadCatalogue applies the stored sort.
    actCatalogueOrder->setChecked(true);

    // Tab switching has no menu item; its keys work wherever the focus is in the window.
    const struct {
        QAction** Action;
        const char* Name;
        QList<QKeySequence> Keys;
        void (TfrmMain::*Handler)();
    } tabSteps[] = {
        {&actNextTab, "actNextTab",
         {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)},
         &TfrmMain::actNextTabExecute},
        {&actPrevTab, "actPrevTab",
         {QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)},
         &TfrmMain::actPrevTabExecute},
    };
    // Unlike the commands above, these do not reread the catalogue before they run.
    for (const auto& step : tabSteps) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(step.Name));
        action->setShortcuts(step.Keys);
        action->setShortcutContext(Qt::WindowShortcut);
        const auto handler = step.Handler;
        connect(action, &QAction::triggered, this, [this, handler] {
            RunGuarded(this, [this, handler] { (this->*handler)(); });
        });
        addAction(action);
        *step.Action = action;
    }
}

void TfrmMain::CreateMenus()
{
    // Titles are left empty here; retranslateUi sets them in the current language.
    itmGlobal = menuBar()->addMenu(QString());
    itmGlobal->setObjectName(QStringLiteral("itmGlobal"));
    itmGlobal->addAction(actSettings);
    itmLanguage = itmGlobal->addMenu(QString());
    itmLanguage->setObjectName(QStringLiteral("itmLanguage"));
    itmGlobal->addSeparator();
    itmGlobal->addAction(actExit);

    itmApplication = menuBar()->addMenu(QString());
    itmApplication->setObjectName(QStringLiteral("itmApplication"));
    for (QAction* action : {actNewProgram, actImportFolder, actEditProgram, actDuplicate,
                            actRemProgram})
        itmApplication->addAction(action);
    itmApplication->addSeparator();
    itmApplication->addAction(actShowMan);
    itmApplication->addAction(actOpenFolder);
    itmApplication->addSeparator();
    itmApplication->addAction(actMapper);
    itmApplication->addAction(actDesktopLauncher);

    itmView = menuBar()->addMenu(QString());
    itmView->setObjectName(QStringLiteral("itmView"));
    for (QAction* action : {actLargeIcons, actSmallIcons, actList, actDetails})
        itmView->addAction(action);
    itmView->addSeparator();
    itmView->addAction(actSortByName);
    itmView->addAction(actCatalogueOrder);
    itmView->addSeparator();
    itmView->addAction(actFind);

    itmAction = menuBar()->addMenu(QString());
    itmAction->setObjectName(QStringLiteral("itmAction"));
    itmAction->addAction(actRun);
    itmAction->addSeparator();
    itmAction->addAction(actDosBox);
    itmAction->addAction(actConvertText);

    itmHelp = menuBar()->addMenu(QString());
    itmHelp->setObjectName(QStringLiteral("itmHelp"));
    itmHelp->addAction(actHelpFile);
    itmHelp->addAction(actInfo);

    // The context menu shows its own items: the captions lose their "&" and the images keep
    // their enabled look; each item follows its action's state and runs it.
    pmApps = new QMenu(this);
    pmApps->setObjectName(QStringLiteral("pmApps"));
    const QList<QAction*> items{actRun, actEditProgram, actDuplicate, actRemProgram, actShowMan,
                                actOpenFolder, nullptr, actMapper, actDesktopLauncher};
    // A null in the list stands for a separator.
    for (QAction* action : items) {
        if (!action) {
            pmApps->addSeparator();
            continue;
        }
        auto* item = new QAction(pmApps);
        // Named "pi" plus the action's name after its "act" prefix: actRun gives piRun.
        item->setObjectName(QStringLiteral("pi") + action->objectName().mid(3));
        item->setIcon(EnabledLook(action->icon()));
        item->setEnabled(action->isEnabled());
        // The item's text is set only here; retranslateUi's setText raises the changed signal,
        // which gives every item its first caption.
        connect(action, &QAction::changed, item, [item, action] {
            item->setText(RemoveChars(action->text(), QLatin1Char('&')));
            item->setEnabled(action->isEnabled());
        });
        // Triggering the item triggers the action, so the menu runs the same guarded handler as
        // the toolbar and the keys.
        connect(item, &QAction::triggered, action, &QAction::trigger);
        pmApps->addAction(item);
    }
}

void TfrmMain::retranslateUi()
{
    struct TText {
        QAction* Action;
        QString Caption;
        QString Hint;
    };
    const TText texts[] = {
        {actExit, tr("&Exit"), tr("Close Tarvik")},
        {actSettings, tr("&Settings"), tr("Global settings")},
        {actInfo, tr("&About"), QString()},
        {actHelpFile, tr("&Documentation"), tr("Show program help")},
        {actNewProgram, tr("&New"), tr("Add new application")},
        {actEditProgram, tr("&Edit"), tr("Edit settings of selected application")},
        {actDuplicate, tr("&Duplicate"), tr("Duplicate current application")},
        {actRemProgram, tr("&Remove"), tr("Remove selected application")},
        {actLargeIcons, tr("&Large icons"), tr("Show large icons")},
        {actSmallIcons, tr("&Small icons"), tr("Show small icons")},
        {actList, tr("&List"), tr("Show list")},
        {actDetails, tr("&Details"), tr("Show details")},
        {actRun, tr("&Run"), tr("Run selected DOS application")},
        {actShowMan, tr("Show &manual"), tr("Show manual of selected application")},
        {actDosBox, tr("Run &DOSbox"), tr("Start DOSBox without application")},
        {actConvertText, tr("&Convert text"), tr("Convert Unicode text to OEM")},
        {actMapper, tr("Adjust &keymapper"), QString()},
        {actDesktopLauncher, tr("Create desktop &launcher"),
         tr("Start the selected application from the desktop's menu")},
        {actFind, tr("&Find"), tr("Search the list as you type")},
        {actSortByName, tr("Sort by &name"), tr("Show the entries in alphabetical order")},
        {actCatalogueOrder, tr("&Catalogue order"), tr("Show the entries in the order they were added")},
        {actOpenFolder, tr("Open &folder"), tr("Show the folder of the selected application")},
        {actImportFolder, tr("&Import folder..."), tr("Add the games found in the subfolders of a folder")},
    };
    for (const TText& text : texts) {
        text.Action->setText(text.Caption);
        text.Action->setStatusTip(text.Hint);
        // Every toolbar button but Exit shows its hint; one without a hint shows its caption.
        text.Action->setToolTip(text.Action == actExit || text.Hint.isEmpty()
                                    ? RemoveChars(text.Caption, QLatin1Char('&'))
                                    : text.Hint);
    }
    itmGlobal->setTitle(tr("&Global"));
    itmLanguage->setTitle(tr("&Language"));
    itmApplication->setTitle(tr("A&pplication"));
    itmView->setTitle(tr("&View"));
    itmAction->setTitle(tr("&Action"));
    itmHelp->setTitle(tr("&Help"));
    tbMain->setWindowTitle(tr("Toolbar"));
    edSearch->setPlaceholderText(tr("Search name, description, category, folder, program"));
    edSearch->setToolTip(tr("Search (Ctrl+F or /): Up and Down choose, Enter runs, Escape ends "
                            "the search"));
    // The headers in the model's column order; tr looks each caption up in the TfrmMain context
    // that QT_TRANSLATE_NOOP marked it with.
    QStringList headers;
    for (const char* caption : ColumnCaptions)
        headers << tr(caption);
    lvApps->Model()->SetHeaders(headers);
    // The hint names the actions' current captions and keys, so it is made again with each
    // language.
    lbEmptyHint->setText(EmptyHintText());
    // With a search on, the count's text is in the new language too.
    if (lvApps->Filter()->IsSearching())
        UpdateSearchCount();
    SetTitle();
}

QString TfrmMain::EmptyHintText() const
{
    // Each way names its command as the menu does, as a link that runs it, with its key.
    const auto command = [](const QAction* action) {
        QString caption = RemoveChars(action->text(), QLatin1Char('&'));
        // Import folder's caption ends with "..."; the dots are dropped in running text.
        if (caption.endsWith(QLatin1String("...")))
            caption.chop(3);
        QString text = QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(action->objectName(), caption.toHtmlEscaped());
        if (!action->shortcut().isEmpty())
            text += QStringLiteral(" (%1)").arg(
                action->shortcut().toString(QKeySequence::NativeText).toHtmlEscaped());
        return text;
    };
    const auto item = [](const QString& text) {
        return QStringLiteral("<li>%1</li>").arg(text);
    };
    return QStringLiteral("<h3>%1</h3><p>%2</p><ul>").arg(
               tr("No games yet").toHtmlEscaped(), tr("Add your DOS games:").toHtmlEscaped())
           + item(tr("%1: one game, its folder and program chosen by you")
                      .arg(command(actNewProgram)))
           + item(tr("Drop a game's folder onto this window: Tarvik fills in what it finds")
                      .toHtmlEscaped())
           + item(tr("%1: every game in the subfolders of a folder")
                      .arg(command(actImportFolder)))
           + QStringLiteral("</ul>");
}

void TfrmMain::UpdateEmptyHint()
{
    // Only an empty catalogue shows the hint; a search with no match still shows the list.
    const bool empty = FCatalogue.Count() == 0;
    lbEmptyHint->setVisible(empty);
    lvApps->setVisible(!empty);
}

void TfrmMain::UpdateSearchCount()
{
    // What the list shows of the current tab's entries.
    const bool searching = lvApps->Filter()->IsSearching();
    if (searching) {
        const int tab = tcCats->currentIndex();
        // Without any tab the whole catalogue is the total: 3 matches of 12 entries show "3 of 12
        // shown".
        const int total = tab >= 0 ? TabCount(tab) : FCatalogue.Count();
        lbSearchCount->setText(tr("%1 of %2 shown").arg(lvApps->Filter()->rowCount()).arg(total));
    }
    lbSearchCount->setVisible(searching);
}

void TfrmMain::SetTitle()
{
    setWindowTitle(tr("Tarvik — Run DOSBox applications"));
}

// --- showing and closing ---

void TfrmMain::setVisible(bool visible)
{
    // The first showing loads the catalogue before the window is on the screen, so the placement
    // and the list are set before it appears; a failed load is reported and the window still
    // shows.
    if (visible && !FLoaded) {
        FLoaded = true;
        RunGuarded(this, [this] { LoadCatalogue(); });
    }
    TTranslatedWindow<QMainWindow>::setVisible(visible);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    TTranslatedWindow<QMainWindow>::showEvent(event);
    if (!FShown) {
        // Once per window: later showings, such as after a minimise, queue nothing.
        FShown = true;
        // After the window has appeared: a question at start belongs in front of it.
        QMetaObject::invokeMethod(this, [this] { RunGuarded(this, [this] { FormShow(); }); },
                                  Qt::QueuedConnection);
    }
}

void TfrmMain::LoadCatalogue()
{
    // The folders before loading are kept; ReloadCatalogue sets them back before each reread.
    FStartFolders = FCatalogue.Folders;
    LoadSettings(FCatalogue);
    // The watch starts with the load, so changes from this point on are seen.
    WatchCatalogueFile();
    // Before the window exists on the screen a move places its frame's corner, which is what
    // closing stores. A place on no monitor any more gives a centred window.
    const TWindowPlacement& place = FCatalogue.Placement;
    const QRect start = StartPlacement(QRect(place.Left, place.Top, place.Width, place.Height));
    resize(start.size());
    move(start.topLeft());
    // After the normal placement, which un-maximising gives back.
    if (place.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    // The tab of the stored current entry, found by its name; not found, the first tab.
    int lastTab = 0;
    for (int i = 0; i < FCatalogue.Count(); ++i)
        if (SameText(FCatalogue.App(i).AppName, FCatalogue.CurApp)) {
            // IndexOf gives -1 for an unknown tab; qMax below makes that the first tab.
            lastTab = FCatalogue.Categories().IndexOf(lvApps->Model()->Tab(i));
            break;
        }

    // Read with the catalogue, written with it when the program ends.
    ManualWindow()->LoadPlacement(FCatalogue.Manual);
    if (tcCats->count() > 0)
        SetCurrentTab(qMax(0, lastTab));
    // ShowAppList sets the filter's tab, which SyncTabs needs before it follows the catalogue's
    // tabs.
    ShowAppList(FCatalogue.CurApp);
    // View and sort after the list is filled; the sort's checks follow the column the list keeps.
    SetViewStyle(place.ViewStyle);
    lvApps->SetSort(place.SortColumn,
                    place.SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    UpdateSortChecks();
    // A background thread detects the DOSBox programs in use, so later runs need not wait for it.
    WarmProbeCache();
}

void TfrmMain::WarmProbeCache()
{
    // At most one probe thread per window: a later call does nothing.
    if (FProbeThread)
        return;
    // The default program first, then each entry's own; duplicates are detected once and missing
    // files skipped.
    QStringList programs{DefaultDosBoxProgram(FCatalogue.BasicSettings)};
    for (const auto& app : FCatalogue.Apps()) {
        if (!app->DosBox.isEmpty())
            programs << app->DosBox;
    }
    programs.removeDuplicates();
    // The list is copied into the lambda, and the thread runs at low priority so the window stays
    // responsive.
    FProbeThread = QThread::create([programs] {
        const TDosBoxProbeCache cache;
        for (const QString& program : programs) {
            if (FileExists(program))
                cache.Detect(program);
        }
    });
    FProbeThread->start(QThread::LowPriority);
}

void TfrmMain::FormShow()
{
    // Closed before the queued call came, by a quit signal for instance: nothing is shown.
    if (FClosed)
        return;
    // The list was filled before the window had its size.
    lvApps->ScrollToSelection();
    // A damaged catalogue was kept as it was when it was loaded; said once, in front of the list.
    if (!FCatalogue.LoadMessage.isEmpty())
        FUi.ShowError(FCatalogue.LoadMessage);
    // The dialog may have DOSBox create its configuration: the settings naming it are kept.
    if (!DirectoryExists(FCatalogue.BasicSettings.DosBoxPath) && FDosBoxSetDialog
        && FDosBoxSetDialog->Execute(FCatalogue.BasicSettings))
        SaveCatalogue();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // A second close after the window was closed is accepted at once.
    if (FClosed) {
        event->accept();
        return;
    }
    // A failed save keeps the window open: nothing is lost silently.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // Marked closed before FormClose, so queued calls that come later do nothing.
    FClosed = true;
    FormClose();
    TTranslatedWindow<QMainWindow>::closeEvent(event);
    // Emitted after the base class handled the close, for whoever ends the program.
    emit FormClosed();
}

void TfrmMain::moveEvent(QMoveEvent* event)
{
    TTranslatedWindow<QMainWindow>::moveEvent(event);
    // Only in the normal state: the distance from frame corner to client corner, which
    // StorePlacement uses while maximised; a client at (108,131) in a frame at (100,100) gives
    // (8,31).
    if (windowState() == Qt::WindowNoState || windowState() == Qt::WindowActive)
        FFrameOffset = geometry().topLeft() - frameGeometry().topLeft();
}

QMenu* TfrmMain::createPopupMenu()
{
    // No menu for hiding the toolbar on a right-click.
    return nullptr;
}

void TfrmMain::SaveForSessionEnd()
{
    // After a close or a quit the catalogue is already saved.
    if (FClosed)
        return;
    // Each step is tried on its own and only logged: the session or a signal is ending the
    // program, and no dialog is shown.
    const auto report = [](const char* what, const std::exception& error) {
        qWarning("Tarvik: %s: %s", what, error.what());
    };
    try {
        // Window state only: a catalogue changed on disk is reloaded and saved with this window's
        // state, without a question.
        SaveCatalogue(true);
    } catch (const std::exception& error) {
        report("the catalogue was not saved", error);
    }
    try {
        UpdateAutoStart();
    } catch (const std::exception& error) {
        report("the start-up entry was not updated", error);
    }
    // The manual window's placement went with the catalogue.
}

// Does what a close does without the close event; the save has no error dialog, and neither
// FormCloseQuery nor FormClose runs.
void TfrmMain::QuitRequested()
{
    if (FClosed)
        return;
    SaveForSessionEnd();
    FClosed = true;
    hide();
    if (FHtManWin) {
        FHtManWin->close();
        // The manual window has no parent and does not go with this one.
        delete FHtManWin.data();
    }
    emit FormClosed();
}

bool TfrmMain::FormCloseQuery()
{
    bool saved = false;
    // RunGuarded reports an exception; saved then stays false and the close is refused.
    RunGuarded(this, [this, &saved] {
        SaveCatalogue(true);
        saved = true;
    });
    return saved;
}

void TfrmMain::FormClose()
{
    // A failed update is reported but does not stop the close.
    RunGuarded(this, [this] { UpdateAutoStart(); });
    if (FHtManWin) {
        if (FHtManWin->isVisible())
            FHtManWin->close();
        delete FHtManWin.data();
    }
}

// False only when the user chose to reload instead of writing over another program's change;
// errors other than EFileChanged pass to the caller.
bool TfrmMain::SaveCatalogue(bool windowStateOnly)
{
    StorePlacement();
    if (FCatalogue.ChangedOnDisk()) {
        if (windowStateOnly) {
            // Only the window's own state is new: the file's catalogue with that state.
            ReloadCatalogue();
            StorePlacement();
        } else if (AskDiskChange() == TDiskChangeChoice::Reload) {
            // Overwrite goes on to the save; Reload drops this save, and the reread waits for the
            // command and its dialogs to finish.
            ScheduleReload();
            return false;
        }
    }
    // The last save also holds the manual window's placement: the file is written once.
    if (windowStateOnly && FHtManWin)
        FCatalogue.Manual = FHtManWin->Placement();
    try {
        SaveSettings(FCatalogue);
    } catch (const EFileChanged&) {
        // Another program wrote the file while this save ran: asked about as any change.
        return SaveCatalogue(windowStateOnly);
    }
    return true;
}

void TfrmMain::StorePlacement()
{
    // Before loading the catalogue holds nothing of this window to store.
    if (!FLoaded)
        return;
    TWindowPlacement& place = FCatalogue.Placement;
    place.ViewStyle = ViewStyle();
    place.SortColumn = lvApps->SortColumn();
    place.SortDescending = lvApps->SortOrder() == Qt::DescendingOrder;
    // Before the first showing the geometry is not the window's real one: only the view and sort
    // are stored.
    if (!FShown)
        return;
    // The frame's corner and the client area's size: what the first showing restores.
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized |
                                           Qt::WindowFullScreen));
    // Maximised or minimised, normalGeometry is the client area it returns to; the frame's corner
    // then comes from the offset moveEvent kept.
    const QRect client = normal ? geometry() : normalGeometry();
    const QPoint corner = normal ? frameGeometry().topLeft() : client.topLeft() - FFrameOffset;
    place.Left = corner.x();
    place.Top = corner.y();
    place.Width = client.width();
    place.Height = client.height();
    place.Maximized = windowState().testFlag(Qt::WindowMaximized);
}

QString TfrmMain::AutoStartFile()
{
    const QString folder = Platform::AutostartFolder();
    // No autostart folder on this platform: there is no entry to make or remove.
    if (folder.isEmpty())
        return {};
    // The program's name with the platform's shortcut extension in the autostart folder.
    return AddPath(folder, ProgramName() + QLatin1Char('.') + Platform::ShortcutExtension());
}

void TfrmMain::UpdateAutoStart()
{
    const QString link = AutoStartFile();
    if (link.isEmpty())
        return;
    // Removed first, a dangling link too (exists follows links), so turning autostart off leaves
    // no entry and turning it on writes a fresh one.
    if (QFileInfo::exists(link) || QFileInfo(link).isSymLink())
        QFile::remove(link);
    if (FCatalogue.BasicSettings.AutoStart) {
        // The autostart folder may not exist yet.
        QDir().mkpath(QFileInfo(link).absolutePath());
        // A failure to write the entry is not reported.
        CreateShellLink(link, ExecutableFile(), QString(), ProgramPath(),
                        FProgVersName, false);
    }
}

TWebBrowserWin* TfrmMain::HtManWin() const
{
    return FHtManWin.data();
}

TWebBrowserWin* TfrmMain::ManualWindow()
{
    // Made again when FormClose or QuitRequested deleted it and a command needs it.
    if (!FHtManWin)
        FHtManWin = new TWebBrowserWin();
    return FHtManWin;
}

// --- the list ---

QString TfrmMain::DefaultCategory()
{
    // Both static helpers pass to TCategoryTabs, so tabs, filter and dialogs agree on the names.
    return TCategoryTabs::DefaultCategory();
}

QString TfrmMain::CategoryOf(const TDosBoxApp& app)
{
    return TCategoryTabs::CategoryOf(app);
}

QStringList TfrmMain::TabTexts() const
{
    // One name per tab, in tab order, given to the entry and import dialogs as the categories to
    // choose from.
    return FCatalogue.Categories().Names();
}

int TfrmMain::TabCount(int index) const
{
    return FCatalogue.Categories().EntryCount(index);
}

void TfrmMain::SyncTabs()
{
    const QStringList names = FCatalogue.Categories().Names();
    // The current tab's name before the rebuild, matched again at the end.
    const QString current = tcCats->currentIndex() >= 0 ? FTabNames.value(tcCats->currentIndex())
                                                        : QString();
    {
        // Removing and adding tabs raises currentChanged; the flag keeps those from rebuilding the
        // list in the middle.
        const QScopedValueRollback<bool> changing(FChangingTabs, true);
        // Tabs only come at the end and go anywhere; a renamed one keeps its place.
        int tab = 0;
        for (; tab < names.size(); ++tab) {
            // A tab whose name has left the list goes; tabs A, B, C with names A, C: at 1, B goes
            // and C moves up to match.
            while (tab < tcCats->count() && !SameText(FTabNames.value(tab), names[tab])
                   && !names.contains(FTabNames.value(tab), Qt::CaseInsensitive)) {
                tcCats->removeTab(tab);
                FTabNames.removeAt(tab);
            }
            // Past the existing tabs: a new category is added at the end.
            if (tab == tcCats->count()) {
                tcCats->addTab(TCategoryTabs::Caption(names[tab]));
                FTabNames.append(names[tab]);
            } else if (FTabNames[tab] != names[tab]) {
                tcCats->setTabText(tab, TCategoryTabs::Caption(names[tab]));
                FTabNames[tab] = names[tab];
            }
        }
        // Tabs beyond the names' count go from the end.
        while (tcCats->count() > names.size()) {
            tcCats->removeTab(tcCats->count() - 1);
            FTabNames.removeLast();
        }
        // The earlier current tab by its exact name; gone, the first tab.
        const int keep = FTabNames.indexOf(current);
        tcCats->setCurrentIndex(keep >= 0 ? keep : 0);
    }
    // Without categories there is no tab bar at all.
    tcCats->setVisible(tcCats->count() > 0);
    if (lvApps->Filter()->IsSearching())
        UpdateTabCaptions();
    // A tab that went takes its entries with it: the list shows the tab now current. Before the
    // first list (loading) the loader chooses the tab.
    if (!lvApps->Filter()->Tab().isEmpty() && !SameText(CurrentTab(), lvApps->Filter()->Tab()))
        ShowAppList(FCatalogue.CurApp);
}

QString TfrmMain::CurrentTab() const
{
    const int tab = tcCats->currentIndex();
    // No tab current (no categories): the default category's name.
    return tab >= 0 ? FTabNames.value(tab) : DefaultCategory();
}

void TfrmMain::SetCurrentTab(int index)
{
    // A move the code makes: tcCatsChange does not rebuild the list.
    const QScopedValueRollback<bool> changing(FChangingTabs, true);
    tcCats->setCurrentIndex(index);
}

void TfrmMain::ShowAppList(const QString& name)
{
    // The filter shows only the current tab's entries; the selection follows below.
    lvApps->Filter()->SetTab(CurrentTab());
    SelectByName(name);
    UpdateSearchCount();
}

void TfrmMain::SelectByName(const QString& name)
{
    // The tab's first entry of that name in catalogue order, else its first entry.
    const QString tab = lvApps->Filter()->Tab();
    int selected = -1;
    int first = -1;
    for (int index = 0; index < FCatalogue.Count(); ++index) {
        // An empty filter tab passes every entry.
        if (!tab.isEmpty() && !SameText(lvApps->Model()->Tab(index), tab))
            continue;
        if (first < 0)
            first = index;
        if (SameText(FCatalogue.App(index).AppName, name)) {
            selected = index;
            break;
        }
    }
    // No entry of that name on the tab: its first entry; an empty tab leaves -1.
    if (selected < 0)
        selected = first;
    // The entry shown selected is the current one, which closing stores.
    if (selected >= 0)
        FCatalogue.CurApp = FCatalogue.App(selected).AppName;
    // -1 clears the selection.
    lvApps->SelectRow(selected);
    // The chosen entry may be hidden by the search.
    SelectFirstShown();
    UpdateSelectionCommands();
}

void TfrmMain::SelectFirstShown()
{
    // An entry hidden by the search gives way to the first one shown.
    TAppListFilter* filter = lvApps->Filter();
    if (lvApps->SelectedRow() < 0 && filter->rowCount() > 0)
        lvApps->SelectRow(filter->mapToSource(filter->index(0, 0)).row());
}

void TfrmMain::ShowEntry(int index)
{
    // The tab follows the entry's category, which an edit may have changed; a category without a
    // tab leaves the current tab.
    const int tab = FCatalogue.Categories().IndexOf(lvApps->Model()->Tab(index));
    if (tab >= 0)
        SetCurrentTab(tab);
    lvApps->Filter()->SetTab(CurrentTab());
    FCatalogue.CurApp = FCatalogue.App(index).AppName;
    lvApps->SelectRow(index);
    SelectFirstShown();
    UpdateSelectionCommands();
}

void TfrmMain::SetViewStyle(int style)
{
    lvApps->SetViewStyle(style);
    QAction* const actions[] = {actLargeIcons, actSmallIcons, actList, actDetails};
    // The check follows the style the list reports, so the group and the view agree.
    actions[lvApps->ViewStyle()]->setChecked(true);
}

int TfrmMain::ViewStyle() const
{
    return lvApps->ViewStyle();
}

int TfrmMain::GetCurrentIndex() const
{
    return lvApps->SelectedRow();
}

void TfrmMain::UpdateSelectionCommands()
{
    const int index = GetCurrentIndex();
    const bool selected = index >= 0;
    for (QAction* action : {actRun, actEditProgram, actDuplicate, actRemProgram, actMapper,
                            actDesktopLauncher, actOpenFolder})
        action->setEnabled(selected);
    // Show manual also needs a manual file name; the entry is read only when one is selected.
    actShowMan->setEnabled(selected && !FCatalogue.App(index).ManFile.isEmpty());
}

void TfrmMain::actNextTabExecute()
{
    // Both steps go through StepTab, which wraps at the ends.
    StepTab(1);
}

void TfrmMain::actPrevTabExecute()
{
    StepTab(-1);
}

void TfrmMain::StepTab(int step)
{
    const int count = tcCats->count();
    // With no tab or one there is nothing to step to.
    if (count < 2)
        return;
    // Through the user's own tab bar, as a click on a tab would.
    tcCats->setCurrentIndex((tcCats->currentIndex() + step + count) % count);
}

void TfrmMain::tcCatsChange()
{
    // The current entry is kept when the new tab holds it, else the tab's first entry is selected.
    ShowAppList(FCatalogue.CurApp);
}

void TfrmMain::lvAppsClick()
{
    const int row = lvApps->SelectedRow();
    // A click on an item makes it current.
    if (row >= 0)
        FCatalogue.CurApp = FCatalogue.App(row).AppName;
    else
        SelectByName(FCatalogue.CurApp);
}

void TfrmMain::lvAppsDblClick()
{
    // Only a double click on an item comes here, and its first click selected that item.
    if (lvApps->SelectedRow() >= 0)
        actRunExecute();
}

void TfrmMain::lvAppsSelectItem()
{
    // Whatever selects an entry (mouse, keys, a command) makes it the current one; a click on
    // empty space clears the selection only until lvAppsClick brings the current entry back.
    const int row = lvApps->SelectedRow();
    // Nothing selected: CurApp keeps the last entry, which lvAppsClick brings back.
    if (row >= 0)
        FCatalogue.CurApp = FCatalogue.App(row).AppName;
    UpdateSelectionCommands();
}

void TfrmMain::lvAppsMouseMove(int row)
{
    // Leaving an item takes its description away, not what a command reported.
    if (row >= 0) {
        statusBar()->showMessage(FCatalogue.App(row).Description);
        // Marks the status text as a description, which ShowStatus resets.
        FHoverStatus = true;
    } else if (FHoverStatus) {
        statusBar()->clearMessage();
        FHoverStatus = false;
    }
}

void TfrmMain::actLargeIconsExecute()
{
    // The four view commands only switch the list's style; the checked action follows in
    // SetViewStyle.
    SetViewStyle(TAppListView::vsIcon);
}

void TfrmMain::actSmallIconsExecute()
{
    SetViewStyle(TAppListView::vsSmallIcon);
}

void TfrmMain::actListExecute()
{
    SetViewStyle(TAppListView::vsList);
}

void TfrmMain::actDetailsExecute()
{
    SetViewStyle(TAppListView::vsReport);
}

// --- global commands ---

void TfrmMain::actExitExecute()
{
    // Closing goes through closeEvent, which saves first and may refuse.
    close();
}

QString TfrmMain::AboutText() const
{
    return FProgVersName + QStringLiteral(" - ") + ProgramDateText() + QStringLiteral("\r\n") +
           ProgramInfo().Copyright;
}

void TfrmMain::actInfoExecute()
{
    InfoDialog(this, CenterPos, QStringLiteral("Tarvik"), AboutText());
}

QString TfrmMain::HelpFileName()
{
    // The file name is translated, so each language may name its own guide in the data folder's
    // help directory.
    return DataFolder() + QStringLiteral("help/") + tr("tarvik-en.html");
}

void TfrmMain::actHelpFileExecute()
{
    const QString file = HelpFileName();
    // Only a regular file counts; a missing one is reported and nothing opens.
    if (!QFileInfo(file).isFile()) {
        ErrorDialog(this, tr("Help file not found!"));
        return;
    }
    if (ShellOpen(file))
        return;
    // Without a web browser the program's own HTML window shows the guide; it reports itself
    // when it cannot.
    ManualWindow()->Execute(this, tr("Tarvik documentation"), file, QString(), false,
                            QKeySequence(Qt::Key_F1));
}

bool TfrmMain::ShellOpen(const QString& fileName)
{
    // A set OnShellOpen replaces the desktop's opener.
    if (OnShellOpen)
        return OnShellOpen(fileName);
    // The desktop's opener reports success as soon as it starts, also when no program for
    // the file's type is there to show it.
    return Platform::HasDefaultApplication(fileName) &&
           QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void TfrmMain::SetLanguageClick(QObject* sender, const TLangCodeString& language)
{
    Q_UNUSED(sender);
    // The code is normalised first, so the same language chosen again does nothing.
    const TLangCodeString code = NormalizeLangCode(language);
    if (code == CurrentLangCode())
        return;
    // Taken before the change: the name the catalogue still holds for the default category.
    const QString oldDefault = DefaultCategory();
    FLanguages->SetSelectedLanguageCode(code);
    // The windows switch also when the choice cannot be stored; the user learns that after.
    QString writeError;
    try {
        // A failure to store the choice is caught here and reported only after the windows
        // switched.
        ChangeLanguage(code);
    } catch (const EFileError& error) {
        writeError = QString::fromUtf8(error.what());
    }
    // The names again in the language now in use, and the check on it.
    FLanguages->LoadLanguageNames(CurrentLangCode());
    FLanguages->SetSelectedLanguageCode(CurrentLangCode());
    SetTitle();
    // The default category is shown and searched by its name in the new language.
    lvApps->Model()->CategoryNamesChanged();
    FCatalogue.RenameDefaultCategory(oldDefault, DefaultCategory());
    // Filters again without moving to another tab.
    if (lvApps->Filter()->IsSearching())
        ApplySearch(false);
    if (!writeError.isEmpty())
        ErrorDialog(this, writeError);
}

void TfrmMain::actSettingsExecute()
{
    // Nothing follows a cancelled dialog or a missing one.
    if (!FDosBoxSetDialog || !FDosBoxSetDialog->Execute(FCatalogue.BasicSettings))
        return;
    const int index = GetCurrentIndex();
    if (index >= 0)
        FCatalogue.Change(index, [this](TDosBoxApp& app) {
            app.CodePage = FCatalogue.BasicSettings.Codepage;
        });
    // Autostart may have been changed in the dialog.
    UpdateAutoStart();
}

void TfrmMain::actConvertTextExecute()
{
    if (FTxtConvertDialog)
        FTxtConvertDialog->Execute(FCatalogue.BasicSettings.RootPath,
                                   FCatalogue.BasicSettings.Codepage);
}

// --- entry commands ---

void TfrmMain::actNewProgramExecute()
{
    if (!FAppSettingsDialog)
        return;
    // The new entry starts from the global configuration file and code page; a cancelled dialog
    // adds nothing.
    auto app = std::make_unique<TDosBoxApp>(FCatalogue.BasicSettings.ConfFile,
                                            FCatalogue.BasicSettings.Codepage);
    if (!FAppSettingsDialog->Execute(TabTexts(), *app, DefaultCategory(),
                                      TAppSettingsDialog::TEntryKind::New))
        return;
    AddNewEntry(std::move(app));
}

void TfrmMain::actEditProgramExecute()
{
    const int index = GetCurrentIndex();
    if (index < 0 || !FAppSettingsDialog)
        return;
    // A copy is edited, so Cancel leaves the catalogue untouched.
    TDosBoxApp edited(FCatalogue.App(index));
    // The old name finds the desktop launcher made under it.
    const QString oldName = edited.AppName;
    if (!FAppSettingsDialog->Execute(TabTexts(), edited, DefaultCategory(),
                                      TAppSettingsDialog::TEntryKind::Existing))
        return;
    FCatalogue.Assign(index, edited);
    ShowEntry(index);
    const TDosBoxApp& app = FCatalogue.App(index);
    // The launcher follows only a saved change; a chosen reload leaves it as it was.
    if (SaveCatalogue())
        UpdateEntryLauncher(IniName(), oldName, app,
                            LauncherIcon(FPictures->Of(app.IconFile).LargestImage()));
}

void TfrmMain::actDuplicateExecute()
{
    const int index = GetCurrentIndex();
    if (index < 0 || !FAppSettingsDialog)
        return;
    auto copy = std::make_unique<TDosBoxApp>(FCatalogue.BasicSettings.ConfFile,
                                             FCatalogue.BasicSettings.Codepage);
    // The copy takes every value of the current entry; its name is then made unique among the
    // catalogue's names.
    copy->Assign(FCatalogue.App(index));
    copy->AppName = DuplicateName(copy->AppName, FCatalogue.Apps());
    if (!FAppSettingsDialog->Execute(TabTexts(), *copy, DefaultCategory(),
                                      TAppSettingsDialog::TEntryKind::New))
        return;
    // A new entry: the catalogue gives it an id of its own.
    ShowEntry(FCatalogue.Add(std::move(copy)));
    // Saved after the entry is shown; a chosen reload drops the copy with the rest.
    SaveCatalogue();
}

void TfrmMain::actRemProgramExecute()
{
    const int index = GetCurrentIndex();
    if (index < 0)
        return;
    // The name is copied before Remove, which takes the entry away.
    const QString caption = FCatalogue.App(index).AppName;
    if (!ConfirmDialog(this, CenterPos,
                       TryFormat(tr("Remove application \"%s\" from the list?"), {caption})))
        return;
    // A tab that goes with its last entry gives way to the first tab.
    FCatalogue.Remove(index);
    // An empty name: SelectByName falls back to the tab's first entry.
    ShowAppList(QString());
    // The launcher goes only with a saved removal.
    if (SaveCatalogue())
        RemoveEntryLauncher(IniName(), caption, FCatalogue.Apps());
}

void TfrmMain::actShowManExecute()
{
    const int index = GetCurrentIndex();
    if (index < 0)
        return;
    const TDosBoxApp& app = FCatalogue.App(index);
    // A missing name and a path that is no regular file are reported alike.
    if (app.ManFile.isEmpty() || !QFileInfo(app.ManFile).isFile()) {
        ErrorDialog(this, CenterPos, TryFormat(tr("Manual not found (%s)!"), {app.AppName}));
        return;
    }
    const QString title = tr("Manual for ") + app.AppName;
    // The extension, lower-cased, chooses the viewer: htm and html open in the program's window,
    // txt in the text dialog, anything else through the desktop.
    const QString ext = GetExtension(app.ManFile).toLower();
    if (ext == QLatin1String("htm") || ext == QLatin1String("html")) {
        TWebBrowserWin* window = ManualWindow();
        // An open manual window is only brought forward; the page it shows stays.
        if (window->isVisible()) {
            window->raise();
            window->activateWindow();
        } else {
            window->Execute(this, title, app.ManFile, QString(), false, QKeySequence(Qt::Key_F1));
        }
    } else if (ext == QLatin1String("txt")) {
        if (FShowTextDialog)
            FShowTextDialog->Execute(title, app.ManFile, QString(), QString(), QString(),
                                     QString(), QString(), QString(),
                                     tr("All") + QStringLiteral("|*.*"),
                                     pos() + QPoint(20, 20), 1, TShowDlgType::stShow,
                                     TShowDlgButtons(sbPrint | sbSearch | sbCodepage),
                                     FCatalogue.BasicSettings.Codepage);
    } else {
        // A failure of the desktop to open the file is not reported.
        ShellOpen(app.ManFile);
    }
}

// --- the launcher ---

namespace {

// Notes whether the launcher got as far as starting DOSBox: it may stop at a question or a
// message before.
class TNotingStarter : public TProcessStarter {
public:
    explicit TNotingStarter(TProcessStarter& starter)
        : FStarter(starter)
    {
    }
    void Start(const TCommand& command, const QString& workFolder) override
    {
        FStarter.Start(command, workFolder);
        // Noted after Start returns, so a start that throws is not noted.
        FStarted = true;
    }
    bool Started() const { return FStarted; }

private:
    TProcessStarter& FStarter;
    bool FStarted = false;
};

} // namespace

void TfrmMain::actRunExecute()
{
    const int index = GetCurrentIndex();
    if (index >= 0)
        RunEntry(index);
}

void TfrmMain::RunEntry(int index)
{
    // The name is kept for the status text.
    const QString name = FCatalogue.App(index).AppName;
    TNotingStarter starter(FStarter);
    TLauncher launcher(FUi, starter);
    // Run's result asks for the window to close once DOSBox started.
    const bool closing = launcher.Run(FCatalogue, index);
    // The status tells of the start only when the launcher got that far.
    if (starter.Started())
        ShowStatus(tr("DOSBox started: %1").arg(name));
    if (closing)
        close();
}

void TfrmMain::actMapperExecute()
{
    const int index = GetCurrentIndex();
    if (index < 0)
        return;
    TLauncher launcher(FUi, FStarter);
    // The mapper and plain DOSBox start without the noting starter: no status text.
    launcher.StartMapper(FCatalogue, index);
}

void TfrmMain::actDosBoxExecute()
{
    TLauncher launcher(FUi, FStarter);
    launcher.StartDosBox(FCatalogue.BasicSettings);
}

// --- desktop launchers, the catalogue file and second starts ---

void TfrmMain::actDesktopLauncherExecute()
{
    const int index = GetCurrentIndex();
    if (index < 0)
        return;
    const TDosBoxApp& app = FCatalogue.App(index);
    // The launcher's icon is the largest picture of the entry's icon; the file made is shown in
    // native form.
    const QString file =
        CreateEntryLauncher(app, LauncherIcon(FPictures->Of(app.IconFile).LargestImage()),
                            IniName());
    InfoDialog(this, CenterPos, QString(),
               tr("\"%1\" is now in the desktop's menu. Launcher:\n%2")
                   .arg(app.AppName, QDir::toNativeSeparators(file)));
}

void TfrmMain::RunAppByName(const QString& name)
{
    const int index = FindAppByName(FCatalogue.Apps(), name);
    // A name no longer found, removed since the request was answered, does nothing.
    if (index >= 0)
        RunEntry(index);
}

void TfrmMain::RefreshFromDisk()
{
    // Not before loading, not after closing, not under a modal dialog that may hold an entry, and
    // only when the file changed.
    if (FLoaded && !FClosed && !QApplication::activeModalWidget() && FCatalogue.ChangedOnDisk())
        ReloadCatalogue();
}

TDiskChangeChoice TfrmMain::AskDiskChange()
{
    QMessageBox box(QMessageBox::Warning, MsgDlgCaption(TMsgDlgType::mtConfirmation),
                    DiskChangeQuestion(IniName()), QMessageBox::NoButton, this);
    QPushButton* reload = box.addButton(tr("&Reload"), QMessageBox::AcceptRole);
    box.addButton(tr("&Overwrite"), QMessageBox::DestructiveRole);
    box.setDefaultButton(reload);
    // Any answer but Reload, closing the box included, overwrites.
    box.exec();
    return box.clickedButton() == reload ? TDiskChangeChoice::Reload
                                         : TDiskChangeChoice::Overwrite;
}

void TfrmMain::ScheduleReload()
{
    // Commands and dialogs may hold entries until they are done.
    constexpr int RetryMs = 200;
    // A zero timer: the command that asked returns first.
    QTimer::singleShot(0, this, [this] {
        if (FClosed)
            return;
        if (QApplication::activeModalWidget()) {
            // A modal dialog still open: tried again 200 ms later, as often as needed.
            QTimer::singleShot(RetryMs, this, [this] { ScheduleReload(); });
            return;
        }
        RunGuarded(this, [this] { ReloadCatalogue(); });
    });
}

void TfrmMain::WatchCatalogueFile()
{
    // A save replaces the file (and a new catalogue makes it): its folder is watched too, and
    // the file is watched again after each change.
    const QString file = FCatalogue.Folders.IniName;
    if (!FFileWatch) {
        FFileWatch = new QFileSystemWatcher(this);
        FFileWatchDelay = new QTimer(this);
        FFileWatchDelay->setSingleShot(true);
        // An editor's save comes in several steps: the file is read when they are done.
        FFileWatchDelay->setInterval(300);
        // Each signal adds the paths again, since a replaced file drops out of the watch, and
        // restarts the 300 ms timer, so a burst of changes gives one reread 300 ms after the last.
        const auto changed = [this] {
            WatchCatalogueFile();
            FFileWatchDelay->start();
        };
        connect(FFileWatch, &QFileSystemWatcher::fileChanged, this, changed);
        connect(FFileWatch, &QFileSystemWatcher::directoryChanged, this, changed);
        connect(FFileWatchDelay, &QTimer::timeout, this,
                [this] { RunGuarded([this] { RefreshFromDisk(); }); });
    }
    const QString folder = QFileInfo(file).absolutePath();
    // Added only when present and not yet watched; a file missing now is added at its folder's
    // next change.
    if (!FFileWatch->directories().contains(folder) && DirectoryExists(folder))
        FFileWatch->addPath(folder);
    if (!FFileWatch->files().contains(file) && FileExists(file))
        FFileWatch->addPath(file);
}

bool TfrmMain::KeepEntriesOverDamage(const QString& damage)
{
    QMessageBox box(QMessageBox::Warning, MsgDlgCaption(TMsgDlgType::mtConfirmation),
                    damage + QStringLiteral("\n\n")
                        + tr("The window shows %1 entries. Keep them and save them over the "
                             "damaged file, or open the damaged file as it is?")
                              .arg(FCatalogue.Count()),
                    QMessageBox::NoButton, this);
    QPushButton* keep = box.addButton(tr("&Keep the entries shown"), QMessageBox::AcceptRole);
    box.addButton(tr("Open the &damaged file"), QMessageBox::DestructiveRole);
    // Keep is the default and the Escape answer, so only an explicit choice opens the damaged
    // file.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == keep;
}

void TfrmMain::ReloadCatalogue()
{
    // A file damaged elsewhere (an 8-bit editor in a UTF-16 file) is said at once, its copy
    // named: what the window shows may be worth more than what can be read of it.
    const QString damage = CatalogueDamage(FCatalogue.Folders.IniName);
    if (!damage.isEmpty() && KeepEntriesOverDamage(damage)) {
        // The entries in memory are written over the damaged file, which is not read.
        SaveSettings(FCatalogue);
        return;
    }
    // The window's own state stays: its current entry and tab, its placement and view.
    const QString current = FCatalogue.CurApp;
    const QString tab = tcCats->currentIndex() >= 0 ? CurrentTab() : QString();
    const TWindowPlacement placement = FCatalogue.Placement;
    // The folders as before the first load, so each reread starts from the same place.
    FCatalogue.Folders = FStartFolders;
    LoadSettings(FCatalogue);
    // The window's own current entry and placement outlast the file's values.
    FCatalogue.CurApp = current;
    FCatalogue.Placement = placement;
    if (tcCats->count() > 0)
        SetCurrentTab(qMax(0, FTabNames.indexOf(tab)));
    ShowAppList(current);
}

// --- search and sorting ---

void TfrmMain::actFindExecute()
{
    edSearch->setFocus(Qt::ShortcutFocusReason);
    // Selecting the text lets the next key start a new search.
    edSearch->selectAll();
}

void TfrmMain::edSearchChange()
{
    ApplySearch(true);
}

int TfrmMain::MatchCount(int index) const
{
    // Without a search, the tab's entry count; during one, its matches, 0 for an index out of
    // range.
    if (FTabMatches.empty())
        return TabCount(index);
    return index >= 0 && size_t(index) < FTabMatches.size() ? FTabMatches[size_t(index)] : 0;
}

void TfrmMain::ApplySearch(bool moveToMatches)
{
    const TSearchQuery query(edSearch->text());
    if (query.IsEmpty()) {
        // An empty query that was already empty: nothing to undo.
        if (!lvApps->Filter()->IsSearching())
            return;
        lvApps->Filter()->SetQuery(query);
        UpdateTabCaptions();
        // A search that ends on no match gives back the entry it started from, so that Enter
        // and the commands have something to work on; a match the user kept stays selected.
        const int before = FSearchStart.isNull() ? -1 : FCatalogue.IndexOf(FSearchStart);
        FSearchStart = QUuid();
        if (lvApps->SelectedRow() < 0 && before >= 0)
            ShowEntry(before);
        else
            lvApps->ScrollToSelection();
        UpdateSelectionCommands();
        return;
    }
    // Entering a search: the entry selected now is kept by its id, which stays valid while indexes
    // change.
    if (!lvApps->Filter()->IsSearching()) {
        const int current = GetCurrentIndex();
        FSearchStart = current >= 0 ? FCatalogue.App(current).Id : QUuid();
    }
    lvApps->Filter()->SetQuery(query);
    UpdateTabCaptions();
    // While typing, a current tab without matches gives way to the first tab with some; with no
    // match anywhere the tab stays.
    if (moveToMatches && tcCats->count() > 0 && MatchCount(tcCats->currentIndex()) == 0) {
        for (int tab = 0; tab < tcCats->count(); ++tab)
            if (MatchCount(tab) > 0) {
                SetCurrentTab(tab);
                ShowAppList(FCatalogue.CurApp);
                break;
            }
    }
    // Nothing selected after filtering: the first match; otherwise the kept selection is scrolled
    // into view.
    if (lvApps->SelectedRow() < 0)
        SelectFirstShown();
    else
        lvApps->ScrollToSelection();
    UpdateSelectionCommands();
}

void TfrmMain::UpdateTabCaptions()
{
    const TAppListFilter* filter = lvApps->Filter();
    // Emptied first, so a search without tabs leaves it empty and MatchCount gives the tabs'
    // totals.
    FTabMatches.clear();
    if (filter->IsSearching()) {
        // The entries a search finds, per tab: one look at every entry's search text.
        const TAppListModel* model = lvApps->Model();
        FTabMatches.assign(size_t(tcCats->count()), 0);
        QHash<QString, int> tabs;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (!filter->Query().Matches(model->SearchText(row)))
                continue;
            const QString& name = model->Tab(row);
            // Name-to-tab lookups cached for this pass: each category name is looked up once
            // however many entries share it.
            auto tab = tabs.constFind(name);
            if (tab == tabs.cend())
                tab = tabs.insert(name, FCatalogue.Categories().IndexOf(name));
            // Entries whose category has no tab (-1) are not counted.
            if (*tab >= 0 && size_t(*tab) < FTabMatches.size())
                ++FTabMatches[size_t(*tab)];
        }
    }
    const bool searching = !FTabMatches.empty();
    const QColor dimmed = palette().color(QPalette::Disabled, QPalette::WindowText);
    for (int tab = 0; tab < tcCats->count(); ++tab) {
        QString caption = TCategoryTabs::Caption(FTabNames.value(tab));
        // During a search the caption carries its matches: "Action (3)".
        if (searching)
            caption += QStringLiteral(" (%1)").arg(MatchCount(tab));
        tcCats->setTabText(tab, caption);
        // An invalid colour is the tab bar's own.
        tcCats->setTabTextColor(tab, searching && MatchCount(tab) == 0 ? dimmed : QColor());
    }
    UpdateSearchCount();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The entries' search texts are made when the user comes to search, not at the first key.
    if (watched == edSearch && event->type() == QEvent::FocusIn)
        PrepareSearch();
    if (watched != edSearch || event->type() != QEvent::KeyPress)
        return TTranslatedWindow<QMainWindow>::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Only unmodified keys, keypad aside, are handled; any other goes on to the box as false.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The list moves as if it had the focus; the user goes on typing.
        QCoreApplication::sendEvent(lvApps->CurrentView(), key);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is taken even when Run is disabled, so the box never sees it.
        if (actRun->isEnabled())
            actRun->trigger();
        return true;
    case Qt::Key_Escape:
        // Clearing ends the search through textChanged; the focus goes back to the list.
        edSearch->clear();
        lvApps->CurrentView()->setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
    }
}

void TfrmMain::actSortByNameExecute()
{
    // Sorting by name is column 0, AppName, ascending.
    lvApps->SetSort(0, Qt::AscendingOrder);
    UpdateSortChecks();
}

void TfrmMain::actCatalogueOrderExecute()
{
    lvApps->SetSort(TAppListFilter::CatalogueOrder, Qt::AscendingOrder);
    UpdateSortChecks();
}

void TfrmMain::UpdateSortChecks()
{
    // Any other column, chosen in the header, unchecks both.
    actSortByName->setChecked(lvApps->SortColumn() == 0);
    actCatalogueOrder->setChecked(lvApps->SortColumn() == TAppListFilter::CatalogueOrder);
}

// --- adding by dropping, importing, the entry's folder ---

namespace {

// The dropped things as local paths; empty when any of them is no local file.
QStringList LocalPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // One remote URL empties the whole list: a drop is taken all local or not at all.
        if (!url.isLocalFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

// A new entry's values from what a game folder tells.
void FillFromGuess(TDosBoxApp& app, const TGameGuess& guess)
{
    app.AppName = guess.Name;
    app.AppPath = guess.Folder;
    app.AppFile = guess.Program;
    QStringList images;
    for (const QString& image : guess.CdImages)
        images << QuoteIfSpace(image);
    app.CdPath = images.join(QLatin1Char(' '));
    // Images are always taken as ISO images; the CD is mounted only when at least one was found.
    app.IsoImage = true;
    app.MountCd = !images.isEmpty();
    app.ManFile = guess.Manual;
    // Without a found icon the entry keeps its default.
    if (!guess.Icon.isEmpty())
        app.IconFile = guess.Icon;
}

} // namespace

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Anything local is taken; what it is, is said after the drop.
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    // Accepted before the dialog, so the source of the drag sees a finished drop.
    event->acceptProposedAction();
    // The dialog opens after the drop has ended: the program the files came from is not
    // kept waiting for it.
    QTimer::singleShot(0, this, [this, paths] {
        // The outer lambda holds its own copy of the paths.
        RunGuarded(this, [this, &paths] {
            RefreshFromDisk();
            AddFromFiles(paths);
        });
    });
}

void TfrmMain::AddFromFiles(const QStringList& paths)
{
    // Under another modal dialog the drop is ignored.
    if (!FAppSettingsDialog || QApplication::activeModalWidget())
        return;
    QString what;
    // Guessing reads folders and may take a while; the wait cursor is restored before any dialog.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TGameGuess guess = GuessGame(paths);
    QApplication::restoreOverrideCursor();
    switch (guess.Result) {
    case TGameGuess::grFound:
        break;
    case TGameGuess::grNotDosFiles:
        what = tr("Tarvik adds a game from its folder, a DOS program (.exe, .com, .bat) or CD "
                  "images (.iso, .cue). What was dropped is none of these.");
        break;
    case TGameGuess::grSeveralFolders:
        what = tr("Drop one game folder at a time. To add many games at once, use "
                  "Application > Import folder.");
        break;
    case TGameGuess::grNoProgram:
        what = TryFormat(tr("The folder \"%s\" holds no DOS program (.exe, .com, .bat) and no "
                            "CD image."),
                         {QDir::toNativeSeparators(guess.Folder)});
        break;
    case TGameGuess::grUnreadable:
        what = TryFormat(tr("The folder \"%s\" cannot be read."),
                         {QDir::toNativeSeparators(paths.value(0))});
        break;
    case TGameGuess::grCancelled:
        // Cancelled: nothing to say and nothing added.
        return;
    }
    if (!what.isEmpty()) {
        ErrorDialog(this, CenterPos, what);
        return;
    }
    // An incomplete look is said, then the entry dialog still opens with what was found.
    if (guess.Incomplete)
        InfoDialog(this, CenterPos, QString(),
                   TryFormat(tr("The folder \"%s\" holds more files than Tarvik looks through. "
                                "Please check what the entry dialog shows."),
                             {guess.Folder}));
    auto app = std::make_unique<TDosBoxApp>(FCatalogue.BasicSettings.ConfFile,
                                            FCatalogue.BasicSettings.Codepage);
    FillFromGuess(*app, guess);
    // Dropped on a category's tab: the game joins that category.
    if (tcCats->currentIndex() >= 0 && !TCategoryTabs::IsDefaultName(CurrentTab()))
        app->Category = CurrentTab();
    if (!FAppSettingsDialog->Execute(TabTexts(), *app, DefaultCategory(),
                                      TAppSettingsDialog::TEntryKind::New))
        return;
    AddNewEntry(std::move(app));
}

void TfrmMain::AddNewEntry(std::unique_ptr<TDosBoxApp> app)
{
    // The new entry is shown on its tab before the save, which may reload it away.
    ShowEntry(FCatalogue.Add(std::move(app)));
    // Added, but the user chose to read the catalogue from disk instead of saving over it.
    if (SaveCatalogue())
        ShowAdded(1);
}

void TfrmMain::actImportFolderExecute()
{
    TImportFolderDialog dialog(this);
    // The folders of the existing entries, given to the dialog.
    QStringList known;
    for (const auto& app : FCatalogue.Apps())
        known << app->AppPath;
    const QString category = CurrentTab();
    if (!dialog.Execute(FCatalogue.BasicSettings.RootPath, TabTexts(), category, known))
        return;
    const std::vector<TGameGuess> games = dialog.Chosen();
    if (games.empty())
        return;
    const QString chosen = dialog.Category();
    // The default category is stored as empty.
    const QString stored = TCategoryTabs::IsDefaultName(chosen) ? QString() : chosen;
    int first = -1;
    for (const TGameGuess& game : games) {
        auto app = std::make_unique<TDosBoxApp>(FCatalogue.BasicSettings.ConfFile,
                                                FCatalogue.BasicSettings.Codepage);
        FillFromGuess(*app, game);
        // Names stay unique, as the entry dialog keeps them.
        if (FindAppByName(FCatalogue.Apps(), app->AppName) >= 0)
            app->AppName = DuplicateName(app->AppName, FCatalogue.Apps());
        app->Category = stored;
        // Add gives the new entry's index; the first is shown once all are added.
        const int added = FCatalogue.Add(std::move(app));
        if (first < 0)
            first = added;
    }
    // Games is not empty here, so at least one entry was added and first is a valid index.
    ShowEntry(first);
    if (SaveCatalogue())
        ShowAdded(int(games.size()));
}

void TfrmMain::ShowAdded(int count)
{
    // %n takes the language's plural form for the count.
    ShowStatus(tr("%n games added", nullptr, count));
}

void TfrmMain::ShowStatus(const QString& text)
{
    // A command's message: leaving an item no longer clears it.
    FHoverStatus = false;
    statusBar()->showMessage(text);
}

void TfrmMain::actOpenFolderExecute()
{
    const int index = GetCurrentIndex();
    if (index < 0)
        return;
    const QString folder = FCatalogue.App(index).AppPath;
    // An empty path and a missing folder are reported alike.
    if (folder.isEmpty() || !DirectoryExists(folder)) {
        ErrorDialog(this, CenterPos, TryFormat(tr("Folder not found (%s)!"),
                                         {QDir::toNativeSeparators(folder)}));
        return;
    }
    // ShellOpen fails when the desktop has no program for folders, or when OnShellOpen says so.
    if (!ShellOpen(folder))
        ErrorDialog(this, CenterPos, TryFormat(tr("The desktop has no file manager to show the "
                                            "folder %s."),
                                         {QDir::toNativeSeparators(folder)}));
}

void TfrmMain::PrepareSearch()
{
    // Made once per entry and kept until the entry changes.
    const TAppListModel* model = lvApps->Model();
    // Called at each focus-in; a row already made costs only its lookup.
    for (int row = 0; row < model->rowCount(); ++row)
        model->SearchText(row);
}
