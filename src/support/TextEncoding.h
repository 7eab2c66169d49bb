#pragma once
// 8-bit text: the user's ANSI code page, DOS and Windows code pages through ICU, and the
// reading rule for text files with or without a byte-order mark.
#include <QByteArray>
#include <QLocale>
#include <QString>

// The byte-order mark a text began with.
enum class TTextMark { tmNone, tmUtf8, tmUtf16LE, tmUtf16BE };

// The Windows ANSI code page of the user's language (1252 when the language has no own page).
int AnsiCodePage();
int AnsiCodePageForLocale(const QLocale& locale);

// True when the code page can be converted here.
bool IsCodePageAvailable(int codePage);
// The bytes in the code page as text; empty when the page is not available.
QString DecodeCodePage(const QByteArray& data, int codePage);
// Decoding for readers that must know when the bytes are refused: 1200 and 1201 are UTF-16
// little- and big-endian (a cut last byte is dropped), 65001 is strict UTF-8, every other
// number a page ICU converts, where bytes the page leaves undefined become replacement
// characters. False, with an empty text, when the page cannot be converted here or the bytes
// are not valid UTF-8 for 65001.
bool TryDecodeCodePage(const QByteArray& data, int codePage, QString& text);
// The text in the code page, "?" for characters the page lacks; empty when the page is not
// available.
QByteArray EncodeCodePage(const QString& text, int codePage);

// The characters an encoding could not hold: how many there were, and the first few different
// ones (at most SampleSize).
struct TEncodeLoss {
    static constexpr int SampleSize = 5;
    qsizetype Count = 0;
    QString Sample;
};
// EncodeCodePage that also tells which characters became "?" (lone surrogates count too).
QByteArray EncodeCodePage(const QString& text, int codePage, TEncodeLoss& loss);

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF, no cut sequence.
bool IsValidUtf8(const QByteArray& data);
// Text without a mark: UTF-8 when the bytes are valid UTF-8, else the ANSI code page
// (Latin-1 when even that cannot be converted).
QString Decode8Bit(const QByteArray& data);
QString Decode8Bit(const QByteArray& data, int ansiCodePage);

// A text file's bytes: EF BB BF is UTF-8, FF FE UTF-16LE, FE FF UTF-16BE, anything else
// Decode8Bit. The mark is not part of the text. A cut last UTF-16 byte is dropped.
QString DecodeTextWithBom(const QByteArray& data, TTextMark* mark = nullptr);
