/*
 * Runs one text storage and one layout manager through two displays: a scrolling text view over
 * one unbounded container, or a page view whose pages each add a container to the layout chain. In
 * page mode the layout manager reports completed containers to this delegate, which adds a page
 * when text is left over, drops surplus pages and cuts pages short for widows, orphans and
 * keep-with-next. Rulers, printing and saved view state ask pageView() which display is current.
 * View state that arrives during a page layout waits in the m_pending fields until
 * didFinishPageLayout applies it.
 */
#include "QVAppKit/pages/textpages/QVPageController.h"

#include "platform/foundation/FileReplacement.h"

#include "QVAppKit/pages/QVPage.h"
#include "QVAppKit/pages/QVRulerView.h"
#include "QVAppKit/pages/QVTextViewFactory.h"
#include "QVAppKit/pages/QVTypesetter.h"
#include "QVAppKit/editor/links/QVLinkManager.h"
#include "QVAppKit/editor/rollover/QVPageColors.h"
#include "QVAppKit/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/pages/textpages/QVPageView.h"
#include "QVAppKit/pages/textpages/QXScalingScrollView.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVTextContainer.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/textobjects/QVLinkSpan.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/Paragraphs.h"
#include "platform/ui/textview/TextView.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

constexpr double ScrollingPadding = 20;
// Height of the scrolling view's container, so large that in practice text does not fill it and
// needs no second container.
constexpr double UnboundedHeight = 3.4028234663852886e38;

void assertion(const QString& description)
{
    qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), description);
}

// Writes the form that pointFromString reads back: the point (0, 120.5) becomes "{0, 120.5}".
QString pointString(QPointF point) { return QStringLiteral("{%1, %2}").arg(point.x()).arg(point.y()); }

// Blanks around the braces and numbers are accepted. Missing braces, a count of parts other than
// two, or a part that is no number give nullopt, which keeps a damaged value apart from a real (0,
// 0).
std::optional<QPointF> pointFromString(const QString& text)
{
    QString inner = text.trimmed();
    if (!inner.startsWith(u'{') || !inner.endsWith(u'}'))
        return std::nullopt;
    const QStringList parts = inner.mid(1, inner.size() - 2).split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    bool okX = false, okY = false;
    const double x = parts[0].trimmed().toDouble(&okX), y = parts[1].trimmed().toDouble(&okY);
    if (!okX || !okY)
        return std::nullopt;
    return QPointF(x, y);
}

// Reads the project's own paragraph style attribute. The result is null for an index outside the
// text, which in an empty text is any index, so callers test it before use.
QVStyle* styleAt(const qv::TextStorage& storage, qint64 index)
{
    if (index < 0 || index >= storage.length())
        return nullptr;
    return storage.attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
}

} // namespace

// Set-up --------------------------------------------------------------------------------------------------

QVPageController::QVPageController()
    : m_textStorage(QVXMLStorage::create())
    , m_typesetter(QVTypesetter::create())
    , m_layoutManager(QVLayoutManager::create())
    , m_pageColors(std::make_unique<QVPageColors>())
{
    // Delegate and typesetter are in place before the storage is joined, so layout of its text
    // already reports here and takes its paragraph spacing from m_typesetter.
    m_layoutManager->setDelegate(this);
    m_layoutManager->setTypesetter(m_typesetter);
    m_textStorage->addLayoutManager(m_layoutManager);
    setMasterPage(QVMasterPage::masterPageWithPrintInfo(printInfo()));
    // Page bodies have to be QVTextContainers: the layout callback and the widow and orphan steps
    // cast to that class and do nothing for another one. The call is static, so it is not limited
    // to the pages of this controller.
    QVPage::setTextContainerClass([](QSizeF size) -> qv::Ref<qv::TextContainer> { return QVTextContainer::create(size); });
    registerCommands();
    observeFullScreen();
    observeTextCheckingDefaults();
}

// Cuts the links back to this object first: observers, delegates and the display handler. The
// scroll view is deleted while the layout manager is still joined to its storage, because the text
// views inside work on that manager's containers; only then is the manager taken off the storage.
QVPageController::~QVPageController()
{
    m_textCheckingObservations.clear();
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    if (qv::TextView* view = m_scrollingTextView)
        view->setDelegate(nullptr);
    if (QVPageView* pages = pageView())
        pages->setTextViewDelegate(nullptr);
    setLinkManager(nullptr);
    m_layoutManager->setDelegate(nullptr);
    m_layoutManager->setDisplayInvalidationHandler({});
    delete m_scrollView.data();
    m_textStorage->removeLayoutManager(*m_layoutManager);
}

// A null storage only detaches the layout manager, and m_textStorage stays on the old one. Passing
// the current storage changes nothing, which avoids laying the same text out afresh.
void QVPageController::replaceTextStorage(qv::RefPtr<qv::TextStorage> storage)
{
    if (storage.get() == m_textStorage.ptr())
        return;
    if (storage)
        m_layoutManager->replaceTextStorage(*storage);
    else
        m_textStorage->removeLayoutManager(*m_layoutManager);
    if (storage)
        setTextStorage(qv::Ref<qv::TextStorage>(*storage));
}

// The outgoing manager loses its link map and delegate, so it does not call a controller that has
// let go of it. Nothing is wired up on the incoming one here. The destructor passes null to
// release the manager.
void QVPageController::setLinkManager(qv::RefPtr<QVLinkManager> manager)
{
    if (m_linkManager && m_linkManager != manager) {
        m_linkManager->setLinkMap(std::nullopt);
        m_linkManager->setDelegate(nullptr);
    }
    m_linkManager = std::move(manager);
}

void QVPageController::setIsInFullScreenMode(bool inFullScreen)
{
    if (inFullScreen == isInFullScreenMode())
        return;
    // The base class takes the new state first, because updatePageColors reads it back through
    // isInFullScreenMode().
    QXViewController::setIsInFullScreenMode(inFullScreen);
    updatePageColors();
}

// Returns whether the edit may go ahead. The link manager is asked only about a single range;
// several ranges pass unasked, as does every edit without a manager. Missing or empty replacements
// reach it as a null string.
bool QVPageController::textViewShouldChangeTextInRanges(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements)
{
    // Undo and redo put text back as it was: no link is made of it again.
    qv::UndoManager* undo = view.undoManager();
    if (!m_linkManager || ranges.size() != 1 || (undo && (undo->isUndoing() || undo->isRedoing())))
        return true;
    return m_linkManager->textViewShouldChangeTextInRange(view, ranges.first(), replacements && !replacements->isEmpty() ? replacements->first() : QString());
}

// True means the command was dealt with here, false leaves it to the text view. Centring is taken
// over only in page mode, since the scrolling text view can scroll itself.
bool QVPageController::textViewDoCommandBySelector(qv::TextView& view, const QString& selector)
{
    // A page's body view has no scroll range of its own: the pages scroll.
    if (m_hasMultiplePages && selector == QLatin1String("centerSelectionInVisibleArea:")) {
        centerSelectionInVisibleArea();
        return true;
    }
    if (!m_linkManager || selector != QLatin1String("orderFrontLinkPanel:"))
        return false;
    m_linkManager->insertLinkInTextView(view);
    return true;
}

