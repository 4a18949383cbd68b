#pragma once
// Building the four catalogue tables from a JSON manifest.
//
// The manifest is one JSON object:
//   {
//     "codePage": 1252,                       optional, code page of alpha data
//     "dev":     [ {"Num_D": 0, "Nom_D": "CONDOR", "Pic": "logos/condor.png"}, ... ],
//     "dvc3":    [ {"Num_D": 1, "Nom_D": "ASUS", "Logo": "logos/asus.bmp"}, ... ],
//     "dev_pin": [ {"Num_D": 1, "Nom_D": "CONDOR", "Model": "...", "Pic": "tp/a.gif",
//                   "Type": "G", "ISP": "isp/a.png", "Format": "PNG",
//                   "Chipset": "...", "Fullname": "..."}, ... ],
//     "dvc3_p":  [ ... same fields as dev_pin ... ]
//   }
// Every table key must be present (an empty array is fine). Records are
// written in the order given. A field that is absent or null is NULL.
// Picture fields name a file relative to the manifest's folder whose bytes
// are stored whole. Codes are stored exactly as given, never derived from
// the picture. Unknown table or field names are errors.

#include <QString>

namespace korvane::cataloguetool {

struct BuildSummary {
    int records = 0;
    qint64 pictureBytes = 0;
};

// Throws ToolError naming the manifest entry or file at fault.
BuildSummary buildCatalogue(const QString& manifestPath, const QString& outDir);

} // namespace korvane::cataloguetool
