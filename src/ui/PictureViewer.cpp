#include "ui/PictureViewer.h"

#include "ui/EventGuard.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace korvane::ui {

namespace {

// Frame times this short are what encoders write when they mean "as fast as
// the viewer likes"; common practice shows them for 100 ms.
constexpr int kShortestFrameMs = 20;
constexpr int kDefaultFrameMs = 100;

// Scaled frames kept for redraws; beyond this only the frame on show is kept.
constexpr qint64 kScaledCacheBytes = 64LL << 20;

// One wheel notch and one key press zoom by these factors.
constexpr double kWheelStep = 1.25;
constexpr double kKeyStep = 1.5;
constexpr int kNotch = 120;
// A zoomed view is drawn sampled while it moves and filtered once it rests
// this long.
constexpr int kZoomRefineDelayMs = 80;

qint64 monotonicMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace

PictureViewer::PictureViewer(QWidget* parent) : QWidget(parent), m_clock(monotonicMs) {
    // The whole client area is painted on every redraw.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_refineTimer.setSingleShot(true);
    m_refineTimer.setInterval(kZoomRefineDelayMs);
    connect(&m_refineTimer, &QTimer::timeout, this, [this] { refine(); });
}

PictureViewer::~PictureViewer() = default;

namespace {

// The same decoded frames again, as a cached picture shown twice gives them.
bool sameFrames(const Picture& a, const Picture& b) {
    if (a.frames.size() != b.frames.size() || a.frames.empty())
        return false;
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        if (a.frames[i].cacheKey() != b.frames[i].cacheKey())
            return false;
    }
    return true;
}

} // namespace

void PictureViewer::setWallpaper(Picture picture) {
    const bool keepScaled = sameFrames(m_picture, picture);
    m_picture = std::move(picture);
    m_frameEnds.clear();
    if (m_picture.frames.size() > 1) {
        qint64 end = 0;
        for (std::size_t i = 0; i < m_picture.frames.size(); ++i) {
            const int given = i < m_picture.delaysMs.size() ? m_picture.delaysMs[i] : 0;
            end += given < kShortestFrameMs ? kDefaultFrameMs : given;
            m_frameEnds.push_back(end);
        }
    }
    m_animationStart = m_clock();
    if (!keepScaled)
        dropScaled();
    m_stored.reset();
    resetZoom();
}

void PictureViewer::setBackground(const QColor& colour) {
    if (colour == m_background)
        return;
    m_background = colour;
    update();
}

void PictureViewer::setPlaying(bool on) {
    if (on == m_playing)
        return;
    m_playing = on;
    update();
}

void PictureViewer::updateDisplay() {
    repaint();
}

int PictureViewer::currentFrame() const {
    if (m_frameEnds.empty())
        return 0;
    // Animations loop for as long as they are shown: blinking is their purpose.
    const qint64 at = (m_clock() - m_animationStart) % m_frameEnds.back();
    const auto it = std::upper_bound(m_frameEnds.begin(), m_frameEnds.end(), at);
    return static_cast<int>(it - m_frameEnds.begin());
}

void PictureViewer::setClock(std::function<qint64()> clock) {
    m_clock = clock ? std::move(clock) : std::function<qint64()>(monotonicMs);
    m_animationStart = m_clock();
}

void PictureViewer::dropScaled() {
    m_scaled.clear();
    m_scaledSize = QSize();
}

const QImage* PictureViewer::scaledFrame(int index, const QSize& devicePixels, const QRectF& part) {
    if (devicePixels != m_scaledSize || part != m_scaledPart) {
        dropScaled();
        m_scaledSize = devicePixels;
        m_scaledPart = part;
    }
    m_scaled.resize(m_picture.frames.size());
    const QImage& slot = m_scaled[static_cast<std::size_t>(index)];
    return slot.isNull() ? nullptr : &slot;
}

void PictureViewer::refine() {
    m_refinePending = false;
    if (m_picture.isNull() || m_refineFrame >= int(m_picture.frames.size()))
        return;
    // A view that moved on since this was asked for is refined on its own.
    if (m_refinePart != visiblePart())
        return;
    if (scaledFrame(m_refineFrame, m_refineSize, m_refinePart))
        return; // made already, by the other of the two ways a refine is asked for
    const qint64 frameBytes = qint64(m_refineSize.width()) * m_refineSize.height() * 4;
    if (frameBytes * qint64(m_scaled.size()) > kScaledCacheBytes) {
        for (QImage& other : m_scaled)
            other = QImage();
    }
    const QImage& frame = m_picture.frames[static_cast<std::size_t>(m_refineFrame)];
    QImage scaled =
        zoomed() ? renderPart(frame, m_refinePart, m_refineSize)
                 : frame.scaled(m_refineSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.format() != QImage::Format_RGB32 &&
        scaled.format() != QImage::Format_ARGB32_Premultiplied)
        scaled.convertTo(scaled.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                  : QImage::Format_RGB32);
    m_scaled[static_cast<std::size_t>(m_refineFrame)] = std::move(scaled);
    update();
}

void PictureViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    // Measured in the pixels of the device actually painted (a high-density
    // screen, or a capture at another density), so nothing is scaled twice.
    const QTransform device = painter.deviceTransform();
    qreal sx = devicePixelRatioF(), sy = sx;
    if (device.type() <= QTransform::TxScale) {
        sx = qAbs(device.m11());
        sy = qAbs(device.m22());
    }
    const QSize devicePixels(qMax(1, qRound(width() * sx)), qMax(1, qRound(height() * sy)));
    const int index = currentFrame();
    const QImage& frame = m_picture.frames[static_cast<std::size_t>(index)];
    const QRectF target(rect());
    const QRectF part = visiblePart();
    if (const QImage* scaled = scaledFrame(index, devicePixels, part)) {
        painter.drawImage(target, *scaled);
    } else if (zoomed()) {
        // Each step of a zoom or a drag is drawn sampled, for no more than a
        // new picture's first draw costs; once the view rests it is filtered,
        // unless its pixels are meant to show as squares.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, frame, part);
        if (magnification() < kSharpMagnification) {
            m_refineFrame = index;
            m_refineSize = devicePixels;
            m_refinePart = part;
            if (!m_refineTimer.isActive())
                m_refineTimer.start();
        }
    } else {
        // A new picture goes on screen at once, sampled; when it is reduced,
        // an area-averaged copy replaces it as soon as the event loop is free
        // and serves every later redraw. Enlarged pictures are filtered here.
        const bool reduced =
            frame.width() > devicePixels.width() || frame.height() > devicePixels.height();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !reduced);
        painter.drawImage(target, frame);
        if (reduced) {
            m_refineFrame = index;
            m_refineSize = devicePixels;
            m_refinePart = part;
            if (!m_refinePending) {
                m_refinePending = true;
                QTimer::singleShot(0, this, [this] { refine(); });
            }
        }
    }
    ++m_paintCount;
}

void PictureViewer::resizeEvent(QResizeEvent* event) {
    dropScaled();
    QWidget::resizeEvent(event);
    if (zoomed())
        setView(m_zoom, m_origin); // the largest zoom follows the size
}

QSizeF PictureViewer::pictureSize() const {
    return m_picture.isNull() ? QSizeF() : QSizeF(m_picture.frames.front().size());
}

double PictureViewer::maxZoom() const {
    const QSizeF picture = pictureSize();
    if (picture.isEmpty() || width() <= 0 || height() <= 0)
        return 1.0;
    const double pageScale =
        std::max(width() / picture.width(), height() / picture.height()) * devicePixelRatioF();
    return std::max(1.0, kMaxMagnification / pageScale);
}

double PictureViewer::magnification() const {
    const QSizeF picture = pictureSize();
    if (picture.isEmpty())
        return 0.0;
    return m_zoom * std::max(width() / picture.width(), height() / picture.height()) *
           devicePixelRatioF();
}

QRectF PictureViewer::visiblePart() const {
    const QSizeF picture = pictureSize();
    return QRectF(m_origin, picture / m_zoom);
}

void PictureViewer::setView(double zoom, QPointF origin) {
    const QSizeF picture = pictureSize();
    zoom = std::clamp(zoom, 1.0, maxZoom());
    // Close enough to the page size to be it: no stray sub-pixel view.
    if (zoom < 1.0 + 1e-9 || picture.isEmpty()) {
        zoom = 1.0;
        origin = QPointF();
    } else {
        const QSizeF seen = picture / zoom;
        origin.setX(std::clamp(origin.x(), 0.0, picture.width() - seen.width()));
        origin.setY(std::clamp(origin.y(), 0.0, picture.height() - seen.height()));
    }
    if (zoom == m_zoom && origin == m_origin)
        return;
    m_zoom = zoom;
    m_origin = origin;
    if (m_refineTimer.isActive())
        m_refineTimer.start(); // still moving: refine once it rests
    updateCursor();
    update();
}

void PictureViewer::zoomBy(double factor, QPointF about) {
    const QSizeF picture = pictureSize();
    if (picture.isEmpty() || width() <= 0 || height() <= 0 || !(factor > 0.0))
        return;
    const double zoom = std::clamp(m_zoom * factor, 1.0, maxZoom());
    // The picture point under `about` stays under it.
    const QPointF perPixelBefore(picture.width() / (m_zoom * width()),
                                 picture.height() / (m_zoom * height()));
    const QPointF perPixelAfter(picture.width() / (zoom * width()),
                                picture.height() / (zoom * height()));
    const QPointF under(m_origin.x() + about.x() * perPixelBefore.x(),
                        m_origin.y() + about.y() * perPixelBefore.y());
    setView(zoom, QPointF(under.x() - about.x() * perPixelAfter.x(),
                          under.y() - about.y() * perPixelAfter.y()));
}

