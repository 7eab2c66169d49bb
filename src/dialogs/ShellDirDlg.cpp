/*
 * A folder-picking dialog: a folder tree with root buttons beside it, an editable path box with
 * history, an optional file list and a free-space hint. QFileSystemModel reads folders, and
 * TShellTreeProxy trims the tree so that the chosen root is its one top node. Selection is
 * asynchronous: SelectWhenLoaded records a pending path and asks the model to read it, and
 * SelectPending selects it once directoryLoaded arrives or LoadWaitMs passes. Tree selections flow
 * into the box through ShellTreeChange, and existing paths typed into the box move the tree
 * through GotoDirectory. FUpdatingBox and FKeepBox stop these two paths from feeding back into
 * each other. Folders are not watched, so RefreshNode forces a re-read.
 */
#include "dialogs/ShellDirDlg.h"

#include "dialogs/DialogKit.h"
#include "dialogs/SelectDlg.h"
#include "platform/Platform.h"
#include "platform/ShellUtils.h"
#include "support/FileCopy.h"
#include "support/PathUtils.h"
#include "support/SizeUtils.h"
#include "support/StringUtils.h"
#include "ui/MsgDialogs.h"
#include "ui/Placement.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

// Shows the tree's root folder as the one top node, as a shell tree does: of the rows that
// share the root's parent only the root itself passes.
class TShellTreeProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Keeps the root and its parent as persistent indexes so they stay valid while the model
    // inserts and sorts rows. Refiltering happens only when the root actually changes.
    void SetRoot(const QModelIndex& sourceRoot)
    {
        if (FRoot == sourceRoot)
            return;
        FRoot = sourceRoot;
        // The parent is kept because filterAcceptsRow tests rows by their parent. Example: with
        // root /home/u the parent is /home, so /home/v is hidden and rows under /home/u are not
        // affected.
        FRootParent = sourceRoot.parent();
        invalidateFilter();
    }

protected:
    // With no root every row passes. Only rows whose parent is the root's parent are tested, and
    // of those only the root itself passes; all deeper rows pass untested.
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override
    {
        if (!FRoot.isValid() || sourceParent != FRootParent)
            return true;
        return sourceModel()->index(sourceRow, 0, sourceParent) == FRoot;
    }

private:
    // Persistent, so a row index here follows its row through model changes instead of pointing at
    // a stale position.
    QPersistentModelIndex FRoot;
    QPersistentModelIndex FRootParent;
};

namespace {

// Designed sizes at 96 dots per inch.
constexpr int DesignWidth = 801;
// Window height, scaled by ScaleToMonitor.
constexpr int DesignHeight = 406;
// Width the file list adds when shown. The dialog starts at DesignWidth minus this, 411 design
// pixels, because the list starts hidden.
constexpr int FileListWidth = 390;
// The designed file list is 65 "X" wide in the designed font; with wider fonts it keeps that
// width in characters, so that the name column keeps its share beside the three fixed ones.
constexpr int FileListChars = 65;
// Fixed width of each root button.
constexpr int RootColumnWidth = 96;
// Minimum height of the row under the tree that holds the tools, the path box and the closing
// buttons.
constexpr int BottomPanelHeight = 91;
// Longest wait for the model to read a folder before it is selected anyway.
constexpr int LoadWaitMs = 500;
// How long after a selection late-arriving folder contents may still scroll it into view.
constexpr int SettleMs = 2000;

// Makes paths comparable as strings: relative paths become absolute against the current folder,
// and ".", ".." and doubled separators are collapsed. Example: "/a/b/../c" becomes "/a/c". Empty
// input returns empty before QFileInfo is asked.
QString CleanPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A name that makes exactly one new folder inside the current one.
bool IsSingleFolderName(const QString& name)
{
    // Rejects both slash kinds, the platform delimiter and NUL on top of IsNormalDirName's test.
    // This way the mkpath in btNewFolderClick makes one child of the selected folder and cannot
    // reach elsewhere or create a chain of folders.
    return IsNormalDirName(name) && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && !name.contains(PathDelimiter())
           && !name.contains(QChar(0));
}

} // namespace

