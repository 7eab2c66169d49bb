/*
 * Data-driven tests pin down conversion between QString and bytes by Windows code-page number.
 * EncodeCodePage and DecodeCodePage must round-trip DOS, ANSI and double-byte pages, write '?' for
 * each character a page cannot hold, and give empty results for pages IsCodePageAvailable rejects.
 * TryDecodeCodePage adds an accept flag, strict for UTF-8, and empties its output on failure.
 * Decode8Bit prefers UTF-8 and falls back to an ANSI page, DecodeTextWithBom reads byte order
 * marks, and AnsiCodePageForLocale picks the ANSI page for a locale.
 */
#include "support/TextEncoding.h"

#include <QtTest>

class TestTextEncoding : public QObject {
    Q_OBJECT

private slots:
    void codePageRoundTrip_data();
    void codePageRoundTrip();
    void substitution_data();
    void substitution();
    void unavailableCodePage();
    void decodeByNumber_data();
    void decodeByNumber();
    void encodeUtf16();
    void utf8Validity_data();
    void utf8Validity();
    void decode8Bit_data();
    void decode8Bit();
    void textWithBom_data();
    void textWithBom();
    void ansiCodePageForLocale_data();
    void ansiCodePageForLocale();
};

// Each row must encode to exactly these bytes and decode back to the same text, covering
// single-byte DOS and ANSI pages and the double-byte page 932, where each of these characters
// takes two bytes.
void TestTextEncoding::codePageRoundTrip_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("437") << 437 << QStringLiteral("Grüße ░▒█")
                         << QByteArray("Gr\x81\xE1" "e \xB0\xB1\xDB");
    QTest::newRow("850") << 850 << QStringLiteral("ÄÉø") << QByteArray("\x8E\x90\x9B");
    QTest::newRow("858 euro") << 858 << QStringLiteral("5€") << QByteArray("5\xD5");
    QTest::newRow("866") << 866 << QStringLiteral("Привет")
                         << QByteArray("\x8F\xE0\xA8\xA2\xA5\xE2");
    QTest::newRow("1252") << 1252 << QStringLiteral("€Müller") << QByteArray("\x80M\xFC" "ller");
    QTest::newRow("932") << 932 << QStringLiteral("日本") << QByteArray("\x93\xFA\x96\x7B");
    // DOS ends text with 1A; it must not turn into another control code on the way.
    QTest::newRow("437 controls") << 437 << QStringLiteral("a\x1A\x1C\x7F" "b")
                                  << QByteArray("a\x1A\x1C\x7F" "b");
    QTest::newRow("932 controls") << 932 << QStringLiteral("\x1A\x7F\x1C")
                                  << QByteArray("\x1A\x7F\x1C");
}

void TestTextEncoding::codePageRoundTrip()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Availability is checked first so a missing converter shows up as such rather than as a byte
    // mismatch.
    QVERIFY(IsCodePageAvailable(codePage));
    QCOMPARE(EncodeCodePage(text, codePage), bytes);
    QCOMPARE(DecodeCodePage(bytes, codePage), text);
}

// A character the page cannot hold becomes one '?', while 932 does hold Cyrillic as a byte pair;
// the emoji is two UTF-16 units in QString yet still yields a single '?'.
void TestTextEncoding::substitution_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("437 euro") << 437 << QStringLiteral("a€b") << QByteArray("a?b");
    QTest::newRow("866 umlaut") << 866 << QStringLiteral("Müller") << QByteArray("M?ller");
    QTest::newRow("1252 CJK") << 1252 << QStringLiteral("x日y") << QByteArray("x?y");
    QTest::newRow("932 Cyrillic") << 932 << QStringLiteral("Ж") << QByteArray("\x84\x47");
    QTest::newRow("932 Thai") << 932 << QStringLiteral("aกb") << QByteArray("a?b");
    QTest::newRow("emoji is one character") << 850 << QStringLiteral("a😀b") << QByteArray("a?b");
}

void TestTextEncoding::substitution()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodeCodePage(text, codePage), bytes);
}

// 0, -1 and 99999 are rejected, and converting with them gives an empty QString or QByteArray.
void TestTextEncoding::unavailableCodePage()
{
    for (int page : {0, -1, 99999}) {
        QVERIFY2(!IsCodePageAvailable(page), qPrintable(QString::number(page)));
        QCOMPARE(DecodeCodePage("abc", page), QString());
        QCOMPARE(EncodeCodePage(QStringLiteral("abc"), page), QByteArray());
    }
    // The ANSI pages of the language table are all there.
    for (int page : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258})
        QVERIFY2(IsCodePageAvailable(page), qPrintable(QString::number(page)));
}

