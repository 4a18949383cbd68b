/*
 * Reads the screen's pixels and the pointer position. grabScreenRect uses Qt's screen grab
 * wherever the platform is not Wayland. ScreenReader takes a direct path only on the xcb platform,
 * and only when open() finds the primary root laid out as Format_RGB32 at device pixel ratio 1. On
 * that path it asks the X server itself for the pointer and the pixels, and in builds with the
 * extensions it leaves change tracking and put() to a DamageWatch. Otherwise each method falls
 * back to Qt or gives a neutral answer: true for "may have changed", -1, null or false.
 * CaptureForegroundWindow grabs the frame of the active window, or of the fallback, and fills with
 * black any part that lies off the screen.
 */
#include "tools/ScreenCapture.h"

#include "tools/DamageWatch.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

#if defined(KORVANE_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace korvane::tools {

bool screenCaptureAvailable() {
    // startsWith also matches variants such as "wayland-egl"; under XWayland the platform name is
    // "xcb", so capture stays available there.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QImage grabScreenRect(QScreen* screen, const QRect& rect) {
    if (screen == nullptr || rect.isEmpty() || !screenCaptureAvailable()) {
        return {};
    }
    // Window id 0 asks Qt for the screen itself rather than one window, so other programs' windows
    // come out too.
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

#if defined(KORVANE_HAVE_XCB)

struct ScreenReader::X11 {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    // Holds the reply of the last get_image, because the QImage that grab() returns wraps its data
    // without copying; it is freed with std::free, as xcb replies are.
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> last{nullptr, &std::free};
#if defined(KORVANE_HAVE_XCB_EXT)
    DamageWatch damage;
#endif

    // The direct path only where the root's pixels are 32-bit words laid out
    // as QImage::Format_RGB32 and Qt's coordinates are the server's.
    static std::unique_ptr<X11> open() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QScreen* primary = QGuiApplication::primaryScreen();
        // At ratio 1.0 Qt's coordinates are the server's pixels, so rectangles reach the server
        // unchanged.
        if (x11 == nullptr || x11->connection() == nullptr || primary == nullptr ||
            primary->devicePixelRatio() != 1.0) {
            return nullptr;
        }
        xcb_connection_t* c = x11->connection();
        const xcb_setup_t* setup = xcb_get_setup(c);
        // The direct path reads the server's pixel words unchanged, so their byte order must be
        // least significant first.
        if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
            return nullptr;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        if (screen == nullptr || screen->root_depth != 24) {
            return nullptr;
        }
        bool words = false;
        // Keeps the answer of the last format listed for depth 24; words is set only when that
        // format stores 32 bits per pixel.
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem != 0; xcb_format_next(&f)) {
            if (f.data->depth == 24) {
                words = f.data->bits_per_pixel == 32;
            }
        }
        bool rgb = false;
        // Looks for the root visual at every allowed depth; rgb is set when its masks put red,
        // green and blue in the bytes that Format_RGB32 uses.
        for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem != 0; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem != 0; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == screen->root_visual) {
                    rgb = v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                          v.data->blue_mask == 0xff;
                }
            }
        }
        if (!words || !rgb) {
            return nullptr;
        }
        // The connection stays Qt's: nothing here disconnects it.
        auto reader = std::make_unique<X11>();
        reader->connection = c;
        reader->root = screen->root;
        return reader;
    }
};

ScreenReader::ScreenReader() {
    // Off xcb, x11_ stays null and every method takes Qt's path.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        x11_ = X11::open();
    }
}

QPoint ScreenReader::pointerPos() {
#if defined(KORVANE_HAVE_XCB_EXT)
    if (x11_) {
        // A position known from watched motion costs no round trip; only when the watch has none
        // does the code query the server.
        if (const auto p = x11_->damage.pointer()) {
            return *p;
        }
    }
#endif
    if (x11_) {
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
            xcb_query_pointer_reply(x11_->connection,
                                    xcb_query_pointer(x11_->connection, x11_->root), nullptr),
            &std::free);
        if (reply) {
            return {reply->root_x, reply->root_y};
        }
    }
    // Reached when there is no direct reader or the query failed.
    return QCursor::pos();
}

QImage ScreenReader::grab(QScreen* screen, const QRect& rect) {
    // open() checked only the primary screen and the first root, so other screens and empty
    // rectangles go through Qt.
    if (!x11_ || screen != QGuiApplication::primaryScreen() || rect.isEmpty()) {
        return grabScreenRect(screen, rect);
    }
    // Screen-local to root coordinates, e.g. (10,20 50x50) on a screen at (1920,0) becomes
    // (1930,20 50x50).
    const QRect global = rect.translated(screen->geometry().topLeft());
#if defined(KORVANE_HAVE_XCB_EXT)
    // The watch is told of the grab, then offered the grab itself; a null image from it leaves the
    // work to get_image below.
    x11_->damage.grabbed();
    if (QImage shot = x11_->damage.grab(global); !shot.isNull()) {
        return shot;
    }
#endif
    // The reply is kept in last, so the returned image stays valid until the next grab replaces
    // it.
    x11_->last.reset(xcb_get_image_reply(x11_->connection,
                                         xcb_get_image(x11_->connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                       x11_->root, static_cast<int16_t>(global.x()),
                                                       static_cast<int16_t>(global.y()),
                                                       static_cast<uint16_t>(global.width()),
                                                       static_cast<uint16_t>(global.height()), ~0U),
                                         nullptr));
    // Four bytes per pixel and no padding, e.g. width 200 gives 800 bytes a line; a missing or
    // short reply yields a null image.
    const qsizetype bytesPerLine = qsizetype{4} * global.width();
    if (!x11_->last ||
        xcb_get_image_data_length(x11_->last.get()) < bytesPerLine * global.height()) {
        return {};
    }
    return QImage(xcb_get_image_data(x11_->last.get()), global.width(), global.height(),
                  bytesPerLine, QImage::Format_RGB32);
}

