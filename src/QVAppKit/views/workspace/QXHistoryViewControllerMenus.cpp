// The editor pane's navigation bar: the project item menu, the outline menu, the back and forward menus,
// their actions, the marked entries following renames, and the keys that open the pop-ups.

#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerDelegate.h"
#include "QVAppKit/views/workspace/QXNavigationBarView.h"

#include "QVRDF/RDFResource.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QSet>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace {

QString navObjectURI(const qv::Value& object)
{
    const auto* resource = object.object<RDFResource>();
    return resource ? resource->stringValue() : QString();
}

qv::MenuItem* itemWithRepresentedURI(qv::Menu& menu, const QString& uri)
{
    if (uri.isEmpty())
        return nullptr;
    const qsizetype index = menu.indexOfItemWithRepresentedObject(qv::Value(uri));
    return index < 0 ? nullptr : menu.itemAtIndex(index);
}

qv::MenuItem* addResourceEntry(QXHistoryViewController& pane, const RDFResource& resource, qint64 level, qv::Menu& menu, const QString& action)
{
    const QString title = resource.title();
    qv::MenuItem* item = menu.addItem(title.isEmpty() ? qv::localizedString(QStringLiteral("Untitled")) : title, action);
    item->setTarget(&pane);
    item->setIndentationLevel(int(std::min<qint64>(level, 15)));
    item->setRepresentedObject(qv::Value(resource.stringValue()));
    if (QXHistoryViewControllerDelegate* delegate = pane.delegate())
        item->setIcon(delegate->imageForResource(resource));
    return item;
}

// Visits the resources' trees depth first, in menu order, each resource with its depth below `level`,
// until `visit` answers true; answers the resource it stopped at. The walk keeps its own stack: a chain of
// folders may be as deep as its file is long. A damaged project may hold a container inside itself: each
// subtree is walked once.
template<typename Visit>
RDFResource* walkTrees(const QList<qv::Ref<RDFResource>>& resources, qint64 level, Visit visit)
{
    struct TreeLevel {
        QList<qv::Ref<RDFResource>> resources;
        qsizetype next;
    };
    QSet<const RDFResource*> visited;
    QList<TreeLevel> stack { { resources, 0 } };
    while (!stack.isEmpty()) {
        TreeLevel& here = stack.last();
        if (here.next == here.resources.size()) {
            stack.removeLast();
            continue;
        }
        const qv::Ref<RDFResource> resource = here.resources[here.next++];
        if (visit(*resource, level + stack.size() - 1))
            return resource.ptr();
        if (!resource->isLeaf() && !visited.contains(resource.ptr())) {
            visited.insert(resource.ptr());
            stack.append({ resource->children(), 0 });
        }
    }
    return nullptr;
}

// Where the entry for `target` stands in a menu of the resources' trees (in the order `walkTrees` visits
// them): the resource and its depth. Found by address, as a model holds one resource per URI.
struct TreePlace {
    RDFResource* resource { nullptr };
    qint64 level { 0 };
};

TreePlace findInTree(const qv::RefPtr<RDFResource>& root, const RDFResource* target)
{
    if (!root || !target)
        return {};
    TreePlace place;
    place.resource = walkTrees({ qv::Ref<RDFResource>(*root) }, 0, [&](const RDFResource& resource, qint64 level) {
        place.level = level;
        return &resource == target;
    });
    return place.resource ? place : TreePlace {};
}

// The resources whose children hold `item`, counted up to two, and the first of them.
struct Holders {
    RDFResource* first { nullptr };
    int count { 0 };
};

Holders holdersOf(const RDFResource& item)
{
    Holders holders;
    for (const qv::Ref<RDFResource>& referrer : item.backlinks()) {
        // Its children: its items unless it is a leaf.
        if (referrer->isLeaf() || !referrer->containsItem(item))
            continue;
        if (++holders.count == 1)
            holders.first = referrer.ptr();
        else
            break;
    }
    return holders;
}

