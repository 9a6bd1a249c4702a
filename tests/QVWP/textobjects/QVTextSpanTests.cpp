#include "QVWP/textobjects/QVTextSpan.h"

#include "QVWP/text/QVAttributeNames.h"
#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "QVWP/storage/TextTestSupport.h"
#include "support/ArchiveTestSupport.h"
#include "QVWP/textobjects/TestTextView.h"

#include <gtest/gtest.h>

namespace {

// "Name: [Anna] and [Bob] or [Cy]." with a span over each bracketed field (brackets included).
class TextSpanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        storage = qv::TextStorage::create(QStringLiteral("Name: [Anna] and [Bob] or [Cy]."));
        for (auto& span : spans) {
            span = qv::make<QVTextSpan>();
            span->setEditable(true);
        }
        storage->addAttribute(QVTextSpanAttributeName, spans[0], anna);
        storage->addAttribute(QVTextSpanAttributeName, spans[1], bob);
        storage->addAttribute(QVTextSpanAttributeName, spans[2], cy);
        view = std::make_unique<TestTextView>(storage);
    }

    qv::Ref<qv::TextStorage> storage = qv::TextStorage::create();
    qv::RefPtr<QVTextSpan> spans[3];
    const qv::Range anna { 6, 6 };
    const qv::Range bob { 17, 5 };
    const qv::Range cy { 26, 4 };
    std::unique_ptr<TestTextView> view;
};

TEST_F(TextSpanTest, DecidesWhichChangesMayTouchTheRun)
{
    QVTextSpan& span = *spans[0];
    struct Case {
        quint16 state;
        bool editable;
        qv::Range change;
        bool allowed;
    };
    const Case cases[] = {
        { 0, true, { 8, 0 }, true }, // an insertion inside the run, in any state
        { 0, false, { 8, 0 }, true },
        { 0, true, { 0, 3 }, true }, // elsewhere
        { 0, true, { 12, 2 }, true }, // touching the run's end only
        { 0, false, { 6, 6 }, true }, // the whole run
        { 2, true, { 4, 10 }, true }, // more than the whole run
        { 0, true, { 7, 2 }, false }, // part of it, not being edited
        { 1, true, { 7, 2 }, false },
        { 4, true, { 7, 2 }, true }, // part of it while selected inside
        { 4, false, { 7, 2 }, false }, // ... but only when editable
        { 4, true, { 10, 4 }, false }, // reaching out of the run
    };
    for (const Case& c : cases) {
        span.setSelectionState(c.state);
        span.setEditable(c.editable);
        EXPECT_EQ(span.shouldChangeTextInRange(c.change, QStringLiteral("x"), anna, *view), c.allowed)
            << "state " << c.state << " editable " << c.editable << " " << c.change.toString().toStdString();
    }
}

TEST_F(TextSpanTest, AllowsEveryChangeWhileUndoingOrRedoing)
{
    QVTextSpan& span = *spans[0];
    span.setEditable(false);
    EXPECT_FALSE(span.shouldChangeTextInRange({ 7, 2 }, std::nullopt, anna, *view));

    // A change of part of a fixed run, asked from inside an undo and then inside the redo.
    view->undo = qv::make<qv::UndoManager>();
    QList<bool> answers;
    std::function<void()> change = [&] {
        answers.append(span.shouldChangeTextInRange({ 7, 2 }, QStringLiteral("x"), anna, *view));
        view->undo->registerUndo(&span, change);
    };
    view->undo->beginUndoGrouping();
    view->undo->registerUndo(&span, change);
    view->undo->endUndoGrouping();
    EXPECT_FALSE(span.shouldChangeTextInRange({ 7, 2 }, QStringLiteral("x"), anna, *view)); // a view with undo, not undoing
    view->undo->undo();
    view->undo->redo();
    EXPECT_EQ(answers, (QList<bool> { true, true }));
}

