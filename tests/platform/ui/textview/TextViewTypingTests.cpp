// Typing, the standard editing commands on their keys, the change protocol and its veto, and undo of
// runs of typing.

#include "TextViewTestSupport.h"

#include "platform/text/ParagraphStyle.h"

using namespace qv;
using namespace qv::test;

TEST(TextViewTypingTests, TypedTextTakesTheTypingAttributesAndMovesTheInsertionPoint)
{
    ShownTextView shown;
    auto bold = Font::fontWithName(QStringLiteral("Liberation Serif Bold"), 14);
    ASSERT_TRUE(bold);
    // A face and size other than the ones the fixture sets, so the font check below cannot pass on
    // the fixture's own attributes.
    shown.view->setTypingAttributes({ { FontAttributeName, Ref<Font>(*bold) } });
    shown.type(QStringLiteral("Hello"));
    EXPECT_EQ(shown.text(), QStringLiteral("Hello"));
    EXPECT_EQ(shown.selection(), (Range { 5, 0 }));
    Range run;
    auto* font = shown.view->textStorage()->attribute(FontAttributeName, 0, &run).object<Font>();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->isEqual(*bold));
    // The five letters came in as separate keystrokes, yet equal attributes leave them in a single
    // run.
    EXPECT_EQ(run, (Range { 0, 5 }));
}

