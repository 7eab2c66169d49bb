// The entry settings dialog driven as a user would: the working copy and Cancel, the fields and
// what OK stores, the drive letter rewriting, the pickers and the list editor, the
// configuration choice with its copy of the global configuration, the options refresh, the
// memory and cycles tables, the audio page, the CD drive list, and its German texts.
#include "DosBoxStandIn.h"
#include "ModalHelper.h"
#include "WindowTests.h"
#include "TestEnv.h"
#include "dialogs/AppSettingsDlg.h"
#include "dialogs/SelectFromListDlg.h"
#include "dosbox/DosBoxInstall.h"
#include "platform/Drives.h"
#include "support/LangUtils.h"
#include "support/PathUtils.h"
#include "support/StringUtils.h"
#include "dialogs/ShellDirDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using TestEnv::TNextModal;

using TestEnv::Child;
using TestEnv::ChooseFiles;
using TestEnv::MakeRecorder;
using TestEnv::TPickerSeen;
using TestEnv::CutTexts;
using TestEnv::SaveShot;

namespace {

const QString DefaultCategory = QStringLiteral("Miscellaneous");

// Typed shorthands for Child. Like it, each one ends the test program when the named control is
// missing, so a renamed control in the dialog's form shows up at once instead of as a crash later.
QLineEdit* Edit(QObject* window, const char* name)
{
    return Child<QLineEdit>(window, name);
}

QComboBox* Combo(QObject* window, const char* name)
{
    return Child<QComboBox>(window, name);
}

QCheckBox* Check(QObject* window, const char* name)
{
    return Child<QCheckBox>(window, name);
}

// Goes through QAbstractButton, so the same helper clicks push buttons, tool buttons, radio
// buttons and check boxes. click() toggles checkable buttons and emits clicked, as a user's click
// does.
void Click(QObject* window, const char* name)
{
    Child<QAbstractButton>(window, name)->click();
}

// Chooses an item of a combo box as the user does with the drop-down list.
void Choose(QObject* window, const char* name, const QString& text)
{
    QComboBox* box = Combo(window, name);
    // A text that is not in the list fails the test, with the missing text as the message, and
    // leaves the box unchanged.
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    // setCurrentIndex alone emits currentIndexChanged but never activated, which Qt keeps for user
    // choices. Emitting it by hand reaches handlers bound to activated, such as the one that
    // rewrites the drive letter in the commands.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

QStringList Lines(QObject* window)
{
    // Row order matters: the tests compare it with the stored line order, and the up, down and
    // remove buttons are checked through it.
    QStringList lines;
    auto* list = Child<QListWidget>(window, "lbMixerSettings");
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// The channel, the two sliders and the connection as the audio page shows them.
QString MixerControls(QObject* window)
{
    // Reads like "Master 100:100 connected": the combo's shown channel name, the left and right
    // slider values, then whether the connect box is ticked.
    return QStringLiteral("%1 %2:%3 %4")
        .arg(Combo(window, "cbChannels")->currentText())
        .arg(Child<QSlider>(window, "tbLeft")->value())
        .arg(Child<QSlider>(window, "tbRight")->value())
        .arg(Check(window, "cbConnect")->isChecked() ? "connected" : "apart");
}

// Every text a window shows, keyed by control and kind.
QMap<QString, QString> Texts(QWidget* window)
{
    // The shared helper covers titles, labels, buttons, groups, tabs and hints. The two combos
    // below also hold translatable words, so their items are added under keys such as "cbCycles6".
    // A switch of language must then change them as well.
    QMap<QString, QString> texts = TestEnv::WindowTexts(window);
    // Boxes whose items are words.
    for (const char* name : {"cbChannels", "cbCycles"}) {
        QComboBox* box = Combo(window, name);
        for (int i = 0; i < box->count(); ++i)
            texts.insert(QLatin1String(name) + QString::number(i), box->itemText(i));
    }
    return texts;
}

// Texts that read the same in German.
const QStringList SameInGerman = {
    "",       "OK",     "=>",     "0",         "Name:", "Global", "Master", "Disney",
    "Gravis UltraSound", "Sound Blaster", "5 000", "10 000", "25 000", "50 000"};

} // namespace

// QtTest runs the private slots in declaration order and calls init before each one and cleanup
// after it. Each test therefore gets a new sandbox, settings and dialog, while FPictures lives for
// the whole run.
class TestAppSettingsDlg : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cancelKeepsTheEntry();
    void dosBoxChoice();
    void okStoresTheFields();
    void okNeedsARunnableEntry_data();
    void okNeedsARunnableEntry();
    void cdMountShown_data();
    void cdMountShown();
    void duplicateName_data();
    void duplicateName();
    void category_data();
    void category();
    void driveLetterRewritesCommands();
    void commandsInTheListEditor_data();
    void commandsInTheListEditor();
    void pathPicker();
    void executablePicker_data();
    void executablePicker();
    void isoImages();
    void iconPicker();
    void manualAndMapperPickers_data();
    void manualAndMapperPickers();
    void applicationConfiguration_data();
    void applicationConfiguration();
    void editConfiguration_data();
    void editConfiguration();
    void editConfigurationOfStaging();
    void optionsRefresh();
    void memoryAndCycles_data();
    void memoryAndCycles();
    void physicalDrive();
    void driveListItems();
    void mixerList_data();
    void mixerList();
    void mixerItem_data();
    void mixerItem();
    void mixerEditing();
    void mixerFollowsTheKeyboard();
    void roundVolume_data();
    void roundVolume();
    void keepsItsPlace_data();
    void keepsItsPlace();
    void germanTexts();
    void textsFitInBothLanguages();

private:
    // Builds a fresh entry on the global configuration, named and placed in FAppPath, so tests
    // change only the fields they care about.
    std::unique_ptr<TDosBoxApp> NewApp() const;
    // Opens the dialog modally on the entry and runs the action inside it. Returns what Execute
    // returns: true after OK and false after Cancel, as every caller checks.
    bool Run(TDosBoxApp& app, const std::function<void(QWidget*)>& action,
             const QStringList& categories = {},
             TAppSettingsDialog::TEntryKind kind = TAppSettingsDialog::TEntryKind::Existing);
    // Writes a minimal configuration with the sections the dialog reads its options from. The
    // three values chosen here are what the option controls must then show.
    void WriteConfig(const QString& file, const QByteArray& fullScreen, int memSize,
                     const QByteArray& cycles);

    std::unique_ptr<TestEnv::TSandboxHome> FHome;
    std::unique_ptr<TEntryPictures> FPictures;
    // Used to build every path in the test, so expected strings such as FBase + ".dosbox/" line up
    // with what the dialog shows.
    QString FBase;     // the sandbox, with a trailing delimiter
    QString FAppPath;  // an application's folder, with a trailing delimiter
    // Filled by the recorder program that stands in for the text editor. Its contents show which
    // file the edit button opened.
    QString FOutFile;  // what the recording editor writes
    // Handed to the dialog by pointer in init and reset there for each test. Tests that change a
    // field of it, such as DosBoxList or DosBoxPath, do so before Run, so the dialog sees the
    // change when it opens.
    TBasicSettings FSettings;
    // Both helper dialogs are passed to the dialog by raw pointer. They are created before it and
    // destroyed after it, so the dialog never points at a freed helper.
    std::unique_ptr<TShellDirDialog> FDirDialog;
    std::unique_ptr<TSelectFromListDialog> FListEditor;
    std::unique_ptr<TAppSettingsDialog> FDialog;
};

void TestAppSettingsDlg::initTestCase()
{
    // The large and the small default picture. iconPicker later expects a read file's small
    // picture to be 16 by 16, matching the small default's size.
    FPictures = std::make_unique<TEntryPictures>(TestEnv::SolidIcon(32, Qt::green),
                                                 TestEnv::SolidIcon(16, Qt::yellow));
}

void TestAppSettingsDlg::init()
{
    // A new sandbox home per test, so files written by one test, such as an application's
    // dosbox.conf, never reach the next.
    FHome = std::make_unique<TestEnv::TSandboxHome>();
    QVERIFY(FHome->isValid());
    FBase = FHome->home();
    FAppPath = FBase + QStringLiteral("Games/Commander Keen/");
    QVERIFY(QDir().mkpath(FAppPath));
    FSettings = {};
    FSettings.RootPath = FBase + QStringLiteral("Games/");
    FSettings.ConfFile = FBase + QStringLiteral(".dosbox/dosbox-0.74.conf");
    // The global configuration used by every test: full screen on, 32 MB and cycles at maximum.
    // Reset and the global choice must show these as "32 MB" and "Set to maximum".
    WriteConfig(FSettings.ConfFile, "true", 32, "max");
    FOutFile = FBase + QStringLiteral("editor.out");
    FSettings.TextEditor = FBase + QStringLiteral("text editor");
    // The editor setting points at a recorder, so starting the editor writes its arguments into
    // FOutFile. editConfiguration removes this program to hide the edit button.
    MakeRecorder(FSettings.TextEditor, FOutFile);
    FDirDialog = std::make_unique<TShellDirDialog>();
    FListEditor = std::make_unique<TSelectFromListDialog>();
    // The dialog keeps the settings and both helpers by pointer. It is made last and destroyed
    // first in cleanup.
    FDialog = std::make_unique<TAppSettingsDialog>(&FSettings, FDirDialog.get(),
                                                   FListEditor.get());
    FDialog->SetPictures(FPictures.get());
}

void TestAppSettingsDlg::cleanup()
{
    // Destroys the dialog before the helpers it points to, in the reverse order of init.
    FDialog.reset();
    FListEditor.reset();
    FDirDialog.reset();
    // A picker may have made a sandbox folder current. Moving to the temp folder first keeps the
    // process out of the folder that is about to be deleted.
    QDir::setCurrent(QDir::tempPath());
    FHome.reset();
}

void TestAppSettingsDlg::WriteConfig(const QString& file, const QByteArray& fullScreen,
                                     int memSize, const QByteArray& cycles)
{
    // For example, ("true", 32, "max") writes fullscreen=true, memsize=32 and cycles=max. The
    // relative mapperfile=mapper.map is read against the configuration's own folder, as
    // applicationConfiguration shows.
    QVERIFY(TestEnv::WriteFile(file, "[sdl]\nfullscreen=" + fullScreen
                                         + "\nmapperfile=mapper.map\n[dosbox]\nmemsize="
                                         + QByteArray::number(memSize) + "\n[cpu]\ncycles="
                                         + cycles + "\n[autoexec]\n"));
}

std::unique_ptr<TDosBoxApp> TestAppSettingsDlg::NewApp() const
{
    // The entry starts on the global configuration file. Only its name and folder are set here;
    // every other field keeps the entry's own defaults, such as MountCd being true.
    auto app = std::make_unique<TDosBoxApp>(FSettings.ConfFile, 437);
    app->AppName = QStringLiteral("Keen");
    app->AppPath = FAppPath;
    return app;
}

bool TestAppSettingsDlg::Run(TDosBoxApp& app, const std::function<void(QWidget*)>& action,
                             const QStringList& categories, TAppSettingsDialog::TEntryKind kind)
{
    // The helper fails the test when the dialog does not appear.
    TNextModal dialog(action);
    return FDialog->Execute(categories, app, DefaultCategory, kind);
}

// The entry's DOSBox: the default, or one of the global list shown with what it is; an
// installation that is gone stays the entry's choice until another is made.
void TestAppSettingsDlg::dosBoxChoice()
{
    // One installation that exists and one that does not. The combo must list both, and keep
    // showing the missing one as the entry's choice.
    const QString staging = FBase + QStringLiteral("staging/dosbox");
    const QString gone = FBase + QStringLiteral("gone/dosbox-x");
    QVERIFY(TestEnv::WriteExecutable(staging, "#!/bin/sh\n"));
    // Storing a probe result lets the dialog label the Staging program with its variant and
    // version, "0.83.0", without running it. The script body does nothing.
    TDosBoxProbeCache().Store({staging, TDosBoxVariant::Staging, "0.83.0", TSdlFlavour::Sdl2, {}});
    FSettings.DosBoxList = {staging};
    auto app = NewApp();
    app->DosBox = gone;
    QVERIFY(Run(*app, [&](QWidget* window) {
        auto* box = Child<QComboBox>(window, "cbDosBox");
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        // Item 0 is the default, item 1 the listed installation with its description, and item 2
        // the entry's missing path marked "not found". The missing path is selected, at index 2.
        QCOMPARE(items, (QStringList{"Default installation",
                                     QString::fromUtf8("DOSBox Staging 0.83.0 – ") + staging,
                                     QString::fromUtf8("not found – ") + gone}));
        QCOMPARE(box->currentIndex(), 2);
        box->setCurrentIndex(1);
        Child<QPushButton>(window, "btbOK")->click();
    }));
    // Choosing item 1 stores that installation's full path. In the second run that path is
    // preselected, and choosing item 0 stores an empty string for the default installation.
    QCOMPARE(app->DosBox, staging);
    QVERIFY(Run(*app, [&](QWidget* window) {
        auto* box = Child<QComboBox>(window, "cbDosBox");
        QCOMPARE(box->currentIndex(), 1);
        box->setCurrentIndex(0);
        Child<QPushButton>(window, "btbOK")->click();
    }));
    QCOMPARE(app->DosBox, QString());
}

void TestAppSettingsDlg::cancelKeepsTheEntry()
{
    auto app = NewApp();
    // Values that differ from the global configuration, so a change that leaked through Cancel
    // would show up in the checks below.
    app->MemSize = 48;
    app->Speed = 5000;
    app->FullScreen = false;
    app->MixerChannels = QStringLiteral("\"SB 80:60\"");
    const TDosBoxApp before(*app);
    QVERIFY(!Run(*app, [&](QWidget* window) {
        // Options reloaded from a configuration, then every kind of control changed.
        Click(window, "rbAppSpecific");
        QVERIFY(Check(window, "cxFullScreen")->isChecked());
        Click(window, "bbReset");
        Edit(window, "edAppName")->setText(QStringLiteral("Other"));
        Combo(window, "cbCategory")->setEditText(QStringLiteral("Action"));
        Choose(window, "cbHardDrive", QStringLiteral("E"));
        Edit(window, "edDescription")->setText(QStringLiteral("changed"));
        Click(window, "bbAddMixer");
        Click(window, "btbCancel");
    }));
    // Nothing is copied before OK; the entry is as it was.
    QVERIFY(!QFile::exists(FAppPath + QStringLiteral("dosbox.conf")));
    QCOMPARE(app->AppName, before.AppName);
    QCOMPARE(app->Category, before.Category);
    QCOMPARE(app->HardDrv, before.HardDrv);
    QCOMPARE(app->Commands, before.Commands);
    QCOMPARE(app->Description, before.Description);
    QCOMPARE(app->MixerChannels, before.MixerChannels);
    QCOMPARE(app->AppConfig, false);
    QCOMPARE(app->FullScreen, false);
    QCOMPARE(app->AppMapper, QString());
    QCOMPARE(app->MemSize, 48);
    QCOMPARE(app->Speed, 5000);
}

void TestAppSettingsDlg::okStoresTheFields()
{
    auto app = NewApp();
    app->Category = QStringLiteral("Action");
    app->HardDrv = QLatin1Char('F');
    app->CdDrv = QLatin1Char('G');
    // A quoted image path followed by a blank. With MountCd false, the CD group shows unticked,
    // yet image mode and the path still show.
    app->CdPath = QStringLiteral("\"/isos/disc 1.iso\" ");
    app->MountCd = false;
    app->AppFile = QStringLiteral("KEEN1.EXE");
    app->Parameters = QStringLiteral("/nojoy");
    app->Commands = QStringLiteral("F:;\"CD \\\"");
    app->IconFile = FBase + QStringLiteral("missing.ico");
    app->AppMapper = QStringLiteral("keen.map");
    app->ManFile = QStringLiteral("README.TXT");
    app->Description = QStringLiteral("Episode one");
    app->FullScreen = true;
    app->AutoEnd = false;
    app->AutoClose = true;
    app->MemSize = 32;
    app->Speed = 10000;
    app->CodePage = 850;
    QVERIFY(Run(
        *app,
        [&](QWidget* window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Edit settings for DOS application"));
            QCOMPARE(Child<QTabWidget>(window, "pcSettings")->currentIndex(), 0);
            QCOMPARE(Edit(window, "edAppName")->text(), QStringLiteral("Keen"));
            QCOMPARE(Combo(window, "cbCategory")->currentText(), QStringLiteral("Action"));
            QCOMPARE(Edit(window, "edAppPath")->text(), FAppPath);
            QCOMPARE(Combo(window, "cbHardDrive")->currentText(), QStringLiteral("F"));
            QCOMPARE(Combo(window, "cbCdRomDrive")->currentText(), QStringLiteral("G"));
            QVERIFY(!Child<QGroupBox>(window, "gbCdDrive")->isChecked());
            QVERIFY(Child<QRadioButton>(window, "rbIsoIMage")->isChecked());
            QCOMPARE(Edit(window, "edIsoFile")->text(), app->CdPath);
            QCOMPARE(Edit(window, "edExeFile")->text(), app->AppFile);
            QCOMPARE(Edit(window, "edParam")->text(), app->Parameters);
            QCOMPARE(Edit(window, "edCommands")->text(), app->Commands);
            QCOMPARE(Edit(window, "edIconFile")->text(), app->IconFile);
            QCOMPARE(Edit(window, "edMapperFile")->text(), app->AppMapper);
            QCOMPARE(Edit(window, "edManFile")->text(), app->ManFile);
            QCOMPARE(Edit(window, "edDescription")->text(), app->Description);
            QVERIFY(Check(window, "cxFullScreen")->isChecked());
            QVERIFY(!Check(window, "cxAutoEnd")->isChecked());
            // Unticked although the entry has AutoClose on: with AutoEnd off, the dialog clears
            // and disables AutoClose, as optionsRefresh shows.
            QVERIFY(!Check(window, "cxAutoClose")->isChecked());
            QCOMPARE(Combo(window, "cbMemSize")->currentText(), QStringLiteral("32 MB"));
            QCOMPARE(Combo(window, "cbCycles")->currentText(), QStringLiteral("10 000"));
            QVERIFY(Child<QRadioButton>(window, "rbGlobal")->isChecked());
            // An editor is there, but the global configuration is not to be edited here.
            QVERIFY(!Child<QPushButton>(window, "bbEditConfig")->isHidden());
            QVERIFY(!Child<QPushButton>(window, "bbEditConfig")->isEnabled());

            Edit(window, "edAppName")->setText(QStringLiteral("Keen 1"));
            Child<QGroupBox>(window, "gbCdDrive")->setChecked(true);
            Choose(window, "cbCdRomDrive", QStringLiteral("H"));
            Edit(window, "edIsoFile")->setText(QStringLiteral("/isos/keen.iso "));
            Edit(window, "edParam")->clear();
            Edit(window, "edMapperFile")->setText(QStringLiteral("other.map"));
            Edit(window, "edIconFile")->setText(FBase + QStringLiteral("typed.ico"));
            Click(window, "cxFullScreen");
            // Index 4 of the memory list is 64 MB and index 1 of the cycles list is "Set to
            // maximum", stored as 1000000, as the checks after OK expect.
            Combo(window, "cbMemSize")->setCurrentIndex(4);
            Combo(window, "cbCycles")->setCurrentIndex(1);
            Click(window, "btbOK");
        },
        {QStringLiteral("Action"), QStringLiteral("Arcade")}));
    QCOMPARE(app->AppName, QStringLiteral("Keen 1"));
    QCOMPARE(app->Category, QStringLiteral("Action"));
    QCOMPARE(app->HardDrv, QLatin1Char('F'));
    QCOMPARE(app->CdDrv, QLatin1Char('H'));
    QVERIFY(app->MountCd);
    QVERIFY(app->IsoImage);
    QCOMPARE(app->CdPath, QStringLiteral("/isos/keen.iso "));
    QCOMPARE(app->AppFile, QStringLiteral("KEEN1.EXE"));
    QCOMPARE(app->Parameters, QString());
    // The commands field was never touched, so the quoted text comes back unchanged, escapes and
    // all.
    QCOMPARE(app->Commands, QStringLiteral("F:;\"CD \\\""));
    QCOMPARE(app->AppMapper, QStringLiteral("other.map"));
    QCOMPARE(app->ManFile, QStringLiteral("README.TXT"));
    QCOMPARE(app->Description, QStringLiteral("Episode one"));
    QVERIFY(!app->FullScreen);
    QVERIFY(!app->AutoEnd);
    QVERIFY(!app->AutoClose);
    QCOMPARE(app->MemSize, 64);
    QCOMPARE(app->Speed, 1000000);
    QVERIFY(!app->AppConfig);
    QCOMPARE(app->CodePage, 850);
    // A typed icon file is stored; there is no picture to read in it.
    QCOMPARE(app->IconFile, FBase + QStringLiteral("typed.ico"));
    // The typed file does not exist, so the picture cache answers with the default pictures for
    // it. The name is still stored.
    QVERIFY(FPictures->Of(app->IconFile).IsDefault());
    // With AppConfig off, the entry's configuration is the global file.
    QCOMPARE(app->ConfigFile(), FSettings.ConfFile);
}

void TestAppSettingsDlg::okNeedsARunnableEntry_data()
{
    QTest::addColumn<QString>("name");
    // "image" sets IsoImage, so the ticked mount expects an ISO file; "drive" clears it, so a
    // physical drive is expected. An empty value leaves the mount unticked.
    QTest::addColumn<QString>("cd"); // "", "image" or "drive": the CD mount ticked in that mode
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field"); // the control that gets the focus
    QTest::newRow("no name") << "" << "" << "The application needs a name." << "edAppName";
    QTest::newRow("blank name") << "   " << "" << "The application needs a name." << "edAppName";
    // Blanks in the ISO field count as no image. The message names drive D, the CD letter of a new
    // entry.
    QTest::newRow("CD without image")
        << "Keen" << "image"
        << "Select the ISO image to be mounted as CD drive D, or clear \"Mount CD drive\"."
        << "edIsoFile";
    QTest::newRow("CD without drive")
        << "Keen" << "drive"
        << "Select the physical drive to be mounted as CD drive D, or clear \"Mount CD drive\"."
        << "cbDrive";
}

void TestAppSettingsDlg::okNeedsARunnableEntry()
{
    QFETCH(QString, name);
    QFETCH(QString, cd);
    QFETCH(QString, message);
    QFETCH(QString, field);
    auto app = NewApp();
    app->MountCd = false;
    // Selects the mode that the ticked group will open in. Only "drive" chooses the physical drive
    // list.
    app->IsoImage = cd != QLatin1String("drive");
    app->CdPath.clear();
    QVERIFY(Run(*app, [&](QWidget* window) {
        Edit(window, "edAppName")->setText(name);
        if (!cd.isEmpty()) {
            Child<QGroupBox>(window, "gbCdDrive")->setChecked(true);
            // Two blanks only. They must be treated as empty, so the refusal is expected even
            // though the field has text.
            Edit(window, "edIsoFile")->setText(QStringLiteral("  "));
        }
        QString said;
        // The refusal is a message box, which needs its own watcher. It is created before OK is
        // clicked, so it is waiting when the box opens inside the dialog's OK handler.
        TNextModal refusal([&](QWidget* box) {
            said = qobject_cast<QMessageBox*>(box)->text();
            TestEnv::ClickButton(box, QMessageBox::Ok);
        });
        Click(window, "btbOK");
        QVERIFY(refusal.wait());
        QCOMPARE(said, message);
        // The dialog stays open at the missing value.
        QVERIFY(window->isVisible());
        // After the refusal the dialog moves focus to the control that lacks a value, as listed in
        // the field column.
        QCOMPARE(window->focusWidget()->objectName(), field);
        // Put right, OK closes.
        Edit(window, "edAppName")->setText(QStringLiteral("Keen"));
        Child<QGroupBox>(window, "gbCdDrive")->setChecked(false);
        Click(window, "btbOK");
    }));
    QCOMPARE(app->AppName, QStringLiteral("Keen"));
    QVERIFY(!app->MountCd);
}

void TestAppSettingsDlg::cdMountShown_data()
{
    QTest::addColumn<bool>("mountCd");
    QTest::addColumn<QString>("cdPath");
    QTest::addColumn<bool>("shown");
    // A new entry: the mount is on, but nothing is named to mount.
    QTest::newRow("new entry") << true << "" << false;
    QTest::newRow("empty image list stored") << true << "  " << false;
    QTest::newRow("images") << true << "/isos/keen.iso " << true;
    QTest::newRow("images, not mounted") << false << "/isos/keen.iso " << false;
}

void TestAppSettingsDlg::cdMountShown()
{
    QFETCH(bool, mountCd);
    QFETCH(QString, cdPath);
    QFETCH(bool, shown);
    auto app = NewApp();
    QVERIFY(app->MountCd); // the entry's own default
    app->MountCd = mountCd;
    app->CdPath = cdPath;
    QVERIFY(Run(*app, [&](QWidget* window) {
        QCOMPARE(Child<QGroupBox>(window, "gbCdDrive")->isChecked(), shown);
        Click(window, "btbOK");
    }));
    // OK stores the group's state, so an entry with nothing to mount comes back with MountCd off.
    // CdPath itself is stored as it was, blanks included.
    QCOMPARE(app->MountCd, shown);
    QCOMPARE(app->CdPath, cdPath);
}

void TestAppSettingsDlg::duplicateName_data()
{
    QTest::addColumn<QStringList>("names"); // the catalogue's entries
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copy");
    // DuplicateName picks the lowest free number from 2, ignoring letter case. Against "Keen" and
    // "Keen (3)" it answers "Keen (2)". A copy of "Keen (2)" drops its number first and gives
    // "Keen (3)". "(demo)" is no number, so " (2)" is appended to it.
    QTest::newRow("first copy") << QStringList{"Keen", "Doom"} << "Keen" << "Keen (2)";
    QTest::newRow("next free number")
        << QStringList{"Keen", "Keen (2)", "Keen (3)"} << "Keen" << "Keen (4)";
    QTest::newRow("a gap is used") << QStringList{"Keen", "Keen (3)"} << "Keen" << "Keen (2)";
    QTest::newRow("copy of a copy") << QStringList{"Keen", "Keen (2)"} << "Keen (2)" << "Keen (3)";
    QTest::newRow("letter case ignored") << QStringList{"Keen", "KEEN (2)"} << "Keen" << "Keen (3)";
    QTest::newRow("words in brackets")
        << QStringList{"Keen (demo)"} << "Keen (demo)" << "Keen (demo) (2)";
    QTest::newRow("no name") << QStringList{""} << "" << "";
}

void TestAppSettingsDlg::duplicateName()
{
    QFETCH(QStringList, names);
    QFETCH(QString, name);
    QFETCH(QString, copy);
    // DuplicateName is a free function and needs no dialog. It only reads the names in the list.
    TAppList apps;
    for (const QString& each : names) {
        apps.push_back(NewApp());
        apps.back()->AppName = each;
    }
    QCOMPARE(DuplicateName(name, apps), copy);
}

void TestAppSettingsDlg::category_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shownIndex");
    QTest::addColumn<QString>("typed"); // empty: left as shown
    QTest::addColumn<QString>("result");
    // The list sorts itself: Action, arcade, Miscellaneous.
    QTest::newRow("listed") << "arcade" << 1 << "" << "arcade";
    QTest::newRow("listed, other case") << "ARCADE" << 1 << "" << "arcade";
    QTest::newRow("empty") << "" << -1 << "" << "";
    QTest::newRow("not in the list") << "Puzzle" << -1 << "" << "Puzzle";
    QTest::newRow("default category typed") << "Action" << 0 << "miscellaneous" << "";
    QTest::newRow("new category typed") << "" << -1 << "Sport" << "Sport";
}

