#include "tools/ModelInfo.h"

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

void ModelInfo::Image19Click() {
    if (m_c.smp.window->isVisible()) {
        m_c.smp.window->close();
        return;
    }
    if (const auto line = FindAliasLine(*m_c.aliasLines, m_c.DBText10->text()))
        m_c.smp.setText(*line);
    // Without a match the window shows the text it held before.
    m_c.smp.window->show();
}

void ModelInfo::Image18Click() {
    const auto line = FindAliasLine(*m_c.aliasLines, m_c.DBText8->text());
    if (!line)
        return;
    m_c.smp.setText(*line);
    if (m_c.smp.window->isVisible())
        m_c.smp.window->close();
    else
        m_c.smp.window->show();
}

void ModelInfo::Image17Click() {
    // The black panel around them stays.
    const bool show = !shown(m_c.RichEdit1);
    m_c.RichEdit1->setVisible(show);
    m_c.Image4->setVisible(show);
}

void ModelInfo::DBImage2Click() {
    flipStrip(m_c.pinfo, {m_c.Panel13, m_c.DBText5, m_c.DBText6}, m_c.ShowModelChipset1);
    MlogoClick();
}

void ModelInfo::MlogoClick() {
    flipStrip(m_c.mtinf, {m_c.Panel12, m_c.DBText1, m_c.DBText2}, m_c.ShowModelChipset1);
}

void ModelInfo::MlogoMouseDown() {
    if (!m_c.Form1)
        return;
    if (QWidget* focus = m_c.Form1->focusWidget())
        focus->clearFocus();
}

} // namespace korvane::tools
