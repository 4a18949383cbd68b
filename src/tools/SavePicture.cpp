#include "tools/SavePicture.h"

#include "tools/OwnPixels.h"
#include "tools/ScreenCapture.h"

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QMessageBox>
#include <QSaveFile>
#include <QThread>
#include <QWindow>

namespace korvane::tools {

const QString DialogSavePictureUi::kFilter = QStringLiteral("Bitmap File(*.bmp)");

QString proposedShotName(const QDateTime& when) {
    return QStringLiteral("guishot_") + when.toString(QStringLiteral("MM-dd-yyyy-HHmmss")) +
           QStringLiteral(".bmp");
}

QString withBmpExtension(const QString& chosen) {
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    const bool hasBmp =
        dot > slash && chosen.mid(dot).compare(QLatin1String(".bmp"), Qt::CaseInsensitive) == 0;
    return hasBmp ? chosen : chosen + QStringLiteral(".bmp");
}

void writeBmp(const QImage& picture, const QString& path) {
    const auto fail = [&path](const QString& why) {
        throw SavePictureError(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why).toStdString());
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(file.errorString());
    }
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture)) {
        // A failed device write says more than the writer's generic message.
        fail(file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString());
    }
    if (!file.commit()) {
        fail(file.errorString());
    }
}

std::optional<QString> DialogSavePictureUi::chooseFile(const QString& proposed) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The replace question comes after the ".bmp" rule, about the file that
    // will really be written.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(filter_);
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

bool DialogSavePictureUi::confirmReplace(const QString& path) {
    const auto answer =
        QMessageBox::warning(parent_, QStringLiteral("Korvane"),
                             QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                 .arg(QFileInfo(path).fileName()),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

std::optional<QString> saveShot(const QImage& shot, const QDateTime& now, SavePictureUi& ui) {
    QString proposed = proposedShotName(now);
    for (;;) {
        const std::optional<QString> chosen = ui.chooseFile(proposed);
        if (!chosen) {
            return std::nullopt;
        }
        const QString path = withBmpExtension(*chosen);
        if (!QFileInfo::exists(path) || ui.confirmReplace(path)) {
            writeBmp(shot, path);
            return path;
        }
        // Declined: back to the dialog with the same name to pick another.
        proposed = *chosen;
    }
}

QImage captureForSave(QWidget* mainWindow) {
    // Where the screen cannot be read: the client area as we draw it, which
    // no menu or other program's window can cover.
    if (ownPixels()) {
        return mainWindow != nullptr ? renderClientArea(mainWindow) : QImage();
    }
    // Without a compositor a closed menu stays on the screen until the window
    // under it is drawn again, and no event has run since it closed. Repainting
    // is not enough: the toolkit puts on the screen only what changed in its
    // own copy of the window, and the menu never was in that copy. So put all
    // of each window on the screen again; the capture below reads the screen
    // over the same display connection, after these requests.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (!window->isVisible()) {
            continue;
        }
        window->repaint();
        QBackingStore* store = window->backingStore();
        if (store != nullptr && window->windowHandle() != nullptr) {
            store->flush(QRegion(window->rect()), window->windowHandle());
        }
    }
    return CaptureForegroundWindow(mainWindow);
}

void savePicture(QWidget* mainWindow) {
    QThread::msleep(500);
    const QImage shot = captureForSave(mainWindow);
    if (shot.isNull()) {
        throw SavePictureError("The screen cannot be read in this session (X11 is needed).");
    }
    DialogSavePictureUi ui(mainWindow);
    saveShot(shot, QDateTime::currentDateTime(), ui);
}

} // namespace korvane::tools
