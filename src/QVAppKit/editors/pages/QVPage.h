#pragma once

// The view of one printed page: a header, a body and a footer laid out from the master page. The body is
// a text view over the page's own text container, which belongs to the page controller's layout manager
// (the text flows from page to page through the chain of those containers). Header and footer are not
// views: the page draws the master page's texts itself, with the page-number fields filled in for this
// page, through one measuring and drawing layout manager shared by all pages.
//
// The body view is made when the page is first shown (or asked for with `ensureBodyView`): a long text
// has hundreds of pages, of which only those near the visible area are shown, and printing draws the
// bodies from the layout manager without views. Making it keeps the layout manager's display handler
// (the page controller's, which repaints all pages) in place.
//
// Coordinates are the page's own, in points, origin at the top-left corner, y downwards. At a zoom
// (`setScale`) the widget is the page's size times the scale and paints through it; its body view shows
// the text at the same scale; rectangles and the page's geometry stay in points. Pages are
// numbered from 0; the number shown in page-number fields is the index plus the page layout's first page
// number minus one (a first page number of 0 counts as 1), plus the field's own adjustment.
//
// Header rectangle: only with a header box in the page layout; at the header spacing (no lower than 40%
// of the page height), between the page margins and the box's own margins, as high as the shown header
// measures (14 points when it is empty). The footer likewise from the bottom. The body lies between the
// content margins, below the header and above the footer (each cut off at 45% and 55% of the page height).
//
// Headers and footers are edited in place: a press in the header or footer rectangle puts the page
// view's shared editor (`QVPageView::sharedHeaderFooterEditor`) over it, on a copy of the shown text
// with this page's numbers; every edit goes back to the master page at once (and the page view tells
// every page). Editing ends when the focus moves elsewhere, or on `endHeaderFooterEditing`; it also
// ends when the page goes away.

#include "QVWP/layout/QVMasterPage.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Forward.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QVLayoutManager;
class QXRolloverTextView;

// A widget with this property set to true (an inspector panel, say) takes the focus without ending the
// editing of a header or footer: what is in it works on the header or footer being edited.
inline constexpr const char* QVKeepsHeaderFooterEditingProperty = "QVKeepsHeaderFooterEditing";

class QVPage : public QWidget {
public:
    QVPage(QVMasterPage& masterPage, quint64 pageNumber, QWidget* parent = nullptr);
    ~QVPage() override;
    static QVPage* pageWithMasterPage(QVMasterPage& masterPage, quint64 pageNumber) { return new QVPage(masterPage, pageNumber); }

    // The maker of body containers for all pages (plain text containers until set).
    using TextContainerMaker = std::function<qv::Ref<qv::TextContainer>(QSizeF size)>;
    static void setTextContainerClass(TextContainerMaker maker);
    static QSizeF bodyTextContainerSizeForMasterPage(const QVMasterPage& masterPage);
    static qv::Ref<qv::TextContainer> bodyTextContainerForMasterPage(const QVMasterPage& masterPage);
    // Measures and draws every header and footer; attached to one text at a time.
    static QVLayoutManager& sharedLayoutManager();
    static qv::ValueDictionary defaultHeaderFooterAttributes();
    // Whether body views paint the page colour themselves: always on this platform, which has no
    // font-smoothing setting that would make text over a shared background look different.
    static bool shouldDrawBackground() { return true; }

    QVMasterPage& masterPage() const { return *m_masterPage; }
    quint64 pageNumber() const { return m_pageNumber; }
    void setPageNumber(quint64 pageNumber);
    qint64 adjustedPageNumber() const;
    qv::TextContainer& bodyTextContainer() const { return *m_bodyTextContainer; }
    // The body view, null until the page has been shown or `ensureBodyView` made it.
    qv::TextView* bodyView() const { return m_bodyView; }
    // The body view, made now when the body container is in a layout manager (null otherwise).
    qv::TextView* ensureBodyView();
    // The delegate of the body view (unowned; the page controller), given to it when it is made.
    void setBodyViewDelegate(qv::TextViewDelegate* delegate);

    // The shown header or footer of this page (first-page or left-page variants by the master page's
    // switches); setting writes that variant.
    QVMasterPage::Text header() const;
    void setHeader(QVMasterPage::Text text);
    QVMasterPage::Text footer() const;
    void setFooter(QVMasterPage::Text text);

