/*
 * Runs the project sidebar: the project's tree, a search field whose results take the tree's
 * place, and a bar with add and action buttons. displayProject puts the project root under a
 * container resource and shows that container, so the root itself appears as a row. Selecting or
 * clicking a row asks the window's host to navigate, on a later turn of the event loop. Text typed
 * in the search field waits for a pause and then goes to the search controller, whose chosen
 * result is sent to the host in the same way. Placement, drop and import code keeps new items
 * inside the root, never beside it.
 */
#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"

#include "QVAppKit/views/themes/QXUITheme.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/imports/ProjectImports.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/search/ProjectSearch.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFContainer.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/SavePanel.h"
#include "platform/ui/responder/Application.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The other constructor runs first, so the leaf key path and the actions are in place before the
// root is displayed. If the document has no root, nothing is displayed.
QXProjectOutlineController::QXProjectOutlineController(QuorvelDocument& document)
    : QXProjectOutlineController(document, true)
{
    if (qv::RefPtr<RDFResource> root = ProjectItemEdits::of(document).projectRoot())
        displayProject(root.get());
}

// Shows no project by itself: whoever builds the controller this way calls displayProject.
QXProjectOutlineController::QXProjectOutlineController(QuorvelDocument& document, bool buildsSidebarChrome)
    : QXRDFOutlineController(&document)
    , m_buildsSidebarChrome(buildsSidebarChrome)
{
    updateLeafKeyPath();
    registerSidebarActions();
}

QXProjectOutlineController::~QXProjectOutlineController()
{
    // The search controller reports to this object through its delegate, so that link is cut
    // before anything else is taken down.
    if (m_searchController)
        m_searchController->setDelegate(nullptr);
    // The results belong to no view while no search is active.
    if (m_searchContainer && !m_searchContainer->parentWidget())
        delete m_searchContainer;
}

void QXProjectOutlineController::registerSidebarActions()
{
    // The action names have to match the strings given to the menu items in loadView and
    // contextMenu. When several objects are selected, the last one is saved.
    addAction(QStringLiteral("saveAsFileTemplate"), [this](QObject*) {
        const RDFResourceList objects = objectsForAction();
        if (QXProjectOutlineHost* host = m_host.get(); host && !objects.isEmpty())
            host->saveResourceAsFileTemplate(*objects.last());
    });
    addAction(QStringLiteral("toggleTextFileOutlines"), [this](QObject*) { toggleTextFileOutlines(); });
    addAction(QStringLiteral("importFiles"), [this](QObject*) { importFiles(); });
    addAction(QStringLiteral("openItemInNewWindow"), [this](QObject*) { openItemInNewWindow(); });
}

// Showing the project

void QXProjectOutlineController::displayProject(RDFResource* projectRoot)
{
    // A null root, or a root that belongs to no model, empties the outline and forgets both
    // resources.
    RDFModel* model = projectRoot ? projectRoot->model() : nullptr;
    if (!projectRoot || !model) {
        m_containerResource = nullptr;
        m_projectResource = nullptr;
        setRepresentedObject(qv::Value());
        return;
    }
    qv::Ref<RDFResource> top = RDFContainer::create(QXProjectOutlineControllerResourceContainerURI, *model);
    // Another window of the same project shares the top container: the root is listed once.
    if (!top->containsItem(*projectRoot))
        top->addItem(*projectRoot);
    // Both resources are stored before the outline gets its new content, because the parent and
    // placement methods compare against them.
    m_containerResource = qv::RefPtr<RDFResource>(top.ptr());
    m_projectResource = qv::RefPtr<RDFResource>(projectRoot);
    setRepresentedObject(qv::Value(top));
}

void QXProjectOutlineController::expandCollections()
{
    // Opens the first row only, which is the project root; the collections inside it stay as they
    // are.
    if (outlineView() && numberOfRows() > 0)
        outlineView()->expandObject(itemAtRow(0));
}

// The view

