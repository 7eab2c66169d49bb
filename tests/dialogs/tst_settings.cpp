// The global settings dialog driven as a user would: what it shows and stores, the keyboard
// layouts and code pages, the questions on OK, the pickers with their start folders, the edit
// buttons starting the real editor program, and its German texts.
#include "DosBoxStandIn.h"
#include "ModalHelper.h"
#include "WindowTests.h"
#include "TestEnv.h"
#include "dialogs/Settings.h"
#include "dosbox/DosBoxInstall.h"
#include "platform/Platform.h"
#include "support/LangUtils.h"
#include "support/PathUtils.h"
#include "dialogs/ShellDirDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>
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

QLineEdit* Edit(QObject* window, const char* name)
{
    return Child<QLineEdit>(window, name);
}

void Click(QObject* window, const char* name)
{
    Child<QAbstractButton>(window, name)->click();
}

// Chooses a file in the next file picker after checking it; an empty file cancels.
void Choose(QWidget* window, TPickerSeen& seen, const QString& file)
{
    ChooseFiles(window, seen, file.isEmpty() ? QStringList() : QStringList{file});
}

// Texts that read the same in German.
const QStringList SameInGerman = {QStringLiteral("OK"), QString()};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keyLayoutForLanguage_data();
    void keyLayoutForLanguage();
    void keyLayoutList();
    void keyLayoutCode_data();
    void keyLayoutCode();

    void showsAndStoresSettings();
    void keyLayout_data();
    void keyLayout();
    void codePage_data();
    void codePage();
    void questionsOnOk_data();
    void questionsOnOk();
    void dosBoxNotFoundNote_data();
    void dosBoxNotFoundNote();
    void filePickers_data();
    void filePickers();
    void folderPickers_data();
    void folderPickers();
    void editorPickerShowsPrograms();
    void pickerSpeaksTheLanguage();
    void editButtonsStartTheEditorOpenedWith();
    void installationList();
    void dosBoxXAloneCounts();
    void searchListsEveryDosBoxOnPath();
    void germanTexts();
    void textsFitInBothLanguages();

private:
    TBasicSettings ValidSettings() const;
    bool Run(TBasicSettings& settings, const std::function<void(QWidget*)>& action);

    std::unique_ptr<TestEnv::TSandboxHome> FHome;
    QString FBase; // the sandbox with a trailing delimiter
    TProgramFolders FFolders;
    std::unique_ptr<TShellDirDialog> FDirDialog;
    std::unique_ptr<TDosBoxSetDialog> FDialog;
};

void TestSettings::init()
{
    FHome = std::make_unique<TestEnv::TSandboxHome>();
    QVERIFY(FHome->isValid());
    FBase = FHome->home();
    FFolders.ProgPath = FBase + QStringLiteral("opt/");
    FFolders.UserPath = FBase + QStringLiteral("Documents/");
    FFolders.LocPath = FBase + QStringLiteral(".dosbox/");
    for (const QString& folder : {FFolders.ProgPath, FFolders.UserPath, FFolders.LocPath,
                                  FBase + QStringLiteral("DOS Games/")})
        QVERIFY(QDir().mkpath(folder));
    QVERIFY(TestEnv::WriteFile(FFolders.ProgPath + QStringLiteral("dosbox-0.74/dosbox"), "x"));
    FDirDialog = std::make_unique<TShellDirDialog>();
    FDialog = std::make_unique<TDosBoxSetDialog>(&FFolders, FDirDialog.get());
}

void TestSettings::cleanup()
{
    FDialog.reset();
    FDirDialog.reset();
    QDir::setCurrent(QDir::tempPath());
    FHome.reset();
}

TBasicSettings TestSettings::ValidSettings() const
{
    TBasicSettings settings;
    settings.DosBoxPath = FFolders.ProgPath + QStringLiteral("dosbox-0.74/");
    settings.RootPath = FBase + QStringLiteral("DOS Games/");
    settings.ConfFile = FFolders.LocPath + QStringLiteral("dosbox-0.74.conf");
    settings.LangFile = FFolders.LocPath + QStringLiteral("german.lang");
    settings.MapperFile = FFolders.LocPath + QStringLiteral("mapper-0.74.map");
    settings.KeyLayout = QStringLiteral("GR");
    settings.Codepage = 850;
    return settings;
}

bool TestSettings::Run(TBasicSettings& settings, const std::function<void(QWidget*)>& action)
{
    // The helper fails the test when the dialog does not appear.
    TNextModal dialog(action);
    return FDialog->Execute(settings);
}

void TestSettings::keyLayoutForLanguage_data()
{
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QString>("layout");
    const QList<QPair<QLocale::Language, const char*>> table = {
        {QLocale::Bulgarian, "BG"},      {QLocale::Czech, "CZ243"},
        {QLocale::German, "GR"},         {QLocale::Greek, "GK"},
        {QLocale::Spanish, "SP"},        {QLocale::Finnish, "SU"},
        {QLocale::French, "FR"},         {QLocale::Hungarian, "HU"},
        {QLocale::Italian, "IT"},        {QLocale::Dutch, "NL"},
        {QLocale::NorwegianBokmal, "NO"}, {QLocale::NorwegianNynorsk, "NO"},
        {QLocale::Polish, "PL"},         {QLocale::Russian, "RU"},
        {QLocale::Croatian, "HR"},       {QLocale::Serbian, "HR"},
        {QLocale::Bosnian, "HR"},        {QLocale::Slovak, "SK"},
        {QLocale::Swedish, "SV"},        {QLocale::English, ""},
        {QLocale::Portuguese, ""},       {QLocale::Ukrainian, ""},
        {QLocale::C, ""},                {QLocale::AnyLanguage, ""}};
    for (const auto& [language, layout] : table)
        QTest::newRow(qPrintable(QLocale::languageToString(language)))
            << language << QString::fromLatin1(layout);
}

