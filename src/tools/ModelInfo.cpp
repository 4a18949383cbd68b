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
    if (m_c.hintWindow.window->isVisible()) {
        m_c.hintWindow.window->close();
        return;
    }
    if (const auto line = FindAliasLine(*m_c.aliasLines, m_c.mediatek.fullNameText->text()))
        m_c.hintWindow.setText(*line);
    // Without a match the window shows the text it held before.
    m_c.hintWindow.window->show();
}

void ModelInfo::onQualcommAliasClicked() {
    const auto line = FindAliasLine(*m_c.aliasLines, m_c.qualcomm.fullNameText->text());
    if (!line)
        return;
    m_c.hintWindow.setText(*line);
    if (m_c.hintWindow.window->isVisible())
        m_c.hintWindow.window->close();
    else
        m_c.hintWindow.window->show();
}

void ModelInfo::onVersionButtonClicked() {
    // The black panel around them stays.
    const bool show = !shown(m_c.versionHistory);
    m_c.versionHistory->setVisible(show);
    m_c.versionTitle->setVisible(show);
}

void ModelInfo::onLogoClicked() {
    flipStrip(m_c.qualcomm.infoPanel,
              {m_c.qualcomm.titlePanel, m_c.qualcomm.brandText, m_c.qualcomm.modelText},
              m_c.showModelChipsetItem);
    showModelChipset();
}

void ModelInfo::showModelChipset() {
    flipStrip(m_c.mediatek.infoPanel,
              {m_c.mediatek.titlePanel, m_c.mediatek.brandText, m_c.mediatek.modelText},
              m_c.showModelChipsetItem);
}

void ModelInfo::onLogoPressed() {
    if (!m_c.mainWindow)
        return;
    if (QWidget* focus = m_c.mainWindow->focusWidget())
        focus->clearFocus();
}

} // namespace korvane::tools
