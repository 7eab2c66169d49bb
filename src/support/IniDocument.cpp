#include "support/IniDocument.h"

#include "support/MemoryPages.h"
#include "support/StringUtils.h"
#include "support/TextEncoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSysInfo>
#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <limits>

namespace {

const QString UnicodeSection = QStringLiteral("Unicode");
const QString EncodingKey = QStringLiteral("Encoding");

// Blanks and control characters, as the trimming of lines and values counts them.
inline bool IsBlank(QChar ch)
{
    return ch.unicode() <= 0x20;
}

QStringView Trimmed(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

// The case-folded code point at i, which moves past it.
char32_t NextFolded(QStringView text, qsizetype& i)
{
    const char16_t ch = text[i++].unicode();
    if (ch < 0x80)
        return ch >= u'A' && ch <= u'Z' ? char32_t(ch + 32) : char32_t(ch);
    if (QChar::isHighSurrogate(ch) && i < text.size() && text[i].isLowSurrogate())
        return QChar::toCaseFolded(QChar::surrogateToUcs4(ch, text[i++].unicode()));
    return QChar::toCaseFolded(char32_t(ch));
}

size_t FoldedHash(QStringView text)
{
    quint64 hash = 14695981039346656037ull;
    for (qsizetype i = 0; i < text.size();) {
        hash ^= NextFolded(text, i);
        hash *= 1099511628211ull;
    }
    return size_t(hash ^ (hash >> 32));
}

bool FoldedEqual(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (NextFolded(a, i) != NextFolded(b, j))
            return false;
    }
    return i == a.size() && j == b.size();
}

// The hash a line keeps of its key, in 16 bits: only a quick test before the keys are
// compared, the same for keys that are the same case-folded. It is taken from the number of
// characters and the first, middle and last one, folded, which tells the keys of a section
// apart well enough: parsing then hashes no key character by character.
inline quint16 LineKeyHash(qsizetype length, char32_t first, char32_t middle, char32_t last)
{
    const quint32 hash = ((quint32(first) * 31 + quint32(middle)) * 31 + quint32(last)) * 31
                         + quint32(length);
    return quint16(hash ^ (hash >> 16));
}

// A printable ASCII character case-folded, as NextFolded folds it.
inline char32_t FoldedAscii(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? char32_t(ch + 32) : char32_t(ch);
}

quint16 LineKeyHash(QStringView key)
{
    QVarLengthArray<char32_t, 64> folded;
    for (qsizetype i = 0; i < key.size();)
        folded.append(NextFolded(key, i));
    if (folded.isEmpty())
        return LineKeyHash(0, 0, 0, 0);
    const qsizetype count = folded.size();
    return LineKeyHash(count, folded[0], folded[count / 2], folded[count - 1]);
}

// Sections with more lines than this get a key index.
constexpr qsizetype LongSection = 32;

// A control character other than the tab, as damaged files hold them and written ones must not.
inline bool IsControl(char16_t ch)
{
    return ch < 0x20 && ch != u'\t';
}

// Section names and keys as people and programs write them: printable ASCII. Noise that
// overwrote part of a file makes names of other characters.
bool IsPlainName(QStringView name)
{
    return std::all_of(name.begin(), name.end(),
                       [](QChar ch) { return ch.unicode() >= 0x20 && ch.unicode() < 0x7F; });
}

// True when the text holds no control character (but tabs) and no lone surrogate: nearly
// always, so WriteString checks before it copies.
bool IsWritable(QStringView text)
{
    const char16_t* chars = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t ch = chars[i];
        if (ch < 0x20) {
            if (ch != u'\t')
                return false;
        } else if (ch >= 0xD800 && ch < 0xE000) {
            if (ch >= 0xDC00 || i + 1 >= size || chars[i + 1] < 0xDC00 || chars[i + 1] >= 0xE000)
                return false;
            ++i;
        }
    }
    return true;
}

// Keys as the program writes them match exactly; the folded comparison only when they do not.
inline bool SameKey(QStringView a, QStringView b)
{
    return SameChars(a, b) || FoldedEqual(a, b);
}

// The text with control characters (line breaks among them) as blanks and lone surrogates as
// U+FFFD: what WriteString stores.
QString Writable(const QString& text)
{
    QString result = text;
    const qsizetype size = result.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t ch = result.at(i).unicode();
        if (IsControl(ch)) {
            result[i] = u' ';
        } else if (QChar::isHighSurrogate(ch) && i + 1 < size
                   && result.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (QChar::isSurrogate(ch)) {
            result[i] = QChar::ReplacementCharacter;
        }
    }
    return result;
}

// UTF-16 that lost its byte-order mark: INI text is mostly ASCII, so at least a quarter of the
// byte pairs (nearly all, as a rule) have a zero byte, and nearly always on the same side.
// 1200 for little-endian, 1201 for big-endian, 0 for anything else.
int Utf16WithoutMark(const QByteArray& data)
{
    const qsizetype sample = std::min<qsizetype>(data.size(), 65536) & ~qsizetype(1);
    const qsizetype pairs = sample / 2;
    if (pairs == 0)
        return 0;
    qsizetype zeros[2] = {0, 0}; // at even and at odd offsets
    const char* bytes = data.constData();
    for (qsizetype i = 0; i < sample; ++i) {
        if (bytes[i] == 0)
            ++zeros[i & 1];
    }
    for (int high = 0; high < 2; ++high) {
        if (zeros[high] * 4 >= pairs && zeros[1 - high] * 16 <= zeros[high])
            return high == 1 ? 1200 : 1201;
    }
    return 0;
}

