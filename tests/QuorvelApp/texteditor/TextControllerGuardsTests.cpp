// The editor's guards, driven through its view: nothing is edited in a read-only project; deleting or
// restyling text whose outline entries carry the user's notes asks first, and the answer decides; several
// ranges at once cannot replace such text; typing next to a comment neither extends nor highlights it.

#include "TextEditorTestSupport.h"

#include "QuorvelApp/editors/texteditor/QXTextEditorMakers.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/editor/styled/QVCommandInvocation.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"

using texteditortest::TextEditorFixture;

namespace {

// Drives a two-paragraph chapter through key presses and direct calls to the controller, and
// checks what the guard lets through. SetUp replaces the guard's warning display with one that
// stores the warning in `warnings` and its callback in `answer`, so a test can inspect the state
// while the question is still open and then reply by calling `answer` with a button's position.
// Tests that need a question call annotateBody first, since the same deletion goes through unasked
// without notes. Warnings pile up during a test, so expected counts are running totals unless the
// list is cleared.
class TextGuardsTest : public TextEditorFixture {
public:
    void SetUp() override
    {
        TextEditorFixture::SetUp();
        chapter = textFile("chapter.xml", { { "Heading 1", "Arrival\n" }, { "Body Text", "The rain had not stopped.\n" } });
        text = qv::RefPtr<QXStyledTextObject>(textOf(*chapter).ptr());
        editor = &open(*chapter);
        // The callback is kept, not called: calling it here would answer the question before a
        // test could look at the pending state. A later warning overwrites `answer`, so it belongs
        // to the latest one.
        editor->editGuard().setWarningPresenter([this](const QXEditGuardFeature::Warning& warning, std::function<void(int)> done) {
            warnings.append(warning);
            answer = std::move(done);
        });
        // "Arrival\n" takes eight characters, so the body starts at index 8 of a text of 34.
        bodyStart = editor->textStorage().string().indexOf("The rain");
        body = editor->textStorage().attribute(QVOutlineElementAttributeName, bodyStart).object<QVOutline>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use `body`
        // and `bodyItem` without null checks.
        ASSERT_TRUE(body);
        bodyItem = text->resourceForIdentifier(body->identifier());
        ASSERT_TRUE(bodyItem);
    }

    // The body section's item gets notes of the user.
    void annotateBody() { bodyItem->setValueForKey(QStringLiteral("Where the storm begins."), "summary"); }
    // Measured from the current length, so it reaches the end of the text with its last newline: {
    // 8, 26 } in the text as SetUp leaves it.
    qv::Range bodyRange() const { return { bodyStart, editor->textStorage().length() - bodyStart }; }
    QString string() const { return editor->textStorage().string(); }

    qv::RefPtr<RDFResource> chapter;
    qv::RefPtr<QXStyledTextObject> text;
    QXTextController* editor { nullptr };
    qint64 bodyStart { 0 };
    QVOutline* body { nullptr };
    qv::RefPtr<RDFResource> bodyItem;
    QList<QXEditGuardFeature::Warning> warnings;
    std::function<void(int)> answer;
};

TEST_F(TextGuardsTest, InAReadOnlyProjectNothingIsEdited)
{
    qv::TextView& view = viewOf(*editor);
    editor->setReadOnly(true);
    view.setSelectedRange({ 3, 0 });
    // Both an insertion and a deletion are tried, because either could slip past a check made only
    // for the other.
    type(view, "xyz");
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(string(), "Arrival\nThe rain had not stopped.\n");
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_FALSE(document->isDocumentEdited());

    // A saved project that can be written is edited (whether a write-protected one is refused depends on
    // the user the tests run as: the file system lets the superuser write anywhere).
    const QUrl projectURL = QUrl::fromLocalFile(home.path() + "/Novel.quorv");
    // The result is false when the save worked. Without a saved file the check below would say
    // nothing about a project on disk.
    ASSERT_FALSE(projecttest::saveDocument(*document, projectURL));
    EXPECT_FALSE(QXTextEditorMakers::isProjectReadOnly(*document));
}

TEST_F(TextGuardsTest, DeletingTextWhoseItemCarriesNotesAsksAndTheAnswerDecides)
{
    annotateBody();
    qv::TextView& view = viewOf(*editor);
    const QString before = string();

    // The range covers the whole section, so its outline entry would disappear with the text.
    view.setSelectedRange(bodyRange());
    QTest::keyClick(&view, Qt::Key_Backspace);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].message, "Delete Text and Collages?");
    EXPECT_EQ(warnings[0].buttons, QStringList({ "Don't Delete", "Delete Text and Collages" }));
    EXPECT_EQ(warnings[0].helpAnchor, "deleting-text-and-sheets");
    EXPECT_TRUE(editor->editGuard().deleteWarningActive());
    EXPECT_EQ(string(), before) << "nothing happens before the answer";

    // The argument is a position in the warning's button list: 0 keeps the text and 1 deletes it.
    answer(0); // "Don't Delete"
    EXPECT_EQ(string(), before);
    EXPECT_FALSE(editor->editGuard().deleteWarningActive());
    EXPECT_FALSE(editor->textCommand()) << "no command is left pending";

    // The selection is set again so that the second attempt does not depend on what the refused
    // one left selected.
    view.setSelectedRange(bodyRange());
    QTest::keyClick(&view, Qt::Key_Backspace);
    // The first warning is still in the list, so the second attempt brings the total to two.
    ASSERT_EQ(warnings.size(), 2);
    answer(1); // "Delete Text and Collages"
    // Lets work queued by the answer run before the text is compared.
    QApplication::processEvents();
    EXPECT_EQ(string(), "Arrival\n");
    EXPECT_FALSE(editor->editGuard().deleteWarningActive());
    EXPECT_FALSE(editor->textCommand());
    EXPECT_TRUE(document->isDocumentEdited());

    undo.undo();
    EXPECT_EQ(string(), before) << "one change, undone at once, without a warning";
    undo.redo();
    EXPECT_EQ(string(), "Arrival\n");
    // The redo removes the annotated section once more, yet the total stays at the two warnings of
    // the key presses.
    EXPECT_EQ(warnings.size(), 2) << "undo and redo never warn";
}