void TestSettings::keyLayoutForLanguage()
{
    QFETCH(QLocale::Language, language);
    QFETCH(QString, layout);
    QCOMPARE(KeyLayoutForLanguage(language), layout);
}

void TestSettings::keyLayoutList()
{
    const QStringList list = KeyLayoutList();
    QStringList codes;
    for (const QString& item : list)
        codes << item.trimmed();
    QCOMPARE(codes, QStringList({"BG", "CZ243", "FR", "GK", "GR", "HR", "HU", "IT", "NL", "NO",
                                 "PL", "RU", "SK", "SP", "SU", "SV"}));
    // Listed as they are, each with its language.
    QCOMPARE(list, codes);
    QStringList languages;
    for (const QString& code : list)
        languages << KeyLayoutLanguage(code);
    QCOMPARE(languages, QStringList({"Bulgarian", "Czech", "French", "Greek", "German", "Croatian",
                                     "Hungarian", "Italian", "Dutch", "Norwegian", "Polish",
                                     "Russian", "Slovak", "Spanish", "Finnish", "Swedish"}));
    QCOMPARE(KeyLayoutItem(QStringLiteral("GR")), QString::fromUtf8("GR \u2013 German"));
    QCOMPARE(KeyLayoutItem(QStringLiteral("TR")), QStringLiteral("TR"));
    QCOMPARE(KeyLayoutLanguage(QStringLiteral("TR")), QString());
}

void TestSettings::keyLayoutCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::newRow("item") << QString::fromUtf8("GR \u2013 German") << "GR";
    QTest::newRow("listed code") << "CZ243" << "CZ243";
    QTest::newRow("listed code, lower case") << "hr" << "HR";
    QTest::newRow("stored with blanks") << "FR         " << "FR";
    QTest::newRow("other code") << " TR " << "TR";
    QTest::newRow("other text kept") << "de,us" << "de,us";
    QTest::newRow("empty") << "" << "";
}

void TestSettings::keyLayoutCode()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    QCOMPARE(KeyLayoutCode(text), code);
}

void TestSettings::showsAndStoresSettings()
{
    TBasicSettings settings = ValidSettings();
    settings.TextEditor = FBase + QStringLiteral("no-editor");
    settings.HideCon = true;
    settings.AutoStart = false;
    const TBasicSettings before = settings;

    // Cancel after changing every field keeps the settings.
    QVERIFY(!Run(settings, [&](QWidget* window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Global settings"));
        QCOMPARE(Edit(window, "edRootPath")->text(), before.RootPath);
        QCOMPARE(Edit(window, "edPath")->text(), before.DosBoxPath);
        QCOMPARE(Edit(window, "edConfFile")->text(), before.ConfFile);
        QCOMPARE(Edit(window, "edLangFile")->text(), before.LangFile);
        QCOMPARE(Edit(window, "edMapperFile")->text(), before.MapperFile);
        QCOMPARE(Edit(window, "edEditor")->text(), before.TextEditor);
        QVERIFY(Child<QCheckBox>(window, "cbConsole")->isChecked());
        // DOSBox has no console window here: the option is not offered, its value is kept.
        QVERIFY(!Child<QCheckBox>(window, "cbConsole")->isVisible());
        QVERIFY(!Child<QCheckBox>(window, "cbAutoStart")->isChecked());
        auto* pages = Child<QComboBox>(window, "cbCodePages");
        QStringList names;
        for (int i = 0; i < pages->count(); ++i)
            names << pages->itemText(i);
        QCOMPARE(names, QStringList({"US (437)", "ANSI Latin (1252)", "Latin-1 (850)",
                                     "Latin-2 (852)", "Latin-1 + Euro (858)", "Portuguese (860)",
                                     "Nordic (865)", "Cyrillic (866)", "Greek (869)",
                                     "Baltic (775)"}));
        QCOMPARE(pages->currentText(), QStringLiteral("Latin-1 (850)"));
        for (const char* name : {"edRootPath", "edPath", "edConfFile", "edLangFile",
                                 "edMapperFile", "edEditor"})
            Edit(window, name)->setText(QStringLiteral("changed"));
        Click(window, "cbConsole");
        Click(window, "cbAutoStart");
        Click(window, "rbAutoKey");
        pages->setCurrentIndex(7);
        Click(window, "CancelBtn");
    }));
    QCOMPARE(settings.RootPath, before.RootPath);
    QCOMPARE(settings.DosBoxPath, before.DosBoxPath);
    QCOMPARE(settings.ConfFile, before.ConfFile);
    QCOMPARE(settings.LangFile, before.LangFile);
    QCOMPARE(settings.MapperFile, before.MapperFile);
    QCOMPARE(settings.KeyLayout, before.KeyLayout);
    QCOMPARE(settings.TextEditor, before.TextEditor);
    QCOMPARE(settings.Codepage, before.Codepage);
    QCOMPARE(settings.HideCon, before.HideCon);
    QCOMPARE(settings.AutoStart, before.AutoStart);

    // OK stores every field as typed; the reused dialog shows the settings anew.
    const QString other = FBase + QStringLiteral("other/");
    QVERIFY(TestEnv::WriteFile(other + QStringLiteral("bin/dosbox"), "x"));
    QVERIFY(Run(settings, [&](QWidget* window) {
        QCOMPARE(Edit(window, "edRootPath")->text(), before.RootPath);
        QVERIFY(Child<QCheckBox>(window, "cbConsole")->isChecked());
        Edit(window, "edRootPath")->setText(other);
        Edit(window, "edPath")->setText(other + QStringLiteral("bin"));
        Edit(window, "edConfFile")->setText(QStringLiteral("my.conf"));
        Edit(window, "edLangFile")->setText(QStringLiteral("my.lang"));
        Edit(window, "edMapperFile")->setText(QStringLiteral("my.map"));
        Edit(window, "edEditor")->setText(QStringLiteral("/usr/bin/editor"));
        Click(window, "cbConsole");
        Click(window, "cbAutoStart");
        Child<QComboBox>(window, "cbCodePages")->setCurrentIndex(7);
        Click(window, "OKBtn");
    }));
    QCOMPARE(settings.RootPath, other);
    QCOMPARE(settings.DosBoxPath, other + QStringLiteral("bin"));
    QCOMPARE(settings.ConfFile, QStringLiteral("my.conf"));
    QCOMPARE(settings.LangFile, QStringLiteral("my.lang"));
    QCOMPARE(settings.MapperFile, QStringLiteral("my.map"));
    QCOMPARE(settings.TextEditor, QStringLiteral("/usr/bin/editor"));
    QCOMPARE(settings.KeyLayout, QStringLiteral("GR"));
    QCOMPARE(settings.Codepage, 866);
    QVERIFY(!settings.HideCon);
    QVERIFY(settings.AutoStart);
}

