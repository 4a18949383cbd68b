#pragma once
// What the user does with the picture on show beyond looking at it: zoom
// keys (Ctrl+plus, Ctrl+minus, Ctrl+0), "&Copy Picture" (Ctrl+C) and
// "Save &Picture As...". They act on the current page's viewer. A page tab
// click brings both pages' pictures back to the page size.

#include <QObject>
#include <functional>
#include <memory>

namespace korvane::tools {
class SavePictureUi;
}
namespace korvane::ui {
class PictureViewer;
}

namespace korvane::forms {

class MainWindow;

class PictureActions : public QObject {
    Q_OBJECT
public:
    // Makes the save's questions for a dialog filter; tests replace it.
    using SaveQuestions = std::function<std::unique_ptr<tools::SavePictureUi>(const QString&)>;

    // A child of `form`; real dialogs over the form unless `questions` is given.
    explicit PictureActions(MainWindow& form, SaveQuestions questions = {});

    // The current page's viewer; none before a page is current.
    ui::PictureViewer* currentViewer() const;

    void onCopyPicture();
    void onSavePictureAs();
    // Both items are offered only for a picture of the current record.
    void onViewerMenuAboutToShow();
    void onPageTabClicked();

    // Wires the items, the keys and the tabs.
    void connect();

private:
    ui::PictureViewer* takeableViewer() const;

    MainWindow& m_form;
    SaveQuestions m_questions;
};

} // namespace korvane::forms