// Where `target` stands below `root`, found upwards through its holders instead of by walking the tree
// from the top: when every resource from the target up is held by one resource only, a walk from `root`
// meets the target in that one place alone (or nowhere, when the holders end before `root`). None when
// some resource on the way has several holders, or the way comes back to itself: the walk decides then.
std::optional<TreePlace> placeThroughSoleHolders(RDFResource& root, RDFResource& target)
{
    qint64 level = 0;
    QSet<const RDFResource*> passed;
    for (RDFResource* current = &target; current != &root; ++level) {
        const Holders holders = holdersOf(*current);
        if (holders.count > 1 || passed.contains(current))
            return std::nullopt;
        passed.insert(current);
        if (holders.count == 0)
            return TreePlace {};
        current = holders.first;
    }
    return TreePlace { &target, level };
}

// The place of `target` below `root` as `findInTree` finds it, without walking the tree where its holders
// tell it.
TreePlace placeInTree(const qv::RefPtr<RDFResource>& root, RDFResource* target)
{
    if (!root || !target)
        return {};
    if (const std::optional<TreePlace> place = placeThroughSoleHolders(*root, *target))
        return *place;
    return findInTree(root, target);
}

// Fills the project item menu as it opens: the project's tree, or the trash's when the shown item lies
// there, with the shown item marked.
void fillResourceMenu(QXHistoryViewController& pane, qv::Menu& menu)
{
    QXHistoryViewControllerDelegate* source = pane.delegate();
    const QString primaryURI = navObjectURI(pane.primaryNavObject());
    qv::RefPtr<RDFResource> root = source->projectContainer();
    if (!findInTree(root, pane.primaryNavObject().object<RDFResource>()).resource)
        root = source->trashContainer();
    menu.removeAllItems();
    if (root)
        pane.addItemsForResources({ qv::Ref<RDFResource>(*root) }, 0, menu, QStringLiteral("chooseResource"));
    pane.navigationBar()->setSelectedResourceMenuItem(itemWithRepresentedURI(menu, primaryURI));
}

} // namespace

void QXHistoryViewController::addItemsForResources(const QList<qv::Ref<RDFResource>>& resources, qint64 level, qv::Menu& menu, const QString& action)
{
    walkTrees(resources, level, [&](const RDFResource& resource, qint64 depth) {
        addResourceEntry(*this, resource, depth, menu, action);
        return false;
    });
}

void QXHistoryViewController::updateHistoryUI()
{
    QXHistoryViewControllerDelegate* source = delegate();
    if (m_selectedIndex < 0 || !source) {
        if (m_navigationBar) {
            m_navigationBar->setResourceMenu(nullptr);
            m_navigationBar->setOutlineMenu(nullptr);
            m_navigationBar->setCanGoBack(false);
            m_navigationBar->setCanGoForward(false);
        }
        setPrimaryNavObject({});
        setSecondaryNavObject({});
        m_canGoBack = false;
        m_canGoForward = false;
        return;
    }
    view();
    m_navigationBar->beginLayoutChanges();

    // The project item menu lists the whole project, so it is filled when it opens
    // (`menuNeedsUpdate`); until then it holds the shown item's entry, which the pop-up shows.
    auto* menu = new qv::Menu(qv::localizedString(QStringLiteral("Project Item Menu")));
    menu->setDelegate(this);
    QXHistoryViewControllerClient* client = selectedClient();
    if (client) {
        const std::optional<qv::Value> primary = client->primaryNavObject();
        setPrimaryNavObject(primary ? *primary : selectedViewController()->representedObject());
    } else {
        setPrimaryNavObject({});
    }
    auto* primary = m_primaryNavObject.object<RDFResource>();
    TreePlace place = placeInTree(source->projectContainer(), primary);
    if (!place.resource)
        place = placeInTree(source->trashContainer(), primary);
    qv::MenuItem* found = place.resource ? addResourceEntry(*this, *place.resource, place.level, *menu, QStringLiteral("chooseResource")) : nullptr;
    m_navigationBar->setResourceMenu(menu);
    m_navigationBar->setSelectedResourceMenuItem(found);
    m_navigationBar->setIsActive(m_wantsActive);
    if (found)
        updateSecondaryNavigationPopup();
    else
        setSecondaryNavObject({});

    auto* back = new qv::Menu(qv::localizedString(QStringLiteral("Back Menu")));
    back->setDelegate(this);
    auto* forward = new qv::Menu(qv::localizedString(QStringLiteral("Forward Menu")));
    forward->setDelegate(this);
    m_navigationBar->setBackMenu(back);
    m_navigationBar->setForwardMenu(forward);

    m_navigationBar->endLayoutChanges();
    m_canGoBack = m_selectedIndex >= 1;
    m_canGoForward = m_selectedIndex < m_items.size() - 1;
    m_navigationBar->setCanGoBack(m_canGoBack);
    m_navigationBar->setCanGoForward(m_canGoForward);
}

