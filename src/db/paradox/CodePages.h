#pragma once
// Code pages of Paradox alpha data and field names: single-byte pages from
// our own tables, and any other page (the multi-byte Asian ones among them)
// through the system's converters when they know it.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace korvane::db {

class CodePage {
public:
    // The code page with that number, or nullptr when neither our tables nor
    // the system's converters know it. 0 (not stated, as in old tables) is
    // taken as 437.
    static const CodePage* find(int number);

    int number() const { return m_number; }

    QString decode(const char* data, qsizetype size) const {
        QString out;
        decodeInto(data, size, out);
        return out;
    }
    // Reuses `out`'s buffer when it owns one large enough: readers decoding
    // many records into one Record allocate nothing per field.
    void decodeInto(const char* data, qsizetype size, QString& out) const {
        if (out.size() != size)
            out.resize(size);
        qsizetype i = 0;
#ifdef __SSE2__
        char16_t* dst = reinterpret_cast<char16_t*>(out.data());
        // Sixteen ASCII bytes at a time: widening is all the work they need.
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= size; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            if (_mm_movemask_epi8(v) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
        }
#endif
        decodeRest(data, i, size, out);
    }

    // Decodes a NUL-padded field of `size` bytes (text ends at the first
    // NUL) into `out` and returns the text length; 0 leaves `out` untouched.
    // Reads only within the field, sixteen bytes at a time where it can.
    qsizetype decodePadded(const char* field, qsizetype size, QString& out) const {
        const qsizetype len = textLength(field, size);
        if (len == 0)
            return 0;
        if (out.size() != len)
            out.resize(len);
        qsizetype i = 0;
#ifdef __SSE2__
        char16_t* dst = reinterpret_cast<char16_t*>(out.data());
        const __m128i zero = _mm_setzero_si128();
        for (; i < len && i + 16 <= size; i += 16) {
            const qsizetype left = len - i;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + i));
            const int wanted = left >= 16 ? 0xFFFF : (1 << left) - 1;
            if ((_mm_movemask_epi8(v) & wanted) != 0)
                break; // non-ASCII: the table below
            const __m128i lo = _mm_unpacklo_epi8(v, zero);
            if (left >= 16) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), lo);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8),
                                 _mm_unpackhi_epi8(v, zero));
                continue;
            }
            // Fewer than 16 left: overlapping stores of 8 or 4 widened bytes
            // cover them without writing past the text.
            if (left >= 8) {
                const __m128i last =
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(field + i + left - 8));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), lo);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + left - 8),
                                 _mm_unpacklo_epi8(last, zero));
            } else if (left >= 4) {
                std::int32_t first4, last4;
                std::memcpy(&first4, field + i, 4);
                std::memcpy(&last4, field + i + left - 4, 4);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i),
                                 _mm_unpacklo_epi8(_mm_cvtsi32_si128(first4), zero));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i + left - 4),
                                 _mm_unpacklo_epi8(_mm_cvtsi32_si128(last4), zero));
            } else {
                for (qsizetype k = 0; k < left; ++k)
                    dst[i + k] = static_cast<unsigned char>(field[i + k]);
            }
            return len;
        }
#endif
        decodeRest(field, i, len, out);
        return len;
    }

    // Bytes before the first NUL.
    static qsizetype textLength(const char* p, qsizetype size) {
        qsizetype i = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= size; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const int nul = _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero));
            if (nul != 0)
                return i + __builtin_ctz(static_cast<unsigned>(nul));
        }
#endif
        while (i < size && p[i] != 0)
            ++i;
        return i;
    }

    // False when a character has no byte in this code page. Pages without a
    // table of ours encode ASCII only.
    bool encode(const QString& text, QByteArray& out) const;

    explicit CodePage(int number, const char16_t* upper) : m_number(number), m_upper(upper) {}
    CodePage(int number, QByteArray converterName)
        : m_number(number), m_upper(nullptr), m_converter(std::move(converterName)) {}

private:
    // Bytes [i, size) of `text`, whose first i are already widened into
    // `out` (sized to `size`). A page without a table hands a non-ASCII text
    // whole to the converter.
    void decodeRest(const char* text, qsizetype i, qsizetype size, QString& out) const {
        char16_t* dst = reinterpret_cast<char16_t*>(out.data());
        for (; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte >= 0x80 && !m_upper) {
                out = decodeWithConverter(text, size);
                return;
            }
            dst[i] = byte < 0x80 ? char16_t(byte) : m_upper[byte - 0x80];
        }
    }
    static const CodePage* findConverted(int number);
    QString decodeWithConverter(const char* data, qsizetype size) const;

    int m_number;
    const char16_t* m_upper; // code points of bytes 0x80..0xFF; null: m_converter decodes
    QByteArray m_converter;
};

namespace detail {
struct CodePageTable {
    int number;
    char16_t upper[128];
};
extern const CodePageTable kCodePageTables[];
extern const int kCodePageTableCount;
} // namespace detail

} // namespace korvane::db
