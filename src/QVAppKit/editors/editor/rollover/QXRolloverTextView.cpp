/*
 * Puts the text's spans and the view's delegate between user input and the base TextView. Pointer
 * events are tested against records that resetRolloverRects builds from span and attachment runs;
 * storage edits set a stale flag, and painting does the rebuild. A proposed edit or selection is
 * first shown to the spans it touches, which can refuse or adjust it, before the base class
 * applies it. Pasteboard, drop, completion and key handling ask the delegate first and fall back
 * to the base when it declines. Some answers are kept in members from one event to the next: the
 * right press for the context menu that follows, and the drag action for the drop.
 */
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"

#include "QVAppKit/views/controls/QVLinkOpening.h"
#include "QVAppKit/editors/editor/rollover/QVDateSpanDialogController.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextViewDelegate.h"
#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVKVOTextSpan.h"
#include "QVWP/textobjects/QVTextSpan.h"
#include "platform/foundation/Assertions.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/layout/LayoutManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

using qv::Range;

QXRolloverTextView::QXRolloverTextView(QWidget* parent)
    : TextView(parent) { setUpRollover(); }

QXRolloverTextView::QXRolloverTextView(qv::TextContainer& container, QWidget* parent)
    : TextView(container, parent)
{
    setUpRollover();
}

