#pragma once
// The code cases the picture fuzzer chooses among by an input's first byte:
// every code of every column, each column asked for a code it lacks, and a
// null picture. Shared with the seed writer so seeds name their case.

#include "catalogue/PictureCodes.h"

#include <QString>
#include <vector>

namespace korvane::fuzz {

struct CodeCase {
    const catalogue::PictureCodes* codes = nullptr;
    QString code;
    bool nullPicture = false;
};

inline const std::vector<CodeCase>& codeCases() {
    static const std::vector<CodeCase> cases = [] {
        using catalogue::PictureCodes;
        std::vector<CodeCase> all;
        for (const PictureCodes* codes : {&PictureCodes::typeCodes(), &PictureCodes::formatCodes(),
                                          &PictureCodes::formatCodesWithJpeg()}) {
            for (const auto& entry : codes->entries)
                all.push_back({codes, entry.first, false});
            // Codes no column holds as written: the viewer must stay as it was.
            for (const char* other : {"JPEG", "", "png", "P "})
                all.push_back({codes, QString::fromLatin1(other), false});
        }
        all.push_back({&PictureCodes::typeCodes(), QStringLiteral("P"), true});
        return all;
    }();
    return cases;
}

} // namespace korvane::fuzz
