#pragma once
// Pictures and a record source for the picture tests: encoded bytes of every
// kind (GIF written here, as Qt cannot write it) and hostile headers.

#include "catalogue/PictureCodes.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QVariant>
#include <memory>
#include <vector>

class QApplication;

namespace korvane::test {

// The one application object of the test program.
QApplication& app();

// `image` encoded as "bmp", "jpg" or "png".
QByteArray encode(const QImage& image, const char* format);
QImage solid(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32);

struct GifFrame {
    GifFrame(QRect r, quint8 fill, int delay = 10, int transparentIndex = -1,
             std::vector<quint8> indexes = {})
        : rect(r), index(fill), delayCs(delay), transparent(transparentIndex),
          pixels(std::move(indexes)) {}

    QRect rect;       // on the canvas
    quint8 index = 0; // palette entry filling the rect
    int delayCs = 10; // hundredths of a second
    int transparent = -1;
    std::vector<quint8> pixels; // palette entries row by row; empty: all `index`
};
QByteArray makeGif(QSize canvas, const std::vector<QRgb>& palette,
                   const std::vector<GifFrame>& frames, bool loop = true);
// A two-frame blinking GIF: red, then blue, 100 ms each.
QByteArray blinkingGif(QSize size = {8, 6});

// A PNG of a header announcing `size` and an empty image stream.
QByteArray pngHeaderOnly(QSize size);
// A 24-bit BMP of nothing but its headers announcing `size`.
QByteArray bmpHeaderOnly(QSize size);
// A small JPEG whose frame header is changed to announce `size`.
QByteArray jpegAnnouncing(QSize size);

// Bytes of a kind by name: "bmp", "gif", "jpg", "png".
QByteArray sample(const char* kind, QSize size = {16, 12});

// A catalogue record source: rows of fields by name (any letter case), a
// current record, after-scroll on every move; counts the streams it opens and
// the ones still open.
class FakeSource : public QObject {
    Q_OBJECT
public:
    using Row = QHash<QString, QVariant>; // field (lower case) -> QString or QByteArray
    explicit FakeSource(std::vector<Row> rows = {}, QObject* parent = nullptr);

    bool isNull(const QString& field) const;
    QString asString(const QString& field) const;
    std::unique_ptr<QIODevice> createBlobStream(const QString& field) const;

    void moveTo(qint64 row);
    qint64 current() const { return m_current; }
    std::vector<Row>& rows() { return m_rows; }

    int opened(const QString& field) const { return m_opened.value(field.toLower()); }
    static int liveStreams();

signals:
    void afterScroll(korvane::test::FakeSource* source);

private:
    QVariant field(const QString& name) const;

    std::vector<Row> m_rows;
    qint64 m_current = -1;
    mutable QHash<QString, int> m_opened;
};

FakeSource::Row pinRow(const QVariant& pic, const QVariant& type, const QVariant& isp = {},
                       const QVariant& format = {});

} // namespace korvane::test