void TestSettings::keyLayout_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("shownAuto");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("choice"); // "", "auto", "item:<code>", "type:<code>"
    QTest::addColumn<QString>("result");
    // This test program runs with a German keyboard language (see main).
    const QString german = QString::fromUtf8("GR \u2013 German");
    QTest::newRow("detected, kept empty") << "" << true << german << "" << "";
    QTest::newRow("stored code") << "NL" << false << QString::fromUtf8("NL \u2013 Dutch") << ""
                                 << "NL";
    QTest::newRow("stored with blanks by older versions")
        << "FR         " << false << QString::fromUtf8("FR \u2013 French") << "" << "FR";
    QTest::newRow("list item gives its code") << "" << true << german << "item:FR" << "FR";
    QTest::newRow("late list item") << "" << true << german << "item:PL" << "PL";
    QTest::newRow("own code") << "" << true << german << "type:TR" << "TR";
    QTest::newRow("listed code typed") << "" << true << german << "type:sv" << "SV";
    QTest::newRow("stored own code") << "TR" << false << "TR" << "" << "TR";
    QTest::newRow("back to detection") << "NL" << false << QString::fromUtf8("NL \u2013 Dutch")
                                       << "auto" << "";
}

void TestSettings::keyLayout()
{
    QFETCH(QString, stored);
    QFETCH(bool, shownAuto);
    QFETCH(QString, shownText);
    QFETCH(QString, choice);
    QFETCH(QString, result);
    TBasicSettings settings = ValidSettings();
    settings.KeyLayout = stored;
    QVERIFY(Run(settings, [&](QWidget* window) {
        auto* box = Child<QComboBox>(window, "cbKeyLayout");
        QCOMPARE(Child<QRadioButton>(window, "rbAutoKey")->isChecked(), shownAuto);
        QCOMPARE(Child<QRadioButton>(window, "rbKeyLayout")->isChecked(), !shownAuto);
        QCOMPARE(box->currentText(), shownText);
        QVERIFY(box->isEditable());
        if (choice == QLatin1String("auto")) {
            Click(window, "rbAutoKey");
        } else if (choice.startsWith(QLatin1String("item:"))) {
            Click(window, "rbKeyLayout");
            const QString code = QRegularExpression::escape(choice.mid(5));
            const int index =
                KeyLayoutList().indexOf(QRegularExpression(code + QStringLiteral(" *")));
            QVERIFY(index >= 0);
            box->setCurrentIndex(index);
        } else if (choice.startsWith(QLatin1String("type:"))) {
            Click(window, "rbKeyLayout");
            box->setEditText(choice.mid(5));
        }
        Click(window, "OKBtn");
    }));
    QCOMPARE(settings.KeyLayout, result);
}

void TestSettings::codePage_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("result");
    QTest::newRow("437") << 437 << "US (437)" << 437;
    QTest::newRow("unknown 737") << 737 << "US (437)" << 437;
    QTest::newRow("1252") << 1252 << "ANSI Latin (1252)" << 1252;
    QTest::newRow("last, 775") << 775 << "Baltic (775)" << 775;
}

void TestSettings::codePage()
{
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(int, result);
    TBasicSettings settings = ValidSettings();
    settings.Codepage = stored;
    QVERIFY(Run(settings, [&](QWidget* window) {
        QCOMPARE(Child<QComboBox>(window, "cbCodePages")->currentText(), shown);
        Click(window, "OKBtn");
    }));
    QCOMPARE(settings.Codepage, result);
}

void TestSettings::questionsOnOk_data()
{
    QTest::addColumn<bool>("dosBoxThere");
    QTest::addColumn<bool>("rootThere");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("closes");
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    QTest::newRow("both right") << true << true << QList<int>{} << true;
    QTest::newRow("no dosbox, adjust") << false << true << QList<int>{yes} << false;
    QTest::newRow("no dosbox, keep") << false << true << QList<int>{no} << true;
    QTest::newRow("no root, adjust") << true << false << QList<int>{yes} << false;
    QTest::newRow("no root, keep") << true << false << QList<int>{no} << true;
    QTest::newRow("both wrong, yes then no") << false << false << QList<int>{yes, no} << true;
    QTest::newRow("both wrong, no then yes") << false << false << QList<int>{no, yes} << false;
}

