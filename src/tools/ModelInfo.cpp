#include "tools/ModelInfo.h"

#include "ui/DbText.h"

namespace korvane::tools {

namespace {

// The designer's Visible property: a control hidden by code, whether or not
// its page is in front.
bool shown(const QWidget* w) {
    return !w->isHidden();
}

void setTicked(QAction* item, bool on) {
    if (!item)
        return;
    item->setCheckable(true);
    item->setChecked(on);
}

// One page's half of the strip switch: the information strip replaces the
// caption block and the brand/model texts, or gives them back.
void flipStrip(QWidget* strip, std::initializer_list<QWidget*> caption, QAction* tick) {
    const bool toInfo = !shown(strip);
    strip->setVisible(toInfo);
    for (QWidget* w : caption)
        w->setVisible(!toInfo);
    setTicked(tick, toInfo);
}

} // namespace

void ModelInfo::onMediatekAliasClicked() {
    if (m_hintWindow.window->isVisible()) {
        m_hintWindow.window->close();
        return;
    }
    if (const auto line = FindAliasLine(*m_aliasLines, m_mediatek.fullNameText->text()))
        m_hintWindow.setText(*line);
    // Without a match the window shows the text it held before.
    m_hintWindow.window->show();
}

void ModelInfo::onQualcommAliasClicked() {
    const auto line = FindAliasLine(*m_aliasLines, m_qualcomm.fullNameText->text());
    if (!line)
        return;
    m_hintWindow.setText(*line);
    if (m_hintWindow.window->isVisible())
        m_hintWindow.window->close();
    else
        m_hintWindow.window->show();
}

void ModelInfo::onVersionButtonClicked() {
    // The black panel around them stays.
    const bool show = !shown(m_versionHistory.text);
    m_versionHistory.text->setVisible(show);
    m_versionHistory.title->setVisible(show);
}

void ModelInfo::onLogoClicked() {
    flipStrip(m_qualcomm.infoPanel,
              {m_qualcomm.titlePanel, m_qualcomm.brandText, m_qualcomm.modelText},
              m_showModelChipsetItem);
    showModelChipset();
}

void ModelInfo::showModelChipset() {
    flipStrip(m_mediatek.infoPanel,
              {m_mediatek.titlePanel, m_mediatek.brandText, m_mediatek.modelText},
              m_showModelChipsetItem);
}

void ModelInfo::onLogoPressed() {
    if (!m_window)
        return;
    if (QWidget* focus = m_window->focusWidget())
        focus->clearFocus();
}

} // namespace korvane::tools
