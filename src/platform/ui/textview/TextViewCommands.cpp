// The standard editing commands of the text view, by selector: moving and extending the selection,
// deleting, transposing, selecting, inserting line ends and tabs, scrolling.

#include "platform/ui/textview/TextView.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/WordBoundaries.h"
#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/Paragraphs.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/textview/TextViewCommandRegistry.h"
#include "platform/ui/textview/TextViewContainers.h"
#include "platform/ui/textview/TextViewDelegate.h"

#include <QApplication>
#include <QHash>
#include <QScrollBar>
#include <QTextBoundaryFinder>

namespace qv {

namespace {

// Composed characters are looked for in a window around the index, so a step costs the same in any text.
constexpr qint64 ClusterWindow = 32;

// Steps to the neighbouring grapheme boundary, so that a base letter and its combining marks are
// passed as one. For index 100 in a long text the window covers 68 to 132; a boundary found at 33
// in it is index 101 in the text.
qint64 nextCluster(const QString& text, qint64 index, bool forward)
{
    const qint64 from = std::max<qint64>(0, index - ClusterWindow);
    const qint64 to = std::min<qint64>(text.size(), index + ClusterWindow);
    const QString window = text.mid(from, to - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(int(index - from));
    const qint64 next = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    // The finder gives -1 when no boundary lies that way, as at either end of the text. The step
    // is then one code unit, held inside the text.
    if (next < 0)
        return forward ? std::min<qint64>(index + 1, text.size()) : std::max<qint64>(index - 1, 0);
    return from + next;
}

} // namespace

// The bodies of the commands, as static functions that a plain function pointer can name. TextView
// declares this struct a friend, which is why they work directly on its ranges, goal column and
// layout manager. The position helpers only compute indexes; the moving, deleting and selecting
// functions apply them through the view's own methods.
struct TextViewCommands {
    using Command = void (*)(TextView&);

    static const QHash<QString, Command>& table();

    static QString text(const TextView& view) { return view.m_storage->string(); }
    static qint64 length(const TextView& view) { return view.m_storage->length(); }

