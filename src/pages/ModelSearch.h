#pragma once
// The search by model name: the "&Search Button" menu items that show the
// search button, and the button itself, which replaces the current page's
// model query by the models of that name (letter case aside) of every brand.

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace korvane::pages {

class ChipsetPage;

// A modal input box: caption, prompt and default text in; the typed text out
// on OK, an empty text on Cancel.
using InputBox = std::function<QString(QWidget* parent, const QString& caption,
                                       const QString& prompt, const QString& defaultText)>;
InputBox platformInputBox();

// The search controls: the "&Search Button" items of both menus, and the
// button they show with its panel.
struct SearchControls {
    QAction* menuItem = nullptr;
    QAction* viewerMenuItem = nullptr;
    QWidget* buttonPanel = nullptr;
    QWidget* button = nullptr; // a ui::PictureBox
};

// The search text: ASCII letters upper-cased, everything else as typed.
QString upperAscii(QString text);

class ModelSearch : public QObject {
    Q_OBJECT
public:
    // `pageMarker` reads the hint window's page marker, which names the page
    // searched.
    ModelSearch(QWidget* window, ChipsetPage& mediatek, ChipsetPage& qualcomm,
                SearchControls controls, std::function<QString()> pageMarker,
                InputBox inputBox = platformInputBox(), QObject* parent = nullptr);

    // Click of both "&Search Button" items. Qt ticks a checkable item before
    // it reports the click, so the clicked item's tick is the new state.
    void onSearchButtonItemClicked(QObject* sender);
    void onSearchButtonClicked(QObject* sender);

    // Binds the handlers to the menu items and the search button; errors end
    // in the application's error display.
    void connect();

private:
    // Asks for a model name and shows the models of that name on `page`;
    // false when the box is cancelled or left empty.
    bool search(ChipsetPage& page, const QString& caption, QObject* sender);
    QString ask(const QString& caption) const;

    QWidget* m_window;
    ChipsetPage& m_mediatek;
    ChipsetPage& m_qualcomm;
    SearchControls m_controls;
    std::function<QString()> m_pageMarker;
    InputBox m_inputBox;
};

} // namespace korvane::pages
