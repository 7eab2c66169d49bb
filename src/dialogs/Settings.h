#pragma once
// The global settings dialog and the keyboard layouts offered to DOSBox.
#include "catalogue/AppSettings.h"
#include "catalogue/CatalogueFile.h"
#include "dosbox/InstallationList.h"
#include "support/CodePages.h"
#include "ui/Retranslate.h"

#include <QDialog>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QThread;
class QToolButton;
class QTreeWidget;
class TShellDirDialog;
struct TFileFilter;

// Position of the code page in DosCodePages(); 0 ("US (437)") when it is not there.
int CodePageInfoIndex(qint32 codePage);

// The DOSBox keyboard layout codes of the layout box, in its order.
QStringList KeyLayoutList();
// The language of a layout code of the list in the user's language ("GR" gives "German"; blanks
// and letter case do not matter); empty for any other code.
QString KeyLayoutLanguage(const QString& code);
// A layout's text in the layout box: the code and its language, "GR – German"; another code as
// it is.
QString KeyLayoutItem(const QString& code);
// The layout code the box's text stands for: a code of the list in its listed form, whether
// typed or shown with its language; any other text without surrounding blanks.
QString KeyLayoutCode(const QString& text);
// The layout code for a language; empty for a language without one.
QString KeyLayoutForLanguage(QLocale::Language language);
// The layout code for the user's keyboard language.
QString DetectKeyLayout();

// The global settings: where the DOS applications and DOSBox are, DOSBox's configuration,
// mapper and language files, keyboard layout and code page, the text editor and two switches.
class TDosBoxSetDialog : public TTranslatedWindow<QDialog> {
    Q_OBJECT
public:
    // folders are the main window's program folders, read at every use (LocPath changes when
    // the catalogue is loaded). dirDialog is the program's directory picker; without one the
    // dialog makes its own.
    explicit TDosBoxSetDialog(const TProgramFolders* folders, TShellDirDialog* dirDialog = nullptr,
                              QWidget* parent = nullptr);
    ~TDosBoxSetDialog() override;

    // Shows the settings, with a note that says why when the DOSBox folder holds no DOSBox;
    // on OK writes every field back and returns true (a named DOSBox folder without its
    // configuration gets DOSBox's own, CompleteDosBoxConfig). Cancel leaves ASettings as it was.
    bool Execute(TBasicSettings& ASettings);

protected:
    void retranslateUi() override;

private slots:
    void OKBtnClick();
    void btRootPathClick();
    void btPathClick();
    void btConfClick();
    void btLangClick();
    void btMapperClick();
    void btEditorClick();
    void btEditConfClick();
    void btEditMapperClick();
    void btSearchDosBoxClick();
    void btAddDosBoxClick();
    void btAddDosBoxFolderClick();
    void btRemoveDosBoxClick();
    void btDefaultDosBoxClick();

private:
    // The questions asked when OK is pressed; true when the dialog may close.
    bool FormCloseQuery();
    TShellDirDialog* DirDialog();
    bool PickFolder(QLineEdit* field, const QString& title, const QString& defaultStart);
    bool PickFile(QLineEdit* field, const QString& defaultStart, const QList<TFileFilter>& filters,
                  const QString& title);
    void UpdateEditButtons(const QString& editor);
    // Shows why the dialog matters while the DOSBox folder field names no DOSBox.
    void UpdateDosBoxNote();
    // The keyboard layout box shows the code, as its item when it is one of the list.
    void ShowKeyLayout(const QString& code);
    QString LocPath() const;
    // The installations with variant and version, the default one marked.
    void ShowInstallations();
    // Asks the listed programs (and, when searching, the candidates found on this system)
    // for their variant in a thread of its own: the dialog never waits for a DOSBox.
    void StartProbes(bool search);
    void StopProbes();
    void ProbeDone(const TDosBoxInstallation& installation, bool found);
    void SearchDone();
    // What the last search found, or that it is under way.
    void ShowSearchResult();
    // The configuration, mapper and language files of the default installation in their
    // fields; with onlyMissing only in place of a missing file DOSBox itself would keep.
    void ShowDefaultFiles(bool onlyMissing);
    QString ProgPath() const;

    const TProgramFolders* FFolders;
    TShellDirDialog* FDirDialog;
    // The editor of the settings the dialog was opened with: the edit buttons start it.
    QString FEditor;
    std::unique_ptr<TInstallationList> FInstalls;
    QThread* FProbeThread = nullptr;
    std::shared_ptr<std::atomic_bool> FProbeCancel;
    bool FSearching = false;
    // The programs the last search added; none while no search ended.
    std::optional<QStringList> FSearchFound;

    QWidget* wNotFound;
    QLabel* imgNotFound;
    QLabel* lbNotFound;
    QGroupBox* gbDosBox;
    QLabel* lbRootPath;
    QLineEdit* edRootPath;
    QToolButton* btRootPath;
    QLabel* lbPath;
    QLineEdit* edPath;
    QToolButton* btPath;
    QLabel* lbConfFile;
    QLineEdit* edConfFile;
    QToolButton* btEditConf;
    QToolButton* btConf;
    QLabel* lbMapperFile;
    QLineEdit* edMapperFile;
    QToolButton* btEditMapper;
    QToolButton* btMapper;
    QLabel* lbLangFile;
    QLineEdit* edLangFile;
    QToolButton* btLang;
    QGroupBox* gbKeyLayout;
    QRadioButton* rbAutoKey;
    QRadioButton* rbKeyLayout;
    QComboBox* cbKeyLayout;
    QGroupBox* gbCodePage;
    QComboBox* cbCodePages;
    QCheckBox* cbConsole;
    QLabel* lbEditor;
    QLineEdit* edEditor;
    QToolButton* btEditor;
    QCheckBox* cbAutoStart;
    QGroupBox* gbInstalls;
    QLabel* lbDefaultDosBox;
    QTreeWidget* twInstalls;
    QLabel* lbSearchResult;
    QPushButton* btSearchDosBox;
    QPushButton* btAddDosBox;
    QPushButton* btAddDosBoxFolder;
    QPushButton* btRemoveDosBox;
    QPushButton* btDefaultDosBox;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};
