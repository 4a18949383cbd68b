// The alias list and version history as built into the program, and the
// match rule that finds a model's alias line.
#include "tools/AliasList.h"

#include <QFile>
#include <gtest/gtest.h>

using korvane::tools::aliasLines;
using korvane::tools::FindAliasLine;
using korvane::tools::versionHistoryLines;

namespace {

// This is the 1-based position of an exact line in the built-in list. indexOf gives -1 when the
// line is absent, so a missing line comes out as 0, which is why callers test for a value above 0.
int lineNumberOf(const QString& text) {
    return int(aliasLines().indexOf(text)) + 1;
}

} // namespace

// The brand counts add up to 240: 14 + 117 + 1 + 1 + 2 + 9 + 2 + 11 + 15 + 66 + 2.
TEST(AliasList, BrandsComeInOrderWithTheirCounts) {
    const QStringList& lines = aliasLines();
    ASSERT_EQ(lines.size(), 240);
    const std::vector<std::pair<QString, int>> expected = {
        {"ASUS", 14},   {"HUAWEI", 117}, {"IRIS SAT", 1}, {"LENOVO", 1},  {"LG", 2}, {"OPPO", 9},
        {"SAMSUNG", 2}, {"SONY", 11},    {"VIVO", 15},    {"XIAOMI", 66}, {"ZTE", 2}};
    // at runs on from one brand group into the next. The final check that it reaches the list size
    // proves that no line falls outside a group.
    qsizetype at = 0;
    for (const auto& [brand, count] : expected) {
        // The blank after the brand stops a brand from matching a longer first word that starts
        // with the same letters.
        for (int i = 0; i < count; ++i, ++at)
            EXPECT_TRUE(lines[at].startsWith(brand + ' ')) << brand.toStdString() << " at " << at;
    }
    EXPECT_EQ(at, lines.size());
}

TEST(AliasList, TellingRowsStandWhereExpected) {
    const QStringList& lines = aliasLines();
    EXPECT_EQ(lines[21], "HUAWEI ASCEND Y560 : Y560-CL00");
    const int later = lineNumberOf("HUAWEI ASCEND Y560-L01 : Y560-L01 ");
    const int known = lineNumberOf("HUAWEI ASCEND Y560 : Also known as HUAWEI Y5 .. Models : "
                                   "Y560-U02, Y560-L01, Y560-L02, Y560-L03");
    // Line numbers are 1-based, so being greater than 22 means the line lies after the Y560-CL00
    // line at index 21.
    EXPECT_GT(later, 22);
    EXPECT_GT(known, later);
    for (const char* row : {"ASUS ZENFONE MAX M2 (ZB633KL) : X01AD, X01BD",
                            "HUAWEI MEDIAPAD M5 LITE: BAH2-AL00/AL10/L09/W09/W09C/W19/W19C ",
                            "IRIS SAT I-S2 : IRS001-16",
                            "LG G3 : Versions : D855 (Europe) ; D850 (AT&T) ; D851 (T-Mobile) ; "
                            "D852 (Canada)"})
        EXPECT_GT(lineNumberOf(row), 0) << row;
    const int p9 = lineNumberOf("HUAWEI P9 : EVA-AL00/AL10/CL00/DL00/L09/L19/L29/TL00");
    ASSERT_GT(p9, 0);
    // p9 is 1-based, so lines[p9] is the line straight after the P9 line. It must be P9 LITE,
    // which is the order case the FindAliasLine test uses.
    EXPECT_EQ(lines[p9], "HUAWEI P9 LITE : VNS-AL00/L01/L02/L03/L11/L21/L22/L23/L31/L53/L62/TL00 ");
}

// These counts fix quirks the text keeps as written: colons with no blank before them, lines with
// two " : " separators, trailing blanks and doubled inner blanks. Any step that tidied the text
// would change them.
TEST(AliasList, LinesKeepTheirShapeAndBlanks) {
    int colonAfterName = 0, secondColon = 0, trailing = 0, innerDouble = 0;
    qsizetype shortest = 1000, longest = 0;
    for (const QString& line : aliasLines()) {
        const qsizetype colon = line.indexOf(':');
        // A colon at a position above 0 is required, so that colon - 1 below is a valid index.
        ASSERT_GT(colon, 0) << line.toStdString();
        if (line[colon - 1] != ' ')
            ++colonAfterName;
        if (line.count(" : ") >= 2)
            ++secondColon;
        if (line.endsWith(' '))
            ++trailing;
        QString inner = line;
        // Trailing blanks are removed first, so only doubled blanks inside the line are counted.
        while (inner.endsWith(' '))
            inner.chop(1);
        if (inner.contains("  "))
            ++innerDouble;
        shortest = std::min(shortest, line.size());
        longest = std::max(longest, line.size());
    }
    EXPECT_EQ(colonAfterName, 4);
    EXPECT_EQ(secondColon, 7);
    EXPECT_EQ(trailing, 71);
    EXPECT_GT(innerDouble, 0);
    EXPECT_EQ(shortest, 20);
    EXPECT_EQ(longest, 176);
}

