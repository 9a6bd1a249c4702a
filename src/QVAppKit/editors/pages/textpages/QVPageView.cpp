/*
 * Lays the pages out in one column or two, sizes itself around them and shows only those near the
 * visible area, plus the one with the keyboard focus. Places are worked out in unzoomed points by
 * pageRectForPageNumber and turned into pixels only when pages are moved or the view is resized.
 * Changes of scale or arrangement go through layoutPages, which ends in updateShownPages. While a
 * page layout is open the shown pages stay as they are, until the outermost endPageLayout. Pages
 * join and leave only at the end of the list. One header and footer editor serves all the pages.
 */
#include "QVAppKit/editors/pages/textpages/QVPageView.h"

#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/views/workspace/QVDisplayModeNotices.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"

#include "QVWP/layout/QVLayoutManager.h"
#include "QVWP/layout/QVMasterPage.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/TextStorage.h"

#include <QApplication>
#include <QPointer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// The editor has a storage, layout manager and container of its own, so typing in a header does
// not touch the body text's layout. The container is so tall that the text does not run out of
// room, and the scroll bars are off because the editor sits in a frame on the page.
QXRolloverTextView* makeHeaderFooterEditor(QWidget* parent)
{
    auto storage = qv::TextStorage::create();
    auto layoutManager = QVLayoutManager::create();
    storage->addLayoutManager(layoutManager);
    auto container = qv::TextContainer::create(QSizeF(100, 1.0e7));
    container->setLineFragmentPadding(0);
    layoutManager->addTextContainer(container);
    auto* editor = new QXRolloverTextView(*container, parent);
    editor->setIsHeaderFooter(true);
    editor->setAllowsUndo(true);
    editor->setTextContainerInset(QSizeF(0, 0));
    editor->setFrameShape(QFrame::NoFrame);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->hide();
    return editor;
}

} // namespace

QVPageView::QVPageView(QWidget* parent)
    : QWidget(parent)
    , m_headerFooterEditor(makeHeaderFooterEditor(this))
{
    // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    sizeToFit();
    registerCommands();
}

QVPageView::~QVPageView()
{
    // The editor goes with the view (or with the page that holds it): ending the editing now would move
    // the focus inside a window that may be going too.
    m_headerFooterEditor->setDelegate(nullptr);
}

// The editor's parent is the record of the editing: a page as parent means that page's header or
// footer is being edited, and this view as parent, as after construction, means none is.
QVPage* QVPageView::pageEditingHeaderFooter() const { return dynamic_cast<QVPage*>(m_headerFooterEditor->parentWidget()); }

void QVPageView::endHeaderFooterEditing()
{
    if (QVPage* page = pageEditingHeaderFooter())
        page->endHeaderFooterEditing(*m_headerFooterEditor);
}

// The early return keeps the controller from being told of an end when nothing was being edited.
void QVPageView::endHeaderFooterEditingForColourChange()
{
    if (!pageEditingHeaderFooter())
        return;
    endHeaderFooterEditing();
    headerFooterEditingDidChange(false);
}

// Tells the nearest page controller above this view; a view outside any controller tells nobody.
void QVPageView::headerFooterEditingDidChange(bool began)
{
    for (const QWidget* holder = this; holder; holder = holder->parentWidget()) {
        if (auto* controller = dynamic_cast<QVPageController*>(qv::ViewController::controllerOfView(holder))) {
            controller->headerFooterEditingToggled().send(began);
            return;
        }
    }
}

void QVPageView::applyAlternateTextAttributes(const qv::ValueDictionary& attributes)
{
    // This layout manager is shared by the pages through their class, while the editor has its
    // own, which is why the attributes are applied twice.
    QVPage::sharedLayoutManager().applyAlternateTextAttributes(attributes);
    const qv::Color* colour = attributes.value(qv::ForegroundColorAttributeName).object<qv::Color>();
    // Without a foreground colour in the attributes the caret is black, and the selection is the
    // same colour at half opacity.
    const QColor color = colour ? colour->toQColor() : QColor(Qt::black);
    QColor selection = color;
    selection.setAlphaF(0.5);
    m_headerFooterEditor->setSelectedTextBackgroundColor(selection);
    m_headerFooterEditor->setInsertionPointColor(color);
    if (auto* layoutManager = dynamic_cast<QVLayoutManager*>(m_headerFooterEditor->layoutManager()))
        layoutManager->applyAlternateTextAttributes(attributes);
    endHeaderFooterEditingForColourChange();
    update();
    for (QVPage* page : m_pages)
        page->update();
}

