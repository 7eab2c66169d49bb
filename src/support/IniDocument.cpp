#include "support/IniDocument.h"

#include "support/IniDocumentStore.h"
#include "support/StringUtils.h"
#include "support/TextEncoding.h"
#include "support/TextScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSysInfo>
#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>

namespace {

const QString UnicodeSection = QStringLiteral("Unicode");
const QString EncodingKey = QStringLiteral("Encoding");

// Sections with more lines than this get a key index.
constexpr qsizetype LongSection = 32;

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

// An ASCII character case-folded.
inline char32_t FoldedAscii(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? char32_t(ch + 32) : char32_t(ch);
}

// The case-folded code point at i, which moves past it.
char32_t NextFolded(QStringView text, qsizetype& i)
{
    const char16_t ch = text[i++].unicode();
    if (ch < 0x80)
        return FoldedAscii(ch);
    if (QChar::isHighSurrogate(ch) && i < text.size() && text[i].isLowSurrogate())
        return QChar::toCaseFolded(QChar::surrogateToUcs4(ch, text[i++].unicode()));
    return QChar::toCaseFolded(char32_t(ch));
}

// A control character other than the tab, as damaged files hold them and written ones must not.
inline bool IsControl(char16_t ch)
{
    return ch < 0x20 && ch != u'\t';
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

// --- names ---

quint32 FoldedHash(QStringView text)
{
    quint32 hash = FoldedHashStart;
    for (qsizetype i = 0; i < text.size();) {
        // Names are nearly always ASCII: folded here without a call.
        const char16_t ch = text[i].unicode();
        if (ch < 0x80) {
            hash = FoldedHashStep(hash, FoldedAscii(ch));
            ++i;
        } else {
            hash = FoldedHashStep(hash, NextFolded(text, i));
        }
    }
    return hash;
}

bool FoldedEqual(QStringView a, QStringView b)
{
    // Names are nearly always asked for as they are written: no folding then.
    if (SameChars(a, b))
        return true;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (NextFolded(a, i) != NextFolded(b, j))
            return false;
    }
    return i == a.size() && j == b.size();
}

void TNameIndex::Reserve(qsizetype count)
{
    size_t wanted = 64;
    while (wanted < 2 * size_t(count))
        wanted *= 2;
    if (wanted > FSlots.size())
        Grow(wanted);
}

void TNameIndex::Grow(size_t size)
{
    std::vector<TSlot> old = std::exchange(FSlots, std::vector<TSlot>(size));
    const size_t mask = FSlots.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Item < 0)
            continue;
        size_t at = slot.Hash & mask;
        while (FSlots[at].Item >= 0)
            at = (at + 1) & mask;
        FSlots[at] = slot;
    }
}

// --- TIniStore ---