void QXHistoryViewController::updateSecondaryNavigationPopup()
{
    QXHistoryViewControllerClient* client = selectedClient();
    const bool show = client && client->shouldShowOutlineInNavBar();
    const qv::Value selected = show ? client->selectedObject() : qv::Value();
    if (show && !selected.isNull() && selected.objectPointer() && selected.objectPointer() == m_secondaryNavObject.objectPointer())
        return;
    view();
    m_navigationBar->beginLayoutChanges();

    qv::Menu* menu = nullptr;
    const qv::RefPtr<RDFResource> outline = show ? client->outlineResource() : nullptr;
    // A container of headings, or a text file whose headings hang under it (no leaf then).
    if (outline && (outline->isContainer() || !outline->isLeaf())) {
        menu = new qv::Menu(qv::localizedString(QStringLiteral("Outline")));
        addItemsForResources(outline->items(), 0, *menu, QStringLiteral("chooseResource"));
        if (menu->numberOfItems() == 0) {
            delete menu;
            menu = nullptr;
        }
    }
    m_navigationBar->setOutlineMenu(menu);
    if (menu) {
        m_navigationBar->setSelectedOutlineMenuItem(itemWithRepresentedURI(*menu, navObjectURI(selected)));
        setSecondaryNavObject(selected);
    } else {
        setSecondaryNavObject({});
    }
    m_navigationBar->setShouldShowArrows(!m_secondaryNavObject.isNull());

    m_navigationBar->endLayoutChanges();
}

qv::MenuItem* QXHistoryViewController::historyMenuItem(qint64 index)
{
    QXHistoryViewControllerDelegate* source = delegate();
    const QXHistoryItem& entry = m_items[index];
    const qv::RefPtr<RDFResource> resource = source->resourceForIdentifier(entry.resourceIdentifier());
    if (!resource || resource->title().isEmpty())
        return nullptr;
    QString title = resource->title();
    if (!entry.secondaryResourceIdentifier().isEmpty() && entry.secondaryResourceIdentifier() != entry.resourceIdentifier()) {
        // An entry aimed at a heading names it; one whose heading is gone is left out.
        const qv::RefPtr<RDFResource> aimed = source->resourceForIdentifier(entry.secondaryResourceIdentifier());
        if (!aimed || aimed->title().isEmpty())
            return nullptr;
        title += QStringLiteral(" : %1").arg(aimed->title());
    }
    auto* item = new qv::MenuItem(title, QStringLiteral("chooseHistoryItem"));
    item->setTarget(this);
    item->setTag(index);
    item->setIcon(source->imageForResource(*resource));
    return item;
}

void QXHistoryViewController::menuNeedsUpdate(qv::Menu& menu)
{
    if (!delegate() || !m_navigationBar) {
        menu.removeAllItems();
        return;
    }
    if (&menu == m_navigationBar->resourceMenu()) {
        fillResourceMenu(*this, menu);
        return;
    }
    menu.removeAllItems();
    if (&menu == m_navigationBar->forwardMenu()) {
        for (qint64 index = m_selectedIndex + 1; index < m_items.size(); ++index) {
            if (qv::MenuItem* item = historyMenuItem(index))
                menu.addItem(item);
        }
    } else if (&menu == m_navigationBar->backMenu() && m_selectedIndex > 0) {
        for (qint64 index = std::min<qint64>(m_selectedIndex, m_items.size()) - 1; index >= 0; --index) {
            if (qv::MenuItem* item = historyMenuItem(index))
                menu.addItem(item);
        }
    }
}

