// The rules of taking a catalogue picture along: its proposed file name, the
// extension rule, the atomic write of its stored bytes and the frame copied.
#include "tools/CopySavePicture.h"
#include "ui/PictureViewer.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace korvane;
using namespace korvane::tools;
using ui::PictureKind;

// A QApplication is created only when none exists yet. The static instance is never deleted, and
// the function always returns the existing application.
QApplication& application() {
    static int argc = 1;
    static char name[] = "copy_save_picture_test";
    static char* argv[] = {name, nullptr};
    static auto* instance = qApp ? nullptr : new QApplication(argc, argv);
    (void)instance;
    return *qApp;
}

// An unreadable file yields a marker instead of empty bytes, so it cannot match an expected empty
// file by accident.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// This builds a StoredPicture whose reader returns the given bytes. The braces follow the field
// order: reader, kind, brand, model and the isp flag.
ui::StoredPicture stored(QString brand, QString model, bool isp, PictureKind kind,
                         QByteArray bytes = "stored") {
    return {[bytes] { return bytes; }, kind, std::move(brand), std::move(model), isp};
}

// The name is the brand, the model, then ISP or TP according to isp, with the kind's extension.
// Characters that file systems refuse become blanks, which are collapsed.
TEST(PictureNames, BrandModelAndModeWithTheCodesExtension) {
    const struct {
        const char* brand;
        const char* model;
        bool isp;
        PictureKind kind;
        const char* name;
    } rows[] = {
        {"XIAOMI", "REDMI NOTE 4", false, PictureKind::Jpeg, "XIAOMI REDMI NOTE 4 TP.jpg"},
        {"HUAWEI", "P9", true, PictureKind::Png, "HUAWEI P9 ISP.png"},
        {"OPPO", "A37", false, PictureKind::Gif, "OPPO A37 TP.gif"},
        {"LG", "G3", true, PictureKind::Bitmap, "LG G3 ISP.bmp"},
        // What file systems refuse is left out; blanks do not pile up.
        {"SAY \"HI\"", "A/B\\C:D*E?F<G>H|I", false, PictureKind::Png,
         "SAY HI A B C D E F G H I TP.png"},
        {"TAB\tNEW\nLINE", "  X  ", false, PictureKind::Png, "TAB NEW LINE X TP.png"},
        // No hidden file, no missing brand or model in the name.
        {"..DOT", "", true, PictureKind::Jpeg, "DOT ISP.jpg"},
        {"", "", false, PictureKind::Jpeg, "TP.jpg"},
        {"Ünïcode", "Ω-7", false, PictureKind::Png, "Ünïcode Ω-7 TP.png"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(proposedPictureName(stored(QString::fromUtf8(row.brand),
                                             QString::fromUtf8(row.model), row.isp, row.kind)),
                  QString::fromUtf8(row.name));
    }
    // A very long name stays within what file systems take.
    const QString longName = proposedPictureName(
        stored(QString(300, u'B'), QString(300, u'M'), false, PictureKind::Png));
    // The limit is checked in UTF-8 bytes, which is how file systems measure names. 300 + 300
    // characters would far exceed it.
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_TRUE(longName.endsWith(QStringLiteral(".png")));
}

// The extension is appended unless the chosen path already ends in one for the picture's kind, in
// any case. A .png chosen for a JPEG gets .jpg added, and a dot in a directory name does not
// count.
TEST(PictureNames, ExtensionIsAppendedUnlessAlreadyThePictures) {
    const struct {
        const char* chosen;
        PictureKind kind;
        const char* path;
    } rows[] = {
        {"/t/board", PictureKind::Jpeg, "/t/board.jpg"},
        {"/t/board.jpg", PictureKind::Jpeg, "/t/board.jpg"},
        {"/t/board.JPEG", PictureKind::Jpeg, "/t/board.JPEG"},
        {"/t/board.PNG", PictureKind::Png, "/t/board.PNG"},
        {"/t/board.png", PictureKind::Jpeg, "/t/board.png.jpg"},
        {"/t/my.shots/board", PictureKind::Gif, "/t/my.shots/board.gif"},
        {"/t/board.bmp", PictureKind::Bitmap, "/t/board.bmp"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen);
        EXPECT_EQ(withPictureExtension(QString::fromUtf8(row.chosen), row.kind),
                  QString::fromUtf8(row.path));
    }
}

// These are scripted answers for the save flow. chooseFile records each proposed name, and
// confirmReplace counts how often it is asked.
class ScriptedQuestions : public SavePictureUi {
public:
    std::optional<QString> file;
    bool replace = false;
    QStringList proposed;
    int replaceAsked = 0;
    std::optional<QString> chooseFile(const QString& name) override {
        proposed << name;
        // std::exchange hands out the scripted file once. Any later request gets nullopt, which
        // acts as a cancel.
        return std::exchange(file, std::nullopt);
    }
    bool confirmReplace(const QString&) override {
        ++replaceAsked;
        return replace;
    }
};

TEST(StoredPictureSave, WritesTheBytesUnchangedAndAsksBeforeReplacing) {
    QTemporaryDir dir;
    // Every byte value, and bytes no picture reader would accept: they are
    // written as stored, never decoded and encoded again.
    QByteArray bytes;
    // 768 bytes, holding each byte value three times in order.
    for (int i = 0; i < 256 * 3; ++i)
        bytes += char(i & 0xFF);
    ScriptedQuestions questions;
    questions.file = dir.filePath(QStringLiteral("board"));
    const auto picture = stored("LG", "G3", false, PictureKind::Jpeg, bytes);
    // The returned path is the one actually written, with .jpg added to the chosen name.
    EXPECT_EQ(saveStoredPicture(picture, questions), dir.filePath(QStringLiteral("board.jpg")));
    EXPECT_EQ(questions.proposed, QStringList{"LG G3 TP.jpg"});
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("board.jpg"))), bytes);
    EXPECT_EQ(questions.replaceAsked, 0);

    // Declined, then cancelled: the old file stays as it was.
    questions.file = dir.filePath(QStringLiteral("board.jpg"));
    // Declining the replace leads to a second choice, which the used-up scripted file answers with
    // a cancel. The save therefore returns nullopt.
    EXPECT_EQ(saveStoredPicture(stored("LG", "G3", false, PictureKind::Jpeg, "new"), questions),
              std::nullopt);
    EXPECT_EQ(questions.replaceAsked, 1);
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("board.jpg"))), bytes);

    questions.file = dir.filePath(QStringLiteral("board.jpg"));
    questions.replace = true;
    EXPECT_TRUE(saveStoredPicture(stored("LG", "G3", false, PictureKind::Jpeg, "new"), questions));
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("board.jpg"))), QByteArray("new"));
    // After the replace, board.jpg is the only file in the directory, with no temporary copy left
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"board.jpg"});
}