void QVPageView::removeAlternateTextAttributes()
{
    // The shared layout manager may have lost the attributes already through another page view, so
    // they are removed only while it has some.
    if (QVPage::sharedLayoutManager().alternateTextAttributes())
        QVPage::sharedLayoutManager().removeAlternateTextAttributes();
    m_headerFooterEditor->setSelectedTextBackgroundColor(QColor());
    m_headerFooterEditor->setInsertionPointColor(Qt::black);
    if (auto* layoutManager = dynamic_cast<QVLayoutManager*>(m_headerFooterEditor->layoutManager()); layoutManager && layoutManager->alternateTextAttributes())
        layoutManager->removeAlternateTextAttributes();
    endHeaderFooterEditingForColourChange();
    update();
    for (QVPage* page : m_pages)
        page->update();
}

QSizeF QVPageView::documentSize() const
{
    const double width = m_showTwoUp ? 2 * m_pageSize.width() + PageSeparatorHeight : m_pageSize.width();
    // With no pages yet the view is as high as one page. Otherwise the last page's bottom decides,
    // which also holds for two columns, as that page stands in the lowest row.
    const double height = m_pages.isEmpty() ? m_pageSize.height() : pageRectForPageNumber(m_pages.size() - 1).bottom() + PageSeparatorHeight;
    return { width, height };
}

void QVPageView::setScale(double scale)
{
    // A scale must be above zero, since points are found by dividing by it.
    if (scale <= 0 || scale == m_scale)
        return;
    // The document point at the centre of the visible area stays there.
    auto* area = parentWidget() ? dynamic_cast<QScrollArea*>(parentWidget()->parentWidget()) : nullptr;
    std::optional<QPointF> centre;
    // Only when this view is the scroll area's own widget do the bars tell where it stands. The
    // centre is taken before m_scale changes, as the bars still count in the old scale.
    if (area && area->widget() == this)
        centre = QPointF(area->horizontalScrollBar()->value() + area->viewport()->width() / 2.0,
                     area->verticalScrollBar()->value() + area->viewport()->height() / 2.0)
            / m_scale;
    m_scale = scale;
    for (QVPage* page : m_pages)
        page->setScale(scale);
    layoutPages();
    if (centre) {
        // Set after layoutPages has resized the view, because the bars hold a value to their
        // range. With a viewport 400 wide and the bar at 300, the centre is 500 at scale 1; at
        // scale 2 the bar goes to 1000 - 200 = 800.
        area->horizontalScrollBar()->setValue(int(std::round(centre->x() * scale - area->viewport()->width() / 2.0)));
        area->verticalScrollBar()->setValue(int(std::round(centre->y() * scale - area->viewport()->height() / 2.0)));
    }
}

void QVPageView::setMasterPage(QVMasterPage* masterPage) { m_masterPage = qv::RefPtr<QVMasterPage>(masterPage); }

void QVPageView::masterPageDidChangeHeaderFooter(const QString& keyPath)
{
    // A copy, so that the loop holds if a page's update lays out text and drops pages. A dropped
    // page is still alive here, since removePage frees it later.
    const QList<QVPage*> pages = m_pages;
    for (QVPage* page : pages)
        page->didUpdateHeaderFooter(keyPath);
}

void QVPageView::setShowTwoUp(bool twoUp)
{
    if (twoUp == m_showTwoUp)
        return;
    m_showTwoUp = twoUp;
    layoutPages();
}

void QVPageView::setShowPageGuides(bool show)
{
    if (show == m_showPageGuides)
        return;
    m_showPageGuides = show;
    for (QVPage* page : m_pages)
        page->setShowPageGuides(show);
    QVPostDisplayModeNotice(*this, QVPageGuideModeDidChangeNotification, QVShowPageGuidesKey, show);
}