    // Positions ---------------------------------------------------------------------------------------
    static qint64 characterStep(const TextView& view, qint64 index, bool forward) { return nextCluster(text(view), index, forward); }
    static qint64 wordStep(const TextView& view, qint64 index, bool forward)
    {
        WordBoundaries words(text(view));
        qint64 next = words.nextWordFromIndex(index, forward);
        // NotFound is no usable position, so it is turned into the end of the text before it can
        // reach a range.
        return next == NotFound ? length(view) : next;
    }
    // The characters of the laid-out line holding `index`. The end of the text has no glyph to ask
    // about: in "ab\ncd", index 5 is looked up through character 4 and gives the last line. After
    // a closing separator, as index 3 in "ab\n", the insertion point stands on an empty line of
    // its own and the result is an empty range there; an empty text gives the same at 0.
    static Range lineRange(const TextView& view, qint64 index)
    {
        Range line { NotFound, 0 };
        if (index >= length(view) && length(view) > 0 && !isParagraphSeparator(text(view).at(length(view) - 1).unicode()))
            index = length(view) - 1;
        if (index < length(view))
            view.m_layoutManager->lineFragmentRectForGlyphAtIndex(index, &line);
        return line.location == NotFound ? Range { index, 0 } : line;
    }
    static qint64 lineStart(const TextView& view, qint64 index) { return lineRange(view, index).location; }
    // Where the insertion point goes at the end of a line, which may be one short of the line's
    // range. If the line "one " wraps and more text follows, the result is 3: position 4 already
    // belongs to the next line. On the text's last line a closing space is kept, since nothing
    // follows it.
    static qint64 lineEnd(const TextView& view, qint64 index)
    {
        Range line = lineRange(view, index);
        // An empty line has no last character to read, so it must be answered before the lookup
        // below.
        if (line.length == 0)
            return line.location;
        const QChar last = text(view).at(line.end() - 1);
        // Before the paragraph's end, or before the space a wrapped line ends with.
        if (isParagraphSeparator(last.unicode()) || (last.isSpace() && line.end() < length(view)))
            return line.end() - 1;
        return line.end();
    }
    static Range paragraph(const TextView& view, qint64 index)
    {
        // The index is limited to the text's length, so that callers may ask about the position
        // just past a paragraph's end.
        return view.m_storage->paragraphRangeForRange({ std::min(index, length(view)), 0 });
    }
    // The end of the paragraph's text in front of its separator, unlike the end of `paragraph()`,
    // which lies after it.
    static qint64 paragraphContentsEnd(const TextView& view, qint64 index)
    {
        qint64 start = 0, end = 0, contentsEnd = 0;
        view.m_storage->getParagraphStart(&start, &end, &contentsEnd, { std::min(index, length(view)), 0 });
        return contentsEnd;
    }
    // Finds the index reached by going `distance` points up (negative) or down from the line of
    // `index`. The first step of a run stores the caret's x as the goal, and later steps reuse it,
    // so passing through a short line does not lose the column.
    static qint64 verticalStep(TextView& view, qint64 index, double distance)
    {
        QRectF caret = view.insertionRectForCharacterIndex(index);
        if (!view.m_goalX)
            view.m_goalX = caret.x();
        // From the edges of the caret's whole line, spacing before and after its paragraph included: the
        // caret's own rectangle is the glyphs' height alone, and a step from it would land in the spacing
        // of the same line.
        QRectF line = caret;
        // At the end of the text there is no glyph for the index, and the caret's own rectangle
        // stands in for the line.
        if (index < view.m_layoutManager->numberOfGlyphs())
            line = view.m_layoutManager->lineFragmentRectForGlyphAtIndex(view.m_layoutManager->glyphIndexForCharacterAtIndex(index)).translated(view.textContainerOrigin());
        // With a distance of 1, y is the line's bottom edge, where the next line begins; with -1
        // it is one point above the line's top.
        const double y = distance < 0 ? line.top() + distance : line.bottom() + distance - 1;
        if (std::optional<qint64> across = verticalStepAcrossContainers(view, *view.m_goalX, y, distance > 0))
            return *across;
        // The text's height below is the whole text's, which only a view of the one container shows.
        if (view.m_layoutManager->textContainers().size() > 1)
            return view.characterIndexForInsertionAtPoint(QPointF(*view.m_goalX, y));
        // Above the first line there is nothing to hit, so the step goes to the start of the text.
        if (y < view.textContainerOrigin().y())
            return 0;
        const double height = view.estimatedTextHeight();
        // While the layout is unfinished the height is only an estimate, so a point beyond it does
        // not yet mean the end of the text and is looked up instead.
        if (y >= height && view.m_layoutManager->isLayoutComplete())
            return length(view);
        return view.characterIndexForInsertionAtPoint(QPointF(*view.m_goalX, y));
    }