void TestSettings::questionsOnOk()
{
    QFETCH(bool, dosBoxThere);
    QFETCH(bool, rootThere);
    QFETCH(QList<int>, answers);
    QFETCH(bool, closes);
    TBasicSettings settings = ValidSettings();
    const QString dosBoxPath = dosBoxThere ? settings.DosBoxPath
                                           : FFolders.ProgPath; // a folder without dosbox
    const QString rootPath = rootThere ? settings.RootPath : FBase + QStringLiteral("gone");
    QStringList questions;
    bool stayedOpen = false;
    const bool confirmed = Run(settings, [&](QWidget* window) {
        Edit(window, "edPath")->setText(dosBoxPath);
        Edit(window, "edRootPath")->setText(rootPath);
        std::vector<std::unique_ptr<TNextModal>> replies;
        for (const int answer : answers) {
            replies.push_back(std::make_unique<TNextModal>([&questions, answer](QWidget* box) {
                questions << qobject_cast<QMessageBox*>(box)->text();
                TestEnv::ClickButton(box, QMessageBox::StandardButton(answer));
            }));
        }
        Click(window, "OKBtn");
        for (const auto& reply : replies)
            QVERIFY(reply->wait());
        stayedOpen = window->isVisible();
        // Leaving by Cancel asks nothing.
        if (stayedOpen)
            Click(window, "CancelBtn");
    });
    QCOMPARE(confirmed, closes);
    QCOMPARE(stayedOpen, !closes);
    QStringList expected;
    if (!dosBoxThere)
        expected << Platform::DosBoxExeName()
                        + QStringLiteral(" not found in the specified directory!\nAdjust setting?");
    if (!rootThere)
        expected << QStringLiteral("Root path to DOS applications not found!\nAdjust setting?");
    QCOMPARE(questions, expected);
    if (closes) {
        QCOMPARE(settings.DosBoxPath, dosBoxPath);
        QCOMPARE(settings.RootPath, rootPath);
    }
}

void TestSettings::dosBoxNotFoundNote_data()
{
    QTest::addColumn<QString>("dosBoxPath"); // below the sandbox; "-": empty
    QTest::addColumn<bool>("shown");
    QTest::newRow("found") << "opt/dosbox-0.74/" << false;
    QTest::newRow("folder without DOSBox") << "opt/" << true;
    QTest::newRow("folder gone") << "opt/dosbox-0.73/" << true;
    QTest::newRow("none") << "-" << true;
}

void TestSettings::dosBoxNotFoundNote()
{
    QFETCH(QString, dosBoxPath);
    QFETCH(bool, shown);
    // The search at the first opening must not find this system's DOSBox meanwhile.
    const TestEnv::TEnvVar path("PATH", FBase + QStringLiteral("nobin"));
    TBasicSettings settings = ValidSettings();
    settings.DosBoxPath = dosBoxPath == QLatin1String("-") ? QString() : FBase + dosBoxPath;
    QVERIFY(!Run(settings, [&](QWidget* window) {
        auto* note = Child<QLabel>(window, "lbNotFound");
        QCOMPARE(note->isVisible(), shown);
        QVERIFY(note->text().startsWith(
            QStringLiteral("DOSBox was not found. Name the folder that holds it, or install it:")));
        // The note goes once the field names DOSBox's folder, and comes back without it.
        Edit(window, "edPath")->setText(FFolders.ProgPath + QStringLiteral("dosbox-0.74"));
        QVERIFY(!note->isVisible());
        Edit(window, "edPath")->clear();
        QVERIFY(note->isVisible());
        const QStringList cut = CutTexts(window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
        Click(window, "CancelBtn");
    }));
}

void TestSettings::filePickers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");   // the field before, relative to the sandbox
    QTest::addColumn<QString>("folder"); // expected start, relative to the sandbox
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("filters");
    const QStringList conf{"DOSBox configuration files (*.conf)", "All (*)"};
    const QStringList lang{"DOSBox language files (*.lang)", "All (*)"};
    const QStringList map{"DOSBox key mapper files (*.map *.txt)", "All (*)"};
    QTest::newRow("configuration, empty")
        << "btConf" << "edConfFile" << "" << ".dosbox/" << "Select basic configuration file"
        << conf;
    QTest::newRow("configuration, set")
        << "btConf" << "edConfFile" << "cfg/dosbox.conf" << "cfg/"
        << "Select basic configuration file" << conf;
    QTest::newRow("language, empty")
        << "btLang" << "edLangFile" << "" << ".dosbox/" << "Select language file" << lang;
    QTest::newRow("mapper, empty")
        << "btMapper" << "edMapperFile" << "" << ".dosbox/" << "Select key mapper file" << map;
    QTest::newRow("mapper, set")
        << "btMapper" << "edMapperFile" << "keys/old.map" << "keys/" << "Select key mapper file"
        << map;
}