QXRolloverTextView::~QXRolloverTextView()
{
    // The storage observer captures a bare `this`, so it has to be gone before the view's memory
    // is: an edit to a storage that outlives the view would otherwise write into a destroyed
    // object.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

void QXRolloverTextView::setUpRollover()
{
    // Without tracking, Qt delivers move events only while a button is held, and trackPointer
    // would not hear of plain hovering.
    viewport()->setMouseTracking(true);
    registerActions();
    observeStorage();
}

QVDateSpanDialogController* QXRolloverTextView::dateSpanDialogController() const { return m_dateSpanDialog.data(); }

// Null when there is no delegate and also when the delegate set does not implement the rollover
// interface. The callers here test for it and then behave like a plain text view.
QXRolloverTextViewDelegate* QXRolloverTextView::rolloverDelegate() const
{
    return dynamic_cast<QXRolloverTextViewDelegate*>(delegate());
}

qv::UndoManager* QXRolloverTextView::undoManager() const
{
    qv::UndoManager* own = TextView::undoManager(); // null while undo is not allowed
    // The view's own manager is looked up first even when the owner has one: a null here means
    // undo is off, and the owner's manager must not switch it back on.
    if (!own)
        return nullptr;
    QXRolloverTextViewDelegate* hooks = rolloverDelegate();
    qv::UndoManager* owners = hooks ? hooks->undoManagerForTextView(const_cast<QXRolloverTextView&>(*this)) : nullptr;
    return owners ? owners : own;
}

Range QXRolloverTextView::fullRange() const
{
    qv::TextStorage* storage = textStorage();
    return { 0, storage ? storage->length() : 0 };
}

// Rollover rectangles --------------------------------------------------------------------------------

void QXRolloverTextView::observeStorage()
{
    qv::TextStorage* storage = textStorage();
    // This runs at every paint and every rebuild, so an unchanged storage has to cost no more than
    // a pointer comparison.
    if (storage == m_observedStorage)
        return;
    auto& center = qv::NotificationCenter::defaultCenter();
    // The old registration goes before the new one is made. Otherwise edits to a storage the view
    // no longer shows would still mark its rectangles stale.
    center.removeObserver(this, qv::TextStorageDidProcessEditingNotification);
    m_observedStorage = storage;
    // The handler sets a flag and nothing else, so no layout is queried while the storage is still
    // reporting its edit. A null storage leaves the view with no registration.
    if (storage)
        center.addObserver(this, qv::TextStorageDidProcessEditingNotification, storage,
            [this](const qv::Notification&) { m_needsResetCursorRects = true; });
}

void QXRolloverTextView::addRolloverRect(QRectF rect, const qv::Ref<qv::Object>& object, Range characterRange)
{
    qv::Ref<QVRolloverRect> record = QVRolloverRect::create(rect, object, characterRange);
    // Tags count up from 1 and go on counting across discards, so a rebuilt record never carries
    // the tag of a dropped one, and 0 keeps meaning untagged.
    record->setTag(m_nextTag++);
    m_rolloverRects.append(record);
}

void QXRolloverTextView::removeRolloverRect(QRectF, const qv::Object& object, Range characterRange)
{
    for (qsizetype i = 0; i < m_rolloverRects.size(); ++i) {
        // Objects are matched by address, not by content. If the same object and range were added
        // twice, one call takes away one record.
        if (m_rolloverRects[i]->range() == characterRange && m_rolloverRects[i]->object().ptr() == &object) {
            m_rolloverRects.removeAt(i);
            return;
        }
    }
}

// No object is told that the pointer left. The records built next start out as holding the
// pointer, so an object highlighted before a rebuild still gets its mouseExited at the next move
// outside it.
void QXRolloverTextView::discardRolloverRects() { m_rolloverRects.clear(); }

// Starts from an empty list, then adds spans, attachment cells and whatever the delegate
// contributes. It leaves the stale flag alone; resetCursorRects is the call that also clears it.
void QXRolloverTextView::resetRolloverRects()
{
    discardRolloverRects();
    observeStorage();
    qv::TextStorage* storage = textStorage();
    if (!storage)
        return;
    const Range visible = visibleCharacterRange();
    const QRectF visibleArea = visibleRect();
    if (m_checkTextSpans && visible.length > 0) {
        qint64 i = visible.location;
        while (i < visible.end()) {
            Range run;
            // The search range begins at the first visible character but reaches to the end of the
            // storage, so a span running past the bottom edge is not cut there. With {100, 50}
            // visible of 400 characters the range is {100, 300}, and a span over 140 to 170 is
            // found as {140, 30} rather than {140, 10}.
            qv::Value value = storage->attribute(QVTextSpanAttributeName, i, &run, { visible.location, storage->length() - visible.location });
            if (auto* span = value.object<QVTextSpan>()) {
                for (Range range : span->rolloverRangesInRange(run, *this)) {
                    // Clipping to the visible area keeps parts scrolled out of sight from
                    // reacting. When the two do not overlap, QRectF gives an empty rectangle,
                    // which contains no point.
                    const QRectF rect = span->boundingRectForCharacterRange(range, *this).intersected(visibleArea);
                    addRolloverRect(rect, qv::Ref<qv::Object>(*span), range);
                }
            }
            // The step is at least one character, so the loop ends even if a run comes back empty:
            // at i = 5 with a run ending at 0, the next index is 6.
            i = std::max(run.end(), i + 1);
        }
    }
    if (m_checkTextAttachments && visible.length > 0) {
        qint64 i = visible.location;
        while (i < visible.end()) {
            Range run;
            qv::Value value = storage->attribute(qv::AttachmentAttributeName, i, &run, visible);
            if (auto* attachment = value.object<qv::TextAttachment>()) {
                qv::RefPtr<qv::TextAttachmentCell> cell = attachment->attachmentCell();
                // Attachments whose cell is not a rollover get no record. The record refers to the
                // cell, not to the attachment, since the cell is what reacts to the pointer.
                if (auto* rollover = dynamic_cast<QXRollover*>(cell.get())) {
                    const QRectF rect = rollover->boundingRectForCharacterRange(run, *this).intersected(visibleArea);
                    addRolloverRect(rect, qv::Ref<qv::Object>(*cell), run);
                }
            }
            i = std::max(run.end(), i + 1);
        }
    }
    // Asked last, and also when both checks are off or nothing is visible, so the owner can add
    // records of its own with addRolloverRect. They have to be added again at each rebuild,
    // because the list was cleared at the start.
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate())
        hooks->qvTextViewResetRolloverRectsInRange(*this, visible);
}

