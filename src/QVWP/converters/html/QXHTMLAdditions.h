#pragma once

// A style as CSS: its class name and the declarations of its rule.
//
// Class names are the display name in camel case with only letters, marks and numbers kept ("Scene
// Heading" gives "sceneHeading", "P1" gives "p1"); a name with nothing left gives "style". Declarations
// carry the full formatting, inherited values included: font family and size, bold, italic, colour,
// alignment, margins, first-line indent, line height and text transform.

#include <QString>

class QVStyle;

namespace QXHTMLAdditions {
QString cssClassName(const QVStyle& style);
QString cssDeclarations(const QVStyle& style);
} // namespace QXHTMLAdditions
