/*
 * Reads gettext ".mo" catalogues into memory and answers look-ups, choosing among plural forms
 * with the catalogue's own rule. LoadFromData checks the binary layout and every string descriptor
 * first, then finds the header entry, takes its charset for all later decoding, and compiles its
 * Plural-Forms expression into postfix steps. TPluralRule::Compile turns the expression into those
 * steps with explicit stacks, and FormIndex evaluates them for a count. Lookup maps a key to its
 * list of forms and uses that index. Every load begins with Clear, so a rejected file leaves an
 * empty catalogue with the default rule.
 */
#include "support/MoReader.h"

#include <QFile>
#include <QStringDecoder>

#include <limits>
#include <optional>

// --- TPluralRule ---

namespace {

// Operator-stack items besides the operators themselves.
enum class TMark : std::uint8_t { None, LParen, Question, Colon };

// One entry of the operator stack: either a mark ("(", or a conditional waiting for its ":" or its
// else branch) or, when Mark is None, a binary or "!" operator.
struct TStackItem {
    TMark Mark = TMark::None;
    int Op = 0; // the TOp value when Mark is None
};

} // namespace

// In postfix form: push n, push 1, compare. FormIndex then gives 0 for n == 1 and 1 for any other
// n.
TPluralRule::TPluralRule()
{
    // n != 1
    FCode = {{TOp::N}, {TOp::Number, 1}, {TOp::NotEqual}};
}