void TestAppSettingsDlg::category()
{
    QFETCH(QString, stored);
    QFETCH(int, shownIndex);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    auto app = NewApp();
    app->Category = stored;
    QVERIFY(Run(
        *app,
        [&](QWidget* window) {
            QComboBox* box = Combo(window, "cbCategory");
            QCOMPARE(box->count(), 3);
            QCOMPARE(box->itemText(0), QStringLiteral("Action"));
            QCOMPARE(box->itemText(2), DefaultCategory);
            QCOMPARE(box->currentIndex(), shownIndex);
            // A category not in the list shows with no item selected, in the edit text.
            if (shownIndex < 0)
                QCOMPARE(box->currentText(), stored);
            if (!typed.isEmpty())
                box->setEditText(typed);
            Click(window, "btbOK");
        },
        {DefaultCategory, QStringLiteral("arcade"), QStringLiteral("Action")}));
    QCOMPARE(app->Category, result);
}

void TestAppSettingsDlg::driveLetterRewritesCommands()
{
    auto app = NewApp();
    // Every drive letter followed by a colon is rewritten, in either case. Here "c:" inside the
    // copy command becomes "D:" too, while the quoting and backslashes stay as they were.
    app->Commands = QStringLiteral("C:;\"CD \\\";\"copy c:\\a.txt C:\\games\\\"");
    QVERIFY(Run(*app, [&](QWidget* window) {
        QLineEdit* commands = Edit(window, "edCommands");
        Choose(window, "cbHardDrive", QStringLiteral("D"));
        QCOMPARE(commands->text(), QStringLiteral("D:;\"CD \\\";\"copy D:\\a.txt D:\\games\\\""));
        // The second change starts from D, the letter the first change wrote into the field, not
        // from C.
        Choose(window, "cbHardDrive", QStringLiteral("E"));
        QCOMPARE(commands->text(), QStringLiteral("E:;\"CD \\\";\"copy E:\\a.txt E:\\games\\\""));
        Click(window, "btbOK");
    }));
    QCOMPARE(app->HardDrv, QLatin1Char('E'));
    QCOMPARE(app->Commands, QStringLiteral("E:;\"CD \\\";\"copy E:\\a.txt E:\\games\\\""));

    // The next use starts from the entry's own letter.
    QVERIFY(Run(*app, [&](QWidget* window) {
        Choose(window, "cbHardDrive", QStringLiteral("C"));
        QCOMPARE(Edit(window, "edCommands")->text(),
                 QStringLiteral("C:;\"CD \\\";\"copy C:\\a.txt C:\\games\\\""));
        Click(window, "btbOK");
    }));
}