void QXHistoryViewController::chooseResource(QObject* sender)
{
    const auto* entry = dynamic_cast<const qv::MenuItem*>(sender);
    QXHistoryViewControllerDelegate* source = delegate();
    if (!entry || !source)
        return;
    QXHistoryViewControllerClient* client = selectedClient();
    // A choice made while the user works elsewhere in the window brings the focus into the pane.
    QWidget* focus = QApplication::focusWidget();
    if (client && focus && view() != focus && !view()->isAncestorOf(focus)) {
        if (QWidget* responder = client->initialFirstResponder())
            responder->setFocus(Qt::OtherFocusReason);
    }
    const qv::RefPtr<RDFResource> resource = source->resourceForIdentifier(entry->representedObject().toString());
    if (!resource || (client && selectedViewController()->representedObject().objectPointer() == resource.get()))
        return;
    // After the menu has finished tracking.
    QTimer::singleShot(0, qApp, [weakPane = qv::WeakPtr<QXHistoryViewController>(this), resource] {
        if (QXHistoryViewController* pane = weakPane.get())
            pane->navigateResource(*resource);
    });
}

void QXHistoryViewController::chooseHistoryItem(QObject* sender)
{
    const auto* entry = dynamic_cast<const qv::MenuItem*>(sender);
    if (!entry || entry->tag() < 0 || entry->tag() >= m_items.size())
        return;
    setSelectedIndex(entry->tag());
}

void QXHistoryViewController::setPrimaryNavObject(const qv::Value& object)
{
    if (object.objectPointer() == m_primaryNavObject.objectPointer() && object == m_primaryNavObject)
        return;
    m_primaryTitleObservation.invalidate();
    m_primaryNavObject = object;
    if (qv::Object* observed = object.objectPointer()) {
        m_primaryTitleObservation = observed->observe(QStringLiteral("title"), 0, [this](qv::Object& changed, const qv::KeyValueChange&) { titleDidChange(changed); });
    }
}

void QXHistoryViewController::setSecondaryNavObject(const qv::Value& object)
{
    if (object.objectPointer() == m_secondaryNavObject.objectPointer() && object == m_secondaryNavObject)
        return;
    m_secondaryTitleObservation.invalidate();
    m_secondaryNavObject = object;
    if (qv::Object* observed = object.objectPointer()) {
        m_secondaryTitleObservation = observed->observe(QStringLiteral("title"), 0, [this](qv::Object& changed, const qv::KeyValueChange&) { titleDidChange(changed); });
    }
}

void QXHistoryViewController::titleDidChange(const qv::Object& object)
{
    const auto* resource = dynamic_cast<const RDFResource*>(&object);
    if (!resource || resource->title().isNull() || !m_navigationBar)
        return;
    const QString title = resource->title();
    if (&object == m_primaryNavObject.objectPointer()) {
        m_navigationBar->setSelectedResourceMenuItemTitle(title);
        setTitle(title);
    } else if (&object == m_secondaryNavObject.objectPointer()) {
        m_navigationBar->setSelectedOutlineMenuItemTitle(title);
    }
}

bool QXHistoryViewController::historViewPerformKeyEquivalent(QXHistoryView&, const QKeyEvent& event)
{
    // Control of the model's keyboard is Meta here.
    const Qt::KeyboardModifiers chord = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (chord != Qt::MetaModifier || !focusIsInContentArea() || !m_navigationBar)
        return false;
    QToolButton* popUp = nullptr;
    if (event.key() == Qt::Key_1 || event.key() == Qt::Key_Exclam)
        popUp = m_navigationBar->resourceListPopUp();
    else if (event.key() == Qt::Key_2 || event.key() == Qt::Key_At)
        popUp = m_navigationBar->outlinePopUp();
    if (!popUp)
        return false;
    // Opened after the key event returns: a pop-up menu runs its own event loop.
    QTimer::singleShot(0, popUp, [popUp] { popUp->showMenu(); });
    return true;
}
