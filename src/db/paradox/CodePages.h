#pragma once
// Single-byte code pages of Paradox alpha data and field names.

#include <QByteArray>
#include <QString>

namespace korvane::db {

class CodePage {
public:
    // The code page with that number, or nullptr when we have no table for it.
    // 0 (not stated, as in old tables) is taken as 437.
    static const CodePage* find(int number);

    int number() const { return m_number; }

    QString decode(const char* data, qsizetype size) const {
        QString out;
        decodeInto(data, size, out);
        return out;
    }
    // Reuses `out`'s buffer when it owns one large enough: readers decoding
    // many records into one Record allocate nothing per field.
    void decodeInto(const char* data, qsizetype size, QString& out) const;
    // False when a character has no byte in this code page.
    bool encode(const QString& text, QByteArray& out) const;

    explicit CodePage(int number, const char16_t* upper) : m_number(number), m_upper(upper) {}

private:
    int m_number;
    const char16_t* m_upper; // code points of bytes 0x80..0xFF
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
