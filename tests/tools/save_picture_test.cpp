/*
 * Tests saving a picture as a bitmap file: the rule that appends .bmp, the proposed file name, the
 * BMP writer on success and failure, saveShot's dialog loop driven by a scripted SavePictureUi,
 * the real dialog and question box of DialogSavePictureUi, and, under an X server, window
 * captures. The scripted UI's queues are consumed in order, one entry for each dialog opening or
 * replace question, so each test fixes how many times each may appear.
 */
#include "Modal.h"
#include "XServer.h"
#include "tools/SavePicture.h"
#include "tools/ScreenCapture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

using korvane::test::whenModal;

namespace {

using namespace korvane::tools;

QApplication& app() {
    // Static storage keeps argc and argv valid for as long as the application object lives, which
    // QApplication requires because it keeps references to them.
    static int argc = 1;
    static char name[] = "save_picture_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down during static destruction crashes.
    static auto* instance = new QApplication(argc, argv);
    return *instance;
}

// The rule appends .bmp unless the name already ends in .bmp in any letter case. A dot in a
// directory name or before another suffix does not count, so shot.png becomes shot.png.bmp and a
// trailing dot gives two dots.
TEST(SavePictureNames, BmpExtensionRule) {
    const std::array<std::pair<const char*, const char*>, 9> cases{{
        {"shot", "shot.bmp"},
        {"shot.BMP", "shot.BMP"},
        {"shot.bmp", "shot.bmp"},
        {"shot.Bmp", "shot.Bmp"},
        {"shot.png", "shot.png.bmp"},
        {"my.shots/pic", "my.shots/pic.bmp"},
        {"/home/u/my.shots/pic.bmp", "/home/u/my.shots/pic.bmp"},
        {"shot.", "shot..bmp"},
        {"shot.bmp.txt", "shot.bmp.txt.bmp"},
    }};
    for (const auto& [typed, written] : cases) {
        EXPECT_EQ(withBmpExtension(QString::fromUtf8(typed)), QString::fromUtf8(written)) << typed;
    }
}

// Month, day and four-digit year are separated by dashes, then hours, minutes and seconds run
// together, each field zero-padded: a time of 9:07:08 gives 090708 and midnight gives 000000.
TEST(SavePictureNames, ProposedNameIsMonthDayYearTime) {
    EXPECT_EQ(proposedShotName(QDateTime(QDate(2026, 1, 15), QTime(14, 5, 30))),
              "guishot_01-15-2026-140530.bmp");
    EXPECT_EQ(proposedShotName(QDateTime(QDate(2026, 12, 3), QTime(9, 7, 8))),
              "guishot_12-03-2026-090708.bmp");
    EXPECT_EQ(proposedShotName(QDateTime(QDate(2027, 7, 31), QTime(0, 0, 0))),
              "guishot_07-31-2027-000000.bmp");
}

// Neighbouring pixels differ in all three channels, so a shifted, cropped or flipped copy would
// not compare equal; & 255 wraps each channel into a byte, e.g. x = 7 gives red 259 & 255 = 3.
QImage patternImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, qRgb((x * 37) & 255, (y * 11) & 255, (x ^ y) & 255));
        }
    }
    return image;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SavePictureFile, BmpKeepsEveryPixel) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.bmp"));
    const QImage image = patternImage(333, 121); // odd width: padded rows
    writeBmp(image, path);
    // BMP files begin with the two bytes BM, so this checks the format written, not just that some
    // decoder can read the file back.
    EXPECT_TRUE(fileBytes(path).startsWith("BM"));
    const QImage back(path);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
}

TEST(SavePictureFile, FailedWriteKeepsTheOldFileAndSaysWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.bmp"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    // The writer refuses a null picture after the file is open.
    EXPECT_THROW(writeBmp(QImage(), path), SavePictureError);
    // The failed write leaves the earlier contents byte for byte, and the listing below shows no
    // leftover file beside it.
    EXPECT_EQ(fileBytes(path), "old contents");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"shot.bmp"});

    try {
        // The directory named missing does not exist, so opening fails, and the message must give
        // both the path and the system's reason.
        writeBmp(patternImage(4, 4), dir.filePath(QStringLiteral("missing/shot.bmp")));
        FAIL() << "no error";
    } catch (const SavePictureError& e) {
        const QString what = QString::fromStdString(e.what());
        EXPECT_TRUE(what.contains(QStringLiteral("missing/shot.bmp"))) << e.what();
        EXPECT_TRUE(what.contains(QStringLiteral("No such file or directory"))) << e.what();
    }
}

