// The writer's body: blocks, lists, paragraphs and headings, runs, links, fields, images, outline marks,
// comments and bookmarks, and the automatic styles they name.

#include "QVAppKit/model/nativeformat/QVOpenDocExporter2.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/model/nativeformat/ODFElementSink.h"
#include "QVAppKit/model/nativeformat/ODFNamespaces.h"
#include "QVAppKit/model/nativeformat/ODFValues.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QXMarkerIcon.h"
#include "QVWP/textobjects/QXPlaceholderCell.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "QVXML/QVXMLURLExtensions.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/FontManager.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"

#include <QDebug>
#include <QUuid>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const qv::ParagraphStyle* recordAt(const qv::AttributedString& string, qint64 location)
{
    return string.attribute(qv::ParagraphStyleAttributeName, location).object<qv::ParagraphStyle>();
}

qv::TextListList textListsAt(const qv::AttributedString& string, qint64 location)
{
    const qv::ParagraphStyle* record = recordAt(string, location);
    return record ? record->textLists() : qv::TextListList();
}

// Space characters and tab, the platform's white-space set.
bool isWhiteSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool holdsNonWhiteSpace(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !isWhiteSpace(c); });
}

// Whether a reader of the format folds a space after this character into nothing: it starts a line or
// follows white space.
bool spaceAfterIsFolded(QChar previous)
{
    switch (previous.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\r':
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Where emitCharacters must look again from `i` on (before `end`): what it skips are blocks of eight
// characters holding no tab or line separator, no space after white space or before another space, and no
// space at the block's end (so a row of spaces is always met at its start). Such characters need nothing
// but writing. Only where the processor has the vector instructions; elsewhere answers `i`.
qint64 skipPlainCharacters(const QChar* characters, qint64 i, qint64 end)
{
#if defined(__SSE2__)
    if (i < 1)
        return i;
    const auto* units = reinterpret_cast<const char16_t*>(characters);
    const __m128i space = _mm_set1_epi16(u' ');
    const __m128i tab = _mm_set1_epi16(u'\t');
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    const __m128i carriageReturn = _mm_set1_epi16(u'\r');
    const __m128i lineSeparator = _mm_set1_epi16(short(0x2028));
    const __m128i paragraphSeparator = _mm_set1_epi16(short(0x2029));
    for (; i + 8 <= end && units[i + 7] != u' '; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i - 1));
        __m128i folds = _mm_or_si128(_mm_cmpeq_epi16(before, space), _mm_cmpeq_epi16(before, tab));
        folds = _mm_or_si128(folds, _mm_or_si128(_mm_cmpeq_epi16(before, lineFeed), _mm_cmpeq_epi16(before, carriageReturn)));
        folds = _mm_or_si128(folds, _mm_or_si128(_mm_cmpeq_epi16(before, lineSeparator), _mm_cmpeq_epi16(before, paragraphSeparator)));
        __m128i look = _mm_and_si128(_mm_cmpeq_epi16(block, space), folds);
        look = _mm_or_si128(look, _mm_or_si128(_mm_cmpeq_epi16(block, tab), _mm_cmpeq_epi16(block, lineSeparator)));
        if (_mm_movemask_epi8(look))
            break;
    }
#endif
    return i;
}

// A fresh identifier in the form the program gives its markers and outline entries.
QString freshIdentifier()
{
    return QStringLiteral("id") + QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

} // namespace

// The values of a run that writing it reads, found in one walk over its dictionary: a run's keys are
// mostly the very name strings below, told by their storage before their characters are compared.
struct QVOpenDocExporter2::RunValues {
    // Record and Outline are not read from here: they are named so that the keys of most runs are found
    // by their storage alone.
    enum Name { Font,
        Foreground,
        UnderlineColor,
        Underline,
        TextStyle,
        NamedStyle,
        Marker,
        Attachment,
        Link,
        TextSpan,
        Record,
        Outline,
        Count };

    explicit RunValues(const qv::ValueDictionary& attributes)
    {
        static const QString* const names[Count] = { &qv::FontAttributeName, &qv::ForegroundColorAttributeName, &qv::UnderlineColorAttributeName,
            &qv::UnderlineStyleAttributeName, &QVTextStyleAttributeName, &QVParagraphStyleAttributeName, &QXTextMarkerAttributeName,
            &qv::AttachmentAttributeName, &qv::LinkAttributeName, &QVTextSpanAttributeName, &qv::ParagraphStyleAttributeName,
            &QVOutlineElementAttributeName };
        for (auto entry = attributes.constBegin(); entry != attributes.constEnd(); ++entry) {
            const QString& key = entry.key();
            int found = -1;
            for (int n = 0; n < Count && found < 0; ++n) {
                if (key.constData() == names[n]->constData() && key.size() == names[n]->size())
                    found = n;
            }
            for (int n = 0; n < Count && found < 0; ++n) {
                if (key == *names[n])
                    found = n;
            }
            if (found >= 0)
                m_values[found] = &entry.value();
        }
    }
    // The value under the name, or a null value; valid while the dictionary is.
    const qv::Value& operator[](Name name) const { return m_values[name] ? *m_values[name] : none(); }
    bool contains(Name name) const { return m_values[name] != nullptr; }

private:
    static const qv::Value& none()
    {
        static const qv::Value value;
        return value;
    }
    const qv::Value* m_values[Count] = {};
};

