/*
 * Scrolls a fixed text through a window of m_width characters. Each step() cuts the next frame
 * starting at m_pos; near the end it joins the text's tail to its head, and m_pos returns to 0
 * after reaching the length.
 */
#include "tools/Ticker.h"

#include <algorithm>

namespace korvane::tools {
namespace {

// Up to n characters of s from 1-based position max(i, 1).
QString part(const QString& s, int i, int n) {
    if (n <= 0)
        return {};
    // Positions are 1-based, and any i of 1 or less starts at the first character.
    const int from = std::max(i, 1) - 1;
    if (from >= s.size())
        return {};
    return s.mid(from, n);
}

} // namespace

Ticker::Ticker(QString text, int width)
    : m_text(std::move(text)), m_length(static_cast<int>(m_text.size())), m_width(width) {}

QString Ticker::step() {
    const int rest = m_length - m_pos;
    if (rest >= m_width) {
        m_shown = part(m_text, m_pos, m_width);
        ++m_pos;
    } else {
        // Fewer than m_width characters remain, so the frame is the rest from m_pos followed by
        // enough characters from the start to fill the width.
        const QString head = part(m_text, 0, m_width - rest);
        const QString tail = part(m_text, m_pos, rest);
        m_shown = tail + head;
        m_pos = (m_pos == m_length) ? 0 : m_pos + 1;
    }
    return m_shown;
}

QString defaultTickerText() {
    return QStringLiteral(
        "Testpoint/EDL - eMMC/UFS ISP Pinouts - Chipsets : Mediatek Helio/Density - "
        "Qualcomm Snapdragon - Samsung Exynos - HiSilicon/Kirin - Unisoc and more ..  ");
}

} // namespace korvane::tools
