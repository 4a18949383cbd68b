/*
 * Finds code pages by number and converts text between them and QString. find serves the built-in
 * single-byte tables first, taking 0 as 437, and otherwise asks findConverted for a page backed by
 * a Qt decoder. Pages from either route live for the rest of the program, so callers may keep the
 * returned pointer.
 */
#include "db/paradox/CodePages.h"

#include <QStringDecoder>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace korvane::db {

const CodePage* CodePage::find(int number) {
    // Built once, on the first call, from the detail tables.
    static const std::vector<CodePage> pages = [] {
        std::vector<CodePage> v;
        v.reserve(static_cast<size_t>(detail::kCodePageTableCount));
        for (int i = 0; i < detail::kCodePageTableCount; ++i)
            v.emplace_back(detail::kCodePageTables[i].number, detail::kCodePageTables[i].upper);
        return v;
    }();
    if (number == 0)
        number = 437;
    for (const CodePage& page : pages)
        if (page.m_number == number)
            return &page;
    return findConverted(number);
}

// Pages we have no table for, as the system's converters name them. Tables
// only ever name a page by its number, so every spelling is tried.
const CodePage* CodePage::findConverted(int number) {
    static std::mutex lock;
    static std::map<int, std::unique_ptr<CodePage>> known;
    // The mutex guards the map, which can grow from any caller.
    const std::lock_guard guard(lock);
    // Failures are cached as null entries, so an unknown number is probed only once.
    if (const auto it = known.find(number); it != known.end())
        return it->second.get();
    std::unique_ptr<CodePage> page;
    if (number > 0) {
        // The first spelling that Qt's decoder accepts wins, tried as "windows-N", then "cpN",
        // then "ibm-N"; zero and negative numbers are never tried.
        for (const char* prefix : {"windows-", "cp", "ibm-"}) {
            const QByteArray name = prefix + QByteArray::number(number);
            if (QStringDecoder(name.constData()).isValid()) {
                page = std::make_unique<CodePage>(number, name);
                break;
            }
        }
    }
    return known.emplace(number, std::move(page)).first->second.get();
}

QString CodePage::decodeWithConverter(const char* data, qsizetype size) const {
    // A fresh decoder is made per call, so no state carries over between fields.
    QStringDecoder decoder(m_converter.constData());
    return decoder.decode(QByteArrayView(data, size));
}

bool CodePage::encode(const QString& text, QByteArray& out) const {
    // One byte per UTF-16 unit; on failure, `out` keeps what was written before the character that
    // failed.
    out.resize(text.size());
    char* dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            dst[i] = static_cast<char>(c);
            continue;
        }
        if (!m_upper)
            return false;
        int found = -1;
        // Reverse lookup in the 128-entry table: a character found at index 4 encodes as byte
        // 0x84.
        for (int b = 0; b < 128 && found < 0; ++b)
            if (m_upper[b] == c)
                found = b;
        if (found < 0)
            return false;
        dst[i] = static_cast<char>(0x80 + found);
    }
    return true;
}

} // namespace korvane::db