// Rebuilds whether or not the flag is set: scrolling and resizing change the visible part without
// any edit having marked the records stale.
void QXRolloverTextView::resetCursorRects()
{
    resetRolloverRects();
    m_needsResetCursorRects = false;
}

void QXRolloverTextView::drawViewBackgroundInRect(QPainter& painter, const QRectF& rect)
{
    // Looking at the storage on every paint lets the view follow one that was exchanged after
    // construction. The records are then brought up to date before anything is drawn.
    observeStorage();
    if (m_needsResetCursorRects)
        resetCursorRects();
    if (m_paperBrush.style() != Qt::NoBrush)
        painter.fillRect(rect, m_paperBrush);
    else
        TextView::drawViewBackgroundInRect(painter, rect);
}

void QXRolloverTextView::setPaperBrush(const QBrush& brush)
{
    m_paperBrush = brush;
    viewport()->update();
}

void QXRolloverTextView::scrollContentsBy(int dx, int dy)
{
    TextView::scrollContentsBy(dx, dy);
    // Must follow the base call: the records are clipped to the visible area, which has its new
    // position only once the base class has scrolled.
    resetCursorRects();
}

void QXRolloverTextView::resizeEvent(QResizeEvent* event)
{
    TextView::resizeEvent(event);
    resetCursorRects();
}

// Compares where the pointer is with what each record last saw, and reports the differences alone.
// A fresh record counts as inside, so a pointer already over it causes no mouseEntered, while one
// elsewhere causes a mouseExited at the first move.
void QXRolloverTextView::trackPointer(const QPointF& viewPoint, const QEvent* event)
{
    // A snapshot: an object told of the pointer may change the records.
    const QList<qv::Ref<QVRolloverRect>> records = m_rolloverRects;
    for (const qv::Ref<QVRolloverRect>& record : records) {
        const bool inside = record->rect().contains(viewPoint);
        if (inside == record->isPointerInside())
            continue;
        // Stored before the object is told, so that a pointer event handled during the callback
        // does not report the same crossing again.
        record->setPointerInside(inside);
        if (QXRollover* rollover = record->rollover()) {
            if (inside)
                rollover->mouseEntered(event, record->rect(), record->range(), *this);
            else
                rollover->mouseExited(event, record->rect(), record->range(), *this);
        }
    }
}

void QXRolloverTextView::mouseMoveEvent(QMouseEvent* event)
{
    TextView::mouseMoveEvent(event);
    trackPointer(viewPointFromViewport(event->position()), event);
}

void QXRolloverTextView::leaveEvent(QEvent* event)
{
    TextView::leaveEvent(event);
    // A point far away from the visible area stands for a pointer that is gone, so records that
    // still held it report an exit through the usual path.
    trackPointer(QPointF(-1.0e9, -1.0e9), event);
}

// Asks every rollover to drop its effects, wherever the pointer is. The inside flags stay as they
// are, so this does not cause or suppress a later enter or exit. The list is copied because a
// callback may change it.
void QXRolloverTextView::clearTrackingEffects()
{
    const QList<qv::Ref<QVRolloverRect>> records = m_rolloverRects;
    for (const qv::Ref<QVRolloverRect>& record : records) {
        if (QXRollover* rollover = record->rollover())
            rollover->clearTrackingEffectsForCharacterRange(record->range(), *this);
    }
}

void QXRolloverTextView::mousePressEvent(QMouseEvent* event)
{
    QXRolloverTextViewDelegate* hooks = rolloverDelegate();
    if (event->button() == Qt::RightButton) {
        // Written on every right press, so a refusal also wipes out an earlier acceptance.
        // contextMenuEvent reads it next. Right presses do not reach qvTextViewDoMouseDown.
        m_ownerTookRightClick = hooks && hooks->qvTextViewDoRightMouseDown(*this, event);
        if (!m_ownerTookRightClick)
            TextView::mousePressEvent(event);
        return;
    }
    if (hooks && hooks->qvTextViewDoMouseDown(*this, event))
        return;
    // Kept for mouseReleaseEvent, which tells a click from a drag by the distance from here.
    m_pressPosition = event->position().toPoint();
    TextView::mousePressEvent(event);
    // The owner's mouse-up hook is called from here, with the press event, once the base class has
    // finished with the press; mouseReleaseEvent does not call it.
    if (hooks)
        hooks->qvTextViewDoMouseUp(*this, event);
}

