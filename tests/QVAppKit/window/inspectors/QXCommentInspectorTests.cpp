/*
 * Runs the comment inspector against a small screenplay that holds a range comment, a point
 * comment and a bookmark. The fixture marks the text storage first, then opens the screenplay,
 * hands its first text view to the inspector and calls updateComments(), so the tests start with
 * two rows. Rows follow the text: row 0 is the point comment and row 1 the range comment. Tests
 * act through the inspector, its list or the text view, then compare the rows with the attributes
 * left in the storage. A marker added straight to the storage is listed only after the inspector
 * is told to look again.
 */
#include "InspectorTestSupport.h"

#include "../../editor/styled/StyledTestSupport.h"

#include "QVAppKit/window/inspectors/QXCommentInspector.h"

#include "QVWP/textobjects/QXMarkerIcon.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextAttachment.h"

#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using styled::Screenplay;

// The text is kept as the marker's represented object, which is where rowTexts() reads it back.
qv::Ref<QXTextMarker> comment(const QString& text)
{
    auto marker = qv::make<QXTextMarker>();
    marker->setTextMarkerType(QXTextMarker::Comment);
    marker->setRepresentedObject(text);
    return marker;
}

class CommentInspector : public ::testing::Test {
protected:
    CommentInspector()
    {
        // The heading comes first, so the action paragraph does not start at 0 and each position
        // below is counted from action.location.
        play.add(QStringLiteral("int. harbour - night"), "Scene_20_Heading");
        action = play.add(QStringLiteral("Maren walks home through the rain."), "Action");
        // A range comment over "rain", a bookmark over "home", and a point comment shown as its icon.
        rain = { action.location + 29, 4 };
        // In the action line "rain" starts at offset 29: the words before it, with their spaces,
        // take 6, 6, 5, 8 and 4 characters.
        mark(rain, rangeComment);
        auto bookmark = qv::make<QXTextMarker>();
        bookmark->setTextMarkerType(QXTextMarker::Bookmark);
        play.storage->addAttribute(QXTextMarkerAttributeName, qv::Value(bookmark), { action.location + 12, 4 });
        // Offset 5 is the space after "Maren". One character replaces one character, so the
        // offsets of "home" and "rain" stay valid.
        point = { action.location + 5, 1 };
        play.storage->replaceCharactersInRange(point, QString(QChar(0xFFFC)));
        // The object replacement character needs an attachment to be drawn as the icon; the marker
        // itself is added separately by mark().
        play.storage->addAttribute(qv::AttachmentAttributeName, qv::Value(qv::TextAttachment::create(QXMarkerIcon::fileWrapperForMarker(*pointComment))), point);
        pointComment->setTextMarkerLocation(QXTextMarker::IconAfter);
        mark(point, pointComment);
        controller = styled::openScreenplay(play, 0);
        view = controller->firstTextView();
        inspector->view()->resize(260, 500);
        inspector->view()->show();
        inspector->setTextView(view);
        inspector->updateComments();
    }
    // A comment leaves two attributes on its range, the marker and a background colour. Deleting
    // it has to clear both, which is why the tests look at each.
    void mark(qv::Range range, const qv::Ref<QXTextMarker>& marker)
    {
        play.storage->addAttribute(QXTextMarkerAttributeName, qv::Value(marker), range);
        play.storage->addAttribute(qv::BackgroundColorAttributeName, qv::Value(qv::Color::colorWithCalibratedWhite(0.9)), range);
    }
    QStringList rowTexts() const
    {
        QStringList texts;
        for (int row = 0; row < inspector->numberOfRows(); ++row)
            texts << inspector->commentAtRow(row)->representedObject().toString();
        return texts;
    }

    // Declared first so that the temporary defaults are in force before the other members are
    // built and are put back only after those are destroyed. The inspector comes last and is
    // therefore destroyed first, ahead of the controller whose text view it was given.
    inspectortest::DefaultsInTemporaryFile defaults;
    Screenplay play;
    qv::Range action, rain, point;
    qv::Ref<QXTextMarker> rangeComment = comment(QStringLiteral("Which rain?"));
    qv::Ref<QXTextMarker> pointComment = comment(QStringLiteral("Name her later"));
    std::unique_ptr<styled::RecordingController> controller;
    qv::TextView* view {};
    qv::Ref<QXCommentInspector> inspector = qv::make<QXCommentInspector>();
};

