/*
 * Shows one page as a widget: it paints the background, header and footer itself and leaves the
 * body to a child text view. layoutPage measures header and footer with their page numbers filled
 * in and gives the body the space between them; the three rectangles stay in unscaled page points,
 * and scaledRect turns them into widget pixels. For editing in place the page borrows a text view
 * from its page view, writes each edit to the master page and has the rectangles measured again.
 * Headers and footers are measured and drawn through one shared layout manager, which holds a text
 * just for one call.
 */
#include "QVAppKit/editors/pages/QVPage.h"

#include "QVAppKit/editors/pages/QVTextViewFactory.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"

#include "QVWP/layout/QVLayoutManager.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/textobjects/QVPageNumberField.h"

#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// Height layoutPage gives a header or footer without text, so that there is still an area for a
// mouse press to land in.
constexpr double EmptyHeaderFooterHeight = 14;
// Practically no limit, so that a long text is measured to its last line.
constexpr double MeasuringHeight = 3.4028234663852886e38;

QVPage::TextContainerMaker& containerMaker()
{
    static QVPage::TextContainerMaker maker = [](QSizeF size) { return qv::TextContainer::create(size); };
    return maker;
}

// Outward to whole points; an empty or negative rectangle becomes the zero rectangle.
QRectF integral(const QRectF& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return {};
    // Each edge is rounded on its own: a left of 10.9 and a width of 5.2 end at 16.1 and become 10
    // to 17, where rounding the width alone would give 6 and cut off the end.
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
    const QSizeF size = masterPage.pageLayout() ? masterPage.pageLayout()->pageSize() : QSizeF(612, 792);
    setFixedSize(size.toSize());
    // Text starts right at the container's edge; bodyRectForHeaderRect reads this padding back
    // when it places the body.
    m_bodyTextContainer->setLineFragmentPadding(0);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // the I-beam over the header and footer
}

QVPage::~QVPage()
{
    // The shared editor belongs to the page view: it must not go with this page, unless the page view
    // is going as well (it is then no longer a page view).
    disconnect(m_focusObservation);
    if (m_editor && dynamic_cast<QVPageView*>(parentWidget()))
        endHeaderFooterEditing(*m_editor);
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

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

// One layout manager with a single container serves the measuring and drawing of headers and
// footers. Its users set the container size they need and must take their text storage off again,
// or the next user would find a foreign text attached.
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

void QVPage::setPageNumber(quint64 pageNumber)
{
    if (m_pageNumber == pageNumber)
        return;
    m_pageNumber = pageNumber;
    if (auto* rollover = dynamic_cast<QXRolloverTextView*>(m_bodyView))
        rollover->setPageNumber(qint64(pageNumber));
    update();
}

// Both the stored and the returned number count from zero. With a first page number of 5, page
// index 2 gives 2 + 5 - 1 = 6; a first number of 0 or a missing layout counts as 1, so index 2
// stays 2.
qint64 QVPage::adjustedPageNumber() const
{
    const quint64 first = m_masterPage->pageLayout() ? m_masterPage->pageLayout()->firstPageNumber() : 0;
    return qint64(m_pageNumber) + qint64(std::max<quint64>(first, 1)) - 1;
}

// The first-page variant wins over the left-page one, and the common header is what remains.
// setHeader, shownHeaderFooterKey and didUpdateHeaderFooter choose in the same order and must
// change together with this, or an edit would land in a variant the page does not show.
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

QSizeF QVPage::documentSize() const
{
    const QVPageLayout* layout = m_masterPage->pageLayout().get();
    if (!layout)
        return {};
    return { layout->pageWidth() - (leftMargin() + rightMargin()) + 2 * qv::TextContainer::DefaultLineFragmentPadding,
        layout->pageHeight() - (layout->topMargin() + layout->bottomMargin()) };
}

QRectF QVPage::documentRect() const { return m_bodyView ? m_bodyRect : QRectF(); }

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

// An unchanged colour is not skipped: ensureBodyView passes m_pageColor in again to colour the
// view it has just made.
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

// Works on a copy, so the master page keeps its fields. A field and its number may differ in
// length, so the walk goes on from the end of the inserted number: after a field at 5 is replaced
// by "12", it continues at 7.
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
            index = range.end() > index ? range.end() : index + 1;
            continue;
        }
        const QString number = field->stringValueForPageNumber(adjustedPageNumber());
        // Read before the field's characters go. They include the span attribute, so the number
        // remains marked as a field and can be replaced again later; this is also why the index
        // must pass it, as the same field would otherwise be found again without end.
        const qv::ValueDictionary attributes = copy->attributesAtIndex(range.location);
        copy->replaceCharactersInRange(range, number, attributes);
        index = range.location + std::max<qint64>(number.size(), 1);
    }
    return copy;
}

