// Comments, bookmarks and images through the real project window, as a writer uses them: Format ▸ Add
// Comment opens the popover, where the comment is written; Format ▸ Add Bookmark; both deleted (the
// popover's Delete, the Delete key on the bookmark) and brought back with Edit ▸ Undo; Format ▸ Insert
// Image… through its panel, the image resized by a handle and the resize undone and done again; File ▸
// Save, the window closed and the project opened again: the comment with its text, the bookmark and the
// image at its size are all back.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/textfile/QXStyledTextObject.h"

#include "QVAppKit/editor/commentpopover/QXCommentController.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QPushButton>

namespace {

using TextMarkersAndImagesWindow = windowtest::TextEditorWindowFixture;

TEST_F(TextMarkersAndImagesWindow, CommentBookmarkAndImageMadeDeletedUndoneSavedAndOpenedAgain)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QXTextController* editor = editorOf(window);
    ASSERT_TRUE(editor);
    const QString paragraph = "The pier was empty at dawn.";
    QTest::keyClicks(view, paragraph);
    QCoreApplication::processEvents();
    qv::TextStorage& text = *view->textStorage();
    qv::Ref<QXStyledTextObject> textObject(*editor->styledTextObject());

    // Format ▸ Add Comment over "pier"; the popover opens and the comment is written in it.
    view->setSelectedRange({ 4, 4 });
    chooseMenuItem(window, "addNote");
    ASSERT_TRUE(editor->comments().commentController()) << "the popover is open";
    QTest::keyClicks(editor->comments().commentController()->textView(), "Which pier?");
    QXTextMarker* comment = text.attribute(QXTextMarkerAttributeName, 5).object<QXTextMarker>();
    ASSERT_TRUE(comment);
    const QString commentID = comment->identifier();
    EXPECT_EQ(comment->representedObject().toString(), "Which pier?");

    // Format ▸ Add Bookmark before "empty".
    editor->comments().closeCommentPopover();
    view->setFocus();
    const qint64 bookmarkAt = paragraph.indexOf("empty");
    view->setSelectedRange({ bookmarkAt, 0 });
    chooseMenuItem(window, "addBookmark");
    QXTextMarker* bookmark = text.attribute(QXTextMarkerAttributeName, bookmarkAt).object<QXTextMarker>();
    ASSERT_TRUE(bookmark);
    EXPECT_EQ(bookmark->textMarkerType(), QXTextMarker::Bookmark);
    const QString bookmarkID = bookmark->identifier();
    ASSERT_EQ(textObject->markers().size(), 2);

    // Both deleted: the comment from its popover, the bookmark's icon with the Delete key.
    // The writer clicks back into the text (the sidebar took the focus to show the bookmark).
    view->setFocus();
    view->setSelectedRange({ 4, 4 });
    chooseMenuItem(window, "addNote"); // exactly the comment: it opens
    ASSERT_TRUE(editor->comments().commentController());
    EXPECT_EQ(editor->comments().commentController()->marker(), comment);
    QTest::mouseClick(editor->comments().commentController()->deleteButton(), Qt::LeftButton);
    QTest::qWait(20);
    view->setFocus();
    view->setSelectedRange({ bookmarkAt, 1 });
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::qWait(20);
    EXPECT_TRUE(textObject->markers().isEmpty());
    EXPECT_EQ(text.string(), paragraph);

    // Edit ▸ Undo twice brings both back.
    chooseMenuItem(window, "undo");
    chooseMenuItem(window, "undo");
    EXPECT_EQ(textObject->markers().size(), 2);
    ASSERT_TRUE(textObject->markerForIdentifier(commentID));
    EXPECT_EQ(textObject->markerForIdentifier(commentID)->representedObject().toString(), "Which pier?");
    EXPECT_TRUE(textObject->markerForIdentifier(bookmarkID));

    // Format ▸ Insert Image… at the end, through its panel.
    QImage picture(240, 120, QImage::Format_RGB32);
    picture.fill(QColor(30, 110, 170));
    const QString imagePath = scratch.filePath("harbour.png");
    ASSERT_TRUE(picture.save(imagePath));
    view->setFocus();
    view->setSelectedRange({ text.length(), 0 });
    insertImageThroughPanel(window, imagePath);
    const qint64 imageAt = indexOfImage(text);
    ASSERT_NE(imageAt, qv::NotFound) << "the image is in the text";
    EXPECT_EQ(imageCellAt(text, imageAt)->image().deviceIndependentSize(), QSizeF(240, 120));

    // Resized by its corner handle, undone, and resized again.
    dragCorner(*view, imageAt, { -80, -10 });
    const QSizeF resized = imageCellAt(text, imageAt)->image().deviceIndependentSize();
    EXPECT_LT(resized.width(), 240);
    EXPECT_EQ(resized.height(), std::round(resized.width() / 2));
    chooseMenuItem(window, "undo");
    EXPECT_EQ(imageCellAt(text, imageAt)->image().deviceIndependentSize(), QSizeF(240, 120));
    chooseMenuItem(window, "redo");
    EXPECT_EQ(imageCellAt(text, imageAt)->image().deviceIndependentSize(), resized);

    // The comment opens again over its text, beside the picture.
    view->setFocus();
    view->setSelectedRange({ 4, 4 });
    chooseMenuItem(window, "addNote");
    ASSERT_TRUE(editor->comments().commentController());
    EXPECT_EQ(editor->comments().commentController()->textView()->toPlainText(), "Which pier?");
    if (const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QTest::qWait(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/comment-popover-and-image.png");
    }
    editor->comments().closeCommentPopover();

    // File ▸ Save, closed, opened again.
    MainWindowController* reopened = saveCloseAndReopen(window, "Harbour");
    ASSERT_TRUE(reopened);
    QXTextController* shown = editorOf(*reopened);
    QXStyledTextObject& reread = *shown->styledTextObject();
    const qv::TextStorage& back = shown->textStorage();
    ASSERT_TRUE(reread.markerForIdentifier(commentID)) << "the comment is back";
    EXPECT_EQ(reread.markerForIdentifier(commentID)->representedObject().toString(), "Which pier?");
    ASSERT_TRUE(reread.markerForIdentifier(bookmarkID)) << "the bookmark is back";
    EXPECT_EQ(reread.markerForIdentifier(bookmarkID)->textMarkerType(), QXTextMarker::Bookmark);
    const qint64 imageBack = indexOfImage(back);
    ASSERT_NE(imageBack, qv::NotFound) << "the image is back";
    EXPECT_EQ(imageCellAt(back, imageBack)->image().deviceIndependentSize(), resized) << "at its size";
    EXPECT_TRUE(back.string().contains("The pier was"));
}

} // namespace
