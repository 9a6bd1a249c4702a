#pragma once

// The style-sheet side of the ODF style mapping: the fix-up after a style collection has been read
// (linking parents, next and tab styles by name, then applying the stored property sets) and the font
// table a sheet is written with.

#include <QList>

#include "platform/foundation/Object.h"

class QVFontTable;
class QVStyle;
class QVStylesheet;

namespace OpenDocAdditions {

// Links and fills in the styles of a document style sheet just read.
void fixStyles(QVStylesheet& stylesheet);
// The same for a sheet of automatic styles, with names resolved in `nameSheet` (tab styles untouched).
void fixStylesWithStylesheet(QVStylesheet& stylesheet, QVStylesheet& nameSheet);

// Adds to `table` a record for every font (own or inherited) of `styles` that it lacks, in style order.
void updateFontTable(const QList<qv::Ref<QVStyle>>& styles, QVFontTable& table);
void updateFontTable(const QVStylesheet& stylesheet, QVFontTable& table);
// Empties the sheet's font table (or gives it a new one) and fills it from its styles: fonts no style
// uses are dropped.
void rebuildFontTable(QVStylesheet& stylesheet);

} // namespace OpenDocAdditions
