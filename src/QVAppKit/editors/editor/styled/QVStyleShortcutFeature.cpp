// What Return, Tab and Delete Backward do in a styled text: new paragraphs in the next style, the style
// pop-up, tab styles, placeholders, snippets, and list items that keep their numbers.

#include "QVAppKit/editors/editor/styled/QVStyleShortcutFeature.h"

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"

#include "QVAppKit/editors/editor/attachments/QXTokenAttachmentCell.h"
#include "QVAppKit/editors/editor/lists/QXLists.h"
#include "QVAppKit/editors/editor/snippets/QXSnippetController.h"
#include "QVAppKit/editors/styles/dialogs/QVStyleCompletionController.h"
// The page controller's inline scroll-view getter needs the class complete.
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVWP/storage/QVWPWordAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVTextSpan.h"
#include "QVWP/textobjects/QVTextViewInterface.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextList.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/itemviews/ArrayController.h"
#include "platform/ui/textview/TextView.h"

namespace {

constexpr qint64 ParentheticalPagination = 4;

// Offsets into the whole text: `contentsEnd` lies before the terminator and `end` after it. For
// "ab\n" at 0 they are 2 and 3; a last paragraph without terminator has both equal, which
// insertNewline tests for.
struct ParagraphBounds {
    qint64 start { 0 };
    qint64 end { 0 };
    qint64 contentsEnd { 0 };
};

ParagraphBounds paragraphOfRange(const qv::TextStorage& storage, qv::Range range)
{
    ParagraphBounds bounds;
    storage.getParagraphStart(&bounds.start, &bounds.end, &bounds.contentsEnd, range.clippedToLength(storage.length()));
    return bounds;
}

bool isParenthetical(const QVStyle* style) { return style && style->paginationStyle() == ParentheticalPagination; }

// Null both when the attributes hold no span and when their span is not being edited, so callers
// need a single test.
QVTextSpan* editingSpan(const qv::ValueDictionary& attributes)
{
    auto* span = attributes.value(QVTextSpanAttributeName).object<QVTextSpan>();
    return span && span->isEditing() ? span : nullptr;
}

// The run of the span at `index` (or just before it, at the run's end), longest within the text.
qv::Range spanRangeAt(const qv::TextStorage& storage, const QVTextSpan& span, qint64 index)
{
    // An insertion point at the end of a run sits on the character after it. For a span over 3 to
    // 5 and an index of 6, position 6 misses and position 5 gives {3, 3}.
    for (qint64 at : { index, index - 1 }) {
        // At the start of the text index - 1 is negative, and at its end index equals the length;
        // neither may be read.
        if (at < 0 || at >= storage.length())
            continue;
        qv::Range range { qv::NotFound, 0 };
        if (storage.attribute(QVTextSpanAttributeName, at, &range, { 0, storage.length() }).object<QVTextSpan>() == &span)
            return range;
    }
    return { qv::NotFound, 0 };
}

} // namespace

// Commands ------------------------------------------------------------------------------------------------

bool QVStyleShortcutFeature::doCommand(qv::TextView& view, const QString& selector)
{
    if (selector == QLatin1String("insertNewline:"))
        return insertNewline(view);
    if (selector == QLatin1String("insertTab:")) {
        // With tab styles switched off, or when insertTab declines, the key falls to the tab
        // character: returning false leaves it to the view where the paragraph has tab stops,
        // otherwise it is swallowed with a beep.
        if (m_editor.tabStyleShortcutEnabled() && insertTab(view))
            return true;
        if (canInsertTabCharacterAtIndex(view.selectedRange().location, view))
            return false;
        m_editor.beep();
        return true;
    }
    // The command is sent back to the view with the flag set. If it arrives here again, this test
    // fails and the method returns false, so the view does its own deletion instead of recursing.
    if (selector == QLatin1String("deleteBackward:") && !m_runningViewCommand && view.textStorage()) {
        // The view deletes as usual; a list the insertion point then stands in gets its numbers back.
        m_runningViewCommand = true;
        view.doCommandBySelector(selector);
        m_runningViewCommand = false;
        // Read after the deletion, because the list check must look at where the insertion point
        // ended up.
        const qv::Range selection = view.selectedRange();
        if (QXLists::checkInList(view, selection).inList)
            QXLists::reformatListAtIndex(view, selection.location);
        return true;
    }
    return false;
}

