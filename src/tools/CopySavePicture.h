#pragma once
// Taking the shown catalogue picture along: its current frame on the
// clipboard, or its stored bytes, unchanged, in a file of the user's choice.

#include "tools/SavePicture.h"
#include "ui/PictureViewer.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace korvane::tools {

// ".jpg", ".png", ".gif" or ".bmp", after the picture's code.
QString storedPictureExtension(ui::PictureKind kind);

// Brand, model and "TP" or "ISP", with the extension: "XIAOMI REDMI NOTE 4
// TP.jpg". Characters that file systems refuse (path separators, control
// characters and those Windows reserves) are left out, runs of blanks become
// one, and a name with nothing left is "picture".
QString proposedPictureName(const ui::StoredPicture& stored);

// `chosen` with the picture's extension appended unless it already ends in
// it, regardless of letter case (".jpeg" counts for a JPEG).
QString withPictureExtension(const QString& chosen, ui::PictureKind kind);

// Writes `bytes` to `path` as they are. The old file, if any, is replaced
// only once the new one is complete; a failed write leaves nothing behind.
// Throws SavePictureError.
void writeStoredBytes(const QByteArray& bytes, const QString& path);

// Reads the stored bytes, asks for a file name (proposing
// proposedPictureName), applies the extension rule, asks before replacing
// an existing file and writes. Returns the path written, or nothing when the
// user cancelled. Throws SavePictureError, or the data layer's error when
// the bytes cannot be read (then nothing is asked).
std::optional<QString> saveStoredPicture(const ui::StoredPicture& stored, SavePictureUi& ui);

// The save dialog's filter for a picture of `kind`, e.g. "JPEG Picture (*.jpg *.jpeg)".
QString pictureFilter(ui::PictureKind kind);

// Whether `viewer` shows a picture of its current record that can be taken
// along: shown, decoded, and stored.
bool canTakePicture(const ui::PictureViewer& viewer);

// The frame on show, at its full decoded size, onto the clipboard.
void copyPicture(const ui::PictureViewer& viewer);

} // namespace korvane::tools
