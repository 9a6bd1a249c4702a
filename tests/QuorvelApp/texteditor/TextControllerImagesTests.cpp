// Images in the text editor: inserted files become project image items and images at the insertion point
// (files that are not images add nothing), fitted into three quarters of the text container; resizing by
// the sheet's size or by dragging a handle is one undo step "Set Image Size" that keeps the proportions and
// leaves the picture's data, name, item and original size alone; the context menu offers the size sheet.

#include "TextEditorTestSupport.h"

#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/editors/editor/imagecells/QXImageResizeTracker.h"
#include "QVRDF/RDFConstants.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/menu/MenuItem.h"

#include <QMenu>
#include <QTemporaryDir>

using texteditortest::TextEditorFixture;

namespace {

// Puts pictures into a one-line chapter, resizes them and checks the commands that offer a size.
// SetUp opens the chapter and keeps its text in `original`; a test writes pictures to a temporary
// folder with imageFile, passes their URLs to insertImages and reads the outcome back from the
// text storage through cellAt and sizeAt. A picture takes one character of the text, so the text
// behind it moves along by one index. The tests process pending events after an insertion before
// they look at the result.
class TextImagesTest : public TextEditorFixture {
public:
    void SetUp() override
    {
        TextEditorFixture::SetUp();
        chapter = textFile("chapter.xml", { { "Body Text", "A house by the sea.\n" } });
        editor = &open(*chapter);
        original = editor->textStorage().string();
    }

    // Writes a picture of one colour and returns its file URL. QImage picks the format from the
    // suffix, so `name` must end in one that Qt can write; using a name twice overwrites the
    // earlier file.
    QUrl imageFile(const QString& name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 160));
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path));
        return QUrl::fromLocalFile(path);
    }
    qint64 imageItemCount()
    {
        // A project may have no container for images yet; that counts as zero, so tests can
        // compare the counts before and after an insertion.
        qv::RefPtr<RDFResource> container = ProjectItemTypes::of(*document).defaultContainerForItemType(QVImageClass);
        return container ? container->itemCount() : 0;
    }
    // Gives null when the character has no attachment or its cell is of another kind. The tests
    // look the cell up again after a change instead of keeping the pointer.
    QXResizableTextAttachmentCell* cellAt(qint64 index) const
    {
        auto* attachment = editor->textStorage().attribute(qv::AttachmentAttributeName, index).object<qv::TextAttachment>();
        return attachment ? dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get()) : nullptr;
    }
    // Without a picture the result is a default QSizeF, which is -1 by -1, so a missing picture
    // cannot pass for an expected size.
    QSizeF sizeAt(qint64 index) const { return cellAt(index) ? cellAt(index)->image().deviceIndependentSize() : QSizeF(); }

    qv::RefPtr<RDFResource> chapter;
    QXTextController* editor { nullptr };
    QString original;
    QTemporaryDir files;
};

TEST_F(TextImagesTest, FilesThatHoldImagesBecomeItemsAndImagesAtTheInsertionPoint)
{
    // The suffix promises a picture but the content is plain text, so a check of the name alone
    // would let it in.
    const QString notAnImage = files.filePath("notes.png");
    QFile bad(notAnImage);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    const qint64 itemsBefore = imageItemCount();

    viewOf(*editor).setSelectedRange({ 2, 0 });
    // The bad file stands between two good ones, to show that it neither stops the rest nor leaves
    // a gap: the pictures land at 2 and 3.
    editor->insertImages({ imageFile("small.png", { 100, 80 }), QUrl::fromLocalFile(notAnImage), imageFile("wide.png", { 4000, 3000 }) });
    QApplication::processEvents();

    EXPECT_EQ(imageItemCount(), itemsBefore + 2) << "the file that is no image adds no item";
    ASSERT_EQ(editor->textStorage().length(), original.size() + 2);
    ASSERT_TRUE(cellAt(2));
    ASSERT_TRUE(cellAt(3));
    EXPECT_EQ(sizeAt(2), QSizeF(100, 80)) << "a small image is never enlarged";
    const QSizeF limit = editor->imageFittingLimit();
    const QSizeF wide = sizeAt(3);
    EXPECT_LE(wide.width(), limit.width());
    EXPECT_LE(wide.height(), limit.height());
    // The tolerance leaves room for a fitted size rounded to whole pixels.
    EXPECT_NEAR(wide.width() / wide.height(), 4.0 / 3.0, 0.01) << "fitted with its proportions";
    // The original size is the size after fitting, not the 4000 by 3000 of the file.
    EXPECT_EQ(cellAt(3)->originalImageSize(), wide);
    EXPECT_TRUE(cellAt(3)->canResize());
    EXPECT_FALSE(cellAt(3)->resourceIdentifier().isEmpty());
    auto* attachment = editor->textStorage().attribute(qv::AttachmentAttributeName, 3).object<qv::TextAttachment>();
    EXPECT_EQ(attachment->fileWrapper()->preferredFilename(), "wide.png");
}

