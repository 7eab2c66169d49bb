#pragma once
// In-memory INI documents: the whole file is read at opening, reads and writes work on memory,
// and the whole file is written back in one piece. A document that cannot be written raises
// EFileError with the message "Error writing to "<file>"" and the system's reason ("No space
// left on device") on a line below it.
#include "support/FileIO.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

enum class TIniEncoding {
    Ansi,    // 8-bit text without a mark: UTF-8 when valid, else the ANSI code page; written as UTF-8
    Utf8,    // EF BB BF
    Utf16LE, // FF FE
    Utf16BE, // FE FF
};

// Keys that a reader takes from many sections alike (TIniDocument::ReadValues), their hashes
// computed once.
class TIniKeys {
public:
    explicit TIniKeys(const QStringList& keys);
    qsizetype Size() const { return FKeys.size(); }
    const QString& Key(qsizetype i) const { return FKeys.at(i); }

private:
    friend class TIniDocument;
    QStringList FKeys;
    std::vector<quint16> FHashes;
    bool FWritable = true; // all keys are written as they are (WriteString would clean none)
};

// The plain document. Section names and keys compare without regard to case; the order of
// sections and of the lines within a section is kept, with an index beside it for look-ups.
class TIniDocument {
public:
    // Loads fileName; a missing or unreadable file gives an empty document. An existing file
    // that could not be read is never written over (LoadFailed) unless the document is cleared.
    // The encoding comes from the byte-order mark; UTF-16 that lost its mark is told by its
    // zero bytes, other text without a mark is 8-bit (see TIniEncoding::Ansi).
    explicit TIniDocument(const QString& fileName);
    TIniDocument(const TIniDocument&) = delete;
    TIniDocument& operator=(const TIniDocument&) = delete;
    virtual ~TIniDocument();

    // A document parsed from bytes in memory (the encoding detected as for a file).
    static std::unique_ptr<TIniDocument> FromBytes(const QByteArray& data,
                                                   const QString& fileName = {});

    const QString& FileName() const { return FFileName; }
    TIniEncoding Encoding() const { return FEncoding; }
    // True when FileName exists but could not be read; UpdateFile then raises EFileError, with
    // LoadError as its reason, instead of replacing the file with what little the document
    // holds. Clear() resets it.
    bool LoadFailed() const { return FLoadFailed; }
    // The system's reason why the file could not be read.
    const QString& LoadError() const { return FLoadError; }
    // Damage found in the text that was loaded: bytes that are no text in the file's encoding
    // (a cut UTF-16 character, invalid UTF-8 after a UTF-8 mark), and lines that hold control
    // characters or lone surrogates, are neither blank, a comment, a section header nor
    // "key=value", or name a section or key with other characters than printable ASCII (as the
    // program's own files never do). 0 for a sound INI file of that kind. Files whose form
    // allows other lines (a DOSBox [autoexec]) count those too: only readers that know their
    // file's form look at this.
    qsizetype DamageCount() const { return FDamageCount; }
    // Removes the stored lines and sections counted as damage, so that the file written from
    // the document reads as sound.
    virtual void DropDamagedLines();
    void SetEncoding(TIniEncoding encoding)
    {
        FModified = FModified || encoding != FEncoding;
        FEncoding = encoding;
    }
    // True when the file holds what UpdateFile would write: the document was not changed
    // since it was written, or since it was read from a file in the very form UpdateFile
    // writes (that is compared the first time it is asked). Says nothing of changes made to
    // the file by others meanwhile.
    bool FileUpToDate() const;

