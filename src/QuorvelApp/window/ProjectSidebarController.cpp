/*
 * Shows two trees of project items in a vertical split view, the project's own container above and
 * the trash below. loadView builds both trees and then calls setupForDocument, which hands each
 * one its RDF container. A timer in each tree compares a text signature of the container with the
 * one last shown and refills the rows when they differ. Selecting a row queues a navigation in the
 * window controller, which is held weakly. Code that reaches into the widgets calls view() first,
 * because they exist only once the view is loaded.
 */
#include "QuorvelApp/window/ProjectSidebarController.h"

#include "QuorvelApp/document/QuorvelDocument.h"
#include "QuorvelApp/items/ProjectItemEdits.h"
#include "QuorvelApp/window/MainWindowController.h"

#include "QVAppKit/workspace/QXSplitView.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/LocalizedString.h"

#include <QHeaderView>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString ProjectRootURI = QStringLiteral("urn:quorvel:projectItems");
const QString SplitViewKey = QStringLiteral("splitView");
const QString IsVerticalKey = QStringLiteral("isVertical");
const QString SubviewsKey = QStringLiteral("subviews");
const QString IdentifierKey = QStringLiteral("identifier");
const QString OutlineContainer = QStringLiteral("projectOutlineContainer");
const QString TrashContainer = QStringLiteral("projectTrashContainer");

// Until the project outline lands: the items of a container as a plain tree, rebuilt when the items
// change; a selected item is shown in the window's current pane.
class SidebarOutlineStandIn final : public qv::ViewController {
public:
    explicit SidebarOutlineStandIn(MainWindowController& window)
        : m_window(&window) { }

    // Refills the rows at once rather than at the next timer tick. A null root empties the tree.
    void display(qv::RefPtr<RDFResource> root)
    {
        m_root = std::move(root);
        rebuild();
    }
    void reveal(RDFResource& resource)
    {
        // Makes sure loadView has run, since m_tree is null before that. The search compares
        // addresses and stops at the first match, so an item shown in two folders is selected at
        // its upper place; without a match the selection stays as it was.
        view();
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == resource.stringValue()) {
                m_tree->setCurrentItem(*it);
                return;
            }
        }
    }

protected:
    void loadView() override
    {
        m_tree = new QTreeWidget;
        m_tree->setHeaderHidden(true);
        m_tree->setFrameShape(QFrame::NoFrame);
        setView(m_tree);
        QObject::connect(m_tree, &QTreeWidget::itemSelectionChanged, m_tree, [this] {
            const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
            // Code that sets the current row, as reveal and rebuild do, also raises this signal.
            // Without the focus test such a change would move the window to another item while the
            // user works elsewhere.
            if (selected.size() != 1 || !m_tree->hasFocus())
                return;
            // The address is taken out of the row now: a rebuild may delete the row before the
            // queued call runs.
            const QUrl url(selected.first()->data(0, Qt::UserRole).toString());
            // Navigation waits until the tree has finished handling the selection. With the tree
            // as context the call is dropped if the tree goes first, and the weak pointer covers a
            // window that has gone.
            QTimer::singleShot(0, m_tree, [window = m_window, url] {
                if (MainWindowController* controller = window.get())
                    controller->navigate(url);
            });
        });
        // The timer is a child of the tree and ends with it. A tick that finds nothing changed
        // costs one walk over the items and touches no row.
        auto* timer = new QTimer(m_tree);
        QObject::connect(timer, &QTimer::timeout, m_tree, [this] { rebuild(); });
        timer->start(500);
    }

private:
    QString signature(const RDFResource& container, QSet<const RDFResource*>& visiting) const
    {
        // Each item adds its address, its title and its children in brackets: a folder a titled
        // Docs holding b titled Note gives "a|Docs(b|Note())". A rename, a move or a new order
        // therefore changes the text.
        QString text;
        visiting.insert(&container);
        for (const auto& item : container.items()) {
            text += item->stringValue() + u'|' + item->title() + u'(';
            // The set holds the containers on the path from the root down to here. An item already
            // on that path is written without its children, or a cycle would recurse without end.
            if (!visiting.contains(item.ptr()))
                text += signature(*item, visiting);
            text += u')';
        }
        // Leaving the path again lets the same item appear in full under a second folder.
        visiting.remove(&container);
        return text;
    }
    void addItems(const RDFResource& container, QTreeWidgetItem* parent, QSet<const RDFResource*>& visiting)
    {
        // A folder that holds itself is shown once.
        visiting.insert(&container);
        for (const auto& item : container.items()) {
            auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
            row->setText(0, item->title().isEmpty() ? qv::localizedString(QStringLiteral("Untitled")) : item->title());
            // The address stored here is how reveal, rebuild and the selection handler recognise a
            // row.
            row->setData(0, Qt::UserRole, item->stringValue());
            // Cuts cycles at the same point as signature, so the text compared covers what the
            // rows show.
            if (!visiting.contains(item.ptr()))
                addItems(*item, row, visiting);
        }
        visiting.remove(&container);
    }
    void rebuild()
    {
        view();
        QSet<const RDFResource*> visiting;
        // The set is empty again after this walk, so addItems can use it too.
        const QString now = m_root ? signature(*m_root, visiting) : QString();
        if (now == m_signature)
            return;
        m_signature = now;
        // Kept as an address, since clear() deletes the row itself.
        const QString selected = m_tree->currentItem() ? m_tree->currentItem()->data(0, Qt::UserRole).toString() : QString();
        m_tree->clear();
        if (m_root)
            addItems(*m_root, nullptr, visiting);
        m_tree->expandAll();
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == selected)
                m_tree->setCurrentItem(*it);
        }
    }

    qv::WeakPtr<MainWindowController> m_window;
    qv::RefPtr<RDFResource> m_root;
    QPointer<QTreeWidget> m_tree;
    QString m_signature;
};