TEST_F(TextSpanTest, ArrowKeysStopAtTheEdgeOfAnEditedRun)
{
    QVTextSpan& span = *spans[0];
    // Onto the first position from outside: editing starts at once.
    EXPECT_EQ(span.willChangeSelectionToRange({ 6, 0 }, anna, *view), (qv::Range { 6, 0 }));
    EXPECT_EQ(span.selectionState(), QVTextSpan::SelectionInside);
    EXPECT_TRUE(span.isEditing());
    EXPECT_TRUE(view->temporary.contains(QStringLiteral("+NSBackgroundColor {6, 6}")));

    // Left from the start: the caret stays at the edge and editing ends.
    EXPECT_EQ(span.willChangeSelectionToRange({ 5, 0 }, anna, *view), (qv::Range { 6, 0 }));
    EXPECT_EQ(span.selectionState(), QVTextSpan::CaretAtStart);
    EXPECT_FALSE(span.isEditing());
    EXPECT_EQ(view->temporary.last(), QStringLiteral("-NSBackgroundColor {6, 6}"));

    // Left again: out.
    EXPECT_EQ(span.willChangeSelectionToRange({ 5, 0 }, anna, *view), (qv::Range { 5, 0 }));
    EXPECT_EQ(span.selectionState(), QVTextSpan::SelectionElsewhere);

    // From the end edge, a key into the run starts editing but leaves the caret on the edge.
    span.setSelectionState(QVTextSpan::CaretAtEnd);
    EXPECT_EQ(span.willChangeSelectionToRange({ 11, 0 }, anna, *view), (qv::Range { 12, 0 }));
    EXPECT_EQ(span.selectionState(), QVTextSpan::SelectionInside);
    EXPECT_TRUE(span.isEditing());
    // Right out of the end stops at the edge; a selection ending at the start stops at the start.
    EXPECT_EQ(span.willChangeSelectionToRange({ 13, 0 }, anna, *view), (qv::Range { 12, 0 }));
    EXPECT_EQ(span.selectionState(), QVTextSpan::CaretAtEnd);
    span.setSelectionState(QVTextSpan::SelectionInside);
    EXPECT_EQ(span.willChangeSelectionToRange({ 2, 4 }, anna, *view), (qv::Range { 6, 0 }));
    EXPECT_EQ(span.selectionState(), QVTextSpan::CaretAtStart);
    span.setSelectionState(QVTextSpan::SelectionInside);
    EXPECT_EQ(span.willChangeSelectionToRange({ 12, 3 }, anna, *view), (qv::Range { 12, 0 }));
    EXPECT_EQ(span.selectionState(), QVTextSpan::CaretAtEnd);
}

TEST_F(TextSpanTest, SelectingTheWholeRunDoesNotStartEditing)
{
    QVTextSpan& span = *spans[0];
    EXPECT_EQ(span.willChangeSelectionToRange(anna, anna, *view), anna);
    EXPECT_EQ(span.selectionState(), QVTextSpan::SelectionInside);
    EXPECT_FALSE(span.isEditing());
    // A selection reaching into the run from outside takes in all of it.
    span.setSelectionState(QVTextSpan::SelectionElsewhere);
    EXPECT_EQ(span.willChangeSelectionToRange({ 2, 6 }, anna, *view), (qv::Range { 2, 10 }));
    EXPECT_EQ(span.selectionState(), QVTextSpan::SelectionInside);
}