bool QVPageController::qvTextViewClickedOnLink(QXRolloverTextView&, const qv::Value& link, qint64)
{
    return m_linkManager && m_linkManager->openLink(link);
}

// Hands the current views to m_pageColors before the update calls that work on them. It has to run
// again after each switch of display, because the switch deletes the view that was handed over
// before. In the scrolling view the page view passed on is null.
void QVPageController::updatePageColors()
{
    QVPageColors& colors = *m_pageColors;
    QVPageView* pages = pageView();
    colors.setHasMultiplePages(m_hasMultiplePages);
    colors.setTextView(dynamic_cast<QXRolloverTextView*>(firstTextView()));
    colors.setScrollView(m_scrollView.data());
    colors.setPageView(pages);
    // The handler is kept after this call, and a switch to the scrolling view deletes the page
    // view, so the guarded pointer turns a late call into nothing.
    QPointer<QVPageView> guard(pages);
    colors.setPagePaperHandler([guard](const QBrush& paper) {
        if (guard)
            guard->setMarginColor(paper.color());
    });
    colors.setIsInFullScreenMode(isInFullScreenMode());
    colors.updateAppearance();
    colors.updatePaperColor(isInFullScreenMode());
    colors.updatePageBackground(isInFullScreenMode());
    colors.updateFullScreenTextColor(isInFullScreenMode());
    if (pages)
        pages->setBackgroundColor(colors.pageBackgroundBrush(isInFullScreenMode()).color());
    updateHeaderFooterTextColor();
}

// Alternate attributes are set only in full screen and only when the theme names a text colour. In
// the other cases they are removed, so leaving full screen gives headers and footers their own
// colours again.
void QVPageController::updateHeaderFooterTextColor()
{
    QVPageView* pages = pageView();
    if (!pages)
        return;
    const std::optional<QColor>& color = m_pageColors->theme().fullScreenTextColor;
    if (isInFullScreenMode() && color)
        pages->applyAlternateTextAttributes({ { qv::ForegroundColorAttributeName, qv::Value(qv::Color::colorWithQColor(*color)) } });
    else
        pages->removeAlternateTextAttributes();
}

void QVPageController::setMasterPage(qv::Ref<QVMasterPage> masterPage)
{
    auto& center = qv::NotificationCenter::defaultCenter();
    // The earlier observation goes first, or changes to the old master page's layout would still
    // lay these pages out again.
    if (m_pageLayoutObservation)
        center.removeObserver(m_pageLayoutObservation);
    m_masterPage = masterPage;
    m_pageLayoutObservation = center.addObserver(this, QVPageLayoutDidChangeNotification, masterPage->pageLayout().get(),
        [this](const qv::Notification&) { pageLayoutDidChange(); });
}

// Carries the four margins into the master page's layout. A key that is absent leaves its margin
// as it was, and the pages are laid out only when at least one key was found.
void QVPageController::setDocumentAttributes(const qv::ValueDictionary& attributes)
{
    m_documentAttributes = attributes;
    QVPageLayout* layout = m_masterPage->pageLayout().get();
    if (!layout)
        return;
    bool changed = false;
    auto apply = [&](const QString& key, auto setter) {
        auto found = attributes.constFind(key);
        if (found == attributes.constEnd())
            return;
        (layout->*setter)(found->toDouble());
        changed = true;
    };
    // While the flag is set, pageLayoutDidChange works at once instead of queuing a call. The old
    // value is kept and put back after the edit, so a caller that had set the flag itself does not
    // lose it.
    const bool force = m_forceImmediatePageLayout;
    m_forceImmediatePageLayout = true; // the layout follows at once, below
    layout->beginEditing();
    apply(NSLeftMarginDocumentAttribute, &QVPageLayout::setLeftMargin);
    apply(NSRightMarginDocumentAttribute, &QVPageLayout::setRightMargin);
    apply(NSTopMarginDocumentAttribute, &QVPageLayout::setContentTopMargin);
    apply(NSBottomMarginDocumentAttribute, &QVPageLayout::setContentBottomMargin);
    layout->endEditing();
    m_forceImmediatePageLayout = force;
    if (changed)
        doPageLayout();
}

// Settings given through setPrintInfo win. Otherwise a copy of the defaults is altered, so the
// shared settings keep their own margins.
qv::PrintInfo QVPageController::printInfo() const
{
    if (m_printInfo)
        return *m_printInfo;
    // The shared settings, without centring, with 90-point margins.
    qv::PrintInfo shared = qv::PrintInfo::defaultPrintInfo();
    shared.leftMargin = shared.rightMargin = shared.topMargin = shared.bottomMargin = 90;
    return shared;
}

// Null only clears the stored settings: the views and the page layout keep their last paper size.
// The margins are not passed to the page layout here; they stay in m_printInfo, where printing of
// the scrolling text reads them.
void QVPageController::setPrintInfo(std::optional<qv::PrintInfo> info)
{
    m_printInfo = info;
    if (!info)
        return;
    if (m_scrollView)
        m_scrollView->setPageSize(info->paperSize);
    if (QVPageView* pages = pageView())
        pages->setPageSize(info->paperSize);
    if (QVPageLayout* layout = m_masterPage->pageLayout().get()) {
        layout->beginEditing();
        layout->setPageSize(info->paperSize);
        layout->setOrientation(info->orientation);
        layout->endEditing();
    }
}

QXScalingScrollView* QVPageController::scrollView() const
{
    return m_scrollView;
}

void QVPageController::setScrollView(QXScalingScrollView* scrollView)
{
    if (scrollView == m_scrollView)
        return;
    m_scrollView = scrollView;
    if (!scrollView)
        return;
    scrollView->setNextResponder(this); // the controller follows its view in the responder chain
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollView->setPageSize(printInfo().paperSize);
    auto* horizontal = new QVRulerView(*scrollView, QVRulerView::Horizontal);
    auto* vertical = new QVRulerView(*scrollView, QVRulerView::Vertical);
    // The spans are worked out from the live widgets on each call, so scrolling or a switch
    // between pages and scrolling text needs no new callback.
    horizontal->setPageSpans([this] { return rulerSpans(true); });
    vertical->setPageSpans([this] { return rulerSpans(false); });
    scrollView->setRulerViews(horizontal, vertical);
}

