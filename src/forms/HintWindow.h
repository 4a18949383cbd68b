#pragma once
// The hint window `smp`: a small borderless black window with one line of
// text about the current model under a red heading. It also carries the page
// marker `Hint` ("MTK TP" / "QLM TP"). Closing it only hides it; it comes
// back where it was left.

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace korvane::ui {
class ClickPanel;
}

namespace korvane::forms {

class HintWindow : public QWidget {
    Q_OBJECT
public:
    // `mainWindow` is where the brand boxes are looked up by name when the
    // heading is chosen; it may be set later with setMainWindow().
    explicit HintWindow(QWidget* mainWindow = nullptr);

    void setMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }

    // Page marker.
    QString hint() const { return m_hint; }
    void setHint(const QString& hint) { m_hint = hint; }

    // The text line (`textLabel`).
    void setLabelText(const QString& text);
    QString labelText() const;
    QString heading() const; // `headingLabel`

    QLabel* textLabel = nullptr;
    QLabel* headingLabel = nullptr;
    QLabel* subheadingLabel = nullptr;
    QLabel* iconLabel = nullptr;
    ui::ClickPanel* closeButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onCreated();
    void onShown();
    void onActivated();
    void onTextHovered();
    void onTextLeft();
    void onCloseClicked();
    void fitWidth();
    void layOut();

    QPointer<QWidget> m_mainWindow;
    QString m_hint;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace korvane::forms