// Returns false on any syntax error, and code may then hold partial output. Example: "n%10==1 &&
// n%100!=11" becomes n 10 % 1 == n 100 % 11 != &&.
bool TPluralRule::Compile(const QString& expression, std::vector<TStep>& code)
{
    // Shunting-yard into postfix form with explicit stacks: however deeply a crafted rule
    // nests, the program stack does not grow with it.
    const auto precedence = [](TOp op) {
        switch (op) {
        case TOp::Not: return 7;
        case TOp::Mul: case TOp::Div: case TOp::Mod: return 6;
        case TOp::Add: case TOp::Sub: return 5;
        case TOp::Less: case TOp::LessEq: case TOp::Greater: case TOp::GreaterEq: return 4;
        case TOp::Equal: case TOp::NotEqual: return 3;
        case TOp::And: return 2;
        case TOp::Or: return 1;
        default: return 0;
        }
    };
    // Holds operators and marks. A Question mark becomes a Colon mark when its ":" arrives, and a
    // popped Colon mark emits TOp::Cond.
    std::vector<TStackItem> ops;
    code.clear();
    // Tells an operand position from an operator position, so a "!" there is Not and a "!" here
    // can only begin "!=". There is no unary minus.
    bool expectOperand = true;
    const qsizetype length = expression.size();
    qsizetype i = 0;

    // Pops only plain operators of equal or higher precedence and stops at any mark, so operators
    // inside "(" or a conditional branch keep their operands.
    const auto pushBinary = [&](TOp op) {
        // All binary operators are left-associative; "!" binds tighter than any of them.
        while (!ops.empty() && ops.back().Mark == TMark::None
               && precedence(TOp(ops.back().Op)) >= precedence(op)) {
            code.push_back({TOp(ops.back().Op)});
            ops.pop_back();
        }
        ops.push_back({TMark::None, int(op)});
        expectOperand = true;
    };

    while (i < length) {
        const QChar c = expression[i];
        const QChar next = i + 1 < length ? expression[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (expectOperand) {
            if (c >= u'0' && c <= u'9') {
                std::uint64_t value = 0;
                int digits = 0;
                while (i < length && expression[i] >= u'0' && expression[i] <= u'9') {
                    // At most 18 digits keep the value below 10^18, so the multiplication by 10
                    // cannot overflow 64 bits.
                    if (++digits > 18)
                        return false;
                    value = value * 10 + std::uint64_t(expression[i].unicode() - u'0');
                    ++i;
                }
                code.push_back({TOp::Number, value});
                expectOperand = false;
            } else if (c == u'n') {
                code.push_back({TOp::N});
                expectOperand = false;
                ++i;
            } else if (c == u'(') {
                ops.push_back({TMark::LParen});
                ++i;
            } else if (c == u'!' && next != u'=') {
                ops.push_back({TMark::None, int(TOp::Not)});
                ++i;
            } else {
                return false;
            }
            continue;
        }
        if (c == u'*') { pushBinary(TOp::Mul); ++i; }
        else if (c == u'/') { pushBinary(TOp::Div); ++i; }
        else if (c == u'%') { pushBinary(TOp::Mod); ++i; }
        else if (c == u'+') { pushBinary(TOp::Add); ++i; }
        else if (c == u'-') { pushBinary(TOp::Sub); ++i; }
        else if (c == u'<' && next == u'=') { pushBinary(TOp::LessEq); i += 2; }
        else if (c == u'<') { pushBinary(TOp::Less); ++i; }
        else if (c == u'>' && next == u'=') { pushBinary(TOp::GreaterEq); i += 2; }
        else if (c == u'>') { pushBinary(TOp::Greater); ++i; }
        else if (c == u'=' && next == u'=') { pushBinary(TOp::Equal); i += 2; }
        else if (c == u'!' && next == u'=') { pushBinary(TOp::NotEqual); i += 2; }
        else if (c == u'&' && next == u'&') { pushBinary(TOp::And); i += 2; }
        else if (c == u'|' && next == u'|') { pushBinary(TOp::Or); i += 2; }
        else if (c == u'?') {
            // The conditional binds loosest and groups to the right: an open "?:" stays.
            while (!ops.empty() && ops.back().Mark == TMark::None) {
                code.push_back({TOp(ops.back().Op)});
                ops.pop_back();
            }
            // All pending operators of the condition are emitted before the mark, so "n==1 ? 0 :
            // 1" yields n 1 == 0 1 Cond.
            ops.push_back({TMark::Question});
            expectOperand = true;
            ++i;
        } else if (c == u':') {
            // Completed nested conditionals (Colon marks) are emitted as Cond, which makes "a ? b
            // : c ? d : e" group as a ? b : (c ? d : e).
            while (!ops.empty() && ops.back().Mark != TMark::Question) {
                // A "(" reached before the "?" means the ":" has no "?" in its own parentheses.
                if (ops.back().Mark == TMark::LParen)
                    return false;
                code.push_back({ops.back().Mark == TMark::Colon ? TOp::Cond : TOp(ops.back().Op)});
                ops.pop_back();
            }
            if (ops.empty())
                return false;
            // The conditional now waits for its else branch; its Cond is emitted when this mark is
            // popped.
            ops.back().Mark = TMark::Colon;
            expectOperand = true;
            ++i;
        } else if (c == u')') {
            while (!ops.empty() && ops.back().Mark != TMark::LParen) {
                // A "?" inside the parentheses that never got its ":".
                if (ops.back().Mark == TMark::Question)
                    return false;
                code.push_back({ops.back().Mark == TMark::Colon ? TOp::Cond : TOp(ops.back().Op)});
                ops.pop_back();
            }
            if (ops.empty())
                return false;
            // Drops the "(" itself; parentheses leave no step in the code.
            ops.pop_back();
            ++i;
        } else {
            return false;
        }
    }
    // Rejects an empty expression and one ending in an operator, "?" or ":".
    if (expectOperand)
        return false;
    while (!ops.empty()) {
        // An unclosed "(" or a "?" without ":" remaining at the end.
        if (ops.back().Mark == TMark::LParen || ops.back().Mark == TMark::Question)
            return false;
        code.push_back({ops.back().Mark == TMark::Colon ? TOp::Cond : TOp(ops.back().Op)});
        ops.pop_back();
    }

    // Every operator must find its operands, and one value must remain.
    qsizetype depth = 0;
    // Simulates the stack depth of FormIndex. Example: "n 1" from input like "n 1" cannot arise
    // here, but any code ending with depth 2 or underflowing is refused, so FormIndex never pops
    // an empty stack.
    for (const TStep& step : code) {
        switch (step.Op) {
        case TOp::Number: case TOp::N: ++depth; break;
        case TOp::Not: if (depth < 1) return false; break;
        // Cond takes condition, yes and no values and leaves one.
        case TOp::Cond: if (depth < 3) return false; depth -= 2; break;
        default: if (depth < 2) return false; --depth; break;
        }
    }
    return depth == 1;
}

// Only the last "nplurals" and the last "plural" key count; other keys are ignored. Example:
// "nplurals=2; plural=(n != 1);" gives 2 and "(n != 1)".
bool TPluralRule::Parse(const QString& pluralForms)
{
    std::optional<int> formCount;
    QString expression;
    bool haveExpression = false;
    const QStringList parts = pluralForms.split(u';');
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = part.first(eq).trimmed();
        const QString value = part.sliced(eq + 1).trimmed();
        if (key == QLatin1String("nplurals")) {
            bool ok = false;
            const int count = value.toInt(&ok);
            // A count outside 1..MaxFormCount rejects the whole header, keeping the previous rule.
            if (!ok || count < 1 || count > MaxFormCount)
                return false;
            formCount = count;
        } else if (key == QLatin1String("plural")) {
            expression = value;
            haveExpression = true;
        }
    }
    if (!formCount || !haveExpression || expression.size() > MaxExpressionLength)
        return false;
    std::vector<TStep> code;
    if (!Compile(expression, code))
        return false;
    // The rule is replaced only after everything succeeded, so a failed Parse leaves the old count
    // and code untouched.
    FFormCount = *formCount;
    FCode = std::move(code);
    return true;
}

