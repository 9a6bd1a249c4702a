// The page controller as a link of the responder chain (after its scroll view): the view-mode,
// invisibles, ruler and navigation commands with their menu validation, typewriter centring, the
// full-screen notifications of its window, and the one undo manager of all its views.

#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/editors/pages/textpages/QVPageScrolling.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/window/ViewController.h"

#include <QApplication>

// Ties menu action names to the controller's operations and answers the menu's validation by the
// same names, so a command added here also needs a branch in validateMenuItem, which returns false
// for names it does not know. The navigation command either moves the caret to the start of the
// text or leaves the page for the enclosing group, depending on where the active text view's
// selection begins. The undo manager is made at the first request and then handed to the text
// views on demand.
void QVPageController::registerCommands()
{
    addActionHandler(QStringLiteral("normalView"), [this](QObject*) { setViewMode(0); });
    addActionHandler(QStringLiteral("pageView"), [this](QObject*) { setViewMode(1); });
    addActionHandler(QStringLiteral("pageViewTwoUp"), [this](QObject*) { setViewMode(2); });
    addActionHandler(QStringLiteral("toggleShowInvisibles"), [this](QObject*) { setShowsInvisibles(!m_showsInvisibles); });
    addActionHandler(QStringLiteral("toggleRuler"), [this](QObject*) { setRulerVisible(!isRulerVisible()); });
    addActionHandler(QStringLiteral("goToEnclosingGroup"), [this](QObject* sender) { goToEnclosingGroup(sender); });
}

bool QVPageController::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    // Returns true whatever the state, so an unchecked mode item stays enabled and can be chosen.
    auto check = [&item](bool on) {
        item.setState(on ? qv::ControlState::On : qv::ControlState::Off);
        return true;
    };
    // Scrolling mode is judged by m_hasMultiplePages alone, the page modes by viewMode() as well,
    // so no two of the three are checked together.
    if (action == u"normalView")
        return check(!m_hasMultiplePages);
    if (action == u"pageView")
        return check(m_hasMultiplePages && viewMode() == 1);
    if (action == u"pageViewTwoUp")
        return check(m_hasMultiplePages && viewMode() == 2);
    if (action == u"toggleShowInvisibles") {
        item.setTitle(m_showsInvisibles ? qv::localizedString("Hide Invisible Characters") : qv::localizedString("Show Invisible Characters"));
        return true;
    }
    if (action == u"toggleRuler") {
        item.setTitle(isRulerVisible() ? qv::localizedString("Hide Rulers") : qv::localizedString("Show Rulers"));
        return true;
    }
    // This command is enabled even with no pane around, since it can still move the caret to the
    // start.
    return action == u"goToEnclosingGroup";
}

// Navigation ----------------------------------------------------------------------------------------------

QXHistoryViewController* QVPageController::enclosingHistoryViewController() const
{
    auto asPane = [](qv::Responder* responder) { return dynamic_cast<QXHistoryViewController*>(responder); };
    for (qv::Responder* next = nextResponder(); next; next = next->nextResponder()) {
        if (QXHistoryViewController* pane = asPane(next))
            return pane;
    }
    if (!m_scrollView)
        return nullptr;
    // Second search, for when the responder chain leads to no pane. The window itself is still
    // examined, but its parent widget is not.
    for (QWidget* view = m_scrollView; view; view = view->isWindow() ? nullptr : view->parentWidget()) {
        for (auto* responder : { dynamic_cast<qv::Responder*>(view), static_cast<qv::Responder*>(qv::ViewController::controllerOfView(view)) }) {
            // Stops at this controller, because the first loop has already walked the chain beyond
            // it.
            for (; responder && responder != this; responder = responder->nextResponder()) {
                if (QXHistoryViewController* pane = asPane(responder))
                    return pane;
            }
        }
    }
    return nullptr;
}

qv::TextView* QVPageController::activeTextView() const
{
    auto* focused = dynamic_cast<qv::TextView*>(QApplication::focusWidget());
    // Focus in a text view with another layout manager does not count as being in this text.
    if (focused && focused->layoutManager() == m_layoutManager.ptr())
        return focused;
    return firstTextView();
}

void QVPageController::goToEnclosingGroup(QObject* sender)
{
    qv::TextView* view = activeTextView();
    QXHistoryViewController* pane = enclosingHistoryViewController();
    // With the caret at 120 the first call goes to the start of the text, and a second call finds
    // location 0 and leaves for the group.
    if (pane && (!view || view->selectedRange().location == 0)) {
        pane->goToEnclosingGroup(sender);
        return;
    }
    // The start of the text is in the first view (the first page's body in the page modes).
    qv::TextView* first = firstTextView();
    if (!first)
        return;
    first->setSelectedRange({ 0, 0 });
    // Focus moves only if the active view held it, so the command takes none from other widgets.
    if (view != first && view && view->hasFocus())
        first->setFocus();
    m_scrolling->scrollToPoint(QPointF(m_scrolling->scrollPoint().x(), 0));
}

// Undo --------------------------------------------------------------------------------------------------------

qv::UndoManager& QVPageController::undoManager() const
{
    if (!m_undoManager)
        m_undoManager = qv::make<qv::UndoManager>();
    return *m_undoManager;
}

void QVPageController::setUndoManager(qv::RefPtr<qv::UndoManager> manager)
{
    // After a null manager, undoManager() makes a fresh one at its next call.
    m_undoManager = std::move(manager);
}

qv::UndoManager* QVPageController::undoManagerForTextView(QXRolloverTextView&) { return &undoManager(); }
