#pragma once

// One page of a PDF edition as the viewer knows it: its page boxes (from the file) and its guide record,
// where the laid-out page had its header, body and footer, so that the viewer can frame those areas and
// the trim box over the rendered page.
//
// Coordinates are PDF page space (points, origin bottom-left). The header, body and footer rectangles
// are relative to the media box's lower-left corner, as the page layout made them; an empty (zero)
// rectangle means the page has no such area. The bleed and safe-area insets are kept for the build and
// not drawn. A new page shows no guides and has no areas. Main thread only.

#include "platform/foundation/Object.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QRectF>

// The boxes a page can be shown with.
enum class QXPDFDisplayBox {
    Media,
    Crop,
    Bleed,
    Trim,
};

// Where a page is drawn: guides are for the screen only, never for paper or a PDF written out.
enum class QXPDFDrawingDestination {
    Screen,
    Output,
};

// One frame the guides draw: a one-point outline of `rect` (page space) in `color`.
struct QXPDFGuideFrame {
    QRectF rect;
    QColor color;
    bool operator==(const QXPDFGuideFrame&) const = default;
};

class QXPDFPage : public qv::Object {
public:
    QXPDFPage() = default;

    // The page's boxes. The crop box falls back to the media box, the bleed and trim boxes to the crop
    // box, as readers of PDF files do.
    QRectF boundsForBox(QXPDFDisplayBox box) const;
    void setBoundsForBox(QXPDFDisplayBox box, const QRectF& bounds);
    // Whether the file gives the box itself (no fallback).
    bool hasOwnBox(QXPDFDisplayBox box) const;

    bool showPageGuides() const { return m_showPageGuides; }
    void setShowPageGuides(bool show) { m_showPageGuides = show; }
    QRectF headerRect() const { return m_headerRect; }
    void setHeaderRect(const QRectF& rect) { m_headerRect = rect; }
    QRectF bodyRect() const { return m_bodyRect; }
    void setBodyRect(const QRectF& rect) { m_bodyRect = rect; }
    QRectF footerRect() const { return m_footerRect; }
    void setFooterRect(const QRectF& rect) { m_footerRect = rect; }
    QMarginsF bleedInsets() const { return m_bleedInsets; }
    void setBleedInsets(const QMarginsF& insets) { m_bleedInsets = insets; }
    QMarginsF safeAreaInsets() const { return m_safeAreaInsets; }
    void setSafeAreaInsets(const QMarginsF& insets) { m_safeAreaInsets = insets; }

    // Takes the guide record (the flag, the three areas and the insets) of another page; the boxes stay.
    void takeGuideRecord(const QXPDFPage& page);
    bool hasSameGuideRecord(const QXPDFPage& page) const;

    // The frames the guides draw over the page shown with `box`, in drawing order, in page space: none
    // unless guides are on and the page is drawn on the screen; the trim box in red unless the page is
    // shown with its trim box; then each area that is not empty in white 0.9.
    QList<QXPDFGuideFrame> guideFrames(QXPDFDisplayBox box, QXPDFDrawingDestination destination) const;

    QString className() const override { return QStringLiteral("QXPDFPage"); }

private:
    QRectF m_mediaBox;
    std::optional<QRectF> m_cropBox;
    std::optional<QRectF> m_bleedBox;
    std::optional<QRectF> m_trimBox;
    bool m_showPageGuides { false };
    QRectF m_headerRect;
    QRectF m_bodyRect;
    QRectF m_footerRect;
    QMarginsF m_bleedInsets;
    QMarginsF m_safeAreaInsets;
};
