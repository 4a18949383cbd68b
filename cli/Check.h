#pragma once
// Consistency check of a catalogue folder: every stored picture must decode
// with the decoder its code names, and every code must name a decoder.

#include <QString>
#include <vector>

namespace korvane::cataloguetool {

struct Problem {
    QString table;
    qint64 record = 0; // 1-based, stored order
    QString model;     // Model of a model record, Nom_D of a brand record
    QString reason;
};

// Opens the four tables in `dataDir` and lists the problems found, in table
// and record order. A table that cannot be opened or read is itself a
// problem (record 0). Throws ToolError only when `dataDir` is not a folder.
std::vector<Problem> checkCatalogue(const QString& dataDir);

QString formatProblem(const Problem& problem);

} // namespace korvane::cataloguetool
