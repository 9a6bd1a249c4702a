// The editor pane: history, navigation, view modes and the show step.

#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "QVAppKit/views/controls/QVLinkOpening.h"
#include "QVAppKit/views/workspace/QVDisplayModeNotices.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerContext.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerDelegate.h"
#include "QVAppKit/views/workspace/QXNavigationBarView.h"
#include "QVAppKit/views/workspace/QXPaneContentView.h"

#include "QVRDF/RDFResource.h"
#include "QVAppKit/views/workspace/QXViewController.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/URLQuery.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/UserInterfaceItem.h"

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QVBoxLayout>

QXHistoryViewController::QXHistoryViewController()
{
    registerActions();
    observeLinkedNavigation();
}

QXHistoryViewController::~QXHistoryViewController()
{
    // Ends the title observations.
    setPrimaryNavObject({});
    setSecondaryNavObject({});
    // The theme observer added in viewDidLoad captures this pane, so it has to be gone before the
    // pane is.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    // The views may outlive the pane (a window still holds them): nothing in them may call it.
    if (m_historyView)
        m_historyView->setDelegate(nullptr);
    if (m_navigationBar) {
        m_navigationBar->setBackMenu(nullptr);
        m_navigationBar->setForwardMenu(nullptr);
        m_navigationBar->setResourceMenu(nullptr);
        m_navigationBar->setOutlineMenu(nullptr);
    }
    // The shown view belongs to its controller, which may outlive the pane.
    if (m_defaultBackground)
        m_defaultBackground->setContentView(nullptr);
}

QXHistoryViewControllerDelegate* QXHistoryViewController::delegate() const
{
    return m_delegate.get();
}

void QXHistoryViewController::setDelegate(qv::Object* object, QXHistoryViewControllerDelegate* delegate)
{
    m_delegate.set(object, delegate);
}

QXHistoryViewControllerContext* QXHistoryViewController::windowController() const
{
    return m_context.get();
}

void QXHistoryViewController::setWindowController(qv::Object* object, QXHistoryViewControllerContext* context)
{
    m_context.set(object, context);
}

void QXHistoryViewController::registerActions()
{
    addActionHandler(QStringLiteral("toolbarBack"), [this](QObject* sender) { toolbarBack(sender); });
    addActionHandler(QStringLiteral("toolbarForward"), [this](QObject* sender) { toolbarForward(sender); });
    addActionHandler(QStringLiteral("viewAsText"), [this](QObject*) { viewAsMode(0); });
    addActionHandler(QStringLiteral("viewAsOutline"), [this](QObject*) { viewAsMode(1); });
    addActionHandler(QStringLiteral("viewAsStoryboard"), [this](QObject*) { viewAsMode(2); });
    // The tag of the sender is the mode: a user interface item gives its own, any other object its
    // "tag" property, and a missing sender or property counts as 0, the text mode. A negative tag
    // is dropped, since as an unsigned mode it would become a huge number.
    addActionHandler(QStringLiteral("viewModeAction"), [this](QObject* sender) {
        const auto* item = dynamic_cast<const qv::UserInterfaceItem*>(sender);
        const qint64 tag = item ? item->tag() : (sender ? sender->property("tag").toLongLong() : 0);
        if (tag >= 0)
            viewAsMode(quint64(tag));
    });
    addActionHandler(QStringLiteral("goToEnclosingGroup"), [this](QObject* sender) { goToEnclosingGroup(sender); });
    addActionHandler(QStringLiteral("goToChild"), [this](QObject* sender) { goToChild(sender); });
    // Shares the handler of goToChild, so in the pane this command opens the selected item.
    addActionHandler(QStringLiteral("moveToEndOfDocument"), [this](QObject* sender) { goToChild(sender); });
    addActionHandler(QStringLiteral("chooseResource"), [this](QObject* sender) { chooseResource(sender); });
    addActionHandler(QStringLiteral("chooseHistoryItem"), [this](QObject* sender) { chooseHistoryItem(sender); });
    addActionHandler(QStringLiteral("openInOtherViews"), [this](QObject* sender) { openInOtherViews(sender); });
}

// Views --------------------------------------------------------------------------------------------------

QXNavigationBarView* QXHistoryViewController::navigationBar() const
{
    return m_navigationBar;
}