// Each case starts with a fresh view, puts the caret down, presses the keys in order and compares
// both text and selection. The offsets follow from the sample text: the first line is 0 to 13, the
// second starts at 14 and ends at 23, and the third starts at 24 and ends at 27, the length of the
// text.
TEST(TextViewTypingTests, KeysRunTheirEditingCommands)
{
    // Text, caret, keys -> text, selection.
    const QString text = QStringLiteral("one two three\nfour five\nsix");
    // The caret is the empty selection before the first key, and the text and selection are those
    // expected after the last one.
    struct Case {
        const char* name;
        qint64 caret;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        QString text;
        Range selection;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
                                ctrlShift = Qt::ControlModifier | Qt::ShiftModifier, meta = Qt::MetaModifier;
    // Word and paragraph moves stop at the near edge in their direction: forward from 4 ends after
    // "two" at 7, backward from 6 at its start, 4. An extended selection keeps its anchor, so from
    // 4 two steps left and one right give { 3, 1 }. Transposing swaps the characters on both sides
    // of the caret and moves past them, but at the end of the text it swaps the last two, making
    // "six" into "sxi". Deleting a word forward from 3 takes the space and "two", while deleting
    // backward from 7 leaves both spaces.
    const std::vector<Case> cases {
        { "right", 4, { { Qt::Key_Right, none } }, text, { 5, 0 } },
        { "left twice", 4, { { Qt::Key_Left, none }, { Qt::Key_Left, none } }, text, { 2, 0 } },
        { "extend right", 4, { { Qt::Key_Right, shift }, { Qt::Key_Right, shift } }, text, { 4, 2 } },
        { "extend left then back", 4, { { Qt::Key_Left, shift }, { Qt::Key_Left, shift }, { Qt::Key_Right, shift } }, text, { 3, 1 } },
        { "word forward", 4, { { Qt::Key_Right, ctrl } }, text, { 7, 0 } },
        { "word backward", 6, { { Qt::Key_Left, ctrl } }, text, { 4, 0 } },
        { "extend by words", 0, { { Qt::Key_Right, ctrlShift }, { Qt::Key_Right, ctrlShift } }, text, { 0, 7 } },
        { "line end", 4, { { Qt::Key_End, none } }, text, { 13, 0 } },
        { "line start", 17, { { Qt::Key_Home, none } }, text, { 14, 0 } },
        { "document end", 4, { { Qt::Key_End, ctrl } }, text, { 27, 0 } },
        { "select to document start", 17, { { Qt::Key_Home, ctrlShift } }, text, { 0, 17 } },
        { "paragraph forward", 2, { { Qt::Key_Down, ctrl } }, text, { 13, 0 } },
        { "paragraph forward twice", 2, { { Qt::Key_Down, ctrl }, { Qt::Key_Down, ctrl } }, text, { 23, 0 } },
        { "paragraph backward", 17, { { Qt::Key_Up, ctrl } }, text, { 14, 0 } },
        { "line down", 2, { { Qt::Key_Down, none } }, text, { 16, 0 } },
        { "line down and up", 2, { { Qt::Key_Down, none }, { Qt::Key_Up, none } }, text, { 2, 0 } },
        { "line down keeps the column past a short line", 11,
            { { Qt::Key_Down, none }, { Qt::Key_Down, none } }, text, { 27, 0 } },
        { "backspace", 4, { { Qt::Key_Backspace, none } }, QStringLiteral("onetwo three\nfour five\nsix"), { 3, 0 } },
        { "delete forward", 4, { { Qt::Key_Delete, none } }, QStringLiteral("one wo three\nfour five\nsix"), { 4, 0 } },
        { "delete word backward", 7, { { Qt::Key_Backspace, ctrl } }, QStringLiteral("one  three\nfour five\nsix"), { 4, 0 } },
        { "delete word forward", 3, { { Qt::Key_Delete, ctrl } }, QStringLiteral("one three\nfour five\nsix"), { 3, 0 } },
        { "delete to line end", 4, { { Qt::Key_Delete, ctrlShift } }, QStringLiteral("one \nfour five\nsix"), { 4, 0 } },
        { "delete to line start", 8, { { Qt::Key_Backspace, ctrlShift } }, QStringLiteral("three\nfour five\nsix"), { 0, 0 } },
        { "delete to paragraph end", 18, { { Qt::Key_K, meta } }, QStringLiteral("one two three\nfour\nsix"), { 18, 0 } },
        { "transpose", 1, { { Qt::Key_T, meta } }, QStringLiteral("noe two three\nfour five\nsix"), { 2, 0 } },
        { "transpose at the end", 27, { { Qt::Key_T, meta } }, QStringLiteral("one two three\nfour five\nsxi"), { 27, 0 } },
        { "select all", 5, { { Qt::Key_A, ctrl } }, text, { 0, 27 } },
        { "new line", 3, { { Qt::Key_Return, none } }, QStringLiteral("one\n two three\nfour five\nsix"), { 4, 0 } },
        { "tab", 0, { { Qt::Key_Tab, none } }, QStringLiteral("\tone two three\nfour five\nsix"), { 1, 0 } },
    };
    for (const Case& test : cases) {
        // A view per case keeps one case's edits, selection and undo steps out of the next.
        ShownTextView shown(text);
        shown.view->setSelectedRange({ test.caret, 0 });
        for (auto [key, modifiers] : test.keys)
            shown.key(key, modifiers);
        const QString expected = test.text;
        EXPECT_EQ(shown.text(), expected) << test.name;
        EXPECT_EQ(shown.selection(), test.selection) << test.name;
    }
}

// Up and Down go from line to line over the spacing before and after paragraphs (a heading's).
TEST(TextViewTypingTests, UpAndDownStepOverTheSpacingAroundParagraphs)
{
    // The paragraphs start at 0, 8 and 19, counting each line break with the line it ends.
    ShownTextView shown(QStringLiteral("Heading\nfirst line\nsecond line"));
    Ref<MutableParagraphStyle> heading = MutableParagraphStyle::create();
    // 30 after the heading and 20 before the body leave a wide empty band between the first two
    // lines, and the body lines have 10 and 20 between them. A move that only went down by a
    // line's height could end in the band and stay on the same line.
    heading->setParagraphSpacing(30);
    Ref<MutableParagraphStyle> body = MutableParagraphStyle::create();
    body->setParagraphSpacingBefore(20);
    body->setParagraphSpacing(10);
    TextStorage& text = *shown.view->textStorage();
    text.addAttribute(ParagraphStyleAttributeName, Value(Ref<ParagraphStyle>(heading)), { 0, 8 });
    text.addAttribute(ParagraphStyleAttributeName, Value(Ref<ParagraphStyle>(body)), { 8, text.length() - 8 });
    // Gives the view a chance to take in the new spacing before the caret moves through it.
    turnEventLoop();
    shown.view->setSelectedRange({ 2, 0 });
    // The steps build on each other: each key starts from where the previous one left the caret.
    const struct {
        Qt::Key key;
        qint64 paragraphStart;
    } steps[] = { { Qt::Key_Down, 8 }, { Qt::Key_Down, 19 }, { Qt::Key_Up, 8 }, { Qt::Key_Up, 0 } };
    for (const auto& step : steps) {
        shown.key(step.key, Qt::NoModifier);
        const qint64 caret = shown.selection().location;
        // Comparing the start of the caret's paragraph checks the line reached and leaves the
        // column open.
        EXPECT_EQ(text.paragraphRangeForRange({ caret, 0 }).location, step.paragraphStart) << "caret at " << caret;
    }
}

namespace {

// Refuses every change and records what it was asked.
class VetoingDelegate : public TextViewDelegate {
public:
    // Counts ranges and not calls, so one keystroke over two selected ranges adds 2. The answer is
    // whatever allow holds at that moment, which lets a test lift the veto halfway.
    bool textViewShouldChangeTextInRanges(TextView&, const QList<Range>& ranges, const std::optional<QStringList>&) override
    {
        asked += ranges.size();
        return allow;
    }
    void textDidChange(TextView&) override { ++changes; }
    // Refuses by default; a test sets it to true to let changes through.
    bool allow { false };
    int asked { 0 };
    // Grows only when the view reports a finished change, so it must stay 0 while everything is
    // refused.
    int changes { 0 };
};

} // namespace

TEST(TextViewTypingTests, AVetoedChangeChangesNothing)
{
    ShownTextView shown(QStringLiteral("keep this text"));
    VetoingDelegate delegate;
    shown.view->setDelegate(&delegate);
    // "this" is selected so that each of the typing and deleting keys would have something to
    // replace or remove.
    shown.view->setSelectedRange({ 5, 4 });
    shown.type(QStringLiteral("x"));
    shown.key(Qt::Key_Backspace);
    shown.key(Qt::Key_Return);
    shown.key(Qt::Key_Delete, Qt::ControlModifier);
    shown.key(Qt::Key_T, Qt::MetaModifier);
    // Two ranges, "keep" and "text", check that a refusal covers a change in several places as a
    // whole.
    shown.view->setSelectedRanges({ Range { 0, 4 }, Range { 10, 4 } });
    shown.type(QStringLiteral("y"));
    EXPECT_EQ(shown.text(), QStringLiteral("keep this text"));
    EXPECT_EQ(shown.view->selectedRanges(), (QList<Range> { { 0, 4 }, { 10, 4 } }));
    // A lower bound, not an exact count: the four keys from "x" to Ctrl+Delete ask about one range
    // each, and the final "y" asks about two.
    EXPECT_GE(delegate.asked, 5);
    EXPECT_EQ(delegate.changes, 0);
    // A refused change must not leave an empty step behind that the user would have to undo.
    EXPECT_FALSE(shown.undo().canUndo());
    // Allowed again, the same keys change the text and say so.
    delegate.allow = true;
    shown.type(QStringLiteral("y"));
    EXPECT_EQ(shown.text(), QStringLiteral("y this y"));
    // Two ranges were replaced, but they make one change and so bring one notification.
    EXPECT_EQ(delegate.changes, 1);
}

// Backspaces in the middle of typing do not end a run. "ng" is removed and typed again with a "!",
// and a single undo still goes back to "start ", the text that was in the storage before any key
// was pressed.
TEST(TextViewTypingTests, ARunOfTypingUndoesAndRedoesInOneStep)
{
    ShownTextView shown(QStringLiteral("start "));
    shown.view->setSelectedRange({ 6, 0 });
    shown.type(QStringLiteral("a run of typing"));
    shown.key(Qt::Key_Backspace);
    shown.key(Qt::Key_Backspace);
    shown.type(QStringLiteral("ng!"));
    EXPECT_EQ(shown.text(), QStringLiteral("start a run of typing!"));
    EXPECT_EQ(shown.undo().undoActionName(), QStringLiteral("Typing"));
    shown.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown.text(), QStringLiteral("start "));
    // The initial text is not undoable, because the fixture puts it straight into the storage.
    EXPECT_FALSE(shown.undo().canUndo());
    shown.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown.text(), QStringLiteral("start a run of typing!"));
    EXPECT_FALSE(shown.undo().canRedo());
}

