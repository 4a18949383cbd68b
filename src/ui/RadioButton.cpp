#include "ui/RadioButton.h"

#include "ui/EventGuard.h"

namespace korvane::ui {

RadioButton::RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    // toggled(true) covers a user click on an unchecked button and a checked
    // state set by code; a click on the checked button toggles nothing.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        // From a user click the error stops here; from code it goes back to
        // the caller's handler.
        if (m_userClick)
            runEvent(this, [this] { emit chosen(); });
        else
            emit chosen();
    });
}

void RadioButton::setChecked(bool checked) {
    if (!checked && isChecked() && autoExclusive()) {
        // Qt keeps the last checked button of an exclusive set checked.
        setAutoExclusive(false);
        QRadioButton::setChecked(false);
        setAutoExclusive(true);
        return;
    }
    QRadioButton::setChecked(checked);
}

void RadioButton::nextCheckState() {
    m_userClick = true;
    QRadioButton::nextCheckState();
    m_userClick = false;
}

void RadioButton::setTextColor(const QColor& color) {
    m_textColor = color;
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::WindowText, color);
        pal.setColor(group, QPalette::ButtonText, color);
    }
    setPalette(pal);
}

} // namespace korvane::ui
