// Comments, bookmarks and images through the real project window, as a writer uses them: Format ▸ Add
// Comment opens the popover, where the comment is written; Format ▸ Add Bookmark; both deleted (the
// popover's Delete, the Delete key on the bookmark) and brought back with Edit ▸ Undo; Format ▸ Insert
// Image… through its panel, the image resized by a handle and the resize undone and done again; File ▸
// Save, the window closed and the project opened again: the comment with its text, the bookmark and the
// image at its size are all back.

#include "TextWindowTestSupport.h"
#include "WindowTestSupport.h"

#include "QuorvelApp/texteditor/QXTextController.h"
#include "QuorvelApp/textfile/QXStyledTextObject.h"
#include "QuorvelApp/outline/QXProjectOutlineController.h"
#include "QuorvelApp/window/ProjectSidebarController.h"

#include "QVAppKit/editor/commentpopover/QXCommentController.h"
#include "QVAppKit/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/editor/imagecells/QXImageResizeTracker.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QPushButton>
#include <QTreeView>

namespace {

using windowtest::WindowFixture;
using namespace textwindowtest;

class TextMarkersAndImagesWindow : public WindowFixture {
protected:
    // Drags the bottom-right handle of the selected image by `offset` (viewport pixels).
    static void dragCorner(qv::TextView& view, qint64 index, QPoint offset)
    {
        QXImageResizeTracker* tracker = QXImageResizeTracker::trackerOfView(view);
        ASSERT_TRUE(tracker);
        view.setSelectedRange({ index, 1 });
        QCoreApplication::processEvents();
        const std::optional<QRectF> frame = tracker->cellFrameAtIndex(index);
        ASSERT_TRUE(frame);
        const QRectF handles = tracker->imageCellAtIndex(index)->selectionRectForBounds(*frame);
        const QPoint press = view.viewportPointFromView(QXResizableTextAttachmentCell::handleRect(8, handles).center()).toPoint();
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, press);
        QMouseEvent move(QEvent::MouseMove, press + offset, view.viewport()->mapToGlobal(press + offset), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, press + offset);
        QCoreApplication::processEvents();
    }
};

TEST_F(TextMarkersAndImagesWindow, CommentBookmarkAndImageMadeDeletedUndoneSavedAndOpenedAgain)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    auto& sidebar = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart))->outlineController();
    chooseMenuItem(window, "addTextFile");
    QLineEdit* title = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (title = sidebar.outlineView()->findChild<QLineEdit*>()) && title->isVisible(); }, 2000));
    QTest::keyClick(title, Qt::Key_Escape);
    qv::TextView* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = textViewOfPane(window.currentEditor())) != nullptr; }, 3000));
    QXTextController* editor = editorOf(window);
    ASSERT_TRUE(editor);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    auto undoOf = [&]() -> qv::UndoManager& { return window.quorvelDocument()->undoManager(); };
    const QString paragraph = "The pier was empty at dawn.";
    QTest::keyClicks(view, paragraph);
    QCoreApplication::processEvents();
    qv::TextStorage& text = *view->textStorage();
    qv::Ref<QXStyledTextObject> textObject(*editor->styledTextObject());

    // Format ▸ Add Comment over "pier"; the popover opens and the comment is written in it.
    view->setSelectedRange({ 4, 4 });
    chooseMenuItem(window, "addNote");
    ASSERT_TRUE(editor->commentController()) << "the popover is open";
    QTest::keyClicks(editor->commentController()->textView(), "Which pier?");
    QXTextMarker* comment = text.attribute(QXTextMarkerAttributeName, 5).object<QXTextMarker>();
    ASSERT_TRUE(comment);
    const QString commentID = comment->identifier();
    EXPECT_EQ(comment->representedObject().toString(), "Which pier?");

    // Format ▸ Add Bookmark before "empty".
    editor->closeCommentPopover();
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
    ASSERT_TRUE(editor->commentController());
    EXPECT_EQ(editor->commentController()->marker(), comment);
    QTest::mouseClick(editor->commentController()->deleteButton(), Qt::LeftButton);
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
    chooseMenuItem(window, "insertImage");
    auto* panel = qobject_cast<QFileDialog*>(waitForSheet(window.window()));
    ASSERT_TRUE(panel);
    panel->setDirectory(scratch.path());
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    name->setText(QFileInfo(imagePath).fileName());
    QMetaObject::invokeMethod(panel, "accept");
    QCoreApplication::processEvents();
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
    ASSERT_TRUE(editor->commentController());
    EXPECT_EQ(editor->commentController()->textView()->toPlainText(), "Which pier?");
    if (const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QTest::qWait(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/comment-popover-and-image.png");
    }
    editor->closeCommentPopover();

    // File ▸ Save, closed, opened again.
    const QString path = scratch.filePath("Harbour.quorv");
    qv::Ref<QuorvelDocument> project(*window.quorvelDocument());
    const QUrl textURL = textObject->baseURL();
    chooseMenuItem(window, "saveDocument");
    answerSavePanel(window.window(), path);
    waitForSave(*project);
    QTest::qWait(100);
    if (auto* box = qobject_cast<QMessageBox*>(qv::attachedSheet(window.window())))
        FAIL() << "save failed: " << box->text().toStdString() << " / " << box->informativeText().toStdString();
    EXPECT_FALSE(project->isDocumentEdited());
    window.window()->performClose();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ProjectWindows::windows().isEmpty());
    qv::MenuItem recent("Harbour", "openRecentDocument");
    recent.setRepresentedObject(path);
    ASSERT_TRUE(commands->tryToPerform("openRecentDocument", &recent));
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
    MainWindowController& reopened = *ProjectWindows::windows().first();
    QCoreApplication::processEvents();

    QXTextController* shown = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = editorOf(reopened)) != nullptr && shown->firstTextView(); }, 3000));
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
