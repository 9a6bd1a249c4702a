#pragma once

// The order of a character's development points. The points are the character's values of the
// character-point property, and a project file keeps a property's values as a set: each point therefore
// also stores its place in the list (its `order` value), written whenever the list changes, and the
// list is read in that order (points without one after those with one, as the model keeps them).
// Main thread only.

#include "QVRDF/RDFResource.h"

#include <QList>

class QVSheetModelEdit;

namespace CharacterPointOrder {

// The character's points in their stored order.
QList<qv::Ref<RDFResource>> pointsOf(const RDFResource& character);
// The character's points become `points`, in that order, each numbered by its place; a step of `edit`.
void setPoints(RDFResource& character, const QList<qv::Ref<RDFResource>>& points, QVSheetModelEdit& edit);
// The point goes last among the character's points; a step of `edit`.
void appendPoint(RDFResource& character, RDFResource& point, QVSheetModelEdit& edit);
// The model's order of the character's values follows the stored order (a file read keeps neither), so
// that whatever lists the values lists them in order; nothing is stored and nothing is undoable.
void arrange(RDFResource& character);

} // namespace CharacterPointOrder