void QVOpenDocExporter2::emitBodyWithRange(qv::Range range)
{
    m_sink->startElement(ODOfficePrefix, QStringLiteral("body"));
    m_sink->startElement(ODOfficePrefix, QStringLiteral("text"));
    encodeBlocksInRange(range);
    if (m_currentMarker)
        closeCurrentMarker();
    m_sink->endElement();
    m_sink->endElement();
}

qint64 QVOpenDocExporter2::encodeBlocksInRange(qv::Range range)
{
    qint64 location = range.location;
    // A range that ends inside a paragraph takes the whole paragraph.
    qint64 end = range.end();
    if (end > location && end < m_sourceString->length())
        end = m_sourceString->paragraphRangeForRange(qv::Range(end - 1, 0)).end();
    while (location < end) {
        qint64 next = encodeListInRange(location, end);
        if (next == qv::NotFound)
            next = encodeParagraphInRange(location);
        location = std::max(next, location + 1);
    }
    return location;
}

qv::ValueDictionary QVOpenDocExporter2::attributesAt(qint64 location, qv::Range* run)
{
    // The text does not change while it is written: a location inside the run last looked up in the same
    // text has its attributes.
    // Otherwise the look-up starts from the last one's run: the body is written in order.
    if (m_lookedUpRun.string != m_sourceString) {
        // A storage keeps its characters and runs in its contents and reads them there: the cursor walks
        // those runs.
        const auto* storage = dynamic_cast<const QVXMLStorage*>(m_sourceString);
        m_lookedUpRun.runs = storage ? storage->contents().ptr() : m_sourceString;
        m_lookedUpRun.string = m_sourceString;
        m_lookedUpRun.run = qv::Range();
    }
    if (location < m_lookedUpRun.run.location || location >= m_lookedUpRun.run.end())
        m_lookedUpRun.attributes = m_lookedUpRun.runs->attributesAtIndex(location, &m_lookedUpRun.run, m_lookedUpRun.cursor);
    if (run)
        *run = m_lookedUpRun.run;
    return m_lookedUpRun.attributes;
}

qint64 QVOpenDocExporter2::encodeListInRange(qint64 location, qint64 end)
{
    const qv::ParagraphStyle* recordHere = location < m_sourceString->length() ? attributesAt(location).value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>() : recordAt(*m_sourceString, location);
    const qv::TextListList lists = recordHere ? recordHere->textLists() : qv::TextListList();
    if (qsizetype(m_listLevel) >= lists.size())
        return qv::NotFound;
    const qv::Range paragraph = m_sourceString->paragraphRangeForRange(qv::Range(location, 0));
    if (paragraph.length < 3)
        return qv::NotFound;

    const qv::Ref<qv::TextList> list = lists[qsizetype(m_listLevel)];
    const quint64 outerLevel = m_listLevel++;
    m_sink->startElement(ODTextPrefix, QStringLiteral("list"));
    if (m_listLevel == 1) {
        m_listStyle = listStyleForList(list, location);
        m_sink->attribute(ODTextPrefix, QStringLiteral("style-name"), m_listStyle->styleName());
    }
    const qv::Range listRange = m_sourceString->rangeOfTextList(list, location);
    // Paragraphs before `location` were written already (a short one that could not open the list).
    qint64 position = location;
    const qint64 listEnd = std::min(listRange.end(), end);
    while (position < listEnd) {
        const qv::Range item = m_sourceString->paragraphRangeForRange(qv::Range(position, 0));
        if (quint64(textListsAt(*m_sourceString, position).size()) != m_listLevel) {
            const qint64 next = encodeListInRange(position, end);
            if (next != qv::NotFound) {
                position = std::max(next, position + 1);
                continue;
            }
            // Too short to open the deeper list: written as an item of this one.
        }
        m_sink->startElement(ODTextPrefix, QStringLiteral("list-item"));
        encodeParagraphInRange(rangeOfItemTextInTextList(list, position));
        m_sink->endElement();
        position = std::max(item.end(), position + 1);
    }
    m_sink->endElement();
    m_listLevel = outerLevel;
    if (m_listLevel == 0)
        m_listStyle = nullptr;
    return position;
}

