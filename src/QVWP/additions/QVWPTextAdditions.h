#pragma once

// Operations on any styled text (plain attributed strings and storages alike) that find, apply and
// rewrite the model objects riding in it: outline entries, named paragraph styles, text markers and
// text spans.
//
// Terms: a run is a stretch over which all attributes are equal; the attribute run of a name at a
// position is the longest stretch around it (inside a stated limit) over which that one attribute has
// the same value or is absent throughout. A position's style is its QVParagraphStyleAttributeName value;
// styles given as arguments are compared by identity. Ranges that report nothing found are (NotFound, 0).
// Ranges given are clipped to the text; nothing here raises for a range reaching past its end.

#include "platform/foundation/Range.h"
#include "platform/text/TextStorage.h"

#include <QList>

class QVOutline;
class QVStyle;
class QVTextSpan;
class QXTextMarker;

namespace QVWPAdditions {

// The outline entries of `range` in text order, each with its attribute run (clipped to the range)
// written into its `range`; an entry is reported once per separate stretch that carries it.
QList<qv::Ref<QVOutline>> outlineEntriesInRange(const qv::AttributedString& text, qv::Range range);
// The distinct styles of `range` in order of first appearance; empty when the range does not start
// inside the text. An empty range inside the text gives the style at its location.
QList<qv::Ref<QVStyle>> stylesInRange(const qv::AttributedString& text, qv::Range range);
// The first run carrying exactly `marker`.
qv::Range rangeOfMarker(const qv::AttributedString& text, const QXTextMarker& marker);

// Replaces `oldStyle` by `newStyle` on the runs that carry it from `range` on (whole runs), keeping the
// runs' own formatting on top of the new style. One editing batch.
void convertTextWithStyle(qv::TextStorage& storage, const QVStyle& oldStyle, const QVStyle& newStyle, qv::Range range);
void convertTextWithStyle(qv::TextStorage& storage, const QVStyle& oldStyle, const QVStyle& newStyle);
// True at the end of the text, or where the formatting differs from its style's definition; false
// where there is no style.
bool attributesDifferFromStyleDefinitionAtLocation(const qv::AttributedString& text, qint64 location);
// Applies `style` to every piece of `range` (a piece without attributes starts from the 12-point user
// font and the default paragraph record). No batch is opened.
void applyStyle(qv::TextStorage& storage, const QVStyle& style, qv::Range range);
// The same, keeping the local bold (1), italic (2) and underline (4) of the pieces that the mask names
// when the new style does not set that trait and the old style did not give it.
void applyStyle(qv::TextStorage& storage, const QVStyle& style, quint64 preservingTraits, qv::Range range);
bool usesStyle(const qv::AttributedString& text, const QVStyle& style);
QList<qv::Range> rangesOfStyle(const qv::AttributedString& text, const QVStyle& style);
QList<qv::Ref<QVStyle>> stylesInUse(const qv::AttributedString& text);
// The heading whose outline entry has this identifier.
qv::Range rangeOfIdentifier(const qv::AttributedString& text, const QString& identifier);
// Rewrites the characters of every run whose style has a text transform (lower, upper, capitalised),
// run by run.
void applyStyleTransformToText(qv::TextStorage& storage);
// The spans under `attributeName` in `range` or ending exactly at its start, each with its longest run
// written into its `range`; a span is reported once per separate run. An empty range gives the span at
// or covering its location.
QList<qv::Ref<QVTextSpan>> textSpansForAttribute(const qv::AttributedString& text, const QString& attributeName, qv::Range range);
QList<qv::Ref<QVTextSpan>> textSpansInOrAdjacentToRange(const qv::AttributedString& text, qv::Range range);

} // namespace QVWPAdditions