void PictureViewer::zoomIn() {
    zoomBy(kKeyStep, QRectF(rect()).center());
}

void PictureViewer::zoomOut() {
    zoomBy(1.0 / kKeyStep, QRectF(rect()).center());
}

void PictureViewer::resetZoom() {
    m_panPressed = false;
    m_panning = false;
    setView(1.0, QPointF());
    updateCursor();
}

void PictureViewer::panBy(QPointF delta) {
    const QSizeF picture = pictureSize();
    if (!zoomed() || width() <= 0 || height() <= 0)
        return;
    setView(m_zoom, QPointF(m_origin.x() - delta.x() * picture.width() / (m_zoom * width()),
                            m_origin.y() - delta.y() * picture.height() / (m_zoom * height())));
}

void PictureViewer::updateCursor() {
    if (m_panning)
        setCursor(Qt::ClosedHandCursor);
    else if (zoomed())
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

QImage PictureViewer::renderPart(const QImage& frame, const QRectF& part,
                                 const QSize& devicePixels) const {
    // The part's whole pixels, seen in place rather than copied.
    const QRect whole = part.toAlignedRect() & frame.rect();
    QImage region =
        frame.depth() < 8
            ? frame.copy(whole)
            : QImage(frame.constScanLine(whole.top()) + whole.left() * (frame.depth() / 8),
                     whole.width(), whole.height(), frame.bytesPerLine(), frame.format());
    // Only a palette picture needs its colours (setting them may copy).
    if (frame.depth() == 8 && frame.colorCount() > 0)
        region.setColorTable(frame.colorTable());
    // A reduced part is area-averaged first, so that no picture pixel is
    // skipped; the exact place is then filtered bilinearly.
    const double kx = std::min(1.0, devicePixels.width() / part.width());
    const double ky = std::min(1.0, devicePixels.height() / part.height());
    QImage base = region;
    if (kx < 1.0 || ky < 1.0)
        base = region.scaled(std::max(1, int(std::ceil(whole.width() * kx))),
                             std::max(1, int(std::ceil(whole.height() * ky))),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double bx = double(base.width()) / whole.width();
    const double by = double(base.height()) / whole.height();
    QImage out(devicePixels, frame.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                     : QImage::Format_RGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(QPointF(), QSizeF(devicePixels)), base,
                      QRectF((part.x() - whole.x()) * bx, (part.y() - whole.y()) * by,
                             part.width() * bx, part.height() * by));
    painter.end();
    return out;
}

void PictureViewer::mousePressEvent(QMouseEvent* event) {
    m_click.press(event);
    m_panPressed = zoomed() && event->button() == Qt::LeftButton;
    m_panning = false;
    m_panFrom = event->position();
    QWidget::mousePressEvent(event);
}

void PictureViewer::mouseMoveEvent(QMouseEvent* event) {
    if (m_panPressed && (event->buttons() & Qt::LeftButton)) {
        const QPointF at = event->position();
        if (!m_panning && (at - m_panFrom).manhattanLength() >=
                              QGuiApplication::styleHints()->startDragDistance()) {
            m_panning = true;
            updateCursor();
        }
        if (m_panning) {
            panBy(at - m_panFrom);
            m_panFrom = at;
        }
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void PictureViewer::mouseReleaseEvent(QMouseEvent* event) {
    bool click = m_click.release(this, event);
    // A drag that moved the picture is no click.
    if (event->button() == Qt::LeftButton) {
        click = click && !m_panning;
        m_panPressed = false;
        m_panning = false;
        updateCursor();
    }
    QWidget::mouseReleaseEvent(event);
    if (click)
        runEvent(this, [this] { emit clicked(); });
}

void PictureViewer::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    if (!(event->modifiers() & Qt::ControlModifier) || m_picture.isNull() || dy == 0) {
        QWidget::wheelEvent(event); // the window's own wheel
        return;
    }
    zoomBy(std::pow(kWheelStep, double(dy) / kNotch), event->position());
    event->accept();
}

void PictureViewer::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_menu) {
        QWidget::contextMenuEvent(event);
        return;
    }
    m_menu->popup(event->globalPos());
    event->accept();
}

bool PictureViewer::hasClickHandler() const {
    return isSignalConnected(QMetaMethod::fromSignal(&PictureViewer::clicked));
}

} // namespace korvane::ui
