#pragma once
// The entry settings dialog: an entry's name, category and icon, the drive mounts, the DOSBox
// configuration and options, and the pages "General settings" and "Audio mixer".
#include "catalogue/AppSettings.h"
#include "ui/EntryPictures.h"
#include "ui/Retranslate.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <iterator>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;
class QWidget;
class TCheckGroupBox;
class TSelectFromListDialog;
class TShellDirDialog;
struct TDriveProperties;

// The texts of the physical drive list: the volume name and the drive's root in parentheses,
// "GAMES (/media/cdrom/)".
QStringList DriveListItems(const QList<TDriveProperties>& drives);

// One channel of the audio page: the name shown (English, translated when shown) and the
// keyword written into the mixer line.
struct TMixerChannel {
    const char* Name;
    const char* Keyword;
};
inline constexpr TMixerChannel MixerChannelList[] = {
    {QT_TRANSLATE_NOOP("TAppSettingsDialog", "Master"), "MASTER"},
    {QT_TRANSLATE_NOOP("TAppSettingsDialog", "Disney"), "DISNEY"},
    {QT_TRANSLATE_NOOP("TAppSettingsDialog", "Speaker"), "SPKR"},
    {QT_TRANSLATE_NOOP("TAppSettingsDialog", "Gravis UltraSound"), "GUS"},
    {QT_TRANSLATE_NOOP("TAppSettingsDialog", "Sound Blaster"), "SB"},
    {QT_TRANSLATE_NOOP("TAppSettingsDialog", "FM Stereo"), "FM"},
    {QT_TRANSLATE_NOOP("TAppSettingsDialog", "CD Audio"), "CDAUDIO"},
};
inline constexpr int MixerChannelCount = int(std::size(MixerChannelList));

// A slider position as written into a mixer line: the nearest multiple of 5 (remainders 3 and
// 4 go up).
int RoundVolume(int position);

// The name proposed for a copy of an entry: "<name> (2)", or the next number no entry of apps
// has (letter case ignored, as entries are found by name); a name that already ends in such a
// number counts from its base name. An empty name stays empty.
QString DuplicateName(const QString& name, const TAppList& apps);

class TAppSettingsDialog : public TTranslatedWindow<QDialog> {
    Q_OBJECT
public:
    // settings are the main window's global settings, read at every use (RootPath, TextEditor).
    // dirDialog and listEditor are the program's directory picker and string list editor;
    // without them the dialog makes its own.
    explicit TAppSettingsDialog(const TBasicSettings* settings,
                                TShellDirDialog* dirDialog = nullptr,
                                TSelectFromListDialog* listEditor = nullptr,
                                QWidget* parent = nullptr);
    ~TAppSettingsDialog() override;

    // Edits a working copy of DosBoxApp; only OK copies it back (and returns true). OK closes
    // only an entry that can run: it has a name, and a CD mount names its images or its drive;
    // an application configuration chosen in the dialog that is missing is copied from the
    // global one then.
    // Categories are the main window's tab texts; a category equal to DefaultCategory, the
    // main window's name for entries without one, is stored as empty.
    // Kind says whether DosBoxApp is to become a new entry (its title says so) or is one of the
    // catalogue's. Every opening starts in the name field, whatever had the focus last time.
    enum class TEntryKind { New, Existing };
    bool Execute(const QStringList& Categories, TDosBoxApp& DosBoxApp,
                 const QString& DefaultCategory, TEntryKind Kind);
    // The entries' pictures the dialog shows an entry's icon from; an icon file confirmed
    // with OK is read anew there. Without them the dialog shows no default picture.
    void SetPictures(TEntryPictures* pictures) { FPictures = pictures; }