// Return --------------------------------------------------------------------------------------------------

bool QVStyleShortcutFeature::insertNewline(qv::TextView& view)
{
    QVEditorContext& owner = m_editor;
    // Every offset below refers to the editor's own storage, so a view showing another text is
    // left to its default behaviour.
    if (view.textStorage() != &owner.textStorage())
        return false;
    qv::TextStorage& storage = owner.textStorage();
    const qv::Range selection = view.rangeForUserTextChange();
    if (selection.location == qv::NotFound)
        return false;
    // The new paragraph never inherits the current outline entry.
    qv::ValueDictionary attributes = view.typingAttributes();
    attributes.remove(QVOutlineElementAttributeName);

    // While a span is edited, the span of the text at the insertion point takes the key first.
    if (editingSpan(attributes) && selection.location < storage.length()) {
        qv::Range spanRange { qv::NotFound, 0 };
        auto* span = storage.attribute(QVTextSpanAttributeName, selection.location, &spanRange, { 0, storage.length() }).object<QVTextSpan>();
        if (span) {
            auto* spanView = dynamic_cast<QVTextViewInterface*>(&view);
            // The span may handle the key itself. If it declines but allows several lines, the
            // view inserts a plain newline inside it; otherwise the span attribute is dropped so
            // that the new paragraph lies outside the span.
            if (spanView && span->insertNewlineInRange(spanRange, *spanView))
                return true;
            if (span->allowMultipleLines())
                return false;
            attributes.remove(QVTextSpanAttributeName);
        }
    }

    ParagraphBounds paragraph = paragraphOfRange(storage, selection);
    QVStyle* style = attributes.value(QVParagraphStyleAttributeName).object<QVStyle>();
    // Only the end of a paragraph starts a next-style paragraph; elsewhere the view splits the
    // text as usual. In a parenthetical "(beat)" starting at 10, `contentsEnd` is 16, so both 16
    // and 15, just before the closing parenthesis, count as the end.
    const bool atContentsEnd = selection.length == 0 && selection.location == paragraph.contentsEnd;
    const bool beforeClosingParenthesis = isParenthetical(style) && selection.location == paragraph.contentsEnd - 1;
    if (!atContentsEnd && !beforeClosingParenthesis)
        return false;

    const bool emptyParagraph = atContentsEnd ? paragraph.contentsEnd == paragraph.start : selection.location == paragraph.start;
    if (emptyParagraph && owner.stylePickerEnabled()) {
        QList<qv::Ref<QVStyle>> styles;
        for (qv::Object* object : owner.styleController().arrangedObjects()) {
            if (auto* candidate = dynamic_cast<QVStyle*>(object))
                styles.append(qv::Ref<QVStyle>(*candidate));
        }
        QVStyleCompletionController& popup = QVStyleCompletionController::sharedInstance();
        popup.setStyles(styles);
        qv::ViewController& delegate = owner.viewController();
        // The choice may arrive after this method has returned, so `alive` is checked before the
        // captured editor reference is touched. The key counts as handled and no newline is
        // inserted.
        popup.displayCompletionsForRange(selection, view, &delegate, [alive = owner.weakEditor(), &owner](QVStyle& chosen) {
            if (alive)
                owner.doApplyStyle(&chosen);
        });
        return true;
    }

    const QXListItemPosition item = QXLists::checkInList(view, selection);
    if (item.inList && item.emptyListItem)
        return false; // the view ends the list

    // The last paragraph gets its terminator first, at its contents end (a selection before a closing
    // parenthesis stays where it is).
    if (paragraph.end == paragraph.contentsEnd && view.shouldChangeTextInRange({ paragraph.contentsEnd, 0 }, QStringLiteral("\n"))) {
        storage.replaceCharactersInRange({ paragraph.contentsEnd, 0 }, QStringLiteral("\n"));
        view.didChangeText();
        paragraph.end += 1;
    }

    owner.processParagraphContentInRange({ paragraph.start, paragraph.contentsEnd - paragraph.start }, style, view);

    // Without a next style, or with one that is the style itself, the new paragraph goes on with
    // the typing attributes gathered above.
    if (style && style->nextStyle() && style->nextStyle().get() != style)
        style->nextStyle()->applyToAttributes(attributes);

    // The current paragraph keeps its terminator and the inserted newline ends the new one. In
    // "abc\nxyz" with the insertion point at 3, the newline goes in at 4, giving "abc\n\nxyz" with
    // an empty paragraph at 4.
    const qint64 insertion = paragraph.end;
    QString text = QStringLiteral("\n");
    if (item.inList) {
        const auto* paragraphStyle = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
        // The next style has already been applied to these attributes, so a next style that takes
        // the lists away leaves the plain newline.
        if (paragraphStyle && !paragraphStyle->textLists().isEmpty() && paragraph.start < storage.length()) {
            // The last list is the innermost one. If the current item has number 2, the text
            // becomes a tab, the marker for 3, a tab and the newline.
            const qv::TextList& list = *paragraphStyle->textLists().last();
            const qint64 number = storage.itemNumberInTextList(list, paragraph.start);
            text = QLatin1Char('\t') + list.markerForItemNumber(number + 1) + QStringLiteral("\t\n");
        }
    }

    owner.setSelection({ insertion, 0 }, view);
    if (view.shouldChangeTextInRange({ insertion, 0 }, text)) {
        // The attributes are passed explicitly so that the new paragraph carries the next style
        // from the start. The selection is set before `didChangeText`, so whatever reacts to the
        // change finds the insertion point in the new paragraph.
        storage.replaceCharactersInRange({ insertion, 0 }, text, attributes);
        owner.setSelection({ insertion, 0 }, view);
        view.didChangeText();
    }

    if (item.inList) {
        QXLists::reformatListAtIndex(view, insertion);
        // Renumbering can change the length of the marker, so its range is looked up again before
        // the insertion point is put behind it.
        const QXListItemPosition added = QXLists::checkInList(view, { insertion, 0 });
        owner.setSelection({ added.markerRange.end(), 0 }, view);
    }
    view.scrollRangeToVisible({ insertion, 0 });
    return true;
}