void ScreenReader::watchScreen(bool on) {
#if defined(KORVANE_HAVE_XCB_EXT)
    if (x11_) {
        on ? x11_->damage.start() : x11_->damage.stop();
    }
#else
    Q_UNUSED(on);
#endif
}

bool ScreenReader::pointerMayHaveMoved() {
#if defined(KORVANE_HAVE_XCB_EXT)
    // True with no reader or no active watch; otherwise only when the watch saw motion.
    return !x11_ || !x11_->damage.active() || x11_->damage.moved();
#else
    return true;
#endif
}

bool ScreenReader::mayHaveChanged(const QRect& rect) {
#if defined(KORVANE_HAVE_XCB_EXT)
    return !x11_ || x11_->damage.changed(rect);
#else
    Q_UNUSED(rect);
    return true;
#endif
}

bool ScreenReader::put(quintptr window, const QImage& image) {
#if defined(KORVANE_HAVE_XCB_EXT)
    // False unless a watch is active, so the caller then repaints the usual way.
    return x11_ && x11_->damage.active() &&
           x11_->damage.put(static_cast<xcb_window_t>(window), image);
#else
    Q_UNUSED(window);
    Q_UNUSED(image);
    return false;
#endif
}

std::shared_ptr<unsigned char> ScreenReader::pictureMemory() const {
#if defined(KORVANE_HAVE_XCB_EXT)
    return x11_ && x11_->damage.active() ? x11_->damage.pictureMemory() : nullptr;
#else
    return nullptr;
#endif
}

void ScreenReader::awaitPut() {
#if defined(KORVANE_HAVE_XCB_EXT)
    if (x11_) {
        x11_->damage.awaitPut();
    }
#endif
}

int ScreenReader::changeDescriptor() const {
#if defined(KORVANE_HAVE_XCB_EXT)
    return x11_ ? x11_->damage.descriptor() : -1;
#else
    return -1;
#endif
}

#else

// Without xcb, every method answers as if nothing is watched.
struct ScreenReader::X11 {};

void ScreenReader::watchScreen(bool /*on*/) {}

bool ScreenReader::pointerMayHaveMoved() {
    return true;
}

bool ScreenReader::mayHaveChanged(const QRect& /*rect*/) {
    return true;
}

int ScreenReader::changeDescriptor() const {
    return -1;
}

std::shared_ptr<unsigned char> ScreenReader::pictureMemory() const {
    return nullptr;
}

void ScreenReader::awaitPut() {}

bool ScreenReader::put(quintptr /*window*/, const QImage& /*image*/) {
    return false;
}

ScreenReader::ScreenReader() = default;

QPoint ScreenReader::pointerPos() {
    return QCursor::pos();
}

QImage ScreenReader::grab(QScreen* screen, const QRect& rect) {
    return grabScreenRect(screen, rect);
}

#endif

// Defined here, where X11 is complete, so unique_ptr can delete it.
ScreenReader::~ScreenReader() = default;

QImage CaptureForegroundWindow(QWidget* fallback) {
    QWidget* window = QApplication::activeWindow();
    if (window == nullptr) {
        window = fallback;
    }
    if (window == nullptr) {
        return {};
    }
    // The frame rectangle includes the window frame and is in global coordinates.
    const QRect frame = window->frameGeometry();
    if (frame.isEmpty()) {
        return {};
    }
    QScreen* screen = window->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect screenRect = screen->geometry();
    const QRect visible = frame.intersected(screenRect);
    // Wholly on the screen: one grab, moved to the screen's own coordinates.
    if (visible == frame) {
        return grabScreenRect(screen, frame.translated(-screenRect.topLeft()));
    }
    // Grabbing past the screen's edge fails on X11; grab what is visible and
    // leave the rest black.
    QImage shot(frame.size(), QImage::Format_RGB32);
    shot.fill(Qt::black);
    // A frame wholly off the screen comes back all black, with no grab.
    if (!visible.isEmpty()) {
        const QImage part = grabScreenRect(screen, visible.translated(-screenRect.topLeft()));
        // A failed grab makes the whole result null, not a black picture.
        if (part.isNull()) {
            return {};
        }
        QPainter painter(&shot);
        painter.drawImage(visible.topLeft() - frame.topLeft(), part);
    }
    return shot;
}

} // namespace korvane::tools
