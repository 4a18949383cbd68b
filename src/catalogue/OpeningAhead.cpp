#include "catalogue/OpeningAhead.h"

#include "catalogue/CatalogueDatasets.h"
#include "catalogue/PictureCache.h"
#include "catalogue/PictureCodes.h"
#include "db/dataset/BlobStream.h"

#include <vector>

namespace korvane::catalogue {

namespace {

// The datasets whose loader shows their first record while the catalogue
// opens, in the opening's order; at that time every ISP switch is off.
constexpr const char* kShownWhileOpening[] = {"Qcon", "Qmthua", "Qopp",   "Qhua",   "Qlg",   "Qmi",
                                              "Qse",  "Qviv",   "Table2", "Table6", "Query3"};

} // namespace

OpeningAhead::OpeningAhead() : m_twin(std::make_unique<CatalogueDatasets>()) {
    PictureCache& cache = PictureCache::instance();
    if (cache.budget() <= 0)
        return;
    const PictureFields& fields = PictureFields::testPoint();
    std::vector<PictureSource> wanted;
    std::vector<PictureKey> keys;
    try {
        for (const char* name : kShownWhileOpening) {
            db::Dataset* ds = m_twin->byName(QString::fromLatin1(name));
            ds->open();
            if (ds->recordCount() <= 0)
                continue;
            const auto kind = PictureCodes::typeCodes().match(ds->asStringAt(0, fields.code));
            if (!kind)
                continue;
            const auto stream = ds->createBlobStreamAt(0, fields.picture);
            if (!stream || !stream->ref() || !stream->table())
                continue;
            PictureSource source{stream->table(), *stream->ref(), *kind, stream->bytes()};
            keys.push_back(source.key());
            wanted.push_back(std::move(source));
        }
    } catch (const std::exception&) {
        // A missing alias, folder or table: the opening reports it.
    }
    cache.setNeighbourhood(this, std::move(keys));
    for (PictureSource& source : wanted)
        cache.prefetch(std::move(source));
}

OpeningAhead::~OpeningAhead() {
    PictureCache::instance().setNeighbourhood(this, {});
}

} // namespace korvane::catalogue
