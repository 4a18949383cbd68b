#pragma once
// Rendering of table records as JSON lines, for `dump`.

#include "db/paradox/ParadoxTable.h"

#include <QByteArray>

namespace korvane::cataloguetool {

// One record as a compact JSON object, fields in stored order: alpha and
// memo text as strings, numbers as numbers, logical as true/false, dates as
// "YYYY-MM-DD" (ISO 8601, astronomical years: "0000-12-31", "-0001-12-31",
// "+10000-01-01"), times as "HH:MM:SS", timestamps as "YYYY-MM-DDTHH:MM:SS"
// (milliseconds appended when not zero), NULL as null, BCD and bytes as hex
// strings, and every BLOB kind as {"size": N, "sha256": "<hex>"} of its bytes.
// Throws db::DbError when a BLOB cannot be read.
QByteArray recordToJson(const db::ParadoxTable& table, const db::Record& record);

// A JSON string literal, quotes included.
QByteArray jsonString(const QString& text);

} // namespace korvane::cataloguetool
