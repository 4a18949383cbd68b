#pragma once
// A click on a model list's row, made as the user makes it: the row is
// scrolled into view and the mouse goes down and up over it.

#include "ui/LookupListBox.h"

#include <QPoint>
#include <QTest>

namespace korvane::test {

inline void clickListRow(ui::LookupListBox* list, qint64 row) {
    list->scrollToRow(row);
    const int h = list->rowHeight();
    const int y = static_cast<int>(row - list->topRow()) * h + h / 2;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, y));
}

} // namespace korvane::test