// The position of the first character from pos on that is a control character (line breaks
// among them) or a surrogate, or size: what the parser looks at one by one. Eight characters
// at a time where the processor allows, as nearly every character of a file is plain.
qsizetype SkipPlainText(const QChar* chars, qsizetype pos, qsizetype size)
{
    const auto* text = reinterpret_cast<const char16_t*>(chars);
#ifdef __SSE2__
    const __m128i controlMax = _mm_set1_epi16(0x1F);
    const __m128i surrogateMask = _mm_set1_epi16(short(0xF800));
    const __m128i surrogateBits = _mm_set1_epi16(short(0xD800));
    while (pos + 8 <= size) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
        // ch <= 0x1F exactly where the saturating difference is zero.
        const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(block, controlMax), _mm_setzero_si128());
        const __m128i surrogate =
            _mm_cmpeq_epi16(_mm_and_si128(block, surrogateMask), surrogateBits);
        const int found = _mm_movemask_epi8(_mm_or_si128(control, surrogate));
        if (found != 0)
            return pos + qCountTrailingZeroBits(quint32(found)) / 2;
        pos += 8;
    }
#endif
    while (pos < size) {
        const char16_t ch = text[pos];
        if (ch < 0x20 || (ch & 0xF800) == 0xD800)
            return pos;
        ++pos;
    }
    return pos;
}

// The position of the first "=" in text[0, length), or length when there is none; plain
// becomes false when a character before it is no printable ASCII. Up to available characters
// from text on may be read (at least length): eight at a time where the processor allows, as
// a key and its "=" nearly always lie within the first eight characters of a line.
qsizetype FindKeyEnd(const char16_t* text, qsizetype length, qsizetype available, bool& plain)
{
    qsizetype at = 0;
#ifdef __SSE2__
    const __m128i equals = _mm_set1_epi16(u'=');
    const __m128i first = _mm_set1_epi16(0x20);
    const __m128i span = _mm_set1_epi16(0x7E - 0x20);
    for (; at < length && at + 8 <= available; at += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const qsizetype inLine = std::min<qsizetype>(8, length - at);
        const quint32 lineBits = inLine == 8 ? 0xFFFFu : (1u << (2 * inLine)) - 1;
        const quint32 equalBits =
            quint32(_mm_movemask_epi8(_mm_cmpeq_epi16(block, equals))) & lineBits;
        // ch - 0x20 beyond 0x7E - 0x20, counted without sign: below 0x20 or above 0x7E.
        const __m128i inRange = _mm_cmpeq_epi16(
            _mm_subs_epu16(_mm_sub_epi16(block, first), span), _mm_setzero_si128());
        const quint32 oddBits = ~quint32(_mm_movemask_epi8(inRange)) & lineBits;
        if (equalBits != 0) {
            plain = plain && (oddBits & ((equalBits & (0u - equalBits)) - 1)) == 0;
            return at + qCountTrailingZeroBits(equalBits) / 2;
        }
        plain = plain && oddBits == 0;
        if (inLine < 8)
            return length;
    }
#else
    Q_UNUSED(available);
#endif
    for (; at < length; ++at) {
        const char16_t ch = text[at];
        if (ch == u'=')
            break;
        plain = plain && ch >= 0x20 && ch < 0x7F;
    }
    return at;
}

// The value rules of ReadInteger and ReadInt64: "0x" at the start means hexadecimal.
qint64 ToNumber(QStringView text, int bits, qint64 defaultValue)
{
    return ParseWholeNumber(text, bits, TZeroXRule::zxAtStart).value_or(defaultValue);
}

[[noreturn]] void ThrowWriteError(const QString& fileName, const QString& reason)
{
    QString message = QCoreApplication::translate("IniDocument", "Error writing to \"%1\"")
                          .arg(QDir::toNativeSeparators(fileName));
    // The system's reason tells a full disk from a missing folder.
    if (!reason.isEmpty())
        message += QLatin1Char('\n') + reason;
    throw EFileError(message, fileName, reason);
}

TIniEncoding EncodingOfMark(TTextMark mark)
{
    switch (mark) {
    case TTextMark::tmUtf8:
        return TIniEncoding::Utf8;
    case TTextMark::tmUtf16LE:
        return TIniEncoding::Utf16LE;
    case TTextMark::tmUtf16BE:
        return TIniEncoding::Utf16BE;
    case TTextMark::tmNone:
        break;
    }
    return TIniEncoding::Ansi;
}

} // namespace

// --- TIniKeys ---

TIniKeys::TIniKeys(const QStringList& keys) : FKeys(keys)
{
    FHashes.reserve(size_t(keys.size()));
    for (const QString& key : keys) {
        FHashes.push_back(LineKeyHash(key));
        FWritable = FWritable && IsWritable(key);
    }
}

// --- TIniDocument ---

TIniDocument::TName::TName(const QString& text)
    : Text(text), Hash(FoldedHash(text))
{
}

bool TIniDocument::TName::operator==(const TName& other) const noexcept
{
    return Hash == other.Hash && FoldedEqual(Text, other.Text);
}

