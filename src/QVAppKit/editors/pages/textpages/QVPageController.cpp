/*
 * Joins one text storage, one layout manager and the view that shows them, which is either a
 * single scrolling text view or a page view with a text container per page. A mode change runs
 * through `setHasMultiplePagesForced`, which swaps the scroll view's widget, moves the text into
 * the new containers and carries the selection over. Page layout may run at once, on the next turn
 * of the event loop, or in two parts with the first screen ahead of the rest. While it runs,
 * `m_isPerformingPageLayout` is set and `firstTextView` gives no page's view, so work that needs
 * one waits until the layout has ended.
 */
#include "QVAppKit/editors/pages/textpages/QVPageController.h"

#include "QVAppKit/editors/pages/textpages/QVPageLinksFeature.h"
#include "QVAppKit/editors/pages/textpages/QVPageScrolling.h"
#include "QVAppKit/editors/pages/textpages/QVPagination.h"

#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/QVParagraphRulerMarkers.h"
#include "QVAppKit/editors/pages/QVRulerView.h"
#include "QVAppKit/editors/pages/QVTextViewFactory.h"
#include "QVAppKit/editors/pages/QVTypesetter.h"
#include "QVAppKit/editors/editor/links/QVLinkManager.h"
#include "QVAppKit/editors/editor/rollover/QVPageColors.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVTextContainer.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/textobjects/QVLinkSpan.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/Paragraphs.h"
#include "platform/ui/textview/TextView.h"

#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

constexpr double ScrollingPadding = 20;
// The height of the scrolling view's one container, large enough that the text does not run out of
// it into another.
constexpr double UnboundedHeight = 3.4028234663852886e38;
// How long pages after the first screen wait for a paint that does not come.
constexpr int UnpaintedRestMilliseconds = 200;

void assertion(const QString& description)
{
    qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), description);
}

} // namespace

// Set-up --------------------------------------------------------------------------------------------------

QVPageController::QVPageController()
    : m_textStorage(QVXMLStorage::create())
    , m_typesetter(QVTypesetter::create())
    , m_layoutManager(QVLayoutManager::create())
    , m_pagination(std::make_unique<QVPagination>(*this))
    , m_scrolling(std::make_unique<QVPageScrolling>(*this))
    , m_pageColors(std::make_unique<QVPageColors>())
{
    // The delegate and the typesetter are in place before the storage is attached, so any layout
    // that attaching sets off already uses them.
    m_layoutManager->setDelegate(m_pagination.get());
    m_layoutManager->setTypesetter(m_typesetter);
    m_textStorage->addLayoutManager(m_layoutManager);
    setMasterPage(QVMasterPage::masterPageWithPrintInfo(printInfo()));
    // This is set on the QVPage class and not on one controller, so it holds for the pages of
    // every controller. It has to stand before the first page is made.
    QVPage::setTextContainerClass([](QSizeF size) -> qv::Ref<qv::TextContainer> { return QVTextContainer::create(size); });
    registerCommands();
    // The ruler shows this text's paragraphs: changes of other texts leave it alone.
    for (qv::Signal<qv::TextView&>* news : { &m_selectionChanged, &m_textChanged }) {
        news->connect(this, [this](qv::TextView&) {
            if (m_rulerMarkers)
                m_rulerMarkers->textViewDidChange();
        });
    }
    observeTextCheckingDefaults();
    // In the closing place, so features added in order later are still asked before the links
    // feature.
    m_pageLinks = &addFeature(std::make_unique<QVPageLinksFeature>(*this), FeaturePlace::Closing);
}

void QVPageController::setTypesetter(qv::Ref<QVTypesetter> typesetter)
{
    // The page mode is told to a typesetter only when the mode changes, so a new one takes it over
    // from the old one here.
    typesetter->setHasMultiplePages(m_typesetter->hasMultiplePages());
    m_typesetter = std::move(typesetter);
    m_layoutManager->setTypesetter(m_typesetter);
}

