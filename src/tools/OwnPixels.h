#pragma once

// Pixels of Korvane's own windows drawn from their contents, for sessions
// where the screen cannot be read (Wayland): what the magnifier enlarges and
// what "Save as Bitmap" saves there instead of a screen grab.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace korvane::tools {

// Whether the magnifier and the screenshot draw our own windows instead of
// reading the screen: where the screen cannot be read, or when asked to
// (setOwnPixels, or KORVANE_OWN_PIXELS=1 in the environment, which lets the
// same path be measured under X11).
bool ownPixels();
void setOwnPixels(bool on);

// `area` (in `window`'s own coordinates) of a top-level window as it draws
// itself, children included; parts outside the window come out black. Read
// from what the window last put on the screen where its backing store holds
// that, else drawn anew.
QImage renderOwnArea(QWidget* window, const QRect& area);

// The client area of `window` as it draws itself, in device pixels: what a
// compositor shows of it, without the frame.
QImage renderClientArea(QWidget* window);

// Follows the pointer over our own top-level windows and what they draw, and
// gives the square around it that the magnifier enlarges. Where the pointer
// is over no window of ours, no position is known.
class OwnPixelsReader : public QObject {
    Q_OBJECT

public:
    explicit OwnPixelsReader(QObject* parent = nullptr);
    ~OwnPixelsReader() override;

    // The window under the pointer, or null outside our windows.
    QWidget* pointerWindow() const { return window_; }
    // The pointer's position in pointerWindow().
    QPoint pointerPos() const { return pos_; }

    // Whether the pointer moved, entered or left a window, or something was
    // drawn under the last square, since the last grab().
    bool mayHaveChanged() const { return dirty_; }

    // The square (side `side`) around the pointer in its window, pushed
    // wholly into the window as the screen's edge pushes the X11 one; null
    // outside our windows.
    QImage grab(int side);

signals:
    // The pointer moved, entered or left a window, or something was drawn
    // under the last square.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pointerAt(QWidget* window, QPoint pos);
    void markDirty();

    QPointer<QWidget> window_;
    QPoint pos_;
    QPointer<QWidget> grabbedFrom_;
    QRect grabbed_; // in grabbedFrom_'s coordinates
    bool dirty_ = true;
    bool rendering_ = false;
};

} // namespace korvane::tools
