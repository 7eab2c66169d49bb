// Text items, quoting, option matching, safe formatting and the delimited list form.
#include "support/StringUtils.h"

#include <QLocale>
#include <QTest>

// Each private slot is one test; a slot with a _data partner runs once for each row the partner
// adds, and QFETCH reads that row's columns by name.
class TStringUtilsTest : public QObject {
    Q_OBJECT

private slots:
    void readNxtStr_data();
    void readNxtStr();
    void readNxtQuotedStr_data();
    void readNxtQuotedStr();
    void readNxtQuotedStrSplitsCommands();
    void readNxtInt_data();
    void readNxtInt();
    void quoteIfNeeded_data();
    void quoteIfNeeded();
    void isAbbrevOf_data();
    void isAbbrevOf();
    void matchOptionValue_data();
    void matchOptionValue();
    void tryFormat_data();
    void tryFormat();
    void zeroPaddedInt_data();
    void zeroPaddedInt();
    void removeChars();
    void changeCaseFollowsLocale();
    void toDelimitedText_data();
    void toDelimitedText();
    void fromDelimitedText_data();
    void fromDelimitedText();
    void delimitedRoundTrip_data();
    void delimitedRoundTrip();
    void uuidFromText_data();
    void uuidFromText();
};

// ReadNxtStr returns the text before the first delimiter and cuts that item and the delimiter from
// the text, keeping blanks; with no delimiter the whole text is the item, and "a;" leaves nothing
// behind, so no extra empty item follows.
void TStringUtilsTest::readNxtStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("rest");
    QTest::newRow("first of three") << "a;b;c" << "a" << "b;c";
    QTest::newRow("no delimiter") << "abc" << "abc" << "";
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("empty item") << ";b" << "" << "b";
    QTest::newRow("delimiter at end") << "a;" << "a" << "";
    QTest::newRow("blanks kept") << " a ;b" << " a " << "b";
}

void TStringUtilsTest::readNxtStr()
{
    QFETCH(QString, text);
    QFETCH(QString, item);
    QFETCH(QString, rest);
    // The text is taken by reference, so the second comparison checks what one call leaves.
    QCOMPARE(ReadNxtStr(text, QLatin1Char(';')), item);
    QCOMPARE(text, rest);
}

// ReadNxtQuotedStr skips leading blanks; a quoted item runs to the closing quote with doubled
// quotes read as one, and anything between that quote and the delimiter is dropped. Without a
// closing quote, apart from the very short cases below, the item is the whole rest of the text,
// opening quote and delimiters included, with trailing blanks cut, and the text is left empty.
void TStringUtilsTest::readNxtQuotedStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("rest");
    QTest::newRow("quoted delimiter") << "\"CD \\GAMES;X\";DIR" << "CD \\GAMES;X" << "DIR";
    QTest::newRow("pair of quotes") << "\"\";DIR" << "" << "DIR";
    QTest::newRow("unquoted") << "MOUNT C;DIR" << "MOUNT C" << "DIR";
    QTest::newRow("leading blanks removed") << "   \"a b\";c" << "a b" << "c";
    QTest::newRow("only blanks") << "    " << "" << "";
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\";x" << "say \"hi\"" << "x";
    QTest::newRow("text after closing quote dropped") << "\"ab\"cd;x" << "ab" << "x";
    QTest::newRow("trailing blanks before delimiter") << "\"ab\"  ;x" << "ab" << "x";
    QTest::newRow("missing closing quote") << "\"abc;def" << "\"abc;def" << "";
    QTest::newRow("missing closing quote, blanks cut") << "\"abc  " << "\"abc" << "";
    // p is 3 or less: the item is at most a pair of quote characters.
    QTest::newRow("quote and one character") << "\"a" << "" << "";
    QTest::newRow("lone quote") << "\"" << "" << "";
    QTest::newRow("quote, one character, delimiter") << "\"a;b" << "\"a;b" << "";
    QTest::newRow("one character quoted") << "\"a\";b" << "a" << "b";
    QTest::newRow("quoted at end") << "\"a b\"" << "a b" << "";
}