    QString ReadString(const QString& section, const QString& ident,
                       const QString& defaultValue) const;
    qint32 ReadInteger(const QString& section, const QString& ident, qint32 defaultValue) const;
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    // Line breaks and the other control characters (but tabs) in the section, ident or value
    // become blanks, and lone surrogates U+FFFD: one value must not be able to split its line
    // and move the lines after it into another section, nor make the file read as damaged.
    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, qint32 value);
    void WriteBool(const QString& section, const QString& ident, bool value);

    // The values of keys in a section as ReadString finds them (the first line of each key), in
    // one pass over the section's lines: values[i] for keys.Key(i), std::nullopt for a key the
    // section does not hold. The views stay valid until the document is changed. When given,
    // *keysAsWritten tells whether each key found is spelled as keys.Key(i), the same case
    // (WriteValues would leave its line alone).
    void ReadValues(const QString& section, const TIniKeys& keys,
                    std::span<std::optional<QStringView>> values,
                    bool* keysAsWritten = nullptr) const;

    // Writes values[i] to keys.Key(i) for each values[i] that is set, in that order, with the
    // result of as many WriteString calls, but in one pass over the section's lines and
    // copying only the values that changed (an entry section is written on every save). The
    // keys must differ from each other.
    void WriteValues(const QString& section, const TIniKeys& keys,
                     std::span<const std::optional<QStringView>> values);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    void EraseSection(const QString& section);
    // Removes every section for which drop(name, shadowed) holds; shadowed is true for a
    // section whose name an earlier section already has (readers never see it).
    void EraseSections(const std::function<bool(const QString& name, bool shadowed)>& drop);
    void Clear();
    // Section names in document order.
    QStringList ReadSections() const;
    // The same one by one, without a list: SectionName(i) for i below SectionCount().
    qsizetype SectionCount() const { return qsizetype(FSections.size()); }
    const QString& SectionName(qsizetype index) const { return FSections[size_t(index)].Name; }
    // The stored lines of a section ("key=value" or a line without "="), in order.
    QStringList ReadSectionValues(const QString& section) const;

    // Writes the whole document to FileName in the document's encoding (CR LF lines, an empty
    // line after each section). The previous file is replaced as TryWriteFileAtomic does: on
    // failure it stays whole and EFileError is raised.
    void UpdateFile();
    // The bytes UpdateFile writes.
    QByteArray ToBytes() const;
    // The same bytes handed to put piece by piece, until put returns false.
    void PutBytes(const TPutBytes& put) const;