namespace {

// Whether `marker` has the form of the list's markers: its format with any number in place of the keyword.
bool isMarkerOfList(const qv::TextList& list, QStringView marker)
{
    const QString& format = list.markerFormat();
    const qsizetype open = format.indexOf(u'{');
    const qsizetype close = open < 0 ? -1 : format.indexOf(u'}', open);
    if (close < 0)
        return marker == format;
    const QStringView before = QStringView(format).left(open);
    const QStringView after = QStringView(format).mid(close + 1);
    return marker.size() > before.size() + after.size() && marker.startsWith(before) && marker.endsWith(after);
}

} // namespace

qint64 QVOpenDocExporter2::rangeOfItemTextInTextList(const qv::TextList& list, qint64 location) const
{
    const qv::Range paragraph = m_sourceString->paragraphRangeForRange(qv::Range(location, 0));
    const QString prefix = u'\t' + list.markerForItemNumber(m_sourceString->itemNumberInTextList(list, location)) + u'\t';
    const QString text = m_sourceString->string();
    const QStringView item = QStringView(text).mid(paragraph.location, paragraph.length);
    if (item.startsWith(prefix))
        return paragraph.location + prefix.size();
    // A marker of another number of the list (an item copied out of the middle of its list, whose marker
    // was not renumbered yet) is a marker all the same: the reader makes the item's own.
    if (item.startsWith(u'\t')) {
        const qsizetype second = item.indexOf(u'\t', 1);
        if (second > 1 && isMarkerOfList(list, item.mid(1, second - 1)))
            return paragraph.location + second + 1;
    }
    return paragraph.location;
}

qint64 QVOpenDocExporter2::encodeParagraphInRange(qint64 location)
{
    qint64 start = 0, end = 0, contentsEnd = 0;
    m_sourceString->getParagraphStart(&start, &end, &contentsEnd, qv::Range(location, 0));

    // The paragraph's first attributes give its record, its style and an outline entry starting here.
    const bool inText = location < m_sourceString->length();
    const qv::ValueDictionary first = inText ? attributesAt(location) : qv::ValueDictionary();
    const qv::ParagraphStyle* record = inText ? first.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>() : recordAt(*m_sourceString, location);
    const qint64 headerLevel = record ? record->headerLevel() : 0;
    const bool isHeading = headerLevel > 0;
    if (isHeading) {
        m_sink->startElement(ODTextPrefix, QStringLiteral("h"));
        m_sink->attribute(ODTextPrefix, QStringLiteral("outline-level"), QString::number(headerLevel));
    } else {
        m_sink->startElement(ODTextPrefix, QStringLiteral("p"));
    }
    m_sink->attribute(ODTextPrefix, QStringLiteral("style-name"), (inText ? paragraphStyleWithAttributes(first) : paragraphStyleAtIndex(location)).styleName());

    // An outline entry that starts at this paragraph names it: a heading by its identifier, a plain
    // paragraph by a mark of the story outline.
    const qv::Value entryValue = inText ? first.value(QVOutlineElementAttributeName) : qv::Value();
    if (auto* entry = entryValue.object<QVOutline>(); entry && entry->range().location == location && !entry->identifier().isEmpty()) {
        if (isHeading) {
            m_sink->attribute(ODTextPrefix, QStringLiteral("id"), entry->identifier());
        } else {
            m_sink->startElement(ODTextPrefix, QStringLiteral("user-index-mark"));
            m_sink->attribute(QVQuorvelPrefix, QStringLiteral("id"), entry->identifier());
            if (!entry->title().isEmpty())
                m_sink->attribute(ODTextPrefix, QStringLiteral("string-value"), entry->title());
            m_sink->attribute(ODTextPrefix, QStringLiteral("index-name"), QStringLiteral("story-outline"));
            m_sink->endElement();
        }
    }
    encodeInlinesInRange(qv::Range(location, contentsEnd - location));
    encodeTextMarkersAtLocation(contentsEnd);
    m_sink->endElement();
    return end;
}

void QVOpenDocExporter2::encodeInlinesInRange(qv::Range range)
{
    qint64 location = range.location;
    while (location < range.end()) {
        // One look at the run serves its markers, its kind and its style: most runs are plain text,
        // and the kinds a run does not carry are not looked for.
        qv::Range run;
        const qv::ValueDictionary here = attributesAt(location, &run);
        const RunValues values(here);
        encodeTextMarkersAtLocation(location, &values[RunValues::Marker], run);
        const qv::Range rest(location, range.end() - location);
        qint64 next = values.contains(RunValues::Attachment) ? encodeAttachmentsInRange(rest, here, values) : qv::NotFound;
        if (next == qv::NotFound && values.contains(RunValues::Link))
            next = encodeLinkInRange(rest);
        if (next == qv::NotFound && values.contains(RunValues::TextSpan))
            next = encodeFieldsInRange(rest);
        if (next == qv::NotFound)
            next = encodeSpanWithAttributes(rest, here, values, run);
        location = std::max(next, location + 1);
    }
}

// MARK: Markers