void TStringUtilsTest::readNxtQuotedStr()
{
    QFETCH(QString, text);
    QFETCH(QString, item);
    QFETCH(QString, rest);
    QCOMPARE(ReadNxtQuotedStr(text, QLatin1Char(';'), QLatin1Char('"')), item);
    QCOMPARE(text, rest);
}

void TStringUtilsTest::readNxtQuotedStrSplitsCommands()
{
    // The launcher's use: ";" and the double quote over an entry's startup commands.
    QString text = QStringLiteral("C:;\"CD \\\";\"ECHO a;b\";DIR");
    QStringList items;
    // The loop ends because every call shortens text; a backslash just before a closing quote is
    // plain text, not an escape, so that item is CD followed by a blank and a backslash.
    while (!text.isEmpty())
        items << ReadNxtQuotedStr(text, QLatin1Char(';'), QLatin1Char('"'));
    QCOMPARE(items, QStringList({"C:", "CD \\", "ECHO a;b", "DIR"}));

    // The text editor lookup's use: a blank and the double quote take the program path.
    QString command = QStringLiteral("\"/usr/bin/my editor\" --new \"%f\"");
    // With a blank as delimiter the quoted path, blank and all, is the first item, and the rest
    // keeps the quotes around %f untouched.
    QCOMPARE(ReadNxtQuotedStr(command, QLatin1Char(' '), QLatin1Char('"')),
             QStringLiteral("/usr/bin/my editor"));
    QCOMPARE(command, QStringLiteral("--new \"%f\""));
}

// ReadNxtInt consumes the next item whatever it holds and returns the default, 100 here, unless
// the item after leading blanks is a whole number: an optional sign, then decimal digits or $ or
// 0x/0X before hex digits. Trailing blanks or letters, hex digits without a prefix, a bare prefix
// or sign, and values outside qint64 give the default; "-$10" gives -16.
void TStringUtilsTest::readNxtInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("rest");
    QTest::newRow("decimal") << "80:75" << qint64(80) << "75";
    QTest::newRow("not a number") << "x:75" << qint64(100) << "75";
    QTest::newRow("last item") << "75" << qint64(75) << "";
    QTest::newRow("empty") << "" << qint64(100) << "";
    QTest::newRow("only blanks") << "   " << qint64(100) << "";
    QTest::newRow("empty item") << ":75" << qint64(100) << "75";
    QTest::newRow("leading blanks") << " 12:1" << qint64(12) << "1";
    QTest::newRow("negative") << "-5:1" << qint64(-5) << "1";
    QTest::newRow("plus sign") << "+5" << qint64(5) << "";
    QTest::newRow("dollar hex") << "$1F:1" << qint64(31) << "1";
    QTest::newRow("0x hex") << "0x1F:1" << qint64(31) << "1";
    QTest::newRow("0X hex lower digits") << "0Xff" << qint64(255) << "";
    QTest::newRow("negative hex") << "-$10" << qint64(-16) << "";
    QTest::newRow("negative 0x hex") << " -0x10" << qint64(-16) << "";
    QTest::newRow("trailing letters") << "12abc:1" << qint64(100) << "1";
    QTest::newRow("0x without digits") << "0x:1" << qint64(100) << "1";
    QTest::newRow("dollar without digits") << "$" << qint64(100) << "";
    QTest::newRow("sign only") << "-" << qint64(100) << "";
    QTest::newRow("trailing blank") << "12 :1" << qint64(100) << "1";
    QTest::newRow("hex digit in decimal") << "1F" << qint64(100) << "";
    QTest::newRow("largest") << "9223372036854775807" << std::numeric_limits<qint64>::max() << "";
    QTest::newRow("smallest") << "-9223372036854775808" << std::numeric_limits<qint64>::min()
                              << "";
    QTest::newRow("overflow") << "9223372036854775808" << qint64(100) << "";
}