// Gives the spans in pixels of the scroll view's viewport, with scrolling and zoom already in
// them. Without a scroll view, or before either display exists, the list is empty.
std::vector<QVRulerView::PageSpan> QVPageController::rulerSpans(bool horizontal) const
{
    std::vector<QVRulerView::PageSpan> spans;
    if (!m_scrollView)
        return spans;
    QWidget* viewport = m_scrollView->viewport();
    if (QVPageView* pages = pageView()) {
        // The pages' own edges (each page counts from 0): the first row along the top, every page down
        // the side.
        for (QVPage* page : pages->pages()) {
            const QPoint origin = page->mapTo(viewport, QPoint(0, 0));
            // Stops at the first page that lies lower than page 0: two pages side by side give two
            // horizontal spans, a single column gives one.
            if (horizontal && page->y() > pages->pageRectForPageNumber(0).y())
                break;
            spans.push_back(horizontal ? QVRulerView::PageSpan { double(origin.x()), double(page->width()) }
                                       : QVRulerView::PageSpan { double(origin.y()), double(page->height()) });
        }
        return spans;
    }
    if (qv::TextView* view = m_scrollingTextView) {
        const QPoint origin = view->viewport()->mapTo(viewport, QPoint(0, 0));
        // The padding is container width that holds no text, scaled to the screen. A padding of 20
        // at scale 1.5 starts the horizontal span 30 pixels in and makes it 60 pixels narrower
        // than the viewport.
        const double padding = (view->textContainer() ? view->textContainer()->lineFragmentPadding() : 0) * view->scale();
        // Down the side the span starts where the text starts, which is above the viewport once
        // the text is scrolled, and its length of ten million carries it past the visible end.
        if (horizontal)
            spans.push_back({ origin.x() + padding, double(view->viewport()->width()) - 2 * padding });
        else
            spans.push_back({ double(origin.y() - view->verticalScrollBar()->value() * view->scale()), 1.0e7 });
    }
    return spans;
}

// Null unless the page mode is on and the scrolled widget really is a page view; other methods use
// that as their test. The flag alone would not do, because it changes before the widget is
// exchanged.
QVPageView* QVPageController::pageView() const
{
    return m_scrollView && m_hasMultiplePages ? dynamic_cast<QVPageView*>(m_scrollView->widget()) : nullptr;
}

// While a page layout is pending or running this gives m_scrollingTextView, which switchToPages
// has set to null, so callers get no view instead of one on half-built pages. Without any page it
// is null too.
qv::TextView* QVPageController::firstTextView() const
{
    if (QVPageView* pages = pageView(); pages && !m_isPerformingPageLayout)
        return pages->numberOfPages() > 0 ? pages->pageAtIndex(0)->ensureBodyView() : nullptr;
    return m_scrollingTextView;
}

qv::ValueDictionary QVPageController::defaultTypingAttributes() const
{
    return { { qv::FontAttributeName, qv::Font::userFontOfSize(12) }, { qv::ParagraphStyleAttributeName, qv::ParagraphStyle::defaultParagraphStyle() } };
}

// View modes ----------------------------------------------------------------------------------------------

quint64 QVPageController::viewMode() const { return m_scrollView ? m_scrollView->viewMode() : (m_hasMultiplePages ? 1 : 0); }

// Mode 2 shows the pages two up, 0 the scrolling text, and any other value pages that are not two
// up. The display is switched before setShowTwoUp, as there is no page view to tell until then.
void QVPageController::setViewMode(quint64 mode)
{
    if (mode == 2) {
        setHasMultiplePages(true);
        if (QVPageView* pages = pageView())
            pages->setShowTwoUp(true);
    } else if (mode == 0) {
        setHasMultiplePages(false);
    } else {
        setHasMultiplePages(true);
        if (QVPageView* pages = pageView())
            pages->setShowTwoUp(false);
    }
    if (m_scrollView)
        m_scrollView->setViewMode(mode);
}

// The first call goes through whatever its value, because m_hasMultiplePages may already equal it
// although no display has been built yet. Later calls with an unchanged value do nothing.
void QVPageController::setHasMultiplePages(bool multiple)
{
    setHasMultiplePagesForced(multiple, !m_multiplePagesInitialized);
    m_multiplePagesInitialized = true;
}

void QVPageController::setHasMultiplePagesForced(bool multiple, bool force)
{
    if (!force && multiple == m_hasMultiplePages)
        return;
    if (!m_scrollView)
        setScrollView(new QXScalingScrollView);
    // The flag and the typesetter change before the switch because the layout it starts depends on
    // both: the typesetter honours page breaks only with multiple pages, and the layout callback
    // adds no pages while the flag is off.
    m_hasMultiplePages = multiple;
    m_typesetter->setHasMultiplePages(multiple);
    if (multiple)
        switchToPages();
    else
        switchToScrollingView();
    m_scrollView->setPageSize(printInfo().paperSize);
    for (QWidget* ruler : { m_scrollView->horizontalRuler(), m_scrollView->verticalRuler() }) {
        if (auto* pageRuler = dynamic_cast<QVRulerView*>(ruler))
            pageRuler->setInPageMode(multiple);
    }
    // When the page layout was put off there is no text view yet, and the focus is not set here.
    if (qv::TextView* view = firstTextView())
        view->setFocus();
}

void QVPageController::switchToScrollingView()
{
    // The viewport width is turned into text units: 900 pixels at a zoom of 1.5 make a container
    // 600 wide. The zoom falls back to 1 when it is not positive, and the width is kept at 1 or
    // more.
    const QSize content = m_scrollView->viewport()->size();
    const double zoom = zoomFactor() > 0 ? zoomFactor() : 1.0;
    const double width = std::max(1.0, content.width() / zoom);
    auto container = qv::TextContainer::create(QSizeF(width, UnboundedHeight));
    container->setLineFragmentPadding(ScrollingPadding);
    // The new container goes in at the front before the others leave, so the chain is not empty in
    // between and the text has somewhere to flow.
    m_layoutManager->insertTextContainer(container, 0);
    if (QVPageView* pages = dynamic_cast<QVPageView*>(m_scrollView->widget())) {
        // Runs from the back down to index 1 and leaves only the new container. This has to happen
        // before setWidget deletes the pages, or the layout manager would keep containers whose
        // pages are gone.
        for (qint64 i = m_layoutManager->textContainers().size() - 1; i >= 1; --i)
            m_layoutManager->removeTextContainerAtIndex(i);
        Q_UNUSED(pages);
    }
    qv::TextView* view = QVMakeTextView(*container, nullptr);
    m_scrollingTextView = view;
    m_isPerformingPageLayout = false; // a deferred page layout not yet done ends with its page view
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setWidget(view); // deletes the page view, and with it the pages
    m_layoutManager->setDisplayInvalidationHandler({});
    // The view's own invalidation handler is installed by attaching it again.
    view->replaceTextContainer(*container);
    view->setDelegate(this);
    view->scrollRangeToVisible(view->selectedRange());
    updatePageColors();
}

