/*
 * Keeps the view mode, zoom mode, guides flag and document of a PDF pane, and pushes them onto the
 * view whenever one exists. State set before the view is loaded is only stored; viewDidLoad then
 * applies it in one go. Menu commands and the history pane change the same fields, and
 * updateDisplayMode turns the two modes into view settings. The scroll point travels as text in a
 * workspace dictionary, which also serves as the state of a history item.
 */
#include "QuorvelApp/editors/pdfview/QXPDFController.h"

#include "QuorvelApp/editors/pdfview/QXPDFView.h"

#include "QVAppKit/editors/editor/rollover/QVPageColors.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/workspace/QXHistoryItem.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/window/Window.h"

#include <algorithm>
#include <cmath>

namespace {

QString scrollPointString(const QPoint& point) { return QStringLiteral("{%1, %2}").arg(point.x()).arg(point.y()); }

// Reads what scrollPointString writes: "{12, 340}" gives the point (12, 340), while "{12}", "12,
// 340" or a part that is no finite number gives none. Fractions are accepted and cut towards zero.
std::optional<QPoint> scrollPointFromString(const QString& text)
{
    const QString inner = text.trimmed();
    if (!inner.startsWith(u'{') || !inner.endsWith(u'}'))
        return std::nullopt;
    const QStringList parts = inner.mid(1, inner.size() - 2).split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    bool xRead = false;
    bool yRead = false;
    const double x = parts[0].trimmed().toDouble(&xRead);
    const double y = parts[1].trimmed().toDouble(&yRead);
    if (!xRead || !yRead || !std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    // Clamped before the conversion, because turning a double outside the range of int into one is
    // undefined; 3e12 becomes 1000000000.
    return QPoint(int(std::clamp(x, -1.0e9, 1.0e9)), int(std::clamp(y, -1.0e9, 1.0e9)));
}

} // namespace

QXPDFController::QXPDFController()
{
    addActionHandler(QStringLiteral("zoomIn"), [this](QObject*) { zoomIn(); });
    addActionHandler(QStringLiteral("zoomOut"), [this](QObject*) { zoomOut(); });
    addActionHandler(QStringLiteral("zoomActualSize"), [this](QObject*) { zoomActualSize(); });
    addActionHandler(QStringLiteral("zoomImageToActualSize"), [this](QObject*) { zoomActualSize(); });
    addActionHandler(QStringLiteral("zoomFitWidth"), [this](QObject*) { zoomFitWidth(); });
    addActionHandler(QStringLiteral("normalView"), [this](QObject*) { setViewMode(0); });
    addActionHandler(QStringLiteral("pageView"), [this](QObject*) { setViewMode(1); });
    addActionHandler(QStringLiteral("pageViewTwoUp"), [this](QObject*) { setViewMode(2); });
    addActionHandler(QStringLiteral("togglePageGuides"), [this](QObject*) { togglePageGuides(); });
}

QXPDFController::~QXPDFController()
{
    // The observer added in viewDidLoad captures this controller, so it must not outlive it.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

QXPDFView* QXPDFController::pdfView()
{
    // Asking for the view loads it if need be, and loading is what fills m_pdfView. Callers that
    // must have a view come through here; those that can do without test m_pdfView instead.
    view();
    return m_pdfView;
}

void QXPDFController::loadView()
{
    setView(makePDFView());
}

QXPDFView* QXPDFController::makePDFView()
{
    auto* pdfView = new QXPDFView;
    pdfView->setDelegate(this);
    m_pdfView = pdfView;
    return pdfView;
}

void QXPDFController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    updatePageBackground(isInFullScreenMode());
    // A document set before the view existed was only stored, and reaches the view here.
    m_pdfView->setDocument(m_pdfDocument.get());
    updateDisplayMode();
    // From here until viewWillAppear, decodeWorkspace puts a workspace aside instead of applying
    // it.
    m_deferWorkspaceDecoding = true;
    auto& center = qv::NotificationCenter::defaultCenter();
    center.addObserver(this, QXThemeDidChangeNotification, nullptr,
        [this](const qv::Notification& notice) { themeDidChange(notice.userInfo.value(QXThemeChangedKeyKey).toString()); });
}

void QXPDFController::viewWillAppear()
{
    QXViewController::viewWillAppear();
    // Cleared before decoding, or decodeWorkspace would only put the same workspace aside again.
    // The exchange empties the store first, so a later appearance does not scroll back to an old
    // point.
    m_deferWorkspaceDecoding = false;
    if (m_deferredWorkspace) {
        const qv::ValueDictionary workspace = *std::exchange(m_deferredWorkspace, std::nullopt);
        decodeWorkspace(workspace);
    }
}

void QXPDFController::setPdfDocument(QXPDFDocument* document)
{
    m_pdfDocument = qv::RefPtr<QXPDFDocument>(document);
    // The guides flag belongs to the controller but is drawn from the pages, so a new document's
    // pages have to be told of it.
    if (m_pdfDocument) {
        // Pages the document gains later take the flag when the guides are next toggled.
        for (const qv::Ref<QXPDFPage>& page : m_pdfDocument->pages())
            page->setShowPageGuides(m_showPageGuides);
    }
    if (m_pdfView)
        m_pdfView->setDocument(document);
}

void QXPDFController::setViewMode(quint64 mode)
{
    m_viewMode = mode;
    updateDisplayMode();
}

void QXPDFController::setZoomMode(quint64 mode)
{
    m_zoomMode = mode;
    updateDisplayMode();
}

void QXPDFController::updateDisplayMode()
{
    // Nothing is lost without a view: the modes are kept, and viewDidLoad calls this again.
    if (!m_pdfView)
        return;
    if (m_viewMode == 2) {
        m_pdfView->setDisplayMode(QXPDFDisplayMode::TwoUpContinuous);
        m_pdfView->setDisplaysAsBook(true);
    } else {
        // Modes 0 and 1 differ only for text pages; the book layout is left as it was.
        m_pdfView->setDisplayMode(QXPDFDisplayMode::SinglePageContinuous);
    }
    // Zoom mode 1 matches neither branch and so leaves the view's scaling alone.
    if (m_zoomMode == 0)
        m_pdfView->setAutoScales(false);
    else if (m_zoomMode == 2)
        m_pdfView->setAutoScales(true);
}

void QXPDFController::togglePageGuides()
{
    m_showPageGuides = !m_showPageGuides;
    if (m_pdfDocument) {
        for (const qv::Ref<QXPDFPage>& page : m_pdfDocument->pages())
            page->setShowPageGuides(m_showPageGuides);
    }
    if (m_pdfView)
        m_pdfView->setNeedsDisplay();
}

void QXPDFController::zoomIn()
{
    // Set before pdfView(), which may load the view and apply the zoom mode on the way. Scaling to
    // fit is switched off before the step, so that the new scale stays fixed.
    m_zoomMode = 0;
    pdfView()->setAutoScales(false);
    m_pdfView->zoomIn();
}

void QXPDFController::zoomOut()
{
    m_zoomMode = 0;
    pdfView()->setAutoScales(false);
    m_pdfView->zoomOut();
}

void QXPDFController::zoomActualSize()
{
    m_zoomMode = 0;
    pdfView()->setAutoScales(false);
    m_pdfView->setScaleFactor(1.0);
}

void QXPDFController::zoomFitWidth()
{
    // Mode 2 is kept as well as applied, so a later updateDisplayMode, such as after a change of
    // view mode, still fits the width.
    m_zoomMode = 2;
    pdfView()->setAutoScales(true);
}

void QXPDFController::encodeWorkspace(qv::ValueDictionary& workspace)
{
    QXViewController::encodeWorkspace(workspace);
    // Without a document nothing scrolls, and no point is kept.
    if (m_pdfView && m_pdfView->document())
        workspace.insert(QXWorkspaceScrollPointKey, scrollPointString(m_pdfView->scrollPoint()));
}

void QXPDFController::decodeWorkspace(const qv::ValueDictionary& workspace)
{
    if (m_deferWorkspaceDecoding) {
        // The first workspace wins: if A and then B arrive before the view appears, A is applied
        // and B is dropped.
        if (!m_deferredWorkspace)
            m_deferredWorkspace = workspace;
        return;
    }
    QXViewController::decodeWorkspace(workspace);
    // The base class has decoded its share by now; only the scroll point is given up when it is
    // absent or there is no document to scroll.
    if (!workspace.contains(QXWorkspaceScrollPointKey) || !m_pdfView || !m_pdfView->document())
        return;
    if (const std::optional<QPoint> point = scrollPointFromString(workspace.value(QXWorkspaceScrollPointKey).toString()))
        m_pdfView->scrollToPoint(*point);
}

void QXPDFController::setIsInFullScreenMode(bool inFullScreen)
{
    // An unchanged state returns early, so the page background is not made again for nothing.
    if (inFullScreen == isInFullScreenMode())
        return;
    QXViewController::setIsInFullScreenMode(inFullScreen);
    updatePageBackground(inFullScreen);
}

void QXPDFController::updatePageBackground(bool inFullScreen)
{
    if (!m_pdfView)
        return;
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    if (inFullScreen)
        m_pdfView->setPageBackground(QVPageColors::brush(theme.fullScreenPageBackgroundShouldUseImage(), theme.fullScreenPageBackgroundImagePath(), theme.fullScreenPageBackgroundColor()));
    else
        m_pdfView->setPageBackground(QVPageColors::brush(theme.pageBackgroundShouldUseImage(), theme.pageBackgroundImagePath(), theme.pageBackgroundColor()));
}

void QXPDFController::themeDidChange(const QString& changedKey)
{
    // The dark mode and all-keys entries are listed because either change can bring another
    // background without its own key being named.
    static const QStringList keys { QXThemeAllKeysChangedKey, QXThemeDarkModeKey, QXThemePageBackgroundColorKey, QXThemePageBackgroundImagePathKey,
        QXThemePageBackgroundShouldUseImageKey, QXThemeFullScreenPageBackgroundColorKey, QXThemeFullScreenPageBackgroundImagePathKey,
        QXThemeFullScreenPageBackgroundShouldUseImageKey };
    if (keys.contains(changedKey))
        updatePageBackground(isInFullScreenMode());
}

bool QXPDFController::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    const auto check = [&item](bool on) { item.setState(on ? qv::ControlState::On : qv::ControlState::Off); };
    if (action == u"normalView")
        check(m_viewMode == 0);
    else if (action == u"pageView")
        check(m_viewMode == 1);
    else if (action == u"pageViewTwoUp")
        check(m_viewMode == 2);
    else if (action == u"togglePageGuides")
        item.setTitle(qv::localizedString(m_showPageGuides ? QStringLiteral("Hide Page Guides") : QStringLiteral("Show Page Guides")));
    return true;
}

