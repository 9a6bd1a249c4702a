// The image-and-text cell's geometry, the image cell's placeholder, the wrapping text field's height and
// the number formatter that never refuses.

#include "QVAppKit/views/outline/ImageAndTextCell.h"
#include "QVAppKit/views/outline/QVImageCell.h"
#include "QVAppKit/views/outline/QXMultilineTextField.h"
#include "QVAppKit/views/outline/QXPopoverNumberFormatter.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace {

TEST(ImageAndTextCell, ATwentyPointRowCentresItsImageAndOneLineOfText)
{
    ImageAndTextCell cell;
    const QRectF frame(10, 40, 200, 20);
    // The image takes a slot of 22 at the left and is inset by 3: 10 + 3 = 13. It is 16 high, so 2
    // points remain above it. The text starts at 10 + 22 + 3 = 35 and loses the slot and 3 on
    // either side: 200 - 22 - 6 = 172.
    const ImageAndTextCell::Frames frames = cell.textFrameForCellFrame(frame, true, false);
    EXPECT_EQ(frames.image, QRectF(13, 42, 16, 16));
    EXPECT_EQ(frames.text, QRectF(35, 43, 172, 17));
    EXPECT_EQ(cell.editingFrameForCellFrame(frame, true).height(), 14) << "the field editor of a 20-point row";
    cell.setUndoCenteringHack(false);
    // With the correction off, the editor is as high as the text frame, 17.
    EXPECT_EQ(cell.editingFrameForCellFrame(frame, true).height(), 17);

    // Without an image no slot is set aside, so the text keeps 200 - 6 = 194.
    const ImageAndTextCell::Frames plain = cell.textFrameForCellFrame(frame, false, false);
    EXPECT_TRUE(plain.image.isEmpty());
    EXPECT_EQ(plain.text, QRectF(13, 43, 194, 17));
}