// Answers the save dialog and the replace question from a script.
class ScriptedUi : public SavePictureUi {
public:
    // Each chooseFile call takes the next entry; std::nullopt answers as a cancelled dialog.
    std::deque<std::optional<QString>> files;
    std::deque<bool> replies;
    // Names passed to chooseFile and paths passed to confirmReplace, in call order, so tests can
    // check what was proposed and what was asked.
    QStringList proposed;
    QStringList asked;

    std::optional<QString> chooseFile(const QString& name) override {
        proposed << name;
        // Running out of scripted answers fails the test but still returns a cancel, so saveShot
        // ends instead of looping.
        if (files.empty()) {
            ADD_FAILURE() << "dialog opened once too often";
            return std::nullopt;
        }
        auto f = files.front();
        files.pop_front();
        return f;
    }
    bool confirmReplace(const QString& path) override {
        asked << path;
        if (replies.empty()) {
            ADD_FAILURE() << "asked once too often";
            return false;
        }
        const bool r = replies.front();
        replies.pop_front();
        return r;
    }
};

class SaveShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        ASSERT_TRUE(dir_.isValid());
    }
    QString at(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    void writeOld(const char* name) {
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }

    QTemporaryDir dir_;
    const QImage shot_ = patternImage(40, 30);
    // A fixed moment makes the proposed name predictable.
    const QDateTime now_{QDate(2026, 1, 15), QTime(14, 5, 30)};
};

TEST_F(SaveShotTest, AcceptingTheProposedNameWritesIt) {
    ScriptedUi ui;
    ui.files = {at("guishot_01-15-2026-140530.bmp")};
    EXPECT_EQ(saveShot(shot_, now_, ui), at("guishot_01-15-2026-140530.bmp"));
    EXPECT_EQ(ui.proposed, QStringList{"guishot_01-15-2026-140530.bmp"});
    EXPECT_EQ(QImage(at("guishot_01-15-2026-140530.bmp")).convertToFormat(QImage::Format_RGB32),
              shot_);
    // The chosen file did not exist, so no replace question was asked.
    EXPECT_TRUE(ui.asked.isEmpty());
}

