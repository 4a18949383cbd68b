// The controls find every picture of the layout set the program is built
// with: a renamed or re-encoded set must not leave the window without them.

#include "KorvaneResources.h"
#include "ui/PictureBox.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(LayoutPictures, EveryPictureOfTheSetReachesTheControls) {
    for (const QString& name : korvane::resources::layoutPictureNames()) {
        SCOPED_TRACE(qPrintable(name));
        const QImage viaControls = korvane::ui::layoutPicture(name);
        ASSERT_FALSE(viaControls.isNull());
        EXPECT_EQ(viaControls, QImage(korvane::resources::layoutPicture(name)));
    }
}

TEST(LayoutPictures, AnUnknownNameIsNoPicture) {
    EXPECT_TRUE(korvane::ui::layoutPicture(QStringLiteral("no-such-picture")).isNull());
}
