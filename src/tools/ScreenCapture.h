#pragma once

#include <QImage>
#include <QRect>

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

// The screen image of the foreground window's frame rectangle, frame
// included, pixel for pixel. The foreground window is our active window, or
// `fallback` where none is active. Parts of the rectangle that lie off the
// screen come out black. Null where the screen cannot be read.
QImage CaptureForegroundWindow(QWidget* fallback);

} // namespace korvane::tools