TEST_F(TextGuardsTest, RestylingSuchTextAsksAndRunsTheRecordedStyleChange)
{
    annotateBody();
    qv::TextView& view = viewOf(*editor);
    view.setSelectedRange(bodyRange());
    // Despite the variable's name this is the "Heading 2" style. It differs from the section's
    // "Body Text", so the change can be told from no change.
    QVStyle* quote = sheet->styleForDisplayName("Heading 2").get();
    ASSERT_TRUE(quote);
    editor->applyStyle(*quote, view);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].message, "Change Style and Delete Collages?");
    EXPECT_EQ(warnings[0].buttons, QStringList({ "Cancel", "Change Style" }));
    EXPECT_EQ(warnings[0].helpAnchor, "changing-formatting-and-sheets");
    // The pending command is what the answer will run; if it were released while the question is
    // open, answering would have nothing to carry out.
    ASSERT_TRUE(editor->textCommand()) << "the style change waits for the answer";

    answer(1);
    QApplication::processEvents();
    // Index 10 lies inside the restyled range, and the comparison is by pointer, so it must be the
    // sheet's own style object.
    EXPECT_EQ(editor->styleAtIndex(bodyStart + 2), quote) << "the recorded style change ran";
    EXPECT_FALSE(editor->textCommand());
}

TEST_F(TextGuardsTest, SeveralRangesCannotReplaceSuchText)
{
    annotateBody();
    qv::TextView& view = viewOf(*editor);
    const QString before = string();
    // Asks the controller directly, with one replacement string for each range. Only the second
    // range, { 8, 26 }, touches the annotated section, and that is enough to refuse both.
    EXPECT_FALSE(editor->textViewShouldChangeTextInRanges(view, { { 0, 2 }, bodyRange() }, QStringList { "", "" }));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].message, "Can't Replace Text");
    EXPECT_EQ(warnings[0].buttons, QStringList({ "OK" }));
    EXPECT_FALSE(editor->textCommand()) << "nothing is recorded";
    // OK is the only button, so answering merely closes the warning; the text must be the same
    // afterwards.
    answer(0);
    EXPECT_FALSE(editor->editGuard().deleteWarningActive());
    EXPECT_EQ(string(), before);
}

