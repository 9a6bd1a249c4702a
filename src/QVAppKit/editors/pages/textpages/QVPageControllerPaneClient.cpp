// The page controller as the content of an editor pane: the pane places its scroll view, hands it the
// window-wide display settings before each show and asks it for its view state when it leaves.

#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/editors/pages/textpages/QVPageViewModeContext.h"

#include "QVAppKit/views/workspace/QXHistoryItem.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerContext.h"

#include "platform/ui/textview/TextView.h"

#include <QWidget>

QWidget* QVPageController::historyContentView()
{
    return view();
}

QWidget* QVPageController::initialFirstResponder()
{
    return firstTextView();
}

QVPageWindowSettings QVPageController::windowSettingsOfPane(QXHistoryViewController& pane)
{
    QVPageWindowSettings settings;
    settings.zoomFactor = pane.zoomFactor();
    settings.zoomMode = pane.zoomMode();
    // A window that keeps one mode for all its panes decides; otherwise the pane's own mode.
    const auto* windowWide = dynamic_cast<const QVPageViewModeContext*>(pane.windowController());
    settings.viewMode = windowWide ? windowWide->pageViewMode() : pane.viewMode();
    settings.rulersVisible = pane.isRulerVisible();
    settings.pageGuidesVisible = pane.pageGuidesVisible();
    QWidget* paneView = pane.isViewLoaded() ? pane.view() : nullptr;
    settings.fullScreen = paneView && paneView->window() && paneView->window()->isFullScreen();
    return settings;
}

void QVPageController::historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem&)
{
    takeWindowSettings(windowSettingsOfPane(pane));
}

void QVPageController::historyViewControllerUpdateStateForItem(QXHistoryViewController&, QXHistoryItem& item)
{
    qv::ValueDictionary state;
    encodeWorkspace(state);
    item.setState(std::move(state));
}

void QVPageController::updateStateForHistoryViewController(QXHistoryViewController& pane)
{
    pane.setZoomFactor(zoomFactor());
}