void TStringUtilsTest::readNxtInt()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QFETCH(QString, rest);
    // No valid value in the rows is 100, so a returned 100 can only mean the item was rejected.
    QCOMPARE(ReadNxtInt(text, QLatin1Char(':'), 100), value);
    QCOMPARE(text, rest);
}

// QuoteIfNeeded wraps the text in double quotes, doubling any inside, when it holds one of chars;
// an empty chars quotes any non-empty text, and empty text stays empty.
void TStringUtilsTest::quoteIfNeeded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chars");
    QTest::addColumn<QString>("result");
    QTest::newRow("path with blank") << "C:\\Program Files\\a.exe" << " "
                                     << "\"C:\\Program Files\\a.exe\"";
    QTest::newRow("path without blank") << "C:\\DOS\\a.exe" << " " << "C:\\DOS\\a.exe";
    QTest::newRow("empty stays empty") << "" << "" << "";
    QTest::newRow("no chars: always") << "abc" << "" << "\"abc\"";
    QTest::newRow("inner quotes doubled") << "a \"b\"" << " " << "\"a \"\"b\"\"\"";
    QTest::newRow("any of chars") << "a;b" << " ;" << "\"a;b\"";
}

void TStringUtilsTest::quoteIfNeeded()
{
    QFETCH(QString, text);
    QFETCH(QString, chars);
    QFETCH(QString, result);
    QCOMPARE(QuoteIfNeeded(text, chars), result);
    // QuoteIfSpace is checked only on rows whose chars is a single blank, where it must agree with
    // QuoteIfNeeded.
    if (chars == QLatin1String(" "))
        QCOMPARE(QuoteIfSpace(text), result);
}

// IsAbbrevOf holds when word is a prefix of "portable" ignoring case; the empty word counts, a
// longer word or a differing letter does not.
void TStringUtilsTest::isAbbrevOf_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("match");
    QTest::newRow("p") << "p" << true;
    QTest::newRow("port") << "port" << true;
    QTest::newRow("PORTABLE") << "PORTABLE" << true;
    QTest::newRow("portables") << "portables" << false;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("other") << "pa" << false;
}

void TStringUtilsTest::isAbbrevOf()
{
    QFETCH(QString, word);
    QFETCH(bool, match);
    QCOMPARE(IsAbbrevOf(word, QStringLiteral("portable")), match);
}

// MatchOptionValue splits the option at its first colon and matches the part before it as an
// abbreviation of "lang"; on a match the option becomes everything after that colon, so a value
// may hold colons, and otherwise the option is left unchanged.
void TStringUtilsTest::matchOptionValue_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("match");
    QTest::addColumn<QString>("rest");
    QTest::newRow("full word") << "lang:de" << true << "de";
    QTest::newRow("abbreviation, upper case") << "LA:en" << true << "en";
    QTest::newRow("value with colon") << "l:C:\\x" << true << "C:\\x";
    QTest::newRow("empty value") << "lang:" << true << "";
    QTest::newRow("other word") << "list:de" << false << "list:de";
    QTest::newRow("no colon") << "lang" << false << "lang";
}

void TStringUtilsTest::matchOptionValue()
{
    QFETCH(QString, option);
    QFETCH(bool, match);
    QFETCH(QString, rest);
    QCOMPARE(MatchOptionValue(option, QStringLiteral("lang")), match);
    QCOMPARE(option, rest);
}