qv::ValueDictionary containerNode(const QString& identifier)
{
    qv::ValueDictionary node;
    node.insert(IdentifierKey, identifier);
    node.insert(SubviewsKey, qv::ValueArray { qv::Value(qv::ValueDictionary()) });
    return node;
}

} // namespace

ProjectSidebarController::ProjectSidebarController(MainWindowController& window)
    : m_window(&window)
{
    setTitle(qv::localizedString(QStringLiteral("Project")));
}

ProjectSidebarController::~ProjectSidebarController() = default;

void ProjectSidebarController::loadView()
{
    MainWindowController* window = m_window.get();
    m_outline = qv::make<SidebarOutlineStandIn>(*window);
    m_outline->setTitle(qv::localizedString(QStringLiteral("Project")));
    m_trash = qv::make<SidebarOutlineStandIn>(*window);
    m_trash->setTitle(qv::localizedString(QStringLiteral("Trash")));
    addChildViewController(qv::Ref<qv::ViewController>(*m_outline));
    addChildViewController(qv::Ref<qv::ViewController>(*m_trash));

    m_rows = new QXSplitView(Qt::Vertical);
    m_rows->setUseThemedSplitters(false);
    m_rows->setChildrenCollapsible(true);
    m_rows->addArrangedSubview(m_outline->view(), 80, false);
    m_rows->addArrangedSubview(m_trash->view(), 60, true);
    // Extra height goes to the outline, while the trash row keeps its own.
    m_rows->setStretchFactor(0, 1);
    m_rows->setStretchFactor(1, 0);
    m_rows->setSizes({ 400, 140 });
    m_rows->setSubviewCollapsed(1, true);
    setView(m_rows);
    // Comes after setView, because setupForDocument returns early while the view is not loaded.
    setupForDocument();
}

bool ProjectSidebarController::isTrashCollapsed() const
{
    // Asking is const but loading the view is not, and m_rows is set only by loadView.
    const_cast<ProjectSidebarController*>(this)->view();
    return m_rows->isSubviewCollapsed(1);
}

void ProjectSidebarController::setTrashCollapsed(bool collapsed)
{
    view();
    m_rows->setSubviewCollapsed(1, collapsed);
}

void ProjectSidebarController::setupForDocument()
{
    MainWindowController* window = m_window.get();
    QuorvelDocument* project = window ? window->quorvelDocument() : nullptr;
    if (!project || !project->model() || !isViewLoaded())
        return;
    // Both containers are found when they exist and made when they do not.
    RDFModel& model = *project->model();
    // The casts rely on loadView having made both children as SidebarOutlineStandIn; change them
    // together.
    static_cast<SidebarOutlineStandIn&>(*m_outline).display(model.createResource(ProjectRootURI, RDFSeqClass));
    static_cast<SidebarOutlineStandIn&>(*m_trash).display(model.createResource(QXProjectTrashURI, RDFSeqClass));
}

void ProjectSidebarController::revealObject(RDFResource& resource)
{
    view();
    // Searches the outline alone; an item shown just in the trash leaves the selection unchanged.
    static_cast<SidebarOutlineStandIn&>(*m_outline).reveal(resource);
}

void ProjectSidebarController::encodeWorkspace(qv::ValueDictionary& node) const
{
    const_cast<ProjectSidebarController*>(this)->view();
    // This is the one entry decodeWorkspace reads back; the two below are fixed values.
    node.insert(SplitViewKey, m_rows->stringWithSavedState());
    node.insert(IsVerticalKey, false);
    node.insert(SubviewsKey, qv::ValueArray { qv::Value(containerNode(OutlineContainer)), qv::Value(containerNode(TrashContainer)) });
}

void ProjectSidebarController::decodeWorkspace(const qv::ValueDictionary& node)
{
    view();
    // Without a stored state, the sizes and the collapsed trash row from loadView stay.
    if (const QString state = node.value(SplitViewKey).toString(); !state.isEmpty())
        m_rows->setStateFromString(state);
}