void TestSettings::filePickers()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, folder);
    QFETCH(QString, title);
    QFETCH(QStringList, filters);
    QVERIFY(QDir().mkpath(FBase + folder));
    const QString chosen = FBase + folder + QStringLiteral("chosen file");
    QVERIFY(TestEnv::WriteFile(chosen, "x"));
    TBasicSettings settings = ValidSettings();
    TPickerSeen seen;
    QVERIFY(Run(settings, [&](QWidget* window) {
        QLineEdit* edit = Edit(window, qPrintable(field));
        edit->setText(text.isEmpty() ? QString() : FBase + text);
        TNextModal pick([&](QWidget* picker) { Choose(picker, seen, chosen); });
        Click(window, qPrintable(button));
        QVERIFY(pick.wait());
        QCOMPARE(edit->text(), chosen);
        // Cancelling the picker changes nothing.
        TNextModal cancel([&](QWidget* picker) { Choose(picker, seen, QString()); });
        Click(window, qPrintable(button));
        QVERIFY(cancel.wait());
        QCOMPARE(edit->text(), chosen);
        Click(window, "OKBtn");
    }));
    QCOMPARE(seen.Title, title);
    QCOMPARE(seen.Filters, filters);
    QCOMPARE(seen.Mode, QFileDialog::ExistingFile);
    // The second showing started in the chosen file's folder.
    QCOMPARE(seen.Folder, FBase + folder);
}

void TestSettings::folderPickers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("title");
    QTest::newRow("root, empty") << "btRootPath" << "edRootPath" << "" << "Documents"
                                 << "Select root path to DOS applications";
    QTest::newRow("root, set") << "btRootPath" << "edRootPath" << "DOS Games" << "DOS Games"
                               << "Select root path to DOS applications";
    QTest::newRow("dosbox, empty") << "btPath" << "edPath" << "" << "opt"
                                   << "Select DOSBox program directory";
    QTest::newRow("dosbox, set") << "btPath" << "edPath" << "opt/dosbox-0.74"
                                 << "opt/dosbox-0.74" << "Select DOSBox program directory";
}

void TestSettings::folderPickers()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, title);
    const QString target = FBase + QStringLiteral("Target Folder");
    QVERIFY(QDir().mkpath(target));
    TBasicSettings settings = ValidSettings();
    QVERIFY(!Run(settings, [&](QWidget* window) {
        QLineEdit* edit = Edit(window, qPrintable(field));
        edit->setText(text.isEmpty() ? QString() : FBase + text);
        TNextModal pick([&](QWidget* picker) {
            QCOMPARE(picker->windowTitle(), title);
            QTRY_COMPARE(FDirDialog->CurrentPath(), FBase + start);
            // The programs folder is the picker's default folder.
            QVERIFY(Child<QToolButton>(picker, "btHome")->toolTip().endsWith(FFolders.ProgPath));
            Child<QComboBox>(picker, "cbDirectory")->setEditText(target);
            QTRY_COMPARE(FDirDialog->CurrentPath(), target);
            Click(picker, "OKBtn");
        });
        Click(window, qPrintable(button));
        QVERIFY(pick.wait());
        QCOMPARE(edit->text(), target + u'/');
        Click(window, "CancelBtn");
    }));
}

void TestSettings::editorPickerShowsPrograms()
{
    const QString programs = FFolders.ProgPath;
    MakeRecorder(programs + QStringLiteral("myedit"), FBase + QStringLiteral("out"));
    QVERIFY(TestEnv::WriteFile(programs + QStringLiteral("notes.txt"), "x"));
    TBasicSettings settings = ValidSettings();
    settings.TextEditor.clear();
    QVERIFY(Run(settings, [&](QWidget* window) {
        // Without an editor there is nothing to edit with.
        QVERIFY(!Child<QToolButton>(window, "btEditConf")->isEnabled());
        QVERIFY(!Child<QToolButton>(window, "btEditMapper")->isEnabled());
        TNextModal pick([&](QWidget* widget) {
            auto* picker = qobject_cast<QFileDialog*>(widget);
            QVERIFY(picker);
            QCOMPARE(picker->windowTitle(), QStringLiteral("Select text editor"));
            QCOMPARE(AddTrailingDelimiter(picker->directory().absolutePath()), programs);
            QCOMPARE(picker->nameFilters(), QStringList({"Programs (*)", "All (*)"}));
            // "Programs" lists the executable file and the folder, "All" every file.
            auto* proxy = picker->proxyModel();
            QVERIFY(proxy);
            auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
            QVERIFY(files);
            const auto shown = [&] {
                QStringList names;
                const QModelIndex folder =
                    proxy->mapFromSource(files->index(RemoveTrailingDelimiter(programs)));
                for (int row = 0; row < proxy->rowCount(folder); ++row)
                    names << proxy->index(row, 0, folder).data().toString();
                names.sort();
                return names;
            };
            QTRY_COMPARE(shown(), QStringList({"dosbox-0.74", "myedit"}));
            auto* types = Child<QComboBox>(picker, "fileTypeCombo");
            // As the user's choice does: the box reports the index and the text.
            types->setCurrentIndex(1);
            emit types->activated(1);
            emit types->textActivated(types->itemText(1));
            QTRY_COMPARE(shown(), QStringList({"dosbox-0.74", "myedit", "notes.txt"}));
            types->setCurrentIndex(0);
            emit types->activated(0);
            emit types->textActivated(types->itemText(0));
            QTRY_COMPARE(shown(), QStringList({"dosbox-0.74", "myedit"}));
            Child<QLineEdit>(picker, "fileNameEdit")->setText(QStringLiteral("myedit"));
            static_cast<QDialog*>(picker)->accept();
        });
        Click(window, "btEditor");
        QVERIFY(pick.wait());
        QCOMPARE(Edit(window, "edEditor")->text(), programs + QStringLiteral("myedit"));
        // Choosing an editor enables the edit buttons.
        QVERIFY(Child<QToolButton>(window, "btEditConf")->isEnabled());
        QVERIFY(Child<QToolButton>(window, "btEditMapper")->isEnabled());
        Click(window, "OKBtn");
    }));
    QCOMPARE(settings.TextEditor, programs + QStringLiteral("myedit"));
}