TIniDocument::TIniDocument(const QString& fileName)
    : FFileName(fileName)
{
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // Missing is a new document; present but unreadable must not be overwritten later.
        FLoadFailed = QFileInfo::exists(fileName);
        if (FLoadFailed)
            FLoadError = file.errorString();
        return;
    }
    if (ReadUtf16Text(file))
        return;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        FLoadFailed = true;
        FLoadError = file.errorString();
        return;
    }
    Parse(data);
}

bool TIniDocument::ReadUtf16Text(QFile& file)
{
    // UTF-16 LE with its mark, as the catalogue is written, is already the text in memory on
    // this processor: read straight into it, so that a large file is neither held twice nor
    // decoded. Anything else, and a file that changes while it is read, goes the general way.
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    const qint64 size = file.size();
    if (size < 2 || (size - 2) / 2 > MaxTextLength || !file.peek(2).startsWith("\xFF\xFE"))
        return false;
    QString text((size - 2) / 2, Qt::Uninitialized);
    char* const begin = reinterpret_cast<char*>(text.data());
    const qint64 bytes = 2 * text.size();
    PrefaultMemory(begin, size_t(bytes));
    if (!file.seek(2))
        return false;
    qint64 done = 0;
    while (done < bytes) {
        const qint64 got = file.read(begin + done, bytes - done);
        if (got <= 0)
            break;
        done += got;
    }
    char last = 0;
    const qint64 odd = size % 2 == 1 ? file.read(&last, 1) : 0;
    if (file.error() != QFileDevice::NoError) {
        FLoadFailed = true;
        FLoadError = file.errorString();
        return true;
    }
    if (done != bytes || odd != size % 2 || !file.atEnd() || !file.read(1).isEmpty()) {
        file.seek(0);
        return false;
    }
    FEncoding = TIniEncoding::Utf16LE;
    FText = std::move(text);
    ParseText(size % 2); // a cut last character
    FTextIsFile = true;
    return true;
}

TIniDocument::~TIniDocument() = default;

std::unique_ptr<TIniDocument> TIniDocument::FromBytes(const QByteArray& data,
                                                      const QString& fileName)
{
    auto doc = std::make_unique<TIniDocument>(QString());
    doc->FFileName = fileName;
    doc->Parse(data);
    return doc;
}

qsizetype TIniDocument::FindLine(const TSection& section, QStringView ident, quint16 hash) const
{
    if (section.KeyIndex) {
        const auto it = section.KeyIndex->find(TName(ident.toString()));
        return it == section.KeyIndex->end() ? -1 : it->second;
    }
    const qsizetype count = qsizetype(section.Lines.size());
    for (qsizetype i = 0; i < count; ++i) {
        const TLine& line = section.Lines[size_t(i)];
        if (line.KeyHash == hash && line.ValueAt != 0 && SameKey(LineKey(line), ident))
            return i;
    }
    return -1;
}

void TIniDocument::AddLine(TSection& section, TLine line)
{
    FModified = true;
    section.Lines.push_back(std::move(line));
    const qsizetype index = qsizetype(section.Lines.size()) - 1;
    if (section.KeyIndex) {
        const TLine& added = section.Lines.back();
        if (added.ValueAt != 0)
            section.KeyIndex->try_emplace(TName(LineKey(added).toString()), index);
    } else if (index + 1 > LongSection) {
        RebuildKeyIndex(section);
    }
}

void TIniDocument::Parse(const QByteArray& data)
{
    qsizetype damage = 0;
    TTextMark mark = TTextMark::tmNone;
    const bool marked = data.startsWith("\xEF\xBB\xBF") || data.startsWith("\xFF\xFE")
                        || data.startsWith("\xFE\xFF");
    if (const int utf16 = marked ? 0 : Utf16WithoutMark(data)) {
        // Taken for 8-bit text, every other character would be a zero and nothing would read.
        FText = DecodeCodePage(data, utf16);
        FEncoding = utf16 == 1200 ? TIniEncoding::Utf16LE : TIniEncoding::Utf16BE;
        damage += data.size() % 2;
    } else {
        FText = DecodeTextWithBom(data, &mark);
        FEncoding = EncodingOfMark(mark);
        // Zero bytes in text without a mark are damage; kept as zeros, the file written from
        // the document could be taken for UTF-16 without its mark the next time. Another
        // control character keeps the line counted as damaged.
        if (mark == TTextMark::tmNone)
            FText.replace(QChar(0), QChar(1));
        if (mark == TTextMark::tmUtf8) {
            const QByteArray rest = QByteArray::fromRawData(data.constData() + 3, data.size() - 3);
            damage += IsValidUtf8(rest) ? 0 : 1;
        } else if (mark != TTextMark::tmNone) {
            damage += data.size() % 2; // a cut last character
        }
    }
    ParseText(damage);
}

void TIniDocument::ParseText(qsizetype damage)
{
    FSections.clear();
    FSectionIndex.Clear();
    FOwned.clear();
    FLineBlock.clear();
    FLastSection = -1;
    FDamageCount = damage;
    FTextIsFile = false;
    FTextWrittenAsIs.reset();
    // What was read is the document as it stands.
    const auto unchanged = qScopeGuard([this] { FModified = false; });
    if (FText.size() > MaxTextLength) {
        // Far beyond any INI file (the lines keep 32-bit offsets): nothing of it is read.
        FText.clear();
        ++FDamageCount;
        return;
    }
    TParsedText part;
    ParseSections(FText, part);
    // The parsed sections become the document's, with their look-ups.
    FSections = std::move(part.Sections);
    FOwned = std::move(part.Owned);
    FLineBlock = std::move(part.Lines);
    FDamageCount += part.Damage;
    const TLine* lines = FLineBlock.data();
    for (size_t i = 0; i < FSections.size(); ++i) {
        TSection& section = FSections[i];
        section.Lines.View(lines, part.LineCounts[i]);
        lines += part.LineCounts[i];
        if (qsizetype(section.Lines.size()) > LongSection)
            RebuildKeyIndex(section);
    }
    RebuildSectionIndex();
}

