#pragma once

// The value forms of FDX files shared by the reader and the writer: paragraph settings, lengths in inches
// and the 16-bit-per-component colours ("#FFFF00000000"), with the table that maps the scene colours of
// the program to the seven colours FDX scenes use.

#include "platform/foundation/Object.h"
#include "platform/text/Forward.h"

#include <QString>

namespace QXFDXFormat {

// The pagination style of an element type ("PaginateAs" or a paragraph's "Type"): "General" and anything
// unknown QVStyle::PaginateNone; and the type of a pagination style.
qint64 paginationForType(const QString& type);
QString typeForPagination(qint64 pagination);

// "Left", "Right", "Center", "Full"; anything else left.
qint64 alignmentWithString(const QString& string);
QString alignmentStringForAlignment(qint64 alignment);
// "1.5" and "2"; anything else 1.
double lineHeightMultipleWithString(const QString& string);
QString spacingStringForLineHeightMultiple(float multiple);
// Points; below 0, above 1000 or not a number 0.
double paragraphSpacingBeforeWithString(const QString& string);
QString spaceBeforeStringForSpacing(float spacing);
// Inches to points; a missing value gives 0 (the right indent 612).
double headIndentWithString(const QString& string);
double firstIndentWithString(const QString& string);
double tailIndentWithString(const QString& string);

// Exactly "#" and three groups of four hex digits, as a device RGB colour; anything else none.
qv::RefPtr<qv::Color> colorWithString(const QString& string);
// The scene colour of one of the seven FDX scene colours, else colorWithString.
qv::RefPtr<qv::Color> mappedColorWithString(const QString& string);
// "#rrrrggggbbbb" in lower case; no colour gives "#000000000000".
QString colorStringForColor(const qv::Color* color);
// The FDX colour of a scene colour, or a null string for a colour FDX scenes do not have.
QString mappedColorStringForColor(const qv::Color* color);

// A length in points as a decimal number of at most seven significant digits, trailing zeros dropped.
QString pointString(double points);
QString inchString(double points);

} // namespace QXFDXFormat