void TestSettings::pickerSpeaksTheLanguage()
{
    // Sizes and dates in the interface language's form, not the system's (C here: "1 bytes").
    SetDataFolder(QStringLiteral(TARVIK_BUILD_DATA_DIR));
    StoreLanguage() = false;
    const QString programs = FFolders.ProgPath;
    const QString notes = programs + QStringLiteral("notes.txt");
    QVERIFY(TestEnv::WriteFile(notes, "x"));
    const QDateTime modified = QFileInfo(notes).lastModified();
    ChangeLanguage(QStringLiteral("de"));
    const auto english = qScopeGuard([] { ChangeLanguage(QStringLiteral("en")); });
    TBasicSettings settings = ValidSettings();
    // Cancelled: nothing to save.
    QVERIFY(!Run(settings, [&](QWidget* window) {
        TNextModal pick([&](QWidget* widget) {
            auto* picker = qobject_cast<QFileDialog*>(widget);
            QVERIFY(picker);
            auto* proxy = picker->proxyModel();
            auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
            QVERIFY(files);
            auto* types = Child<QComboBox>(picker, "fileTypeCombo");
            types->setCurrentIndex(1);
            emit types->activated(1);
            emit types->textActivated(types->itemText(1));
            const auto column = [&](int column) {
                return proxy->mapFromSource(files->index(notes)).siblingAtColumn(column).data();
            };
            QTRY_COMPARE(column(1).toString(), QStringLiteral("1 Bytes"));
            QCOMPARE(column(3).toString(), modified.toString(QStringLiteral("dd.MM.yy HH:mm")));
            picker->reject();
        });
        Click(window, "btEditor");
        QVERIFY(pick.wait());
        Click(window, "CancelBtn");
    }));
}

void TestSettings::editButtonsStartTheEditorOpenedWith()
{
    const QString first = FBase + QStringLiteral("first editor");
    const QString second = FBase + QStringLiteral("second");
    const QString firstOut = FBase + QStringLiteral("first.out");
    const QString secondOut = FBase + QStringLiteral("second.out");
    MakeRecorder(first, firstOut);
    MakeRecorder(second, secondOut);
    TBasicSettings settings = ValidSettings();
    settings.TextEditor = first;
    settings.ConfFile = FBase + QStringLiteral("my \"conf\" file.conf");
    settings.MapperFile = FBase + QStringLiteral("keys.map");
    QVERIFY(!Run(settings, [&](QWidget* window) {
        QVERIFY(Child<QToolButton>(window, "btEditConf")->isEnabled());
        // Another editor is chosen, but the buttons start the one the dialog opened with.
        TNextModal pick([&](QWidget* picker) {
            TPickerSeen seen;
            Choose(picker, seen, second);
        });
        Click(window, "btEditor");
        QVERIFY(pick.wait());
        QCOMPARE(Edit(window, "edEditor")->text(), second);

        Click(window, "btEditConf");
        QTRY_COMPARE(QString::fromUtf8(TestEnv::ReadFile(firstOut)), settings.ConfFile + u'\n');
        QVERIFY(window->isVisible());
        Click(window, "btEditMapper");
        QTRY_COMPARE(QString::fromUtf8(TestEnv::ReadFile(firstOut)), settings.MapperFile + u'\n');
        QVERIFY(!QFile::exists(secondOut));
        Click(window, "CancelBtn");
    }));
    QCOMPARE(settings.TextEditor, first);
}

// The installations with what each is, known from earlier answers without waiting for a
// program that does not answer; a default chosen in the list is stored by program and folder.
void TestSettings::installationList()
{
    const QString staging = FBase + QStringLiteral("staging/dosbox");
    const QString x = FBase + QStringLiteral("x/dosbox-x");
    const QString hangs = FBase + QStringLiteral("hangs/dosbox");
    QVERIFY(TestEnv::WriteExecutable(staging, "#!/bin/sh\n"));
    QVERIFY(TestEnv::WriteExecutable(x, "#!/bin/sh\n"));
    QVERIFY(TestEnv::WriteExecutable(hangs, "#!/bin/sh\nexec sleep 60\n"));
    const TDosBoxProbeCache cache;
    cache.Store({staging, TDosBoxVariant::Staging, "0.82.2", TSdlFlavour::Sdl2, {}});
    cache.Store({x, TDosBoxVariant::DosBoxX, "2026.08.02", TSdlFlavour::Sdl2, {}});

    TBasicSettings settings = ValidSettings();
    settings.DosBoxPath = FBase + QStringLiteral("staging/");
    settings.DosBoxList = {staging, x, hangs};
    QVERIFY(Run(settings, [&](QWidget* window) {
        auto* list = Child<QTreeWidget>(window, "twInstalls");
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(1);
        QCOMPARE(rows, (QStringList{"DOSBox Staging 0.82.2 (default) | " + staging,
                                    "DOSBox-X 2026.08.02 SDL2 | " + x,
                                    "unknown: not asked yet | " + hangs}));
        list->setCurrentItem(list->topLevelItem(1));
        Click(window, "btDefaultDosBox");
        QCOMPARE(Edit(window, "edPath")->text(), FBase + QStringLiteral("x/"));
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("DOSBox-X 2026.08.02 SDL2 (default)"));
        list->setCurrentItem(list->topLevelItem(2));
        Click(window, "btRemoveDosBox");
        Click(window, "OKBtn");
    }));
    QCOMPARE(settings.DosBoxList, (QStringList{staging, x}));
    QCOMPARE(settings.DosBox, x);
    QCOMPARE(settings.DosBoxPath, FBase + QStringLiteral("x/"));
}