// The text is attached to the shared layout manager for this call alone. Layout is completed
// before the used rectangle is read, and the height is rounded up so that the last line is not
// cut.
double QVPage::heightForTextStorage(qv::TextStorage& text, double width)
{
    QVLayoutManager& layoutManager = sharedLayoutManager();
    qv::TextContainer& container = *layoutManager.textContainers().first();
    container.setContainerSize(QSizeF(width, MeasuringHeight));
    text.addLayoutManager(qv::Ref<qv::AbstractLayoutManager>(layoutManager));
    layoutManager.ensureLayoutForTextContainer(container);
    const double height = std::ceil(layoutManager.usedRectForTextContainer(container).height());
    text.removeLayoutManager(layoutManager);
    return height;
}

void QVPage::drawHeaderFooter(QPainter& painter, qv::TextStorage& text, const QRectF& rect, bool showsInvisibles)
{
    QVLayoutManager& layoutManager = sharedLayoutManager();
    qv::TextContainer& container = *layoutManager.textContainers().first();
    // Set on each call because the layout manager is shared with pages that may show invisibles
    // differently.
    layoutManager.setShowsInvisibles(showsInvisibles);
    // The container has the size of the rectangle, so the glyph range holds the lines that fit and
    // longer text is not drawn over the body.
    container.setContainerSize(rect.size());
    text.addLayoutManager(qv::Ref<qv::AbstractLayoutManager>(layoutManager));
    const qv::Range glyphs = layoutManager.glyphRangeForTextContainer(container);
    if (glyphs.location != qv::NotFound && glyphs.length > 0) {
        layoutManager.drawBackgroundForGlyphRange(glyphs, rect.topLeft(), painter);
        layoutManager.drawGlyphsForGlyphRange(glyphs, rect.topLeft(), painter);
    }
    text.removeLayoutManager(layoutManager);
}

// Changes the height alone. layoutPage asks for the minimum, so an empty header keeps 14 points;
// didUpdateHeaderFooter does not, so a header whose text is deleted shrinks to nothing and leaves
// its space to the body.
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

// Needs a page layout, and may shorten both rectangles passed in. A header may reach down to 45
// percent of the page height and a footer up to 55 percent, so a strip of body is left: on a page
// 792 high, a long header from 36 is cut to ceil(356.4 - 36) = 321 and ends at 357, and a long
// footer starts at floor(435.6) = 435. If the content margins are smaller, the body then runs from
// 358 to 434.
QRectF QVPage::bodyRectForHeaderRect(QRectF& headerRect, QRectF& footerRect) const
{
    const QVPageLayout& layout = *m_masterPage->pageLayout();
    const double pageHeight = layout.pageHeight();
    double top = layout.contentTopMargin();
    double bottom = pageHeight - layout.contentBottomMargin();
    if (m_masterPage->hasHeaders() && !headerRect.isNull()) {
        if (headerRect.bottom() > 0.45 * pageHeight)
            headerRect.setHeight(std::ceil(0.45 * pageHeight - headerRect.top()));
        top = std::max(headerRect.bottom() + 1, layout.contentTopMargin());
    }
    if (m_masterPage->hasFooters() && !footerRect.isNull()) {
        if (footerRect.top() < 0.55 * pageHeight)
            footerRect = integral(QRectF(footerRect.left(), 0.55 * pageHeight, footerRect.width(), footerRect.bottom() - 0.55 * pageHeight));
        bottom = std::min(bottom, footerRect.top() - 1);
    }
    const double padding = m_bodyTextContainer->lineFragmentPadding();
    const double left = leftMargin(), right = rightMargin();
    // Widened by the padding on both sides, so that the text itself starts and ends at the
    // margins.
    return integral(QRectF(left - padding, top, layout.pageWidth() - right - left + 2 * padding, bottom - top));
}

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
        QRectF rect(x, std::min(layout->headerSpacing(), maxSpacing), width - right - style->rightMargin() - x, 0);
        headerRect = integral(measuredRect(header(), rect, true));
    }
    if (const auto& style = layout->footerStyle()) {
        const double x = left + style->leftMargin();
        // Measured at top 0 first, because the place of a footer depends on its height: on a page
        // 792 high with a spacing of 36, a footer of 20 moves to 736.
        QRectF rect = measuredRect(footer(), QRectF(x, 0, width - right - style->rightMargin() - x, 0), true);
        rect.moveTop(height - std::min(layout->footerSpacing(), maxSpacing) - rect.height());
        footerRect = integral(rect);
    }
    // Comes before the two rectangles are stored, since it may shorten them.
    m_bodyRect = bodyRectForHeaderRect(headerRect, footerRect);
    if (!m_bodyView && isVisible())
        ensureBodyView();
    placeBodyView();
    m_headerRect = headerRect;
    m_footerRect = footerRect;
    if (m_editor)
        updateHeaderFooterFrame(*m_editor);
    --m_inLayout;
    update();
}

