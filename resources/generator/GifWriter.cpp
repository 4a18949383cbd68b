#include "GifWriter.h"

#include <array>
#include <gif_lib.h>
#include <memory>

namespace korvane::gen {

namespace {

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

} // namespace

QImage toIndexed8(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<GifByteType> r(n), g(n), b(n), indices(n);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            r[i] = static_cast<GifByteType>(qRed(line[x]));
            g[i] = static_cast<GifByteType>(qGreen(line[x]));
            b[i] = static_cast<GifByteType>(qBlue(line[x]));
        }
    }
    int colours = 256;
    std::array<GifColorType, 256> palette{};
    if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &colours, r.data(),
                          g.data(), b.data(), indices.data(), palette.data()) == GIF_ERROR)
        return rgb.convertToFormat(QImage::Format_Indexed8);
    QImage out(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << qRgb(palette[i].Red, palette[i].Green, palette[i].Blue);
    out.setColorTable(table);
    for (int y = 0; y < h; ++y)
        std::copy_n(indices.data() + static_cast<size_t>(y) * w, w, out.scanLine(y));
    return out;
}

QString writeGif(const QString& path, const std::vector<QImage>& frames, int delayCs,
                 bool transparent) {
    if (frames.empty())
        return QStringLiteral("no frames");
    const int w = frames.front().width();
    const int h = frames.front().height();
    const size_t framePixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    const size_t total = framePixels * frames.size();

    // One palette for all frames: quantise them together as one tall picture.
    std::vector<GifByteType> r(total), g(total), b(total), indices(total);
    std::vector<bool> clear(total, false);
    size_t at = 0;
    for (const QImage& frame : frames) {
        const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < w; ++x, ++at) {
                r[at] = static_cast<GifByteType>(qRed(line[x]));
                g[at] = static_cast<GifByteType>(qGreen(line[x]));
                b[at] = static_cast<GifByteType>(qBlue(line[x]));
                clear[at] = transparent && qAlpha(line[x]) < 128;
            }
        }
    }
    int colours = transparent ? 255 : 256;
    std::array<GifColorType, 256> palette{};
    if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h * frames.size()),
                          &colours, r.data(), g.data(), b.data(), indices.data(),
                          palette.data()) == GIF_ERROR)
        return QStringLiteral("colour quantisation failed");
    int transparentIndex = NO_TRANSPARENT_COLOR;
    if (transparent) {
        transparentIndex = 255;
        palette[255] = {0, 0, 0};
        for (size_t i = 0; i < total; ++i) {
            if (clear[i])
                indices[i] = 255;
        }
    }

    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(
        EGifOpenFileName(path.toLocal8Bit().constData(), false, &error));
    if (!gif)
        return QStringLiteral("%1: %2").arg(path, QString::fromLatin1(GifErrorString(error)));
    const bool extensions = frames.size() > 1 || transparent;
    EGifSetGifVersion(gif.get(), extensions);
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    const int screenOk = EGifPutScreenDesc(gif.get(), w, h, 8, 0, map);
    GifFreeMapObject(map);
    if (screenOk == GIF_ERROR)
        return QStringLiteral("%1: cannot write the screen descriptor").arg(path);

    if (frames.size() > 1) {
        static const GifByteType app[] = "NETSCAPE2.0";
        static const GifByteType loop[] = {1, 0, 0};
        EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif.get(), 11, app);
        EGifPutExtensionBlock(gif.get(), 3, loop);
        EGifPutExtensionTrailer(gif.get());
    }
    for (size_t f = 0; f < frames.size(); ++f) {
        if (extensions) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = DISPOSE_DO_NOT;
            gcb.UserInputFlag = false;
            gcb.DelayTime = frames.size() > 1 ? delayCs : 0;
            gcb.TransparentColor = transparentIndex;
            GifByteType ext[4];
            const size_t len = EGifGCBToExtension(&gcb, ext);
            EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
        }
        if (EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) == GIF_ERROR)
            return QStringLiteral("%1: cannot write frame %2").arg(path).arg(f);
        for (int y = 0; y < h; ++y) {
            GifByteType* line = indices.data() + f * framePixels + static_cast<size_t>(y) * w;
            if (EGifPutLine(gif.get(), line, w) == GIF_ERROR)
                return QStringLiteral("%1: cannot write frame %2").arg(path).arg(f);
        }
    }
    GifFileType* raw = gif.release();
    if (EGifCloseFile(raw, &error) == GIF_ERROR)
        return QStringLiteral("%1: %2").arg(path, QString::fromLatin1(GifErrorString(error)));
    return {};
}

} // namespace korvane::gen