QXPaneContentView* QXHistoryViewController::defaultBackground() const
{
    return m_defaultBackground;
}

// Stacks the navigation bar above the content area. Only the content area has a stretch factor, so
// it takes the height the bar leaves. The raw pointers stored here are what the other methods test
// to learn whether the view has been built yet.
void QXHistoryViewController::loadView()
{
    auto* view = new QXHistoryView;
    view->setDelegate(this);
    m_historyView = view;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_navigationBarContainer = new QWidget(view);
    auto* barLayout = new QVBoxLayout(m_navigationBarContainer);
    barLayout->setContentsMargins(0, 0, 0, 0);
    m_navigationBar = new QXNavigationBarView(m_navigationBarContainer);
    m_navigationBar->setTarget(this);
    barLayout->addWidget(m_navigationBar);
    m_defaultBackground = new QXPaneContentView(view);
    layout->addWidget(m_navigationBarContainer);
    layout->addWidget(m_defaultBackground, 1);
    setView(view);
}

void QXHistoryViewController::viewDidLoad()
{
    m_defaultBackground->setEmptyViewText(qv::localizedString(QStringLiteral("Select a project item")));
    // The mode may have been set before there was a bar to tell, in which case setHistoryViewMode
    // only stored it.
    m_navigationBar->setHistoryViewMode(m_historyViewMode);
    updateAppearance();
    qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr, [this](const qv::Notification&) { updateAppearance(); });
}

void QXHistoryViewController::updateAppearance()
{
    if (m_defaultBackground)
        m_defaultBackground->setBackgroundColor(QXThemeRegistry::currentTheme().pageBackgroundColor());
}

void QXHistoryViewController::followDisplayModesOf(QXViewController& controller)
{
    // Showing the same controller again must not connect a second time, or each change would reach
    // the window twice.
    if (m_followedController.get() == &controller)
        return;
    // A controller shown earlier can live on in the history; without this its changes would still
    // overwrite m_viewMode and be passed on as the pane's.
    if (QXViewController* before = m_followedController.get())
        before->displayModeChanged().disconnect(this);
    m_followedController = &controller;
    // The page mode of the shown text is the pane's; every change goes on to the window.
    controller.displayModeChanged().connect(this, [this](const QString& key, const qv::Value& value) {
        // Negative values are clamped before the unsigned conversion, so -1 is stored as 0. A null
        // value leaves m_viewMode alone but is still sent on below.
        if (key == QVViewModeKey && !value.isNull())
            m_viewMode = quint64(std::max<qint64>(0, value.toInteger()));
        m_displayModeChanged.send(key, value);
    });
}

void QXHistoryViewController::placeContentView(QWidget* contentView)
{
    // Asked for only so that the content area exists before it is used on the next line.
    view();
    m_defaultBackground->setContentView(contentView);
}

void QXHistoryViewController::removeContentView()
{
    if (m_defaultBackground)
        m_defaultBackground->setContentView(nullptr);
}

bool QXHistoryViewController::focusIsInContentArea() const
{
    // Focus in the navigation bar or elsewhere in the window does not count, so a later navigation
    // will not pull the focus into the content from there.
    QWidget* focus = QApplication::focusWidget();
    return focus && m_defaultBackground && (focus == m_defaultBackground || m_defaultBackground->isAncestorOf(focus));
}

// History ------------------------------------------------------------------------------------------------

QXHistoryViewControllerClient* QXHistoryViewController::selectedClient() const
{
    // Null both when nothing is shown and when the shown controller does not implement the client
    // interface; callers need only the one check.
    return dynamic_cast<QXHistoryViewControllerClient*>(selectedViewController());
}

qv::Value QXHistoryViewController::selectedResource() const
{
    QXHistoryViewControllerClient* client = selectedClient();
    return client ? client->selectedObject() : qv::Value();
}

QUrl QXHistoryViewController::currentURL() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_items.size())
        return {};
    // This is the URI of the item shown, not the URL the navigation asked for, which the entry
    // keeps as its selectedURL.
    return QUrl(m_items[m_selectedIndex]->resourceIdentifier());
}