// Tab -----------------------------------------------------------------------------------------------------

bool QVStyleShortcutFeature::canInsertTabCharacterAtIndex(qint64 index, const qv::TextView& view)
{
    const qv::TextStorage* storage = view.textStorage();
    // Typing attributes stand in whenever there is no character to read: no storage, a negative
    // index, or an index at or past the end.
    const qv::ValueDictionary attributes = storage && index >= 0 && index < storage->length() ? storage->attributesAtIndex(index) : view.typingAttributes();
    const auto* paragraphStyle = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    return paragraphStyle && !paragraphStyle->tabStops().isEmpty();
}

qv::Range QVStyleShortcutFeature::rangeOfTokenInRange(qv::Range range, const qv::TextStorage& storage)
{
    // Clipping keeps the scan inside the text; an empty range skips the loop and yields NotFound.
    range = range.clippedToLength(storage.length());
    qint64 index = range.location;
    while (index < range.end()) {
        qv::Range run { index, 1 };
        const auto* attachment = storage.attribute(qv::AttachmentAttributeName, index, &run).object<qv::TextAttachment>();
        if (attachment && dynamic_cast<QXTokenAttachmentCell*>(attachment->attachmentCell().get()))
            return { index, 1 };
        // A run without an attachment is skipped whole; one with an attachment of another kind by its
        // characters.
        index = attachment ? index + 1 : std::max(run.end(), index + 1);
    }
    return { qv::NotFound, 0 };
}