void QXProjectOutlineController::loadView()
{
    // Without the chrome, the search field, the containers and the separator are never made.
    // Methods such as outlineViewBoundsDidChange, isSearchPending and searchViewIsHidden test for
    // that.
    if (!m_buildsSidebarChrome) {
        QXRDFOutlineController::loadView();
        return;
    }
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("QXProjectOutlineController"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(view);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 4, 4, 4);
    m_searchField = new QLineEdit(header);
    m_searchField->setPlaceholderText(qv::localizedString(QStringLiteral("Search")));
    m_searchField->setClearButtonEnabled(true);
    headerLayout->addWidget(m_searchField);
    layout->addWidget(header);
    // The timer is a child of the search field, and the connections below use the timer's or the
    // field's lifetime, so they end with the sidebar's widgets.
    m_searchPause = new QTimer(m_searchField);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(SearchPauseMilliseconds);
    QObject::connect(m_searchPause, &QTimer::timeout, m_searchField, [this] { searchFieldAction(m_searchField->text()); });
    QObject::connect(m_searchField, &QLineEdit::textChanged, m_searchField, [this](const QString& text) { searchFieldTextDidChange(text); });
    // Return skips the rest of the pause.
    QObject::connect(m_searchField, &QLineEdit::returnPressed, m_searchField, [this] { searchPendingTextNow(); });

    m_outlineContainer = new QWidget(view);
    auto* outlineLayout = new QVBoxLayout(m_outlineContainer);
    outlineLayout->setContentsMargins(0, 0, 0, 0);
    outlineLayout->addWidget(makeOutlineView(m_outlineContainer));
    // The stretch of 1 gives the outline all spare height. showSearchView inserts the results with
    // the same stretch, so they fill the same space.
    layout->addWidget(m_outlineContainer, 1);

    // The search results take the outline's place while a search is active; until then they belong to
    // no view.
    m_searchContainer = new QWidget;
    m_searchContainer->setParent(nullptr);
    auto* searchLayout = new QVBoxLayout(m_searchContainer);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    auto* results = new qv::OutlineView(m_searchContainer);
    searchLayout->addWidget(results);
    m_searchController = qv::make<QVSearchController>();
    m_searchController->setOutlineView(results);
    // From here on a chosen result arrives in searchControllerDidSelectURL.
    m_searchController->setDelegate(this);

    m_separator = new QFrame(view);
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(m_separator);

    m_projectActionsContainer = new QWidget(view);
    auto* actions = new QHBoxLayout(m_projectActionsContainer);
    actions->setContentsMargins(4, 2, 4, 2);
    auto* add = new QToolButton(m_projectActionsContainer);
    add->setText(QStringLiteral("+"));
    add->setToolTip(qv::localizedString(QStringLiteral("Add")));
    add->setAutoRaise(true);
    m_addButton = add;
    auto* action = new QToolButton(m_projectActionsContainer);
    action->setIcon(QXUITheme::imageOfActionTemplate10());
    action->setIconSize(QSize(20, 14));
    action->setToolTip(qv::localizedString(QStringLiteral("Actions")));
    action->setAutoRaise(true);
    m_actionButton = action;
    actions->addWidget(add);
    actions->addWidget(action);
    actions->addStretch(1);
    layout->addWidget(m_projectActionsContainer);

    m_actionMenu = new qv::Menu(QString(), view);
    m_actionMenu->addItem(qv::localizedString(QStringLiteral("Import...")), QStringLiteral("importFiles"));
    // This title is only the starting one: validateMenuItem sets Hide or Show from the current
    // setting.
    m_actionMenu->addItem(qv::localizedString(QStringLiteral("Hide Text File Outlines")), QStringLiteral("toggleTextFileOutlines"));
    m_actionMenu->addSeparatorItem();
    m_actionMenu->addItem(qv::localizedString(QStringLiteral("Rename")), QStringLiteral("renameOutlineItem"));
    m_actionMenu->addItem(qv::localizedString(QStringLiteral("Duplicate")), QStringLiteral("duplicateOutlineItem"));
    m_actionMenu->addItem(qv::localizedString(QStringLiteral("Move to Trash")), QStringLiteral("deleteOutlineItem"));
    m_actionMenu->addSeparatorItem();
    // validateMenuItem replaces this title with one that names the item when a titled note is
    // selected.
    m_actionMenu->addItem(qv::localizedString(QStringLiteral("Save Selected Project Item as Template...")), QStringLiteral("saveAsFileTemplate"));
    QObject::connect(add, &QToolButton::clicked, add, [this] { addButtonAction(); });
    QObject::connect(action, &QToolButton::clicked, action, [this] { popUpMenuBelow(m_actionMenu, m_actionButton); });
    setView(view);
}