// TryDecodeCodePage reports whether the page accepted the bytes: 1200 is little-endian and 1201
// big-endian UTF-16, both dropping an odd last byte; 65001 rejects invalid UTF-8 but accepts empty
// input; 437 maps every byte, NUL included; 932 accepts a lead byte cut off at the end, giving
// U+001A; unknown or zero pages are refused.
void TestTextEncoding::decodeByNumber_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("text");

    QTest::newRow("1200 little-endian") << QByteArray("A\0\xFC\0\x16\x04", 6) << 1200 << true
                                        << QStringLiteral("AüЖ");
    QTest::newRow("1201 big-endian") << QByteArray("\0A\0\xFC\x04\x16", 6) << 1201 << true
                                     << QStringLiteral("AüЖ");
    QTest::newRow("1200 cut last byte") << QByteArray("A\0B", 3) << 1200 << true
                                        << QStringLiteral("A");
    QTest::newRow("65001") << QByteArray("M\xC3\xBCller") << 65001 << true
                           << QStringLiteral("Müller");
    QTest::newRow("65001 empty") << QByteArray() << 65001 << true << QString();
    QTest::newRow("65001 Latin-1 byte") << QByteArray("M\xFCller") << 65001 << false << QString();
    QTest::newRow("65001 overlong") << QByteArray("a\xC0\xAF") << 65001 << false << QString();
    QTest::newRow("65001 cut at end") << QByteArray("ab\xE2\x82") << 65001 << false << QString();
    QTest::newRow("437 takes every byte") << QByteArray("\x81\xFF\x00", 3) << 437 << true
                                          << QStringLiteral("ü\u00A0") + QChar(0);
    QTest::newRow("850") << QByteArray("\x8E\x90\x9B") << 850 << true << QStringLiteral("ÄÉø");
    QTest::newRow("1252") << QByteArray("\x80M\xFC") << 1252 << true << QStringLiteral("€Mü");
    QTest::newRow("932 lenient on a cut pair") << QByteArray("a\x93") << 932 << true
                                               << QStringLiteral("a\u001A");
    QTest::newRow("KOI8-R") << QByteArray("\xF0\xD2\xC9") << 20866 << true
                            << QStringLiteral("При");
    QTest::newRow("unknown page") << QByteArray("abc") << 99999 << false << QString();
    QTest::newRow("zero") << QByteArray("abc") << 0 << false << QString();
}

void TestTextEncoding::decodeByNumber()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    QFETCH(bool, accepted);
    QFETCH(QString, text);
    // The output starts non-empty so each rejected row shows that a failure leaves it empty rather
    // than untouched.
    QString decoded = QStringLiteral("stale");
    QCOMPARE(TryDecodeCodePage(bytes, codePage, decoded), accepted);
    QCOMPARE(decoded, text);
}

void TestTextEncoding::encodeUtf16()
{
    // Windows' 1200 is little-endian, whatever ICU's IBM numbers say.
    const QString text = QStringLiteral("Aж");
    QCOMPARE(EncodeCodePage(text, 1200), QByteArray("A\0\x36\x04", 4));
    QCOMPARE(EncodeCodePage(text, 1201), QByteArray("\0A\x04\x36", 4));
    QCOMPARE(DecodeCodePage(QByteArray("A\0\x36\x04", 4), 1200), text);
    // 65001 encodes as UTF-8, three bytes for the euro sign.
    QCOMPARE(EncodeCodePage(QStringLiteral("a€"), 65001), QByteArray("a\xE2\x82\xAC"));
}

// IsValidUtf8 follows strict UTF-8: empty input and code points up to U+10FFFF pass, while stray
// Latin-1 bytes, overlong forms, encoded surrogates, values past U+10FFFF, five-byte leads, lone
// or bad continuation bytes and a sequence cut at the end fail.
void TestTextEncoding::utf8Validity_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ASCII") << QByteArray("plain [text]=1") << true;
    QTest::newRow("two-byte") << QByteArray("M\xC3\xBCller") << true;
    QTest::newRow("three-byte") << QByteArray("\xE2\x82\xAC") << true;
    QTest::newRow("four-byte") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("highest") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("Latin-1 byte") << QByteArray("M\xFCller") << false;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("overlong four") << QByteArray("\xF0\x80\x80\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("beyond 10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("five-byte lead") << QByteArray("\xF8\x88\x80\x80\x80") << false;
    QTest::newRow("lone continuation") << QByteArray("a\x80") << false;
    QTest::newRow("cut at end") << QByteArray("ab\xE2\x82") << false;
    QTest::newRow("bad continuation") << QByteArray("\xC3\x28") << false;
}

void TestTextEncoding::utf8Validity()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(IsValidUtf8(bytes), valid);
}

// Decode8Bit reads the bytes as UTF-8 when they are valid UTF-8, whatever ANSI page is given, and
// otherwise decodes them with that page, so the same byte reads as ü under 1252 and ь under 1251.
// The overlong pair is not UTF-8 and falls to 1252, and an unavailable page still yields Müller
// here.
void TestTextEncoding::decode8Bit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("ansiCodePage");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-8") << QByteArray("M\xC3\xBCller") << 1252 << QStringLiteral("Müller");
    QTest::newRow("UTF-8 wins over 1251") << QByteArray("M\xC3\xBCller") << 1251
                                          << QStringLiteral("Müller");
    QTest::newRow("1252 fallback") << QByteArray("M\xFCller") << 1252 << QStringLiteral("Müller");
    QTest::newRow("1251 fallback") << QByteArray("M\xFCller") << 1251 << QStringLiteral("Mьller");
    QTest::newRow("overlong is not UTF-8") << QByteArray("\xC0\xAF") << 1252 << QStringLiteral("À¯");
    QTest::newRow("page unavailable") << QByteArray("M\xFCller") << 99999
                                      << QStringLiteral("Müller");
}