TEST_F(TextSpanTest, AFixedRunIsSelectedAsOneCharacter)
{
    QVTextSpan& span = *spans[1];
    span.setEditable(false);
    EXPECT_EQ(span.willChangeSelectionToRange({ 19, 0 }, bob, *view), bob); // a click inside
    EXPECT_EQ(span.selectionState(), QVTextSpan::SelectionInside);
    EXPECT_FALSE(span.isEditing());
    EXPECT_EQ(span.willChangeSelectionToRange({ 22, 0 }, bob, *view), (qv::Range { 22, 0 }));
    EXPECT_EQ(span.selectionState(), QVTextSpan::SelectionInside); // an edge while selected keeps it
    span.setSelectionState(QVTextSpan::SelectionElsewhere);
    EXPECT_EQ(span.willChangeSelectionToRange({ 17, 0 }, bob, *view), (qv::Range { 17, 0 }));
    EXPECT_EQ(span.selectionState(), QVTextSpan::CaretAtStart);
    EXPECT_EQ(span.willChangeSelectionToRange({ 18, 0 }, bob, *view), bob);
    EXPECT_EQ(span.willChangeSelectionToRange({ 0, 2 }, bob, *view), (qv::Range { 0, 2 }));
    EXPECT_EQ(span.selectionState(), QVTextSpan::SelectionElsewhere);
    EXPECT_TRUE(view->temporary.isEmpty());

    span.setSelectionState(7); // never set by the rules: left as it is
    EXPECT_EQ(span.willChangeSelectionToRange({ 0, 1 }, bob, *view), (qv::Range { 0, 1 }));
    EXPECT_EQ(span.selectionState(), 7);
}

TEST_F(TextSpanTest, ExpandsPartialSelectionsOverTheRun)
{
    QVTextSpan& span = *spans[2];
    EXPECT_EQ(span.expandPartialSelection({ 20, 3 }, cy, *view), (qv::Range { 20, 3 }));
    EXPECT_EQ(span.selectionState(), QVTextSpan::SelectionElsewhere);
    EXPECT_EQ(span.expandPartialSelection({ 28, 5 }, cy, *view), (qv::Range { 26, 7 }));
    EXPECT_EQ(span.selectionState(), QVTextSpan::SelectionInside);
    EXPECT_FALSE(span.isEditing());
    EXPECT_TRUE(QVTextSpan::selectionInsersectsRange({ 30, 0 }, cy));
    EXPECT_FALSE(QVTextSpan::selectionInsersectsRange({ 30, 2 }, cy));
}

TEST_F(TextSpanTest, TabMovesToTheNextEditableSpanAndWraps)
{
    spans[1]->setEditable(false); // skipped
    spans[2]->beginEditingAtLocation(27, cy, *view);
    EXPECT_TRUE(spans[2]->insertTabInRange(cy, *view));
    EXPECT_FALSE(spans[2]->isEditing());
    EXPECT_EQ(view->selection, (qv::Range { 12, 0 })); // the end of [Anna]: no trailing blank

    spans[0]->beginEditingAtLocation(7, anna, *view);
    EXPECT_TRUE(spans[0]->insertBacktabInRange(anna, *view)); // wraps to the last editable one
    EXPECT_EQ(view->selection, (qv::Range { 30, 0 }));

    spans[0]->beginEditingAtLocation(7, anna, *view);
    EXPECT_TRUE(spans[0]->insertTabInRange(anna, *view));
    EXPECT_EQ(view->selection, (qv::Range { 30, 0 }));

    // A span that is not being edited, or the only editable one, does not move.
    EXPECT_FALSE(spans[0]->insertTabInRange(anna, *view));
    spans[2]->setEditable(false);
    spans[0]->beginEditingAtLocation(7, anna, *view);
    EXPECT_FALSE(spans[0]->insertTabInRange(anna, *view));
    EXPECT_FALSE(spans[0]->insertBacktabInRange(anna, *view));
    EXPECT_TRUE(spans[0]->isEditing());
}

