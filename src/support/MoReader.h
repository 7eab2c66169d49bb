#pragma once
// Our own reader of GNU gettext ".mo" catalogues. Every offset and length in a file is checked
// against the file size before it is used, nothing is allocated from a header count before
// that check, the hash table is never consulted, and the plural rule is evaluated without
// recursion. A file that fails any check counts as missing: the texts stay English.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// The plural rule of a catalogue's "Plural-Forms" header ("nplurals=2; plural=(n != 1);"),
// compiled once into postfix form so that evaluating it needs no recursion.
class TPluralRule {
public:
    // The rule of English and German: two forms, the second for every n but 1.
    TPluralRule();
    // Compiles the header value; false (and the rule unchanged) when it cannot be used.
    bool Parse(const QString& pluralForms);
    int FormCount() const { return FFormCount; }
    // The form for n: 0 when the rule yields a number beyond the form count.
    int FormIndex(std::uint64_t n) const;

    // Longer expressions are no real plural rule; they are refused rather than compiled.
    static constexpr int MaxExpressionLength = 1000;
    static constexpr int MaxFormCount = 100;

private:
    enum class TOp : std::uint8_t {
        Number, N, Not, Mul, Div, Mod, Add, Sub, Less, LessEq, Greater, GreaterEq, Equal,
        NotEqual, And, Or, Cond,
    };
    struct TStep {
        TOp Op;
        std::uint64_t Value = 0;
    };
    static bool Compile(const QString& expression, std::vector<TStep>& code);

    int FFormCount = 2;
    std::vector<TStep> FCode;
};

class TMoCatalogue {
public:
    // Files above this size are not read: no real catalogue comes near it.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    // Reads a catalogue file. False, with an empty catalogue, when the file is missing,
    // unreadable or malformed.
    bool LoadFromFile(const QString& fileName);
    // The same for the bytes of a file.
    bool LoadFromData(const QByteArray& data);
    void Clear();

    bool IsEmpty() const { return FEntries.isEmpty(); }
    qsizetype Count() const { return FEntries.size(); }
    // The header: the translation of the empty text.
    const QString& Header() const { return FHeader; }
    const TPluralRule& PluralRule() const { return FPluralRule; }

    // The translation of a key, which is the original text as msgfmt stores it: the context,
    // the byte 0x04 and the text, or the text alone. For n >= 0 the plural rule picks the form;
    // for a negative n the first form is taken. Null when the catalogue has no translation.
    QString Lookup(const QByteArray& key, qint64 n = -1) const;

private:
    // Translated forms by key; a text without plural forms has one.
    QHash<QByteArray, QStringList> FEntries;
    QString FHeader;
    TPluralRule FPluralRule;
};
