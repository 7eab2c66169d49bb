/*
 * Scans the subfolders of a chosen folder for DOS games on a worker thread and lists them as rows
 * the user can tick, rename and give a category before adding them. Execute resets the dialog and
 * runs it modally. btScanClick starts the thread, which posts its results back through queued
 * calls; AddRow classifies each row, appends it to FRows and adds its tree item; ScanDone joins
 * the thread and shows the totals. Each tree item stores its index into FRows, because sorting the
 * tree does not reorder FRows. Scan state is stopped through StopScan before rows are cleared or
 * the dialog closes.
 */
#include "dialogs/ImportFolderDlg.h"

#include "launcher/Launcher.h"
#include "support/PathUtils.h"
#include "support/StringUtils.h"
#include "ui/Placement.h"

#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

// colCount is both the tree's column count and the bound of every per-column loop, so it must stay
// last.
enum TColumn { colName, colProgram, colImages, colManual, colFolder, colNote, colCount };

// Sorted by the column the user chose, in the order of the main window's list.
class TGameItem : public QTreeWidgetItem {
public:
    // Compares by whatever column the tree is sorted on, or by name when the item is not in a
    // tree; the static collator is built at the first comparison and kept from then on.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        static const QCollator collator = NameCollator();
        const int column = treeWidget() ? treeWidget()->sortColumn() : int(colName);
        return collator.compare(text(column), other.text(column)) < 0;
    }
};

// The index AddRow stored is the row's position in FRows, which only grows during a scan and is
// cleared together with the tree.
int RowIndex(const QTreeWidgetItem* item)
{
    return item->data(colName, Qt::UserRole).toInt();
}

// A folder the scan lists without looking into it: its name and its path.
TGameGuess SubfolderOnly(const QString& folder)
{
    // For "/games/doom" the name is "doom" and the folder "/games/doom/" on Linux, with the
    // trailing delimiter that AddRow's comparison with known folders expects.
    TGameGuess guess;
    guess.Name = QFileInfo(folder).fileName();
    guess.Folder = AddTrailingDelimiter(QDir::toNativeSeparators(folder));
    return guess;
}

// Bare file names joined by ", ": {"/g/a/disc1.iso", "/g/a/disc2.cue"} gives "disc1.iso,
// disc2.cue"; an empty list gives an empty text.
QString FileNames(const QStringList& files)
{
    QStringList names;
    for (const QString& file : files)
        names << QFileInfo(file).fileName();
    return names.join(QStringLiteral(", "));
}

} // namespace

