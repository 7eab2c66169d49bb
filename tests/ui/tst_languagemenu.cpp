// The language switch in running windows with the build's real catalogues, and the language
// list with its menu.
#include "support/FileIO.h"
#include "support/LangUtils.h"
#include "support/StringUtils.h"
#include "ui/LanguageMenu.h"
#include "ui/Retranslate.h"
#include "TestEnv.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QString BuildData = QStringLiteral(TARVIK_BUILD_DATA_DIR);

// A window as the program's windows are made: all texts set in retranslateUi().
class TSampleWindow : public TTranslatedWindow<QDialog> {
    Q_OBJECT
public:
    explicit TSampleWindow(QWidget* parent = nullptr)
        : TTranslatedWindow<QDialog>(parent)
    {
        auto* layout = new QVBoxLayout(this);
        auto* group = new QGroupBox(this);
        auto* inner = new QVBoxLayout(group);
        lbMessage = new QLabel(group);
        lbQuestion = new QLabel(group);
        inner->addWidget(lbMessage);
        inner->addWidget(lbQuestion);
        btDefault = new QPushButton(this);
        bbButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(group);
        layout->addWidget(btDefault);
        layout->addWidget(bbButtons);
        retranslateUi();
    }

    QString Texts() const
    {
        return QStringList{windowTitle(), lbMessage->text(), lbQuestion->text(),
                           btDefault->text(),
                           RemoveChars(bbButtons->button(QDialogButtonBox::Cancel)->text(), u'&')}
            .join(u'|');
    }

    int Retranslations = 0;

protected:
    void retranslateUi() override
    {
        ++Retranslations;
        setWindowTitle(QCoreApplication::translate("StringUtils", "Format error: "));
        lbMessage->setText(
            QCoreApplication::translate("FileCopy", "File not found: \"%1\"").arg(u"a.txt"));
        lbQuestion->setText(QCoreApplication::translate(
            "TLauncher", "Basic configuration file not found! Start application anyway?"));
        btDefault->setText(QCoreApplication::translate("TLanguageList", "&System default"));
    }

private:
    QLabel* lbMessage;
    QLabel* lbQuestion;
    QPushButton* btDefault;
    QDialogButtonBox* bbButtons;
};

const QString EnglishTexts = QStringLiteral(
    "Format error: |File not found: \"a.txt\"|"
    "Basic configuration file not found! Start application anyway?|&System default|Cancel");
const QString GermanTexts = QStringLiteral(
    "Formatfehler: |Datei nicht gefunden: \"a.txt\"|"
    "Die Basiskonfigurationsdatei wurde nicht gefunden! Anwendung trotzdem starten?|"
    "&Systemvorgabe|Abbrechen");

QStringList ActionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QString CheckedText(const QMenu& menu)
{
    QString checked;
    for (const QAction* action : menu.actions()) {
        if (action->isChecked())
            checked += action->text();
    }
    return checked;
}

QAction* ActionNamed(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class TestLanguageMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void settingNotWritable();
    void liveWindowSwitch();
    void languageListMenu();

private:
    void Init(const QStringList& params);

    TestEnv::TSandboxHome FHome;
    const QStringList FDomains{QLatin1String(RuntimeDomain), QLatin1String(UnitsDomain)};
};

void TestLanguageMenu::Init(const QStringList& params)
{
    InitTranslation(QString(), QString(), FDomains, params);
}

void TestLanguageMenu::initTestCase()
{
    QVERIFY(FHome.isValid());
    SetDataFolder(BuildData);
}

void TestLanguageMenu::settingNotWritable()
{
    Init({QStringLiteral("/lang:en")});
    TSampleWindow window;
    // A folder that cannot exist: its parent is a file.
    const QString blocker = FHome.path() + QStringLiteral("/blocker");
    QVERIFY(TestEnv::WriteFile(blocker, "x"));
    LanguageCfgFile() = blocker + QStringLiteral("/tarvik.cfg");
    StoreLanguage() = true;
    QVERIFY_THROWS_EXCEPTION(EFileError, ChangeLanguage(QStringLiteral("de")));
    // The error is reported after the switch: the code is taken and the windows speak the
    // chosen language, as the menu does.
    QCOMPARE(CurrentLangCode(), QStringLiteral("de"));
    QCOMPARE(ActiveLanguage(), QStringLiteral("de"));
    QCoreApplication::processEvents();
    QCOMPARE(window.Texts(), GermanTexts);
    QVERIFY(!QFileInfo::exists(LanguageCfgFile()));
    UseLanguage(QStringLiteral("en"));
}