void TestAppSettingsDlg::commandsInTheListEditor_data()
{
    QTest::addColumn<QString>("commands");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("result"); // after adding "KEEN" between the first two
    QTest::newRow("default commands")
        << "C:;\"CD \\\"" << QStringList{"C:", "CD \\"} << "C:;KEEN;\"CD \\\"";
    QTest::newRow("typed without quotes")
        << "CD \\GAMES" << QStringList{"CD", "\\GAMES"} << "CD;KEEN;\\GAMES";
}

void TestAppSettingsDlg::commandsInTheListEditor()
{
    QFETCH(QString, commands);
    QFETCH(QStringList, items);
    QFETCH(QString, result);
    auto app = NewApp();
    app->Commands = commands;
    QVERIFY(Run(*app, [&](QWidget* window) {
        TNextModal edit([&](QWidget* editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("Edit startup commands"));
            auto* list = Child<QListWidget>(editor, "lbxStringList");
            QStringList shown;
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            QCOMPARE(shown, items);
            // The list editor shows all its editing groups and its Cancel button for commands. The
            // dialog reuses the one FListEditor instance for this.
            QVERIFY(Child<QGroupBox>(editor, "gbxEdit")->isVisibleTo(editor));
            QVERIFY(Child<QGroupBox>(editor, "gbxMove")->isVisibleTo(editor));
            QVERIFY(Child<QPushButton>(editor, "CancelBtn")->isVisibleTo(editor));
            list->insertItem(1, QStringLiteral("KEEN"));
            Click(editor, "OKBtn");
        });
        Click(window, "btCommands");
        QVERIFY(edit.wait());
        QCOMPARE(Edit(window, "edCommands")->text(), result);
        // Cancelled, the field stays.
        TNextModal cancel([&](QWidget* editor) {
            Child<QListWidget>(editor, "lbxStringList")->clear();
            Click(editor, "CancelBtn");
        });
        Click(window, "btCommands");
        QVERIFY(cancel.wait());
        Click(window, "btbOK");
    }));
    QCOMPARE(app->Commands, result);
}

