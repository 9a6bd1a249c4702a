#pragma once

// The list of named workspaces as it is stored ("workspaces.plist" in the project's settings folder): a
// property list array of workspace dictionaries, each picture path stored relative to the list's file.
// The file comes with the project, so it is outside input: entries that are no dictionary are dropped,
// and a picture path is kept only when it resolves into the project's thumbnails folder.

#include "platform/foundation/Value.h"

#include <QList>
#include <QString>

#include <optional>

namespace WorkspaceList {

inline const QString ThumbnailPathKey = QStringLiteral("thumbnailPath");

// The workspaces of the list's data, in order, with picture paths made absolute; nothing when the data
// is no property-list array.
std::optional<QList<qv::ValueDictionary>> read(const QByteArray& data, const QString& listPath, const QString& thumbnailsFolder);

} // namespace WorkspaceList