void QXRolloverTextView::contextMenuEvent(QContextMenuEvent* event)
{
    // Desktops send the context menu event after the right press: a press the owner answered with a
    // menu of its own must not open the text's menu beside it.
    const bool taken = m_ownerTookRightClick && event->reason() == QContextMenuEvent::Mouse;
    // Cleared whatever the reason of the event, so one right press holds back at most one menu. A
    // menu asked for from the keyboard opens even if the flag was set.
    m_ownerTookRightClick = false;
    if (taken) {
        // Accepting matters: Qt passes an ignored context menu event on to the parent widget,
        // which could then open a menu of its own.
        event->accept();
        return;
    }
    TextView::contextMenuEvent(event);
}

void QXRolloverTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    TextView::mouseDoubleClickEvent(event);
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate(); hooks && event->button() == Qt::LeftButton)
        hooks->qvTextViewDoMouseUp(*this, event);
}

void QXRolloverTextView::mouseReleaseEvent(QMouseEvent* event)
{
    TextView::mouseReleaseEvent(event);
    qv::TextStorage* storage = textStorage();
    qv::LayoutManager* manager = layoutManager();
    // Horizontal and vertical travel are added up. From (100, 50) to (102, 51) makes 3 and is a
    // click; to (102, 52) makes 4 and is a drag, which follows no link.
    const bool click = event->button() == Qt::LeftButton && (event->position().toPoint() - m_pressPosition).manhattanLength() < 4;
    if (!click || !storage || !manager || !textContainer() || storage->length() == 0)
        return;
    // The character under the pointer (not the insertion point nearest to it).
    const QPointF point = viewPointFromViewport(event->position()) - textContainerOrigin();
    const qint64 index = manager->glyphIndexForPoint(point, *textContainer());
    if (index == qv::NotFound || index >= storage->length())
        return;
    const std::optional<QRectF> glyph = TextView::boundingRectForCharacterRange({ index, 1 });
    // The lookup may answer with a glyph that does not lie under the point, for instance when the
    // click is in blank space, so the glyph's own rectangle decides. Without this test such a
    // click could open a nearby link.
    if (!glyph || !glyph->contains(point))
        return;
    const qv::Value link = storage->attribute(qv::LinkAttributeName, index);
    if (link.isNull())
        return;
    // The owner is offered the link first; returning true keeps it from being opened here.
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate(); hooks && hooks->qvTextViewClickedOnLink(*this, link, index))
        return;
    // The attribute may hold a URL or a string. A string is parsed strictly, so malformed text
    // yields an invalid QUrl instead of being repaired into some other address.
    QVLinkOpening::openWebURL(link.kind() == qv::Value::Kind::Url ? link.toUrl() : QUrl(link.toString(), QUrl::StrictMode));
}

// Spans and typing ------------------------------------------------------------------------------------

