/*
 * Lets screen readers read, select in and edit a text view through Qt's accessibility interfaces.
 * The object keeps no text or selection of its own: it asks the view anew at each call, so its
 * answers follow the view's current state. Deleting and inserting are both forms of one
 * replacement, which runs the view's change protocol so that the delegate can refuse it. Positions
 * on the screen pass through viewport, view and container coordinates in turn. Qt reaches this
 * code through a factory, which has to be installed before a view can get such an object.
 */
#include "platform/ui/textview/TextViewAccessibility.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

namespace qv {

TextViewAccessible::TextViewAccessible(TextView& view)
    : QAccessibleWidget(&view, QAccessible::EditableText) { }

// The downcast holds because the constructor accepts nothing but a TextView as the widget.
TextView& TextViewAccessible::view() const { return *static_cast<TextView*>(widget()); }

void* TextViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The casts pick the right base part of this object before it becomes a `void*`; with several
    // base classes, a plain `this` could point at the wrong one.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TextViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = view().isEditable();
    state.readOnly = !view().isEditable();
    state.multiLine = true;
    state.selectableText = view().isSelectable();
    return state;
}

QString TextViewAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return view().string();
    return QAccessibleWidget::text(type);
}

void TextViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const QList<Range> ranges = view().selectedRanges();
    // An insertion point is an empty range and counts as no selection, so both offsets stay 0, as
    // they do for an index out of bounds.
    if (selectionIndex < 0 || selectionIndex >= ranges.size() || ranges[selectionIndex].isEmpty())
        return;
    *startOffset = int(ranges[selectionIndex].location);
    *endOffset = int(ranges[selectionIndex].end());
}

int TextViewAccessible::selectionCount() const
{
    int count = 0;
    for (Range range : view().selectedRanges())
        count += range.isEmpty() ? 0 : 1;
    return count;
}

void TextViewAccessible::addSelection(int startOffset, int endOffset)
{
    QList<Range> ranges = view().selectedRanges();
    ranges.append({ startOffset, endOffset - startOffset });
    view().setSelectedRanges(ranges);
}

void TextViewAccessible::removeSelection(int selectionIndex)
{
    QList<Range> ranges = view().selectedRanges();
    if (selectionIndex < 0 || selectionIndex >= ranges.size())
        return;
    // The view's selection always holds at least one range, so removing the last one leaves an
    // insertion point where it began.
    const qint64 caret = ranges[selectionIndex].location;
    ranges.removeAt(selectionIndex);
    view().setSelectedRanges(ranges.isEmpty() ? QList<Range> { Range { caret, 0 } } : ranges);
}

void TextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    QList<Range> ranges = view().selectedRanges();
    if (selectionIndex < 0 || selectionIndex >= ranges.size())
        return;
    // Offsets may come in either order: 9 and 4 give the range at 4 with length 5.
    ranges[selectionIndex] = { std::min(startOffset, endOffset), std::abs(endOffset - startOffset) };
    view().setSelectedRanges(ranges);
}

int TextViewAccessible::cursorPosition() const { return int(view().selectedRange().end()); }

void TextViewAccessible::setCursorPosition(int position) { view().setSelectedRange({ position, 0 }); }

QString TextViewAccessible::text(int startOffset, int endOffset) const
{
    // `mid` takes a negative length as "to the end", so a reversed pair is cut to length 0 and
    // gives an empty string.
    return view().string().mid(startOffset, std::max(0, endOffset - startOffset));
}

int TextViewAccessible::characterCount() const { return int(view().textStorage()->length()); }

QRect TextViewAccessible::characterRect(int offset) const
{
    // The rectangle comes in container coordinates: the container's origin takes it to the view's,
    // the scale and scrolling to the viewport's, and `mapToGlobal` to the screen. Without layout
    // the result is an empty rectangle.
    std::optional<QRectF> rect = view().boundingRectForCharacterRange({ offset, 1 });
    if (!rect)
        return {};
    const QRectF shown = view().viewportRectFromView(rect->translated(view().textContainerOrigin()));
    return QRect(view().viewport()->mapToGlobal(shown.topLeft().toPoint()), shown.size().toSize());
}

int TextViewAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = view().viewport()->mapFromGlobal(point);
    return int(view().characterIndexForInsertionAtPoint(view().viewPointFromViewport(local)));
}

void TextViewAccessible::scrollToSubstring(int startIndex, int endIndex) { view().scrollRangeToVisible({ startIndex, endIndex - startIndex }); }

QString TextViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

void TextViewAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, QString()); }

void TextViewAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void TextViewAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    // Clipped first, so the delegate is asked about the very range that is replaced. Replacing 3
    // to 5 with "abc" changes the range at 3 of length 2 and leaves the insertion point at 6.
    // After a refusal nothing is touched; otherwise `didChangeText` closes the change once text
    // and selection are both in place.
    const Range range = Range { startOffset, endOffset - startOffset }.clippedToLength(view().textStorage()->length());
    if (!view().shouldChangeTextInRange(range, text))
        return;
    view().textStorage()->replaceCharactersInRange(range, text, view().typingAttributes());
    view().setSelectedRange({ range.location + text.size(), 0 });
    view().didChangeText();
}

namespace {

QAccessibleInterface* textViewAccessibleFactory(const QString&, QObject* object)
{
    if (auto* view = dynamic_cast<TextView*>(object))
        return new TextViewAccessible(*view);
    // Null tells Qt that this factory has no interface for the object, so that it goes on to ask
    // others.
    return nullptr;
}

} // namespace

// Installed with the first view, after the widget library's own factory (the last installed is asked
// first).
void TextViewAccessible::installFactory()
{
    // The initializer of a local static runs once, so calling this for every view still installs a
    // single factory.
    static const bool installed = [] {
        QAccessible::installFactory(&textViewAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace qv