void QXProjectOutlineController::viewDidLoad()
{
    registerDragTypesWithOutlineView();
    updateAppearance();
    updateLeafKeyPath();
    // Until this is set, navigateSelectedItem returns at once, so selections made while the view
    // is being built open nothing.
    m_shouldNavigate = true;
    qv::OutlineView* view = outlineView();
    // These two connections work as a pair: a click that changes the selection causes both
    // signals, and m_didHandleSelectionChange keeps it from navigating twice.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, [this] { outlineViewSelectionDidChange(); });
    QObject::connect(view, &QAbstractItemView::clicked, view, [this] { outlineViewAction(); });
    QObject::connect(view, &QTreeView::expanded, view, [this] { scheduleSeparatorUpdate(); });
    QObject::connect(view, &QTreeView::collapsed, view, [this] { scheduleSeparatorUpdate(); });
    // Sets the separator's first state; later updates come from resizes and from rows opening or
    // closing.
    outlineViewBoundsDidChange();
}

void QXProjectOutlineController::installKeyWindowNotifications()
{
    // Only resizes of the sidebar are watched here. Each call adds one more filter, so one call
    // per view is enough.
    QWidget* sidebar = view();
    // The view's resizes reach a small filter that updates the separator.
    class ResizeFilter final : public QObject {
    public:
        // The watched view owns the filter, so nobody has to delete it. The controller may go
        // before the view does, hence the weak pointer.
        ResizeFilter(QXProjectOutlineController& controller, QWidget* watched)
            : QObject(watched), m_controller(qv::WeakPtr<QXProjectOutlineController>(&controller)) { watched->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Resize && m_controller)
                m_controller->outlineViewBoundsDidChange();
            // False lets the resize go on to the view itself.
            return false;
        }

    private:
        qv::WeakPtr<QXProjectOutlineController> m_controller;
    };
    new ResizeFilter(*this, sidebar);
}

void QXProjectOutlineController::outlineViewBoundsDidChange()
{
    qv::OutlineView* view = outlineView();
    if (!m_separator || !view)
        return;
    // Hidden exactly when the whole outline fits in its scroll view.
    const bool wholeOutlineVisible = view->verticalScrollBar()->maximum() == 0 && view->horizontalScrollBar()->maximum() == 0;
    m_separator->setHidden(wholeOutlineVisible);
}

void QXProjectOutlineController::scheduleSeparatorUpdate()
{
    // One update, 300 ms after the last row opened or closed: opening all rows of a large outline sends a
    // signal per row, and a timer each would cost the square of the rows to take down again.
    if (!m_separatorUpdate) {
        // The timer belongs to the outline view and is made once, on first need.
        m_separatorUpdate = new QTimer(outlineView());
        m_separatorUpdate->setSingleShot(true);
        m_separatorUpdate->setInterval(300);
        QObject::connect(m_separatorUpdate, &QTimer::timeout, m_separatorUpdate, [self = qv::WeakPtr<QXProjectOutlineController>(this)] {
            if (self)
                self->outlineViewBoundsDidChange();
        });
    }
    // Starting a running timer begins its wait again: rows opened at 0, 100 and 250 ms give a
    // single update at 550 ms.
    m_separatorUpdate->start();
}

// Headings of text files

