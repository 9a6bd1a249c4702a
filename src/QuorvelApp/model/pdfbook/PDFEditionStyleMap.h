#pragma once

// The style map of a book item: how the styles its text uses map onto its template's styles. A map
// stored with the book (outside data: rows of any shape) is reconciled with the styles in use and the
// template's sheet, which first gains a "Heading n" style for every heading level in use that it lacks:
// rows of styles no longer used go, rows whose replacement is gone or of another level get the default
// one, the other choices stay, and styles no row covers get default rows. An absent or empty stored map
// gives the default rows.

#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/Value.h"

#include <optional>

class QXChangeStylesheetController;

namespace PDFEditionStyleMap {

// Works on the edition's change-stylesheet controller and leaves nothing of this item in it.
qv::ValueArray reconciledStyleMap(QXChangeStylesheetController& controller, const QVStyleList& stylesInUse, QVStylesheet& current, QVStylesheet& replacement,
    const qv::ValueArray& replacementOutlineTemplate, const std::optional<qv::ValueArray>& stored);

} // namespace PDFEditionStyleMap