qv::ValueDictionary QXRolloverTextView::typingAttributes() const
{
    qv::ValueDictionary attributes = TextView::typingAttributes();
    qv::TextStorage* storage = textStorage();
    if (!storage || storage->length() == 0)
        return attributes;
    // The base attributes may carry the span of a neighbouring character, and text typed with it
    // would become part of that span. The attribute is therefore taken out, and the loop below
    // puts it back only for a span that is being edited.
    attributes.remove(QVTextSpanAttributeName);
    const qint64 location = TextView::selectedRange().location;
    if (location >= storage->length())
        return attributes;
    const QList<qv::Ref<QVTextSpan>> spans = QVWPAdditions::textSpansInOrAdjacentToRange(*storage, { location, 0 });
    // An empty range touches at most the span before it and the span after it: more is a bug, stopped
    // through the assertion handler where internal checks are compiled in, logged elsewhere.
    if (spans.size() > 2) {
        if constexpr (qv::debugAssertionsEnabled)
            qv::failAssertion(QStringLiteral("Problem with spansInRange"), __FILE__, __LINE__);
        qWarning() << "Problem with spansInRange";
    }
    for (const qv::Ref<QVTextSpan>& span : spans) {
        if (!span->isEditing())
            continue;
        attributes.insert(QVTextSpanAttributeName, qv::Value(span));
        if (std::optional<qv::ValueDictionary> editing = span->editingAttributes())
            attributes.insert(*editing);
    }
    return attributes;
}

// Every span that lies in a range or merely touches it is asked, so typing directly before or
// after a span needs its consent too. One refusal rejects the whole change, including ranges
// already agreed to.
bool QXRolloverTextView::shouldChangeTextInRanges(const QList<Range>& ranges, const std::optional<QStringList>& replacements)
{
    qv::TextStorage* storage = textStorage();
    // The spans are asked before the view records the change for undo, so a refused change leaves no
    // step behind.
    if (storage && isEditable()) {
        for (qsizetype i = 0; i < ranges.size(); ++i) {
            const Range range = ranges[i];
            // Ranges outside the text are not shown to the spans; the base class still receives
            // them with the full list.
            if (range.location < 0 || range.length < 0 || range.end() > storage->length())
                continue;
            // Stays empty when the caller gave no replacement list, or one shorter than the list
            // of ranges.
            std::optional<QString> replacement;
            if (replacements && i < replacements->size())
                replacement = (*replacements)[i];
            for (const qv::Ref<QVTextSpan>& span : QVWPAdditions::textSpansInOrAdjacentToRange(*storage, range)) {
                if (!span->shouldChangeTextInRange(range, replacement, span->range(), *this)) {
                    // Selects the whole span that refused. The base class has not been asked at
                    // this point.
                    TextView::setSelectedRange(span->range());
                    return false;
                }
            }
        }
    }
    return TextView::shouldChangeTextInRanges(ranges, replacements);
}

void QXRolloverTextView::didChangeText()
{
    TextView::didChangeText();
    qv::TextStorage* storage = textStorage();
    if (!storage)
        return;
    for (Range selected : TextView::selectedRanges()) {
        // Clipped because a selected range may reach past the end of text that has just become
        // shorter. Of the spans found, those of type QVKVOTextSpan are told, each with its full
        // range.
        for (const qv::Ref<QVTextSpan>& span : QVWPAdditions::textSpansInOrAdjacentToRange(*storage, selected.clippedToLength(storage->length()))) {
            if (auto* bound = dynamic_cast<QVKVOTextSpan*>(span.ptr()))
                bound->didChangeTextInRange(span->range(), *this);
        }
    }
}

void QXRolloverTextView::insertText(const QString& text, Range replacementRange)
{
    TextView::insertText(text, replacementRange);
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate())
        hooks->qvTextViewDidInsertTextOrDoCommand(*this);
}

void QXRolloverTextView::doCommandBySelector(const QString& selector)
{
    // A true answer means scrolling was the entire command, so the base class must not run it
    // again. The delegate hears of the command in both cases.
    if (!scrollEnclosingDocument(selector))
        TextView::doCommandBySelector(selector);
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate())
        hooks->qvTextViewDidInsertTextOrDoCommand(*this);
}

