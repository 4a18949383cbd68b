#pragma once
// Blinking of animated points: one timer that every 100 ms flips the play
// state of the current page's viewer, switched by two menu items that always
// carry the same tick.

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QTimer;

namespace korvane::ui {
class PictureViewer;
}

namespace korvane::tools {

inline constexpr int kBlinkIntervalMs = 100;

// Which page is current, as the main window's page markers tell. Before the
// start-up ends neither is.
struct PageMarkers {
    std::function<bool()> mediatekCurrent;
    std::function<bool()> qualcommCurrent;
};

class Blinker {
public:
    static const QString& mediatekCaption(); // "Blink Testpoint"
    static const QString& qualcommCaption(); // "Blink EDL Point(s)"

    // `viewerBlinkItem` is the viewers' menu item, `blinkItem` the options
    // menu's; the timer flips the current page's viewer.
    Blinker(QAction& viewerBlinkItem, QAction& blinkItem, QTimer& blinkTimer,
            ui::PictureViewer& mediatekViewer, ui::PictureViewer& qualcommViewer,
            PageMarkers pages);

    // Runs blinkTimer exactly while viewerBlinkItem is ticked. Called after a GIF
    // became a viewer's picture, before the viewer is shown.
    void syncBlinkTimer();
    void onBlinkTick();
    // Bound to the items' triggered(): the checkable item has already flipped
    // its own tick; the handler copies it to the other item.
    void onViewerBlinkItemClicked();
    void onBlinkItemClicked();
    // Before the viewers' menu opens: caption after the page, shown only
    // while that page's viewer holds a GIF.
    void onViewerMenuAboutToShow();

    // blinkTimer's tick to onBlinkTick; the menu items' clicks are the main window's.
    void connectTimer();

private:
    bool mediatekCurrent() const;
    bool qualcommCurrent() const;

    struct Controls {
        QAction* viewerBlinkItem;
        QAction* blinkItem;
        QTimer* blinkTimer;
        ui::PictureViewer* mediatekViewer;
        ui::PictureViewer* qualcommViewer;
        PageMarkers pages;
    };
    Controls m_c;
    QObject m_context; // ends the timer connection with the blinker
};

} // namespace korvane::tools