QWidget* QXPDFController::historyContentView()
{
    return view();
}

QWidget* QXPDFController::initialFirstResponder()
{
    return pdfView();
}

void QXPDFController::historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem&)
{
    // The scale goes in first and updateDisplayMode comes last, so the pane's zoom mode has the
    // final word: in mode 2 the view is set to scale itself again after the pane's factor was
    // applied.
    QXPDFView* shown = pdfView();
    shown->setScaleFactor(pane.zoomFactor());
    m_zoomMode = pane.zoomMode();
    m_viewMode = pane.viewMode();
    // Toggling flips the flag, so it is called only when the pane and the controller disagree.
    if (pane.pageGuidesVisible() != m_showPageGuides)
        togglePageGuides();
    updateDisplayMode();
    // A pane whose view is not loaded is not made to load it here, and counts as not in full
    // screen.
    QWidget* paneView = pane.isViewLoaded() ? pane.view() : nullptr;
    const bool paneInFullScreen = paneView && paneView->window() && paneView->window()->isFullScreen();
    if (paneInFullScreen != isInFullScreenMode())
        setIsInFullScreenMode(paneInFullScreen);
}

void QXPDFController::historyViewControllerUpdateStateForItem(QXHistoryViewController&, QXHistoryItem& item)
{
    qv::ValueDictionary state;
    // The state of a history item is a workspace dictionary, so it has the same scroll point entry
    // that decodeWorkspace reads.
    encodeWorkspace(state);
    item.setState(std::move(state));
}

void QXPDFController::updateStateForHistoryViewController(QXHistoryViewController& pane)
{
    pane.setZoomFactor(pdfView()->scaleFactor());
    pane.setViewMode(m_viewMode);
}

void QXPDFController::pdfViewWillClickOnPage(QXPDFView&, qsizetype, const QPointF&)
{
}

bool QXPDFController::pdfViewDidAttemptToModifyContents(QXPDFView&)
{
    // Without a handler the answer is false, which means the key was not handled.
    return m_attemptedToModifyContents && m_attemptedToModifyContents();
}