void TestAppSettingsDlg::pathPicker()
{
    auto app = NewApp();
    // A path whose last two folders do not exist. The picker must start at FAppPath, the deepest
    // folder of it that does.
    app->AppPath = FAppPath + QStringLiteral("gone/deeper");
    const QString target = FBase + QStringLiteral("Games/Duke");
    QVERIFY(QDir().mkpath(target));
    QVERIFY(!Run(*app, [&](QWidget* window) {
        Choose(window, "cbHardDrive", QStringLiteral("D"));
        TNextModal pick([&](QWidget* picker) {
            // The title names the drive letter chosen just before, D, not the entry's C.
            QCOMPARE(picker->windowTitle(), QStringLiteral("Select path to be mounted as drive D"));
            // The deepest existing folder of the path field.
            QTRY_COMPARE(FDirDialog->CurrentPath(), RemoveTrailingDelimiter(FAppPath));
            QVERIFY(Child<QToolButton>(picker, "btHome")->toolTip().endsWith(FSettings.RootPath));
            Child<QComboBox>(picker, "cbDirectory")->setEditText(target);
            QTRY_COMPARE(FDirDialog->CurrentPath(), target);
            Click(picker, "OKBtn");
        });
        Click(window, "btPath");
        QVERIFY(pick.wait());
        // The chosen folder comes back with a trailing delimiter added.
        QCOMPARE(Edit(window, "edAppPath")->text(), target + u'/');

        // An empty field starts at the root path.
        Edit(window, "edAppPath")->clear();
        // With the field empty, the picker starts at the settings' root path. Cancel leaves the
        // field empty.
        TNextModal cancel([&](QWidget* picker) {
            QTRY_COMPARE(FDirDialog->CurrentPath(), RemoveTrailingDelimiter(FSettings.RootPath));
            Click(picker, "CancelBtn");
        });
        Click(window, "btPath");
        QVERIFY(cancel.wait());
        QCOMPARE(Edit(window, "edAppPath")->text(), QString());
        Click(window, "btbCancel");
    }));
}

void TestAppSettingsDlg::executablePicker_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("startFolder"); // below the application's folder
    QTest::addColumn<QString>("chosen");      // below the sandbox
    QTest::addColumn<QString>("result");      // empty: refused
    QTest::addColumn<QStringList>("listed");  // in the start folder
    // Stored as DOS reads it: "/" would be a switch there.
    const QStringList top{"BIN", "KEEN.EXE", "keen2.exe", "start.bat"};
    // A file below the application folder is stored relative to it with backslashes:
    // "BIN/PLAY.EXE" becomes "BIN\\PLAY.EXE".
    QTest::newRow("in a subfolder") << "" << "" << "Games/Commander Keen/BIN/PLAY.EXE"
                                    << "BIN\\PLAY.EXE" << top;
    // The picker starts in the folder of the stored program. "BIN\\PLAY.EXE" gives FAppPath +
    // "BIN/".
    QTest::newRow("in the folder") << "BIN\\PLAY.EXE" << "BIN/" << "Games/Commander Keen/KEEN.BAT"
                                   << "KEEN.BAT" << QStringList{"GO.COM", "INSTALL.BAT", "setup.com"};
    QTest::newRow("outside") << "KEEN.EXE" << "" << "Games/Other/GAME.EXE" << "" << top;
    // The sibling folder's name begins with the application folder's name, yet it is not inside
    // it. It must be refused like any other outside file.
    QTest::newRow("beside, same prefix") << "" << "" << "Games/Commander Keen 2/K2.EXE" << ""
                                         << top;
}

void TestAppSettingsDlg::executablePicker()
{
    QFETCH(QString, before);
    QFETCH(QString, startFolder);
    QFETCH(QString, chosen);
    QFETCH(QString, result);
    QFETCH(QStringList, listed);
    for (const char* name : {"KEEN.EXE", "keen2.exe", "start.bat", "README.TXT", "BIN/setup.com",
                             "BIN/GO.COM", "BIN/INSTALL.BAT", "BIN/notes.doc"})
        QVERIFY(TestEnv::WriteFile(FAppPath + QLatin1String(name), "MZ"));
    QVERIFY(TestEnv::WriteFile(FBase + chosen, "MZ"));
    auto app = NewApp();
    app->AppFile = before;
    TPickerSeen seen;
    QString error;
    QVERIFY(Run(*app, [&](QWidget* window) {
        TNextModal pick([&](QWidget* picker) {
            // The first filter shows every kind of DOS program, in either case; other files
            // are not listed.
            auto* files = picker->findChild<QFileSystemModel*>();
            QVERIFY(files);
            const QModelIndex folder =
                files->index(RemoveTrailingDelimiter(FAppPath + startFolder));
            // Listing the model's children of the start folder shows what the active filter lets
            // through. Sorting makes the comparison independent of load order.
            const auto shown = [&] {
                QStringList names;
                for (int row = 0; row < files->rowCount(folder); ++row)
                    names << files->index(row, 0, folder).data().toString();
                names.sort();
                return names;
            };
            QTRY_COMPARE(shown(), listed);
            ChooseFiles(picker, seen, {FBase + chosen});
        });
        // Only the refused cases expect a message box. A watcher left waiting in the accepted
        // cases would fail the test, since no box comes.
        std::unique_ptr<TNextModal> refusal;
        if (result.isEmpty()) {
            refusal = std::make_unique<TNextModal>([&](QWidget* box) {
                error = qobject_cast<QMessageBox*>(box)->text();
                TestEnv::ClickButton(box, QMessageBox::Ok);
            });
        }
        Click(window, "btExeFile");
        QVERIFY(pick.wait());
        if (refusal)
            QVERIFY(refusal->wait());
        Click(window, "btbOK");
    }));
    QCOMPARE(seen.Title, QStringLiteral("Select executable for startup"));
    QCOMPARE(seen.Filters,
             QStringList({"DOS programs (*.exe *.com *.bat)", "Executables (*.exe *.com)",
                          "Batch files (*.bat)", "All (*)"}));
    QCOMPARE(seen.Mode, QFileDialog::ExistingFile);
    QCOMPARE(seen.Folder, FAppPath + startFolder);
    if (result.isEmpty()) {
        // On refusal the field keeps its earlier text, so OK stores the old program. The message
        // names the application folder as the root path.
        QCOMPARE(app->AppFile, before);
        QCOMPARE(error, QStringLiteral("The executable file must be located beneath the root "
                                       "path:\n")
                            + FAppPath + QStringLiteral("\nPlease try again!"));
    } else {
        QCOMPARE(app->AppFile, result);
        QVERIFY(error.isEmpty());
    }
}

