#pragma once
// A left press and a release inside the same widget make one click, as on a
// push button: dragging off before releasing cancels it.

#include <QMouseEvent>
#include <QWidget>

namespace korvane::ui {

class ClickRule {
public:
    void press(const QMouseEvent* event) { m_pressed = event->button() == Qt::LeftButton; }
    // True when this release completes a click on `widget`.
    bool release(const QWidget* widget, const QMouseEvent* event) {
        const bool click = m_pressed && event->button() == Qt::LeftButton &&
                           widget->rect().contains(event->position().toPoint());
        m_pressed = false;
        return click;
    }

private:
    bool m_pressed = false;
};

} // namespace korvane::ui