// Moves to an entry and shows it, or with -1 empties the pane and forgets the whole history.
// Callers that leave an entry take their snapshot first, because this method saves nothing.
// Passing the current index shows the same entry again, which viewAsMode uses after a change of
// mode.
void QXHistoryViewController::setSelectedIndex(qint64 index)
{
    if (index == -1) {
        // Read before the controller is cleared below, so that emptying an already empty pane
        // sends no news.
        const bool wasShowing = m_selectedViewController.get() != nullptr;
        // The view is taken out before the entries are cleared, because they own the controllers
        // that the view belongs to.
        removeContentView();
        m_selectedViewController = nullptr;
        m_items.clear();
        m_selectedIndex = -1;
        // Whatever followed the controller (the window's inspector, status bar and style picker) must not
        // keep acting on a text that is no longer shown.
        if (wasShowing)
            m_didShowController.send(nullptr);
        return;
    }
    m_selectedIndex = index;
    if (index < 0 || index >= m_items.size())
        return;
    navigateToObject(m_items[index]);
}

void QXHistoryViewController::pruneHistory()
{
    if (m_selectedIndex <= MaximumItemsBeforeCurrent)
        return;
    // Drops the oldest entries and moves the index down by the same number, so it still names the
    // same entry. With the index 3 above the limit, the first 3 entries go and the index becomes
    // the limit. Entries after the current one are not touched here.
    m_items.remove(0, m_selectedIndex - MaximumItemsBeforeCurrent);
    m_selectedIndex = MaximumItemsBeforeCurrent;
}

// Lets the shown client save its state into the current entry before the pane moves on. It has to
// run while m_selectedIndex still names the entry being left; after the index has moved, the state
// would land in the wrong entry.
void QXHistoryViewController::snapshotCurrentState()
{
    if (m_selectedIndex < 0)
        return;
    // Noted even when no client is there to save anything; navigateToObject uses the flag once and
    // then resets it.
    m_shouldRestoreFirstResponder = focusIsInContentArea();
    QXHistoryViewControllerClient* client = selectedClient();
    if (!client || m_selectedIndex >= m_items.size())
        return;
    client->updateStateForHistoryViewController(*this);
    client->historyViewControllerUpdateStateForItem(*this, m_items[m_selectedIndex]);
}

// Resolves the URL for the current view mode, adds an entry after the current one and shows it. A
// URL that names no resource goes to openUnresolvedURL, and a resource the delegate cannot make a
// controller for is ignored; in both cases the history stays as it was.
void QXHistoryViewController::navigate(const QUrl& url)
{
    QXHistoryViewControllerDelegate* source = delegate();
    if (!source)
        return;
    const qv::RefPtr<RDFResource> resource = representedObjectForURL(url, m_historyViewMode);
    if (!resource) {
        openUnresolvedURL(url);
        return;
    }
    if (!source->canCreateViewControllerWithResource(*resource, *this))
        return;

    qv::Ref<QXHistoryItem> item = qv::make<QXHistoryItem>();
    item->setResourceIdentifier(resource->stringValue());
    item->setSelectedURL(url);
    item->setTitle(resource->title());
    // The full URL may name something more exact than the resource shown: in text mode a heading's
    // URL shows the whole text, and the heading is kept as the secondary identifier.
    const qv::RefPtr<RDFResource> target = source->resourceForIdentifier(url.toString(QUrl::FullyEncoded));
    if (target && target.get() != resource.get())
        item->setSecondaryResourceIdentifier(target->stringValue());

    // The snapshot comes first because pruning renumbers the entries and the steps after it move
    // the index away from the entry being left.
    snapshotCurrentState();
    pruneHistory();
    if (!(m_selectedIndex == -1 || m_selectedIndex < m_items.size()))
        qv::failParameterAssertion("self.selectedIndex == -1 || self.selectedIndex < self.arrangedObjects.count", __FILE__, __LINE__);
    // Navigating from the middle of the history drops everything ahead: with 5 entries and index
    // 2, entries 3 and 4 go and the new one becomes entry 3. In an empty pane the index goes from
    // -1 to 0.
    const qint64 index = m_selectedIndex + 1;
    m_items.remove(index, m_items.size() - index);
    m_selectedIndex = index;
    m_items.append(item);
    navigateToObject(item);

    if (QXHistoryViewControllerContext* context = windowController())
        context->invalidateRestorableState();
}

void QXHistoryViewController::navigateResource(const RDFResource& resource)
{
    navigate(resource.URL());
}