qv::TextView* QVPage::ensureBodyView()
{
    // Without a layout manager on the container there is nothing to show yet: the result is null
    // and a later call tries again.
    qv::LayoutManager* layoutManager = m_bodyTextContainer->layoutManager();
    if (m_bodyView || !layoutManager)
        return m_bodyView;
    // A new view takes the layout manager's display handler for itself: the owner's is put back.
    std::function<void(qv::Range)> displayHandler = layoutManager->displayInvalidationHandler();
    // Made over a stand-in container first: a new view gives its container the view's width, which
    // would drop the layout from this page on.
    auto standIn = qv::TextContainer::create(m_bodyTextContainer->containerSize());
    m_bodyView = QVMakeTextView(*standIn, this);
    // Turned off before the page's own container goes in, so that the view does not give it its
    // width.
    m_bodyView->setContainerTracksView(false);
    m_bodyView->replaceTextContainer(*m_bodyTextContainer);
    m_bodyView->setDelegate(m_bodyViewDelegate);
    if (auto* rollover = dynamic_cast<QXRolloverTextView*>(m_bodyView))
        rollover->setPageNumber(qint64(m_pageNumber));
    m_bodyView->setTextContainerInset(QSizeF(0, 0));
    m_bodyView->setFrameShape(QFrame::NoFrame);
    m_bodyView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyView->setScale(m_scale);
    m_bodyView->setGeometry(scaledRect(m_bodyRect));
    if (displayHandler)
        layoutManager->setDisplayInvalidationHandler(std::move(displayHandler));
    setPageColor(m_pageColor);
    if (isVisible())
        m_bodyView->show();
    return m_bodyView;
}

void QVPage::showEvent(QShowEvent*) { ensureBodyView(); }

void QVPage::setBodyViewDelegate(qv::TextViewDelegate* delegate)
{
    m_bodyViewDelegate = delegate;
    if (m_bodyView)
        m_bodyView->setDelegate(delegate);
}

// The key names the variant that changed, and a page reacts only if it shows that one: page 0 with
// a first-page header of its own ignores "header" and takes "firstHeader". One key touches the
// header or the footer, not both.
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
    if (headerAffected)
        headerRect = integral(measuredRect(header(), m_headerRect, false));
    if (footerAffected) {
        footerRect = measuredRect(footer(), m_footerRect, false);
        footerRect.moveTop(m_masterPage->pageLayout()->pageHeight() - m_masterPage->pageLayout()->bottomMargin() - footerRect.height());
        footerRect = integral(footerRect);
    }
    const QRectF body = bodyRectForHeaderRect(headerRect, footerRect);
    if (m_bodyView && body != m_bodyRect) {
        m_bodyRect = body;
        placeBodyView();
    }
    m_headerRect = headerRect;
    m_footerRect = footerRect;
    if (m_editor)
        updateHeaderFooterFrame(*m_editor);
    update();
}

void QVPage::drawHeaderAndFooter(QPainter& painter)
{
    if (m_masterPage->hasHeaders() && !m_headerRect.isNull() && hasText(header()))
        drawHeaderFooter(painter, *updatePageNumber(*header()), m_headerRect, m_showsInvisibles);
    if (m_masterPage->hasFooters() && !m_footerRect.isNull() && hasText(footer()))
        drawHeaderFooter(painter, *updatePageNumber(*footer()), m_footerRect, m_showsInvisibles);
}

