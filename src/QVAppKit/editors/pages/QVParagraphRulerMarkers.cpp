/*
 * Turns the paragraph style at the selection into ruler markers, and turns marker drops back into
 * style changes. Nothing is cached: when the ruler paints it calls `rulerMarkers`, which reads the
 * style afresh and maps its point values to ruler pixels. A drop takes the inverse mapping, is
 * rounded to whole points and becomes a small function that edits one mutable style.
 * `changeSelectedParagraphs` then runs that function over the selected text and over the typing
 * attributes, so both follow the same rule.
 */
#include "QVAppKit/editors/pages/QVParagraphRulerMarkers.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"
#include "platform/text/TextTab.h"
#include "platform/ui/textview/TextView.h"

#include <cmath>

namespace {

const qv::ParagraphStyle* paragraphStyleAtSelection(const qv::TextView& view)
{
    // An insertion point at the very end of the text, or in an empty one, has no character to read
    // from, so the typing attributes answer instead. The result is null when neither place holds a
    // paragraph style; callers then count the indents as 0.
    const qv::TextStorage* storage = view.textStorage();
    const qv::Range selection = view.selectedRange();
    if (storage && selection.location != qv::NotFound && selection.location < storage->length())
        return storage->attribute(qv::ParagraphStyleAttributeName, selection.location).object<qv::ParagraphStyle>();
    return view.typingAttributes().value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
}

QString actionNameFor(qvruler::Marker::Kind kind)
{
    switch (kind) {
    case qvruler::Marker::FirstLineIndent:
        return qv::localizedString(QStringLiteral("First Line Indent"));
    case qvruler::Marker::HeadIndent:
        return qv::localizedString(QStringLiteral("Left Indent"));
    case qvruler::Marker::TailIndent:
        return qv::localizedString(QStringLiteral("Right Indent"));
    // The tab case leaves the switch for the shared return below, so there is a name on every
    // path.
    case qvruler::Marker::TabStop:
        break;
    }
    return qv::localizedString(QStringLiteral("Move Tab"));
}

// The marker's value in a paragraph style set to `points`.
void moveMarker(qv::MutableParagraphStyle& style, const qvruler::Marker& marker, double points)
{
    switch (marker.kind) {
    case qvruler::Marker::FirstLineIndent:
        style.setFirstLineHeadIndent(points);
        return;
    case qvruler::Marker::HeadIndent:
        style.setHeadIndent(points);
        return;
    case qvruler::Marker::TailIndent:
        style.setTailIndent(points);
        return;
    case qvruler::Marker::TabStop: {
        // The tab is found by its index in this style's own list, and a style with fewer tabs is
        // left as it is. A tab gets its location when it is created, so the old one is taken out
        // and a new one with the same type and options goes in.
        qv::TextTabList tabs = style.tabStops();
        if (marker.index < 0 || marker.index >= tabs.size())
            return;
        const qv::Ref<qv::TextTab> old = tabs.takeAt(marker.index);
        style.setTabStops(tabs);
        style.addTabStop(qv::TextTab::create(old->tabStopType(), points, old->options()));
        return;
    }
    }
}

// The width the lines of the view's text may take, between the line fragment paddings.
double lineWidth(const qv::TextView& view)
{
    const qv::TextContainer* container = view.textContainer();
    // A container 400 points wide with a padding of 5 gives 390. One narrower than its two
    // paddings gives 0, which keeps the clamp bounds in `rulerDidMoveMarker` in order.
    return container ? std::max(0.0, container->containerSize().width() - 2 * container->lineFragmentPadding()) : 0;
}

// Where the lines of a paragraph end, from its leading edge: a positive tail indent counts from the
// leading edge, any other from the trailing one.
double rightEdgeOf(double tailIndent, double width) { return tailIndent > 0 ? std::min(tailIndent, width) : width + tailIndent; }

} // namespace

QVParagraphRulerMarkers::QVParagraphRulerMarkers(QVRulerView& ruler, std::function<qv::TextView*()> textView)
    : m_ruler(&ruler)
    , m_textView(std::move(textView))
{
    ruler.setMarkerClient(this);
}

// A hidden ruler is neither repainted nor counted; since markers are read at paint time, it has
// nothing to catch up on when shown.
void QVParagraphRulerMarkers::textViewDidChange()
{
    if (m_ruler && m_ruler->isVisible()) {
        ++m_refreshCount;
        m_ruler->update();
    }
}

