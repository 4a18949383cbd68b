#pragma once
// The page picture viewer: one picture drawn stretched over the whole client
// area (aspect ratio not kept) over a background colour that shows through
// transparent parts, with the play state that blinking toggles.
//
// The view can be zoomed into the picture's own pixels (Ctrl+wheel about the
// pointer, or the zoom calls) and, while zoomed, panned by a left drag. The
// zoomed view keeps the page's stretch and goes up to 8 device pixels per
// picture pixel; a new picture starts at the page size again.

#include "ui/ClickRule.h"

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QMenu;

namespace korvane::ui {

enum class PictureKind { Bitmap, Gif, Jpeg, Png };

// A decoded picture of one of the four kinds. A GIF keeps all its frames,
// each a full canvas, with its display time.
struct Picture {
    PictureKind kind = PictureKind::Bitmap;
    std::vector<QImage> frames;
    std::vector<int> delaysMs; // one per frame; empty or all zero for a still picture

    bool isNull() const { return frames.empty(); }
};

// Where the picture on show is stored, so that it can be taken along as it
// is: its stored bytes, read again on demand, and what it shows.
struct StoredPicture {
    std::function<QByteArray()> readBytes; // throws the data layer's error
    PictureKind kind = PictureKind::Bitmap;
    QString brand;
    QString model;
    bool isp = false; // the ISP pinout picture, else the test-point one
};

class PictureViewer : public QWidget {
    Q_OBJECT
public:
    explicit PictureViewer(QWidget* parent = nullptr);
    ~PictureViewer() override;

    // The viewer keeps its own copy; the previous picture is released. An
    // animation starts again from its first frame.
    void setWallpaper(Picture picture);
    const Picture& wallpaper() const { return m_picture; }
    bool hasWallpaper() const { return !m_picture.isNull(); }
    bool wallpaperIsGif() const { return hasWallpaper() && m_picture.kind == PictureKind::Gif; }

    void setBackground(const QColor& colour);
    QColor background() const { return m_background; }

    // A change of the play state redraws the viewer.
    bool playing() const { return m_playing; }
    void setPlaying(bool on);
    bool playLoop() const { return m_playLoop; }
    void setPlayLoop(bool on) { m_playLoop = on; }

    // Recomputes the display and repaints at once.
    void updateDisplay();

    // The stored origin of the picture on show; none when the viewer shows
    // no picture of the current record (none, unreadable, or an unknown code).
    // A new wallpaper forgets it.
    void setStoredPicture(std::optional<StoredPicture> stored) { m_stored = std::move(stored); }
    const std::optional<StoredPicture>& storedPicture() const { return m_stored; }
    // The origin of a picture decoded elsewhere for this viewer: it becomes
    // the stored origin once that picture is shown.
    void setAwaitedStoredPicture(std::optional<StoredPicture> stored) {
        m_awaitedStored = std::move(stored);
    }
    void adoptAwaitedStoredPicture() { m_stored = std::exchange(m_awaitedStored, std::nullopt); }

    // Zoom: 1 is the page size. Steps go about `about` (widget coordinates)
    // and stop at the page size and at the largest magnification.
    static constexpr double kMaxMagnification = 8.0;
    // Device pixels per picture pixel from which pixels are drawn as squares.
    static constexpr double kSharpMagnification = 4.0;
    double zoom() const { return m_zoom; }
    bool zoomed() const { return m_zoom > 1.0; }
    void zoomBy(double factor, QPointF about);
    void zoomIn();  // one key step about the centre
    void zoomOut(); // one key step about the centre
    void resetZoom();
    // Device pixels one picture pixel covers, on the axis where it covers more.
    double magnification() const;
    // The part of the picture on show, in picture pixels.
    QRectF visiblePart() const;
    // Moves the view by `delta` widget pixels, as a drag does.
    void panBy(QPointF delta);

    // The frame an animated picture has reached; frames advance with time by
    // themselves and a redraw shows the one current then.
    int currentFrame() const;
    // Milliseconds of a monotonic clock; tests replace it.
    void setClock(std::function<qint64()> clock);
    // Times the picture was drawn; lets tests and benchmarks see a repaint.
    quint64 paintCount() const { return m_paintCount; }

    void setPopupMenu(QMenu* menu) { m_menu = menu; }
    QMenu* popupMenu() const { return m_menu; }
    // Whether anything acts on a click of this control.
    bool hasClickHandler() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QSizeF pictureSize() const;
    double maxZoom() const;
    void setView(double zoom, QPointF origin);
    void updateCursor();
    QImage renderPart(const QImage& frame, const QRectF& part, const QSize& devicePixels) const;

    // The frame's visible part scaled to `devicePixels` when already made,
    // else null.
    const QImage* scaledFrame(int index, const QSize& devicePixels, const QRectF& part);
    void refine();
    void dropScaled();

    Picture m_picture;
    QColor m_background = Qt::black;
    bool m_playing = false;
    bool m_playLoop = false;
    ClickRule m_click;
    QMenu* m_menu = nullptr;
    std::function<qint64()> m_clock;
    qint64 m_animationStart = 0;
    std::vector<qint64> m_frameEnds; // ms from the start at which each frame ends
    quint64 m_paintCount = 0;
    // Frames scaled to the device pixels of the current size, made once the
    // event loop is free after a frame was first drawn.
    std::vector<QImage> m_scaled;
    QSize m_scaledSize;
    QRectF m_scaledPart;
    bool m_refinePending = false;
    int m_refineFrame = 0;
    QSize m_refineSize;
    QRectF m_refinePart;
    // A zoomed view is refined once zooming and panning pause.
    QTimer m_refineTimer;

    std::optional<StoredPicture> m_stored;
    std::optional<StoredPicture> m_awaitedStored;
    double m_zoom = 1.0;
    QPointF m_origin; // picture point at the widget's top-left corner
    bool m_panPressed = false;
    bool m_panning = false;
    QPointF m_panFrom;
};

} // namespace korvane::ui
