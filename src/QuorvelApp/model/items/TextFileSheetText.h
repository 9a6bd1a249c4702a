#pragma once

// The text of a character or section sheet kept as a text file, written anew from its item: paragraphs
// appended to the text's storage in three styles of its own style sheet, found by display name ("Heading
// 1", "Heading 2", "Body Text"; a style the sheet lacks leaves its paragraphs plain), and the live parts
// bound to the item's values, which the text object serves as delegate: plain-text spans over a value,
// the item's property list and the list of its character development points. Every paragraph written
// here ends with a newline; the property list and the point list bring their own text.
//
// Used inside the caller's editing bracket of the storage; main thread only.

#include "QVRDF/RDFResource.h"

#include <QString>
#include <QStringList>

class QXStyledTextObject;
class RDFClassDescription;

class TextFileSheetText {
public:
    enum class Style { Heading1,
        Heading2,
        Body };
    // How much of a bound paragraph its span covers: the text alone, or the text and its newline.
    enum class SpanExtent { Text,
        Paragraph };

    TextFileSheetText(QXStyledTextObject& text, RDFResource& item);

    void appendParagraph(const QString& string, Style style);
    // A paragraph showing `string` whose span edits the item's value at `keyPath`; a span over the whole
    // paragraph may hold several lines.
    void appendBoundParagraph(const QString& string, Style style, const QString& keyPath, SpanExtent extent);
    // The label and value lines of the item's properties with these local names (in the vocabulary's
    // namespace), as the item's class describes them, in that order, in the body style.
    void appendPropertyList(const RDFClassDescription& classDesc, const QStringList& localNames);
    // One paragraph per character development point of the item, each filled from the template with the
    // point as "characterPoint".
    void appendCharacterPointList(const QString& itemTemplate);

private:
    qv::ValueDictionary attributesOf(Style style) const;

    QXStyledTextObject& m_text;
    RDFResource& m_item;
};