// Builds both models, the widgets, the menu and the layout. It ends by rooting the tree at the
// whole computer, which needs ShellTree to exist first.
TShellDirDialog::TShellDirDialog(QWidget* parent)
    : TTranslatedWindow<QDialog>(parent)
{
    setObjectName(QStringLiteral("ShellDirDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Folders are read when shown and on request (F5, the menu), not watched.
    FModel = new QFileSystemModel(this);
    // Because changes are not watched, RefreshNode has to force re-reads.
    FModel->setOption(QFileSystemModel::DontWatchForChanges, true);
    // Only folders and drives reach the tree; Execute adds Hidden and System when asked.
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Reading folders on request needs a root path once.
    FModel->setRootPath(QDir::rootPath());
    // Completes a pending selection once the model has read the awaited folder.
    connect(FModel, &QFileSystemModel::directoryLoaded, this, &TShellDirDialog::DirectoryLoaded);
    FProxy = new TShellTreeProxy(this);
    FProxy->setSourceModel(FModel);
    // Single-shot with no interval, so restarting it on each layoutChanged or rowsInserted makes a
    // burst of signals in one pass of the event loop end in one KeepSelectionInView call.
    FScrollTimer.setSingleShot(true);
    connect(&FScrollTimer, &QTimer::timeout, this, &TShellDirDialog::KeepSelectionInView);
    connect(FProxy, &QAbstractItemModel::layoutChanged, &FScrollTimer,
            qOverload<>(&QTimer::start));
    connect(FProxy, &QAbstractItemModel::rowsInserted, &FScrollTimer,
            qOverload<>(&QTimer::start));

    // Separate model for files only. Its root path is set to the selected folder each time, so it
    // reads just that folder.
    FFileModel = new QFileSystemModel(this);
    FFileModel->setOption(QFileSystemModel::DontWatchForChanges, true);
    FFileModel->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    // The file list view shows this proxy over FFileModel, and indexes are mapped through it with
    // mapFromSource.
    FFileList = new TFileListModel(this);
    FFileList->setSourceModel(FFileModel);

    // Root buttons.
    RootButtons = new QButtonGroup(this);
    // Exclusive so that exactly one root button shows as checked. SetRoot briefly lifts this to
    // uncheck all buttons for a root given by path.
    RootButtons->setExclusive(true);
    const int iconSize = ScaleToMonitor(32, this);
    const auto makeRootButton = [&](const char* name, const QIcon& icon, TRootKind kind) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(icon);
        button->setIconSize(QSize(iconSize, iconSize));
        button->setFixedWidth(ScaleToMonitor(RootColumnWidth, this));
        // The button id is the root kind, so RootButtons->button(kind) in SetRoot finds it. rkPath
        // has no button, so that lookup returns null.
        RootButtons->addButton(button, kind);
        // A root button switches the root and then selects the root folder itself, so the box and
        // the volume hint follow at once.
        connect(button, &QToolButton::clicked, this, [this, kind] {
            SetRoot(kind);
            SelectWhenLoaded(FRootPath);
        });
        return button;
    };
    QStyle* st = style();
    btDesktop = makeRootButton("btDesktop", st->standardIcon(QStyle::SP_DesktopIcon), rkDesktop);
    btDocuments = makeRootButton(
        "btDocuments",
        QIcon::fromTheme(QStringLiteral("folder-documents"), st->standardIcon(QStyle::SP_DirIcon)),
        rkDocuments);
    btComputer = makeRootButton("btComputer", st->standardIcon(QStyle::SP_ComputerIcon),
                                rkComputer);
    btNetwork = makeRootButton("btNetwork", st->standardIcon(QStyle::SP_DriveNetIcon), rkNetwork);
    // Matches the SetRoot(rkComputer) at the end of the constructor.
    btComputer->setChecked(true);

    ShellTree = new QTreeView(this);
    ShellTree->setObjectName(QStringLiteral("ShellTree"));
    ShellTree->setModel(FProxy);
    ShellTree->setHeaderHidden(true);
    // Only the name column stays; size, type and date are hidden in the tree.
    for (int column = 1; column < FModel->columnCount(); ++column)
        ShellTree->hideColumn(column);
    ShellTree->setSelectionMode(QAbstractItemView::SingleSelection);
    ShellTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ShellTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ShellTree, &QTreeView::customContextMenuRequested, this,
            &TShellDirDialog::ShellTreeContextPopup);
    // Every selection change, from the user or from SelectPath, goes through ShellTreeChange.
    connect(ShellTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TShellDirDialog::ShellTreeChange);

    ShellList = new QTreeView(this);
    ShellList->setObjectName(QStringLiteral("ShellList"));
    ShellList->setModel(FFileList);
    ShellList->setRootIsDecorated(false);
    ShellList->setItemsExpandable(false);
    ShellList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ShellList->setSortingEnabled(true);
    ShellList->sortByColumn(0, Qt::AscendingOrder);
    // The model's top index, so the list shows no folder until ShellTreeChange or ShowFileList
    // sets a real root.
    ShellList->setRootIndex(FFileList->mapFromSource(FFileModel->index(QString())));

    // The panel below tree and root buttons.
    cxShowFiles = new QCheckBox(this);
    cxShowFiles->setObjectName(QStringLiteral("cxShowFiles"));
    connect(cxShowFiles, &QCheckBox::clicked, this, &TShellDirDialog::cxShowFilesClick);
    const auto makeSmallButton = [&](const char* name, const QIcon& icon) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setIcon(icon);
        button->setAutoRaise(true);
        return button;
    };
    btHome = makeSmallButton("btHome", st->standardIcon(QStyle::SP_DirHomeIcon));
    btUp = makeSmallButton("btUp", st->standardIcon(QStyle::SP_FileDialogToParent));
    btNewFolder = makeSmallButton("btNewFolder", st->standardIcon(QStyle::SP_FileDialogNewFolder));
    connect(btHome, &QToolButton::clicked, this, &TShellDirDialog::btHomeClick);
    connect(btUp, &QToolButton::clicked, this, &TShellDirDialog::btUpClick);
    connect(btNewFolder, &QToolButton::clicked, this, &TShellDirDialog::btNewFolderClick);

    lbDirectory = new QLabel(this);
    lbDirectory->setObjectName(QStringLiteral("lbDirectory"));
    cbDirectory = new QComboBox(this);
    cbDirectory->setObjectName(QStringLiteral("cbDirectory"));
    cbDirectory->setEditable(true);
    cbDirectory->setInsertPolicy(QComboBox::NoInsert);
    // Shows as many entries as the history may hold, so the drop-down never scrolls.
    cbDirectory->setMaxVisibleItems(MaxHistory);
    cbDirectory->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Long paths must not widen the window.
    cbDirectory->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Room for 20 characters is the width the box asks for, whatever its contents.
    cbDirectory->setMinimumContentsLength(20);
    lbDirectory->setBuddy(cbDirectory);
    // Fires for typing and for setEditText alike; cbDirectoryChange drops the programmatic case
    // through FUpdatingBox.
    connect(cbDirectory, &QComboBox::editTextChanged, this, &TShellDirDialog::cbDirectoryChange);
    // Fires when a history entry is picked from the drop-down.
    connect(cbDirectory, &QComboBox::activated, this, &TShellDirDialog::cbDirectorySelect);

    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // Default button, so Enter would press it; the event filter below catches Enter first on the
    // child widgets.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &TShellDirDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    stVolume = new QLabel(this);
    stVolume->setObjectName(QStringLiteral("stVolume"));

    pmTree = new QMenu(this);
    pmTree->setObjectName(QStringLiteral("pmTree"));
    // The menu's new-folder entry shares the toolbar button's handler.
    piNewFolder = pmTree->addAction(QString(), this, &TShellDirDialog::btNewFolderClick);
    piNewFolder->setObjectName(QStringLiteral("piNewFolder"));
    piDelete = pmTree->addAction(QString(), this, &TShellDirDialog::piDeleteClick);
    piDelete->setObjectName(QStringLiteral("piDelete"));
    pmTree->addSeparator();
    piUpdate = pmTree->addAction(QString(), this, &TShellDirDialog::piUpdateClick);
    piUpdate->setObjectName(QStringLiteral("piUpdate"));
    // Has no slot: choosing it only closes the menu.
    piCancel = pmTree->addAction(QString());
    piCancel->setObjectName(QStringLiteral("piCancel"));

    // Layout: root buttons and tree above the bottom panel, the file list beside them.
    auto* rootColumn = new QVBoxLayout;
    rootColumn->setSpacing(ScaleToMonitor(4, this));
    rootColumn->addWidget(btDesktop);
    rootColumn->addWidget(btDocuments);
    rootColumn->addWidget(btComputer);
    rootColumn->addWidget(btNetwork);
    rootColumn->addStretch(1);

    auto* tools = new QHBoxLayout;
    tools->addWidget(cxShowFiles);
    tools->addSpacing(ScaleToMonitor(10, this));
    tools->addWidget(btHome);
    tools->addWidget(btUp);
    tools->addWidget(btNewFolder);
    tools->addStretch(1);
    auto* directory = new QHBoxLayout;
    directory->addWidget(lbDirectory);
    directory->addWidget(cbDirectory, 1);
    auto* closing = new QHBoxLayout;
    closing->addWidget(stVolume, 1);
    closing->addWidget(OKBtn);
    closing->addWidget(CancelBtn);
    auto* bottom = new QVBoxLayout;
    bottom->addLayout(tools);
    bottom->addLayout(directory);
    bottom->addLayout(closing);

    LeftPanel = new QWidget(this);
    auto* left = new QGridLayout(LeftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->addLayout(rootColumn, 0, 0);
    left->addWidget(ShellTree, 0, 1);
    left->addLayout(bottom, 1, 0, 1, 2);
    left->setRowStretch(0, 1);
    left->setColumnStretch(1, 1);
    // Subtracts two layout spacings so that the designed height covers the row and its gaps.
    // Example: with a spacing of 6 at 96 dpi the minimum is 91 - 12 = 79 pixels.
    left->setRowMinimumHeight(1, ScaleToMonitor(BottomPanelHeight, this) - 2 * left->spacing());

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    // The left panel takes all extra width, and the file list keeps its width when the window
    // grows.
    Splitter->setChildrenCollapsible(false);
    Splitter->addWidget(LeftPanel);
    Splitter->addWidget(ShellList);
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    // Dragging the splitter changes the list's width, so the column widths are recomputed.
    connect(Splitter, &QSplitter::splitterMoved, this, [this] { SetColumnWidths(); });
    auto* layout = new QVBoxLayout(this);
    const int margin = ScaleToMonitor(6, this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(Splitter);

    // Keys that act wherever the focus is: Enter ends with OK, F5 reads the folder again.
    for (QWidget* widget : {static_cast<QWidget*>(ShellTree), static_cast<QWidget*>(ShellList),
                            static_cast<QWidget*>(cbDirectory),
                            static_cast<QWidget*>(cbDirectory->lineEdit()),
                            static_cast<QWidget*>(cxShowFiles)})
        widget->installEventFilter(this);

    // Fallback for a folder whose read never reports back: SelectPending selects it anyway after
    // LoadWaitMs.
    FLoadTimer.setSingleShot(true);
    connect(&FLoadTimer, &QTimer::timeout, this, &TShellDirDialog::SelectPending);

    retranslateUi();
    // Takes the larger of the scaled design width and 65 "X" widths. Example: at 96 dpi with a
    // 7-pixel X that is max(390, 455) = 455.
    FListWidth = std::max(ScaleToMonitor(FileListWidth, this),
                          FileListChars * fontMetrics().horizontalAdvance(QLatin1Char('X')));
    // Starts hidden; ShowFileList widens the window when the list appears.
    ShellList->hide();
    resize(ScaleToMonitor(DesignWidth - FileListWidth, this), ScaleToMonitor(DesignHeight, this));
    // Centers on the primary screen for now; showEvent later calls AdjustFormPosition.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    SetRoot(rkComputer);
}

TShellDirDialog::~TShellDirDialog() = default;

// Sets all visible texts. The home tooltip names the default folder once one is known, and the
// volume hint is rebuilt because its " free of " part is translated too.
void TShellDirDialog::retranslateUi()
{
    btDesktop->setText(tr("Desktop"));
    btDocuments->setText(tr("Documents"));
    btComputer->setText(tr("Computer"));
    btNetwork->setText(tr("Network"));
    cxShowFiles->setText(tr("Show files"));
    btHome->setToolTip(FDefaultDir.isEmpty() ? tr("Go to default folder")
                                             : tr("Default: ") + FDefaultDir);
    btHome->setAccessibleName(tr("Go to default folder"));
    btUp->setToolTip(tr("One folder up"));
    btUp->setAccessibleName(tr("One folder up"));
    btNewFolder->setToolTip(tr("Create new folder"));
    btNewFolder->setAccessibleName(tr("Create new folder"));
    lbDirectory->setText(tr("Directory:"));
    cbDirectory->setToolTip(tr("Directory"));
    OKBtn->setText(tr("OK"));
    CancelBtn->setText(tr("Cancel"));
    piNewFolder->setText(tr("Create folder"));
    piDelete->setText(tr("Delete folder"));
    piUpdate->setText(tr("Update"));
    piCancel->setText(tr("Cancel"));
    VolumeHint(FVolumePath);
}

// Runs the dialog modally. ZipAsFiles is ignored. The previous run's pending selection is dropped
// first so that it cannot select over the new start folder. Dir is written only when the dialog is
// accepted, and then comes from the box text, not the tree.
bool TShellDirDialog::Execute(const QString& ATitle, bool Hidden, bool FileView,
                              bool ZipAsFiles, const QString& HomeDir, QString& Dir)
{
    Q_UNUSED(ZipAsFiles);
    setWindowTitle(ATitle);
    FDefaultDir = HomeDir;
    FLoadTimer.stop();
    FPendingDir.clear();

    // Hidden adds hidden and system entries to both the tree and the file list.
    const QDir::Filters hidden = Hidden ? QDir::Hidden | QDir::System : QDir::Filters();
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives | hidden);
    FFileModel->setFilter(QDir::Files | QDir::NoDotAndDotDot | hidden);

    GotoDirectory(Dir);
    // If GotoDirectory must wait for a folder read, nothing is selected yet and the box is
    // emptied. SelectPending fills it later, since keepBox is false.
    SetBoxText(CurrentPath());
    VolumeHint(CurrentPath());
    cxShowFiles->setVisible(FileView);
    // The checkbox keeps its state across calls, so the list reappears only if it was left checked
    // and FileView allows it.
    ShowFileList(FileView && cxShowFiles->isChecked());

    if (exec() != QDialog::Accepted)
        return false;
    const QString chosen = cbDirectory->currentText();
    // An empty box gives an empty Dir; anything else gets a trailing delimiter, e.g. "/home/u"
    // becomes "/home/u/".
    Dir = chosen.isEmpty() ? QString() : AddTrailingDelimiter(chosen);
    return true;
}