    // Moving ------------------------------------------------------------------------------------------
    static void move(TextView& view, qint64 index, bool extend)
    {
        // The goal column is saved around the move and put back, because a run of moves up and
        // down must keep it whatever the selection change does to it. `verticalStep` has set it by
        // now, as it is evaluated for the argument `index`.
        std::optional<double> goal = view.m_goalX;
        view.moveInsertionTo(index, extend);
        view.m_goalX = goal;
    }
    template<bool Forward, bool Extend>
    static void byCharacter(TextView& view)
    {
        Range range = view.selectedRange();
        // A plain arrow key with text selected only collapses the selection to the edge on its
        // side: from the range at 3 of length 4, right goes to 7 and left to 3, without a further
        // step.
        if (!Extend && (view.m_selectedRanges.size() > 1 || range.length > 0)) {
            view.moveInsertionTo(Forward ? view.m_selectedRanges.last().end() : view.m_selectedRanges.first().location, false);
            return;
        }
        // When extending, the step starts from the focus, the end that moves, while the anchor
        // stays where it is.
        view.moveInsertionTo(characterStep(view, Extend ? view.selectionFocus() : range.location, Forward), Extend);
    }
    template<bool Forward, bool Extend>
    static void byWord(TextView& view)
    {
        // A plain move starts from the outer edge of the selection in its direction: the last
        // range's end going forward, the first one's start going back. Extending starts from the
        // focus. The line, paragraph and arrow moves below choose their start in the same way.
        qint64 from = Extend ? view.selectionFocus() : (Forward ? view.m_selectedRanges.last().end() : view.m_selectedRanges.first().location);
        view.moveInsertionTo(wordStep(view, from, Forward), Extend);
    }
    template<bool End, bool Extend>
    static void toLineEdge(TextView& view)
    {
        qint64 from = Extend ? view.selectionFocus() : (End ? view.m_selectedRanges.last().end() : view.m_selectedRanges.first().location);
        // At an edge already reached, the helpers return the same index, so repeating the command
        // does not run on into the next line.
        view.moveInsertionTo(End ? lineEnd(view, from) : lineStart(view, from), Extend);
    }
    template<bool End, bool Extend>
    static void toParagraphEdge(TextView& view)
    {
        qint64 from = Extend ? view.selectionFocus() : (End ? view.m_selectedRanges.last().end() : view.m_selectedRanges.first().location);
        // The end is that of the contents, so the insertion point stays in front of the separator
        // and text typed there joins this paragraph.
        view.moveInsertionTo(End ? paragraphContentsEnd(view, from) : paragraph(view, from).location, Extend);
    }
    template<bool Forward, bool Extend>
    static void byParagraph(TextView& view)
    {
        qint64 from = Extend ? view.selectionFocus() : (Forward ? view.m_selectedRanges.last().end() : view.m_selectedRanges.first().location);
        // A move first reaches the edge of the current paragraph and only from there goes on to
        // the neighbouring one. In "ab\ncd\nef", forward goes from 0 to 2 and then to 5; backward
        // goes from 4 to 3 and then to 0. The lower limit of 0 keeps a move back from the first
        // paragraph inside the text.
        Range current = paragraph(view, from);
        qint64 to = Forward ? (from < paragraphContentsEnd(view, from) ? paragraphContentsEnd(view, from) : paragraphContentsEnd(view, current.end()))
                            : (from > current.location ? current.location : paragraph(view, std::max<qint64>(0, current.location - 1)).location);
        view.moveInsertionTo(to, Extend);
    }
    template<bool End, bool Extend>
    static void toDocumentEdge(TextView& view)
    {
        view.moveInsertionTo(End ? length(view) : 0, Extend);
    }
    template<bool Down, bool Extend>
    static void byLine(TextView& view)
    {
        qint64 from = Extend ? view.selectionFocus() : (Down ? view.m_selectedRanges.last().end() : view.m_selectedRanges.first().location);
        // One point is enough, because `verticalStep` measures from the edges of the whole line
        // and so lands in the neighbouring one whatever its height.
        const double lineStep = 1;
        move(view, verticalStep(view, from, Down ? lineStep : -lineStep), Extend);
    }
    template<bool Down, bool Extend>
    static void byPage(TextView& view)
    {
        // A page is the visible height less 16 points, which stay in sight as overlap; in a very
        // low view it is still at least 1.
        const double page = std::max(1.0, view.visibleRect().height() - 16);
        qint64 from = Extend ? view.selectionFocus() : view.selectedRange().location;
        // The view is scrolled by the same distance that the insertion point then moves. The page
        // is measured beforehand, and the scroll bar limits its value to its range by itself.
        QScrollBar* bar = view.verticalScrollBar();
        bar->setValue(bar->value() + int(Down ? page : -page));
        move(view, verticalStep(view, from, Down ? page : -page), Extend);
    }

