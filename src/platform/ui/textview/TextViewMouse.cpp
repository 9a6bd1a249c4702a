// Mouse selection, the context menu, and drags of the text view.

#include "platform/ui/textview/TextView.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/WordBoundaries.h"
#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/Paragraphs.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/textview/TextViewDelegate.h"
#include "platform/ui/textview/TextViewPasteboardTypes.h"

#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <utility>

namespace qv {

// Widens an insertion index to the unit that mouse selection works in. It changes no state;
// extendMouseSelection joins the range found at the press with the one under the pointer.
Range TextView::rangeForGranularity(qint64 index, SelectionGranularity granularity) const
{
    const qint64 length = m_storage ? m_storage->length() : 0;
    // The index may equal the length, which is the place after the last character.
    index = std::clamp<qint64>(index, 0, length);
    switch (granularity) {
    case SelectionGranularity::Character:
        // Empty on purpose: joining two empty ranges selects exactly the characters between the
        // press and the pointer.
        return { index, 0 };
    case SelectionGranularity::Word: {
        WordBoundaries words(m_storage->string());
        // No character lies at the very end, so the last one is asked instead. In "one two" index
        // 7 looks at character 6 and gives { 4, 3 }.
        Range word = words.wordAtIndex(std::min(index, length - 1));
        // With no word at the index, the character before it gets a try, so a double click just
        // behind a word still takes that word.
        if (word.location == NotFound && index > 0)
            word = words.wordAtIndex(index - 1);
        // Neither side belongs to a word: take the single character at the index, or an empty
        // range at the end of the text.
        if (word.location == NotFound)
            return { std::min(index, length), index < length ? 1 : 0 };
        return word;
    }
    case SelectionGranularity::Paragraph:
        return m_storage->paragraphRangeForRange({ index, 0 });
    }
    return { index, 0 };
}

// Decides what the press begins and leaves flags for the move and release handlers: m_mayDrag for
// a possible drag of the selection or an attachment, m_mouseSelecting for a new or extended
// selection, or neither when the delegate has taken the click.
void TextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_selectable || !m_storage) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Done before the hit test, so that the index and the ranges below are taken with no marked
    // text left.
    if (hasMarkedText())
        unmarkText();
    const QPointF point = viewPointFromViewport(event->position());
    const qint64 index = characterIndexForInsertionAtPoint(point);
    m_pressPoint = event->position().toPoint();
    // Qt has no triple click event. The third click arrives as an ordinary press, recognised by
    // the timer that mouseDoubleClickEvent started.
    const bool triple = m_lastDoubleClick.isValid() && m_lastDoubleClick.elapsed() < QApplication::doubleClickInterval();
    // Makes the timer good for one press, so a fourth quick click counts as a single click again.
    m_lastDoubleClick.invalidate();
    m_granularity = triple ? SelectionGranularity::Paragraph : SelectionGranularity::Character;
    m_mouseKeptRanges.clear();
    m_pressedOnAttachment = false;
    // Shift and Ctrl presses and triple clicks change the selection even over an attachment or
    // selected text, so they skip both drag cases.
    if (!triple && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        // A press on an attachment is the delegate's, or selects it; a drag from there moves it.
        if (const qint64 cell = attachmentIndexAtPoint(point); cell != NotFound) {
            if (m_delegate && m_delegate->textViewClickedOnCell(*this, cell))
                return;
            m_anchor = cell;
            setSelectedRange({ cell, 1 });
            m_mayDrag = true;
            // Tells mouseReleaseEvent to keep the attachment selected instead of placing the
            // insertion point.
            m_pressedOnAttachment = true;
            return;
        }
        // A press inside the selection may start dragging it.
        for (Range range : m_selectedRanges) {
            // Both edges are excluded: with { 3, 4 } selected, indexes 4 to 6 may start a drag,
            // while 3 and 7 begin a new selection. The selection stays as it is until the pointer
            // moves far enough or the button is released.
            if (range.length > 0 && index > range.location && index < range.end()) {
                m_mayDrag = true;
                return;
            }
        }
    }
    // Shift keeps the existing anchor as an empty origin, so the selection runs from there to the
    // pointer. It wins over Ctrl: the kept ranges stay empty when both are held.
    if (event->modifiers() & Qt::ShiftModifier) {
        m_mouseOrigin = { selectionAnchor(), 0 };
    } else {
        m_mouseOrigin = rangeForGranularity(index, m_granularity);
        m_anchor = m_mouseOrigin.location;
        if (event->modifiers() & Qt::ControlModifier)
            m_mouseKeptRanges = m_selectedRanges; // Ctrl adds a range to the selection
    }
    m_mouseSelecting = true;
    // Selects at once, so a press without any movement already places the insertion point or takes
    // the paragraph.
    extendMouseSelection(event->position());
}