void TestAppSettingsDlg::isoImages()
{
    const QString first = FBase + QStringLiteral("cds/disc1.iso");
    const QString second = FBase + QStringLiteral("cds/disc two.cue");
    QVERIFY(TestEnv::WriteFile(first, "iso"));
    QVERIFY(TestEnv::WriteFile(second, "cue"));
    auto app = NewApp();
    TPickerSeen seen;
    QVERIFY(Run(*app, [&](QWidget* window) {
        // A new entry mounts no CD until asked to.
        QVERIFY(!Child<QToolButton>(window, "btIsoFile")->isEnabled());
        Child<QGroupBox>(window, "gbCdDrive")->setChecked(true);
        Choose(window, "cbCdRomDrive", QStringLiteral("E"));
        TNextModal pick([&](QWidget* picker) { ChooseFiles(picker, seen, {first, second}); });
        Click(window, "btIsoFile");
        QVERIFY(pick.wait());
        Click(window, "btbOK");
    }));
    QCOMPARE(seen.Title, QStringLiteral("Select iso image to be mounted as drive E"));
    QCOMPARE(seen.Filters, QStringList{"ISO images (*.iso *.cue)"});
    QCOMPARE(seen.Mode, QFileDialog::ExistingFiles);
    QCOMPARE(seen.Folder, FAppPath);
    // Several images are stored on one line. A name with a blank is quoted, and each name is
    // followed by one blank, giving first + " \"" + second + "\" ".
    QCOMPARE(app->CdPath, first + QStringLiteral(" \"") + second + QStringLiteral("\" "));
    QVERIFY(app->IsoImage);
    QVERIFY(app->MountCd);

    // With images in the field the picker starts in the folder of the first.
    const QString other = FBase + QStringLiteral("isos/");
    QVERIFY(TestEnv::WriteFile(other + QStringLiteral("a b.iso"), "iso"));
    // A first image given in quotes, with a blank in its name, must still be read as one path. The
    // picker then starts in that image's folder, not in FAppPath.
    app->CdPath = QStringLiteral("\"") + other + QStringLiteral("a b.iso\" ") + first;
    QVERIFY(!Run(*app, [&](QWidget* window) {
        TNextModal pick([&](QWidget* picker) { ChooseFiles(picker, seen, {}); });
        Click(window, "btIsoFile");
        QVERIFY(pick.wait());
        Click(window, "btbCancel");
    }));
    QCOMPARE(seen.Folder, other);
}

void TestAppSettingsDlg::iconPicker()
{
    const QString png = FAppPath + QStringLiteral("KEEN.PNG");
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The bottom-left pixel's colour is the transparent one.
    image.setPixelColor(0, 47, Qt::white);
    QVERIFY(image.save(png, "PNG"));
    auto app = NewApp();
    TPickerSeen seen;
    // Cancel leaves the entry's pictures.
    QVERIFY(!Run(*app, [&](QWidget* window) {
        // The picture shown before picking. The chosen PNG must replace it in the dialog at once,
        // even though Cancel later keeps the entry's own pictures.
        const QImage before = Child<QLabel>(window, "imgIcon")->pixmap().toImage();
        TNextModal pick([&](QWidget* picker) { ChooseFiles(picker, seen, {png}); });
        Click(window, "btIconFile");
        QVERIFY(pick.wait());
        QCOMPARE(Edit(window, "edIconFile")->text(), png);
        const QImage shown = Child<QLabel>(window, "imgIcon")->pixmap().toImage();
        QVERIFY(shown != before);
        QCOMPARE(shown.pixelColor(16, 16), QColor(Qt::red));
        Click(window, "btbCancel");
    }));
    QCOMPARE(seen.Title, QStringLiteral("Select file with icon for this application"));
    QCOMPARE(seen.Filters, QStringList({"Image (*.ico *.bmp *.png)", "Executables (*.exe *.dll)",
                                        "All (*)"}));
    QCOMPARE(seen.Folder, FAppPath);
    QCOMPARE(app->IconFile, QString());

    QVERIFY(Run(*app, [&](QWidget* window) {
        TNextModal pick([&](QWidget* picker) { ChooseFiles(picker, seen, {png}); });
        Click(window, "btIconFile");
        QVERIFY(pick.wait());
        Click(window, "btbOK");
    }));
    QCOMPARE(app->IconFile, png);
    QCOMPARE(FPictures->Of(app->IconFile).ImgType(), TImgType::imPng);
    // After OK the picture cache reads the stored file as PNG and scales its small picture to 16
    // by 16.
    QCOMPARE(FPictures->Of(app->IconFile).Small().size(), QSize(16, 16));

    // With an icon file the picker starts in its folder.
    QVERIFY(!Run(*app, [&](QWidget* window) {
        // The application path now points elsewhere, yet the picker starts in the folder of the
        // icon file, so the icon's folder wins over the application path.
        Edit(window, "edAppPath")->setText(FBase);
        TNextModal pick([&](QWidget* picker) { ChooseFiles(picker, seen, {}); });
        Click(window, "btIconFile");
        QVERIFY(pick.wait());
        Click(window, "btbCancel");
    }));
    QCOMPARE(seen.Folder, FAppPath);
}

void TestAppSettingsDlg::manualAndMapperPickers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    // An empty text column means the test clears the field, so the start folder falls back to its
    // default: the application folder for a manual, the global configuration's folder for a mapper
    // with AppConfig off, and the application folder with it on.
    QTest::addColumn<QString>("text");   // below the sandbox; empty: field empty
    QTest::addColumn<bool>("appConfig");
    QTest::addColumn<QString>("folder"); // expected start, below the sandbox
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("filters");
    const QStringList manual{"Text files (*.txt)", "HTML files (*.htm *.html)",
                             "PDF files (*.pdf)", "All (*)"};
    const QStringList mapper{"DOSBox key mapper files (*.map *.txt)", "All (*)"};
    QTest::newRow("manual, empty") << "btManFile" << "edManFile" << "" << false
                                   << "Games/Commander Keen/"
                                   << "Select manual for this application" << manual;
    QTest::newRow("manual, set") << "btManFile" << "edManFile" << "docs/keen.html" << false
                                 << "docs/" << "Select manual for this application" << manual;
    QTest::newRow("mapper, global") << "btMapper" << "edMapperFile" << "" << false << ".dosbox/"
                                    << "Select key mapper file" << mapper;
    QTest::newRow("mapper, own configuration")
        << "btMapper" << "edMapperFile" << "" << true << "Games/Commander Keen/"
        << "Select key mapper file" << mapper;
    QTest::newRow("mapper, set") << "btMapper" << "edMapperFile" << "keys/keen.map" << true
                                 << "keys/" << "Select key mapper file" << mapper;
}

void TestAppSettingsDlg::manualAndMapperPickers()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, appConfig);
    QFETCH(QString, folder);
    QFETCH(QString, title);
    QFETCH(QStringList, filters);
    // The start folder is created and a file is put into it, so the picker can open there and the
    // choice exists.
    QVERIFY(QDir().mkpath(FBase + folder));
    const QString chosen = FBase + folder + QStringLiteral("chosen.txt");
    QVERIFY(TestEnv::WriteFile(chosen, "x"));
    // The mapper field is filled from the options; give the configuration no mapper file.
    auto app = NewApp();
    app->AppConfig = appConfig;
    TPickerSeen seen;
    QVERIFY(Run(*app, [&](QWidget* window) {
        QLineEdit* edit = Edit(window, qPrintable(field));
        // The field holds a full sandbox path, and the picker must start in that file's folder,
        // whether or not the file exists.
        edit->setText(text.isEmpty() ? QString() : FBase + text);
        TNextModal pick([&](QWidget* picker) { ChooseFiles(picker, seen, {chosen}); });
        Click(window, qPrintable(button));
        QVERIFY(pick.wait());
        QCOMPARE(edit->text(), chosen);
        Click(window, "btbOK");
    }));
    QCOMPARE(seen.Title, title);
    QCOMPARE(seen.Filters, filters);
    QCOMPARE(seen.Folder, FBase + folder);
    // The manual button stores into ManFile and the mapper button into AppMapper, each with the
    // full path chosen.
    QCOMPARE(button == QLatin1String("btManFile") ? app->ManFile : app->AppMapper, chosen);
}

void TestAppSettingsDlg::applicationConfiguration_data()
{
    QTest::addColumn<bool>("ownThere");
    QTest::newRow("copied from the global one") << false;
    QTest::newRow("own one kept") << true;
}

void TestAppSettingsDlg::applicationConfiguration()
{
    QFETCH(bool, ownThere);
    const QString own = FAppPath + QStringLiteral("dosbox.conf");
    // With a file present, switching must show that file's values, full screen off, 64 MB and auto
    // cycles, instead of the global ones.
    if (ownThere)
        WriteConfig(own, "false", 64, "auto");
    auto app = NewApp();
    app->FullScreen = false;
    app->MemSize = 16;
    app->Speed = 0;
    QVERIFY(Run(*app, [&](QWidget* window) {
        QVERIFY(!Check(window, "cxFullScreen")->isChecked());
        // Switching enables the edit button but copies nothing yet. The options shown are those
        // the entry will have after OK.
        Click(window, "rbAppSpecific");
        QVERIFY(Child<QPushButton>(window, "bbEditConfig")->isEnabled());
        // The copy waits for OK; the options are those it will have.
        QCOMPARE(QFile::exists(own), ownThere);
        QCOMPARE(Check(window, "cxFullScreen")->isChecked(), !ownThere);
        QCOMPARE(Combo(window, "cbMemSize")->currentText(),
                 ownThere ? QStringLiteral("64 MB") : QStringLiteral("32 MB"));
        QCOMPARE(Combo(window, "cbCycles")->currentText(),
                 ownThere ? QStringLiteral("Set automatically") : QStringLiteral("Set to maximum"));
        // The global configuration's mapper file, found beside it.
        QVERIFY(TestEnv::WriteFile(FBase + QStringLiteral(".dosbox/mapper.map"), "map"));
        Click(window, "rbGlobal");
        QVERIFY(!Child<QPushButton>(window, "bbEditConfig")->isEnabled());
        QVERIFY(Check(window, "cxFullScreen")->isChecked());
        QCOMPARE(Edit(window, "edMapperFile")->text(),
                 FBase + QStringLiteral(".dosbox/mapper.map"));
        Click(window, "rbAppSpecific");
        Click(window, "btbOK");
    }));
    // OK keeps an existing own file as it is. Otherwise the global file is copied byte for byte
    // into the application folder.
    QVERIFY(app->AppConfig);
    QCOMPARE(app->MemSize, ownThere ? 64 : 32);
    QCOMPARE(app->FullScreen, !ownThere);
    if (ownThere)
        QVERIFY(TestEnv::ReadFile(own).contains("memsize=64"));
    else
        QCOMPARE(TestEnv::ReadFile(own), TestEnv::ReadFile(FSettings.ConfFile));
}

