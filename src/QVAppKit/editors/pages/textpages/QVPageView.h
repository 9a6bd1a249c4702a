#pragma once

// The document view of the text pages: one QVPage per page, in page order (index = page number), placed
// in one column or two to a row (two-up), with mirrored spreads that begin with the first page alone on
// the right. The first row stands one gap below the top of the view, as each row below the one before. It keeps page guides, invisibles and the paper colour alike on every page, and draws the
// gaps and the page shadows behind them.
//
// Only the pages in or next to the visible part of the scroll view (its viewport, the page view's parent)
// are shown, and the page holding the focus: the others stay hidden, so that a long text's hundreds of
// pages cost neither repaints nor views (a page makes its body view when it is first shown).
//
// Zoom (`setScale`): page rectangles stay in points; the page widgets are placed and sized at the scale,
// and the view is as large as its pages at that scale. Changing the scale keeps the document point at
// the centre of the visible area where it is.
//
// The view owns the one editor of headers and footers (`sharedHeaderFooterEditor`): hidden until a page
// puts it over its header or footer (QVPage).
//
// Page-layout brackets: between `beginPageLayout` and the outermost `endPageLayout` added pages are not
// shown one by one; the pages are placed and shown once when the bracket closes. Removing a page other
// than the last is a programming error ("page error"). A long layout shows a spinning indicator in the
// middle of the visible area from `initializePageLayout` to `finalizePageLayout`.
//
// In the responder chain it answers "togglePageGuides" (titled "Hide Page Guides" or "Show Page Guides").

#include "platform/foundation/Object.h"
#include "platform/ui/responder/Responder.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Forward.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>

class QVMasterPage;
class QVPage;
class QXRolloverTextView;

// Posted when the page guides come or go, with the new value and the window (QVDisplayModeNotices.h).
inline const QString QVPageGuideModeDidChangeNotification = QStringLiteral("QVPageGuideModeDidChange");

class QVPageView : public QWidget, public qv::Responder {
public:
    explicit QVPageView(QWidget* parent = nullptr);
    ~QVPageView() override;

    static constexpr double PageSeparatorHeight = 8.0;
    double pageSeparatorHeight() const { return PageSeparatorHeight; }
    // Where the first page stands in the view, in points: one gap down, so that the desk shows above it.
    static QPointF pageOffset() { return { 0, PageSeparatorHeight }; }

    QVMasterPage* masterPage() const { return m_masterPage.get(); }
    void setMasterPage(QVMasterPage* masterPage);
    // A header or footer text of the master page changed: every page hears of it, in page order.
    void masterPageDidChangeHeaderFooter(const QString& keyPath);

    QSizeF pageSize() const { return m_pageSize; }
    void setPageSize(QSizeF size) { m_pageSize = size; }
    bool mirrorPages() const { return m_mirrorPages; }
    void setMirrorPages(bool mirror) { m_mirrorPages = mirror; }
    bool showTwoUp() const { return m_showTwoUp; }
    void setShowTwoUp(bool twoUp);
    bool showPageGuides() const { return m_showPageGuides; }
    void setShowPageGuides(bool show);
    void togglePageGuides() { setShowPageGuides(!m_showPageGuides); }
    bool showsInvisibles() const { return m_showsInvisibles; }
    void setShowsInvisibles(bool shows);
    QColor marginColor() const { return m_marginColor; }
    void setMarginColor(const QColor& color);
    // The colour between and around the pages.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    // The delegate of every page's body view and of the header and footer editor (unowned; the page
    // controller).
    void setTextViewDelegate(qv::TextViewDelegate* delegate);
    QXRolloverTextView& sharedHeaderFooterEditor() const { return *m_headerFooterEditor; }
    // The page whose header or footer is being edited, if any.
    QVPage* pageEditingHeaderFooter() const;
    // Ends any editing of a header or footer.
    void endHeaderFooterEditing();
    // The full-screen text colour (the attributes' foreground colour) on the headers, footers and their
    // editor; either ends any editing of a header or footer.
    void applyAlternateTextAttributes(const qv::ValueDictionary& attributes);
    void removeAlternateTextAttributes();

    // Widget pixels per point (the zoom; 1 by default).
    double scale() const { return m_scale; }
    void setScale(double scale);
    // The view's size in points (its pages' extent at scale 1).
    QSizeF documentSize() const;

    const QList<QVPage*>& pages() const { return m_pages; }
    // The pages shown now (near the visible area, or holding the focus), in page order.
    const QList<QVPage*>& shownPages() const { return m_shownPages; }
    qint64 numberOfPages() const { return m_pages.size(); }
    // Null past the end.
    QVPage* pageAtIndex(qint64 index) const;
    QRectF pageRectForPageNumber(qint64 pageNumber) const;
    QRectF documentRectForPageNumber(qint64 pageNumber) const;
    // What a smart-magnify gesture at `point` zooms to (`visible`: the visible rectangle; both in points):
    // the page there, or when the point lies beside or between pages, the page above it widened to the
    // visible right edge and grown down to the point.
    QRectF rectForSmartMagnificationAtPoint(QPointF point, const QRectF& visible) const;

    // Takes the page (the view owns it from now on).
    void addPage(QVPage* page);
    // Only the last page; deletes it.
    void removePage(QVPage* page);
    void layoutPages();
    void sizeToFit();
    // Shows the pages near the visible area (and the focused one), hides the others.
    void updateShownPages();

    void beginPageLayout() { ++m_layoutNesting; }
    void endPageLayout();
    qint64 layoutNesting() const { return m_layoutNesting; }

    // The progress of a long page layout (QVPageViewLayoutProgress.cpp): the indicator is made, centred and
    // started by `initializePageLayout`, kept last and hidden when the bracket closes, and dropped by
    // `finalizePageLayout`.
    void initializePageLayout();
    void finalizePageLayout();
    qv::ProgressIndicator* layoutProgressIndicator() const;

    bool validateMenuItem(qv::MenuItem& item) override;

    // Printing: pages are numbered from 1.
    qint64 printPageCount() const { return numberOfPages(); }
    QRectF rectForPage(qint64 page) const { return pageRectForPageNumber(page - 1); }

    // A page of this view began or ended editing a header or footer: the controller whose view holds this
    // one sends it on (`QVPageController::headerFooterEditingToggled`).
    void headerFooterEditingDidChange(bool began);

    // Called once, on the turn of the event loop after the view's next paint (work the first paint of a
    // window should not wait for).
    void afterNextPaint(std::function<void()> handler) { m_afterNextPaint = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerCommands();
    void centreProgressIndicator();
    void endProgressDisplay();
    QPoint scaledPosition(QPointF point) const;
    // Ends editing as a change of the text colours does: with the end-editing news.
    void endHeaderFooterEditingForColourChange();

    qv::RefPtr<QVMasterPage> m_masterPage;
    QList<QVPage*> m_pages;
    QList<QVPage*> m_shownPages;
    QSizeF m_pageSize { 612, 792 };
    std::function<void()> m_afterNextPaint;
    bool m_mirrorPages { false };
    bool m_showTwoUp { false };
    bool m_showPageGuides { false };
    bool m_showsInvisibles { false };
    QColor m_marginColor { Qt::white };
    QColor m_backgroundColor { 232, 232, 232 };
    qint64 m_layoutNesting { 0 };
    QPointer<QWidget> m_watchedParent;
    qv::TextViewDelegate* m_textViewDelegate { nullptr };
    QPointer<qv::ProgressIndicator> m_layoutProgressIndicator;
    double m_scale { 1.0 };
    QXRolloverTextView* m_headerFooterEditor { nullptr };
};
