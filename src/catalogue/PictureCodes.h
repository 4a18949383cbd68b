#pragma once
// The code tables that choose a decoder for a stored picture. A code is
// compared as a whole text, exactly (case and length count, nothing trimmed),
// in table order; the stored bytes are never examined to guess the format.

#include "ui/PictureViewer.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace korvane::catalogue {

using PictureKind = ui::PictureKind;

// One column of the code table, in test order.
struct PictureCodes {
    std::vector<std::pair<QString, PictureKind>> entries;

    static const PictureCodes& typeCodes();           // "B", "G", "J", "P" (field Type)
    static const PictureCodes& formatCodes();         // "BMP", "GIF", "JPG", "PNG" (field Format)
    static const PictureCodes& formatCodesWithJpeg(); // as formatCodes, "JPEG" after "JPG"
    // The ISP codes a models table's pictures are shown with when one of its
    // models is chosen: those of the Qualcomm models (dvc3_p) take "JPEG"
    // too, all others formatCodes(). The picture loaders and the catalogue
    // check both read it here.
    static const PictureCodes& ispCodesOfModels(const QString& table);

    std::optional<PictureKind> match(const QString& code) const;
};

// The two field pairs of a pin record: picture field and its code field.
struct PictureFields {
    QString picture;
    QString code;

    static const PictureFields& testPoint(); // Pic, Type
    static const PictureFields& isp();       // ISP, Format
};

} // namespace korvane::catalogue