const QString& QVOpenDocExporter2::markerIdentifier(QXTextMarker& marker)
{
    if (marker.identifier().isEmpty()) {
        // Without an identifier the marker could not be written at all; it gets one and keeps it.
        marker.setIdentifier(freshIdentifier());
        qWarning().noquote() << QStringLiteral("WARNING: A text marker without identifier is written as %1").arg(marker.identifier());
    }
    return marker.identifier();
}

void QVOpenDocExporter2::encodeTextMarkersAtLocation(qint64 location)
{
    encodeTextMarkersAtLocation(location, nullptr, qv::Range());
}

void QVOpenDocExporter2::encodeTextMarkersAtLocation(qint64 location, const qv::Value* markerValue, qv::Range markerRun)
{
    if (!m_sourceStringStack.isEmpty())
        return;
    if (m_currentMarker && m_currentMarker->range().end() <= location)
        closeCurrentMarker();
    if (location >= m_sourceString->length())
        return;

    // `markerValue`, when given, is the marker attribute at `location` (or a null value), over `markerRun`.
    qv::Range run = markerRun;
    auto* marker = (markerValue ? *markerValue : attributesAt(location, &run).value(QXTextMarkerAttributeName)).object<QXTextMarker>();
    if (!marker || marker == m_currentMarker.get())
        return;
    const quint64 type = marker->textMarkerType();
    if (type != QXTextMarker::Comment && type != QXTextMarker::Bookmark)
        return;
    switch (marker->textMarkerLocation()) {
    case QXTextMarker::IconBefore:
        if (type == QXTextMarker::Bookmark) {
            emitBookmarkStart(*marker);
            emitBookmarkEnd(*marker);
        } else {
            emitComment(*marker);
        }
        break;
    case QXTextMarker::IconAfter:
        m_currentMarker = qv::RefPtr<QXTextMarker>(marker);
        marker->setRange(run);
        break;
    default: {
        qv::Range longest;
        m_sourceString->attribute(QXTextMarkerAttributeName, location, &longest, qv::Range(location, m_sourceString->length() - location));
        marker->setRange(longest);
        m_currentMarker = qv::RefPtr<QXTextMarker>(marker);
        if (type == QXTextMarker::Bookmark)
            emitBookmarkStart(*marker);
        else
            emitCommentStart(*marker);
        break;
    }
    }
}

void QVOpenDocExporter2::closeCurrentMarker()
{
    qv::Ref<QXTextMarker> marker = m_currentMarker.releaseNonNull();
    m_currentMarker = nullptr;
    const bool after = marker->textMarkerLocation() == QXTextMarker::IconAfter;
    if (marker->textMarkerType() == QXTextMarker::Bookmark) {
        if (after)
            emitBookmarkStart(marker);
        emitBookmarkEnd(marker);
    } else if (after) {
        emitComment(marker);
    } else {
        emitCommentEnd(marker);
    }
}

void QVOpenDocExporter2::emitBookmarkStart(QXTextMarker& marker)
{
    m_sink->startElement(ODTextPrefix, marker.range().isEmpty() ? QStringLiteral("bookmark") : QStringLiteral("bookmark-start"));
    m_sink->attribute(ODTextPrefix, QStringLiteral("name"), markerIdentifier(marker));
    m_sink->endElement();
}

void QVOpenDocExporter2::emitBookmarkEnd(QXTextMarker& marker)
{
    m_sink->startElement(ODTextPrefix, QStringLiteral("bookmark-end"));
    m_sink->attribute(ODTextPrefix, QStringLiteral("name"), markerIdentifier(marker));
    m_sink->endElement();
}

void QVOpenDocExporter2::emitCommentStart(QXTextMarker& marker)
{
    m_sink->startElement(ODTextPrefix, QStringLiteral("reference-mark-start"));
    m_sink->attribute(ODTextPrefix, QStringLiteral("name"), markerIdentifier(marker));
    m_sink->endElement();
}

void QVOpenDocExporter2::emitComment(QXTextMarker& marker)
{
    m_sink->startElement(ODOfficePrefix, QStringLiteral("annotation"));
    m_sink->attribute(QVQuorvelPrefix, QStringLiteral("id"), markerIdentifier(marker));
    emitAnnotationContents(marker);
    m_sink->endElement();
}

void QVOpenDocExporter2::emitCommentEnd(QXTextMarker& marker)
{
    m_sink->startElement(ODTextPrefix, QStringLiteral("reference-mark-end"));
    m_sink->attribute(ODTextPrefix, QStringLiteral("name"), markerIdentifier(marker));
    m_sink->endElement();
    m_sink->startElement(ODOfficePrefix, QStringLiteral("annotation"));
    m_sink->attribute(QVQuorvelPrefix, QStringLiteral("annotation-reference"), markerIdentifier(marker));
    emitAnnotationContents(marker);
    m_sink->endElement();
}