// Builds the page view and starts its layout. A text of at most ImmediateLayoutLimit characters,
// or a forced layout, is laid out before this returns; a longer one is laid out from the event
// loop, so callers may come back to a page view that has no finished pages.
void QVPageController::switchToPages()
{
    // Read before setWidget deletes the view. performPageLayout needs it to know that container 0
    // belongs to the old display.
    const bool hadTextView = bool(m_scrollingTextView);
    const qv::PrintInfo info = printInfo();
    auto* pages = new QVPageView;
    pages->setMirrorPages(m_masterPage->pageLayout() && m_masterPage->pageLayout()->pageUsage() == QVPageLayout::MirroredUsage);
    pages->setMasterPage(m_masterPage.get());
    pages->setPageSize(m_masterPage->pageLayout() ? m_masterPage->pageLayout()->pageSize() : info.paperSize);
    pages->setShowsInvisibles(m_showsInvisibles);
    pages->setTextViewDelegate(this);
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setWidget(pages); // deletes the scrolling text view; its container stays until the pages are laid out
    m_scrollingTextView = nullptr;
    // From here until performPageLayout clears the flag, firstTextView() gives null and restored
    // view state is held back.
    m_isPerformingPageLayout = true;
    if (m_textStorage->length() <= ImmediateLayoutLimit || m_forceImmediatePageLayout) {
        performPageLayout(hadTextView);
        return;
    }
    QPointer<QVPageView> guard(pages);
    pages->initializePageLayout();
    // With the page view as context the timer's call is dropped when that view is deleted. The
    // check inside also drops it when this is no longer the current display.
    QTimer::singleShot(0, pages, [this, guard, hadTextView] {
        if (guard && guard == pageView())
            performPageLayout(hadTextView);
    });
}

// Needs a current page view and m_isPerformingPageLayout set, as switchToPages leaves them. It
// builds the first page and lets the layout of the text bring the rest.
void QVPageController::performPageLayout(bool hadTextView)
{
    QVPageView* pages = pageView();
    pages->beginPageLayout();
    addPage();
    // Page one's container has just joined the end of the chain. If another stands before it, that
    // is the old display's and goes now; with a single container, index 0 is the page's own and
    // must stay. In that case there was no earlier text view, so the new body view gets the
    // default typing attributes.
    if (hadTextView || m_layoutManager->textContainers().size() > 1)
        m_layoutManager->removeTextContainerAtIndex(0);
    else if (qv::TextView* view = pages->pageAtIndex(0)->ensureBodyView())
        view->setTypingAttributes(defaultTypingAttributes());
    // Lays out the whole text. Each container finished on the way calls
    // layoutManagerDidCompleteLayoutForTextContainer, which adds pages until the text fits.
    m_layoutManager->ensureLayoutForCharacterRange({ 0, m_textStorage->length() });
    pages->endPageLayout();
    // Cleared before the steps below, because the colours and the pending selection reach the body
    // view through firstTextView(), which gives no page's view while the flag is set.
    m_isPerformingPageLayout = false;
    installDisplayHandler();
    updatePageColors();
    didFinishPageLayout();
    pages->finalizePageLayout();
}

void QVPageController::installDisplayHandler()
{
    QPointer<QVPageView> pages(pageView());
    if (!pages)
        return;
    // The range is ignored: each shown page that has a body view is repainted whole. The handler
    // may be called after the page view is gone, hence the guarded pointer.
    m_layoutManager->setDisplayInvalidationHandler([pages](qv::Range) {
        if (!pages)
            return;
        // Hidden pages are drawn afresh when they are shown; only the shown ones are looked at, not a
        // long text's every page.
        for (QVPage* page : pages->shownPages()) {
            if (qv::TextView* body = page->bodyView(); body && !page->isHidden())
                body->viewport()->update();
        }
    });
}

double QVPageController::zoomFactor() const { return m_scrollView ? m_scrollView->zoomFactor() : 1.0; }

void QVPageController::setZoomFactor(double factor)
{
    if (m_scrollView)
        m_scrollView->setZoomFactor(factor);
}

void QVPageController::setShowsInvisibles(bool shows)
{
    // Kept as well as passed on, since switchToPages hands it to each new page view.
    m_showsInvisibles = shows;
    m_layoutManager->setShowsInvisibles(shows);
    if (QVPageView* pages = pageView())
        pages->setShowsInvisibles(shows);
}

bool QVPageController::isRulerVisible() const { return m_scrollView && m_scrollView->rulersVisible(); }

void QVPageController::setRulerVisible(bool visible)
{
    if (m_scrollView)
        m_scrollView->setRulersVisible(visible);
}

// Pages ---------------------------------------------------------------------------------------------------

quint64 QVPageController::numberOfPages() const
{
    QVPageView* pages = pageView();
    // The scrolling text counts as one page.
    return pages ? quint64(pages->numberOfPages()) : 1;
}

QVPage* QVPageController::pageAtIndex(qint64 index) const
{
    QVPageView* pages = pageView();
    return pages ? pages->pageAtIndex(index) : nullptr;
}

// Appends a page and its container together, so that once the old display's container is gone page
// i holds container i. removePage and documentYForGlyph rely on that match. The index given to the
// page is the count before it is added, so the first page gets 0.
void QVPageController::addPage()
{
    QVPageView* pages = pageView();
    if (!pages)
        assertion(QStringLiteral("addPage called, but not in page mode"));
    m_needsPageCountUpdate = true;
    auto* page = new QVPage(*m_masterPage, quint64(pages->numberOfPages()));
    pages->addPage(page);
    m_layoutManager->addTextContainer(page->bodyTextContainer());
    page->layoutPage();
    // During a page layout the handler is installed once at its end instead of for each page.
    if (!m_isPerformingPageLayout)
        installDisplayHandler();
}

// Takes away the last page. Its container leaves the layout chain first, so the layout manager
// does not flow text into a page that is being removed.
void QVPageController::removePage()
{
    QVPageView* pages = pageView();
    if (!pages)
        assertion(QStringLiteral("removePage called, but not in page mode"));
    m_needsPageCountUpdate = true;
    const qint64 count = pages->numberOfPages();
    // One container has to remain for the text, so the only page cannot be removed.
    if (count < 1 || m_layoutManager->textContainers().size() <= 1)
        assertion(QStringLiteral("removePage Error"));
    m_layoutManager->removeTextContainerAtIndex(count - 1);
    pages->removePage(pages->pageAtIndex(count - 1));
    if (!m_isPerformingPageLayout)
        installDisplayHandler();
}

// Keeps the pages up to the one that holds the last glyph: with five pages and the last glyph in
// container 2, pages are removed until three are left. An empty text asks for glyph 0, and if no
// container is found nothing changes.
void QVPageController::adjustPagesToFit()
{
    if (!pageView())
        return;
    const qint64 glyphs = m_layoutManager->numberOfGlyphs();
    qv::TextContainer* last = m_layoutManager->textContainerForGlyphAtIndex(glyphs > 0 ? glyphs - 1 : 0);
    if (!last)
        return;
    const qint64 index = m_layoutManager->indexOfTextContainer(*last);
    while (qint64(numberOfPages()) > index + 1)
        removePage();
}

// In page mode this is the real count. For the scrolling text it is the used area divided by the
// area of one page's body: text 400 wide and 2000 high over bodies of 400 by 600 gives 3.33,
// rounded up to 4. It ignores page breaks and keep rules, so it can differ from the laid-out
// count.
quint64 QVPageController::estimatePageCount()
{
    if (m_hasMultiplePages)
        return numberOfPages();
    if (m_layoutManager->textContainers().isEmpty())
        return 1;
    const QRectF used = m_layoutManager->usedRectForTextContainer(*m_layoutManager->textContainers().first());
    std::unique_ptr<QVPage> page(QVPage::pageWithMasterPage(*m_masterPage, 0));
    const QSizeF document = page->documentSize();
    if (document.width() <= 0 || document.height() <= 0)
        return 1;
    // The small amount taken off keeps rounding error from adding a page: 2.0000000001 still
    // counts as 2.
    return quint64(std::ceil(used.width() * used.height() / document.width() / document.height() - 1e-9));
}

