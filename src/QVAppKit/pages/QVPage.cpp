/*
 * Shows one page of a document: the page paints its colour, header, footer and guides itself, and
 * a child text view shows the body. layoutPage measures the header and footer, fits the body
 * between them and stores the three rectangles that painting uses. Header and footer texts come
 * from the master page, and their page number fields are filled in on a copy each time they are
 * measured or drawn. Both jobs borrow one layout manager shared by the pages, which must be given
 * back without text. The body view is made late, once the page is visible and its container has a
 * layout manager.
 */
#include "QVAppKit/pages/QVPage.h"

#include "QVAppKit/pages/QVTextViewFactory.h"
#include "QVAppKit/rollover/QXRolloverTextView.h"

#include "QVWP/layout/QVLayoutManager.h"
#include "QVWP/textobjects/QVPageNumberField.h"

#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// Height that layoutPage gives a header or footer without text, so that it still has a place on
// the page.
constexpr double EmptyHeaderFooterHeight = 14;
// High enough that the container never limits the text while its height is measured.
constexpr double MeasuringHeight = 3.4028234663852886e38;

// One maker for the whole program, returned by reference so that setTextContainerClass can replace
// it. A new maker affects the containers made after that, not those of existing pages.
QVPage::TextContainerMaker& containerMaker()
{
    static QVPage::TextContainerMaker maker = [](QSizeF size) { return qv::TextContainer::create(size); };
    return maker;
}

// Outward to whole points; an empty or negative rectangle becomes the zero rectangle.
QRectF integral(const QRectF& rect)
{
    // Header and footer code relies on this zero rectangle: isNull is true for it, and that is how
    // they are left out of layout and drawing.
    if (rect.width() <= 0 || rect.height() <= 0)
        return {};
    // The right and bottom edges are rounded, not the size: left 10.4 and width 20.3 end at 30.7,
    // which gives left 10 and width 21.
    const double left = std::floor(rect.left()), top = std::floor(rect.top());
    return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}

bool hasText(const QVMasterPage::Text& text) { return text && text->length() > 0; }

} // namespace