void QVPage::drawPageForPrinting(QPainter& painter)
{
    drawPage(painter, true, true);
}

void QVPage::drawPage(QPainter& painter, bool drawBody)
{
    drawPage(painter, drawBody, false);
}

// Works in page points. Printing gets white paper and no guides whatever the page colour and
// settings; on screen, page guides take the place of the frame around a header or footer being
// edited.
void QVPage::drawPage(QPainter& painter, bool drawBody, bool printing)
{
    const QSizeF size = m_masterPage->pageLayout() ? m_masterPage->pageLayout()->pageSize() : QSizeF(612, 792);
    painter.fillRect(QRectF(QPointF(0, 0), size), printing ? QColor(Qt::white) : m_pageColor);
    drawHeaderAndFooter(painter);
    painter.setPen(QColor::fromRgbF(0.9, 0.9, 0.9));
    if (printing) {
        // Guides and editing frames are for the screen.
    } else if (m_showPageGuides) {
        if (m_masterPage->hasHeaders() && !m_headerRect.isNull())
            painter.drawRect(m_headerRect.adjusted(-1, -1, 1, 1));
        if (m_masterPage->hasFooters() && !m_footerRect.isNull())
            painter.drawRect(m_footerRect.adjusted(-1, -1, 1, 1));
        painter.drawRect(m_bodyRect.adjusted(-1, -1, 1, 1));
    } else if (m_isEditingHeader && m_masterPage->hasHeaders()) {
        painter.drawRect(m_headerRect.adjusted(-1, -1, 1, 1));
    } else if (m_isEditingFooter && m_masterPage->hasFooters()) {
        painter.drawRect(m_footerRect.adjusted(-1, -1, 1, 1));
    }
    if (!drawBody)
        return;
    // The body is drawn straight from the layout manager, so no body view is needed; a container
    // without a layout manager leaves the body blank.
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
    // The painter takes over the zoom, so drawPage goes on in page points at any scale.
    painter.scale(m_scale, m_scale);
    drawPage(painter, false); // the body view draws the body
}

// Zoom ----------------------------------------------------------------------------------------------------

QRect QVPage::scaledRect(const QRectF& rect) const
{
    // The edges are rounded rather than the width, so that neighbours still meet. At scale 1.5 a
    // rectangle from 10.3 to 15.3 becomes 15 to 23, and one starting at 15.3 starts at 23 too.
    const double left = std::round(rect.left() * m_scale), top = std::round(rect.top() * m_scale);
    return QRect(int(left), int(top), int(std::round(rect.right() * m_scale) - left), int(std::round(rect.bottom() * m_scale) - top));
}

// A scale of zero or less is ignored. The stored rectangles are in page points and stay as they
// are; the widget size is rounded up so that it covers the page, such as 612 by 792 at 1.1 giving
// 674 by 872.
void QVPage::setScale(double scale)
{
    if (scale <= 0 || scale == m_scale)
        return;
    m_scale = scale;
    const QSizeF size = m_masterPage->pageLayout() ? m_masterPage->pageLayout()->pageSize() : QSizeF(612, 792);
    setFixedSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    if (m_bodyView)
        m_bodyView->setScale(scale);
    placeBodyView();
    if (m_editor) {
        m_editor->setScale(scale);
        updateHeaderFooterFrame(*m_editor);
    }
    update();
}

void QVPage::placeBodyView()
{
    if (m_bodyView && m_bodyView->geometry() != scaledRect(m_bodyRect))
        m_bodyView->setGeometry(scaledRect(m_bodyRect));
}

// In-place editing of headers and footers ---------------------------------------------------------------

QXRolloverTextView* QVPage::sharedEditor() const
{
    // Null when the page is not a direct child of a page view; a press on the header then starts
    // no editing.
    auto* pageView = dynamic_cast<QVPageView*>(parentWidget());
    return pageView ? &pageView->sharedHeaderFooterEditor() : nullptr;
}

