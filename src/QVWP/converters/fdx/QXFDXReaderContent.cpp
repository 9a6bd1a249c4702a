// The script content of an FDX file: paragraphs, text runs, scene outline entries, notes, scene
// properties, bookmarks and tab stops.

#include "QVWP/converters/QVConverterIdentifiers.h"
#include "QVWP/converters/QXScreenplayAttributes.h"
#include "QVWP/converters/fdx/QXFDXReader.h"

#include "QVWP/converters/fdx/QXFDXFormat.h"
#include "QVWP/converters/fdx/QXFDXXML.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "QVWP/util/QVWPStringAdditions.h"

#include "QVRDF/RDFConstants.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <algorithm>
#include <cmath>

using namespace QXFDXXML;

namespace {

// The match is exact and case-sensitive. Every other value, "Left" included, gives a left tab, so
// an unknown type still yields a usable stop.
qv::TextTab::Type tabTypeForString(const QString& type)
{
    if (type == QLatin1String("Center"))
        return qv::TextTab::Center;
    if (type == QLatin1String("Decimal"))
        return qv::TextTab::Decimal;
    if (type == QLatin1String("Right"))
        return qv::TextTab::Right;
    return qv::TextTab::Left;
}

} // namespace

// The counter is a member of the reader, separate from the bookmarks' one. The references are
// passed along so that an identifier they already hold is not given out again.
QString QXFDXReader::uniqueCommentID(const qv::ValueDictionary& references)
{
    return QVConverterIdentifiers::unusedIdentifier(QStringLiteral("comment"), m_commentCounter, references);
}

QString QXFDXReader::uniqueBookmarkID(const qv::ValueDictionary& references)
{
    return QVConverterIdentifiers::unusedIdentifier(QStringLiteral("bookmark"), m_bookmarkCounter, references);
}

// Makes a nested string the target of emitText, so that the words of a note or a scene summary
// stay out of the script. Until the matching popAttributedString, the length of
// m_attributedString, and each location taken from it, counts within the nested string.
void QXFDXReader::pushAttributedString(qv::Ref<qv::MutableAttributedString> string)
{
    QV_ASSERT_PARAMETER(m_attributedString);
    m_stringStack.append(qv::Ref<qv::MutableAttributedString>(*m_attributedString));
    m_attributedString = string;
}

qv::Ref<qv::MutableAttributedString> QXFDXReader::popAttributedString()
{
    QV_ASSERT_PARAMETER(!m_stringStack.isEmpty());
    // The nested string is held here before the member is overwritten, since the member may be the
    // last reference to it.
    qv::Ref<qv::MutableAttributedString> current(*m_attributedString);
    m_attributedString = m_stringStack.takeLast();
    return current;
}

// Text takes the attributes on top of m_attributeStack, so a caller pushes the paragraph's or
// run's attributes first and pops them afterwards. Empty text adds nothing.
void QXFDXReader::emitText(const QString& text)
{
    QV_ASSERT_PARAMETER(!m_attributeStack.isEmpty());
    if (!text.isEmpty())
        m_attributedString->appendString(text, m_attributeStack.last());
}

// These lie at the bottom of the stack while a note or summary is read. Paragraphs there push the
// attributes of their own style, so only text emitted directly, such as the title of the scene
// properties, takes these.
qv::ValueDictionary QXFDXReader::defaultAttributes()
{
    return {
        { qv::FontAttributeName, qv::Font::userFontOfSize(12) },
        { qv::ParagraphStyleAttributeName, qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy() },
    };
}

// A paragraph's type names its style. Files without element settings for a type (as other programs write
// them) still name it: the type gets a style of that name, which a write gives back as the same type.
qv::Ref<QVStyle> QXFDXReader::styleForType(const QString& type)
{
    // The lookup comes first, so a style the sheet already holds under this name wins over the
    // fallback to the default style. An empty type is never looked up and ends at the default
    // paragraph style.
    if (const qv::RefPtr<QVStyle> style = type.isEmpty() ? nullptr : m_stylesheet->styleForDisplayName(type))
        return *style;
    if (type.isEmpty() || isDefaultStyleType(type))
        return m_stylesheet->defaultParagraphStyle();
    qv::Ref<QVStyle> made = makeStyle(type);
    made->setPaginationStyle(QXFDXFormat::paginationForType(type));
    return made;
}

