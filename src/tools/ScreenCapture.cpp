#include "tools/ScreenCapture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace korvane::tools {

bool screenCaptureAvailable() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QImage grabScreenRect(QScreen* screen, const QRect& rect) {
    if (screen == nullptr || rect.isEmpty() || !screenCaptureAvailable()) {
        return {};
    }
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

QImage CaptureForegroundWindow(QWidget* fallback) {
    QWidget* window = QApplication::activeWindow();
    if (window == nullptr) {
        window = fallback;
    }
    if (window == nullptr) {
        return {};
    }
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
    if (visible == frame) {
        return grabScreenRect(screen, frame.translated(-screenRect.topLeft()));
    }
    // Grabbing past the screen's edge fails on X11; grab what is visible and
    // leave the rest black.
    QImage shot(frame.size(), QImage::Format_RGB32);
    shot.fill(Qt::black);
    if (!visible.isEmpty()) {
        const QImage part = grabScreenRect(screen, visible.translated(-screenRect.topLeft()));
        if (part.isNull()) {
            return {};
        }
        QPainter painter(&shot);
        painter.drawImage(visible.topLeft() - frame.topLeft(), part);
    }
    return shot;
}

} // namespace korvane::tools