    // Deleting ----------------------------------------------------------------------------------------
    static bool deleteSelection(TextView& view)
    {
        // Returns whether anything was selected, not whether it was deleted. If the delegate
        // refuses, callers therefore still stop here and do not delete text beside the selection
        // instead.
        bool any = false;
        for (Range range : view.m_selectedRanges)
            any |= range.length > 0;
        if (any)
            view.deleteRanges(view.rangesForUserTextChange());
        return any;
    }
    static void deleteBackward(TextView& view)
    {
        if (view.m_selectedRanges.size() > 1 || view.selectedRange().length > 0) {
            // Only the part the delegate lets the user change goes (a form keeps its labels).
            const QList<Range> ranges = view.rangesForUserTextChange();
            // A single range goes through `typingReplace`, the path of typed text, so that it can
            // join the current typing run. Several ranges, or none left to change, go to
            // `deleteRanges`.
            if (ranges.size() == 1 && ranges.first().length > 0)
                view.typingReplace(ranges.first(), QString());
            else
                view.deleteRanges(ranges);
            return;
        }
        const qint64 at = view.selectedRange().location;
        if (at == 0)
            return;
        // Backspace removes one code point of a composed character, so accents can be retyped.
        qint64 from = at - 1;
        // A character outside the basic plane takes two code units, and removing one would leave a
        // broken half. With such a character at 5 and 6 and the insertion point at 7, `from` goes
        // from 6 to 5 and both units are removed.
        if (from > 0 && QChar::isLowSurrogate(text(view).at(from).unicode()))
            --from;
        view.typingReplace({ from, at - from }, QString());
    }
    // The shared body of the deletions that reach up to some edge: `edge` says how far, and
    // `forward` which way. A selection takes precedence and is deleted in place of the stretch up
    // to the edge.
    static void deleteTo(TextView& view, qint64 (*edge)(const TextView&, qint64, bool), bool forward)
    {
        if (deleteSelection(view))
            return;
        const qint64 at = view.selectedRange().location;
        qint64 other = edge(view, at, forward);
        // Already at the edge, the command takes one composed character beyond it, so that
        // repeating it goes on. Deleting to the end of a line at the end of a paragraph thus
        // removes the separator and joins the next paragraph. At the very start or end of the
        // text, `other` stays equal to `at`.
        if (other == at && !forward && at > 0)
            other = characterStep(view, at, false);
        if (other == at && forward && at < length(view))
            other = characterStep(view, at, true);
        // The edge may lie on either side of the insertion point, so the range is built from the
        // smaller index and the distance.
        view.deleteRanges({ Range { std::min(at, other), std::abs(other - at) } });
    }
    // These give the position helpers the one signature that `deleteTo` takes, with the direction
    // as an argument.
    static qint64 characterEdge(const TextView& view, qint64 index, bool forward) { return characterStep(view, index, forward); }
    static qint64 wordEdge(const TextView& view, qint64 index, bool forward) { return wordStep(view, index, forward); }
    static qint64 lineEdge(const TextView& view, qint64 index, bool forward) { return forward ? lineEnd(view, index) : lineStart(view, index); }
    static qint64 paragraphEdge(const TextView& view, qint64 index, bool forward)
    {
        return forward ? paragraphContentsEnd(view, index) : paragraph(view, index).location;
    }