void QXFDXReader::parseContent(Element* content)
{
    forEachChild(content, "Paragraph", [&](xmlNode* paragraph) { parseParagraph(paragraph); });
}

// Resolves the style, opens a scene for a heading, builds the paragraph's attributes, pushes them,
// walks the children in file order and ends with a line end. Notes, summaries and dual-dialogue
// groups come back here recursively, so the attribute stack must have the same depth on return as
// on entry.
void QXFDXReader::parseParagraph(Element* paragraph)
{
    // This test precedes styleForType because that call may add a style to the sheet, which the
    // type of a mere frame must not do.
    if (isDualDialogueFrame(paragraph)) {
        parseDualDialogueFrame(paragraph);
        return;
    }
    const QString type = attribute(paragraph, "Type").value_or(QString());
    const qv::Ref<QVStyle> style = styleForType(type);
    // Offset of the paragraph in the current target string. The outline entry, the bookmark, the
    // scene title and the tab stops are all measured from it.
    const qint64 start = m_attributedString->length();
    const bool isSceneHeading = type == QLatin1String("Scene Heading");

    if (isSceneHeading) {
        // The previous scene ends where this heading starts: with headings at 0 and 120 the first
        // entry gets location 0 and length 120. The new entry starts with length 0 and is closed
        // here only when another heading follows.
        if (m_currentSceneOutline) {
            const qint64 location = m_currentSceneOutline->range().location;
            m_currentSceneOutline->setRange(qv::Range { location, start - location });
        }
        qv::Ref<QVOutline> entry = QVOutline::entryWithRange(qv::Range { start, 0 }, 0);
        const std::optional<QString> number = attribute(paragraph, "Number");
        // A heading with Number "12" gets the identifier "scene12", one without a number gets a
        // generated identifier. The same string keys the marker for the scene properties further
        // down, and the writer looks the properties up by it.
        entry->setIdentifier(QStringLiteral("scene") + (number ? *number : QVWPAdditions::uniqueID()));
        m_currentSceneOutline = entry;
    }

    // The attributes of a style are computed once and reused for each later paragraph of that
    // style. What is particular to this paragraph goes into the local dictionary below, not into
    // the cache.
    qv::Value cached = m_styleCache.value(style->styleName());
    if (cached.isNull()) {
        cached = style->attributes();
        m_styleCache.insert(style->styleName(), cached);
    }
    qv::ValueDictionary attributes = cached.toDictionary();
    // Text before the first scene heading belongs to no scene and carries no outline entry. A
    // heading itself already carries its own new entry, as that was set above.
    if (m_currentSceneOutline)
        attributes.insert(QVOutlineElementAttributeName, m_currentSceneOutline);
    if (m_dualDialogueSide != 0)
        attributes.insert(QXDualDialogueAttributeName, m_dualDialogueSide);

    const std::optional<QString> alignment = attribute(paragraph, "Alignment");
    const std::optional<QString> spacing = attribute(paragraph, "Spacing");
    const std::optional<QString> spaceBefore = attribute(paragraph, "SpaceBefore");
    const std::optional<QString> leftIndent = attribute(paragraph, "LeftIndent");
    const std::optional<QString> firstIndent = attribute(paragraph, "FirstIndent");
    const std::optional<QString> rightIndent = attribute(paragraph, "RightIndent");
    // Only the attributes present in the file override the style; the others keep the style's
    // values. The paragraph style is copied before it is changed because the cached attributes of
    // the style refer to the same record.
    if (alignment || spacing || spaceBefore || leftIndent || firstIndent || rightIndent) {
        const auto* current = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
        qv::Ref<qv::MutableParagraphStyle> record = (current ? *current : *qv::ParagraphStyle::defaultParagraphStyle()).mutableCopy();
        if (alignment)
            record->setAlignment(QXFDXFormat::alignmentWithString(*alignment));
        if (spacing)
            record->setLineHeightMultiple(QXFDXFormat::lineHeightMultipleWithString(*spacing));
        if (spaceBefore)
            record->setParagraphSpacingBefore(QXFDXFormat::paragraphSpacingBeforeWithString(*spaceBefore));
        if (leftIndent)
            record->setHeadIndent(QXFDXFormat::headIndentWithString(*leftIndent));
        // FirstIndent counts from the left indent, while the record holds the first line's
        // absolute position. The head indent must therefore be set before this step: a head indent
        // of 36 and a first indent of -18 put the first line at 18.
        if (firstIndent)
            record->setFirstLineHeadIndent(QXFDXFormat::firstIndentWithString(*firstIndent) + record->headIndent());
        if (rightIndent)
            record->setTailIndent(QXFDXFormat::tailIndentWithString(*rightIndent));
        attributes.insert(qv::ParagraphStyleAttributeName, record);
    }

    addBookmark(paragraph, start);

    m_attributeStack.append(attributes);
    // Kept until the loop ends, because the properties also need the heading's title, which is
    // known only after all its runs are read.
    std::optional<qv::ValueDictionary> sceneProperties;
    // File order matters: a note takes the length of the text emitted so far as its location, and
    // tab stops apply to what was emitted before them.
    for (xmlNode* child = paragraph->children; child; child = child->next) {
        if (isElement(child, "Text"))
            parseText(child);
        else if (isElement(child, "DualDialogue")) {
            parseDualDialog(child);
            // What the group's own paragraph holds after the group, with its line end, closes the group.
            m_attributeStack.last().insert(QXDualDialogueAttributeName, qint64(3));
        } else if (isElement(child, "ScriptNote"))
            parseScriptNote(child);
        else if (isElement(child, "SceneProperties") && isSceneHeading)
            sceneProperties = parseSceneProperties(child);
        else if (isElement(child, "Tabstops"))
            parseTabstops(child, start);
        else if (isElement(child, "DynamicLabel") && m_inHeaderFooter && attribute(child, "Type") == QStringLiteral("Page #")) {
            // The field needs a character to sit on, so the text "1" is emitted with the field as
            // its span attribute. The extra attributes are popped at once, so the text after the
            // label does not become part of the field. Outside header and footer a label adds no
            // text.
            qv::ValueDictionary field = m_attributeStack.last();
            field.insert(QVTextSpanAttributeName, qv::make<QVPageNumberField>());
            m_attributeStack.append(field);
            emitText(QStringLiteral("1"));
            m_attributeStack.removeLast();
        }
    }

    if (isSceneHeading && m_currentSceneOutline) {
        // The title is read before the line end is emitted, so it holds none. Words of notes are
        // not in it either, since they went to a nested string.
        const QString title = m_attributedString->string().mid(start).toUpper();
        m_currentSceneOutline->setTitle(title);
        if (sceneProperties) {
            sceneProperties->insert(QStringLiteral("title"), title);
            // The marker shares the outline entry's identifier, which ties the properties to the
            // scene. Its type is Scene, so applyReferences passes over it and it puts no attribute
            // on the text.
            qv::Ref<QXTextMarker> marker = QXTextMarker::textMarkerWithIdentifier(m_currentSceneOutline->identifier(), qv::Range { start, 0 });
            marker->setTextMarkerType(QXTextMarker::Scene);
            marker->setRepresentedObject(*sceneProperties);
            m_references.insert(marker->identifier(), marker);
        }
    }
    // The line end takes the paragraph's attributes, so it must come before the pop. It also gives
    // an empty paragraph one character that carries its style.
    emitText(QStringLiteral("\n"));
    m_attributeStack.removeLast();
}

