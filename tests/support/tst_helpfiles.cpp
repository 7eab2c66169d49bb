// The user guide: each language finds its own file through the catalogue, and the guides in the
// build's data folder are complete, well-formed and in step with each other.
#include "support/LangUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString BuildData = QStringLiteral(TARVIK_BUILD_DATA_DIR);

QString HelpFile(const QString& name)
{
    return DataFolder() + QStringLiteral("help/") + name;
}

// The ids the guide defines and the local links ("#id") it uses; fails the test on a parse error.
struct TGuide {
    QString Lang;
    QSet<QString> Ids;
    QSet<QString> Links;
    QString Text;
};

TGuide ReadGuide(const QString& fileName, QString& error)
{
    TGuide guide;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return guide;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto attributes = xml.attributes();
            if (xml.name() == QLatin1String("html"))
                guide.Lang = attributes.value(QLatin1String("lang")).toString();
            if (attributes.hasAttribute(QLatin1String("id")))
                guide.Ids.insert(attributes.value(QLatin1String("id")).toString());
            const QString href = attributes.value(QLatin1String("href")).toString();
            if (href.startsWith(u'#'))
                guide.Links.insert(href.mid(1));
        } else if (xml.isCharacters()) {
            guide.Text += xml.text();
        }
    }
    if (xml.hasError())
        error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return guide;
}

} // namespace

class TestHelpFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fileNamedByCatalogue_data();
    void fileNamedByCatalogue();
    void guideIsComplete_data();
    void guideIsComplete();
    void guidesHaveSameSections();
};

void TestHelpFiles::initTestCase()
{
    SetDataFolder(BuildData);
}

void TestHelpFiles::cleanupTestCase()
{
    UseLanguage(QStringLiteral("en"));
    SetDataFolder(QString());
}

void TestHelpFiles::fileNamedByCatalogue_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("en") << "en" << "tarvik-en.html";
    QTest::newRow("de") << "de" << "tarvik-de.html";
}

void TestHelpFiles::fileNamedByCatalogue()
{
    QFETCH(QString, lang);
    QFETCH(QString, fileName);
    // The real catalogue built by msgfmt names the file, as the main window asks for it.
    UseLanguage(lang);
    const QString name = QCoreApplication::translate("TfrmMain", "tarvik-en.html");
    QCOMPARE(name, fileName);
    QVERIFY2(QFileInfo(HelpFile(name)).isFile(), qPrintable(HelpFile(name)));
}

void TestHelpFiles::guideIsComplete_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("lang");
    QTest::newRow("en") << "tarvik-en.html" << "en";
    QTest::newRow("de") << "tarvik-de.html" << "de";
}

void TestHelpFiles::guideIsComplete()
{
    QFETCH(QString, fileName);
    QFETCH(QString, lang);
    QString error;
    const TGuide guide = ReadGuide(HelpFile(fileName), error);
    // Well-formed, so that no browser has to guess where a section ends.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(guide.Lang, lang);
    // Every link leads somewhere, and every section is in the contents.
    QCOMPARE(guide.Links, guide.Ids);
    // The options and the places the user has to know, written as they are typed.
    for (const char* must : {"--ini", "--lang", "--portable", "--run", "--list", "--help",
                             "--version", "/ini:", "/lang:", "/portable", "~/.config/tarvik.ini",
                             "~/.config/tarvik.cfg", "~/.dosbox/", "appmapper.map",
                             "appmapper-staging.map", "tarvik.conf",
                             "~/.local/share/applications/", "/opt/dosbox-*", "DOSBox Staging",
                             "DOSBox-X", "flatpak override"})
        QVERIFY2(guide.Text.contains(QLatin1String(must)), must);
}

void TestHelpFiles::guidesHaveSameSections()
{
    QString error;
    const TGuide english = ReadGuide(HelpFile(QStringLiteral("tarvik-en.html")), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const TGuide german = ReadGuide(HelpFile(QStringLiteral("tarvik-de.html")), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(english.Ids.size() >= 10);
    QCOMPARE(german.Ids, english.Ids);
}

QTEST_GUILESS_MAIN(TestHelpFiles)
#include "tst_helpfiles.moc"
