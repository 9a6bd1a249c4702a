/*
 * Walks a stretch of styled text and calls the encode hooks for blocks, inlines and markers.
 * dataFromRange stores the document attributes, references and base URL first, so hooks can read
 * them during the walk. Each hook's answer becomes the next start position. Two pieces of state
 * span the calls: the stack of pushed strings, which silences marker handling while it holds
 * anything, and the one open marker, carried across runs and paragraphs until its range ends.
 */
#include "QVWP/converters/writer/QXAttributedStringWriter.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextList.h"

QXAttributedStringWriter::QXAttributedStringWriter(qv::Ref<qv::AttributedString> attributedString)
    : m_attributedString(std::move(attributedString))
{
}

QXAttributedStringWriter::~QXAttributedStringWriter() = default;

qv::RefPtr<QVStylesheet> QXAttributedStringWriter::stylesheet()
{
    return qv::RefPtr<QVStylesheet>(m_documentAttributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>());
}

qv::RefPtr<QVMasterPage> QXAttributedStringWriter::masterPage() const
{
    const qv::Value pages = m_documentAttributes.value(QVMasterPagesKey);
    if (pages.kind() != qv::Value::Kind::Dictionary)
        return nullptr;
    return qv::RefPtr<QVMasterPage>(pages.toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>());
}

std::optional<QByteArray> QXAttributedStringWriter::data()
{
    return std::nullopt;
}

// Positions of the outer string do not apply to the nested one, so each push needs its
// popAttributedString before the outer walk goes on.
void QXAttributedStringWriter::pushAttributedString(const qv::Ref<qv::AttributedString>& string)
{
    m_attributedStringStack.append(m_attributedString);
    m_attributedString = string;
}

qv::Ref<qv::AttributedString> QXAttributedStringWriter::popAttributedString()
{
    QV_ASSERT_PARAMETER(!m_attributedStringStack.isEmpty());
    qv::Ref<qv::AttributedString> current = m_attributedString;
    m_attributedString = m_attributedStringStack.takeLast();
    return current;
}

const qv::ParagraphStyle* QXAttributedStringWriter::paragraphStyleAt(qint64 index) const
{
    return currentString().attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>();
}

QXAttributedStringWriter::ParagraphBounds QXAttributedStringWriter::paragraphAt(qint64 location) const
{
    ParagraphBounds bounds;
    currentString().getParagraphStart(&bounds.start, &bounds.end, &bounds.contentsEnd, qv::Range { location, 0 });
    return bounds;
}

qint64 QXAttributedStringWriter::encodeLinkInRange(qv::Range)
{
    return qv::NotFound;
}

qint64 QXAttributedStringWriter::encodeFieldsInRange(qv::Range)
{
    return qv::NotFound;
}

qint64 QXAttributedStringWriter::encodeAttachmentsInRange(qv::Range range)
{
    if (currentString().attribute(qv::AttachmentAttributeName, range.location).isNull())
        return qv::NotFound;
    return range.location + 1;
}

// Stops at the nearer of the two ends: for a range from 4 to 14, an attribute run ending at 8
// answers 8 and one ending at 20 answers 14.
qint64 QXAttributedStringWriter::encodeSpanInRange(qv::Range range)
{
    qv::Range effective;
    currentString().attributesAtIndex(range.location, &effective);
    return std::min(effective.end(), range.end());
}

void QXAttributedStringWriter::closeCurrentMarker()
{
    // The local reference keeps the marker alive once the member is cleared. Clearing comes before
    // the hooks, so a hook that walks text again does not find this marker still open.
    qv::Ref<QXTextMarker> marker = *m_currentMarker;
    m_currentMarker = nullptr;
    if (marker->textMarkerType() == QXTextMarker::Bookmark)
        encodeBookmarkEnd(*marker);
    else if (marker->textMarkerType() == QXTextMarker::Comment) {
        // A comment placed after its text was not announced on opening, so it is written whole
        // here; otherwise encodeCommentStart has run and needs its end.
        if (marker->textMarkerLocation() == QXTextMarker::IconAfter)
            encodeComment(*marker);
        else
            encodeCommentEnd(*marker);
    }
}

qint64 QXAttributedStringWriter::encodeTextMarkersAtLocation(qint64 location)
{
    if (!m_attributedStringStack.isEmpty())
        return qv::NotFound;
    // Closing comes before the look-up, so of two markers meeting at 7 the first ends before the
    // second starts.
    if (m_currentMarker && m_currentMarker->range().end() <= location)
        closeCurrentMarker();
    const qv::AttributedString& text = currentString();
    // The end of the text is a valid place to close a marker but has no character whose attributes
    // could be read.
    if (location >= text.length())
        return location;

    qv::Range effective;
    const qv::Value value = text.attribute(QXTextMarkerAttributeName, location, &effective);
    auto* found = value.object<QXTextMarker>();
    // Later runs inside an open marker meet the same object again; comparing by identity keeps it
    // from being opened twice.
    if (!found || found == m_currentMarker.get())
        return location;
    qv::Ref<QXTextMarker> marker(*found);

    switch (marker->textMarkerLocation()) {
    case QXTextMarker::IconBefore:
        if (marker->textMarkerType() == QXTextMarker::Bookmark) {
            encodeBookmarkStart(*marker);
            encodeBookmarkEnd(*marker);
        } else if (marker->textMarkerType() == QXTextMarker::Comment) {
            encodeComment(*marker);
        }
        break;
    case QXTextMarker::IconAfter:
        marker->setRange(effective);
        m_currentMarker = marker;
        break;
    default: {
        qv::Range longest;
        // Searching from this location makes the stored range begin where the start hook is
        // called. The marker becomes current before that hook, which may read currentMarker().
        text.attribute(QXTextMarkerAttributeName, location, &longest, qv::Range { location, text.length() - location });
        marker->setRange(longest);
        m_currentMarker = marker;
        if (marker->textMarkerType() == QXTextMarker::Bookmark)
            encodeBookmarkStart(*marker);
        else if (marker->textMarkerType() == QXTextMarker::Comment)
            encodeCommentStart(*marker);
        break;
    }
    }
    return location;
}