TEST_F(TextSpanTest, ContentEndsBeforeOneTrailingBlank)
{
    auto text = qv::TextStorage::create(QStringLiteral("ab cd  ef\n"));
    TestTextView textView(text);
    QVTextSpan span;
    EXPECT_EQ(span.endOfContentInSpanRange({ 0, 3 }, textView), 2); // "ab "
    EXPECT_EQ(span.endOfContentInSpanRange({ 3, 4 }, textView), 6); // "cd  ": only the last blank
    EXPECT_EQ(span.endOfContentInSpanRange({ 0, 2 }, textView), 2); // no trailing blank
    EXPECT_EQ(span.endOfContentInSpanRange({ 7, 3 }, textView), 9); // a line break counts too
    EXPECT_EQ(span.endOfContentInSpanRange({ 0, 0 }, textView), 0);
    EXPECT_EQ(span.endOfContentInSpanRange({ qv::NotFound, 0 }, textView), qv::NotFound);
}

TEST_F(TextSpanTest, EditingAndHoverTintTheRun)
{
    QVTextSpan& span = *spans[0];
    span.setMouseOverDrawsBackground(true);
    span.mouseEntered(nullptr, {}, anna, *view);
    ASSERT_EQ(view->temporaryValues.size(), 1);
    EXPECT_TRUE(view->temporaryValues[0].object<qv::Color>()->isEqual(*QVTextSpan::mouseOverColor()));
    span.mouseExited(nullptr, {}, anna, *view);
    EXPECT_EQ(view->temporary.last(), QStringLiteral("-NSBackgroundColor {6, 6}"));

    span.beginEditingAtLocation(6, anna, *view);
    span.mouseEntered(nullptr, {}, anna, *view); // no hover tint over an edited run
    EXPECT_EQ(view->temporaryValues.size(), 1);
    span.mouseExited(nullptr, {}, anna, *view); // the editing tint comes back
    EXPECT_TRUE(view->temporaryValues.last().object<qv::Color>()->isEqual(*QVTextSpan::editingColor()));
    EXPECT_EQ(span.rolloverRangesInRange(anna, *view), QList<qv::Range> { anna });
    EXPECT_EQ(span.boundingRectForCharacterRange({ 1, 2 }, *view), QRectF(15, 7, 20, 20));
}

TEST_F(TextSpanTest, EditingPreconditionsAreProgrammingErrors)
{
    auto reason = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const qv::Exception& exception) {
            return exception.reason();
        }
        return QString();
    };
    QVTextSpan fixed;
    EXPECT_EQ(reason([&] { fixed.beginEditingAtLocation(0, { 0, 1 }, *view); }), QStringLiteral("Internal error"));
    EXPECT_EQ(reason([&] { fixed.endEditingInRange({ 0, 1 }, *view); }), QStringLiteral("Internal error"));
    QVTextSpan& editable = *spans[0];
    EXPECT_EQ(reason([&] { editable.beginEditingAtLocation(0, { qv::NotFound, 0 }, *view); }), QStringLiteral("Error starting editing"));
    EXPECT_EQ(reason([&] { editable.endEditingInRange({ qv::NotFound, 0 }, *view); }), QStringLiteral("Error ending editing"));
}

TEST_F(TextSpanTest, ArchiveKeepsStateButNotBlockOrLines)
{
    QVTextSpan& span = *spans[0];
    span.setRange(anna);
    span.setIsBlock(true);
    span.setAllowMultipleLines(true);
    span.setMouseOverDrawsBackground(true);
    span.setSelectionState(QVTextSpan::CaretAtEnd);
    span.beginEditingAtLocation(6, anna, *view);
    auto copy = archiveRoundTrip(qv::Ref<QVTextSpan>(span));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->range(), anna);
    EXPECT_TRUE(copy->isEditable());
    EXPECT_TRUE(copy->mouseOverDrawsBackground());
    EXPECT_TRUE(copy->isEditing());
    EXPECT_EQ(copy->selectionState(), QVTextSpan::CaretAtEnd);
    EXPECT_FALSE(copy->isBlock());
    EXPECT_FALSE(copy->allowMultipleLines());
    EXPECT_EQ(copy->delegateObject(), nullptr);
}

} // namespace
