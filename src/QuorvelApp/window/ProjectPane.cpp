/*
 * Saves what a project pane shows into the workspace and brings it back, in a form that survives
 * the project's folder being elsewhere at the next opening. On the way out, file URLs inside the
 * folder are rewritten as relative "project-file" URLs; on the way in they are resolved against
 * the current folder. The member functions find the project through the pane's window and hand the
 * work to the static ones, which take pane and project as arguments.
 */
#include "QuorvelApp/window/ProjectPane.h"

#include "QuorvelApp/document/QuorvelDocument.h"
#include "QuorvelApp/window/MainWindowController.h"

#include "QVAppKit/workspace/QXHistoryItem.h"
#include "QVAppKit/workspace/QXHistoryViewControllerClient.h"
#include "QVRDF/RDFResource.h"

#include <QDir>

namespace {

const QString HistoryViewModeKey = QStringLiteral("historyViewMode");
const QString ResourceKey = QStringLiteral("resourceIdentifier");
const QString SelectedURLKey = QStringLiteral("selectedURL");
const QString StateKey = QStringLiteral("state");

const QString ProjectFileScheme = QStringLiteral("project-file");

// A file URL inside the project's working copy as "project-file:<path inside>#fragment"; other URLs as
// they are.
QString storedURL(const QUrl& url, const QuorvelDocument& project)
{
    if (!url.isLocalFile() || !project.containsPath(url.toLocalFile()))
        return url.toString(QUrl::FullyEncoded);
    // With the folder at /tmp/a, the file /tmp/a/Text/one.html at fragment p2 is stored as
    // "project-file:Text/one.html#p2". If the folder is /tmp/b next time, restoredURL turns that
    // into /tmp/b/Text/one.html with the same fragment.
    QUrl stored;
    stored.setScheme(ProjectFileScheme);
    stored.setPath(QDir(project.temporaryDirectory()).relativeFilePath(url.toLocalFile()));
    stored.setFragment(url.fragment());
    return stored.toString(QUrl::FullyEncoded);
}

// The URL back in this opening's working copy; empty for a path that leads outside it.
QUrl restoredURL(const QString& string, const QuorvelDocument& project)
{
    const QUrl stored(string);
    if (stored.scheme() != ProjectFileScheme)
        return stored;
    // The path is cleaned before the containment test so that ".." steps are resolved first:
    // "../x" under /tmp/b becomes /tmp/x, which is outside and gives an empty URL.
    const QString path = QDir::cleanPath(QDir(project.temporaryDirectory()).filePath(stored.path()));
    if (!project.containsPath(path))
        return {};
    QUrl url = QUrl::fromLocalFile(path);
    url.setFragment(stored.fragment());
    return url;
}

} // namespace

// Null when the pane is not in a main window or that window has no project; encoding and decoding
// then do nothing.
const QuorvelDocument* ProjectPane::project() const
{
    auto* window = dynamic_cast<MainWindowController*>(windowController());
    return window ? window->quorvelDocument() : nullptr;
}

void ProjectPane::encodeWorkspace(qv::ValueDictionary& workspace)
{
    if (const QuorvelDocument* document = project()) {
        const qv::ValueDictionary state = paneWorkspace(*this, *document);
        // Entries are copied in one by one, so whatever the caller has already put under other
        // keys stays.
        for (auto it = state.cbegin(); it != state.cend(); ++it)
            workspace.insert(it.key(), it.value());
    }
}

void ProjectPane::decodeWorkspace(const qv::ValueDictionary& workspace)
{
    if (const QuorvelDocument* document = project())
        applyPaneWorkspace(*this, workspace, *document);
}

qv::ValueDictionary ProjectPane::paneWorkspace(QXHistoryViewController& pane, const QuorvelDocument& project)
{
    qv::ValueDictionary workspace;
    workspace.insert(HistoryViewModeKey, qint64(pane.historyViewMode()));
    const qint64 index = pane.selectedIndex();
    // Without a valid selection only the mode is saved, and there is no item to restore.
    if (index < 0 || index >= pane.arrangedObjects().size())
        return workspace;
    QXHistoryItem& item = *pane.arrangedObjects()[index];
    // The editor writes what it needs to come back (selection, scroll position) into the entry first.
    if (QXHistoryViewControllerClient* client = pane.selectedClient())
        client->historyViewControllerUpdateStateForItem(pane, item);
    workspace.insert(ResourceKey, storedURL(QUrl(item.resourceIdentifier()), project));
    if (!item.selectedURL().isEmpty())
        workspace.insert(SelectedURLKey, storedURL(item.selectedURL(), project));
    workspace.insert(StateKey, item.state());
    return workspace;
}

void ProjectPane::applyPaneWorkspace(QXHistoryViewController& pane, const qv::ValueDictionary& workspace, const QuorvelDocument& project)
{
    const qint64 mode = workspace.value(HistoryViewModeKey).toInteger();
    // Set before the lookup, which uses the pane's current mode; a value outside 0 to 2 leaves
    // that mode unchanged.
    if (mode >= 0 && mode <= 2)
        pane.setHistoryViewMode(quint64(mode));
    const QUrl identifier = restoredURL(workspace.value(ResourceKey).toString(), project);
    // An item that is gone from the project leaves the pane as it is.
    qv::RefPtr<RDFResource> resource = identifier.isEmpty() ? nullptr : pane.representedObjectForURL(identifier, pane.historyViewMode());
    if (!resource)
        return;
    qv::Ref<QXHistoryItem> item = qv::make<QXHistoryItem>();
    // The identifier is taken from the resource that was found, not from the restored URL used to
    // look it up.
    item->setResourceIdentifier(resource->stringValue());
    item->setSelectedURL(restoredURL(workspace.value(SelectedURLKey).toString(), project));
    if (workspace.value(StateKey).kind() == qv::Value::Kind::Dictionary)
        item->setState(workspace.value(StateKey).toDictionary());
    // The list has to hold the item before index 0 can be selected; any earlier entries of the
    // pane are replaced.
    pane.setArrangedObjects({ item });
    pane.setSelectedIndex(0);
}
