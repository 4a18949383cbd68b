#pragma once
// Radio button whose click event runs when it becomes checked, whether the
// user clicked it or code checked it; never when it is unchecked or was
// already checked. Buttons of a disabled parent cannot be clicked.

#include <QColor>
#include <QRadioButton>

namespace korvane::ui {

class RadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit RadioButton(const QString& text = {}, QWidget* parent = nullptr);

    // Unlike QRadioButton, unchecking by code is honoured even when no other
    // button of the panel is checked.
    void setChecked(bool checked);

    // Text colour in every state, so a disabled panel keeps its colours.
    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }

signals:
    void chosen(); // the click event: the button became checked

protected:
    void nextCheckState() override;

private:
    QColor m_textColor;
    bool m_userClick = false;
};

} // namespace korvane::ui
