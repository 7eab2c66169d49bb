/*
 * Converts between bytes and text in pages numbered as Windows numbers them, using ICU converters
 * for most pages and hand-written code for UTF-16 and the UTF-8 check. ConverterName turns a page
 * number into an ICU name and OpenConverter opens it. Decoding uses a 256-entry table for one-byte
 * pages and RunConversion otherwise; encoding always uses RunConversion, with an optional callback
 * that counts characters the page cannot hold. Both directions use the offsets RunConversion
 * records to put back control codes that ICU's IBM tables move. Decode8Bit and DecodeTextWithBom
 * choose an encoding for unlabelled text.
 */
#include "TextEncoding.h"

#include <QtEndian>

#include <memory>
#include <unicode/ucnv.h>
#include <vector>

namespace {

struct TAnsiPage {
    // Each code is two letters followed by one blank; the lookup below reads them in steps of
    // three.
    const char* Languages; // ISO 639 codes, blank-separated
    int CodePage;
};

// Chinese is decided by territory below.
const TAnsiPage AnsiPages[] = {
    {"cs hu pl hr sk sl ro sq bs", 1250},
    {"ru bg uk be sr mk kk", 1251},
    {"el", 1253},
    {"tr az", 1254},
    {"he", 1255},
    {"ar fa ur", 1256},
    {"et lv lt", 1257},
    {"vi", 1258},
    {"th", 874},
    {"ja", 932},
    {"ko", 949},
};

// Lets the unique_ptr close the converter on every return path.
struct TConverterCloser {
    void operator()(UConverter* cnv) const { ucnv_close(cnv); }
};
using TConverter = std::unique_ptr<UConverter, TConverterCloser>;

QByteArray ConverterName(int codePage)
{
    switch (codePage) {
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
        return "windows-" + QByteArray::number(codePage);
    case 708:
        return "ISO-8859-6";
    // ICU's "ibm-1200" is big-endian; Windows' 1200 is little-endian.
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 10000:
        return "macintosh";
    case 10006:
        return "x-mac-greek";
    case 10007:
        return "x-mac-cyrillic";
    case 10029:
        return "x-mac-centraleurroman";
    case 10081:
        return "x-mac-turkish";
    case 20127:
        return "US-ASCII";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 38598:
        return "ISO-8859-8-I";
    case 50220:
        return "ISO-2022-JP";
    case 50225:
        return "ISO-2022-KR";
    case 51932:
        return "EUC-JP";
    case 51936:
        return "EUC-CN";
    case 51949:
        return "EUC-KR";
    case 52936:
        return "HZ-GB-2312";
    case 54936:
        return "GB18030";
    case 65000:
        return "UTF-7";
    case 65001:
        return "UTF-8";
    default:
        break;
    }
    // Example: 1251 becomes "windows-1251".
    if (codePage >= 1250 && codePage <= 1258)
        return "windows-" + QByteArray::number(codePage);
    // Example: 28595 becomes "ISO-8859-5", and 28605 becomes "ISO-8859-15".
    if ((codePage >= 28591 && codePage <= 28599) || codePage == 28603 || codePage == 28605)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    // Windows numbers its EBCDIC country pages 20000 above IBM's.
    static const int EbcdicPages[] = {20273, 20277, 20278, 20280, 20284, 20285, 20290, 20297,
                                      20420, 20423, 20424, 20833, 20838, 20871, 20880, 20905,
                                      20924, 21025};
    // Example: 20273 becomes "ibm-273". Any number not matched so far becomes "ibm-" plus the
    // number, and ICU decides whether it opens.
    for (int page : EbcdicPages) {
        if (page == codePage)
            return "ibm-" + QByteArray::number(codePage - 20000);
    }
    // The OEM pages carry IBM's numbers.
    return "ibm-" + QByteArray::number(codePage);
}

TConverter OpenConverter(int codePage)
{
    // Zero and negative pages give a null converter without asking ICU.
    if (codePage <= 0)
        return {};
    UErrorCode err = U_ZERO_ERROR;
    TConverter cnv(ucnv_open(ConverterName(codePage).constData(), &err));
    // Only failures count; ICU warnings such as a fallback still give a converter.
    if (U_FAILURE(err))
        return {};
    return cnv;
}

// ICU's IBM tables rotate the three control codes 1A, 1C and 7F (1A gives U+001C, and so on);
// DOS and Windows keep them as they are, and a DOS text's end mark 1A must stay 1A.
bool IsRotatedControl(char16_t ch)
{
    return ch == 0x1A || ch == 0x1C || ch == 0x7F;
}

// Matches both ucnv_toUnicode and ucnv_fromUnicode, so RunConversion serves both directions.
template <typename TIn, typename TOut>
using TConvertStep = void (*)(UConverter*, TOut**, const TOut*, const TIn**, const TIn*,
                              int32_t*, UBool, UErrorCode*);

// Runs a whole ICU conversion, growing the output as needed; each output unit gets the index
// of the input unit it came from (-1 when unknown).
template <typename TIn, typename TOut>
bool RunConversion(UConverter* cnv, const TIn* input, qsizetype inputSize,
                   std::vector<TOut>& output, std::vector<int32_t>& offsets,
                   TConvertStep<TIn, TOut> step)
{
    // Starts at the input size plus 16 units and doubles on each overflow.
    output.resize(size_t(inputSize) + 16);
    offsets.resize(output.size());
    const TIn* src = input;
    const TIn* const srcEnd = input + inputSize;
    size_t used = 0;
    for (;;) {
        TOut* target = output.data() + used;
        // Offsets are added to this base, so recorded positions index the whole input rather than
        // the part left for this call.
        const qsizetype base = src - input;
        UErrorCode err = U_ZERO_ERROR;
        // Flush is always set; after an overflow the loop resumes at used, with src already
        // advanced by ICU.
        step(cnv, &target, output.data() + output.size(), &src, srcEnd, offsets.data() + used,
             true, &err);
        const size_t produced = size_t(target - (output.data() + used));
        for (size_t i = used; i < used + produced; ++i) {
            if (offsets[i] >= 0)
                offsets[i] += int32_t(base);
        }
        used += produced;
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            output.resize(output.size() * 2);
            offsets.resize(output.size());
            continue;
        }
        // Any other error returns false and leaves output partly filled.
        if (U_FAILURE(err))
            return false;
        break;
    }
    output.resize(used);
    offsets.resize(used);
    return true;
}