// A run starts from the attributes of its paragraph and changes only what it names itself. A run
// without attributes of its own pushes nothing, and the pop at the end follows the same condition
// to keep the stack balanced.
void QXFDXReader::parseText(Element* text)
{
    QV_ASSERT_PARAMETER(!m_attributeStack.isEmpty());
    const std::optional<QString> styleName = attribute(text, "Style");
    const std::optional<QString> family = attribute(text, "Font");
    const std::optional<QString> size = attribute(text, "Size");
    const std::optional<QString> color = attribute(text, "Color");
    const bool ownAttributes = styleName || family || size || color;
    if (ownAttributes) {
        qv::ValueDictionary attributes = m_attributeStack.last();
        const qv::FontManager& fonts = qv::FontManager::sharedFontManager();
        if (const auto* current = attributes.value(qv::FontAttributeName).object<qv::Font>()) {
            qv::Ref<qv::Font> font(*const_cast<qv::Font*>(current));
            if (family && !family->isEmpty() && *family != font->familyName())
                font = fonts.convertFontToFamily(*font, *family);
            if (size) {
                bool ok = false;
                const double points = size->toDouble(&ok);
                // A size that is no number, is zero or negative, or exceeds 1000 is ignored, and
                // the font keeps the size it has.
                if (ok && points > 0 && points <= 1000 && points != font->pointSize())
                    font = fonts.convertFontToSize(*font, points);
            }
            // Style is a list joined with plus signs, such as "Bold+Italic", so each word is
            // searched for within it. Traits are only added: a run that does not name Bold stays
            // bold in a bold style.
            if (styleName && styleName->contains(QLatin1String("Bold")))
                font = fonts.convertFontToHaveTrait(*font, qv::FontTrait::Bold);
            if (styleName && styleName->contains(QLatin1String("Italic")))
                font = fonts.convertFontToHaveTrait(*font, qv::FontTrait::Italic);
            attributes.insert(qv::FontAttributeName, font);
        }
        // The search also matches "WordUnderline" and "DottedUnderline"; these become a single
        // underline as well.
        if (styleName && styleName->contains(QLatin1String("Underline")))
            attributes.insert(qv::UnderlineStyleAttributeName, qint64(qv::UnderlineStyle::Single));
        // Black counts as no colour of its own, so the run keeps the colour of its style. A colour
        // string that cannot be read removes the style's colour from the run.
        if (color && *color != QLatin1String("#000000000000")) {
            if (qv::RefPtr<qv::Color> foreground = QXFDXFormat::colorWithString(*color))
                attributes.insert(qv::ForegroundColorAttributeName, foreground);
            else
                attributes.remove(qv::ForegroundColorAttributeName);
        }
        m_attributeStack.append(attributes);
    }
    emitText(stringValue(text));
    if (ownAttributes)
        m_attributeStack.removeLast();
}

