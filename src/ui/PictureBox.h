#pragma once
// A still picture of the window's layout: drawn stretched over the control or
// centred at its own size, with a click. A picture that is missing draws
// nothing, so the layout stands even without its pictures.

#include <QImage>
#include <QWidget>

namespace korvane::ui {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    // The picture of the layout set by that name, read when first drawn or
    // asked for: pictures of panels not yet shown cost nothing at start-up.
    void setLayoutPicture(const QString& name);
    const QImage& picture() const;

    // Stretched: fills the control, aspect ratio not kept. Otherwise drawn at
    // its own size, centred when `centred`, else at the top left corner.
    void setStretch(bool on);
    bool stretch() const { return m_stretch; }
    void setCentred(bool on);
    bool centred() const { return m_centred; }
    // Whether anything acts on a click of this control.
    bool hasClickHandler() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    mutable QImage m_picture;
    mutable QString m_pictureName; // still to be read
    bool m_stretch = false;
    bool m_centred = false;
    bool m_pressed = false;
};

// A picture of the layout set, by name ("strip", "sep", ...); a null image
// when the set does not have it.
QImage layoutPicture(const QString& name);

} // namespace korvane::ui