// Evaluates the postfix code on a value stack; the depth check in Compile guarantees each pop
// finds a value.
int TPluralRule::FormIndex(std::uint64_t n) const
{
    std::vector<std::uint64_t> stack;
    stack.reserve(FCode.size());
    // Unsigned arithmetic as gettext does it: overflow wraps, and a division by zero gives 0
    // instead of a trap (both branches of a conditional are evaluated).
    for (const TStep& step : FCode) {
        if (step.Op == TOp::Number) {
            stack.push_back(step.Value);
            continue;
        }
        if (step.Op == TOp::N) {
            stack.push_back(n);
            continue;
        }
        if (step.Op == TOp::Not) {
            // Not replaces the top value in place, as a one-operand step.
            stack.back() = stack.back() == 0 ? 1 : 0;
            continue;
        }
        if (step.Op == TOp::Cond) {
            const std::uint64_t no = stack.back();
            stack.pop_back();
            const std::uint64_t yes = stack.back();
            stack.pop_back();
            // The condition lies deepest, below the yes and the no value, and is overwritten by
            // the chosen one.
            stack.back() = stack.back() != 0 ? yes : no;
            continue;
        }
        const std::uint64_t b = stack.back();
        stack.pop_back();
        std::uint64_t& a = stack.back();
        switch (step.Op) {
        case TOp::Mul: a = a * b; break;
        case TOp::Div: a = b == 0 ? 0 : a / b; break;
        case TOp::Mod: a = b == 0 ? 0 : a % b; break;
        case TOp::Add: a = a + b; break;
        case TOp::Sub: a = a - b; break;
        // Comparisons and logic store 0 or 1, so they can feed arithmetic and Cond alike.
        case TOp::Less: a = a < b; break;
        case TOp::LessEq: a = a <= b; break;
        case TOp::Greater: a = a > b; break;
        case TOp::GreaterEq: a = a >= b; break;
        case TOp::Equal: a = a == b; break;
        case TOp::NotEqual: a = a != b; break;
        case TOp::And: a = (a != 0 && b != 0); break;
        case TOp::Or: a = (a != 0 || b != 0); break;
        default: break;
        }
    }
    // A result outside the form count falls back to form 0. Example: with nplurals=3, a rule
    // result of 5 gives 0.
    const std::uint64_t index = stack.empty() ? 0 : stack.back();
    return index < std::uint64_t(FFormCount) ? int(index) : 0;
}

// --- TMoCatalogue ---