void TestAppSettingsDlg::editConfiguration_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("copy and edit") << int(QMessageBox::Yes);
    QTest::newRow("no copy, no editor") << int(QMessageBox::No);
}

void TestAppSettingsDlg::editConfiguration()
{
    QFETCH(int, answer);
    const QString own = FAppPath + QStringLiteral("dosbox.conf");
    auto app = NewApp();
    app->AppConfig = true;
    app->FullScreen = false;
    QString question;
    QVERIFY(Run(*app, [&](QWidget* window) {
        auto* edit = Child<QPushButton>(window, "bbEditConfig");
        QVERIFY(edit->isVisible());
        QVERIFY(edit->isEnabled());
        // With AppConfig on but no dosbox.conf, the edit button first asks whether to copy the
        // global configuration. The test answers with the data row's button.
        TNextModal ask([&](QWidget* box) {
            question = qobject_cast<QMessageBox*>(box)->text();
            TestEnv::ClickButton(box, QMessageBox::StandardButton(answer));
        });
        edit->click();
        QVERIFY(ask.wait());
        if (answer == QMessageBox::Yes) {
            // Yes copies the file and starts the editor with the copy's path as its only argument,
            // which the recorder writes as one line. The options reload from the copy, so full
            // screen shows ticked.
            QTRY_COMPARE(QString::fromUtf8(TestEnv::ReadFile(FOutFile)), own + u'\n');
            // Loaded at once from the copy.
            QVERIFY(Check(window, "cxFullScreen")->isChecked());
        } else {
            QVERIFY(!Check(window, "cxFullScreen")->isChecked());
        }
        Click(window, "btbOK");
    }));
    QCOMPARE(question, QStringLiteral("No application specific configuration found!\n"
                                      "Copy global configuration to application path?"));
    QCOMPARE(QFile::exists(own), answer == QMessageBox::Yes);
    QCOMPARE(app->FullScreen, answer == QMessageBox::Yes);
    if (answer == QMessageBox::No) {
        // The editor is a separate process, so the test waits briefly before checking that it
        // never started.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(FOutFile));
    }

    // Without the editor program the button is not offered.
    QVERIFY(QFile::remove(FSettings.TextEditor));
    QVERIFY(!Run(*app, [&](QWidget* window) {
        QVERIFY(Child<QPushButton>(window, "bbEditConfig")->isHidden());
        Click(window, "btbCancel");
    }));
}

// With Staging as the default DOSBox, never asked before, the entry's own configuration is a
// copy of Staging's, which Staging makes where it keeps it.
void TestAppSettingsDlg::editConfigurationOfStaging()
{
    const QString staging = FBase + QStringLiteral("staging/dosbox");
    QVERIFY(TestEnv::WriteDosBoxStandIn(
        staging, TestEnv::TStandIn{TestEnv::TStandInKind::Staging, "0.82.2", "SDL2"}));
    FSettings.DosBoxPath = FBase + QStringLiteral("staging/");
    const QString primary = FBase + QStringLiteral(".config/dosbox/dosbox-staging.conf");
    const QString own = FAppPath + QStringLiteral("dosbox.conf");
    auto app = NewApp();
    app->AppConfig = true;
    QVERIFY(Run(*app, [&](QWidget* window) {
        TNextModal ask([&](QWidget* box) { TestEnv::ClickButton(box, QMessageBox::Yes); });
        Child<QPushButton>(window, "bbEditConfig")->click();
        QVERIFY(ask.wait());
        QTRY_COMPARE(QString::fromUtf8(TestEnv::ReadFile(FOutFile)), own + u'\n');
        Click(window, "btbOK");
    }));
    // The primary file must exist and be non-empty, and the copy must equal it exactly.
    QVERIFY(QFileInfo(primary).size() > 0);
    QCOMPARE(TestEnv::ReadFile(own), TestEnv::ReadFile(primary));
}

void TestAppSettingsDlg::optionsRefresh()
{
    auto app = NewApp();
    app->FullScreen = true;
    app->AutoEnd = true;
    app->AutoClose = true;
    app->MemSize = 48;
    QVERIFY(Run(*app, [&](QWidget* window) {
        QCheckBox* fullScreen = Check(window, "cxFullScreen");
        QCheckBox* autoEnd = Check(window, "cxAutoEnd");
        QCheckBox* autoClose = Check(window, "cxAutoClose");
        QVERIFY(autoClose->isChecked());
        QVERIFY(autoClose->isEnabled());
        fullScreen->click();
        QVERIFY(!fullScreen->isChecked());
        Combo(window, "cbMemSize")->setCurrentIndex(0);
        // The whole group comes back from the working copy.
        autoEnd->click();
        QVERIFY(!autoClose->isChecked());
        QVERIFY(!autoClose->isEnabled());
        QVERIFY(fullScreen->isChecked());
        QCOMPARE(Combo(window, "cbMemSize")->currentText(), QStringLiteral("48 MB"));
        autoEnd->click();
        QVERIFY(autoClose->isEnabled());
        QVERIFY(autoClose->isChecked());
        // Default options: the global configuration's values, ending DOSBox, not Tarvik.
        autoEnd->click();
        // Reset takes memory and cycles from the global configuration, 32 MB and maximum, ticks
        // AutoEnd, unticks AutoClose and leaves it enabled.
        Click(window, "bbReset");
        QVERIFY(autoEnd->isChecked());
        QVERIFY(!autoClose->isChecked());
        QVERIFY(autoClose->isEnabled());
        QCOMPARE(Combo(window, "cbMemSize")->currentText(), QStringLiteral("32 MB"));
        QCOMPARE(Combo(window, "cbCycles")->currentText(), QStringLiteral("Set to maximum"));
        Click(window, "btbOK");
    }));
    QVERIFY(app->AutoEnd);
    QVERIFY(!app->AutoClose);
    QCOMPARE(app->MemSize, 32);
    QCOMPARE(app->Speed, 1000000);
}

void TestAppSettingsDlg::memoryAndCycles_data()
{
    QTest::addColumn<int>("memSize");
    QTest::addColumn<QString>("memShown");
    QTest::addColumn<int>("memStored");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("speedShown");
    QTest::addColumn<int>("speedStored");
    // Stored values are shown and stored back as this table gives them. 24 shows as 32 MB, 128 as
    // 16 MB and 0 as 8 MB. Cycles 0 means automatic and 1000000 maximum, while 3000, which is not
    // in the list, shows "Use preset" and is stored as -1.
    QTest::newRow("24, auto") << 24 << "32 MB" << 32 << 0 << "Set automatically" << 0;
    QTest::newRow("128, max") << 128 << "16 MB" << 16 << 1000000 << "Set to maximum" << 1000000;
    QTest::newRow("0, 3000") << 0 << "8 MB" << 8 << 3000 << "Use preset" << -1;
    QTest::newRow("64, 50000") << 64 << "64 MB" << 64 << 50000 << "50 000" << 50000;
    QTest::newRow("8, preset") << 8 << "8 MB" << 8 << -1 << "Use preset" << -1;
}

void TestAppSettingsDlg::memoryAndCycles()
{
    QFETCH(int, memSize);
    QFETCH(QString, memShown);
    QFETCH(int, memStored);
    QFETCH(int, speed);
    QFETCH(QString, speedShown);
    QFETCH(int, speedStored);
    auto app = NewApp();
    app->MemSize = memSize;
    app->Speed = speed;
    QVERIFY(Run(*app, [&](QWidget* window) {
        QCOMPARE(Combo(window, "cbMemSize")->currentText(), memShown);
        QCOMPARE(Combo(window, "cbCycles")->currentText(), speedShown);
        Click(window, "btbOK");
    }));
    QCOMPARE(app->MemSize, memStored);
    QCOMPARE(app->Speed, speedStored);
}

