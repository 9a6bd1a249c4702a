/*
 * Fills the window's status bar with placards lent by the provider of the current content and
 * keeps them placed and coloured. A change of controller swaps the provider and leads to
 * updateFileStatusPlacards, which asks it for items, makes them child widgets and lays them out.
 * Sizing and layout then read the children in stacking order, while recolouring goes through the
 * left items. Event filters on the window and the children start recolouring and new layouts, and
 * m_layingOut keeps a layout from setting off another. The bar lets go of its placards before it
 * dies.
 */
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusViewProvider.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"

#include "platform/foundation/NotificationCenter.h"

#include <QEvent>
#include <QMouseEvent>

#include <cmath>

namespace {

// The width a status view without placards asks for.
constexpr int UnplacedWidth = 360;

// The desktop follows the theme's appearance, as the placards' text colours assume.
QColor controlTextColor()
{
    return QXThemeRegistry::currentTheme().darkMode() ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
}

QColor disabledControlTextColor()
{
    return QXThemeRegistry::currentTheme().darkMode() ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 64);
}

} // namespace

// The host's options yield nothing without a host, and all other identifiers, QXStatusOptionNone
// included, go to makeOwn, which may return null. Nulls are left out rather than kept as gaps, so
// three options with a null in the middle give two placards side by side.
QList<QXPlacardView*> QXPlacardsForOptions(const QXToolbarStatusView& view, const QStringList& options,
    const std::function<QXPlacardView*(const QString& option)>& makeOwn)
{
    QXToolbarStatusViewHost* host = view.host();
    QList<QXPlacardView*> placards;
    for (const QString& option : options) {
        QXPlacardView* placard = nullptr;
        if (option == QXStatusOptionProjectWordCount)
            placard = host ? host->projectWordCountPlacard() : nullptr;
        else if (option == QXStatusOptionProjectProgress)
            placard = host ? host->projectProgressPlacard() : nullptr;
        else if (option == QXStatusOptionSessionWordCount)
            placard = host ? host->sessionWordCountPlacard() : nullptr;
        else if (option == QXStatusOptionSessionProgress)
            placard = host ? host->sessionProgressPlacard() : nullptr;
        else
            placard = makeOwn(option);
        if (placard)
            placards << placard;
    }
    return placards;
}

QXToolbarStatusView::QXToolbarStatusView(QWidget* parent)
    : QXCommandBar(parent)
{
    // As tall as the placards' titles need: a shorter row would cut their descenders off.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    qv::NotificationCenter& center = qv::NotificationCenter::defaultCenter();
    center.addObserver(this, QXThemeDidChangeNotification, nullptr,
        [this](const qv::Notification&) { keyStateDidChange(); });
}

QXToolbarStatusView::~QXToolbarStatusView()
{
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    removeWindowObservations();
    // The placards belong to their providers: let them go rather than delete them with the bar.
    for (QXPlacardView* placard : placards()) {
        // Taken off before the placard is hidden and moved, so that the events this causes do not
        // come back to the bar.
        placard->removeEventFilter(this);
        placard->hide();
        placard->setParent(nullptr);
    }
}

QXToolbarStatusViewProvider* QXToolbarStatusView::currentStatusProvider() const
{
    return m_provider.get();
}

void QXToolbarStatusView::setCurrentStatusProvider(qv::Object* object, QXToolbarStatusViewProvider* provider)
{
    m_provider.set(object, provider);
}

QXToolbarStatusViewHost* QXToolbarStatusView::host() const
{
    return m_host.get();
}

void QXToolbarStatusView::setHost(qv::Object* object, QXToolbarStatusViewHost* host)
{
    m_host.set(object, host);
}

void QXToolbarStatusView::setupStatusView()
{
    if (QXToolbarStatusViewHost* host = this->host())
        host->configureStatusView(*this);
}

// A square of 16 centred in a strip of up to 32 at the left: bounds of 200 by 20 put it at 8, 2.
QRect QXToolbarStatusView::iconRectForBounds(const QRect& bounds) const
{
    const int strip = std::min(32, bounds.width());
    return { int(std::floor((strip - 16) / 2.0)), int(std::floor((bounds.height() - 16) / 2.0)), 16, 16 };
}

QRect QXToolbarStatusView::layoutRectForBounds(const QRect& bounds) const
{
    // The bezel's one-point border and a little air inside it.
    if (bounds.width() <= 8 || bounds.height() <= 2)
        return {};
    return bounds.adjusted(4, BezelInset, -4, -BezelInset);
}

