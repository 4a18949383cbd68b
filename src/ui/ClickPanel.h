#pragma once
// Panel or picture that acts on a click: page tabs, icon buttons, close boxes.
// A click is a left press and release inside the control.

#include "ui/ClickRule.h"

#include <QColor>
#include <QLabel>

namespace korvane::ui {

class ClickPanel : public QLabel {
    Q_OBJECT
public:
    explicit ClickPanel(QWidget* parent = nullptr);
    explicit ClickPanel(const QString& caption, QWidget* parent = nullptr);

    // Caption colour; the page tabs use it as the current-page marker.
    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    // Opaque background; invalid colour makes it transparent.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }
    // Whether anything acts on a click of this control.
    bool hasClickHandler() const;

signals:
    void clicked();
    void mousePressed(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_textColor;
    QColor m_background;
    ClickRule m_click;
};

} // namespace korvane::ui
