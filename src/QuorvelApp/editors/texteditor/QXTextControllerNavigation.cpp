// Positions in a text as URLs: the file's URL with an outline entry's or a marker's identifier as the
// fragment, or a "range" query. A navigation of the editor pane becomes a pending URL, which the next
// application of the pending display values turns into a selection, a scroll to the top quarter and a
// brief highlight ("flash") of the target, shown once the view is in place. The controller's own
// position is the entry at the selection. The workspace adds the comment and bookmark visibility.

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/views/workspace/QXHistoryItem.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/layout/LayoutManager.h"
#include "platform/text/Paragraphs.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QUrlQuery>

namespace {

// Written by encodeWorkspace and read back by decodeWorkspace, so changing either string would
// lose the setting in workspaces already saved.
const QString ShouldHideCommentsKey = QStringLiteral("shouldHideComments");
const QString ShouldHideBookmarksKey = QStringLiteral("shouldHideBookmarks");

// Stands for "no range". The code below tests only the location, so the length has no meaning
// here.
constexpr qv::Range NoRange { qv::NotFound, 0 };

// The end is exclusive: a range of 10 with length 5 holds 10 to 14 but not 15. An empty range
// therefore holds no location at all.
bool containsLocation(qv::Range range, qint64 location) { return location >= range.location && location < range.end(); }

} // namespace

// Reads a range from the query without checking it against the text; updatePendingDisplayValues
// does that. A "range" item wins over the separate location and length items, and NoRange tells
// the caller to look at the fragment instead.
qv::Range QXTextController::rangeForURL(const QUrl& url)
{
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("range")))
        return qv::Range::fromString(query.queryItemValue(QStringLiteral("range"), QUrl::FullyDecoded));
    if (query.hasQueryItem(QStringLiteral("range.location"))) {
        // An absent or unreadable number converts to 0, so a location of 40 without a length gives
        // an insertion point at 40.
        const qint32 location = query.queryItemValue(QStringLiteral("range.location")).toInt();
        const qint32 length = query.queryItemValue(QStringLiteral("range.length")).toInt();
        return { location, length };
    }
    return NoRange;
}

qv::Range QXTextController::lineRangeForRange(qv::Range range) const
{
    qv::TextView* view = firstTextView();
    qv::LayoutManager* layout = view ? view->layoutManager() : nullptr;
    const qv::TextStorage& text = textStorage();
    // Without a layout, or with a location outside the characters, there is no line to find. The
    // result is an empty range at the nearest valid position, which includes the very end of the
    // text.
    if (!layout || range.location < 0 || range.location >= text.length())
        return { std::clamp<qint64>(range.location, 0, text.length()), 0 };
    qv::Range lineGlyphs;
    layout->lineFragmentRectForGlyphAtIndex(layout->glyphIndexForCharacterAtIndex(range.location), &lineGlyphs);
    const qv::Range line = layout->characterRangeForGlyphRange(lineGlyphs);
    qint64 start = 0, end = 0, contentsEnd = 0;
    qv::getParagraphStart(text.string(), &start, &end, &contentsEnd, { line.location, 0 });
    // Cuts the laid-out line to the paragraph's contents, so the terminator is not highlighted.
    // For a line covering 120 to 160 in a paragraph that starts at 80 and whose contents end at
    // 159, the result starts at 120 with length 39.
    const qint64 from = std::max(line.location, start);
    const qint64 to = std::min(line.end(), contentsEnd);
    return { from, std::max<qint64>(0, to - from) };
}

