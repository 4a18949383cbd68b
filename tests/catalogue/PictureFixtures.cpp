#include "PictureFixtures.h"

#include "Crc32.h"

#include <QApplication>
#include <QColor>

namespace korvane::test {

namespace {

int g_liveStreams = 0;

class TrackedBuffer : public QBuffer {
public:
    explicit TrackedBuffer(const QByteArray& bytes) {
        setData(bytes);
        open(QIODevice::ReadOnly);
        ++g_liveStreams;
    }
    ~TrackedBuffer() override { --g_liveStreams; }
};

void put16(QByteArray& out, int v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32be(QByteArray& out, quint32 v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xFF));
}

// Image data with 9-bit literal codes only: a clear code before the table
// would grow to 10 bits keeps every code a plain palette index.
QByteArray lzwLiterals(const std::vector<quint8>& pixels) {
    QByteArray packed;
    quint32 acc = 0;
    int bits = 0;
    auto emitCode = [&](int code) {
        acc |= quint32(code) << bits;
        bits += 9;
        while (bits >= 8) {
            packed.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    int sinceClear = 0;
    emitCode(256);
    for (quint8 p : pixels) {
        if (sinceClear == 250) {
            emitCode(256);
            sinceClear = 0;
        }
        emitCode(p);
        ++sinceClear;
    }
    emitCode(257);
    if (bits > 0)
        packed.append(char(acc & 0xFF));
    QByteArray out;
    out.append(char(8));
    for (qsizetype i = 0; i < packed.size(); i += 255) {
        const QByteArray block = packed.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

} // namespace

QApplication& app() {
    static int argc = 1;
    static char name[] = "catalogue_pictures_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics outlive it at exit.
    static auto* instance = new QApplication(argc, argv);
    return *instance;
}

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage solid(QSize size, QColor colour, QImage::Format format) {
    QImage image(size, format);
    image.fill(colour);
    return image;
}

QByteArray makeGif(QSize canvas, const std::vector<QRgb>& palette,
                   const std::vector<GifFrame>& frames, bool loop) {
    QByteArray out("GIF89a");
    put16(out, canvas.width());
    put16(out, canvas.height());
    out.append(char(0xF7)); // global table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < int(palette.size()) ? palette[std::size_t(i)] : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (loop && frames.size() > 1)
        out.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
    for (const GifFrame& f : frames) {
        out.append(QByteArray("\x21\xF9\x04", 3));
        out.append(char(f.transparent >= 0 ? 0x01 : 0x00));
        put16(out, f.delayCs);
        out.append(char(f.transparent >= 0 ? f.transparent : 0));
        out.append(char(0));
        out.append(char(0x2C));
        put16(out, f.rect.x());
        put16(out, f.rect.y());
        put16(out, f.rect.width());
        put16(out, f.rect.height());
        out.append(char(0));
        const std::size_t count = std::size_t(f.rect.width()) * std::size_t(f.rect.height());
        out.append(
            lzwLiterals(f.pixels.size() == count ? f.pixels : std::vector<quint8>(count, f.index)));
    }
    out.append(char(0x3B));
    return out;
}

QByteArray blinkingGif(QSize size) {
    const QRect all(QPoint(0, 0), size);
    return makeGif(size, {qRgb(255, 0, 0), qRgb(0, 0, 255)}, {{all, 0, 10}, {all, 1, 10}});
}

QByteArray pngHeaderOnly(QSize size) {
    QByteArray out("\x89PNG\r\n\x1A\n", 8);
    QByteArray ihdr("IHDR");
    put32be(ihdr, quint32(size.width()));
    put32be(ihdr, quint32(size.height()));
    ihdr.append(QByteArray("\x08\x06\x00\x00\x00", 5)); // 8-bit RGBA
    put32be(out, 13);
    out.append(ihdr);
    put32be(out, crc32(ihdr));
    const QByteArray idat("IDAT\x78\x9C\x03\x00\x00\x00\x00\x01", 12);
    put32be(out, 8);
    out.append(idat);
    put32be(out, crc32(idat));
    put32be(out, 0);
    out.append("IEND");
    put32be(out, crc32("IEND"));
    return out;
}

QByteArray bmpHeaderOnly(QSize size) {
    auto put32 = [](QByteArray& out, quint32 v) {
        put16(out, int(v & 0xFFFF));
        put16(out, int(v >> 16));
    };
    QByteArray out("BM");
    put32(out, 54);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, quint32(size.width()));
    put32(out, quint32(size.height()));
    put16(out, 1);
    put16(out, 24);
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    return out;
}

QByteArray jpegAnnouncing(QSize size) {
    QByteArray bytes = encode(solid({16, 16}, Qt::gray), "jpg");
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    bytes[sof + 5] = char(size.height() >> 8);
    bytes[sof + 6] = char(size.height() & 0xFF);
    bytes[sof + 7] = char(size.width() >> 8);
    bytes[sof + 8] = char(size.width() & 0xFF);
    return bytes;
}

QByteArray sample(const char* kind, QSize size) {
    const QByteArray k(kind);
    if (k == "gif")
        return blinkingGif(size);
    return encode(solid(size, Qt::green), kind);
}

FakeSource::FakeSource(std::vector<Row> rows, QObject* parent)
    : QObject(parent), m_rows(std::move(rows)) {
    if (!m_rows.empty())
        m_current = 0;
}

QVariant FakeSource::field(const QString& name) const {
    if (m_current < 0 || m_current >= qint64(m_rows.size()))
        return {};
    return m_rows[std::size_t(m_current)].value(name.toLower());
}

bool FakeSource::isNull(const QString& name) const {
    return !field(name).isValid();
}

QString FakeSource::asString(const QString& name) const {
    return field(name).toString();
}

std::unique_ptr<QIODevice> FakeSource::createBlobStream(const QString& name) const {
    ++m_opened[name.toLower()];
    return std::make_unique<TrackedBuffer>(field(name).toByteArray());
}

void FakeSource::moveTo(qint64 row) {
    m_current = row;
    emit afterScroll(this);
}

int FakeSource::liveStreams() {
    return g_liveStreams;
}

FakeSource::Row pinRow(const QVariant& pic, const QVariant& type, const QVariant& isp,
                       const QVariant& format) {
    FakeSource::Row row;
    const std::pair<const char*, const QVariant*> fields[] = {
        {"pic", &pic}, {"type", &type}, {"isp", &isp}, {"format", &format}};
    for (const auto& [name, value] : fields) {
        if (value->isValid())
            row.insert(QString::fromLatin1(name), *value);
    }
    return row;
}

} // namespace korvane::test
