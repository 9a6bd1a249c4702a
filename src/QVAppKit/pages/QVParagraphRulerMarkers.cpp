/*
 * Connects the markers of a ruler with the paragraph styles of a text view. rulerMarkers reads the
 * style at the start of the selection and places its indents and tab stops on the ruler. When a
 * marker is dropped, rulerDidMoveMarker turns its place back into points and writes them into the
 * selected paragraphs and the typing attributes. The two location methods are each other's inverse
 * and must change together. The text view is asked for on each use, so it may change or be
 * missing.
 */
#include "QVAppKit/pages/QVParagraphRulerMarkers.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"
#include "platform/text/TextTab.h"
#include "platform/ui/textview/TextView.h"

#include <cmath>

namespace {

// With the caret after the last character there is no character to read, as in a text of length 10
// with the caret at 10, so the typing attributes answer. The result is null when no style is set.
const qv::ParagraphStyle* paragraphStyleAtSelection(const qv::TextView& view)
{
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
    case qvruler::Marker::TabStop: {
        qv::TextTabList tabs = style.tabStops();
        // The index comes from the paragraph that the ruler shows. Another selected paragraph may
        // have fewer tab stops and is then left as it is.
        if (marker.index < 0 || marker.index >= tabs.size())
            return;
        // The tab stop is replaced by a new one at the new location, with the old type and
        // options.
        const qv::Ref<qv::TextTab> old = tabs.takeAt(marker.index);
        style.setTabStops(tabs);
        style.addTabStop(qv::TextTab::create(old->tabStopType(), points, old->options()));
        return;
    }
    }
}

} // namespace

QVParagraphRulerMarkers::QVParagraphRulerMarkers(QVRulerView& ruler, std::function<qv::TextView*()> textView)
    : m_ruler(&ruler)
    , m_textView(std::move(textView))
{
    for (const QString& name : { qv::TextViewDidChangeSelectionNotification, qv::TextDidChangeNotification }) {
        // No sender is given, so changes in any text view arrive here.
        qv::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const qv::Notification&) {
            // The pointer turns null when the ruler is destroyed, which may happen before this
            // object goes.
            if (m_ruler && m_ruler->isVisible())
                m_ruler->update();
        });
    }
    ruler.setMarkerClient(this);
}

QVParagraphRulerMarkers::~QVParagraphRulerMarkers()
{
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    // Another client may have taken the ruler over since, and it must stay.
    if (m_ruler && m_ruler->markerClient() == this)
        m_ruler->setMarkerClient(nullptr);
}

// Goes from view to viewport to screen to ruler, because the ruler and the viewport are separate
// widgets. The container's padding is added since indents count from inside it.
double QVParagraphRulerMarkers::rulerLocationForIndent(const qv::TextView& view, double indent) const
{
    const double padding = view.textContainer() ? view.textContainer()->lineFragmentPadding() : 0;
    const QPointF inView = view.textContainerOrigin() + QPointF(padding + indent, 0);
    const QPointF inViewport = view.viewportPointFromView(inView);
    if (!m_ruler)
        return inViewport.x();
    return m_ruler->mapFromGlobal(view.viewport()->mapToGlobal(inViewport)).x();
}

// Measures from where indent 0 falls and takes out the view's scale: with zero at 90 and a scale
// of 1.5, location 198 is an indent of 72.
double QVParagraphRulerMarkers::indentForRulerLocation(const qv::TextView& view, double location) const
{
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
    // A paragraph without a style shows both indents at 0 and no tab stops.
    const double firstLine = style ? style->firstLineHeadIndent() : 0;
    const double head = style ? style->headIndent() : 0;
    markers.push_back({ qvruler::Marker::FirstLineIndent, rulerLocationForIndent(*view, firstLine) });
    markers.push_back({ qvruler::Marker::HeadIndent, rulerLocationForIndent(*view, head) });
    if (style) {
        // The index goes along so that moveMarker can find the same tab stop when the marker is
        // dropped.
        for (qsizetype i = 0; i < style->tabStops().size(); ++i)
            markers.push_back({ qvruler::Marker::TabStop, rulerLocationForIndent(*view, style->tabStops().at(i)->location()), int(i) });
    }
    return markers;
}

void QVParagraphRulerMarkers::rulerDidMoveMarker(const qvruler::Marker& marker, double location)
{
    qv::TextView* view = m_textView ? m_textView() : nullptr;
    qv::TextStorage* storage = view ? view->textStorage() : nullptr;
    if (!view || !storage || !view->isEditable())
        return;
    // Rounded first, then held at 0 or more: 35.6 becomes 36 and -4 becomes 0.
    const double points = std::max(0.0, std::round(indentForRulerLocation(*view, location)));
    QList<qv::Range> ranges;
    for (qv::Range range : view->selectedRanges()) {
        // Indents and tab stops belong to whole paragraphs, so a caret or a partial selection
        // grows to its paragraph.
        if (range.location != qv::NotFound)
            ranges << storage->paragraphRangeForRange(range);
    }
    qint64 length = 0;
    for (qv::Range range : ranges)
        length += range.length;
    // With no characters in the ranges, as in an empty text, there is nothing to carry a style and
    // only the typing attributes below change. The view is asked before the first edit and may
    // refuse.
    if (length > 0 && view->shouldChangeTextInRanges(ranges, std::nullopt)) {
        storage->beginEditing();
        for (qv::Range range : ranges) {
            // Collected first and applied afterwards, so that the runs do not change while they
            // are being enumerated.
            QList<std::pair<qv::Range, qv::Ref<qv::ParagraphStyle>>> changes;
            storage->enumerateAttribute(qv::ParagraphStyleAttributeName, range, 0, [&](const qv::Value& value, qv::Range run, bool&) {
                const auto* style = value.object<qv::ParagraphStyle>();
                // Each run starts from its own style, so its other settings survive; a run without
                // one starts from a new style.
                qv::Ref<qv::MutableParagraphStyle> changed = style ? style->mutableCopy() : qv::MutableParagraphStyle::create();
                moveMarker(*changed, marker, points);
                changes.append({ run, changed->copy() });
            });
            for (const auto& [run, style] : changes)
                storage->addAttribute(qv::ParagraphStyleAttributeName, qv::Value(style), run);
        }
        storage->endEditing();
        // Named after the edits, so that the name goes to the undo step they belong to.
        if (qv::UndoManager* undo = view->undoManager())
            undo->setActionName(actionNameFor(marker.kind));
        view->didChangeText();
    }
    // What is typed next follows the paragraph.
    qv::ValueDictionary typing = view->typingAttributes();
    const auto* typed = typing.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    // Built on the typing style itself, so what else it holds is kept.
    qv::Ref<qv::MutableParagraphStyle> changed = typed ? typed->mutableCopy() : qv::MutableParagraphStyle::create();
    moveMarker(*changed, marker, points);
    typing.insert(qv::ParagraphStyleAttributeName, qv::Value(changed->copy()));
    view->setTypingAttributes(typing);
    if (m_ruler)
        m_ruler->update();
}
