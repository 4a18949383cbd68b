#include "catalogue/ShowRecordPicture.h"

#include "catalogue/PictureCache.h"
#include "catalogue/PictureDecoder.h"
#include "db/dataset/BlobStream.h"

namespace korvane::catalogue {

namespace {

// A stored picture is decoded once and then served from the cache, which
// keeps a decoding error too and gives it back as if just decoded. With
// `await`, a picture not decoded yet is handed to it: none is returned.
std::optional<ui::Picture> decodeStored(QIODevice& stream, PictureKind kind,
                                        const AwaitPicture& await) {
    PictureCache& cache = PictureCache::instance();
    auto* blob = dynamic_cast<db::BlobStream*>(&stream);
    if (!blob || !blob->ref() || !blob->table() || !blob->isLoaded())
        return cache.decode(stream, kind);
    PictureSource source{blob->table(), *blob->ref(), kind, blob->bytes()};
    std::optional<DecodeOutcome> outcome = cache.ready(source);
    if (!outcome && await && await(source))
        return std::nullopt;
    if (!outcome)
        outcome = cache.obtain(source, [&] { return cache.decode(stream, kind); });
    if (outcome->failed)
        throw PictureError(outcome->error);
    return std::move(outcome->picture);
}

} // namespace

void rememberStoredPicture(QIODevice& stream, PictureKind kind, const QString& brand,
                           const QString& model, bool isp, bool awaited,
                           ui::PictureViewer& viewer) {
    ui::StoredPicture stored{{}, kind, brand, model, isp};
    auto* blob = dynamic_cast<db::BlobStream*>(&stream);
    if (blob && blob->ref() && blob->table()) {
        // Read again when asked for, from the same table snapshot: nothing is
        // kept beside the decoded picture.
        stored.readBytes = [table = blob->table(), ref = *blob->ref()] {
            db::BlobStream again(table, ref);
            return again.bytes();
        };
    } else {
        stream.seek(0);
        stored.readBytes = [bytes = stream.readAll()] { return bytes; };
    }
    if (awaited)
        viewer.setAwaitedStoredPicture(std::move(stored));
    else
        viewer.setStoredPicture(std::move(stored));
}

QByteArray keptPictureBytes(const db::BlobStream& stream) {
    if (!stream.ref() || !stream.table())
        return {};
    return PictureCache::instance().keptBytes(stream.table(), *stream.ref());
}

ShowEffect showDecodedPicture(QIODevice& stream, PictureKind kind, ui::PictureViewer& viewer,
                              const SyncBlink& syncBlinkTimer, const AwaitPicture& await) {
    std::optional<ui::Picture> picture = decodeStored(stream, kind, await);
    if (!picture)
        return ShowEffect::Awaited;
    picture->kind = kind;
    showPicture(std::move(*picture), viewer, syncBlinkTimer);
    return ShowEffect::Shown;
}

void showPicture(ui::Picture picture, ui::PictureViewer& viewer, const SyncBlink& syncBlinkTimer) {
    const PictureKind kind = picture.kind;
    viewer.setWallpaper(std::move(picture));
    if (kind == PictureKind::Gif && syncBlinkTimer)
        syncBlinkTimer();
    viewer.setVisible(true);
    viewer.updateDisplay();
}

} // namespace korvane::catalogue
