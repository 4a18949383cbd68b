#include "db/paradox/CodePages.h"

#include <vector>

namespace korvane::db {

const CodePage* CodePage::find(int number) {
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
    return nullptr;
}

bool CodePage::encode(const QString& text, QByteArray& out) const {
    out.resize(text.size());
    char* dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            dst[i] = static_cast<char>(c);
            continue;
        }
        int found = -1;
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
