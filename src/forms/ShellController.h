#pragma once
// The main window's shell: the window size presets and the fixed size they
// set, the resize handlers, the wheel over the model lists, the caption
// ticker, the tray icon, the about and cable picture panel and the ways out.

#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>

class QAction;
class QWheelEvent;

namespace korvane::forms {

class MainWindow;

// Row count of the model lists that a preset leaves as it is.
inline constexpr int kKeepRowCount = 0;

// One window size preset.
struct SizePreset {
    // The preset's menu item, ticked alone; none leaves the check marks.
    QAction* MainWindow::*item;
    QSize outer;
    int rows; // of both model lists; kKeepRowCount keeps them
    int tickerWidth;
    int captionLeft;
    int captionWidth;
    // Minimised while the size changes, so the in-between sizes never show.
    bool hideWhileResizing;
};

// size1Item, size2Item, size3Item and defaultSizeItem, in that order.
const SizePreset (&sizePresets())[4];

inline constexpr QSize kMinimumOuterSize{525, 375};

class ShellController : public QObject {
    Q_OBJECT
public:
    // A child of `form` unless another parent is given.
    explicit ShellController(MainWindow& form, QObject* parent = nullptr);

    void onSize1Clicked(QObject* sender);
    void onSize2Clicked(QObject* sender);
    void onSize3Clicked(QObject* sender);
    void onDefaultSizeClicked(QObject* sender);

    // Before a size change: the strips follow the width the window has now;
    // a proposal below the minimum is raised to it.
    void onCanResize(int& newWidth, int& newHeight, bool& resize);
    void onResized();
    // One wheel notch at `globalPos`; returns the handled flag.
    bool onWheelDown(QPoint globalPos);
    bool onWheelUp(QPoint globalPos);

    void onTickerTick();
    void onCaptionTickerClicked();
    void onScrollingTextClicked(QObject* sender);
    void onTrayIconClicked();
    void onTrayExitClicked();
    void onExitClicked();
    void onMenuButtonClicked();
    void onAboutClicked();
    void onBootCableClicked();
    void onEdlCableClicked();
    void onDiagramClicked();

    // The window's outer size (frame included, when the desktop draws one).
    QSize outerSize() const;
    // Sets the fixed outer size as the platform would: the width, then the
    // height, each change asked of onCanResize first.
    void setOuterSize(QSize outer);

    // Lets pending events run during a preset; tests may count the calls.
    void setProcessMessages(std::function<void()> processMessages);

    // Wires the handlers to the window's menus, timer, tray icon, pictures
    // and events (size, wheel, close).
    void connect();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyPreset(const SizePreset& preset);
    bool wheelNotch(QPoint globalPos, int key);
    bool wheel(QWheelEvent* event);
    void showDiagram(QWidget* picture);

    MainWindow& m_form;
    std::function<void()> m_processMessages;
    int m_wheelDelta = 0;
};

} // namespace korvane::forms
