/*
 * Cuts, quotes, parses and formats text, mostly by scanning QString indices by hand. ReadNxtStr is
 * the basic cutter. ReadNxtQuotedStr and ReadNxtInt build on it, and ReadNxtInt hands each item to
 * ParseWholeNumber. The cutters take the text by reference and shorten it, so repeated calls walk
 * through a line item by item. TryFormat wraps a pattern interpreter that throws TFormatError on
 * any mismatch and turns that into a translated message; ZeroPaddedInt goes through it. The
 * delimited-text and command-line functions come as writer and reader pairs that undo each other's
 * quoting.
 */
#include "support/StringUtils.h"

#include <QCoreApplication>
#include <QLocale>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

QString ChangeCase(const QString& text, TTextChange change)
{
    switch (change) {
    case TTextChange::tcLower:
        return QLocale().toLower(text);
    case TTextChange::tcUpper:
        return QLocale().toUpper(text);
    case TTextChange::tcNone:
        break;
    }
    // Reached for tcNone and for any value outside the three enumerators, so the text comes back
    // unchanged.
    return text;
}

QString RemoveLeadChars(const QString& text, QChar ch)
{
    // Counts matching characters from the front: for "--a-" and '-', i stops at 2 and "a-"
    // remains; a text made only of ch gives an empty result.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == ch)
        ++i;
    return text.mid(i);
}

QString RemoveTrailChars(const QString& text, QChar ch)
{
    // Counts matching characters from the back: for "-a--" and '-', n stops at 2 and "-a" remains.
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == ch)
        --n;
    return text.left(n);
}

QString RemoveChars(const QString& text, QChar ch)
{
    QString result = text;
    result.remove(ch);
    return result;
}

QString ReadNxtStr(QString& text, QChar delimiter)
{
    const qsizetype p = text.indexOf(delimiter);
    // With no delimiter the whole rest is the item and text ends empty, which the callers' isEmpty
    // checks take as the end of the line.
    if (p < 0) {
        QString result = text;
        text.clear();
        return result;
    }
    QString result = text.left(p);
    // Removes the item and its delimiter together (p + 1 characters): for "ab;cd" with ';', p is
    // 2, "ab" is returned and "cd" stays.
    text.remove(0, p + 1);
    return result;
}

QString ReadNxtQuotedStr(QString& text, QChar delimiter, QChar quote)
{
    // The stripped text is written back, so an unquoted item also loses its leading blanks.
    text = RemoveLeadChars(text, QLatin1Char(' '));
    if (text.isEmpty())
        return {};
    if (text.at(0) != quote)
        return ReadNxtStr(text, delimiter);

    // Scan behind the opening quote; i ends on the delimiter or one past the end. The
    // description counts positions from 1, so its p is i + 1.
    bool inQuotes = true;
    // A quote toggles the state, so a doubled quote toggles twice and stays inside. Example: for
    // "a;b",c with delimiter ',' the ';' at 2 is inside quotes, the quote at 3 closes them, and
    // the loop stops with i = 4 on the comma.
    qsizetype i = 1;
    for (; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == quote)
            inQuotes = !inQuotes;
        else if (ch == delimiter && !inQuotes)
            break;
    }
    const qsizetype p = i + 1;

    QString result;
    // Only an item of at least three characters is unquoted; a shorter one, such as an empty pair
    // "" or a lone quote, gives an empty result. In the example above the item "a;b" gives a;b and
    // text becomes c.
    if (p > 3) {
        const QString item = RemoveTrailChars(text.left(i), QLatin1Char(' '));
        // Unquote: up to the closing quote, doubled quotes made single; the rest is dropped.
        bool closed = false;
        for (qsizetype k = 1; k < item.size(); ++k) {
            if (item.at(k) == quote) {
                if (k + 1 < item.size() && item.at(k + 1) == quote) {
                    result += quote;
                    ++k;
                    continue;
                }
                closed = true;
                break;
            }
            result += item.at(k);
        }
        // With no closing quote the item is returned as it stands, opening quote included: "abc
        // stays "abc.
        if (!closed)
            result = item;
    }
    text.remove(0, p); // past the end when there was no delimiter: everything
    return result;
}

