/*
 * Turns a window's frame, full-screen flag, toolbar, split sizes and selected tabs into a
 * dictionary and back, and keeps it in the user defaults under a key made from the restoration
 * identifier. Saving and restoring go through the controller's virtual encodeRestorableState and
 * restoreState, whose base versions call back into encodeWindowState and restoreWindowState here.
 * A separate list of identifiers records which windows were open, and restoreWindows walks it to
 * make, restore and show their controllers. Split and tab views are matched by object name, so
 * those names must stay the same between saving and restoring.
 */
#include "platform/ui/window/WindowRestoration.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/views/SplitView.h"
#include "platform/ui/views/TabView.h"
#include "platform/ui/views/Toolbar.h"
#include "platform/ui/window/Window.h"
#include "platform/ui/window/WindowController.h"

#include <QApplication>
#include <QLayout>

#include <optional>

namespace qv::WindowRestoration {

namespace {

const QString frameKey = QStringLiteral("frame");
const QString fullScreenKey = QStringLiteral("fullScreen");
const QString toolbarKey = QStringLiteral("toolbar");
const QString splitViewsKey = QStringLiteral("splitViews");
const QString tabViewsKey = QStringLiteral("tabViews");

// Reads four numbers separated by spaces: "10 20 800 600" gives a rectangle at (10, 20) of 800 by
// 600. A wrong count, a part that is not a number or a size that is not positive, as in "10 20 0
// 600", gives nothing, and the caller then leaves the window's frame alone.
std::optional<QRectF> frameFromString(const QString& text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

} // namespace

void encodeWindowState(Window& window, ValueDictionary& state)
{
    // A full-screen window keeps the frame it will return to.
    const QRectF frame = window.isInFullScreen() ? QRectF(window.normalGeometry()) : window.frame();
    state.insert(frameKey, QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
    state.insert(fullScreenKey, window.isInFullScreen());
    if (Toolbar* toolbar = window.toolbar())
        state.insert(toolbarKey, toolbar->configurationDictionary());
    ValueDictionary splits;
    for (SplitView* split : window.findChildren<SplitView*>()) {
        // Without an object name there is no key to find the split by when restoring.
        if (split->objectName().isEmpty())
            continue;
        ValueArray sizes;
        for (int size : split->sizes())
            sizes.append(qint64(size));
        splits.insert(split->objectName(), sizes);
    }
    if (!splits.isEmpty())
        state.insert(splitViewsKey, splits);
    ValueDictionary tabs;
    for (TabView* tabView : window.findChildren<TabView*>()) {
        // An index below zero means no tab is selected, so there is no identifier to store.
        if (!tabView->objectName().isEmpty() && tabView->indexOfSelectedTabViewItem() >= 0)
            tabs.insert(tabView->objectName(), tabView->selectedIdentifier());
    }
    if (!tabs.isEmpty())
        state.insert(tabViewsKey, tabs);
}

// The order matters: the frame comes first because split sizes are shared out within the window's
// size, and full screen comes last so that the restored frame is the one the window returns to on
// leaving it.
void restoreWindowState(Window& window, const ValueDictionary& state)
{
    if (const std::optional<QRectF> frame = frameFromString(state.value(frameKey).toString()))
        window.setFrame(*frame);
    if (Toolbar* toolbar = window.toolbar(); toolbar && state.contains(toolbarKey))
        toolbar->setConfigurationFromDictionary(state.value(toolbarKey).toDictionary());
    // Sizes are taken as the window lays its panes out now: lay a window not yet shown out first.
    if (window.layout())
        window.layout()->activate();
    const ValueDictionary splits = state.value(splitViewsKey).toDictionary();
    for (SplitView* split : window.findChildren<SplitView*>()) {
        const ValueArray stored = splits.value(split->objectName()).toArray();
        // Stored sizes 200 and 500 fit a split of two panes but are skipped for one of three.
        if (split->objectName().isEmpty() || stored.size() != split->count())
            continue; // a split that changed its panes since keeps its own sizes
        QList<int> sizes;
        for (const Value& size : stored)
            sizes.append(int(std::max<qint64>(0, size.toInteger())));
        split->setSizes(sizes);
    }
    const ValueDictionary tabs = state.value(tabViewsKey).toDictionary();
    for (TabView* tabView : window.findChildren<TabView*>()) {
        if (!tabView->objectName().isEmpty() && tabs.contains(tabView->objectName()))
            static_cast<void>(tabView->selectTabViewItemWithIdentifier(tabs.value(tabView->objectName()).toString())); // a pane gone since: the selection stays
    }
    // Toggling only on a difference keeps a window that is already in the saved mode from being
    // switched out of it.
    if (state.value(fullScreenKey).toBool() != window.isInFullScreen())
        window.toggleFullScreen();
}

QString stateDefaultsKey(const QString& identifier)
{
    return QStringLiteral("QVWindowState ") + identifier;
}

void saveState(WindowController& controller)
{
    // Checking for a loaded window first means that saving never makes one, and state saved
    // earlier stays as it was.
    if (controller.restorationIdentifier().isEmpty() || !controller.isWindowLoaded())
        return;
    ValueDictionary state;
    controller.encodeRestorableState(state);
    UserDefaults::standardUserDefaults().setObject(state, stateDefaultsKey(controller.restorationIdentifier()));
}

ValueDictionary savedState(const QString& identifier)
{
    return UserDefaults::standardUserDefaults().dictionaryForKey(stateDefaultsKey(identifier));
}

bool restoreSavedState(WindowController& controller)
{
    if (controller.restorationIdentifier().isEmpty())
        return false;
    const ValueDictionary state = savedState(controller.restorationIdentifier());
    if (state.isEmpty())
        return false;
    // The base restoreState calls window(), so a controller without a window loads it here.
    controller.restoreState(state);
    return true;
}

void saveOpenWindows()
{
    ValueArray identifiers;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // The application's top-level widgets also include menus and plain dialogs, which the cast
        // filters out.
        auto* window = dynamic_cast<Window*>(top);
        WindowController* controller = window ? window->windowController() : nullptr;
        if (!controller || !window->isVisible() || controller->restorationIdentifier().isEmpty())
            continue;
        saveState(*controller);
        // Two windows may share an identifier; both then save under the same key, and the list
        // names it once so that it is not restored twice.
        if (!identifiers.contains(Value(controller->restorationIdentifier())))
            identifiers.append(controller->restorationIdentifier());
    }
    // Written even when empty, so that a list from an earlier run does not bring back windows that
    // were since closed.
    UserDefaults::standardUserDefaults().setObject(identifiers, restorableWindowsDefaultsKey);
}

QStringList windowsToRestore()
{
    return UserDefaults::standardUserDefaults().stringArrayForKey(restorableWindowsDefaultsKey);
}

// The caller must hold on to the returned references: a controller's destructor deletes its
// window, so dropping the last reference would take away the window just shown. Identifiers for
// which makeController answers null are passed over.
QList<Ref<WindowController>> restoreWindows(const std::function<RefPtr<WindowController>(const QString& identifier)>& makeController)
{
    QList<Ref<WindowController>> controllers;
    for (const QString& identifier : windowsToRestore()) {
        RefPtr<WindowController> controller = makeController(identifier);
        if (!controller)
            continue;
        // Must precede restoreSavedState, which looks the state up by the controller's own
        // identifier and gives up when it is empty.
        controller->setRestorationIdentifier(identifier);
        static_cast<void>(restoreSavedState(*controller)); // without saved state the window opens as made
        controller->showWindow();
        controllers.append(std::move(controller).releaseNonNull());
    }
    return controllers;
}

} // namespace qv::WindowRestoration
