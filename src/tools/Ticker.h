#pragma once
// The caption ticker: a fixed text scrolled one character per step through a
// window of `width` characters, wrapping around to its start.

#include <QString>

namespace korvane::tools {

// Characters shown at a time until a size preset changes it.
inline constexpr int kTickerStartWidth = 100;
// Milliseconds between two steps.
inline constexpr int kTickerStepInterval = 200;

class Ticker {
public:
    explicit Ticker(QString text, int width = kTickerStartWidth);

    // One step: the frame to show now; advances the position.
    QString step();

    void setWidth(int width) { m_width = width; } // applies from the next step
    int width() const { return m_width; }
    int position() const { return m_pos; }
    int length() const { return m_length; }
    const QString& text() const { return m_text; }
    const QString& shown() const { return m_shown; }

private:
    QString m_text;
    int m_length;
    int m_width;
    int m_pos = 0;
    QString m_shown;
};

// The program's own ticker text (152 characters, ending in two blanks).
QString defaultTickerText();

} // namespace korvane::tools