qsizetype TIniStore::Parse(QString text, TFreshMemory fresh)
{
    Clear();
    FText = std::move(text);
    if (FText.size() > MaxTextLength) {
        // Far beyond any INI file: nothing of it is read.
        FText.clear();
        return 1;
    }
    const QChar* const chars = FText.constData();
    const char16_t* const text16 = QStringView(FText).utf16();
    const qsizetype size = FText.size();
    qsizetype damage = 0;
    std::vector<size_t> lineCounts; // of each section
    bool inSection = false; // lines before the first section are not kept
    // Room for lines of 16 characters and sections of 256: a catalogue's are a little longer,
    // so that neither list is copied as it grows. The pages a catalogue's lines fill (about 20
    // characters each with the line end) are set up at once, not one by one as lines are added;
    // the rest of the room gets pages only if lines are shorter.
    FLineBlock.reserve(size_t(size / 16));
    if (fresh)
        fresh(FLineBlock.data(), size_t(size / 20) * sizeof(TLine));
    FSections.reserve(size_t(size / 256));
    lineCounts.reserve(size_t(size / 256));
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        bool damaged = false; // control characters or lone surrogates
        while ((end = FindLineSpecial(text16, end, size)) < size) {
            const char16_t ch = text16[end];
            if (ch == u'\r' || ch == u'\n')
                break;
            if (ch < 0x20) {
                damaged = damaged || ch != u'\t';
                ++end;
            } else if (ch < 0xDC00 && end + 1 < size && QChar::isLowSurrogate(text16[end + 1])) {
                end += 2;
            } else {
                damaged = true;
                ++end;
            }
        }
        const QStringView line = Trimmed(QStringView(chars + pos, end - pos));
        pos = end;
        if (pos < size)
            pos += (chars[pos] == u'\r' && pos + 1 < size && chars[pos + 1] == u'\n') ? 2 : 1;

        if (line.isEmpty()) {
            damage += damaged ? 1 : 0;
            continue;
        }
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            const QStringView name = Trimmed(line.sliced(1, line.size() - 2));
            TSection& section = FSections.emplace_back();
            section.Name = name.toString();
            section.NameHash = FoldedHash(name);
            section.Damaged = damaged;
            lineCounts.push_back(0);
            inSection = true;
            damage += damaged ? 1 : 0;
            continue;
        }
        // One pass over the key finds the "=" and hashes the key: a catalogue has 230,000 such
        // lines. A comment, or a line of a section without "=", is kept as it is: a section
        // the program does not know may hold anything people write. Only text that cannot be
        // read (control characters, lone surrogates) is damage there.
        const char16_t* const key = line.utf16();
        const qsizetype length = line.size();
        bool printable = true; // blanks and printable ASCII
        quint32 hash = FoldedHashStart;
        qsizetype eq = 0;
        const bool comment = line.front() == u';';
        if (comment) {
            eq = length;
        } else {
            for (; eq < length; ++eq) {
                const char16_t ch = key[eq];
                if (ch == u'=')
                    break;
                printable = printable && ch < 0x7F;
                hash = FoldedHashStep(hash, FoldedAscii(ch));
            }
        }
        const bool hasValue = eq < length;
        if (!inSection) {
            // Nothing before the first section is kept; a line there that is no INI line at
            // all counts.
            damage += damaged || (!hasValue && !comment) ? 1 : 0;
            continue;
        }
        damage += damaged ? 1 : 0;
        quint32 offset = quint32(line.data() - chars);
        quint32 stored = quint32(length);
        quint32 keyHash = 0;
        qint32 keyLength = -1;
        bool owned = false;
        if (hasValue) {
            const bool keyBlank = eq > 0 && IsBlank(QChar(key[eq - 1]));
            const bool valueBlank = eq + 1 < length && IsBlank(QChar(key[eq + 1]));
            QStringView name = line.first(eq);
            if (keyBlank || valueBlank) {
                // Blanks beside the "=" are not kept: the line gets its own trimmed text.
                name = Trimmed(name);
                const QStringView value = Trimmed(line.sliced(eq + 1));
                QString own;
                own.reserve(name.size() + 1 + value.size());
                own.append(name).append(u'=').append(value);
                owned = true;
                offset = quint32(FOwned.size());
                stored = quint32(own.size());
                FOwned.push_back(std::move(own));
            }
            keyLength = qint32(name.size());
            // The hash of the pass above holds for an ASCII key without blanks to trim.
            keyHash = printable && !keyBlank ? hash : FoldedHash(name);
        }
        // Filled where it lies: a record built aside and copied in stalls on every line.
        TLine& added = FLineBlock.emplace_back();
        added.Offset = offset;
        added.Length = stored;
        added.KeyHash = keyHash;
        added.KeyLength = keyLength;
        added.Owned = owned;
        added.Damaged = damaged;
        added.Stray = hasValue ? !printable : !comment;
        FStray = FStray || added.Stray;
        ++lineCounts.back();
    }
    // The sections view their lines in the block, with their look-ups.
    const TLine* lines = FLineBlock.data();
    for (size_t i = 0; i < FSections.size(); ++i) {
        TSection& section = FSections[i];
        section.Lines.View(lines, lineCounts[i]);
        lines += lineCounts[i];
        RebuildKeyIndex(section);
    }
    RebuildSectionIndex();
    return damage;
}

