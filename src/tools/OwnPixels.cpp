#include "tools/OwnPixels.h"

#include "tools/MagnifierPictures.h"
#include "tools/ScreenCapture.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QSinglePointEvent>
#include <QWindow>
#include <optional>

namespace korvane::tools {

namespace {

std::optional<bool>& ownPixelsChoice() {
    static std::optional<bool> choice;
    return choice;
}

} // namespace

bool ownPixels() {
    std::optional<bool>& choice = ownPixelsChoice();
    if (!choice) {
        choice = qEnvironmentVariableIntValue("KORVANE_OWN_PIXELS") == 1;
    }
    return *choice || !screenCaptureAvailable();
}

void setOwnPixels(bool on) {
    ownPixelsChoice() = on;
}

namespace {

// `area` of what `window` last put on the screen, read from its backing
// store: no painting at all. Null where the store is not a picture of the
// window's pixels at one device pixel per pixel.
QImage shownArea(QWidget* window, const QRect& area) {
    if (!window->isVisible() || window->windowHandle() == nullptr ||
        !window->windowHandle()->isExposed()) {
        return {};
    }
    QBackingStore* store = window->backingStore();
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image) {
        return {};
    }
    const auto* shown = static_cast<const QImage*>(device);
    if (shown->devicePixelRatio() != 1.0 || shown->size() != window->size()) {
        return {};
    }
    // Parts outside the window come out transparent black, then black.
    return shown->copy(area).convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage renderOwnArea(QWidget* window, const QRect& area) {
    if (QImage shown = shownArea(window, area); !shown.isNull()) {
        return shown;
    }
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    const QRect inside = area.intersected(window->rect());
    if (!inside.isEmpty()) {
        window->render(&image, inside.topLeft() - area.topLeft(), QRegion(inside),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return image;
}

QImage renderClientArea(QWidget* window) {
    // In the device pixels the compositor shows, on a scaled screen too.
    const qreal ratio = window->devicePixelRatioF();
    if (ratio == 1.0) {
        return renderOwnArea(window, window->rect());
    }
    QImage image(window->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    window->render(&image, QPoint(), QRegion(window->rect()),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    image.setDevicePixelRatio(1.0);
    return image;
}

OwnPixelsReader::OwnPixelsReader(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

OwnPixelsReader::~OwnPixelsReader() {
    qApp->removeEventFilter(this);
}

void OwnPixelsReader::markDirty() {
    // Also when already marked: a lens that rests outside our windows has
    // seen the mark and waits for the next one.
    dirty_ = true;
    emit changed();
}

void OwnPixelsReader::pointerAt(QWidget* window, QPoint pos) {
    if (window == window_ && pos == pos_) {
        return;
    }
    window_ = window;
    pos_ = pos;
    markDirty();
}

QImage OwnPixelsReader::grab(int side) {
    if (window_ != nullptr && !window_->isVisible()) {
        window_ = nullptr;
    }
    dirty_ = false;
    grabbedFrom_ = window_;
    if (window_ == nullptr) {
        return {};
    }
    grabbed_ = QRect(captureOrigin(pos_, window_->size()), QSize(side, side));
    // Drawing sends paint events of its own, which change nothing on screen.
    rendering_ = true;
    QImage image = renderOwnArea(window_, grabbed_);
    rendering_ = false;
    return image;
}

bool OwnPixelsReader::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Enter: {
        // The platform's events reach the top-level window first; events
        // sent straight to a widget (a test's) only the widget.
        const QPointF at = static_cast<QSinglePointEvent*>(event)->position();
        if (watched->isWindowType()) {
            const auto* handle = static_cast<QWindow*>(watched);
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget* window : windows) {
                if (window->windowHandle() == handle) {
                    pointerAt(window, at.toPoint());
                    break;
                }
            }
        } else if (watched->isWidgetType() && event->type() != QEvent::Enter) {
            auto* widget = static_cast<QWidget*>(watched);
            QWidget* window = widget->window();
            pointerAt(window, widget->mapTo(window, at.toPoint()));
        }
        break;
    }
    case QEvent::Leave:
        if (watched->isWindowType() && window_ != nullptr &&
            window_->windowHandle() == static_cast<QWindow*>(watched)) {
            window_ = nullptr;
            markDirty();
        }
        break;
    case QEvent::Paint:
        if (!rendering_ && !dirty_ && watched->isWidgetType() && grabbedFrom_ != nullptr) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->window() == grabbedFrom_) {
                const QRect painted = static_cast<QPaintEvent*>(event)->rect().translated(
                    widget->mapTo(grabbedFrom_, QPoint(0, 0)));
                if (painted.intersects(grabbed_)) {
                    markDirty();
                }
            }
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace korvane::tools