// The first speaker's paragraphs are side 1, those of the speakers after the second cue side 2.
void QXFDXReader::parseDualDialog(Element* group)
{
    // The outer side is put back at the end, so paragraphs after the group are unmarked again when
    // the group stood in ordinary text.
    const qint64 outer = m_dualDialogueSide;
    // The exchange yields the old flag: false at the first cue, which gives side 1, and true at
    // each later one, which gives side 2. Character, Dialogue, Character, Dialogue thus become 1,
    // 1, 2, 2, and a paragraph ahead of the first cue is side 1.
    bool cueSeen = false;
    forEachChild(group, "Paragraph", [&](xmlNode* paragraph) {
        if (attribute(paragraph, "Type") == QStringLiteral("Character"))
            m_dualDialogueSide = std::exchange(cueSeen, true) ? 2 : 1;
        else if (!cueSeen)
            m_dualDialogueSide = 1;
        parseParagraph(paragraph);
    });
    m_dualDialogueSide = outer;
}

// A paragraph that holds dual-dialogue groups and no words of its own only frames them: it is no paragraph
// of the script, and its groups' paragraphs stand in its place.
bool QXFDXReader::isDualDialogueFrame(Element* paragraph)
{
    bool framesGroup = false;
    // One non-empty run or one label settles the answer at once, even after a group was found.
    // Empty runs, notes and other children do not count as words.
    for (xmlNode* child = paragraph->children; child; child = child->next) {
        if (isElement(child, "DualDialogue"))
            framesGroup = true;
        else if ((isElement(child, "Text") && !stringValue(child).isEmpty()) || isElement(child, "DynamicLabel"))
            return false;
    }
    return framesGroup;
}