QString DecodeUtf16(const char* data, qsizetype size, bool bigEndian)
{
    // A cut last byte is dropped; lone surrogates are kept as they are.
    const qsizetype units = size / 2;
    QString text(units, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < units; ++i) {
        const char* p = data + 2 * i;
        out[i] = QChar(bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p));
    }
    return text;
}

// For a page of one byte per character: the character of every byte, as the converter gives
// it byte by byte (substitutes included) with the control codes kept. False for other pages.
bool SingleByteTable(UConverter* cnv, char16_t (&table)[256])
{
    // Only pages whose largest character takes one byte get a table.
    if (ucnv_getMaxCharSize(cnv) != 1)
        return false;
    for (int byte = 0; byte < 256; ++byte) {
        // Reset before each byte, so no state carries over from the previous one.
        ucnv_resetToUnicode(cnv);
        const char in = char(byte);
        const char* src = &in;
        UChar out[4];
        UChar* target = out;
        UErrorCode err = U_ZERO_ERROR;
        ucnv_toUnicode(cnv, &target, out + 4, &src, src + 1, nullptr, true, &err);
        // A byte that gives no unit or more than one unit rejects the table, and decoding falls
        // back to the full conversion.
        if (U_FAILURE(err) || target - out != 1)
            return false;
        const char16_t unit = out[0];
        // The code is kept only when both the produced unit and the byte are among the three: byte
        // 1A that gives U+001C is stored as U+001A.
        table[byte] = IsRotatedControl(unit) && IsRotatedControl(char16_t(byte)) ? char16_t(byte)
                                                                                : unit;
    }
    ucnv_resetToUnicode(cnv);
    return true;
}

