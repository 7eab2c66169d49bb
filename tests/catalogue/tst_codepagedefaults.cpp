/*
 * Checks the code page CodePageForLanguage returns for each language in a fixed table, where
 * several languages share one number; English, Portuguese, C and AnyLanguage all expect 437.
 */
#include "catalogue/CodePageDefaults.h"

#include <QtTest>

class TestCodePageDefaults : public QObject {
    Q_OBJECT

private slots:
    void codePageForLanguage_data();
    void codePageForLanguage();
};

void TestCodePageDefaults::codePageForLanguage_data()
{
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<int>("codePage");
    const QList<QPair<QLocale::Language, int>> table = {
        {QLocale::Bulgarian, 866},        {QLocale::Russian, 866},
        {QLocale::Polish, 852},           {QLocale::Croatian, 852},
        {QLocale::Serbian, 852},          {QLocale::Bosnian, 852},
        {QLocale::German, 858},           {QLocale::Dutch, 858},
        {QLocale::Greek, 869},            {QLocale::NorwegianBokmal, 865},
        {QLocale::NorwegianNynorsk, 865}, {QLocale::Swedish, 850},
        {QLocale::English, 437},          {QLocale::Portuguese, 437},
        {QLocale::C, 437},                {QLocale::AnyLanguage, 437},
    };
    // Each row is named after its language, which the table lists only once, so the row names stay
    // distinct.
    for (const auto& [language, codePage] : table)
        QTest::newRow(qPrintable(QLocale::languageToString(language))) << language << codePage;
}

void TestCodePageDefaults::codePageForLanguage()
{
    QFETCH(QLocale::Language, language);
    // The result is cast to int to match the "codePage" column, which QTEST fetches and compares.
    QTEST(int(CodePageForLanguage(language)), "codePage");
}

QTEST_GUILESS_MAIN(TestCodePageDefaults)
#include "tst_codepagedefaults.moc"