// TryFormat fills a printf-like pattern from a QVariantList: s, d, u, x and f with width, '-',
// precision, '*' and a %n: index; x prints capitals and integer precision zero-pads after the
// sign. A wrong type, a missing argument, an unknown conversion or a trailing % gives "Format
// error: " plus the pattern, while surplus arguments are ignored.
void TStringUtilsTest::tryFormat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("result");
    QTest::newRow("string") << "Remove application \"%s\" from panel?"
                            << QVariantList{QStringLiteral("Doom")}
                            << "Remove application \"Doom\" from panel?";
    QTest::newRow("unsigned") << "Page: %u" << QVariantList{3} << "Page: 3";
    QTest::newRow("percent") << "100%% %d" << QVariantList{7} << "100% 7";
    QTest::newRow("precision pads digits") << "%.3d|%.3d" << QVariantList{5, -5} << "005|-005";
    QTest::newRow("width and left alignment") << "[%4d][%-4d]" << QVariantList{7, 7}
                                              << "[   7][7   ]";
    QTest::newRow("hex") << "%x %.4x" << QVariantList{255, 10} << "FF 000A";
    QTest::newRow("string precision") << "%.2s" << QVariantList{QStringLiteral("abc")} << "ab";
    // Indexes count from zero: %1: takes "b" and %0: takes "a".
    QTest::newRow("index") << "%1:s %0:s" << QVariantList{QStringLiteral("a"), QStringLiteral("b")}
                           << "b a";
    // The first argument, 3, is the field width and the second, 1, the value printed.
    QTest::newRow("star width") << "%*d" << QVariantList{3, 1} << "  1";
    QTest::newRow("fixed") << "%.1f" << QVariantList{2.26} << "2.3";
    QTest::newRow("fixed default") << "%f" << QVariantList{1.5} << "1.50";
    // 2^40 = 1099511627776 does not fit in 32 bits, so the full 64-bit value has to come through.
    QTest::newRow("64-bit") << "%d" << QVariantList{QVariant::fromValue(qint64(1) << 40)}
                            << "1099511627776";
    QTest::newRow("extra arguments ignored") << "%s" << QVariantList{QStringLiteral("a"), 1}
                                             << "a";
    // Failures show the untouched pattern.
    QTest::newRow("number for %s") << "Invalid entry: \"%s\"" << QVariantList{5}
                                   << "Format error: Invalid entry: \"%s\"";
    QTest::newRow("text for %d") << "%d files" << QVariantList{QStringLiteral("x")}
                                 << "Format error: %d files";
    QTest::newRow("too few arguments") << "%s and %s" << QVariantList{QStringLiteral("a")}
                                       << "Format error: %s and %s";
    QTest::newRow("unknown type") << "%z" << QVariantList{1} << "Format error: %z";
    QTest::newRow("pattern ends in %") << "50%" << QVariantList{} << "Format error: 50%";
    QTest::newRow("no arguments needed") << "plain" << QVariantList{} << "plain";
}

void TStringUtilsTest::tryFormat()
{
    QFETCH(QString, pattern);
    QFETCH(QVariantList, args);
    QFETCH(QString, result);
    QCOMPARE(TryFormat(pattern, args), result);
}

// ZeroPaddedInt pads with zeros to at least digits digits and never cuts, so 1000 stays 1000; a
// minus sign goes before the padding and is not counted, so -5 gives -005.
void TStringUtilsTest::zeroPaddedInt_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("result");
    QTest::newRow("5/3") << qint64(5) << 3 << "005";
    QTest::newRow("999/3") << qint64(999) << 3 << "999";
    QTest::newRow("1000/3") << qint64(1000) << 3 << "1000";
    QTest::newRow("0/3") << qint64(0) << 3 << "000";
    QTest::newRow("850/3") << qint64(850) << 3 << "850";
    QTest::newRow("-5/3") << qint64(-5) << 3 << "-005";
}

void TStringUtilsTest::zeroPaddedInt()
{
    QFETCH(qint64, value);
    QFETCH(int, digits);
    QFETCH(QString, result);
    QCOMPARE(ZeroPaddedInt(value, digits), result);
}

