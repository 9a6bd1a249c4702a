// Comments, bookmarks and images through the real project window, as a writer uses them: Format ▸ Add
// Comment opens the popover, where the comment is written; Format ▸ Add Bookmark; both deleted (the
// popover's Delete, the Delete key on the bookmark) and brought back with Edit ▸ Undo; Format ▸ Insert
// Image… through its panel, the image resized by a handle and the resize undone and done again; File ▸
// Save, the window closed and the project opened again: the comment with its text, the bookmark and the
// image at its size are all back.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/commentpopover/QXCommentController.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/textobjects/QXMarkerIcon.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QPushButton>

namespace {

using TextMarkersAndImagesWindow = windowtest::TextEditorWindowFixture;

class MarkedPicturesWindow : public windowtest::TextEditorWindowFixture {
protected:
    // A new picture file in the scratch folder.
    QString pictureFile(const QString& name, QColor colour)
    {
        QImage picture(160, 90, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = scratch.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    static QXTextMarker* markerAt(const qv::TextStorage& text, qint64 index)
    {
        return text.attribute(QXTextMarkerAttributeName, index).object<QXTextMarker>();
    }
    static QString menuTitle(MainWindowController& window, const QString& action)
    {
        qv::MenuItem* item = menuItemOf(window, action);
        return item ? item->title() : QString();
    }
    // Quit closes every project: the edited one asks first, and Cancel keeps it open.
    void quitAsksAndIsCancelled(MainWindowController& window)
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.window()->isWindowModified());
        std::optional<bool> closed;
        ProjectWindows::closeAll([&](bool answer) { closed = answer; });
        ASSERT_TRUE(qobject_cast<QMessageBox*>(waitForSheet(window.window()))) << "Quit closed the edited project without asking";
        answerAlert(window.window(), QStringLiteral("Cancel"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 2000));
        EXPECT_FALSE(*closed);
        EXPECT_EQ(ProjectWindows::windows().size(), 1);
    }
};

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

// Pictures that carry markers are the writer's: a picture at the start of a commented stretch and one
// a hidden bookmark rests on (Format ▸ Hide Bookmarks after a bookmark right after the picture) are saved
// with their markers and come back after the project is opened again; Show Bookmarks puts the icon back
// after its picture and Show Comments highlights the comment's words.
TEST_F(MarkedPicturesWindow, PicturesInACommentAndUnderAHiddenBookmarkAreSavedAndComeBack)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QXTextController* editor = editorOf(window);
    ASSERT_TRUE(editor);
    QTest::keyClicks(view, "The pier was empty at dawn.");
    QCoreApplication::processEvents();
    qv::TextStorage& text = *view->textStorage();

    // A picture at the start, then Format ▸ Add Comment over it and "The pier".
    view->setSelectedRange({ 0, 0 });
    insertImageThroughPanel(window, pictureFile("pier.png", QColor(30, 110, 170)));
    ASSERT_TRUE(imageCellAt(text, 0)) << "the first picture is in the text";
    view->setSelectedRange({ 0, 9 });
    chooseMenuItem(window, "addNote");
    ASSERT_TRUE(editor->comments().commentController()) << "the popover is open";
    QTest::keyClicks(editor->comments().commentController()->textView(), "Grey light");
    editor->comments().closeCommentPopover();
    QXTextMarker* comment = markerAt(text, 0);
    ASSERT_TRUE(comment);
    const QString commentID = comment->identifier();
    EXPECT_EQ(markerAt(text, 5), comment);
    EXPECT_TRUE(highlightedAt(text, 2)) << "the comment's words are highlighted";

    // A second picture before the full stop; Format ▸ Add Bookmark right after it, Format ▸ Hide Bookmarks.
    view->setFocus();
    const qint64 second = text.string().indexOf(u'.');
    view->setSelectedRange({ second, 0 });
    insertImageThroughPanel(window, pictureFile("gulls.png", QColor(200, 120, 40)));
    ASSERT_TRUE(imageCellAt(text, second)) << "the second picture is in the text";
    view->setFocus();
    view->setSelectedRange({ second + 1, 0 });
    chooseMenuItem(window, "addBookmark");
    ASSERT_TRUE(QXMarkerIcon::isMarkerIconAt(text, second + 1));
    const QString bookmarkID = markerAt(text, second + 1)->identifier();
    view->setFocus();
    chooseMenuItem(window, "toggleBookmarks");
    EXPECT_EQ(menuTitle(window, "toggleBookmarks"), "Show Bookmarks");
    ASSERT_TRUE(imageCellAt(text, second));
    ASSERT_TRUE(markerAt(text, second));
    EXPECT_EQ(markerAt(text, second)->identifier(), bookmarkID) << "the hidden bookmark rests on its picture";
    EXPECT_FALSE(QXMarkerIcon::isMarkerIconAt(text, second + 1));
    const QString written = text.string();

    // Quit asks to save; Edit ▸ Undo shows the bookmark's icon again, Redo hides it.
    quitAsksAndIsCancelled(window);
    chooseMenuItem(window, "undo");
    EXPECT_TRUE(QXMarkerIcon::isMarkerIconAt(text, second + 1));
    EXPECT_TRUE(imageCellAt(text, second));
    chooseMenuItem(window, "redo");
    EXPECT_EQ(text.string(), written);
    EXPECT_EQ(markerAt(text, second)->identifier(), bookmarkID);

    // File ▸ Save, closed, opened again: both pictures with their markers.
    MainWindowController* reopened = saveCloseAndReopen(window, "Pier");
    ASSERT_TRUE(reopened);
    QXTextController* shown = editorOf(*reopened);
    qv::TextStorage& back = *shown->firstTextView()->textStorage();
    EXPECT_EQ(back.string(), written + u'\n') << "read back with its last paragraph ended";
    ASSERT_TRUE(imageCellAt(back, 0)) << "the commented picture is back";
    ASSERT_TRUE(imageCellAt(back, second)) << "the bookmarked picture is back";
    EXPECT_EQ(imageCellAt(back, second)->image().deviceIndependentSize(), QSizeF(160, 90));
    ASSERT_TRUE(markerAt(back, 0));
    EXPECT_EQ(markerAt(back, 0)->identifier(), commentID);
    EXPECT_EQ(markerAt(back, 0)->representedObject().toString(), "Grey light");
    EXPECT_EQ(markerAt(back, 8), markerAt(back, 0)) << "the comment still covers \"The pier\"";
    ASSERT_TRUE(markerAt(back, second));
    EXPECT_EQ(markerAt(back, second)->identifier(), bookmarkID);

    // Format ▸ Show Bookmarks: the icon after its picture; Format ▸ Show Comments: the words highlighted.
    shown->firstTextView()->setFocus();
    ASSERT_EQ(menuTitle(*reopened, "toggleBookmarks"), "Show Bookmarks");
    chooseMenuItem(*reopened, "toggleBookmarks");
    EXPECT_TRUE(imageCellAt(back, second));
    EXPECT_TRUE(QXMarkerIcon::isMarkerIconAt(back, second + 1)) << "the bookmark shows its icon after its picture";
    EXPECT_EQ(markerAt(back, second + 1)->identifier(), bookmarkID);
    if (menuTitle(*reopened, "toggleComments") == "Show Comments")
        chooseMenuItem(*reopened, "toggleComments");
    EXPECT_TRUE(highlightedAt(back, 2)) << "the comment's words are highlighted";
}

} // namespace
