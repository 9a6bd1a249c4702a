#pragma once

// The paragraph markers of a horizontal ruler over a text view: the first-line indent, the head indent
// and the tab stops of the paragraph at the start of the selection, placed where they fall on the
// ruler. A dropped marker changes every selected paragraph in one step, undone as one ("First Line
// Indent", "Left Indent", "Move Tab"); a new location is a whole number of points, no less than 0. The
// ruler is redrawn when a selection or a text changes.

#include "QVAppKit/pages/QVRulerView.h"

#include <QPointer>

#include <functional>

namespace qv {
class TextView;
}

class QVParagraphRulerMarkers : public qvruler::MarkerClient {
public:
    // `textView` answers the view the user works in (null for none) each time it is asked.
    QVParagraphRulerMarkers(QVRulerView& ruler, std::function<qv::TextView*()> textView);
    ~QVParagraphRulerMarkers() override;

    std::vector<qvruler::Marker> rulerMarkers() const override;
    void rulerDidMoveMarker(const qvruler::Marker& marker, double location) override;

    // A length from the paragraph's leading edge (points) on the ruler, and back.
    double rulerLocationForIndent(const qv::TextView& view, double indent) const;
    double indentForRulerLocation(const qv::TextView& view, double location) const;

private:
    QPointer<QVRulerView> m_ruler;
    std::function<qv::TextView*()> m_textView;
};