void QVOpenDocExporter2::emitAnnotationContents(QXTextMarker& marker)
{
    if (marker.date().isValid()) {
        // The stored form every machine reads back: fixed locale, Gregorian calendar, numeric offset.
        static const QString pattern = QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZ");
        if (qv::Result<qv::DateFormatter> formatter = qv::DateFormatter::create(pattern)) {
            m_sink->startElement(DCPrefix, QStringLiteral("date"));
            m_sink->text(formatter->stringFromDate(marker.date()));
            m_sink->endElement();
        }
    }
    const qv::Value represented = marker.representedObject();
    QString text = represented.toString();
    if (auto* attributed = represented.object<qv::AttributedString>())
        text = attributed->string();
    const qv::Ref<qv::AttributedString> comment = qv::AttributedString::create(text,
        { { qv::FontAttributeName, qv::Font::userFontOfSize(12) }, { qv::ParagraphStyleAttributeName, qv::ParagraphStyle::defaultParagraphStyle() } });
    pushSourceString(comment);
    encodeBlocksInRange(qv::Range(0, comment->length()));
    popSourceString();
}

// MARK: Runs

qint64 QVOpenDocExporter2::encodeAttachmentsInRange(qv::Range range, const qv::ValueDictionary& attributes, const RunValues& values)
{
    if (range.isEmpty())
        return qv::NotFound;
    const qint64 location = range.location;
    auto* attachment = values[RunValues::Attachment].object<qv::TextAttachment>();
    if (!attachment)
        return qv::NotFound;
    // The icon of a comment or bookmark is not part of the text: its marker is written alone. A picture
    // that carries a marker is the writer's and is written with it.
    if (QXMarkerIcon::isMarkerIcon(*attachment))
        return location + 1;
    // A placeholder the writer left keeps its text.
    if (const std::optional<QString> token = QXPlaceholderCell::textOfToken(*attachment)) {
        if (!token->isEmpty())
            emitStyledCharacters(textStyleWithAttributes(attributes, values), *token, 0, token->size());
        return location + 1;
    }

    qv::RefPtr<qv::TextAttachmentCell> cell = attachment->attachmentCell();
    QString reference;
    if (auto* imageCell = dynamic_cast<QXResizableTextAttachmentCell*>(cell.get()); imageCell && !imageCell->resourceIdentifier().isEmpty())
        reference = relativeReference(QUrl(imageCell->resourceIdentifier()));
    else if (attachment->fileWrapper())
        reference = attachment->fileWrapper()->preferredFilename();
    if (reference.isEmpty())
        return location + 1;

    const QVGraphicStyle& graphicStyle = graphicStyleForAttachment(*attachment);
    const QSizeF size = cell && !cell->image().isNull() ? cell->image().deviceIndependentSize() : QSizeF(0, 0);
    m_sink->startElement(ODDrawPrefix, QStringLiteral("frame"));
    m_sink->attribute(ODDrawPrefix, QStringLiteral("style-name"), graphicStyle.styleName());
    m_sink->attribute(ODDrawPrefix, QStringLiteral("name"), graphicStyle.displayName());
    m_sink->attribute(ODTextPrefix, QStringLiteral("anchor-type"), QStringLiteral("as-char"));
    m_sink->attribute(ODSVGPrefix, QStringLiteral("width"), ODFValues::pixels(size.width()));
    m_sink->attribute(ODSVGPrefix, QStringLiteral("height"), ODFValues::pixels(size.height()));
    m_sink->attribute(ODDrawPrefix, QStringLiteral("z-index"), QStringLiteral("0"));
    m_sink->emptyElement(ODDrawPrefix, QStringLiteral("image"),
        { { QStringLiteral("xlink:href"), reference }, { QStringLiteral("xlink:type"), QStringLiteral("simple") },
            { QStringLiteral("xlink:show"), QStringLiteral("embed") }, { QStringLiteral("xlink:actuate"), QStringLiteral("onLoad") } });
    m_sink->endElement();
    return location + 1;
}

qint64 QVOpenDocExporter2::encodeLinkInRange(qv::Range range)
{
    qv::Range run;
    const qv::Value link = m_sourceString->attribute(qv::LinkAttributeName, range.location, &run, range);
    if (link.isNull())
        return qv::NotFound;
    QUrl url = link.toUrl();
    if (link.kind() == qv::Value::Kind::String)
        url = QUrl(link.toString(), QUrl::StrictMode);
    const bool writable = url.isValid() && !url.isEmpty();
    if (!writable)
        qWarning().noquote() << QStringLiteral("WARNING: The link %1 is not a URL; its text is written without it").arg(link.debugString());
    else {
        m_sink->startElement(ODTextPrefix, QStringLiteral("a"));
        m_sink->attribute(ODXLinkPrefix, QStringLiteral("type"), QStringLiteral("simple"));
        m_sink->attribute(ODXLinkPrefix, QStringLiteral("href"), relativeReference(url));
    }
    for (qint64 location = run.location; location < run.end();)
        location = std::max(encodeSpanInRange(qv::Range(location, run.end() - location)), location + 1);
    if (writable)
        m_sink->endElement();
    return run.end();
}

