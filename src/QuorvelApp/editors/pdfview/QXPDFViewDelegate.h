#pragma once

// What the owner of a PDF view hears from it. Every hook has a default that keeps the view's own
// behaviour.

#include <QPointF>

class QXPDFView;

class QXPDFViewDelegate {
public:
    virtual ~QXPDFViewDelegate() = default;

    // Before the view handles a mouse press: the page under the press, else the nearest page (-1 when
    // the view shows none), and the point in the view's coordinates.
    virtual void pdfViewWillClickOnPage(QXPDFView& view, qsizetype pageIndex, const QPointF& point) { }
    // A key that would edit text was typed (the pages cannot be edited). True: the key is handled and
    // goes no further; false: the view scrolls or pages with it as usual.
    virtual bool pdfViewDidAttemptToModifyContents(QXPDFView& view) { return false; }
};
