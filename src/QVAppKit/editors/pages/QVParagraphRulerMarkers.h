#pragma once

// The paragraph markers of a horizontal ruler over a text view: the first-line indent, the head indent,
// the right (tail) indent and the tab stops of the paragraph at the start of the selection, placed where
// they fall on the ruler. A dropped marker changes every selected paragraph in one step, undone as one
// ("First Line Indent", "Left Indent", "Right Indent", "Move Tab"); a new location is a whole number of
// points, no less than 0. The right indent is kept back from the trailing edge (a value of 0 or less)
// unless the paragraph counts it from the leading edge, and never goes past the trailing edge. A new
// tab stop ("Add Tab") is a left tab that every selected paragraph gets unless it has one there
// already, and only between the leading edge and the end of the lines; a tab stop dragged off the ruler
// ("Remove Tab") goes from every selected paragraph that has one equal to it. What is typed next takes
// the change too. The ruler is redrawn when a selection or a text changes.

#include "QVAppKit/editors/pages/QVRulerView.h"

#include <QPointer>

#include <functional>

namespace qv {
class MutableParagraphStyle;
class TextView;
}

class QVParagraphRulerMarkers : public qvruler::MarkerClient {
public:
    // `textView` answers the view the user works in (null for none) each time it is asked.
    QVParagraphRulerMarkers(QVRulerView& ruler, std::function<qv::TextView*()> textView);
    ~QVParagraphRulerMarkers() override;

    // The selection or the text of the view changed (its owner tells it): the markers are drawn again.
    void textViewDidChange();
    // How many times the markers were drawn again for a change (tests count the refreshes a change causes).
    quint64 refreshCount() const { return m_refreshCount; }

    std::vector<qvruler::Marker> rulerMarkers() const override;
    void rulerDidMoveMarker(const qvruler::Marker& marker, double location) override;
    void rulerDidAddTabStop(double location) override;
    void rulerDidRemoveMarker(const qvruler::Marker& marker) override;

    // A length from the paragraph's leading edge (points) on the ruler, and back.
    double rulerLocationForIndent(const qv::TextView& view, double indent) const;
    double indentForRulerLocation(const qv::TextView& view, double location) const;

private:
    // Applies `change` to the paragraph style of every selected paragraph as one undoable change, and to
    // the typing attributes.
    void changeSelectedParagraphs(const QString& actionName, const std::function<void(qv::MutableParagraphStyle&)>& change);

    QPointer<QVRulerView> m_ruler;
    std::function<qv::TextView*()> m_textView;
    quint64 m_refreshCount { 0 };
};
