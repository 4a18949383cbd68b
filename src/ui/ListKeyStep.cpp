#include "ui/ListKeyStep.h"

#include <Qt>
#include <algorithm>

namespace korvane::ui {

std::optional<qint64> listKeyStep(int key, qint64 current, qint64 count, qint64 page,
                                  HomeEndKeys homeEnd) {
    const bool ends = homeEnd == HomeEndKeys::Move;
    qint64 target;
    switch (key) {
    case Qt::Key_Up:
        target = current - 1;
        break;
    case Qt::Key_Down:
        target = current + 1;
        break;
    case Qt::Key_PageUp:
        target = current - page;
        break;
    case Qt::Key_PageDown:
        target = current + page;
        break;
    case Qt::Key_Home:
        if (!ends)
            return std::nullopt;
        target = 0;
        break;
    case Qt::Key_End:
        if (!ends)
            return std::nullopt;
        target = count - 1;
        break;
    default:
        return std::nullopt;
    }
    if (count == 0)
        return -1;
    return std::clamp<qint64>(target, 0, count - 1);
}

} // namespace korvane::ui
