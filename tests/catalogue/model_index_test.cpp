// Finding models across both pages: what matches and in which order.

#include "catalogue/CatalogueDatasets.h"
#include "catalogue/ModelIndex.h"
#include "db/dataset/TableSource.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace korvane::catalogue {
namespace {

using P = FindPage;

std::vector<FindableModel> smallCatalogue() {
    return {
        {P::Qualcomm, "SAMSUNG", "SM-A505F", "SAMSUNG GALAXY A50", "Exynos 9610", "", true, true},
        {P::Qualcomm, "SAMSUNG", "SM-A505FN", "SAMSUNG GALAXY A50", "Exynos 9610", "", true, false},
        {P::Qualcomm, "XIAOMI", "Redmi Note 8 Pro", "XIAOMI REDMI NOTE 8 PRO", "Helio G90T", "",
         true, false},
        {P::Qualcomm, "XIAOMI", "Redmi Note 8", "XIAOMI REDMI NOTE 8", "Snapdragon 665",
         "XIAOMI REDMI NOTE 8 (GINKGO) : M1908C3JH", true, true},
        {P::Mediatek, "REALME", "C1", "REALME C1", "MT6765", "", true, true},
        {P::Mediatek, "OPPO", "A5s", "OPPO A5S", "MT6765", "", true, false},
        {P::Mediatek, "TECNO", "SPARK", "TECNO SPARK", "mt 6765", "", true, false},
        {P::Mediatek, "HUAWEI", "Y6", "HUAWEI Y6", "MT6735", "HUAWEI Y6 : SCL-L01 / SCL-L21", true,
         false},
        {P::Mediatek, "HUAWEI", "Y6 II", "HUAWEI Y6 II", "MT6735", "", true, false},
        {P::Qualcomm, "HUAWEI", "Y6", "HUAWEI Y6 PRO", "Snapdragon 210", "", true, false},
        {P::Qualcomm, "CAFÉ", "Straße 1", "CAFÉ STRASSE 1", "Ünisoc", "", true, false},
    };
}

// "page/brand/model" of each match, best first.
QStringList names(const ModelIndex& index, const QString& query, std::size_t limit = 100) {
    QStringList out;
    for (const FindMatch& m : index.find(query, limit)) {
        const FindableModel& f = index.model(m.entry);
        out << QStringLiteral("%1/%2/%3")
                   .arg(f.page == P::Mediatek ? "MTK" : "QLM", f.brand, f.model);
    }
    return out;
}

TEST(ModelIndex, MatchesAndRanksAsATechnicianTypes) {
    const ModelIndex index(smallCatalogue());
    const struct {
        const char* query;
        QStringList expected;
    } cases[] = {
        // Hyphens, spaces and letter case aside; exact before prefix, shorter first.
        {"a505", {"QLM/SAMSUNG/SM-A505F", "QLM/SAMSUNG/SM-A505FN"}},
        {"SM A505F", {"QLM/SAMSUNG/SM-A505F", "QLM/SAMSUNG/SM-A505FN"}},
        {"sm-a505fn", {"QLM/SAMSUNG/SM-A505FN"}},
        {"note 8", {"QLM/XIAOMI/Redmi Note 8", "QLM/XIAOMI/Redmi Note 8 Pro"}},
        // The model name beats the full name, whatever their order in the table.
        {"redminote8pro", {"QLM/XIAOMI/Redmi Note 8 Pro"}},
        // A chipset finds every model that has it, in page, brand, model order.
        {"mt6765", {"MTK/OPPO/A5s", "MTK/REALME/C1", "MTK/TECNO/SPARK"}},
        // Alternative names, anywhere in the model's alias line.
        {"m1908c3jh", {"QLM/XIAOMI/Redmi Note 8"}},
        {"scl l21", {"MTK/HUAWEI/Y6"}},
        // Exact model names first, on both pages; then prefixes; then full names.
        {"y6", {"MTK/HUAWEI/Y6", "QLM/HUAWEI/Y6", "MTK/HUAWEI/Y6 II"}},
        // Full name only.
        {"galaxy a50", {"QLM/SAMSUNG/SM-A505F", "QLM/SAMSUNG/SM-A505FN"}},
        // Letter case beyond ASCII.
        {"strasse", {"QLM/CAFÉ/Straße 1"}},
        {"café", {"QLM/CAFÉ/Straße 1"}},
        {"ünisoc", {"QLM/CAFÉ/Straße 1"}},
        // Nothing to look for, or nothing found.
        {"", {}},
        {" - ", {}},
        {"zz9", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(index, QString::fromUtf8(c.query)), c.expected) << c.query;
}

TEST(ModelIndex, KindsAndLimit) {
    const ModelIndex index(smallCatalogue());
    std::size_t total = 0;
    const auto matches = index.find(QStringLiteral("y6"), 2, &total);
    EXPECT_EQ(total, 3U);
    ASSERT_EQ(matches.size(), 2U);
    EXPECT_EQ(matches[0].kind, MatchKind::ExactModel);
    EXPECT_EQ(matches[1].kind, MatchKind::ExactModel);
    EXPECT_EQ(index.find(QStringLiteral("y6"), 3)[2].kind, MatchKind::ModelPrefix);
    EXPECT_EQ(index.find(QStringLiteral("note"), 1)[0].kind, MatchKind::InModel);
    EXPECT_EQ(index.find(QStringLiteral("galaxy"), 1)[0].kind, MatchKind::InFullName);
    EXPECT_EQ(index.find(QStringLiteral("helio"), 1)[0].kind, MatchKind::InChipset);
    EXPECT_EQ(index.find(QStringLiteral("ginkgo"), 1)[0].kind, MatchKind::InAliases);
    EXPECT_TRUE(index.find(QStringLiteral("y6"), 0).empty());
    EXPECT_TRUE(ModelIndex().find(QStringLiteral("y6"), 10).empty());
}

// The one-pass search against the plain rule, field by field, on random
// catalogues and queries over a small alphabet (so that most queries match
// somewhere, often in several fields of one model).
TEST(ModelIndex, AgreesWithTheRuleFieldByField) {
    std::mt19937 rng(20261213);
    const QString alphabet = QStringLiteral("abAB1- é");
    const auto text = [&](int maxLength) {
        QString t;
        for (int n = static_cast<int>(rng() % static_cast<unsigned>(maxLength + 1)); n > 0; --n)
            t += alphabet[static_cast<qsizetype>(rng() % static_cast<unsigned>(alphabet.size()))];
        return t;
    };
    for (int round = 0; round < 20; ++round) {
        std::vector<FindableModel> models;
        for (int i = 0; i < 60; ++i)
            models.push_back({rng() % 2 ? P::Mediatek : P::Qualcomm, text(3), text(6), text(8),
                              text(5), text(10), true, false});
        const ModelIndex index(models);
        for (int q = 0; q < 40; ++q) {
            const QString query = text(3);
            const QString k = findKey(query);
            struct Expected {
                MatchKind kind;
                qsizetype length;
                std::size_t entry;
            };
            std::vector<Expected> expected;
            for (std::size_t i = 0; i < models.size() && !k.isEmpty(); ++i) {
                const FindableModel& m = models[i];
                const QString model = findKey(m.model);
                std::optional<MatchKind> kind;
                if (model.startsWith(k))
                    kind =
                        model.size() == k.size() ? MatchKind::ExactModel : MatchKind::ModelPrefix;
                else if (model.contains(k))
                    kind = MatchKind::InModel;
                else if (findKey(m.fullName).contains(k))
                    kind = MatchKind::InFullName;
                else if (findKey(m.chipset).contains(k))
                    kind = MatchKind::InChipset;
                else if (findKey(m.aliases).contains(k))
                    kind = MatchKind::InAliases;
                if (kind)
                    expected.push_back(
                        {*kind, *kind <= MatchKind::InModel ? model.toUtf8().size() : 0, i});
            }
            const auto order = [&](const Expected& a, const Expected& b) {
                if (a.kind != b.kind)
                    return a.kind < b.kind;
                if (a.length != b.length)
                    return a.length < b.length;
                const FindableModel& x = models[a.entry];
                const FindableModel& y = models[b.entry];
                if (x.page != y.page)
                    return x.page < y.page;
                const std::string bx = x.brand.toCaseFolded().toStdString();
                const std::string by = y.brand.toCaseFolded().toStdString();
                if (bx != by)
                    return bx < by;
                return x.model.toCaseFolded().toStdString() < y.model.toCaseFolded().toStdString();
            };
            std::stable_sort(expected.begin(), expected.end(), order);
            std::size_t total = 0;
            const auto found = index.find(query, models.size(), &total);
            ASSERT_EQ(total, expected.size()) << query.toStdString();
            for (std::size_t j = 0; j < found.size(); ++j) {
                EXPECT_EQ(found[j].kind, expected[j].kind) << query.toStdString() << " #" << j;
                // Equal sort keys may come in either order; their texts agree.
                const FindableModel& a = models[found[j].entry];
                const FindableModel& b = models[expected[j].entry];
                EXPECT_EQ(findKey(a.model), findKey(b.model)) << query.toStdString() << " #" << j;
                EXPECT_EQ(a.page, b.page);
            }
        }
    }
}

// The catalogue's tables as the window's datasets see them.
std::shared_ptr<db::MemoryTable> table(const QString& name, std::vector<db::FieldDef> fields,
                                       std::vector<db::Record> rows) {
    return std::make_shared<db::MemoryTable>(name, std::move(fields), std::move(rows));
}

TEST(ModelIndex, ReadsBothPagesWithoutMovingTheWindowsDatasets) {
    using db::FieldType;
    const std::vector<db::FieldDef> brandFields = {{"Num_D", FieldType::Long, 4},
                                                   {"Nom_D", FieldType::Alpha, 30}};
    const std::vector<db::FieldDef> modelFields = {
        {"Num_D", FieldType::Long, 4},     {"Nom_D", FieldType::Alpha, 30},
        {"Model", FieldType::Alpha, 40},   {"Type", FieldType::Alpha, 1},
        {"Format", FieldType::Alpha, 4},   {"Chipset", FieldType::Alpha, 40},
        {"Fullname", FieldType::Alpha, 60}};
    db::MemoryTableProvider tables;
    tables.add("dev", table("dev", brandFields, {{qint64(1), QStringLiteral("OPPO")}}));
    tables.add("dvc3", table("dvc3", brandFields, {{qint64(1), QStringLiteral("LG")}}));
    // Text values; a null pointer stands for a null field.
    const auto row = [](qint64 key, std::initializer_list<const char*> texts) {
        db::Record r;
        r.reserve(texts.size() + 1);
        r.emplace_back(key);
        for (const char* t : texts) {
            if (t)
                r.emplace_back(QString::fromUtf8(t));
            else
                r.emplace_back(std::monostate{});
        }
        return r;
    };
    tables.add("dev_pin", table("dev_pin", modelFields,
                                {row(1, {"OPPO", "A37", "P", nullptr, "MT6750", "OPPO A37"}),
                                 row(2, {"OPPO", "F9", nullptr, "PNG", "MT6771", "OPPO F9"}),
                                 row(3, {"OPPO", "NONE", nullptr, nullptr, "MT6771", "OPPO NONE"}),
                                 row(4, {"oppo", "LOWER", "P", nullptr, "MT6771", "oppo LOWER"}),
                                 row(5, {"OPPO", nullptr, "P", nullptr, "MT6771", "OPPO"})}));
    tables.add("dvc3_p", table("dvc3_p", modelFields,
                               {row(1, {"LG", "G3", "J", "JPG", "Snapdragon 801", "LG G3"})}));
    CatalogueDatasets datasets;
    for (db::Dataset* ds : datasets.all())
        ds->setTableProvider(&tables);
    datasets.mediatekBrands->open();

    const auto models = readFindableModels(datasets);
    ASSERT_EQ(models.size(), 3U);
    // Models of a missing brand (letter case counts), without a name or
    // without any picture code are left out: no click reaches them.
    EXPECT_EQ(models[0].model, "A37");
    EXPECT_TRUE(models[0].tp);
    EXPECT_FALSE(models[0].isp);
    EXPECT_EQ(models[1].model, "F9");
    EXPECT_FALSE(models[1].tp);
    EXPECT_TRUE(models[1].isp);
    EXPECT_EQ(models[2].page, P::Qualcomm);
    EXPECT_EQ(models[2].brand, "LG");
    EXPECT_EQ(models[2].fullName, "LG G3");
    EXPECT_EQ(models[2].chipset, "Snapdragon 801");
    for (db::Dataset* ds : datasets.all())
        EXPECT_EQ(ds->isActive(), ds == datasets.mediatekBrands) << ds->objectName().toStdString();
}

} // namespace
} // namespace korvane::catalogue