void QVPageView::setShowsInvisibles(bool shows)
{
    if (shows == m_showsInvisibles)
        return;
    m_showsInvisibles = shows;
    for (QVPage* page : m_pages)
        page->setShowsInvisibles(shows);
}

void QVPageView::setMarginColor(const QColor& color)
{
    if (color == m_marginColor)
        return;
    m_marginColor = color;
    for (QVPage* page : m_pages)
        page->setPageColor(color);
    update();
}

void QVPageView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

QVPage* QVPageView::pageAtIndex(qint64 index) const { return index >= 0 && index < m_pages.size() ? m_pages[index] : nullptr; }

// The number is not checked against the pages there are: addPage asks for the place of a page
// before it is in the list.
QRectF QVPageView::pageRectForPageNumber(qint64 pageNumber) const
{
    const double w = m_pageSize.width(), h = m_pageSize.height(), gap = PageSeparatorHeight;
    qint64 column = 0, row = pageNumber;
    if (m_showTwoUp) {
        // Mirrored pages start on the right: page 0 gives k = 1, the right column of row 0, and
        // pages 1 and 2 fill row 1 from the left. Without mirroring pages 0 and 1 share row 0.
        const qint64 k = m_mirrorPages ? pageNumber + 1 : pageNumber;
        column = k % 2;
        row = k / 2;
    }
    const QRectF rect(QPointF(column == 0 ? 0 : w + gap, row * (h + gap)) + pageOffset(), QSizeF(w, h));
    // Rounded outwards to whole points, so an edge from 10.4 to 20.2 becomes 10 to 21 and no part
    // of the page is cut off.
    const double left = std::floor(rect.left()), top = std::floor(rect.top());
    return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}

// Finds the page by reversing the sums of pageRectForPageNumber. A point on the page gives the
// page's rectangle; a point beside or below it gives one widened to take in the space around.
QRectF QVPageView::rectForSmartMagnificationAtPoint(QPointF point, const QRectF& visible) const
{
    if (m_pages.isEmpty())
        return visible;
    const qint64 last = m_pages.size() - 1;
    const double pitch = m_pageSize.height() + PageSeparatorHeight;
    const double top = pageOffset().y();
    const qint64 lastRow = qint64((pageRectForPageNumber(last).top() - top) / pitch);
    // Points above the first page count as row 0, and those below the document as the last row.
    const qint64 row = point.y() < top ? 0 : point.y() >= documentSize().height() ? lastRow
                                                                                  : std::min(lastRow, qint64((point.y() - top) / pitch));
    qint64 page = row;
    if (m_showTwoUp) {
        // The page of that row on the point's side.
        const qint64 column = point.x() >= m_pageSize.width() + PageSeparatorHeight / 2 ? 1 : 0;
        // Mirrored, the right side of row 1 is 2 + 1 - 1 = page 2. The empty left side of row 0
        // would be -1 and is held to page 0.
        page = std::clamp<qint64>(row * 2 + column - (m_mirrorPages ? 1 : 0), 0, last);
    }
    QRectF rect = pageRectForPageNumber(page);
    if (rect.contains(point))
        return rect;
    if (visible.right() > rect.right())
        rect.setRight(visible.right());
    // The gap below belongs to the page above it; the last page has no next page to part it from.
    if (page != last)
        rect.setHeight(rect.height() + PageSeparatorHeight);
    if (point.y() > rect.bottom())
        rect.setHeight(std::ceil(point.y() - rect.top()));
    return rect;
}

// The page's body rectangle counts from the page's corner and is moved to the page's place in this
// view, in points. A number without a page raises, so callers check the count first.
QRectF QVPageView::documentRectForPageNumber(qint64 pageNumber) const
{
    QVPage* page = pageAtIndex(pageNumber);
    if (!page)
        qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), QStringLiteral("page error"));
    return page->documentRect().translated(pageRectForPageNumber(pageNumber).topLeft());
}

void QVPageView::setTextViewDelegate(qv::TextViewDelegate* delegate)
{
    m_textViewDelegate = delegate;
    m_headerFooterEditor->setDelegate(delegate);
    for (QVPage* page : m_pages)
        page->setBodyViewDelegate(delegate);
}