// Editors, formatters and checkouts like to strip trailing blanks: the source
// files and the built-in copies must hold the same bytes.
TEST(AliasList, BuiltInTextsEqualTheirSourceFiles) {
    for (const char* name : {"alias_list.txt", "version_history.txt"}) {
        // The copy in the source tree is read straight from disk, while the other copy comes from
        // the resource path.
        QFile source(QStringLiteral(KORVANE_SOURCE_DIR "/src/tools/text/") + name);
        QFile built(QStringLiteral(":/korvane/text/") + name);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << name;
        aliasLines(); // makes sure the resources are registered
        ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(source.readAll(), built.readAll()) << name;
    }
}

TEST(AliasList, FindAliasLineTakesTheFirstLineHoldingTheUpperCasedName) {
    struct Case {
        const char* fullName;
        std::optional<QString> line;
    };
    // Each case pairs a searched name with the expected line, or with nullopt where no line holds
    // the upper-cased name.
    const std::vector<Case> cases = {
        // The first of three lines that hold the name.
        {"HUAWEI ASCEND Y560", "HUAWEI ASCEND Y560 : Y560-CL00"},
        // A name that begins other names: list order decides.
        {"HUAWEI P9", "HUAWEI P9 : EVA-AL00/AL10/CL00/DL00/L09/L19/L29/TL00"},
        {"HUAWEI Y6", "HUAWEI Y6 II : CAM-AL00/L03/L21/L23/L32/TL00/TL00H/UL00 "},
        // Mixed case is searched upper-cased, and an earlier line that holds
        // the name only in mixed case in its notes is passed over.
        {"Huawei P9", "HUAWEI P9 : EVA-AL00/AL10/CL00/DL00/L09/L19/L29/TL00"},
        {"huawei p9 lite",
         "HUAWEI P9 LITE : VNS-AL00/L01/L02/L03/L11/L21/L22/L23/L31/L53/L62/TL00 "},
        {"Huawei P9 Lite 2017", std::nullopt},
        // The part after the colon is searched too.
        {"Y560-CL00", "HUAWEI ASCEND Y560 : Y560-CL00"},
        {"", std::nullopt},
        {"NOKIA 6.1", std::nullopt},
    };
    // The one-argument form searches the built-in list.
    for (const Case& c : cases)
        EXPECT_EQ(FindAliasLine(c.fullName), c.line) << c.fullName;
    // The two-argument form searches the list it is given, and an empty list finds nothing.
    EXPECT_EQ(FindAliasLine(QStringList{}, "HUAWEI P9"), std::nullopt);
}

TEST(VersionHistory, SectionsNewestFirstEndingWithFirstRelease) {
    const QStringList& lines = versionHistoryLines();
    ASSERT_EQ(lines.size(), 110);
    const QStringList versions = {"1.5.1", "1.5.0", "1.4.0", "1.3.0", "1.2.2 (partial update)",
                                  "1.2.0", "1.1.0", "1.0.0"};
    EXPECT_EQ(lines.first(), versions.first());
    EXPECT_EQ(lines.last(), "First Release");
    qsizetype from = 0;
    for (qsizetype v = 0; v < versions.size(); ++v) {
        // The search starts just after the previous version's line. The versions must therefore
        // appear in this order, or a later one is not found.
        const qsizetype at = lines.indexOf(versions[v], from);
        ASSERT_GE(at, 0) << versions[v].toStdString();
        if (v > 0) {
            // A section after the first has exactly two blank lines before its header and a
            // non-empty line before those. The earlier section guarantees that at - 3 is a valid
            // index.
            EXPECT_TRUE(lines[at - 1].isEmpty() && lines[at - 2].isEmpty());
            EXPECT_FALSE(lines[at - 3].isEmpty());
        }
        // A section runs up to the next version's header, and the last one runs to the end of the
        // list.
        const qsizetype end =
            v + 1 < versions.size() ? lines.indexOf(versions[v + 1], at) : lines.size();
        const QStringList section = lines.mid(at, end - at);
        // Only the 1.2.0 and 1.1.0 sections hold the MEDIATEK TAB and QUALCOMM TAB lines, and in
        // those the MEDIATEK line comes first.
        const bool split = versions[v] == "1.2.0" || versions[v] == "1.1.0";
        EXPECT_EQ(section.contains("MEDIATEK TAB"), split) << versions[v].toStdString();
        EXPECT_EQ(section.contains("QUALCOMM TAB"), split) << versions[v].toStdString();
        if (split) {
            EXPECT_LT(section.indexOf("MEDIATEK TAB"), section.indexOf("QUALCOMM TAB"));
        }
        from = at + 1;
    }
}