// Fits the existing pages to the changed master page. The view's page size is set first because
// the loop reads it back for each page. Pages are not added or removed here; that is left to the
// layout callback once the text reflows.
void QVPageController::doPageLayout()
{
    QVPageView* pages = pageView();
    if (!pages)
        return;
    pages->setMirrorPages(m_masterPage->pageLayout() && m_masterPage->pageLayout()->pageUsage() == QVPageLayout::MirroredUsage);
    if (m_masterPage->pageLayout())
        pages->setPageSize(m_masterPage->pageLayout()->pageSize());
    const QList<QVPage*> all = pages->pages();
    for (QVPage* page : all) {
        page->setFixedSize(pages->pageSize().toSize());
        page->bodyTextContainer().setContainerSize(QVPage::bodyTextContainerSizeForMasterPage(*m_masterPage));
        page->layoutPage();
    }
    pages->layoutPages();
    pages->update();
}

void QVPageController::pageLayoutDidChange()
{
    // The scrolling text does not show the page layout, and switchToPages reads it afresh.
    if (!m_hasMultiplePages)
        return;
    if (m_forceImmediatePageLayout) {
        doPageLayout();
        return;
    }
    // Put off to the event loop, so the code that changes the layout finishes before the pages
    // move. The guard drops the call if the display has been exchanged by then.
    QPointer<QVPageView> pages(pageView());
    QTimer::singleShot(0, pages, [this, pages] {
        if (pages && pages == pageView())
            doPageLayout();
    });
}

// Pagination ----------------------------------------------------------------------------------------------

void QVPageController::processEditingForTextStorage(qv::TextStorage&, quint64, qv::Range, qint64, qv::Range) { ++m_layoutPass; }

// Called as each container is filled, and with null when text is left without a container. If the
// widow and orphan check cuts the page short, nothing more is done, since the invalidated lines
// will be laid out again and report anew. At the end of the text the pages after this container
// go; otherwise a page is added when the chain has run out.
void QVPageController::layoutManagerDidCompleteLayoutForTextContainer(qv::LayoutManager& layoutManager, qv::TextContainer* container, bool atEnd)
{
    if (!m_hasMultiplePages || !pageView())
        return;
    if (container && m_postProcessesContainers) {
        // m_layoutPass rises with each edit of the storage, so a container is checked only if it
        // was last touched in the current pass.
        auto* page = dynamic_cast<QVTextContainer*>(container);
        if (page && page->layoutPassOfLastTouch() == m_layoutPass && processTextContainer(*container))
            return;
    }
    const auto& containers = layoutManager.textContainers();
    if (container && atEnd) {
        const qint64 index = layoutManager.indexOfTextContainer(*container);
        // If container 2 of five ends the text, extra starts at 5 - 2 - 1 = 2 and two pages go.
        // The surplus is worked out once, because removePage shortens the list that containers
        // refers to.
        for (qint64 extra = containers.size() - index - 1; extra > 0; --extra)
            removePage();
    } else if (!containers.isEmpty() && (!container || container == containers.last().ptr())) {
        // A page is added only when the last container holds glyphs; without this test an empty
        // page could call for another one after it.
        const qv::Range glyphs = layoutManager.glyphRangeForTextContainer(*containers.last(), true);
        if (glyphs.location != qv::NotFound && glyphs.length > 0)
            addPage();
    }
    // The new count is passed on once, when the layout reaches the end of the text, not for each
    // page on the way.
    if (atEnd && m_needsPageCountUpdate) {
        updatePageCount(numberOfPages());
        m_needsPageCountUpdate = false;
    }
}

qv::Range QVPageController::paragraphRangeAt(qint64 index) const
{
    return qv::paragraphRangeForRange(m_textStorage->string(), { index, 0 });
}

QRectF QVPageController::lineFragment(qint64 glyph, qv::Range* lineGlyphs) const
{
    return m_layoutManager->lineFragmentRectForGlyphAtIndex(glyph, lineGlyphs, true);
}

// True means that a page was cut short and its layout invalidated, so the caller must wait for the
// next report. A widow at the top is settled first, by shortening the page before; then the foot
// of this page is checked. An empty container needs neither.
bool QVPageController::processTextContainer(qv::TextContainer& container)
{
    const qv::Range glyphs = m_layoutManager->glyphRangeForTextContainer(container, true);
    if (glyphs.location == qv::NotFound || glyphs.length == 0)
        return false;
    const qv::Range characters = m_layoutManager->characterRangeForGlyphRange(glyphs);
    const qint64 index = m_layoutManager->indexOfTextContainer(container);
    if (index > 0) {
        auto* previous = dynamic_cast<QVTextContainer*>(m_layoutManager->textContainers()[index - 1].ptr());
        // A previous page whose layoutPass is already the current one is left alone, so one pass
        // does not shorten the same page again and again for widows.
        if (previous && previous->layoutPass() != m_layoutPass && processWidowsForTextContainer(container, glyphs, characters))
            return true;
    }
    return processOrphansAndKeepNextForTextContainer(container, glyphs, characters);
}

// Walks up from the last paragraph on the page to find where to cut it. limit is the first
// character that moves to the next page, and height is the top of that character's line. When the
// walk would take the whole page, nothing is cut, because the same text would meet the same rules
// on the next page.
bool QVPageController::processOrphansAndKeepNextForTextContainer(qv::TextContainer& container, qv::Range glyphRange, qv::Range charRange)
{
    const qint64 c0 = charRange.location, limitEnd = charRange.end();
    if (charRange.length <= 0)
        return false;
    qv::Range paragraph = paragraphRangeAt(limitEnd - 1);
    if (paragraph.location < c0)
        return false; // one paragraph fills the whole page
    const qint64 textLength = m_textStorage->length();
    qint64 limit = limitEnd;
    double height = 0;
    // Say the page holds characters 1000 to 2000, a heading kept with its next paragraph covers
    // 1900 to 1920, and the body text from 1920 to 2500 has one line here. The body moves first
    // and limit becomes 1920; the heading ends at that limit, so it moves too and limit becomes
    // 1900. The paragraph before it asks for neither rule, and the page is cut at 1900.
    for (;;) {
        QVStyle* style = styleAt(*m_textStorage, paragraph.location);
        if (!style)
            break;
        const qint64 first = m_layoutManager->glyphIndexForCharacterAtIndex(paragraph.location);
        // A paragraph is kept with its next only if there is one, hence the test against the
        // text's end, and only if that next one starts at or beyond the cut so far.
        if (style->keepWithNextGivenPagiationStyle() && paragraph.end() < textLength && paragraph.end() >= limit) {
            height = lineFragment(first).y();
            limit = paragraph.location;
        } else if (style->avoidsWidowsAndOrphansGivenPagiationStyle() && paragraph.end() > limit) {
            qv::Range line;
            const QRectF fragment = lineFragment(first, &line);
            if (line.location != qv::NotFound && line.end() < glyphRange.end())
                break; // the paragraph has a second line on this page
            height = fragment.y();
            limit = paragraph.location;
        } else {
            break;
        }
        if (paragraph.location == 0)
            break;
        paragraph = paragraphRangeAt(paragraph.location - 1);
        if (paragraph.location < c0)
            return false; // the whole page would move
    }
    auto* page = dynamic_cast<QVTextContainer*>(&container);
    // Nothing is cut when the walk ended at the paragraph that opens the page, or when height is
    // still 0 because no paragraph had to move.
    if (!page || paragraph.location <= c0 || height == 0)
        return false;
    page->setOrphanLayoutHeight(height, m_layoutPass);
    // The page is cut at the first paragraph that moves: only the lines from there on are laid out again.
    m_layoutManager->invalidateLayoutFromGlyphIndex(m_layoutManager->glyphIndexForCharacterAtIndex(limit));
    return true;
}