// RemoveChars deletes every occurrence, so "&&" vanishes and two blanks stay between File and
// Edit; RemoveLeadChars and RemoveTrailChars strip the whole run at their end, and a text made
// only of that character becomes empty.
void TStringUtilsTest::removeChars()
{
    QCOMPARE(RemoveChars(QStringLiteral("&File && &Edit"), QLatin1Char('&')),
             QStringLiteral("File  Edit"));
    QCOMPARE(RemoveLeadChars(QStringLiteral("00120"), QLatin1Char('0')), QStringLiteral("120"));
    QCOMPARE(RemoveTrailChars(QStringLiteral("C:\\a\\\\"), QLatin1Char('\\')),
             QStringLiteral("C:\\a"));
    QCOMPARE(RemoveLeadChars(QStringLiteral("xxx"), QLatin1Char('x')), QString());
}

void TStringUtilsTest::changeCaseFollowsLocale()
{
    // ChangeCase follows the default QLocale, which is saved here and restored before any
    // comparison so a failing check cannot leave Turkish set for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Turkish has a dotted capital I: the locale's rule, not the plain one.
    const QString upper = ChangeCase(QStringLiteral("istanbul"), TTextChange::tcUpper);
    const QString lower = ChangeCase(QStringLiteral("DIR"), TTextChange::tcLower);
    QLocale::setDefault(QLocale::c());
    const QString plainUpper = ChangeCase(QStringLiteral("istanbul"), TTextChange::tcUpper);
    QLocale::setDefault(saved);
    QCOMPARE(upper, QStringLiteral("\u0130STANBUL"));
    QCOMPARE(lower, QStringLiteral("d\u0131r"));
    QCOMPARE(plainUpper, QStringLiteral("ISTANBUL"));
    QCOMPARE(ChangeCase(QStringLiteral("MiXeD"), TTextChange::tcNone), QStringLiteral("MiXeD"));
}

// ToDelimitedText joins items with ';' and quotes an item holding a blank, the delimiter or a
// control character such as tab or DEL, doubling inner quotes. An empty item stays bare among
// others, giving "a;;b", but a list of one empty item writes a pair of quotes, which keeps it
// apart from the empty list's empty text.
void TStringUtilsTest::toDelimitedText_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("text");
    QTest::newRow("default commands") << QStringList{"C:", "CD \\"} << "C:;\"CD \\\"";
    QTest::newRow("mixer lines") << QStringList{"SB 50:50", "FM 0:0"}
                                 << "\"SB 50:50\";\"FM 0:0\"";
    QTest::newRow("empty list") << QStringList{} << "";
    QTest::newRow("one empty item") << QStringList{""} << "\"\"";
    QTest::newRow("empty items among others") << QStringList{"a", "", "b"} << "a;;b";
    QTest::newRow("delimiter and quote") << QStringList{"a;b", "say \"x\""}
                                         << "\"a;b\";\"say \"\"x\"\"\"";
    QTest::newRow("control character") << QStringList{"a\tb", "c\x7f"} << "\"a\tb\";\"c\x7f\"";
}

void TStringUtilsTest::toDelimitedText()
{
    QFETCH(QStringList, items);
    QFETCH(QString, text);
    QCOMPARE(ToDelimitedText(items), text);
}

// FromDelimitedText splits at ';' and also at unquoted blanks, so lines stored without quotes fall
// apart into words, and it trims blanks around items. Empty or blank text gives no items, a pair
// of quotes gives one empty item and a trailing ';' a trailing empty one. Text after a closing
// quote starts a new item, and an unclosed quote takes the rest as one item without the quote,
// unlike ReadNxtQuotedStr.
void TStringUtilsTest::fromDelimitedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("default commands") << "C:;\"CD \\\"" << QStringList{"C:", "CD \\"};
    // Typed by hand without quotes: an unquoted blank ends an item.
    QTest::newRow("unquoted blank splits") << "CD \\GAMES" << QStringList{"CD", "\\GAMES"};
    QTest::newRow("stored mixer line without quotes") << "SB 50:50;FM 0:0"
                                                      << QStringList{"SB", "50:50", "FM", "0:0"};
    QTest::newRow("blanks around delimiter") << "  a ; b  " << QStringList{"a", "b"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("only blanks") << "   " << QStringList{};
    QTest::newRow("pair of quotes") << "\"\"" << QStringList{""};
    QTest::newRow("trailing delimiter") << "a;" << QStringList{"a", ""};
    QTest::newRow("text after closing quote") << "\"a\"b;c" << QStringList{"a", "b", "c"};
    QTest::newRow("missing closing quote") << "a;\"b;c" << QStringList{"a", "b;c"};
}

