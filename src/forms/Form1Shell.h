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

class TForm1;

// One window size preset. Rows 0 keeps the lists' row counts; no item keeps
// the check marks; `minimise` hides the intermediate sizes.
struct SizePreset {
    QAction* TForm1::*item;
    QSize outer;
    int rows;
    int tickerWidth;
    int captionLeft;
    int captionWidth;
    bool minimise;
};

// FS11, FS21, FS31 and Default1, in that order.
const SizePreset (&sizePresets())[4];

inline constexpr QSize kMinimumOuterSize{525, 375};

class ShellController : public QObject {
    Q_OBJECT
public:
    // A child of `form` unless another parent is given.
    explicit ShellController(TForm1& form, QObject* parent = nullptr);

    void FS11Click(QObject* sender);
    void FS21Click(QObject* sender);
    void FS31Click(QObject* sender);
    void Default1Click(QObject* sender);

    // Before a size change: the strips follow the width the window has now;
    // a proposal below the minimum is raised to it.
    void FormCanResize(int& newWidth, int& newHeight, bool& resize);
    void FormResize();
    // One wheel notch at `globalPos`; returns the handled flag.
    bool FormMouseWheelDown(QPoint globalPos);
    bool FormMouseWheelUp(QPoint globalPos);

    void Timer3Timer();
    void lblcapClick();
    void ScrollingText1Click(QObject* sender);
    void TextTrayIcon1Click();
    void MenuItem1Click();
    void Exit1Click();
    void Image11Click();
    void About1Click();
    void BootcableMTKSPD1Click();
    void edlcable1Click();
    void Image13Click();

    // The window's outer size (frame included, when the desktop draws one).
    QSize outerSize() const;
    // Sets the fixed outer size as the platform would: the width, then the
    // height, each change asked of FormCanResize first.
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

    TForm1& m_form;
    std::function<void()> m_processMessages;
    int m_wheelDelta = 0;
};

} // namespace korvane::forms
