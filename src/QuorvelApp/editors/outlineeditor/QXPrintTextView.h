#pragma once

// The text an outline prints, sized to the printable area of the page it is printed on. The whole text
// is laid out once per distinct page size before the first page is drawn, so that page breaks and image
// sizes are final; asking again for the same paper and margins lays out nothing. Images wider than the
// text are scaled down to its width, their proportions kept.
//
// The printer draws each page with the job's title at its head and its page number at its foot.

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPageLayout;
class QPrinter;
class QTextDocument;

class QXPrintTextView {
public:
    explicit QXPrintTextView(std::unique_ptr<QTextDocument> text);
    ~QXPrintTextView();

    QTextDocument& text() const { return *m_text; }
    // The padding a text container keeps on each side of its lines.
    static double defaultLineFragmentPadding();
    // The text area for a paper size and margins: the printable width plus the padding on both sides,
    // so that the text itself fills exactly the printable width; the printable height.
    static QSizeF textAreaForPage(const QSizeF& paper, const QMarginsF& margins, double padding);

    // Sizes the view for the page and lays the whole text out, unless it was last sized for the same
    // area. Answers the number of pages. `scale`: device units per point of the device printed on.
    int knowsPageRange(const QPageLayout& layout, double scale = 1);
    QSizeF previousValueOfDocumentSizeInPage() const { return m_previousSize; }
    // How often the whole text was laid out.
    int layoutCount() const { return m_layoutCount; }

    // Draws every page; false when the printer could not be painted on.
    bool print(QPrinter& printer, const QString& jobTitle);

private:
    void scaleImagesToWidth(double width);

    std::unique_ptr<QTextDocument> m_text;
    QSizeF m_previousSize;
    double m_previousScale { 1 };
    int m_layoutCount { 0 };
};