protected:
    // A section name or key with the hash of its case-folded form: names compare by Unicode
    // case folding, computed on the fly, so look-ups build no folded copies and compare the
    // characters only when the hashes agree.
    struct TName {
        explicit TName(const QString& text);
        QString Text;
        size_t Hash;
        bool operator==(const TName& other) const noexcept;
    };
    struct TNameHash {
        size_t operator()(const TName& name) const noexcept { return name.Hash; }
    };
    using TNameIndex = std::unordered_map<TName, qsizetype, TNameHash>;

    // A stored line: "key=value", or a line without "=" kept as it is. Lines read from the file
    // stay views into the loaded text; only lines written since are held on their own (in
    // FOwned), so a large catalogue loads without one allocation per line, in 12 bytes a line
    // (texts are limited to MaxTextLength characters).
    struct TLine {
        quint32 Offset : 31 = 0; // start in FText, or the index in FOwned when Owned
        quint32 Owned : 1 = 0;
        quint32 Length : 31 = 0;
        quint32 Damaged : 1 = 0; // counted in DamageCount
        // Start of the value within the line: 0 without "=", LongValuePos when it lies that
        // far or farther (after the line's first "=", as for every line).
        quint16 ValueAt = 0;
        quint16 KeyHash = 0; // hash of the case-folded key
    };
    static constexpr quint16 LongValuePos = 0xFFFF;
    // A section's lines: a view into the block all lines of the loaded file are parsed into,
    // until the section is changed and gets its own copy. A catalogue's 10,000 sections load
    // without an allocation each, their lines side by side.
    class TLineList {
    public:
        size_t size() const { return FView ? FViewSize : FOwn.size(); }
        bool empty() const { return size() == 0; }
        const TLine* begin() const { return FView ? FView : FOwn.data(); }
        const TLine* end() const { return begin() + size(); }
        const TLine& operator[](size_t i) const { return begin()[i]; }
        const TLine& back() const { return end()[-1]; }
        void View(const TLine* lines, size_t count)
        {
            FOwn.clear();
            FView = lines;
            FViewSize = count;
        }
        void Set(size_t i, const TLine& line) { Own()[i] = line; }
        void push_back(const TLine& line) { Own().push_back(line); }
        void clear() { View(nullptr, 0); }
        template <typename TPredicate>
        size_t EraseIf(TPredicate drop)
        {
            // Looked at first: a view is copied only when it changes.
            if (std::none_of(begin(), end(), drop))
                return 0;
            return std::erase_if(Own(), drop);
        }

    private:
        std::vector<TLine>& Own()
        {
            if (FView) {
                FOwn.assign(FView, FView + FViewSize);
                FView = nullptr;
                FViewSize = 0;
            }
            return FOwn;
        }
        const TLine* FView = nullptr; // set: the lines are these, FOwn is empty
        size_t FViewSize = 0;
        std::vector<TLine> FOwn;
    };
    struct TSection {
        QString Name;
        TLineList Lines;
        // Built only for long sections: a short one is scanned by key hash, which is faster.
        std::unique_ptr<TNameIndex> KeyIndex;
        size_t NameHash = 0; // FoldedHash of Name
        bool Damaged = false; // the header held control characters or lone surrogates
        bool Shadowed = false; // an earlier section has the same name: readers never see it
    };

    // Section name -> the first section of that name: open addressing over hashes and
    // section numbers in one array, the names compared where the sections hold them. A large
    // catalogue's 10,000 sections need one allocation instead of one each.
    class TSectionIndex {
    public:
        void Clear();
        // The section of that name, or -1.
        qsizetype Find(QStringView name, const std::vector<TSection>& sections) const;
        // Adds sections[index] unless a section of that name is there: false then.
        bool Insert(qsizetype index, const std::vector<TSection>& sections);
        // Makes room for count sections in all, so that adding them does not grow the index.
        void Reserve(qsizetype count);

    private:
        struct TSlot {
            quint32 Hash = 0; // the name's hash, in part: names are compared when it agrees
            qint32 Index = -1; // -1: empty
        };
        void Grow(size_t size);
        std::vector<TSlot> FSlots; // a power of two, at most half of them used
        qsizetype FUsed = 0;
    };

    static constexpr qsizetype MaxTextLength = std::numeric_limits<qint32>::max();
    // Inline: loading a catalogue asks them for every one of its lines.
    QStringView LineText(const TLine& line) const
    {
        return line.Owned ? QStringView(FOwned[size_t(line.Offset)])
                          : QStringView(FText).sliced(line.Offset, line.Length);
    }
    // Start of the value within the line, -1 without "=".
    qsizetype ValuePos(const TLine& line) const
    {
        if (line.ValueAt == 0)
            return -1;
        return line.ValueAt == LongValuePos ? LineText(line).indexOf(u'=') + 1 : line.ValueAt;
    }
    static quint16 ValueAtOf(qsizetype pos)
    {
        return pos < 0 ? 0 : quint16(std::min<qsizetype>(pos, LongValuePos));
    }
    QStringView LineKey(const TLine& line) const
    {
        const qsizetype pos = ValuePos(line);
        return pos < 0 ? QStringView() : LineText(line).first(pos - 1);
    }
    QStringView LineValue(const TLine& line) const
    {
        const qsizetype pos = ValuePos(line);
        return pos < 0 ? QStringView() : LineText(line).sliced(pos);
    }
    // Index of the first line of the section with that key, or -1.
    qsizetype FindLine(const TSection& section, QStringView ident, quint16 hash) const;
    // Calls found(i, line, value) for the first line of each of the first count keys, in one
    // pass over the section (as FindLine finds them one by one); *asWritten becomes false when
    // a key found is spelled otherwise than keys.Key(i).
    template <typename TFound>
    void MatchKeys(const TSection& section, const TIniKeys& keys, qsizetype count,
                   bool* asWritten, TFound&& found) const;
    // The first line of each of the first count keys (-1 for a key that is not there).
    void FindLines(const TSection& section, const TIniKeys& keys, qsizetype count,
                   std::span<qsizetype> first) const;
    bool FindValue(const QString& section, const QString& ident, QStringView& value) const;
    void AddLine(TSection& section, TLine line);
    const TSection* FindSection(const QString& section) const;
    TSection* FindSection(const QString& section);
    TSection& AddSection(const QString& section);
    void EraseSectionLines(const QString& section);
    // Stores "key=value" as the section's line at index, or as a new last line when index < 0.
    void StoreLine(TSection& section, qsizetype index, const QString& key, quint16 hash,
                   QStringView value);
    void Parse(const QByteArray& data);
    // Splits FText, the decoded text, into sections and lines; damage was found decoding it.
    void ParseText(qsizetype damage);
    // What parsing a text gives: its sections with their lines, the texts of the lines that
    // got their own (Offset counts in Owned) and the damage found.
    struct TParsedText {
        std::vector<TSection> Sections;
        std::vector<TLine> Lines; // of all sections, in order
        std::vector<size_t> LineCounts; // of each section
        std::vector<QString> Owned;
        qsizetype Damage = 0;
    };
    // Splits the text into sections and lines without the look-ups.
    static void ParseSections(const QString& text, TParsedText& part);
    // Reads a UTF-16 LE file with its mark straight into FText and parses it; false, with
    // nothing read, for any other file.
    bool ReadUtf16Text(QFile& file);
    void RebuildSectionIndex();
    // Hands each piece of the text UpdateFile writes to piece, in order, until it returns
    // false: "[", the name, "]" CR LF, each line with CR LF, a blank line after each section.
    template <typename TPiece>
    void ForEachPiece(TPiece&& piece) const;
    void RebuildKeyIndex(TSection& section);