// DOSBox-X alone is a DOSBox: no note says DOSBox is missing, and the settings show DOSBox-X's
// own files in place of the names an earlier version gave in 0.74's folder; OK has DOSBox-X
// make its configuration.
void TestSettings::dosBoxXAloneCounts()
{
    const TestEnv::TEnvVar path("PATH", FBase + QStringLiteral("nobin"));
    const QString x = FBase + QStringLiteral("x/dosbox-x");
    QVERIFY(TestEnv::WriteDosBoxStandIn(
        x, TestEnv::TStandIn{TestEnv::TStandInKind::DosBoxX, "2026.08.02", "SDL2"}));
    TBasicSettings settings = ValidSettings();
    settings.DosBoxPath = FBase + QStringLiteral("x/");
    settings.ConfFile = FFolders.LocPath + QStringLiteral("dosbox-2026.08.02.conf");
    settings.MapperFile = FFolders.LocPath + QStringLiteral("mapper-2026.08.02.map");
    const QString conf = FBase + QStringLiteral(".config/dosbox-x/dosbox-x-2026.08.02.conf");
    const QString mapper = FBase + QStringLiteral(".config/dosbox-x/mapper-dosbox-x.map");
    QVERIFY(Run(settings, [&](QWidget* window) {
        QVERIFY(!Child<QLabel>(window, "lbNotFound")->isVisible());
        auto* list = Child<QTreeWidget>(window, "twInstalls");
        QCOMPARE(list->topLevelItemCount(), 1);
        QTRY_COMPARE(list->topLevelItem(0)->text(0),
                     QStringLiteral("DOSBox-X 2026.08.02 SDL2 (default)"));
        QCOMPARE(Child<QLabel>(window, "lbDefaultDosBox")->text(),
                 "Entries run with the default installation, DOSBox-X 2026.08.02 SDL2 (" + x
                     + "), unless they name another.");
        QCOMPARE(Edit(window, "edConfFile")->text(), conf);
        QCOMPARE(Edit(window, "edMapperFile")->text(), mapper);
        // Not even with the folder field cleared: the list has it.
        Edit(window, "edPath")->clear();
        QVERIFY(!Child<QLabel>(window, "lbNotFound")->isVisible());
        Edit(window, "edPath")->setText(FBase + QStringLiteral("x/"));
        Click(window, "OKBtn");
    }));
    QCOMPARE(settings.DosBox, x);
    QCOMPARE(settings.ConfFile, conf);
    QCOMPARE(settings.MapperFile, mapper);
    QVERIFY(QFileInfo(settings.ConfFile).size() > 0);
}

// Search lists every DOSBox on PATH, not only the one a shell would start (a Staging named
// dosbox early on PATH hides the real 0.74), each real file once, and says what it found.
void TestSettings::searchListsEveryDosBoxOnPath()
{
    const QString staging = FBase + QStringLiteral("bin/dosbox");
    QVERIFY(TestEnv::WriteDosBoxStandIn(
        staging, TestEnv::TStandIn{TestEnv::TStandInKind::Staging, "0.82.2", "SDL2"}));
    const QString classic = FBase + QStringLiteral("usr/bin/dosbox");
    QVERIFY(QDir().mkpath(FBase + QStringLiteral("usr/bin")));
    QVERIFY(QDir().mkpath(FBase + QStringLiteral("more")));
    QVERIFY(QFile::link(QStringLiteral("/usr/bin/dosbox"), classic));
    QVERIFY(QFile::link(classic, FBase + QStringLiteral("more/dosbox")));
    const TestEnv::TEnvVar path("PATH", FBase + QStringLiteral("bin:") + FBase
                                            + QStringLiteral("usr/bin:") + FBase
                                            + QStringLiteral("more"));
    TBasicSettings settings = ValidSettings();
    settings.DosBoxPath = FBase + QStringLiteral("bin/");
    settings.DosBoxList = {staging};
    QVERIFY(!Run(settings, [&](QWidget* window) {
        auto* list = Child<QTreeWidget>(window, "twInstalls");
        auto* result = Child<QLabel>(window, "lbSearchResult");
        QVERIFY(!result->isVisible());
        const auto search = [&] {
            Click(window, "btSearchDosBox");
            QVERIFY(result->isVisible());
            QCOMPARE(result->text(), QStringLiteral("Searching for DOSBox installations..."));
            QTRY_VERIFY_WITH_TIMEOUT(!result->text().startsWith(QStringLiteral("Searching")),
                                     30000);
        };
        search();
        QCOMPARE(result->text(), "The search added: DOSBox 0.74-3 (" + classic + ")");
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(1);
        QCOMPARE(rows, (QStringList{"DOSBox Staging 0.82.2 (default) | " + staging,
                                    "DOSBox 0.74-3 | " + classic}));
        // Whole paths: in the tooltip, and what does not fit loses its middle.
        QCOMPARE(list->topLevelItem(1)->toolTip(1), classic);
        QCOMPARE(list->topLevelItem(1)->toolTip(0), classic);
        QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
        QCOMPARE(Child<QLabel>(window, "lbDefaultDosBox")->text(),
                 "Entries run with the default installation, DOSBox Staging 0.82.2 (" + staging
                     + "), unless they name another.");
        search();
        QCOMPARE(result->text(), QStringLiteral("The search found no new DOSBox installation."));
        QCOMPARE(list->topLevelItemCount(), 2);
        Click(window, "CancelBtn");
    }));
}

