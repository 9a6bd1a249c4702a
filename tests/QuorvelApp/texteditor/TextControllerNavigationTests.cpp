// Positions inside a text: a pane navigating to a text's URL with a range or an entry's identifier
// selects it, and flashes it (or its first line) once; the editor's own position is the entry at its
// selection; the workspace carries the comment and bookmark visibility; the selected project item.

#include "TextEditorTestSupport.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include <QUrlQuery>

using texteditortest::TextEditorFixture;

namespace {

// Stands for "no range". The length of 0 matters because ranges are compared whole, and the flash
// cases below test only its location, which keeps it apart from a real empty range such as {0, 0}.
constexpr qv::Range None { qv::NotFound, 0 };

class TextNavigationTest : public TextEditorFixture {
public:
    // Works on a copy, so one base URL serves every case. setQuery replaces a query that is
    // already there and leaves the path as it was.
    static QUrl withQuery(const QUrl& url, const QString& query)
    {
        QUrl aimed = url;
        aimed.setQuery(query);
        return aimed;
    }
    static QUrl withFragment(const QUrl& url, const QString& fragment)
    {
        QUrl aimed = url;
        aimed.setFragment(fragment);
        return aimed;
    }
    // Reads the outline entry from the attribute laid over the character at the index. The result
    // can be null, so the tests assert it before they take its identifier.
    QVOutline* entryAt(QXTextController& editor, qint64 index)
    {
        return editor.textStorage().attribute(QVOutlineElementAttributeName, index).object<QVOutline>();
    }
};

TEST_F(TextNavigationTest, RangesAreReadFromTheQuery)
{
    const QUrl base("file:///novel/chapter.xml");
    // The first form is a percent-encoded "{5, 3}", with %7B and %7D for the braces and %20 for
    // the space. The second gives location and length as separate items. The third carries both
    // forms and expects {7, 0}, so the single item wins over the pair, even with a length of 0.
    const struct {
        const char* query;
        qv::Range range;
    } cases[] = {
        { "range=%7B5,%203%7D", { 5, 3 } },
        { "range.location=5&range.length=3", { 5, 3 } },
        { "range=%7B7,%200%7D&range.location=1&range.length=1", { 7, 0 } },
        { "", None },
        { "other=1", None },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QXTextController::rangeForURL(withQuery(base, c.query)), c.range) << c.query;
    // A fragment names an entry and yields no range; only the query is read for one.
    EXPECT_EQ(QXTextController::rangeForURL(withFragment(base, "id1")), None);
}

TEST_F(TextNavigationTest, ARangeIsSelectedAndFlashedUnlessItReachesTheEnd)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml", { { "Body Text", "Nineteen characters\n" } });
    QXTextController& editor = open(chapter);
    qv::TextView& view = viewOf(editor);
    // 19 characters and the line end. The cases below are measured against this length: {15, 5}
    // ends exactly at 20, while {15, 9} would reach 24.
    ASSERT_EQ(editor.textStorage().length(), 20);

    const struct {
        const char* query;
        qv::Range selected;
        qv::Range flashed;
    } cases[] = {
        { "range=%7B5,%203%7D", { 5, 3 }, { 5, 3 } },
        { "range.location=5&range.length=3", { 5, 3 }, { 5, 3 } },
        { "range=%7B15,%205%7D", { 15, 5 }, None }, // ends at the end of the text: no flash
        { "range=%7B15,%209%7D", { 0, 0 }, { 0, 0 } }, // beyond the end: the start of the text
    };
    for (const auto& c : cases) {
        // A caret at 1 matches none of the expected selections, so a case can't pass on what the
        // one before it left behind. The first two cases expect the same range and need this.
        view.setSelectedRange({ 1, 0 });
        // lastFlashedRange keeps its value between navigations, so "nothing flashed" shows as a
        // value unchanged from before the call. After the first two cases that is {5, 3}.
        const qv::Range flashedBefore = editor.lastFlashedRange();
        pane->navigate(withQuery(chapter->URL(), c.query));
        EXPECT_EQ(pane->selectedViewController(), &editor);
        EXPECT_EQ(view.selectedRange(), c.selected) << c.query;
        if (c.flashed.location == qv::NotFound) {
            EXPECT_EQ(editor.lastFlashedRange(), flashedBefore) << c.query << ": nothing flashed";
        } else {
            EXPECT_EQ(editor.lastFlashedRange(), c.flashed) << c.query;
            EXPECT_EQ(view.findIndicatorRange(), c.flashed) << c.query;
        }
        // flashRange holds the flash still waiting to be shown, unlike lastFlashedRange, which
        // remembers the one shown. It has to be empty again after each navigation, with or without
        // a flash.
        EXPECT_EQ(editor.flashRange().location, qv::NotFound) << "a flash shows once";
    }
}

