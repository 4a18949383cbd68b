#pragma once
// The one road by which a catalogue picture reaches a page viewer: the current
// record's picture field, decoded with the decoder its code field names.

#include "catalogue/PictureCache.h"
#include "catalogue/PictureCodes.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

namespace korvane::db {
class BlobStream;
class Dataset;
} // namespace korvane::db

namespace korvane::catalogue {

// Keeps blinking in step; called after a GIF became a viewer's wallpaper and
// before the viewer is shown. May be empty.
using SyncBlink = std::function<void()>;

// What a show did to its viewer.
enum class ShowEffect {
    Shown,     // a new picture
    Hidden,    // no picture stored
    Unchanged, // no decoder for the code
    Awaited,   // not decoded yet: handed on, the viewer untouched
};

// Given to a show that may leave a picture that is not decoded yet to come
// later: offered it, takes it (true) instead of having it decoded here.
using AwaitPicture = std::function<bool(PictureSource&)>;

// Decodes `stream` as `kind` into `viewer`, shows it and repaints it at once.
// On a decoding error (PictureError) the viewer keeps its picture and
// visibility. The stream stays the caller's.
ShowEffect showDecodedPicture(QIODevice& stream, PictureKind kind, ui::PictureViewer& viewer,
                              const SyncBlink& syncBlinkTimer, const AwaitPicture& await = {});

// Makes a decoded picture the viewer's, as a show does.
void showPicture(ui::Picture picture, ui::PictureViewer& viewer, const SyncBlink& syncBlinkTimer);

// Tells `viewer` where the picture it now shows (or, `awaited`, will show
// once the workers have decoded it) is stored, read again from `stream`'s
// table on demand, and whose it is.
void rememberStoredPicture(QIODevice& stream, PictureKind kind, const QString& brand,
                           const QString& model, bool isp, bool awaited, ui::PictureViewer& viewer);

// The bytes a kept picture of `stream`'s value was decoded from; empty when
// none is kept. Loading against them costs no copy when they still hold.
QByteArray keptPictureBytes(const db::BlobStream& stream);

// Any record source with the dataset's field operations will do:
// isNull(field), asString(field), createBlobStream(field).
template <class Source>
concept PictureRecordSource = requires(const Source& s, const QString& field) {
    { s.isNull(field) } -> std::convertible_to<bool>;
    { s.asString(field) } -> std::convertible_to<QString>;
    { s.createBlobStream(field) } -> std::convertible_to<std::unique_ptr<QIODevice>>;
};

// A null picture hides the viewer (its picture stays attached); a code that
// matches nothing leaves the viewer as it was. Errors of the data layer and
// the decoders pass out unchanged.
template <PictureRecordSource Source>
ShowEffect ShowRecordPicture(const Source& dataset, const QString& pictureField,
                             const QString& codeField, const PictureCodes& codes,
                             ui::PictureViewer& viewer, const SyncBlink& syncBlinkTimer,
                             const AwaitPicture& await = {}) {
    // Whatever follows, the viewer no longer shows this record's picture
    // unless it is decoded below, or arrives from the workers.
    viewer.setStoredPicture(std::nullopt);
    viewer.setAwaitedStoredPicture(std::nullopt);
    if (dataset.isNull(pictureField)) {
        viewer.setVisible(false);
        return ShowEffect::Hidden;
    }
    const auto stream = dataset.createBlobStream(pictureField);
    // A stream that reads its bytes lazily reports a storage failure here, as
    // the data layer's own error, before the code is looked at: a picture that
    // cannot be read is never silent, whatever its code.
    if constexpr (requires { stream->load(keptPictureBytes(*stream)); })
        stream->load(keptPictureBytes(*stream));
    else if constexpr (requires { stream->load(); })
        stream->load();
    const std::optional<PictureKind> kind = codes.match(dataset.asString(codeField));
    if (!kind) {
        viewer.updateDisplay();
        return ShowEffect::Unchanged;
    }
    const ShowEffect effect = showDecodedPicture(*stream, *kind, viewer, syncBlinkTimer, await);
    const auto text = [&](const QString& field) {
        if constexpr (requires { dataset.hasField(field); })
            return dataset.hasField(field) ? dataset.asString(field) : QString();
        else
            return QString();
    };
    rememberStoredPicture(
        *stream, *kind, text(QStringLiteral("Nom_D")), text(QStringLiteral("Model")),
        pictureField == PictureFields::isp().picture, effect == ShowEffect::Awaited, viewer);
    return effect;
}

template <PictureRecordSource Source>
ShowEffect ShowRecordPicture(const Source& dataset, const PictureFields& fields,
                             const PictureCodes& codes, ui::PictureViewer& viewer,
                             const SyncBlink& syncBlinkTimer, const AwaitPicture& await = {}) {
    return ShowRecordPicture(dataset, fields.picture, fields.code, codes, viewer, syncBlinkTimer,
                             await);
}

} // namespace korvane::catalogue
