#pragma once
// Text helpers: cutting delimited items, quoting for command lines, option matching,
// safe formatting.
#include <QCollator>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>

#include <cstring>
#include <optional>

enum class TTextChange { tcNone, tcLower, tcUpper };

// The same characters, compared inline eight bytes at a time: loading a catalogue compares
// hundreds of thousands of short texts, where a library call costs more than the comparison.
inline bool SameChars(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const char16_t* x = a.utf16();
    const char16_t* y = b.utf16();
    qsizetype left = a.size();
    for (; left >= 4; left -= 4, x += 4, y += 4) {
        quint64 wordX;
        quint64 wordY;
        std::memcpy(&wordX, x, 8);
        std::memcpy(&wordY, y, 8);
        if (wordX != wordY)
            return false;
    }
    for (; left > 0; --left) {
        if (*x++ != *y++)
            return false;
    }
    return true;
}

// The id a text holds, as QUuid::fromString reads it (null when it holds none). The form
// written, 36 hexadecimal digits and dashes in braces, is read here directly: QUuid::fromString
// takes three times as long, and a catalogue holds one id an entry.
QUuid UuidFromText(QStringView text);

// The text changed as the change says, following the user's locale.
QString ChangeCase(const QString& text, TTextChange change);

QString RemoveLeadChars(const QString& text, QChar ch);
QString RemoveTrailChars(const QString& text, QChar ch);
QString RemoveChars(const QString& text, QChar ch);

// Returns the text before the first delimiter (all of it when there is none) and removes that
// part and the delimiter from text.
QString ReadNxtStr(QString& text, QChar delimiter);
// Like ReadNxtStr, but an item that starts with the quote character is protected: delimiters
// inside quotes do not end it, and a doubled quote inside stands for one.
QString ReadNxtQuotedStr(QString& text, QChar delimiter, QChar quote);
// The next item as a whole number (decimal, "$" or "0x" hexadecimal, optional sign);
// default when the text is empty or the item is not a number. The item is removed either way.
qint64 ReadNxtInt(QString& text, QChar delimiter, qint64 defaultValue);

// Where "0x" may mark a hexadecimal number ("$" may always, after the blanks and the sign).
enum class TZeroXRule {
    zxAfterSign, // after the leading blanks and the sign, as Delphi's Val reads numbers
    zxAtStart,   // only as the text's first two characters, as INI files read numbers
};
// A whole number as Delphi's Val reads it: leading blanks, an optional sign, then decimal
// digits or "$"/"0x" and hexadecimal digits, nothing after them. bits is 32 or 64: a decimal
// number must fit the signed range of that width, a hexadecimal one may use all its bits and
// wraps as two's complement ($FFFFFFFF is -1 with 32 bits). None when the text is no number.
std::optional<qint64> ParseWholeNumber(QStringView text, int bits = 64,
                                       TZeroXRule zeroX = TZeroXRule::zxAfterSign);

// Empty stays empty; when the text contains any of chars (or chars is empty) it is enclosed in
// double quotes with inner double quotes doubled; otherwise unchanged.
QString QuoteIfNeeded(const QString& text, const QString& chars);
// The form in which file names go into command lines.
QString QuoteIfSpace(const QString& text);

// True when the lower-cased word equals the beginning of the (lower-case) keyword.
bool IsAbbrevOf(const QString& word, const QString& keyword);
// For an option "word:value" whose word abbreviates keyword: leaves only the value in option
// and returns true; otherwise false and option is untouched.
bool MatchOptionValue(QString& option, const QString& keyword);

// printf-like formatting with Delphi conventions (%s, %d, %u, %x, %f, %%, width and precision
// such as %.3d); on a mismatch between pattern and arguments the translated text
// "Format error: " followed by the pattern.
QString TryFormat(const QString& pattern, const QVariantList& args);
// The value with at least the given number of digits, padded with leading zeros.
QString ZeroPaddedInt(qint64 value, int digits);

// Delimited list form: items joined by ";", an item with a blank, a control character, ";"
// or a double quote enclosed in double quotes with inner double quotes doubled. A list of one
// empty item is two double quotes; an empty list is the empty string.
QString ToDelimitedText(const QStringList& items);
// Reads the delimited list form back; an unquoted blank also ends an item (the dialogs' rule).
QStringList FromDelimitedText(const QString& text);
// The same two rules with another delimiter and quote character (such as the comma-separated
// default lists of the list editor).
QString ToDelimitedText(const QStringList& items, QChar delimiter, QChar quote);
QStringList FromDelimitedText(const QString& text, QChar delimiter, QChar quote);

// The program and its arguments from a command line: blanks and tabs separate, double quotes
// group, and a doubled double quote inside quotes stands for one. No shell rules apply.
QStringList SplitCommandLine(const QString& commandLine);
// The command line SplitCommandLine reads back as these arguments.
QString JoinCommandLine(const QStringList& args);

// The order in which lists show names, the main window's list first: letter case ignored,
// numbers by their value ("Game 2" before "Game 10"), in the user's locale.
QCollator NameCollator();