void TIniDocument::ParseSections(const QString& text, TParsedText& part)
{
    const QChar* const chars = text.constData();
    const qsizetype size = text.size();
    bool inSection = false; // lines before the first section are not kept
    // Room for lines of 16 characters and sections of 256: a catalogue's are a little longer,
    // so that neither list is copied as it grows. The block of lines gets its memory pages at
    // once (a new process would otherwise stop at each of them).
    part.Lines.reserve(size_t(size / 16));
    PrefaultMemory(part.Lines.data(), part.Lines.capacity() * sizeof(TLine));
    part.Sections.reserve(size_t(size / 256));
    part.LineCounts.reserve(size_t(size / 256));
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = SkipPlainText(chars, pos, size);
        bool damaged = false; // control characters or lone surrogates
        while (end < size) {
            const char16_t ch = chars[end].unicode();
            if (ch < 0x20) {
                if (ch == u'\r' || ch == u'\n')
                    break;
                damaged = damaged || ch != u'\t';
            } else if (ch >= 0xD800 && ch < 0xE000) {
                if (ch < 0xDC00 && end + 1 < size && chars[end + 1].isLowSurrogate())
                    ++end;
                else
                    damaged = true;
            }
            ++end;
            end = SkipPlainText(chars, end, size);
        }
        const QStringView line = Trimmed(QStringView(chars + pos, end - pos));
        pos = end;
        if (pos < size)
            pos += (chars[pos] == u'\r' && pos + 1 < size && chars[pos + 1] == u'\n') ? 2 : 1;

        if (line.isEmpty() || line.front() == u';') {
            part.Damage += damaged ? 1 : 0;
            continue;
        }
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            const QStringView name = Trimmed(line.sliced(1, line.size() - 2));
            damaged = damaged || !IsPlainName(name);
            part.Sections.push_back(TSection{name.toString(), {}, {}});
            part.LineCounts.push_back(0);
            part.Sections.back().NameHash = FoldedHash(name);
            part.Sections.back().Damaged = damaged;
            inSection = true;
            part.Damage += damaged ? 1 : 0;
            continue;
        }
        // One pass over the key finds the "=" and checks the key's characters: a catalogue
        // has 230,000 such lines.
        const char16_t* const text = line.utf16();
        const qsizetype length = line.size();
        bool plain = true;
        const qsizetype eq =
            FindKeyEnd(text, length, size - (line.data() - chars), plain);
        const bool hasValue = eq < length;
        damaged = damaged || !hasValue || !plain;
        part.Damage += damaged ? 1 : 0;
        if (!inSection)
            continue;
        quint32 offset = quint32(line.data() - chars);
        quint32 owned = 0;
        quint32 stored = quint32(length);
        quint16 valueAt = 0;
        quint16 keyHash = 0;
        if (hasValue) {
            const bool keyBlank = eq > 0 && IsBlank(QChar(text[eq - 1]));
            const bool valueBlank = eq + 1 < length && IsBlank(QChar(text[eq + 1]));
            QStringView key = line.first(eq);
            if (keyBlank || valueBlank) {
                // Blanks beside the "=" are not kept: the line gets its own trimmed text.
                key = Trimmed(key);
                const QStringView value = Trimmed(line.sliced(eq + 1));
                QString own;
                own.reserve(key.size() + 1 + value.size());
                own.append(key).append(u'=').append(value);
                owned = 1;
                offset = quint32(part.Owned.size());
                stored = quint32(own.size());
                part.Owned.push_back(std::move(own));
            }
            valueAt = ValueAtOf(key.size() + 1);
            keyHash = plain && !keyBlank && eq > 0
                          ? LineKeyHash(eq, FoldedAscii(text[0]), FoldedAscii(text[eq / 2]),
                                        FoldedAscii(text[eq - 1]))
                          : LineKeyHash(key);
        }
        // Built in one piece: filling the bit fields one by one in memory stalls every line.
        part.Lines.push_back(TLine{.Offset = offset, .Owned = owned, .Length = stored,
                                   .Damaged = quint32(damaged), .ValueAt = valueAt,
                                   .KeyHash = keyHash});
        ++part.LineCounts.back();
    }
}

void TIniDocument::RebuildKeyIndex(TSection& section)
{
    section.KeyIndex.reset();
    if (qsizetype(section.Lines.size()) <= LongSection)
        return;
    section.KeyIndex = std::make_unique<TNameIndex>();
    for (size_t i = 0; i < section.Lines.size(); ++i) {
        const TLine& line = section.Lines[i];
        if (line.ValueAt != 0)
            section.KeyIndex->try_emplace(TName(LineKey(line).toString()), qsizetype(i));
    }
}

void TIniDocument::DropDamagedLines()
{
    const auto droppedSections =
        std::erase_if(FSections, [](const TSection& section) { return section.Damaged; });
    FModified = FModified || droppedSections > 0;
    for (TSection& section : FSections) {
        if (section.Lines.EraseIf([](const TLine& line) { return line.Damaged; }) > 0) {
            FModified = true;
            RebuildKeyIndex(section);
        }
    }
    if (droppedSections > 0)
        RebuildSectionIndex();
    FDamageCount = 0;
}