TEST_F(TextNavigationTest, AHeadingsIdentifierSelectsItsStartAndFlashesItsLineOrKeepsACaretInside)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml", { { "Heading 1", "Arrival\n" }, { "Body Text", "The rain had not stopped.\n" } });
    QXTextController& editor = open(chapter);
    qv::TextView& view = viewOf(editor);
    // "Arrival" and its line end take up 0 to 7, and the body starts at 8. Index 0 is therefore in
    // the heading, and the caret at 12 used below is in the body.
    QVOutline* heading = entryAt(editor, 0);
    ASSERT_TRUE(heading);
    const QUrl aimed = withFragment(chapter->URL(), heading->identifier());

    view.setSelectedRange({ 12, 0 });
    pane->navigate(aimed);
    EXPECT_EQ(view.selectedRange(), qv::Range(0, 0)) << "from elsewhere the caret goes to the heading";
    EXPECT_EQ(editor.lastFlashedRange(), qv::Range(0, 7)) << "and the heading's line flashes, without its line end";

    view.setSelectedRange({ 3, 0 });
    pane->navigate(aimed);
    EXPECT_EQ(view.selectedRange(), qv::Range(3, 0)) << "a caret inside the heading stays";
    EXPECT_EQ(editor.lastFlashedRange(), qv::Range(3, 0)) << "only its empty range flashes";

    // {2, 3} lies within the heading and stays selected as the empty caret did, but here the flash
    // widens from the selection to the whole line, {0, 7}.
    view.setSelectedRange({ 2, 3 });
    pane->navigate(aimed);
    EXPECT_EQ(view.selectedRange(), qv::Range(2, 3));
    EXPECT_EQ(editor.lastFlashedRange(), qv::Range(0, 7)) << "a selection inside flashes its line";

    // Back in the body first, so that the caret at 0 can only come from the navigation.
    view.setSelectedRange({ 12, 0 });
    pane->navigate(withFragment(chapter->URL(), "idNOWHERE"));
    EXPECT_EQ(view.selectedRange(), qv::Range(0, 0)) << "an unknown identifier goes to the start";
    EXPECT_EQ(editor.lastFlashedRange(), qv::Range(0, 7));
}

TEST_F(TextNavigationTest, TheShownTextChosenAgainKeepsItsSelectionAndFromElsewhereOpensAtItsStart)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml", { { "Body Text", "The lights came on one by one.\n" } });
    qv::Ref<RDFResource> notes = textFile("notes.xml", { { "Body Text", "Ideas.\n" } });
    QXTextController& editor = open(chapter);
    qv::TextView& view = viewOf(editor);

    // {29, 1} is the full stop, just before the line end at 30. The same selection is tried with
    // and without a detour, so the different outcomes come from the detour alone.
    const struct {
        qv::Range selected;
        bool fromElsewhere;
        qv::Range expected;
    } cases[] = {
        { { 29, 1 }, false, { 29, 1 } },
        { { 4, 0 }, false, { 4, 0 } },
        { { 29, 1 }, true, { 0, 0 } },
    };
    for (const auto& c : cases) {
        view.setSelectedRange(c.selected);
        // Showing the notes takes the chapter's editor off the pane. The assertion makes sure that
        // it did, since otherwise the case would only repeat the one without a detour.
        if (c.fromElsewhere) {
            pane->navigate(notes->URL());
            ASSERT_NE(pane->selectedViewController(), &editor);
        }
        pane->navigate(chapter->URL()); // the text's own row chosen in the sidebar
        // The pane comes back to the same controller object, which is why the editor and view
        // references taken at the top still serve after the detour.
        ASSERT_EQ(pane->selectedViewController(), &editor);
        EXPECT_EQ(view.selectedRange(), c.expected) << c.selected.location << (c.fromElsewhere ? " from elsewhere" : " shown");
    }
}

