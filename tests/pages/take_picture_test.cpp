// "&Copy Picture" (and Ctrl+C) and "Save &Picture As..." on the assembled
// main window: what reaches the clipboard and the file is the stored picture.
#include "Modal.h"
#include "PageFixture.h"
#include "forms/MainWindow.h"
#include "forms/PictureActions.h"
#include "ui/ClickPanel.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::PageFixture;
using korvane::test::whenModal;

namespace {

test::CatalogueSpec catalogueWithADamagedPicture() {
    test::CatalogueSpec recipe = test::demoCatalogue();
    recipe.pictureSize = QSize(64, 48);
    recipe.noisyPictures = true;
    for (test::ModelRow& row : recipe.mediatekModels) {
        if (row.model == QLatin1String("MATE 99"))
            row.tp = test::kDamaged;
    }
    return recipe;
}

class TakePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        actions = new forms::PictureActions(*f.form);
        actions->connect();
        QTest::mouseClick(f.form->mediatekTab, Qt::LeftButton);
        show("P9");
    }

    void show(const char* model) {
        f.chooseMediatekBrand("HUAWEI");
        f.clickModel(f.mediatek.modelList, QString::fromUtf8(model));
        f.settle();
        activate();
    }
    // The keys are the main window's. (Offscreen, the brand box's closed
    // list stays the active window.)
    void activate() {
        QApplication::setActiveWindow(f.form.get());
        ASSERT_EQ(QApplication::activeWindow(), f.form.get());
    }
    // A key as the platform delivers it to the main window.
    void ctrlC() { QTest::keyClick(f.form->windowHandle(), Qt::Key_C, Qt::ControlModifier); }

    // The stored bytes of a Mediatek model's picture field.
    QByteArray stored(const char* model, const char* field) {
        const auto table = f.tables.table(QString(), QStringLiteral("dev_pin"));
        const int modelField = table->fieldIndex(QStringLiteral("Model"));
        const int pictureField = table->fieldIndex(QString::fromUtf8(field));
        for (qint64 r = 0; r < table->rowCount(); ++r) {
            const db::Record& row = table->row(r);
            if (std::get<QString>(row[modelField]) == QLatin1String(model))
                return table->readBlob(std::get<db::BlobRef>(row[pictureField]));
        }
        return {};
    }

    // Opens the picture menu as a right click does; it stays open.
    QMenu* openMenu() {
        ui::PictureViewer* viewer = f.mediatek.viewer;
        const QPoint at = viewer->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewer->mapToGlobal(at));
        QCoreApplication::sendEvent(viewer, &event);
        return f.form->viewerMenu;
    }
    // Chooses `item` in the open menu.
    void choose(QAction* item) {
        QMenu* menu = f.form->viewerMenu;
        EXPECT_TRUE(menu->isVisible());
        menu->hide();
        item->trigger();
    }

    QImage clipboardImage() const {
        return QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    }

    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Answers the save dialog with `name` in the temporary folder, after
    // checking the name it proposed.
    void answerSaveDialog(const QString& proposed, const QString& name) {
        whenModal<QFileDialog>([=, this](QFileDialog* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), proposed);
            edit->setText(dir.filePath(name));
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }

    PageFixture f{catalogueWithADamagedPicture()};
    forms::PictureActions* actions = nullptr;
    QTemporaryDir dir;
};

TEST_F(TakePictureTest, CopyPictureAndCtrlCPutTheStoredPictureOnTheClipboard) {
    openMenu();
    ASSERT_TRUE(f.form->copyPictureItem->isEnabled());
    choose(f.form->copyPictureItem);
    const QImage p9 = QImage::fromData(stored("P9", "Pic")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(p9.size(), QSize(64, 48));
    EXPECT_EQ(clipboardImage(), p9); // the full decoded size, not the page's

    show("Y6");
    ctrlC();
    EXPECT_EQ(clipboardImage(),
              QImage::fromData(stored("Y6", "Pic")).convertToFormat(QImage::Format_RGB32));
}

TEST_F(TakePictureTest, SavePictureAsWritesTheStoredBytesUnderAProposedName) {
    openMenu();
    ASSERT_TRUE(f.form->savePictureAsItem->isEnabled());
    answerSaveDialog(QStringLiteral("HUAWEI P9 TP.png"), QStringLiteral("HUAWEI P9 TP.png"));
    choose(f.form->savePictureAsItem);
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("HUAWEI P9 TP.png"))), stored("P9", "Pic"));

    // The ISP picture, under a typed name without extension.
    QTest::mouseClick(f.mediatek.ispRadio, Qt::LeftButton);
    f.settle();
    activate();
    openMenu();
    answerSaveDialog(QStringLiteral("HUAWEI P9 ISP.png"), QStringLiteral("p9 isp"));
    choose(f.form->savePictureAsItem);
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("p9 isp.png"))), stored("P9", "ISP"));
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join(u'\n').toStdString();
}

TEST_F(TakePictureTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
    const QString path = dir.filePath(QStringLiteral("board.png"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // No: back to the dialog, which is then cancelled.
    whenModal<QFileDialog>([this](QFileDialog* dialog) {
        whenModal<QMessageBox>([](QMessageBox* box) {
            whenModal<QFileDialog>([](QFileDialog* again) { again->reject(); });
            box->button(QMessageBox::No)->click();
        });
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        edit->setText(dir.filePath(QStringLiteral("board.png")));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    openMenu();
    choose(f.form->savePictureAsItem);
    EXPECT_EQ(fileBytes(path), QByteArray("old"));

    whenModal<QFileDialog>([this](QFileDialog* dialog) {
        whenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        edit->setText(dir.filePath(QStringLiteral("board")));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    openMenu();
    choose(f.form->savePictureAsItem);
    EXPECT_EQ(fileBytes(path), stored("P9", "Pic"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"board.png"});
}

TEST_F(TakePictureTest, ADamagedPictureDisablesBothItemsAndCtrlC) {
    show("P9");
    f.errors.clear();
    show("MATE 99");
    EXPECT_EQ(f.errors.size(), 1); // its error box, once
    // The viewer still shows P9, which is not MATE 99's picture.
    openMenu();
    EXPECT_FALSE(f.form->copyPictureItem->isEnabled());
    EXPECT_FALSE(f.form->savePictureAsItem->isEnabled());
    f.form->viewerMenu->hide();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    ctrlC();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    // The next good picture brings them back.
    show("Y6");
    openMenu();
    EXPECT_TRUE(f.form->copyPictureItem->isEnabled());
    EXPECT_TRUE(f.form->savePictureAsItem->isEnabled());
    f.form->viewerMenu->hide();
    ctrlC();
    EXPECT_EQ(clipboardImage(),
              QImage::fromData(stored("Y6", "Pic")).convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
