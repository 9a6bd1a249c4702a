// Edits of the outline made on the text: an outline has no existence apart from its text, so adding,
// removing and reordering items finds their text, makes new heading paragraphs and moves, inserts and
// deletes text undoably. The edit pipeline and the outline rebuild bring the resources in line.

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

namespace {

// Equal to the fragment of outlineURI(); the two must stay the same for the outline container to
// stand for the whole text.
const QString WholeOutlineIdentifier = QStringLiteral("outline");
const QString SectionTextStyleName = QStringLiteral("Section_20_Text");
// A stylesheet may lack this style. Each use has a fallback: centred text for a new section, the
// attributes of the preceding character for an existing one.
const QString SectionSeparatorStyleName = QStringLiteral("Section_20_Separator");

// Keeps an outline batch balanced when an edit inside it raises.
class OutlineBatch {
public:
    explicit OutlineBatch(QXStyledTextObject& object)
        : m_object(object) { m_object.beginEditing(); }
    ~OutlineBatch() { m_object.endEditing(); }
    // A copy would end the batch a second time.
    OutlineBatch(const OutlineBatch&) = delete;
    OutlineBatch& operator=(const OutlineBatch&) = delete;

private:
    QXStyledTextObject& m_object;
};

// The line and paragraph ends of Unicode, without form feed.
// addSectionSeparatorToRangeIfNecessary() uses it to see whether a paragraph is already closed.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 10 || u == 11 || u == 13 || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

// Tries the whole outline, then markers, then outline entries; without a match the location is
// NotFound and the length 0. includeChildren matters for headings only. For runs of levels 1, 0,
// 2, 0, 1, the first heading with its children covers the first four and ends at the next level 1.
qv::Range QXStyledTextObject::rangeOfIdentifier(const QString& identifier, bool includeChildren) const
{
    const qv::Range none(qv::NotFound, 0);
    if (!m_textStorage)
        return none;
    const qint64 length = m_textStorage->length();
    if (identifier == WholeOutlineIdentifier)
        return qv::Range(0, length);
    if (auto marker = markerForIdentifier(identifier))
        return QVWPAdditions::rangeOfMarker(*m_textStorage, *marker);

    qv::Range result = none;
    qint64 level = -1; // the matched heading's level once found
    m_textStorage->enumerateAttribute(QVOutlineElementAttributeName, qv::Range(0, length), 0,
        [&](const qv::Value& value, qv::Range run, bool& stop) {
            const auto* entry = value.object<QVOutline>();
            if (!entry)
                return;
            if (level < 0) {
                if (entry->identifier() != identifier)
                    return;
                result = run;
                level = entry->level();
                // A body entry has nothing below it, so its own run is the answer.
                stop = !includeChildren || level == 0;
            } else if (entry->level() == 0 || entry->level() > level) {
                result = qv::Range::unionOf(result, run);
            } else {
                stop = true;
            }
        });
    return result;
}

// Either the file's resource or the outline container can be the root that holds the top items, so
// both mean the whole text. The file's URI has no fragment to search by.
qv::Range QXStyledTextObject::rangeOfContainer(const RDFResource& container) const
{
    const QString uri = container.stringValue();
    if (uri == fileURI() || uri == outlineURI())
        return rangeOfIdentifier(WholeOutlineIdentifier, true);
    return rangeOfIdentifier(identifierForResource(container), true);
}

// Makes the entry and the text that goes with it, but inserts nothing: the text is handed over in
// the entry's attributed string. A heading gets an empty paragraph, a section outside a screenplay
// also a separator after it.
qv::Ref<QVOutline> QXStyledTextObject::makeOutlineElementForStyle(const QVStyle& style, const QString& displayName)
{
    auto entry = QVOutline::entryWithRange(qv::Range(0, 0), style.headerLevel());
    entry->setTitle(displayName);
    entry->setIdentifier(uniqueID());
    // Comes after title and identifier are set, since the resource is made from both.
    if (m_model && !m_baseURL.isEmpty())
        createResourceForOutline(*entry);

    qv::ValueDictionary attributes = style.attributes();
    attributes.insert(QVOutlineElementAttributeName, entry);
    auto text = qv::MutableAttributedString::create(QStringLiteral("\n"), attributes);

    QVStylesheet* sheet = stylesheet();
    auto separatorStyle = sheet ? sheet->styleForName(SectionSeparatorStyleName) : nullptr;
    if (style.styleName() == SectionTextStyleName && separatorStyle) {
        qv::ValueDictionary separatorAttributes = separatorStyle->attributes();
        // The separator carries the same entry as the paragraph, so both count as one section.
        separatorAttributes.insert(QVOutlineElementAttributeName, entry);
        text->appendString(sectionSeparator(), separatorAttributes);
    } else if (style.headerLevel() == 0 && !isScreenplay()) {
        // A section without a separator style still ends visibly: the separator is centred.
        qv::ValueDictionary centred = attributes;
        const auto* paragraph = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
        // Changed on a copy, so the style's own paragraph settings stay as they are.
        auto aligned = paragraph ? qv::make<qv::MutableParagraphStyle>(*paragraph) : qv::MutableParagraphStyle::create();
        aligned->setAlignment(qv::TextAlignment::Center);
        centred.insert(qv::ParagraphStyleAttributeName, aligned);
        text->appendString(sectionSeparator(), centred);
    }
    entry->setAttributedString(text);
    return entry;
}

// The template decides first: it gives the title and names a style, and if the sheet lacks that
// style the one for the header level is used. A level beyond the template goes by header level
// alone and takes the style's name, as in "Untitled Heading 5". Null means no stylesheet, a
// negative level or no matching style.
qv::RefPtr<QVOutline> QXStyledTextObject::makeOutlineElementForLevel(qint64 level)
{
    QVStylesheet* sheet = stylesheet();
    if (!sheet || level < 0)
        return nullptr;
    const QString untitled = qv::localizedString(QStringLiteral("Untitled"));
    const qv::ValueArray levels = outlineTemplate();
    qv::RefPtr<QVStyle> style;
    QString title;
    if (level < levels.size()) {
        const qv::ValueDictionary settings = levels.at(level).toDictionary();
        title = QStringLiteral("%1 %2").arg(untitled, settings.value(QStringLiteral("displayName")).toString());
        style = sheet->styleForName(settings.value(QStringLiteral("defaultStyle")).toString());
        if (!style)
            style = sheet->styleForHeaderLevel(quint64(level));
    } else {
        style = sheet->styleForHeaderLevel(quint64(level));
        if (style)
            title = QStringLiteral("%1 %2").arg(untitled, style->displayName());
    }
    if (!style)
        return nullptr;
    return qv::RefPtr<QVOutline>(makeOutlineElementForStyle(*style, title));
}

// The index may equal the length, which appends. Undo calls undoableDeleteCharactersInRange() on
// the inserted range, and that registers an insertion again, which serves as redo.
void QXStyledTextObject::undoableInsertAttributedString(const qv::Ref<qv::AttributedString>& string, qint64 index)
{
    QV_ASSERT_PARAMETER(m_textStorage && index >= 0 && index <= m_textStorage->length());
    // Registered before the edit, so that undo first takes back what the edit pipeline did after it. The
    // action holds the text object weakly: the object holds the undo manager.
    if (m_undoManager) {
        const qv::Range inserted(index, string->length());
        m_undoManager->registerUndo(this, [weakSelf = qv::WeakPtr<QXStyledTextObject>(this), inserted] {
            if (const qv::RefPtr<QXStyledTextObject> self = weakSelf.strong())
                self->undoableDeleteCharactersInRange(inserted);
        });
    }
    m_textStorage->insertAttributedString(*string, index);
}

void QXStyledTextObject::undoableDeleteCharactersInRange(qv::Range range)
{
    QV_ASSERT_PARAMETER(m_textStorage && range.location >= 0 && range.end() <= m_textStorage->length());
    if (m_undoManager) {
        // Has to be taken before the deletion. It keeps the attributes too, so the outline entries
        // come back with their identifiers when the text is put back.
        qv::Ref<qv::AttributedString> deleted = m_textStorage->attributedSubstringFromRange(range);
        m_undoManager->registerUndo(this, [weakSelf = qv::WeakPtr<QXStyledTextObject>(this), deleted, at = range.location] {
            if (const qv::RefPtr<QXStyledTextObject> self = weakSelf.strong())
                self->undoableInsertAttributedString(deleted, at);
        });
    }
    m_textStorage->deleteCharactersInRange(range);
}

// The location is counted in the text as it is before the move, and must not lie inside the range.
// The end of the range is allowed and leaves the text as it was.
void QXStyledTextObject::undoableMoveRange(qv::Range range, qint64 location)
{
    QV_ASSERT_PARAMETER(!range.contains(location));
    QV_ASSERT_PARAMETER(m_textStorage && range.location >= 0 && range.end() <= m_textStorage->length()
        && location >= 0 && location <= m_textStorage->length());
    // Taking the range out shifts everything behind it: moving (2, 3) to 10 inserts at 7.
    const qint64 insertion = location > range.location ? location - range.length : location;
    // The target for the way back, counted in the text after the move. For (2, 3) moved to 10,
    // undo moves (7, 3) to 2. For (7, 3) moved to 2, undo moves (2, 3) to 10, past the text that
    // was pushed down.
    const qint64 back = location < range.location ? range.location + range.length : range.location;
    if (m_undoManager) {
        const qv::Range moved(insertion, range.length);
        m_undoManager->registerUndo(this, [weakSelf = qv::WeakPtr<QXStyledTextObject>(this), moved, back] {
            if (const qv::RefPtr<QXStyledTextObject> self = weakSelf.strong())
                self->undoableMoveRange(moved, back);
        });
    }
    // One batch: the edit pipeline sees the move once, not a hole and then an insertion.
    qv::Ref<qv::AttributedString> text = m_textStorage->attributedSubstringFromRange(range);
    m_textStorage->beginEditing();
    m_textStorage->deleteCharactersInRange(range);
    m_textStorage->insertAttributedString(*text, insertion);
    m_textStorage->endEditing();
}

// Returns the number of characters added behind the range, 0 if it already ends with the separator
// or there is nothing to do. The caller has to add this to the range's length and to any position
// behind it. A separator of 5 characters after a paragraph without a line break gives 6.
qint64 QXStyledTextObject::addSectionSeparatorToRangeIfNecessary(qv::Range range)
{
    const QString separator = sectionSeparator();
    if (!m_textStorage || range.location == qv::NotFound || range.length == 0 || separator.isEmpty())
        return 0;
    const QString string = m_textStorage->string();
    if (range.end() > string.size())
        return 0;
    if (range.length >= separator.size() && string.mid(range.end() - separator.size(), separator.size()) == separator)
        return 0;

    QVStylesheet* sheet = stylesheet();
    auto separatorStyle = sheet ? sheet->styleForName(SectionSeparatorStyleName) : nullptr;
    const qv::ValueDictionary attributes = separatorStyle ? separatorStyle->attributes() : m_textStorage->attributesAtIndex(range.end() - 1);
    // Without a line break first the separator would join the range's last paragraph instead of
    // following it.
    const QString added = isLineBreak(string.at(range.end() - 1)) ? separator : QStringLiteral("\n") + separator;
    undoableInsertAttributedString(qv::AttributedString::create(added, attributes), range.end());
    return added.size();
}

// Removes the item's text and leaves its resource to the tracking and the outline rebuild. A
// heading takes everything below it along. Only a bookmark without a marker is deleted directly,
// having no text to go by.
void QXStyledTextObject::undoableRemoveResource(RDFResource& resource)
{
    const QString identifier = identifierForResource(resource);
    if (resource.hasResourceType(QVBookmarkClass)) {
        auto marker = markerForIdentifier(identifier);
        if (!marker) {
            deleteResource(resource);
            return;
        }
        const qv::Range range = m_textStorage ? QVWPAdditions::rangeOfMarker(*m_textStorage, *marker) : qv::Range(qv::NotFound, 0);
        // The marker covers no text, so no edit would lead to its removal; it is cleared by hand.
        if (range.location == qv::NotFound || range.length == 0) {
            setMarker(nullptr, identifier);
            return;
        }
        // The marker tracking after the edit drops the marker and its resource.
        setAffectedMarkers({ qv::Ref<QXTextMarker>(*marker) });
        undoableDeleteCharactersInRange(range);
        setAffectedMarkers({});
        return;
    }
    const qv::Range range = rangeOfIdentifier(identifier, true);
    if (range.location != qv::NotFound && range.length > 0)
        undoableDeleteCharactersInRange(range);
}

// The index is a position in the parent's item list and must be valid.
void QXStyledTextObject::undoableRemoveResourceFromParent(RDFResource& parent, qint64 index)
{
    QV_ASSERT_PARAMETER(index >= 0 && index < parent.itemCount());
    undoableRemoveResource(*parent.objectInItemsAtIndex(index));
}

// Moves the text of the items, one after another in the order given, to one place in the text. The
// place is the start of the item at the index, for any other index the end of the last item, and
// for an empty container the end of its own text.
void QXStyledTextObject::undoableMoveResources(const RDFResourceList& resources, RDFResource& container, qint64 index)
{
    if (!m_textStorage)
        return;
    const RDFResourceList& items = container.items();
    qint64 destination = qv::NotFound;
    if (index >= 0 && index < items.size())
        destination = rangeOfIdentifier(identifierForResource(*items.at(index)), true).location;
    else if (!items.isEmpty())
        destination = rangeOfIdentifier(identifierForResource(*items.last()), true).end();
    else
        destination = rangeOfContainer(container).end();
    if (destination == qv::NotFound)
        return;

    // Holds the outline rebuild back until the last item is moved; the items' resources and the
    // container's list are not reshuffled halfway.
    OutlineBatch batch(*this);
    const bool screenplay = isScreenplay();
    for (const auto& resource : resources) {
        // Looked up afresh for each item, because the moves before it have shifted the text.
        qv::Range range = rangeOfIdentifier(identifierForResource(*resource), true);
        if (range.location == qv::NotFound || range.length == 0)
            continue;
        if (range.location == destination || range.end() == destination)
            continue; // already there
        if (range.contains(destination))
            continue; // an item cannot move into its own text
        if (resource->isLeaf() && !screenplay) {
            // A novel's section keeps its end when it lands before other text.
            const bool before = range.end() < destination;
            const qint64 added = addSectionSeparatorToRangeIfNecessary(range);
            range.length += added;
            if (before)
                destination += added;
        }
        undoableMoveRange(range, destination);
        // The next item must land behind this one. Moving (20, 5) up to 10 fills 10 to 15, so the
        // destination becomes 15. Moving (0, 5) down to 10 fills 5 to 10, and the destination is
        // already behind it.
        if (range.location > destination)
            destination += range.length;
    }
}

void QXStyledTextObject::undoableInsertResource(RDFResource&, RDFResource&, qint64)
{
    qv::failParameterAssertion("0", __FILE__, __LINE__);
}
