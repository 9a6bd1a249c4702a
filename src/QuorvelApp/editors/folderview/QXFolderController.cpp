/*
 * Shows the items of one folder as cards above a small command bar, and turns menu commands, keys
 * and drops into edits of the project. The represented object is the folder: the card list asks
 * this controller for children and views, and observers on the folder reload the cards when its
 * items change. Adding, duplicating and deleting go through helpers of the document and do nothing
 * without one. The view is built late, by historyContentView, which must run before the card list
 * is used. Selection changes flow back to the placards and the pane.
 */
#include "QuorvelApp/editors/folderview/QXFolderController.h"

#include "QuorvelApp/model/document/ProjectTextObjects.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/resources/ProjectItemIcons.h"
#include "QuorvelApp/editors/fileinspectors/QXFileInspectors.h"
#include "QuorvelApp/editors/folderview/QXFolderCardView.h"
#include "QuorvelApp/editors/folderview/QXFolderInspector.h"
#include "QuorvelApp/model/imports/ProjectImports.h"
#include "QuorvelApp/model/items/ProjectImages.h"
#include "QuorvelApp/model/items/ProjectItemCopies.h"
#include "QuorvelApp/model/items/ProjectItemDragSource.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineHost.h"
#include "QuorvelApp/editors/outline/QXRDFOutlineController.h"
#include "QuorvelApp/editors/placards/QXOptionPlacards.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/cardlist/QXCardListFolderView.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"
#include "QVAppKit/views/workspace/QXHistoryItem.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerContext.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/itemviews/Pasteboard.h"
#include "platform/ui/menu/MenuItem.h"

#include <QBuffer>
#include <QDebug>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSet>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The kinds of item the folder view has pictures for.
bool isKnownDocumentType(const QString& type)
{
    // Only decides whether a missing icon is worth a warning in updateCardIcon. The set is built
    // on the first call and kept.
    static const QSet<QString> known { QVCharacterClass, QVPlotPointClass, QVNoteClass, QVSettingClass, QVSceneSheetClass,
        QVSectionSheetClass, QVImageClass, QVBookmarkClass, QVBookClass };
    return known.contains(type);
}

// Quarter steps are exact in binary, so stepping from 1.0 meets both limits exactly: three steps
// down to 0.25, twelve up to 4.0.
constexpr double zoomStep = 0.25;
constexpr double minimumZoom = 0.25;
constexpr double maximumZoom = 4.0;

// The card list as a link of the responder chain: the menu commands sent while it has the focus reach
// the folder view.
class FolderCardList final : public QXCardList, public qv::Responder {
public:
    using QXCardList::QXCardList;
};

// Keeps the order and drops null pointers and objects that are no resources, so the result may be
// shorter than the input.
RDFResourceList resourcesOf(const std::vector<qv::Object*>& objects)
{
    RDFResourceList resources;
    for (qv::Object* object : objects) {
        if (auto* resource = dynamic_cast<RDFResource*>(object))
            resources.append(*resource);
    }
    return resources;
}

} // namespace

QXFolderController::QXFolderController()
{
    // Registers this controller with the notification centre. The destructor has to remove it
    // again, or a later theme change would call into a destroyed object.
    observeTheme();
    addActionHandler(QStringLiteral("zoomIn"), [this](QObject*) { zoomIn(); });
    addActionHandler(QStringLiteral("zoomOut"), [this](QObject*) { zoomOut(); });
    addActionHandler(QStringLiteral("zoomActualSize"), [this](QObject*) { zoomActualSize(); });
    addActionHandler(QStringLiteral("addItem"), [this](QObject*) { addItem(); });
    addActionHandler(QStringLiteral("addGroup"), [this](QObject*) { addGroup(); });
    // Both names lead to the same command, so a menu may send either.
    addActionHandler(QStringLiteral("addFolder"), [this](QObject*) { addGroup(); });
    addActionHandler(QStringLiteral("editOutlineItem"), [this](QObject*) { editOutlineItem(); });
    addActionHandler(QStringLiteral("duplicateOutlineItem"), [this](QObject*) { duplicateOutlineItem(); });
    addActionHandler(QStringLiteral("deleteOutlineItem"), [this](QObject*) { deleteOutlineItem(); });
    addActionHandler(QStringLiteral("revealInProjectPane"), [this](QObject*) { revealInProjectPane(); });
    registerAddingActions();
}

QXFolderController::~QXFolderController()
{
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    // The observers capture this controller, so they end before the views they refresh are
    // deleted.
    m_observations.clear();
    // The placards are made without a parent, but a widget they were put into may already have
    // deleted them. The tracked pointers are then null, and deleting null does nothing.
    for (QXPlacardView* placard : { m_statsPlacard.data(), m_shortcutsPlacard.data(), m_selectionPlacard.data(), m_kindPlacard.data() })
        delete placard;
    // Takes the scroll area, the card list and the two buttons along, whose click handlers capture
    // this controller.
    delete m_view.data();
}

