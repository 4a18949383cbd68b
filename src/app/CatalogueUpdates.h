#pragma once
// The window's side of a catalogue replaced while it runs: the message in
// the caption strip while the update lasts, the clicks and keys on the pages
// held while what is shown can no longer be read whole, the check of the
// files before each such input, the pages put back where they stood once the
// new version is open, and a damaged new version reported once as at
// start-up.

#include <QObject>
#include <QPointer>

class QLabel;

namespace korvane::catalogue {
class CatalogueWatch;
}
namespace korvane::forms {
class MainWindow;
}
namespace korvane::pages {
class ChipsetPage;
}

namespace korvane::app {

inline const QString kCatalogueUpdatingText = QStringLiteral("The catalogue is being updated");

class CatalogueUpdates : public QObject {
    Q_OBJECT
public:
    struct Pages {
        pages::ChipsetPage* mediatek = nullptr;
        pages::ChipsetPage* qualcomm = nullptr;
        // Shows what the start-up shows on a page with no brand chosen.
        std::function<void()> mediatekStartPicture;
    };

    CatalogueUpdates(catalogue::CatalogueWatch& watch, forms::MainWindow& window, Pages pages);
    ~CatalogueUpdates() override;

    // The message in the caption strip; hidden while no update runs.
    QLabel* message() const { return m_message; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onPages(QObject* watched) const;
    void showMessage(bool on);
    void notePlaces();
    void restorePlaces();

    catalogue::CatalogueWatch& m_watch;
    forms::MainWindow& m_window;
    Pages m_pages;
    QLabel* m_message = nullptr;
    bool m_restoring = false;
    bool m_heldPress = false;
    struct Noted;
    std::unique_ptr<Noted> m_noted;
};

} // namespace korvane::app