// Looks for the last line of a paragraph standing alone at the top of this page. The cure is to
// shorten the previous page so that its last line comes over too: four lines before the break and
// one after become three and two.
bool QVPageController::processWidowsForTextContainer(qv::TextContainer& container, qv::Range glyphRange, qv::Range charRange)
{
    const qint64 c0 = charRange.location, g0 = glyphRange.location;
    QVStyle* style = styleAt(*m_textStorage, c0);
    if (!style || !style->avoidsWidowsAndOrphansGivenPagiationStyle())
        return false;
    const qv::Range paragraph = paragraphRangeAt(c0);
    // The paragraph must have begun on an earlier page and end before this page does; otherwise
    // its last line is not alone up here, or more than it is in play.
    if (paragraph.location >= c0 || paragraph.end() >= charRange.end())
        return false;
    qv::Range firstLine;
    lineFragment(g0, &firstLine);
    if (firstLine.location == qv::NotFound || firstLine.end() < paragraph.end())
        return false; // two or more lines of the paragraph on this page
    const qint64 index = m_layoutManager->indexOfTextContainer(container);
    if (index <= 0 || g0 == 0)
        return false;
    auto* previous = dynamic_cast<QVTextContainer*>(m_layoutManager->textContainers()[index - 1].ptr());
    if (!previous)
        return false;
    qv::Range lastLine;
    // Glyph g0 - 1 is the last one of the previous page, so L is the first glyph of that page's
    // last line and y is the line's top.
    const double y = lineFragment(g0 - 1, &lastLine).y();
    const qint64 L = lastLine.location;
    const qv::Range previousGlyphs = m_layoutManager->glyphRangeForTextContainer(*previous, true);
    if (L == qv::NotFound || previousGlyphs.location == qv::NotFound)
        return false;
    const qint64 s = previousGlyphs.location;
    // The previous page is judged as if its last line had already left, because taking it away may
    // strand a single line or a heading at the foot. With glyphs 500 to 1000 and a last line from
    // 940, the range is 440 glyphs from 500. If this check cuts the page higher up, the last line
    // moves along with that cut.
    const qv::Range shortened { s, L - s };
    if (shortened.length > 0
        && processOrphansAndKeepNextForTextContainer(*previous, shortened, m_layoutManager->characterRangeForGlyphRange(shortened)))
        return true;
    // No higher cut was needed, so the page ends just above its last line. If that line is the
    // only one on the page, or starts at its top, moving it would leave the page empty, and the
    // widow stays.
    if (L > s && y != 0) {
        previous->setOrphanLayoutHeight(y, m_layoutPass);
        m_layoutManager->invalidateLayoutFromGlyphIndex(L);
        return true;
    }
    return false;
}

// Printing ------------------------------------------------------------------------------------------------

namespace {

// Flows the text into containers of one size, as a temporary second layout of the same storage.
class PrintFlow : public qv::LayoutManagerDelegate {
public:
    explicit PrintFlow(QSizeF body)
        : m_body(body) { }
    // A null container means that text is left over, so another one of the same size is added
    // until the text fits.
    void layoutManagerDidCompleteLayoutForTextContainer(qv::LayoutManager& layoutManager, qv::TextContainer* container, bool) override
    {
        if (!container)
            layoutManager.addTextContainer(makeContainer());
    }
    qv::Ref<qv::TextContainer> makeContainer() const
    {
        auto container = qv::TextContainer::create(m_body);
        // The margins are already taken off the body size, so padding would narrow the text a
        // second time.
        container->setLineFragmentPadding(0);
        return container;
    }

private:
    QSizeF m_body;
};

} // namespace

// Takes the display colours off the text while it prints and puts them back afterwards.
class TextInOwnColours {
public:
    // The member initialisers save both sets of attributes before either is removed. A layout
    // manager that had none is left untouched here and in the destructor.
    explicit TextInOwnColours(QVLayoutManager& body)
        : m_body(body)
        , m_bodyColours(body.alternateTextAttributes())
        , m_headerColours(QVPage::sharedLayoutManager().alternateTextAttributes())
    {
        if (m_bodyColours)
            m_body.removeAlternateTextAttributes();
        if (m_headerColours)
            QVPage::sharedLayoutManager().removeAlternateTextAttributes();
    }
    ~TextInOwnColours()
    {
        if (m_bodyColours)
            m_body.applyAlternateTextAttributes(m_bodyColours);
        if (m_headerColours)
            QVPage::sharedLayoutManager().applyAlternateTextAttributes(m_headerColours);
    }
    // A copy would put the colours back when it ended, while the first object still counts on them
    // being off.
    TextInOwnColours(const TextInOwnColours&) = delete;
    TextInOwnColours& operator=(const TextInOwnColours&) = delete;

private:
    QVLayoutManager& m_body;
    const std::optional<qv::ValueDictionary> m_bodyColours;
    const std::optional<qv::ValueDictionary> m_headerColours;
};

