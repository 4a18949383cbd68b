#include "catalogue/ShowRecordPicture.h"

#include "catalogue/PictureCache.h"
#include "catalogue/PictureDecoder.h"
#include "db/dataset/BlobStream.h"

namespace korvane::catalogue {

namespace {

// A stored picture is decoded once and then served from the cache, which
// keeps a decoding error too and gives it back as if just decoded.
ui::Picture decodeStored(QIODevice& stream, PictureKind kind) {
    auto* blob = dynamic_cast<db::BlobStream*>(&stream);
    if (!blob || !blob->ref() || !blob->table() || !blob->isLoaded())
        return decodePicture(stream, kind);
    const PictureSource source{blob->table(), *blob->ref(), kind, blob->bytes()};
    DecodeOutcome outcome =
        PictureCache::instance().obtain(source, [&] { return decodePicture(stream, kind); });
    if (outcome.failed)
        throw PictureError(outcome.error);
    return std::move(outcome.picture);
}

} // namespace

void rememberStoredPicture(QIODevice& stream, PictureKind kind, const QString& brand,
                           const QString& model, bool isp, ui::PictureViewer& viewer) {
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
    viewer.setStoredPicture(std::move(stored));
}

QByteArray keptPictureBytes(const db::BlobStream& stream) {
    if (!stream.ref() || !stream.table())
        return {};
    return PictureCache::instance().keptBytes(stream.table(), *stream.ref());
}

void showDecodedPicture(QIODevice& stream, PictureKind kind, ui::PictureViewer& viewer,
                        const SyncBlink& syncBlinkTimer) {
    {
        ui::Picture picture = decodeStored(stream, kind);
        viewer.setWallpaper(std::move(picture));
    }
    if (kind == PictureKind::Gif && syncBlinkTimer)
        syncBlinkTimer();
    viewer.setVisible(true);
    viewer.updateDisplay();
}

} // namespace korvane::catalogue