// Qt sends this in place of the second press, so it sets up the same state as mousePressEvent,
// with a word as the origin. The kept ranges of the first press are left alone, which lets Ctrl
// with a double click add a word to the selection.
void TextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_selectable || !m_storage)
        return;
    m_mayDrag = false;
    m_pressedOnAttachment = false;
    if (const qint64 cell = attachmentIndexAtPoint(viewPointFromViewport(event->position())); cell != NotFound) {
        // The delegate has the first say; the attachment is selected when there is no delegate or
        // it returns false. Word selection is not started in either case.
        if (!(m_delegate && m_delegate->textViewDoubleClickedOnCell(*this, cell)))
            setSelectedRange({ cell, 1 });
        return;
    }
    const qint64 index = characterIndexForInsertionAtPoint(viewPointFromViewport(event->position()));
    m_granularity = SelectionGranularity::Word;
    m_mouseOrigin = rangeForGranularity(index, m_granularity);
    m_anchor = m_mouseOrigin.location;
    m_mouseSelecting = true;
    m_mayDrag = false;
    // Read by the next press to recognise a triple click.
    m_lastDoubleClick.start();
    extendMouseSelection(event->position());
}

// Rebuilds the range from the origin on each call instead of growing the last one, so moving the
// pointer back shrinks the selection. With the word { 4, 3 } as origin and the pointer in the word
// { 8, 5 }, the result is { 4, 9 }.
void TextView::extendMouseSelection(const QPointF& viewportPoint)
{
    const qint64 index = characterIndexForInsertionAtPoint(viewPointFromViewport(viewportPoint));
    Range range = Range::unionOf(m_mouseOrigin, rangeForGranularity(index, m_granularity));
    QList<Range> ranges = m_mouseKeptRanges;
    ranges.append(range);
    // The anchor is the end that stays put. From origin { 10, 0 }, index 6 gives { 6, 4 } with the
    // anchor at its end, 10; index 14 gives { 10, 4 } with the anchor at its start, also 10. When
    // ranges are kept, the anchor set by the press stays.
    if (m_mouseKeptRanges.isEmpty())
        m_anchor = index < m_mouseOrigin.location ? range.end() : range.location;
    // The last argument is true while the button is held; mouseReleaseEvent repeats the call with
    // false.
    setSelectedRanges(ranges, SelectionAffinity::Downstream, true);
}