void TestTextEncoding::decode8Bit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, ansiCodePage);
    QFETCH(QString, text);
    QCOMPARE(Decode8Bit(bytes, ansiCodePage), text);
    // The one-argument form must equal passing AnsiCodePage(), whatever page that returns on the
    // test machine.
    QCOMPARE(Decode8Bit(bytes), Decode8Bit(bytes, AnsiCodePage()));
}

// DecodeTextWithBom detects a UTF-8 or UTF-16 mark, reports it through the pointer and strips it;
// without a mark the bytes are read as UTF-8. A mark alone gives empty text, UTF-16 drops an odd
// last byte and keeps a lone surrogate, and bad UTF-8 after a UTF-8 mark becomes U+FFFD.
void TestTextEncoding::textWithBom_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mark");

    const QString mixed = QStringLiteral("Aü€Ж");
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + mixed.toUtf8() << mixed
                                << int(TTextMark::tmUtf8);
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE" "A\0\xFC\0\xAC\x20\x16\x04", 10) << mixed
                              << int(TTextMark::tmUtf16LE);
    QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF\0A\0\xFC\x20\xAC\x04\x16", 10) << mixed
                              << int(TTextMark::tmUtf16BE);
    QTest::newRow("no mark, UTF-8") << mixed.toUtf8() << mixed << int(TTextMark::tmNone);
    QTest::newRow("mark only") << QByteArray("\xFF\xFE") << QString() << int(TTextMark::tmUtf16LE);
    QTest::newRow("empty") << QByteArray() << QString() << int(TTextMark::tmNone);
    QTest::newRow("UTF-16LE cut last byte") << QByteArray("\xFF\xFE" "A\0B", 5)
                                            << QStringLiteral("A") << int(TTextMark::tmUtf16LE);
    QTest::newRow("UTF-16BE cut last byte") << QByteArray("\xFE\xFF\0A\0", 5)
                                            << QStringLiteral("A") << int(TTextMark::tmUtf16BE);
    QTest::newRow("lone surrogate kept") << QByteArray("\xFF\xFE\x00\xD8" "A\0", 6)
                                         << QString(QChar(0xD800)) + u'A'
                                         << int(TTextMark::tmUtf16LE);
    QTest::newRow("bad UTF-8 after mark") << QByteArray("\xEF\xBB\xBF" "a\xFF")
                                          << QStringLiteral("a\uFFFD") << int(TTextMark::tmUtf8);
}

void TestTextEncoding::textWithBom()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, mark);
    TTextMark found = TTextMark::tmNone;
    QCOMPARE(DecodeTextWithBom(bytes, &found), text);
    QCOMPARE(int(found), mark);
}

// The rows show the page depending on language and, for Chinese, on territory: de_DE, en_US and C
// all give 1252, China gives 936, while Taiwan and Hong Kong share 950.
void TestTextEncoding::ansiCodePageForLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("codePage");

    QTest::newRow("German") << "de_DE" << 1252;
    QTest::newRow("English") << "en_US" << 1252;
    QTest::newRow("C") << "C" << 1252;
    QTest::newRow("Polish") << "pl_PL" << 1250;
    QTest::newRow("Bosnian") << "bs_BA" << 1250;
    QTest::newRow("Russian") << "ru_RU" << 1251;
    QTest::newRow("Ukrainian") << "uk_UA" << 1251;
    QTest::newRow("Greek") << "el_GR" << 1253;
    QTest::newRow("Turkish") << "tr_TR" << 1254;
    QTest::newRow("Hebrew") << "he_IL" << 1255;
    QTest::newRow("Persian") << "fa_IR" << 1256;
    QTest::newRow("Lithuanian") << "lt_LT" << 1257;
    QTest::newRow("Vietnamese") << "vi_VN" << 1258;
    QTest::newRow("Thai") << "th_TH" << 874;
    QTest::newRow("Japanese") << "ja_JP" << 932;
    QTest::newRow("Korean") << "ko_KR" << 949;
    QTest::newRow("Chinese, China") << "zh_CN" << 936;
    QTest::newRow("Chinese, Taiwan") << "zh_TW" << 950;
    QTest::newRow("Chinese, Hong Kong") << "zh_HK" << 950;
}

void TestTextEncoding::ansiCodePageForLocale()
{
    QFETCH(QString, locale);
    QFETCH(int, codePage);
    QCOMPARE(AnsiCodePageForLocale(QLocale(locale)), codePage);
}

QTEST_GUILESS_MAIN(TestTextEncoding)
#include "tst_textencoding.moc"