// The ICU part of decoding; false when the page is not available or ICU gives up.
bool DecodeWithConverter(const QByteArray& data, int codePage, QString& text)
{
    text.clear();
    TConverter cnv = OpenConverter(codePage);
    if (!cnv)
        return false;
    if (data.isEmpty())
        return true;
    // The DOS and Windows pages have one byte per character: a table decodes a large text
    // many times faster than a conversion that tracks where each character came from.
    char16_t table[256];
    if (SingleByteTable(cnv.get(), table)) {
        text = QString(data.size(), Qt::Uninitialized);
        auto* out = reinterpret_cast<char16_t*>(text.data());
        const auto* in = reinterpret_cast<const uchar*>(data.constData());
        for (qsizetype i = 0, n = data.size(); i < n; ++i)
            out[i] = table[in[i]];
        return true;
    }
    std::vector<UChar> units;
    std::vector<int32_t> offsets;
    if (!RunConversion<char, UChar>(cnv.get(), data.constData(), data.size(), units, offsets,
                                    ucnv_toUnicode))
        return false;
    for (size_t i = 0; i < units.size(); ++i) {
        const int32_t from = offsets[i];
        // Units with an unknown source (-1) or outside the three codes stay as ICU gave them.
        if (from < 0 || !IsRotatedControl(units[i]))
            continue;
        // from indexes data, because RunConversion rebased the offsets.
        const auto byte = char16_t(uchar(data.at(from)));
        if (IsRotatedControl(byte))
            units[i] = byte;
    }
    text = QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
    return true;
}

} // namespace

int AnsiCodePageForLocale(const QLocale& locale)
{
    const QString code = QLocale::languageToCode(locale.language());
    if (code == QLatin1String("zh")) {
        switch (locale.territory()) {
        // Chinese gets 950 for these territories, elsewhere 950 only with the traditional script,
        // else 936.
        case QLocale::Taiwan:
        case QLocale::HongKong:
        case QLocale::Macao:
            return 950;
        default:
            return locale.script() == QLocale::TraditionalChineseScript ? 950 : 936;
        }
    }
    // Codes that are not two letters skip the table and get 1252.
    if (code.size() == 2) {
        for (const TAnsiPage& page : AnsiPages) {
            const QLatin1String languages(page.Languages);
            // i + 1 < size ensures two letters remain; "cs hu" is read at 0 and 3.
            for (qsizetype i = 0; i + 1 < languages.size(); i += 3) {
                if (languages.sliced(i, 2) == code)
                    return page.CodePage;
            }
        }
    }
    // English and every language not listed fall back to 1252.
    return 1252;
}

int AnsiCodePage()
{
    return AnsiCodePageForLocale(QLocale::system());
}

bool IsCodePageAvailable(int codePage)
{
    // Opens and closes a converter on each call.
    return OpenConverter(codePage) != nullptr;
}

QString DecodeCodePage(const QByteArray& data, int codePage)
{
    if (codePage == 1200 || codePage == 1201)
        return DecodeUtf16(data.constData(), data.size(), codePage == 1201);
    QString text;
    // An unavailable page gives empty text, the same as empty data; TryDecodeCodePage tells the
    // two apart.
    DecodeWithConverter(data, codePage, text);
    return text;
}

bool TryDecodeCodePage(const QByteArray& data, int codePage, QString& text)
{
    text.clear();
    switch (codePage) {
    case 1200:
    case 1201:
        text = DecodeUtf16(data.constData(), data.size(), codePage == 1201);
        // UTF-16 always succeeds; an odd last byte is dropped.
        return true;
    case 65001:
        // Windows' UTF-8 decoder is the strict one: bad bytes reject the whole text.
        if (!IsValidUtf8(data))
            return false;
        text = QString::fromUtf8(data);
        return true;
    default:
        // ICU puts substitutes in for bad bytes, so this fails only when the page does not open or
        // the conversion reports an error.
        return DecodeWithConverter(data, codePage, text);
    }
}

namespace {

// Notes every character the converter cannot hold, then lets ICU put its substitute in.
void U_CALLCONV NoteLoss(const void* context, UConverterFromUnicodeArgs* args,
                         const UChar* codeUnits, int32_t length, UChar32 codePoint,
                         UConverterCallbackReason reason, UErrorCode* err)
{
    // Calls for other reasons, such as reset or close, go straight to the substitute callback.
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR) {
        auto* loss = static_cast<TEncodeLoss*>(const_cast<void*>(context));
        ++loss->Count;
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1);
        // Sample holds distinct characters, at most SampleSize code points; toUcs4 counts a
        // surrogate pair once.
        if (!loss->Sample.contains(ch) && loss->Sample.toUcs4().size() < TEncodeLoss::SampleSize)
            loss->Sample += ch;
    }
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, err);
}

