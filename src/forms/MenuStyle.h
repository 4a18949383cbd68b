#pragma once
// The window's menus show a tick only on ticked items; an unticked item looks
// like any other item instead of showing an empty box.

#include <QProxyStyle>

namespace korvane::forms {

class MenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

} // namespace korvane::forms
