// What ties an editor pane to the other panes of its window and to the project: linked navigation,
// items leaving the history when they go to the trash, full screen, and the pane's controller state.

#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerDelegate.h"
#include "QVAppKit/views/workspace/QXNavigationBarView.h"

#include "QVRDF/RDFResource.h"
#include "QVAppKit/views/workspace/QXViewController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {

// The last input event the application handled: what a selection change was caused by. Qt keeps no
// "current event", so one filter on the application notes each mouse button and key event as it passes.
class LastInputEvent final : public QObject {
public:
    // Starts noting events (once per application).
    static LastInputEvent* shared()
    {
        static QPointer<LastInputEvent> tracker;
        if (!tracker && qApp) {
            tracker = new LastInputEvent(qApp);
            qApp->installEventFilter(tracker);
        }
        return tracker;
    }

    // Whether the last event was a left button going down or up with Alt held.
    static bool wasAltClick()
    {
        const LastInputEvent* last = shared();
        return last && last->isAltClick();
    }

private:
    bool isAltClick() const
    {
        const bool leftMouse = m_button == Qt::LeftButton && (m_type == QEvent::MouseButtonPress || m_type == QEvent::MouseButtonRelease || m_type == QEvent::MouseButtonDblClick);
        return leftMouse && m_modifiers.testFlag(Qt::AltModifier);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            m_type = event->type();
            m_button = mouse->button();
            m_modifiers = mouse->modifiers();
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            m_type = event->type();
            m_button = Qt::NoButton;
            m_modifiers = static_cast<const QKeyEvent*>(event)->modifiers();
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;

    QEvent::Type m_type { QEvent::None };
    Qt::MouseButton m_button { Qt::NoButton };
    Qt::KeyboardModifiers m_modifiers;
};

// Whether the focus of the pane's window lies in a view outside the pane (false while no view of the
// window has the focus).
bool focusIsOutside(QWidget* paneView)
{
    QWidget* focus = paneView->window()->focusWidget();
    return focus && focus != paneView && !paneView->isAncestorOf(focus);
}

// The URIs of the resources and of everything below them, texts' headings included (a heading's URI is
// its text's with a fragment).
QSet<QString> urisAtOrBelow(const qv::ValueArray& resources)
{
    QSet<QString> uris;
    QList<const RDFResource*> pending;
    for (const qv::Value& value : resources) {
        if (const auto* resource = value.object<RDFResource>())
            pending.append(resource);
    }
    while (!pending.isEmpty()) {
        const RDFResource* resource = pending.takeLast();
        // A damaged project may hold a folder inside itself: each resource is walked once.
        if (uris.contains(resource->stringValue()))
            continue;
        uris.insert(resource->stringValue());
        for (const qv::Ref<RDFResource>& item : resource->items())
            pending.append(item.ptr());
    }
    return uris;
}

bool isAtOrBelow(const QString& uri, const QSet<QString>& uris)
{
    if (uri.isEmpty())
        return false;
    const qsizetype hash = uri.indexOf(u'#');
    return uris.contains(uri) || (hash > 0 && uris.contains(uri.left(hash)));
}

} // namespace

void QXHistoryViewController::observeLinkedNavigation()
{
    LastInputEvent::shared();
}

void QXHistoryViewController::setControllerState(const qv::Value& state, const QString& key)
{
    if (state.isNull())
        m_controllerState.remove(key);
    else
        m_controllerState.insert(key, state);
}

void QXHistoryViewController::selectionDidChangeForController(QXViewController& controller)
{
    updateSecondaryNavigationPopup();
    if (!isViewLoaded() || focusIsOutside(view()))
        return;
    const auto* client = dynamic_cast<const QXHistoryViewControllerClient*>(&controller);
    const qv::Value selected = client ? client->selectedObject() : qv::Value();
    const auto* resource = selected.object<RDFResource>();
    if (resource && m_linkedNavigation == 0 && LastInputEvent::wasAltClick())
        navigateOtherViews(resource->URL());
}

void QXHistoryViewController::openInOtherViews(QObject*)
{
    const qv::Value selected = selectedResource();
    if (const auto* resource = selected.object<RDFResource>())
        navigateOtherViews(resource->URL());
}

void QXHistoryViewController::navigateOtherViews(const QUrl& url)
{
    // The other panes of this window only: each is the controller of a view inside it.
    if (!isViewLoaded() || url.isEmpty())
        return;
    QList<qv::WeakPtr<QXHistoryViewController>> others;
    for (const QWidget* widget : view()->window()->findChildren<QWidget*>()) {
        auto* pane = dynamic_cast<QXHistoryViewController*>(qv::ViewController::controllerOfView(widget));
        if (pane && pane != this)
            others.append(qv::WeakPtr<QXHistoryViewController>(pane));
    }
    for (const qv::WeakPtr<QXHistoryViewController>& other : others) {
        if (QXHistoryViewController* pane = other.get())
            pane->historyViewControllerURLDidChange(url);
    }
}

void QXHistoryViewController::historyViewControllerURLDidChange(const QUrl& url)
{
    if (m_linkedNavigation > 0 || !isViewLoaded() || !focusIsOutside(view()))
        return;
    // After the event that changed the sender's selection has been handled.
    QTimer::singleShot(0, view(), [self = qv::WeakPtr<QXHistoryViewController>(this), url] {
        if (self)
            self->linkedNavigateURL(url);
    });
}

void QXHistoryViewController::linkedNavigateURL(const QUrl& url)
{
    ++m_linkedNavigation;
    navigate(url);
    --m_linkedNavigation;
}

void QXHistoryViewController::removeProjectResourcesFromHistory(const qv::ValueArray& resources)
{
    const QSet<QString> removed = urisAtOrBelow(resources);
    if (removed.isEmpty())
        return;
    qint64 selected = m_selectedIndex;
    QList<qv::Ref<QXHistoryItem>> kept;
    bool changed = false;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        const QXHistoryItem& item = m_items[index];
        if (isAtOrBelow(item.resourceIdentifier(), removed) || isAtOrBelow(item.secondaryResourceIdentifier(), removed)) {
            changed = true;
            if (index <= m_selectedIndex)
                --selected;
            continue;
        }
        kept.append(m_items[index]);
    }
    if (!changed)
        return;
    if (kept.isEmpty() || selected < 0) {
        setSelectedIndex(-1);
    } else {
        // The shown controller may belong to a removed entry: it stays until the next one is placed.
        const qv::RefPtr<QXViewController> leaving(selectedViewController());
        m_items = std::move(kept);
        setSelectedIndex(selected);
    }
    updateHistoryUI();
}

void QXHistoryViewController::setIsInFullScreenMode(bool fullScreen)
{
    if (fullScreen == m_isInFullScreenMode)
        return;
    m_isInFullScreenMode = fullScreen;
    if (m_navigationBarContainer)
        m_navigationBarContainer->setHidden(fullScreen);
    m_fullScreenModeChanged.send(fullScreen);
}