// Four runs are built, and each undo must take back exactly one. They are "ab", the "c" typed
// after the caret moved, the line break with "d", and the "e" typed after a pause.
TEST(TextViewTypingTests, RunsOfTypingEndWhenTheSelectionMovesACommandRunsOrTheUserPauses)
{
    ShownTextView shown;
    shown.type(QStringLiteral("ab"));
    // Moves the caret between "a" and "b", so the "c" gives "acb" and cannot belong to the first
    // run.
    shown.key(Qt::Key_Left);
    shown.type(QStringLiteral("c")); // a new run after the move
    shown.key(Qt::Key_End);
    // The caret is already at the end of the line. If this recorded a step, one undo below would
    // change nothing and the list would be off by one.
    shown.key(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier); // nothing to delete: no step
    // The line break and the "d" after it share a run, which is why "acb" plus a bare line break
    // is not among the expected texts.
    shown.key(Qt::Key_Return);
    shown.type(QStringLiteral("d"));
    // With an interval of 0, a wait of 5 ms already counts as a pause, so the test need not sit
    // through a real one.
    shown.view->setTypingPauseInterval(0);
    QTest::qWait(5);
    shown.type(QStringLiteral("e")); // after a pause
    EXPECT_EQ(shown.text(), QStringLiteral("acb\nde"));
    // The text after each undo, from the newest run back to the empty view.
    const QStringList expected { QStringLiteral("acb\nd"), QStringLiteral("acb"), QStringLiteral("ab"), QString() };
    for (const QString& text : expected) {
        shown.key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(shown.text(), text);
    }
    EXPECT_FALSE(shown.undo().canUndo());
}