namespace {

// The same magic word as read little-endian from a file of either byte order.
constexpr std::uint32_t MoMagic = 0x950412deu;
constexpr std::uint32_t MoMagicSwapped = 0xde120495u;
// The smallest size for which the header words read below (up to offset 16) lie inside the data.
constexpr qint64 MoHeaderSize = 28;

struct TMoString {
    qint64 Offset = 0;
    qint64 Length = 0;
};

// Keeps a reference to the data, so it must not outlive the QByteArray it was made with.
class TMoBytes {
public:
    TMoBytes(const QByteArray& data, bool swapped)
        : FData(data)
        , FSwapped(swapped)
    {
    }

    // A 32-bit word at an offset already known to lie inside the data.
    std::uint32_t Word(qint64 offset) const
    {
        // The result does not depend on the host's byte order: swapped files are read big-endian,
        // others little-endian.
        const auto* p = reinterpret_cast<const unsigned char*>(FData.constData()) + offset;
        if (FSwapped)
            return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16)
                | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
            | (std::uint32_t(p[3]) << 24);
    }

    // Descriptor i of a string table; false when the table entry or its string leaves the file.
    bool Descriptor(qint64 table, qint64 i, TMoString& s) const
    {
        // Length comes first, then offset. qint64 arithmetic keeps the sum of two 32-bit values
        // from overflowing.
        const qint64 at = table + i * 8;
        if (at + 8 > FData.size())
            return false;
        s.Length = Word(at);
        s.Offset = Word(at + 4);
        return s.Offset + s.Length <= FData.size();
    }

    QByteArray Bytes(const TMoString& s) const
    {
        return QByteArray(FData.constData() + s.Offset, qsizetype(s.Length));
    }

private:
    const QByteArray& FData;
    bool FSwapped;
};

// The first line whose start matches name ignoring case and is followed directly by ":". Example:
// "Content-Type: text/plain; charset=UTF-8" gives "text/plain; charset=UTF-8"; no such line gives
// an empty string.
QString HeaderField(const QString& header, QLatin1String name)
{
    const QStringList lines = header.split(u'\n');
    for (const QString& line : lines) {
        if (line.startsWith(name, Qt::CaseInsensitive)
            && line.size() > name.size() && line[name.size()] == u':')
            return line.sliced(name.size() + 1).trimmed();
    }
    return {};
}

// Turns the catalogue's byte strings into text in the charset its header names.
class TMoDecoder {
public:
    // The charset name ends at ";", whitespace or the end. Latin-1 spellings are matched here
    // before Qt's name look-up, and an unknown name keeps UTF-8.
    explicit TMoDecoder(const QString& contentType)
    {
        const qsizetype at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
        if (at < 0)
            return;
        QString name = contentType.sliced(at + 8);
        qsizetype end = 0;
        while (end < name.size() && name[end] != u';' && !name[end].isSpace())
            ++end;
        name.truncate(end);
        const QString lower = name.toLower();
        if (lower == QLatin1String("iso-8859-1") || lower == QLatin1String("latin1")
            || lower == QLatin1String("iso8859-1")) {
            FEncoding = QStringConverter::Latin1;
        } else if (const auto encoding =
                       QStringConverter::encodingForName(name.toLatin1().constData())) {
            FEncoding = *encoding;
        }
        // Anything else (including the template's "CHARSET") is read as UTF-8.
    }

    QString Decode(const QByteArray& bytes) const
    {
        // A new decoder per string, so a broken sequence at the end of one string cannot affect
        // the next.
        QStringDecoder decoder(FEncoding);
        return decoder.decode(bytes);
    }

private:
    QStringConverter::Encoding FEncoding = QStringConverter::Utf8;
};

} // namespace

// Restores the default rule as well, so a new catalogue without Plural-Forms does not inherit the
// last one's.
void TMoCatalogue::Clear()
{
    FEntries.clear();
    FHeader.clear();
    FPluralRule = TPluralRule();
}