QString QVPage::shownHeaderFooterKey(bool header) const
{
    if (header) {
        if (m_pageNumber == 0 && m_masterPage->differentFirstHeader())
            return QStringLiteral("firstHeader");
        return isLeftPage() && m_masterPage->differentHeaders() ? QStringLiteral("leftHeader") : QStringLiteral("header");
    }
    if (m_pageNumber == 0 && m_masterPage->differentFirstFooter())
        return QStringLiteral("firstFooter");
    return isLeftPage() && m_masterPage->differentFooters() ? QStringLiteral("leftFooter") : QStringLiteral("footer");
}

void QVPage::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = event->position() / m_scale;
    const bool inHeader = m_masterPage->hasHeaders() && !m_headerRect.isEmpty() && m_headerRect.contains(point);
    const bool inFooter = !inHeader && m_masterPage->hasFooters() && !m_footerRect.isEmpty() && m_footerRect.contains(point);
    QXRolloverTextView* editor = inHeader || inFooter ? sharedEditor() : nullptr;
    if (editor) {
        // The editor's parent is the page it is working in, if any: that page has to let go before
        // this one takes it.
        if (auto* editing = dynamic_cast<QVPage*>(editor->parentWidget()))
            editing->endHeaderFooterEditing(*editor);
        // The press is handed on in widget pixels, not page points, since it is mapped to the
        // editor's viewport later.
        beginHeaderFooterEditing(*editor, inHeader, event->position());
    }
    QWidget::mousePressEvent(event);
}

void QVPage::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = event->position() / m_scale;
    const bool overText = (!m_headerRect.isEmpty() && m_headerRect.contains(point)) || (!m_footerRect.isEmpty() && m_footerRect.contains(point));
    if (overText != (cursor().shape() == Qt::IBeamCursor))
        setCursor(overText ? Qt::IBeamCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void QVPage::editHeaderWithTextView(QXRolloverTextView& editor, std::optional<QPointF> press)
{
    beginHeaderFooterEditing(editor, true, press);
}

void QVPage::editFooterWithTextView(QXRolloverTextView& editor, std::optional<QPointF> press)
{
    beginHeaderFooterEditing(editor, false, press);
}

void QVPage::beginHeaderFooterEditing(QXRolloverTextView& editor, bool header, std::optional<QPointF> press)
{
    // Work in progress has to end first, on this page too: that drops the observer and the undo
    // actions tied to the old storage, which is replaced below.
    if (auto* editing = dynamic_cast<QVPage*>(editor.parentWidget()); editing && editing != this)
        editing->endHeaderFooterEditing(editor);
    else if (editing == this)
        endHeaderFooterEditing(editor);
    editor.setPageNumber(adjustedPageNumber());
    if (auto* layoutManager = dynamic_cast<QVLayoutManager*>(editor.layoutManager()))
        layoutManager->setShowsInvisibles(m_showsInvisibles);
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Base, m_bodyView ? m_bodyView->palette().color(QPalette::Base) : m_pageColor);
    editor.setPalette(palette);
    // The editor works on a copy with this page's numbers; each edit goes back to the master page.
    const QVMasterPage::Text shown = header ? this->header() : footer();
    auto storage = QVStyledTextStorage::create();
    if (shown)
        storage->setAttributedString(*updatePageNumber(*shown));
    if (qv::LayoutManager* layoutManager = editor.layoutManager())
        layoutManager->replaceTextStorage(*storage);
    editor.replaceTextContainer(*editor.textContainer()); // the view takes the new storage
    editor.setSelectedRange({ 0, 0 });
    // An empty storage has no character to take a font from, so typing starts with the default
    // attributes.
    if (storage->length() == 0)
        editor.setTypingAttributes(defaultHeaderFooterAttributes());
    // The flags and the new parent must be set before the frame is worked out:
    // updateHeaderFooterFrame picks the rectangle by the flags and ignores an editor that is not a
    // child of this page.
    m_editor = &editor;
    m_isEditingHeader = header;
    m_isEditingFooter = !header;
    editor.setScale(m_scale);
    editor.setParent(this);
    updateHeaderFooterFrame(editor);
    // Starts after the storage is filled, so the filling does not count as an edit.
    m_editorObservation = qv::NotificationCenter::defaultCenter().addObserver(this, qv::TextStorageDidProcessEditingNotification, storage.ptr(),
        [this](const qv::Notification&) { headerFooterTextDidChange(); });
    editor.show();
    editor.raise();
    editor.setFocus(Qt::MouseFocusReason);
    if (press) {
        // The press that opened the editor went to the page, so it is repeated for the editor to
        // put the insertion point there. A release follows, or the editor would go on as if the
        // button were held down.
        const QPointF inViewport = editor.viewport()->mapFrom(this, press->toPoint());
        QMouseEvent down(QEvent::MouseButtonPress, inViewport, editor.viewport()->mapToGlobal(inViewport), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, inViewport, editor.viewport()->mapToGlobal(inViewport), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &up);
    }
    // Editing ends when the focus goes to any other widget (not when it leaves the program).
    if (!m_focusObservation) {
        m_focusObservation = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now || !m_editor || now == m_editor || m_editor->isAncestorOf(now))
                return;
            // The property is looked for on the parents too, so a control inside a marked panel
            // also keeps the editing going.
            for (QWidget* widget = now; widget; widget = widget->parentWidget()) {
                if (widget->property(QVKeepsHeaderFooterEditingProperty).toBool())
                    return;
            }
            QPointer<QXRolloverTextView> editor = m_editor;
            endHeaderFooterEditing(*editor);
            if (auto* pageView = dynamic_cast<QVPageView*>(parentWidget()))
                pageView->headerFooterEditingDidChange(false);
        });
    }
    if (auto* pageView = dynamic_cast<QVPageView*>(parentWidget()))
        pageView->headerFooterEditingDidChange(true);
    update(scaledRect((header ? m_headerRect : m_footerRect).adjusted(-1, -1, 1, 1)));
}