std::optional<qint64> ParseWholeNumber(QStringView text, int bits, TZeroXRule zeroX)
{
    const qsizetype n = text.size();
    // Plain decimals of up to nine digits, as a catalogue holds nine for each entry, fit any
    // range of 32 bits or more: taken on the spot.
    if (n > 0 && n <= 9 && bits >= 32) {
        qint64 value = 0;
        qsizetype digits = 0;
        for (; digits < n && text[digits] >= u'0' && text[digits] <= u'9'; ++digits)
            value = value * 10 + (text[digits].unicode() - u'0');
        // Any non-digit (sign, blank, '$') sends the text to the full reading below, which starts
        // again from its first character. Nine digits reach at most 999999999, below the 32-bit
        // signed maximum.
        if (digits == n)
            return value;
    }
    qsizetype i = 0;
    int base = 10;
    bool negative = false;
    if (zeroX == TZeroXRule::zxAtStart && n >= 2 && text[0] == u'0'
        && (text[1] == u'x' || text[1] == u'X')) {
        // The INI rule: "0x" stands for "$" as the very first characters, nothing before it.
        base = 16;
        i = 2;
    } else {
        // Every text that does not begin with "0x" comes here, even under zxAtStart, so blanks, a
        // sign and '$' are still accepted.
        while (i < n && text[i] == u' ')
            ++i;
        if (i < n && (text[i] == u'-' || text[i] == u'+')) {
            negative = text[i] == u'-';
            ++i;
        }
        if (i < n && text[i] == u'$') {
            base = 16;
            ++i;
        } else if (zeroX == TZeroXRule::zxAfterSign && i + 1 < n && text[i] == u'0'
                   && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
            base = 16;
            i += 2;
        }
    }
    // Nothing left after the prefix: "", "-", "$" and "0x" all give none. Trailing blanks later
    // fail the digit test, so " 12 " is none as well.
    if (i >= n)
        return std::nullopt;

    // Decimal numbers must fit the signed range (one more for the negative end); hexadecimal
    // ones may use all the bits and are taken as two's complement, as Delphi does
    // ($FFFFFFFF is -1 as a 32-bit number).
    const bool wide = bits == 64;
    // Any bits other than 64 takes the 32-bit limits. Decimal 32-bit: 2147483647, or 2147483648
    // when negative; hexadecimal 32-bit: 0xFFFFFFFF.
    const quint64 limit = base == 16
                              ? (wide ? std::numeric_limits<quint64>::max() : 0xFFFFFFFFu)
                              : quint64(wide ? std::numeric_limits<qint64>::max()
                                             : std::numeric_limits<qint32>::max())
                                    + (negative ? 1 : 0);
    quint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // The test value * base + digit <= limit, rearranged so that nothing exceeds 64 bits. With
        // limit 2147483647 and value 214748364, digit 8 gives (2147483647 - 8) / 10 = 214748363 <
        // value, so "2147483648" is rejected; digit 7 passes.
        if (value > (limit - quint64(digit)) / quint64(base))
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
    }
    // Unsigned negation and the casts wrap as two's complement; all well defined in C++20.
    if (negative)
        value = quint64(0) - value;
    // The 32-bit result keeps the low 32 bits and sign-extends them: "$FFFFFFFF" gives -1, and
    // "-$1" also gives -1.
    return wide ? static_cast<qint64>(value) : qint64(qint32(quint32(value)));
}

namespace {

QString Quoted(const QString& text)
{
    QString result = text;
    // Inner double quotes are doubled, so SplitCommandLine and FromDelimitedText read them back as
    // single ones.
    result.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + result + QLatin1Char('"');
}

} // namespace

qint64 ReadNxtInt(QString& text, QChar delimiter, qint64 defaultValue)
{
    // Leading blanks are removed from text itself. An item that is not a number is still cut from
    // text by ReadNxtStr, and 64-bit reading with the after-sign "0x" rule applies.
    text = RemoveLeadChars(text, QLatin1Char(' '));
    if (text.isEmpty())
        return defaultValue;
    return ParseWholeNumber(ReadNxtStr(text, delimiter)).value_or(defaultValue);
}

QString QuoteIfNeeded(const QString& text, const QString& chars)
{
    if (text.isEmpty())
        return text;
    // An empty chars list means always quote; otherwise the scan stops at the first of chars found
    // in text.
    bool needed = chars.isEmpty();
    for (qsizetype i = 0; !needed && i < chars.size(); ++i)
        needed = text.contains(chars.at(i));
    return needed ? Quoted(text) : text;
}