TEST(TextViewTypingTests, BackspacingPastARunsStartIsPartOfTheRun)
{
    ShownTextView shown(QStringLiteral("abc"));
    shown.view->setSelectedRange({ 3, 0 });
    shown.type(QStringLiteral("d"));
    // Only the first Backspace removes the typed "d"; the other two eat "c" and "b", which were
    // there before the run. Undo therefore has to bring back old text as well as take out "XY".
    for (int i = 0; i < 3; ++i)
        shown.key(Qt::Key_Backspace);
    shown.type(QStringLiteral("XY"));
    EXPECT_EQ(shown.text(), QStringLiteral("aXY"));
    shown.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown.text(), QStringLiteral("abc"));
    // Redo answers to Ctrl+Y here, as it does to Ctrl+Shift+Z in the test of a single run.
    shown.key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(shown.text(), QStringLiteral("aXY"));
}

TEST(TextViewTypingTests, TypingOverSeveralRangesReplacesEachAndUndoesAsOne)
{
    ShownTextView shown(QStringLiteral("one two three"));
    // The ranges are "one" and "three". Replacing the first shortens the text by two, so the
    // second can no longer be found at offset 8 once the first is done.
    shown.view->setSelectedRanges({ Range { 0, 3 }, Range { 8, 5 } });
    shown.type(QStringLiteral("X"));
    EXPECT_EQ(shown.text(), QStringLiteral("X two X"));
    shown.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown.text(), QStringLiteral("one two three"));
    // Undo restores the selection too, with both ranges at their offsets from before the typing.
    EXPECT_EQ(shown.view->selectedRanges(), (QList<Range> { { 0, 3 }, { 8, 5 } }));
}

TEST(TextViewTypingTests, TheDocumentsUndoManagerRecordsTheViewsChanges)
{
    ShownTextView shown(QStringLiteral("text"));
    auto documentUndo = make<UndoManager>();
    // From here on the view's changes are to be recorded in the document's manager, so this must
    // come before the typing.
    shown.view->setUndoManager(documentUndo.ptr());
    shown.view->setSelectedRange({ 4, 0 });
    shown.type(QStringLiteral("s"));
    EXPECT_TRUE(documentUndo->canUndo());
    // Undone through the manager itself and not by a key, which shows that the step it holds is
    // enough to restore the text.
    documentUndo->undo();
    EXPECT_EQ(shown.text(), QStringLiteral("text"));
}