QVPageController::~QVPageController()
{
    // The callbacks into this object are cut first: observers, view delegates, the link manager,
    // and the layout manager's delegate and handler. The layout manager is reference-counted,
    // while its delegate `m_pagination` is owned here. Only then is the scroll view deleted, with
    // its text views, while the storage and the layout manager are still alive for them.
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

void QVPageController::replaceTextStorage(qv::RefPtr<qv::TextStorage> storage)
{
    if (storage.get() == m_textStorage.ptr())
        return;
    if (storage)
        m_layoutManager->replaceTextStorage(*storage);
    else
        m_textStorage->removeLayoutManager(*m_layoutManager);
    // A null storage only detaches the layout manager; `m_textStorage` goes on holding the old
    // storage, and the views are left as they are.
    if (!storage)
        return;
    setTextStorage(qv::Ref<qv::TextStorage>(*storage));
    // Views made before the switch hold the old storage: attached again, they take the new one.
    std::vector<qv::TextView*> views;
    if (m_scrollingTextView)
        views.push_back(m_scrollingTextView);
    if (QVPageView* pages = pageView()) {
        for (qint64 index = 0; index < pages->numberOfPages(); ++index) {
            if (qv::TextView* body = pages->pageAtIndex(index)->bodyView())
                views.push_back(body);
        }
    }
    for (qv::TextView* view : views) {
        if (qv::TextContainer* container = view->textContainer(); container && view->textStorage() != storage.get())
            view->replaceTextContainer(*container);
    }
    // Attaching a view again installs that view's own invalidation handler, so in page mode the
    // handler that serves all shown pages has to be put back.
    if (pageView())
        installDisplayHandler();
}

void QVPageController::setLinkManager(qv::RefPtr<QVLinkManager> manager)
{
    // The manager is reference-counted and may live on elsewhere, so the outgoing one loses its
    // link map and its delegate. Setting the same manager again leaves both alone.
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
    // The base class stores the mode, and `updatePageColors` reads it back through
    // `isInFullScreenMode()`, so this call comes first.
    QXViewController::setIsInFullScreenMode(inFullScreen);
    updatePageColors();
}

void QVPageController::updatePageColors()
{
    // Every view is handed over again on each call, because a mode change replaces the text view
    // and the page view. The views are set before the updates below, which work on them. In
    // scrolling mode `pages` is null.
    QVPageColors& colors = *m_pageColors;
    QVPageView* pages = pageView();
    colors.setHasMultiplePages(m_hasMultiplePages);
    colors.setTextView(dynamic_cast<QXRolloverTextView*>(firstTextView()));
    colors.setScrollView(m_scrollView.data());
    colors.setPageView(pages);
    // The handler is kept by `m_pageColors`, which outlives a page view, so it holds a guarded
    // pointer and does nothing once that view is gone.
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

void QVPageController::updateHeaderFooterTextColor()
{
    QVPageView* pages = pageView();
    if (!pages)
        return;
    // The alternate colour applies only in full screen and only when the theme has one. Every
    // other case removes it, which is also how leaving full screen brings the headers' and
    // footers' own colours back.
    const std::optional<QColor>& color = m_pageColors->theme().fullScreenTextColor;
    if (isInFullScreenMode() && color)
        pages->applyAlternateTextAttributes({ { qv::ForegroundColorAttributeName, qv::Value(qv::Color::colorWithQColor(*color)) } });
    else
        pages->removeAlternateTextAttributes();
}

void QVPageController::setMasterPage(qv::Ref<QVMasterPage> masterPage)
{
    auto& center = qv::NotificationCenter::defaultCenter();
    // Only the current master page's layout is observed. If the old observation stayed, changes to
    // a layout no longer in use would still lay these pages out again.
    if (m_pageLayoutObservation)
        center.removeObserver(m_pageLayoutObservation);
    m_masterPage = masterPage;
    m_pageLayoutObservation = center.addObserver(this, QVPageLayoutDidChangeNotification, masterPage->pageLayout().get(),
        [this](const qv::Notification&) { pageLayoutDidChange(); });
}

void QVPageController::setDocumentAttributes(const qv::ValueDictionary& attributes)
{
    m_documentAttributes = attributes;
    QVPageLayout* layout = m_masterPage->pageLayout().get();
    if (!layout)
        return;
    bool changed = false;
    // A margin missing from the attributes keeps its present value, and `changed` stays false if
    // none is given, so that the pages are not laid out for nothing.
    auto apply = [&](const QString& key, auto setter) {
        auto found = attributes.constFind(key);
        if (found == attributes.constEnd())
            return;
        (layout->*setter)(found->toDouble());
        changed = true;
    };
    // While the flag is set, a change notification makes `pageLayoutDidChange` lay out directly
    // instead of queuing a layout for later. The earlier value is put back afterwards, since a
    // caller may have set the flag itself.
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

qv::PrintInfo QVPageController::printInfo() const
{
    if (m_printInfo)
        return *m_printInfo;
    // The shared settings, without centring, with 90-point margins.
    qv::PrintInfo shared = qv::PrintInfo::defaultPrintInfo();
    shared.leftMargin = shared.rightMargin = shared.topMargin = shared.bottomMargin = 90;
    return shared;
}

void QVPageController::setPrintInfo(std::optional<qv::PrintInfo> info)
{
    // Clearing the info leaves the sizes already applied as they are; `printInfo()` answers the
    // defaults from then on, and the next switch of mode reads them.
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
    // Null only forgets the scroll view. A new one gets its own rulers and ruler markers here, so
    // nothing of the old view's rulers is carried over.
    m_scrollView = scrollView;
    if (!scrollView)
        return;
    setView(scrollView);
    scrollView->setNextResponder(this); // the controller follows its view in the responder chain
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollView->setPageSize(printInfo().paperSize);
    auto* horizontal = new QVRulerView(*scrollView, QVRulerView::Horizontal);
    auto* vertical = new QVRulerView(*scrollView, QVRulerView::Vertical);
    // The rulers ask for their spans through a callback instead of storing them, so the answer
    // follows scrolling, zoom and a change of mode.
    horizontal->setPageSpans([this] { return rulerSpans(true); });
    vertical->setPageSpans([this] { return rulerSpans(false); });
    scrollView->setRulerViews(horizontal, vertical);
    m_rulerMarkers = std::make_unique<QVParagraphRulerMarkers>(*horizontal, [this] { return activeTextView(); });
    m_pageColors->setRulers(horizontal, vertical);
}

// Spans are pairs of start and length in the scroll view's viewport coordinates, so a start is
// negative once its page has scrolled past the edge. Without a scroll view there are none.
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
            // Pages side by side share the same y. Two up, pages 0 and 1 give a horizontal span
            // each, and page 2, which lies lower, ends the loop.
            if (horizontal && page->y() > pages->pages().first()->y())
                break;
            spans.push_back(horizontal ? QVRulerView::PageSpan { double(origin.x()), double(page->width()) }
                                       : QVRulerView::PageSpan { double(origin.y()), double(page->height()) });
        }
        return spans;
    }
    if (qv::TextView* view = m_scrollingTextView) {
        const QPoint origin = view->viewport()->mapTo(viewport, QPoint(0, 0));
        // The padding is in text units and has to be scaled to pixels: 20 at scale 1.5 is 30, so
        // in a viewport 600 wide the span starts 30 in and is 540 long.
        const double padding = (view->textContainer() ? view->textContainer()->lineFragmentPadding() : 0) * view->scale();
        // Down the side the start moves up by the scrolled distance, also scaled, and the length
        // is just a very large number, as scrolling text has no page end.
        if (horizontal)
            spans.push_back({ origin.x() + padding, double(view->viewport()->width()) - 2 * padding });
        else
            spans.push_back({ double(origin.y() - view->verticalScrollBar()->value() * view->scale()), 1.0e7 });
    }
    return spans;
}

