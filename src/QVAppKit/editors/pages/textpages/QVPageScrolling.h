#pragma once

// Where the page controller's text is scrolled to: the scroll point in document points (the same at
// every zoom; in the scrolling mode the text view's own), scrolling to a location, a page or the
// selection's middle, and the page shown. Owned by its page controller. Main thread only.

#include <QPointF>

#include <optional>

class QVPageController;

namespace qv {
class TextView;
}

class QVPageScrolling final {
public:
    explicit QVPageScrolling(QVPageController& controller)
        : m_controller(controller) { }

    // The visible area's top-left point in the document view, in points.
    QPointF scrollPoint() const;
    void scrollToPoint(QPointF point);
    void scrollLocationToTop(qint64 location) { scrollLocationTo(location, false); }
    void scrollLocationToTopQuarter(qint64 location) { scrollLocationTo(location, true); }
    // The page under the middle of the visible area, from 1 (1 outside the page modes).
    quint64 visiblePageNumber() const;
    // The page (from 1) at the top of the visible area, with the gap above it.
    void goToPage(quint64 pageNumber);
    // After a page layout: a view narrower than the page shows the first page's body (centred when it
    // fits) rather than the page's left margin.
    void keepFirstPageBodyInView();
    // Page modes only: the top of the selection to the vertical middle of the visible area.
    void centerSelectionInVisibleArea();
    // The page view's zoom (1 outside the page modes): scroll-bar pixels per point.
    double pageScale() const;

private:
    void scrollLocationTo(qint64 location, bool topQuarter);
    // The y of a glyph's line in the document view; none when it is not laid out.
    std::optional<double> documentYForGlyph(qint64 glyph);
    // The scrolling mode's text view (which scrolls itself), else null.
    qv::TextView* scrollingTextView() const;

    QVPageController& m_controller;
};