TEST(TextViewTypingTests, AnInputMethodsPreeditIsMarkedAndCommitsAsTyping)
{
    ShownTextView shown(QStringLiteral("ab"));
    shown.view->setSelectedRange({ 1, 0 });
    // The cursor attribute puts the caret after the second character of the preedit. With the
    // composition starting at 1, that makes the marked range { 1, 2 } and the caret 1 + 2 = 3.
    QInputMethodEvent preedit(QStringLiteral("ni"), { { QInputMethodEvent::Cursor, 2, 1, {} } });
    QApplication::sendEvent(shown.view.get(), &preedit);
    EXPECT_EQ(shown.text(), QStringLiteral("anib"));
    EXPECT_TRUE(shown.view->hasMarkedText());
    EXPECT_EQ(shown.view->markedRange(), (Range { 1, 2 }));
    EXPECT_EQ(shown.selection(), (Range { 3, 0 }));
    // While composing, the input method is told the text with the preedit in it, the same text the
    // view reports.
    EXPECT_EQ(shown.view->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("anib"));
    // An event with a commit string and no preedit ends the composition: the marked "ni" gives way
    // to the one committed character, and the caret stands after it at 2.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你"));
    QApplication::sendEvent(shown.view.get(), &commit);
    turnEventLoop();
    EXPECT_EQ(shown.text(), QStringLiteral("a你b"));
    EXPECT_FALSE(shown.view->hasMarkedText());
    EXPECT_EQ(shown.selection(), (Range { 2, 0 }));
    // One undo returns to "ab" without passing through "anib", so the preedit is not a step of its
    // own.
    shown.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown.text(), QStringLiteral("ab"));
    // A cancelled composition leaves nothing behind.
    QInputMethodEvent again(QStringLiteral("x"), {});
    QApplication::sendEvent(shown.view.get(), &again);
    // With neither preedit nor commit string, the event only clears the composition, and the "x"
    // goes with it.
    QInputMethodEvent cancel;
    QApplication::sendEvent(shown.view.get(), &cancel);
    EXPECT_EQ(shown.text(), QStringLiteral("ab"));
    EXPECT_FALSE(shown.view->hasMarkedText());
}

TEST(TextViewTypingTests, FormattingCommandsChangeAttributesThroughTheProtocol)
{
    ShownTextView shown(QStringLiteral("one two\nthree"));
    // Selects "two"; offset 5 below lies inside it and offset 2 in the untouched "one".
    shown.view->setSelectedRange({ 4, 3 });
    shown.view->doCommandBySelector(QStringLiteral("underline:"));
    EXPECT_EQ(shown.view->textStorage()->attribute(UnderlineStyleAttributeName, 5).toInteger(), 1);
    EXPECT_EQ(shown.view->textStorage()->attribute(UnderlineStyleAttributeName, 2).toInteger(), 0);
    // Turning the event loop closes the undo group of the command before it. Without these turns
    // the three commands could share a group, and the three undos below would not match them.
    turnEventLoop();
    shown.view->doCommandBySelector(QStringLiteral("alignCenter:"));
    // Alignment belongs to whole paragraphs, so it shows at offset 0 outside the selection, while
    // offset 9 in the second paragraph still has no style.
    auto* style = shown.view->textStorage()->attribute(ParagraphStyleAttributeName, 0).object<ParagraphStyle>();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->alignment(), 2);
    EXPECT_EQ(shown.view->textStorage()->attribute(ParagraphStyleAttributeName, 9).object<ParagraphStyle>(), nullptr);
    turnEventLoop();
    shown.view->doCommandBySelector(QStringLiteral("uppercaseWord:"));
    EXPECT_EQ(shown.text(), QStringLiteral("one TWO\nthree"));
    turnEventLoop();
    // One undo for each of the three commands, in reverse order: the capitals, the alignment, then
    // the underline.
    for (int i = 0; i < 3; ++i) {
        shown.key(Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_EQ(shown.text(), QStringLiteral("one two\nthree"));
    EXPECT_EQ(shown.view->textStorage()->attribute(UnderlineStyleAttributeName, 5).toInteger(), 0);
    // Undo takes the attribute away altogether instead of leaving a style with default alignment
    // behind.
    EXPECT_EQ(shown.view->textStorage()->attribute(ParagraphStyleAttributeName, 0).object<ParagraphStyle>(), nullptr);
    // Vetoed, nothing changes.
    VetoingDelegate delegate;
    // The delegate refuses from the start, so the underline must stay at 0 even for a change that
    // touches attributes and no characters.
    shown.view->setDelegate(&delegate);
    shown.view->doCommandBySelector(QStringLiteral("underline:"));
    EXPECT_EQ(shown.view->textStorage()->attribute(UnderlineStyleAttributeName, 5).toInteger(), 0);
    // Detached before the end of the test because the delegate, declared later, is destroyed
    // before the view.
    shown.view->setDelegate(nullptr);
}
