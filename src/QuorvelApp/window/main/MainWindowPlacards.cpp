/*
 * Makes the four count and progress placards on demand, fills them from the project's two
 * sessions, and runs the popover in which the bar's slots are edited. A word-count notification
 * and a bar's request end in the same update, which writes only to placards that already exist.
 * The placards stay owned by the slots here; callers get plain pointers. The popover's delegate
 * reports its closing back, upon which the popover is let go and the status views are told to
 * update. The observation is tied to one document, so observeDocument has to run again when the
 * window's project changes.
 */
#include "QuorvelApp/window/main/MainWindowPlacards.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/goals/QXGoalsPopover.h"
#include "QuorvelApp/editors/placards/QXToolbarStatusViewEditor.h"
#include "QuorvelApp/window/main/MainWindowController.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVWP/sessions/QXSession.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/popover/Popover.h"
#include "platform/ui/views/Toolbar.h"
#include "platform/ui/window/Window.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

// The editor cannot be torn off; its closing rebuilds the bars with the new choice of slots.
class MainWindowPlacards::EditorPopoverDelegate final : public qv::PopoverDelegate {
public:
    explicit EditorPopoverDelegate(MainWindowPlacards& owner)
        : m_owner(owner) { }
    bool popoverShouldDetach(qv::Popover&) override { return false; }
    void popoverDidClose(qv::Popover& popover) override { m_owner.editorPopoverDidClose(popover); }

private:
    MainWindowPlacards& m_owner;
};

MainWindowPlacards::MainWindowPlacards(MainWindowController& window)
    : m_window(window)
    , m_editorDelegate(std::make_unique<EditorPopoverDelegate>(*this))
{
}

MainWindowPlacards::~MainWindowPlacards()
{
    // The observer's lambda captures this object, so it has to go before the members do.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_editorPopover) {
        // Detached first, so that close() does not call editorPopoverDidClose on an object that is
        // being destroyed.
        m_editorPopover->setDelegate(nullptr);
        m_editorPopover->close();
    }
}

void MainWindowPlacards::observeDocument()
{
    qv::NotificationCenter& center = qv::NotificationCenter::defaultCenter();
    // Removing first keeps a repeated call from doubling the updates and ends the observation of
    // an earlier project, even when there is no new one.
    center.removeObserver(this);
    QuorvelDocument* project = m_window.quorvelDocument();
    if (!project)
        return;
    // A change of the count also starts a new daily session at midnight: both pairs follow it.
    center.addObserver(this, QXDocumentDidChangeWordCountNotification, project, [this](const qv::Notification&) {
        updateProjectPlacards();
        updateSessionPlacards();
    });
}

QString MainWindowPlacards::projectWordCountTitle(qint64 words)
{
    return qv::localizedString(QStringLiteral("%1 total words")).arg(QLocale().toString(words));
}

QString MainWindowPlacards::sessionWordCountTitle(qint64 words)
{
    return qv::localizedString(QStringLiteral("%1 words today")).arg(QLocale().toString(words));
}

std::optional<double> MainWindowPlacards::progressTowards(qint64 count, qint64 goal)
{
    if (goal == 0)
        return std::nullopt;
    // Converted to double because integer division would give 0 for everything short of the goal.
    // 250 of 1,000 words gives 0.25, 1,500 of 1,000 stops at 1.0, and a negative quotient becomes
    // 0.0.
    return std::clamp(double(count) / double(goal), 0.0, 1.0);
}

// The progress flag counts only when the slot is empty: the first request fixes the placard's
// class, and later ones return the same object. The click action holds the window weakly, so a
// click after the window has gone does nothing.
QXPlacardView& MainWindowPlacards::makePlacard(std::unique_ptr<QXPlacardView>& slot, bool progress, const QString& name)
{
    if (!slot) {
        slot = progress ? std::make_unique<QXProgressPlacardView>() : std::make_unique<QXPlacardView>();
        slot->setObjectName(name);
        slot->setTarget(m_window.window());
        slot->setShouldDrawArrows(false);
        // showProjectGoalSetup: the goals popover below the placard that was clicked.
        slot->setAction([window = qv::WeakPtr<MainWindowController>(&m_window)](QXPlacardView& placard) {
            if (MainWindowController* controller = window.get())
                QXGoalsPopover::showProjectGoalSetup(*controller, &placard);
        });
    }
    return *slot;
}

// The placard must be in its slot before the update runs, since the update reads the slots; that
// way a new placard already has its title or progress when the bar receives it. The project flag
// picks which pair is refreshed, and a partner not made yet is skipped.
QXPlacardView* MainWindowPlacards::hostPlacard(std::unique_ptr<QXPlacardView>& slot, bool progress, const QString& objectName, const QString& name, bool project)
{
    QXPlacardView& placard = makePlacard(slot, progress, objectName);
    placard.setName(qv::localizedString(name));
    project ? updateProjectPlacards() : updateSessionPlacards();
    return &placard;
}

QXPlacardView* MainWindowPlacards::projectWordCountPlacard()
{
    return hostPlacard(m_projectWordCount, false, QStringLiteral("projectWordCountHostPlacard"), QStringLiteral("Project Word Count"), true);
}

