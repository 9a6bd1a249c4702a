/*
 * Finds and changes styles, outline entries, markers and spans that are stored as attribute values
 * in styled text. Most functions hand a small visitor to one of two walkers: one steps through the
 * runs of a single attribute, the other through stored runs with their complete attributes.
 * Searches for a given style or marker compare object identity, whereas collected style lists drop
 * duplicates by equality. Outline entries and spans are shared objects whose range is refreshed
 * when they are collected, so these lookups also write to them. Positions must be valid for the
 * text as it stands, which matters where a replacement changes its length.
 */
#include "QVWP/additions/QVWPTextAdditions.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QVTextSpan.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/foundation/CaseMapping.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/ParagraphStyle.h"

namespace QVWPAdditions {

namespace {

// Gives null when the run carries no style. The pointer is borrowed from the attributes, so it is
// used only while they are alive.
QVStyle* styleIn(const qv::ValueDictionary& attributes) { return attributes.value(QVParagraphStyleAttributeName).object<QVStyle>(); }

template<typename T>
void appendOnce(QList<qv::Ref<T>>& list, T* object)
{
    // Null objects are ignored, so callers can pass a lookup's result unchecked. The first of
    // several equal objects is kept, which leaves the list in order of first appearance.
    if (!object)
        return;
    for (const auto& present : list) {
        if (present->isEqual(*object))
            return;
    }
    list.append(qv::Ref<T>(*object));
}

// Calls `visit(value, run)` for each attribute run of `name` from `range.location` to the range's end,
// each run limited to the rest of the range; stops when `visit` answers false.
template<typename Visit>
void walkAttributeRuns(const qv::AttributedString& text, const QString& name, qv::Range range, Visit&& visit)
{
    qint64 position = range.location;
    while (position < range.end()) {
        qv::Range run;
        // The limit starts at the current position, so a run that began earlier is reported only
        // from there on. The range must already lie within the text, since the walk does not check
        // the text's length itself.
        const qv::Value value = text.attribute(name, position, &run, { position, range.end() - position });
        if (!visit(value, run))
            return;
        position = run.end();
    }
}

// Calls `visit(attributes, run)` for each stored run from `range.location` while the position is before
// the range's end; runs are clipped to the range when `clip` is set. `visit` answers where to go on.
template<typename Visit>
void walkRuns(const qv::AttributedString& text, qv::Range range, bool clip, Visit&& visit)
{
    // The text's length is read again on each pass because a visitor may edit the text. Without
    // clipping, the first run can start before the range and the last can end after it.
    qint64 position = range.location;
    while (position < range.end() && position < text.length()) {
        qv::Range run;
        qv::ValueDictionary attributes = text.attributesAtIndex(position, &run);
        if (clip)
            run = qv::Range::intersection(run, range);
        position = visit(attributes, run);
    }
}

} // namespace

// Each entry's range is set to the part of its run inside the requested range: an entry over 5 to
// 15 asked for with 10 to 20 receives 10 to 15. An entry object found in two separate runs is
// listed twice and keeps the later range.
QList<qv::Ref<QVOutline>> outlineEntriesInRange(const qv::AttributedString& text, qv::Range range)
{
    QList<qv::Ref<QVOutline>> entries;
    walkAttributeRuns(text, QVOutlineElementAttributeName, range.clippedToLength(text.length()), [&](const qv::Value& value, qv::Range run) {
        if (auto* entry = value.object<QVOutline>()) {
            entry->setRange(run);
            entries.append(qv::Ref<QVOutline>(*entry));
        }
        return true;
    });
    return entries;
}

QList<qv::Ref<QVStyle>> stylesInRange(const qv::AttributedString& text, qv::Range range)
{
    QList<qv::Ref<QVStyle>> styles;
    if (range.location == qv::NotFound || range.location < 0 || range.location >= text.length())
        return styles;
    const qv::Range limited = range.clippedToLength(text.length());
    // The first style is looked up apart from the walk, which visits nothing for an empty range,
    // so an insertion point still asks for the style at its location. The walk then goes on after
    // that first run.
    qv::Range run;
    appendOnce(styles, text.attribute(QVParagraphStyleAttributeName, limited.location, &run, limited).object<QVStyle>());
    walkAttributeRuns(text, QVParagraphStyleAttributeName, { run.end(), limited.end() - run.end() }, [&](const qv::Value& value, qv::Range) {
        appendOnce(styles, value.object<QVStyle>());
        return true;
    });
    return styles;
}

// Matches the very marker object, not an equal one, and stops at its first run. A marker that is
// absent gives NotFound with length 0.
qv::Range rangeOfMarker(const qv::AttributedString& text, const QXTextMarker& marker)
{
    qv::Range found { qv::NotFound, 0 };
    walkAttributeRuns(text, QXTextMarkerAttributeName, { 0, text.length() }, [&](const qv::Value& value, qv::Range run) {
        if (value.object<QXTextMarker>() != &marker)
            return true;
        found = run;
        return false;
    });
    return found;
}

// Runs are not clipped: a range of 5 to 8 inside a stored run of 0 to 20 converts the whole run.
// The caller must keep both styles alive, because replacing attributes may drop the text's last
// reference to the old style while later runs still need it.
void convertTextWithStyle(qv::TextStorage& storage, const QVStyle& oldStyle, const QVStyle& newStyle, qv::Range range)
{
    const qv::Range limited = range.clippedToLength(storage.length());
    storage.beginEditing();
    try {
        walkRuns(storage, limited, false, [&](const qv::ValueDictionary& attributes, qv::Range run) {
            if (styleIn(attributes) == &oldStyle) {
                // The run's own formatting is what it differs from the old style; it goes on top of the new one.
                qv::Ref<QVStyle> local = oldStyle.diffWithAttributes(attributes);
                // The order matters: the new style goes onto the run's old attributes first, then
                // the local differences, so that local formatting wins where both set the same
                // thing.
                qv::ValueDictionary converted = attributes;
                newStyle.applyToAttributes(converted);
                local->applyToAttributes(converted);
                // Set last, so the run names the new style whatever the two steps before left
                // under this key. The cast is needed because the value holds a non-const object;
                // the style itself is shared.
                converted.insert(QVParagraphStyleAttributeName, qv::Value(qv::RefPtr<qv::Object>(const_cast<QVStyle*>(&newStyle))));
                storage.setAttributes(converted, run);
            }
            return run.end();
        });
    } catch (...) {
        // Ends the editing group before passing the exception on, so that beginEditing stays
        // balanced.
        storage.endEditing();
        throw;
    }
    storage.endEditing();
}

void convertTextWithStyle(qv::TextStorage& storage, const QVStyle& oldStyle, const QVStyle& newStyle)
{
    convertTextWithStyle(storage, oldStyle, newStyle, { 0, storage.length() });
}

// A location outside the text counts as differing, and text without a style as not differing.
// Otherwise the answer depends on whether the style derived from the attributes at that location
// has anything in it.
bool attributesDifferFromStyleDefinitionAtLocation(const qv::AttributedString& text, qint64 location)
{
    if (location >= text.length() || location < 0)
        return true;
    const qv::ValueDictionary attributes = text.attributesAtIndex(location);
    const QVStyle* style = styleIn(attributes);
    if (!style)
        return false;
    return !style->derivedParagraphStyleWithAttributes(attributes)->isEmpty();
}

void applyStyle(qv::TextStorage& storage, const QVStyle& style, qv::Range range) { applyStyle(storage, style, 0, range); }

// In the mask, 1 stands for bold, 2 for italic and 4 for underline; 0 preserves nothing. Runs are
// clipped here, so text outside the range keeps its attributes even when a stored run crosses the
// border.
void applyStyle(qv::TextStorage& storage, const QVStyle& style, quint64 preservingTraits, qv::Range range)
{
    qv::FontManager& fonts = qv::FontManager::sharedFontManager();
    walkRuns(storage, range.clippedToLength(storage.length()), true, [&](const qv::ValueDictionary& old, qv::Range piece) {
        qv::ValueDictionary applied = old;
        // Text without any attributes gets a font and a paragraph style first, so that the style
        // has something to build on.
        if (applied.isEmpty())
            applied = { { qv::FontAttributeName, qv::Font::userFontOfSize(12.0) }, { qv::ParagraphStyleAttributeName, qv::ParagraphStyle::defaultParagraphStyle() } };
        style.applyToAttributes(applied);
        if (preservingTraits) {
            const QVStyle* oldStyle = styleIn(old);
            const qv::Font* oldFont = old.value(qv::FontAttributeName).object<qv::Font>();
            const quint64 oldTraits = oldFont ? fonts.traitsOfFont(*oldFont) : 0;
            // A trait the text had by local formatting survives; one that came from the old style does not.
            auto keepTrait = [&](quint64 maskBit, bool newHas, quint64 trait, bool oldStyleHas) {
                // The font is read again on each call because the bold step may just have replaced
                // it; the italic step then adds to the bold font. With mask 1, bold text whose old
                // style is not bold stays bold under a new style that is not bold either.
                auto* font = applied.value(qv::FontAttributeName).object<qv::Font>();
                if ((preservingTraits & maskBit) && !newHas && (oldTraits & trait) && !oldStyleHas && font)
                    applied.insert(qv::FontAttributeName, fonts.convertFontToHaveTrait(*font, trait));
            };
            keepTrait(1, style.hasBoldFontWeight(), qv::FontTrait::Bold, oldStyle && oldStyle->hasBoldFontWeight());
            keepTrait(2, style.hasItalicFontStyle(), qv::FontTrait::Italic, oldStyle && oldStyle->hasItalicFontStyle());
            // Underline is an attribute of its own rather than a font trait, so the old value is
            // copied back whole. A missing old value is carried over too, by removing the key.
            if ((preservingTraits & 4) && style.underlineStyle() == 0 && !(oldStyle && oldStyle->underlineStyle() != 0)) {
                const qv::Value underline = old.value(qv::UnderlineStyleAttributeName);
                if (underline.isNull())
                    applied.remove(qv::UnderlineStyleAttributeName);
                else
                    applied.insert(qv::UnderlineStyleAttributeName, underline);
            }
        }
        storage.setAttributes(applied, piece);
        return piece.end();
    });
}

bool usesStyle(const qv::AttributedString& text, const QVStyle& style)
{
    bool found = false;
    walkRuns(text, { 0, text.length() }, false, [&](const qv::ValueDictionary& attributes, qv::Range run) {
        found = styleIn(attributes) == &style;
        // Answering the text's length ends the walk at the first match, since the walker stops
        // once the position reaches the end.
        return found ? text.length() : run.end();
    });
    return found;
}

QList<qv::Range> rangesOfStyle(const qv::AttributedString& text, const QVStyle& style)
{
    QList<qv::Range> ranges;
    // Follows the style attribute alone, so a change of font within a styled stretch is no reason
    // to split its range.
    walkAttributeRuns(text, QVParagraphStyleAttributeName, { 0, text.length() }, [&](const qv::Value& value, qv::Range run) {
        if (value.object<QVStyle>() == &style)
            ranges.append(run);
        return true;
    });
    return ranges;
}

// Duplicates are dropped by equality, so of two distinct but equal style objects only the first is
// listed, although usesStyle would find either of them.
QList<qv::Ref<QVStyle>> stylesInUse(const qv::AttributedString& text)
{
    QList<qv::Ref<QVStyle>> styles;
    walkRuns(text, { 0, text.length() }, false, [&](const qv::ValueDictionary& attributes, qv::Range run) {
        appendOnce(styles, styleIn(attributes));
        return run.end();
    });
    return styles;
}

// Returns the first run whose entry has this identifier, or NotFound with length 0. Unlike
// outlineEntriesInRange, it leaves the entry's own range untouched.
qv::Range rangeOfIdentifier(const qv::AttributedString& text, const QString& identifier)
{
    qv::Range found { qv::NotFound, 0 };
    walkAttributeRuns(text, QVOutlineElementAttributeName, { 0, text.length() }, [&](const qv::Value& value, qv::Range run) {
        auto* entry = value.object<QVOutline>();
        if (!entry || entry->identifier() != identifier)
            return true;
        found = run;
        return false;
    });
    return found;
}

void applyStyleTransformToText(qv::TextStorage& storage)
{
    // The text may grow or shrink as it goes ("ß" uppercases to "SS"): the end is read again each time.
    qint64 position = 0;
    while (position < storage.length()) {
        qv::Range run;
        const qv::ValueDictionary attributes = storage.attributesAtIndex(position, &run);
        // Moved on before the tests below, so that each "continue" goes to the next run instead of
        // repeating this one.
        position = run.end();
        const QVStyle* style = styleIn(attributes);
        const qint64 transform = style ? style->textTransform() : QVStyle::TransformNone;
        // The bounds depend on the order of the enumerators, and whatever lies within them but is
        // neither lower nor upper case is capitalized below. Text without a style is treated as
        // TransformNone.
        if (transform < QVStyle::TransformLowerCase || transform > QVStyle::TransformCapitalized)
            continue;
        const QString characters = storage.string().mid(run.location, run.length);
        const QString transformed = transform == QVStyle::TransformLowerCase ? qv::CaseMapping::lowercase(characters)
            : transform == QVStyle::TransformUpperCase                       ? qv::CaseMapping::uppercase(characters)
                                                                             : qv::CaseMapping::capitalized(characters);
        if (transformed == characters)
            continue;
        storage.replaceCharactersInRange(run, *qv::AttributedString::create(transformed, attributes));
        // Continues after the new characters: "straße" at 4 had its run end at 10, but "STRASSE"
        // is seven long, so the next run starts at 11.
        position = run.location + transformed.size();
    }
}

QList<qv::Ref<QVTextSpan>> textSpansForAttribute(const qv::AttributedString& text, const QString& attributeName, qv::Range range)
{
    // The view asks this on every change of the selection: a span's run is measured over the whole text,
    // but a stretch without a span only up to the end of the range, so that a text with few spans is not
    // walked from end to end.
    QList<qv::Ref<QVTextSpan>> spans;
    const qint64 length = text.length();
    const qv::Range whole { 0, length };
    auto append = [&](QVTextSpan* span, qv::Range run) {
        span->setRange(run);
        spans.append(qv::Ref<QVTextSpan>(*span));
    };
    // A span that ends exactly where the range starts is listed first. One that reaches further is
    // left to the loop below, which would otherwise list it twice.
    if (range.location >= 1 && range.location <= length) {
        if (auto* span = text.attribute(attributeName, range.location - 1).object<QVTextSpan>()) {
            qv::Range run;
            text.attribute(attributeName, range.location - 1, &run, whole);
            if (run.end() == range.location)
                append(span, run);
        }
    }
    // The body runs once even for an empty range, so an insertion point finds the span it stands
    // in. A start outside the text ends the loop at once.
    qint64 position = range.location;
    do {
        if (position < 0 || position >= length)
            break;
        qv::Range run;
        if (auto* span = text.attribute(attributeName, position).object<QVTextSpan>()) {
            // Measured over the whole text, so a span over 5 to 15 found from an insertion point
            // at 10 gets its full range, not just the part from 10 on.
            text.attribute(attributeName, position, &run, whole);
            append(span, run);
        } else {
            // The end is kept at least one character past the position, so that an empty range
            // still moves on: for {40, 0} in a text of 100 it becomes 41. Comparing by subtraction
            // avoids adding up a location and a length that reach past the text.
            const qint64 end = std::clamp<qint64>(range.location > length - range.length ? length : range.end(), position + 1, length);
            text.attribute(attributeName, position, &run, { position, end - position });
        }
        position = run.end();
    } while (position < range.end());
    return spans;
}

QList<qv::Ref<QVTextSpan>> textSpansInOrAdjacentToRange(const qv::AttributedString& text, qv::Range range)
{
    return textSpansForAttribute(text, QVTextSpanAttributeName, range);
}

} // namespace QVWPAdditions
