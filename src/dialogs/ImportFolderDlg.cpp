#include "dialogs/ImportFolderDlg.h"

#include "support/PathUtils.h"
#include "ui/Placement.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum TColumn { colName, colProgram, colImages, colManual, colFolder, colCount };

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
    lbFolder->setBuddy(edFolder);
    btBrowse = new QPushButton(this);
    btBrowse->setObjectName(QStringLiteral("btBrowse"));
    btScan = new QPushButton(this);
    btScan->setObjectName(QStringLiteral("btScan"));
    btStop = new QPushButton(this);
    btStop->setObjectName(QStringLiteral("btStop"));
    pbScan = new QProgressBar(this);
    pbScan->setObjectName(QStringLiteral("pbScan"));
    pbScan->setRange(0, 1);
    pbScan->setValue(0);
    twGames = new QTreeWidget(this);
    twGames->setObjectName(QStringLiteral("twGames"));
    twGames->setColumnCount(colCount);
    twGames->setRootIsDecorated(false);
    twGames->setUniformRowHeights(true);
    twGames->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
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
                              tr("Folder")});
    lbCategory->setText(tr("C&ategory:"));
    btOK->setText(tr("&Add"));
    btCancel->setText(tr("Cancel"));
    ShowCounts();
}

bool TImportFolderDialog::Execute(const QString& folder, const QStringList& categories,
                                  const QString& category, const QStringList& known)
{
    StopScan();
    twGames->clear();
    FGames.clear();
    FKnown = known;
    FScanned = false;
    FFolders = FSkipped = 0;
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

std::vector<TGameGuess> TImportFolderDialog::Chosen() const
{
    std::vector<TGameGuess> chosen;
    for (int row = 0; row < twGames->topLevelItemCount() && size_t(row) < FGames.size(); ++row) {
        const QTreeWidgetItem* item = twGames->topLevelItem(row);
        if (item->checkState(colName) != Qt::Checked)
            continue;
        TGameGuess game = FGames[size_t(row)];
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
    if (FCancel)
        FCancel->store(true);
}

void TImportFolderDialog::btScanClick()
{
    StopScan();
    twGames->clear();
    FGames.clear();
    FFolders = FSkipped = 0;
    FStopped = false;
    FScanned = true;
    const QString folder = QDir::fromNativeSeparators(edFolder->text().trimmed());
    FCancel = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<std::atomic<bool>> cancel = FCancel;
    pbScan->setRange(0, 0); // busy until the subfolders are counted
    // Results come back through the window's event loop; the thread never touches a widget.
    FThread.reset(QThread::create([this, folder, cancel] {
        const QStringList folders = GameSubfolders(folder);
        QMetaObject::invokeMethod(this, [this, cancel, count = int(folders.size())] {
            if (cancel == FCancel)
                pbScan->setRange(0, qMax(1, count));
        }, Qt::QueuedConnection);
        int done = 0;
        int skipped = 0;
        for (const QString& sub : folders) {
            if (cancel->load())
                break;
            const TGameGuess guess = GuessGameFolder(sub, cancel.get());
            if (guess.Result == TGameGuess::grCancelled)
                break;
            ++done;
            const bool found = guess.Found() && !guess.Program.isEmpty();
            if (!found)
                ++skipped;
            QMetaObject::invokeMethod(this, [this, cancel, guess, found, done] {
                if (cancel != FCancel)
                    return;
                if (found)
                    AddGame(guess);
                pbScan->setValue(done);
            }, Qt::QueuedConnection);
        }
        const bool stopped = cancel->load();
        QMetaObject::invokeMethod(this, [this, cancel, done, skipped, stopped] {
            if (cancel == FCancel)
                ScanDone(done, skipped, stopped);
        }, Qt::QueuedConnection);
    }));
    FThread->start();
    UpdateButtons();
    ShowCounts();
}

void TImportFolderDialog::AddGame(const TGameGuess& guess)
{
    FGames.push_back(guess);
    auto* item = new QTreeWidgetItem;
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setText(colName, guess.Name);
    item->setText(colProgram, guess.Program);
    item->setText(colImages, FileNames(guess.CdImages));
    item->setText(colManual, QFileInfo(guess.Manual).fileName());
    item->setText(colFolder, guess.Folder);
    bool known = false;
    for (const QString& folder : std::as_const(FKnown))
        if (SamePath(AddTrailingDelimiter(folder), guess.Folder)) {
            known = true;
            break;
        }
    // A folder the catalogue has already is not added twice unless the user says so.
    item->setCheckState(colName, known ? Qt::Unchecked : Qt::Checked);
    if (known)
        item->setToolTip(colName, tr("Already in the catalogue"));
    twGames->addTopLevelItem(item);
    FFolders = int(FGames.size());
    ShowCounts();
}

void TImportFolderDialog::ScanDone(int folders, int skipped, bool stopped)
{
    if (FThread)
        FThread->wait();
    FThread.reset();
    FSkipped = skipped;
    FStopped = stopped;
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
    StopScan();
    UpdateButtons();
    TTranslatedWindow<QDialog>::done(result);
}

void TImportFolderDialog::UpdateButtons()
{
    const bool scanning = Scanning();
    btStop->setEnabled(scanning);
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
    QString text = Scanning() ? tr("Scanning... games found: %1").arg(FGames.size())
                              : tr("Games found: %1.").arg(FGames.size());
    if (!Scanning() && FSkipped > 0)
        text += QLatin1Char(' ') + tr("Folders without a DOS program: %1.").arg(FSkipped);
    if (!Scanning() && FStopped)
        text += QLatin1Char(' ') + tr("The scan was stopped.");
    lbStatus->setText(text);
}
