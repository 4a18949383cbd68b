#include "catalogue/ShowRecordPicture.h"

#include "catalogue/PictureDecoder.h"

namespace korvane::catalogue {

void showDecodedPicture(QIODevice& stream, PictureKind kind, ui::PictureViewer& viewer,
                        const SyncBlink& syncBlinkTimer) {
    {
        ui::Picture picture = decodePicture(stream, kind);
        viewer.setWallpaper(std::move(picture));
    }
    if (kind == PictureKind::Gif && syncBlinkTimer)
        syncBlinkTimer();
    viewer.setVisible(true);
    viewer.updateDisplay();
}

} // namespace korvane::catalogue
