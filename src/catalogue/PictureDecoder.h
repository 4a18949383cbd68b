#pragma once
// Decoding of stored pictures with the decoder their code names. The format is
// given, never guessed from the bytes. Sizes are bounded so that a hostile
// header is an error, never an out-of-memory kill.

#include "catalogue/PictureCodes.h"

#include <QString>
#include <stdexcept>

class QIODevice;

namespace korvane::catalogue {

// A picture the chosen decoder cannot read; the message is what the user sees.
class PictureError : public std::runtime_error {
public:
    explicit PictureError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct DecodeLimits {
    // One decoded frame may take at most this much memory (a 6000 x 4000
    // photo takes 92 MB); larger pictures are refused before any pixel is
    // allocated.
    int allocationLimitMb = 256;
    // All frames of an animation together, and their number.
    qint64 animationBudgetBytes = 512LL << 20;
    int maxAnimationFrames = 4096;
};

// Qt's name of the decoder for `kind` ("bmp", "gif", "jpeg", "png").
QByteArray decoderFormat(PictureKind kind);

// Reads `stream` to its end as a picture of `kind`; a GIF keeps all frames.
// Throws PictureError.
ui::Picture decodePicture(QIODevice& stream, PictureKind kind, const DecodeLimits& limits = {});
ui::Picture decodePicture(const QByteArray& bytes, PictureKind kind,
                          const DecodeLimits& limits = {});

} // namespace korvane::catalogue