QList<Range> QXRolloverTextView::willChangeSelectionFromCharacterRanges(const QList<Range>& oldRanges, const QList<Range>& newRanges)
{
    qv::TextStorage* storage = textStorage();
    if (!storage)
        return newRanges;
    const qint64 length = storage->length();
    QList<qv::Ref<QVTextSpan>> spans;
    // Spans at the old selection are included as well as those at the new one, so a span the
    // selection is leaving also has its say.
    for (Range range : oldRanges)
        spans.append(QVWPAdditions::textSpansInOrAdjacentToRange(*storage, range.clippedToLength(length)));
    for (Range range : newRanges) {
        for (const qv::Ref<QVTextSpan>& span : QVWPAdditions::textSpansInOrAdjacentToRange(*storage, range.clippedToLength(length))) {
            // Identity is by pointer: a span touched by both the old and the new selection is not
            // added a second time.
            const bool known = std::any_of(spans.begin(), spans.end(), [&](const qv::Ref<QVTextSpan>& other) { return other.ptr() == span.ptr(); });
            if (!known)
                spans.append(span);
        }
    }
    std::stable_sort(spans.begin(), spans.end(),
        [](const qv::Ref<QVTextSpan>& a, const qv::Ref<QVTextSpan>& b) { return a->range().location < b->range().location; });
    // With several ranges there is no single direction of movement, so each range is passed
    // through all spans in text order, and each span works on what the one before it returned.
    if (newRanges.size() != 1) {
        QList<Range> result;
        for (Range range : newRanges) {
            for (const qv::Ref<QVTextSpan>& span : spans)
                range = span->expandPartialSelection(range, span->range(), *this);
            result.append(range);
        }
        return result;
    }
    Range range = newRanges.first();
    // Spans are asked in the order the selection meets them. With spans {5, 7} and {15, 5}, moving
    // from {20, 0} to {12, 0} goes backwards, since 12 < 20, and asks the span at 15 before the
    // one at 5; moving from 12 to 20 asks them the other way round.
    const bool backwards = oldRanges.size() == 1 && range.location < oldRanges.first().location;
    if (backwards)
        std::reverse(spans.begin(), spans.end());
    for (const qv::Ref<QVTextSpan>& span : spans)
        range = span->willChangeSelectionToRange(range, span->range(), *this);
    return { range };
}

void QXRolloverTextView::setSelectedRanges(const QList<Range>& ranges, qv::SelectionAffinity affinity, bool stillSelecting)
{
    QList<Range> chosen = ranges;
    // Spans may move the selection themselves while they are asked; those moves pass straight through.
    static thread_local int depth = 0;
    // The counter is one per thread, not one per view, so a selection set on any of these views
    // while spans are being asked goes through unaltered. Without it a span that moves the
    // selection would be asked again from inside its own answer.
    if (!chosen.isEmpty() && depth == 0) {
        ++depth;
        chosen = willChangeSelectionFromCharacterRanges(TextView::selectedRanges(), chosen);
        --depth;
    }
    // If the spans return no range at all, the proposed ranges are used.
    TextView::setSelectedRanges(chosen.isEmpty() ? ranges : chosen, affinity, stillSelecting);
    // While the user is still dragging, spans are consulted at every step, but clearing effects,
    // telling the delegate and repainting wait for the final selection.
    if (stillSelecting)
        return;
    clearTrackingEffects();
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate())
        hooks->qvTextViewDidChangeSelection(*this);
    viewport()->update();
}

QList<Range> QXRolloverTextView::rangesForUserTextChange() const
{
    QList<Range> ranges = TextView::rangesForUserTextChange();
    // An empty list means the user may change nothing. It is not offered to the delegate, which
    // can therefore not open up a view the base class has closed.
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate(); hooks && !ranges.isEmpty())
        ranges = hooks->qvTextViewFilteredRangesForUserTextChange(const_cast<QXRolloverTextView&>(*this), ranges);
    return ranges;
}

// Pasteboard and completion --------------------------------------------------------------------------

QStringList QXRolloverTextView::writablePasteboardTypes() const
{
    QStringList types;
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate())
        types = hooks->customWritablePasteboardTypesForTextView(const_cast<QXRolloverTextView&>(*this));
    // The owner's types go in front of the view's own, here and in the readable list.
    return types + TextView::writablePasteboardTypes();
}