void TestAppSettingsDlg::physicalDrive()
{
    QList<TDriveProperties> drives;
    // The system's real CD drives. The count of items varies by machine, so the checks go by the
    // list's size, not by names.
    GetDriveList(drives, DriveTypeBit(dtCdRom));
    const QStringList items = DriveListItems(drives);
    // A disc that no drive of this system shows: its drive is gone, or holds another disc.
    const QString stored = QStringLiteral("KEEN DISC (/media/tarvik-test-cdrom/)");
    auto app = NewApp();
    app->MountCd = true;
    app->IsoImage = false;
    app->CdPath = stored;
    // No message: a modal window that no helper expects fails the test.
    QVERIFY(Run(*app, [&](QWidget* window) {
        auto* list = Combo(window, "cbDrive");
        QVERIFY(Child<QGroupBox>(window, "gbCdDrive")->isChecked());
        QVERIFY(Child<QRadioButton>(window, "rbDrive")->isChecked());
        QVERIFY(list->isVisible());
        QVERIFY(Child<QToolButton>(window, "btRebuild")->isVisible());
        QVERIFY(!Edit(window, "edIsoFile")->isVisible());
        QCOMPARE(list->count(), items.size() + 1);
        QCOMPARE(list->currentText(), stored);
        // A rebuilt list, and a look at the image mode, keep the entry's drive chosen.
        Click(window, "btRebuild");
        QCOMPARE(list->count(), items.size() + 1);
        QCOMPARE(list->currentText(), stored);
        Click(window, "rbIsoIMage");
        Click(window, "rbDrive");
        QVERIFY(list->isVisible());
        QCOMPARE(list->currentText(), stored);
        Click(window, "btbOK");
    }));
    QVERIFY(app->MountCd);
    QVERIFY(!app->IsoImage);
    QCOMPARE(app->CdPath, stored);

    // An image entry asking for a physical drive where the system has none is told so; the
    // previous entry's drive is not offered to it.
    if (!items.isEmpty())
        return;
    app->IsoImage = true;
    app->CdPath = QStringLiteral("/isos/keen.iso ");
    QString error;
    QVERIFY(Run(*app, [&](QWidget* window) {
        // The entry from the first part is in image mode now, so its stored drive is not added and
        // the list is empty. Drive mode is refused and image mode kept with its path.
        QCOMPARE(Combo(window, "cbDrive")->count(), 0);
        TNextModal refusal([&](QWidget* box) {
            error = qobject_cast<QMessageBox*>(box)->text();
            TestEnv::ClickButton(box, QMessageBox::Ok);
        });
        Click(window, "rbDrive");
        QVERIFY(refusal.wait());
        QVERIFY(Child<QRadioButton>(window, "rbIsoIMage")->isChecked());
        QVERIFY(Edit(window, "edIsoFile")->isVisible());
        Click(window, "btbOK");
    }));
    QCOMPARE(error, QStringLiteral("No physical CD drives available!"));
    QVERIFY(app->IsoImage);
    QCOMPARE(app->CdPath, QStringLiteral("/isos/keen.iso "));
}

void TestAppSettingsDlg::driveListItems()
{
    TDriveProperties cd;
    cd.DriveType = dtCdRom;
    cd.DriveName = QStringLiteral("/media/cdrom/");
    cd.VolName = QStringLiteral("GAMES");
    TDriveProperties empty;
    empty.DriveType = dtCdRom;
    empty.DriveName = QStringLiteral("/dev/sr1");
    empty.VolName = QStringLiteral("not available");
    // Each item reads the volume name followed by the drive name in brackets, such as "GAMES
    // (/media/cdrom/)".
    QCOMPARE(DriveListItems({cd, empty}),
             QStringList({"GAMES (/media/cdrom/)", "not available (/dev/sr1)"}));
}

void TestAppSettingsDlg::mixerList_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("written");
    QTest::newRow("empty") << "" << QStringList{} << "";
    // The stored channels use the same splitting as the commands. Quoted lines stay whole, the
    // unquoted "SB 80:60" splits at its blank into two lines, and writing quotes only lines with a
    // blank. Duplicates and malformed lines survive a round trip unchanged.
    QTest::newRow("two lines") << "\"MASTER 100:100\";\"SB 80:60\""
                               << QStringList{"MASTER 100:100", "SB 80:60"}
                               << "\"MASTER 100:100\";\"SB 80:60\"";
    QTest::newRow("without quotes") << "SB 80:60" << QStringList{"SB", "80:60"} << "SB;80:60";
    QTest::newRow("twice") << "\"GUS 5:5\";\"GUS 5:5\"" << QStringList{"GUS 5:5", "GUS 5:5"}
                           << "\"GUS 5:5\";\"GUS 5:5\"";
    QTest::newRow("malformed kept") << "\"FOO bar\";\"\"\"x\"" << QStringList{"FOO bar", "\"x"}
                                    << "\"FOO bar\";\"\"\"x\"";
}

void TestAppSettingsDlg::mixerList()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, lines);
    QFETCH(QString, written);
    auto app = NewApp();
    app->MixerChannels = stored;
    QVERIFY(Run(*app, [&](QWidget* window) {
        QCOMPARE(Lines(window), lines);
        // A list with lines starts with its first row selected. An empty list has none, so the row
        // is -1.
        QCOMPARE(Child<QListWidget>(window, "lbMixerSettings")->currentRow(),
                 lines.isEmpty() ? -1 : 0);
        Click(window, "btbOK");
    }));
    QCOMPARE(app->MixerChannels, written);
}

void TestAppSettingsDlg::mixerItem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    // One volume sets the left side and leaves the right at 100. Equal volumes tick connect. An
    // unknown keyword, or a leading blank, shows the channel as CD Audio, and "GUS abc:def" shows
    // 100:100.
    QTest::newRow("two volumes") << "SB 80:60" << "Sound Blaster 80:60 apart";
    QTest::newRow("lower case, one volume") << "sb 70" << "Sound Blaster 70:100 apart";
    QTest::newRow("equal") << "MASTER 100:100" << "Master 100:100 connected";
    QTest::newRow("blanks before the volume") << "SPKR  25:30" << "Speaker 25:30 apart";
    QTest::newRow("blank before the keyword") << " SPKR 25:30" << "CD Audio 100:30 apart";
    QTest::newRow("unknown channel") << "XYZ 10:20" << "CD Audio 10:20 apart";
    QTest::newRow("unreadable volumes") << "GUS abc:def" << "Gravis UltraSound 100:100 connected";
    QTest::newRow("keyword only") << "FM" << "FM Stereo 100:100 connected";
}

void TestAppSettingsDlg::mixerItem()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    auto app = NewApp();
    // The DISNEY line comes first, so the controls start on it. The line under test is then
    // reached by clicking its row.
    app->MixerChannels = QStringLiteral("\"DISNEY 15:15\";\"") + line + u'"';
    QVERIFY(Run(*app, [&](QWidget* window) {
        QCOMPARE(MixerControls(window), QStringLiteral("Disney 15:15 connected"));
        auto* list = Child<QListWidget>(window, "lbMixerSettings");
        const QRect second = list->visualItemRect(list->item(1));
        // A real mouse click on the row's centre, so selection follows the user's path into the
        // controls.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(MixerControls(window), shown);
        Click(window, "btbOK");
    }));
    // Looking at a line never changes it.
    QCOMPARE(app->MixerChannels, ToDelimitedText({QStringLiteral("DISNEY 15:15"), line}));
}

void TestAppSettingsDlg::mixerEditing()
{
    auto app = NewApp();
    QVERIFY(Run(*app, [&](QWidget* window) {
        auto* left = Child<QSlider>(window, "tbLeft");
        auto* right = Child<QSlider>(window, "tbRight");
        auto* list = Child<QListWidget>(window, "lbMixerSettings");
        QComboBox* channels = Combo(window, "cbChannels");
        // With no line selected, the controls show their defaults: CD Audio, 50 on both sides,
        // connected.
        QCOMPARE(MixerControls(window), QStringLiteral("CD Audio 50:50 connected"));
        QCOMPARE(left->singleStep(), 5);
        QCOMPARE(left->pageStep(), 25);
        QCOMPARE(right->pageStep(), 10);
        QCOMPARE(left->tickInterval(), 10);

        // Connected sliders move together; apart, each alone.
        left->setValue(30);
        QCOMPARE(right->value(), 30);
        Click(window, "cbConnect");
        right->setValue(53);
        left->setValue(52);
        QCOMPARE(right->value(), 53);

        channels->setCurrentIndex(0);
        Click(window, "bbAddMixer");
        Click(window, "bbAddMixer");
        channels->setCurrentIndex(4);
        left->setValue(3);
        right->setValue(97);
        Click(window, "bbAddMixer");
        // Added lines store volumes through RoundVolume, so 52 and 53 become 50 and 55, and 3 and
        // 97 become 5 and 95. Item 0 is MASTER and item 4 is SB.
        QCOMPARE(Lines(window), QStringList({"MASTER 50:55", "MASTER 50:55", "SB 5:95"}));
        QCOMPARE(list->currentRow(), 2);
        // Adding does not reload the controls.
        QCOMPARE(left->value(), 3);

        // Three clicks on up move SB from row 2 to row 0. The third click is at the top and
        // changes nothing; down at the last row likewise stays.
        Click(window, "bbUp");
        Click(window, "bbUp");
        Click(window, "bbUp");
        QCOMPARE(Lines(window), QStringList({"SB 5:95", "MASTER 50:55", "MASTER 50:55"}));
        QCOMPARE(list->currentRow(), 0);
        Click(window, "bbDown");
        QCOMPARE(Lines(window), QStringList({"MASTER 50:55", "SB 5:95", "MASTER 50:55"}));
        QCOMPARE(list->currentRow(), 1);
        list->setCurrentRow(2);
        Click(window, "bbDown");
        QCOMPARE(list->currentRow(), 2);

        // Removing the last line selects the new last one and shows it.
        Click(window, "bbRemMixer");
        QCOMPARE(Lines(window), QStringList({"MASTER 50:55", "SB 5:95"}));
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(MixerControls(window), QStringLiteral("Sound Blaster 5:95 apart"));
        list->setCurrentRow(0);
        Click(window, "bbRemMixer");
        QCOMPARE(Lines(window), QStringList{"SB 5:95"});
        QCOMPARE(list->currentRow(), 0);
        // Nothing selected: nothing removed.
        list->setCurrentRow(-1);
        Click(window, "bbRemMixer");
        QCOMPARE(Lines(window).size(), 1);
        Click(window, "bbUp");
        QCOMPARE(Lines(window).size(), 1);

        // Remove all asks first.
        Click(window, "bbAddMixer");
        // Clearing all lines asks first. No keeps both lines. The watcher given QMessageBox::Yes
        // answers the next box with Yes, which empties the list and resets the controls.
        TNextModal keep([](QWidget* box) {
            QCOMPARE(qobject_cast<QMessageBox*>(box)->text(),
                     QStringLiteral("Remove all mixer settings?"));
            TestEnv::ClickButton(box, QMessageBox::No);
        });
        Click(window, "bbClearMixer");
        QVERIFY(keep.wait());
        QCOMPARE(Lines(window).size(), 2);
        TNextModal clear(QMessageBox::Yes);
        Click(window, "bbClearMixer");
        QVERIFY(clear.wait());
        QCOMPARE(Lines(window), QStringList{});
        QCOMPARE(MixerControls(window), QStringLiteral("CD Audio 50:50 connected"));

        // The only line removed resets the controls too.
        channels->setCurrentIndex(1);
        Click(window, "bbAddMixer");
        Click(window, "bbRemMixer");
        QCOMPARE(MixerControls(window), QStringLiteral("CD Audio 50:50 connected"));
        channels->setCurrentIndex(2);
        Click(window, "bbAddMixer");
        Click(window, "btbOK");
    }));
    QCOMPARE(app->MixerChannels, QStringLiteral("\"SPKR 50:50\""));
}

