#pragma once
// The directory picker: a folder tree with four roots (desktop, documents, computer, network),
// an optional file list beside it, a directory box with the folders chosen before, and
// commands to go up, go to a default folder, create a folder and delete one (to the trash or
// for good).
#include "ui/Retranslate.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QTimer>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeView;
class TFileListModel;
class TShellTreeProxy;

class TShellDirDialog : public TTranslatedWindow<QDialog> {
    Q_OBJECT
public:
    enum TRootKind { rkDesktop, rkDocuments, rkComputer, rkNetwork, rkPath };

    // Number of folders the history keeps.
    static constexpr int MaxHistory = 15;

    explicit TShellDirDialog(QWidget* parent = nullptr);
    ~TShellDirDialog() override;

    // Shows the picker titled ATitle, starting in Dir (the default folder HomeDir when Dir is
    // empty; the documents folder when Dir does not exist; the desktop when both are empty).
    // Hidden shows hidden folders and files; FileView offers the file list. Archives are
    // plain files here, so ZipAsFiles changes nothing. On OK Dir receives the folder in the
    // directory box with a trailing delimiter (empty when the box is empty).
    bool Execute(const QString& ATitle, bool Hidden, bool FileView, bool ZipAsFiles,
                 const QString& HomeDir, QString& Dir);

    // The folders confirmed with OK, newest first; compared without regard to case.
    void AddToHistory(const QString& dir);
    void RemoveFromHistory(const QString& dir);
    const QStringList& History() const { return DirList; }

    // The folder selected in the tree; empty when none is.
    QString CurrentPath() const;
    // The folder the tree shows as its root.
    QString RootPath() const { return FRootPath; }
    TRootKind RootKind() const { return FRootKind; }

protected:
    void retranslateUi() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void ShellTreeChange();
    void cbDirectoryChange(const QString& text);
    void cbDirectorySelect(int index);
    void cxShowFilesClick(bool checked);
    void btHomeClick();
    void btUpClick();
    void btNewFolderClick();
    void piDeleteClick();
    void piUpdateClick();
    void OKBtnClick();
    void ShellTreeContextPopup(const QPoint& pos);
    void DirectoryLoaded(const QString& path);
    void KeepSelectionInView();

private:
    void GotoDirectory(const QString& dir, bool fromBox = false);
    void SetRoot(TRootKind kind, const QString& path = QString());
    // Selects the folder once the model has read it (at most about half a second later).
    void SelectWhenLoaded(const QString& path, bool keepBox = false);
    void SelectPending();
    bool SelectPath(const QString& path);
    void GoUp();
    void ShowFileList(bool show);
    void SetColumnWidths();
    void VolumeHint(const QString& dir);
    void SetBoxText(const QString& text);
    void ReloadHistory();
    // Reads a folder again, in the tree and, when it shows it, in the file list.
    void RefreshNode(const QString& path);
    void FocusTree();
    QString RootFolderOf(TRootKind kind) const;

    QFileSystemModel* FModel;
    TShellTreeProxy* FProxy;
    QFileSystemModel* FFileModel;
    // The files as the list shows them (sizes and dates in the interface language's form).
    TFileListModel* FFileList;
    QSplitter* Splitter;
    QWidget* LeftPanel;
    QButtonGroup* RootButtons;
    QToolButton* btDesktop;
    QToolButton* btDocuments;
    QToolButton* btComputer;
    QToolButton* btNetwork;
    QTreeView* ShellTree;
    QTreeView* ShellList;
    QCheckBox* cxShowFiles;
    QToolButton* btHome;
    QToolButton* btUp;
    QToolButton* btNewFolder;
    QLabel* lbDirectory;
    QComboBox* cbDirectory;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QLabel* stVolume;
    QMenu* pmTree;
    QAction* piNewFolder;
    QAction* piDelete;
    QAction* piUpdate;
    QAction* piCancel;

    QString FDefaultDir;
    QStringList DirList;
    TRootKind FRootKind = rkComputer;
    QString FRootPath;
    QString FVolumePath;
    int FListWidth = 0;
    bool FUpdatingBox = false;
    bool FKeepBox = false;
    QString FPendingDir;
    bool FPendingKeepBox = false;
    QTimer FLoadTimer;
    QTimer FScrollTimer;
    QElapsedTimer FSelectedAt;
};