TEST_F(SaveShotTest, CancelWritesNothing) {
    ScriptedUi ui;
    ui.files = {std::nullopt};
    EXPECT_EQ(saveShot(shot_, now_, ui), std::nullopt);
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(SaveShotTest, AsksBeforeReplacingAlsoWhenOnlyTheAppendedNameExists) {
    writeOld("shot.bmp");
    ScriptedUi ui;
    // Typed "shot": shot.bmp exists. Declined, back to the dialog; then
    // accepted.
    ui.files = {at("shot"), at("shot")};
    ui.replies = {false, true};
    EXPECT_EQ(saveShot(shot_, now_, ui), at("shot.bmp"));
    // Both questions name shot.bmp, the path after the extension is appended, though only shot was
    // typed.
    EXPECT_EQ(ui.asked, (QStringList{at("shot.bmp"), at("shot.bmp")}));
    // After a declined replace, the dialog reopens proposing the name chosen last time rather than
    // the timestamped one.
    EXPECT_EQ(ui.proposed.value(1), at("shot"));
    EXPECT_EQ(QImage(at("shot.bmp")).convertToFormat(QImage::Format_RGB32), shot_);
}

TEST_F(SaveShotTest, DecliningThenCancellingKeepsTheOldFile) {
    // One question is answered no, then the reopened dialog is cancelled; the old bytes must
    // survive both.
    writeOld("shot.BMP");
    ScriptedUi ui;
    ui.files = {at("shot.BMP"), std::nullopt};
    ui.replies = {false};
    EXPECT_EQ(saveShot(shot_, now_, ui), std::nullopt);
    EXPECT_EQ(fileBytes(at("shot.BMP")), "old");
}

TEST(SavePictureDialog, NonNativeBitmapFilterProposedNameNoOverwriteQuestion) {
    app();
    QTemporaryDir dir;
    QWidget parent;
    DialogSavePictureUi ui(&parent);
    QStringList filters;
    QFileDialog::Options options;
    QString shownName;
    // The handler is registered before chooseFile opens the dialog; it records the dialog's
    // settings and the name shown, then types a full path and presses Return to accept.
    whenModal<QFileDialog>([&](QFileDialog* d) {
        filters = d->nameFilters();
        options = d->options();
        // The edit is found by its object name in Qt's widget-based dialog, the kind that the
        // DontUseNativeDialog check below requires.
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        shownName = edit->text();
        edit->setText(dir.filePath(QStringLiteral("typed")));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(ui.chooseFile(QStringLiteral("guishot_01-15-2026-140530.bmp")),
              dir.filePath(QStringLiteral("typed")));
    EXPECT_EQ(filters, QStringList{"Bitmap File(*.bmp)"});
    EXPECT_TRUE(options.testFlag(QFileDialog::DontUseNativeDialog));
    // Qt's own overwrite question stays off; replacing is asked through confirmReplace instead,
    // after .bmp has been appended.
    EXPECT_TRUE(options.testFlag(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(shownName, "guishot_01-15-2026-140530.bmp");

    // Rejecting the dialog gives std::nullopt, the cancel after which saveShot writes nothing.
    whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(ui.chooseFile(QStringLiteral("x.bmp")), std::nullopt);
}

TEST(SavePictureDialog, ReplaceQuestionDefaultsToNo) {
    app();
    QWidget parent;
    DialogSavePictureUi ui(&parent);
    QString text;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        // Return activates the default button, so the false expected below shows that No is the
        // default.
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(ui.confirmReplace(QStringLiteral("/tmp/shot.bmp")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("shot.bmp already exists."))) << text.toStdString();
    whenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(ui.confirmReplace(QStringLiteral("/tmp/shot.bmp")));
}

// Real screen reading, under Xvfb (korvane_add_xvfb_test).
class SavePictureXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        KORVANE_NEED_X_SERVER();
    }
};

// Paints patternImage sized to the client area, so any captured client region can be compared with
// a freshly made pattern of the same size.
class PatternWindow : public QWidget {
public:
    PatternWindow() { setWindowTitle(QStringLiteral("pattern")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, patternImage(width(), height()));
    }
};

TEST_F(SavePictureXvfb, SavedScreenshotHoldsTheActiveWindowsPixels) {
    PatternWindow window;
    window.setGeometry(40, 30, 321, 203);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(100);
    QTemporaryDir dir;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->text().startsWith(QStringLiteral("guishot_")));
        edit->setText(dir.filePath(QStringLiteral("shot")));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // The click comes from a menu that has just closed over the window; no
    // event runs between its closing and the handler.
    QMenu menu;
    menu.addAction(QStringLiteral("&Save as Bitmap"));
    menu.addAction(QStringLiteral("&Enable Magnifier"));
    menu.popup(window.mapToGlobal(QPoint(60, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::qWait(100);
    menu.hide();
    // The saved picture must hold the window's own pixels, not the menu that covered part of the
    // client area moments before.
    savePicture(&window);
    const QImage saved(dir.filePath(QStringLiteral("shot.bmp")));
    ASSERT_FALSE(saved.isNull());
    // The file covers the whole frame, decorations included, while only its client part is
    // compared with the pattern.
    EXPECT_EQ(saved.size(), window.frameGeometry().size());
    // This is the offset of the client area's top-left corner from the frame's, used to cut the
    // client part out of the saved frame.
    const QPoint client = window.geometry().topLeft() - window.frameGeometry().topLeft();
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32).copy(QRect(client, window.size())),
              patternImage(window.width(), window.height()));
}

TEST_F(SavePictureXvfb, WindowPartlyOffTheScreenComesOutBlackThere) {
    PatternWindow window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    // Placed 50 pixels left of the screen edge, so columns 0 to 49 of the window lie off the
    // screen.
    window.setGeometry(-50, 20, 200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    const QImage shot = CaptureForegroundWindow(&window);
    ASSERT_EQ(shot.size(), QSize(200, 100));
    // Pixel (10, 10) sits at screen x = -40 and reads black; pixel (120, 50) sits at screen x =
    // 70, visible, and matches the pattern.
    EXPECT_EQ(shot.pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(120, 50), patternImage(200, 100).pixel(120, 50));
}

} // namespace
