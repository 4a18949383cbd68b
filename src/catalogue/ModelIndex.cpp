/*
 * Builds a substring search over every findable model, and reads those models from the catalogue.
 * Each entry's four keys (model, full name, chipset, aliases) are normalised as findKey does and
 * laid end to end in one byte string, with m_fields recording where each key starts. find scans
 * that string with memmem and classifies the first hit in each entry by the field it fell in. It
 * packs kind, model length and alphabetical rank into one integer, so a partial sort gives the
 * final order. readFindableModels fills the entries from the brand and model tables of both pages.
 */
#include "catalogue/ModelIndex.h"

#include "catalogue/CatalogueDatasets.h"
#include "db/dataset/Values.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <numeric>

namespace korvane::catalogue {

namespace {

// Characters removed from keys and queries: the ASCII hyphen, the listed Unicode dashes, and white
// space. The 0x1f separator between keys is a control character, so no query can contain it and no
// hit can run from one field into the next.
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
        // White space, and control characters, which separate the keys.
        return c.isSpace() || c.unicode() < 0x20;
    }
}

// Sort key of a match: kind, then (for matches in the model name) the
// name's length, then the entry's alphabetical place.
std::uint64_t matchKey(MatchKind kind, qsizetype modelLength, std::uint32_t rank) {
    // Example: an InModel hit (kind 2) on a model of length 5 at rank 7 gives (2 << 48) | (5 <<
    // 32) | 7. An InFullName hit has length 0, so its ties fall straight to rank. Lengths above
    // 0xFFFF are capped to stay within their 16 bits, and rank fills the low 32 bits.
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
    // Folding is done once, on the filtered text. For ASCII input, appendKey's fast path must give
    // the same bytes.
    return out.toCaseFolded();
}

namespace {

// Appends findKey(text) in UTF-8; plain ASCII, most of a catalogue, without
// the detour through a folded copy.
void appendKey(std::string& out, const QString& text) {
    // Any non-ASCII character sends the whole text through findKey and UTF-8. Otherwise each
    // character is kept as one byte with A–Z lowered, which is what case folding does to ASCII.
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            out += findKey(text).toStdString();
            return;
        }
    }
    out.reserve(out.size() + static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        const auto a = static_cast<char>(c.unicode());
        if (dropped(c))
            continue;
        out += (a >= 'A' && a <= 'Z') ? static_cast<char>(a - 'A' + 'a') : a;
    }
}

} // namespace

ModelIndex::ModelIndex(std::vector<FindableModel> models) : m_models(std::move(models)) {
    // There are four offsets per entry plus one closing offset, so m_fields[4 * (entry + 1)]
    // exists even for the last entry and marks the end of its text.
    m_fields.reserve(4 * m_models.size() + 1);
    for (const FindableModel& m : m_models) {
        for (const QString* field : {&m.model, &m.fullName, &m.chipset, &m.aliases}) {
            m_fields.push_back(static_cast<std::uint32_t>(m_text.size()));
            appendKey(m_text, *field);
            m_text += '\x1f';
        }
    }
    m_fields.push_back(static_cast<std::uint32_t>(m_text.size()));

    // Ties are listed by page, brand and model, as a reader scans them.
    std::vector<std::string> sortKeys;
    sortKeys.reserve(m_models.size());
    QHash<QString, std::string> brands;
    for (const FindableModel& m : m_models) {
        auto brand = brands.find(m.brand);
        if (brand == brands.end())
            brand = brands.insert(m.brand, m.brand.toCaseFolded().toStdString());
        // The sort key is the page digit, the folded brand, a NUL and the folded model. The NUL
        // sorts below any letter, so brand "lg" with model "x" comes before brand "lge" with model
        // "a".
        std::string key(1, static_cast<char>('0' + static_cast<int>(m.page)));
        key += *brand;
        key += '\0';
        key += m.model.toCaseFolded().toStdString();
        sortKeys.push_back(std::move(key));
    }
    std::vector<std::uint32_t> order(m_models.size());
    std::iota(order.begin(), order.end(), 0U);
    // stable_sort keeps catalogue order among equal keys. m_rank then maps each entry to its
    // place, and m_byRank maps each place back to its entry.
    std::stable_sort(order.begin(), order.end(), [&sortKeys](std::uint32_t a, std::uint32_t b) {
        return sortKeys[a] < sortKeys[b];
    });
    m_rank.resize(m_models.size());
    for (std::uint32_t place = 0; place < order.size(); ++place)
        m_rank[order[place]] = place;
    m_byRank = std::move(order);
}

std::vector<FindMatch> ModelIndex::find(const QString& query, std::size_t limit,
                                        std::size_t* total) const {
    const std::string q = findKey(query).toStdString();
    std::vector<std::uint64_t> keys;
    const char* const text = m_text.data();
    const std::size_t size = m_text.size();
    std::size_t from = 0;
    std::size_t entry = 0;
    // An empty key matches nothing. Each pass finds the next hit, advances entry to the one whose
    // range contains it, and records one key. It then resumes at the next entry's start, so each
    // entry is counted once.
    while (!q.empty() && from < size) {
        const void* hit = ::memmem(text + from, size - from, q.data(), q.size());
        if (!hit)
            break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - text);
        while (m_fields[4 * (entry + 1)] <= at)
            ++entry;
        // The first hit in an entry lies in its best field: the fields come
        // in the order of the kinds.
        const std::uint32_t* f = &m_fields[4 * entry];
        // This is the model key's length without its separator. A hit at the field's first byte is
        // exact when the lengths agree and a prefix otherwise; any later start is InModel.
        const std::size_t modelLength = f[1] - 1 - f[0];
        MatchKind kind;
        if (at < f[1])
            kind = at > f[0]                 ? MatchKind::InModel
                   : modelLength == q.size() ? MatchKind::ExactModel
                                             : MatchKind::ModelPrefix;
        else if (at < f[2])
            kind = MatchKind::InFullName;
        else if (at < f[3])
            kind = MatchKind::InChipset;
        else
            kind = MatchKind::InAliases;
        keys.push_back(matchKey(kind, static_cast<qsizetype>(modelLength), m_rank[entry]));
        from = f[4]; // on to the next entry
        ++entry;
    }
    if (total)
        *total = keys.size();
    const std::size_t n = std::min(limit, keys.size());
    // Only the best n keys are sorted, while total still counts every matching entry. The kind is
    // read back from the top 16 bits and the rank from the low 32, which m_byRank turns into the
    // entry.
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
    // Pointer to the member of CatalogueDatasets that holds the page's brand query. The private
    // queries copy its database name and table provider.
    db::Query* const CatalogueDatasets::*brands; // gives the database and provider
    const char* brandTable;
    const char* modelTable;
};

// Points query at the same database and table provider as like, with a statement that names only
// the table, then opens it.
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
        // The page's brand names, used to keep only models whose Nom_D equals one of them.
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
            // A model counts for TP or ISP mode when its Type or Format column is not null.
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
