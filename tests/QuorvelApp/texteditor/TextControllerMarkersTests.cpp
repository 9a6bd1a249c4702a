// Comments and bookmarks in the text editor, driven through its view: a point comment is one icon and
// opens the popover, whose edits reach the marker and the comment's item and whose Delete leaves the
// writer's text as it was; a comment over others takes their texts; hiding and showing a kind (and undoing
// either) never moves a marker off its character; bookmarks only go where no marker is; previous and next
// wrap around the text.

#include "TextEditorTestSupport.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/commentpopover/QXCommentController.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXMarkerIcon.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/menu/MenuItem.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using texteditortest::TextEditorFixture;

namespace {

class TextMarkersTest : public TextEditorFixture {
public:
    void SetUp() override
    {
        TextEditorFixture::SetUp();
        chapter = textFile("chapter.xml", { { "Body Text", "The rain had not stopped.\n" } });
        text = qv::RefPtr<QXStyledTextObject>(textOf(*chapter).ptr());
        editor = &open(*chapter);
        original = string();
    }

    QString string() const { return editor->textStorage().string(); }
    // The writer's text: the icons of markers left out.
    QString writersText() const
    {
        QString plain;
        const QString all = string();
        for (qint64 i = 0; i < all.size(); ++i) {
            if (editor->textStorage().attribute(qv::AttachmentAttributeName, i).isNull())
                plain += all[i];
        }
        return plain;
    }
    QXTextMarker* markerAt(qint64 index) const { return editor->textStorage().attribute(QXTextMarkerAttributeName, index).object<QXTextMarker>(); }
    bool isIconAt(qint64 index) const { return QXMarkerIcon::isMarkerIconAt(editor->textStorage(), index); }
    bool isPictureAt(qint64 index) const { return attachmentAt(index) && !isIconAt(index); }
    // Format ▸ Insert Image… of a new picture file at the insertion point.
    void insertPicture(qint64 at, const QString& name)
    {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 160));
        const QString path = files.filePath(name);
        ASSERT_TRUE(image.save(path));
        select({ at, 0 });
        editor->insertImages({ QUrl::fromLocalFile(path) });
        settle();
        ASSERT_TRUE(isPictureAt(at)) << name.toStdString();
    }
    qv::TextAttachment* attachmentAt(qint64 index) const { return editor->textStorage().attribute(qv::AttachmentAttributeName, index).object<qv::TextAttachment>(); }
    void select(qv::Range range)
    {
        viewOf(*editor).setFocus();
        viewOf(*editor).setSelectedRange(range);
    }
    // The undo group of the command closes as the event loop turns.
    void settle() { QApplication::processEvents(); }
    QString menuTitle(const QString& action)
    {
        qv::MenuItem item("?", action);
        editor->validateMenuItem(item);
        return item.title();
    }

    qv::RefPtr<RDFResource> chapter;
    qv::RefPtr<QXStyledTextObject> text;
    QXTextController* editor { nullptr };
    QString original;
    QTemporaryDir files;
};

TEST_F(TextMarkersTest, APointCommentIsOneIconWhosePopoverEditsTheCommentAndDeletesIt)
{
    select({ 3, 0 });
    editor->comments().addNote();
    settle();
    EXPECT_FALSE(text->commentsHidden()) << "adding a comment shows the comments";
    ASSERT_EQ(string().size(), original.size() + 1);
    qv::TextAttachment* icon = attachmentAt(3);
    ASSERT_TRUE(icon);
    QXTextMarker* comment = markerAt(3);
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->textMarkerType(), QXTextMarker::Comment);
    EXPECT_EQ(comment->textMarkerLocation(), QXTextMarker::IconAfter);
    EXPECT_TRUE(comment->identifier().startsWith("comment"));
    EXPECT_EQ(comment->imageSize(), QSizeF(12, 12));
    EXPECT_EQ(icon->fileWrapper()->regularFileContents(), QByteArray("comment"));
    EXPECT_EQ(icon->fileWrapper()->preferredFilename(), comment->identifier() + ".txt");
    EXPECT_EQ(icon->attachmentCell()->cellSize(), QSizeF(12, 12));
    EXPECT_EQ(writersText(), original);

    // The popover is open on it; typing in it reaches the marker and the comment's item.
    ASSERT_TRUE(editor->comments().commentPopover());
    QXCommentController* popover = editor->comments().commentController();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->marker(), comment);
    ASSERT_TRUE(popover->resource()) << "the text object made the comment's item";
    const QDateTime before = comment->date();
    QTest::qWait(5);
    QTest::keyClicks(popover->textView(), "Too wet?");
    EXPECT_EQ(comment->representedObject().toString(), "Too wet?");
    EXPECT_GT(comment->date(), before);
    EXPECT_EQ(popover->resource()->valueForKey("summary").toString(), "Too wet?");

    // Delete takes the icon away and closes the popover; the writer's text is untouched.
    QTest::mouseClick(popover->deleteButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(editor->comments().commentPopover());
    EXPECT_EQ(string(), original);
    EXPECT_TRUE(text->markers().isEmpty());
}

