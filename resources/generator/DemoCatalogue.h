#pragma once
// The demo catalogue: brands, models and their drawn pictures, written as
// picture files plus a manifest for `korvane-catalogue build`.

#include <QString>

namespace korvane::gen {

// Writes OUTDIR/manifest.json and the pictures it names. Returns an error
// text, empty on success.
QString writeDemoCatalogue(const QString& outDir);

} // namespace korvane::gen
