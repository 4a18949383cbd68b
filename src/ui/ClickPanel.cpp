/*
 * A centred QLabel that emits mousePressed on every press and clicked when its ClickRule judges
 * the press and the release one click. Both signals go out through runEvent, and colours are set
 * through the palette.
 */
#include "ui/ClickPanel.h"

#include "ui/EventGuard.h"

#include <QMetaMethod>
#include <QMouseEvent>

namespace korvane::ui {

ClickPanel::ClickPanel(QWidget* parent) : ClickPanel(QString(), parent) {}

ClickPanel::ClickPanel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setAlignment(Qt::AlignCenter);
}

void ClickPanel::setTextColor(const QColor& color) {
    m_textColor = color;
    QPalette pal = palette();
    // All three groups are set, so the colour holds while the window is inactive or the panel is
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::WindowText, color);
        pal.setColor(group, QPalette::Text, color);
    }
    setPalette(pal);
}

void ClickPanel::setBackgroundColor(const QColor& color) {
    m_background = color;
    if (color.isValid()) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, color);
        setPalette(pal);
    }
    // Fill only with a valid colour; an invalid one leaves the parent showing through.
    setAutoFillBackground(color.isValid());
}

void ClickPanel::mousePressEvent(QMouseEvent* event) {
    m_click.press(event);
    // Accepted, so the press does not reach the parent widget.
    event->accept();
    runEvent(this, [&] { emit mousePressed(event->button()); });
}

void ClickPanel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_click.release(this, event);
    event->accept();
    if (click)
        runEvent(this, [&] { emit clicked(); });
}

bool ClickPanel::hasClickHandler() const {
    // Either signal can drive an action, so either connection counts.
    return isSignalConnected(QMetaMethod::fromSignal(&ClickPanel::clicked)) ||
           isSignalConnected(QMetaMethod::fromSignal(&ClickPanel::mousePressed));
}

} // namespace korvane::ui
