// Writes the seed corpora of the picture and alias fuzzers:
//   more_fuzz_seeds <out>   ->  <out>/picture/*, <out>/alias/*
// Pictures are small ones of every kind our catalogue stores (palette and
// true-colour bitmaps, still and animated GIFs, JPEG, PNG with and without
// alpha) plus hostile headers, each under every code case that names its
// kind and one that does not.

#include "../../resources/generator/GifWriter.h"
#include "Crc32.h"
#include "PictureFuzzCodes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>

using namespace korvane;
using ui::PictureKind;

namespace {

using korvane::test::crc32;

bool g_failed = false;

void save(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        g_failed = true;
    }
}

QImage drawn(QImage::Format format, QSize size = {8, 6}) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(0, 0, size.width() / 2, size.height(), QColor(200, 30, 40));
    p.fillRect(size.width() / 2, 0, size.width() / 2, size.height() / 2, QColor(20, 180, 60, 128));
    p.end();
    return image.convertToFormat(format);
}

QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QByteArray gif(const std::vector<QImage>& frames, bool transparent) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("a.gif"));
    const QString error = gen::writeGif(path, frames, 5, transparent);
    QFile f(path);
    if (!error.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "gif: %s\n", qPrintable(error));
        g_failed = true;
        return {};
    }
    return f.readAll();
}

QByteArray pngChunk(const char* type, const QByteArray& body) {
    QByteArray out(4, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), out.data());
    const QByteArray typed = QByteArray(type) + body;
    out += typed;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(typed), crc.data());
    return out + crc;
}

// A PNG whose header announces `w` x `h` followed by a tiny data chunk.
QByteArray pngBomb(quint32 w, quint32 h) {
    QByteArray ihdr(13, '\0');
    qToBigEndian(w, ihdr.data());
    qToBigEndian(h, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
           pngChunk("IDAT", QByteArray::fromHex("789c030000000001")) + pngChunk("IEND", {});
}

// A BMP whose header announces a huge bitmap over a few bytes of pixels.
QByteArray bmpBomb() {
    QByteArray b = encoded(drawn(QImage::Format_RGB32), "BMP");
    qToLittleEndian(qint32(60000), b.data() + 18);
    qToLittleEndian(qint32(60000), b.data() + 22);
    return b;
}

// A bitmap whose sides are both near 2^31: their byte count overflows 64 bits.
QByteArray bmpOverflow() {
    QByteArray b = encoded(drawn(QImage::Format_RGB32), "BMP");
    qToLittleEndian(qint32(0x7fffffff), b.data() + 18);
    qToLittleEndian(qint32(-0x7fffffff), b.data() + 22);
    return b;
}

// A GIF with a logical screen of 65535 x 65535.
QByteArray gifBomb(QByteArray g) {
    if (g.size() > 10) {
        g[6] = g[7] = g[8] = g[9] = '\xff';
    }
    return g;
}

void pictures(const QString& dir) {
    struct Sample {
        const char* name;
        PictureKind kind;
        QByteArray bytes;
    };
    const QImage frame = drawn(QImage::Format_ARGB32);
    QImage second = frame.mirrored(true, false);
    const QByteArray stillGif = gif({frame}, false);
    const std::vector<Sample> samples = {
        {"bmp24", PictureKind::Bitmap, encoded(drawn(QImage::Format_RGB888), "BMP")},
        {"bmp8", PictureKind::Bitmap, encoded(gen::toIndexed8(frame), "BMP")},
        {"bmp1", PictureKind::Bitmap, encoded(drawn(QImage::Format_Mono), "BMP")},
        {"bmp32", PictureKind::Bitmap, encoded(frame, "BMP")},
        {"gif", PictureKind::Gif, stillGif},
        {"gif_anim", PictureKind::Gif, gif({frame, second, frame}, true)},
        {"jpeg", PictureKind::Jpeg, encoded(drawn(QImage::Format_RGB32), "JPEG", 80)},
        {"jpeg_grey", PictureKind::Jpeg, encoded(drawn(QImage::Format_Grayscale8), "JPEG", 30)},
        {"png", PictureKind::Png, encoded(frame, "PNG")},
        {"png_rgb", PictureKind::Png, encoded(drawn(QImage::Format_RGB888), "PNG")},
        {"png_pal", PictureKind::Png, encoded(gen::toIndexed8(frame), "PNG")},
        {"png_bomb", PictureKind::Png, pngBomb(60000, 60000)},
        {"bmp_bomb", PictureKind::Bitmap, bmpBomb()},
        {"bmp_overflow", PictureKind::Bitmap, bmpOverflow()},
        {"gif_bomb", PictureKind::Gif, gifBomb(stillGif)},
        {"empty_png", PictureKind::Png, {}},
    };
    const auto& cases = fuzz::codeCases();
    for (const Sample& s : samples) {
        bool foreign = false;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const auto kind = cases[i].codes->match(cases[i].code);
            const bool mine = kind && *kind == s.kind && !cases[i].nullPicture;
            // One case naming another kind, so mismatches are seeded too.
            const bool other = kind && *kind != s.kind && !foreign;
            if (!mine && !other)
                continue;
            foreign = foreign || other;
            save(QDir(dir).filePath(QStringLiteral("%1_%2").arg(QLatin1String(s.name)).arg(i)),
                 QByteArray(1, static_cast<char>(i)) + s.bytes);
        }
    }
}