void QXFolderController::setDocument(QuorvelDocument* document)
{
    m_document = qv::WeakPtr<QuorvelDocument>(document);
}

QXHistoryViewController* QXFolderController::delegate() const
{
    return m_pane.get();
}

void QXFolderController::setDelegate(QXHistoryViewController* pane)
{
    m_pane = qv::WeakPtr<QXHistoryViewController>(pane);
}

RDFResource* QXFolderController::container() const
{
    // Null when nothing is represented or the object is no resource; the commands test for that
    // before they edit.
    return dynamic_cast<RDFResource*>(representedObject().objectPointer());
}

void QXFolderController::setRepresentedObject(const qv::Value& object)
{
    // The old folder's observers end first, otherwise its changes would go on reloading cards that
    // now belong to another folder.
    m_observations.clear();
    QXViewController::setRepresentedObject(object);
    RDFResource* folder = container();
    if (m_cardList)
        m_cardList->setRootResource(folder);
    if (folder) {
        m_observations.push_back(folder->observe(QStringLiteral("items"), {}, [this](qv::Object&, const qv::KeyValueChange& change) {
            if (change.kind != qv::KeyValueChangeKind::Setting)
                reloadCards();
        }));
        m_observations.push_back(folder->observe(QStringLiteral("countOfDescendents"), {}, [this](qv::Object&, const qv::KeyValueChange&) { refreshStatsPlacard(); }));
    }
    // Before the view exists there is nothing to rebuild: historyContentView asks for the
    // container itself when it makes the list.
    if (m_cardList) {
        rebuildCards();
        refreshSelectionPlacards();
    }
}