// Draws either the pages as they stand or, from the scrolling view, a temporary second layout made
// for the paper. It returns false only when the painter cannot start on the printer.
bool QVPageController::printToPrinter(QPrinter& printer)
{
    const qv::PrintInfo info = printInfo();
    QVPageView* pages = pageView();
    const QSizeF paper = pages ? pages->pageSize() : info.paperSize;
    // Full page with zero margins puts the origin at the paper's corner, because the margins come
    // from the pages themselves or from the print settings.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(paper, QPageSize::Point, QString(), QPageSize::ExactMatch));
    printer.setPageOrientation(paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Layout is in points, 72 to the inch; a printer at 600 dots per inch gives a factor of 8.33.
    const double scale = printer.resolution() / 72.0;
    painter.scale(scale, scale);
    // Printed text keeps its own colours, not those the page view shows it in (full screen, a dark theme).
    const TextInOwnColours ownColours(*m_layoutManager);
    if (pages) {
        // The pages with their own margins, headers and footers, on white paper without guides.
        m_layoutManager->ensureLayoutForCharacterRange({ 0, m_textStorage->length() });
        for (qint64 i = 0; i < pages->numberOfPages(); ++i) {
            if (i > 0)
                printer.newPage();
            pages->pageAtIndex(i)->drawPageForPrinting(painter);
        }
        painter.end();
        return true;
    }
    // The scrolling text flowed into the paper inside its margins.
    const QSizeF body(paper.width() - (info.leftMargin + info.rightMargin), paper.height() - (info.topMargin + info.bottomMargin));
    // flow is the layout manager's delegate and is called during layout, so it is declared first
    // and destroyed after the local reference to that manager.
    PrintFlow flow(body);
    auto layoutManager = qv::LayoutManager::create();
    layoutManager->setDelegate(&flow);
    layoutManager->setGlyphGenerator(qv::RefPtr<qv::GlyphGenerator>(m_layoutManager->glyphGenerator())); // printed as shown
    m_textStorage->addLayoutManager(layoutManager);
    // The first container is given by hand; the following ones come from the delegate during
    // ensureLayoutForCharacterRange, so the list is read only after that call.
    layoutManager->addTextContainer(flow.makeContainer());
    layoutManager->ensureLayoutForCharacterRange({ 0, m_textStorage->length() });
    const auto containers = layoutManager->textContainers();
    for (qsizetype i = 0; i < containers.size(); ++i) {
        if (i > 0)
            printer.newPage();
        const qv::Range glyphs = layoutManager->glyphRangeForTextContainer(*containers[i], true);
        if (glyphs.location == qv::NotFound || glyphs.length == 0)
            continue;
        const QPointF origin(info.leftMargin, info.topMargin);
        layoutManager->drawBackgroundForGlyphRange(glyphs, origin, painter);
        layoutManager->drawGlyphsForGlyphRange(glyphs, origin, painter);
    }
    painter.end();
    // The temporary layout has to leave the storage, which would otherwise go on laying the text
    // out through it after each edit.
    m_textStorage->removeLayoutManager(*layoutManager);
    return true;
}

bool QVPageController::printToPDF(const QString& path, qv::Error* error)
{
    const QFileInfo target(path);
    // Written beside the target and renamed over it once whole: the old file stays until the new one
    // takes its place, and a failed print leaves it alone.
    bool done = false;
    qv::Result<qv::FileReplacement::Temporary> temporary = qv::FileReplacement::Temporary::create(target.absoluteFilePath());
    if (temporary && !target.isDir()) {
        {
            // The printer lives only in this block, so it is done with the file before the size is
            // checked and the file takes the target's place.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(temporary->path());
            printer.setCreator(QStringLiteral("Quorvel"));
            done = printToPrinter(printer);
        }
        // The tests run in order and stop at the first failure: a print that failed or left an
        // empty file is not committed.
        done = done && QFileInfo(temporary->path()).size() > 0 && temporary->commit();
    }
    if (!done && error)
        *error = qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown, QStringLiteral("The text could not be printed to \"%1\".").arg(target.fileName()));
    return done;
}

// View state ----------------------------------------------------------------------------------------------

double QVPageController::pageScale() const
{
    QVPageView* pages = pageView();
    return pages ? pages->scale() : 1.0;
}

void QVPageController::encodeWorkspace(qv::ValueDictionary& workspace)
{
    workspace.insert(QVWorkspaceShowsInvisibleCharactersKey, m_showsInvisibles);
    workspace.insert(QVWorkspaceIsRulerVisibleKey, isRulerVisible());
    // While a page layout is pending there is no view, and the selection is left out;
    // decodeWorkspace then leaves its pending selection as it was.
    if (qv::TextView* view = firstTextView())
        workspace.insert(QXWorkspaceSelectedRangeKey, view->selectedRange().toString());
    workspace.insert(QXWorkspaceScrollPointKey, pointString(scrollPoint()));
}

// Stores the state in the pending fields and applies it at once, unless a page layout is under
// way; then didFinishPageLayout applies it when the pages exist.
void QVPageController::decodeWorkspace(const qv::ValueDictionary& workspace)
{
    m_pendingShowsInvisibles = workspace.value(QVWorkspaceShowsInvisibleCharactersKey).toBool();
    m_pendingShowRulers = workspace.value(QVWorkspaceIsRulerVisibleKey).toBool();
    if (workspace.contains(QXWorkspaceSelectedRangeKey)) {
        const qv::Range range = qv::Range::fromString(workspace.value(QXWorkspaceSelectedRangeKey).toString());
        if (range.location != qv::NotFound && range.location >= 0 && range.length >= 0) {
            const qint64 length = m_textStorage->length();
            // The saved range is cut to the present text: 80 to 120 in a text of 100 characters
            // becomes 80 with a length of 20, and a caret at 120 goes to 100.
            if (range.length > 0) {
                const qint64 start = std::min(range.location, length);
                m_pendingSelectedRange = { start, std::min(range.end(), length) - start };
            } else {
                m_pendingSelectedRange = { std::min(range.location, length), 0 };
            }
        }
    }
    if (workspace.contains(QXWorkspaceScrollPointKey)) {
        if (auto point = pointFromString(workspace.value(QXWorkspaceScrollPointKey).toString())) {
            // 2 asks for the stored point, 1 for the selection in the top quarter; 0 leaves the
            // choice to updatePendingDisplayValues.
            m_pendingScrollLocation = 2;
            m_pendingScrollPoint = *point;
        }
    }
    if (!m_isPerformingPageLayout)
        updatePendingDisplayValues();
}

// The selection is set before scrolling, since all but the stored point scroll to wherever the
// selection is. Selection and scroll request are cleared at the end and so apply once, while the
// two display flags are kept and compared with the present state each time.
void QVPageController::updatePendingDisplayValues()
{
    if (m_pendingShowsInvisibles != m_showsInvisibles)
        setShowsInvisibles(m_pendingShowsInvisibles);
    if (m_pendingShowRulers != isRulerVisible())
        setRulerVisible(m_pendingShowRulers);
    qv::TextView* view = firstTextView();
    // Without a view yet (a pane restores the state before it sets the view mode) the selection and
    // scroll position wait for the next application.
    if (!view)
        return;
    if (m_pendingSelectedRange.location != qv::NotFound)
        view->setSelectedRange(m_pendingSelectedRange);
    if (m_pendingScrollLocation == 1)
        scrollLocationToTopQuarter(view->selectedRange().location);
    else if (m_pendingScrollLocation == 2)
        scrollToPoint(m_pendingScrollPoint);
    else if (!m_hasMultiplePages)
        view->scrollRangeToVisible(view->selectedRange());
    else
        scrollLocationToTopQuarter(view->selectedRange().location);
    m_pendingSelectedRange = { qv::NotFound, 0 };
    m_pendingScrollLocation = 0;
}

void QVPageController::didFinishPageLayout()
{
    // The restored scroll position comes first; the next step then corrects only its horizontal
    // part.
    updatePendingDisplayValues();
    keepFirstPageBodyInView();
}