qint64 QVOpenDocExporter2::encodeFieldsInRange(qv::Range range)
{
    qv::Range run;
    auto* field = m_sourceString->attribute(QVTextSpanAttributeName, range.location, &run, range).object<QVPageNumberField>();
    if (!field)
        return qv::NotFound;
    m_sink->startElement(ODTextPrefix, QStringLiteral("page-number"));
    if (field->pageAdjust() != 0)
        m_sink->attribute(ODTextPrefix, QStringLiteral("page-adjust"), QString::number(field->pageAdjust()));
    if (!field->numFormat().isEmpty())
        m_sink->attribute(ODStylePrefix, QStringLiteral("num-format"), field->numFormat());
    m_sink->endElement();
    return run.end();
}

qint64 QVOpenDocExporter2::encodeSpanInRange(qv::Range range)
{
    qv::Range run;
    const qv::ValueDictionary attributes = attributesAt(range.location, &run);
    return encodeSpanWithAttributes(range, attributes, RunValues(attributes), run);
}

qint64 QVOpenDocExporter2::encodeSpanWithAttributes(qv::Range range, const qv::ValueDictionary& attributes, const RunValues& values, qv::Range run)
{
    const qint64 end = std::min(run.end(), range.end());
    emitStyledCharacters(textStyleWithAttributes(attributes, values), m_sourceString->string(), range.location, end);
    return end;
}

void QVOpenDocExporter2::emitStyledCharacters(QVStyle* style, const QString& string, qint64 start, qint64 end)
{
    if (style) {
        m_sink->startElement(ODTextPrefix, QStringLiteral("span"));
        m_sink->attribute(ODTextPrefix, QStringLiteral("style-name"), style->styleName());
        emitCharacters(string, start, end);
        m_sink->endElement();
    } else if (holdsNonWhiteSpace(QStringView(string).mid(start, end - start))) {
        emitCharacters(string, start, end);
    } else {
        // White space alone goes in a span, so bare white space between elements stays indentation.
        m_sink->startElement(ODTextPrefix, QStringLiteral("span"));
        emitCharacters(string, start, end);
        m_sink->endElement();
    }
}

// Readers of the format fold white space: a tab or line break in the text is read as a space, and a
// row of spaces (or a space at the start of a line or after white space) as one space or none. What
// would be folded is written in element form: a tab as text:tab, a line separator as text:line-break,
// the spaces of a row after the first (all of them where even the first would fold) as text:s. Text
// of spaces alone right before such an element goes in the element too: standing between two elements,
// readers take it for layout and drop it.
void QVOpenDocExporter2::emitCharacters(const QString& string, qint64 start, qint64 end)
{
    static const QString Tab = QStringLiteral("tab");
    static const QString LineBreak = QStringLiteral("line-break");
    static const QString Spaces = QStringLiteral("s");
    static const QString Count = QStringLiteral("c");
    const QChar* units = string.constData();
    qint64 written = start; // characters before this one are out
    auto writeUpTo = [&](qint64 position) {
        if (position > written)
            m_sink->text(QStringView(units + written, position - written));
        written = position;
    };
    auto writeSpaces = [&](qint64 count) {
        m_sink->startCharacterElement(ODTextPrefix, Spaces);
        if (count > 1)
            m_sink->attribute(ODTextPrefix, Count, QString::number(count));
        m_sink->endElement();
    };
    // Whether the characters not yet written are spaces alone (then written as an element).
    auto pendingIsSpaces = [&](qint64 position) {
        return position > written && std::all_of(units + written, units + position, [](QChar c) { return c == u' '; });
    };
    for (qint64 i = start; i < end;) {
        i = skipPlainCharacters(units, i, end);
        if (i == end)
            break;
        const char16_t c = units[i].unicode();
        if (c == u'\t' || c == 0x2028) {
            if (pendingIsSpaces(i)) {
                writeSpaces(i - written);
                written = i;
            }
            writeUpTo(i);
            m_sink->startCharacterElement(ODTextPrefix, c == u'\t' ? Tab : LineBreak);
            m_sink->endElement();
            written = ++i;
            continue;
        }
        if (c != u' ') {
            ++i;
            continue;
        }
        qint64 rowEnd = i + 1;
        while (rowEnd < end && units[rowEnd] == u' ')
            ++rowEnd;
        qint64 bare = i > 0 && !spaceAfterIsFolded(units[i - 1]) ? 1 : 0;
        if (bare && rowEnd - i > 1 && written == i)
            bare = 0; // the bare space would stand alone before the element
        const qint64 folded = rowEnd - i - bare;
        if (folded > 0) {
            writeUpTo(i + bare);
            writeSpaces(folded);
            written = rowEnd;
        }
        i = rowEnd;
    }
    writeUpTo(end);
}

