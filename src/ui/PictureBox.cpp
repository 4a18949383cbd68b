/*
 * Draws a QImage that is either given directly or read lazily by name from the layout resources,
 * stretched, centred, or at the top left. It emits clicked on a left press and release inside the
 * control. setPicture and setLayoutPicture each clear what the other set. picture() reads a
 * pending name once into mutable members, so the first paint does the loading.
 */
#include "ui/PictureBox.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace korvane::ui {

// No background of its own: the parent shows where the picture is
// transparent or does not reach.
PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(const QImage& picture) {
    m_picture = picture;
    m_pictureName.clear();
    update();
}

void PictureBox::setLayoutPicture(const QString& name) {
    m_picture = QImage();
    m_pictureName = name;
    update();
}

const QImage& PictureBox::picture() const {
    if (!m_pictureName.isEmpty())
        m_picture = layoutPicture(std::exchange(m_pictureName, QString()));
    return m_picture;
}

void PictureBox::setStretch(bool on) {
    m_stretch = on;
    update();
}

void PictureBox::setCentred(bool on) {
    m_centred = on;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    // A null picture draws nothing, so the parent shows through.
    if (picture().isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_stretch) {
        // m_picture can be used directly because picture() above has already read any pending
        // name.
        painter.drawImage(rect(), m_picture);
        return;
    }
    QRect target(QPoint(0, 0), m_picture.size());
    if (m_centred)
        target.moveCenter(rect().center());
    painter.drawImage(target, m_picture);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    // Both the press and the release must be left-button, and the release must fall inside the
    // control; releasing after dragging out gives no click.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

QImage layoutPicture(const QString& name) {
    // The set is stored uncompressed; only the icon, which has transparent
    // parts, is a PNG (resources/KorvaneResources.h).
    const bool transparent = name == QLatin1String("icon");
    // The name becomes a resource path such as ":/layout/sep.ppm"; a missing resource gives a null
    // image.
    return QImage(QStringLiteral(":/layout/%1.%2")
                      .arg(name, transparent ? QLatin1String("png") : QLatin1String("ppm")));
}

bool PictureBox::hasClickHandler() const {
    // True only while at least one receiver is connected to clicked.
    return isSignalConnected(QMetaMethod::fromSignal(&PictureBox::clicked));
}

} // namespace korvane::ui
