#pragma once
// Finding a model across both pages and every brand: each model's name, full
// name, chipset and alternative names, compared without regard to letter
// case, spaces and hyphens, as substrings. Exact and prefix matches of the
// model name rank first. Pure data: the index knows no controls and reads
// the catalogue only when it is built.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane::catalogue {

class CatalogueDatasets;

enum class FindPage { Mediatek, Qualcomm };

struct FindableModel {
    FindPage page = FindPage::Mediatek;
    QString brand;
    QString model;
    QString fullName;
    QString chipset;
    QString aliases;  // the model's line of the alias list, empty when none
    bool tp = false;  // has a test-point picture code (listed in TP mode)
    bool isp = false; // has an ISP picture code (listed in ISP mode)
};

// Why a model matched, best first.
enum class MatchKind { ExactModel, ModelPrefix, InModel, InFullName, InChipset, InAliases };

struct FindMatch {
    std::size_t entry; // index into ModelIndex::model()
    MatchKind kind;
};

// The form texts are compared in: case-folded, without white space and hyphens.
QString findKey(const QString& text);

class ModelIndex {
public:
    ModelIndex() = default;
    explicit ModelIndex(std::vector<FindableModel> models);

    std::size_t size() const { return m_models.size(); }
    const FindableModel& model(std::size_t entry) const { return m_models[entry]; }

    // The best `limit` matches of `query`, best first: by kind, then shorter
    // model names, then page, brand and model in alphabetical order. `total`
    // receives the number of all matches. A query that is empty once
    // normalised matches nothing.
    std::vector<FindMatch> find(const QString& query, std::size_t limit,
                                std::size_t* total = nullptr) const;

private:
    std::vector<FindableModel> m_models;
    // The keys of every entry, in UTF-8 one after the other (model, full
    // name, chipset, aliases, each closed by a separator), searched in one
    // pass; a byte match in UTF-8 is a character match.
    std::string m_text;
    std::vector<std::uint32_t> m_fields; // where each entry's four keys start
    std::vector<std::uint32_t> m_rank;   // alphabetical place of each entry
    std::vector<std::uint32_t> m_byRank; // the entry at each place
};

// Every model of both pages whose brand is in its page's brand table, read
// from the catalogue's tables through private queries (the window's datasets
// neither move nor run a loader). Aliases stay empty. Throws db::DbError.
std::vector<FindableModel> readFindableModels(const CatalogueDatasets& datasets);

} // namespace korvane::catalogue