bool QXProjectOutlineController::shouldShowTextFileOutlinesInProjectView() const
{
    const qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    // A setting that was never stored counts as on, so headings show until the user hides them.
    return defaults.objectForKey(QXShowTextFileOutlinesInProjectView).isNull() || defaults.boolForKey(QXShowTextFileOutlinesInProjectView);
}

void QXProjectOutlineController::setShouldShowTextFileOutlinesInProjectView(bool show)
{
    qv::UserDefaults::standardUserDefaults().setBool(show, QXShowTextFileOutlinesInProjectView);
}

void QXProjectOutlineController::updateLeafKeyPath()
{
    // The key path names the property that tells whether an item is a leaf. With headings turned
    // off, the outline asks the project view's own variant instead.
    setLeafKeyPath(shouldShowTextFileOutlinesInProjectView() ? QStringLiteral("isLeaf") : QStringLiteral("isLeafForProjectView"));
}

void QXProjectOutlineController::toggleTextFileOutlines()
{
    // The setting is stored first, because updateLeafKeyPath reads it back to choose the key path.
    setShouldShowTextFileOutlinesInProjectView(!shouldShowTextFileOutlinesInProjectView());
    updateLeafKeyPath();
}

// Navigation

QXProjectOutlineHost* QXProjectOutlineController::navigationTarget() const
{
    // Starts at the window that holds the outline and takes the first responder that is a host, or
    // null if there is none. The outline view must exist before this is called.
    QWidget* window = const_cast<QXProjectOutlineController*>(this)->outlineView()->window();
    for (qv::Responder* responder : qv::Application::shared().responderChain(window)) {
        if (auto* host = dynamic_cast<QXProjectOutlineHost*>(responder))
            return host;
    }
    return nullptr;
}

void QXProjectOutlineController::navigateSelectedItem()
{
    qv::OutlineView* view = outlineView();
    if (!m_shouldNavigate || !view)
        return;
    // The window's own focus widget is asked, which stays known while the window is inactive.
    // Navigation needs the focus in the outline or a widget inside it, so a selection changed by
    // code while the user works elsewhere opens nothing.
    QWidget* focus = view->window()->focusWidget();
    if (!focus || (focus != view && !view->isAncestorOf(focus)))
        return;
    const RDFResourceList selected = selectedObjects();
    if (selected.isEmpty())
        return;
    // The row the user last chose when several are selected.
    RDFResource* object = dynamic_cast<RDFResource*>(view->itemModel()->objectForIndex(view->currentIndex()));
    // The current row need not be selected, for example after a Ctrl-click has deselected it. The
    // first selected object is used then.
    if (!object || !view->selectionModel()->isSelected(view->currentIndex()))
        object = selected.first().ptr();
    // The address is copied into the delayed call, so the call does not depend on the item still
    // being there.
    const QUrl url(object->stringValue());
    QXProjectOutlineHost* target = navigationTarget();
    if (!target)
        return;
    // The host may be gone by the next turn of the event loop: it is looked up again then.
    performLater([url](QXRDFOutlineController& controller) {
        if (QXProjectOutlineHost* host = static_cast<QXProjectOutlineController&>(controller).navigationTarget())
            host->navigate(url);
    });
}

void QXProjectOutlineController::outlineViewSelectionDidChange()
{
    // Navigates and leaves a mark, so that the click signal following a selection change does not
    // navigate again.
    navigateSelectedItem();
    m_didHandleSelectionChange = true;
}

void QXProjectOutlineController::outlineViewAction()
{
    // The first click on a row changes the selection, which has already navigated, so only the
    // mark is cleared. A second click on the same row changes no selection, finds no mark and
    // navigates again.
    if (!m_didHandleSelectionChange)
        navigateSelectedItem();
    m_didHandleSelectionChange = false;
}