void TestAppSettingsDlg::mixerFollowsTheKeyboard()
{
    auto app = NewApp();
    app->MixerChannels = QStringLiteral("\"MASTER 100:100\";\"SB 80:60\";\"GUS 10:20\"");
    QVERIFY(Run(*app, [&](QWidget* window) {
        // The audio page is made current so that the list can take keyboard focus for the key
        // presses.
        Child<QTabWidget>(window, "pcSettings")->setCurrentIndex(1);
        auto* list = Child<QListWidget>(window, "lbMixerSettings");
        list->setFocus();
        QCOMPARE(MixerControls(window), QStringLiteral("Master 100:100 connected"));
        // Moving the current row with the keyboard loads that row's line into the controls, as a
        // mouse click does.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(MixerControls(window), QStringLiteral("Sound Blaster 80:60 apart"));
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(MixerControls(window), QStringLiteral("Gravis UltraSound 10:20 apart"));
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(MixerControls(window), QStringLiteral("Sound Blaster 80:60 apart"));
        // Remove takes the line the controls show, then shows the next one.
        Click(window, "bbRemMixer");
        QCOMPARE(Lines(window), QStringList({"MASTER 100:100", "GUS 10:20"}));
        QCOMPARE(MixerControls(window), QStringLiteral("Gravis UltraSound 10:20 apart"));
        Click(window, "btbOK");
    }));
    QCOMPARE(app->MixerChannels, QStringLiteral("\"MASTER 100:100\";\"GUS 10:20\""));
}

void TestAppSettingsDlg::roundVolume_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("volume");
    for (const auto& [position, volume] :
         QList<QPair<int, int>>{{0, 0}, {2, 0}, {3, 5}, {52, 50}, {53, 55}, {98, 100}, {100, 100}})
        QTest::addRow("%d", position) << position << volume;
}

void TestAppSettingsDlg::roundVolume()
{
    QFETCH(int, position);
    QFETCH(int, volume);
    QCOMPARE(RoundVolume(position), volume);
}

void TestAppSettingsDlg::keepsItsPlace_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("German") << "de";
}

// Entries of every kind, opened one after the other, find the dialog where and as large as the
// user left it, and each opening starts in the name.
void TestAppSettingsDlg::keepsItsPlace()
{
    QFETCH(QString, language);
    // Reads the translation catalogues from the build's data folder, so German texts come from the
    // shipped files.
    SetDataFolder(QStringLiteral(TARVIK_BUILD_DATA_DIR));
    StoreLanguage() = false;
    ChangeLanguage(language);
    using TKind = TAppSettingsDialog::TEntryKind;
    auto fresh = std::make_unique<TDosBoxApp>(FSettings.ConfFile, 437);
    auto cd = NewApp();
    cd->MountCd = true;
    cd->IsoImage = false;
    cd->CdPath = QStringLiteral("GAMES (/media/cdrom/)");
    auto own = NewApp();
    own->AppConfig = true;
    own->MixerChannels = QStringLiteral("\"SB 80:60\";\"MASTER 10:10\"");
    struct TOpening {
        TDosBoxApp* App;
        TKind Kind;
        const char* CloseWith;
    };
    // New and existing entries, own configuration, CD drive and mixer lines, closed by OK or
    // Cancel in turn. Each kind may rebuild parts of the dialog, yet none may move or resize it.
    const TOpening openings[] = {{fresh.get(), TKind::New, "btbCancel"},
                                 {cd.get(), TKind::Existing, "btbOK"},
                                 {own.get(), TKind::Existing, "btbCancel"},
                                 {fresh.get(), TKind::New, "btbOK"},
                                 {cd.get(), TKind::Existing, "btbOK"}};
    QRect first;
    for (const TOpening& opening : openings) {
        // A new entry is opened without a name, so each opening's typed "Game" lands in an empty
        // name field for it.
        if (opening.Kind == TKind::New)
            opening.App->AppName.clear();
        Run(*opening.App, [&](QWidget* window) {
            QVERIFY(QTest::qWaitForWindowActive(window));
            QCOMPARE(QApplication::focusWidget(), Edit(window, "edAppName"));
            if (first.isNull()) {
                // The user makes it larger, once.
                window->resize(window->size() + QSize(40, 60));
                first = window->frameGeometry();
            }
            QCOMPARE(window->frameGeometry(), first);
            // Typing into the focus widget, which must be the name field, closes the loop on the
            // focus check.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Game"));
            QTest::mouseClick(Child<QPushButton>(window, opening.CloseWith), Qt::LeftButton);
        });
    }
    // Restores English, so tests that follow see English texts again.
    ChangeLanguage(QStringLiteral("en"));
}

void TestAppSettingsDlg::germanTexts()
{
    SetDataFolder(QStringLiteral(TARVIK_BUILD_DATA_DIR));
    StoreLanguage() = false;
    // Taken from the dialog before it is ever shown, so translation must already reach controls
    // not yet laid out on screen.
    const QMap<QString, QString> english = Texts(FDialog.get());
    QCOMPARE(english.value("title"), QStringLiteral("Edit settings for DOS application"));
    ChangeLanguage(QStringLiteral("de"));
    const QMap<QString, QString> german = Texts(FDialog.get());
    QCOMPARE(german.value("title"), QStringLiteral("Einstellungen der DOS-Anwendung bearbeiten"));
    // Every key whose text stayed English in German is listed, except the texts allowed in
    // SameInGerman.
    QCOMPARE(TestEnv::UnchangedTexts(english, german, SameInGerman), QStringList());

    // While open: the pickers' titles and the messages are German, and the switch back reaches
    // the open dialog with its chosen items.
    auto app = NewApp();
    app->MixerChannels = QStringLiteral("\"SB 80:60\"");
    QVERIFY(!Run(*app, [&](QWidget* window) {
        QCOMPARE(Combo(window, "cbChannels")->currentText(), QStringLiteral("Sound Blaster"));
        // Item 6 of the cycles list is "Use preset". Its text must follow both language switches
        // while it is chosen.
        Combo(window, "cbCycles")->setCurrentIndex(6);
        QCOMPARE(Combo(window, "cbCycles")->currentText(),
                 QStringLiteral("Voreinstellung verwenden"));
        Child<QGroupBox>(window, "gbCdDrive")->setChecked(true);
        Choose(window, "cbCdRomDrive", QStringLiteral("E"));
        TPickerSeen seen;
        TNextModal pick([&](QWidget* picker) { ChooseFiles(picker, seen, {}); });
        Click(window, "btIsoFile");
        QVERIFY(pick.wait());
        // The picker's title and filter are built in the current language, with the drive letter E
        // filled in.
        QCOMPARE(seen.Title,
                 QStringLiteral("ISO-Abbild auswählen, das als Laufwerk E eingebunden wird"));
        QCOMPARE(seen.Filters, QStringList{"ISO-Abbilder (*.iso *.cue)"});
        // What OK misses is said in German too.
        Edit(window, "edAppName")->clear();
        QString refusal;
        TNextModal noName([&](QWidget* box) {
            refusal = qobject_cast<QMessageBox*>(box)->text();
            TestEnv::ClickButton(box, QMessageBox::Ok);
        });
        Click(window, "btbOK");
        QVERIFY(noName.wait());
        QCOMPARE(refusal, QStringLiteral("Die Anwendung braucht einen Namen."));
        Edit(window, "edAppName")->setText(app->AppName);
        ChangeLanguage(QStringLiteral("en"));
        QCOMPARE(Combo(window, "cbCycles")->currentText(), QStringLiteral("Use preset"));
        // Switching back to English while the dialog is open must restore every text, including
        // the combo items, exactly as the English map recorded them.
        QCOMPARE(Texts(window), english);
        Click(window, "btbCancel");
    }));
}

void TestAppSettingsDlg::textsFitInBothLanguages()
{
    SetDataFolder(QStringLiteral(TARVIK_BUILD_DATA_DIR));
    StoreLanguage() = false;
    auto app = NewApp();
    app->AppFile = QStringLiteral("KEEN1.EXE");
    app->MixerChannels = QStringLiteral("\"MASTER 100:100\";\"SB 80:60\"");
    for (const char* language : {"en", "de"}) {
        ChangeLanguage(QLatin1String(language));
        QVERIFY(!Run(*app, [&](QWidget* window) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            auto* pages = Child<QTabWidget>(window, "pcSettings");
            const QStringList names{QStringLiteral("general"), QStringLiteral("audio")};
            // Both tab pages are checked, since the hidden page's controls are not laid out while
            // it is hidden.
            for (int page = 0; page < 2; ++page) {
                pages->setCurrentIndex(page);
                const QStringList cut = CutTexts(window);
                QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
                SaveShot(window, QStringLiteral("entry-settings-%1-%2")
                                     .arg(names.at(page), QLatin1String(language)));
            }
            // The dialog must be at least 539 pixels wide and at most 808, which is 539 * 3 / 2 in
            // integer arithmetic, in both languages.
            QVERIFY(window->width() >= 539);
            QVERIFY(window->width() <= 539 * 3 / 2);
            Click(window, "btbCancel");
        }));
    }
    ChangeLanguage(QStringLiteral("en"));
}

TARVIK_STANDIN_TEST_MAIN(TestAppSettingsDlg)
#include "tst_appsettingsdlg.moc"
