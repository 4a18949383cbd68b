#include "catalogue/ModelIndex.h"

#include "catalogue/CatalogueDatasets.h"
#include "db/dataset/Values.h"

#include <QSet>
#include <algorithm>
#include <numeric>

namespace korvane::catalogue {

namespace {

bool dropped(QChar c) {
    switch (c.unicode()) {
    case '-':
    case 0x2010: // hyphen
    case 0x2011: // non-breaking hyphen
    case 0x2012: // figure dash
    case 0x2013: // en dash
    case 0x2212: // minus sign
        return true;
    default:
        return c.isSpace();
    }
}

// Sort key of a match: kind, then (for matches in the model name) the
// name's length, then the entry's alphabetical place.
std::uint64_t matchKey(MatchKind kind, qsizetype modelLength, std::uint32_t rank) {
    const bool inModel = kind <= MatchKind::InModel;
    const auto length =
        inModel ? static_cast<std::uint64_t>(std::min<qsizetype>(modelLength, 0xFFFF)) : 0;
    return (static_cast<std::uint64_t>(kind) << 48) | (length << 32) | rank;
}

} // namespace

QString findKey(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!dropped(c))
            out.append(c);
    }
    return out.toCaseFolded();
}

ModelIndex::ModelIndex(std::vector<FindableModel> models) : m_models(std::move(models)) {
    m_keys.reserve(m_models.size());
    for (const FindableModel& m : m_models)
        m_keys.push_back(
            {findKey(m.model), findKey(m.fullName), findKey(m.chipset), findKey(m.aliases)});

    // Ties are listed by page, brand and model, as a reader scans them.
    std::vector<std::uint32_t> order(m_models.size());
    std::iota(order.begin(), order.end(), 0U);
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        const FindableModel& x = m_models[a];
        const FindableModel& y = m_models[b];
        if (x.page != y.page)
            return x.page < y.page;
        if (const int c = QString::compare(x.brand, y.brand, Qt::CaseInsensitive); c != 0)
            return c < 0;
        return QString::compare(x.model, y.model, Qt::CaseInsensitive) < 0;
    });
    m_rank.resize(m_models.size());
    for (std::uint32_t place = 0; place < order.size(); ++place)
        m_rank[order[place]] = place;
    m_byRank = std::move(order);
}

std::vector<FindMatch> ModelIndex::find(const QString& query, std::size_t limit,
                                        std::size_t* total) const {
    const QString q = findKey(query);
    std::vector<std::uint64_t> keys;
    if (!q.isEmpty()) {
        const QStringView needle(q);
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            const Keys& k = m_keys[i];
            MatchKind kind;
            if (const qsizetype at = QStringView(k.model).indexOf(needle); at >= 0) {
                kind = at > 0                            ? MatchKind::InModel
                       : k.model.size() == needle.size() ? MatchKind::ExactModel
                                                         : MatchKind::ModelPrefix;
            } else if (QStringView(k.fullName).contains(needle)) {
                kind = MatchKind::InFullName;
            } else if (QStringView(k.chipset).contains(needle)) {
                kind = MatchKind::InChipset;
            } else if (QStringView(k.aliases).contains(needle)) {
                kind = MatchKind::InAliases;
            } else {
                continue;
            }
            keys.push_back(matchKey(kind, k.model.size(), m_rank[i]));
        }
    }
    if (total)
        *total = keys.size();
    const std::size_t n = std::min(limit, keys.size());
    std::partial_sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(n), keys.end());
    std::vector<FindMatch> out;
    out.reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        const auto rank = static_cast<std::uint32_t>(keys[j] & 0xFFFFFFFFU);
        out.push_back({m_byRank[rank], static_cast<MatchKind>(keys[j] >> 48)});
    }
    return out;
}

namespace {

struct PageTables {
    FindPage page;
    db::Query* const CatalogueDatasets::*brands; // gives the database and provider
    const char* brandTable;
    const char* modelTable;
};

db::Query& openWhole(db::Query& query, const db::Dataset& like, const QString& table) {
    query.setDatabaseName(like.databaseName());
    query.setTableProvider(like.tableProvider());
    query.setStatement({table, std::nullopt, QString()});
    query.open();
    return query;
}

} // namespace

std::vector<FindableModel> readFindableModels(const CatalogueDatasets& datasets) {
    const PageTables pages[] = {
        {FindPage::Mediatek, &CatalogueDatasets::mediatekBrands, "dev", "dev_pin"},
        {FindPage::Qualcomm, &CatalogueDatasets::qualcommBrands, "dvc3", "dvc3_p"},
    };
    const QString nom = QStringLiteral("Nom_D");
    std::vector<FindableModel> out;
    for (const PageTables& p : pages) {
        const db::Dataset& like = *(datasets.*p.brands);
        db::Query brands;
        openWhole(brands, like, QLatin1String(p.brandTable));
        QSet<QString> names;
        for (qint64 r = 0; r < brands.recordCount(); ++r)
            names.insert(brands.asStringAt(r, nom));
        db::Query models;
        openWhole(models, like, QLatin1String(p.modelTable));
        for (qint64 r = 0; r < models.recordCount(); ++r) {
            // A model is reached through its brand, whose name it carries exactly.
            QString brand = models.asStringAt(r, nom);
            if (!names.contains(brand))
                continue;
            FindableModel m;
            m.page = p.page;
            m.brand = std::move(brand);
            m.model = models.asStringAt(r, QStringLiteral("Model"));
            m.fullName = models.asStringAt(r, QStringLiteral("Fullname"));
            m.chipset = models.asStringAt(r, QStringLiteral("Chipset"));
            m.tp = !db::isNullValue(models.valueAt(r, QStringLiteral("Type")));
            m.isp = !db::isNullValue(models.valueAt(r, QStringLiteral("Format")));
            if (m.model.isEmpty() || (!m.tp && !m.isp))
                continue; // listed in neither mode
            out.push_back(std::move(m));
        }
    }
    return out;
}

} // namespace korvane::catalogue
