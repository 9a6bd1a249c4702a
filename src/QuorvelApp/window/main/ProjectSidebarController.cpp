#include "QuorvelApp/window/main/ProjectSidebarController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/editors/outline/QXProjectTrashController.h"
#include "QuorvelApp/window/main/MainWindowController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/LocalizedString.h"

#include <QEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString ProjectRootURI = QStringLiteral("urn:quorvel:projectItems");
const QString SplitViewKey = QStringLiteral("splitView");
const QString IsVerticalKey = QStringLiteral("isVertical");
const QString SubviewsKey = QStringLiteral("subviews");
const QString IdentifierKey = QStringLiteral("identifier");
const QString OutlineContainer = QStringLiteral("projectOutlineContainer");
const QString TrashContainer = QStringLiteral("projectTrashContainer");

qv::ValueDictionary containerNode(const QString& identifier, QXViewController& outline)
{
    qv::ValueDictionary state;
    outline.encodeWorkspace(state);
    qv::ValueDictionary node;
    node.insert(IdentifierKey, identifier);
    node.insert(SubviewsKey, qv::ValueArray { qv::Value(state) });
    return node;
}

// The state an outline wrote: the last entry of its container node's "subviews".
std::optional<qv::ValueDictionary> outlineState(const qv::ValueDictionary& sidebar, const QString& identifier)
{
    const qv::ValueDictionary* node = MainWindowController::itemWithIdentifier(identifier, sidebar);
    if (!node)
        return std::nullopt;
    const qv::ValueArray subviews = node->value(SubviewsKey).toArray();
    if (subviews.isEmpty() || subviews.last().kind() != qv::Value::Kind::Dictionary)
        return std::nullopt;
    return subviews.last().toDictionary();
}

// The trash row: a small heading, so the writer sees what the second outline is, above the room the
// trash's outline takes once it is made.
QWidget* trashRow()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("projectTrashRow"));
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* heading = new QLabel(qv::localizedString(QStringLiteral("Trash")));
    heading->setObjectName(QStringLiteral("projectTrashHeading"));
    heading->setContentsMargins(8, 4, 8, 4);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    return row;
}

// Asks, whenever the watched row is resized, whether it has opened (a dragged divider, restored sizes);
// it stops watching once the answer is yes.
class RowOpening final : public QObject {
public:
    RowOpening(QWidget& row, std::function<bool()> opened)
        : QObject(&row), m_opened(std::move(opened)) { row.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && static_cast<QResizeEvent*>(event)->size().height() > 0 && m_opened())
            watched->removeEventFilter(this);
        return false;
    }

private:
    std::function<bool()> m_opened;
};

} // namespace

ProjectSidebarController::ProjectSidebarController(MainWindowController& window)
    : m_window(&window)
{
    setTitle(qv::localizedString(QStringLiteral("Project")));
}

ProjectSidebarController::~ProjectSidebarController() = default;

void ProjectSidebarController::loadView()
{
    m_rows = new QXSplitView(Qt::Vertical);
    m_rows->setUseThemedSplitters(false);
    m_rows->setChildrenCollapsible(true);
    setView(m_rows);
    MainWindowController* window = m_window.get();
    QuorvelDocument* project = window ? window->quorvelDocument() : nullptr;
    if (!project) {
        m_rows->addWidget(new QWidget);
        return;
    }
    m_outline = qv::make<QXProjectOutlineController>(*project);
    m_outline->setMainWindowController(window, window);
    m_trash = qv::make<QXProjectTrashController>(*project);
    m_trash->setMainWindowController(window, window);
    m_rows->addArrangedSubview(m_outline->view(), 80, false);
    // The row's least height is its own (the split view sets it), so its sizes are the same with or
    // without the outline in it.
    m_trashRow = trashRow();
    m_rows->addArrangedSubview(m_trashRow, 60, true);
    new RowOpening(*m_trashRow, [this] {
        if (isTrashCollapsed())
            return false;
        placeTrash();
        return true;
    });
    m_rows->setStretchFactor(0, 1);
    m_rows->setStretchFactor(1, 0);
    m_rows->setSizes({ 400, 160 });
    m_rows->setSubviewCollapsed(1, true);
    m_outline->installKeyWindowNotifications();
    m_outline->expandCollections();
}

QXProjectTrashController* ProjectSidebarController::trashInItsRow()
{
    placeTrash();
    return m_trash.get();
}

void ProjectSidebarController::placeTrash()
{
    view();
    if (m_trashPlaced || !m_trash || !m_trashRow)
        return;
    m_trashPlaced = true;
    static_cast<QVBoxLayout*>(m_trashRow->layout())->addWidget(m_trash->view(), 1);
}

bool ProjectSidebarController::isTrashCollapsed() const
{
    const_cast<ProjectSidebarController*>(this)->view();
    return m_rows->count() < 2 || m_rows->isSubviewCollapsed(1);
}

void ProjectSidebarController::setTrashCollapsed(bool collapsed)
{
    view();
    if (!collapsed)
        placeTrash();
    if (m_rows->count() == 2)
        m_rows->setSubviewCollapsed(1, collapsed);
}

void ProjectSidebarController::setupForDocument()
{
    MainWindowController* window = m_window.get();
    QuorvelDocument* project = window ? window->quorvelDocument() : nullptr;
    if (!project || !project->model() || !m_outline)
        return;
    // Both containers are found when they exist and made when they do not.
    RDFModel& model = *project->model();
    m_outline->setModel(&model);
    m_outline->setUndoManager(&project->undoManager());
    m_outline->displayProject(model.createResource(ProjectRootURI, RDFSeqClass).ptr());
    placeTrash();
    m_trash->setModel(&model);
    m_trash->setRepresentedObject(qv::Value(model.createResource(QXProjectTrashURI, RDFSeqClass)));
    m_outline->expandCollections();
}

void ProjectSidebarController::revealObject(RDFResource& resource)
{
    view();
    if (m_outline)
        m_outline->revealObject(resource);
}

void ProjectSidebarController::encodeWorkspace(qv::ValueDictionary& node) const
{
    // The trash writes the state of its outline: it is made first when it was not yet.
    const_cast<ProjectSidebarController*>(this)->placeTrash();
    node.insert(SplitViewKey, m_rows->stringWithSavedState());
    node.insert(IsVerticalKey, false);
    if (m_outline)
        node.insert(SubviewsKey, qv::ValueArray { qv::Value(containerNode(OutlineContainer, *m_outline)), qv::Value(containerNode(TrashContainer, *m_trash)) });
}

void ProjectSidebarController::decodeWorkspace(const qv::ValueDictionary& node)
{
    view();
    if (const QString state = node.value(SplitViewKey).toString(); !state.isEmpty())
        m_rows->setStateFromString(state);
    if (!m_outline)
        return;
    if (const auto state = outlineState(node, OutlineContainer))
        m_outline->decodeWorkspace(*state);
    // Expanded rows are rows of what the trash holds now: they are opened at once. With none the trash
    // waits until it is shown.
    if (const auto state = outlineState(node, TrashContainer)) {
        if (m_trashPlaced || !state->value(QStringLiteral("expandedItems")).toArray().isEmpty()) {
            placeTrash();
            m_trash->decodeWorkspace(*state);
        }
    }
}