// The setters for guides, invisibles, colour and scale reach only pages already in the list, so a
// new page is given the current values here.
void QVPageView::addPage(QVPage* page)
{
    page->setBodyViewDelegate(m_textViewDelegate);
    page->setPageNumber(m_pages.size());
    page->setShowPageGuides(m_showPageGuides);
    page->setShowsInvisibles(m_showsInvisibles);
    page->setPageColor(m_marginColor);
    page->setScale(m_scale);
    page->setParent(this);
    // Hidden until it is near the visible area: a page never hidden would show with the view.
    page->hide();
    // Placed before it is appended, while the size of the list is still the new page's own index.
    page->move(scaledPosition(pageRectForPageNumber(m_pages.size()).topLeft()));
    m_pages.append(page);
    if (m_layoutNesting > 0)
        return; // shown when the bracket closes
    sizeToFit();
    updateShownPages();
    // The 3 pixels around the page cover its shadow: 2 of softening and 1 of shift downwards.
    update(page->geometry().adjusted(-3, -3, 3, 3));
}

void QVPageView::removePage(QVPage* page)
{
    // Only the last page may go: the others keep their numbers and places, and nothing has to be
    // moved.
    if (m_pages.isEmpty() || m_pages.last() != page)
        qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), QStringLiteral("page error"));
    const QRect old = page->geometry();
    m_pages.removeLast();
    // Taken out here too, or the next updateShownPages would call a page that has been freed.
    m_shownPages.removeOne(page);
    // Freed once the event loop turns: the layout that drops a page may run inside that page's own calls
    // (a page being shown makes its text view, whose first look at the text lays it out).
    page->hide();
    page->deleteLater();
    sizeToFit();
    update(old.adjusted(-3, -3, 3, 3));
}

void QVPageView::layoutPages()
{
    // The pages are moved before sizeToFit, since a resize can itself call updateShownPages, which
    // finds pages by their geometry.
    for (qint64 i = 0; i < m_pages.size(); ++i) {
        m_pages[i]->setPageNumber(i);
        m_pages[i]->move(scaledPosition(pageRectForPageNumber(i).topLeft()));
    }
    if (QVPage* editing = pageEditingHeaderFooter())
        editing->updateHeaderFooterFrame(*m_headerFooterEditor);
    sizeToFit();
    updateShownPages();
    update();
}

void QVPageView::updateShownPages()
{
    if (m_layoutNesting > 0)
        return;
    // The visible part of the view, widened by half a page each way so that scrolling finds the next
    // page drawn.
    QRect area = rect();
    // The parent's area in this view's coordinates is the part that can be seen; without a parent
    // the whole view counts.
    if (QWidget* parent = parentWidget())
        area = QRect(mapFromParent(QPoint(0, 0)), parent->size());
    // In pixels: a page 800 points high at scale 1.5 gives a margin of 600.
    const int margin = int(m_pageSize.height() * m_scale / 2);
    area.adjust(-margin, -margin, margin, margin);
    // The pages stand in page order down the view: those in the area are found by their place, so that
    // adding a long text's pages one by one does not look at every page each time.
    QVPage* focused = nullptr;
    // Climbs from the focus widget to the page directly under this view. That page stays shown
    // even when scrolled away, because hiding a widget takes the keyboard focus from it.
    for (QWidget* widget = QApplication::focusWidget(); widget && !focused; widget = widget->parentWidget()) {
        if (widget->parentWidget() == this)
            focused = dynamic_cast<QVPage*>(widget);
    }
    QList<QVPage*> shown;
    // The binary search relies on page bottoms never decreasing along the list, which holds in two
    // columns too, as pages of one row share theirs. The loop ends at the first page that starts
    // below the area.
    auto page = std::partition_point(m_pages.cbegin(), m_pages.cend(), [&](const QVPage* page) { return page->geometry().bottom() < area.top(); });
    for (; page != m_pages.cend() && (*page)->geometry().top() <= area.bottom(); ++page) {
        if ((*page)->geometry().intersects(area))
            shown.append(*page);
    }
    if (focused && !shown.contains(focused)) {
        const qsizetype index = m_pages.indexOf(focused);
        // Put in by page index to keep the list in page order: with pages 5 and 6 in the area and
        // the focus in 2, the list becomes 2, 5, 6.
        shown.insert(std::partition_point(shown.cbegin(), shown.cend(), [&](const QVPage* page) { return m_pages.indexOf(page) < index; }) - shown.cbegin(), focused);
    }
    for (QVPage* page : std::as_const(m_shownPages)) {
        if (!shown.contains(page))
            page->setVisible(false);
    }
    // A page shown makes its text view, which may lay the text out and so drop the pages after it: each
    // is looked at only while it is still one of the view's pages.
    const QList<QPointer<QVPage>> toShow(shown.cbegin(), shown.cend());
    for (const QPointer<QVPage>& page : toShow) {
        if (page && m_pages.contains(page.data()) && page->isHidden())
            page->setVisible(true);
    }
    // Pages dropped while others were being shown were taken out of m_shownPages by removePage,
    // but not out of this local list.
    shown.removeIf([&](QVPage* page) { return !m_pages.contains(page); });
    m_shownPages = std::move(shown);
}

