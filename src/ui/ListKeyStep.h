#pragma once
// The row a list's moving key leads to: Up and Down by one row, PageUp and
// PageDown by a page, Home and End to the ends where the list takes them,
// never past the first or last row.

#include <QtGlobal>
#include <optional>

namespace korvane::ui {

// A list under a text field leaves Home and End to the field.
enum class HomeEndKeys { Move, PassOn };

// The target row for `key` from row `current` (-1: none) of `count` rows,
// `page` rows a page; -1 when the list is empty. Nothing for a key that does
// not move through the list.
std::optional<qint64> listKeyStep(int key, qint64 current, qint64 count, qint64 page,
                                  HomeEndKeys homeEnd);

} // namespace korvane::ui
