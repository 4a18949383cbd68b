#include "catalogue/PictureDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <climits>

namespace korvane::catalogue {

namespace {

QString kindName(PictureKind kind) {
    switch (kind) {
    case PictureKind::Bitmap:
        return QStringLiteral("bitmap");
    case PictureKind::Gif:
        return QStringLiteral("GIF");
    case PictureKind::Jpeg:
        return QStringLiteral("JPEG");
    case PictureKind::Png:
        return QStringLiteral("PNG");
    }
    return {};
}

[[noreturn]] void fail(PictureKind kind, const QString& why) {
    throw PictureError(QStringLiteral("Cannot read the %1 picture: %2").arg(kindName(kind), why));
}

qint64 frameBytes(const QSize& size) {
    // Sides up to INT_MAX each: the pixel count fits, four bytes a pixel may not.
    const qint64 pixels = qint64(size.width()) * size.height();
    return pixels > (LLONG_MAX >> 2) ? LLONG_MAX : pixels * 4;
}

quint32 le(const QByteArray& b, int at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

quint32 be32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// The size the header of a picture of `kind` announces, read without
// consuming the stream; invalid when the header does not say. Some decoders
// refuse a huge header with no reason given, so the size is taken here.
QSize announcedSize(QIODevice& stream, PictureKind kind) {
    const QByteArray head = stream.peek(32);
    auto size = [](quint32 w, quint32 h) {
        return QSize(int(qMin<quint32>(w, INT_MAX)), int(qMin<quint32>(h, INT_MAX)));
    };
    switch (kind) {
    case PictureKind::Png:
        if (head.size() >= 24 && head.mid(12, 4) == "IHDR")
            return size(be32(head, 16), be32(head, 20));
        break;
    case PictureKind::Gif:
        if (head.size() >= 10)
            return size(le(head, 6, 2), le(head, 8, 2));
        break;
    case PictureKind::Bitmap:
        if (head.size() >= 26 && le(head, 14, 4) == 12)
            return size(le(head, 18, 2), le(head, 20, 2));
        if (head.size() >= 26) {
            const auto h = qint32(le(head, 22, 4)); // negative: stored top-down
            return size(le(head, 18, 4), h < 0 ? 0u - quint32(h) : quint32(h));
        }
        break;
    case PictureKind::Jpeg:
        break;
    }
    return {};
}

} // namespace

QByteArray decoderFormat(PictureKind kind) {
    switch (kind) {
    case PictureKind::Bitmap:
        return QByteArrayLiteral("bmp");
    case PictureKind::Gif:
        return QByteArrayLiteral("gif");
    case PictureKind::Jpeg:
        return QByteArrayLiteral("jpeg");
    case PictureKind::Png:
        return QByteArrayLiteral("png");
    }
    return {};
}

ui::Picture decodePicture(QIODevice& stream, PictureKind kind, const DecodeLimits& limits) {
    if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
        fail(kind, stream.errorString());

    QImageReader reader(&stream, decoderFormat(kind));
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(limits.allocationLimitMb);

    // The header's size is checked first so that the message says why.
    QSize announced = announcedSize(stream, kind);
    if (!announced.isValid())
        announced = reader.size();
    if (announced.isValid() && frameBytes(announced) > (qint64(limits.allocationLimitMb) << 20))
        fail(kind, QStringLiteral("%1 x %2 pixels is too large to show")
                       .arg(announced.width())
                       .arg(announced.height()));

    ui::Picture picture;
    picture.kind = kind;
    QImage frame;
    if (!reader.read(&frame))
        fail(kind, reader.errorString());
    picture.frames.push_back(std::move(frame));
    picture.delaysMs.push_back(reader.nextImageDelay());

    if (kind != PictureKind::Gif)
        return picture;
    // Every frame is a full canvas: check the budget before the next is made.
    const qint64 canvasBytes = frameBytes(picture.frames.front().size());
    qint64 total = canvasBytes;
    while (reader.canRead()) {
        if (int(picture.frames.size()) >= limits.maxAnimationFrames)
            fail(kind, QStringLiteral("more than %1 frames").arg(limits.maxAnimationFrames));
        if (total + canvasBytes > limits.animationBudgetBytes)
            fail(kind, QStringLiteral("its frames need more than %1 MB")
                           .arg(limits.animationBudgetBytes >> 20));
        QImage next;
        if (!reader.read(&next))
            break; // what was read of a damaged tail is still shown
        total += frameBytes(next.size());
        picture.frames.push_back(std::move(next));
        picture.delaysMs.push_back(reader.nextImageDelay());
    }
    return picture;
}

ui::Picture decodePicture(const QByteArray& bytes, PictureKind kind, const DecodeLimits& limits) {
    QByteArray copy = bytes; // QBuffer wants a non-const array; this shares the data
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return decodePicture(buffer, kind, limits);
}

} // namespace korvane::catalogue