void QXHistoryViewController::openUnresolvedURL(const QUrl& url)
{
    // A project file that no longer resolves is not the desktop's business.
    if (url.isLocalFile()) {
        // Both paths are cleaned so that "..", doubled or trailing slashes cannot spoil the
        // comparison. The slash added to the directory keeps a sibling out: "/tmp/ab" is not taken
        // to lie inside "/tmp/a".
        const QString directory = delegate() ? QDir::cleanPath(delegate()->temporaryDirectory()) : QString();
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (!directory.isEmpty() && (path == directory || path.startsWith(directory + u'/')))
            return;
    }
    // Everything else that names no item leaves the program only as a web or mail address.
    if (QVLinkOpening::isOpenableWebURL(url))
        static_cast<void>(QVLinkOpening::openWebURL(url)); // a refusal is logged there
}

void QXHistoryViewController::toolbarBack(QObject*)
{
    if (!m_canGoBack)
        return;
    // Saves the entry being left before setSelectedIndex moves on; that entry stays in the list,
    // so going forward again finds its state.
    snapshotCurrentState();
    if (m_selectedIndex >= 1)
        setSelectedIndex(m_selectedIndex - 1);
}

void QXHistoryViewController::toolbarForward(QObject*)
{
    if (!m_canGoForward)
        return;
    snapshotCurrentState();
    if (m_selectedIndex < m_items.size() - 1)
        setSelectedIndex(m_selectedIndex + 1);
}

// The show step -------------------------------------------------------------------------------------------

QString QXHistoryViewController::pageIdentifierForObject(const QXHistoryItem& item) const
{
    // The suffix tells apart the pages of one item in the three modes: item "x" gives "x-text",
    // "x-outline" or "x-grid". resourceIdentifierForPageIdentifier takes it off again, so the two
    // lists of suffixes must stay in step.
    switch (m_historyViewMode) {
    case 1:
        return item.resourceIdentifier() + QStringLiteral("-outline");
    case 2:
        return item.resourceIdentifier() + QStringLiteral("-grid");
    default:
        return item.resourceIdentifier() + QStringLiteral("-text");
    }
}

QString QXHistoryViewController::resourceIdentifierForPageIdentifier(const QString& identifier)
{
    // Only one suffix is removed, the one at the very end, so an item whose own URI ends in
    // "-text" survives the round trip: "a-text-grid" gives back "a-text".
    for (const QString& suffix : { QStringLiteral("-grid"), QStringLiteral("-outline"), QStringLiteral("-text") }) {
        if (identifier.endsWith(suffix))
            return identifier.chopped(suffix.size());
    }
    return identifier;
}

// Has the delegate make a new controller for a page identifier; null when there is no delegate or
// the item no longer resolves. It neither shows nor caches the controller, which navigateToObject
// does.
qv::RefPtr<QXViewController> QXHistoryViewController::viewControllerForIdentifier(const QString& pageIdentifier)
{
    QXHistoryViewControllerDelegate* source = delegate();
    const qv::RefPtr<RDFResource> resource = source ? source->resourceForIdentifier(resourceIdentifierForPageIdentifier(pageIdentifier)) : nullptr;
    if (!resource)
        return nullptr;
    qv::Ref<QXViewController> controller = source->viewControllerWithResource(*resource, *this);
    if (auto* client = dynamic_cast<QXHistoryViewControllerClient*>(controller.ptr())) {
        // Gives the content its final size before it is placed, so the client's preparation in
        // navigateToObject already works with the real dimensions.
        if (QWidget* contentView = client->historyContentView()) {
            view();
            contentView->setGeometry(m_defaultBackground->rect());
        }
    }
    return controller;
}