void TStringUtilsTest::fromDelimitedText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(FromDelimitedText(text), items);
}

// Whatever the items hold, reading back the written text must give the same list: outer blanks,
// quotes, delimiters, empty items at either end, NUL, CR LF and the no-break and ideographic
// spaces all survive, and one empty item stays apart from an empty list.
void TStringUtilsTest::delimitedRoundTrip_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::newRow("blanks, quotes, delimiters")
        << QStringList{"MOUNT C \"/home/u/dos games\"", " lead", "trail ", "a;b", "\"", ";"};
    QTest::newRow("empty items") << QStringList{"", "a", "", ""};
    QTest::newRow("two empty items") << QStringList{"", ""};
    QTest::newRow("one empty item") << QStringList{""};
    QTest::newRow("empty list") << QStringList{};
    QTest::newRow("quote pairs") << QStringList{"\"\"", "\"a\"\""};
    QTest::newRow("controls and wide blanks") << QStringList{QString(QChar(0)), "\r\n",
                                                             "a\u00a0b", "\u3000"};
}

void TStringUtilsTest::delimitedRoundTrip()
{
    QFETCH(QStringList, items);
    QCOMPARE(FromDelimitedText(ToDelimitedText(items)), items);
}

// Rows mix braced ids in any case and the null id with near misses: no braces, a moved or missing
// dash, a non-hex or full-width digit, a short or blank-holding text, empty text, and words of the
// same 38-character length as the braced form.
void TStringUtilsTest::uuidFromText_data()
{
    QTest::addColumn<QString>("text");
    const QString written = QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}");
    QTest::newRow("written") << written;
    QTest::newRow("capitals") << written.toUpper();
    QTest::newRow("mixed") << QStringLiteral("{0F8fad5b-D9cb-469F-a165-70867728950E}");
    QTest::newRow("null id") << QUuid().toString();
    QTest::newRow("no braces") << written.mid(1, 36);
    QTest::newRow("dash moved") << QStringLiteral("{0f8fad5bd-9cb-469f-a165-70867728950e}");
    QTest::newRow("dash missing") << QStringLiteral("{0f8fad5b-d9cb-469fa-165-70867728950e}");
    QTest::newRow("not hex") << QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950g}");
    QTest::newRow("not hex at a dash") << QStringLiteral("{0f8fad5b-d9cb-469f-a165-7086772895-e}");
    QTest::newRow("wide digit") << QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950\uFF11}");
    QTest::newRow("brace short") << written.left(37);
    QTest::newRow("blank inside") << QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950 }");
    QTest::newRow("empty") << QString();
    QTest::newRow("words") << QStringLiteral("not an id at all, but 38 characters!!!");
}

void TStringUtilsTest::uuidFromText()
{
    // The form written is read directly; every text must read as the library reads it.
    QFETCH(QString, text);
    // QUuid::fromString is the reference, so a row passes only when UuidFromText gives the same
    // id, or the same null id for text the library rejects.
    QCOMPARE(UuidFromText(text), QUuid::fromString(text));
}

// QTEST_GUILESS_MAIN runs every slot under a QCoreApplication; the .moc include supplies the
// meta-object code for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TStringUtilsTest)
#include "tst_stringutils.moc"