QString QuoteIfSpace(const QString& text)
{
    return QuoteIfNeeded(text, QStringLiteral(" "));
}

bool IsAbbrevOf(const QString& word, const QString& keyword)
{
    // Only the word is lower-cased, so the keyword must already be lower-case to match. An empty
    // word matches every keyword, and a word longer than the keyword never matches.
    return word.toLower() == keyword.left(word.size());
}

bool MatchOptionValue(QString& option, const QString& keyword)
{
    // Only the first colon splits, so the value may hold colons: "sort:a:b" with keyword "sorting"
    // leaves "a:b".
    const qsizetype colon = option.indexOf(QLatin1Char(':'));
    if (colon < 0 || !IsAbbrevOf(option.left(colon), keyword))
        return false;
    option.remove(0, colon + 1);
    return true;
}

namespace {

// Thrown for every mismatch between pattern and arguments; only TryFormat catches it.
struct TFormatError {};

bool IsIntegerArg(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

bool IsUnsignedArg(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsFloatArg(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool IsStringArg(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar
        || v.typeId() == QMetaType::QByteArray;
}

// The argument's 64 bits, as Delphi sees an Int64 (unsigned values keep their bit pattern).
quint64 IntegerBits(const QVariant& v)
{
    // Signed values are sign-extended, so -1 becomes all 64 bits set: %u of -1 prints
    // 18446744073709551615.
    return IsUnsignedArg(v) ? v.toULongLong() : quint64(v.toLongLong());
}

// The digits of a magnitude, left-padded with zeros to at least minDigits.
QString Digits(quint64 magnitude, int base, int minDigits)
{
    // Upper case only matters for hexadecimal letters. The zeros count digits only; a minus sign
    // is added by the caller in front, so %.3d of -5 gives "-005".
    QString digits = QString::number(magnitude, base).toUpper();
    if (minDigits > digits.size())
        digits.prepend(QString(minDigits - digits.size(), QLatin1Char('0')));
    return digits;
}

// Delphi's %e: one digit, the fraction, "E", the sign and at least three exponent digits.
QString Scientific(double value, int precision)
{
    // Infinities and NaN are written as QString::number writes them, without the locale's
    // separator.
    if (!std::isfinite(value))
        return QString::number(value);
    // precision counts significant digits, clamped to 1..18; 'E' takes the digits after the point,
    // hence digits - 1.
    const int digits = qBound(1, precision, 18);
    QString s = QString::number(value, 'E', digits - 1);
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    if (e < 0)
        return s;
    QString mantissa = s.left(e);
    QString exponent = s.mid(e + 1);
    QChar sign = QLatin1Char('+');
    if (exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+'))) {
        sign = exponent.at(0);
        exponent.remove(0, 1);
    }
    // Example: 1234.5 at precision 15 comes as "1.23450000000000E+03"; the sign is split off and
    // "03" widened, giving "1.23450000000000E+003".
    while (exponent.size() < 3)
        exponent.prepend(QLatin1Char('0'));
    mantissa.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return mantissa + QLatin1Char('E') + sign + exponent;
}

QString FormatOne(QChar type, const QVariant& arg, int precision)
{
    // Type letters are case-insensitive, so %D and %d are the same.
    const char16_t t = type.toLower().unicode();
    // The default locale without group separators: %f and %g differ from %n only in leaving out
    // the grouping.
    QLocale plain;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (t) {
    case u'd': {
        if (!IsIntegerArg(arg))
            throw TFormatError();
        const quint64 bits = IntegerBits(arg);
        const bool negative = !IsUnsignedArg(arg) && qint64(bits) < 0;
        // Unsigned negation gives the magnitude even for the smallest 64-bit value, which prints
        // as -9223372036854775808.
        const quint64 magnitude = negative ? quint64(0) - bits : bits;
        return (negative ? QStringLiteral("-") : QString()) + Digits(magnitude, 10, precision);
    }
    case u'u':
        if (!IsIntegerArg(arg))
            throw TFormatError();
        return Digits(IntegerBits(arg), 10, precision);
    case u'x':
        if (!IsIntegerArg(arg))
            throw TFormatError();
        return Digits(IntegerBits(arg), 16, precision);
    case u'p':
        if (!IsIntegerArg(arg))
            throw TFormatError();
        // %p ignores the precision and pads to twice the pointer size, 16 hexadecimal digits with
        // 8-byte pointers.
        return Digits(IntegerBits(arg), 16, int(sizeof(void*) * 2));
    case u's': {
        if (!IsStringArg(arg))
            throw TFormatError();
        const QString s = arg.typeId() == QMetaType::QByteArray
                              ? QString::fromUtf8(arg.toByteArray())
                              : arg.toString();
        // The precision cuts strings: %.3s of "abcdef" gives "abc".
        return precision >= 0 ? s.left(precision) : s;
    }
    case u'f':
    case u'e':
    case u'g':
    case u'n':
    case u'm': {
        // Whole numbers are taken as well: C++ callers pass them where Delphi had a Double.
        if (!IsFloatArg(arg) && !IsIntegerArg(arg))
            throw TFormatError();
        const double value = arg.toDouble();
        // Without a precision, f, n and m show 2 decimals, and e and g 15 digits.
        if (t == u'f')
            return plain.toString(value, 'f', precision >= 0 ? qMin(precision, 18) : 2);
        if (t == u'e')
            return Scientific(value, precision >= 0 ? precision : 15);
        if (t == u'g')
            return plain.toString(value, 'g', precision >= 0 ? qBound(1, precision, 18) : 15);
        if (t == u'n')
            return QLocale().toString(value, 'f', precision >= 0 ? qMin(precision, 18) : 2);
        // An empty symbol lets Qt use the locale's own currency symbol.
        return QLocale().toCurrencyString(value, QString(),
                                          precision >= 0 ? qMin(precision, 18) : 2);
    }
    default:
        throw TFormatError();
    }
}

// Delphi's Format: "%" [index ":"] ["-"] [width] ["." precision] type, "*" taking a number from
// the arguments; "%%" is a percent sign. Throws TFormatError on any mismatch.
QString DelphiFormat(const QString& pattern, const QVariantList& args)
{
    QString out;
    qsizetype argIndex = 0;
    const qsizetype n = pattern.size();
    // Arguments are taken in order; an index written as "%n:" moves argIndex, and later specs go
    // on from there.
    auto nextArg = [&]() -> const QVariant& {
        if (argIndex >= args.size())
            throw TFormatError();
        return args.at(argIndex++);
    };
    // A number written in the pattern, or "*" for one taken from the arguments; -1 when none.
    auto readNumber = [&](qsizetype& i) -> int {
        if (i < n && pattern.at(i) == QLatin1Char('*')) {
            ++i;
            const QVariant& v = nextArg();
            if (!IsIntegerArg(v))
                throw TFormatError();
            // Values from "*" are clamped to -1..100000, so a negative width counts as none.
            return int(qBound(qint64(-1), v.toLongLong(), qint64(100000)));
        }
        if (i >= n || pattern.at(i).unicode() < u'0' || pattern.at(i).unicode() > u'9')
            return -1;
        qint64 value = 0;
        while (i < n && pattern.at(i).unicode() >= u'0' && pattern.at(i).unicode() <= u'9') {
            // The cap keeps long digit runs from overflowing int.
            value = qMin<qint64>(value * 10 + (pattern.at(i).unicode() - u'0'), 100000);
            ++i;
        }
        return int(value);
    };

    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = pattern.at(i);
        if (ch != QLatin1Char('%')) {
            out += ch;
            continue;
        }
        ++i;
        if (i >= n)
            throw TFormatError();
        if (pattern.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        int number = readNumber(i);
        // A number followed by ':' is an argument index, not a width: "%1:s" formats the second
        // argument, and a following "%s" takes the third. An index written as "%:s" means 0.
        if (i < n && pattern.at(i) == QLatin1Char(':')) {
            if (number < 0)
                number = 0;
            argIndex = number;
            ++i;
            number = -1;
        }
        bool leftAlign = false;
        // '-' is only accepted before any number, so "%5-d" reads width 5 and then fails on '-' as
        // the type.
        if (number < 0 && i < n && pattern.at(i) == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        const int width = number >= 0 ? number : readNumber(i);
        int precision = -1;
        if (i < n && pattern.at(i) == QLatin1Char('.')) {
            ++i;
            precision = readNumber(i);
            // A '.' must be followed by digits or "*": "%.d" throws.
            if (precision < 0)
                throw TFormatError();
        }
        // A pattern that ends inside a spec, such as "%5", throws.
        if (i >= n)
            throw TFormatError();
        QString item = FormatOne(pattern.at(i), nextArg(), precision);
        // The width pads with spaces and never cuts: "%3d" of 12345 stays "12345".
        if (width > item.size()) {
            const QString pad(width - item.size(), QLatin1Char(' '));
            item = leftAlign ? item + pad : pad + item;
        }
        out += item;
    }
    return out;
}

} // namespace

QString TryFormat(const QString& pattern, const QVariantList& args)
{
    // Unused extra arguments are no error. On a throw the partly built output is discarded.
    try {
        return DelphiFormat(pattern, args);
    } catch (const TFormatError&) {
        return QCoreApplication::translate("StringUtils", "Format error: ") + pattern;
    }
}

QString ZeroPaddedInt(qint64 value, int digits)
{
    // Negative digit counts become 0. Example: (-7, 3) builds "%.3d" and gives "-007".
    return TryFormat(QStringLiteral("%.") + QString::number(qMax(digits, 0)) + QLatin1Char('d'),
                     {QVariant::fromValue(value)});
}

namespace {

// The blank of the dialogs' reading rule: an unquoted one ends an item. Everything up to the
// space counts, as with Delphi's DelimitedText.
bool IsDelimBlank(QChar ch)
{
    // Every code unit up to and including the space counts, so tabs, line breaks and other control
    // codes also end an item.
    return ch.unicode() <= u' ';
}

} // namespace

QString ToDelimitedText(const QStringList& items)
{
    return ToDelimitedText(items, QLatin1Char(';'), QLatin1Char('"'));
}

QString ToDelimitedText(const QStringList& items, QChar delimiter, QChar quote)
{
    const QString quoteText(quote);
    const QString doubledQuote = quoteText + quoteText;
    // A single empty item becomes two quotes so it does not read back as an empty list; an empty
    // list joins to the empty string.
    if (items.size() == 1 && items.at(0).isEmpty())
        return doubledQuote;
    QStringList parts;
    parts.reserve(items.size());
    for (const QString& item : items) {
        bool needsQuotes = false;
        for (const QChar ch : item) {
            // isSpace also catches non-ASCII blanks, which IsDelimBlank misses.
            if (IsDelimBlank(ch) || ch.category() == QChar::Other_Control || ch.isSpace()
                || ch == delimiter || ch == quote) {
                needsQuotes = true;
                break;
            }
        }
        if (needsQuotes) {
            QString inner = item;
            inner.replace(quoteText, doubledQuote);
            parts.append(quoteText + inner + quoteText);
        } else {
            parts.append(item);
        }
    }
    return parts.join(delimiter);
}

QStringList FromDelimitedText(const QString& text)
{
    return FromDelimitedText(text, QLatin1Char(';'), QLatin1Char('"'));
}

QStringList FromDelimitedText(const QString& text, QChar delimiter, QChar quote)
{
    // Delphi's TStrings.DelimitedText reading.
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Leading blanks are skipped, and empty text gives an empty list.
    while (i < n && IsDelimBlank(text.at(i)))
        ++i;
    while (i < n) {
        QString item;
        if (text.at(i) == quote) {
            // A quoted item ends at its closing quote; a doubled quote stands for one. Without a
            // closing quote it takes the rest of the text.
            for (++i; i < n; ++i) {
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        item += quote;
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i);
            }
        } else {
            const qsizetype start = i;
            // An unquoted item ends at a blank as well as at the delimiter: "a b;c" reads as "a",
            // "b", "c".
            while (i < n && !IsDelimBlank(text.at(i)) && text.at(i) != delimiter)
                ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        while (i < n && IsDelimBlank(text.at(i)))
            ++i;
        // One delimiter is consumed together with the blanks after it. A second delimiter then
        // starts an empty unquoted item, so "a;;b" gives "a", "", "b". Only a delimiter that is
        // the very last character adds an empty last item; "a; " gives just "a".
        if (i < n && text.at(i) == delimiter) {
            if (i + 1 == n) // a delimiter at the very end leaves an empty last item
                items.append(QString());
            do
                ++i;
            while (i < n && IsDelimBlank(text.at(i)));
        }
    }
    return items;
}

QStringList SplitCommandLine(const QString& commandLine)
{
    QStringList args;
    QString current;
    bool inArg = false; // also true for an empty argument written as ""
    bool inQuotes = false;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar ch = commandLine.at(i);
        // Inside quotes, blanks and tabs are kept; a single quote closes the quotes but not the
        // argument, so x"y z" gives xy z.
        if (inQuotes) {
            if (ch != QLatin1Char('"'))
                current += ch;
            else if (i + 1 < commandLine.size() && commandLine.at(i + 1) == QLatin1Char('"'))
                current += commandLine.at(++i);
            else
                inQuotes = false;
        } else if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t')) {
            if (inArg)
                args << current;
            current.clear();
            inArg = false;
        } else {
            // Outside quotes a pair "" opens and closes at once, which leaves an empty argument
            // because inArg is set.
            if (ch == QLatin1Char('"'))
                inQuotes = true;
            else
                current += ch;
            inArg = true;
        }
    }
    if (inArg)
        args << current;
    return args;
}

QString JoinCommandLine(const QStringList& args)
{
    QStringList parts;
    for (const QString& arg : args) {
        // Empty arguments are quoted so they survive as "". Quotes are doubled under
        // SplitCommandLine's rule: say "hi" is written as "say ""hi""".
        if (arg.isEmpty() || arg.contains(QLatin1Char(' ')) || arg.contains(QLatin1Char('\t'))
            || arg.contains(QLatin1Char('"'))) {
            QString quoted = arg;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parts += QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            parts += arg;
        }
    }
    return parts.join(QLatin1Char(' '));
}

namespace {

// The value of each ASCII hexadecimal digit, NotHex for any other character: a table rather
// than comparisons, as the digits of ids come in no order a processor could guess.
constexpr quint8 NotHex = 0x10;
// Built at compile time. NotHex is 0x10, a bit that no digit value 0..15 has, so one test of the
// OR of all values finds any bad character.
constexpr std::array<quint8, 128> HexValues = [] {
    std::array<quint8, 128> values{};
    values.fill(NotHex);
    for (int i = 0; i < 10; ++i)
        values[size_t('0' + i)] = quint8(i);
    for (int i = 0; i < 6; ++i) {
        values[size_t('a' + i)] = quint8(10 + i);
        values[size_t('A' + i)] = quint8(10 + i);
    }
    return values;
}();

inline unsigned HexValue(QChar ch)
{
    // Code units beyond the table's 128 entries get NotHex without indexing.
    return ch.unicode() < HexValues.size() ? HexValues[ch.unicode()] : NotHex;
}

} // namespace

QUuid UuidFromText(QStringView text)
{
    // {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}: where the 16 bytes' first digits are.
    constexpr qsizetype ByteAt[16] = {1, 3, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 29, 31, 33, 35};
    // Any other form, such as missing braces or another length, goes to QUuid::fromString.
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-'
        || text[14] != u'-' || text[19] != u'-' || text[24] != u'-')
        return QUuid::fromString(text);
    uchar bytes[16];
    unsigned notHex = 0;
    for (int i = 0; i < 16; ++i) {
        const unsigned high = HexValue(text[ByteAt[i]]);
        const unsigned low = HexValue(text[ByteAt[i] + 1]);
        notHex |= high | low;
        // A byte built from a bad digit is wrong, but it is discarded by the test below.
        bytes[i] = uchar(high << 4 | low);
    }
    if (notHex & NotHex)
        return QUuid::fromString(text);
    // fromRfc4122 takes the bytes in the order the digits are written, so text order maps directly
    // onto the id.
    return QUuid::fromRfc4122(QByteArrayView(bytes, sizeof bytes));
}

QCollator NameCollator()
{
    QCollator collator;
    // The C locale compares code points only, ignoring the options below.
    if (QLocale().language() == QLocale::C)
        collator.setLocale(QLocale(QLocale::English));
    // Together with numeric mode below, "game 2" sorts before "Game 10".
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}