void TIniDocument::TSectionIndex::Clear()
{
    FSlots.clear();
    FUsed = 0;
}

qsizetype TIniDocument::TSectionIndex::Find(QStringView name,
                                            const std::vector<TSection>& sections) const
{
    if (FSlots.empty())
        return -1;
    const auto hash = quint32(FoldedHash(name));
    const size_t mask = FSlots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const TSlot& slot = FSlots[at];
        if (slot.Index < 0)
            return -1;
        if (slot.Hash == hash && FoldedEqual(sections[size_t(slot.Index)].Name, name))
            return slot.Index;
    }
}

bool TIniDocument::TSectionIndex::Insert(qsizetype index, const std::vector<TSection>& sections)
{
    if (2 * (FUsed + 1) > qsizetype(FSlots.size()))
        Grow(std::max<size_t>(64, 2 * FSlots.size()));
    const TSection& added = sections[size_t(index)];
    const auto hash = quint32(added.NameHash);
    const size_t mask = FSlots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        TSlot& slot = FSlots[at];
        if (slot.Index < 0) {
            slot = TSlot{hash, qint32(index)};
            ++FUsed;
            return true;
        }
        if (slot.Hash == hash && FoldedEqual(sections[size_t(slot.Index)].Name, added.Name))
            return false;
    }
}

void TIniDocument::TSectionIndex::Reserve(qsizetype count)
{
    size_t wanted = 64;
    while (wanted < 2 * size_t(count))
        wanted *= 2;
    if (wanted > FSlots.size())
        Grow(wanted);
}

void TIniDocument::TSectionIndex::Grow(size_t size)
{
    std::vector<TSlot> old = std::exchange(FSlots, std::vector<TSlot>(size));
    const size_t mask = FSlots.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Index < 0)
            continue;
        size_t at = slot.Hash & mask;
        while (FSlots[at].Index >= 0)
            at = (at + 1) & mask;
        FSlots[at] = slot;
    }
}

void TIniDocument::RebuildSectionIndex()
{
    FLastSection = -1;
    FSectionIndex.Clear();
    FSectionIndex.Reserve(qsizetype(FSections.size()));
    for (size_t i = 0; i < FSections.size(); ++i)
        FSections[i].Shadowed = !FSectionIndex.Insert(qsizetype(i), FSections);
}

const TIniDocument::TSection* TIniDocument::FindSection(const QString& section) const
{
    // Writers and readers pass the same string for a section many times in a row, and go
    // through the sections in the order of the file.
    if (FLastSection >= 0) {
        // The same string, or one sharing the section's own name, before any comparison.
        const auto sameData = [](const QString& a, const QString& b) {
            return a.constData() == b.constData() && a.size() == b.size();
        };
        const size_t next = size_t(FLastSection) + 1;
        const bool nextReadable = next < FSections.size() && !FSections[next].Shadowed;
        const auto advance = [&] {
            FLastSection = qsizetype(next);
            FLastSectionName = section;
            return &FSections[next];
        };
        if (sameData(section, FLastSectionName))
            return &FSections[size_t(FLastSection)];
        if (nextReadable && sameData(section, FSections[next].Name))
            return advance();
        if (SameChars(section, FLastSectionName))
            return &FSections[size_t(FLastSection)];
        if (nextReadable && SameKey(FSections[next].Name, section))
            return advance();
    }
    const qsizetype found = FSectionIndex.Find(section, FSections);
    if (found < 0)
        return nullptr;
    FLastSection = found;
    FLastSectionName = section;
    return &FSections[size_t(found)];
}

TIniDocument::TSection* TIniDocument::FindSection(const QString& section)
{
    return const_cast<TSection*>(std::as_const(*this).FindSection(section));
}

TIniDocument::TSection& TIniDocument::AddSection(const QString& section)
{
    FModified = true;
    FSections.push_back(TSection{section, {}, {}});
    TSection& added = FSections.back();
    added.NameHash = FoldedHash(section);
    added.Shadowed = !FSectionIndex.Insert(qsizetype(FSections.size()) - 1, FSections);
    return added;
}

void TIniDocument::EraseSectionLines(const QString& section)
{
    if (TSection* found = FindSection(section)) {
        FModified = FModified || !found->Lines.empty();
        found->Lines.clear();
        found->KeyIndex.reset();
    }
}

bool TIniDocument::FindValue(const QString& section, const QString& ident,
                             QStringView& value) const
{
    const TSection* found = FindSection(section);
    if (!found)
        return false;
    const qsizetype index = FindLine(*found, ident, KeyHash(ident));
    if (index < 0)
        return false;
    value = LineValue(found->Lines[size_t(index)]);
    return true;
}

QString TIniDocument::ReadString(const QString& section, const QString& ident,
                                 const QString& defaultValue) const
{
    QStringView value;
    return FindValue(section, ident, value) ? value.toString() : defaultValue;
}

qint32 TIniDocument::ReadInteger(const QString& section, const QString& ident,
                                 qint32 defaultValue) const
{
    QStringView value;
    FindValue(section, ident, value);
    return qint32(ToNumber(value, 32, defaultValue));
}