void TestSettings::germanTexts()
{
    SetDataFolder(QStringLiteral(TARVIK_BUILD_DATA_DIR));
    StoreLanguage() = false;
    // The code page names are the support library's texts, as the program loads them.
    AddTranslationDomain(QLatin1String(UnitsDomain));
    const QMap<QString, QString> english = TestEnv::WindowTexts(FDialog.get());
    QCOMPARE(english.value("title"), QStringLiteral("Global settings"));

    // Hidden: the dialog follows the switch.
    ChangeLanguage(QStringLiteral("de"));
    const QMap<QString, QString> german = TestEnv::WindowTexts(FDialog.get());
    QCOMPARE(german.value("title"), QStringLiteral("Globale Einstellungen"));
    QCOMPARE(TestEnv::UnchangedTexts(english, german, SameInGerman), QStringList());
    // The lists' languages and code page names too.
    const auto items = [](QWidget* window, const char* name) {
        auto* box = Child<QComboBox>(window, name);
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    const QStringList layouts = items(FDialog.get(), "cbKeyLayout");
    QCOMPARE(layouts.at(4), QString::fromUtf8("GR \u2013 Deutsch"));
    QCOMPARE(layouts.at(8), QString::fromUtf8("NL \u2013 Niederländisch"));
    QCOMPARE(items(FDialog.get(), "cbCodePages"),
             QString::fromUtf8("USA (437)|ANSI Lateinisch (1252)|Latein-1 (850)|Latein-2 (852)|"
                               "Latein-1 + Euro (858)|Portugiesisch (860)|Nordisch (865)|"
                               "Kyrillisch (866)|Griechisch (869)|Baltisch (775)")
                 .split(QLatin1Char('|')));

    // Open: messages come in German too, and the switch back reaches the open dialog.
    TBasicSettings settings = ValidSettings();
    settings.RootPath = FBase + QStringLiteral("gone");
    settings.KeyLayout = QStringLiteral("NL");
    QVERIFY(!Run(settings, [&](QWidget* window) {
        QCOMPARE(Child<QPushButton>(window, "CancelBtn")->text(), QStringLiteral("Abbrechen"));
        QVERIFY(Child<QLabel>(window, "lbDefaultDosBox")
                    ->text()
                    .startsWith(QString::fromUtf8("Einträge laufen mit der Standardinstallation")));
        QComboBox* layout = Child<QComboBox>(window, "cbKeyLayout");
        QCOMPARE(layout->currentText(), QString::fromUtf8("NL \u2013 Niederländisch"));
        QString question;
        TNextModal ask([&](QWidget* box) {
            question = qobject_cast<QMessageBox*>(box)->text();
            TestEnv::ClickButton(box, QMessageBox::Yes);
        });
        Click(window, "OKBtn");
        QVERIFY(ask.wait());
        QCOMPARE(question, QStringLiteral("Stammpfad der DOS-Anwendungen nicht gefunden!\n"
                                          "Einstellung anpassen?"));
        ChangeLanguage(QStringLiteral("en"));
        // The sentences filled at the opening (the default installation, the search under
        // way or done) follow as well.
        QMap<QString, QString> shown = TestEnv::WindowTexts(window);
        QVERIFY(shown.take(QStringLiteral("lbDefaultDosBox"))
                    .startsWith(QStringLiteral("Entries run with the default installation, ")));
        const QString search = shown.take(QStringLiteral("lbSearchResult"));
        QVERIFY2(search.startsWith(QStringLiteral("Searching for DOSBox"))
                     || search.startsWith(QStringLiteral("The search ")),
                 qPrintable(search));
        QMap<QString, QString> before = english;
        before.remove(QStringLiteral("lbDefaultDosBox"));
        before.remove(QStringLiteral("lbSearchResult"));
        QCOMPARE(shown, before);
        QCOMPARE(layout->currentText(), QString::fromUtf8("NL \u2013 Dutch"));
        Click(window, "CancelBtn");
    }));
}

void TestSettings::textsFitInBothLanguages()
{
    SetDataFolder(QStringLiteral(TARVIK_BUILD_DATA_DIR));
    StoreLanguage() = false;
    AddTranslationDomain(QLatin1String(UnitsDomain));
    TBasicSettings settings = ValidSettings();
    settings.TextEditor = FBase + QStringLiteral("editor");
    // Also as it opens at the first start without DOSBox: with the note saying why.
    TBasicSettings noDosBox = settings;
    noDosBox.DosBoxPath.clear();
    for (const char* language : {"en", "de"}) {
        ChangeLanguage(QLatin1String(language));
        for (TBasicSettings* shown : {&settings, &noDosBox}) {
            QVERIFY(!Run(*shown, [&](QWidget* window) {
                QVERIFY(QTest::qWaitForWindowExposed(window));
                const QStringList cut = CutTexts(window);
                QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
                // Not narrower than designed, not needlessly wide.
                QVERIFY(window->width() >= 437);
                QVERIFY(window->width() <= 437 * 3 / 2);
                SaveShot(window, QStringLiteral("global-settings-%1%2")
                                     .arg(shown == &settings ? "" : "no-dosbox-",
                                          QLatin1String(language)));
                Click(window, "CancelBtn");
            }));
        }
    }
    ChangeLanguage(QStringLiteral("en"));
}

int main(int argc, char* argv[])
{
    int standInExit = 0;
    if (TestEnv::RunDosBoxStandInIfAsked(argc, argv, standInExit))
        return standInExit;
    // A German keyboard language for the whole run: the layout detection is part of the test.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QApplication app(argc, argv);
    TestSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