TEST(ImageAndTextCell, ImagePlacementByAlignmentAndFlippedness)
{
    struct Case {
        ImageAndTextCell::ImageAlignment alignment;
        bool flipped;
        double height;
        double imageY;
    };
    // The image is 16 high, so in 30 points it starts at (30 - 16) / 2 = 7. In a flipped view y
    // names its other edge, 16 further on: 7 + 16 = 23 when centred and 0 + 16 at the top.
    const Case cases[] = {
        { ImageAndTextCell::ImageAlignment::Centered, false, 30, 7 },
        { ImageAndTextCell::ImageAlignment::Centered, false, 25, 5 }, // ceil(4.5)
        { ImageAndTextCell::ImageAlignment::Centered, true, 30, 23 }, // the image's lower edge
        { ImageAndTextCell::ImageAlignment::Centered, true, 17, 16 }, // ceil(16.5) - 1
        { ImageAndTextCell::ImageAlignment::Top, false, 30, 0 },
        { ImageAndTextCell::ImageAlignment::Top, true, 30, 16 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        ImageAndTextCell cell;
        cell.setImageAlignment(c.alignment);
        EXPECT_EQ(cell.textFrameForCellFrame(QRectF(0, 0, 100, c.height), true, c.flipped).image.y(), c.imageY);
    }
}

TEST(ImageAndTextCell, MarginsInsetTheCellAndTheBoundsGrowBackAroundATitle)
{
    ImageAndTextCell cell;
    // The margin comes off both sides: 8 from the width and 4 from the height, so 30 leaves 26 for
    // the text.
    cell.setMargin(QSizeF(4, 2));
    const QRectF frame(0, 0, 200, 30);
    const ImageAndTextCell::Frames frames = cell.textFrameForCellFrame(frame, true, false);
    EXPECT_EQ(frames.text, QRectF(4 + 22 + 3, 2, 200 - 8 - 22 - 6, 26));
    EXPECT_EQ(cell.boundsForTitleRect(frames.text, true), frame) << "the inverse of the text layout";
    // A title 50 wide needs the text plus 6, twice the margin and the image slot.
    EXPECT_EQ(cell.boundsForTitleRect(QRectF(0, 0, 50, 16), true).width(), 50 + 6 + 8 + 22);
    // x = 10 is in the image slot, from 4 to 26: content, but nothing to edit. x = 100 is over the
    // text and carries both flags, so callers must test bits and not compare for equality. (1, 1)
    // is in the margin and hits nothing.
    EXPECT_EQ(cell.hitTestForPoint(QPointF(10, 15), frame, true), ImageAndTextCell::ContentArea);
    EXPECT_EQ(cell.hitTestForPoint(QPointF(100, 15), frame, true), ImageAndTextCell::ContentArea | ImageAndTextCell::EditableTextArea);
    EXPECT_EQ(cell.hitTestForPoint(QPointF(1, 1), frame, true), ImageAndTextCell::None);
}

TEST(QVImageCell, ShowsItsPlaceholderWhereThereIsNoImage)
{
    QPixmap red(8, 8);
    red.fill(Qt::red);
    QPixmap blue(8, 8);
    blue.fill(Qt::blue);
    QVImageCell cell;
    // Without a placeholder a missing image stays a null icon. Later both an empty QVariant and
    // one that holds a null QIcon must count as missing.
    EXPECT_TRUE(cell.displayedImage(QVariant()).isNull());
    cell.setPlaceholderImage(QIcon(red));
    EXPECT_EQ(cell.displayedImage(QVariant()).pixmap(8, 8).toImage().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(cell.displayedImage(QIcon(blue)).pixmap(8, 8).toImage().pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(cell.displayedImage(QIcon()).pixmap(8, 8).toImage().pixelColor(1, 1), QColor(Qt::red));
}

TEST(QXMultilineTextField, AWrappingFieldGrowsWithItsText)
{
    QXMultilineTextField field;
    field.setPreferredMaxLayoutWidth(120);
    field.setPlainText(QStringLiteral("one"));
    // The height of a single line is the measure for the wrapped text below.
    const QSize one = field.sizeHint();
    EXPECT_EQ(one.width(), 120);
    field.setPlainText(QStringLiteral("a title long enough to wrap over several lines of this narrow field"));
    // Twice the one-line height counts the frame twice; less one frame, it is the most that two
    // lines would need. The long text must go beyond that.
    EXPECT_GT(field.sizeHint().height(), 2 * one.height() - 2 * field.frameWidth());
    field.setWraps(false);
    // The qualified call skips the field's own override, so without wrapping the hint must be
    // exactly the base class's.
    EXPECT_EQ(field.sizeHint(), field.QPlainTextEdit::sizeHint());
}

TEST(QXPopoverNumberFormatter, NeverRefusesWhatIsTyped)
{
    struct Case {
        std::optional<double> minimum;
        std::optional<double> maximum;
        const char* text;
        double value;
    };
    // Text that is no number gives the minimum, else the maximum, else 0. A number outside the
    // range goes to the nearer limit: 25 becomes 10 and -3 becomes 1.
    const Case cases[] = {
        { 1, 10, "5", 5 },
        { 1, 10, "", 1 },
        { 1, 10, "many", 1 },
        { 1, 10, "25", 10 },
        { 1, 10, "-3", 1 },
        { {}, 10, "", 10 },
        { {}, {}, "", 0 },
        { {}, {}, "7.5", 7.5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QXPopoverNumberFormatter formatter;
        // The C locale reads the point in "7.5" as the decimal sign on every machine.
        formatter.setLocale(QLocale::c());
        formatter.setMinimum(c.minimum);
        formatter.setMaximum(c.maximum);
        qv::Value value;
        QString error;
        // Success is expected for bad text too, with no error text set, so a caller can take the
        // value without a refusal to handle.
        EXPECT_TRUE(formatter.getObjectValue(&value, QString::fromUtf8(c.text), &error));
        EXPECT_EQ(value.toDouble(), c.value);
        EXPECT_TRUE(error.isEmpty());
    }
}

} // namespace