qint64 QXAttributedStringWriter::encodeInlinesInRange(qv::Range range)
{
    qint64 location = range.location;
    const qint64 end = range.end();
    while (location < end) {
        encodeTextMarkersAtLocation(location);
        const qv::Range rest { location, end - location };
        qint64 next = encodeAttachmentsInRange(rest);
        if (next == qv::NotFound)
            next = encodeLinkInRange(rest);
        if (next == qv::NotFound)
            next = encodeFieldsInRange(rest);
        if (next == qv::NotFound)
            next = encodeSpanInRange(rest);
        // A hook must move on; a subclass that does not would loop forever on the same position.
        location = next > location ? next : location + 1;
    }
    return location;
}

qint64 QXAttributedStringWriter::encodeParagraphInRange(qv::Range range)
{
    const ParagraphBounds paragraph = paragraphAt(range.location);
    encodeInlinesInRange(qv::Range { range.location, paragraph.contentsEnd - range.location });
    // The inline loop stops before the terminator, so this step closes a marker ending with the
    // paragraph's contents. For "abc\n" at 10 the loop covers 10 to 13, this step is at 13 and the
    // answer is 14.
    encodeTextMarkersAtLocation(paragraph.contentsEnd);
    return paragraph.end;
}

qint64 QXAttributedStringWriter::encodeListInRange(qv::Range)
{
    return qv::NotFound;
}

qint64 QXAttributedStringWriter::encodeBlocksInRange(qv::Range range)
{
    qint64 location = range.location;
    const qint64 end = range.end();
    while (location < end) {
        const qv::Range rest { location, end - location };
        // A list item is a paragraph too, so the list hook must be asked first or
        // encodeParagraphInRange would take it.
        qint64 next = encodeListInRange(rest);
        if (next == qv::NotFound)
            next = encodeParagraphInRange(rest);
        location = next > location ? next : location + 1;
    }
    return location;
}

void QXAttributedStringWriter::encodeBodyInRange(qv::Range range)
{
    encodeBlocksInRange(range);
    // A marker that covers the last terminator, such as 0 to 4 in "abc\n", is still open after the
    // marker step at 3, and no later position comes to close it.
    if (m_currentMarker)
        closeCurrentMarker();
}

std::optional<QByteArray> QXAttributedStringWriter::dataFromRange(qv::Range range, const qv::ValueDictionary* options, const qv::ValueDictionary& documentAttributes, qv::Error*)
{
    m_documentAttributes = documentAttributes;
    m_references = documentAttributes.value(QVReferencesDocumentAttribute);
    // Options, once given, decide alone: the document attributes are not asked even if the options
    // hold no base URL. With neither source, a URL set earlier by setBaseURL stays.
    if (options)
        m_baseURL = options->value(QXBaseURLDocumentOption).toUrl();
    else if (documentAttributes.contains(QXBaseURLDocumentOption))
        m_baseURL = documentAttributes.value(QXBaseURLDocumentOption).toUrl();
    startEncoding();
    encodeBodyInRange(range.clippedToLength(currentString().length()));
    endEncoding();
    return data();
}

std::optional<QXAttributedStringWriter::ListAt> QXAttributedStringWriter::listAtLevel(qv::Range range, qint64 level) const
{
    const qv::ParagraphStyle* style = paragraphStyleAt(range.location);
    if (!style || style->textLists().size() <= level)
        return std::nullopt;
    const ParagraphBounds first = paragraphAt(range.location);
    // A marker prefix is a tab, a marker and a tab, so it takes at least three characters; the
    // terminator counts towards the length tested here.
    if (first.end - first.start < 3)
        return std::nullopt;
    const qv::Ref<qv::TextList> list = style->textLists()[level];
    const qv::Range listRange = currentString().rangeOfTextList(*list, range.location);
    return ListAt { list, std::min(listRange.end(), range.end()) };
}

qv::Range QXAttributedStringWriter::rangeOfItemTextInTextList(const qv::TextList& list, qint64 index, qint64* contentEnd) const
{
    const ParagraphBounds paragraph = paragraphAt(index);
    if (contentEnd)
        *contentEnd = paragraph.contentsEnd;
    // The prefix is rebuilt from the item's number and must match the text exactly, or the whole
    // paragraph is answered. For "\t1.\tMilk\n" at 20 with marker "1." it is 4 long: the answer
    // starts at 24 with length 5, terminator included, and contentEnd is 28.
    const QString prefix = QStringLiteral("\t%1\t").arg(list.markerForItemNumber(currentString().itemNumberInTextList(list, index)));
    const QString text = currentString().string();
    if (QStringView(text).mid(paragraph.start, paragraph.end - paragraph.start).startsWith(prefix))
        return qv::Range { paragraph.start + prefix.size(), paragraph.end - paragraph.start - prefix.size() };
    return qv::Range { paragraph.start, paragraph.end - paragraph.start };
}
