// A text with a comment and a bookmark shown, saved, closed and opened again through the real window:
// the markers show again as they were left, and putting them back is no edit of the writer's (the
// project is not marked edited, Edit ▸ Undo has nothing to undo); a bookmark's icon inside a word leaves
// the word one word, so the totals at the foot of the window match the text before and after. Hiding the
// bookmarks afterwards from the Format menu is the writer's edit again.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/commentpopover/QXCommentController.h"
#include "QVWP/sessions/QXSession.h"
#include "QVWP/textobjects/QXMarkerIcon.h"

#include <QPlainTextEdit>

namespace {

using MarkedTextReopensWindow = windowtest::TextEditorWindowFixture;

TEST_F(MarkedTextReopensWindow, ShownMarkersComeBackWithoutMarkingTheProjectEditedAndTheTotalMatchesTheText)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QXTextController* editor = editorOf(window);
    ASSERT_TRUE(editor);
    const QString paragraph = QStringLiteral("The pier was empty at dawn.");
    QTest::keyClicks(view, paragraph);
    QCoreApplication::processEvents();

    // Format ▸ Add Comment over "pier", written in its popover; Format ▸ Add Bookmark between "em" and "pty".
    view->setSelectedRange({ 4, 4 });
    chooseMenuItem(window, "addNote");
    ASSERT_TRUE(editor->comments().commentController()) << "the popover is open";
    QTest::keyClicks(editor->comments().commentController()->textView(), "Which pier?");
    editor->comments().closeCommentPopover();
    view->setFocus();
    const qint64 insideEmpty = paragraph.indexOf(QStringLiteral("empty")) + 2;
    view->setSelectedRange({ insideEmpty, 0 });
    chooseMenuItem(window, "addBookmark");
    ASSERT_TRUE(QXMarkerIcon::isMarkerIconAt(*view->textStorage(), insideEmpty)) << "the bookmark's icon is in the word";
    EXPECT_EQ(totalWordsShown(window).toStdString(), "6 total words") << "the icon leaves \"empty\" one word";

    MainWindowController* reopened = saveCloseAndReopen(window, QStringLiteral("Pier"));
    ASSERT_TRUE(reopened);
    QXTextController* shown = editorOf(*reopened);
    QuorvelDocument& project = projectOf(*reopened);
    const qv::TextStorage& text = *shown->firstTextView()->textStorage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QXMarkerIcon::isMarkerIconAt(text, insideEmpty); }, 3000)) << "the bookmark shows as it was left";
    EXPECT_TRUE(highlightedAt(text, 5)) << "the comment shows as it was left";
    QTest::qWait(50);

    EXPECT_FALSE(project.isDocumentEdited());
    EXPECT_FALSE(reopened->window()->isWindowModified());
    qv::MenuItem* undo = menuItemOf(*reopened, "undo");
    ASSERT_TRUE(undo);
    EXPECT_FALSE(undo->isEnabled()) << "nothing to undo: " << undo->title().toStdString();
    EXPECT_EQ(shown->styledTextObject()->wordCount(), 6);
    EXPECT_EQ(project.sessions().projectSession()->wordCount(), 6);
    EXPECT_EQ(totalWordsShown(*reopened).toStdString(), "6 total words");

    // Format ▸ Hide Bookmarks is an edit the writer made: marked, and undone with Edit ▸ Undo.
    shown->firstTextView()->setFocus();
    chooseMenuItem(*reopened, "toggleBookmarks");
    EXPECT_FALSE(QXMarkerIcon::isMarkerIconAt(text, insideEmpty));
    EXPECT_TRUE(QTest::qWaitFor([&] { return project.isDocumentEdited(); }, 2000));
    EXPECT_EQ(totalWordsShown(*reopened).toStdString(), "6 total words");
    chooseMenuItem(*reopened, "undo");
    EXPECT_TRUE(QXMarkerIcon::isMarkerIconAt(text, insideEmpty));
    EXPECT_FALSE(project.isDocumentEdited());
}

} // namespace