QSize QXToolbarStatusView::sizeHint() const
{
    // Wide enough that the slots show every placard's whole title: the equal slots take the widest of
    // them, a wide second placard of three or more its own width.
    const QList<QXPlacardView*> shown = placards();
    const int count = int(shown.size());
    if (count == 0)
        return { UnplacedWidth, rowHeight() };
    // Placards asking for 60, 120 and 80 give a slot of 80 and a second of 120, so with margins of
    // 8 the sum is 120 + 2 * 80 + 8 = 288. With two placards both count for the slot.
    int slot = 0;
    for (int i = 0; i < count; ++i) {
        if (count < 3 || i != 1)
            slot = std::max(slot, shown[i]->sizeHint().width());
    }
    const int second = count >= 3 ? std::max(slot, shown[1]->sizeHint().width()) : slot;
    // A probe large enough to pass the size check there; the bar's own bounds may still be too
    // small to show the margins.
    const QRect inset = layoutRectForBounds(QRect(0, 0, 100, 100));
    const int margins = 100 - inset.width();
    return { std::max(minimumWidth(), second + (count - 1) * slot + margins), rowHeight() };
}

int QXToolbarStatusView::rowHeight()
{
    // A placard as tall as its title asks, inside the bezel, whatever the placards shown.
    return QXPlacardView::titleHeight() + 2 * QXPlacardView::VerticalMargin + 2 * BezelInset;
}

void QXToolbarStatusView::layoutItems()
{
    // Moving a placard can send its events through eventFilter, which asks for a layout again; the
    // flag ends that loop here.
    if (m_layingOut)
        return;
    m_layingOut = true;
    const QRect area = layoutRectForBounds(rect());
    const QList<QXPlacardView*> shown = placards();
    const int count = int(shown.size());
    if (count > 0) {
        // Whole division: an area of 200 for three placards gives 66 each and leaves 2 at the
        // right end.
        const int slot = area.width() / count;
        if (count >= 3 && shown[1]->width() > slot) {
            // The second placard (the editor's Tab/Return) keeps its width; the others share the rest.
            const int second = shown[1]->width();
            // In an area of 280 a second placard of 120 leaves 80 for each of two others; one
            // wider than the area leaves them 0.
            const int other = std::max(0, int(std::floor((area.width() - second) / double(count - 1))));
            int x = area.x();
            for (int i = 0; i < count; ++i) {
                const int width = i == 1 ? second : other;
                shown[i]->setGeometry(x, area.y(), width, area.height());
                x += width;
            }
        } else {
            for (int i = 0; i < count; ++i)
                shown[i]->setGeometry(area.x() + i * slot, area.y(), slot, area.height());
        }
    }
    m_layingOut = false;
}

QList<QXPlacardView*> QXToolbarStatusView::placards() const
{
    // Qt lists children in stacking order, which installSubviews sets, so the position in this
    // list is the slot.
    return findChildren<QXPlacardView*>(Qt::FindDirectChildrenOnly);
}