TEST_F(TextNavigationTest, ThePositionIsTheEntryAtTheSelection)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml", { { "Heading 1", "Arrival\n" }, { "Body Text", "The rain.\n" } });
    QXTextController& editor = open(chapter);
    qv::TextView& view = viewOf(editor);
    QVOutline* heading = entryAt(editor, 0);
    QVOutline* body = entryAt(editor, 9);
    ASSERT_TRUE(heading && body);

    view.setSelectedRange({ 2, 0 });
    EXPECT_EQ(editor.currentURL(), withFragment(chapter->URL(), heading->identifier()));
    view.setSelectedRange({ 9, 2 });
    EXPECT_EQ(editor.currentURL(), withFragment(chapter->URL(), body->identifier()));

    // At the very end the typing attributes tell.
    view.setSelectedRange({ editor.textStorage().length(), 0 });
    // The dictionary is read, changed and set back, so the other typing attributes stay as they
    // were.
    qv::ValueDictionary typing = view.typingAttributes();
    // The last paragraph belongs to the body, so the heading is put in on purpose: the URL can
    // name it only if the typing attributes are what is asked at the end of the text.
    typing.insert(QVOutlineElementAttributeName, qv::Value(qv::Ref<QVOutline>(*heading)));
    view.setTypingAttributes(typing);
    EXPECT_EQ(editor.currentURL(), withFragment(chapter->URL(), heading->identifier()));

    // Leaving the text records its position in the history entry.
    qv::Ref<RDFResource> notes = textFile("notes.xml", { { "Body Text", "Ideas.\n" } });
    // Moves the caret off the end and into the body again, so the recorded URL must carry the
    // body's identifier and not the heading's from the step above.
    view.setSelectedRange({ 9, 0 });
    pane->navigate(notes->URL());
    // The first arranged object is the history entry of the chapter just left; its URL took on the
    // fragment without the test setting it.
    EXPECT_EQ(pane->arrangedObjects().first()->selectedURL(), withFragment(chapter->URL(), body->identifier()));
}

TEST_F(TextNavigationTest, TheWorkspaceCarriesCommentAndBookmarkVisibilityAndCancelsAFlash)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml", { { "Body Text", "Words of the text.\n" } });
    QXTextController& editor = open(chapter);
    qv::Ref<QXStyledTextObject> text = textOf(chapter);
    // The two flags get opposite values, so that swapped keys would show in the encoded workspace.
    text->setCommentsHidden(false);
    text->setBookmarksHidden(true);
    qv::ValueDictionary workspace;
    editor.encodeWorkspace(workspace);
    EXPECT_EQ(workspace.value("shouldHideComments"), qv::Value(false));
    EXPECT_EQ(workspace.value("shouldHideBookmarks"), qv::Value(true));
    EXPECT_TRUE(workspace.contains(QXWorkspaceSelectedRangeKey)) << "beside the page controller's keys";

    editor.setFlashRange({ 1, 2 });
    // Only the selection is given, as a string. The bookmarks were hidden above, so their being
    // shown afterwards proves that a missing key resets the flag and that the text object is told
    // of it.
    editor.decodeWorkspace({ { QXWorkspaceSelectedRangeKey, "{3, 2}" } });
    EXPECT_FALSE(editor.shouldHideComments()) << "missing keys show comments";
    EXPECT_FALSE(editor.shouldHideBookmarks());
    EXPECT_EQ(editor.flashRange().location, qv::NotFound) << "a restored workspace cancels a pending flash";
    EXPECT_EQ(viewOf(editor).selectedRange(), qv::Range(3, 2));
    EXPECT_FALSE(text->bookmarksHidden()) << "the text shows what the workspace wants";
}

TEST_F(TextNavigationTest, TheSelectedItemIsTheHeadingAboveWhenBodyEntriesAreHidden)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml",
        { { "Body Text", "Before any heading.\n" }, { "Heading 1", "Arrival\n" }, { "Body Text", "The rain.\n" } });
    QXTextController& editor = open(chapter);
    qv::Ref<QXStyledTextObject> text = textOf(chapter);
    qv::TextView& view = viewOf(editor);
    // Looked up instead of counted: 20 characters of the first paragraph, 8 of the heading and 4
    // of "The " put it at 32.
    const qint64 inBody = editor.textStorage().string().indexOf("rain");
    QVOutline* heading = entryAt(editor, editor.textStorage().string().indexOf("Arrival"));
    QVOutline* body = entryAt(editor, inBody);
    QVOutline* first = entryAt(editor, 0);
    ASSERT_TRUE(heading && body && first);

    // With body entries still shown in the outline, the caret's own paragraph is the selected
    // item. The same caret gives the heading once the flag is set, without a new selection.
    view.setSelectedRange({ inBody, 0 });
    EXPECT_EQ(editor.selectedResource(), text->resourceForIdentifier(body->identifier()));
    text->setShouldHideBodyTextEntriesInOutline(true);
    EXPECT_EQ(editor.selectedResource(), text->resourceForIdentifier(heading->identifier())) << "the heading above stands for its body";
    // Position 2 is in the paragraph before the heading. The search goes upwards only, so the
    // heading further down is not taken.
    view.setSelectedRange({ 2, 0 });
    EXPECT_EQ(editor.selectedResource(), text->resourceForIdentifier(first->identifier())) << "no heading above: the section itself";
    EXPECT_EQ(editor.selectedObject().objectPointer(), editor.selectedResource().get());
}

} // namespace
