#pragma once

// Writing the user's templates: the sidecar beside a template file, and the book template a project is
// saved as. Every file is written atomically; a failure is an error for the caller to present.

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QString>

namespace TemplateFiles {

// The sidecar's path: the template's with the extension "plist".
QString sidecarPath(const QString& templatePath);
// Writes the description dictionary as an XML property list beside the template.
qv::Result<void> writeSidecar(const QString& templatePath, const qv::ValueDictionary& metadata);
// A book template: an archive holding the book's "contents.json" (format "PDF", the title, and the
// description), which a project unpacks into its "books" folder; its sidecar beside it.
qv::Result<void> writeBookTemplate(const QString& path, const QString& title, const qv::ValueDictionary& metadata);

} // namespace TemplateFiles
