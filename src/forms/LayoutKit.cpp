/*
 * Builds the window's widgets from plain arguments: each maker creates a child of the given parent
 * at a fixed geometry and styles it through the shared helpers. setColours is the one place
 * palette colours are written, and makePanel and makeBevel add setBevelShades for their frame
 * edges. The widgets are owned by their parent through Qt's parent-child tree.
 */
#include "forms/LayoutKit.h"

#include "ui/PictureBox.h"

#include <QLabel>

namespace korvane::forms {

QFont uiFont(Face face, int pixelSize, bool bold) {
    QFont font;
    // Any face other than Arial gets the MS Sans Serif list; Qt uses the first family in each list
    // that is installed.
    if (face == Face::Arial)
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    else
        font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                          QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                          QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void setColours(QWidget* widget, const QColor& text, const QColor& background) {
    QPalette pal = widget->palette();
    // Each role is set in all three groups, so the colours stay the same when the window loses
    // focus or the widget is disabled; an invalid colour leaves its roles as they were.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (text.isValid()) {
            pal.setColor(group, QPalette::WindowText, text);
            pal.setColor(group, QPalette::Text, text);
            pal.setColor(group, QPalette::ButtonText, text);
        }
        if (background.isValid()) {
            pal.setColor(group, QPalette::Window, background);
            pal.setColor(group, QPalette::Base, background);
            pal.setColor(group, QPalette::Button, background);
        }
    }
    widget->setPalette(pal);
    // Autofill follows the background, so a widget given QColor() stays transparent.
    widget->setAutoFillBackground(background.isValid());
}

void setBevelShades(QWidget* widget) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Light, QColor(0x5A, 0x5A, 0x5A));
    pal.setColor(QPalette::Midlight, QColor(0x48, 0x48, 0x48));
    pal.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    pal.setColor(QPalette::Dark, QColor(0x1C, 0x1C, 0x1C));
    pal.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    widget->setPalette(pal);
}

QFrame* makePanel(QWidget* parent, const QRect& place, const QColor& colour, Bevel bevel) {
    auto* panel = new QFrame(parent);
    panel->setGeometry(place);
    setColours(panel, QColor(), colour);
    // With Bevel::None the frame keeps no frame style and the palette keeps its shades.
    if (bevel != Bevel::None) {
        panel->setFrameStyle(QFrame::Panel |
                             (bevel == Bevel::Lowered ? QFrame::Sunken : QFrame::Raised));
        panel->setLineWidth(1);
        setBevelShades(panel);
    }
    return panel;
}

QFrame* makeBevel(QWidget* parent, const QRect& place, Bevel bevel) {
    auto* line = new QFrame(parent);
    line->setGeometry(place);
    // Orientation follows the rectangle: 2 x 40 gives a VLine, while 40 x 2 or a square gives an
    // HLine.
    line->setFrameStyle((place.width() < place.height() ? QFrame::VLine : QFrame::HLine) |
                        (bevel == Bevel::Lowered ? QFrame::Sunken : QFrame::Raised));
    setBevelShades(line);
    return line;
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QPoint& pos, const QFont& font,
                  const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    setColours(label, colour);
    // Wide enough for any later text: the label is transparent, so the spare
    // width shows nothing.
    const QSize hint = label->sizeHint();
    // parent must not be null; at x 30 in a 400-wide parent with a 120-wide hint, the label is 370
    // wide.
    label->setGeometry(pos.x(), pos.y(), qMax(hint.width(), parent->width() - pos.x()),
                       hint.height());
    return label;
}

PictureBox* makeImage(QWidget* parent, const QRect& place, const QString& picture, bool stretch,
                      bool centred) {
    auto* image = new PictureBox(parent);
    image->setGeometry(place);
    image->setStretch(stretch);
    image->setCentred(centred);
    // An empty name skips setLayoutPicture, so the box starts with no picture.
    if (!picture.isEmpty())
        image->setLayoutPicture(picture);
    return image;
}

} // namespace korvane::forms