TImportFolderDialog::TImportFolderDialog(QWidget* parent)
    : TTranslatedWindow<QDialog>(parent)
{
    setObjectName(QStringLiteral("ImportFolderDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint);

    lbFolder = new QLabel(this);
    edFolder = new QLineEdit(this);
    edFolder->setObjectName(QStringLiteral("edFolder"));
    // Lets eventFilter catch Enter in the folder field before the dialog treats it as a press of
    // the default button.
    edFolder->installEventFilter(this);
    lbFolder->setBuddy(edFolder);
    btBrowse = new QPushButton(this);
    btBrowse->setObjectName(QStringLiteral("btBrowse"));
    btScan = new QPushButton(this);
    btScan->setObjectName(QStringLiteral("btScan"));
    btStop = new QPushButton(this);
    btStop->setObjectName(QStringLiteral("btStop"));
    pbScan = new QProgressBar(this);
    pbScan->setObjectName(QStringLiteral("pbScan"));
    // An empty, determinate bar before any scan; a range of 0 to 0, set while scanning starts,
    // would show the busy indicator instead.
    pbScan->setRange(0, 1);
    pbScan->setValue(0);
    twGames = new QTreeWidget(this);
    twGames->setObjectName(QStringLiteral("twGames"));
    twGames->setColumnCount(colCount);
    twGames->setRootIsDecorated(false);
    twGames->setUniformRowHeights(true);
    // Only rows AddRow makes editable can be renamed, and Chosen takes the edited name from the
    // name column.
    twGames->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    twGames->setSortingEnabled(true);
    twGames->sortByColumn(colName, Qt::AscendingOrder);
    // The reason a row cannot be added stands before the long folder paths.
    twGames->header()->moveSection(colNote, colFolder);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbCategory = new QLabel(this);
    cbCategory = new QComboBox(this);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    cbCategory->setEditable(true);
    cbCategory->setMinimumContentsLength(20);
    lbCategory->setBuddy(cbCategory);
    btOK = new QPushButton(this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancel = new QPushButton(this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(lbFolder);
    folderRow->addWidget(edFolder, 1);
    folderRow->addWidget(btBrowse);
    folderRow->addWidget(btScan);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(pbScan, 1);
    progressRow->addWidget(btStop);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbCategory);
    bottom->addWidget(cbCategory);
    bottom->addStretch(1);
    bottom->addWidget(btOK);
    bottom->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addLayout(progressRow);
    layout->addWidget(twGames, 1);
    layout->addWidget(lbStatus);
    layout->addLayout(bottom);

    connect(btBrowse, &QPushButton::clicked, this, &TImportFolderDialog::btBrowseClick);
    connect(btScan, &QPushButton::clicked, this, &TImportFolderDialog::btScanClick);
    connect(btStop, &QPushButton::clicked, this, &TImportFolderDialog::btStopClick);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edFolder, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // itemChanged also fires when a check box is toggled, which keeps Add enabled only while
    // something is ticked.
    connect(twGames, &QTreeWidget::itemChanged, this, [this] { UpdateButtons(); });
    resize(760, 480);
    retranslateUi();
    UpdateButtons();
}

TImportFolderDialog::~TImportFolderDialog()
{
    StopScan();
}

void TImportFolderDialog::retranslateUi()
{
    setWindowTitle(tr("Import folder"));
    lbFolder->setText(tr("&Folder:"));
    btBrowse->setText(tr("&Browse..."));
    btScan->setText(tr("&Scan"));
    btStop->setText(tr("S&top"));
    twGames->setHeaderLabels({tr("Name"), tr("Program"), tr("CD images"), tr("Manual"),
                              tr("Folder"), tr("Note")});
    // Notes are set as text rather than built from a header, so existing rows must be retranslated
    // one by one.
    for (int i = 0; i < twGames->topLevelItemCount(); ++i)
        ShowNote(twGames->topLevelItem(i));
    lbCategory->setText(tr("&Category:"));
    btOK->setText(tr("&Add"));
    btCancel->setText(tr("Cancel"));
    ShowCounts();
}

// Stops any earlier scan and clears its rows and counts before opening; FScanned false makes the
// status line show the hint. The category is matched ignoring letter case, and an unknown one is
// typed into the editable box. True only when the user pressed Add.
bool TImportFolderDialog::Execute(const QString& folder, const QStringList& categories,
                                  const QString& category, const QStringList& known)
{
    StopScan();
    twGames->clear();
    FRows.clear();
    FKindCounts = {};
    FKnown = known;
    FScanned = false;
    FSkipped = 0;
    pbScan->setRange(0, 1);
    pbScan->setValue(0);
    edFolder->setText(QDir::toNativeSeparators(folder));
    cbCategory->clear();
    cbCategory->addItems(categories);
    const int index = cbCategory->findText(category, Qt::MatchFixedString);
    if (index >= 0)
        cbCategory->setCurrentIndex(index);
    else
        cbCategory->setEditText(category);
    ShowCounts();
    UpdateButtons();
    CenterOnScreen(this);
    return exec() == QDialog::Accepted;
}

// Walks the rows in their displayed, sorted order; an edited name is trimmed, and a blank one
// keeps the guessed name.
std::vector<TGameGuess> TImportFolderDialog::Chosen() const
{
    std::vector<TGameGuess> chosen;
    for (int i = 0; i < twGames->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = twGames->topLevelItem(i);
        const TRow& row = FRows[size_t(RowIndex(item))];
        if (!CanTick(row.Kind) || item->checkState(colName) != Qt::Checked)
            continue;
        TGameGuess game = row.Guess;
        const QString name = item->text(colName).trimmed();
        if (!name.isEmpty())
            game.Name = name;
        chosen.push_back(game);
    }
    return chosen;
}

QString TImportFolderDialog::Category() const
{
    return cbCategory->currentText().trimmed();
}

bool TImportFolderDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the folder field scans that folder; left to the dialog it would press Add.
    if (watched == edFolder && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (btScan->isEnabled())
                btScanClick();
            // Enter is swallowed even when Scan is disabled, so it never reaches the default
            // button from this field.
            return true;
        }
    }
    return TTranslatedWindow<QDialog>::eventFilter(watched, event);
}

bool TImportFolderDialog::Scanning() const
{
    return FThread && FThread->isRunning();
}

void TImportFolderDialog::btBrowseClick()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Folder of games"),
                                                             edFolder->text());
    if (!folder.isEmpty())
        edFolder->setText(QDir::toNativeSeparators(folder));
}

void TImportFolderDialog::btStopClick()
{
    // Only raises the flag; the thread notices it between folders and inside GuessGameFolder, and
    // ScanDone later reports the scan as stopped.
    if (FCancel)
        FCancel->store(true);
}