// The frame's groups and notes, and its bookmark; the frame's type names no style, as it styles nothing.
void QXFDXReader::parseDualDialogueFrame(Element* paragraph)
{
    // The frame emits no text, so its bookmark lands where the first paragraph of its group will
    // start.
    addBookmark(paragraph, m_attributedString->length());
    for (xmlNode* child = paragraph->children; child; child = child->next) {
        if (isElement(child, "DualDialogue"))
            parseDualDialog(child);
        else if (isElement(child, "ScriptNote"))
            parseScriptNote(child);
    }
}

void QXFDXReader::addBookmark(Element* paragraph, qint64 location)
{
    const std::optional<QString> bookmark = attribute(paragraph, "Bookmark");
    // Only a missing attribute means no bookmark; an empty one still makes a marker. The marker
    // has length 0 and lives in the references alone, since applyReferences places only comments.
    if (!bookmark)
        return;
    qv::Ref<QXTextMarker> marker = QXTextMarker::textMarkerWithIdentifier(uniqueBookmarkID(m_references), qv::Range { location, 0 });
    marker->setTextMarkerType(QXTextMarker::Bookmark);
    marker->setRepresentedObject(*bookmark);
    m_references.insert(marker->identifier(), marker);
}

void QXFDXReader::parseScriptNote(Element* note)
{
    // Must be read before the push, after which the length would be that of the empty nested
    // string.
    const qint64 location = m_attributedString->length();
    pushAttributedString(QVStyledTextStorage::create());
    m_attributeStack.append(defaultAttributes());
    // The note's paragraphs take the same path as the script's, so each ends with a line end: a
    // note of one paragraph "Fix this" is kept as "Fix this" plus a line end. Only the plain
    // string survives, without fonts or styles.
    forEachChild(note, "Paragraph", [&](xmlNode* paragraph) { parseParagraph(paragraph); });
    m_attributeStack.removeLast();
    const QString text = popAttributedString()->string();
    // The marker has length 0 for now; applyReferences later widens it to one character of the
    // finished text.
    qv::Ref<QXTextMarker> marker = QXTextMarker::textMarkerWithIdentifier(uniqueCommentID(m_references), qv::Range { location, 0 });
    marker->setTextMarkerType(QXTextMarker::Comment);
    marker->setRepresentedObject(text);
    m_references.insert(marker->identifier(), marker);
}

qv::ValueDictionary QXFDXReader::parseSceneProperties(Element* properties)
{
    qv::ValueDictionary result { { QStringLiteral("resourceType"), QVQuorvelObjectClass } };
    const std::optional<QString> colorString = attribute(properties, "Color");
    // Black means that the scene has no colour. A colour without a mapped counterpart is left out
    // of the result too.
    if (colorString && *colorString != QLatin1String("#000000000000")) {
        if (qv::RefPtr<qv::Color> color = QXFDXFormat::mappedColorWithString(*colorString))
            result.insert(QStringLiteral("color"), color);
    }
    // Summary paragraphs are no part of the scene: they carry no outline entry.
    const qv::RefPtr<QVOutline> scene = std::exchange(m_currentSceneOutline, nullptr);
    pushAttributedString(QVStyledTextStorage::create());
    m_attributeStack.append(defaultAttributes());
    // The title becomes the first line of the summary string: Title "Opening" with the summary
    // paragraph "A door." gives two lines, each with its line end.
    if (const std::optional<QString> title = attribute(properties, "Title"); title && !title->isEmpty())
        emitText(*title + QLatin1Char('\n'));
    forEachChild(properties, "Summary", [&](xmlNode* summary) { parseSummary(summary); });
    m_attributeStack.removeLast();
    result.insert(QStringLiteral("summary"), popAttributedString()->string());
    // parseParagraph is still inside the heading and sets the title on this entry after the loop,
    // so the entry must be back before returning.
    m_currentSceneOutline = scene;
    return result;
}