// Reads the selection, not the current index, and maps the row through the proxy to a file system
// path. It is empty while nothing is selected, for example while a selection is still pending.
QString TShellDirDialog::CurrentPath() const
{
    const QModelIndexList selected = ShellTree->selectionModel()->selectedRows(0);
    if (selected.isEmpty())
        return {};
    return FModel->filePath(FProxy->mapToSource(selected.first()));
}

// Desktop and documents fall back to the home folder when their folder does not exist. Computer
// and network fall back to the file system root; for rkComputer the folder is left empty before
// that test.
QString TShellDirDialog::RootFolderOf(TRootKind kind) const
{
    QString folder;
    switch (kind) {
    case rkDesktop:
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    case rkDocuments:
        folder = Platform::StandardFolder(QStandardPaths::DocumentsLocation);
        break;
    case rkNetwork: folder = Platform::NetworkFolder(); break;
    case rkComputer:
    case rkPath: break;
    }
    if (kind == rkComputer || kind == rkNetwork)
        return DirectoryExists(folder) ? folder : QDir::rootPath();
    // A desktop or documents folder that does not exist is the home folder.
    return DirectoryExists(folder) ? folder : QDir::homePath();
}

// The button state is set even when the root is unchanged, so a root given by path always clears
// the checked button.
void TShellDirDialog::SetRoot(TRootKind kind, const QString& path)
{
    const QString root = CleanPath(kind == rkPath ? path : RootFolderOf(kind));
    FRootKind = kind;
    if (QAbstractButton* button = RootButtons->button(kind)) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = RootButtons->checkedButton()) {
        // A root by path has no button.
        RootButtons->setExclusive(false);
        checked->setChecked(false);
        RootButtons->setExclusive(true);
    }
    // Same root: the tree and its selection are left alone.
    if (root == FRootPath)
        return;
    FRootPath = root;
    // The selection is cleared before the proxy refilters, so no selected row is removed out from
    // under the view.
    ShellTree->selectionModel()->clearSelection();
    ShellTree->setCurrentIndex(QModelIndex());
    const QModelIndex sourceRoot = FModel->index(FRootPath);
    FProxy->SetRoot(sourceRoot);
    // Using the root's parent as the view root makes the filtered root the view's single top row.
    // It is then expanded to show its subfolders.
    ShellTree->setRootIndex(FProxy->mapFromSource(sourceRoot.parent()));
    ShellTree->expand(FProxy->mapFromSource(sourceRoot));
}