void QXProjectOutlineController::revealObject(RDFResource& resource)
{
    // Held until the method returns: the focus and selection set below would otherwise satisfy
    // navigateSelectedItem and open the item that is merely being shown.
    NavigationSuspension suspended(*this);
    qv::RefPtr<RDFResource> shown(&resource);
    QuorvelDocument* document = this->document();
    if (document && !shouldShowTextFileOutlinesInProjectView() && ProjectItemTypes::of(*document).resourceIsStyledTextFragment(&resource) && model()) {
        // With headings hidden, a heading has no row of its own. Removing the query and fragment
        // turns its address into that of its text file, so "a/b?c#d" becomes "a/b". If the model
        // has no such resource, nothing is revealed.
        QUrl url = resource.URL();
        url.setFragment(QString());
        url.setQuery(QString());
        shown = model()->findResource(url.toString(QUrl::FullyEncoded));
    }
    if (!shown || !outlineView())
        return;
    // Only an item of this tree is revealed.
    if (shown.get() != projectResource() && (!projectResource() || projectResource()->indexPathToItem(*shown).isEmpty()))
        return;
    // The project root needs its own comparison above, since it is the start of the index paths
    // and not an item below itself.
    outlineView()->setFocus(Qt::OtherFocusReason);
    setSelectedObjects({ *shown });
}

void QXProjectOutlineController::revealAndEditObject(RDFResource& resource)
{
    // The suspension inside revealObject ends when that call returns; this one also covers the
    // start of editing.
    NavigationSuspension suspended(*this);
    revealObject(resource);
    if (!selectedObjects().isEmpty())
        editRow(rowForItem(*selectedObjects().last()));
}

void QXProjectOutlineController::openItemInNewWindow()
{
    // The host given to this controller is used here, not the one found through the responder
    // chain. Of several objects the last is opened.
    const RDFResourceList objects = objectsForAction();
    if (QXProjectOutlineHost* host = m_host.get(); host && !objects.isEmpty())
        host->openResourceInNewWindow(*objects.last());
}

// Placement: never beside the project root

qv::RefPtr<RDFResource> QXProjectOutlineController::parentOfObject(const RDFResource& object) const
{
    qv::RefPtr<RDFResource> parent = QXRDFOutlineController::parentOfObject(object);
    // The container is kept from callers. As a result the project root is reported as its own
    // parent, so a loop that walks upward cannot count on reaching null.
    if (parent && parent == m_containerResource)
        return m_projectResource;
    return parent;
}

QXOutlinePlacement QXProjectOutlineController::parentForInsertingObject(const RDFResource& object, const RDFResource* anchor) const
{
    QXOutlinePlacement placement = QXRDFOutlineController::parentForInsertingObject(object, anchor);
    // A place beside the root becomes the end of the root's children: with 5 children the index is
    // 5.
    if (placement.parent && placement.parent == m_containerResource && m_projectResource)
        placement = { m_projectResource, m_projectResource->itemCount() };
    return placement;
}

QXOutlinePlacement QXProjectOutlineController::bestParentForInsertingResource(const RDFResource& resource, const RDFResource* anchor) const
{
    // The same rule for the other way the base class chooses a place, so neither can put an item
    // next to the root.
    QXOutlinePlacement placement = QXRDFOutlineController::bestParentForInsertingResource(resource, anchor);
    if (placement.parent && placement.parent == m_containerResource && m_projectResource)
        placement = { m_projectResource, m_projectResource->itemCount() };
    return placement;
}

// Importing

void QXProjectOutlineController::importFiles()
{
    QuorvelDocument* document = this->document();
    if (!document || !outlineView())
        return;
    // The completion callback holds the panel too, so the panel outlives this method and its
    // chosen files can still be read when the sheet ends.
    auto panel = std::make_shared<qv::OpenPanel>();
    panel->setPrompt(qv::localizedString(QStringLiteral("Import...")));
    panel->setAllowsMultipleSelection(true);
    // Every type an importer reads, and pictures; shown together first, so that no file is hidden.
    panel->setAllowedFileTypes(ProjectImports::of(*document).importableTypes());
    panel->setAllAllowedTypesTitle(qv::localizedString(QStringLiteral("All Importable Files")));
    panel->beginSheetModalForWindow(outlineView()->window(), [self = qv::WeakPtr<QXProjectOutlineController>(this), panel](int code) {
        // The controller may have gone while the sheet was open, and any code but 1 means there is
        // nothing to import.
        if (!self || code != 1)
            return;
        const QList<QUrl> urls = panel->URLs();
        // The import starts on a later turn of the event loop, after the sheet's callback has
        // returned. The cast holds because the call is queued on this same controller.
        self->performLater([urls](QXRDFOutlineController& controller) { static_cast<QXProjectOutlineController&>(controller).doImportURLsAtSelection(urls); });
    });
}