QStringList QXRolloverTextView::readablePasteboardTypes() const
{
    QStringList types;
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate())
        types = hooks->customReadablePasteboardTypesForTextView(const_cast<QXRolloverTextView&>(*this));
    return types + TextView::readablePasteboardTypes();
}

bool QXRolloverTextView::writeSelectionToMimeData(QMimeData& data) const
{
    // The owner either writes the selection itself and answers true, or leaves it entirely to the
    // base class.
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate();
        hooks && hooks->qvTextViewWriteSelectionToPasteboard(const_cast<QXRolloverTextView&>(*this), data))
        return true;
    return TextView::writeSelectionToMimeData(data);
}

bool QXRolloverTextView::readSelectionFromMimeData(const QMimeData& data, Range range, bool plainOnly)
{
    // Into a span being edited goes plain text only.
    if (typingAttributes().contains(QVTextSpanAttributeName))
        plainOnly = true;
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate(); hooks && hooks->qvTextViewReadSelectionFromPasteboard(*this, data, range))
        return true;
    return TextView::readSelectionFromMimeData(data, range, plainOnly);
}

Range QXRolloverTextView::rangeForUserCompletion() const
{
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate()) {
        if (std::optional<Range> range = hooks->rangeForUserCompletionForTextView(const_cast<QXRolloverTextView&>(*this)))
            return *range;
    }
    return TextView::rangeForUserCompletion();
}

void QXRolloverTextView::insertCompletion(const QString& word, Range range, int movement, bool isFinal)
{
    QXRolloverTextViewDelegate* hooks = rolloverDelegate();
    // Without a delegate the completion goes in unasked.
    if (!hooks || hooks->qvTextViewShouldInsertCompletion(*this, word, range, movement, isFinal))
        TextView::insertCompletion(word, range, movement, isFinal);
    // Called even when the delegate refused the insertion. The range reported is that of the new
    // word, not of the text it replaces: completing {10, 3} to an eight-letter word reports {10,
    // 8}.
    if (hooks)
        hooks->qvTextViewDidInsertCompletion(*this, word, { range.location, word.size() }, movement, isFinal);
}

bool QXRolloverTextView::delegateAcceptsDrop(const QMimeData& data, const QPointF& viewportPosition)
{
    QXRolloverTextViewDelegate* hooks = rolloverDelegate();
    return !hooks || hooks->qvTextViewAcceptsDrop(*this, data, characterIndexForInsertionAtPoint(viewPointFromViewport(viewportPosition)));
}

// Takes a QDropEvent because Qt derives the enter and move events from it, so both handlers can
// pass theirs. An empty result leaves the drag to the view.
std::optional<Qt::DropAction> QXRolloverTextView::delegateDragAction(const QDropEvent& event)
{
    QXRolloverTextViewDelegate* hooks = rolloverDelegate();
    if (!hooks || !event.mimeData())
        return std::nullopt;
    return hooks->qvTextViewDragUpdated(*this, *event.mimeData(), characterIndexForInsertionAtPoint(viewPointFromViewport(event.position())));
}

void QXRolloverTextView::dragEnterEvent(QDragEnterEvent* event)
{
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate())
        hooks->qvTextViewDragEntered(*this);
    m_delegateDragAction = delegateDragAction(*event);
    if (m_delegateDragAction) {
        // Taken even where refused: moving on may bring the drag over an element that takes it.
        event->setDropAction(*m_delegateDragAction);
        // Qt sends no move events to a widget that ignored the enter event, hence the acceptance
        // here even for IgnoreAction.
        return event->accept();
    }
    if (!delegateAcceptsDrop(*event->mimeData(), event->position()))
        return event->ignore();
    TextView::dragEnterEvent(event);
}

