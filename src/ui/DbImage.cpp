#include "ui/DbImage.h"

#include "ui/EventGuard.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace korvane::ui {

namespace {

// Stored logos are small; anything larger is not a picture we show.
constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;
constexpr qint64 kMaxPixels = 8192LL * 8192LL;

QByteArray formatOf(const QByteArray& bytes) {
    if (bytes.startsWith("BM"))
        return "bmp";
    if (bytes.startsWith("GIF8"))
        return "gif";
    if (bytes.startsWith("\xFF\xD8"))
        return "jpeg";
    if (bytes.startsWith("\x89PNG"))
        return "png";
    return {};
}

} // namespace

DbImage::DbImage(QWidget* parent) : QWidget(parent) {}

void DbImage::setDataSource(db::DataSource* source) {
    if (m_binding.follow(source, this, [this] { refresh(); }))
        refresh();
}

void DbImage::setDataField(const QString& field) {
    m_field = field;
    refresh();
}

QImage DbImage::decode(const QByteArray& bytes) {
    const QByteArray format = formatOf(bytes);
    if (format.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

void DbImage::refresh() {
    QByteArray bytes;
    db::Dataset* ds = m_binding.source() ? m_binding.source()->dataset() : nullptr;
    if (ds && ds->isActive() && !m_field.isEmpty()) {
        try {
            if (!ds->isNull(m_field)) {
                std::unique_ptr<QIODevice> stream = ds->createBlobStream(m_field);
                // The size first: a read of the limit would allocate the
                // whole limit for every logo.
                if (stream && stream->size() <= kMaxPictureBytes)
                    bytes = stream->readAll();
            }
        } catch (...) {
            // The catalogue being replaced keeps the logo shown; a damaged
            // record leaves it blank.
            if (divertedFileChange())
                return;
            bytes = QByteArray();
        }
    }
    m_bytes = bytes;
    update();
}

const QImage& DbImage::image() const {
    static const QImage none;
    if (m_bytes.isEmpty())
        return none;
    if (m_bytes != m_decodedBytes || m_decodedBytes.isNull()) {
        m_decoded = decode(m_bytes);
        m_decodedBytes = m_bytes;
    }
    return m_decoded;
}

void DbImage::paintEvent(QPaintEvent*) {
    const QImage& shown = image();
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), shown);
}

void DbImage::mousePressEvent(QMouseEvent* event) {
    m_click.press(event);
    event->accept();
    runEvent(this, [&] { emit mousePressed(event->button()); });
}

void DbImage::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_click.release(this, event);
    event->accept();
    if (click)
        runEvent(this, [&] { emit clicked(); });
}

bool DbImage::hasClickHandler() const {
    return isSignalConnected(QMetaMethod::fromSignal(&DbImage::clicked)) ||
           isSignalConnected(QMetaMethod::fromSignal(&DbImage::mousePressed));
}

} // namespace korvane::ui