QByteArray Encode(const QString& text, int codePage, TEncodeLoss* loss)
{
    TConverter cnv = OpenConverter(codePage);
    // An unavailable page and empty text both give empty bytes.
    if (!cnv || text.isEmpty())
        return {};
    UErrorCode err = U_ZERO_ERROR;
    // Pages whose units are wider than one byte refuse a one-byte "?"; they need no
    // substitute for Unicode text anyway.
    ucnv_setSubstChars(cnv.get(), "?", 1, &err);
    if (loss) {
        // The result of setting the substitute is not checked, because err is reset here.
        err = U_ZERO_ERROR;
        ucnv_setFromUCallBack(cnv.get(), NoteLoss, loss, nullptr, nullptr, &err);
        if (U_FAILURE(err))
            return {};
    }
    std::vector<char> bytes;
    std::vector<int32_t> offsets;
    const auto* units = reinterpret_cast<const UChar*>(text.constData());
    if (!RunConversion<UChar, char>(cnv.get(), units, text.size(), bytes, offsets,
                                    ucnv_fromUnicode))
        return {};
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int32_t from = offsets[i];
        // The reverse of the decoding repair: an output byte among the three codes whose source
        // unit is also among them is written as the unit's own value.
        if (from < 0 || !IsRotatedControl(char16_t(uchar(bytes[i]))))
            continue;
        if (IsRotatedControl(units[from]))
            bytes[i] = char(units[from]);
    }
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

QByteArray EncodeCodePage(const QString& text, int codePage)
{
    return Encode(text, codePage, nullptr);
}

QByteArray EncodeCodePage(const QString& text, int codePage, TEncodeLoss& loss)
{
    // Reset so every call counts from zero.
    loss = TEncodeLoss();
    return Encode(text, codePage, &loss);
}

bool IsValidUtf8(const QByteArray& data)
{
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const auto* const end = p + data.size();
    while (p < end) {
        const uchar lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int follow;
        char32_t cp;
        char32_t smallest;
        if ((lead & 0xE0) == 0xC0) {
            follow = 1;
            cp = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            follow = 2;
            cp = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            follow = 3;
            cp = lead & 0x07;
            smallest = 0x10000;
        } else {
            // Continuation bytes (80..BF) and F8..FF are never valid lead bytes.
            return false;
        }
        // Fewer than follow bytes after the lead: an E2 with one byte left is rejected.
        if (end - p <= follow)
            return false;
        for (int i = 1; i <= follow; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Rejects overlong forms (C0 80 gives 0, below 0x80), values above U+10FFFF and
        // surrogates.
        if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += follow + 1;
    }
    return true;
}

QString Decode8Bit(const QByteArray& data, int ansiCodePage)
{
    // Pure ASCII is valid UTF-8, so it always takes this path.
    if (IsValidUtf8(data))
        return QString::fromUtf8(data);
    if (IsCodePageAvailable(ansiCodePage))
        return DecodeCodePage(data, ansiCodePage);
    // Latin-1 maps every byte, so this last fallback never fails.
    return QString::fromLatin1(data);
}

QString Decode8Bit(const QByteArray& data)
{
    return Decode8Bit(data, AnsiCodePage());
}

QString DecodeTextWithBom(const QByteArray& data, TTextMark* mark)
{
    TTextMark found = TTextMark::tmNone;
    QString text;
    // Each mark's bytes are skipped before decoding; text without a mark is left to the 8-bit
    // guess and reports tmNone.
    if (data.startsWith("\xEF\xBB\xBF")) {
        found = TTextMark::tmUtf8;
        text = QString::fromUtf8(data.constData() + 3, data.size() - 3);
    } else if (data.startsWith("\xFF\xFE")) {
        found = TTextMark::tmUtf16LE;
        text = DecodeUtf16(data.constData() + 2, data.size() - 2, false);
    } else if (data.startsWith("\xFE\xFF")) {
        found = TTextMark::tmUtf16BE;
        text = DecodeUtf16(data.constData() + 2, data.size() - 2, true);
    } else {
        text = Decode8Bit(data);
    }
    // The mark is optional; a null pointer just skips reporting it.
    if (mark)
        *mark = found;
    return text;
}
