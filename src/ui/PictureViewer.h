#pragma once
// The page picture viewer: one picture drawn stretched over the whole client
// area (aspect ratio not kept) over a background colour that shows through
// transparent parts, with the play state that blinking toggles.

#include "ui/ClickRule.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>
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
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The frame scaled to `devicePixels` when already made, else null.
    const QImage* scaledFrame(int index, const QSize& devicePixels);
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
    bool m_refinePending = false;
    int m_refineFrame = 0;
    QSize m_refineSize;
};

} // namespace korvane::ui