// Falls back from dir to FDefaultDir, and with both empty shows the desktop root with nothing
// selected. A folder that does not exist is replaced by the documents folder or, failing that, the
// current folder. Example: "/nope" leads to the documents folder.
void TShellDirDialog::GotoDirectory(const QString& dir, bool fromBox)
{
    QString d = dir.isEmpty() ? FDefaultDir : dir;
    if (d.isEmpty()) {
        SetRoot(rkDesktop);
        FLoadTimer.stop();
        FPendingDir.clear();
        ShellTree->selectionModel()->clearSelection();
        return;
    }
    TRootKind kind = rkComputer;
    if (!DirectoryExists(d)) {
        d = Platform::StandardFolder(QStandardPaths::DocumentsLocation);
        if (d.isEmpty())
            d = QDir::currentPath();
    } else {
        const QString network = Platform::NetworkFolder();
        // Paths inside the network folder keep the network root; all others get the whole
        // computer, under which any existing path can be selected.
        if (!network.isEmpty() && IsSubPath(network, CleanPath(d)))
            kind = rkNetwork;
    }
    SetRoot(kind);
    ShellTree->selectionModel()->clearSelection();
    SelectWhenLoaded(d, fromBox);
}

// Records the target and either selects it now or once the model has read it. keepBox says whether
// the box text must survive the selection.
void TShellDirDialog::SelectWhenLoaded(const QString& path, bool keepBox)
{
    FPendingDir = CleanPath(path);
    FPendingKeepBox = keepBox;
    const QModelIndex index = FModel->index(FPendingDir);
    // The model has no row for this path, so any earlier pending selection is cancelled too.
    if (!index.isValid()) {
        FPendingDir.clear();
        FLoadTimer.stop();
        return;
    }
    // Nothing left to read for this folder, so the selection happens at once.
    if (!FModel->canFetchMore(index)) {
        SelectPending();
        return;
    }
    // The tree selects once the folder has been read, without holding up the user.
    FModel->fetchMore(index);
    FLoadTimer.start(LoadWaitMs);
}