TEST_F(CommentInspector, ListsTheCommentsInTextOrderAndNotOtherMarkers)
{
    // The point comment at offset 5 precedes the range comment at 29. The bookmark at 12 lies
    // between them and must not appear.
    EXPECT_EQ(rowTexts(), (QStringList { "Name her later", "Which rain?" }));
    EXPECT_FALSE(inspector->tableView()->isHidden());
    // Saves a picture of the inspector only when the variable names a folder; an ordinary run
    // skips this.
    if (const QString folder = qEnvironmentVariable("QV_INSPECTOR_SHOTS"); !folder.isEmpty()) {
        view->setSelectedRange({ rain.location + 1, 0 });
        inspector->view()->grab().save(folder + "/comment-inspector-with-comments.png");
    }

    qv::Ref<QXCommentInspector> empty = qv::make<QXCommentInspector>();
    empty->setTextView(nullptr);
    empty->updateComments();
    EXPECT_EQ(empty->numberOfRows(), 0);
    EXPECT_TRUE(empty->tableView()->isHidden()); // the empty-state view shows through
}

TEST_F(CommentInspector, TheInsertionPointInACommentSelectsItsRowAndOutsideClearsIt)
{
    // Offset 2 is inside the four characters of "rain". The second position, one character into
    // "Maren", lies before both comments.
    view->setSelectedRange({ rain.location + 2, 0 });
    EXPECT_EQ(inspector->selectedRows(), QList<int> { 1 });
    view->setSelectedRange({ action.location + 1, 0 });
    EXPECT_TRUE(inspector->selectedRows().isEmpty());
}

TEST_F(CommentInspector, ChoosingARowFlashesItsCommentInTheText)
{
    // Starts with the insertion point in the heading, outside both comments, so that the selected
    // row can only come from the click.
    view->setSelectedRange({ 0, 0 });
    QListView* list = inspector->tableView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(1, 0)).topLeft() + QPoint(10, 8));
    EXPECT_EQ(view->findIndicatorRange(), rain);
    EXPECT_EQ(inspector->selectedRows(), QList<int> { 1 });
}

TEST_F(CommentInspector, DeletingARangeCommentKeepsTheTextAndAPointCommentLosesItsCharacter)
{
    const QString before = play.storage->string();
    inspector->deleteComment(1); // "Which rain?"
    EXPECT_EQ(play.storage->string(), before);
    // A range comment lies on text the writer typed, so only the marker and its background go, and
    // the string stays as it was.
    EXPECT_TRUE(play.storage->attribute(QXTextMarkerAttributeName, rain.location).isNull());
    EXPECT_TRUE(play.storage->attribute(qv::BackgroundColorAttributeName, rain.location).isNull());
    EXPECT_EQ(rowTexts(), QStringList { "Name her later" });
    QApplication::processEvents(); // the next deletion is the next undo step

    inspector->deleteComment(0);
    // The first deletion removed no text, so the earlier string still serves for comparison: the
    // one character missing now is the point comment's icon.
    EXPECT_EQ(play.storage->length(), before.size() - 1);
    EXPECT_FALSE(play.storage->string().contains(QChar(0xFFFC)));
    EXPECT_EQ(inspector->numberOfRows(), 0);

    // Each deletion went through the text view: undo brings the comment back.
    QApplication::processEvents();
    // Undoes the last deletion alone. The range comment stays deleted, which is why one row is
    // expected and not two.
    view->undoManager()->undo();
    inspector->updateComments();
    EXPECT_EQ(rowTexts(), QStringList { "Name her later" });
}

// A hidden point comment rests on a character of the text: deleting it leaves that character, a picture
// as well as a letter.
TEST_F(CommentInspector, DeletingAHiddenPointCommentKeepsThePictureItRestsOn)
{
    // Replaces the icon's attachment with an ordinary picture while the marker stays in place. The
    // character is the same U+FFFC as before, so the inspector has to look at the attachment to
    // tell whether the character belongs to the comment.
    play.storage->addAttribute(qv::AttachmentAttributeName, qv::Value(qv::TextAttachment::create(qv::FileWrapper::createRegularFile("PNG", "pier.png"))), point);
    inspector->updateComments();
    const QString before = play.storage->string();
    inspector->deleteComment(0); // "Name her later"
    EXPECT_EQ(play.storage->string(), before);
    EXPECT_FALSE(play.storage->attribute(qv::AttachmentAttributeName, point.location).isNull()) << "the picture stays";
    EXPECT_TRUE(play.storage->attribute(QXTextMarkerAttributeName, point.location).isNull());
    EXPECT_EQ(rowTexts(), QStringList { "Which rain?" });
}