void TImportFolderDialog::btScanClick()
{
    // Joins the previous thread before FRows is cleared, since its queued results refer to rows by
    // index.
    StopScan();
    twGames->clear();
    FRows.clear();
    FKindCounts = {};
    FSkipped = 0;
    FStopped = false;
    FScanned = true;
    const QString folder = QDir::fromNativeSeparators(edFolder->text().trimmed());
    // A fresh flag for each scan: every queued result compares its captured flag with FCancel and
    // is dropped once a newer scan or StopScan has replaced it. The thread uses this, so the
    // destructor and done join it through StopScan before the dialog goes.
    FCancel = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<std::atomic<bool>> cancel = FCancel;
    pbScan->setRange(0, 0); // busy until the subfolders are counted
    // Results come back through the window's event loop; the thread never touches a widget.
    FThread.reset(QThread::create([this, folder, cancel] {
        QStringList links;
        // Linked subfolders come back separately in links and are listed as rows without being
        // scanned.
        const QStringList folders = GameSubfolders(folder, &links);
        std::vector<TRow> linked;
        for (const QString& link : std::as_const(links)) {
            const QFileInfo info(link);
            linked.push_back({SubfolderOnly(link), TRowKind::Linked,
                              QDir::toNativeSeparators(info.symLinkTarget())});
        }
        QMetaObject::invokeMethod(this, [this, cancel, count = int(folders.size()), linked] {
            if (cancel != FCancel)
                return;
            // At least 1 as the maximum: with no subfolders a range of 0 to 0 would bring back the
            // busy indicator.
            pbScan->setRange(0, qMax(1, count));
            for (const TRow& row : linked)
                AddRow(row);
        }, Qt::QueuedConnection);
        int done = 0;
        int skipped = 0;
        for (const QString& sub : folders) {
            if (cancel->load())
                break;
            const TGameGuess guess = GuessGameFolder(sub, cancel.get());
            // A cancelled folder is neither counted as done nor skipped.
            if (guess.Result == TGameGuess::grCancelled)
                break;
            ++done;
            std::optional<TRow> row;
            // An unreadable folder and a found game with a program get rows; any other folder only
            // adds to the skipped count.
            if (guess.Result == TGameGuess::grUnreadable)
                row = TRow{SubfolderOnly(sub), TRowKind::Unreadable, {}};
            else if (guess.Found() && !guess.Program.isEmpty())
                row = TRow{guess, TRowKind::Game, {}};
            else
                ++skipped;
            QMetaObject::invokeMethod(this, [this, cancel, row, done] {
                if (cancel != FCancel)
                    return;
                if (row)
                    AddRow(*row);
                pbScan->setValue(done);
            }, Qt::QueuedConnection);
        }
        // Read after the loop, so a Stop pressed after the last folder still counts as stopped.
        const bool stopped = cancel->load();
        // Posted last from the same thread, so it arrives after every row and progress update.
        QMetaObject::invokeMethod(this, [this, cancel, done, skipped, stopped] {
            if (cancel == FCancel)
                ScanDone(done, skipped, stopped);
        }, Qt::QueuedConnection);
    }));
    FThread->start();
    UpdateButtons();
    ShowCounts();
}

bool TImportFolderDialog::CanTick(TRowKind kind)
{
    return kind == TRowKind::Game || kind == TRowKind::Known;
}

void TImportFolderDialog::AddRow(TRow row)
{
    // A game is re-classified here: NotRunnable when DOSBox cannot mount its folder, else Known
    // when its folder matches one of FKnown.
    if (row.Kind == TRowKind::Game) {
        if (!DosBoxCanMount(row.Guess.Folder))
            row.Kind = TRowKind::NotRunnable;
        else
            for (const QString& folder : std::as_const(FKnown))
                if (SamePath(AddTrailingDelimiter(folder), row.Guess.Folder)) {
                    row.Kind = TRowKind::Known;
                    break;
                }
    }
    // Filled before it joins the sorted list, so that it goes to its place once.
    auto* item = new TGameItem;
    // FRows.size() before the push_back below is exactly the position the row will get.
    item->setData(colName, Qt::UserRole, int(FRows.size()));
    item->setText(colName, row.Guess.Name);
    item->setText(colProgram, row.Guess.Program);
    item->setText(colImages, FileNames(row.Guess.CdImages));
    item->setText(colManual, QFileInfo(row.Guess.Manual).fileName());
    item->setText(colFolder, row.Guess.Folder);
    if (CanTick(row.Kind)) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        // A folder the catalogue has already is not added twice unless the user says so.
        item->setCheckState(colName, row.Kind == TRowKind::Known ? Qt::Unchecked : Qt::Checked);
    } else {
        // Greyed: nothing here can be added. A game Run would refuse keeps an empty box, so
        // that it reads as a game left out, not as a folder without one.
        item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
        if (row.Kind == TRowKind::NotRunnable)
            item->setCheckState(colName, Qt::Unchecked);
    }
    ++FKindCounts[size_t(row.Kind)];
    FRows.push_back(std::move(row));
    ShowNote(item);
    twGames->addTopLevelItem(item);
    ShowCounts();
}

