#pragma once
// Assembles the running program: the three windows in their creation order,
// the controllers that hold the handlers, and the connections between them.
// The main window's creation duties (single copy, splash) and the staged
// opening that follows it live here too, since they reach across all parts.

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace korvane::app {
class InstanceMessenger;
class SingleInstanceGuard;
} // namespace korvane::app
namespace korvane::catalogue {
class CatalogueWatch;
class OpeningAhead;
} // namespace korvane::catalogue
namespace korvane::tools {
class Blinker;
class ModelInfo;
} // namespace korvane::tools
namespace korvane::pages {
class ChipsetPage;
class ModelSearch;
} // namespace korvane::pages
namespace korvane::catalogue {
template <class> class BasicPictureLoaders;
}
namespace korvane::db {
class Dataset;
class TableSnapshot;
} // namespace korvane::db

namespace korvane::forms {
class MainWindow;
class MagnifierWindow;
class MagnifierController;
class HintWindow;
class FindController;
} // namespace korvane::forms

namespace korvane::app {

class CatalogueUpdates;

// The application title and desktop entry. No display name is set: the X11
// platform would append it to every window's title bar.
void setUpApplication();

using forms::HintWindow;
using forms::MagnifierController;
using forms::MagnifierWindow;
using forms::MainWindow;

class KorvaneApp : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Name the single-copy guard is taken under; empty: the program file's name.
        QString instanceName;
        // Show the main window (tests may keep it hidden).
        bool show = true;
    };

    KorvaneApp();
    // `find` (--find): its best match is shown once the catalogue is open; a
    // copy already running is handed the text instead.
    explicit KorvaneApp(const Options& options, const std::optional<QString>& find = {});
    ~KorvaneApp() override;

    // False when another copy runs: the message was shown (or the --find
    // text handed to that copy), no window is, and the caller ends the program.
    bool shouldRun() const { return m_shouldRun; }
    // Another copy runs and took this start's --find text.
    bool handedOver() const { return m_handedOver; }

    MainWindow& mainWindow() const { return *m_mainWindow; }
    MagnifierWindow& magnifierWindow() const { return *m_magnifierWindow; }
    HintWindow& hintWindow() const { return *m_hintWindow; }
    // Ctrl+F and the find box; catalogueOpened() on it after a reopening
    // makes the next search read the catalogue anew.
    forms::FindController& finder() const { return *m_finder; }

    // The staged opening, run once by openingTimer's tick; public for tests.
    void runOpening();
    // True once the tabs are revealed.
    bool ready() const { return m_ready; }
    // Keeps the window on one version of the catalogue's files.
    catalogue::CatalogueWatch& catalogueWatch() const { return *m_watch; }

signals:
    void readyChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCreated(const Options& options, const std::optional<QString>& find);
    void startOpening();
    void wireControllers();
    // Shows the best match of a later start's --find text, in front.
    void onFindRequested(const QString& text);

    std::unique_ptr<SingleInstanceGuard> m_instance;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<MagnifierWindow> m_magnifierWindow;
    std::unique_ptr<HintWindow> m_hintWindow;
    std::unique_ptr<tools::Blinker> m_blinker;
    std::unique_ptr<catalogue::BasicPictureLoaders<db::Dataset>> m_loaders;
    std::unique_ptr<pages::ChipsetPage> m_mediatek;
    std::unique_ptr<pages::ChipsetPage> m_qualcomm;
    std::unique_ptr<pages::ModelSearch> m_search;
    std::unique_ptr<tools::ModelInfo> m_modelInfo;
    MagnifierController* m_magnifier = nullptr;
    forms::FindController* m_finder = nullptr; // a child of the main window
    bool m_shouldRun = true;
    bool m_handedOver = false;
    InstanceMessenger* m_messenger = nullptr;
    bool m_ready = false;
    // The tables as read, shared by the look-ahead below and the datasets;
    // handed to the watch once the window is built.
    std::shared_ptr<db::TableSnapshot> m_tables;
    std::unique_ptr<catalogue::CatalogueWatch> m_watch;
    std::unique_ptr<CatalogueUpdates> m_updates;
    std::unique_ptr<catalogue::OpeningAhead> m_openingAhead;
    bool m_openingQueued = false;
    bool m_openingStarted = false;
};

} // namespace korvane::app