// Shows an entry in the current view mode: finds or makes its controller, prepares it, places its
// view and then tells the client, the listeners and the navigation bar. It does not change the
// index or the list, which the callers have already set. When no showable controller is found, the
// pane keeps what it was showing.
void QXHistoryViewController::navigateToObject(QXHistoryItem& item)
{
    QXHistoryViewControllerDelegate* source = delegate();
    if (!source)
        return;
    // The search goes from cheap to costly: the entry's own slot, then another entry for the same
    // item in this mode, and only then a new controller. Visiting one text several times therefore
    // shares a single controller between its entries.
    qv::RefPtr<QXViewController> controller(item.controllerForMode(m_historyViewMode));
    for (qsizetype index = 0; !controller && index < m_items.size(); ++index) {
        const QXHistoryItem& other = m_items[index];
        if (&other != &item && other.resourceIdentifier() == item.resourceIdentifier())
            controller = qv::RefPtr<QXViewController>(other.controllerForMode(m_historyViewMode));
    }
    if (!controller) {
        controller = viewControllerForIdentifier(pageIdentifierForObject(item));
        // The entry takes ownership at once. If nothing could be made, null is stored and the next
        // visit tries again.
        item.setController(controller.get(), m_historyViewMode);
    }
    auto* client = dynamic_cast<QXHistoryViewControllerClient*>(controller.get());
    if (!client) {
        if (controller)
            qWarning("WARNING: %s cannot be shown in an editor pane", qPrintable(controller->className()));
        return;
    }

    // Prepare.
    controller->setRepresentedObject(qv::Value(source->resourceForIdentifier(item.resourceIdentifier())));
    // The controller may have been shown before, so the pane's full screen state and the entry to
    // restore are handed over anew on each visit, before the view appears.
    controller->followFullScreenOfPane(*this);
    client->historyViewControllerWillNavigateToItem(*this, item);
    // Place the view; from now on its display modes are the window's (not the ones it just took from it).
    placeContentView(client->historyContentView());
    followDisplayModesOf(*controller);
    // Set before the client is told, so that code it runs in response already finds the new
    // controller through selectedViewController and selectedClient.
    m_selectedViewController = controller.get();
    // Did transition.
    client->historyViewControllerDidNavigateToItem(*this, item);
    // Focus follows into the new content only if it was in the old content at the last snapshot.
    if (m_shouldRestoreFirstResponder) {
        if (QWidget* responder = client->initialFirstResponder())
            responder->setFocus(Qt::OtherFocusReason);
        m_shouldRestoreFirstResponder = false;
    }
    // A controller borrowed from another entry is stored here too, so it stays alive for this
    // entry when pruning or a new navigation drops the one it came from.
    item.setController(controller.get(), m_historyViewMode);
    m_didShowController.send(controller.get());

    // Last, because the history buttons and menus depend on the entry and controller now in place.
    updateHistoryUI();
}

// View modes ---------------------------------------------------------------------------------------------

void QXHistoryViewController::setHistoryViewMode(quint64 mode)
{
    // Only records the mode and updates the bar. The shown entry stays as it is until something
    // navigates; viewAsMode is the way to change the mode and the content together.
    m_historyViewMode = mode;
    if (m_navigationBar)
        m_navigationBar->setHistoryViewMode(mode);
}

// Switches the pane to another mode, converting every entry of the history and not just the
// current one, so that going back or forward later finds identifiers that suit the new mode.
void QXHistoryViewController::viewAsMode(quint64 mode)
{
    // Choosing the mode already in use reloads nothing, but the bar is told again so that it shows
    // the right choice.
    if (mode == m_historyViewMode) {
        setHistoryViewMode(mode);
        return;
    }
    // The states saved by this are cleared in the loop below; what lasts is the note whether the
    // content had the focus, which navigateToObject needs.
    snapshotCurrentState();
    QXHistoryViewControllerDelegate* source = delegate();
    // Both conversions depend on the mode being left, which setHistoryViewMode overwrites after
    // the loop.
    const quint64 oldMode = m_historyViewMode;
    for (const qv::Ref<QXHistoryItem>& item : m_items) {
        // Saved states are for one mode only.
        item->setState({});
        const qv::RefPtr<RDFResource> resource = source ? source->resourceForIdentifier(item->resourceIdentifier()) : nullptr;
        if (!resource)
            continue;
        if (oldMode != 2 && mode == 2 && source->resourceIsStyledTextObject(resource.get())) {
            // A text entered at a heading opens the storyboard of that heading.
            const qv::RefPtr<RDFResource> aimed = item->selectedURL().isEmpty() ? nullptr : source->resourceForIdentifier(item->selectedURL().toString(QUrl::FullyEncoded));
            if (aimed && source->hasEditorForResourceInMode(*aimed, mode))
                item->setResourceIdentifier(aimed->stringValue());
        } else if (oldMode == 2 && source->resourceIsStyledTextFragment(resource.get())) {
            // A heading's storyboard becomes its text with the heading as the target.
            item->setSelectedURL(resource->URL());
            // For a heading at "/a#h" the entry now shows "/a", while its selected URL keeps
            // "/a#h". A later switch back to the storyboard finds the heading again through that
            // URL.
            item->setResourceIdentifier(baseURLForURL(resource->URL()).toString(QUrl::FullyEncoded));
        }
    }
    setHistoryViewMode(mode);
    // Shows the current entry again; its slot for the new mode is separate, so the controller of
    // the old mode stays cached for the way back.
    if (!m_items.isEmpty())
        setSelectedIndex(m_selectedIndex);
}