private:
    QString FFileName;
    TIniEncoding FEncoding = TIniEncoding::Ansi;
    bool FLoadFailed = false;
    bool FModified = false;  // changed since read or written
    bool FWritten = false;   // UpdateFile wrote it
    // FText is the file's text as it was read, undecoded (UTF-16 LE after its mark); whether
    // the document writes it back unchanged, once compared.
    bool FTextIsFile = false;
    mutable std::optional<bool> FTextWrittenAsIs;
    QString FLoadError;
    qsizetype FDamageCount = 0;
    QString FText; // the loaded text, which the lines read from the file point into
    std::vector<TLine> FLineBlock; // the lines parsed from it, which sections view
    std::vector<QString> FOwned; // the text of the lines written since; a rewritten line keeps its slot
    std::vector<TSection> FSections;
    TSectionIndex FSectionIndex;
    // The section found last, by its name as asked: readers ask for one section many times
    // in a row.
    mutable qsizetype FLastSection = -1;
    mutable QString FLastSectionName;
    // The hashes of the keys asked last: writers name the same few keys over and over.
    mutable std::array<std::pair<QString, quint16>, 32> FKeyHashes;
    quint16 KeyHash(const QString& key) const;
};

// A document opened for reading only or for writing, and always written as UTF-16
// little-endian with a byte-order mark (the catalogue file, the manual window's placement).
class TUnicodeIniFile : public TIniDocument {
public:
    static std::unique_ptr<TUnicodeIniFile> CreateForRead(const QString& fileName);
    static std::unique_ptr<TUnicodeIniFile> CreateForWrite(const QString& fileName,
                                                           bool clearEntries);
    // Does not write: a writable document is written by Close(), which can fail.
    ~TUnicodeIniFile() override;

    // Writes the document once when it is writable (raises EFileError on failure);
    // does nothing for a read-only or already closed document.
    void Close();
    // Makes a document opened for reading one that is written as CreateForWrite opens it, so
    // that a file read once can be changed and written again and again (Save).
    void PrepareForWrite();
    // Writes the writable document now and keeps it open (raises EFileError on failure).
    void Save();

    bool ReadOnly() const { return FReadOnly; }
    void WriteProgramInfo(const QString& ident, const QString& value);
    qint64 ReadInt64(const QString& section, const QString& ident, qint64 defaultValue) const;
    void WriteInt64(const QString& section, const QString& ident, qint64 value);
    // Removes all lines of the section, keeping its (empty) header in place.
    void EraseSectionValues(const QString& section);
    // The file's [Unicode] encoding line stays, also when it was a damaged one.
    void DropDamagedLines() override;

private:
    TUnicodeIniFile(const QString& fileName, bool readOnly);
    bool FReadOnly;
    bool FClosed = false;
};
