// The note and bookmark icons: 12 x 12 points drawn at twice the pixels, each its own picture.

#include "QVAppKit/editors/editor/attachments/QXMarkerIcons.h"

#include <gtest/gtest.h>

TEST(QXMarkerIcons, EachIconIsTwelvePointsAtTwiceThePixelsAndTheTwoDiffer)
{
    const QImage note = QXMarkerIcons::annotationIcon();
    const QImage bookmark = QXMarkerIcons::bookmarkIcon();
    for (const QImage& icon : { note, bookmark }) {
        EXPECT_EQ(icon.size(), QSize(24, 24));
        EXPECT_EQ(icon.deviceIndependentSize(), QSizeF(12, 12));
        EXPECT_GT(qAlpha(icon.pixel(12, 10)), 200) << "the middle is painted";
        EXPECT_EQ(qAlpha(icon.pixel(0, 23)), 0) << "a corner stays clear";
    }
    // The note is yellow, the ribbon red.
    const QColor noteMiddle = note.pixelColor(12, 6);
    const QColor ribbonMiddle = bookmark.pixelColor(12, 6);
    EXPECT_GT(noteMiddle.green(), 150);
    EXPECT_LT(ribbonMiddle.green(), 100);
    EXPECT_GT(ribbonMiddle.red(), 150);
}
