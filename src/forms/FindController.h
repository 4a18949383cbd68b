#pragma once
// Finding a model from anywhere in the main window: Ctrl+F and the
// "&Find Model..." items of the "&Option" submenu and of the picture menu
// open the find box; a chosen result is shown through the same controls a
// user would touch: the page's tab, the brand in the brand box, the model in
// the list.

#include <QObject>
#include <QString>
#include <cstddef>
#include <memory>

class QAction;

namespace korvane::catalogue {
class ModelIndex;
}
namespace korvane::pages {
class ChipsetPage;
}

namespace korvane::forms {

class FindBox;
class MainWindow;

class FindController : public QObject {
    Q_OBJECT
public:
    // Adds the find item to the window's menus and its shortcut to the
    // window; both stay disabled until catalogueOpened().
    FindController(MainWindow& window, pages::ChipsetPage& mediatek, pages::ChipsetPage& qualcomm);
    ~FindController() override;

    QAction* findItem() const { return m_findItem; }
    FindBox* box() const { return m_box; }

    // The catalogue is open, or open again: the next search reads its models
    // anew. A showBestMatch() that waited for it runs now.
    void catalogueOpened();

    // Shows the best match of `text` as a chosen result is shown; nothing
    // found: the box opens with `text`. Waits for the catalogue when it is
    // not open yet.
    void showBestMatch(const QString& text);

    // Opens the box with the text of its last search.
    void openBox();

    // Shows entry `entry` of the current index; false when no row shows it.
    bool showEntry(std::size_t entry);

private:
    std::shared_ptr<const catalogue::ModelIndex> buildIndex();
    // Lets the pending deferred ISP pictures arrive.
    void awaitIspPictures();

    MainWindow& m_window;
    pages::ChipsetPage& m_mediatek;
    pages::ChipsetPage& m_qualcomm;
    QAction* m_findItem = nullptr;
    FindBox* m_box = nullptr;
    bool m_open = false;
    QString m_pending;
    bool m_hasPending = false;
};

} // namespace korvane::forms
