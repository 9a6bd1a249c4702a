/*
 * Gives a window one goals popover and ties its life to that window. A holder object under the
 * window's widget owns the popover and is its delegate; the functions below find that holder again
 * by its object name. Showing closes the old popover, builds a fresh controller and popover, hands
 * the popover to the holder and only then shows it. On closing, the holder lets go of it at once,
 * deletes it later from the event loop and notifies the status bars.
 */
#include "QuorvelApp/window/goals/QXGoalsPopover.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/goals/QXGoalViewController.h"
#include "QuorvelApp/window/main/MainWindowController.h"

#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/popover/Popover.h"
#include "platform/ui/window/Window.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>

#include <memory>

namespace {

// The popover of one window, kept as a child of the window so that it goes with it.
class GoalsPopoverHolder final : public QObject, public qv::PopoverDelegate {
public:
    explicit GoalsPopoverHolder(QWidget* window)
        : QObject(window)
    {
        // holderOfWindow searches for this exact name. The class declares no Q_OBJECT, so its type
        // alone would match any QObject child; the name singles the holder out.
        setObjectName(QStringLiteral("goalsPopoverHolder"));
        // A new look (all keys, or dark mode) closes the popover: it opens again in the new colours.
        qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr, [this](const qv::Notification& notification) {
            const QString key = notification.userInfo.value(QXThemeChangedKeyKey).toString();
            if (m_popover && (key == QXThemeAllKeysChangedKey || key == QXThemeDarkModeKey))
                m_popover->close();
        });
    }
    ~GoalsPopoverHolder() override
    {
        qv::NotificationCenter::defaultCenter().removeObserver(this);
        // The controller outlives nothing of the window: its project is no longer its to show.
        if (auto* controller = goalViewController())
            controller->setDocument(nullptr);
        if (m_popover) {
            // Unhooked before closing, so that popoverDidClose does not reach a holder that is
            // being destroyed.
            m_popover->setDelegate(nullptr);
            m_popover->close();
        }
    }

    qv::Popover* popover() const { return m_popover.get(); }
    QXGoalViewController* goalViewController() const
    {
        return m_popover ? dynamic_cast<QXGoalViewController*>(m_popover->contentViewController()) : nullptr;
    }
    void setPopover(std::unique_ptr<qv::Popover> popover) { m_popover = std::move(popover); }

    bool popoverShouldDetach(qv::Popover& popover) override { return dynamic_cast<QXGoalViewController*>(popover.contentViewController()); }
    void popoverDidClose(qv::Popover& popover) override
    {
        // A popover the holder no longer owns must not drop the newer one that took its place.
        if (&popover != m_popover.get())
            return;
        // Dropped on the next turn: the popover is still in the middle of closing.
        std::shared_ptr<qv::Popover> closing(m_popover.release());
        // m_popover is already null here, so a new popover can be set before the old one is
        // deleted. The queued lambda carries the last reference, and the shared pointer keeps it
        // copyable.
        QMetaObject::invokeMethod(
            this, [closing] {}, Qt::QueuedConnection);
        // The goals may have changed: the bars read their placards again.
        qv::NotificationCenter::defaultCenter().post(QXToolbarStatusViewNeedsUpdateNotification);
    }

private:
    std::unique_ptr<qv::Popover> m_popover;
};

// Null when the window has no widget, or when there is no holder yet and `make` is false. The
// queries pass false, so asking creates nothing.
GoalsPopoverHolder* holderOfWindow(MainWindowController& window, bool make)
{
    QWidget* widget = window.window();
    if (!widget)
        return nullptr;
    auto* holder = widget->findChild<GoalsPopoverHolder*>(QStringLiteral("goalsPopoverHolder"), Qt::FindDirectChildrenOnly);
    if (!holder && make)
        holder = new GoalsPopoverHolder(widget);
    return holder;
}