TEST_F(TextGuardsTest, OnlyChangesThatDestroyAnEntryWithNotesAsk)
{
    qv::TextView& view = viewOf(*editor);
    // Without notes the whole section goes at once.
    view.setSelectedRange(bodyRange());
    QTest::keyClick(&view, Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(string(), "Arrival\n");
    // Brings the section back, because the ranges in the table below count on the original text
    // and on `bodyStart`.
    undo.undo();

    annotateBody();
    // The ranges are worked out once, before the loop. With the body at 8, the first case covers
    // 12 to 16, inside the section, and the second covers 8 to 27 and leaves the last six
    // characters. The third and fourth show that in a screenplay losing the start together with
    // the title is enough to ask, while losing the start alone is not.
    const struct {
        const char* name;
        bool screenplay;
        qv::Range range;
        bool warns;
    } cases[] = {
        { "inside the section", false, { bodyStart + 4, 5 }, false },
        { "its start and title, not a screenplay", false, { bodyStart, 20 }, false },
        { "its start and title in a screenplay", true, { bodyStart, qint64(body->title().size()) + 1 }, true },
        { "its start, short of the title, in a screenplay", true, { bodyStart, 3 }, false },
        { "the whole section", false, bodyRange(), true },
    };
    for (const auto& c : cases) {
        text->setIsScreenplay(c.screenplay);
        warnings.clear();
        // An empty replacement stands for a deletion. The call only asks for permission and the
        // warnings are declined, so each case finds the same text.
        const bool allowed = editor->textViewShouldChangeTextInRanges(view, { c.range }, QStringList { "" });
        EXPECT_EQ(!allowed, c.warns) << c.name;
        EXPECT_EQ(warnings.size(), c.warns ? 1 : 0) << c.name;
        if (answer && c.warns)
            answer(0);
        // Dropped so that a later case cannot call the callback of an earlier warning.
        answer = nullptr;
    }
}

TEST_F(TextGuardsTest, TypingAfterACommentNeitherExtendsNorHighlightsIt)
{
    qv::TextView& view = viewOf(*editor);
    const qint64 rain = string().indexOf("rain");
    qv::Ref<QXTextMarker> comment = QXTextMarker::textMarkerWithIdentifier("comment1", { rain, 4 });
    comment->setTextMarkerType(QXTextMarker::Comment);
    // The marker and its highlight are two separate attributes on characters 12 to 15, so each has
    // to be checked on its own below.
    editor->textStorage().addAttribute(QXTextMarkerAttributeName, comment, { rain, 4 });
    editor->textStorage().addAttribute(qv::BackgroundColorAttributeName, qv::Color::colorWithDeviceRed(1, 0.9, 0.6), { rain, 4 });

    // The insertion point is at 16, directly after the comment. If the typed letter took over the
    // attributes of character 15, both would show up at 16.
    view.setSelectedRange({ rain + 4, 0 });
    type(view, "s");
    EXPECT_EQ(string().mid(rain, 5), "rains");
    EXPECT_TRUE(editor->textStorage().attribute(QXTextMarkerAttributeName, rain + 4).isNull()) << "the comment is not extended";
    EXPECT_TRUE(editor->textStorage().attribute(qv::BackgroundColorAttributeName, rain + 4).isNull()) << "nor its highlight";
    EXPECT_FALSE(editor->textStorage().attribute(QXTextMarkerAttributeName, rain + 3).isNull()) << "the comment itself stays";
}

} // namespace

namespace {

TEST_F(TextGuardsTest, AWarningOnScreenKeepsThePendingCommandAndLinksAreFollowedInThePane)
{
    QVCommandInvocation& command = editor->prepareTextCommandWithTarget(*editor);
    // The command does nothing, because only its lifetime matters here: whether the controller
    // still holds it after being asked to release it.
    command.setCommand([] {});
    // The flag is set by hand, without a warning being shown, to test the release rule by itself.
    editor->editGuard().setDeleteWarningActive(true);
    editor->conditionallyReleaseTextCommand();
    EXPECT_TRUE(editor->textCommand()) << "kept while the warning asks about it";
    editor->editGuard().setDeleteWarningActive(false);
    editor->conditionallyReleaseTextCommand();
    EXPECT_FALSE(editor->textCommand());

    qv::Ref<RDFResource> notes = textFile("notes.xml", { { "Body Text", "Ideas.\n" } });
    auto* view = dynamic_cast<QXRolloverTextView*>(editor->firstTextView());
    ASSERT_TRUE(view);
    // True means the controller has dealt with the click; false, as for the number below, leaves
    // it to the view.
    EXPECT_TRUE(editor->qvTextViewClickedOnLink(*view, qv::Value(notes->URL().toString()), 0));
    EXPECT_EQ(pane->currentURL(), notes->URL()) << "a link to a project item opens it in the pane";
    EXPECT_FALSE(editor->qvTextViewClickedOnLink(*view, qv::Value(qint64(7)), 0)) << "other link values are the view's";
}

} // namespace