TEST_F(TextMarkersTest, ARangeCommentOverTwoCommentsTakesTheirTextsAndReplacesThem)
{
    select({ 0, 3 });
    editor->comments().addNote();
    editor->comments().commentController()->textView()->setPlainText("a");
    select({ 4, 4 });
    editor->comments().addNote();
    editor->comments().commentController()->textView()->setPlainText("b\n");
    settle();
    ASSERT_EQ(text->markers().size(), 2);
    EXPECT_FALSE(markerAt(0)->representedObject().isNull());
    EXPECT_FALSE(editor->textStorage().attribute(qv::BackgroundColorAttributeName, 5).isNull()) << "a shown range comment is highlighted";

    select({ 2, 4 }); // touches both
    editor->comments().addNote();
    settle();
    QXTextMarker* merged = markerAt(0);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged, markerAt(7)) << "one comment over both stretches";
    EXPECT_EQ(merged->representedObject().toString(), "a\nb");
    EXPECT_EQ(text->markers().size(), 1);
    EXPECT_EQ(string(), original) << "a range comment inserts nothing";

    // Selecting exactly that comment and adding opens it instead of making another.
    select({ 0, 8 });
    editor->comments().addNote();
    EXPECT_EQ(text->markers().size(), 1);
    ASSERT_TRUE(editor->comments().commentController());
    EXPECT_EQ(editor->comments().commentController()->marker(), merged);
}

TEST_F(TextMarkersTest, HidingAndShowingBookmarksKeepsEachOnItsCharacterAndUndoes)
{
    select({ 0, 0 });
    ASSERT_TRUE(editor->comments().canAddBookmark());
    editor->comments().addBookmark();
    settle();
    select({ 9, 0 });
    editor->comments().addBookmark();
    settle();
    ASSERT_EQ(text->markers().size(), 2);
    EXPECT_EQ(menuTitle("toggleBookmarks"), "Hide Bookmarks");
    EXPECT_TRUE(attachmentAt(0)) << "the first bookmark's icon is the first character";

    editor->comments().toggleBookmarks();
    settle();
    EXPECT_TRUE(text->bookmarksHidden());
    EXPECT_EQ(string(), original) << "hidden bookmarks have no icons";
    ASSERT_TRUE(markerAt(0));
    EXPECT_EQ(markerAt(0)->textMarkerLocation(), QXTextMarker::IconBefore) << "at the start it rests on the character after";
    ASSERT_TRUE(markerAt(7));
    EXPECT_EQ(markerAt(7)->textMarkerLocation(), QXTextMarker::IconAfter) << "elsewhere on the character before";
    EXPECT_EQ(menuTitle("toggleBookmarks"), "Show Bookmarks");
    EXPECT_EQ(undo.undoActionName(), "Change Bookmarks Visibility");

    editor->comments().toggleBookmarks();
    settle();
    EXPECT_TRUE(attachmentAt(0));
    EXPECT_TRUE(attachmentAt(9));
    EXPECT_EQ(writersText(), original);

    undo.undo(); // "Show Bookmarks" undone
    settle();
    EXPECT_TRUE(text->bookmarksHidden());
    EXPECT_EQ(string(), original);
    EXPECT_EQ(menuTitle("toggleBookmarks"), "Show Bookmarks");
    ASSERT_TRUE(markerAt(0));
    EXPECT_EQ(markerAt(0)->textMarkerType(), QXTextMarker::Bookmark);
}

TEST_F(TextMarkersTest, ABookmarkGoesOnlyWhereNoMarkerIsAndNeverAtTheEnd)
{
    select({ 5, 3 });
    editor->comments().addNote();
    settle();
    struct Case {
        qint64 location;
        bool allowed;
    };
    const qint64 end = editor->textStorage().length();
    for (const Case& c : { Case { 2, true }, Case { 5, false }, Case { 7, false }, Case { 8, true }, Case { end, false } }) {
        select({ c.location, 0 });
        EXPECT_EQ(editor->comments().canAddBookmark(), c.allowed) << "at " << c.location;
    }
}