QString QVOpenDocExporter2::relativeReference(const QUrl& url) const
{
    if (m_baseURL.isEmpty())
        return url.toString(QUrl::FullyEncoded);
    const QString relative = QVXMLExtensions::stringRelativeToURL(url, m_baseURL);
    return relative.isNull() ? url.toString(QUrl::FullyEncoded) : relative;
}

// MARK: Automatic styles

bool QVOpenDocExporter2::ParagraphStyleKey::operator==(const ParagraphStyleKey& other) const
{
    return named == other.named && qv::objectsEqual(record.get(), other.record.get());
}

size_t qHash(const QVOpenDocExporter2::ParagraphStyleKey& key, size_t seed)
{
    return qHashMulti(seed, key.named.get(), key.record ? key.record->hash() : 0);
}

bool QVOpenDocExporter2::TextStyleKey::operator==(const TextStyleKey& other) const
{
    return named == other.named && font == other.font && family == other.family && size == other.size && bold == other.bold
        && italic == other.italic && qv::objectsEqual(foreground.get(), other.foreground.get()) && underline == other.underline
        && qv::objectsEqual(underlineColor.get(), other.underlineColor.get());
}

size_t qHash(const QVOpenDocExporter2::TextStyleKey& key, size_t seed)
{
    return qHashMulti(seed, key.named.get(), key.font, key.family, key.size, key.bold, key.italic, key.foreground ? key.foreground->hash() : 0,
        key.underline, key.underlineColor ? key.underlineColor->hash() : 0);
}

QVStyle* QVOpenDocExporter2::textStyleOfDifferences(const qv::Ref<QVStyle>& differences)
{
    if (differences->isEmpty())
        return nullptr;
    if (QVStyle* automatic = m_automatic.textStyleWithDefinitionsOf(differences))
        return automatic;
    m_automatic.addStyle(differences);
    return differences.ptr();
}

QVStyle& QVOpenDocExporter2::namedParagraphStyle(const qv::ValueDictionary& attributes)
{
    return namedParagraphStyle(attributes.value(QVParagraphStyleAttributeName));
}

QVStyle& QVOpenDocExporter2::namedParagraphStyle(const qv::Value& namedValue)
{
    auto* named = namedValue.object<QVStyle>();
    // The sheet's default is looked for once a write (the sheet gains one when it has none).
    if (!m_sheetDefaultParagraphStyle)
        m_sheetDefaultParagraphStyle = m_stylesheet->defaultParagraphStyle();
    QVStyle& sheetDefault = *m_sheetDefaultParagraphStyle;
    // A default style of another sheet stands for this sheet's own.
    if (!named || (named->isDefaultStyle() && named != &sheetDefault))
        return sheetDefault;
    return *named;
}

QVStyle& QVOpenDocExporter2::paragraphStyleAtIndex(qint64 location)
{
    if (location >= m_sourceString->length())
        location = m_sourceString->length() - 1;
    return paragraphStyleWithAttributes(location >= 0 ? attributesAt(location) : qv::ValueDictionary());
}

QVStyle& QVOpenDocExporter2::paragraphStyleWithAttributes(const qv::ValueDictionary& attributes)
{
    // Paragraphs of a text mostly share their attributes: the style found for the last ones serves.
    if (m_lastParagraph.style && attributes.isSharedWith(m_lastParagraph.attributes))
        return *m_lastParagraph.style;
    QVStyle& style = paragraphStyleFor(attributes);
    m_lastParagraph = { attributes, &style };
    return style;
}

QVStyle& QVOpenDocExporter2::paragraphStyleFor(const qv::ValueDictionary& attributes)
{
    QVStyle& named = namedParagraphStyle(attributes);
    // What follows reads the named style and the paragraph record alone: an equal record met before with
    // the same named style gets the style found then.
    ParagraphStyleKey key { qv::RefPtr<QVStyle>(&named), qv::RefPtr<qv::Object>(attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()) };
    if (const auto found = m_paragraphStyles.constFind(key); found != m_paragraphStyles.constEnd())
        return **found;
    QVStyle& style = paragraphStyleForNamedStyle(named, attributes);
    m_paragraphStyles.insert(std::move(key), &style);
    return style;
}

QVStyle& QVOpenDocExporter2::paragraphStyleForNamedStyle(QVStyle& named, const qv::ValueDictionary& attributes)
{
    if (!named.isDefaultStyle() && named.matchesParagraphStyle(attributes))
        return named;
    if (QVStyle* automatic = m_automatic.paragraphStyleMatching(named, attributes))
        return *automatic;
    qv::Ref<QVStyle> derived = named.derivedParagraphOnlyStyleWithAttributes(attributes);
    if (derived->isEmpty() && !named.isDefaultStyle())
        return named;
    m_automatic.addStyle(derived);
    return derived;
}