bool TMoCatalogue::LoadFromFile(const QString& fileName)
{
    Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Read at most one byte beyond the limit, so that no file (nor a device standing in for
    // one) can make the reader take more than that.
    return LoadFromData(file.read(MaxFileSize + 1));
}

bool TMoCatalogue::LoadFromData(const QByteArray& data)
{
    Clear();
    const qint64 size = data.size();
    if (size < MoHeaderSize || size > MaxFileSize)
        return false;
    const TMoBytes plain(data, false);
    const std::uint32_t magic = plain.Word(0);
    if (magic != MoMagic && magic != MoMagicSwapped)
        return false;
    const TMoBytes bytes(data, magic == MoMagicSwapped);
    // Major revisions 0 and 1 share the layout of the tables read here.
    if ((bytes.Word(4) >> 16) > 1)
        return false;
    // Number of strings and the file offsets of the original and translation descriptor tables.
    const qint64 count = bytes.Word(8);
    const qint64 originals = bytes.Word(12);
    const qint64 translations = bytes.Word(16);
    // Both tables must lie whole inside the file before a descriptor is read.
    if (originals + count * 8 > size || translations + count * 8 > size)
        return false;

    // First pass: every descriptor is checked, and the header found for the charset.
    QByteArray headerBytes;
    bool haveHeader = false;
    for (qint64 i = 0; i < count; ++i) {
        TMoString original;
        TMoString translation;
        if (!bytes.Descriptor(originals, i, original) || !bytes.Descriptor(translations, i, translation))
            return false;
        // The header is the translation of the first entry whose original is empty.
        if (original.Length == 0 && !haveHeader) {
            headerBytes = bytes.Bytes(translation);
            haveHeader = true;
        }
    }
    // Content-Type is read from a UTF-8 view first, because the charset that decodes the header is
    // only known from the header itself.
    const QString headerUtf8 = QString::fromUtf8(headerBytes);
    const TMoDecoder decoder(HeaderField(headerUtf8, QLatin1String("Content-Type")));
    FHeader = decoder.Decode(headerBytes);
    const QString pluralForms = HeaderField(FHeader, QLatin1String("Plural-Forms"));
    // A rule that cannot be used leaves the English and German one in place, as gettext does.
    if (!pluralForms.isEmpty())
        FPluralRule.Parse(pluralForms);

    // All descriptors were checked in the first pass, so their results can be ignored here.
    for (qint64 i = 0; i < count; ++i) {
        TMoString original;
        TMoString translation;
        bytes.Descriptor(originals, i, original);
        bytes.Descriptor(translations, i, translation);
        // Skips the header entry and untranslated entries, which then stay absent and make Lookup
        // return empty.
        if (original.Length == 0 || translation.Length == 0)
            continue;
        QByteArray key = bytes.Bytes(original);
        // A plural entry's original is the singular and the plural text separated by a NUL;
        // look-ups use the singular.
        const qsizetype nul = key.indexOf('\0');
        if (nul >= 0)
            key.truncate(nul);
        // The first entry for a singular wins; later duplicates are dropped.
        if (FEntries.contains(key))
            continue;
        // One form per NUL-separated part, in the order the plural rule numbers them.
        const QList<QByteArray> parts = bytes.Bytes(translation).split('\0');
        QStringList forms;
        forms.reserve(parts.size());
        for (const QByteArray& part : parts)
            forms.append(decoder.Decode(part));
        FEntries.insert(key, forms);
    }
    return true;
}

// No entry gives an empty string. n < 0 means no count and takes form 0; an index beyond the
// stored forms also falls back to form 0. Example: forms "Datei" and "Dateien" with rule n != 1
// and n = 3 give index 1, "Dateien".
QString TMoCatalogue::Lookup(const QByteArray& key, qint64 n) const
{
    const auto it = FEntries.constFind(key);
    if (it == FEntries.constEnd())
        return {};
    const QStringList& forms = *it;
    qsizetype index = n < 0 ? 0 : FPluralRule.FormIndex(std::uint64_t(n));
    if (index >= forms.size())
        index = 0;
    const QString& text = forms[index];
    // An empty form is an untranslated one.
    return text.isEmpty() ? QString() : text;
}