TEST_F(TextImagesTest, ResizingIsOneUndoStepThatKeepsThePicture)
{
    viewOf(*editor).setSelectedRange({ 0, 0 });
    editor->insertImages({ imageFile("photo.png", { 200, 100 }) });
    QApplication::processEvents();
    ASSERT_TRUE(cellAt(0));
    const QString resource = cellAt(0)->resourceIdentifier();
    auto* attachment = editor->textStorage().attribute(qv::AttachmentAttributeName, 0).object<qv::TextAttachment>();
    // Taken before the resize, to show that only the displayed size changes and the picture's
    // bytes are not encoded anew.
    const QByteArray data = attachment->fileWrapper()->regularFileContents();

    editor->undoableResizeImageAtLocation(0, { 100, 50 });
    QApplication::processEvents();
    EXPECT_EQ(sizeAt(0), QSizeF(100, 50));
    EXPECT_EQ(undo.undoActionName(), "Set Image Size");
    EXPECT_EQ(cellAt(0)->originalImageSize(), QSizeF(200, 100));
    EXPECT_EQ(cellAt(0)->resourceIdentifier(), resource);
    // Fetched again from the storage, so the check holds even if the resize put a new attachment
    // in place of the old one.
    auto* resized = editor->textStorage().attribute(qv::AttachmentAttributeName, 0).object<qv::TextAttachment>();
    EXPECT_EQ(resized->fileWrapper()->regularFileContents(), data);

    undo.undo();
    QApplication::processEvents();
    EXPECT_EQ(sizeAt(0), QSizeF(200, 100));

    // A character without an image is left alone.
    editor->undoableResizeImageAtLocation(3, { 10, 10 });
    // The picture is still character 0 after the undo, so the chapter's own text starts at 1;
    // index 3 above is the "h" of "house".
    EXPECT_EQ(editor->textStorage().string().mid(1), original);
}

TEST_F(TextImagesTest, ASizeThatCannotBeShownRecordsNoUndoStepAndKeepsThePicture)
{
    viewOf(*editor).setSelectedRange({ 0, 0 });
    editor->insertImages({ imageFile("photo.png", { 200, 100 }) });
    QApplication::processEvents();
    editor->undoableResizeImageAtLocation(0, { 100, 50 });
    QApplication::processEvents();
    ASSERT_EQ(sizeAt(0), QSizeF(100, 50));

    // The first two sizes keep the picture's 2:1 shape, so it is their extent that rules them out;
    // the last has no width.
    for (const QSizeF size : { QSizeF(1e9, 5e8), QSizeF(20000, 10000), QSizeF(0, 50) }) {
        editor->undoableResizeImageAtLocation(0, size);
        QApplication::processEvents();
        EXPECT_EQ(sizeAt(0), QSizeF(100, 50)) << size.width() << " x " << size.height() << ": the picture stays";
        ASSERT_TRUE(cellAt(0));
        EXPECT_FALSE(cellAt(0)->image().isNull());
    }
    // The one undo step is the size that took.
    undo.undo();
    QApplication::processEvents();
    // Had a refused size recorded a step, this single undo would have taken back that one and left
    // the picture at 100 by 50.
    EXPECT_EQ(sizeAt(0), QSizeF(200, 100));
}

