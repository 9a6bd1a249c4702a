#pragma once

// Page layouts and their header and footer boxes as ODF property sets, both ways: the writer asks for
// the attributes of style:page-layout-properties and style:header-footer-properties, the reader hands
// back what it read from those elements. Reading compares namespace URI and local name, never the
// prefix; attributes not understood here are ignored and not kept.

#include "QVAppKit/model/nativeformat/QVAttribute.h"

class QVPageLayout;
class QVHeaderFooterStyle;

namespace ODFAdditions {

// Page size, the four margins, print orientation, print usage ("all", "left", "right", "mirrored") and,
// when not 0, the first page number: always in this order.
QVAttributeList pageLayoutProperties(const QVPageLayout& layout);
// Each understood attribute calls its setter, so the layout announces each change.
void setPageLayoutProperties(QVPageLayout& layout, const QVAttributeList& attributes);

// The four margins, the minimum height and dynamic spacing: always in this order.
QVAttributeList propertyAttributes(const QVHeaderFooterStyle& style);
void setPropertyAttributes(QVHeaderFooterStyle& style, const QVAttributeList& attributes);

} // namespace ODFAdditions