void TIniStore::Clear()
{
    FSections.clear();
    FSectionIndex.Clear();
    FText.clear();
    FLineBlock.clear();
    FOwned.clear();
    FStray = false;
}

void TIniStore::RebuildSectionIndex()
{
    FSectionIndex.Clear();
    FSectionIndex.Reserve(qsizetype(FSections.size()));
    const auto nameOf = [this](qsizetype i) { return QStringView(FSections[size_t(i)].Name); };
    for (size_t i = 0; i < FSections.size(); ++i)
        FSections[i].Shadowed = !FSectionIndex.Insert(FSections[i].NameHash, qsizetype(i), nameOf);
}

void TIniStore::RebuildKeyIndex(TSection& section)
{
    section.KeyIndex.Clear();
    if (qsizetype(section.Lines.size()) <= LongSection)
        return;
    section.KeyIndex.Reserve(qsizetype(section.Lines.size()));
    const auto keyOf = [&](qsizetype i) { return LineKey(section.Lines[size_t(i)]); };
    for (size_t i = 0; i < section.Lines.size(); ++i) {
        const TLine& line = section.Lines[i];
        if (line.KeyLength >= 0)
            section.KeyIndex.Insert(line.KeyHash, qsizetype(i), keyOf);
    }
}

const TSection* TIniStore::FindSection(QStringView name) const
{
    const qsizetype found = FSectionIndex.Find(
        FoldedHash(name), name, [this](qsizetype i) { return QStringView(FSections[size_t(i)].Name); });
    return found < 0 ? nullptr : &FSections[size_t(found)];
}

TSection* TIniStore::FindSection(QStringView name)
{
    return const_cast<TSection*>(std::as_const(*this).FindSection(name));
}

TSection& TIniStore::AddSection(const QString& name)
{
    TSection& added = FSections.emplace_back();
    added.Name = name;
    added.NameHash = FoldedHash(name);
    added.Shadowed = !FSectionIndex.Insert(
        added.NameHash, qsizetype(FSections.size()) - 1,
        [this](qsizetype i) { return QStringView(FSections[size_t(i)].Name); });
    return added;
}

qsizetype TIniStore::FindLine(const TSection& section, QStringView key, quint32 hash) const
{
    if (qsizetype(section.Lines.size()) > LongSection) {
        return section.KeyIndex.Find(
            hash, key, [&](qsizetype i) { return LineKey(section.Lines[size_t(i)]); });
    }
    const qsizetype count = qsizetype(section.Lines.size());
    for (qsizetype i = 0; i < count; ++i) {
        const TLine& line = section.Lines[size_t(i)];
        if (line.KeyHash == hash && line.KeyLength >= 0 && FoldedEqual(LineKey(line), key))
            return i;
    }
    return -1;
}

template <typename TFound>
void TIniStore::MatchKeys(const TSection& section, const TIniKeys& keys, qsizetype count,
                          bool* asWritten, TFound&& found) const
{
    QVarLengthArray<bool, 32> seen(count, false);
    qsizetype missing = count;
    qsizetype next = 0; // files the program wrote hold the keys in the order asked
    const qsizetype lineCount = qsizetype(section.Lines.size());
    for (qsizetype at = 0; at < lineCount && missing > 0; ++at) {
        const TLine& line = section.Lines[size_t(at)];
        if (line.KeyLength < 0)
            continue;
        const QStringView text = LineText(line);
        const QStringView key = text.first(line.KeyLength);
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
                found(i, at, text.sliced(line.KeyLength + 1));
            }
            break;
        }
    }
}

