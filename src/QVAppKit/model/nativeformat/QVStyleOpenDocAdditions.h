#pragma once

// A named style as the two ODF property sets of its style element, both ways: the attributes of
// style:paragraph-properties and of style:text-properties. The writer asks for each set as an ordered
// list; the reader keeps the lists it read in the style's property dictionary (the keys below) and hands
// them back here once the styles of a collection are linked.
//
// Writing puts out only what the style defines itself. Paragraph attributes this mapping does not
// understand, kept from reading under `ParagraphPropertiesKey`, are written back after the understood
// ones; unknown text attributes are not kept. Reading compares namespace URI and local name, never the
// prefix, and applies attributes in list order, so a later one wins.

#include "QVAppKit/model/nativeformat/ODFValues.h"
#include "QVAppKit/model/nativeformat/QVAttribute.h"

class QVStyle;
class QVFontTable;

namespace OpenDocAdditions {

// The style's property-dictionary keys the reader fills.
inline const QString ParagraphPropertiesKey = QStringLiteral("paragraph-properties");
inline const QString TextPropertiesKey = QStringLiteral("text-properties");
inline const QString ParentStyleNameKey = QStringLiteral("parentStyleName");
inline const QString NextStyleNameKey = QStringLiteral("nextStyleName");
inline const QString TabStyleNameKey = QStringLiteral("tabStyleName");

// "paragraph", "section", "text", "table", "table-row", "graphic" by style type; null for any other.
QString styleFamily(const QVStyle& style);
// The keyword of qv:pagination for a pagination style ("normal" outside 0 to 7) and back (0 when unknown).
QString paginationKeyword(qint64 paginationStyle);
qint64 paginationStyleForKeyword(const QString& keyword);

QVAttributeList paragraphProperties(const QVStyle& style);
// A percentage in a margin, the text indent or fo:line-height-at-least raises the internal
// inconsistency "Percent values not supported"; the reader turns it into its read error.
void setParagraphProperties(QVStyle& style, const QVAttributeList& attributes);

QVAttributeList textProperties(const QVStyle& style);
// Font names are looked up in `fontTable` (none: font names are ignored). A percentage font size needs
// a parent style, else it raises "Must have a parent style for percentage font-size values.".
void setTextProperties(QVStyle& style, const QVAttributeList& attributes, const QVFontTable* fontTable);

using ODFValues::hexStringValueForColor;
using ODFValues::scanColorValue;

} // namespace OpenDocAdditions
