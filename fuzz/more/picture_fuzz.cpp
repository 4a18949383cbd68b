// libFuzzer target over the picture path: an input's first byte chooses the
// code case (see PictureFuzzCodes.h), the rest is the stored picture. The
// record goes through ShowRecordPicture into a page viewer, which is then
// painted. A PictureError is the only allowed failure.

#include "PictureFuzzCodes.h"
#include "catalogue/PictureDecoder.h"
#include "catalogue/ShowRecordPicture.h"
#include "ui/PictureViewer.h"

#include <QApplication>
#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace korvane;

namespace {

// One pin record with a picture field "Pic" and a code field "Type".
struct FuzzRecord {
    QByteArray picture;
    QString code;
    bool null = false;

    bool isNull(const QString& field) const { return field == QLatin1String("Pic") && null; }
    QString asString(const QString& field) const {
        return field == QLatin1String("Type") ? code : QString();
    }
    std::unique_ptr<QIODevice> createBlobStream(const QString&) const {
        auto stream = std::make_unique<QBuffer>();
        stream->setData(picture);
        stream->open(QIODevice::ReadOnly);
        return stream;
    }
};

QApplication* g_app = nullptr;
ui::PictureViewer* g_viewer = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's own globals may be gone by the time statics are.
    g_app = new QApplication(*argc, *argv);
    g_viewer = new ui::PictureViewer;
    g_viewer->resize(64, 48);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const auto& cases = fuzz::codeCases();
    const fuzz::CodeCase& c = cases[data[0] % cases.size()];
    FuzzRecord record{
        QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)),
        c.code, c.nullPicture};

    // Every input starts from the same viewer: hidden, no picture.
    g_viewer->setWallpaper({});
    g_viewer->setVisible(false);
    int blinks = 0;
    const bool shown = [&] {
        try {
            catalogue::ShowRecordPicture(record, QStringLiteral("Pic"), QStringLiteral("Type"),
                                         *c.codes, *g_viewer, [&blinks] { ++blinks; });
            return true;
        } catch (const catalogue::PictureError&) {
            return false;
        }
    }();
    const bool known = c.codes->match(c.code).has_value();
    // A refused picture, an unknown code or a null one never puts a picture up.
    if ((!shown || !known || c.nullPicture) && g_viewer->hasWallpaper())
        std::abort();
    if (shown && known && !c.nullPicture && !g_viewer->isVisible())
        std::abort();
    // Lets the deferred smooth copy be made and painted.
    QCoreApplication::processEvents();
    return 0;
}