// Turns the pending URL into pending display values and a flash range. The base class comes last,
// because it has to see the values set here.
void QXTextController::updatePendingDisplayValues()
{
    ensureImageResizing();
    if (m_styledTextObject)
        m_comments->restoreVisibility(m_shouldHideComments, m_shouldHideBookmarks);
    // The position waits for a view to show it in.
    if (!m_pendingURL.isEmpty() && firstTextView()) {
        const qint64 length = textStorage().length();
        qv::Range range = rangeForURL(m_pendingURL);
        // An earlier flash that was never shown must not appear at the new position.
        m_flashRange = NoRange;
        m_flashLine = false;
        if (range.location != qv::NotFound) {
            // A range that does not fit goes to the start instead of being cut: in a text of 100
            // characters, 90 with length 20 becomes an insertion point at 0.
            if (range.location < 0 || range.length < 0 || range.end() > length)
                range = { 0, 0 };
            pendingDisplayValues().scrollLocation = 1;
            pendingDisplayValues().selectedRange = range;
            if (range.end() < length)
                m_flashRange = range;
        } else if (m_pendingURL.hasFragment() && m_styledTextObject) {
            const QString identifier = m_pendingURL.fragment(QUrl::FullyDecoded);
            qv::Range found = m_styledTextObject->rangeOfIdentifier(identifier);
            // An unknown identifier leads to the start of the text. The empty range contains no
            // location, so the existing selection is not kept in that case.
            if (found.location == qv::NotFound)
                found = { 0, 0 };
            const qv::TextView* view = firstTextView();
            const qv::Range selection = view ? view->selectedRange() : NoRange;
            pendingDisplayValues().scrollLocation = 1;
            // A selection that already starts inside the target stays. For a target at 200 with
            // length 300, a caret at 350 is left there, while a caret at 20 moves to 200 and the
            // line at 200 is flashed.
            if (containsLocation(found, selection.location)) {
                pendingDisplayValues().selectedRange = selection;
                m_flashRange = selection;
                m_flashLine = selection.length > 0;
            } else {
                pendingDisplayValues().selectedRange = { found.location, 0 };
                m_flashRange = found;
                m_flashLine = true;
            }
            // For a comment or bookmark the flash starts at the mark itself, replacing the range
            // chosen above. m_flashLine keeps its value, so the single character may still be
            // widened to its line.
            const qv::RefPtr<QXTextMarker> marker = m_styledTextObject->markerForIdentifier(identifier);
            const bool isMark = marker && (marker->textMarkerType() == QXTextMarker::Comment || marker->textMarkerType() == QXTextMarker::Bookmark);
            if (isMark && found.location < length)
                m_flashRange = { found.location, 1 };
        } else if (pendingDisplayValues().selectedRange.location == qv::NotFound) {
            // The text itself, chosen again while it is shown (its sidebar row clicked), keeps the
            // writer's place; from elsewhere it opens at its start.
            const qv::Range selection = m_pendingURLIsShownText ? firstTextView()->selectedRange() : NoRange;
            const bool keeps = selection.location != qv::NotFound && selection.end() <= length;
            pendingDisplayValues().selectedRange = keeps ? selection : qv::Range { 0, 0 };
            m_flashRange = pendingDisplayValues().selectedRange;
        }
        // The URL is used once. If it stayed, the next application of display values would move
        // the writer back to it.
        m_pendingURL = QUrl();
        m_pendingURLIsShownText = false;
    }
    QVStyledPageController::updatePendingDisplayValues();
}

// Shows the flash prepared by updatePendingDisplayValues; the URL argument is not used. Both the
// end of page layout and the end of a navigation call this, and clearing the range at the end
// keeps the flash from showing twice.
void QXTextController::didNavigateToURL(const QUrl&)
{
    if (m_flashRange.location == qv::NotFound)
        return;
    qv::Range range = m_flashRange;
    // The line is looked up only now, because it depends on the layout, which may not exist when
    // the flash range is chosen.
    if (m_flashLine)
        range = lineRangeForRange(range);
    if (qv::TextView* view = firstTextView())
        view->showFindIndicatorForRange(range);
    m_lastFlashedRange = range;
    m_flashRange = NoRange;
}

void QXTextController::didFinishPageLayout()
{
    QVStyledPageController::didFinishPageLayout();
    // Placed after the base class has finished the layout, for a flash that
    // historyViewControllerDidNavigateToItem left waiting while pages were being laid out.
    didNavigateToURL(QUrl());
    m_didFinishLayout = true;
    if (m_placards)
        m_placards->setNeedsUpdate(); // the page count
    ensureImageResizing();
}

void QXTextController::didLayOutRemainingPages()
{
    if (m_placards)
        m_placards->setNeedsUpdate(); // the page count
}

void QXTextController::historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item)
{
    // A saved state takes precedence over the item's URL, which is then not read at all.
    if (!item.state().isEmpty()) {
        decodeWorkspace(item.state());
    } else {
        m_pendingURL = item.selectedURL();
        // Asked before the base class goes on with the navigation, so it tells whether this text
        // was already showing. updatePendingDisplayValues uses the answer to keep the selection.
        m_pendingURLIsShownText = pane.selectedViewController() == this;
    }
    QVStyledPageController::historyViewControllerWillNavigateToItem(pane, item);
}

void QXTextController::historyViewControllerDidNavigateToItem(QXHistoryViewController&, QXHistoryItem& item)
{
    // While pages are still being laid out, the flash is left to didFinishPageLayout.
    if (isPerformingPageLayout())
        return;
    didNavigateToURL(item.selectedURL());
    // In the scrolling view nothing more is laid out before the text shows.
    m_didFinishLayout = m_didFinishLayout || !hasMultiplePages();
}

void QXTextController::historyViewControllerUpdateStateForItem(QXHistoryViewController& pane, QXHistoryItem& item)
{
    QVStyledPageController::historyViewControllerUpdateStateForItem(pane, item);
    // Without an outline entry at the selection the position is empty, and the item keeps the URL
    // it had.
    const QUrl position = currentURL();
    if (!position.isEmpty())
        item.setSelectedURL(position);
}

qv::RefPtr<QVOutline> QXTextController::entryAtSelection(const qv::TextView& view) const
{
    const qv::Range selection = view.selectedRange();
    if (selection.location == qv::NotFound)
        return nullptr;
    const qv::TextStorage& text = textStorage();
    // At the end of the text, or in an empty one, there is no character to read the entry from.
    // With 100 characters and the caret at 100, the typing attributes tell which entry new text
    // would join.
    if (selection.location >= text.length())
        return qv::RefPtr<QVOutline>(view.typingAttributes().value(QVOutlineElementAttributeName).object<QVOutline>());
    return qv::RefPtr<QVOutline>(text.attribute(QVOutlineElementAttributeName, selection.location).object<QVOutline>());
}