QVPage::QVPage(QVMasterPage& masterPage, quint64 pageNumber, QWidget* parent)
    : QWidget(parent)
    , m_masterPage(masterPage)
    , m_pageNumber(pageNumber)
    , m_bodyTextContainer(bodyTextContainerForMasterPage(masterPage))
{
    // Without a page layout the page is 612 by 792 points.
    const QSizeF size = masterPage.pageLayout() ? masterPage.pageLayout()->pageSize() : QSizeF(612, 792);
    setFixedSize(size.toSize());
    // bodyRectForHeaderRect widens the body by this padding on both sides, so with 0 the body
    // starts exactly at the margin.
    m_bodyTextContainer->setLineFragmentPadding(0);
    // Qt need not clear the widget first, because drawPage begins by filling the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QVPage::~QVPage() = default;

void QVPage::setTextContainerClass(TextContainerMaker maker) { containerMaker() = std::move(maker); }

QSizeF QVPage::bodyTextContainerSizeForMasterPage(const QVMasterPage& masterPage)
{
    const QVPageLayout* layout = masterPage.pageLayout().get();
    if (!layout)
        return {};
    return { layout->pageWidth() - layout->rightMargin() - layout->leftMargin(),
        layout->pageHeight() - layout->contentBottomMargin() - layout->contentTopMargin() };
}

qv::Ref<qv::TextContainer> QVPage::bodyTextContainerForMasterPage(const QVMasterPage& masterPage)
{
    return containerMaker()(bodyTextContainerSizeForMasterPage(masterPage));
}

// One layout manager with a single container, made on first use and kept. heightForTextStorage and
// drawHeaderFooter each set the container's size, attach their text and detach it before they
// return, so neither may run inside the other.
QVLayoutManager& QVPage::sharedLayoutManager()
{
    static const qv::Ref<QVLayoutManager> shared = [] {
        auto layoutManager = QVLayoutManager::create();
        auto container = qv::TextContainer::create(QSizeF(1.0e6, 1.0e6));
        container->setLineFragmentPadding(0);
        layoutManager->addTextContainer(container);
        return layoutManager;
    }();
    return *shared;
}

qv::ValueDictionary QVPage::defaultHeaderFooterAttributes()
{
    return { { qv::FontAttributeName, qv::Font::userFontOfSize(12) }, { qv::ParagraphStyleAttributeName, qv::ParagraphStyle::defaultParagraphStyle() } };
}

// Repaints with the new number but does not lay out: the rectangles stay those of the last
// layoutPage.
void QVPage::setPageNumber(quint64 pageNumber)
{
    if (m_pageNumber == pageNumber)
        return;
    m_pageNumber = pageNumber;
    if (auto* rollover = dynamic_cast<QXRolloverTextView*>(m_bodyView))
        rollover->setPageNumber(qint64(pageNumber));
    update();
}

// The result counts from zero like m_pageNumber, moved on by the layout's first page number, where
// 0 counts as 1. Page 0 gives 0 when the first number is 1, and 4 when it is 5.
qint64 QVPage::adjustedPageNumber() const
{
    const quint64 first = m_masterPage->pageLayout() ? m_masterPage->pageLayout()->firstPageNumber() : 0;
    return qint64(m_pageNumber) + qint64(std::max<quint64>(first, 1)) - 1;
}

// The first-page text wins over the left-page text, and that over the common one. setHeader
// chooses in the same order, so an edit reaches the text that this page shows.
QVMasterPage::Text QVPage::header() const
{
    if (m_pageNumber == 0 && m_masterPage->differentFirstHeader())
        return m_masterPage->firstHeader();
    if (isLeftPage() && m_masterPage->differentHeaders())
        return m_masterPage->leftHeader();
    return m_masterPage->header();
}

void QVPage::setHeader(QVMasterPage::Text text)
{
    if (m_pageNumber == 0 && m_masterPage->differentFirstHeader())
        m_masterPage->setFirstHeader(std::move(text));
    else if (isLeftPage() && m_masterPage->differentHeaders())
        m_masterPage->setLeftHeader(std::move(text));
    else
        m_masterPage->setHeader(std::move(text));
}

// Chosen as in header, but by the footer's own flags, so a page may use a special header with the
// common footer.
QVMasterPage::Text QVPage::footer() const
{
    if (m_pageNumber == 0 && m_masterPage->differentFirstFooter())
        return m_masterPage->firstFooter();
    if (isLeftPage() && m_masterPage->differentFooters())
        return m_masterPage->leftFooter();
    return m_masterPage->footer();
}

void QVPage::setFooter(QVMasterPage::Text text)
{
    if (m_pageNumber == 0 && m_masterPage->differentFirstFooter())
        m_masterPage->setFirstFooter(std::move(text));
    else if (isLeftPage() && m_masterPage->differentFooters())
        m_masterPage->setLeftFooter(std::move(text));
    else
        m_masterPage->setFooter(std::move(text));
}

double QVPage::leftMargin() const
{
    return m_masterPage->pageLayout() ? m_masterPage->pageLayout()->leftMarginForPageIndex(m_pageNumber) : 0;
}

double QVPage::rightMargin() const
{
    return m_masterPage->pageLayout() ? m_masterPage->pageLayout()->rightMarginForPageIndex(m_pageNumber) : 0;
}

// The page without its margins, widened by the default line fragment padding on both sides.
// Headers and footers are not taken into account.
QSizeF QVPage::documentSize() const
{
    const QVPageLayout* layout = m_masterPage->pageLayout().get();
    if (!layout)
        return {};
    return { layout->pageWidth() - (leftMargin() + rightMargin()) + 2 * qv::TextContainer::DefaultLineFragmentPadding,
        layout->pageHeight() - (layout->topMargin() + layout->bottomMargin()) };
}

QRectF QVPage::documentRect() const { return m_bodyView ? QRectF(m_bodyView->geometry()) : QRectF(); }

void QVPage::setShowPageGuides(bool show)
{
    if (show == m_showPageGuides)
        return;
    m_showPageGuides = show;
    update();
}

void QVPage::setShowsInvisibles(bool shows)
{
    if (shows == m_showsInvisibles)
        return;
    m_showsInvisibles = shows;
    update();
}

// The body view paints its own background, so it needs the colour in its palette too. The colour
// is also kept for a view made later, since ensureBodyView calls this again.
void QVPage::setPageColor(const QColor& color)
{
    m_pageColor = color;
    if (m_bodyView) {
        QPalette palette = m_bodyView->palette();
        palette.setColor(QPalette::Base, color);
        m_bodyView->setPalette(palette);
    }
    update();
}

// Works on a copy, so the master page keeps its fields and each page can show its own number.
// Fields are found by their span attribute, run by run.
qv::Ref<qv::TextStorage> QVPage::updatePageNumber(const qv::AttributedString& text) const
{
    auto copy = qv::TextStorage::create();
    copy->setAttributedString(text);
    qint64 index = 0;
    while (index < copy->length()) {
        qv::Range range;
        qv::Value value = copy->attribute(QVTextSpanAttributeName, index, &range);
        auto* field = value.object<QVPageNumberField>();
        if (!field) {
            // An empty range must not stop the loop, so the index moves on by at least one.
            index = range.end() > index ? range.end() : index + 1;
            continue;
        }
        const QString number = field->stringValueForPageNumber(adjustedPageNumber());
        // Read before the replacement, while the field's run is still there, so that the number
        // looks like the field.
        const qv::ValueDictionary attributes = copy->attributesAtIndex(range.location);
        copy->replaceCharactersInRange(range, number, attributes);
        // The number carries the field's attributes, the span among them, so the index has to pass
        // all of it or the same field would be found again. A field at 5 replaced by "12"
        // continues at 7.
        index = range.location + std::max<qint64>(number.size(), 1);
    }
    return copy;
}

// Lays the text out in the shared container at the given width and returns the height it uses,
// rounded up to a whole point.
double QVPage::heightForTextStorage(qv::TextStorage& text, double width)
{
    QVLayoutManager& layoutManager = sharedLayoutManager();
    qv::TextContainer& container = *layoutManager.textContainers().first();
    container.setContainerSize(QSizeF(width, MeasuringHeight));
    text.addLayoutManager(qv::Ref<qv::AbstractLayoutManager>(layoutManager));
    layoutManager.ensureLayoutForTextContainer(container);
    const double height = std::ceil(layoutManager.usedRectForTextContainer(container).height());
    // The text must be detached, or the next one measured or drawn would share the layout manager
    // with it.
    text.removeLayoutManager(layoutManager);
    return height;
}

void QVPage::drawHeaderFooter(QPainter& painter, qv::TextStorage& text, const QRectF& rect, bool showsInvisibles)
{
    QVLayoutManager& layoutManager = sharedLayoutManager();
    qv::TextContainer& container = *layoutManager.textContainers().first();
    // Set on each call, because the layout manager is shared and may still hold another page's
    // choice.
    layoutManager.setShowsInvisibles(showsInvisibles);
    // The container is as large as the rectangle, so a text taller than its trimmed header or
    // footer is drawn only as far as it fits.
    container.setContainerSize(rect.size());
    text.addLayoutManager(qv::Ref<qv::AbstractLayoutManager>(layoutManager));
    const qv::Range glyphs = layoutManager.glyphRangeForTextContainer(container);
    if (glyphs.location != qv::NotFound && glyphs.length > 0) {
        layoutManager.drawBackgroundForGlyphRange(glyphs, rect.topLeft(), painter);
        layoutManager.drawGlyphsForGlyphRange(glyphs, rect.topLeft(), painter);
    }
    text.removeLayoutManager(layoutManager);
}

// Keeps the position and width of the rectangle and replaces its height with that of the text. The
// fields are filled in first, because the length of a number can change where lines break. With
// `minimum`, a text without height gets EmptyHeaderFooterHeight.
QRectF QVPage::measuredRect(const QVMasterPage::Text& text, QRectF rect, bool minimum) const
{
    double height = 0;
    if (hasText(text)) {
        auto filled = updatePageNumber(*text);
        height = heightForTextStorage(*filled, rect.width());
    }
    if (minimum && height <= 0)
        height = EmptyHeaderFooterHeight;
    rect.setHeight(height);
    return rect;
}

// Returns the body's place between header and footer, and trims those two in place if they are too
// tall, so callers must store them after this call. Zero rectangles are ignored. Needs a page
// layout.
QRectF QVPage::bodyRectForHeaderRect(QRectF& headerRect, QRectF& footerRect) const
{
    const QVPageLayout& layout = *m_masterPage->pageLayout();
    const double pageHeight = layout.pageHeight();
    double top = layout.contentTopMargin();
    double bottom = pageHeight - layout.contentBottomMargin();
    if (m_masterPage->hasHeaders() && !headerRect.isNull()) {
        // A header may reach 45% of the page height. On a page 792 high that is 356.4: a header
        // from 36 to 400 is cut to a height of 321 and ends at 357.
        if (headerRect.bottom() > 0.45 * pageHeight)
            headerRect.setHeight(std::ceil(0.45 * pageHeight - headerRect.top()));
        // The body moves down only when the header reaches past the content margin: with a margin
        // of 72, a header ending at 50 leaves the body at 72, one ending at 90 moves it to 91.
        top = std::max(headerRect.bottom() + 1, layout.contentTopMargin());
    }
    if (m_masterPage->hasFooters() && !footerRect.isNull()) {
        // The footer gives way from its top, and its bottom edge stays. On a page 792 high the
        // limit is 435.6, which rounds outward to 435. Together with the header's limit this
        // leaves the body about a tenth of the page.
        if (footerRect.top() < 0.55 * pageHeight)
            footerRect = integral(QRectF(footerRect.left(), 0.55 * pageHeight, footerRect.width(), footerRect.bottom() - 0.55 * pageHeight));
        bottom = std::min(bottom, footerRect.top() - 1);
    }
    const double padding = m_bodyTextContainer->lineFragmentPadding();
    const double left = leftMargin(), right = rightMargin();
    return integral(QRectF(left - padding, top, layout.pageWidth() - right - left + 2 * padding, bottom - top));
}

// Places header, footer and body for the current page number, texts and layout. m_inLayout is
// above zero while this runs, so each way out has to lower it again.
void QVPage::layoutPage()
{
    ++m_inLayout;
    const QVPageLayout* layout = m_masterPage->pageLayout().get();
    if (!layout) {
        --m_inLayout;
        return;
    }
    const double width = layout->pageWidth(), height = layout->pageHeight();
    const double maxSpacing = layout->maxHeaderSpacing();
    const double left = leftMargin(), right = rightMargin();
    QRectF headerRect, footerRect;
    if (const auto& style = layout->headerStyle()) {
        const double x = left + style->leftMargin();
        // x already contains the left margin, so the width only takes off the right side: with a
        // page 612 wide, margins of 72 and no style margins, x is 72 and the width 468.
        QRectF rect(x, std::min(layout->headerSpacing(), maxSpacing), width - right - style->rightMargin() - x, 0);
        headerRect = integral(measuredRect(header(), rect, true));
    }
    if (const auto& style = layout->footerStyle()) {
        const double x = left + style->leftMargin();
        // Measured at top 0 first, because the top depends on the height. With a page 792 high, a
        // spacing of 36 and a height of 14, the footer then moves to 742.
        QRectF rect = measuredRect(footer(), QRectF(x, 0, width - right - style->rightMargin() - x, 0), true);
        rect.moveTop(height - std::min(layout->footerSpacing(), maxSpacing) - rect.height());
        footerRect = integral(rect);
    }
    // Has to come before ensureBodyView, which gives a new view this rectangle.
    m_bodyRect = bodyRectForHeaderRect(headerRect, footerRect);
    if (!m_bodyView && isVisible())
        ensureBodyView();
    if (m_bodyView && QRectF(m_bodyView->geometry()) != m_bodyRect)
        m_bodyView->setGeometry(m_bodyRect.toRect());
    // Stored only now, since bodyRectForHeaderRect may have trimmed both.
    m_headerRect = headerRect;
    m_footerRect = footerRect;
    --m_inLayout;
    update();
}

// Makes the body view on the first call that finds a layout manager on the container. Before that
// it returns null, and a later call tries again.
qv::TextView* QVPage::ensureBodyView()
{
    qv::LayoutManager* layoutManager = m_bodyTextContainer->layoutManager();
    if (m_bodyView || !layoutManager)
        return m_bodyView;
    // A new view takes the layout manager's display handler for itself: the owner's is put back.
    std::function<void(qv::Range)> displayHandler = layoutManager->displayInvalidationHandler();
    // Made over a stand-in container first: a new view gives its container the view's width, which
    // would drop the layout from this page on.
    auto standIn = qv::TextContainer::create(m_bodyTextContainer->containerSize());
    m_bodyView = QVMakeTextView(*standIn, this);
    // Switched off before the real container comes in, so that the view does not change its size.
    m_bodyView->setContainerTracksView(false);
    m_bodyView->replaceTextContainer(*m_bodyTextContainer);
    // The delegate may have been set before there was a view.
    m_bodyView->setDelegate(m_bodyViewDelegate);
    if (auto* rollover = dynamic_cast<QXRolloverTextView*>(m_bodyView))
        rollover->setPageNumber(qint64(m_pageNumber));
    // Without an inset the text starts at the corner of m_bodyRect, the point from which drawPage
    // draws it.
    m_bodyView->setTextContainerInset(QSizeF(0, 0));
    m_bodyView->setFrameShape(QFrame::NoFrame);
    m_bodyView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyView->setGeometry(m_bodyRect.toRect());
    if (displayHandler)
        layoutManager->setDisplayInvalidationHandler(std::move(displayHandler));
    setPageColor(m_pageColor);
    // Qt keeps a child hidden if it is made after its parent was shown, until show is called.
    if (isVisible())
        m_bodyView->show();
    return m_bodyView;
}

// A page that has never been shown has no text view; this is where it gets one.
void QVPage::showEvent(QShowEvent*) { ensureBodyView(); }

void QVPage::setBodyViewDelegate(qv::TextViewDelegate* delegate)
{
    m_bodyViewDelegate = delegate;
    if (m_bodyView)
        m_bodyView->setDelegate(delegate);
}

// `key` names the master page text that changed. The page acts only if it shows that text: page 0
// with its own first header ignores "header" and follows "firstHeader".
void QVPage::didUpdateHeaderFooter(const QString& key)
{
    const bool first = m_pageNumber == 0, left = isLeftPage();
    const bool showsFirstHeader = first && m_masterPage->differentFirstHeader();
    const bool showsLeftHeader = !showsFirstHeader && left && m_masterPage->differentHeaders();
    const bool showsFirstFooter = first && m_masterPage->differentFirstFooter();
    const bool showsLeftFooter = !showsFirstFooter && left && m_masterPage->differentFooters();
    const bool headerAffected = (key == QLatin1String("header") && !showsFirstHeader && !showsLeftHeader)
        || (key == QLatin1String("firstHeader") && showsFirstHeader) || (key == QLatin1String("leftHeader") && showsLeftHeader);
    const bool footerAffected = !headerAffected
        && ((key == QLatin1String("footer") && !showsFirstFooter && !showsLeftFooter)
            || (key == QLatin1String("firstFooter") && showsFirstFooter) || (key == QLatin1String("leftFooter") && showsLeftFooter));
    if (!headerAffected && !footerAffected)
        return;
    QRectF headerRect = m_headerRect, footerRect = m_footerRect;
    // No minimum height here, unlike in layoutPage: an emptied header becomes the zero rectangle
    // and the body takes its space.
    if (headerAffected)
        headerRect = integral(measuredRect(header(), m_headerRect, false));
    if (footerAffected) {
        footerRect = measuredRect(footer(), m_footerRect, false);
        footerRect.moveTop(m_masterPage->pageLayout()->pageHeight() - m_masterPage->pageLayout()->bottomMargin() - footerRect.height());
        footerRect = integral(footerRect);
    }
    const QRectF body = bodyRectForHeaderRect(headerRect, footerRect);
    if (m_bodyView && body != QRectF(m_bodyView->geometry())) {
        m_bodyRect = body;
        m_bodyView->setGeometry(body.toRect());
    }
    m_headerRect = headerRect;
    m_footerRect = footerRect;
    update();
}

// The filled copy is a temporary that lives until drawHeaderFooter returns, by which time it is
// detached from the shared layout manager.
void QVPage::drawHeaderAndFooter(QPainter& painter)
{
    if (m_masterPage->hasHeaders() && !m_headerRect.isNull() && hasText(header()))
        drawHeaderFooter(painter, *updatePageNumber(*header()), m_headerRect, m_showsInvisibles);
    if (m_masterPage->hasFooters() && !m_footerRect.isNull() && hasText(footer()))
        drawHeaderFooter(painter, *updatePageNumber(*footer()), m_footerRect, m_showsInvisibles);
}

// Paints from back to front: colour, header and footer, guides, body. With `drawBody` the body
// comes straight from its layout manager, so no body view is needed.
void QVPage::drawPage(QPainter& painter, bool drawBody)
{
    painter.fillRect(rect(), m_pageColor);
    drawHeaderAndFooter(painter);
    if (m_showPageGuides) {
        painter.setPen(QColor::fromRgbF(0.9, 0.9, 0.9));
        if (m_masterPage->hasHeaders() && !m_headerRect.isNull())
            painter.drawRect(m_headerRect.adjusted(-1, -1, 1, 1));
        if (m_masterPage->hasFooters() && !m_footerRect.isNull())
            painter.drawRect(m_footerRect.adjusted(-1, -1, 1, 1));
        // Guides are drawn one point outside their rectangles, clear of the text.
        painter.drawRect(m_bodyRect.adjusted(-1, -1, 1, 1));
    }
    if (!drawBody)
        return;
    qv::LayoutManager* layoutManager = m_bodyTextContainer->layoutManager();
    if (!layoutManager)
        return;
    const qv::Range glyphs = layoutManager->glyphRangeForTextContainer(*m_bodyTextContainer, true);
    if (glyphs.location == qv::NotFound || glyphs.length == 0)
        return;
    layoutManager->drawBackgroundForGlyphRange(glyphs, m_bodyRect.topLeft(), painter);
    layoutManager->drawGlyphsForGlyphRange(glyphs, m_bodyRect.topLeft(), painter);
}

void QVPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawPage(painter, false); // the body view draws the body
}