QXPlacardView* MainWindowPlacards::projectProgressPlacard()
{
    return hostPlacard(m_projectProgress, true, QStringLiteral("projectProgressHostPlacard"), QStringLiteral("Project Progress"), true);
}

QXPlacardView* MainWindowPlacards::sessionWordCountPlacard()
{
    return hostPlacard(m_sessionWordCount, false, QStringLiteral("sessionWordCountHostPlacard"), QStringLiteral("Session Word Count"), false);
}

QXPlacardView* MainWindowPlacards::sessionProgressPlacard()
{
    return hostPlacard(m_sessionProgress, true, QStringLiteral("sessionProgressHostPlacard"), QStringLiteral("Session Progress"), false);
}

void MainWindowPlacards::update(QXPlacardView* wordCount, QXPlacardView* progress, const QXSession* session, bool project)
{
    // A missing session counts as 0 words with a goal of 0, so the title is reset while the bar
    // stays as it was. A negative count is shown as 0: -40 becomes "0 words today".
    const qint64 count = session ? std::max<qint64>(session->wordCount(), 0) : 0;
    const qint64 goal = session ? session->wordCountGoal() : 0;
    if (wordCount)
        wordCount->setTitle(project ? projectWordCountTitle(count) : sessionWordCountTitle(count));
    // The cast gives null for a placard not made yet as well, which the condition below skips.
    auto* bar = dynamic_cast<QXProgressPlacardView*>(progress);
    // Without a goal the bar keeps what it showed.
    if (const std::optional<double> fraction = progressTowards(count, goal); bar && fraction)
        bar->setProgress(*fraction);
}

void MainWindowPlacards::updateProjectPlacards()
{
    QuorvelDocument* project = m_window.quorvelDocument();
    // Held in a local reference so that the session lives through the update, which gets only a
    // raw pointer.
    const qv::RefPtr<QXSession> session = project ? qv::RefPtr<QXSession>(project->sessions().projectSession().ptr()) : nullptr;
    update(m_projectWordCount.get(), m_projectProgress.get(), session.get(), true);
}

void MainWindowPlacards::updateSessionPlacards()
{
    QuorvelDocument* project = m_window.quorvelDocument();
    const qv::RefPtr<QXSession> session = project ? project->sessions().dailySession() : nullptr;
    update(m_sessionWordCount.get(), m_sessionProgress.get(), session.get(), false);
}

QXToolbarStatusView* MainWindowPlacards::toolbarStatusView() const
{
    qv::Window* window = m_window.isWindowLoaded() ? m_window.window() : nullptr;
    // One bar per window: at its foot, or in the toolbar when the writer placed it there.
    auto* bar = window ? window->findChild<QXToolbarStatusView*>(QStringLiteral("editorStatusView")) : nullptr;
    if (!bar)
        return nullptr;
    // In the toolbar it may stand in the overflow menu of a narrow window: the toolbar shown is enough.
    if (qv::Toolbar* toolbar = window->toolbar(); toolbar && toolbar->isAncestorOf(bar))
        return toolbar->isShown() ? bar : nullptr;
    // isVisibleTo asks whether the bar would show if the window did, so a bar in a window that is
    // itself hidden still counts.
    return bar->isVisibleTo(window) ? bar : nullptr;
}

void MainWindowPlacards::configureStatusView(QXToolbarStatusView& view)
{
    // An editor still open is closed without its delegate: its closing would otherwise release the
    // popover from m_editorPopover and post an update in the middle of being replaced.
    if (m_editorPopover) {
        m_editorPopover->setDelegate(nullptr);
        m_editorPopover->close();
    }
    m_editorPopover = std::make_unique<qv::Popover>();
    m_editorPopover->setBehavior(qv::PopoverBehavior::Transient);
    // One delegate serves each popover in turn. It is declared before m_editorPopover, so it is
    // destroyed after it.
    m_editorPopover->setDelegate(m_editorDelegate.get());
    m_editorPopover->setContentViewController(qv::make<QXToolbarStatusViewEditor>());
    m_editorPopover->showRelativeToRect(view.rect(), &view, qv::RectEdge::MinY);
}

QXToolbarStatusViewEditor* MainWindowPlacards::statusViewEditor() const
{
    if (!m_editorPopover || !m_editorPopover->isShown())
        return nullptr;
    return dynamic_cast<QXToolbarStatusViewEditor*>(m_editorPopover->contentViewController());
}

void MainWindowPlacards::editorPopoverDidClose(qv::Popover& popover)
{
    // Only the current popover is let go here; a report from any other leaves the member alone.
    if (&popover != m_editorPopover.get())
        return;
    // Dropped on the next turn: the popover is still in the middle of closing.
    std::shared_ptr<qv::Popover> closing(m_editorPopover.release());
    // The queued call has no work of its own: its copy of the pointer is the last one, so the
    // popover dies once the event is handled. The member is already empty, so whoever answers the
    // notification below finds no open editor.
    QMetaObject::invokeMethod(
        qApp, [closing] {}, Qt::QueuedConnection);
    qv::NotificationCenter::defaultCenter().post(QXToolbarStatusViewNeedsUpdateNotification);
}
