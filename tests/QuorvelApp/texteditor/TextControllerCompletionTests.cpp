// Titles offered inside a token span: a character typed in the span with a matching project item starts
// the completion, which lists the items' titles less those the span holds; Right arrow leaves what was
// typed; browsing sets the span's pending title; the last step ends the completion.

#include "TextEditorTestSupport.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/editor/styled/QVCompletionFeature.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QVWP/controllers/QVCompletionController.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVKVOTokenSpan.h"

#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"

using texteditortest::TextEditorFixture;

namespace {

// Title completion is driven mostly by calling the controller's text view methods directly, in the
// order a view would: may the completion start, which titles are offered, may one be inserted, it
// was inserted. Between the steps the tests look at the shared state, which is the span held by
// the editor's token completion and the span's own pending title and autocompleting flag. One test
// types through the view instead, and the last follows the completion lists into the written text.
constexpr int ReturnMovement = 16;
constexpr int RightMovement = 20;
constexpr int OtherMovement = 0;

// The text begins "Cast: An", with a token span over "An" and the caret right behind it. Of the
// three characters in the project, Anna and Andrew match the partial word and Ben does not. The
// raw pointers are null until SetUp has run and are borrowed, not owned.
class TitleCompletionTest : public TextEditorFixture {
public:
    void SetUp() override
    {
        TextEditorFixture::SetUp();
        qv::Ref<RDFResource> cast = folder("Cast");
        for (const char* name : { "Anna", "Andrew", "Ben" })
            item(name, cast);
        chapter = textFile("chapter.xml", { { "Body Text", "Cast: An\n" }, { "Body Text", "Then the storm.\n" } });
        editor = &open(*chapter);
        span = qv::make<QVKVOTokenSpan>();
        span->setPropertyClass(QVCharacterClass);
        span->setDelegate(textOf(*chapter).ptr());
        // "Cast: " takes six characters, so the partial word covers positions 6 and 7 and ends at
        // 8.
        spanRange = { 6, 2 }; // "An"
        editor->textStorage().addAttribute(QVTextSpanAttributeName, qv::Value(span), spanRange);
        view = dynamic_cast<QXRolloverTextView*>(editor->firstTextView());
        ASSERT_TRUE(view);
        view->setSelectedRange({ 8, 0 });
        // The caret at 8 is already past the span's last character, so the span is put into the
        // typing attributes by hand to make typed text belong to it. Changing a copy of the
        // current attributes keeps the others as they are.
        qv::ValueDictionary typing = view->typingAttributes();
        typing.insert(QVTextSpanAttributeName, qv::Value(span));
        view->setTypingAttributes(typing);
    }