void QXToolbarStatusView::installSubviews(const QList<QXPlacardView*>& newPlacards)
{
    const QList<QWidget*> current = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Done while the outgoing placards are still children; afterwards they would no longer be
    // found here and would go on reporting to this bar.
    for (QWidget* view : current)
        view->removeEventFilter(this);
    m_layingOut = true; // the moves below are not frame changes to follow
    for (QXPlacardView* placard : placards()) {
        if (!newPlacards.contains(placard)) {
            placard->hide();
            placard->setParent(nullptr);
        }
    }
    // Raising each in turn moves it to the end: with A, B and C shown and C, A wanted, B is gone
    // by now, and raising C and then A leaves C, A.
    for (QXPlacardView* placard : newPlacards) {
        if (placard->parentWidget() != this)
            placard->setParent(this);
        placard->raise(); // last among the children: slot order
        placard->show();
    }
    m_layingOut = false;
    for (QWidget* view : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        view->installEventFilter(this);
}

QColor QXToolbarStatusView::placardTextColor()
{
    return { 86, 86, 86 };
}

void QXToolbarStatusView::configurePlacard(QXPlacardView& placard) const
{
    placard.setDrawsBorder(false);
    placard.setTitleAlignment(Qt::AlignHCenter);
    placard.setTitleColor(controlTextColor());
}

void QXToolbarStatusView::updateFileStatusPlacards()
{
    std::optional<QList<QXPlacardView*>> items;
    if (QXToolbarStatusViewProvider* provider = currentStatusProvider())
        items = provider->statusBarItemsForView(*this);
    QList<QXPlacardView*> shown;
    if (items) {
        for (QXPlacardView* placard : *items) {
            // A widget can stand in one slot only, so a repeated placard keeps its first place.
            if (placard && !shown.contains(placard))
                shown << placard;
        }
        setLeftItems({ shown.begin(), shown.end() });
        setRightItems({});
        for (QXPlacardView* placard : shown)
            configurePlacard(*placard);
    } else {
        setLeftItems({});
        setRightItems({});
    }
    // The children must be in place first, as the size hint and the layout both read them.
    installSubviews(shown);
    updateGeometry();
    layoutItems();
}

QWidget* QXToolbarStatusView::referenceWindow() const
{
    return m_windowForFullScreen ? m_windowForFullScreen.data() : QXWindowOfView(this);
}

void QXToolbarStatusView::didShowController(qv::Object* controller)
{
    if (QXWindowOfView(QXContentViewOfController(controller)) != referenceWindow())
        return; // a pane of another window
    // The same provider again needs no rebuild; a controller that is no provider passes on and
    // clears the bar.
    if (controller && controller == m_provider.object())
        return;
    auto* provider = dynamic_cast<QXToolbarStatusViewProvider*>(controller);
    setCurrentStatusProvider(provider ? controller : nullptr, provider);
    updateFileStatusPlacards();
}

void QXToolbarStatusView::didShowNothing()
{
    setCurrentStatusProvider(nullptr, nullptr);
    updateFileStatusPlacards();
}

QColor QXToolbarStatusView::placardColorForKeyState() const
{
    const QWidget* window = QXWindowOfView(this);
    const bool isMain = window && window->isActiveWindow();
    if (QXThemeRegistry::currentTheme().darkMode()) {
        if (isMain)
            return controlTextColor();
        QColor dimmed = controlTextColor();
        // The alpha of 217, about 0.85, falls to about 0.255, which is 65 of 255.
        dimmed.setAlphaF(dimmed.alphaF() * 0.3f);
        return dimmed;
    }
    return isMain ? placardTextColor() : disabledControlTextColor();
}

void QXToolbarStatusView::keyStateDidChange()
{
    const QColor color = placardColorForKeyState();
    for (QWidget* item : leftItems()) {
        if (auto* placard = dynamic_cast<QXPlacardView*>(item))
            placard->setTitleColor(color);
    }
    update();
}

void QXToolbarStatusView::subviewFrameDidChange()
{
    updateGeometry(); // a placard that grew asks its row for more room
    layoutItems();
}

void QXToolbarStatusView::removeWindowObservations()
{
    if (m_observedWindow)
        m_observedWindow->removeEventFilter(this);
    m_observedWindow = nullptr;
    // Removed by name, so the theme observer set in the constructor stays.
    qv::NotificationCenter::defaultCenter().removeObserver(this, QXToolbarStatusViewNeedsUpdateNotification);
}

void QXToolbarStatusView::installWindowObservations(QWidget* window)
{
    m_observedWindow = window;
    window->installEventFilter(this);
    qv::NotificationCenter::defaultCenter().addObserver(this, QXToolbarStatusViewNeedsUpdateNotification, nullptr,
        [this](const qv::Notification&) { statusViewNeedsUpdate(); });
}

void QXToolbarStatusView::followWindow()
{
    QWidget* window = QXWindowOfView(this);
    // The bar can be shown again in the same window; returning here keeps the notification from
    // being observed twice.
    if (window == m_observedWindow)
        return;
    if (observersInstalled())
        removeWindowObservations();
    if (window)
        installWindowObservations(window);
}

bool QXToolbarStatusView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        followWindow();
        break;
    // Queued so that the layout runs once the child's deletion is over, and skipped while
    // installSubviews moves children, since its caller lays out afterwards.
    case QEvent::ChildRemoved:
        // A placard deleted by its owner leaves its slot to the others.
        if (!m_layingOut)
            QMetaObject::invokeMethod(
                this, [this] { layoutItems(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QXCommandBar::event(event);
}

bool QXToolbarStatusView::eventFilter(QObject* watched, QEvent* event)
{
    // The window's own resizing is left out, as resizeEvent lays out when the bar itself changes
    // size.
    if (watched == m_observedWindow && event->type() == QEvent::ActivationChange)
        keyStateDidChange();
    else if (watched != m_observedWindow && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        subviewFrameDidChange();
    return QXCommandBar::eventFilter(watched, event);
}

void QXToolbarStatusView::mousePressEvent(QMouseEvent* event)
{
    QXCommandBar::mousePressEvent(event);
    // A placard ignores a press with Alt alone, with another button or without an action, so such
    // presses arrive here too; Alt then counts with any button and beside any other modifier.
    if (event->modifiers() & Qt::AltModifier)
        setupStatusView();
}
