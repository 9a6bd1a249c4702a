#pragma once

// The properties of one list or outline level as the attributes of style:list-level-properties. Only
// the display name is interpreted; every other attribute (indents, label widths, alignment) is kept in
// order under `UnrecognizedKey` of the record's properties and written back unchanged.

#include "QVAppKit/model/nativeformat/QVAttribute.h"

class QVListLevelProperties;

namespace ODFAdditions {

inline const QString UnrecognizedKey = QStringLiteral("unrecognized");

// style:display-name first when the record has one, then the kept attributes.
QVAttributeList attributes(const QVListLevelProperties& properties);
// Takes style:display-name (in the style namespace) and keeps everything else; an empty rest leaves an
// earlier kept list as it was.
void setAttributes(QVListLevelProperties& properties, const QVAttributeList& attributes);

} // namespace ODFAdditions
