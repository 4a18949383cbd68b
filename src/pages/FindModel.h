#pragma once
// Finding a model from anywhere: the index of the models that clicks on
// either page reach, with the alias lines their pages show. Showing a found
// model is ChipsetPage::showFound.

#include "catalogue/ModelIndex.h"
#include "tools/AliasList.h"

#include <QStringList>

namespace korvane::pages {

struct ChipsetPageTraits;

const ChipsetPageTraits& pageTraits(catalogue::FindPage page);

// Whether a brand pick and a row click reach a model: it is listed in TP
// mode, or in ISP mode on a brand that offers it.
bool reachable(const catalogue::FindableModel& model);

// The reachable models of the catalogue, each with its alias line when its
// page looks its brand's models up in the alias list. Throws db::DbError.
catalogue::ModelIndex buildFindIndex(const catalogue::CatalogueDatasets& datasets,
                                     const QStringList& aliasLines = tools::aliasLines());

} // namespace korvane::pages