// A scroll area scrolls by moving its widget, so this is where scrolling brings up the next pages.
void QVPageView::moveEvent(QMoveEvent*)
{
    updateShownPages();
    centreProgressIndicator();
}

void QVPageView::resizeEvent(QResizeEvent*)
{
    updateShownPages();
    centreProgressIndicator();
}

bool QVPageView::event(QEvent* event)
{
    // The scroll view's viewport is the parent: its size decides what is visible.
    if (event->type() == QEvent::ParentChange) {
        // The filter leaves the old parent before the new one is watched, so the view no longer
        // answers to a viewport it has left.
        if (m_watchedParent)
            m_watchedParent->removeEventFilter(this);
        m_watchedParent = parentWidget();
        if (m_watchedParent)
            m_watchedParent->installEventFilter(this);
        updateShownPages();
    }
    return QWidget::event(event);
}

bool QVPageView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedParent && event->type() == QEvent::Resize) {
        updateShownPages();
        centreProgressIndicator();
    }
    // The event is only looked at here and goes on to the parent.
    return QWidget::eventFilter(watched, event);
}

void QVPageView::sizeToFit()
{
    const QSizeF size = documentSize() * m_scale;
    // Rounded up, so a fraction of a pixel at the last page's edge still fits.
    resize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QPoint QVPageView::scaledPosition(QPointF point) const { return QPoint(int(std::round(point.x() * m_scale)), int(std::round(point.y() * m_scale))); }

void QVPageView::endPageLayout()
{
    // Layouts may nest: with two open, the first end leaves the count at 1 and returns, and the
    // second does the work. The count must be 0 before layoutPages, or updateShownPages would
    // return at once.
    if (m_layoutNesting > 0)
        --m_layoutNesting;
    if (m_layoutNesting > 0)
        return;
    layoutPages();
    endProgressDisplay();
}

void QVPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_backgroundColor);
    // The page shadow: black at 30% opacity, one point down, softened over two points.
    for (QVPage* page : m_pages) {
        const QRect frame = page->geometry();
        // The same 3 pixels as in addPage, so a page whose shadow alone is exposed is not passed
        // over.
        if (!frame.adjusted(-3, -3, 3, 3).intersects(event->rect()))
            continue;
        // The wider rectangle has alpha 20 and the narrower one over it 40, so the shadow darkens
        // towards the page. The page itself is a child widget and is drawn on top.
        for (int blur = 2; blur >= 1; --blur)
            painter.fillRect(frame.translated(0, 1).adjusted(-blur, -blur, blur, blur), QColor(0, 0, 0, 40 / blur));
    }
    // Run from the event loop, since it may change widgets, which must not happen during painting.
    // The exchange empties the member first, so it runs once, and the timer drops it if the view
    // is gone by then.
    if (m_afterNextPaint)
        QTimer::singleShot(0, this, std::exchange(m_afterNextPaint, {}));
}
