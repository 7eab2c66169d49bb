#pragma once
// In-memory INI documents: the whole file is read at opening, reads and writes work on memory,
// and the whole file is written back in one piece. A document that cannot be written raises
// EFileError with the message "Error writing to "<file>"" and the system's reason ("No space
// left on device") on a line below it.
#include "support/FileIO.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QFile;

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
    friend class TIniStore;
    friend class TIniDocument;
    QStringList FKeys;
    std::vector<quint32> FHashes;
    bool FWritable = true; // all keys are written as they are (WriteString would clean none)
};

class TIniStore;

using TFreshMemory = void (*)(void* data, size_t size);

// The plain document. Section names and keys compare without regard to case; the order of
// sections and of the lines within a section is kept, with an index beside it for look-ups.
class TIniDocument {
public:
    // Loads fileName; a missing or unreadable file gives an empty document. An existing file
    // that could not be read is never written over (LoadFailed) unless the document is cleared.
    // The encoding comes from the byte-order mark; UTF-16 that lost its mark is told by its
    // zero bytes, other text without a mark is 8-bit (see TIniEncoding::Ansi).
    // fresh, when given, is called with each large block about to be filled whole while the
    // file is read (the text, the line records), so that its memory pages can be set up at
    // once (PrefaultMemory): the catalogue read at start.
    explicit TIniDocument(const QString& fileName, TFreshMemory fresh = nullptr);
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
    // Damage found in the text that was loaded: what cannot be read as text, that is bytes
    // that are no text in the file's encoding (a cut UTF-16 character, invalid UTF-8 after a
    // UTF-8 mark) and lines that hold control characters or lone surrogates, and lines before
    // the first section that are neither blank, a comment nor "key=value". Comments and
    // lines without "=" within a section are kept as they are and are no damage; names may
    // hold any characters. 0 for a sound INI file.
    qsizetype DamageCount() const { return FDamageCount; }
    // Removes the stored lines and sections counted as damage, so that the file written from
    // the document reads as sound.
    virtual void DropDamagedLines();
    // Lines of the sections for which owned(name) holds that the program never writes, as
    // what is left of damage shows them: lines without "=" that are no comment, and keys of
    // other characters than printable ASCII. Counted for the file as it was read; dropped so
    // that the file written holds none.
    qsizetype StrayLineCount(const std::function<bool(const QString&)>& owned) const;
    void DropStrayLines(const std::function<bool(const QString&)>& owned);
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
    // and move the lines after it into another section, nor make the file read as damaged. A
    // section or ident the document holds as it is (read from a damaged file) is written there.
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
    // Section names in document order: SectionName(i) for i below SectionCount().
    qsizetype SectionCount() const;
    const QString& SectionName(qsizetype index) const;

    // Writes the whole document to FileName in the document's encoding (CR LF lines, an empty
    // line after each section). The previous file is replaced as TryWriteFileAtomic does (how
    // says what it does besides): on failure it stays whole and EFileError is raised.
    void UpdateFile(const TAtomicWrite& how = {});
    // The bytes UpdateFile writes.
    QByteArray ToBytes() const;
    // The same bytes handed to put piece by piece, until put returns false.
    void PutBytes(const TPutBytes& put) const;

protected:
    // The encoding UpdateFile writes from now on.
    void SetEncoding(TIniEncoding encoding);
    // Removes all lines of the section, keeping its (empty) header in place.
    void EraseSectionLines(const QString& section);

private:
    // The decoded text becomes the document's sections and lines; damage was found decoding it.
    void Load(QString text, qsizetype damage);
    void Parse(const QByteArray& data);
    // Reads a UTF-16 LE file with its mark straight into the text and parses it; false, with
    // nothing read, for any other file.
    bool ReadUtf16Text(QFile& file);

    QString FFileName;
    TFreshMemory FFresh = nullptr; // while the file is read
    TIniEncoding FEncoding = TIniEncoding::Ansi;
    bool FLoadFailed = false;
    bool FModified = false; // changed since read or written
    bool FWritten = false;  // UpdateFile wrote it
    // The loaded text is the file's as it was read, undecoded (UTF-16 LE after its mark);
    // whether the document writes it back unchanged, once compared.
    bool FTextIsFile = false;
    mutable std::optional<bool> FTextWrittenAsIs;
    QString FLoadError;
    qsizetype FDamageCount = 0;
    std::unique_ptr<TIniStore> FStore; // the sections and lines
};

// A document opened for reading only or for writing, and always written as UTF-16
// little-endian with a byte-order mark (the catalogue file, the manual window's placement).
class TUnicodeIniFile : public TIniDocument {
public:
    static std::unique_ptr<TUnicodeIniFile> CreateForRead(const QString& fileName,
                                                          TFreshMemory fresh = nullptr);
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
    void Save(const TAtomicWrite& how = {});

    bool ReadOnly() const { return FReadOnly; }
    qint64 ReadInt64(const QString& section, const QString& ident, qint64 defaultValue) const;
    // Removes all lines of the section, keeping its (empty) header in place.
    void EraseSectionValues(const QString& section);
    // The file's [Unicode] encoding line stays, also when it was a damaged one.
    void DropDamagedLines() override;

private:
    TUnicodeIniFile(const QString& fileName, bool readOnly, TFreshMemory fresh = nullptr);
    bool FReadOnly;
    bool FClosed = false;
};