void QVPageController::loadView()
{
    if (!m_scrollView)
        setScrollView(new QXScalingScrollView);
}

QVPageView* QVPageController::pageView() const
{
    // Both the flag and the widget must agree. During a mode change the flag is switched before
    // the widget, so this answers null until the new page view is in place.
    return m_scrollView && m_hasMultiplePages ? dynamic_cast<QVPageView*>(m_scrollView->widget()) : nullptr;
}

qv::TextView* QVPageController::firstTextView() const
{
    // During a page layout this falls through to `m_scrollingTextView`, which `switchToPages` has
    // already cleared, so callers get null and must allow for it. Otherwise the first page's body
    // view is made if it does not exist yet.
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

void QVPageController::setViewMode(quint64 mode)
{
    // Noted before the pages are made: `setHasMultiplePages` may lay them out at once, and
    // `layOutFirstScreen` needs to know how many pages a row holds before the page view itself is
    // told.
    m_twoUpWanted = mode == 2;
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
    // The scroll view hears of the mode last, when the widget for it is already in place.
    if (m_scrollView)
        m_scrollView->setViewMode(mode);
}

void QVPageController::setHasMultiplePages(bool multiple)
{
    // The first call is forced, because a request equal to the flag's starting value would
    // otherwise return early and no text view would ever be made.
    setHasMultiplePagesForced(multiple, !m_multiplePagesInitialized);
    m_multiplePagesInitialized = true;
}

void QVPageController::setHasMultiplePagesForced(bool multiple, bool force)
{
    if (!force && multiple == m_hasMultiplePages)
        return;
    if (!m_scrollView)
        setScrollView(new QXScalingScrollView);
    // Every view keeps its own selection: the writer's goes with the text into the new mode.
    const bool hasView = m_scrollingTextView || pageView();
    // Read before the switch, which deletes the old views. During a page layout no view is asked,
    // and the location `NotFound` then means there is nothing to carry over.
    qv::TextView* before = hasView && !m_isPerformingPageLayout ? activeTextView() : nullptr;
    const qv::Range selection = before ? before->selectedRange() : qv::Range { qv::NotFound, 0 };
    // The flag changes before the switch because `pageView()`, used all through the page set-up,
    // answers null without it.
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
    carrySelectionIntoNewMode(selection);
    if (qv::TextView* view = firstTextView())
        view->setFocus();
}

void QVPageController::switchToScrollingView()
{
    const QSize content = m_scrollView->viewport()->size();
    const double zoom = zoomFactor() > 0 ? zoomFactor() : 1.0;
    // The container is measured in unzoomed units: a viewport 800 wide at zoom 2 gives 400. A zoom
    // of 0 counts as 1, and the width is at least 1.
    const double width = std::max(1.0, content.width() / zoom);
    auto container = qv::TextContainer::create(QSizeF(width, UnboundedHeight));
    container->setLineFragmentPadding(ScrollingPadding);
    // The new container goes in at the front before the pages' containers are taken out, so the
    // text has somewhere to flow at every moment.
    m_layoutManager->insertTextContainer(container, 0);
    // The widget is asked directly, as `pageView()` already answers null here: the mode flag has
    // been cleared.
    if (QVPageView* pages = dynamic_cast<QVPageView*>(m_scrollView->widget())) {
        // From the last down to 1, so the indexes stay valid and the new container at 0 is kept.
        for (qint64 i = m_layoutManager->textContainers().size() - 1; i >= 1; --i)
            m_layoutManager->removeTextContainerAtIndex(i);
        // Remembered here because the page view is about to be deleted; the next `switchToPages`
        // hands the value to its new page view.
        m_pageGuidesVisible = pages->showPageGuides();
    }
    qv::TextView* view = QVMakeTextView(*container, nullptr);
    m_scrollingTextView = view;
    m_isPerformingPageLayout = false; // a deferred page layout not yet done ends with its page view
    m_pagesToLayOut = false;
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setWidget(view); // deletes the page view, and with it the pages
    m_layoutManager->setDisplayInvalidationHandler({});
    // The view's own invalidation handler is installed by attaching it again.
    view->replaceTextContainer(*container);
    view->setDelegate(this);
    view->scrollRangeToVisible(view->selectedRange());
    updatePageColors();
}

void QVPageController::carrySelectionIntoNewMode(qv::Range selection)
{
    // A selection restored for the new mode (a workspace, a link followed) wins.
    if (selection.location == qv::NotFound || m_pending.selectedRange.location != qv::NotFound)
        return;
    // Clipped so that a range taken from the old view cannot reach beyond the end of the present
    // text.
    selection = selection.clippedToLength(m_textStorage->length());
    if (m_isPerformingPageLayout) {
        m_pending.selectedRange = selection; // given to the first page when the layout ends
        return;
    }
    qv::TextView* view = firstTextView();
    if (!view)
        return;
    view->setSelectedRange(selection);
    if (m_hasMultiplePages)
        m_scrolling->scrollLocationToTopQuarter(selection.location);
    else
        view->scrollRangeToVisible(selection);
}

void QVPageController::switchToPages()
{
    // Read now, since `setWidget` below deletes the scrolling view. `performPageLayout` uses it to
    // tell whether a scrolling container is still at index 0 and has to go.
    const bool hadTextView = bool(m_scrollingTextView);
    const qv::PrintInfo info = printInfo();
    auto* pages = new QVPageView;
    pages->setMirrorPages(m_masterPage->pageLayout() && m_masterPage->pageLayout()->pageUsage() == QVPageLayout::MirroredUsage);
    pages->setMasterPage(m_masterPage.get());
    pages->setPageSize(m_masterPage->pageLayout() ? m_masterPage->pageLayout()->pageSize() : info.paperSize);
    pages->setShowsInvisibles(m_showsInvisibles);
    pages->setShowPageGuides(m_pageGuidesVisible);
    pages->setTextViewDelegate(this);
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setWidget(pages); // deletes the scrolling text view; its container stays until the pages are laid out
    m_scrollingTextView = nullptr;
    m_isPerformingPageLayout = true;
    m_pagesToLayOut = false;
    // Up to the limit the pages are laid out before this returns. A longer text waits for the next
    // turn of the event loop, and until then `m_isPerformingPageLayout` stays set.
    if (m_textStorage->length() <= ImmediateLayoutLimit || m_forceImmediatePageLayout) {
        performPageLayout(hadTextView);
        return;
    }
    QPointer<QVPageView> guard(pages);
    pages->initializePageLayout();
    // With the page view as context the call is dropped if that view is deleted first; the
    // comparison also drops it when another page view has taken its place.
    QTimer::singleShot(0, pages, [this, guard, hadTextView] {
        if (guard && guard == pageView())
            performPageLayout(hadTextView);
    });
}

void QVPageController::performPageLayout(bool hadTextView)
{
    QVPageView* pages = pageView();
    pages->beginPageLayout();
    addPage();
    // `addPage` has put the first page's container behind the scrolling one, if there was one.
    // Removing index 0 sends the text into the page and makes page and container indexes match.
    // With no earlier container there is nothing to remove, and the new body view gets the default
    // typing attributes.
    if (hadTextView || m_layoutManager->textContainers().size() > 1)
        m_layoutManager->removeTextContainerAtIndex(0);
    else if (qv::TextView* view = pages->pageAtIndex(0)->ensureBodyView())
        view->setTypingAttributes(defaultTypingAttributes());
    // The request holds for one layout only: `exchange` reads and clears it, so later switches lay
    // out the whole text.
    if (std::exchange(m_laysOutFirstScreenFirst, false))
        layOutFirstScreen();
    else
        m_layoutManager->ensureLayoutForCharacterRange({ 0, m_textStorage->length() });
    pages->endPageLayout();
    // Cleared before the calls below, since `updatePageColors` needs `firstTextView()`, which
    // gives no page's view while the flag is set. `addPage` skips the display handler during a
    // layout, so it is installed once here.
    m_isPerformingPageLayout = false;
    installDisplayHandler();
    updatePageColors();
    didFinishPageLayout();
    pages->finalizePageLayout();
}

void QVPageController::layOutFirstScreen()
{
    QVPageView* pages = pageView();
    // As many pages as the window is high, one more for a page cut by its top or bottom, and the one the
    // page view keeps shown below the visible area.
    const QWidget* window = m_scrollView->window();
    // The scroll view's zoom reaches a new page view after its first layout: the smaller scale counts.
    const double pageHeight = pages->pageSize().height() * std::max(std::min(pages->scale(), zoomFactor()), 0.01);
    // With a window 900 high, pages of 792 and a scale of 0.5, a page takes 396: 900 / 396 rounds
    // up to 3, plus 2 makes 5 rows, or 10 pages two up. The lower bounds keep the division away
    // from zero.
    const qint64 rows = qint64(std::ceil(std::max(window->height(), 1) / std::max(pageHeight, 1.0))) + 2;
    // Two up, a row holds two pages; the mode is told to the page view only after its first layout.
    const qint64 shown = rows * ((m_twoUpWanted || pages->showTwoUp()) ? 2 : 1);
    // The number of containers is read again on each turn, because it can grow while the text is
    // laid out. The loop ends early when the text is finished or there is no container at `index`.
    for (qint64 index = 0; index < shown && !m_layoutManager->isLayoutComplete(); ++index) {
        if (index >= m_layoutManager->textContainers().size())
            break;
        m_layoutManager->ensureLayoutForTextContainer(*m_layoutManager->textContainers()[index]);
    }
    if (m_layoutManager->isLayoutComplete())
        return;
    m_pagesToLayOut = true;
    QPointer<QVPageView> guard(pages);
    // Handed out twice, to the next paint and to a timer. Whichever runs first clears
    // `m_pagesToLayOut`, so the other does nothing. A switch to scrolling or a new page view also
    // cancels it. The storage is held weakly, so waiting does not keep a replaced text alive.
    const auto layOutRest = [this, guard, storage = qv::WeakPtr<qv::TextStorage>(m_textStorage.ptr())] {
        if (!guard || guard != pageView() || !m_pagesToLayOut)
            return;
        m_pagesToLayOut = false;
        // A storage put in its place since is laid out as it comes.
        if (storage.get() != m_textStorage.ptr())
            return;
        m_layoutManager->ensureLayoutForCharacterRange({ 0, m_textStorage->length() });
        didLayOutRemainingPages();
    };
    // Right after the first paint; a window not painted by then (hidden) has them all the same.
    pages->afterNextPaint(layOutRest);
    QTimer::singleShot(UnpaintedRestMilliseconds, pages, layOutRest);
}

void QVPageController::installDisplayHandler()
{
    QPointer<QVPageView> pages(pageView());
    if (!pages)
        return;
    // The handler ignores the range and repaints every shown page that has a body view. It looks
    // the shown pages up at each call, so scrolling to other pages needs no new handler.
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
    // Values waiting for a layout never undo what the writer chose since.
    m_pending.showsInvisibles = shows;
    m_showsInvisibles = shows;
    m_layoutManager->setShowsInvisibles(shows);
    if (QVPageView* pages = pageView())
        pages->setShowsInvisibles(shows);
}

bool QVPageController::isRulerVisible() const { return m_scrollView && m_scrollView->rulersVisible(); }

void QVPageController::setRulerVisible(bool visible)
{
    m_pending.showRulers = visible;
    if (m_scrollView)
        m_scrollView->setRulersVisible(visible);
}

// Pages ---------------------------------------------------------------------------------------------------

quint64 QVPageController::numberOfPages() const
{
    QVPageView* pages = pageView();
    // A scrolling text counts as one page.
    return pages ? quint64(pages->numberOfPages()) : 1;
}

QVPage* QVPageController::pageAtIndex(qint64 index) const
{
    QVPageView* pages = pageView();
    return pages ? pages->pageAtIndex(index) : nullptr;
}

void QVPageController::addPage()
{
    QVPageView* pages = pageView();
    if (!pages)
        assertion(QStringLiteral("addPage called, but not in page mode"));
    // The pagination is told before anything changes, here and in `removePage`.
    m_pagination->pagesDidChange();
    // The index is the number of pages so far, so the first page gets 0 and the new one becomes
    // the last.
    auto* page = new QVPage(*m_masterPage, quint64(pages->numberOfPages()));
    // The page joins the page view before its container joins the layout manager, so layout that
    // reaches the new container finds its page in place.
    pages->addPage(page);
    m_layoutManager->addTextContainer(page->bodyTextContainer());
    page->layoutPage();
    if (!m_isPerformingPageLayout)
        installDisplayHandler();
}

void QVPageController::removePage()
{
    QVPageView* pages = pageView();
    if (!pages)
        assertion(QStringLiteral("removePage called, but not in page mode"));
    m_pagination->pagesDidChange();
    const qint64 count = pages->numberOfPages();
    // The last text container must stay, as the text would otherwise have nowhere to go; asking
    // for its removal raises an exception.
    if (count < 1 || m_layoutManager->textContainers().size() <= 1)
        assertion(QStringLiteral("removePage Error"));
    // The container leaves the layout manager before its page is removed, so the layout manager is
    // not left with the container of a page that is gone. Using one index for both relies on page
    // n holding container n.
    m_layoutManager->removeTextContainerAtIndex(count - 1);
    pages->removePage(pages->pageAtIndex(count - 1));
    if (!m_isPerformingPageLayout)
        installDisplayHandler();
}

void QVPageController::adjustPagesToFit()
{
    if (!pageView())
        return;
    const qint64 glyphs = m_layoutManager->numberOfGlyphs();
    // The page with the last glyph is the last one needed: if that is index 2 of 5 pages, two are
    // removed and three stay. Empty text asks about glyph 0, and if no container answers, no page
    // is removed.
    qv::TextContainer* last = m_layoutManager->textContainerForGlyphAtIndex(glyphs > 0 ? glyphs - 1 : 0);
    if (!last)
        return;
    const qint64 index = m_layoutManager->indexOfTextContainer(*last);
    while (qint64(numberOfPages()) > index + 1)
        removePage();
}

quint64 QVPageController::estimatePageCount()
{
    if (m_hasMultiplePages)
        return numberOfPages();
    if (m_layoutManager->textContainers().isEmpty())
        return 1;
    // In scrolling mode the estimate compares areas: the space the text uses divided by what one
    // page offers. A used area of 500 by 3000 and a page body of 450 by 650 give 5.13, so 6 pages.
    // The page made here only supplies its size and is deleted on return.
    const QRectF used = m_layoutManager->usedRectForTextContainer(*m_layoutManager->textContainers().first());
    std::unique_ptr<QVPage> page(QVPage::pageWithMasterPage(*m_masterPage, 0));
    const QSizeF document = page->documentSize();
    if (document.width() <= 0 || document.height() <= 0)
        return 1;
    // The small amount taken off keeps a rounding error from adding a page when the text fills its
    // pages exactly: 2.0000000001 still gives 2.
    return quint64(std::ceil(used.width() * used.height() / document.width() / document.height() - 1e-9));
}

void QVPageController::doPageLayout()
{
    // Brings the existing pages in line with the master page's present size and margins. In
    // scrolling mode there is no page view and nothing to do.
    QVPageView* pages = pageView();
    if (!pages)
        return;
    pages->setMirrorPages(m_masterPage->pageLayout() && m_masterPage->pageLayout()->pageUsage() == QVPageLayout::MirroredUsage);
    if (m_masterPage->pageLayout())
        pages->setPageSize(m_masterPage->pageLayout()->pageSize());
    const QList<QVPage*> all = pages->pages();
    for (QVPage* page : all) {
        // Each page is sized first, then its text container, and `layoutPage` then arranges the
        // page with both. The page view places the pages only after the loop, when all of them
        // have their new size.
        page->setFixedSize(pages->pageSize().toSize());
        page->bodyTextContainer().setContainerSize(QVPage::bodyTextContainerSizeForMasterPage(*m_masterPage));
        page->layoutPage();
    }
    pages->layoutPages();
    pages->update();
}

void QVPageController::pageLayoutDidChange()
{
    // Nothing is lost in scrolling mode: `switchToPages` reads the page layout afresh when it
    // makes its page view.
    if (!m_hasMultiplePages)
        return;
    if (m_forceImmediatePageLayout) {
        doPageLayout();
        return;
    }
    QPointer<QVPageView> pages(pageView());
    // Put off to the next turn of the event loop, so the code that changed the layout finishes
    // first. The layout is skipped if the page view has been deleted or replaced by then.
    QTimer::singleShot(0, pages, [this, pages] {
        if (pages && pages == pageView())
            doPageLayout();
    });
}