TEST_F(TextImagesTest, DraggingACornerKeepsTheProportionsAndLeavesOneUndoStep)
{
    qv::TextView& view = viewOf(*editor);
    view.setSelectedRange({ 0, 0 });
    editor->insertImages({ imageFile("photo.png", { 200, 100 }) });
    QApplication::processEvents();
    QXImageResizeTracker* tracker = QXImageResizeTracker::trackerOfView(view);
    ASSERT_TRUE(tracker) << "the editor's view resizes images";
    // Selects the picture's single character, so that the press below lands on a handle of a
    // selected picture.
    view.setSelectedRange({ 0, 1 });
    QApplication::processEvents();
    const std::optional<QRectF> frame = tracker->cellFrameAtIndex(0);
    ASSERT_TRUE(frame);
    // The handles are placed around the selection rectangle, which the cell derives from its
    // frame, so the press point is computed and not guessed.
    const QRectF handles = cellAt(0)->selectionRectForBounds(*frame);
    const QPointF corner = QXResizableTextAttachmentCell::handleRect(8, handles).center();
    // Mouse events go to the viewport, so the point has to be converted from the view's
    // coordinates.
    const QPoint press = view.viewportPointFromView(corner).toPoint();

    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, press);
    // Built by hand so that the move reports the left button as held, which makes it part of a
    // drag.
    QMouseEvent move(QEvent::MouseMove, press + QPoint(-60, -5), view.viewport()->mapToGlobal(press + QPoint(-60, -5)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    // Checked before the release, so the size must already change during the drag and not just at
    // its end.
    EXPECT_LT(sizeAt(0).width(), 200) << "the image follows the drag";
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, press + QPoint(-60, -5));
    QApplication::processEvents();

    const QSizeF resized = sizeAt(0);
    EXPECT_LT(resized.width(), 200);
    // The pointer moves 60 to the left but only 5 up, so following it freely would give a shape
    // far from 2:1. With the proportions kept, a width of 140 goes with a height of 70.
    EXPECT_EQ(resized.height(), std::round(resized.width() / 2)) << "proportions kept without Shift";
    EXPECT_EQ(undo.undoActionName(), "Set Image Size");
    undo.undo();
    QApplication::processEvents();
    // The drag changed the size before the release too, so a step recorded for each move would
    // show here as a size between the two.
    EXPECT_EQ(sizeAt(0), QSizeF(200, 100)) << "one undo step back to the size before the drag";
}

TEST_F(TextImagesTest, TheContextMenuOfAnImageStartsWithTheSizeSheet)
{
    qv::TextView& view = viewOf(*editor);
    view.setSelectedRange({ 0, 0 });
    editor->insertImages({ imageFile("photo.png", { 120, 90 }) });
    QApplication::processEvents();
    // Index 0 is the picture and index 3 a letter of the text, where the entry must be missing.
    for (qint64 index : { qint64(0), qint64(3) }) {
        // The test owns the menu it gets back and deletes it at the end of each round.
        std::unique_ptr<QMenu> menu(editor->textViewMenu(view, new QMenu, index));
        ASSERT_TRUE(menu);
        const QList<QAction*> actions = menu->actions();
        ASSERT_FALSE(actions.isEmpty());
        // QList::value gives null past the end, so a menu with a single entry counts as not
        // offering the sheet and does not crash the test.
        const bool offered = actions.first()->text() == "Set Image Size..." && actions.value(1) && actions.value(1)->isSeparator();
        EXPECT_EQ(offered, index == 0) << "at " << index;
    }
}

// Format ▸ Set Image Size… needs a picture at the insertion point: in plain text it is off, so it never
// offers a sheet with nothing to size.
TEST_F(TextImagesTest, SetImageSizeIsOnlyOfferedWithAPictureAtTheInsertionPoint)
{
    qv::TextView& view = viewOf(*editor);
    view.setSelectedRange({ 0, 0 });
    editor->insertImages({ imageFile("photo.png", { 120, 90 }) });
    QApplication::processEvents();
    qv::MenuItem item(QStringLiteral("Set Image Size…"), QStringLiteral("setImageSize"), {});
    // The character after the insertion point decides: { 0, 0 } stands before the picture and is
    // offered, while { 1, 0 }, directly behind it, is not.
    const struct {
        qv::Range selection;
        bool offered;
    } cases[] = { { { 0, 0 }, true }, { { 0, 1 }, true }, { { 1, 0 }, false }, { { 3, 2 }, false } };
    for (const auto& c : cases) {
        view.setSelectedRange(c.selection);
        EXPECT_EQ(editor->validateMenuItem(item), c.offered) << c.selection.location << "+" << c.selection.length;
    }
}

} // namespace