void QXProjectOutlineController::doImportURLsAtSelection(const QList<QUrl>& urls)
{
    QuorvelDocument* document = this->document();
    if (!document || !m_projectResource)
        return;
    // With no usable selection the files go to the end of the project root.
    qv::RefPtr<RDFResource> target = m_projectResource;
    qint64 index = m_projectResource->itemCount();
    const RDFResourceList objects = objectsForAction();
    qv::RefPtr<RDFResource> object = objects.isEmpty() ? nullptr : qv::RefPtr<RDFResource>(objects.last().ptr());
    // A heading stands for its text file; the walk up stops at a parent seen before.
    QSet<const RDFResource*> seen;
    // The visited set is needed because parentOfObject can give back the same object at the top of
    // the tree.
    while (object && isHeading(object.get()) && !seen.contains(object.get())) {
        seen.insert(object.get());
        object = parentOfObject(*object);
    }
    if (object && !isHeading(object.get())) {
        // A container that is not a text file takes the files as its first children. A leaf or a
        // text file gets them right after itself in its parent: a file at position 2 gives index
        // 3. If the parent does not list the object, they go to the front.
        if (!isLeaf(*object) && !isTextFile(object.get())) {
            target = object;
            index = 0;
        } else if (qv::RefPtr<RDFResource> parent = parentOfObject(*object)) {
            const qint64 position = parent->indexOfItem(*object);
            target = parent;
            index = position == qv::NotFound ? 0 : position + 1;
        }
    }
    const RDFResourceList added = ProjectImports::of(*document).importChosenFiles(urls, target.get(), index);
    // The selection moves to the imported items only if there are any, so an import that adds
    // nothing leaves it alone.
    if (!added.isEmpty())
        setSelectedObjects(added);
}

// Drops, keys, menus

unsigned QXProjectOutlineController::validateDrop(const qv::Pasteboard& pasteboard, RDFResource* item, qint64 childIndex)
{
    // Nothing lands beside the project root.
    if (!item)
        return QXDragOperation::None;
    return QXRDFOutlineController::validateDrop(pasteboard, item, childIndex);
}

bool QXProjectOutlineController::acceptDrop(const qv::Pasteboard& pasteboard, RDFResource* item, qint64 childIndex)
{
    // Selection changes made while the drop is carried out do not navigate.
    NavigationSuspension suspended(*this);
    return QXRDFOutlineController::acceptDrop(pasteboard, item, childIndex);
}

bool QXProjectOutlineController::doDelete()
{
    NavigationSuspension suspended(*this);
    // False tells the key filter that the key was not used, so it goes on to the view.
    if (selectedObjects().isEmpty())
        return false;
    deleteOutlineItem();
    return true;
}

bool QXProjectOutlineController::doEnter()
{
    const RDFResourceList selected = selectedObjects();
    if (selected.isEmpty())
        return false;
    // With several rows selected, the last one's title is opened for editing.
    editRow(rowForItem(*selected.last()));
    return true;
}

