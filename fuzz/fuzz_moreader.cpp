// Arbitrary bytes as a ".mo" catalogue and as a Plural-Forms header: nothing may crash, read
// outside the data or take memory beyond the data's size; what loads must answer look-ups
// consistently.
#include "support/MoReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_moreader: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    TMoCatalogue catalogue;
    const bool loaded = catalogue.LoadFromData(bytes);
    Check(loaded || catalogue.IsEmpty(), "a refused catalogue keeps entries");
    // Every entry needs two descriptors of 8 bytes.
    Check(catalogue.Count() <= qsizetype(size / 16), "more entries than the data can hold");
    const int forms = catalogue.PluralRule().FormCount();
    Check(forms >= 1 && forms <= TPluralRule::MaxFormCount, "form count out of range");

    // Look-ups with keys cut from the input, in and out of the plural range.
    for (qsizetype at = 0; at + 4 <= bytes.size() && at < 4096; at += 37) {
        const QByteArray key = bytes.mid(at, 1 + bytes[at] % 24);
        for (const qint64 n : {qint64(-1), qint64(0), qint64(1), qint64(5), qint64(1) << 40}) {
            const QString text = catalogue.Lookup(key, n);
            Check(text.isNull() || !text.isEmpty(), "an empty translation was returned");
            if (n < 0 && !text.isNull())
                Check(catalogue.Lookup(key, -1) == text, "look-up not repeatable");
        }
    }

    // The same bytes as the value of a Plural-Forms header.
    TPluralRule rule;
    const QString pluralForms = QString::fromUtf8(bytes.left(4 * TPluralRule::MaxExpressionLength));
    const bool parsed = rule.Parse(pluralForms);
    Check(parsed || rule.FormCount() == 2, "a refused rule changed the form count");
    for (const std::uint64_t n : {0ull, 1ull, 2ull, 11ull, 101ull, 1000000ull, ~0ull}) {
        const int index = rule.FormIndex(n);
        Check(index >= 0 && index < rule.FormCount(), "form index out of range");
    }
    return 0;
}
