#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>
#include <stdexcept>
#include <utility>

class QWidget;

namespace korvane::tools {

// A screenshot that could not be written; the message is the system's.
class SavePictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "guishot_" + month-day-year-hourminutesecond + ".bmp", e.g.
// guishot_01-15-2026-140530.bmp.
QString proposedShotName(const QDateTime& when);

// `chosen` with ".bmp" appended unless its last path element already ends
// in an extension equal to ".bmp" regardless of letter case.
QString withBmpExtension(const QString& chosen);

// Writes `picture` to `path` as a BMP file, pixels unchanged. The old file,
// if any, is replaced only once the new one is complete. Throws
// SavePictureError on failure.
void writeBmp(const QImage& picture, const QString& path);

// The questions the save asks the user; tests replace them.
class SavePictureUi {
public:
    SavePictureUi() = default;
    SavePictureUi(const SavePictureUi&) = delete;
    SavePictureUi& operator=(const SavePictureUi&) = delete;
    virtual ~SavePictureUi() = default;
    // Runs the save dialog with `proposed` as the file name; the chosen path,
    // or nothing when the user cancels.
    virtual std::optional<QString> chooseFile(const QString& proposed) = 0;
    // Asks whether the existing file `path` may be replaced.
    virtual bool confirmReplace(const QString& path) = 0;
};

// The save dialog and the replace question as real dialogs over `parent`.
class DialogSavePictureUi : public SavePictureUi {
public:
    explicit DialogSavePictureUi(QWidget* parent) : parent_(parent), filter_(kFilter) {}
    DialogSavePictureUi(QWidget* parent, QString filter)
        : parent_(parent), filter_(std::move(filter)) {}
    std::optional<QString> chooseFile(const QString& proposed) override;
    bool confirmReplace(const QString& path) override;

    static const QString kFilter; // "Bitmap File(*.bmp)"

private:
    QWidget* parent_;
    QString filter_;
};

// Asks for a file name (proposing the time-stamped one), applies the ".bmp"
// rule, asks before replacing an existing file and writes `shot`. Returns the
// path written, or nothing when the user cancelled. Throws SavePictureError.
std::optional<QString> saveShot(const QImage& shot, const QDateTime& now, SavePictureUi& ui);

// What "&Save as Bitmap" saves: the foreground window (or `mainWindow`) with
// its frame as the screen shows it, after putting our windows on the screen
// again where a menu just closed; where the screen cannot be read, the main
// window's client area as drawn. Null when neither can be had.
QImage captureForSave(QWidget* mainWindow);

// "&Save as Bitmap": waits 500 ms without handling events (so the menu is
// gone from the screen), repaints our windows where the menu was, captures
// the foreground window (or `mainWindow`) and saves it through dialogs over
// `mainWindow`. Throws SavePictureError when the screen cannot be read or
// the file cannot be written.
void savePicture(QWidget* mainWindow);

} // namespace korvane::tools