QVStyle* QVOpenDocExporter2::textStyleWithAttributes(const qv::ValueDictionary& attributes, const RunValues& values)
{
    // Runs in the same attributes share their dictionary: the style found for a recent one serves.
    for (const FoundRunStyle& recent : m_lastRuns) {
        if (recent.found && attributes.isSharedWith(recent.attributes))
            return recent.style;
    }
    QVStyle* style = textStyleFor(attributes, values);
    m_lastRuns[m_nextRunSlot] = { attributes, style, true };
    m_nextRunSlot = (m_nextRunSlot + 1) % m_lastRuns.size();
    return style;
}

QVStyle* QVOpenDocExporter2::textStyleFor(const qv::ValueDictionary& attributes, const RunValues& values)
{
    auto* characterStyle = values[RunValues::TextStyle].object<QVStyle>();
    if (!characterStyle) {
        // The differences read the named style, the font's family, size and traits, the colours and the
        // underline alone: the same values met before get the style found then.
        QVStyle& named = namedParagraphStyle(values[RunValues::NamedStyle]);
        const qv::Font* font = values[RunValues::Font].object<qv::Font>();
        auto* foreground = values[RunValues::Foreground].object<qv::Color>();
        auto* underlineColor = values[RunValues::UnderlineColor].object<qv::Color>();
        const qint64 underline = values[RunValues::Underline].toInteger();
        // The very objects met before are found without comparing them (they are held meanwhile).
        const TextObjectsKey objects { &named, font, foreground, underline, underlineColor };
        if (const auto found = m_textStylesByObjects.constFind(objects); found != m_textStylesByObjects.constEnd())
            return found->style;
        const quint64 traits = font ? qv::FontManager::sharedFontManager().traitsOfFont(*font) : 0;
        TextStyleKey key { qv::RefPtr<QVStyle>(&named), !font ? 0 : font == named.font().get() ? 1
                                                                                               : 2,
            font ? font->familyName() : QString(),
            font ? font->pointSize() : 0.0, (traits & qv::FontTrait::Bold) != 0, (traits & qv::FontTrait::Italic) != 0,
            qv::RefPtr<qv::Object>(foreground), underline, qv::RefPtr<qv::Object>(underlineColor) };
        const auto found = m_textStyles.constFind(key);
        QVStyle* style = found != m_textStyles.constEnd() ? *found : textStyleOfDifferences(named.diffWithTextAttributes(attributes));
        if (found == m_textStyles.constEnd())
            m_textStyles.insert(std::move(key), style);
        // Texts whose runs each hold objects of their own would only fill the table: it stays small.
        if (m_textStylesByObjects.size() < 256)
            m_textStylesByObjects.insert(objects,
                { { qv::RefPtr<qv::Object>(&named), qv::RefPtr<qv::Object>(const_cast<qv::Font*>(font)), qv::RefPtr<qv::Object>(foreground), qv::RefPtr<qv::Object>(underlineColor) }, style });
        return style;
    }
    if (characterStyle->matchesTextAttributes(attributes))
        return characterStyle;
    if (QVStyle* automatic = m_automatic.styleMatchingTextAttributes(attributes))
        return automatic;
    qv::Ref<QVStyle> derived = characterStyle->derivedTextStyleWithAttributes(attributes);
    m_automatic.addStyle(derived);
    return derived.ptr();
}

qv::TextListList QVOpenDocExporter2::nestedListsForTextList(const qv::TextList& list, qint64 location) const
{
    qv::TextListList longest;
    const qv::Range listRange = m_sourceString->rangeOfTextList(list, location);
    if (listRange.location == qv::NotFound)
        return textListsAt(*m_sourceString, location);
    m_sourceString->enumerateAttribute(qv::ParagraphStyleAttributeName, listRange, 0, [&](const qv::Value& value, qv::Range, bool&) {
        if (auto* record = value.object<qv::ParagraphStyle>(); record && record->textLists().size() > longest.size())
            longest = record->textLists();
    });
    return longest;
}

QVListStyle& QVOpenDocExporter2::listStyleForList(const qv::TextList& list, qint64 location)
{
    const qv::TextListList nest = nestedListsForTextList(list, location);
    if (auto* named = m_sourceString->attribute(QVListStyleAttributeName, location).object<QVListStyle>(); named && named->matchesTextLists(nest))
        return *named;
    for (const qv::Ref<QVListStyle>& automatic : m_automatic.listStyles()) {
        if (automatic->matchesTextLists(nest))
            return automatic;
    }
    qv::Ref<QVListStyle> style = QVListStyle::defaultListStyle();
    if (!style->matchesTextLists(nest))
        style = style->derivedLevelStyleWithTextLists(nest);
    m_automatic.addListStyle(style);
    return style;
}

QVGraphicStyle& QVOpenDocExporter2::graphicStyleForAttachment(const qv::TextAttachment&)
{
    // Every graphic style matches every image: the first one serves them all.
    if (!m_automatic.graphicStyles().isEmpty())
        return m_automatic.graphicStyles().first();
    qv::Ref<QVGraphicStyle> style = m_stylesheet->defaultGraphicStyle();
    m_automatic.addGraphicStyle(style);
    return style;
}