void QVPageController::keepFirstPageBodyInView()
{
    QVPageView* pages = pageView();
    if (!pages || pages->numberOfPages() == 0 || !m_scrollView)
        return;
    const double scale = pageScale();
    const double visibleWidth = m_scrollView->viewport()->width() / scale;
    const QRectF page = pages->pageRectForPageNumber(0);
    const QRectF body = pages->documentRectForPageNumber(0);
    // A page wider than the view: the body, centred when it fits, else its left edge, stays in view.
    if (page.width() <= visibleWidth)
        return;
    // With a page 600 wide from 0, a body 420 wide from 90 and 480 visible, 30 is left on each
    // side and x is 60. With only 400 visible the body does not fit, and x stays at its left edge,
    // 90. The view does not go left of the page.
    double x = body.x();
    if (visibleWidth >= body.width())
        x = std::max(body.x() - std::floor((visibleWidth - body.width()) / 2), page.x());
    scrollToPoint(QPointF(x, scrollPoint().y()));
}

void QVPageController::takeWindowSettings(const QVPageWindowSettings& settings)
{
    if (settings.fullScreen != isInFullScreenMode())
        setIsInFullScreenMode(settings.fullScreen);
    // The zoom is set before the view mode, so there must be a scroll view to take it by now.
    if (!m_scrollView)
        setScrollView(new QXScalingScrollView);
    m_scrollView->setZoomFactor(settings.zoomFactor);
    m_scrollView->setZoomMode(settings.zoomMode);
    setViewMode(settings.viewMode);
    // The page modes show their own magnification: set before a switch into them, the factor would
    // reach only the scrolling mode's zoom, and the pages would come up at their old size.
    if (settings.zoomMode == QXScalingScrollView::FreeZoom && m_scrollView->zoomFactor() != settings.zoomFactor)
        m_scrollView->setZoomFactor(settings.zoomFactor);
    // Goes through the pending field so that, with a page layout under way, the rulers wait for
    // the pages.
    m_pendingShowRulers = settings.rulersVisible;
    if (QVPageView* pages = pageView(); pages && pages->showPageGuides() != settings.pageGuidesVisible)
        pages->setShowPageGuides(settings.pageGuidesVisible);
    if (!m_isPerformingPageLayout)
        updatePendingDisplayValues();
}

QVPageWindowSettings QVPageController::windowSettings() const
{
    QVPageWindowSettings settings;
    settings.zoomFactor = zoomFactor();
    settings.zoomMode = m_scrollView ? m_scrollView->zoomMode() : 0;
    settings.viewMode = viewMode();
    settings.rulersVisible = isRulerVisible();
    settings.pageGuidesVisible = pageView() && pageView()->showPageGuides();
    settings.fullScreen = isInFullScreenMode();
    return settings;
}

// The scrolling text view has its own scroll bars, and their values are returned as they are. For
// pages the outer bars are divided by the page scale, so a bar at 300 with scale 1.5 gives 200 and
// the saved point does not depend on the zoom.
QPointF QVPageController::scrollPoint() const
{
    if (!m_scrollView)
        return {};
    if (!m_hasMultiplePages && m_scrollingTextView)
        return QPointF(m_scrollingTextView->horizontalScrollBar()->value(), m_scrollingTextView->verticalScrollBar()->value());
    return QPointF(m_scrollView->horizontalScrollBar()->value(), m_scrollView->verticalScrollBar()->value()) / pageScale();
}

void QVPageController::scrollToPoint(QPointF point)
{
    if (!m_scrollView)
        return;
    // The scroll bars keep the point inside the document.
    QAbstractScrollArea* area = !m_hasMultiplePages && m_scrollingTextView ? static_cast<QAbstractScrollArea*>(m_scrollingTextView.data())
                                                                           : static_cast<QAbstractScrollArea*>(m_scrollView.data());
    // Undoes the division in scrollPoint() and rounds down to whole pixels: 200.5 at scale 1.5
    // gives 300.
    const double scale = area == m_scrollView.data() ? pageScale() : 1.0;
    area->horizontalScrollBar()->setValue(int(std::floor(point.x() * scale)));
    area->verticalScrollBar()->setValue(int(std::floor(point.y() * scale)));
}

// Adds up the page's top, the body's top inside it and the line's top inside the body: 800, 90 and
// 40 give 930. For the scrolling text the line's own position is enough. A glyph without a
// container gives nullopt.
std::optional<double> QVPageController::documentYForGlyph(qint64 glyph)
{
    qv::TextContainer* container = m_layoutManager->textContainerForGlyphAtIndex(glyph);
    if (!container)
        return std::nullopt;
    const double y = m_layoutManager->lineFragmentRectForGlyphAtIndex(glyph).y();
    if (QVPageView* pages = pageView()) {
        const qint64 index = m_layoutManager->indexOfTextContainer(*container);
        QVPage* page = pages->pageAtIndex(index);
        return page ? pages->pageRectForPageNumber(index).y() + page->bodyRect().y() + y : y;
    }
    return y;
}

void QVPageController::scrollLocationTo(qint64 location, bool topQuarter)
{
    if (location < 0 || location >= m_layoutManager->numberOfGlyphs())
        return;
    const std::optional<double> y = documentYForGlyph(location);
    if (!y)
        return;
    double target = *y;
    // Leaves a quarter of the height above the line: at 1000 with a height of 640 the target is
    // 840, and it does not go below 0. With pages, the first page's body height replaces that of
    // the viewport.
    if (topQuarter) {
        double height = m_scrollView ? m_scrollView->viewport()->height() / pageScale() : 0;
        if (QVPageView* pages = pageView(); pages && pages->numberOfPages() > 0)
            height = pages->pageAtIndex(0)->bodyRect().height();
        target = std::max(0.0, target - height / 4);
    }
    scrollToPoint(QPointF(scrollPoint().x(), target));
}

// Finds the page under the middle of the viewport, counted from 1. The answer is also 1 for the
// scrolling text and when no page holds that point.
quint64 QVPageController::visiblePageNumber() const
{
    QVPageView* pages = pageView();
    if (!pages || !m_scrollView)
        return 1;
    const QPoint centre = pages->mapFrom(m_scrollView->viewport(), m_scrollView->viewport()->rect().center());
    for (qint64 i = 0; i < pages->numberOfPages(); ++i) {
        if (pages->pageAtIndex(i)->geometry().contains(centre))
            return quint64(i + 1);
    }
    return 1;
}

void QVPageController::goToPage(quint64 pageNumber)
{
    QVPageView* pages = pageView();
    if (!pages || pages->numberOfPages() == 0)
        return;
    // Numbers out of range are brought in: with five pages, 0 goes to index 0 and 9 to index 4.
    // The caller has already made sure that there is a page.
    const qint64 index = std::min<qint64>(std::max<quint64>(pageNumber, 1), pages->numberOfPages()) - 1;
    scrollToPoint(QPointF(scrollPoint().x(), pages->pageRectForPageNumber(index).y()));
}