// Reads of other folders are ignored. Paths are cleaned on both sides so that trailing delimiters
// or ".." do not stop the match.
void TShellDirDialog::DirectoryLoaded(const QString& path)
{
    if (!FPendingDir.isEmpty() && CleanPath(path) == FPendingDir)
        SelectPending();
}

void TShellDirDialog::KeepSelectionInView()
{
    // Folders above the selection arrive and get sorted after it was made, pushing it
    // around; for a short while it is kept in view, later scrolling is the user's.
    if (FSelectedAt.isValid() && !FSelectedAt.hasExpired(SettleMs)
        && ShellTree->currentIndex().isValid())
        ShellTree->scrollTo(ShellTree->currentIndex(), QAbstractItemView::PositionAtCenter);
}

// The pending path is cleared before selecting, so signals raised during the selection cannot run
// it a second time.
void TShellDirDialog::SelectPending()
{
    FLoadTimer.stop();
    const QString path = FPendingDir;
    FPendingDir.clear();
    if (path.isEmpty())
        return;
    // setCurrentIndex in SelectPath triggers ShellTreeChange synchronously, and FKeepBox set
    // around it tells that call to leave typed box text alone.
    FKeepBox = FPendingKeepBox;
    if (SelectPath(path))
        ShellTree->expand(ShellTree->currentIndex());
    FKeepBox = false;
}

// Selects only the root or folders under it. Example: with root /home/u, "/etc" returns false and
// leaves the selection as it was. The index is invalid when the proxy filters the row out.
bool TShellDirDialog::SelectPath(const QString& path)
{
    const QString clean = CleanPath(path);
    if (clean.isEmpty() || !(clean == FRootPath || IsSubPath(FRootPath, clean)))
        return false;
    const QModelIndex index = FProxy->mapFromSource(FModel->index(clean));
    if (!index.isValid())
        return false;
    ShellTree->setCurrentIndex(index);
    ShellTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Starts the SettleMs window in which KeepSelectionInView may still scroll to this row.
    FSelectedAt.start();
    return true;
}

