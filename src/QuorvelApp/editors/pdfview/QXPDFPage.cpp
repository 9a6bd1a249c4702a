/*
 * Resolves a page's boxes through their fallbacks and turns its guide record into the frames drawn
 * over it. Box setters and takeGuideRecord change separate state, so copying guides from one page
 * to another leaves both pages' boxes alone. guideFrames joins the two: it asks boundsForBox for
 * the trim frame and moves the areas by the media box's corner, so a changed box shows in the next
 * list of frames.
 */
#include "QuorvelApp/editors/pdfview/QXPDFPage.h"

QRectF QXPDFPage::boundsForBox(QXPDFDisplayBox box) const
{
    switch (box) {
    case QXPDFDisplayBox::Media:
        return m_mediaBox;
    case QXPDFDisplayBox::Crop:
        return m_cropBox.value_or(m_mediaBox);
    case QXPDFDisplayBox::Bleed:
        // Goes through the crop case, so a page with only a media box gets that box here in two
        // steps.
        return m_bleedBox.value_or(boundsForBox(QXPDFDisplayBox::Crop));
    case QXPDFDisplayBox::Trim:
        return m_trimBox.value_or(boundsForBox(QXPDFDisplayBox::Crop));
    }
    return m_mediaBox;
}

void QXPDFPage::setBoundsForBox(QXPDFDisplayBox box, const QRectF& bounds)
{
    switch (box) {
    case QXPDFDisplayBox::Media:
        m_mediaBox = bounds;
        return;
    case QXPDFDisplayBox::Crop:
        // From here on hasOwnBox is true for this box, even if the rectangle is empty, and nothing
        // in this class unsets it again.
        m_cropBox = bounds;
        return;
    case QXPDFDisplayBox::Bleed:
        m_bleedBox = bounds;
        return;
    case QXPDFDisplayBox::Trim:
        m_trimBox = bounds;
        return;
    }
}

bool QXPDFPage::hasOwnBox(QXPDFDisplayBox box) const
{
    switch (box) {
    case QXPDFDisplayBox::Media:
        return true;
    case QXPDFDisplayBox::Crop:
        return m_cropBox.has_value();
    case QXPDFDisplayBox::Bleed:
        return m_bleedBox.has_value();
    case QXPDFDisplayBox::Trim:
        return m_trimBox.has_value();
    }
    return false;
}

void QXPDFPage::takeGuideRecord(const QXPDFPage& page)
{
    m_showPageGuides = page.m_showPageGuides;
    m_headerRect = page.m_headerRect;
    m_bodyRect = page.m_bodyRect;
    m_footerRect = page.m_footerRect;
    m_bleedInsets = page.m_bleedInsets;
    m_safeAreaInsets = page.m_safeAreaInsets;
}

bool QXPDFPage::hasSameGuideRecord(const QXPDFPage& page) const
{
    return m_showPageGuides == page.m_showPageGuides && m_headerRect == page.m_headerRect && m_bodyRect == page.m_bodyRect
        && m_footerRect == page.m_footerRect && m_bleedInsets == page.m_bleedInsets && m_safeAreaInsets == page.m_safeAreaInsets;
}

QList<QXPDFGuideFrame> QXPDFPage::guideFrames(QXPDFDisplayBox box, QXPDFDrawingDestination destination) const
{
    QList<QXPDFGuideFrame> frames;
    if (!m_showPageGuides || destination != QXPDFDrawingDestination::Screen)
        return frames;
    // Without a trim box of its own, the page gets the red frame around its crop or media box.
    if (box != QXPDFDisplayBox::Trim)
        frames.append({ boundsForBox(QXPDFDisplayBox::Trim), QColor(Qt::red) });
    // The areas were laid out on the media box: they move with its corner.
    const QPointF mediaOrigin(m_mediaBox.x(), m_mediaBox.y());
    const QColor areaColor = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1.0f);
    // With a media box corner at (-10, 20), a body area at (50, 60) is framed at (40, 80), its
    // size unchanged.
    for (const QRectF& area : { m_headerRect, m_bodyRect, m_footerRect }) {
        if (area != QRectF())
            frames.append({ area.translated(mediaOrigin), areaColor });
    }
    return frames;
}