void TestLanguageMenu::liveWindowSwitch()
{
    Init({QStringLiteral("/lang:en")});
    TSampleWindow shown;
    TSampleWindow hidden;
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QCOMPARE(shown.Texts(), EnglishTexts);

    // The main window's language menu follows the switch.
    QMenu menu;
    TLanguageList languages(BuildData, QStringLiteral("Language.cfg"));
    languages.SetMenu(&menu);
    languages.LoadLanguageNames(CurrentLangCode());
    // Each language in its own language, whatever the interface language.
    QCOMPARE(ActionTexts(menu), (QStringList{"&System default", "Deutsch", "English"}));

    const int before = shown.Retranslations;
    ChangeLanguage(QStringLiteral("de"));
    // Done when ChangeLanguage returns, for shown and hidden windows alike.
    QCOMPARE(shown.Texts(), GermanTexts);
    QCOMPARE(hidden.Texts(), GermanTexts);
    // Installing the new translator and removing the old one make one retranslation.
    QCOMPARE(shown.Retranslations, before + 1);
    const QStringList loaded = ActiveTranslator()->LoadedDomains();
    for (const char* domain : {"default", "qt", "units"})
        QVERIFY2(loaded.contains(QLatin1String(domain)), domain);
    languages.LoadLanguageNames(CurrentLangCode());
    QCOMPARE(ActionTexts(menu), (QStringList{"&Systemvorgabe", "Deutsch", "English"}));
    QCOMPARE(CheckedText(menu), QStringLiteral("Deutsch"));

    ChangeLanguage(QStringLiteral("en"));
    QCOMPARE(shown.Texts(), EnglishTexts);
    QCOMPARE(hidden.Texts(), EnglishTexts);
    languages.LoadLanguageNames(CurrentLangCode());
    QCOMPARE(ActionTexts(menu), (QStringList{"&System default", "Deutsch", "English"}));
    QCOMPARE(CheckedText(menu), QStringLiteral("English"));
}