QUrl QXTextController::currentURL() const
{
    const qv::TextView* view = firstTextView();
    const qv::RefPtr<QVOutline> entry = view ? entryAtSelection(*view) : nullptr;
    if (!entry || entry->identifier().isEmpty())
        return {};
    // Resolving a bare fragment keeps the file's URL and replaces only its fragment.
    return baseURL().resolved(QUrl(QStringLiteral("#%1").arg(entry->identifier())));
}

void QXTextController::encodeWorkspace(qv::ValueDictionary& workspace)
{
    QVStyledPageController::encodeWorkspace(workspace);
    // The text object knows the current visibility. Without one, the decoded flags are written
    // back, so saving early does not lose the stored setting.
    workspace.insert(ShouldHideCommentsKey, m_styledTextObject ? m_styledTextObject->commentsHidden() : m_shouldHideComments);
    workspace.insert(ShouldHideBookmarksKey, m_styledTextObject ? m_styledTextObject->bookmarksHidden() : m_shouldHideBookmarks);
}

void QXTextController::decodeWorkspace(const qv::ValueDictionary& workspace)
{
    m_shouldHideComments = workspace.value(ShouldHideCommentsKey).toBool();
    m_shouldHideBookmarks = workspace.value(ShouldHideBookmarksKey).toBool();
    // A flash left from an earlier navigation does not belong to the restored position.
    m_flashRange = NoRange;
    QVStyledPageController::decodeWorkspace(workspace);
}

// Finds the project item for the outline entry at the selection. When body sections are hidden
// from the outline, the nearest heading above replaces a body section; if there is none, the body
// section's own item is used.
qv::RefPtr<RDFResource> QXTextController::selectedResource() const
{
    const qv::TextView* view = firstTextView();
    if (!view || !m_styledTextObject)
        return nullptr;
    qv::RefPtr<QVOutline> entry = entryAtSelection(*view);
    if (!entry)
        return nullptr;
    const qv::TextStorage& text = textStorage();
    if (entry->level() == 0 && m_styledTextObject->shouldHideBodyTextEntriesInOutline()) {
        // Body sections do not show in the outline: the heading above stands for them.
        for (qint64 index = std::min(view->selectedRange().location, text.length()) - 1; index >= 0;) {
            // The search goes back one attribute run at a time, not by character. With the caret
            // at 500 it starts at 499; if that run begins at 420, the next look is at 419. A run
            // that begins at 0 makes the index -1 and ends the loop.
            qv::Range run;
            auto* before = text.attribute(QVOutlineElementAttributeName, index, &run, { 0, index + 1 }).object<QVOutline>();
            if (before && before->level() != 0) {
                entry = qv::RefPtr<QVOutline>(before);
                break;
            }
            index = run.location - 1;
        }
    }
    return m_styledTextObject->resourceForIdentifier(entry->identifier());
}

qv::Value QXTextController::selectedObject() const { return qv::Value(selectedResource()); }

// Returns the first related resource that is a section sheet or a scene sheet, in the order of the
// list, or null when the entry has no resource or no such relation.
qv::RefPtr<RDFResource> QXTextController::sectionSheetForOutlineItem(const QVOutline& entry) const
{
    qv::RefPtr<RDFResource> item = m_styledTextObject ? m_styledTextObject->resourceForIdentifier(entry.identifier()) : nullptr;
    if (!item)
        return nullptr;
    // The list is made for this call: it is kept while it is walked.
    const qv::Value relatedResources = item->valueForKey(QStringLiteral("relatedResources"));
    for (const qv::Value& value : relatedResources.toArray()) {
        auto* related = value.object<RDFResource>();
        if (related && (related->resourceType() == QVSectionSheetClass || related->resourceType() == QVSceneSheetClass))
            return qv::RefPtr<RDFResource>(related);
    }
    return nullptr;
}

void QXTextController::openSectionSheet(const qv::Value& representedObject)
{
    auto* entry = representedObject.object<QVOutline>();
    qv::RefPtr<RDFResource> sheet = entry ? sectionSheetForOutlineItem(*entry) : nullptr;
    if (sheet && delegate())
        delegate()->navigateResource(*sheet);
}

void QXTextController::selectSection(const qv::Value& representedObject)
{
    auto* entry = representedObject.object<QVOutline>();
    qv::TextView* view = firstTextView();
    if (!entry || !view)
        return;
    // The entry comes from a menu item, so its range is checked against the text as it is now. One
    // that doesn't fit is ignored, not shortened.
    const qv::Range range = entry->range();
    if (range.location >= 0 && range.end() <= textStorage().length())
        view->setSelectedRange(range);
}

void QXTextController::revealInProjectPane(const qv::Value& representedObject)
{
    // Any represented object that is not null is passed on, so unlike the two section commands
    // this one does not need an outline entry.
    if (!representedObject.isNull() && delegate())
        delegate()->revealObjectInProjectPane(representedObject);
}
