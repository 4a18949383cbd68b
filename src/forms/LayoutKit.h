#pragma once
// Small makers for the window's components: each takes the parent and the
// place, so the layout code reads like the design it follows.

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QRect>

class QLabel;

namespace korvane::ui {
class PictureBox;
}

namespace korvane::forms {

using ui::PictureBox;

enum class Face { Sans, Arial };

// The design's fonts with the nearest installed faces as fallbacks.
QFont uiFont(Face face, int pixelSize, bool bold = false);

// Sets the foreground (text) and, when valid, the opaque background colour.
void setColours(QWidget* widget, const QColor& text, const QColor& background = QColor());

enum class Bevel { None, Lowered, Raised };

// Shades of a bevel that sit quietly on the black window.
void setBevelShades(QWidget* widget);

// A plain container; an invalid colour leaves it transparent.
QFrame* makePanel(QWidget* parent, const QRect& place, const QColor& colour = Qt::black,
                  Bevel bevel = Bevel::None);

// A line: vertical when narrower than high.
QFrame* makeBevel(QWidget* parent, const QRect& place, Bevel bevel);

// A transparent label at `pos`, reaching to its parent's right edge.
QLabel* makeLabel(QWidget* parent, const QString& text, const QPoint& pos, const QFont& font,
                  const QColor& colour);

// A layout picture from the picture set ("" for none).
PictureBox* makeImage(QWidget* parent, const QRect& place, const QString& picture, bool stretch,
                      bool centred = false);

} // namespace korvane::forms
