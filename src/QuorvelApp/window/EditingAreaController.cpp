/*
 * Hosts the editor panes of a project window and turns what they show into a workspace node and
 * back. The first pane comes from the window when the view loads, and it becomes the window's
 * current editor. Encoding and decoding both go through the list of visible panes, which loads the
 * view first, and pair panes with saved dictionaries by position. A pane's dictionary holds its
 * view mode and, when an item is selected, what is needed to show that item again.
 */
#include "QuorvelApp/window/EditingAreaController.h"

#include "QuorvelApp/window/MainWindowController.h"

#include "QVRDF/RDFResource.h"

#include "QVAppKit/workspace/QXHistoryItem.h"
#include "QVAppKit/workspace/QXHistoryViewController.h"
#include "QVAppKit/workspace/QXHistoryViewControllerClient.h"

#include <QVBoxLayout>

namespace {

// These keys are both written and read below; renaming one makes state saved under the old name
// unreadable.
const QString SubviewsKey = QStringLiteral("subviews");
const QString HistoryViewModeKey = QStringLiteral("historyViewMode");
const QString ResourceKey = QStringLiteral("resourceIdentifier");
const QString SelectedURLKey = QStringLiteral("selectedURL");
const QString StateKey = QStringLiteral("state");

} // namespace

EditingAreaController::EditingAreaController(MainWindowController& window)
    : m_window(&window)
{
}

EditingAreaController::~EditingAreaController() = default;

void EditingAreaController::loadView()
{
    auto* area = new QWidget;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setView(area);
    // The window is held weakly; if it is gone, the area loads empty and has no panes.
    if (MainWindowController* window = m_window.get()) {
        qv::Ref<QXHistoryViewController> pane = window->newHistoryViewController();
        addChildViewController(qv::Ref<qv::ViewController>(*pane));
        layout->addWidget(pane->view());
        m_panes << pane;
        window->setCurrentEditor(pane.ptr());
    }
}

QList<QXHistoryViewController*> EditingAreaController::visiblePanes() const
{
    // Asking for the view makes loadView run if it has not yet, and that fills m_panes. The cast
    // is needed because loading changes the object.
    const_cast<EditingAreaController*>(this)->view();
    QList<QXHistoryViewController*> panes;
    for (const auto& pane : m_panes)
        panes << pane.ptr();
    return panes;
}

qv::ValueDictionary EditingAreaController::paneWorkspace(QXHistoryViewController& pane)
{
    qv::ValueDictionary workspace;
    workspace.insert(HistoryViewModeKey, qint64(pane.historyViewMode()));
    const qint64 index = pane.selectedIndex();
    // With no valid selection only the view mode is stored, and applying such a dictionary leaves
    // the pane's item alone.
    if (index < 0 || index >= pane.arrangedObjects().size())
        return workspace;
    QXHistoryItem& item = *pane.arrangedObjects()[index];
    // The editor writes what it needs to come back (selection, scroll position) into the entry first.
    if (QXHistoryViewControllerClient* client = pane.selectedClient())
        client->historyViewControllerUpdateStateForItem(pane, item);
    workspace.insert(ResourceKey, item.resourceIdentifier());
    if (!item.selectedURL().isEmpty())
        workspace.insert(SelectedURLKey, item.selectedURL().toString());
    workspace.insert(StateKey, item.state());
    return workspace;
}

void EditingAreaController::applyPaneWorkspace(QXHistoryViewController& pane, const qv::ValueDictionary& workspace)
{
    // The mode is set before the lookup below, which asks for the item in the pane's current mode.
    // Values outside 0 to 2 are ignored, so a stored 3 keeps the mode the pane has.
    const qint64 mode = workspace.value(HistoryViewModeKey).toInteger();
    if (mode >= 0 && mode <= 2)
        pane.setHistoryViewMode(quint64(mode));
    const QString identifier = workspace.value(ResourceKey).toString();
    // An item that is gone from the project leaves the pane as it is.
    if (identifier.isEmpty() || !pane.representedObjectForURL(QUrl(identifier), pane.historyViewMode()))
        return;
    qv::Ref<QXHistoryItem> item = qv::make<QXHistoryItem>();
    item->setResourceIdentifier(identifier);
    item->setSelectedURL(QUrl(workspace.value(SelectedURLKey).toString()));
    // A state of another kind is skipped; the item is still shown, without a restored state.
    if (workspace.value(StateKey).kind() == qv::Value::Kind::Dictionary)
        item->setState(workspace.value(StateKey).toDictionary());
    // Replaces the pane's whole list with the one restored item, so index 0 is valid only after
    // this call.
    pane.setArrangedObjects({ item });
    pane.setSelectedIndex(0);
}

void EditingAreaController::encodeWorkspace(qv::ValueDictionary& node) const
{
    qv::ValueArray panes;
    for (QXHistoryViewController* pane : visiblePanes())
        panes << qv::Value(paneWorkspace(*pane));
    node.insert(SubviewsKey, panes);
}

void EditingAreaController::decodeWorkspace(const qv::ValueDictionary& node)
{
    const QList<QXHistoryViewController*> panes = visiblePanes();
    const qv::ValueArray saved = node.value(SubviewsKey).toArray();
    // Stops at the shorter list: with one pane and three saved entries only the first is applied,
    // and with two panes and one entry the second pane stays as it is. An entry that is not a
    // dictionary is passed over without shifting the later ones.
    for (qsizetype index = 0; index < std::min(panes.size(), saved.size()); ++index) {
        if (saved[index].kind() == qv::Value::Kind::Dictionary)
            applyPaneWorkspace(*panes[index], saved[index].toDictionary());
    }
}
