// Fuzz target for cutting delimited texts: ReadNxtQuotedStr (and its plain and numeric kin)
// must always make progress, FromDelimitedText must read anything, and the delimited list form
// must give back every list it writes.
//
// The round trip is exact for every list of strings: ToDelimitedText quotes each item holding a
// character up to the blank (all the characters the reading rule takes for blanks), a control
// character, ";" or a double quote; empty items between delimiters come back empty, a trailing
// empty item comes back through the delimiter at the very end, and the one-empty-item list is
// written as two double quotes. So the target checks every list, not a chosen subset.
#include "support/StringUtils.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void Fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "%s\ntext: %s\n", what, text.toUtf8().toHex(' ').constData());
    std::abort();
}

// Every call shortens the text or empties it: a caller looping until the text is empty ends.
void CheckQuotedProgress(QString text, QChar delimiter, QChar quote)
{
    while (!text.isEmpty()) {
        const QString before = text;
        ReadNxtQuotedStr(text, delimiter, quote);
        if (!text.isEmpty() && text.size() >= before.size())
            Fail("ReadNxtQuotedStr made no progress", before);
    }
}

void CheckPlainProgress(QString text, QChar delimiter)
{
    while (!text.isEmpty()) {
        const QString before = text;
        ReadNxtStr(text, delimiter);
        if (!text.isEmpty() && text.size() >= before.size())
            Fail("ReadNxtStr made no progress", before);
    }
}

void CheckIntProgress(QString text, QChar delimiter)
{
    while (!text.isEmpty()) {
        const QString before = text;
        ReadNxtInt(text, delimiter, 100);
        if (!text.isEmpty() && text.size() >= before.size())
            Fail("ReadNxtInt made no progress", before);
    }
}

void CheckRoundTrip(const QStringList& items)
{
    const QString text = ToDelimitedText(items);
    if (FromDelimitedText(text) != items)
        Fail("FromDelimitedText(ToDelimitedText(items)) differs from items", text);
}

void CheckText(const QString& text)
{
    // The program's own uses: the launcher (";") and the text editor lookup (blank).
    CheckQuotedProgress(text, QLatin1Char(';'), QLatin1Char('"'));
    CheckQuotedProgress(text, QLatin1Char(' '), QLatin1Char('"'));
    // Delimiter and quote taken from the text, equal ones included.
    if (text.size() >= 2) {
        CheckQuotedProgress(text.mid(2), text.at(0), text.at(1));
        CheckPlainProgress(text.mid(2), text.at(0));
    }
    CheckIntProgress(text, QLatin1Char(':'));

    // Whatever the reading gives is a list, and that list comes back whole.
    CheckRoundTrip(FromDelimitedText(text));

    // The formatter must reject or format any pattern, never crash. Widths go up to 100000, so
    // long patterns would only make slow runs.
    if (text.size() <= 256)
        (void)TryFormat(text, {42, QStringLiteral("text"), 2.5, qint64(-1)});
}

QStringList SplitItems(const QString& text, QChar separator)
{
    return text.split(separator, Qt::KeepEmptyParts);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     qsizetype(size));
    const QString utf8 = QString::fromUtf8(bytes);
    // UTF-16 code units as they come, lone surrogates included (copied: data may be unaligned).
    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    if (size >= 2)
        std::memcpy(utf16.data(), data, (size / 2) * 2);

    CheckText(utf8);
    CheckText(utf16);

    // Lists: the first byte separates the items of the rest.
    if (size > 0) {
        const QByteArray rest = bytes.mid(1);
        const QChar separator = QLatin1Char(char(data[0]));
        CheckRoundTrip(SplitItems(QString::fromUtf8(rest), separator));
        CheckRoundTrip(SplitItems(QString::fromLatin1(rest), separator));
        if (utf16.size() > 1)
            CheckRoundTrip(SplitItems(utf16.mid(1), utf16.at(0)));
        // One item holding everything, and the empty list.
        CheckRoundTrip(QStringList{utf8});
        CheckRoundTrip(QStringList{});
    }
    return 0;
}