    // Rebuilds the list of physical CD drives. The drive the entry names stays in the list when
    // no drive shows it now (another disc, no drive at all) and stays chosen if it was; else the
    // first item is chosen.
    void UpdateDriveList();
    // Shows the image or the physical drive controls; without physical drives the image mode,
    // after telling the user.
    void ShowCdMode(bool iso);
    // Fills the options group from the working copy.
    void ShowOptions();
    // Loads a line of the mixer list into the channel box and the sliders and selects it; an
    // index outside the list resets the controls.
    void ShowMixerItem(int index);

protected:
    void retranslateUi() override;

private slots:
    void btbOKClick();
    void btPathClick();
    void btExeFileClick();
    void btIsoFileClick();
    void btIconFileClick();
    void btManFileClick();
    void btMapperClick();
    void btCommandsClick();
    void btRebuildClick();
    void cbHardDriveCloseUp(int index);
    void rbDriveClick();
    void rbIsoIMageClick();
    void rgConfigClick();
    void bbEditConfigClick();
    void bbResetClick();
    void cxAutoEndClick();
    void tbLeftChange(int value);
    void tbRightChange(int value);
    void lbMixerSettingsClick();
    void bbAddMixerClick();
    void bbRemMixerClick();
    void bbClearMixerClick();
    void bbUpClick();
    void bbDownClick();

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildAudioPage();
    TShellDirDialog* DirDialog();
    TSelectFromListDialog* ListEditor();
    // The folder of the path field, with a trailing delimiter when it is not empty.
    QString AppFolder() const;
    // The application's own configuration file in the path field's folder.
    QString AppConfigFile() const;
    bool AppConfigChosen() const;
    // The configuration the options come from: the application's own when it is chosen and
    // exists, else the global one (which OK copies for a chosen application configuration).
    QString OptionsConfigFile() const;
    // What OK needs before it may close: a name, something to mount for a CD mount. False
    // after telling the user what is missing.
    bool CheckEntry();
    // Copies the global configuration for an application configuration chosen here that is
    // missing.
    void CopyMissingAppConfig();
    // The primary configuration of the entry's DOSBox when that is not 0.74 (whose global
    // configuration the entry copies) and it exists; else empty.
    QString InstalledConfig() const;
    void SetCdMode(bool iso);
    void ShowIcon();
    void ResetMixerControls();
    void MoveMixerLine(int step);
    QStringList MixerLines() const;
    // The DOSBox choices: the default installation, then those of the global settings, and
    // the entry's own when the settings no longer list it; current is chosen.
    void FillDosBoxList(const QString& current);

    const TBasicSettings* FSettings;
    TShellDirDialog* FDirDialog;
    TSelectFromListDialog* FListEditor;
    std::unique_ptr<TDosBoxApp> FDosBoxApp;
    std::unique_ptr<TAppIcons> NewIcons;
    TEntryPictures* FPictures = nullptr;
    QString LastDrive;
    // The physical drive the entry names, kept in the drive list while it is open.
    QString FEntryCdDrive;
    // "Application specific" was chosen here: OK copies the global configuration if the
    // application has none.
    bool FCopyAppConfig = false;
    TEntryKind FKind = TEntryKind::Existing;
    bool FPlaced = false;

    QLabel* imgIcon;
    QLabel* lbAppName;
    QLineEdit* edAppName;
    QLabel* lbCategory;
    QComboBox* cbCategory;
    QGroupBox* gbHardDrive;
    QComboBox* cbHardDrive;
    QLabel* lbArrow;
    QLineEdit* edAppPath;
    QToolButton* btPath;
    TCheckGroupBox* gbCdDrive;
    QComboBox* cbCdRomDrive;
    QRadioButton* rbDrive;
    QRadioButton* rbIsoIMage;
    QComboBox* cbDrive;
    QToolButton* btRebuild;
    QLineEdit* edIsoFile;
    QToolButton* btIsoFile;
    QGroupBox* rgConfig;
    QButtonGroup* rgConfigButtons;
    QRadioButton* rbGlobal;
    QRadioButton* rbAppSpecific;
    QGroupBox* gbOptions;
    QCheckBox* cxFullScreen;
    QCheckBox* cxAutoEnd;
    QCheckBox* cxAutoClose;
    QLabel* lbMemSize;
    QComboBox* cbMemSize;
    QLabel* lbCycles;
    QComboBox* cbCycles;
    QPushButton* bbReset;
    QPushButton* bbEditConfig;
    QTabWidget* pcSettings;
    QWidget* tsGeneral;
    QWidget* paAudio;
    QPushButton* btbOK;
    QPushButton* btbCancel;

    // Page "General settings".
    QLabel* lbExeFile;
    QLineEdit* edExeFile;
    QToolButton* btExeFile;
    QLabel* lbParam;
    QLineEdit* edParam;
    QLabel* lbCommands;
    QLineEdit* edCommands;
    QToolButton* btCommands;
    QLabel* lbIconFile;
    QLineEdit* edIconFile;
    QToolButton* btIconFile;
    QLabel* lbMapperFile;
    QLineEdit* edMapperFile;
    QToolButton* btMapper;
    QLabel* lbManFile;
    QLineEdit* edManFile;
    QToolButton* btManFile;
    QLabel* lbDescription;
    QLineEdit* edDescription;
    QLabel* lbDosBox;
    QComboBox* cbDosBox;

    // Page "Audio mixer".
    QLabel* lbChannels;
    QComboBox* cbChannels;
    QGroupBox* gbVolume;
    QLabel* lbLeft;
    QSlider* tbLeft;
    QLabel* lbLeftMin;
    QLabel* lbLeftMax;
    QLabel* lbRight;
    QSlider* tbRight;
    QLabel* lbRightMin;
    QLabel* lbRightMax;
    QCheckBox* cbConnect;
    QListWidget* lbMixerSettings;
    QPushButton* bbAddMixer;
    QPushButton* bbRemMixer;
    QToolButton* bbUp;
    QToolButton* bbDown;
    QToolButton* bbClearMixer;
};