void aliases(const QString& dir) {
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"plain", "[ZQR]\nDRIVER=PARADOX\nPATH=/opt/korvane/data\n"},
        {"other_path", "[ZQR]\nDRIVER=PARADOX\nPATH=/old/place/data\n"},
        {"lower_name", "[zqr]\ndriver=PARADOX\npath=/opt/korvane/data\n"},
        {"several",
         "[DBDEMOS]\nDRIVER=PARADOX\nPATH=/usr/share/demos\n\n[ZQR]\nDRIVER=PARADOX\n"
         "PATH=/home/us\xc3\xa9r/my data/data\nENABLE BCD=FALSE\n\n[Other]\nDRIVER=DBASE\n"
         "PATH=C:\\DATA\\\n"},
        {"crlf", "[ZQR]\r\nDRIVER=PARADOX\r\nPATH=/opt/korvane/data\r\n"},
        {"no_path", "[ZQR]\nDRIVER=PARADOX\n"},
        {"no_driver", "[ZQR]\nPATH=/opt/korvane/data\n"},
        {"twice", "[ZQR]\nDRIVER=PARADOX\nPATH=/a\n[ZQR]\nDRIVER=PARADOX\nPATH=/b\n"},
        {"equals", "[ZQR]\nDRIVER=PARADOX\nPATH=/a=b/c\n"},
        {"comments", "# aliases\n; old style\n\n[ZQR]\nDRIVER=PARADOX\nPATH=/x\n"},
        {"no_section", "DRIVER=PARADOX\nPATH=/x\n"},
        {"bad_utf8", "[ZQR]\nDRIVER=PARADOX\nPATH=/\xff\xfe\n"},
        {"empty", ""},
        // A heading whose name is blank once trimmed.
        {"blank_heading", "[ ]\nDRIVER=PARADOX\nPATH=/x\n[\r]\nKEY=\r\r\n"},
    };
    for (const auto& [name, bytes] : files)
        save(QDir(dir).filePath(QLatin1String(name)), bytes);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: more_fuzz_seeds <out-folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const char* sub : {"picture", "alias"})
        if (!out.mkpath(QLatin1String(sub)))
            return 1;
    pictures(out.filePath(QStringLiteral("picture")));
    aliases(out.filePath(QStringLiteral("alias")));
    return g_failed ? 1 : 0;
}