// The note also becomes the tool tip of every column; a plain game gets an empty note, which
// clears old tool tips.
void TImportFolderDialog::ShowNote(QTreeWidgetItem* item) const
{
    const TRow& row = FRows[size_t(RowIndex(item))];
    QString note;
    switch (row.Kind) {
    case TRowKind::Game:
    case TRowKind::Count:
        break;
    case TRowKind::Known:
        note = tr("Already in the catalogue");
        break;
    case TRowKind::NotRunnable:
        note = tr("Cannot be run: the path holds a double quote or a line break");
        break;
    case TRowKind::Unreadable:
        note = tr("The folder cannot be read");
        break;
    case TRowKind::Linked:
        note = tr("A link to %1: not scanned").arg(row.LinkTarget);
        break;
    }
    item->setText(colNote, note);
    for (int column = 0; column < colCount; ++column)
        item->setToolTip(column, note);
}

int TImportFolderDialog::CountRows(std::initializer_list<TRowKind> kinds) const
{
    int count = 0;
    for (const TRowKind kind : kinds)
        count += FKindCounts[size_t(kind)];
    return count;
}

void TImportFolderDialog::ScanDone(int folders, int skipped, bool stopped)
{
    // The thread's last act was posting this call, so the wait returns promptly.
    if (FThread)
        FThread->wait();
    FThread.reset();
    FSkipped = skipped;
    FStopped = stopped;
    // Fills the bar completely, also when the scan was stopped part way.
    pbScan->setRange(0, qMax(1, folders));
    pbScan->setValue(qMax(1, folders));
    for (int column = 0; column < colCount; ++column)
        twGames->resizeColumnToContents(column);
    ShowCounts();
    UpdateButtons();
    emit ScanFinished();
}

void TImportFolderDialog::StopScan()
{
    // Raise the flag, then join the thread, then drop FCancel, in that order: resetting first
    // would let the thread keep going unseen.
    if (FCancel)
        FCancel->store(true);
    if (FThread) {
        FThread->wait();
        FThread.reset();
    }
    // Results still on their way belong to no scan now.
    FCancel.reset();
}

void TImportFolderDialog::done(int result)
{
    // Any running scan is stopped and joined before the dialog closes, whether by Add or Cancel.
    StopScan();
    UpdateButtons();
    TTranslatedWindow<QDialog>::done(result);
}

void TImportFolderDialog::UpdateButtons()
{
    const bool scanning = Scanning();
    btStop->setEnabled(scanning);
    // Scan stays enabled during a scan: pressing it again stops the old scan and starts a new one.
    btScan->setEnabled(!edFolder->text().trimmed().isEmpty());
    bool ticked = false;
    for (int row = 0; row < twGames->topLevelItemCount() && !ticked; ++row)
        ticked = twGames->topLevelItem(row)->checkState(colName) == Qt::Checked;
    btOK->setEnabled(ticked);
}

void TImportFolderDialog::ShowCounts()
{
    if (!FScanned) {
        lbStatus->setText(tr("Choose a folder whose subfolders hold games, then Scan."));
        return;
    }
    // Known and NotRunnable rows are games too; while scanning only this running count is shown,
    // and the remaining totals follow once the scan has ended.
    const int games = CountRows({TRowKind::Game, TRowKind::Known, TRowKind::NotRunnable});
    QString text = Scanning() ? tr("Scanning... games found: %1").arg(games)
                              : tr("Games found: %1.").arg(games);
    if (!Scanning() && FSkipped > 0)
        text += QLatin1Char(' ') + tr("Folders without a DOS program: %1.").arg(FSkipped);
    const int unreadable = CountRows({TRowKind::Unreadable});
    if (!Scanning() && unreadable > 0)
        text += QLatin1Char(' ') + tr("Folders that cannot be read: %1.").arg(unreadable);
    const int linked = CountRows({TRowKind::Linked});
    if (!Scanning() && linked > 0)
        text += QLatin1Char(' ') + tr("Linked folders not scanned: %1.").arg(linked);
    if (!Scanning() && FStopped)
        text += QLatin1Char(' ') + tr("The scan was stopped.");
    lbStatus->setText(text);
}
