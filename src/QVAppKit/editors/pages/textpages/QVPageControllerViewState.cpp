// The page controller's view state: what a workspace keeps of it (invisibles, rulers, selection,
// scroll point), the values waiting for a view or for the end of a page layout, the window-wide
// settings of its pane, and scrolling to a point, a location or a page.

#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/views/workspace/QVDisplayModeNotices.h"
#include "QVAppKit/editors/pages/textpages/QVPageScrolling.h"

#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "platform/layout/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QScrollBar>

#include <cmath>

namespace {

QString pointString(QPointF point) { return QStringLiteral("{%1, %2}").arg(point.x()).arg(point.y()); }

// Reads back what pointString writes, with spaces around the braces and numbers allowed: "{12,
// 340.5}" gives (12, 340.5). A missing brace, a third part or a part that is no number gives none,
// and decodeWorkspace then leaves the pending scroll as it was.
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

} // namespace

// Without a text view the selection is left out and decodeWorkspace finds no key for it. The
// scroll point is kept in document points, so in the page modes it can be restored at another
// zoom.
void QVPageController::encodeWorkspace(qv::ValueDictionary& workspace)
{
    workspace.insert(QVWorkspaceShowsInvisibleCharactersKey, m_showsInvisibles);
    workspace.insert(QVWorkspaceIsRulerVisibleKey, isRulerVisible());
    if (qv::TextView* view = firstTextView())
        workspace.insert(QXWorkspaceSelectedRangeKey, view->selectedRange().toString());
    workspace.insert(QXWorkspaceScrollPointKey, pointString(m_scrolling->scrollPoint()));
}

// Nothing is applied here directly: the values go into m_pending, and updatePendingDisplayValues
// carries them over to the views.
void QVPageController::decodeWorkspace(const qv::ValueDictionary& workspace)
{
    m_pending.showsInvisibles = workspace.value(QVWorkspaceShowsInvisibleCharactersKey).toBool();
    m_pending.showRulers = workspace.value(QVWorkspaceIsRulerVisibleKey).toBool();
    if (workspace.contains(QXWorkspaceSelectedRangeKey)) {
        const qv::Range range = qv::Range::fromString(workspace.value(QXWorkspaceSelectedRangeKey).toString());
        if (range.location != qv::NotFound && range.location >= 0 && range.length >= 0) {
            const qint64 length = m_textStorage->length();
            if (range.length > 0) {
                const qint64 start = std::min(range.location, length);
                // The text may be shorter than when the range was kept, so both ends are cut to
                // its length. With 100 characters, {90, 30} becomes {90, 10}, and {150, 20}
                // becomes the caret {100, 0}.
                m_pending.selectedRange = { start, std::min(range.end(), length) - start };
            } else {
                m_pending.selectedRange = { std::min(range.location, length), 0 };
            }
        }
    }
    if (workspace.contains(QXWorkspaceScrollPointKey)) {
        // 2 asks for this exact point when the values are applied.
        if (auto point = pointFromString(workspace.value(QXWorkspaceScrollPointKey).toString())) {
            m_pending.scrollLocation = 2;
            m_pending.scrollPoint = *point;
        }
    }
    // During a page layout the values wait: didFinishPageLayout applies them once the pages stand.
    if (!m_isPerformingPageLayout)
        updatePendingDisplayValues();
}

