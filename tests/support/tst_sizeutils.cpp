/*
 * Data-driven tests fix the text SizeToStr gives for a byte count. Counts under one unit,
 * negatives included, stay whole bytes. Larger counts are divided by 1024 into KiB, MiB and GiB,
 * or, with decimalUnits, by 1000 into kB, MB and GB. GiB or GB is the largest unit, so terabyte
 * counts stay in it. Below that unit the decimals shrink as the value grows (1.00, 10.0, 100),
 * while every GiB row shows two. userSeparator checks that the decimal point comes from the
 * default locale unless one is passed.
 */
#include "support/SizeUtils.h"

#include <QtTest>

class TestSizeUtils : public QObject {
    Q_OBJECT

private slots:
    void sizeToStr_data();
    void sizeToStr();
    void userSeparator();
};

void TestSizeUtils::sizeToStr_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("decimalUnits");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << qint64(0) << false << QStringLiteral("0 B");
    QTest::newRow("negative") << qint64(-5000) << false << QStringLiteral("-5000 B");
    QTest::newRow("1023") << qint64(1023) << false << QStringLiteral("1023 B");
    QTest::newRow("1024") << qint64(1024) << false << QStringLiteral("1.00 KiB");
    // 9.999 KiB: two decimals chosen before rounding.
    QTest::newRow("10239") << qint64(10239) << false << QStringLiteral("10.00 KiB");
    QTest::newRow("10240") << qint64(10240) << false << QStringLiteral("10.0 KiB");
    QTest::newRow("102400") << qint64(102400) << false << QStringLiteral("100 KiB");
    // 1048575 / 1024 = 1023.999, which rounds to 1024 yet stays in KiB because the count is below
    // 1048576.
    QTest::newRow("1048575") << qint64(1048575) << false << QStringLiteral("1024 KiB");
    QTest::newRow("1 MiB") << qint64(1048576) << false << QStringLiteral("1.00 MiB");
    QTest::newRow("99.5 MiB") << qint64(104333312) << false << QStringLiteral("99.5 MiB");
    QTest::newRow("1 GiB") << qint64(1073741824) << false << QStringLiteral("1.00 GiB");
    QTest::newRow("931.51 GiB") << qint64(1000204886016) << false
                                << QStringLiteral("931.51 GiB");
    QTest::newRow("2 TiB stays GiB") << qint64(2199023255552) << false
                                     << QStringLiteral("2048.00 GiB");
    // 9223372036854775807 / 2^30 is just under 8589934592, so rounding gives that whole number
    // with .00.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << false
                             << QStringLiteral("8589934592.00 GiB");
    QTest::newRow("999 dec") << qint64(999) << true << QStringLiteral("999 B");
    QTest::newRow("1000 dec") << qint64(1000) << true << QStringLiteral("1.00 kB");
    QTest::newRow("999999 dec") << qint64(999999) << true << QStringLiteral("1000 kB");
    QTest::newRow("1 MB") << qint64(1000000) << true << QStringLiteral("1.00 MB");
    QTest::newRow("1 TB stays GB") << qint64(1000000000000) << true
                                   << QStringLiteral("1000.00 GB");
}

void TestSizeUtils::sizeToStr()
{
    QFETCH(qint64, size);
    QFETCH(bool, decimalUnits);
    QFETCH(QString, text);
    // The separator is passed as '.' so the expected texts do not depend on the machine's locale.
    QCOMPARE(SizeToStr(size, decimalUnits, QLatin1Char('.')), text);
}

void TestSizeUtils::userSeparator()
{
    // The default locale is restored before any QCOMPARE, because a failing comparison returns
    // from the slot and would leave German set for later tests; 13207024435 / 2^30 is about 12.30.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = SizeToStr(13207024435);
    const QString given = SizeToStr(13207024435, false, QLatin1Char('.'));
    const QString whole = SizeToStr(1048575);
    QLocale::setDefault(saved);
    QCOMPARE(german, QStringLiteral("12,30 GiB"));
    QCOMPARE(given, QStringLiteral("12.30 GiB"));
    // No thousands separator, ever.
    QCOMPARE(whole, QStringLiteral("1024 KiB"));
}

QTEST_GUILESS_MAIN(TestSizeUtils)
#include "tst_sizeutils.moc"