    double leftMargin() const;
    double rightMargin() const;
    QSizeF documentSize() const;
    QRectF documentRect() const;
    QRectF headerRect() const { return m_headerRect; }
    QRectF footerRect() const { return m_footerRect; }
    QRectF bodyRect() const { return m_bodyRect; }

    bool showPageGuides() const { return m_showPageGuides; }
    void setShowPageGuides(bool show);
    bool showsInvisibles() const { return m_showsInvisibles; }
    void setShowsInvisibles(bool shows);
    QColor pageColor() const { return m_pageColor; }
    void setPageColor(const QColor& color);

    // A copy of `text` with every page-number field showing this page's number.
    qv::Ref<qv::TextStorage> updatePageNumber(const qv::AttributedString& text) const;
    // The height `text` needs at `width`, in whole points.
    static double heightForTextStorage(qv::TextStorage& text, double width);
    static void drawHeaderFooter(QPainter& painter, qv::TextStorage& text, const QRectF& rect, bool showsInvisibles);
    // The body frame for these header and footer rectangles, which it may shorten.
    QRectF bodyRectForHeaderRect(QRectF& headerRect, QRectF& footerRect) const;
    // Lays out header, body and footer; the body view is made on the first layout after the body
    // container has joined a layout manager.
    void layoutPage();
    // A header or footer text of the master page changed ("header", "firstHeader", "leftHeader",
    // "footer", "firstFooter", "leftFooter").
    void didUpdateHeaderFooter(const QString& keyPath);

    // Paints the page without its widgets (for printing): paper, header, footer and the body's text.
    void drawPage(QPainter& painter, bool drawBody = true);
    // The page as printed: white paper, without page guides or the frames of header and footer editing.
    void drawPageForPrinting(QPainter& painter);

    // Zoom: widget pixels per point (1 by default).
    double scale() const { return m_scale; }
    void setScale(double scale);
    // A rectangle of the page (points) in the widget's pixels.
    QRect scaledRect(const QRectF& rect) const;

    // In-place editing of the header and footer with the page view's shared editor.
    bool isEditingHeader() const { return m_isEditingHeader; }
    bool isEditingFooter() const { return m_isEditingFooter; }
    // Puts `editor` over the header (or footer) on a copy of its text; `press` (page pixels), when given,
    // places the insertion point as a click there would.
    void editHeaderWithTextView(QXRolloverTextView& editor, std::optional<QPointF> press = std::nullopt);
    void editFooterWithTextView(QXRolloverTextView& editor, std::optional<QPointF> press = std::nullopt);
    // Moves the editor over the rectangle it edits.
    void updateHeaderFooterFrame(QXRolloverTextView& editor);
    // Ends the editing when `editor` is on this page: its undo steps go, it leaves the page.
    void endHeaderFooterEditing(QXRolloverTextView& editor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void beginHeaderFooterEditing(QXRolloverTextView& editor, bool header, std::optional<QPointF> press);
    void headerFooterTextDidChange();
    // The master page's key of the header (or footer) variant this page shows.
    QString shownHeaderFooterKey(bool header) const;
    QXRolloverTextView* sharedEditor() const;
    void placeBodyView();
    void drawHeaderAndFooter(QPainter& painter);
    void drawPage(QPainter& painter, bool drawBody, bool printing);
    QRectF measuredRect(const QVMasterPage::Text& text, QRectF rect, bool minimum) const;
    bool isLeftPage() const { return m_pageNumber % 2 == 1; }

    qv::Ref<QVMasterPage> m_masterPage;
    quint64 m_pageNumber;
    qv::Ref<qv::TextContainer> m_bodyTextContainer;
    qv::TextView* m_bodyView { nullptr };
    qv::TextViewDelegate* m_bodyViewDelegate { nullptr };
    QRectF m_headerRect;
    QRectF m_footerRect;
    QRectF m_bodyRect;
    int m_inLayout { 0 };
    bool m_showPageGuides { false };
    bool m_showsInvisibles { false };
    QColor m_pageColor { Qt::white };
    double m_scale { 1.0 };
    bool m_isEditingHeader { false };
    bool m_isEditingFooter { false };
    QPointer<QXRolloverTextView> m_editor;
    qv::NotificationCenter::Token m_editorObservation {};
    QMetaObject::Connection m_focusObservation;
};
