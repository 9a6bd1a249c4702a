// The image size sheet: the sizes it starts from, proportional editing at the natural ratio, the way back
// to the natural size, and OK and Cancel through its buttons on a window.

#include "QuorvelApp/editors/imageviewer/QXImageSizeController.h"

#include "QVAppKit/editors/styles/editor/QVMeasurementSpinBox.h"

#include "platform/text/FileWrapper.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttachmentCell.h"
#include "platform/ui/panels/Sheet.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the image size sheet on a short text holding one picture whose stored size differs from
// its displayed size. The helpers build that text, initWithImageAtLocation reads both sizes from
// it, and the tests then change a side through the setters, the buttons or typed keys and compare
// values and fields. Most cases use 400 by 300 shown at 200 by 150, a ratio of 4 to 3. A sheet has
// to be initialised before its sizes mean anything, and only the last test attaches it to a
// window.
QByteArray pngOfSize(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before save() is given it; the PNG bytes then land in
    // the array returned below.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// "ab", then a picture of the natural size shown at the displayed size, then "c".
qv::Ref<qv::MutableAttributedString> textWithPicture(const QSize& natural, const QSize& displayed)
{
    // The two sizes travel separately: the natural one only inside the encoded file, the displayed
    // one only as the size of the cell's image.
    auto attachment = qv::TextAttachment::create(qv::FileWrapper::createRegularFile(pngOfSize(natural), QStringLiteral("harbour.png")));
    QImage shown(displayed, QImage::Format_RGB32);
    shown.fill(Qt::darkGreen);
    attachment->setAttachmentCell(qv::TextAttachmentCell::createImageCell(shown));
    qv::Ref<qv::MutableAttributedString> text = qv::MutableAttributedString::create(QStringLiteral("ab"));
    // The attachment takes one character, so it sits at index 2 and the whole text is four
    // characters long.
    text->appendAttributedString(*qv::TextAttachment::attributedStringWithAttachment(attachment));
    text->appendAttributedString(*qv::MutableAttributedString::create(QStringLiteral("c")));
    return text;
}

} // namespace

TEST(QXImageSizeController, StartsFromTheDisplayedSizeAndKnowsTheNaturalOne)
{
    QXImageSizeController sheet;
    // The text is a temporary that the test lets go after this call, so the getters below must
    // work from what the sheet took or kept during it.
    ASSERT_TRUE(sheet.initWithImageAtLocation(2, *textWithPicture(QSize(400, 300), QSize(200, 150))));
    EXPECT_EQ(sheet.imageLocation(), 2);
    EXPECT_EQ(sheet.startingSize(), QSizeF(200, 150));
    EXPECT_EQ(sheet.originalSize(), QSizeF(400, 300));
    EXPECT_DOUBLE_EQ(sheet.imageWidth(), 200);
    EXPECT_DOUBLE_EQ(sheet.widthField()->value(), 200);
    EXPECT_TRUE(sheet.constrainProportions());
    EXPECT_FALSE(sheet.isOriginalSize());

    QXImageSizeController none;
    // Index 0 is the letter "a" and index 9 lies past the end of the four characters; both are
    // refused with false, and the sizes stay at zero.
    EXPECT_FALSE(none.initWithImageAtLocation(0, *textWithPicture(QSize(400, 300), QSize(200, 150)))) << "no picture at that character";
    EXPECT_FALSE(none.initWithImageAtLocation(9, *textWithPicture(QSize(400, 300), QSize(200, 150))));
    EXPECT_EQ(none.startingSize(), QSizeF(0, 0));
    EXPECT_DOUBLE_EQ(none.imageWidth(), 0);
}

TEST(QXImageSizeController, KeepsTheNaturalProportionsRoundingTheDerivedSideUp)
{
    struct Case {
        bool constrain;
        bool typeWidth;
        double typed;
        double width, height;
    };
    // The other side follows the natural 4 to 3: 101 * 300 / 400 = 75.75 and 100.4 * 300 / 400 =
    // 75.3 both go up to 76, while a height of 30 gives a width of exactly 40. In the rows without
    // proportions the untouched side keeps its displayed 200 or 150.
    const Case cases[] = {
        { true, true, 101, 101, 76 }, // 75.75 rounded up
        { true, true, 100, 100, 75 },
        { true, true, 100.4, 100.4, 76 }, // the typed side is kept as typed
        { true, false, 30, 40, 30 },
        { true, true, 400, 400, 300 },
        { false, false, 90, 200, 90 }, // without proportions only the typed side changes
        { false, true, 55, 55, 150 },
    };
    for (const Case& c : cases) {
        QXImageSizeController sheet;
        ASSERT_TRUE(sheet.initWithImageAtLocation(2, *textWithPicture(QSize(400, 300), QSize(200, 150))));
        // Set before the side is typed, because the other side is derived when a side is set.
        sheet.setConstrainProportions(c.constrain);
        if (c.typeWidth)
            sheet.setImageWidth(c.typed);
        else
            sheet.setImageHeight(c.typed);
        EXPECT_DOUBLE_EQ(sheet.imageWidth(), c.width) << c.typed;
        EXPECT_DOUBLE_EQ(sheet.imageHeight(), c.height) << c.typed;
        EXPECT_DOUBLE_EQ(sheet.heightField()->value(), c.height) << "the field shows the derived side";
        // Both sides have to match the natural size, which among these rows happens only for 400
        // by 300.
        EXPECT_EQ(sheet.isOriginalSize(), c.width == 400 && c.height == 300);
    }
}