TEST(StoredPictureSave, AnUnreadablePictureAsksNothingAndWritesNothing) {
    QTemporaryDir dir;
    ScriptedQuestions questions;
    questions.file = dir.filePath(QStringLiteral("board.png"));
    ui::StoredPicture picture = stored("LG", "G3", false, PictureKind::Png);
    // The read fails before any question is asked, and the exception reaches the caller as it was
    // thrown.
    picture.readBytes = []() -> QByteArray { throw std::runtime_error("dvc3_p.MB: cut short"); };
    EXPECT_THROW(saveStoredPicture(picture, questions), std::runtime_error);
    EXPECT_TRUE(questions.proposed.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(StoredPictureSave, AFailedWriteLeavesNothingBehindAndSaysWhy) {
    QTemporaryDir dir;
    try {
        // The parent directory does not exist, so the write must fail and throw SavePictureError.
        writeStoredBytes("bytes", dir.filePath(QStringLiteral("missing/board.png")));
        FAIL() << "no error";
    } catch (const SavePictureError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("missing/board.png")))
            << e.what();
    }
    // AllEntries with NoDotAndDotDot catches any stray temporary file or directory left by the
    // failed write.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(PictureCopy, TheCurrentFrameAtItsFullSize) {
    application();
    ui::PictureViewer viewer;
    viewer.resize(100, 60);
    viewer.show();
    qint64 now = 0;
    // An injected clock fixes which frame is on show, so the copy does not depend on real time.
    viewer.setClock([&now] { return now; });
    QImage first(640, 480, QImage::Format_RGB32);
    first.fill(Qt::red);
    QImage second(640, 480, QImage::Format_RGB32);
    second.fill(Qt::blue);
    // The wallpaper holds a kind, two frames and a 100 ms delay for each frame.
    viewer.setWallpaper({PictureKind::Gif, {first, second}, {100, 100}});
    copyPicture(viewer);
    // The clipboard may hand back another pixel format, so the image is converted before
    // comparing.
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), first);
    now = 150; // the second frame is on show
    copyPicture(viewer);
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), second);
    // Only a picture that a record stored, while it is shown.
    EXPECT_FALSE(canTakePicture(viewer));
    viewer.setStoredPicture(stored("LG", "G3", false, PictureKind::Gif));
    EXPECT_TRUE(canTakePicture(viewer));
    viewer.hide(); // a record without a picture hides the viewer
    EXPECT_FALSE(canTakePicture(viewer));
    viewer.show();
    // Even with the viewer shown, a new wallpaper leaves canTakePicture false again.
    viewer.setWallpaper({PictureKind::Gif, {first}, {}});
    EXPECT_FALSE(canTakePicture(viewer));
}

} // namespace