// Where the popover points: the view that asked, else the status bar's word count, else the window.
QWidget* anchorFor(MainWindowController& window, QObject* sender, qv::RectEdge& edge)
{
    // A menu command comes from the menu bar or a menu, which are no place to point at.
    auto* view = qobject_cast<QWidget*>(sender);
    if (view && view->isVisible() && !view->isWindow() && !qobject_cast<QMenuBar*>(view) && !qobject_cast<QMenu*>(view)) {
        edge = qv::RectEdge::MaxY;
        return view;
    }
    edge = qv::RectEdge::MinY;
    if (auto* placard = window.window()->findChild<QWidget*>(QStringLiteral("projectWordCountPlacard")); placard && placard->isVisible())
        return placard;
    if (auto* statusBar = window.window()->findChild<QStatusBar*>(); statusBar && statusBar->isVisible())
        return statusBar;
    edge = qv::RectEdge::MaxY;
    return window.window();
}

} // namespace

void QXGoalsPopover::showSessionsPopover(MainWindowController& window, QObject* sender)
{
    GoalsPopoverHolder* holder = holderOfWindow(window, true);
    if (!holder)
        return;
    // Only a detached popover makes the command a toggle. An attached one falls through to
    // showGoalsPopover, which closes it and opens a new one.
    if (qv::Popover* shown = holder->popover(); shown && shown->isDetached()) {
        shown->close();
        return;
    }
    showGoalsPopover(window, sender);
}

void QXGoalsPopover::showProjectGoalSetup(MainWindowController& window, QWidget* placard)
{
    showGoalsPopover(window, placard);
}

void QXGoalsPopover::showGoalsPopover(MainWindowController& window, QObject* sender)
{
    QuorvelDocument* document = window.quorvelDocument();
    GoalsPopoverHolder* holder = holderOfWindow(window, true);
    // Checked before anything is closed: without a project, a popover already open stays as it is.
    if (!document || !holder)
        return;
    if (qv::Popover* shown = holder->popover())
        shown->close();
    qv::Ref<QXGoalViewController> controller = qv::make<QXGoalViewController>();
    controller->setDocument(document);
    controller->setSheetWindow(window.window());
    controller->countedItems().buildTreeFromDocument();
    auto popover = std::make_unique<qv::Popover>();
    popover->setBehavior(qv::PopoverBehavior::Transient);
    popover->setDelegate(holder);
    popover->setContentViewController(qv::RefPtr<qv::ViewController>(controller.ptr()));
    qv::RectEdge edge = qv::RectEdge::MaxY;
    QWidget* anchor = anchorFor(window, sender, edge);
    QRect rect = anchor->rect();
    // The whole window is too large to point at: one 1000 wide gives a single pixel at x 500 on
    // its top edge. A status bar gives its left 120 pixels, or its full width when narrower, so 90
    // stays 90.
    if (anchor == window.window())
        rect = QRect(anchor->width() / 2, 0, 1, 1);
    else if (qobject_cast<QStatusBar*>(anchor))
        rect = QRect(0, 0, std::min(anchor->width(), 120), anchor->height());
    // Taken before the move empties the local pointer. The holder must own the popover before it
    // is shown, because popoverDidClose ignores one that is not the holder's.
    qv::Popover* shown = popover.get();
    holder->setPopover(std::move(popover));
    shown->showRelativeToRect(rect, anchor, edge);
}

qv::Popover* QXGoalsPopover::popoverOfWindow(MainWindowController& window)
{
    GoalsPopoverHolder* holder = holderOfWindow(window, false);
    return holder && holder->popover() && holder->popover()->isShown() ? holder->popover() : nullptr;
}

QXGoalViewController* QXGoalsPopover::goalViewControllerOfWindow(MainWindowController& window)
{
    // Does not ask whether the popover is shown, as popoverOfWindow does.
    GoalsPopoverHolder* holder = holderOfWindow(window, false);
    return holder ? holder->goalViewController() : nullptr;
}
