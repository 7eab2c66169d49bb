#pragma once
// Importing a folder whose subfolders are games: a scan off the window's thread lists what
// each subfolder holds, with a tick for each game; the user adjusts the ticks and names and
// adds the ticked ones in one step, into one category.
#include "catalogue/GameFolderGuess.h"
#include "ui/Retranslate.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

class TImportFolderDialog : public TTranslatedWindow<QDialog> {
    Q_OBJECT
public:
    explicit TImportFolderDialog(QWidget* parent = nullptr);
    ~TImportFolderDialog() override;

    // folder: where the scan starts (shown, not scanned until the user asks); categories: the
    // catalogue's, the chosen one preset; known: folders of entries already there, whose
    // games start unticked. True when the user adds games.
    bool Execute(const QString& folder, const QStringList& categories, const QString& category,
                 const QStringList& known);
    // The ticked games with the names as the user left them: exactly the games to add.
    std::vector<TGameGuess> Chosen() const;
    QString Category() const;
    // The scan is running.
    bool Scanning() const;

public slots:
    // Scans the folder in the folder field, replacing the list.
    void btScanClick();
    void btStopClick();
    void btBrowseClick();

signals:
    // The scan has ended (done, stopped or failed).
    void ScanFinished();

protected:
    void retranslateUi() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a row of the list stands for.
    enum class TRowKind {
        Game,        // may be ticked
        Known,       // its folder is in the catalogue already: unticked, may be ticked
        NotRunnable, // DOSBox cannot mount its folder: never ticked
        Unreadable,  // a folder the scan could not read
        Linked,      // a link to a folder, not followed
        Count
    };
    struct TRow {
        TGameGuess Guess;
        TRowKind Kind = TRowKind::Game;
        QString LinkTarget;
    };

    static bool CanTick(TRowKind kind);
    void AddRow(TRow row);
    // The reason a row cannot be added or stays unticked, in its own column and as its tip.
    void ShowNote(QTreeWidgetItem* item) const;
    int CountRows(std::initializer_list<TRowKind> kinds) const;
    void ScanDone(int folders, int skipped, bool stopped);
    void StopScan();
    void UpdateButtons();
    void ShowCounts();

    QLabel* lbFolder;
    QLineEdit* edFolder;
    QPushButton* btBrowse;
    QPushButton* btScan;
    QPushButton* btStop;
    QProgressBar* pbScan;
    QTreeWidget* twGames;
    QLabel* lbStatus;
    QLabel* lbCategory;
    QComboBox* cbCategory;
    QPushButton* btOK;
    QPushButton* btCancel;

    std::vector<TRow> FRows; // in the order found; each item holds its index here
    std::array<int, size_t(TRowKind::Count)> FKindCounts{};
    QStringList FKnown;
    std::unique_ptr<QThread> FThread;
    std::shared_ptr<std::atomic<bool>> FCancel;
    int FSkipped = 0;
    bool FStopped = false;
    bool FScanned = false;
};