    // Swaps the characters on either side of the insertion point and moves it past them: "abcd"
    // with the point at 2 becomes "acbd" with the point at 3.
    static void transpose(TextView& view)
    {
        Range range = view.selectedRange();
        if (view.m_selectedRanges.size() > 1 || range.length > 0 || length(view) < 2)
            return QApplication::beep();
        qint64 at = range.location;
        const QString all = text(view);
        // At a paragraph's end (or the text's), the two characters before the insertion point swap.
        if (at == 0)
            at = 1;
        // At the start of the text `at` was raised to 1 so that there is a character before it.
        // Here the pair moves back by one at an end: in "abcd" with the point at 4, `at` becomes 3
        // and the last two characters swap.
        if (at >= length(view) || isParagraphSeparator(all.at(at).unicode()))
            --at;
        // Neither of the two may be a separator, as swapping one would move text from one
        // paragraph to another. This stops the command in an empty paragraph or at the end of one
        // with a single character.
        if (at < 1 || isParagraphSeparator(all.at(at).unicode()) || isParagraphSeparator(all.at(at - 1).unicode()))
            return QApplication::beep();
        Range swapped { at - 1, 2 };
        QString replacement = QString(all.at(at)) + all.at(at - 1);
        // Asked before anything is changed or named, so a refusal leaves both the text and the
        // undo manager's action name alone.
        if (!view.shouldChangeTextInRange(swapped, replacement))
            return;
        if (view.undoManager())
            view.undoManager()->setActionName(localizedString("Transpose"));
        // The first character is taken out with its attributes and put back behind the second, so
        // each keeps its own style. Once it is removed the second stands at `at - 1`, which makes
        // `at` the place right after it. The editing pair groups both steps into one edit of the
        // storage.
        Ref<AttributedString> first = view.m_storage->attributedSubstringFromRange({ at - 1, 1 });
        view.m_storage->beginEditing();
        view.m_storage->replaceCharactersInRange({ at - 1, 1 }, QString());
        view.m_storage->insertAttributedString(*first, at);
        view.m_storage->endEditing();
        view.setSelectedRange({ at + 1, 0 });
        view.didChangeText();
    }

    // Selecting ---------------------------------------------------------------------------------------
    static void selectAll(TextView& view) { view.setSelectedRange({ 0, length(view) }); }
    static void selectWord(TextView& view) { view.setSelectedRange(view.rangeForGranularity(view.selectedRange().location, SelectionGranularity::Word)); }
    static void selectParagraph(TextView& view)
    {
        // The whole selected range is passed on, so a selection that touches several paragraphs
        // grows to cover them all.
        Range range = view.selectedRange();
        view.setSelectedRange(view.m_storage->paragraphRangeForRange(range));
    }
    static void selectLine(TextView& view)
    {
        // On the empty line after a closing separator this is an empty range, and the insertion
        // point just stays there.
        Range line = lineRange(view, view.selectedRange().location);
        view.setSelectedRange(line);
    }

    // Inserting ---------------------------------------------------------------------------------------
    static void insertNewline(TextView& view) { view.insertText(QStringLiteral("\n")); }
    // U+2028 is the Unicode line separator: it breaks the line without starting a new paragraph.
    static void insertLineBreak(TextView& view) { view.insertText(QString(QChar(0x2028))); }
    static void insertTab(TextView& view) { view.insertText(QStringLiteral("\t")); }
    // Inserts nothing: the focus goes to the previous widget, the reverse of what Tab does between
    // fields.
    static void insertBacktab(TextView& view) { view.focusNextPrevChild(false); }
    static void insertPageBreak(TextView& view) { view.insertText(QString(QChar(0x000C))); }

    // Scrolling ---------------------------------------------------------------------------------------
    static void scrollToBeginningOfDocument(TextView& view) { view.verticalScrollBar()->setValue(0); }
    static void scrollToEndOfDocument(TextView& view)
    {
        // The scroll range is only an estimate until the layout reaches the end, so the order
        // matters: lay out the container, bring the range up to date, and only then read its
        // maximum.
        view.m_layoutManager->ensureLayoutForTextContainer(*view.m_container);
        view.updateScrollRange();
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    }
    template<bool Down>
    static void scrollPage(TextView& view)
    {
        QScrollBar* bar = view.verticalScrollBar();
        // The same step as in `byPage`, with 16 points of overlap, but applied to the scroll bar
        // alone.
        bar->setValue(bar->value() + (Down ? 1 : -1) * int(std::max(1.0, view.visibleRect().height() - 16)));
    }
    static void centerSelectionInVisibleArea(TextView& view)
    {
        QRectF caret = view.insertionRectForCharacterIndex(view.selectedRange().location);
        // The scroll value is the top of the visible part, hence half its height above the caret's
        // centre: a caret centred at 900 in a view 400 high gives 700. Near the ends of the text
        // the scroll bar limits it.
        view.verticalScrollBar()->setValue(int(caret.center().y() - view.visibleRect().height() / 2.0));
    }