void TestLanguageMenu::languageListMenu()
{
    UseLanguage(QStringLiteral("en"));
    QTemporaryDir dir;
    // Languages with catalogues, English (the texts' own language), one without catalogues,
    // one named twice and a line of junk; each named in its own language.
    QVERIFY(TestEnv::WriteFile(dir.filePath(QStringLiteral("Language.cfg")),
                               "de=Deutsch\nfr=Français  # comment\nen=English\nit=Italiano\n"
                               "de=Deutsch again\n\x01\x02junk\n"));
    // Names in German beside the catalogues, as older versions kept them: not read.
    QVERIFY(TestEnv::WriteFile(dir.filePath(QStringLiteral("locale/de/LC_MESSAGES/Language.cfg")),
                               "de=Deutsch\nen=Englisch\nfr=Französisch\n"));
    const QByteArray catalogue =
        TestEnv::ReadFile(BuildData + QStringLiteral("/locale/de/LC_MESSAGES/units.mo"));
    QVERIFY(!catalogue.isEmpty());
    for (const char* code : {"de", "fr"})
        QVERIFY(TestEnv::WriteFile(
            dir.filePath(QStringLiteral("locale/%1/LC_MESSAGES/units.mo").arg(QLatin1String(code))),
            catalogue));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("locale/it/LC_MESSAGES"))));

    QMenu menu;
    menu.addAction(QStringLiteral("First"));
    menu.addAction(QStringLiteral("Second"));
    const QString listFile = QDir::toNativeSeparators(dir.filePath(QStringLiteral("Language.cfg")));
    const QString warning = listFile + QStringLiteral(": 1 line(s) that name no language skipped");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    auto list = std::make_unique<TLanguageList>(dir.path(), QStringLiteral("Language.cfg"));
    QCOMPARE(list->Count(), 4);
    QCOMPARE(list->IndexOfLangCode(QStringLiteral("it")), -1);
    QCOMPARE(list->GetLangCode(0), QString());
    QCOMPARE(list->IndexOfLangCode(QStringLiteral("fr")), 3);
    list->SetMenu(&menu);
    QCOMPARE(ActionTexts(menu), (QStringList{"First", "Second", "-", "&System default", "Deutsch",
                                             "English", "Français"}));
    QCOMPARE(CheckedText(menu), QStringLiteral("&System default"));

    list->SetSelectedLanguageCode(QStringLiteral("fr"));
    QCOMPARE(CheckedText(menu), QStringLiteral("Français"));
    QCOMPARE(list->CurrentLanguage(), QStringLiteral("Français"));
    list->SetSelectedLanguageCode(QStringLiteral("xx"));
    QCOMPARE(list->SelectedLanguageCode(), QStringLiteral("fr"));
    QCOMPARE(CheckedText(menu), QStringLiteral("Français"));

    QVERIFY(!list->LoadLanguageNames(QString()));
    QCOMPARE(list->Name(1), QStringLiteral("Deutsch"));

    // In German the languages keep their own names; only the system's entry follows.
    UseLanguage(QStringLiteral("de"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QVERIFY(list->LoadLanguageNames(QStringLiteral("de")));
    QCOMPARE(ActionTexts(menu), (QStringList{"First", "Second", "-", "&Systemvorgabe", "Deutsch",
                                             "English", "Français"}));
    QCOMPARE(CheckedText(menu), QStringLiteral("Deutsch"));
    QCOMPARE(list->CurrentLanguage(), QStringLiteral("Deutsch"));
    UseLanguage(QStringLiteral("en"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QVERIFY(list->LoadLanguageNames(QStringLiteral("fr")));
    QCOMPARE(ActionTexts(menu).at(3), QStringLiteral("&System default"));
    QCOMPARE(CheckedText(menu), QStringLiteral("Français"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QVERIFY(list->LoadLanguageNames(QStringLiteral("de")));

    // A click reports the entry's code with the menu as sender and moves the check mark.
    QObject* sender = nullptr;
    QStringList chosen;
    list->SetOnLanguageItemClick([&](QObject* from, const TLangCodeString& code) {
        sender = from;
        chosen.append(code);
    });
    ActionNamed(menu, QStringLiteral("Français"))->trigger();
    ActionNamed(menu, QStringLiteral("&System default"))->trigger();
    QCOMPARE(chosen, (QStringList{"fr", ""}));
    QCOMPARE(sender, &menu);
    QCOMPARE(CheckedText(menu), QStringLiteral("&System default"));
    // Without a handler a click chooses nothing: the mark stays on the selected language.
    list->SetOnLanguageItemClick(nullptr);
    ActionNamed(menu, QStringLiteral("English"))->trigger();
    QCOMPARE(CheckedText(menu), QStringLiteral("Deutsch"));

    // Another menu: the first gets back its own entries.
    QMenu other;
    list->SetMenu(&other);
    QCOMPARE(ActionTexts(menu), (QStringList{"First", "Second"}));
    QCOMPARE(ActionTexts(other), (QStringList{"&System default", "Deutsch", "English", "Français"}));
    // The menu owns its entries: they stay when the list goes.
    list.reset();
    QCOMPARE(other.actions().size(), 4);

    // No list file: no entries, and the menu stays as it was (not even a separator).
    QTemporaryDir empty;
    TLanguageList none(empty.path(), QStringLiteral("Language.cfg"));
    QCOMPARE(none.Count(), 0);
    none.SetMenu(&menu);
    QCOMPARE(ActionTexts(menu), (QStringList{"First", "Second"}));
}

QTEST_MAIN(TestLanguageMenu)
#include "tst_languagemenu.moc"