void QVPage::headerFooterTextDidChange()
{
    if (!m_editor || (!m_isEditingHeader && !m_isEditingFooter))
        return;
    qv::TextStorage* storage = m_editor->textStorage();
    if (!storage)
        return;
    // The text goes back with this page's numbers in it. Each number still carries its field
    // attribute, so updatePageNumber replaces it when another page shows the same text.
    auto text = qv::make<qv::AttributedString>(*storage);
    const bool header = m_isEditingHeader;
    if (header)
        setHeader(QVMasterPage::Text(text));
    else
        setFooter(QVMasterPage::Text(text));
    // Every page showing the same variant follows (this one included).
    if (auto* pageView = dynamic_cast<QVPageView*>(parentWidget()))
        pageView->masterPageDidChangeHeaderFooter(shownHeaderFooterKey(header));
    else
        didUpdateHeaderFooter(shownHeaderFooterKey(header));
    if (m_editor)
        updateHeaderFooterFrame(*m_editor);
}

void QVPage::updateHeaderFooterFrame(QXRolloverTextView& editor)
{
    if (editor.parentWidget() != this)
        return;
    const QRectF rect = m_isEditingHeader ? m_headerRect : m_footerRect;
    if (editor.geometry() != scaledRect(rect))
        editor.setGeometry(scaledRect(rect));
}

// Does nothing for an editor that is not a child of this page, so a second call changes nothing.
void QVPage::endHeaderFooterEditing(QXRolloverTextView& editor)
{
    if (editor.parentWidget() != this)
        return;
    // Hiding the editor moves the focus: that must not end the editing a second time.
    disconnect(m_focusObservation);
    m_focusObservation = {};
    // The storage belongs to this one editing, so undo steps aimed at it must go with it: they
    // would change a text that is no longer shown.
    if (qv::TextStorage* storage = editor.textStorage()) {
        if (qv::UndoManager* undo = editor.undoManager())
            undo->removeAllActionsWithTarget(storage);
    }
    if (m_editorObservation)
        qv::NotificationCenter::defaultCenter().removeObserver(m_editorObservation);
    m_editorObservation = {};
    QWidget* home = parentWidget();
    editor.hide();
    // Back to the page's parent, so that the editor is not destroyed with this page as its child.
    editor.setParent(home);
    editor.hide();
    m_editor = nullptr;
    const QRectF header = m_headerRect, footer = m_footerRect;
    m_isEditingHeader = m_isEditingFooter = false;
    // Two points wider than the rectangles, so that the frame line one point outside is painted
    // over.
    update(scaledRect(header.adjusted(-2, -2, 2, 2)));
    update(scaledRect(footer.adjusted(-2, -2, 2, 2)));
}