bool QXProjectOutlineController::validateMenuItem(qv::MenuItem& item)
{
    // The return value says whether the item is enabled. Titles are also refreshed here, since the
    // menus are kept and shown again.
    const QString action = item.action();
    if (action == QStringLiteral("saveAsFileTemplate")) {
        const RDFResourceList objects = objectsForAction();
        RDFResource* last = objects.isEmpty() ? nullptr : objects.last().ptr();
        // Only a note can become a template. A note with an empty title keeps the command enabled
        // but leaves its wording unchanged.
        if (last && last->resourceType() == QVNoteClass) {
            // The title goes in after the text has been localized, so a translation can put it
            // anywhere in the sentence. A note titled Ideas gives: Save "Ideas" as Template...
            if (!last->title().isEmpty())
                item.setTitle(qv::localizedString(QStringLiteral("Save \"%@\" as Template...")).replace(QStringLiteral("%@"), last->title()));
            return true;
        }
        // Takes back a note's name left in the title from an earlier showing.
        item.setTitle(qv::localizedString(QStringLiteral("Save Selected Project Item as Template...")));
        return false;
    }
    if (action == QStringLiteral("importFiles"))
        return true;
    if (action == QStringLiteral("toggleTextFileOutlines")) {
        // The title names what the command will do next, so it is the opposite of the current
        // state.
        item.setTitle(qv::localizedString(shouldShowTextFileOutlinesInProjectView() ? QStringLiteral("Hide Text File Outlines") : QStringLiteral("Show Text File Outlines")));
        return true;
    }
    return QXRDFOutlineController::validateMenuItem(item);
}

void QXProjectOutlineController::themeDidChange(const qv::Notification& notification)
{
    const QString key = notification.userInfo.value(QXThemeChangedKeyKey).toString();
    // A change of all keys or of dark mode is handled here by a full appearance update and does
    // not reach the base class; other keys do.
    if (key == QXThemeAllKeysChangedKey || key == QXThemeDarkModeKey) {
        updateAppearance();
        return;
    }
    QXRDFOutlineController::themeDidChange(notification);
}

void QXProjectOutlineController::addButtonAction()
{
    // With Alt held, an item of the same type is added at once, without a menu.
    if (QApplication::keyboardModifiers() & Qt::AltModifier) {
        addOutlineItemOfSameType();
        return;
    }
    qv::Menu* menu = menuForAddButton(m_addButton);
    // This menu is made anew for each press and popup does not wait for it to close, so it has to
    // delete itself. The action menu is kept and reused instead.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    popUpMenuBelow(menu, m_addButton);
}

