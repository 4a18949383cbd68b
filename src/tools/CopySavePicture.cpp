#include "tools/CopySavePicture.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>

namespace korvane::tools {

namespace {

struct KindNames {
    ui::PictureKind kind;
    const char* extension;
    const char* otherExtension; // also accepted when typed
    const char* filter;
};

constexpr KindNames kKinds[] = {
    {ui::PictureKind::Bitmap, ".bmp", nullptr, "Bitmap Picture (*.bmp)"},
    {ui::PictureKind::Gif, ".gif", nullptr, "GIF Picture (*.gif)"},
    {ui::PictureKind::Jpeg, ".jpg", ".jpeg", "JPEG Picture (*.jpg *.jpeg)"},
    {ui::PictureKind::Png, ".png", nullptr, "PNG Picture (*.png)"},
};

const KindNames& namesOf(ui::PictureKind kind) {
    for (const KindNames& k : kKinds) {
        if (k.kind == kind)
            return k;
    }
    return kKinds[0];
}

// File names stay well under the 255 bytes most file systems allow.
constexpr int kMaxBaseChars = 120;

} // namespace

QString storedPictureExtension(ui::PictureKind kind) {
    return QString::fromLatin1(namesOf(kind).extension);
}

QString pictureFilter(ui::PictureKind kind) {
    return QString::fromLatin1(namesOf(kind).filter);
}

QString proposedPictureName(const ui::StoredPicture& stored) {
    QString base = QStringList{stored.brand, stored.model,
                               stored.isp ? QStringLiteral("ISP") : QStringLiteral("TP")}
                       .join(QLatin1Char(' '));
    QString kept;
    for (const QChar c : std::as_const(base)) {
        const bool refused =
            c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
        kept += refused ? QChar(QLatin1Char(' ')) : c;
    }
    kept = kept.simplified();
    // Leading dots would hide the file; trailing dots and blanks are dropped
    // by some file systems.
    while (kept.startsWith(QLatin1Char('.')))
        kept.remove(0, 1);
    kept.truncate(kMaxBaseChars);
    while (kept.endsWith(QLatin1Char('.')) || kept.endsWith(QLatin1Char(' ')))
        kept.chop(1);
    if (kept.isEmpty())
        kept = QStringLiteral("picture");
    return kept + storedPictureExtension(stored.kind);
}

QString withPictureExtension(const QString& chosen, ui::PictureKind kind) {
    const KindNames& names = namesOf(kind);
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    if (dot > slash) {
        const QString extension = chosen.mid(dot);
        for (const char* accepted : {names.extension, names.otherExtension}) {
            if (accepted && extension.compare(QLatin1String(accepted), Qt::CaseInsensitive) == 0)
                return chosen;
        }
    }
    return chosen + QLatin1String(names.extension);
}

void writeStoredBytes(const QByteArray& bytes, const QString& path) {
    const auto fail = [&path](const QString& why) {
        throw SavePictureError(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why).toStdString());
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    if (!file.commit())
        fail(file.errorString());
}

std::optional<QString> saveStoredPicture(const ui::StoredPicture& stored, SavePictureUi& ui) {
    // Read first: a picture that cannot be read asks for no file name.
    const QByteArray bytes = stored.readBytes ? stored.readBytes() : QByteArray();
    QString proposed = proposedPictureName(stored);
    for (;;) {
        const std::optional<QString> chosen = ui.chooseFile(proposed);
        if (!chosen)
            return std::nullopt;
        const QString path = withPictureExtension(*chosen, stored.kind);
        if (!QFileInfo::exists(path) || ui.confirmReplace(path)) {
            writeStoredBytes(bytes, path);
            return path;
        }
        proposed = *chosen;
    }
}

bool canTakePicture(const ui::PictureViewer& viewer) {
    return !viewer.isHidden() && viewer.hasWallpaper() && viewer.storedPicture().has_value();
}

void copyPicture(const ui::PictureViewer& viewer) {
    if (!viewer.hasWallpaper())
        return;
    const auto& frames = viewer.wallpaper().frames;
    const auto index = static_cast<std::size_t>(viewer.currentFrame());
    QGuiApplication::clipboard()->setImage(frames[std::min(index, frames.size() - 1)]);
}

} // namespace korvane::tools
