// DB text, DB image, radio buttons and click panels.

#include "UiFixtures.h"
#include "ui/ClickPanel.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/RadioButton.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Encodes a 6 by 4 picture filled with one colour in the given format; the check fails the test if
// Qt cannot write that format.
QByteArray encoded(const char* format, QColor color = Qt::red) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// A 1 x 1 GIF (Qt reads GIF but does not write it).
QByteArray tinyGif() {
    static const unsigned char bytes[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST(DbImageDecode, KindFromLeadingBytes) {
    uitest::app();
    const QByteArray png = encoded("PNG");
    const QByteArray jpeg = encoded("JPEG");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool decodes;
    };
    // Leading bytes choose the decoder, so the failing cases cover no known marker, a marker that
    // disagrees with the data behind it, a header cut short, a bare marker, and a BMP header
    // declaring huge dimensions; each must give a null image.
    const Case cases[] = {
        {"bmp", encoded("BMP"), true},
        {"png", png, true},
        {"jpeg", jpeg, true},
        {"gif", tinyGif(), true},
        {"empty", QByteArray(), false},
        {"unknown kind", QByteArray("TIFF....") + png.mid(8), false},
        {"png marker on jpeg bytes", QByteArray("\x89PNG", 4) + jpeg.mid(4), false},
        {"truncated png header", png.left(20), false},
        {"bmp marker only", QByteArray("BM"), false},
        {"huge bmp dimensions",
         QByteArray("BM") + QByteArray(12, '\0') +
             QByteArray::fromHex("28000000ffffff7fffffff7f01001800"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = ui::DbImage::decode(c.bytes);
        EXPECT_EQ(!image.isNull(), c.decodes);
    }
    // A successful decode keeps the pixels: the PNG's first pixel is the red it was filled with.
    EXPECT_EQ(ui::DbImage::decode(png).pixelColor(0, 0), QColor(Qt::red));
}

// Damaged pictures behind every recognised marker: blank or a picture, never
// a crash (the sanitizers watch the decoders).
TEST(DbImageDecode, DamagedBytesNeverCrash) {
    uitest::app();
    const QByteArray seeds[] = {encoded("BMP"), encoded("PNG"), encoded("JPEG"), tinyGif()};
    // A fixed seed makes the damaged inputs identical on every run, so a crash reproduces.
    quint32 state = 12345;
    auto next = [&state] {
        // This is a linear congruential step modulo 2^32; the shift drops the low bits, which
        // repeat with short periods.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (const QByteArray& seed : seeds) {
        for (int round = 0; round < 150; ++round) {
            // Cuts the seed to a random length from 0 up to its full size.
            QByteArray bytes = seed.left(static_cast<qsizetype>(next() % (seed.size() + 1)));
            const int flips = static_cast<int>(next() % 8);
            // Overwrites up to seven random bytes at index 4 or beyond and keeps the first four,
            // so the same decoder is chosen.
            for (int i = 0; i < flips && bytes.size() > 4; ++i)
                bytes[4 + static_cast<qsizetype>(next() % (bytes.size() - 4))] =
                    static_cast<char>(next());
            // Anything shorter than four bytes gets the seed's first four back, so each round
            // still carries a marker.
            if (bytes.size() < 4)
                bytes = seed.left(4);
            (void)ui::DbImage::decode(bytes);
        }
    }
}

// WithApp comes first so the application exists before any member is built.
class BoundTest : public uitest::WithApp, public ::testing::Test {
protected:
    void SetUp() override {
        // Three brands with keys 10, 20, 30: a green PNG logo, undecodable bytes, and an empty
        // entry that makes the logo null.
        provider.add("dev", uitest::brandTable(
                                {"ASUS", "HUAWEI", "LG"},
                                {encoded("PNG", Qt::green), QByteArray("junk"), QByteArray()}));
        brands = uitest::openTable(provider, "dev", "Num_D");
        source.setDataset(brands.get());
    }
    db::MemoryTableProvider provider;
    std::unique_ptr<db::Table> brands;
    db::DataSource source;
};

TEST_F(BoundTest, DbTextShowsItsFieldOrBlanksCodeText) {
    ui::DbText field;
    field.setDataField("Nom_D");
    field.setDataSource(&source);
    ui::DbText caption; // no field: text written by code
    caption.setDataSource(&source);
    ui::DbText missing;
    missing.setDataField("NoSuchField");
    missing.setDataSource(&source);

    EXPECT_EQ(field.text(), "ASUS");
    EXPECT_EQ(missing.text(), "");
    caption.setText(" P9");
    brands->moveTo(1);
    // Moving the dataset updates the bound text without any call on the control.
    EXPECT_EQ(field.text(), "HUAWEI");
    EXPECT_EQ(caption.text(), ""); // record moved: blank
    caption.setText(" P9");
    brands->close();
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(caption.text(), ""); // state changed: blank
    brands->open();
    EXPECT_EQ(field.text(), "ASUS");

    // Rebinding to another source blanks the code text too; rebinding to the
    // same source changes nothing.
    caption.setText(" P9");
    caption.setDataSource(&source);
    EXPECT_EQ(caption.text(), " P9");
    db::DataSource other(brands.get());
    caption.setDataSource(&other);
    // A different source object counts as rebinding even though it sits over the same dataset.
    EXPECT_EQ(caption.text(), "");
}

TEST_F(BoundTest, DbImageShowsTheCurrentRecordsPicture) {
    ui::DbImage logo;
    logo.resize(40, 20);
    logo.setDataField("Logo");
    logo.setDataSource(&source);
    ASSERT_TRUE(logo.hasPicture());
    EXPECT_EQ(logo.image().pixelColor(0, 0), QColor(Qt::green));
    // Stretched over the control.
    const QImage shot = logo.grab().toImage();
    // The 6 by 4 logo is stretched over the 40 by 20 control, so even its bottom-right pixel is
    // green.
    EXPECT_EQ(shot.pixelColor(39, 19), QColor(Qt::green));

    brands->moveTo(1); // undecodable bytes
    EXPECT_FALSE(logo.hasPicture());
    brands->moveTo(2); // null
    EXPECT_FALSE(logo.hasPicture());
    brands->moveTo(0);
    EXPECT_TRUE(logo.hasPicture());
    // Without a data source the control holds no picture.
    logo.setDataSource(nullptr);
    EXPECT_FALSE(logo.hasPicture());

    int clicks = 0;
    QList<Qt::MouseButton> presses;
    QObject::connect(&logo, &ui::DbImage::clicked, [&] { ++clicks; });
    QObject::connect(&logo, &ui::DbImage::mousePressed, [&](Qt::MouseButton b) { presses << b; });
    QTest::mouseClick(&logo, Qt::LeftButton);
    QTest::mouseClick(&logo, Qt::RightButton);
    // Only the left button counts as a click, while mousePressed reports every button pressed.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, (QList<Qt::MouseButton>{Qt::LeftButton, Qt::RightButton}));
}

// Two buttons on a panel: the TP/ISP switch.
class RadioTest : public uitest::WithApp, public ::testing::Test {
protected:
    void SetUp() override {
        panel.resize(200, 60);
        tp.setGeometry(0, 0, 90, 30);
        isp.setGeometry(100, 0, 90, 30);
        // Checked before the connections are made, so this first check logs nothing.
        tp.setChecked(true);
        QObject::connect(&tp, &ui::RadioButton::chosen, [this] { log << "tp"; });
        QObject::connect(&isp, &ui::RadioButton::chosen, [this] { log << "isp"; });
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

public:
    QWidget panel;
    ui::RadioButton tp{"Testpoint", &panel};
    ui::RadioButton isp{"ISP Pinouts", &panel};
    QStringList log;
};

TEST_F(RadioTest, ClickEventOnlyWhenItBecomesChecked) {
    struct Step {
        const char* name;
        std::function<void(RadioTest&)> action;
        QStringList events;
        bool tpChecked;
        bool ispChecked;
    };
    // Steps run in order on the same buttons, so each starts from the state the one before left;
    // only the log is cleared between them.
    const Step steps[] = {
        {"check the checked one", [](RadioTest& t) { t.tp.setChecked(true); }, {}, true, false},
        {"check the other", [](RadioTest& t) { t.isp.setChecked(true); }, {"isp"}, false, true},
        {"user click on the checked one",
         [](RadioTest& t) { QTest::mouseClick(&t.isp, Qt::LeftButton, {}, QPoint(8, 15)); },
         {},
         false,
         true},
        {"user click on the unchecked one",
         [](RadioTest& t) { QTest::mouseClick(&t.tp, Qt::LeftButton, {}, QPoint(8, 15)); },
         {"tp"},
         true,
         false},
        {"uncheck: nothing runs, none left checked",
         [](RadioTest& t) { t.tp.setChecked(false); },
         {},
         false,
         false},
        {"check again after uncheck",
         [](RadioTest& t) { t.tp.setChecked(true); },
         {"tp"},
         true,
         false},
        {"disabled panel: clicks do nothing",
         [](RadioTest& t) {
             t.panel.setEnabled(false);
             // Disabling the panel disables its buttons, so this click neither checks isp nor logs
             // anything.
             QTest::mouseClick(&t.isp, Qt::LeftButton, {}, QPoint(8, 15));
             t.panel.setEnabled(true);
         },
         {},
         true,
         false},
        {"disabled panel: code still checks",
         [](RadioTest& t) {
             t.panel.setEnabled(false);
             // Checking from code works on a disabled panel and still emits chosen.
             t.isp.setChecked(true);
             t.panel.setEnabled(true);
         },
         {"isp"},
         false,
         true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        log.clear();
        s.action(*this);
        EXPECT_EQ(log, s.events);
        EXPECT_EQ(tp.isChecked(), s.tpChecked);
        EXPECT_EQ(isp.isChecked(), s.ispChecked);
    }
}

TEST_F(RadioTest, TextColourHoldsOnADisabledPanel) {
    tp.setTextColor(QColor(0x80, 0x80, 0x80));
    panel.setEnabled(false);
    // The colour set by setTextColor is kept for the disabled state instead of the usual greyed
    // text.
    EXPECT_EQ(tp.palette().color(QPalette::Disabled, QPalette::WindowText),
              QColor(0x80, 0x80, 0x80));
    panel.setEnabled(true);
}

TEST(ClickPanelTest, ClickIsPressAndReleaseInside) {
    uitest::app();
    ui::ClickPanel tab("Mediatek");
    tab.resize(88, 33);
    tab.setTextColor(QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(tab.textColor(), QColor(0xC0, 0xC0, 0xC0));
    int clicks = 0;
    QObject::connect(&tab, &ui::ClickPanel::clicked, [&] { ++clicks; });
    QTest::mouseClick(&tab, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    QTest::mousePress(&tab, Qt::LeftButton, {}, QPoint(5, 5));
    // Released at x = 200, outside the 88-pixel-wide panel, so this press and release make no
    // click.
    QTest::mouseRelease(&tab, Qt::LeftButton, {}, QPoint(200, 5)); // released outside
    EXPECT_EQ(clicks, 1);
    // A right-button click does not count either.
    QTest::mouseClick(&tab, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
}

} // namespace