// Syncs the box, the volume hint and the file list with the tree selection.
void TShellDirDialog::ShellTreeChange()
{
    const QString path = CurrentPath();
    if (path.isEmpty()) {
        // With nothing selected only the hint is cleared; the OK button keeps its last state.
        VolumeHint(QString());
        return;
    }
    OKBtn->setEnabled(true);
    QString shown = path;
    // A folder shortcut shows where it leads.
    const QFileInfo info(path);
    // A folder shortcut here is a symbolic link whose folder holds a target.lnk file; the box then
    // shows the link's target instead of the folder.
    const QString linkFile = AddPath(path, QStringLiteral("target.lnk"));
    TShellLinkInfo link;
    if (info.isSymLink() && FileExists(linkFile) && ReadShellLink(linkFile, link)
        && !link.Target.isEmpty())
        shown = link.Target;
    if (!FKeepBox)
        SetBoxText(shown);
    VolumeHint(path);
    // The file list follows the tree only while it is shown; ShowFileList catches up when it
    // appears.
    if (!ShellList->isHidden())
        ShellList->setRootIndex(FFileList->mapFromSource(FFileModel->setRootPath(path)));
}

// The flag makes cbDirectoryChange ignore this write, so the tree does not jump back to the text
// just copied from it.
void TShellDirDialog::SetBoxText(const QString& text)
{
    FUpdatingBox = true;
    cbDirectory->setEditText(text);
    FUpdatingBox = false;
}

// OK is enabled only while the text names an existing folder. Example: while typing "/us" the tree
// stays put; at "/usr" it moves there, with fromBox set so the typed text survives the selection.
void TShellDirDialog::cbDirectoryChange(const QString& text)
{
    if (FUpdatingBox)
        return;
    const bool exists = DirectoryExists(text);
    OKBtn->setEnabled(exists);
    // Half-typed paths leave the tree where it is.
    if (exists)
        GotoDirectory(text, true);
}

// -1 means no item and is ignored.
void TShellDirDialog::cbDirectorySelect(int index)
{
    if (index >= 0)
        GotoDirectory(cbDirectory->itemText(index));
}

// Stores the folder so that retranslateUi can rebuild the text. The hint stays empty for an empty
// path, or for a volume that is not valid, not ready or reports zero size.
void TShellDirDialog::VolumeHint(const QString& dir)
{
    FVolumePath = dir;
    QString hint;
    if (!dir.isEmpty()) {
        const QStorageInfo volume(AddTrailingDelimiter(dir));
        if (volume.isValid() && volume.isReady() && volume.bytesTotal() > 0)
            hint = SizeToStr(volume.bytesAvailable()) + tr(" free of ")
                   + SizeToStr(volume.bytesTotal());
    }
    stVolume->setText(hint);
}

// Scrolls to the current row before focusing, since root changes may have moved it out of view.
void TShellDirDialog::FocusTree()
{
    if (ShellTree->currentIndex().isValid())
        ShellTree->scrollTo(ShellTree->currentIndex());
    ShellTree->setFocus();
}

// When nothing is selected or the root row is selected, leaves for the whole computer and selects
// the parent of the selection or of the root. Example: from the desktop root /home/u/Desktop, it
// selects /home/u under the computer root. Under other roots except documents it selects the
// parent row if that row is valid and is not the root row. Under documents it always switches to
// the computer root.
void TShellDirDialog::GoUp()
{
    const QModelIndex current = ShellTree->currentIndex();
    const QModelIndex rootNode = FProxy->mapFromSource(FModel->index(FRootPath));
    const QString path = CurrentPath();
    if (path.isEmpty() || !current.isValid() || current == rootNode) {
        // At the top of this root: on to the whole computer, one folder higher.
        const QString from = path.isEmpty() ? FRootPath : path;
        SetRoot(rkComputer);
        SelectWhenLoaded(GetParentDir(from));
    } else if (FRootKind != rkDocuments) {
        const QModelIndex parentNode = current.parent();
        if (parentNode.isValid() && parentNode != rootNode)
            SelectPath(FModel->filePath(FProxy->mapToSource(parentNode)));
    } else {
        SetRoot(rkComputer);
        SelectWhenLoaded(GetParentDir(path));
    }
}

void TShellDirDialog::btUpClick()
{
    GoUp();
    FocusTree();
}

// QDir::setCurrent doubles as the existence test and changes the process's current folder. A
// missing default folder is reported and dropped from history. Under the network root, or when the
// default is a file system root, the tree is rooted at the default itself: rkComputer when it
// equals QDir::rootPath(), otherwise rkPath.
void TShellDirDialog::btHomeClick()
{
    if (!QDir::setCurrent(FDefaultDir)) {
        ErrorDialog(this, TryFormat(tr("Directory not found:\r\n%s!"), {FDefaultDir}));
        RemoveFromHistory(FDefaultDir);
    } else if (FRootKind == rkNetwork || QDir(FDefaultDir).isRoot()) {
        SetRoot(CleanPath(FDefaultDir) == QDir::rootPath() ? rkComputer : rkPath, FDefaultDir);
        SelectWhenLoaded(FDefaultDir);
    } else {
        SetRoot(rkComputer);
        SelectWhenLoaded(FDefaultDir);
    }
    FocusTree();
}

