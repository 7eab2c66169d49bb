#pragma once

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstring>

// Where the next character at or after `from` lies that a line scan must look at: a control
// character (below U+0020: line ends, tabs, damage) or half of a surrogate pair; `size` when
// there is none. Lines of a catalogue hold neither until their end, so the scan skips the
// plain characters eight at a time where the processor can (SSE2); FindLineSpecialPlain is the
// same search one character at a time, which a test compares it with.
inline qsizetype FindLineSpecialPlain(const char16_t* text, qsizetype from, qsizetype size)
{
    for (qsizetype i = from; i < size; ++i) {
        const char16_t ch = text[i];
        if (ch < 0x20 || (ch & 0xF800) == 0xD800)
            return i;
    }
    return size;
}

inline qsizetype FindLineSpecial(const char16_t* text, qsizetype from, qsizetype size)
{
#if defined(__SSE2__)
    // Below 0x20 is what subtracting 0x1F with saturation leaves at zero; a surrogate is what
    // its top five bits say.
    const __m128i controlTop = _mm_set1_epi16(0x1F);
    const __m128i zero = _mm_setzero_si128();
    const __m128i surrogateBits = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    qsizetype i = from;
    for (; i + 8 <= size; i += 8) {
        __m128i chars;
        std::memcpy(&chars, text + i, sizeof chars);
        const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(chars, controlTop), zero);
        const __m128i half = _mm_cmpeq_epi16(_mm_and_si128(chars, surrogateBits), surrogate);
        const int mask = _mm_movemask_epi8(_mm_or_si128(control, half));
        if (mask != 0)
            return i + std::countr_zero(unsigned(mask)) / 2;
    }
    return FindLineSpecialPlain(text, i, size);
#else
    return FindLineSpecialPlain(text, from, size);
#endif
}