void TIniStore::FindLines(const TSection& section, const TIniKeys& keys, qsizetype count,
                          std::span<qsizetype> first) const
{
    std::fill(first.begin(), first.begin() + count, -1);
    if (qsizetype(section.Lines.size()) > LongSection) {
        for (qsizetype i = 0; i < count; ++i)
            first[size_t(i)] = FindLine(section, keys.FKeys.at(i), keys.FHashes[size_t(i)]);
        return;
    }
    MatchKeys(section, keys, count, nullptr,
              [first](qsizetype key, qsizetype line, QStringView) { first[size_t(key)] = line; });
}

void TIniStore::AddLine(TSection& section, const TLine& line)
{
    section.Lines.push_back(line);
    const qsizetype index = qsizetype(section.Lines.size()) - 1;
    if (index + 1 == LongSection + 1) {
        RebuildKeyIndex(section);
    } else if (index + 1 > LongSection && line.KeyLength >= 0) {
        section.KeyIndex.Insert(line.KeyHash, index, [&](qsizetype i) {
            return LineKey(section.Lines[size_t(i)]);
        });
    }
}

void TIniStore::StoreLine(TSection& section, qsizetype index, QStringView key, quint32 hash,
                          QStringView value)
{
    QString text;
    text.reserve(key.size() + 1 + value.size());
    text.append(key).append(u'=').append(value);
    TLine line{.Length = quint32(text.size()), .KeyHash = hash,
               .KeyLength = qint32(key.size()), .Owned = true};
    if (index >= 0 && section.Lines[size_t(index)].Owned) {
        // A line written before keeps its slot: saving again and again does not pile up text.
        line.Offset = section.Lines[size_t(index)].Offset;
        FOwned[line.Offset] = std::move(text);
    } else {
        line.Offset = quint32(FOwned.size());
        FOwned.push_back(std::move(text));
    }
    if (index >= 0)
        section.Lines.Set(size_t(index), line);
    else
        AddLine(section, line);
}

