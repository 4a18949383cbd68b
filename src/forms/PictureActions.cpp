#include "forms/PictureActions.h"

#include "forms/MainWindow.h"
#include "tools/CopySavePicture.h"
#include "ui/ClickPanel.h"
#include "ui/ErrorBoundary.h"
#include "ui/PictureViewer.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

namespace korvane::forms {

PictureActions::PictureActions(MainWindow& form, SaveQuestions questions)
    : QObject(&form), m_form(form), m_questions(std::move(questions)) {
    if (!m_questions) {
        m_questions = [window = &form](const QString& filter) {
            return std::make_unique<tools::DialogSavePictureUi>(window, filter);
        };
    }
}

ui::PictureViewer* PictureActions::currentViewer() const {
    if (m_form.qualcommPageCurrent())
        return m_form.qualcomm.viewer;
    if (m_form.mediatekPageCurrent())
        return m_form.mediatek.viewer;
    return nullptr;
}

ui::PictureViewer* PictureActions::takeableViewer() const {
    ui::PictureViewer* viewer = currentViewer();
    return viewer && tools::canTakePicture(*viewer) ? viewer : nullptr;
}

void PictureActions::onCopyPicture() {
    if (ui::PictureViewer* viewer = takeableViewer())
        tools::copyPicture(*viewer);
}

void PictureActions::onSavePictureAs() {
    ui::PictureViewer* viewer = takeableViewer();
    if (!viewer)
        return;
    // A copy: the viewer may show another picture while the dialog is open.
    const ui::StoredPicture stored = *viewer->storedPicture();
    const auto questions = m_questions(tools::pictureFilter(stored.kind));
    tools::saveStoredPicture(stored, *questions);
}

void PictureActions::onViewerMenuAboutToShow() {
    const bool takeable = takeableViewer() != nullptr;
    m_form.copyPictureItem->setEnabled(takeable);
    m_form.savePictureAsItem->setEnabled(takeable);
}

void PictureActions::onPageTabClicked() {
    m_form.mediatek.viewer->resetZoom();
    m_form.qualcomm.viewer->resetZoom();
}

void PictureActions::connect() {
    MainWindow& f = m_form;
    QWidget* window = &f;
    QObject::connect(f.copyPictureItem, &QAction::triggered, this,
                     ui::guarded(window, [this] { onCopyPicture(); }));
    QObject::connect(f.savePictureAsItem, &QAction::triggered, this,
                     ui::guarded(window, [this] { onSavePictureAs(); }));
    QObject::connect(f.viewerMenu, &QMenu::aboutToShow, this,
                     ui::guarded(window, [this] { onViewerMenuAboutToShow(); }));
    for (ui::ClickPanel* tab : {f.mediatekTab, f.qualcommTab})
        QObject::connect(tab, &ui::ClickPanel::clicked, this, [this] { onPageTabClicked(); });

    // Keys of the whole window; the menu item shows Ctrl+C but is reachable
    // only while its menu is open.
    const auto onViewer = [this](void (ui::PictureViewer::*step)()) {
        return [this, step] {
            if (ui::PictureViewer* viewer = currentViewer(); viewer && !viewer->isHidden())
                (viewer->*step)();
        };
    };
    const struct {
        QKeySequence keys;
        std::function<void()> run;
    } keys[] = {
        {QKeySequence(QKeySequence::ZoomIn), onViewer(&ui::PictureViewer::zoomIn)},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), onViewer(&ui::PictureViewer::zoomIn)},
        {QKeySequence(QKeySequence::ZoomOut), onViewer(&ui::PictureViewer::zoomOut)},
        {QKeySequence(Qt::CTRL | Qt::Key_0), onViewer(&ui::PictureViewer::resetZoom)},
        {QKeySequence(QKeySequence::Copy), [this] { onCopyPicture(); }},
    };
    for (const auto& key : keys) {
        auto* shortcut = new QShortcut(key.keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, this, ui::guarded(window, key.run));
    }
}

} // namespace korvane::forms