    // Undo --------------------------------------------------------------------------------------------
    static void undo(TextView& view)
    {
        // The open typing run is closed first, so that text typed afterwards starts a step of its
        // own and is not added to the one being undone.
        view.breakUndoCoalescing();
        UndoManager* manager = view.undoManager();
        if (!manager || !manager->canUndo())
            return QApplication::beep();
        manager->undo();
    }
    static void redo(TextView& view)
    {
        // The run ends here as well, for the same reason as in `undo`.
        view.breakUndoCoalescing();
        UndoManager* manager = view.undoManager();
        if (!manager || !manager->canRedo())
            return QApplication::beep();
        manager->redo();
    }
};

// The view's own commands, built on first use and shared by all views. Several selectors may name
// one function: left and right are the same as backward and forward, and the paragraph separator
// is inserted as a newline. The lambdas capture nothing, which is what lets them be stored as
// plain function pointers next to the others.
const QHash<QString, TextViewCommands::Command>& TextViewCommands::table()
{
    using C = TextViewCommands;
    static const QHash<QString, Command> commands {
        { QStringLiteral("moveForward:"), &C::byCharacter<true, false> },
        { QStringLiteral("moveRight:"), &C::byCharacter<true, false> },
        { QStringLiteral("moveBackward:"), &C::byCharacter<false, false> },
        { QStringLiteral("moveLeft:"), &C::byCharacter<false, false> },
        { QStringLiteral("moveForwardAndModifySelection:"), &C::byCharacter<true, true> },
        { QStringLiteral("moveRightAndModifySelection:"), &C::byCharacter<true, true> },
        { QStringLiteral("moveBackwardAndModifySelection:"), &C::byCharacter<false, true> },
        { QStringLiteral("moveLeftAndModifySelection:"), &C::byCharacter<false, true> },
        { QStringLiteral("moveWordForward:"), &C::byWord<true, false> },
        { QStringLiteral("moveWordRight:"), &C::byWord<true, false> },
        { QStringLiteral("moveWordBackward:"), &C::byWord<false, false> },
        { QStringLiteral("moveWordLeft:"), &C::byWord<false, false> },
        { QStringLiteral("moveWordForwardAndModifySelection:"), &C::byWord<true, true> },
        { QStringLiteral("moveWordRightAndModifySelection:"), &C::byWord<true, true> },
        { QStringLiteral("moveWordBackwardAndModifySelection:"), &C::byWord<false, true> },
        { QStringLiteral("moveWordLeftAndModifySelection:"), &C::byWord<false, true> },
        { QStringLiteral("moveUp:"), &C::byLine<false, false> },
        { QStringLiteral("moveDown:"), &C::byLine<true, false> },
        { QStringLiteral("moveUpAndModifySelection:"), &C::byLine<false, true> },
        { QStringLiteral("moveDownAndModifySelection:"), &C::byLine<true, true> },
        { QStringLiteral("moveToBeginningOfLine:"), &C::toLineEdge<false, false> },
        { QStringLiteral("moveToLeftEndOfLine:"), &C::toLineEdge<false, false> },
        { QStringLiteral("moveToEndOfLine:"), &C::toLineEdge<true, false> },
        { QStringLiteral("moveToRightEndOfLine:"), &C::toLineEdge<true, false> },
        { QStringLiteral("moveToBeginningOfLineAndModifySelection:"), &C::toLineEdge<false, true> },
        { QStringLiteral("moveToLeftEndOfLineAndModifySelection:"), &C::toLineEdge<false, true> },
        { QStringLiteral("moveToEndOfLineAndModifySelection:"), &C::toLineEdge<true, true> },
        { QStringLiteral("moveToRightEndOfLineAndModifySelection:"), &C::toLineEdge<true, true> },
        { QStringLiteral("moveToBeginningOfParagraph:"), &C::toParagraphEdge<false, false> },
        { QStringLiteral("moveToEndOfParagraph:"), &C::toParagraphEdge<true, false> },
        { QStringLiteral("moveToBeginningOfParagraphAndModifySelection:"), &C::toParagraphEdge<false, true> },
        { QStringLiteral("moveToEndOfParagraphAndModifySelection:"), &C::toParagraphEdge<true, true> },
        { QStringLiteral("moveParagraphForwardAndModifySelection:"), &C::byParagraph<true, true> },
        { QStringLiteral("moveParagraphBackwardAndModifySelection:"), &C::byParagraph<false, true> },
        { QStringLiteral("moveParagraphForward:"), &C::byParagraph<true, false> },
        { QStringLiteral("moveParagraphBackward:"), &C::byParagraph<false, false> },
        { QStringLiteral("moveToBeginningOfDocument:"), &C::toDocumentEdge<false, false> },
        { QStringLiteral("moveToEndOfDocument:"), &C::toDocumentEdge<true, false> },
        { QStringLiteral("moveToBeginningOfDocumentAndModifySelection:"), &C::toDocumentEdge<false, true> },
        { QStringLiteral("moveToEndOfDocumentAndModifySelection:"), &C::toDocumentEdge<true, true> },
        { QStringLiteral("pageUp:"), &C::byPage<false, false> },
        { QStringLiteral("pageDown:"), &C::byPage<true, false> },
        { QStringLiteral("pageUpAndModifySelection:"), &C::byPage<false, true> },
        { QStringLiteral("pageDownAndModifySelection:"), &C::byPage<true, true> },
        { QStringLiteral("deleteBackward:"), &C::deleteBackward },
        { QStringLiteral("deleteBackwardByDecomposingPreviousCharacter:"), &C::deleteBackward },
        { QStringLiteral("deleteForward:"), [](TextView& view) { C::deleteTo(view, &C::characterEdge, true); } },
        { QStringLiteral("delete:"), [](TextView& view) { C::deleteSelection(view); } },
        { QStringLiteral("deleteWordBackward:"), [](TextView& view) { C::deleteTo(view, &C::wordEdge, false); } },
        { QStringLiteral("deleteWordForward:"), [](TextView& view) { C::deleteTo(view, &C::wordEdge, true); } },
        { QStringLiteral("deleteToBeginningOfLine:"), [](TextView& view) { C::deleteTo(view, &C::lineEdge, false); } },
        { QStringLiteral("deleteToEndOfLine:"), [](TextView& view) { C::deleteTo(view, &C::lineEdge, true); } },
        { QStringLiteral("deleteToBeginningOfParagraph:"), [](TextView& view) { C::deleteTo(view, &C::paragraphEdge, false); } },
        { QStringLiteral("deleteToEndOfParagraph:"), [](TextView& view) { C::deleteTo(view, &C::paragraphEdge, true); } },
        { QStringLiteral("transpose:"), &C::transpose },
        { QStringLiteral("selectAll:"), &C::selectAll },
        { QStringLiteral("selectWord:"), &C::selectWord },
        { QStringLiteral("selectParagraph:"), &C::selectParagraph },
        { QStringLiteral("selectLine:"), &C::selectLine },
        { QStringLiteral("insertNewline:"), &C::insertNewline },
        { QStringLiteral("insertParagraphSeparator:"), &C::insertNewline },
        { QStringLiteral("insertNewlineIgnoringFieldEditor:"), &C::insertNewline },
        { QStringLiteral("insertLineBreak:"), &C::insertLineBreak },
        { QStringLiteral("insertTab:"), &C::insertTab },
        { QStringLiteral("insertTabIgnoringFieldEditor:"), &C::insertTab },
        { QStringLiteral("insertBacktab:"), &C::insertBacktab },
        { QStringLiteral("insertPageBreak:"), &C::insertPageBreak },
        { QStringLiteral("scrollToBeginningOfDocument:"), &C::scrollToBeginningOfDocument },
        { QStringLiteral("scrollToEndOfDocument:"), &C::scrollToEndOfDocument },
        { QStringLiteral("scrollPageUp:"), &C::scrollPage<false> },
        { QStringLiteral("scrollPageDown:"), &C::scrollPage<true> },
        { QStringLiteral("centerSelectionInVisibleArea:"), &C::centerSelectionInVisibleArea },
        { QStringLiteral("undo:"), &C::undo },
        { QStringLiteral("redo:"), &C::redo },
        { QStringLiteral("noop:"), [](TextView&) {} },
    };
    return commands;
}

// A local static, not a global one, because the registrations in other source files run during
// static initialization in no fixed order; the first to call this creates the table. Registering a
// selector again replaces its earlier command.
QHash<QString, TextViewCommand>& textViewExtraCommands()
{
    static QHash<QString, TextViewCommand> commands;
    return commands;
}

bool TextView::hasCommand(const QString& selector) const
{
    // Looks in both tables but does not ask the delegate, so a selector that only the delegate
    // handles counts as unknown here.
    return TextViewCommands::table().contains(selector) || textViewExtraCommands().contains(selector);
}

void TextView::doCommandBySelector(const QString& selector)
{
    if (m_delegate && m_delegate->textViewDoCommandBySelector(*this, selector))
        return;
    // The view's own table is asked first, so an added command cannot replace a standard one of
    // the same name. A missing entry gives a null pointer, which leads on to the second table and
    // at last to the beep.
    auto command = TextViewCommands::table().value(selector);
    if (!command)
        command = textViewExtraCommands().value(selector);
    if (!command) {
        QApplication::beep();
        return;
    }
    // Backspace and the insertions may continue a typing run, so they leave it open. Any other
    // command found here ends it before it runs, including the deletions forward or by word, which
    // therefore become undo steps of their own.
    const bool typing = selector == QLatin1String("deleteBackward:") || selector == QLatin1String("deleteBackwardByDecomposingPreviousCharacter:");
    const bool inserting = selector.startsWith(QLatin1String("insert"));
    if (!typing && !inserting)
        breakUndoCoalescing();
    command(*this);
    if (!m_storage)
        return;
    // The moving end of the selection is shown, not the whole range, so extending a long selection
    // follows the end the user is moving.
    scrollRangeToVisible({ selectionFocus(), 0 });
}

// Movement helpers ---------------------------------------------------------------------------------------

Range TextView::selectionExtendedTo(qint64 focus) const
{
    // The range between the fixed end and the new focus, in either direction: anchor 5 and focus 2
    // give the range at 2 with length 3. The range itself no longer tells which end moves; that is
    // known from `m_anchor`.
    const qint64 anchor = selectionAnchor();
    return { std::min(anchor, focus), std::abs(focus - anchor) };
}

void TextView::moveInsertionTo(qint64 index, bool extend)
{
    // Callers may pass any index: it is held inside the text here, and without a storage it
    // becomes 0.
    index = std::clamp<qint64>(index, 0, m_storage ? m_storage->length() : 0);
    if (!extend) {
        m_anchor = index;
        setSelectedRange({ index, 0 });
        return;
    }
    // Read before the selection changes, since afterwards the end that was fixed could no longer
    // be told from the old selection.
    const qint64 anchor = selectionAnchor();
    Range range = selectionExtendedTo(index);
    // The anchor is set first, so that the views sharing the selection take it with the range.
    m_anchor = anchor;
    setSelectedRange(range);
}

} // namespace qv
