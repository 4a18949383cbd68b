#pragma once
// Comparison and text form of field values, shared by ordering, conditions,
// lookups and the text read of fields.

#include "db/paradox/ParadoxTypes.h"

#include <QString>

namespace korvane::db {

// A value that holds nothing. Paradox keeps no empty-but-present text, so an
// empty text and a BLOB of length 0 count as null like a missing value.
bool isNullValue(const Value& v);

// Equality for conditions and lookups: numbers compare by value whatever their
// kind, text exactly (letter case counts); values of unlike kinds differ.
bool valuesEqual(const Value& a, const Value& b);

// Ordering: null (and empty text) first; numbers by value; text by
// compareTexts; dates and times chronologically; bytes bytewise.
int compareValues(const Value& a, const Value& b);

// The order of texts: case-insensitively, by their case-folded forms, with a
// case-sensitive tie-break; locale-independent, so orders are reproducible.
// `foldedA` and `foldedB` are a.toCaseFolded() and b.toCaseFolded(), which a
// sort computes once per row.
int compareTexts(const QString& a, const QString& foldedA, const QString& b,
                 const QString& foldedB);

// Text form (no current record or null: empty). BLOB references yield
// nothing here; the dataset reads those through their table.
QString textOfValue(const Value& v);

} // namespace korvane::db