void QXFDXReader::parseSummary(Element* summary)
{
    forEachChild(summary, "Paragraph", [&](xmlNode* paragraph) { parseParagraph(paragraph); });
}

// Works on text already emitted: the stops apply from the start of the paragraph to the current
// end of the string. With no usable stop, or no text yet, nothing changes.
void QXFDXReader::parseTabstops(Element* tabstops, qint64 paragraphStart)
{
    qv::TextTabList tabs;
    forEachChild(tabstops, "Tabstop", [&](xmlNode* tabstop) {
        const std::optional<QString> position = attribute(tabstop, "Position");
        const std::optional<QString> type = attribute(tabstop, "Type");
        if (!position || !type)
            return;
        bool ok = false;
        // Positions are in inches and stops in points, 72 to the inch: "3.25" becomes 234. A stop
        // without position or type, or with a position that is not a finite number, is skipped.
        const double inches = position->toDouble(&ok);
        if (ok && std::isfinite(inches))
            tabs.append(qv::TextTab::create(tabTypeForString(*type), inches * 72.0));
    });
    if (tabs.isEmpty())
        return;
    // The stops are put in ascending order; two at the same position keep their order in the file.
    std::stable_sort(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) { return a->location() < b->location(); });
    const qint64 end = m_attributedString->length();
    if (end <= paragraphStart)
        return;
    // The changes are collected first and applied after the enumeration, so the string is not
    // altered while it is being walked. Each run gets a copy of its own record, which keeps the
    // other settings of that run and leaves the record shared with the style alone.
    QList<std::pair<qv::Range, qv::Value>> changes;
    m_attributedString->enumerateAttribute(qv::ParagraphStyleAttributeName, qv::Range { paragraphStart, end - paragraphStart }, 0, [&](const qv::Value& value, qv::Range range, bool&) {
        const auto* record = value.object<qv::ParagraphStyle>();
        if (!record)
            return;
        qv::Ref<qv::MutableParagraphStyle> copy = record->mutableCopy();
        copy->setTabStops(tabs);
        changes.append({ range, qv::Value(copy) });
    });
    for (const auto& [range, record] : changes)
        m_attributedString->addAttribute(qv::ParagraphStyleAttributeName, record, range);
}

// Anchors each comment marker to a character of the text, as an attribute needs at least one to
// sit on; hence the early return for an empty text. It must run when the text is complete. Markers
// that already have a length are passed over, so a second call changes nothing.
void QXFDXReader::applyReferences()
{
    if (m_attributedString->length() == 0)
        return;
    m_attributedString->beginEditing();
    for (const qv::Value& value : std::as_const(m_references)) {
        QXTextMarker* marker = value.object<QXTextMarker>();
        if (!marker || marker->textMarkerType() != QXTextMarker::Comment || marker->range().length != 0)
            continue;
        const qint64 location = std::min(marker->range().location, m_attributedString->length());
        // A comment sits on the character before its location, with the icon after it: location 42
        // gives the range 41, length 1. At location 0 there is no such character, so the first one
        // is taken and the icon goes before it.
        if (location > 0) {
            marker->setRange(qv::Range { location - 1, 1 });
            marker->setTextMarkerLocation(QXTextMarker::IconAfter);
        } else {
            marker->setRange(qv::Range { 0, 1 });
            marker->setTextMarkerLocation(QXTextMarker::IconBefore);
        }
        m_attributedString->addAttribute(QXTextMarkerAttributeName, value, marker->range());
    }
    m_attributedString->endEditing();
}