// The input dialog's title is the parent folder's path. Nothing selected means there is no parent,
// so only the focus moves.
void TShellDirDialog::btNewFolderClick()
{
    const QString current = CurrentPath();
    if (current.isEmpty()) {
        FocusTree();
        return;
    }
    bool ok = false;
    const QString name = QInputDialog::getText(this, current, tr("New subdirectory:"),
                                               QLineEdit::Normal, QString(), &ok);
    if (ok && !name.isEmpty()) {
        const QString folder = AddTrailingDelimiter(current) + name;
        // One new folder inside this one; nothing elsewhere.
        if (IsSingleFolderName(name) && QDir().mkpath(folder)) {
            // Switching to the computer root keeps the new folder inside the root, so SelectPath
            // accepts it. Refreshing the parent makes the unwatched model list the new child.
            SetRoot(rkComputer);
            RefreshNode(current);
            SelectWhenLoaded(folder);
        } else {
            ErrorDialog(this, TryFormat(tr("Could not create directory:\r\n%s!"), {folder}));
        }
    }
    FocusTree();
}

// Deletes the selected folder, either outright or to the recycle bin. File system roots are
// refused here as well as being disabled in the menu.
void TShellDirDialog::piDeleteClick()
{
    const QString path = CurrentPath();
    // The root of the file system is nobody's to delete from here.
    if (path.isEmpty() || QDir(path).isRoot())
        return;
    // Choice 0 deletes outright, 1 moves to the recycle bin, and a negative value means cancelled.
    const int choice = RunSelectDialog(
        tr("Delete directory"), TryFormat(tr("Delete \"%s\""), {path}),
        TSelectDlgType::Confirmation, fsBold, {tr("Definitely"), tr("To recycle bin")},
        QString(), 0, -1, QString());
    if (choice < 0)
        return;
    // The selection moves away first so that the tree does not stay on the folder that is about to
    // vanish.
    GoUp();

    bool failed = false;
    if (choice == 1) {
        // Zero from RecycleDirectory is taken as success.
        if (RecycleDirectory(this, AddTrailingDelimiter(path), QString(), true, false) == 0)
            InfoDialog(this, QString(), TryFormat(tr("%s moved to Recycle Bin!"), {path}));
        else
            failed = true;
    } else {
        TDeleteCount count;
        DeleteTree(path, QString(), true, count);
        if (count.Errors == 0)
            InfoDialog(this, QString(), TryFormat(tr("%u directories with %u files deleted!"),
                                            {count.Dirs, count.Files}));
        else
            failed = true;
    }
    if (failed)
        ErrorDialog(this, TryFormat(tr("Error deleting directory:\r\n%s!"), {path}));
    // Both the deleted folder's parent and the newly selected folder are reread, since the model
    // does not watch them.
    RefreshNode(GetParentDir(path));
    RefreshNode(CurrentPath());
}

void TShellDirDialog::piUpdateClick()
{
    RefreshNode(CurrentPath());
}

// Forces the model to reread one folder. The file list is reread the same way when it shows that
// folder.
void TShellDirDialog::RefreshNode(const QString& path)
{
    const QString clean = CleanPath(path);
    if (clean.isEmpty())
        return;
    // QFileSystemModel reads a folder again when it becomes the root path after having left
    // it: leaving marks the folder unread.
    FModel->setRootPath(clean);
    FModel->setRootPath(QString());
    FModel->setRootPath(clean);
    if (!ShellList->isHidden() && clean == CleanPath(CurrentPath())) {
        FFileModel->setRootPath(QString());
        ShellList->setRootIndex(FFileList->mapFromSource(FFileModel->setRootPath(clean)));
    }
}

// A right-click on a row selects it first, while a click on empty space keeps the selection. The
// folder is reread before the menu's entries are enabled, so they judge its current state.
void TShellDirDialog::ShellTreeContextPopup(const QPoint& pos)
{
    const QModelIndex index = ShellTree->indexAt(pos);
    if (index.isValid())
        ShellTree->setCurrentIndex(index);
    RefreshNode(CurrentPath());
    const QString path = CurrentPath();
    piNewFolder->setEnabled(!path.isEmpty());
    piDelete->setEnabled(!path.isEmpty() && !QDir(path).isRoot());
    piUpdate->setEnabled(!path.isEmpty());
    pmTree->exec(ShellTree->viewport()->mapToGlobal(pos));
}

// The box text goes into history before the dialog closes.
void TShellDirDialog::OKBtnClick()
{
    AddToHistory(cbDirectory->currentText());
    accept();
}

// Keeps the history most recent first, with no duplicates. Re-adding a folder moves it to the
// front without dropping anything. A new folder added to a full list drops the last, oldest entry.
void TShellDirDialog::AddToHistory(const QString& dir)
{
    if (dir.isEmpty())
        return;
    // One entry per folder as the file system sees folders: on Linux "Games" and "GAMES" are
    // two of them.
    const auto same = [&dir](const QString& entry) { return SameFileSystemPath(entry, dir); };
    const auto it = std::find_if(DirList.begin(), DirList.end(), same);
    if (it != DirList.end())
        DirList.erase(it);
    else if (DirList.size() >= MaxHistory)
        DirList.removeLast();
    DirList.prepend(dir);
    ReloadHistory();
}