void TextView::mouseMoveEvent(QMouseEvent* event)
{
    // Movement shorter than Qt's drag distance is ignored, so a slightly shaky click inside the
    // selection still counts as a click.
    if (m_mayDrag && (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag because QDrag::exec runs its own event loop, and the flag must
        // not start a second drag or be taken for a click afterwards.
        m_mayDrag = false;
        m_pressedOnAttachment = false;
        dragSelection();
        return;
    }
    if (!m_mouseSelecting)
        return;
    // Dragging past the viewport's edge scrolls.
    QScrollBar* bar = verticalScrollBar();
    // Scrolls by the distance past the edge, divided by the scale: 30 pixels above the viewport at
    // scale 2 moves the bar by -15. The bar itself keeps the value within its limits.
    if (event->position().y() < 0)
        bar->setValue(bar->value() + int(event->position().y() / scale()));
    else if (event->position().y() > viewport()->height())
        bar->setValue(bar->value() + int((event->position().y() - viewport()->height()) / scale()));
    // Comes after the scrolling, so the index is found in the newly shown part of the text.
    extendMouseSelection(event->position());
}

void TextView::mouseReleaseEvent(QMouseEvent* event)
{
    // Still set only if the pointer never moved far enough for a drag.
    if (m_mayDrag) {
        m_mayDrag = false;
        if (std::exchange(m_pressedOnAttachment, false))
            return; // a click on an attachment leaves it selected
        // A click inside the selection without dragging places the insertion point.
        const qint64 index = characterIndexForInsertionAtPoint(viewPointFromViewport(event->position()));
        m_anchor = index;
        setSelectedRange({ index, 0 });
        return;
    }
    if (!m_mouseSelecting)
        return;
    m_mouseSelecting = false;
    extendMouseSelection(event->position());
    // Sets the same ranges once more, this time marked as final.
    setSelectedRanges(m_selectedRanges, m_affinity, false);
}

// Context menu -------------------------------------------------------------------------------------------

// The spelling items, Cut, Copy, Paste, "Remove Link" over a link of a view that answers "removeLink", a
// "Font" submenu (Bold, Italic, Underline) in an editable rich text, Select All; then the delegate's say.
QMenu* TextView::menuForPoint(const QPoint& viewportPoint)
{
    const QPointF point = viewPointFromViewport(viewportPoint);
    qint64 index = characterIndexForInsertionAtPoint(point);
    // The menu is about the character under the pointer: over the right half of a character (a picture)
    // the nearest insertion point lies after it.
    if (m_layoutManager && m_container && m_storage && index > 0) {
        double fraction = 0;
        const qint64 glyph = m_layoutManager->glyphIndexForPoint(point - textContainerOrigin(), *m_container, &fraction);
        // Over the right half of character 4 the insertion index is 5 and the glyph is 4, so the
        // index becomes 4; over the left half it is 4 already. A paragraph separator is not
        // stepped back to.
        if (glyph == index - 1 && glyph < m_storage->length() && !isParagraphSeparator(m_storage->string().at(glyph).unicode()))
            index = glyph;
    }
    auto* menu = new QMenu(this);
    m_checker->addSpellingItemsToMenu(*menu, index);
    bool hasSelection = false;
    for (Range range : m_selectedRanges)
        hasSelection |= range.length > 0;
    // The selector is captured by value because the action fires long after this function has
    // returned. It is also stored as the action's data, so that an item can be found by its
    // command whatever its translated title.
    auto add = [&](const QString& title, const QString& selector, bool enabled) {
        QAction* action = menu->addAction(localizedString(title));
        action->setEnabled(enabled);
        action->setData(selector);
        connect(action, &QAction::triggered, this, [this, selector] { doCommandBySelector(selector); });
    };
    // Copy needs only a selection and so works in a read-only view. Paste depends on editability
    // alone and stays enabled with an empty clipboard.
    add(QStringLiteral("Cut"), QStringLiteral("cut:"), hasSelection && m_editable);
    add(QStringLiteral("Copy"), QStringLiteral("copy:"), hasSelection);
    add(QStringLiteral("Paste"), QStringLiteral("paste:"), m_editable);
    // The link under the click goes through the view's own "removeLink", which knows what a link holds.
    if (m_editable && m_storage && index < m_storage->length() && !m_storage->attribute(LinkAttributeName, index).isNull()
        && Responder::handlerForAction(QStringLiteral("removeLink")))
        menu->addAction(new MenuItem(localizedString("Remove Link"), QStringLiteral("removeLink"), {}, menu));
    if (m_editable && m_richText) {
        // The Format menu's font commands, sent along the chain from this view as the menu bar's are.
        auto* font = new Menu(localizedString("Font"), menu);
        font->setContextWindow(window());
        // Bold and Italic share one selector; the tag tells which trait is meant.
        font->addItem(localizedString("Bold"), QStringLiteral("addFontTrait"))->setTag(qint64(FontTrait::Bold));
        font->addItem(localizedString("Italic"), QStringLiteral("addFontTrait"))->setTag(qint64(FontTrait::Italic));
        font->addItem(localizedString("Underline"), QStringLiteral("underline"));
        menu->addSeparator();
        menu->addMenu(font);
    }
    menu->addSeparator();
    add(QStringLiteral("Select All"), QStringLiteral("selectAll:"), true);
    // Comes last so that the delegate sees the finished menu. Its return value replaces the menu,
    // and contextMenuEvent shows nothing when that is null.
    if (m_delegate)
        menu = m_delegate->textViewMenu(*this, menu, index);
    return menu;
}

void TextView::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click outside the selection moves the insertion point there first.
    const QPoint point = viewport()->mapFrom(this, event->pos());
    const qint64 index = characterIndexForInsertionAtPoint(viewPointFromViewport(point));
    // Both edges count as inside here, unlike in mousePressEvent: with { 3, 4 } selected, indexes
    // 3 to 7 keep the selection. A click on the right half of the last selected character gives 7.
    bool inSelection = false;
    for (Range range : m_selectedRanges)
        inSelection |= range.length > 0 && index >= range.location && index <= range.end();
    // A menu opened from the keyboard leaves the selection alone, wherever the reported point
    // lies.
    if (!inSelection && event->reason() == QContextMenuEvent::Mouse)
        setSelectedRange(rangeForGranularity(index, SelectionGranularity::Character));
    QMenu* menu = menuForPoint(point);
    if (!menu)
        return;
    // popup() returns at once, so the menu has to free itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Drags ------------------------------------------------------------------------------------------------

bool TextView::dragSelection()
{
    // Owned here until setMimeData() hands it to the drag, hence the delete when there is nothing
    // to write.
    auto* data = new QMimeData;
    if (!writeSelectionToMimeData(*data)) {
        delete data;
        return false;
    }
    // exec() blocks while events go on, and a drop may change the selection and the text
    // meanwhile. The ranges and the length are therefore taken beforehand; if the length has
    // changed, the ranges no longer fit and nothing is deleted.
    const QList<Range> dragged = m_selectedRanges;
    const qint64 lengthBefore = m_storage->length();
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // A read-only view offers copying only, so its text cannot be moved out.
    Qt::DropAction action = drag->exec(m_editable ? (Qt::CopyAction | Qt::MoveAction) : Qt::CopyAction, Qt::MoveAction);
    // Moved into another view: the text leaves this one (a drop into this view moved it already).
    if (action == Qt::MoveAction && m_editable && drag->target() && drag->target() != viewport() && drag->target() != this
        && m_storage->length() == lengthBefore)
        deleteRanges(dragged, localizedString("Drag"));
    return true;
}

// Looks only at which formats are offered, without converting them; the drop itself can still be
// turned down by readSelectionFromMimeData.
bool TextView::acceptsDrop(const QMimeData& data) const
{
    if (!m_editable)
        return false;
    for (const QString& format : data.formats()) {
        for (const QString& type : acceptableDragTypes()) {
            if (format == mimeTypeForPasteboardType(type))
                return true;
        }
    }
    return data.hasText() || data.hasUrls() || data.hasHtml();
}

void TextView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrop(*event->mimeData()))
        return event->ignore();
    event->acceptProposedAction();
}

