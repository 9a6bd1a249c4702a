/*
 * Reads a stored workspace list and settles each picture path on the way, so that a path left in a
 * returned workspace is absolute and lies under the thumbnails folder.
 */
#include "QuorvelApp/window/workspaces/WorkspaceList.h"

#include "platform/foundation/PropertyListSerialization.h"

#include <QDir>
#include <QFileInfo>

namespace WorkspaceList {

namespace {

bool liesInside(const QString& path, const QString& folder)
{
    // The added slash keeps a sibling with the same beginning out: "/p/thumbnails-old/a.png" is
    // not inside "/p/thumbnails".
    return !folder.isEmpty() && QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + u'/');
}

} // namespace

std::optional<QList<qv::ValueDictionary>> read(const QByteArray& data, const QString& listPath, const QString& thumbnailsFolder)
{
    const qv::Result<qv::Value> list = qv::PropertyListSerialization::propertyListWithData(data);
    if (!list || list->kind() != qv::Value::Kind::Array)
        return std::nullopt;
    const QDir base = QFileInfo(listPath).absoluteDir();
    QList<qv::ValueDictionary> workspaces;
    for (const qv::Value& entry : list->toArray()) {
        if (entry.kind() != qv::Value::Kind::Dictionary)
            continue;
        qv::ValueDictionary workspace = entry.toDictionary();
        const QString stored = workspace.value(ThumbnailPathKey).toString();
        if (!stored.isEmpty()) {
            // Stored relative to the list's file; only a picture in the thumbnails folder is taken.
            const QString resolved = QDir::cleanPath(base.absoluteFilePath(stored));
            // The path is cleaned before this test, so ".." steps are already resolved. With the
            // list in "/p/settings", "../thumbnails/a.png" becomes "/p/thumbnails/a.png" and
            // stays, while "../../a.png" loses its key but not its workspace.
            if (liesInside(resolved, thumbnailsFolder))
                workspace.insert(ThumbnailPathKey, resolved);
            else
                workspace.remove(ThumbnailPathKey);
        } else {
            workspace.remove(ThumbnailPathKey);
        }
        workspaces.append(workspace);
    }
    return workspaces;
}

} // namespace WorkspaceList