// Drops every entry the file system would treat as this folder, not only exact string matches.
void TShellDirDialog::RemoveFromHistory(const QString& dir)
{
    DirList.removeIf([&dir](const QString& entry) { return SameFileSystemPath(entry, dir); });
    ReloadHistory();
}

void TShellDirDialog::ReloadHistory()
{
    // The list changes, the text in the box stays.
    const QString text = cbDirectory->currentText();
    FUpdatingBox = true;
    // The blocker keeps clear and addItems from firing activated or editTextChanged.
    // setCurrentIndex(-1) then leaves no item chosen, so the saved text can be put back.
    const QSignalBlocker blocker(cbDirectory);
    cbDirectory->clear();
    cbDirectory->addItems(DirList);
    cbDirectory->setCurrentIndex(-1);
    cbDirectory->setEditText(text);
    FUpdatingBox = false;
}

// Before the dialog is shown, Execute calls ShowFileList itself, so clicks are acted on only while
// visible.
void TShellDirDialog::cxShowFilesClick(bool checked)
{
    if (isVisible())
        ShowFileList(checked);
}

// Showing widens the window by the list width plus the splitter handle, and hiding shrinks it by
// the same amount. The list's last width is remembered for the next showing.
void TShellDirDialog::ShowFileList(bool show)
{
    const int handle = Splitter->handleWidth();
    if (show && ShellList->isHidden()) {
        const QMargins margins = layout()->contentsMargins();
        // Before the first show the panel has no laid-out width, so it is derived from the window.
        // Example: a 411-pixel window with 6-pixel margins gives 399.
        const int leftWidth =
            isVisible() ? LeftPanel->width() : width() - margins.left() - margins.right();
        ShellList->show();
        Splitter->setSizes({leftWidth, FListWidth});
        resize(width() + FListWidth + handle, height());
    } else if (!show && !ShellList->isHidden()) {
        FListWidth = ShellList->width() > 0 ? ShellList->width() : FListWidth;
        ShellList->hide();
        resize(std::max(minimumSizeHint().width(), width() - FListWidth - handle), height());
    }
    const QString path = CurrentPath();
    if (show) {
        const QString box = cbDirectory->currentText();
        // If the box names another existing folder, the tree moves there and keeps the box text.
        // Otherwise the list shows the selected folder.
        if (DirectoryExists(box) && CleanPath(box) != CleanPath(path))
            SelectWhenLoaded(box, true);
        else if (!path.isEmpty())
            ShellList->setRootIndex(FFileList->mapFromSource(FFileModel->setRootPath(path)));
    }
    if (!path.isEmpty())
        SetBoxText(path);
    VolumeHint(path);
    OKBtn->setEnabled(DirectoryExists(cbDirectory->currentText()));
    SetColumnWidths();
}

// Sizes the columns in "X" widths: 12 for size, 15 for type and 17 for date, and the name column
// gets the rest less 48, but at least 8. Example: a 455-pixel viewport with a 7-pixel X gives 65,
// so the name column is 17 × 7 = 119 pixels.
void TShellDirDialog::SetColumnWidths()
{
    if (!isVisible() || !cxShowFiles->isChecked() || ShellList->isHidden())
        return;
    const int x = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('X')));
    const int w = ShellList->viewport()->width() / x;
    QHeaderView* header = ShellList->header();
    header->setStretchLastSection(false);
    header->resizeSection(0, std::max(w - 48, 8) * x);
    header->resizeSection(1, 12 * x);
    header->resizeSection(2, 15 * x);
    header->resizeSection(3, 17 * x);
}

// Runs after Execute has set FDefaultDir, which is why the home button's visibility and its
// tooltip are settled here. If the box names an existing folder other than the selection, the tree
// follows it and keeps the text.
void TShellDirDialog::showEvent(QShowEvent* event)
{
    TTranslatedWindow<QDialog>::showEvent(event);
    AdjustFormPosition(this);
    btNetwork->setEnabled(!Platform::NetworkFolder().isEmpty());
    btHome->setVisible(!FDefaultDir.isEmpty());
    retranslateUi();
    ReloadHistory();
    const QString box = cbDirectory->currentText();
    if (DirectoryExists(box) && CleanPath(box) != CleanPath(CurrentPath()))
        SelectWhenLoaded(box, true);
    FocusTree();
    SetColumnWidths();
}

// A new window size changes the list's width, so the columns are resized.
void TShellDirDialog::resizeEvent(QResizeEvent* event)
{
    TTranslatedWindow<QDialog>::resizeEvent(event);
    SetColumnWidths();
}

// Enter accepts from any filtered widget, bypassing OKBtnClick. F5 without modifiers rereads the
// selected folder. Returning true consumes the key; other events go on as usual.
bool TShellDirDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter takes the box as it is, even a folder that does not exist yet.
            accept();
            return true;
        }
        if (key->key() == Qt::Key_F5 && key->modifiers() == Qt::NoModifier) {
            RefreshNode(CurrentPath());
            return true;
        }
    }
    return TTranslatedWindow<QDialog>::eventFilter(watched, event);
}