// The two switches stay in m_pending after use, unlike the selection and the scroll request: each
// later call compares them again and sets whatever differs.
void QVPageController::updatePendingDisplayValues()
{
    if (m_pending.showsInvisibles != m_showsInvisibles)
        setShowsInvisibles(m_pending.showsInvisibles);
    if (m_pending.showRulers != isRulerVisible())
        setRulerVisible(m_pending.showRulers);
    qv::TextView* view = firstTextView();
    // Without a view yet (a pane restores the state before it sets the view mode) the selection and
    // scroll position wait for the next application.
    if (!view)
        return;
    // The selection goes in before any scrolling, since every branch below except the one for a
    // point scrolls to the view's selected range.
    if (m_pending.selectedRange.location != qv::NotFound)
        view->setSelectedRange(m_pending.selectedRange);
    // 1 puts the start of the selection a quarter down the view, 2 goes to the kept point. With no
    // request the selection is still brought into view, in the page modes by the same quarter
    // rule.
    if (m_pending.scrollLocation == 1)
        m_scrolling->scrollLocationToTopQuarter(view->selectedRange().location);
    else if (m_pending.scrollLocation == 2)
        m_scrolling->scrollToPoint(m_pending.scrollPoint);
    else if (!m_hasMultiplePages)
        view->scrollRangeToVisible(view->selectedRange());
    else
        m_scrolling->scrollLocationToTopQuarter(view->selectedRange().location);
    // Used once: otherwise the next page layout would put an old selection and scroll point back
    // over what the user has done since.
    m_pending.selectedRange = { qv::NotFound, 0 };
    m_pending.scrollLocation = 0;
}

// The pending scroll comes first: keepFirstPageBodyInView keeps the y it finds and replaces only
// x, so a point restored after it would undo its work.
void QVPageController::didFinishPageLayout()
{
    updatePendingDisplayValues();
    m_scrolling->keepFirstPageBodyInView();
}

void QVPageController::takeWindowSettings(const QVPageWindowSettings& settings)
{
    if (settings.fullScreen != isInFullScreenMode())
        setIsInFullScreenMode(settings.fullScreen);
    // The scroll view must exist before the zoom is set on it and before setViewMode.
    if (!m_scrollView)
        setScrollView(new QXScalingScrollView);
    m_scrollView->setZoomFactor(settings.zoomFactor);
    m_scrollView->setZoomMode(settings.zoomMode);
    setViewMode(settings.viewMode);
    // The page modes show their own magnification: set before a switch into them, the factor would
    // reach only the scrolling mode's zoom, and the pages would come up at their old size.
    if (settings.zoomMode == QXScalingScrollView::FreeZoom && m_scrollView->zoomFactor() != settings.zoomFactor)
        m_scrollView->setZoomFactor(settings.zoomFactor);
    // The rulers go through m_pending like a restored state, so they too wait for a running page
    // layout.
    m_pending.showRulers = settings.rulersVisible;
    // Kept here as well, since in the scrolling mode there is no page view to hold it;
    // windowSettings falls back on this value.
    m_pageGuidesVisible = settings.pageGuidesVisible;
    if (QVPageView* pages = pageView(); pages && pages->showPageGuides() != settings.pageGuidesVisible)
        pages->setShowPageGuides(settings.pageGuidesVisible);
    if (!m_isPerformingPageLayout)
        updatePendingDisplayValues();
}

// Gives back what takeWindowSettings takes, read from the live views where they exist; without a
// scroll view the zoom mode is 0.
QVPageWindowSettings QVPageController::windowSettings() const
{
    QVPageWindowSettings settings;
    settings.zoomFactor = zoomFactor();
    settings.zoomMode = m_scrollView ? m_scrollView->zoomMode() : 0;
    settings.viewMode = viewMode();
    settings.rulersVisible = isRulerVisible();
    settings.pageGuidesVisible = pageView() ? pageView()->showPageGuides() : m_pageGuidesVisible;
    settings.fullScreen = isInFullScreenMode();
    return settings;
}

// Climbs from the view through its parents, and the nearest page controller alone gets the change.
// When there is none up to the window, the change is dropped.
void QVSendDisplayModeChange(const QWidget& view, const QString& key, const qv::Value& value)
{
    for (const QWidget* holder = &view; holder; holder = holder->parentWidget()) {
        if (auto* controller = dynamic_cast<QVPageController*>(qv::ViewController::controllerOfView(holder))) {
            controller->displayModeChanged().send(key, value);
            return;
        }
    }
}