    qv::RefPtr<RDFResource> chapter;
    QXTextController* editor { nullptr };
    qv::RefPtr<QVKVOTokenSpan> span;
    qv::Range spanRange;
    QXRolloverTextView* view { nullptr };
};

TEST_F(TitleCompletionTest, ACharacterTypedInTheSpanWithAMatchStartsTheCompletion)
{
    // The call only asks about a "d" about to be typed at 8: together with "An" it gives "And",
    // which begins Andrew.
    EXPECT_TRUE(editor->textViewShouldStartCompletionTimer(*view, { 8, 0 }, "d"));
    EXPECT_EQ(editor->tokenCompletion().textSpanBeingCompleted(), span.get());
    // The storage still reads "An", since nothing was inserted. That is why the list below has
    // Anna as well as Andrew, and the view's own suggestion passed in does not appear in it.
    EXPECT_TRUE(span->isAutocompleting());
    // The list: titles of the items that start with the partial word.
    EXPECT_EQ(editor->textViewCompletions(*view, { "view's own" }, { 6, 2 }, nullptr), QStringList({ "Anna", "Andrew" }));
}

TEST_F(TitleCompletionTest, NoMatchSeveralCharactersOrAnotherViewStartNoTitleCompletion)
{
    EXPECT_FALSE(editor->textViewShouldStartCompletionTimer(*view, { 8, 0 }, "z")) << "\"Anz\" names no item";
    // "Andr" would still match Andrew, so it is the number of characters, not a missing title,
    // that refuses the start.
    EXPECT_FALSE(editor->textViewShouldStartCompletionTimer(*view, { 8, 0 }, "dr")) << "a paste of two characters";
    EXPECT_FALSE(editor->tokenCompletion().textSpanBeingCompleted());

    // A header's view has a text of its own.
    auto storage = qv::TextStorage::create();
    storage->replaceCharactersInRange({ 0, 0 }, "An");
    auto layout = qv::LayoutManager::create();
    storage->addLayoutManager(layout);
    auto container = qv::TextContainer::create(QSizeF(300, 100));
    layout->addTextContainer(container);
    QXRolloverTextView header(*container);
    header.setTypingAttributes({ { QVTextSpanAttributeName, qv::Value(span) } });
    // "Ann" would match Anna and the span is in the typing attributes, so the refusal comes from
    // the view not showing the editor's text.
    EXPECT_FALSE(editor->textViewShouldStartCompletionTimer(header, { 2, 0 }, "n"));
    EXPECT_FALSE(editor->tokenCompletion().textSpanBeingCompleted());

    // Once the span has been completed, items it holds are offered no more.
    span->setPropertyValues({ qv::Ref<qv::Object>(*model.resourcesOfType(QVCharacterClass).first()) });
    // This is the item just put into the span, so its title is the one the list has to leave out.
    const QString held = model.resourcesOfType(QVCharacterClass).first()->title();
    ASSERT_TRUE(editor->textViewShouldStartCompletionTimer(*view, { 8, 0 }, "d"));
    EXPECT_FALSE(editor->textViewCompletions(*view, {}, { 6, 2 }, nullptr).contains(held));
}

TEST_F(TitleCompletionTest, RightArrowKeepsWhatWasTypedAndEndsTheCompletion)
{
    ASSERT_TRUE(editor->textViewShouldStartCompletionTimer(*view, { 8, 0 }, "d"));
    // Stands for a title reached by browsing, so that there is something for the Right arrow to
    // discard.
    span->setPendingCompletion("Andrew");
    // The question already has effects: answering false also clears the autocompleting flag, the
    // pending title and the timer. The editor lets go of the span only in the later call that
    // reports the final step.
    EXPECT_FALSE(editor->qvTextViewShouldInsertCompletion(*view, "Andrew", { 6, 2 }, RightMovement, true)) << "the title is not inserted";
    EXPECT_FALSE(span->isAutocompleting());
    EXPECT_TRUE(span->pendingCompletion().isEmpty());
    EXPECT_FALSE(editor->completion().isCompletionTimerPending());
    editor->qvTextViewDidInsertCompletion(*view, "Andrew", { 6, 2 }, RightMovement, true);
    EXPECT_FALSE(editor->tokenCompletion().textSpanBeingCompleted()) << "the final step ends the completion";
    EXPECT_TRUE(editor->qvTextViewShouldInsertCompletion(*view, "Anna", { 6, 2 }, RightMovement, true)) << "outside a span completion, the view inserts";
}

TEST_F(TitleCompletionTest, BrowsingSetsThePendingTitleAndTheFinalStepEndsIt)
{
    ASSERT_TRUE(editor->textViewShouldStartCompletionTimer(*view, { 8, 0 }, "n"));
    EXPECT_TRUE(editor->qvTextViewShouldInsertCompletion(*view, "Anna", { 6, 2 }, OtherMovement, false));
    // The range now covers the inserted title: four letters for Anna, then six for Andrew, both
    // from position 6. The calls only report an insertion, so the storage keeps "An".
    editor->qvTextViewDidInsertCompletion(*view, "Anna", { 6, 4 }, OtherMovement, false);
    EXPECT_EQ(span->pendingCompletion(), "Anna");
    EXPECT_TRUE(span->isAutocompleting());
    editor->qvTextViewDidInsertCompletion(*view, "Andrew", { 6, 6 }, OtherMovement, false);
    EXPECT_EQ(span->pendingCompletion(), "Andrew");
    // A step that is not final keeps the span registered, so browsing can go on to the next title.
    EXPECT_EQ(editor->tokenCompletion().textSpanBeingCompleted(), span.get());

    // The final flag ends the completion here too, though Return, unlike the Right arrow, accepts
    // the title.
    editor->qvTextViewDidInsertCompletion(*view, "Andrew", { 6, 6 }, ReturnMovement, true);
    EXPECT_FALSE(span->isAutocompleting());
    EXPECT_TRUE(span->pendingCompletion().isEmpty());
    EXPECT_FALSE(editor->tokenCompletion().textSpanBeingCompleted());
}

TEST_F(TitleCompletionTest, TypingInTheSpanArmsTheCompletionTimer)
{
    // This goes through the view, so the character really lands in the storage: the eight
    // characters "Cast: An" become the nine of "Cast: And".
    type(*view, "d");
    EXPECT_EQ(editor->textStorage().string().left(9), "Cast: And");
    EXPECT_EQ(editor->tokenCompletion().textSpanBeingCompleted(), span.get());
    EXPECT_TRUE(editor->completion().isCompletionTimerPending());
}

// The lists learnt or edited in the editor reach the text's settings when it is written; before, they
// stayed in the editor and were lost with it.
TEST_F(TextEditorFixture, CompletionListsLearntInTheEditorAreWrittenWithTheText)
{
    qv::Ref<RDFResource> script = textFile("script.xml", { { "Body Text", "FADE IN:\n" } });
    qv::Ref<QXStyledTextObject> text = textOf(*script);
    QXTextController& editor = open(*script);
    QVCompletionController& lists = editor.completion().completionController();
    lists.setCharacters({ "MARLOWE", "VIVIAN" });
    // Makes sure the text does not have the lists yet, so that their being equal after writing is
    // the work of dataOfType.
    ASSERT_NE(text->completions(), lists.completions());

    // Producing the data is enough to bring the lists over; no file has to be saved.
    qv::Result<QByteArray> written = text->dataOfType(QString());
    ASSERT_TRUE(written);
    EXPECT_EQ(text->completions(), lists.completions());
    EXPECT_TRUE(written->contains("MARLOWE")) << "the file carries the learnt character";
}

} // namespace