// Items --------------------------------------------------------------------------------------------------

QUrl QXHistoryViewController::baseURLForURL(const QUrl& url)
{
    // Without a scheme or a path there is nothing to reduce, so the URL is returned unchanged.
    if (url.scheme().isEmpty() || url.path().isEmpty())
        return url;
    // Rebuilding from the path alone drops host, query and fragment together: a file at "/a?q#h"
    // becomes "/a".
    if (url.scheme() == u"file")
        return QUrl::fromLocalFile(url.path());
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePort | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// Picks the resource to show for a URL in the given mode. Text mode shows the whole text, outline
// mode folds a heading into its text, and storyboard mode keeps the heading where it can. Null
// means that nothing matches or that the mode is not 0, 1 or 2.
qv::RefPtr<RDFResource> QXHistoryViewController::representedObjectForURL(const QUrl& url, quint64 mode) const
{
    QXHistoryViewControllerDelegate* source = delegate();
    if (!source)
        return nullptr;
    QUrl resolved = url;
    // Schemes beginning with "chrome" keep their query because text mode reads the item's
    // identifier from its "id" argument; for the others it would only get in the way of the
    // lookup.
    if (resolved.hasQuery() && !resolved.scheme().startsWith(QStringLiteral("chrome")))
        resolved.setQuery(QString());
    const auto resourceOf = [source](const QUrl& of) { return source->resourceForIdentifier(of.toString(QUrl::FullyEncoded)); };
    switch (mode) {
    case 0:
        if (resolved.scheme() == u"chrome") {
            const QString identifier = qv::urlQueryArguments(resolved).value(QStringLiteral("id"));
            return identifier.isEmpty() ? nullptr : source->resourceForIdentifier(identifier);
        }
        return resourceOf(baseURLForURL(resolved));
    case 1: {
        qv::RefPtr<RDFResource> resource = resourceOf(resolved);
        return source->resourceIsStyledTextFragment(resource.get()) ? resourceOf(baseURLForURL(resolved)) : resource;
    }
    case 2: {
        qv::RefPtr<RDFResource> resource = resourceOf(resolved);
        if (source->resourceIsStyledTextFragment(resource.get())) {
            qv::RefPtr<RDFResource> base = resourceOf(baseURLForURL(resolved));
            // A text that is a leaf has no parts of its own to show, so the text stands in for the
            // heading. Otherwise the heading itself is returned, also when its text cannot be
            // found.
            if (base && base->isLeaf())
                return base;
        }
        return resource;
    }
    default:
        return nullptr;
    }
}

namespace {

// Depth first through the containers below `container`; a container met twice (a damaged project that
// holds a folder inside itself) is not searched again. The walk keeps its own stack: a chain of folders
// may be as deep as its file is long.
RDFResource* enclosingContainerInTree(RDFResource& container, const RDFResource& resource, QSet<const RDFResource*>& visited)
{
    // One open container on the way down, with the index of the child to look at next.
    struct Level {
        RDFResource* container;
        qsizetype next;
    };
    QList<Level> stack;
    // Marks a container as visited on entering it, so a folder that contains itself is skipped
    // when it turns up again and the walk ends.
    const auto enter = [&](RDFResource& below) {
        if (visited.contains(&below))
            return;
        visited.insert(&below);
        stack.append({ &below, 0 });
    };
    enter(container);
    while (!stack.isEmpty()) {
        // The reference points into the stack, which entering a container may reallocate. That is
        // why next is advanced first and level is not used again after enter.
        Level& level = stack.last();
        if (level.next == level.container->itemCount()) {
            stack.removeLast();
            continue;
        }
        RDFResource& item = *level.container->items()[level.next++];
        // Compares by identity, not by URI. For a root holding folder A and then y, with x inside
        // A, a search for y enters A, passes x, closes A, meets y in the root and returns the
        // root.
        if (&item == &resource)
            return level.container;
        if (!item.isLeaf())
            enter(item);
    }
    return nullptr;
}

} // namespace

qv::RefPtr<RDFResource> QXHistoryViewController::parentForResource(const RDFResource& resource) const
{
    QXHistoryViewControllerDelegate* source = delegate();
    const qv::RefPtr<RDFResource> root = source ? source->projectContainer() : nullptr;
    // The project's root has no enclosing container, so going up from it ends in a beep.
    if (!root || root.get() == &resource)
        return nullptr;
    QSet<const RDFResource*> visited;
    return qv::RefPtr<RDFResource>(enclosingContainerInTree(*root, resource, visited));
}

void QXHistoryViewController::goToEnclosingGroup(QObject*)
{
    QXViewController* shownController = selectedViewController();
    const qv::Value shown = shownController ? shownController->representedObject() : qv::Value();
    // Holds its own reference, since the resource is needed again after the navigation has
    // replaced the shown controller.
    const qv::RefPtr<RDFResource> resource(shown.object<RDFResource>());
    if (!resource)
        return;
    const qv::RefPtr<RDFResource> group = parentForResource(*resource);
    if (!group) {
        beep();
        return;
    }
    navigateResource(*group);
    // Asked for after navigating, so this is the client showing the group; selecting the item just
    // left there shows the user where they came from.
    if (QXHistoryViewControllerClient* groupClient = selectedClient())
        groupClient->selectItems({ qv::Value(resource) }, false);
}

void QXHistoryViewController::goToChild(QObject*)
{
    // The value is kept in a local so that the pointer taken from it stays usable throughout the
    // navigation.
    const qv::Value selected = selectedResource();
    if (const auto* resource = selected.object<RDFResource>())
        navigateResource(*resource);
}

void QXHistoryViewController::beep()
{
    QApplication::beep();
}

// Activity and the window --------------------------------------------------------------------------------

bool QXHistoryViewController::isActiveController() const
{
    // Answers what the bar shows, which can be false while m_wantsActive is true, because the bar
    // becomes active only while it names an item.
    return m_navigationBar && m_navigationBar->isActive();
}

void QXHistoryViewController::setIsActiveController(bool active)
{
    view();
    // The bar takes it only while it names an item: the pane keeps what it was told for the next item.
    m_wantsActive = active;
    m_navigationBar->setIsActive(active);
    if (QXHistoryViewControllerClient* client = selectedClient())
        client->historyViewControllerDidChangeActiveState(*this);
    // The controller is the same as before, or null in an empty pane; it is sent again so that
    // listeners learn which pane is now active.
    m_didShowController.send(selectedViewController());
}

double QXHistoryViewController::zoomFactor() const
{
    // The zoom, rulers and guides belong to the window and not to the pane. Without a window the
    // getters answer 1.0, mode 0 and false, and setting the zoom does nothing.
    return windowController() ? windowController()->zoomFactor() : 1.0;
}

void QXHistoryViewController::setZoomFactor(double factor)
{
    if (QXHistoryViewControllerContext* context = windowController())
        context->setZoomFactor(factor);
}

quint64 QXHistoryViewController::zoomMode() const
{
    return windowController() ? windowController()->zoomMode() : 0;
}

bool QXHistoryViewController::isRulerVisible() const
{
    return windowController() && windowController()->isRulerVisible();
}

bool QXHistoryViewController::pageGuidesVisible() const
{
    return windowController() && windowController()->pageGuidesVisible();
}

void QXHistoryViewController::revealObjectInProjectPane(const qv::Value& object)
{
    if (QXHistoryViewControllerContext* context = windowController())
        context->revealObjectInProjectPane(object);
}

bool QXHistoryViewController::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    // Uses the same flags that toolbarBack and toolbarForward test, so an enabled menu item and
    // its action agree. Actions not named here, the view modes among them, are always enabled.
    if (action == u"goToEnclosingGroup")
        return canGoToEnclosingGroup();
    if (action == u"toolbarBack")
        return m_canGoBack;
    if (action == u"toolbarForward")
        return m_canGoForward;
    if (action == u"openInOtherViews")
        return !selectedResource().isNull();
    return true;
}
