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

class Tsmp : public QWidget {
    Q_OBJECT
public:
    // `mainWindow` is where the brand boxes are looked up by name when the
    // heading is chosen; it may be set later with setMainWindow().
    explicit Tsmp(QWidget* mainWindow = nullptr);

    void setMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }

    // Page marker.
    QString hint() const { return m_hint; }
    void setHint(const QString& hint) { m_hint = hint; }

    // The text line (`Label1`).
    void setLabelText(const QString& text);
    QString labelText() const;
    QString heading() const; // `Label2`

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Image1 = nullptr;
    ui::ClickPanel* Panel1 = nullptr;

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
    void FormCreate();
    void FormShow();
    void FormActivate();
    void Label1MouseEnter();
    void Label1MouseLeave();
    void Panel1Click();
    void fitWidth();
    void layOut();

    QPointer<QWidget> m_mainWindow;
    QString m_hint;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace korvane::forms