bool TIniDocument::ReadBool(const QString& section, const QString& ident,
                            bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniDocument::WriteString(const QString& section, const QString& ident,
                               const QString& value)
{
    // Copies only of what needs cleaning: a catalogue's save makes 230,000 calls.
    QString cleaned[3];
    const auto writable = [&cleaned](const QString& text, int slot) -> const QString& {
        if (IsWritable(text))
            return text;
        cleaned[slot] = Writable(text);
        return cleaned[slot];
    };
    const QString& sectionName = writable(section, 0);
    const QString& key = writable(ident, 1);
    const QString& cleanValue = writable(value, 2);
    TSection* target = FindSection(sectionName);
    if (!target)
        target = &AddSection(sectionName);
    const quint16 hash = KeyHash(key);
    const qsizetype index = FindLine(*target, key, hash);
    if (index >= 0) {
        const TLine& existing = target->Lines[size_t(index)];
        // Saving an unchanged catalogue rewrites every key: leave equal lines as they are.
        if (LineKey(existing) == QStringView(key) && LineValue(existing) == QStringView(cleanValue))
            return;
    }
    StoreLine(*target, index, key, hash, cleanValue);
}

quint16 TIniDocument::KeyHash(const QString& key) const
{
    std::pair<QString, quint16>& slot =
        FKeyHashes[(quintptr(key.constData()) / sizeof(QChar)) % FKeyHashes.size()];
    if (slot.first.isNull() || slot.first != key)
        slot = {key, LineKeyHash(key)};
    return slot.second;
}

void TIniDocument::StoreLine(TSection& section, qsizetype index, const QString& key,
                             quint16 hash, QStringView value)
{
    QString text;
    text.reserve(key.size() + 1 + value.size());
    text.append(key).append(u'=').append(value);
    FModified = true;
    TLine line;
    line.Owned = true;
    line.Length = quint32(text.size());
    line.ValueAt = ValueAtOf(key.size() + 1);
    line.KeyHash = hash;
    if (index >= 0 && section.Lines[size_t(index)].Owned) {
        // A line written before keeps its slot: saving again and again does not pile up text.
        line.Offset = section.Lines[size_t(index)].Offset;
        FOwned[size_t(line.Offset)] = std::move(text);
    } else {
        line.Offset = quint32(FOwned.size());
        FOwned.push_back(std::move(text));
    }
    if (index >= 0)
        section.Lines.Set(size_t(index), line);
    else
        AddLine(section, line);
}

template <typename TFound>
void TIniDocument::MatchKeys(const TSection& section, const TIniKeys& keys, qsizetype count,
                             bool* asWritten, TFound&& found) const
{
    QVarLengthArray<bool, 32> seen(count, false);
    qsizetype missing = count;
    qsizetype next = 0; // files the program wrote hold the keys in the order asked
    const qsizetype lineCount = qsizetype(section.Lines.size());
    for (qsizetype at = 0; at < lineCount && missing > 0; ++at) {
        const TLine& line = section.Lines[size_t(at)];
        if (line.ValueAt == 0)
            continue;
        const QStringView text = LineText(line);
        const qsizetype pos = line.ValueAt == LongValuePos ? text.indexOf(u'=') + 1 : line.ValueAt;
        const QStringView key = text.first(pos - 1);
        for (qsizetype step = 0; step < count; ++step) {
            const qsizetype i = next + step < count ? next + step : next + step - count;
            if (keys.FHashes[size_t(i)] != line.KeyHash)
                continue;
            const bool exact = SameChars(key, keys.FKeys.at(i));
            if (!exact && !FoldedEqual(key, keys.FKeys.at(i)))
                continue;
            next = i + 1 < count ? i + 1 : 0;
            if (!seen[i]) {
                seen[i] = true;
                --missing;
                if (asWritten && !exact)
                    *asWritten = false;
                found(i, at, text.sliced(pos));
            }
            break;
        }
    }
}

void TIniDocument::FindLines(const TSection& section, const TIniKeys& keys, qsizetype count,
                             std::span<qsizetype> first) const
{
    std::fill(first.begin(), first.begin() + count, -1);
    MatchKeys(section, keys, count, nullptr,
              [first](qsizetype key, qsizetype line, QStringView) { first[size_t(key)] = line; });
}

void TIniDocument::ReadValues(const QString& section, const TIniKeys& keys,
                              std::span<std::optional<QStringView>> values, bool* keysAsWritten) const
{
    std::fill(values.begin(), values.end(), std::nullopt);
    if (keysAsWritten)
        *keysAsWritten = true;
    const TSection* found = FindSection(section);
    if (!found)
        return;
    const qsizetype count = std::min(keys.Size(), qsizetype(values.size()));
    MatchKeys(*found, keys, count, keysAsWritten,
              [values](qsizetype key, qsizetype, QStringView value) { values[size_t(key)] = value; });
}

void TIniDocument::WriteValues(const QString& section, const TIniKeys& keys,
                               std::span<const std::optional<QStringView>> values)
{
    const qsizetype count = std::min(keys.Size(), qsizetype(values.size()));
    if (!keys.FWritable) {
        for (qsizetype i = 0; i < count; ++i) {
            if (values[size_t(i)])
                WriteString(section, keys.Key(i), values[size_t(i)]->toString());
        }
        return;
    }
    QString cleanedSection;
    if (!IsWritable(section))
        cleanedSection = Writable(section);
    const QString& sectionName = cleanedSection.isNull() ? section : cleanedSection;
    TSection* target = FindSection(sectionName);
    if (!target)
        target = &AddSection(sectionName);

    // The first line of each key, as FindLine gives it; lines added below go after all of them.
    QVarLengthArray<qsizetype, 32> first(count, -1);
    if (target->KeyIndex) {
        for (qsizetype i = 0; i < count; ++i)
            first[i] = FindLine(*target, keys.FKeys.at(i), keys.FHashes[size_t(i)]);
    } else {
        FindLines(*target, keys, count, first);
    }

    QString cleanedValue;
    for (qsizetype i = 0; i < count; ++i) {
        if (!values[size_t(i)])
            continue;
        QStringView value = *values[size_t(i)];
        if (!IsWritable(value)) {
            cleanedValue = Writable(value.toString());
            value = cleanedValue;
        }
        const QString& key = keys.FKeys.at(i);
        const qsizetype index = first[i];
        if (index >= 0) {
            const TLine& existing = target->Lines[size_t(index)];
            if (LineKey(existing) == QStringView(key) && LineValue(existing) == value)
                continue;
        }
        StoreLine(*target, index, key, keys.FHashes[size_t(i)], value);
    }
}

void TIniDocument::WriteInteger(const QString& section, const QString& ident, qint32 value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniDocument::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniDocument::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool TIniDocument::ValueExists(const QString& section, const QString& ident) const
{
    QStringView value;
    return FindValue(section, ident, value);
}

void TIniDocument::EraseSection(const QString& section)
{
    const qsizetype found = FSectionIndex.Find(section, FSections);
    if (found < 0)
        return;
    FModified = true;
    FSections.erase(FSections.begin() + found);
    RebuildSectionIndex();
}

void TIniDocument::EraseSections(
    const std::function<bool(const QString& name, bool shadowed)>& drop)
{
    std::vector<bool> erase(FSections.size());
    bool any = false;
    for (size_t i = 0; i < FSections.size(); ++i) {
        const TSection& section = FSections[i];
        erase[i] = drop(section.Name, section.Shadowed);
        any = any || erase[i];
    }
    if (!any)
        return;
    FModified = true;
    size_t kept = 0;
    for (size_t i = 0; i < FSections.size(); ++i) {
        if (erase[i])
            continue;
        if (kept != i)
            FSections[kept] = std::move(FSections[i]);
        ++kept;
    }
    FSections.erase(FSections.begin() + qsizetype(kept), FSections.end());
    RebuildSectionIndex();
}

void TIniDocument::Clear()
{
    FModified = true;
    FSections.clear();
    FSectionIndex.Clear();
    FLastSection = -1;
    FText.clear();
    FLineBlock.clear();
    FOwned.clear();
    FDamageCount = 0;
    // Emptied on purpose: writing it is what the caller wants now.
    FLoadFailed = false;
    FLoadError.clear();
}

QStringList TIniDocument::ReadSections() const
{
    QStringList names;
    names.reserve(qsizetype(FSections.size()));
    for (const TSection& section : FSections)
        names.append(section.Name);
    return names;
}

QStringList TIniDocument::ReadSectionValues(const QString& section) const
{
    QStringList lines;
    if (const TSection* found = FindSection(section)) {
        lines.reserve(qsizetype(found->Lines.size()));
        for (const TLine& line : found->Lines)
            lines.append(LineText(line).toString());
    }
    return lines;
}

template <typename TPiece>
void TIniDocument::ForEachPiece(TPiece&& piece) const
{
    // A line read from the file that has its CR LF after it there is one piece with it.
    const QStringView loaded(FText);
    for (const TSection& section : FSections) {
        if (!piece(QStringView(u"[")) || !piece(QStringView(section.Name))
            || !piece(QStringView(u"]\r\n")))
            return;
        for (const TLine& line : section.Lines) {
            const qsizetype end = qsizetype(line.Offset) + qsizetype(line.Length);
            if (!line.Owned && end + 2 <= loaded.size() && loaded[end] == u'\r'
                && loaded[end + 1] == u'\n') {
                if (!piece(loaded.sliced(line.Offset, line.Length + 2)))
                    return;
            } else if (!piece(LineText(line)) || !piece(QStringView(u"\r\n"))) {
                return;
            }
        }
        if (!piece(QStringView(u"\r\n")))
            return;
    }
}

void TIniDocument::PutBytes(const TPutBytes& put) const
{
    if (FEncoding == TIniEncoding::Utf16LE || FEncoding == TIniEncoding::Utf16BE) {
        // Through one small buffer that stays in the processor's cache: a large catalogue is
        // neither copied whole nor held twice.
        const bool little = FEncoding == TIniEncoding::Utf16LE;
        constexpr qsizetype BufferChars = 64 * 1024;
        std::vector<char> buffer(size_t(2 * BufferChars));
        char* const begin = buffer.data();
        char* out = begin;
        *out++ = little ? '\xFF' : '\xFE';
        *out++ = little ? '\xFE' : '\xFF';
        bool ok = true;
        const auto flush = [&] {
            ok = put(begin, out - begin);
            out = begin;
            return ok;
        };
        const auto copy = [&](QStringView piece) {
            while (!piece.isEmpty()) {
                const qsizetype room = BufferChars - (out - begin) / 2;
                if (room == 0 && !flush())
                    return false;
                const qsizetype count = std::min(room == 0 ? BufferChars : room, piece.size());
                if (little)
                    qToLittleEndian<quint16>(piece.utf16(), count, out);
                else
                    qToBigEndian<quint16>(piece.utf16(), count, out);
                out += 2 * count;
                piece = piece.sliced(count);
            }
            return true;
        };
        // Pieces that follow each other in memory (a section's lines as the file had them)
        // are copied in one go.
        QStringView pending;
        ForEachPiece([&](QStringView piece) {
            if (!pending.isEmpty() && piece.data() == pending.data() + pending.size()) {
                pending = QStringView(pending.data(), pending.size() + piece.size());
                return true;
            }
            const bool copied = copy(pending);
            pending = piece;
            return copied;
        });
        if (ok && copy(pending) && out != begin)
            flush();
        return;
    }

    qsizetype length = 0;
    for (const TSection& section : FSections) {
        length += section.Name.size() + 6;
        for (const TLine& line : section.Lines)
            length += LineText(line).size() + 2;
    }
    QString text;
    text.reserve(length);
    ForEachPiece([&text](QStringView piece) {
        text.append(piece);
        return true;
    });
    // 8-bit documents are written as UTF-8 without a mark: file names here are UTF-8.
    QByteArray bytes = FEncoding == TIniEncoding::Utf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += text.toUtf8();
    put(bytes.constData(), bytes.size());
}

QByteArray TIniDocument::ToBytes() const
{
    QByteArray bytes;
    PutBytes([&bytes](const char* data, qint64 size) {
        bytes.append(data, size);
        return true;
    });
    return bytes;
}

void TIniDocument::UpdateFile()
{
    if (FLoadFailed)
        ThrowWriteError(FFileName, FLoadError);
    // Written beside the target and renamed over it when complete: a failed write leaves the
    // previous file whole.
    QString reason;
    if (!TryWriteFileAtomic(FFileName, [this](const TPutBytes& put) { PutBytes(put); }, &reason))
        ThrowWriteError(FFileName, reason);
    FModified = false;
    FWritten = true;
}

bool TIniDocument::FileUpToDate() const
{
    if (FModified || FLoadFailed)
        return false;
    if (FWritten)
        return true;
    if (!FTextIsFile)
        return false;
    if (!FTextWrittenAsIs) {
        // What PutBytes writes after the mark, piece by piece against the text read; a piece
        // that is the text read at that very place needs no comparison.
        const QStringView text(FText);
        qsizetype at = 0;
        bool same = true;
        ForEachPiece([&](QStringView piece) {
            same = text.size() - at >= piece.size()
                   && (piece.data() == text.data() + at
                       || SameChars(text.sliced(at, piece.size()), piece));
            at += piece.size();
            return same;
        });
        FTextWrittenAsIs = same && at == text.size();
    }
    return *FTextWrittenAsIs;
}

// --- TUnicodeIniFile ---

TUnicodeIniFile::TUnicodeIniFile(const QString& fileName, bool readOnly)
    : TIniDocument(fileName)
    , FReadOnly(readOnly)
{
}

TUnicodeIniFile::~TUnicodeIniFile() = default;

std::unique_ptr<TUnicodeIniFile> TUnicodeIniFile::CreateForRead(const QString& fileName)
{
    return std::unique_ptr<TUnicodeIniFile>(new TUnicodeIniFile(fileName, true));
}

std::unique_ptr<TUnicodeIniFile> TUnicodeIniFile::CreateForWrite(const QString& fileName,
                                                                 bool clearEntries)
{
    std::unique_ptr<TUnicodeIniFile> ini(new TUnicodeIniFile(fileName, false));
    if (clearEntries)
        ini->Clear();
    ini->PrepareForWrite();
    return ini;
}

void TUnicodeIniFile::PrepareForWrite()
{
    FReadOnly = false;
    FClosed = false;
    SetEncoding(TIniEncoding::Utf16LE);
    // A value already there (even UTF-8 written by hand) stays; the file is UTF-16LE anyway.
    if (!ValueExists(UnicodeSection, EncodingKey))
        WriteString(UnicodeSection, EncodingKey, QStringLiteral("UTF-16LE"));
}

void TUnicodeIniFile::Close()
{
    if (FReadOnly || FClosed)
        return;
    // Once only, also when the write fails: the caller reports the error and drops the document.
    FClosed = true;
    Save();
}

void TUnicodeIniFile::Save()
{
    if (FReadOnly)
        return;
    SetEncoding(TIniEncoding::Utf16LE);
    // The catalogue: a Tarvik starting meanwhile must not take the write's temporary file
    // for one left by a crash.
    const TWriteLock lock(FileName());
    UpdateFile();
}

void TUnicodeIniFile::WriteProgramInfo(const QString& ident, const QString& value)
{
    WriteString(UnicodeSection, ident, value);
}

qint64 TUnicodeIniFile::ReadInt64(const QString& section, const QString& ident,
                                  qint64 defaultValue) const
{
    return ToNumber(ReadString(section, ident, QString()), 64, defaultValue);
}

void TUnicodeIniFile::WriteInt64(const QString& section, const QString& ident, qint64 value)
{
    WriteString(section, ident, QString::number(value));
}

void TUnicodeIniFile::EraseSectionValues(const QString& section)
{
    EraseSectionLines(section);
}

void TUnicodeIniFile::DropDamagedLines()
{
    TIniDocument::DropDamagedLines();
    if (!FReadOnly && !ValueExists(UnicodeSection, EncodingKey))
        WriteString(UnicodeSection, EncodingKey, QStringLiteral("UTF-16LE"));
}
