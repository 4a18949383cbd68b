#pragma once

#include "tools/MagnifierPictures.h"
#include "tools/OwnPixels.h"
#include "tools/ScreenCapture.h"

#include <QPoint>
#include <QSocketNotifier>
#include <QWidget>
#include <memory>
#include <optional>

class QAction;
class QPainter;
class QTimer;

namespace korvane::forms {

// The magnifier: a borderless disc of 207 pixels that shows the screen
// around the pointer enlarged about two times, shaded by a glass rim and
// smoothed by an after-glow. Created hidden; closing only hides it.
class MagnifierWindow : public QWidget {
    Q_OBJECT

public:
    // Placed beside `mainWindow` (its left + width + 20, same top) as it
    // stands now.
    explicit MagnifierWindow(QWidget* mainWindow);

    // Left at the main window's outer left + outer width + 20, top at its
    // outer top, the main window's outer rectangle being `mainOuter`.
    void placeBeside(const QRect& mainOuter);

    // Shows the disc where it was last placed and starts both ticks.
    void openMagnifier();

    // Capture tick: screen around the pointer -> im -> the disc.
    void onCaptureTick();
    // Snapshot tick: what the disc shows -> wi.
    void onSnapshotTick();

    QTimer* captureTimer = nullptr;  // capture, once per screen refresh
    QTimer* snapshotTimer = nullptr; // snapshot, 20 ms
    bool snapshotting = false;       // set while a snapshot is taken

    // Whether the ticks run, or are paused until the pointer moves or the
    // screen under the lens changes (a settled lens on X11 costs nothing).
    bool ticking() const;

    const tools::MagnifierPictures& pictures() const { return pictures_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void onClosed();
    void applyDiscShape();
    // The capture tick's interval: one screen refresh of the screen shown on.
    void matchScreenRefresh();
    // A settled lens stops both ticks until something it shows may change.
    void pauseWhenSettled();
    void resumeTicks();
    void wokenByServer();
    void lookForWarpedPointer();
    // The capture tick where the screen cannot be read: our own windows
    // under the pointer instead of the screen.
    void ownPixelsTick();
    // Blends lastShot_ (or, when it is the same as last time, only the
    // after-glow) and shows the result.
    void showCapture(bool sameScreen);
    // Where the screen cannot be read: the disc drawn straight into the
    // window's backing store and put on the screen, past the toolkit's
    // repaint (which costs more than the rest of the tick). False where it
    // cannot; the caller then repaints the usual way.
    bool putDisc();
    void paintDisc(QPainter& painter);

    tools::MagnifierPictures pictures_;
    tools::ScreenReader reader_;
    // Press point relative to the window, while we move the window ourselves
    // (no window manager to do it).
    std::optional<QPoint> dragOffset_;
    bool captureFailureReported_ = false;
    // Skipping a tick must leave the disc exactly as a full tick would: the
    // capture is the same when neither the square nor the screen under it
    // changed, and the blend is then the same once it has settled (it
    // changed nothing and wi already holds im).
    QRect lastCapture_;
    QImage lastShot_; // the capture of lastCapture_, until the next grab
    bool settled_ = false;
    bool imSinceSnapshot_ = true; // im changed since wi was taken
    int quietTicks_ = 0;          // settled ticks since the pointer was last read
    bool paused_ = false;
    std::unique_ptr<QSocketNotifier> wake_;
    // A pointer warped by a program moves no device: looked at while paused.
    QTimer* warpLook_ = nullptr;
    // Where window shapes do not clip what a window shows (Wayland).
    const bool roundByPainting_ = !tools::screenCaptureAvailable();
    // Where the screen cannot be read; null on X11.
    std::unique_ptr<tools::OwnPixelsReader> ownPixels_;
};

// The main window's magnifier handlers: the "&Enable Magnifier" items of both
// menus and the click of both page viewers.
class MagnifierController : public QObject {
    Q_OBJECT

public:
    // Makes both items checkable and binds their `triggered` to
    // onMagnifierItemClicked; the viewers' clicks are bound by the caller to
    // onViewerClicked.
    MagnifierController(QAction* magnifierItem, QAction* viewerMagnifierItem,
                        MagnifierWindow* magnifier, QObject* parent = nullptr);

    // Inverts magnifierItem's tick and gives viewerMagnifierItem the same. `sender` is
    // the item clicked, already toggled by Qt; nullptr inverts magnifierItem.
    void onMagnifierItemClicked(QAction* sender = nullptr);
    // Closes an open magnifier; otherwise opens it if magnifierItem is ticked.
    void onViewerClicked();

private:
    QAction* magnifierItem_;
    QAction* viewerMagnifierItem_;
    MagnifierWindow* magnifier_;
};

} // namespace korvane::forms