void QXRolloverTextView::dragMoveEvent(QDragMoveEvent* event)
{
    m_delegateDragAction = delegateDragAction(*event);
    if (m_delegateDragAction) {
        // Unlike at the enter event, a refusal can be reported here: later moves still arrive and
        // ask the delegate again.
        if (*m_delegateDragAction == Qt::IgnoreAction)
            return event->ignore();
        event->setDropAction(*m_delegateDragAction);
        return event->accept();
    }
    if (!delegateAcceptsDrop(*event->mimeData(), event->position()))
        return event->ignore();
    TextView::dragMoveEvent(event);
}

void QXRolloverTextView::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Forgotten so that the answer for this drag cannot decide a later drop.
    m_delegateDragAction.reset();
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate())
        hooks->qvTextViewDragExited(*this);
    TextView::dragLeaveEvent(event);
}

void QXRolloverTextView::dropEvent(QDropEvent* event)
{
    const std::optional<Qt::DropAction> action = std::exchange(m_delegateDragAction, std::nullopt);
    // An empty optional does not equal IgnoreAction, so a drag the delegate had no opinion on goes
    // on to the steps below.
    if (action == Qt::IgnoreAction)
        return event->ignore();
    // The delegate drops first (the element under the drop hears of it); a drop it leaves is the view's,
    // unless the delegate had taken the drag.
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate(); hooks && event->mimeData() && hooks->qvTextViewPerformDrop(*this, *event->mimeData())) {
        // Falls back to a copy when the delegate performs a drop for which it had named no action.
        event->setDropAction(action.value_or(Qt::CopyAction));
        return event->accept();
    }
    if (action || !delegateAcceptsDrop(*event->mimeData(), event->position()))
        return event->ignore();
    TextView::dropEvent(event);
}

bool QXRolloverTextView::dragSelection()
{
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate(); hooks && hooks->qvTextViewDragSelection(*this))
        return true;
    return TextView::dragSelection();
}

// Keys and focus -------------------------------------------------------------------------------------

bool QXRolloverTextView::performKeyEquivalent(QKeyEvent* event)
{
    QWidget* focus = window() ? window()->focusWidget() : nullptr;
    const bool focusInside = focus && (focus == this || isAncestorOf(focus));
    // The delegate is consulted only while focus is in this view or one of its children, so an
    // editor elsewhere in the window does not claim the key. The base class gets the event either
    // way.
    if (focusInside) {
        if (QXRolloverTextViewDelegate* hooks = rolloverDelegate(); hooks && hooks->qvTextViewPerformKeyEquivalent(*this, event))
            return true;
    }
    return TextView::performKeyEquivalent(event);
}

bool QXRolloverTextView::focusNextPrevChild(bool next)
{
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate()) {
        QWidget* target = next ? hooks->nextValidKeyViewForTextView(*this) : hooks->previousValidKeyViewForTextView(*this);
        if (target) {
            // The tab reason has to be passed along: the receiving view's focusInEvent uses it to
            // recognise tabbing. With no target from the delegate, the usual focus order applies.
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return TextView::focusNextPrevChild(next);
}

void QXRolloverTextView::focusInEvent(QFocusEvent* event)
{
    // Control-Tab and Control-Shift-Tab pass over header and footer editors.
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool tabbing = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // Shift is masked out above, so both directions match, while Alt or Meta held as well does
    // not. The modifiers come from the application because a focus event carries none.
    if (m_isHeaderFooter && tabbing && modifiers == Qt::ControlModifier) {
        // The next widget of the chain that takes tab focus, outside this view (its viewport and scroll
        // bars hand the focus back to it).
        const bool forward = event->reason() == Qt::TabFocusReason;
        QWidget* next = forward ? nextInFocusChain() : previousInFocusChain();
        while (next && next != this
            && (next == this || isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()))
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        // The focus chain is a ring, so arriving back at this view means nothing else can take the
        // focus, and it stays here through the base call.
        if (next && next != this) {
            // With the same reason and Control still held, another header or footer editor reached
            // this way passes the focus on in turn. The base class is not told of a focus this
            // view has already given away.
            next->setFocus(event->reason());
            return;
        }
    }
    TextView::focusInEvent(event);
}