TEST_F(TextMarkersTest, PreviousAndNextWrapAroundTheText)
{
    select({ 0, 3 });
    editor->comments().addNote();
    select({ 9, 3 });
    editor->comments().addNote();
    settle();
    QXTextMarker* first = markerAt(0);
    QXTextMarker* last = markerAt(9);
    ASSERT_TRUE(first && last && first != last);

    // From the last, "next" wraps to the first; from the first, "previous" wraps to the last.
    QTest::mouseClick(editor->comments().commentController()->segmentButton(1), Qt::LeftButton);
    ASSERT_TRUE(editor->comments().commentController());
    EXPECT_EQ(editor->comments().commentController()->marker(), first);
    QTest::mouseClick(editor->comments().commentController()->segmentButton(0), Qt::LeftButton);
    EXPECT_EQ(editor->comments().commentController()->marker(), last);
    QTest::mouseClick(editor->comments().commentController()->segmentButton(0), Qt::LeftButton);
    EXPECT_EQ(editor->comments().commentController()->marker(), first);
}

TEST_F(TextMarkersTest, HidingCommentsLeavesTheTextAndTheirMarkersAndShowingBringsThemBack)
{
    select({ 3, 0 });
    editor->comments().addNote();
    select({ 10, 4 });
    editor->comments().addNote();
    settle();
    editor->comments().closeCommentPopover();
    EXPECT_EQ(menuTitle("toggleComments"), "Hide Comments");
    editor->comments().toggleComments();
    settle();
    EXPECT_EQ(string(), original);
    EXPECT_TRUE(editor->textStorage().attribute(qv::BackgroundColorAttributeName, 11).isNull());
    EXPECT_EQ(undo.undoActionName(), "Change Comment Visibility");
    EXPECT_EQ(menuTitle("toggleComments"), "Show Comments");
    editor->comments().toggleComments();
    settle();
    EXPECT_TRUE(attachmentAt(3));
    EXPECT_EQ(writersText(), original);
    EXPECT_FALSE(editor->textStorage().attribute(qv::BackgroundColorAttributeName, 12).isNull());
    EXPECT_EQ(text->markers().size(), 2);
}

// A picture inside a comment and one a bookmark rests on are the writer's, not icons: the comment that
// starts with its picture is highlighted, the hidden bookmark's icon comes back after its picture, and
// a TextBundle holds both pictures (and no bookmark icon).
TEST_F(TextMarkersTest, PicturesThatCarryMarkersAreHighlightedShowTheirIconsAndGoIntoATextBundle)
{
    // "The <picture>rain had not stopped<picture>.", the comment over the first picture and "rain".
    insertPicture(4, QStringLiteral("pier.png"));
    select({ 4, 5 });
    editor->comments().addNote();
    settle();
    editor->comments().closeCommentPopover();
    ASSERT_TRUE(markerAt(4));
    EXPECT_EQ(markerAt(4)->textMarkerType(), QXTextMarker::Comment);
    EXPECT_FALSE(editor->textStorage().attribute(qv::BackgroundColorAttributeName, 6).isNull()) << "the comment's words are highlighted";

    const qint64 second = string().indexOf(u'.');
    insertPicture(second, QStringLiteral("gulls.png"));
    select({ second + 1, 0 });
    editor->comments().addBookmark();
    settle();
    ASSERT_TRUE(isIconAt(second + 1));
    QXTextMarker* bookmark = markerAt(second + 1);
    ASSERT_TRUE(bookmark);

    // Hidden, the bookmark rests on its picture; shown, its icon is back after the picture.
    editor->comments().toggleBookmarks();
    settle();
    EXPECT_TRUE(isPictureAt(second));
    EXPECT_EQ(markerAt(second), bookmark);
    EXPECT_FALSE(isIconAt(second + 1));
    editor->comments().toggleBookmarks();
    settle();
    EXPECT_TRUE(isPictureAt(second));
    EXPECT_TRUE(isIconAt(second + 1)) << "the bookmark shows its icon again";
    EXPECT_EQ(markerAt(second + 1), bookmark);

    // Both pictures go into the bundle, the icon does not; hidden, the same.
    for (const bool hidden : { false, true }) {
        SCOPED_TRACE(hidden ? "bookmarks hidden" : "bookmarks shown");
        if (hidden) {
            editor->comments().toggleBookmarks();
            settle();
            ASSERT_EQ(markerAt(second), bookmark);
        }
        qv::Error error;
        const qv::RefPtr<qv::FileWrapper> bundle = editor->textBundle(&error);
        ASSERT_TRUE(bundle) << error.message().toStdString();
        auto member = [&](const QString& name) -> const qv::FileWrapper* {
            const auto found = bundle->fileWrappers().constFind(name);
            return found == bundle->fileWrappers().constEnd() ? nullptr : found.value().ptr();
        };
        const qv::FileWrapper* assets = member(QStringLiteral("assets"));
        ASSERT_TRUE(assets) << "the bundle has its pictures";
        EXPECT_EQ(assets->fileWrappers().size(), 2);
        const qv::FileWrapper* markdown = member(QStringLiteral("text.md"));
        ASSERT_TRUE(markdown);
        EXPECT_EQ(QString::fromUtf8(markdown->regularFileContents()).count(QStringLiteral("![](assets/")), 2);
    }
}

} // namespace