QVParagraphRulerMarkers::~QVParagraphRulerMarkers()
{
    // The ruler may be gone already, or may have been given another client since; in both cases
    // there is nothing to undo here.
    if (m_ruler && m_ruler->markerClient() == this)
        m_ruler->setMarkerClient(nullptr);
}

double QVParagraphRulerMarkers::rulerLocationForIndent(const qv::TextView& view, double indent) const
{
    const double padding = view.textContainer() ? view.textContainer()->lineFragmentPadding() : 0;
    // Indents count from inside the line fragment padding, so indent 0 lies at the container's
    // origin plus the padding.
    const QPointF inView = view.textContainerOrigin() + QPointF(padding + indent, 0);
    const QPointF inViewport = view.viewportPointFromView(inView);
    if (!m_ruler)
        return inViewport.x();
    // Going through global coordinates works wherever the ruler and the viewport sit in the widget
    // tree.
    return m_ruler->mapFromGlobal(view.viewport()->mapToGlobal(inViewport)).x();
}

double QVParagraphRulerMarkers::indentForRulerLocation(const qv::TextView& view, double location) const
{
    // The mapping is linear, so the location of indent 0 and the scale are enough to invert it.
    // With zero at 80 and a scale of 1.5, location 230 gives (230 - 80) / 1.5 = 100 points.
    const double zero = rulerLocationForIndent(view, 0);
    const double scale = view.scale() > 0 ? view.scale() : 1.0;
    return (location - zero) / scale;
}

std::vector<qvruler::Marker> QVParagraphRulerMarkers::rulerMarkers() const
{
    std::vector<qvruler::Marker> markers;
    const qv::TextView* view = m_textView ? m_textView() : nullptr;
    if (!view)
        return markers;
    const qv::ParagraphStyle* style = paragraphStyleAtSelection(*view);
    const double firstLine = style ? style->firstLineHeadIndent() : 0;
    const double head = style ? style->headIndent() : 0;
    // The order matters to `QVRulerView::markerAt`, which keeps the earlier of two equally near
    // markers: where both indents coincide, a press picks the first-line indent.
    markers.push_back({ qvruler::Marker::FirstLineIndent, rulerLocationForIndent(*view, firstLine) });
    markers.push_back({ qvruler::Marker::HeadIndent, rulerLocationForIndent(*view, head) });
    // With a line width of 390, a tail indent of 0 puts the marker at 390, -40 at 350 and 300 at
    // 300.
    const double right = rightEdgeOf(style ? style->tailIndent() : 0, lineWidth(*view));
    markers.push_back({ qvruler::Marker::TailIndent, rulerLocationForIndent(*view, right) });
    if (style) {
        for (qsizetype i = 0; i < style->tabStops().size(); ++i) {
            const qv::TextTab& tab = *style->tabStops().at(i);
            // The index travels with the marker, so that a later move or removal can find the tab
            // again in the style's list.
            markers.push_back({ qvruler::Marker::TabStop, rulerLocationForIndent(*view, tab.location()), int(i), int(tab.tabStopType()) });
        }
    }
    return markers;
}

void QVParagraphRulerMarkers::rulerDidMoveMarker(const qvruler::Marker& marker, double location)
{
    qv::TextView* view = m_textView ? m_textView() : nullptr;
    if (!view)
        return;
    const double fromEdge = std::round(indentForRulerLocation(*view, location));
    double points = std::max(0.0, fromEdge);
    if (marker.kind == qvruler::Marker::TailIndent) {
        // The right indent keeps the paragraph's way of counting: from the leading edge when it is
        // positive, else (as a ruler drag makes it) back from the trailing edge, never past it.
        const double width = std::round(lineWidth(*view));
        const qv::ParagraphStyle* style = paragraphStyleAtSelection(*view);
        // The lower bound of 1 keeps a positive indent positive, as 0 would switch it to counting
        // from the trailing edge. With a width of 390, a drop at 350 gives 350 in the first case
        // and -40 in the second; a drop at 400 gives 390 and 0.
        if (style && style->tailIndent() > 0)
            points = std::clamp(fromEdge, 1.0, std::max(1.0, width));
        else
            points = std::clamp(fromEdge - width, -width, 0.0);
    }
    changeSelectedParagraphs(actionNameFor(marker.kind), [&](qv::MutableParagraphStyle& style) { moveMarker(style, marker, points); });
}

