#include "pages/ModelSearch.h"

#include "pages/ChipsetPage.h"
#include "ui/ErrorBoundary.h"
#include "ui/PictureBox.h"

#include <QAction>
#include <QInputDialog>

namespace korvane::pages {

namespace {

const QString kMediatekHint = QStringLiteral("MTK TP");
const QString kQualcommHint = QStringLiteral("QLM TP");

} // namespace

InputBox platformInputBox() {
    return [](QWidget* parent, const QString& caption, const QString& prompt,
              const QString& defaultText) {
        bool ok = false;
        QString text =
            QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
        return ok ? text : QString();
    };
}

QString upperAscii(QString text) {
    for (QChar& c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return text;
}

ModelSearch::ModelSearch(QWidget* window, ChipsetPage& mediatek, ChipsetPage& qualcomm,
                         SearchControls controls, std::function<QString()> pageMarker,
                         InputBox inputBox, QObject* parent)
    : QObject(parent), m_window(window), m_mediatek(mediatek), m_qualcomm(qualcomm),
      m_controls(controls), m_pageMarker(std::move(pageMarker)), m_inputBox(std::move(inputBox)) {}

void ModelSearch::onSearchButtonItemClicked(QObject* sender) {
    // Either item's click toggles once; the two items end equal.
    auto* item = qobject_cast<QAction*>(sender);
    const bool on = (item == m_controls.menuItem || item == m_controls.viewerMenuItem)
                        ? item->isChecked()
                        : !m_controls.menuItem->isChecked();
    m_controls.menuItem->setChecked(on);
    m_controls.buttonPanel->setVisible(on);
    m_controls.viewerMenuItem->setChecked(m_controls.menuItem->isChecked());
}

QString ModelSearch::ask(const QString& caption) const {
    return m_inputBox(m_window, caption, QStringLiteral("Enter Model"), QString());
}

void ModelSearch::onSearchButtonClicked(QObject* sender) {
    const auto hint = [this] { return m_pageMarker ? m_pageMarker() : kMediatekHint; };
    if (hint() == kMediatekHint &&
        !search(m_mediatek, QStringLiteral("Search in [Mediatek tab]"), sender))
        return;
    // Pending events ran during the Mediatek search: a tab click may have
    // changed the page since.
    if (hint() == kQualcommHint)
        search(m_qualcomm, QStringLiteral("Search in [Qualcomm tab]"), sender);
}

bool ModelSearch::search(ChipsetPage& page, const QString& caption, QObject* sender) {
    const QString typed = ask(caption);
    if (typed.isEmpty())
        return false;
    page.showSearchResults(upperAscii(typed), sender);
    return true;
}

void ModelSearch::connect() {
    QWidget* parent = m_window;
    for (QAction* item : {m_controls.menuItem, m_controls.viewerMenuItem}) {
        QObject::connect(item, &QAction::triggered, this,
                         ui::guarded(parent, [this, item] { onSearchButtonItemClicked(item); }));
    }
    if (auto* button = qobject_cast<ui::PictureBox*>(m_controls.button)) {
        QObject::connect(button, &ui::PictureBox::clicked, this,
                         ui::guarded(parent, [this, button] { onSearchButtonClicked(button); }));
    }
}

} // namespace korvane::pages