// The cases are tried in order and the first that applies wins: blank paragraph, bare "()", next
// placeholder, snippet shortcut, edited span. False means that none took the key, and doCommand
// then decides between a tab character and a beep.
bool QVStyleShortcutFeature::insertTab(qv::TextView& view)
{
    QVEditorContext& owner = m_editor;
    qv::TextView* active = owner.activeTextView();
    if (!active || active->textStorage() != &owner.textStorage() || view.textStorage() != &owner.textStorage())
        return false;
    qv::TextStorage& storage = owner.textStorage();
    const qv::Range selection = view.selectedRange();
    ParagraphBounds paragraph = paragraphOfRange(storage, selection);
    const qv::Range contents { paragraph.start, paragraph.contentsEnd - paragraph.start };
    const QString contentsText = storage.string().mid(contents.location, contents.length);
    // The terminator is not part of the contents, and `all_of` is true for an empty string, so an
    // empty paragraph counts as blank just like one holding only spaces.
    const bool blank = std::all_of(contentsText.cbegin(), contentsText.cend(), [](QChar c) { return c.isSpace(); });
    QVStyle* style = owner.styleAtIndex(selection.location);

    if (blank && style) {
        QVStyle& tabStyle = owner.tabStyleForStyle(*style);
        // Getting the same style back means there is nothing to switch to; the key is still
        // consumed, without a change.
        if (&tabStyle != style) {
            owner.doApplyStyle(&tabStyle);
            if (isParenthetical(&tabStyle)) {
                const QString parentheses = QStringLiteral("()");
                if (view.shouldChangeTextInRange(contents, parentheses)) {
                    // The parentheses replace any spaces in the blank paragraph and take the tab
                    // style's attributes. For a paragraph starting at 20 they occupy 20 and 21,
                    // and the insertion point goes between them at 21.
                    storage.replaceCharactersInRange(contents, parentheses, tabStyle.attributes());
                    view.didChangeText();
                    owner.setSelection({ paragraph.start + 1, 0 }, view);
                }
            }
        }
        return true;
    }

    // Parentheses still without text are removed when Tab moves on to another style. A filled one
    // such as "(beat)" is longer than 2 and falls through to the cases below.
    if (style && contents.length == 2 && isParenthetical(style) && contentsText == QLatin1String("()")) {
        QVStyle& tabStyle = owner.tabStyleForStyle(*style);
        if (&tabStyle != style) {
            owner.doApplyStyle(&tabStyle);
            if (view.shouldChangeTextInRange({ paragraph.start, 2 }, QString())) {
                storage.deleteCharactersInRange({ paragraph.start, 2 });
                view.didChangeText();
                owner.setSelection({ paragraph.start, 0 }, view);
            }
        }
        return true;
    }

    // Searching from the end of the selection skips a placeholder that is already selected: with
    // {12, 1} selected the scan starts at 13, so repeated tabs step through the paragraph's
    // placeholders.
    const qv::Range token = rangeOfTokenInRange({ selection.end(), paragraph.end - selection.end() }, storage);
    if (token.location != qv::NotFound) {
        view.setSelectedRange(token);
        return true;
    }

    qv::Range wordRange { qv::NotFound, 0 };
    // Only text between the paragraph's start and the selection is considered, so a shortcut is
    // never picked up from an earlier paragraph.
    const std::optional<QString> word = QVWPAdditions::lastWordInRange(storage, { paragraph.start, selection.location - paragraph.start }, &wordRange);
    if (word) {
        if (qv::RefPtr<QXSnippet> snippet = QXSnippetController::sharedInstance().snippetForShortcut(*word)) {
            const qv::Ref<qv::MutableAttributedString> text = snippet->attributedStringWithAttributes(view.typingAttributes());
            // `wordRange` covers just the shortcut, which the snippet replaces. If the change is
            // refused, the key goes on to the span case.
            if (view.shouldChangeTextInRange(wordRange, text->string())) {
                storage.replaceCharactersInRange(wordRange, *text);
                view.didChangeText();
                // The placeholders of the snippet and of the rest of its last paragraph.
                const qint64 inserted = wordRange.location + text->length();
                // The replacement shifted the text, so the paragraph's end is computed afresh.
                // With a shortcut at {5, 3} and a snippet of 10 characters, `inserted` is 15 and
                // the search runs from 5 to the end of the paragraph containing 15.
                const qint64 end = paragraphOfRange(storage, { inserted, 0 }).end;
                const qv::Range first = rangeOfTokenInRange({ wordRange.location, end - wordRange.location }, storage);
                // Without a placeholder the insertion point goes directly behind the snippet.
                view.setSelectedRange(first.location != qv::NotFound ? first : qv::Range { inserted, 0 });
                return true;
            }
        }
    }

    // The span's own answer is passed on, so a span that declines still leaves the key to
    // doCommand's tab character or beep.
    if (QVTextSpan* span = editingSpan(view.typingAttributes())) {
        const qv::Range spanRange = spanRangeAt(storage, *span, selection.location);
        auto* spanView = dynamic_cast<QVTextViewInterface*>(&view);
        if (spanRange.location != qv::NotFound && spanView)
            return span->insertTabInRange(spanRange, *spanView);
    }
    return false;
}
