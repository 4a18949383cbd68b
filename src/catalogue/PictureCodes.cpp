/*
 * Builds the code tables and field-name pairs that pick a picture decoder, each a function-local
 * static made once on first call and returned by reference, so a caller may keep the pointer, as
 * the ISP timer table does. match walks a table's entries in order and returns the kind of the
 * first one whose text equals the code.
 */
#include "catalogue/PictureCodes.h"

namespace korvane::catalogue {

const PictureCodes& PictureCodes::typeCodes() {
    static const PictureCodes codes{{{QStringLiteral("B"), PictureKind::Bitmap},
                                     {QStringLiteral("G"), PictureKind::Gif},
                                     {QStringLiteral("J"), PictureKind::Jpeg},
                                     {QStringLiteral("P"), PictureKind::Png}}};
    return codes;
}

const PictureCodes& PictureCodes::formatCodes() {
    static const PictureCodes codes{{{QStringLiteral("BMP"), PictureKind::Bitmap},
                                     {QStringLiteral("GIF"), PictureKind::Gif},
                                     {QStringLiteral("JPG"), PictureKind::Jpeg},
                                     {QStringLiteral("PNG"), PictureKind::Png}}};
    return codes;
}

// "JPEG" comes after "JPG" and both give the Jpeg kind, so either code decodes as JPEG.
const PictureCodes& PictureCodes::formatCodesWithJpeg() {
    static const PictureCodes codes{{{QStringLiteral("BMP"), PictureKind::Bitmap},
                                     {QStringLiteral("GIF"), PictureKind::Gif},
                                     {QStringLiteral("JPG"), PictureKind::Jpeg},
                                     {QStringLiteral("JPEG"), PictureKind::Jpeg},
                                     {QStringLiteral("PNG"), PictureKind::Png}}};
    return codes;
}

// Only the exact name "dvc3_p" gets the wider table; any other name, even one differing only in
// case, gets formatCodes().
const PictureCodes& PictureCodes::ispCodesOfModels(const QString& table) {
    return table == QLatin1String("dvc3_p") ? formatCodesWithJpeg() : formatCodes();
}

// Comparison is whole and case-sensitive, so "jpg" or "JPG " gives nullopt.
std::optional<PictureKind> PictureCodes::match(const QString& code) const {
    for (const auto& [text, kind] : entries) {
        if (code == text)
            return kind;
    }
    return std::nullopt;
}

const PictureFields& PictureFields::testPoint() {
    static const PictureFields fields{QStringLiteral("Pic"), QStringLiteral("Type")};
    return fields;
}

const PictureFields& PictureFields::isp() {
    static const PictureFields fields{QStringLiteral("ISP"), QStringLiteral("Format")};
    return fields;
}

} // namespace korvane::catalogue
