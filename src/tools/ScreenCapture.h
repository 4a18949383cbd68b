#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <memory>

class QScreen;
class QWidget;

namespace korvane::tools {

// Whether this session lets a program read the screen's pixels. Wayland
// compositors do not (the X11 platform, also under XWayland, does).
bool screenCaptureAvailable();

// Pixels of `rect` (in `screen`'s own coordinates, origin at its top-left
// corner) as the screen shows them, windows of every program included. A
// null image where the platform cannot read the screen.
QImage grabScreenRect(QScreen* screen, const QRect& rect);

// Pointer position and screen pixels for a tick that runs a hundred times a
// second. On X11 it speaks to the X server directly: one round trip for the
// pointer (none while it moves over our own windows) and one for the pixels,
// where Qt's own grab makes five and converts twice. Elsewhere it falls back
// to Qt.
class ScreenReader {
public:
    ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;
    ~ScreenReader();

    // The pointer's position in global coordinates.
    QPoint pointerPos();
    // As grabScreenRect; the image may share memory with the reader and is
    // valid until the next call.
    QImage grab(QScreen* screen, const QRect& rect);

    // Starts or stops noting which parts of the screen change and whether
    // the pointer moves (X11 with the DAMAGE and XInput 2 extensions); off,
    // the reader keeps nothing pending at the server.
    void watchScreen(bool on);
    // Whether the pointer may have moved since the last pointerPos(): true
    // unless motion is watched and there was none. A pointer warped by a
    // program, without a device moving, is not seen here.
    bool pointerMayHaveMoved();
    // Whether the screen under `rect` (global coordinates) may have changed
    // since the last grab: true unless the screen is watched and nothing
    // drew there.
    bool mayHaveChanged(const QRect& rect);
    // Puts `image` (Format_RGB32) at the top-left corner of the native
    // window `window` straight through the server, past Qt's painting and
    // flushing, while the screen is watched. False where it cannot; the
    // caller then repaints the usual way.
    bool put(quintptr window, const QImage& image);
    // Memory for a kLensSize-square Format_RGB32 picture that put() shows
    // without copying it, while the screen is watched; null elsewhere. Before
    // rewriting it, call awaitPut(). Held memory stays valid after the watch
    // ends.
    std::shared_ptr<unsigned char> pictureMemory() const;
    // Returns once the server has read the picture last put.
    void awaitPut();
    // A descriptor that turns readable when the pointer moves or the screen
    // changes, once everything that arrived has been looked at through
    // pointerMayHaveMoved() and mayHaveChanged(); -1 where the screen and
    // the pointer are not both watched.
    int changeDescriptor() const;

private:
    struct X11;
    std::unique_ptr<X11> x11_;
};

// The screen image of the foreground window's frame rectangle, frame
// included, pixel for pixel. The foreground window is our active window, or
// `fallback` where none is active. Parts of the rectangle that lie off the
// screen come out black. Null where the screen cannot be read.
QImage CaptureForegroundWindow(QWidget* fallback);

} // namespace korvane::tools
