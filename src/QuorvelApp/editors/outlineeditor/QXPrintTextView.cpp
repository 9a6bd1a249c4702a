/*
 * Lays a text document out for one page size and paints it page by page onto a printer. print
 * takes the paper and margins from the printer and has knowsPageRange size the document in device
 * units. That call leaves the text area in m_previousSize, from which print then cuts the page
 * slices, so the layout has to come before the painting.
 */
#include "QuorvelApp/editors/outlineeditor/QXPrintTextView.h"

#include "platform/foundation/LocalizedString.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

// Takes over the document; knowsPageRange and print use it without a check, so it must not be
// null.
QXPrintTextView::QXPrintTextView(std::unique_ptr<QTextDocument> text)
    : m_text(std::move(text))
{
}

// Defined here because the header only declares QTextDocument, and the unique pointer needs the
// full type to delete it.
QXPrintTextView::~QXPrintTextView() = default;

double QXPrintTextView::defaultLineFragmentPadding()
{
    // Read from a fresh document once; every later reader gets the same value.
    static const double padding = QTextDocument().documentMargin();
    return padding;
}

QSizeF QXPrintTextView::textAreaForPage(const QSizeF& paper, const QMarginsF& margins, double padding)
{
    // Paper 595 wide with side margins of 72 and a padding of 4 gives 595 - (144 - 8) = 459; less
    // the padding on both sides, the lines get 451, which is 595 - 144.
    return QSizeF(paper.width() - (margins.left() + margins.right() - 2 * padding), paper.height() - (margins.top() + margins.bottom()));
}

void QXPrintTextView::scaleImagesToWidth(double width)
{
    // An image without a stored width reads as 0 and is passed over. The new size is written into
    // the document's own formats.
    for (QTextBlock block = m_text->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            QTextImageFormat image = fragment.fragment().charFormat().toImageFormat();
            if (!image.isValid() || image.width() <= width)
                continue;
            // Scaled down, never up, proportions kept.
            const double scale = width / image.width();
            // An image of 800 by 600 in a width of 400 has the scale 0.5 and becomes 400 by 300.
            image.setHeight(image.height() * scale);
            image.setWidth(width);
            QTextCursor cursor(m_text.get());
            cursor.setPosition(fragment.fragment().position());
            cursor.setPosition(fragment.fragment().position() + fragment.fragment().length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

int QXPrintTextView::knowsPageRange(const QPageLayout& layout, double scale)
{
    const QSizeF paper = layout.fullRect(QPageLayout::Point).size();
    const QSizeF area = textAreaForPage(paper, layout.margins(QPageLayout::Point), defaultLineFragmentPadding());
    if (area == m_previousSize && scale == m_previousScale)
        return std::max(1, m_text->pageCount());
    m_previousSize = area;
    m_previousScale = scale;
    // The margin grows with the page size; at a scale of 2 both double, so the lines break at the
    // same share of the page.
    m_text->setDocumentMargin(defaultLineFragmentPadding() * scale);
    m_text->setPageSize(area * scale);
    if (!m_text->isEmpty()) {
        scaleImagesToWidth((area.width() - 2 * defaultLineFragmentPadding()) * scale);
        // The whole text at once, before the first page is drawn.
        m_text->documentLayout()->documentSize();
        ++m_layoutCount;
    }
    // An empty text still counts as one page.
    return std::max(1, m_text->pageCount());
}

bool QXPrintTextView::print(QPrinter& printer, const QString& jobTitle)
{
    printer.setDocName(jobTitle);
    // Laid out for the printer's resolution: device units per point.
    const double scale = printer.resolution() / 72.0;
    // Set before the layout, so that the fonts are measured with the printer's metrics.
    m_text->documentLayout()->setPaintDevice(&printer);
    const QPageLayout layout = printer.pageLayout();
    const int pages = knowsPageRange(layout, scale);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const double padding = defaultLineFragmentPadding();
    QFont small = painter.font();
    small.setPointSizeF(9);
    const auto points = [scale](double x, double y, double width, double height) { return QRectF(x * scale, y * scale, width * scale, height * scale); };
    for (int page = 0; page < pages; ++page) {
        // Beginning the painter has already opened the first page.
        if (page > 0)
            printer.newPage();
        painter.save();
        // The printer's origin is the printable area's corner unless it prints the full page.
        if (!printer.fullPage())
            painter.translate(-margins.left() * scale, -margins.top() * scale);
        painter.setFont(small);
        const double width = paper.width() - margins.left() - margins.right();
        // A strip 12 points high centred in the top margin: for a margin of 72 it runs from 30 to
        // 42.
        painter.drawText(points(margins.left(), margins.top() / 2 - 6, width, 12), Qt::AlignLeft | Qt::AlignVCenter, jobTitle);
        painter.drawText(points(margins.left(), paper.height() - margins.bottom() / 2 - 6, width, 12), Qt::AlignRight | Qt::AlignVCenter,
            qv::localizedString(QStringLiteral("Page %1 of %2")).arg(page + 1).arg(pages));
        const double pageHeight = m_previousSize.height() * scale;
        // Moves the page's slice of the long text up to the top margin. With a page height of 698,
        // a scale of 1 and a margin of 72, page index 2 shifts by 72 - 1396, so the slice starting
        // at 1396 lands at 72. Going left by the padding puts the lines themselves on the left
        // margin.
        painter.translate((margins.left() - padding) * scale, margins.top() * scale - page * pageHeight);
        m_text->drawContents(&painter, QRectF(0, page * pageHeight, m_previousSize.width() * scale, pageHeight));
        painter.restore();
    }
    painter.end();
    return true;
}