void QXProjectOutlineController::popUpMenuBelow(qv::Menu* menu, QWidget* button)
{
    if (!menu || !button)
        return;
    // The menu's top left corner meets the button's bottom left corner, in screen coordinates.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

qv::Menu* QXProjectOutlineController::contextMenu()
{
    QWidget* parent = outlineView();
    // The fixed entries are made once, on first use; only the Add submenu is renewed on each call.
    if (!m_contextMenu) {
        m_contextMenu = new qv::Menu(QString(), parent);
        auto* add = new qv::MenuItem(qv::localizedString(QStringLiteral("Add")), QString(), QString(), m_contextMenu);
        // The tag is how the item is found again below, whatever its localized title is.
        add->setTag(1000);
        m_contextMenu->addItem(add);
        m_contextMenu->addSeparatorItem();
        m_contextMenu->addItem(qv::localizedString(QStringLiteral("Open in New Window")), QStringLiteral("openItemInNewWindow"));
        m_contextMenu->addItem(qv::localizedString(QStringLiteral("Rename")), QStringLiteral("renameOutlineItem"));
        m_contextMenu->addItem(qv::localizedString(QStringLiteral("Duplicate")), QStringLiteral("duplicateOutlineItem"));
        m_contextMenu->addItem(qv::localizedString(QStringLiteral("Move to Trash")), QStringLiteral("deleteOutlineItem"));
        m_contextMenu->addSeparatorItem();
        m_contextMenu->addItem(qv::localizedString(QStringLiteral("Import...")), QStringLiteral("importFiles"));
    }
    // The add choices follow the clicked or selected item.
    qv::MenuItem* add = m_contextMenu->itemWithTag(1000);
    // The old submenu is deleted on a later turn of the event loop, not while it is being
    // replaced.
    if (qv::Menu* previous = add->submenu())
        previous->deleteLater();
    add->setSubmenu(addMenuForSelection(m_contextMenu));
    return m_contextMenu;
}

qv::Menu* QXProjectOutlineController::makeContextMenu(QWidget*)
{
    return contextMenu();
}

// Search

void QXProjectOutlineController::searchFieldAction(const QString& text)
{
    if (!m_searchController)
        return;
    // An empty text ends the search and brings the outline back.
    if (text.isEmpty()) {
        hideSearchView();
        return;
    }
    if (searchViewIsHidden())
        showSearchView();
    // If the document has no search component the list stays empty, and the results view is still
    // shown.
    QList<QVSearchResultProvider*> providers;
    if (QuorvelDocument* document = this->document()) {
        if (ProjectSearch* search = document->component<ProjectSearch>()) {
            // A group shows its item's icon, as this outline shows it.
            search->setIconProvider([self = qv::WeakPtr<QXProjectOutlineController>(this)](const RDFResource& item) {
                // The search component is held by the document and can outlive this outline, so
                // the callback keeps a weak pointer and gives an empty icon once the outline has
                // gone.
                const QXProjectOutlineController* outline = self.get();
                return outline ? outline->imageForItem(item) : QIcon();
            });
            providers.append(search);
        }
    }
    // The providers are replaced before the text is set, so the new text is put to the current
    // list.
    m_searchController->setSearchResultProviders(providers);
    m_searchController->setSearchString(text);
}

void QXProjectOutlineController::searchFieldTextDidChange(const QString& text)
{
    // The whole project is searched for a text; each key only restarts the pause, so the search runs
    // once, for the last text typed.
    if (text.isEmpty()) {
        // Clearing the field acts at once. The pending search is stopped first, or it would fire
        // later for a field that is already empty.
        m_searchPause->stop();
        searchFieldAction(text);
        return;
    }
    m_searchPause->start();
}

void QXProjectOutlineController::searchPendingTextNow()
{
    // Return does nothing when no search is waiting, so a text already searched is not searched
    // again.
    if (!isSearchPending())
        return;
    // Without this the timer would run the same search a second time.
    m_searchPause->stop();
    searchFieldAction(m_searchField->text());
}

bool QXProjectOutlineController::isSearchPending() const
{
    return m_searchPause && m_searchPause->isActive();
}

bool QXProjectOutlineController::searchViewIsHidden() const
{
    // The container has a parent only while the results are shown, so the parent serves as the
    // flag and no separate state can disagree with it.
    return !m_searchContainer || !m_searchContainer->parentWidget();
}

void QXProjectOutlineController::showSearchView()
{
    QWidget* sidebar = view();
    if (!m_searchContainer || !m_outlineContainer || !sidebar)
        return;
    // The cast relies on loadView giving the sidebar a vertical box layout.
    auto* layout = static_cast<QVBoxLayout*>(sidebar->layout());
    // Inserting also makes the sidebar the container's parent, which is what searchViewIsHidden
    // looks at. With the header at 0 and the outline at 1, the results go to 2, above the
    // separator.
    layout->insertWidget(layout->indexOf(m_outlineContainer) + 1, m_searchContainer, 1);
    // Qt hides a widget when its parent changes, so it has to be shown again explicitly.
    m_searchContainer->show();
    m_outlineContainer->hide();
}

void QXProjectOutlineController::hideSearchView()
{
    if (!m_searchContainer || !m_outlineContainer)
        return;
    m_outlineContainer->show();
    if (m_searchContainer->parentWidget()) {
        // The container leaves the layout and then its parent. From then on no widget owns it, and
        // the destructor deletes it if it is still detached.
        m_searchContainer->parentWidget()->layout()->removeWidget(m_searchContainer);
        m_searchContainer->setParent(nullptr);
    }
}

void QXProjectOutlineController::searchControllerDidSelectURL(QVSearchController&, const QUrl& url)
{
    // The host is looked up when the delayed call runs, as for a selected row, and is told through
    // navigateSearch that the address came from a search.
    performLater([url](QXRDFOutlineController& controller) {
        if (QXProjectOutlineHost* host = static_cast<QXProjectOutlineController&>(controller).navigationTarget())
            host->navigateSearch(url);
    });
}