QWidget* QXFolderController::historyContentView()
{
    // Built on the first call and handed out again afterwards, so other methods also call this
    // just to make sure that the card list and the scroll area exist.
    if (m_view)
        return m_view;
    m_view = new QWidget;
    auto* column = new QVBoxLayout(m_view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_scrollArea = new QScrollArea;
    m_scrollArea->setObjectName(QStringLiteral("folderCards"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    auto* list = new FolderCardList;
    list->setNextResponder(this);
    m_cardList = list;
    m_cardList->setDataSource(this);
    m_cardList->setDelegate(this);
    m_cardList->setCellSize(CellSize);
    // The folder may have been set before there was a list to show it, so the list takes it here.
    m_cardList->setRootResource(container());
    // Items of this project and files from outside are dropped on the cards.
    m_cardList->setAcceptDrops(true);
    // The scroll area takes ownership of the list. By default it leaves its widget's size alone,
    // hence the call of resizeWithWidth at the end.
    m_scrollArea->setWidget(m_cardList);
    // Has to follow the creation of the scroll area, since updateBackground returns at once
    // without one. The bar's background depends on m_barBackground in the same way.
    updateBackground();
    column->addWidget(m_scrollArea, 1);

    // The command bar: the add button (its menu, or with Alt an item of the selected kind) and the
    // action button with the card menu.
    auto* bar = new QXThemedBackgroundView;
    bar->setObjectName(QStringLiteral("folderCommandBar"));
    m_barBackground = bar;
    updateBarBackground();
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    auto* add = new QToolButton(bar);
    add->setObjectName(QStringLiteral("folderAddButton"));
    add->setText(QStringLiteral("+"));
    add->setToolTip(qv::localizedString(QStringLiteral("Add an item")));
    add->setAutoRaise(true);
    // The button is also the context object of the connection, so the handler ends with the
    // button.
    QObject::connect(add, &QToolButton::clicked, add, [this, add] { addButtonClicked(*add); });
    row->addWidget(add);
    auto* actions = new QToolButton(bar);
    actions->setObjectName(QStringLiteral("folderActionButton"));
    actions->setText(QStringLiteral("⋯"));
    actions->setToolTip(qv::localizedString(QStringLiteral("Actions for the selected items")));
    actions->setAutoRaise(true);
    // The menu opens upwards, its foot at the button's top edge: with the button at y = 900 and a
    // menu 200 high it is placed at y = 700.
    QObject::connect(actions, &QToolButton::clicked, actions, [this, actions] { cardMenu()->popup(actions->mapToGlobal(QPoint(0, 0)) - QPoint(0, cardMenu()->sizeHint().height())); });
    row->addWidget(actions);
    row->addStretch(1);
    column->addWidget(bar);

    // Comes after the data source, the root folder and the cell size are set, because the list
    // gets its children and their views from this controller.
    m_cardList->reloadData();
    m_cardList->resizeWithWidth(m_scrollArea->viewport()->width());
    return m_view;
}

QWidget* QXFolderController::initialFirstResponder()
{
    return m_cardList;
}

RDFResourceList QXFolderController::selectedResources() const
{
    return m_cardList ? resourcesOf(m_cardList->selectedResources()) : RDFResourceList();
}

void QXFolderController::reloadCards()
{
    if (!m_cardList)
        return;
    // The reload can drop items from the selection when they have left the folder. Comparing
    // before and after passes the news on from here only if the selection really differs.
    const RDFResourceList before = selectedResources();
    m_cardList->reloadDataPreservingLayout();
    if (selectedResources() != before)
        selectionDidChange(*m_cardList);
}

void QXFolderController::rebuildCards()
{
    // The cards of items still shown stay selected.
    const RDFResourceList selected = selectedResources();
    // Scaled from the base size each time and not from the current one, so repeated zooming does
    // not add up errors. At a scale of 1.5 a cell is 1.5 times CellSize in both directions.
    m_cardList->setCellSize(QSizeF(CellSize.width() * m_scale, CellSize.height() * m_scale));
    m_cardList->reloadData();
    // The same selection again: nobody needs to hear of it.
    m_rebuildingCards = true;
    // While the flag is set selectionDidChange returns at once. It is cleared only after
    // endSelectionChange, so that a report sent when the change closes is silenced too.
    m_cardList->beginSelectionChange();
    for (const qv::Ref<RDFResource>& item : selected)
        m_cardList->selectResource(*item);
    m_cardList->endSelectionChange();
    m_rebuildingCards = false;
    m_cardList->resizeWithWidth(m_scrollArea->viewport()->width());
}

qv::Value QXFolderController::selectedObject() const
{
    // The last of the selected items stands for all of them. Without a selection the value is
    // null, which revealInProjectPane tests for.
    const RDFResourceList selected = selectedResources();
    return selected.isEmpty() ? qv::Value() : qv::Value(qv::RefPtr<qv::Object>(selected.last().ptr()));
}

void QXFolderController::selectItems(const qv::ValueArray& items, bool byExtendingSelection)
{
    if (items.isEmpty() || !m_cardList)
        return;
    // Of several items only the last is selected. If that one is no resource, the selection stays
    // as it is.
    if (auto* item = dynamic_cast<RDFResource*>(items.last().objectPointer())) {
        m_cardList->selectResource(item, byExtendingSelection);
        m_cardList->scrollResourceToVisible(*item);
    }
}

void QXFolderController::historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item)
{
    // The code below uses the card list without a test, so the view has to exist first.
    historyContentView();
    // A folder opened in a window that is already full screen missed the window's notice.
    QWidget* paneView = pane.isViewLoaded() ? pane.view() : nullptr;
    if (const bool fullScreen = paneView && paneView->window() && paneView->window()->isFullScreen(); fullScreen != isInFullScreenMode())
        setIsInFullScreenMode(fullScreen);
    // A saved state wins: it brings back the scroll position, and the pane's selected item is not
    // looked at. Only an entry without a state selects that item and scrolls to it.
    if (!item.state().isEmpty()) {
        decodeWorkspace(item.state());
        return;
    }
    if (auto* selected = dynamic_cast<RDFResource*>(pane.selectedResource().objectPointer())) {
        m_cardList->selectResource(selected, false);
        m_cardList->scrollResourceToVisible(*selected);
    }
}

void QXFolderController::historyViewControllerUpdateStateForItem(QXHistoryViewController&, QXHistoryItem& item)
{
    qv::ValueDictionary state;
    encodeWorkspace(state);
    item.setState(state);
}

void QXFolderController::historyViewControllerDidChangeActiveState(QXHistoryViewController&)
{
    if (m_cardList)
        m_cardList->noteKeyStateDidChange();
}

void QXFolderController::encodeWorkspace(qv::ValueDictionary& workspace)
{
    // The state holds just the scroll position, as text such as {0, 240}, and {0, 0} while there
    // is no scroll area. decodeWorkspace reads the same form, so the two have to change together.
    QPoint origin;
    if (m_scrollArea)
        origin = QPoint(m_scrollArea->horizontalScrollBar()->value(), m_scrollArea->verticalScrollBar()->value());
    workspace.insert(QXWorkspaceScrollPointKey, QStringLiteral("{%1, %2}").arg(origin.x()).arg(origin.y()));
}

void QXFolderController::decodeWorkspace(const qv::ValueDictionary& workspace)
{
    if (!workspace.contains(QXWorkspaceScrollPointKey) || !m_scrollArea)
        return;
    // Spaces and decimals are accepted, so {0, 240.6} scrolls down to 241. Text of another form
    // leaves the position alone.
    static const QRegularExpression point(QStringLiteral("^\\{\\s*(-?[0-9.]+)\\s*,\\s*(-?[0-9.]+)\\s*\\}$"));
    const QRegularExpressionMatch match = point.match(workspace.value(QXWorkspaceScrollPointKey).toString());
    if (!match.hasMatch())
        return;
    // The scroll bars keep the point within the content.
    m_scrollArea->horizontalScrollBar()->setValue(qRound(match.captured(1).toDouble()));
    m_scrollArea->verticalScrollBar()->setValue(qRound(match.captured(2).toDouble()));
}

double QXFolderController::scaleFactor() const
{
    return m_scale;
}

void QXFolderController::setScaleFactor(double factor)
{
    // rebuildCards uses the card list and the scroll area without a test, so the view is built
    // before the scale can change.
    historyContentView();
    // Keeps a step from an uneven scale within the limits: 3.9 and one step more would be 4.15 and
    // becomes 4.0.
    const double scale = std::clamp(factor, minimumZoom, maximumZoom);
    if (scale == m_scale)
        return;
    m_scale = scale;
    rebuildCards();
}

void QXFolderController::zoomIn()
{
    if (scaleFactor() >= maximumZoom)
        return;
    setScaleFactor(scaleFactor() + zoomStep);
    // Cards of a new size are laid out anew, so the last selected item may have left the visible
    // part and is brought back.
    const RDFResourceList selected = selectedResources();
    if (!selected.isEmpty())
        m_cardList->scrollResourceToVisible(*selected.last());
}

void QXFolderController::zoomOut()
{
    if (scaleFactor() <= minimumZoom)
        return;
    setScaleFactor(scaleFactor() - zoomStep);
}

void QXFolderController::zoomActualSize()
{
    setScaleFactor(1.0);
}

void QXFolderController::addOutlineItemForResource(RDFResource& resource)
{
    RDFResource* folder = container();
    if (!folder || !m_document)
        return;
    historyContentView();
    const RDFResourceList selected = selectedResources();
    const RDFResourceList children = folder->children();
    // The new item goes right after the last selected one, or to the front when nothing is
    // selected. With the third child selected (i = 2) it gets index 3. A selected item that is no
    // child of this folder leaves the index at 0.
    qint64 index = 0;
    if (!selected.isEmpty()) {
        for (qsizetype i = 0; i < children.size(); ++i) {
            if (children[i].ptr() == selected.last().ptr())
                index = i + 1;
        }
    }
    if (!ProjectItemEdits::of(*m_document.get()).makeParentInsertTrashableChild(*folder, resource, index))
        return;
    // The list has to know the new item before it can be selected and scrolled to.
    reloadCards();
    m_cardList->selectResource(&resource, false);
    m_cardList->scrollResourceToVisible(resource);
    m_cardList->setFocus(Qt::OtherFocusReason);
}

void QXFolderController::addItem()
{
    if (!m_document || !container())
        return;
    ProjectItemTypes& types = ProjectItemTypes::of(*m_document.get());
    QString type = types.defaultItemTypeForContainer(container());
    // A note stands in when the container has no default type, and also for images and bookmarks,
    // which this command does not create.
    if (type.isEmpty() || type == QVImageClass || type == QVBookmarkClass)
        type = QVNoteClass;
    addOutlineItemForResource(types.undoableResourceWithType(type));
}

void QXFolderController::addGroup()
{
    if (!m_document || !container())
        return;
    addOutlineItemForResource(ProjectItemTypes::of(*m_document.get()).undoableResourceWithType(RDFSeqClass));
}

void QXFolderController::editOutlineItem()
{
    const RDFResourceList selected = selectedResources();
    if (selected.isEmpty())
        return;
    // Of several selected items the last is edited. Nothing happens when the list has no view for
    // it.
    if (QXCardListItemView* card = m_cardList->viewForResource(*selected.last()))
        card->setEditing(true);
}

void QXFolderController::duplicateOutlineItem()
{
    RDFResource* folder = container();
    const RDFResourceList selected = selectedResources();
    if (selected.isEmpty() || !folder || !m_document)
        return;
    qint64 index = folder->indexOfItem(selected.last());
    // A negative index means that the item does not stand directly in this folder; the copies then
    // go to the end.
    if (index < 0)
        index = folder->countOfItems();
    qv::UndoManager& undo = m_document->undoManager();
    // One group for all copies, so a single undo takes them back together. Begin and end have to
    // pair up, so the loop passes over an item that cannot be copied instead of returning.
    undo.beginUndoGrouping();
    for (const qv::Ref<RDFResource>& item : selected) {
        qv::RefPtr<RDFResource> copy = ProjectItemCopies::of(*m_document.get()).duplicateResource(*item);
        if (!copy)
            continue;
        if (ProjectItemEdits::of(*m_document.get()).makeParentInsertTrashableChild(*folder, *copy, index))
            ++index;
    }
    undo.setActionName(qv::localizedString(QStringLiteral("Duplicate")));
    undo.endUndoGrouping();
}

void QXFolderController::deleteOutlineItem()
{
    const RDFResourceList selected = selectedResources();
    if (selected.isEmpty() || !m_document)
        return;
    // Ordinary items are collected first and go to the trash in one call, while bookmarks are
    // already taken out of their texts inside the loop.
    RDFResourceList trashed;
    for (const qv::Ref<RDFResource>& item : selected) {
        // A bookmark lives in its text: it leaves with its marker, undoably there.
        if (item->hasResourceType(QVBookmarkClass)) {
            if (qv::RefPtr<QXStyledTextObject> text = m_document.get()->textObjects().styledTextObjectForURL(ProjectTextObjects::baseURLForURL(item->URL())))
                text->undoableRemoveResource(*item);
            // Also reached when the text was not found, so a bookmark never gets into the list for
            // the trash.
            continue;
        }
        trashed.append(item);
    }
    if (!trashed.isEmpty())
        ProjectItemEdits::of(*m_document.get()).trashResources(trashed);
    reloadCards();
}

void QXFolderController::revealInProjectPane()
{
    const qv::Value selected = selectedObject();
    if (m_pane && !selected.isNull())
        m_pane->revealObjectInProjectPane(selected);
}

bool QXFolderController::validateMenuItem(qv::MenuItem& item)
{
    // Items are told apart by action name, so a renamed action has to be renamed here as well. An
    // action that is not listed stays enabled.
    const QString action = item.action();
    if (action == u"deleteOutlineItem" || action == u"editOutlineItem" || action == u"duplicateOutlineItem" || action == u"openOutlineItem" || action == u"revealInProjectPane")
        return !selectedResources().isEmpty();
    if (action == u"zoomIn")
        return scaleFactor() < maximumZoom;
    if (action == u"zoomOut")
        return scaleFactor() > minimumZoom;
    return true;
}

QString QXFolderController::statsText(qint64 count)
{
    return QXOptionPlacards::itemCountText(count);
}

QString QXFolderController::shortcutsText() const
{
    QString type = m_document && container() ? ProjectItemTypes::of(*m_document.get()).defaultItemTypeForContainer(container()) : QString();
    if (type.isEmpty() || type == QVImageClass)
        type = QVNoteClass;
    // Ctrl stands for the Command sign on this desktop.
    const QString folder = qv::localizedString(QStringLiteral("%C/ %@")).replace(QStringLiteral("%C"), QStringLiteral("Ctrl+")).replace(QStringLiteral("%@"), qv::localizedString(QStringLiteral("New Folder")));
    QString item = qv::localizedString(QStringLiteral("   %C%C New %@"));
    // The placeholders are replaced one at a time because they stand for different keys: the first
    // becomes Ctrl+, and the second, by then the first one left, the return sign. The untranslated
    // text thus reads Ctrl+↵ New and the name of the type, after three spaces.
    item.replace(item.indexOf(QStringLiteral("%C")), 2, QStringLiteral("Ctrl+"));
    item.replace(item.indexOf(QStringLiteral("%C")), 2, QString(QChar(0x21B5)));
    item.replace(QStringLiteral("%@"), ProjectItemTypes::localizedNameForResourceType(type));
    return folder + item;
}

QString QXFolderController::selectionText() const
{
    const RDFResourceList selected = selectedResources();
    if (selected.isEmpty())
        return qv::localizedString(QStringLiteral("No Selection"));
    if (selected.size() == 1)
        return ProjectItemTypes::localizedNameForResource(selected.first());
    return qv::localizedString(QStringLiteral("Multiple Selection"));
}

void QXFolderController::refreshStatsPlacard()
{
    if (!m_statsPlacard)
        return;
    m_statsPlacard->setTitle(statsText(container() ? container()->countOfDescendents() : 0));
    m_statsPlacard->sizeToFit();
}

void QXFolderController::refreshSelectionPlacards()
{
    // A placard is made only when a status bar asks for it, so either may be missing here. The
    // size is fitted after the title is set, since it depends on the text.
    if (m_selectionPlacard) {
        m_selectionPlacard->setTitle(selectionText());
        m_selectionPlacard->sizeToFit();
    }
    if (m_shortcutsPlacard) {
        m_shortcutsPlacard->setTitle(shortcutsText());
        m_shortcutsPlacard->sizeToFit();
    }
}

QXPlacardView* QXFolderController::placardForOption(const QString& option)
{
    // Takes the member by reference, so a new placard is stored there and the next request returns
    // the same one. If it has been deleted meanwhile, the pointer is null and another is made.
    const auto kept = [&](QPointer<QXPlacardView>& placard) {
        if (!placard) {
            placard = new QXPlacardView;
            placard->setName(option);
        }
        return placard.data();
    };
    if (option == QXStatusOptionStats) {
        kept(m_statsPlacard);
        refreshStatsPlacard();
        return m_statsPlacard;
    }
    if (option == QXStatusOptionShortcuts || option == QXStatusOptionSelectionInfo) {
        // The conditional yields the chosen member itself and not a copy, so the helper can fill
        // it in. The refresh has to follow, or a new placard would have no title.
        QXPlacardView* placard = kept(option == QXStatusOptionShortcuts ? m_shortcutsPlacard : m_selectionPlacard);
        refreshSelectionPlacards();
        return placard;
    }
    if (option == QXStatusOptionKind) {
        kept(m_kindPlacard)->setTitle(qv::localizedString(QStringLiteral("Folder")));
        m_kindPlacard->sizeToFit();
        return m_kindPlacard;
    }
    // Choosing no placard is a valid option, so it gives null without a warning.
    if (option != QXStatusOptionNone)
        qWarning().noquote() << QStringLiteral("Unknown file status option %1").arg(option);
    return nullptr;
}

std::optional<QList<QXPlacardView*>> QXFolderController::statusBarItemsForView(QXToolbarStatusView& view)
{
    return QXPlacardsForOptions(view, QXStatusOptions::defaultFolderOptions(), [this](const QString& option) { return placardForOption(option); });
}

qv::ViewController* QXFolderController::fileInspectorForController(QXInspectorController& panel)
{
    // The inspector is chosen for the folder itself, not for the selected cards. Without a
    // document it gets no undo manager.
    QuorvelDocument* project = m_document.get();
    return QXFileInspectors::inspectorForResource(panel, project, container(), project ? &project->undoManager() : nullptr, m_fileInspector);
}

qint64 QXFolderController::numberOfChildrenOfItem(QXCardList&, qv::Object* item)
{
    // One level: the folder's own items; the cards of folders show none of theirs.
    RDFResource* folder = container();
    return folder && item == folder ? folder->countOfItems() : 0;
}

qv::Ref<qv::Object> QXFolderController::childOfItem(QXCardList&, qint64 index, qv::Object*)
{
    // Relies on being asked only for indexes below the number numberOfChildrenOfItem gave. That
    // number is 0 without a container, so there is one whenever this is called.
    return container()->children().at(index);
}

QXCardListItemView* QXFolderController::viewForItem(QXCardList& list, qv::Object& object, const QRectF& frame)
{
    // The cast to a reference throws for an object that is no resource; childOfItem hands out
    // nothing else.
    auto& item = dynamic_cast<RDFResource&>(object);
    const bool image = item.resourceType() == QVImageClass;
    // A folder card needs an item that is not a leaf and is neither image, note nor text file. A
    // text file with items below it therefore still gets an index card.
    const bool folder = !image && item.resourceType() != QVNoteClass && !ProjectItemTypes::resourceIsStyledTextObject(&item) && !item.isLeaf();
    QXCardListItemView* card = nullptr;
    if (folder) {
        card = new QXCardListFolderView;
    } else if (image) {
        // A picture lies flat, without the card's shadow.
        card = new QXCardListItemView;
        card->setShouldShowShadow(false);
    } else {
        card = new QXFolderCardView;
    }
    // Only the corner of the frame is used. The size is the list's cell size, which rebuildCards
    // scales with the zoom.
    card->setGeometry(QRectF(frame.topLeft(), list.cellSize()).toRect());
    // An index card has to get its item through setItem, which also reads and follows the summary
    // and the colour; setResource alone would leave the synopsis empty. Either way the resource
    // must be set before updateCardIcon, which reads it from the card.
    if (auto* face = dynamic_cast<QXFolderCardView*>(card))
        face->setItem(&item);
    else
        card->setResource(&item);
    card->setEditable(true);
    updateCardIcon(*card);
    return card;
}

// Image cards get a picture and index cards an icon. A folder card fits neither branch and keeps
// its own drawing.
void QXFolderController::updateCardIcon(QXCardListItemView& card)
{
    auto* item = dynamic_cast<RDFResource*>(card.resource());
    if (!item)
        return;
    if (item->resourceType() == QVImageClass && m_document) {
        // An image item shows its own picture (the type's icon when it cannot be read).
        const QImage picture = pictureOfImageItem(*item);
        card.setImage(picture.isNull() ? ProjectItemIcons::shared().iconForResource(*item, false, false).pixmap(64, 64).toImage() : picture);
    } else if (auto* face = dynamic_cast<QXFolderCardView*>(&card)) {
        const bool textFile = ProjectItemTypes::resourceIsStyledTextObject(item);
        const bool fragment = m_document && ProjectItemTypes::of(*m_document.get()).resourceIsStyledTextFragment(item);
        const QIcon icon = ProjectItemIcons::shared().iconForResource(*item, textFile, fragment);
        // An item no plug-in or template knows shows a blank card; the log says what it is.
        if (icon.isNull() && !isKnownDocumentType(item->resourceType()))
            qWarning().noquote() << QStringLiteral("Unknown document type %1").arg(item->resourceType());
        face->setIcon(icon);
    }
}

QImage QXFolderController::pictureOfImageItem(const RDFResource& item) const
{
    // Missing data and data that cannot be decoded both end in a null image, which updateCardIcon
    // replaces with the icon of the type.
    const qv::Result<QByteArray> data = ProjectImages::of(*m_document.get()).contentsOfImage(item);
    if (!data)
        return {};
    QByteArray bytes = *data;
    // The reader draws on the buffer and the buffer on the bytes, so both have to live until the
    // picture is read.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // Decoded only as large as a card draws it.
    const QSize size = reader.size();
    // Twice the cell width, but never less than at scale 1: at 0.5 the side is still 2 cell
    // widths, at 2.0 it is 4. A larger picture keeps its proportions, so with a side of 400 one of
    // 2000 × 1000 is read as 400 × 200. Smaller ones are read in their own size.
    const int side = int(2 * std::max(CellSize.width() * m_scale, CellSize.width()));
    if (size.isValid() && (size.width() > side || size.height() > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    return reader.read();
}

void QXFolderController::refreshCardIcons()
{
    // Only the cards that have views: those made later take the icons as they are then.
    if (!m_cardList)
        return;
    // Image cards load and decode their picture again here, so a refresh costs more in a folder
    // full of images.
    for (QXCardListItemView* card : m_cardList->itemViews())
        updateCardIcon(*card);
}

void QXFolderController::selectionDidChange(QXCardList&)
{
    if (m_rebuildingCards)
        return;
    refreshSelectionPlacards();
    if (m_pane)
        m_pane->selectionDidChangeForController(*this);
}

void QXFolderController::didDoubleClickView(QXCardList&, QXCardListItemView& card)
{
    auto* item = dynamic_cast<RDFResource*>(card.resource());
    if (!item || !m_pane)
        return;
    // A window that is an outline host does the navigating itself; in another kind of window the
    // pane does it.
    if (auto* window = dynamic_cast<QXProjectOutlineHost*>(m_pane->windowController()))
        window->navigate(item->URL());
    else
        m_pane->navigate(item->URL());
}

void QXFolderController::didEndEditingForView(QXCardList&, QXCardListItemView& card, const QString& text)
{
    auto* item = dynamic_cast<RDFResource*>(card.resource());
    // An unchanged title makes no edit, so ending the editing without a change leaves no undo step
    // behind.
    if (item && m_document && text != item->title()) {
        ProjectItemEdits::of(*m_document.get()).undoableSetValue(text, QStringLiteral("title"), *item);
        m_document->undoManager().setActionName(qv::localizedString(QStringLiteral("Rename")));
    }
}

void QXFolderController::deleteSelection(QXCardList&)
{
    deleteOutlineItem();
}

bool QXFolderController::performKeyEquivalent(QXCardList&, QKeyEvent& event)
{
    // Reduced to these four modifiers because Enter on the keypad also carries the keypad flag and
    // would otherwise never equal plain Ctrl. Ctrl together with Shift, Alt or Meta is not taken.
    const Qt::KeyboardModifiers keys = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (keys != Qt::ControlModifier)
        return false;
    if (event.key() == Qt::Key_Slash) {
        addGroup();
        return true;
    }
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        addItem();
        return true;
    }
    return false;
}

QMimeData* QXFolderController::pasteboardWriterForItems(QXCardList&, const std::vector<qv::Object*>& objects)
{
    const RDFResourceList items = resourcesOf(objects);
    if (items.isEmpty())
        return nullptr;
    qv::Pasteboard pasteboard;
    // Items travel as identifiers and not as objects. draggedResources looks them up in the model
    // again, and one that is gone by then is logged and left out.
    qv::ValueArray identifiers;
    for (const qv::Ref<RDFResource>& item : items)
        identifiers.append(item->stringValue());
    if (!pasteboard.setPropertyList(identifiers, QXResourceIdentifiersPboardType))
        return nullptr;
    if (m_document)
        ProjectItemDragSource::write(pasteboard, *m_document.get());
    return pasteboard.takeMimeData();
}

// No value means that this is no drag of this project's items, and the callers then look for
// files. An empty list means that it is one, but none of its items was found.
std::optional<RDFResourceList> QXFolderController::draggedResources(const QMimeData& data) const
{
    qv::Pasteboard pasteboard(const_cast<QMimeData*>(&data));
    if (!m_document || !m_document->model())
        return std::nullopt;
    // Items never cross between projects: only drags of this project's views (folder views, the sidebar,
    // an outline editor) are taken.
    if (ProjectItemDragSource::document(pasteboard) != m_document.get())
        return std::nullopt;
    const std::optional<qv::Value> identifiers = pasteboard.propertyListForType(QXResourceIdentifiersPboardType);
    if (!identifiers)
        return std::nullopt;
    RDFResourceList items;
    for (const qv::Value& identifier : identifiers->toArray()) {
        if (qv::RefPtr<RDFResource> item = m_document->model()->findResource(identifier.toString()))
            items.append(*item);
        else
            qWarning().noquote() << QStringLiteral("Couldn't find %1").arg(identifier.toString());
    }
    return items;
}

QList<QUrl> QXFolderController::droppedFiles(const QMimeData& data) const
{
    qv::Pasteboard pasteboard(const_cast<QMimeData*>(&data));
    QList<QUrl> files;
    // A drag of items that carries files as well (images dragged out of an outline) is a drag of items.
    if (!m_document || pasteboard.availableTypeFromArray({ QXResourceIdentifiersPboardType }))
        return files;
    ProjectImports& imports = ProjectImports::of(*m_document.get());
    // Only local files for which the importer names an item type count. A mixed drop keeps those
    // and leaves out the rest.
    for (const QUrl& url : pasteboard.URLs()) {
        if (url.isLocalFile() && !imports.itemTypeForURL(url).isEmpty())
            files.append(url);
    }
    return files;
}

Qt::DropAction QXFolderController::dropActionFor(const QXCardList& list, const QMimeData& data) const
{
    // Items move by default and are copied while Ctrl is held or when the source offers no move.
    // Files can only be copied. If the source offers nothing but a move and Ctrl is held, the drop
    // is ignored.
    const Qt::DropActions offered = list.draggingSourceActions();
    if (!draggedResources(data))
        return !droppedFiles(data).isEmpty() && (offered & Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
    if ((offered & Qt::MoveAction) && !(list.draggingModifiers() & Qt::ControlModifier))
        return Qt::MoveAction;
    return (offered & Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}

Qt::DropAction QXFolderController::validateDrop(QXCardList& list, const QMimeData& data, qv::Object*, qint64)
{
    // acceptDrop works out its action with the same function, so the drop does what the drag
    // announced.
    return dropActionFor(list, data);
}

bool QXFolderController::acceptDrop(QXCardList& list, const QMimeData& data, qv::Object* item, qint64 childIndex)
{
    auto* target = dynamic_cast<RDFResource*>(item);
    // Without a resource as its target the drop goes into the folder shown.
    RDFResource* folder = target ? target : container();
    if (!folder || !m_document)
        return false;
    const Qt::DropAction action = dropActionFor(list, data);
    const std::optional<RDFResourceList> items = draggedResources(data);
    const QList<QUrl> files = items ? QList<QUrl>() : droppedFiles(data);
    if ((!items || items->isEmpty()) && files.isEmpty())
        return false;
    // A drop past the end, or into an empty list, goes last.
    const qint64 index = childIndex < 0 ? folder->countOfItems() : childIndex;
    qv::UndoManager& undo = m_document->undoManager();
    // The whole drop becomes one undo step. The group is opened only after the last early return,
    // so that it is always closed below.
    undo.beginUndoGrouping();
    bool done = false;
    QString name;
    if (!items) {
        done = action == Qt::CopyAction && handleFileDrop(files, *folder, index);
        name = QStringLiteral("Import");
    } else if (action == Qt::MoveAction) {
        done = handleResourceMove(*items, *folder, index);
        name = QStringLiteral("Move");
    } else if (action == Qt::CopyAction) {
        done = handleResourceCopy(*items, *folder, index);
        name = QStringLiteral("Copy");
    }
    if (!name.isEmpty())
        undo.setActionName(qv::localizedString(name));
    undo.endUndoGrouping();
    return done;
}

// The result is true however many files were taken. The index is held to the folder's item count,
// so it does not point past the end.
bool QXFolderController::handleFileDrop(const QList<QUrl>& files, RDFResource& folder, qint64 index)
{
    // Files the readers cannot take are passed over; the others stand together at the drop point.
    static_cast<void>(ProjectImports::of(*m_document.get()).addURLs(files, &folder, std::min(index, folder.countOfItems())));
    return true;
}

bool QXFolderController::handleResourceMove(const RDFResourceList& items, RDFResource& folder, qint64 index)
{
    ProjectItemEdits& edits = ProjectItemEdits::of(*m_document.get());
    const qv::RefPtr<RDFResource> root = edits.projectRoot();
    const qv::RefPtr<RDFResource> trash = edits.trash();
    for (const qv::Ref<RDFResource>& item : items) {
        // Looked for below the project root first and then in the trash, so an item can also be
        // dragged back out of the trash.
        qv::RefPtr<RDFResource> parent = root ? root->parentOfDescendent(item) : nullptr;
        if (!parent && trash)
            parent = trash->parentOfDescendent(item);
        // Tested before the item is removed from its parent, so a refused item stays where it is.
        if (!folder.canHoldItem(item))
            continue; // a folder never goes into itself
        if (parent) {
            // In a folder A B C D, moving A to index 3 gives old = 0, so the index becomes 2.
            // After the removal B C D are left, and inserting at 2 gives B C A D. The index then
            // rises to 3, and the next item lands after A. An item from behind the point or from
            // another folder needs no such correction.
            const qint64 old = parent->indexOfItem(item);
            if (old >= 0) {
                // An item taken from before the insertion point moves that point up by one.
                if (parent.get() == &folder && old < index)
                    --index;
                edits.makeParentRemoveChild(*parent, item, old);
            }
        }
        if (edits.makeParentInsertChild(folder, item, std::min(index, folder.countOfItems())))
            ++index;
    }
    return true;
}

bool QXFolderController::handleResourceCopy(const RDFResourceList& items, RDFResource& folder, qint64 index)
{
    // The originals stay in place, so the index needs no correction as in a move. It rises only
    // with a copy that was inserted: two copies dropped at 1 land at 1 and 2, and a failed one
    // leaves no gap.
    for (const qv::Ref<RDFResource>& item : items) {
        qv::RefPtr<RDFResource> copy = ProjectItemCopies::of(*m_document.get()).duplicateResource(*item);
        if (copy && ProjectItemEdits::of(*m_document.get()).makeParentInsertTrashableChild(folder, *copy, std::min(index, folder.countOfItems())))
            ++index;
    }
    return true;
}