void TIniStore::EraseSections(const std::vector<bool>& erase)
{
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

bool TIniStore::DropDamaged()
{
    const auto droppedSections =
        std::erase_if(FSections, [](const TSection& section) { return section.Damaged; });
    bool dropped = droppedSections > 0;
    for (TSection& section : FSections) {
        if (section.Lines.EraseIf([](const TLine& line) { return line.Damaged; }) > 0) {
            dropped = true;
            RebuildKeyIndex(section);
        }
    }
    if (droppedSections > 0)
        RebuildSectionIndex();
    return dropped;
}

qsizetype TIniStore::CountStray(const std::function<bool(const QString&)>& owned) const
{
    qsizetype count = 0;
    if (!FStray)
        return count;
    for (const TSection& section : FSections) {
        if (owned(section.Name))
            count += std::count_if(section.Lines.begin(), section.Lines.end(),
                                   [](const TLine& line) { return line.Stray; });
    }
    return count;
}

bool TIniStore::DropStray(const std::function<bool(const QString&)>& owned)
{
    bool dropped = false;
    if (!FStray)
        return dropped;
    for (TSection& section : FSections) {
        if (owned(section.Name)
            && section.Lines.EraseIf([](const TLine& line) { return line.Stray; }) > 0) {
            dropped = true;
            RebuildKeyIndex(section);
        }
    }
    return dropped;
}

void TIniStore::ClearLines(TSection& section)
{
    section.Lines.clear();
    section.KeyIndex.Clear();
}

// --- TIniKeys ---

TIniKeys::TIniKeys(const QStringList& keys) : FKeys(keys)
{
    FHashes.reserve(size_t(keys.size()));
    for (const QString& key : keys) {
        FHashes.push_back(FoldedHash(key));
        FWritable = FWritable && IsWritable(key);
    }
}

// --- TIniDocument ---

TIniDocument::TIniDocument(const QString& fileName, TFreshMemory fresh)
    : FFileName(fileName), FStore(std::make_unique<TIniStore>())
{
    if (fileName.isEmpty())
        return;
    FFresh = fresh;
    const auto done = qScopeGuard([this] { FFresh = nullptr; });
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

TIniDocument::~TIniDocument() = default;

bool TIniDocument::ReadUtf16Text(QFile& file)
{
    // UTF-16 LE with its mark, as the catalogue is written, is already the text in memory on
    // this processor: read straight into it, so that a large file is neither held twice nor
    // decoded. Anything else, and a file that changes while it is read, goes the general way.
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    const qint64 size = file.size();
    if (size < 2 || (size - 2) / 2 > TIniStore::MaxTextLength || !file.peek(2).startsWith("\xFF\xFE"))
        return false;
    QString text((size - 2) / 2, Qt::Uninitialized);
    char* const begin = reinterpret_cast<char*>(text.data());
    const qint64 bytes = 2 * text.size();
    if (FFresh)
        FFresh(begin, size_t(bytes));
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
    Load(std::move(text), size % 2); // a cut last character
    // With a byte cut off, the text is not the whole file: saving must write the file again.
    FTextIsFile = size % 2 == 0;
    return true;
}

std::unique_ptr<TIniDocument> TIniDocument::FromBytes(const QByteArray& data,
                                                      const QString& fileName)
{
    auto doc = std::make_unique<TIniDocument>(QString());
    doc->FFileName = fileName;
    doc->Parse(data);
    return doc;
}

void TIniDocument::Parse(const QByteArray& data)
{
    qsizetype damage = 0;
    QString text;
    TTextMark mark = TTextMark::tmNone;
    const bool marked = data.startsWith("\xEF\xBB\xBF") || data.startsWith("\xFF\xFE")
                        || data.startsWith("\xFE\xFF");
    if (const int utf16 = marked ? 0 : Utf16WithoutMark(data)) {
        // Taken for 8-bit text, every other character would be a zero and nothing would read.
        text = DecodeCodePage(data, utf16);
        FEncoding = utf16 == 1200 ? TIniEncoding::Utf16LE : TIniEncoding::Utf16BE;
        damage += data.size() % 2;
    } else {
        text = DecodeTextWithBom(data, &mark);
        FEncoding = EncodingOfMark(mark);
        // Zero bytes in text without a mark are damage; kept as zeros, the file written from
        // the document could be taken for UTF-16 without its mark the next time. Another
        // control character keeps the line counted as damaged.
        if (mark == TTextMark::tmNone)
            text.replace(QChar(0), QChar(1));
        if (mark == TTextMark::tmUtf8) {
            const QByteArray rest = QByteArray::fromRawData(data.constData() + 3, data.size() - 3);
            damage += IsValidUtf8(rest) ? 0 : 1;
        } else if (mark != TTextMark::tmNone) {
            damage += data.size() % 2; // a cut last character
        }
    }
    Load(std::move(text), damage);
}

void TIniDocument::Load(QString text, qsizetype damage)
{
    FDamageCount = damage + FStore->Parse(std::move(text), FFresh);
    FTextIsFile = false;
    FTextWrittenAsIs.reset();
    // What was read is the document as it stands.
    FModified = false;
}

void TIniDocument::SetEncoding(TIniEncoding encoding)
{
    FModified = FModified || encoding != FEncoding;
    FEncoding = encoding;
}

void TIniDocument::DropDamagedLines()
{
    FModified = FStore->DropDamaged() || FModified;
    FDamageCount = 0;
}

qsizetype TIniDocument::StrayLineCount(const std::function<bool(const QString&)>& owned) const
{
    return FStore->CountStray(owned);
}

void TIniDocument::DropStrayLines(const std::function<bool(const QString&)>& owned)
{
    FModified = FStore->DropStray(owned) || FModified;
}

QString TIniDocument::ReadString(const QString& section, const QString& ident,
                                 const QString& defaultValue) const
{
    if (const TSection* found = FStore->FindSection(section)) {
        const qsizetype index = FStore->FindLine(*found, ident, FoldedHash(ident));
        if (index >= 0)
            return FStore->LineValue(found->Lines[size_t(index)]).toString();
    }
    return defaultValue;
}

qint32 TIniDocument::ReadInteger(const QString& section, const QString& ident,
                                 qint32 defaultValue) const
{
    QStringView value;
    if (const TSection* found = FStore->FindSection(section)) {
        const qsizetype index = FStore->FindLine(*found, ident, FoldedHash(ident));
        if (index >= 0)
            value = FStore->LineValue(found->Lines[size_t(index)]);
    }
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
    // Copies only of what needs cleaning: a catalogue's save makes many such calls.
    QString cleaned[3];
    const auto writable = [&cleaned](const QString& text, int slot) -> const QString& {
        if (IsWritable(text))
            return text;
        cleaned[slot] = Writable(text);
        return cleaned[slot];
    };
    const QString& cleanValue = writable(value, 2);
    // A name read from the file is written where it was read, also one that could not be
    // written anew (a lone surrogate in a damaged file): reading and writing it must address
    // the same line. Only a name the document does not hold yet is cleaned.
    TSection* target = FStore->FindSection(section);
    if (!target) {
        const QString& sectionName = writable(section, 0);
        if (&sectionName != &section)
            target = FStore->FindSection(sectionName);
        if (!target) {
            FModified = true;
            target = &FStore->AddSection(sectionName);
        }
    }
    const QString* key = &ident;
    quint32 hash = FoldedHash(ident);
    qsizetype index = FStore->FindLine(*target, ident, hash);
    if (index < 0 && !IsWritable(ident)) {
        key = &writable(ident, 1);
        hash = FoldedHash(*key);
        index = FStore->FindLine(*target, *key, hash);
    }
    if (index >= 0) {
        const TLine& existing = target->Lines[size_t(index)];
        // Saving an unchanged catalogue rewrites every key: leave equal lines as they are.
        if (FStore->LineKey(existing) == QStringView(*key)
            && FStore->LineValue(existing) == QStringView(cleanValue))
            return;
    }
    FModified = true;
    FStore->StoreLine(*target, index, *key, hash, cleanValue);
}

void TIniDocument::WriteInteger(const QString& section, const QString& ident, qint32 value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniDocument::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniDocument::ReadValues(const QString& section, const TIniKeys& keys,
                              std::span<std::optional<QStringView>> values, bool* keysAsWritten) const
{
    std::fill(values.begin(), values.end(), std::nullopt);
    if (keysAsWritten)
        *keysAsWritten = true;
    const TSection* found = FStore->FindSection(section);
    if (!found)
        return;
    const qsizetype count = std::min(keys.Size(), qsizetype(values.size()));
    FStore->MatchKeys(*found, keys, count, keysAsWritten,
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
    TSection* target = FStore->FindSection(sectionName);
    if (!target) {
        FModified = true;
        target = &FStore->AddSection(sectionName);
    }

    // The first line of each key, as FindLine gives it; lines added below go after all of them.
    QVarLengthArray<qsizetype, 32> first(count, -1);
    FStore->FindLines(*target, keys, count, first);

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
            if (FStore->LineKey(existing) == QStringView(key) && FStore->LineValue(existing) == value)
                continue;
        }
        FModified = true;
        FStore->StoreLine(*target, index, key, keys.FHashes[size_t(i)], value);
    }
}

bool TIniDocument::SectionExists(const QString& section) const
{
    return FStore->FindSection(section) != nullptr;
}

bool TIniDocument::ValueExists(const QString& section, const QString& ident) const
{
    const TSection* found = FStore->FindSection(section);
    return found && FStore->FindLine(*found, ident, FoldedHash(ident)) >= 0;
}

void TIniDocument::EraseSection(const QString& section)
{
    const TSection* found = FStore->FindSection(section);
    if (!found)
        return;
    FModified = true;
    std::vector<bool> erase(FStore->Sections().size());
    erase[size_t(found - FStore->Sections().data())] = true;
    FStore->EraseSections(erase);
}

void TIniDocument::EraseSections(
    const std::function<bool(const QString& name, bool shadowed)>& drop)
{
    const std::vector<TSection>& sections = FStore->Sections();
    std::vector<bool> erase(sections.size());
    bool any = false;
    for (size_t i = 0; i < sections.size(); ++i) {
        erase[i] = drop(sections[i].Name, sections[i].Shadowed);
        any = any || erase[i];
    }
    if (!any)
        return;
    FModified = true;
    FStore->EraseSections(erase);
}

void TIniDocument::EraseSectionLines(const QString& section)
{
    if (TSection* found = FStore->FindSection(section)) {
        FModified = FModified || !found->Lines.empty();
        FStore->ClearLines(*found);
    }
}

void TIniDocument::Clear()
{
    FModified = true;
    FStore->Clear();
    FDamageCount = 0;
    // Emptied on purpose: writing it is what the caller wants now.
    FLoadFailed = false;
    FLoadError.clear();
}

qsizetype TIniDocument::SectionCount() const
{
    return qsizetype(FStore->Sections().size());
}

const QString& TIniDocument::SectionName(qsizetype index) const
{
    return FStore->Sections()[size_t(index)].Name;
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
        FStore->ForEachPiece([&](QStringView piece) {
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

    QString text;
    FStore->ForEachPiece([&text](QStringView piece) {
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

void TIniDocument::UpdateFile(const TAtomicWrite& how)
{
    if (FLoadFailed)
        ThrowWriteError(FFileName, FLoadError);
    // Written beside the target and renamed over it when complete: a failed write leaves the
    // previous file whole.
    QString reason;
    bool declined = false;
    TAtomicWrite asked = how;
    asked.Declined = &declined;
    if (!TryWriteFileAtomic(FFileName, [this](const TPutBytes& put) { PutBytes(put); }, &reason,
                            asked)) {
        if (declined) {
            throw EFileChanged(
                QCoreApplication::translate("IniDocument",
                                            "\"%1\" was changed by another program while it was "
                                            "being saved.")
                    .arg(QDir::toNativeSeparators(FFileName)),
                FFileName);
        }
        ThrowWriteError(FFileName, reason);
    }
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
        const QStringView text(FStore->Text());
        qsizetype at = 0;
        bool same = true;
        FStore->ForEachPiece([&](QStringView piece) {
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

TUnicodeIniFile::TUnicodeIniFile(const QString& fileName, bool readOnly, TFreshMemory fresh)
    : TIniDocument(fileName, fresh)
    , FReadOnly(readOnly)
{
}

TUnicodeIniFile::~TUnicodeIniFile() = default;

std::unique_ptr<TUnicodeIniFile> TUnicodeIniFile::CreateForRead(const QString& fileName,
                                                                TFreshMemory fresh)
{
    return std::unique_ptr<TUnicodeIniFile>(new TUnicodeIniFile(fileName, true, fresh));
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

void TUnicodeIniFile::Save(const TAtomicWrite& how)
{
    if (FReadOnly)
        return;
    SetEncoding(TIniEncoding::Utf16LE);
    // The catalogue: a Tarvik starting meanwhile must not take the write's temporary file
    // for one left by a crash.
    const TWriteLock lock(FileName());
    UpdateFile(how);
}

qint64 TUnicodeIniFile::ReadInt64(const QString& section, const QString& ident,
                                  qint64 defaultValue) const
{
    return ToNumber(ReadString(section, ident, QString()), 64, defaultValue);
}

void TUnicodeIniFile::EraseSectionValues(const QString& section)
{
    EraseSectionLines(section);
}

void TUnicodeIniFile::DropDamagedLines()
{
    TIniDocument::DropDamagedLines();
    if (!ReadOnly() && !ValueExists(UnicodeSection, EncodingKey))
        WriteString(UnicodeSection, EncodingKey, QStringLiteral("UTF-16LE"));
}