void TextView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrop(*event->mimeData()))
        return event->ignore();
    // The place where a drop would land, kept for painting and reset to NotFound when the drag
    // leaves or drops.
    m_dropIndex = characterIndexForInsertionAtPoint(viewPointFromViewport(event->position()));
    event->acceptProposedAction();
    viewport()->update();
}

void TextView::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dropIndex = NotFound;
    viewport()->update();
}

void TextView::dropEvent(QDropEvent* event)
{
    m_dropIndex = NotFound;
    qint64 index = characterIndexForInsertionAtPoint(viewPointFromViewport(event->position()));
    // dragSelection creates its QDrag with this view as the source, which is what makes the
    // comparison work.
    const bool fromHere = event->source() == this;
    if (fromHere && event->dropAction() == Qt::MoveAction) {
        // Moving the selection within the view: one undo step that deletes it and inserts it at the drop.
        for (Range range : m_selectedRanges) {
            // A drop on the dragged text itself, edges included, changes nothing.
            if (index >= range.location && index <= range.end())
                return event->ignore();
        }
        // Copied before the deletion, after which the ranges no longer hold this text.
        Ref<AttributedString> moved = selectedAttributedText();
        const QList<Range> ranges = m_selectedRanges;
        UndoManager* undo = undoManager();
        if (undo)
            undo->beginUndoGrouping();
        deleteRanges(ranges);
        // The drop index was measured before the deletion, so text removed in front of it pulls it
        // back. With { 2, 3 } moved to index 10, the insertion goes to 7; moved to index 1, it
        // stays at 1.
        if (m_storage->length() != 0 || !ranges.isEmpty()) {
            for (Range range : ranges) {
                if (range.end() <= index)
                    index -= range.length;
            }
        }
        insertAttributedText(*moved, { std::clamp<qint64>(index, 0, m_storage->length()), 0 });
        if (undo) {
            undo->setActionName(localizedString("Drag"));
            undo->endUndoGrouping();
        }
        setSelectedRange({ index, moved->length() });
        event->acceptProposedAction();
        return;
    }
    // Copies and drops from elsewhere take the same path as a paste, with an empty range so that
    // no text is replaced.
    if (readSelectionFromMimeData(*event->mimeData(), { index, 0 }))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace qv
