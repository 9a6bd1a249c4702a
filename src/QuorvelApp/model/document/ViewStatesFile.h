#pragma once

// The storyboards' view states as "settings/display-properties.plist" holds them: a property list array
// of state dictionaries (QXViewState's dictionary form), identifiers relative to the working-copy folder.
// The file is outside input: entries that are no dictionaries and states without an identifier are
// skipped, and of two states with one identifier the later wins.

#include "QuorvelApp/model/document/QXViewState.h"

#include "platform/foundation/Error.h"

namespace ViewStatesFile {

// The states of the file's data, relative identifiers resolved against the base folder; none when the data
// is no property list (with a warning).
QXViewStates read(const QByteArray& data, const QUrl& baseURL);
// The file's data for the states, identifiers inside the base folder written relative to it.
qv::Result<QByteArray> data(const QXViewStates& states, const QUrl& baseURL);
// The states in the file's form, as `data` writes them.
qv::ValueArray list(const QXViewStates& states, const QUrl& baseURL);

} // namespace ViewStatesFile