TEST(QXImageSizeController, OriginalSizeGoesBackToTheNaturalSizeAndAZeroSizeDerivesNothing)
{
    QXImageSizeController sheet;
    ASSERT_TRUE(sheet.initWithImageAtLocation(2, *textWithPicture(QSize(400, 300), QSize(200, 150))));
    ASSERT_TRUE(sheet.originalSizeButton()->isEnabled());
    QTest::mouseClick(sheet.originalSizeButton(), Qt::LeftButton);
    EXPECT_EQ(QSizeF(sheet.imageWidth(), sheet.imageHeight()), QSizeF(400, 300));
    // The button moves the starting size as well, not just the current width and height.
    EXPECT_EQ(sheet.startingSize(), QSizeF(400, 300));
    EXPECT_DOUBLE_EQ(sheet.widthField()->value(), 400);
    EXPECT_DOUBLE_EQ(sheet.heightField()->value(), 300);
    EXPECT_FALSE(sheet.originalSizeButton()->isEnabled()) << "already the natural size";

    // Data that is no picture: nothing to keep proportional to, and no size from nothing.
    auto attachment = qv::TextAttachment::create(qv::FileWrapper::createRegularFile("not a picture", QStringLiteral("x.png")));
    // The cell still gives a displayed size of 80 by 60, so the sheet can start although the
    // file's bytes hold no picture.
    QImage shown(80, 60, QImage::Format_RGB32);
    shown.fill(Qt::gray);
    attachment->setAttachmentCell(qv::TextAttachmentCell::createImageCell(shown));
    QXImageSizeController broken;
    ASSERT_TRUE(broken.initWithImageAtLocation(0, *qv::TextAttachment::attributedStringWithAttachment(attachment)));
    // With no natural size there is no ratio to apply, so the height stays at 60 and is not
    // derived from zero.
    broken.setImageWidth(120);
    EXPECT_DOUBLE_EQ(broken.imageWidth(), 120);
    EXPECT_DOUBLE_EQ(broken.imageHeight(), 60);
    EXPECT_FALSE(broken.originalSizeButton()->isEnabled());
}

TEST(QXImageSizeController, TypingAWidthAndPressingOKEndsTheSheetWithTheSize)
{
    QWidget window;
    window.resize(500, 400);
    window.show();
    // The sheet is attached to this window, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const bool accept : { true, false }) {
        auto* sheet = new QXImageSizeController;
        ASSERT_TRUE(sheet->initWithImageAtLocation(2, *textWithPicture(QSize(400, 300), QSize(200, 150))));
        // Neither result code is -1, so a handler that never ran can't pass for OK (1) or Cancel
        // (0).
        int code = -1;
        // The call returns while the sheet is still open; the handler stores the code later,
        // through a reference to the local above.
        sheet->beginSheetForWindow(&window, [&](int returnCode) { code = returnCode; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(&window) == sheet; }, 2000));
        QLineEdit* width = sheet->widthField()->findChild<QLineEdit*>();
        ASSERT_TRUE(width);
        // The field starts with 200 in it; selecting everything makes the typed digits replace
        // that value instead of joining it.
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("101"));
        // No Return or Tab comes first, so pressing OK must itself take over the text in the
        // field. The code is compared straight after the click, so the handler has to run within
        // it.
        QTest::mouseClick(accept ? sheet->okButton() : sheet->cancelButton(), Qt::LeftButton);
        EXPECT_EQ(code, accept ? 1 : 0);
        if (accept) {
            EXPECT_DOUBLE_EQ(sheet->imageWidth(), 101) << "the value still being typed counts";
            EXPECT_DOUBLE_EQ(sheet->imageHeight(), 76);
        }
        // The test owns the sheet and deletes it only after its values have been read, so ending a
        // sheet must not delete it.
        delete sheet;
    }
}