TEST_F(CommentInspector, TheDeleteKeyRemovesTheMarkersOfEverySelectedComment)
{
    // Both rows are selected, so one key press has to remove the two comments together, although
    // deleting the point comment shortens the text.
    inspector->tableView()->selectAll();
    inspector->tableView()->setFocus();
    QTest::keyClick(inspector->tableView(), Qt::Key_Delete);
    EXPECT_EQ(inspector->numberOfRows(), 0);
    EXPECT_TRUE(play.storage->attribute(QXTextMarkerAttributeName, rain.location).isNull());
    // The bookmark is no comment and stays.
    EXPECT_FALSE(play.storage->attribute(QXTextMarkerAttributeName, action.location + 12).isNull());
}

TEST_F(CommentInspector, EditingACommentInPlaceDatesItAndUndoesInOneStep)
{
    // A fixed date well in the past makes any date set by the edit compare as later.
    rangeComment->setDate(QDateTime(QDate(2020, 1, 1), QTime(9, 0)));
    inspector->selectAndEditComment(*rangeComment);
    auto* editor = inspector->tableView()->findChild<QPlainTextEdit*>(QStringLiteral("commentEditor"));
    ASSERT_TRUE(editor);
    // With everything selected, the first typed character replaces the old comment.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Which storm?"));
    QTest::keyClick(editor, Qt::Key_Return); // a new line, not the end of the edit
    QTest::keyClicks(editor, QStringLiteral("Or sleet."));
    // Checked before Escape, so the date must already change while typing.
    EXPECT_GT(rangeComment->date(), QDateTime(QDate(2020, 1, 1), QTime(9, 0)));
    QTest::keyClick(editor, Qt::Key_Escape); // ends the edit, keeping it
    EXPECT_EQ(rangeComment->representedObject().toString(), QStringLiteral("Which storm?\nOr sleet."));

    QApplication::processEvents();
    // A single undo has to bring back the original text, although the edit consisted of two typed
    // runs and a line break.
    view->undoManager()->undo();
    EXPECT_EQ(rangeComment->representedObject().toString(), QStringLiteral("Which rain?"));
}

TEST_F(CommentInspector, EscapeAfterTheEditorsOwnEditReturnsTheFocusToTheText)
{
    // The request covers one edit: Escape uses it up, and the flag reads false afterwards.
    inspector->setShouldReturnToTextView(true);
    inspector->selectAndEditComment(*pointComment);
    auto* editor = inspector->tableView()->findChild<QPlainTextEdit*>(QStringLiteral("commentEditor"));
    ASSERT_TRUE(editor);
    inspector->view()->activateWindow();
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(inspector->shouldReturnToTextView());
}

TEST_F(CommentInspector, TheSearchFiltersRowsAndHidingItClearsTheSearch)
{
    inspector->setSearchVisible(true);
    // Upper case still finds "Which rain?", so the search ignores case.
    inspector->setSearchText(QStringLiteral("RAIN"));
    EXPECT_EQ(rowTexts(), QStringList { "Which rain?" });
    inspector->setSearchVisible(false);
    // Both rows return without the search text being emptied by hand, so a hidden field cannot go
    // on filtering the list.
    EXPECT_EQ(inspector->numberOfRows(), 2);
    EXPECT_FALSE(inspector->isSearchVisible());
}

TEST_F(CommentInspector, AViewDeletedWithItsWindowIsMadeAgainOnUse)
{
    // The inspector outlives its view here, so the calls that follow must not use the old list and
    // have to build a new one first.
    delete inspector->view(); // the panel's window went, and the view with it
    inspector->selectAndEditComment(*rangeComment);
    inspector->noteNewComments({ qv::Value(QStringLiteral("x")) }, {});
    EXPECT_EQ(rowTexts(), (QStringList { "Name her later", "Which rain?" }));
}

TEST_F(CommentInspector, NewOrDeletedMarkersRebuildTheList)
{
    // Covers "Maren" and ends right before the point comment at offset 5, so the new comment sorts
    // to the top.
    const qv::Range lights { action.location, 5 };
    play.storage->addAttribute(QXTextMarkerAttributeName, qv::Value(comment(QStringLiteral("First!"))), lights);
    inspector->noteNewComments({}, {});
    EXPECT_EQ(inspector->numberOfRows(), 2); // nothing said: nothing rebuilt
    // The value passed is unrelated to the new marker. A list that is not empty only triggers the
    // rebuild; the rows themselves are read from the text.
    inspector->noteNewComments({ qv::Value(QStringLiteral("x")) }, {});
    EXPECT_EQ(rowTexts(), (QStringList { "First!", "Name her later", "Which rain?" }));
}

} // namespace