void QVParagraphRulerMarkers::rulerDidAddTabStop(double location)
{
    qv::TextView* view = m_textView ? m_textView() : nullptr;
    if (!view)
        return;
    // Only where a line can reach: from the paragraph's leading edge to the end of its lines.
    const double points = std::round(indentForRulerLocation(*view, location));
    if (points < 0 || points > lineWidth(*view))
        return;
    changeSelectedParagraphs(qv::localizedString(QStringLiteral("Add Tab")), [&](qv::MutableParagraphStyle& style) {
        // `points` is already rounded, so an exact comparison finds a tab at that whole point.
        for (const auto& tab : style.tabStops()) {
            if (tab->location() == points)
                return;
        }
        style.addTabStop(qv::TextTab::create(qv::TextTab::Left, points));
    });
}

void QVParagraphRulerMarkers::rulerDidRemoveMarker(const qvruler::Marker& marker)
{
    qv::TextView* view = m_textView ? m_textView() : nullptr;
    const qv::ParagraphStyle* shown = view ? paragraphStyleAtSelection(*view) : nullptr;
    // The marker comes from an earlier reading, so its index is checked against the style as it is
    // now.
    if (!shown || marker.kind != qvruler::Marker::TabStop || marker.index < 0 || marker.index >= shown->tabStops().size())
        return;
    // Every selected paragraph loses the tab stops equal to the one dragged off.
    const qv::Ref<qv::TextTab> gone = shown->tabStops().at(marker.index);
    // Tabs are matched by equality because another paragraph may hold the same tab at a different
    // index.
    changeSelectedParagraphs(qv::localizedString(QStringLiteral("Remove Tab")), [&](qv::MutableParagraphStyle& style) {
        qv::TextTabList tabs = style.tabStops();
        tabs.removeIf([&](const qv::Ref<qv::TextTab>& tab) { return tab->isEqual(*gone); });
        style.setTabStops(tabs);
    });
}

void QVParagraphRulerMarkers::changeSelectedParagraphs(const QString& actionName, const std::function<void(qv::MutableParagraphStyle&)>& change)
{
    qv::TextView* view = m_textView ? m_textView() : nullptr;
    qv::TextStorage* storage = view ? view->textStorage() : nullptr;
    // A view that can't be edited keeps its typing attributes too.
    if (!view || !storage || !view->isEditable())
        return;
    QList<qv::Range> ranges;
    for (qv::Range range : view->selectedRanges()) {
        if (range.location != qv::NotFound)
            ranges << storage->paragraphRangeForRange(range);
    }
    qint64 length = 0;
    for (qv::Range range : ranges)
        length += range.length;
    // The length is 0 for an insertion point in an empty last paragraph; then just the typing
    // attributes below change. No replacement strings are passed, as the characters stay the same.
    if (length > 0 && view->shouldChangeTextInRanges(ranges, std::nullopt)) {
        storage->beginEditing();
        for (qv::Range range : ranges) {
            // New styles are gathered first and written after the enumeration, so the attribute
            // runs don't change while they are being walked. Working run by run keeps the other
            // settings of differently styled paragraphs.
            QList<std::pair<qv::Range, qv::Ref<qv::ParagraphStyle>>> changes;
            storage->enumerateAttribute(qv::ParagraphStyleAttributeName, range, 0, [&](const qv::Value& value, qv::Range run, bool&) {
                const auto* style = value.object<qv::ParagraphStyle>();
                qv::Ref<qv::MutableParagraphStyle> changed = style ? style->mutableCopy() : qv::MutableParagraphStyle::create();
                change(*changed);
                changes.append({ run, changed->copy() });
            });
            for (const auto& [run, style] : changes)
                storage->addAttribute(qv::ParagraphStyleAttributeName, qv::Value(style), run);
        }
        storage->endEditing();
        if (qv::UndoManager* undo = view->undoManager())
            undo->setActionName(actionName);
        view->didChangeText();
    }
    // What is typed next follows the paragraph.
    qv::ValueDictionary typing = view->typingAttributes();
    const auto* typed = typing.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    qv::Ref<qv::MutableParagraphStyle> changed = typed ? typed->mutableCopy() : qv::MutableParagraphStyle::create();
    change(*changed);
    typing.insert(qv::ParagraphStyleAttributeName, qv::Value(changed->copy()));
    view->setTypingAttributes(typing);
    // At the end of the text the markers come from the typing attributes, so the ruler is redrawn
    // even when no text changed.
    if (m_ruler)
        m_ruler->update();
}
