#pragma once

// Attribute runs of styled text and the copy of a text prepared for export.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/text/Forward.h"

#include <QList>
#include <QString>

class QVAttributeRun;

namespace QVAppKitExtensions {

// One record per run of identical attributes that meets `range`: the run's attribute dictionary over
// the run cut to the range. An empty range (or one outside the text) gives none.
QList<qv::Ref<QVAttributeRun>> attributeRunsInRange(const qv::AttributedString& text, qv::Range range);

// A copy of `text` for export from the project whose working copy is `basePath`: no background colours;
// links into the working copy and link values that are no URL dropped (web links and files elsewhere
// stay); snippet tokens replaced by their text; comment, bookmark and note attachments taken out, their
// marker moved to a neighbouring character (or to a "!" when the attachment is alone in its paragraph).
qv::Ref<qv::TextStorage> exportableTextStorageForBasePath(const qv::AttributedString& text, const QString& basePath);

// Whether `path` is `folder` or lies inside it, compared by whole path components.
bool pathIsInsideFolder(const QString& path, const QString& folder);

} // namespace QVAppKitExtensions
