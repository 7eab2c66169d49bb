#pragma once
// The storage behind TIniDocument, for IniDocument.cpp only: the loaded text, the lines parsed
// from it, the sections and the index of names. Callers see the document's calls, never this.
#include "support/IniDocument.h"

#include <QString>
#include <QStringView>
#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

// Section names and keys compare by Unicode case folding, computed on the fly, so look-ups
// build no folded copies; the hash is over the folded code points (FNV-1a), one step a code
// point, so that the parser can hash a plain key in the same pass that finds its "=".
constexpr quint32 FoldedHashStart = 2166136261u;
inline quint32 FoldedHashStep(quint32 hash, char32_t folded)
{
    return (hash ^ folded) * 16777619u;
}
quint32 FoldedHash(QStringView text);
bool FoldedEqual(QStringView a, QStringView b);

// Name -> the first item of that name (a section of the document, a line of a long section):
// open addressing over hashes and item numbers in one array, the names compared where the
// items hold them (nameOf(item)). A catalogue's 10,000 sections need one allocation instead
// of one each.
class TNameIndex {
public:
    void Clear()
    {
        FSlots.clear();
        FUsed = 0;
    }
    // Makes room for count items in all, so that adding them does not grow the index.
    void Reserve(qsizetype count);
    // The item of that name, or -1.
    template <typename TNameOf>
    qsizetype Find(quint32 hash, QStringView name, TNameOf&& nameOf) const
    {
        if (FSlots.empty())
            return -1;
        const size_t mask = FSlots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const TSlot& slot = FSlots[at];
            if (slot.Item < 0)
                return -1;
            if (slot.Hash == hash && FoldedEqual(nameOf(qsizetype(slot.Item)), name))
                return slot.Item;
        }
    }
    // Adds item under its name unless an item of that name is there: false then.
    template <typename TNameOf>
    bool Insert(quint32 hash, qsizetype item, TNameOf&& nameOf)
    {
        if (2 * (FUsed + 1) > qsizetype(FSlots.size()))
            Grow(std::max<size_t>(64, 2 * FSlots.size()));
        const QStringView name = nameOf(item);
        const size_t mask = FSlots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            TSlot& slot = FSlots[at];
            if (slot.Item < 0) {
                slot = TSlot{hash, qint32(item)};
                ++FUsed;
                return true;
            }
            if (slot.Hash == hash && FoldedEqual(nameOf(qsizetype(slot.Item)), name))
                return false;
        }
    }

private:
    struct TSlot {
        quint32 Hash = 0;
        qint32 Item = -1; // -1: empty
    };
    void Grow(size_t size);
    std::vector<TSlot> FSlots; // a power of two, at most half of them used
    qsizetype FUsed = 0;
};

// A stored line: "key=value", or a line without "=" kept as it is. Lines read from the file
// stay views into the loaded text; only lines written since have their own text (in Owned),
// so a large catalogue loads without one allocation per line.
struct TLine {
    quint32 Offset = 0; // start in the loaded text, or the index in Owned
    quint32 Length = 0;
    quint32 KeyHash = 0; // FoldedHash of the key
    qint32 KeyLength = -1; // -1: no "="; the value follows the key and its "="
    bool Owned = false;
    bool Damaged = false; // counted in DamageCount
    // Read as no line a program writes: no "=" and no comment, or a key of other characters
    // than printable ASCII. Only the reader knows whether its sections may hold such lines.
    bool Stray = false;
};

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
    quint32 NameHash = 0; // FoldedHash of Name
    TLineList Lines;
    // Filled only for long sections: a short one is scanned by key hash, which is faster.
    TNameIndex KeyIndex;
    bool Damaged = false; // the header held control characters or lone surrogates
    bool Shadowed = false; // an earlier section has the same name: readers never see it
};

class TIniStore {
public:
    // Texts longer than this are not read: the lines keep 32-bit offsets.
    static constexpr qsizetype MaxTextLength = std::numeric_limits<qint32>::max();

    // Splits text into sections and lines, in place of what the store held; returns the
    // damage found.
    qsizetype Parse(QString text, TFreshMemory fresh = nullptr);
    void Clear();
    const QString& Text() const { return FText; }
    std::vector<TSection>& Sections() { return FSections; }
    const std::vector<TSection>& Sections() const { return FSections; }

    QStringView LineText(const TLine& line) const
    {
        return line.Owned ? QStringView(FOwned[line.Offset])
                          : QStringView(FText).sliced(line.Offset, line.Length);
    }
    QStringView LineKey(const TLine& line) const
    {
        return line.KeyLength < 0 ? QStringView() : LineText(line).first(line.KeyLength);
    }
    QStringView LineValue(const TLine& line) const
    {
        return line.KeyLength < 0 ? QStringView() : LineText(line).sliced(line.KeyLength + 1);
    }

    // The first readable section of that name, or nullptr.
    const TSection* FindSection(QStringView name) const;
    TSection* FindSection(QStringView name);
    TSection& AddSection(const QString& name);
    // Index of the first line of the section with that key, or -1.
    qsizetype FindLine(const TSection& section, QStringView key, quint32 hash) const;
    // Calls found(i, line, value) for the first line of each of the first count keys, in one
    // pass over the section (as FindLine finds them one by one); *asWritten becomes false when
    // a key found is spelled otherwise than keys.Key(i).
    template <typename TFound>
    void MatchKeys(const TSection& section, const TIniKeys& keys, qsizetype count,
                   bool* asWritten, TFound&& found) const;
    // The first line of each of the first count keys (-1 for a key that is not there).
    void FindLines(const TSection& section, const TIniKeys& keys, qsizetype count,
                   std::span<qsizetype> first) const;
    // Stores "key=value" as the section's line at index, or as a new last line when index < 0.
    void StoreLine(TSection& section, qsizetype index, QStringView key, quint32 hash,
                   QStringView value);
    // Removes the sections marked in erase (one flag a section); the names are indexed again.
    void EraseSections(const std::vector<bool>& erase);
    // Removes the sections and lines counted as damage; true when there were any.
    bool DropDamaged();
    // The stray lines of the sections for which owned holds: counted, or dropped.
    qsizetype CountStray(const std::function<bool(const QString&)>& owned) const;
    bool DropStray(const std::function<bool(const QString&)>& owned);
    void ClearLines(TSection& section);

    // Hands each piece of the text the document writes to piece, in order, until it returns
    // false: "[", the name, "]" CR LF, each line with CR LF, a blank line after each section.
    // A line read from the file that has its CR LF after it there is one piece with it.
    template <typename TPiece>
    void ForEachPiece(TPiece&& piece) const
    {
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

private:
    void RebuildSectionIndex();
    void RebuildKeyIndex(TSection& section);
    void AddLine(TSection& section, const TLine& line);

    QString FText; // the loaded text, which the lines read from the file point into
    bool FStray = false; // some line read was stray: most files have none, and are not looked at
    std::vector<TLine> FLineBlock; // the lines parsed from it, which sections view
    std::vector<QString> FOwned; // the text of the lines written since; a rewritten line keeps its slot
    std::vector<TSection> FSections;
    TNameIndex FSectionIndex;
};
