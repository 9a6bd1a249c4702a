#pragma once

// The scrolling view of a PDF document's pages: one column of pages or two pages side by side laid out
// as a book (the first page alone on the right), at a scale factor or scaled to the view's width, each
// page drawn with a chosen box and with its guides (QXPDFDocument::drawPage) on a background colour or
// pattern.
//
// The delegate hears of mouse presses on pages and of keys that would edit text (letters and digits,
// Return, Enter, Backspace and Delete typed without modifiers); every other key scrolls or pages as usual.
// Main thread only.

#include "QuorvelApp/editors/pdfview/QXPDFDocument.h"

#include "platform/ui/responder/Responder.h"

#include <QAbstractScrollArea>
#include <QBrush>

class QXPDFViewDelegate;

enum class QXPDFDisplayMode {
    SinglePageContinuous,
    TwoUpContinuous,
};

class QXPDFView : public QAbstractScrollArea, public qv::Responder {
public:
    explicit QXPDFView(QWidget* parent = nullptr);

    QXPDFDocument* document() const { return m_document.get(); }
    void setDocument(QXPDFDocument* document);
    QXPDFViewDelegate* delegate() const { return m_delegate; }
    // Unowned.
    void setDelegate(QXPDFViewDelegate* delegate) { m_delegate = delegate; }

    QXPDFDisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(QXPDFDisplayMode mode);
    bool displaysAsBook() const { return m_displaysAsBook; }
    void setDisplaysAsBook(bool asBook);
    QXPDFDisplayBox displayBox() const { return m_displayBox; }
    void setDisplayBox(QXPDFDisplayBox box);

    // Pixels per point; while auto-scaling, the scale that fits the widest row to the view's width.
    double scaleFactor() const;
    void setScaleFactor(double scale);
    bool autoScales() const { return m_autoScales; }
    void setAutoScales(bool autoScales);
    // At a fixed scale, pages wider than the view are shown smaller so that they fit its width.
    bool shrinksToFit() const { return m_shrinksToFit; }
    void setShrinksToFit(bool shrinks);
    void zoomIn();
    void zoomOut();
    static constexpr double MinimumScaleFactor = 0.1;
    static constexpr double MaximumScaleFactor = 10.0;

    void setPageBackground(const QBrush& brush);
    QBrush pageBackground() const { return m_background; }

    // The scroll position (the top-left of what is shown, in the laid-out pages' pixels).
    QPoint scrollPoint() const;
    void scrollToPoint(const QPoint& point);

    // Where page `index` is drawn, in viewport coordinates.
    QRectF pageRect(qsizetype index) const;
    // The page under a viewport point, else (when `nearest`) the nearest page; -1 for none.
    qsizetype pageIndexAtPoint(const QPointF& point, bool nearest) const;
    // Redraws the pages (after a change of their guides).
    void setNeedsDisplay();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The rows of pages in laid-out coordinates (before scrolling), recomputed after every change.
    void layoutPages();
    QSizeF pagePointSize(qsizetype index) const;
    bool isEditingKey(const QKeyEvent& event) const;

    qv::RefPtr<QXPDFDocument> m_document;
    QXPDFViewDelegate* m_delegate { nullptr };
    QXPDFDisplayMode m_displayMode { QXPDFDisplayMode::SinglePageContinuous };
    bool m_displaysAsBook { false };
    QXPDFDisplayBox m_displayBox { QXPDFDisplayBox::Crop };
    double m_scaleFactor { 1.0 };
    bool m_autoScales { false };
    bool m_shrinksToFit { false };
    QBrush m_background { QColor(128, 128, 128) };
    QList<QRectF> m_pageRects;
    QSizeF m_contentSize;
};
