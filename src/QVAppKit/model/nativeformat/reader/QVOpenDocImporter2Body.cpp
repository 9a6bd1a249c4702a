// The reader's handlers for office:text: paragraphs and headings, lists and their markers, links,
// fields, outline entries, bookmarks, reference marks, comments and images.

#include "QVAppKit/model/nativeformat/reader/QVOpenDocImporter2.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/model/nativeformat/ODFNamespaces.h"
#include "QVAppKit/model/nativeformat/reader/ODFImageReference.h"
#include "QVAppKit/model/nativeformat/reader/ODFReaderValues.h"
#include "QVWP/stylesheets/QVListLevelStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QVTextSpan.h"
#include "QVWP/util/QVWPStringAdditions.h"

#include "platform/foundation/CaseMapping.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/Paragraphs.h"
#include "platform/text/TextAttachment.h"

#include <QFileInfo>

#include <cmath>

namespace {

// Turns the elements inside office:text into styled characters, outline entries and markers while
// the parser walks them. Handlers work on the state at the top of the element stack: they change
// its attributes or storage first, and text appended afterwards takes what they set. Body
// characters are gathered in a batch, so positions come from storedLength, which counts that
// batch, and code that writes to a storage directly commits the batch first. startText must run
// before the others can place anything in the body, and endText closes the last outline entry
// while the body still counts as open. Comments get a storage of their own, and inBody() keeps
// them out of the outline and the marker positions.
const QString StoryOutlineIndex = QStringLiteral("story-outline");

QString transformed(const QString& title, qint64 transform)
{
    // Upper case is the one transform applied to titles; with another value the title stays as
    // read.
    return transform == QVStyle::TransformUpperCase ? qv::CaseMapping::uppercase(title) : title;
}

// An empty identifier names nothing.
QString identifierOrNull(const QString& identifier)
{
    // Qt keeps "" apart from a null string, and the callers test with isNull(), so an empty id
    // must become null to count as absent.
    return identifier.isEmpty() ? QString() : identifier;
}

} // namespace

void QVOpenDocImporter2::registerBodyHandlers()
{
    registerHandler("startText", [this] { startText(); });
    registerHandler("endText", [this] { endText(); });
    registerHandler("startParagraph", [this] { startParagraph(); });
    registerHandler("endParagraph", [this] { endParagraph(); });
    registerHandler("startHeading", [this] { startHeading(); });
    // A heading ends as a paragraph does, so it gets the same line end and can also be the place
    // where a shortened read stops.
    registerHandler("endHeading", [this] { endParagraph(); });
    registerHandler("startList", [this] { startList(); });
    registerHandler("endList", [this] { endList(); });
    registerHandler("startListItem", [this] { startListItem(); });
    registerHandler("startLink", [this] { startLink(); });
    registerHandler("startField", [this] { startField(); });
    registerHandler("startUserIndexMark", [this] { startUserIndexMark(); });
    registerHandler("startUserIndexMarkStart", [this] { startUserIndexMarkStart(); });
    registerHandler("startUserIndexMarkEnd", [this] { startUserIndexMarkEnd(); });
    registerHandler("startReferenceMarkStart", [this] { startMarkerStart(QXTextMarker::ReferenceMark); });
    registerHandler("startReferenceMarkEnd", [this] { startMarkerEnd(); });
    // A lone bookmark has no end element, so it is flagged as a point; the start and end pair
    // below leaves the flag off and gets its length from startMarkerEnd.
    registerHandler("startBookmark", [this] { startMarkerStart(QXTextMarker::Bookmark, true); });
    registerHandler("startBookmarkStart", [this] { startMarkerStart(QXTextMarker::Bookmark); });
    registerHandler("startBookmarkEnd", [this] { startMarkerEnd(); });
    registerHandler("startAnnotation", [this] { startAnnotation(); });
    registerHandler("endAnnotation", [this] { endAnnotation(); });
    registerHandler("startDate", [this] { startDate(); });
    registerHandler("startFrame", [this] { startFrame(); });
    registerHandler("startImage", [this] { startImage(); });
    registerHandler("startTab", [this] { appendText(QStringLiteral("\t")); });
    registerHandler("startSpaces", [this] { startSpaces(); });
    // U+2028 is Unicode's line separator: it starts a new line within the paragraph, where "\n"
    // would end the paragraph.
    registerHandler("startLineBreak", [this] { appendText(QString(QChar(0x2028))); });
}

void QVOpenDocImporter2::startSpaces()
{
    // Real texts hold rows of a few spaces. One element gives at most a thousand and a file at most
    // ten million in all (then one per element), so a small file cannot ask for gigabytes.
    constexpr qint64 MaximumPerElement = 1000;
    const QString count = attribute(QStringLiteral("c"), ODTextNamespace);
    // An absent count gives 1, and so do "0" and "-3" through the lower bound; "5000" gives 1000.
    qint64 spaces = std::clamp<qint64>(count.isNull() ? 1 : ODFReaderValues::leadingInt32(count), 1, MaximumPerElement);
    // With 400 spaces left, a request for 1000 gives one space and leaves 399. The words on both
    // sides stay apart even when the allowance is used up, after which it simply runs below zero.
    if (spaces > m_spacesLeft)
        spaces = 1;
    m_spacesLeft -= spaces;
    appendText(QString(spaces, u' '));
}

// MARK: Body and paragraphs

void QVOpenDocImporter2::startText()
{
    // The body's storage becomes the one of this state, so that the handlers of the elements
    // inside, which write to the top state's storage, reach it.
    qv::RefPtr<qv::TextStorage> storage = textStorage();
    topState().setTextStorage(storage);
    // The batch opened here stays open until endText. It is counted at once, before the check
    // below can raise, so the count is right if the read fails there.
    storage->beginEditing();
    ++m_openBatches;
    m_inTextElement = true;
    // Taken while office:text is on top of the stack. If it is 3, a paragraph directly in the body
    // sits at 4 and one inside a list item at 6, which is how endParagraph tells them apart.
    m_bodyDepth = stack().size();
    // Outline entries and markers take their positions from the storage's length, so text already
    // in it would shift them all. Raising ends the read with importData's error.
    if (storage->length() != 0)
        qv::raise(qv::ExceptionName::InternalInconsistency, QStringLiteral("Logic error"));
    // What was remembered before the body is dropped, so the body starts without lookups or style
    // results made earlier.
    forgetStyleNames();
    m_applications.clear();
    m_entryApplication = {};
    m_bodyFixing = {};
}

void QVOpenDocImporter2::endText()
{
    // The order matters: the gathered text goes in first, then the last entry is closed, which
    // endOutlineEntry does only while m_inTextElement is set, and the editing batch ends last so
    // that it covers all of this.
    commitBodyText();
    endOutlineEntry();
    m_inTextElement = false;
    --m_openBatches;
    textStorage()->endEditing();
}

void QVOpenDocImporter2::startParagraph()
{
    // The scene is opened before the list marker is added, so its range starts at the marker and
    // the marker's characters carry the outline entry too.
    if (inBody())
        beginOutlineEntryForLevel(0, QString());
    if (topState().listLevel() != 0 && m_inAnnotationElement < 1)
        insertListItemPreamble();
}

void QVOpenDocImporter2::endParagraph()
{
    // Added before the length is checked, so a read that stops here ends with a complete paragraph
    // and the line end counts towards the limit.
    appendText(QStringLiteral("\n"));
    // A paragraph in a comment, or deeper than one level below office:text, never stops the read,
    // so a list or table is not cut in the middle.
    if (m_stopAfterLength <= 0 || !inBody() || stack().size() != m_bodyDepth + 1)
        return;
    // What is stored and gathered, and the characters still pending for the body (gathered already, or
    // waiting apart when the body is not gathered).
    qint64 read = storedLength(textStorage().get());
    if (m_pendingStorage && m_pendingStorage == textStorage())
        read += gathersBodyText(*m_pendingStorage) ? m_pendingBodyLength : m_pendingText.size();
    if (read >= m_stopAfterLength)
        stopReading();
}

void QVOpenDocImporter2::startHeading()
{
    // A negative level is no heading.
    const qint32 level = std::max(0, ODFReaderValues::leadingInt32(attribute(QStringLiteral("outline-level"), ODTextNamespace)));
    QVXMLImporterState& state = topState();
    if (auto* record = state.attributes().value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>(); record && record->headerLevel() != level) {
        // The record may be shared with other states and with text already read, so the level is
        // set on a copy and the copy is put into this state alone.
        qv::Ref<qv::MutableParagraphStyle> copy = record->mutableCopy();
        copy->setHeaderLevel(level);
        state.setAttribute(qv::Value(copy), qv::ParagraphStyleAttributeName);
    }
    if (inBody())
        beginOutlineEntryForLevel(level, identifierOrNull(attribute(QStringLiteral("id"), ODTextNamespace)));
}

void QVOpenDocImporter2::insertListItemPreamble()
{
    // Applies the list level's formatting to the paragraph's state and then writes the marker.
    // Without a list style, or without a style for this level, the paragraph gets neither.
    QVXMLImporterState& state = topState();
    if (!state.listStyle())
        return;
    qv::RefPtr<QVListLevelStyle> levelStyle = state.listStyle()->listLevelStyleForLevel(state.listLevel());
    if (!levelStyle)
        return;
    qv::ValueDictionary attributes = state.attributes();
    levelStyle->applyToAttributes(attributes);
    // Stored in the state before the marker is made, so the marker and the paragraph's own text
    // both carry the level's attributes.
    state.setAttributes(attributes);
    // The marker goes where the item's text goes: a list in a header or footer stays there.
    commitBodyText();
    // This writes straight to the storage. Body text still gathered at this point would otherwise
    // end up behind the marker, hence the commit above.
    if (state.textStorage())
        state.textStorage()->appendAttributedString(levelStyle->preambleForItemNumber(state.listItemNumber(), state.attributes()));
}

QString QVOpenDocImporter2::paragraphTextFrom(qint64 location)
{
    // Characters still pending must be counted in before the text is measured, or the title would
    // lose its last piece.
    flushText();
    const qv::RefPtr<qv::TextStorage>& storage = topState().textStorage();
    // A paragraph that starts in the gathered body text is read there: committing the batch for every
    // heading's title would split the read into an edit per chapter.
    if (storage && storage.get() == textStorage().get() && location >= storage->length()) {
        // Positions count over the storage and the batch together: with 1000 characters stored,
        // location 1040 is index 40 of the gathered text.
        const qint64 from = location - storage->length();
        if (from >= m_bodyText.size())
            return {};
        qint64 start = 0, end = 0, contentsEnd = 0;
        qv::getParagraphStart(m_bodyText, &start, &end, &contentsEnd, qv::Range(from, 0));
        // contentsEnd lies before the paragraph's separator, so a title never ends in a line end.
        // In a paragraph still being read, the result ends at the last character read so far.
        return m_bodyText.mid(from, contentsEnd - from);
    }
    commitBodyText();
    if (!storage || location >= storage->length())
        return {};
    qint64 start = 0, end = 0, contentsEnd = 0;
    storage->getParagraphStart(&start, &end, &contentsEnd, qv::Range(location, 0));
    return storage->string().mid(location, contentsEnd - location);
}

// MARK: Lists

void QVOpenDocImporter2::startList()
{
    QVXMLImporterState& state = topState();
    // The level is raised before the style is looked up. A list without a style name, or with an
    // unknown one, keeps the list style already in its state, so a nested list can go on with the
    // outer list's style at the next level.
    state.incrementListLevel();
    const QString name = attribute(QStringLiteral("style-name"), ODTextNamespace);
    if (!name.isNull()) {
        // The style sheet is asked first, and the automatic styles only when it has no list style
        // of that name.
        qv::RefPtr<QVListStyle> style = stylesheet() ? stylesheet()->listStyleForName(name) : nullptr;
        if (!style && m_automaticStyles)
            style = m_automaticStyles->listStyleForName(name);
        if (style)
            state.setListStyle(style);
    }
    // Counting starts at zero because startListItem adds one before it uses the number: the first
    // item gets 1.
    state.setListItemNumber(0);
}

void QVOpenDocImporter2::endList()
{
    topState().decrementListLevel();
}

void QVOpenDocImporter2::startListItem()
{
    // The count is kept in the list's state, which outlives its items; the item's state gets a
    // copy for its marker. When the list stands at 2, the next item makes it 3 and is itself
    // numbered 3.
    QVXMLImporterState* list = enclosingState();
    if (!list)
        return;
    const quint64 number = list->listItemNumber() + 1;
    list->setListItemNumber(number);
    topState().setListItemNumber(number);
}

// MARK: Links and fields

QUrl QVOpenDocImporter2::resolvedReference(const QString& reference) const
{
    if (reference.isNull())
        return {};
    const QUrl url(reference);
    if (!url.isValid())
        return {};
    // With a base file in a folder Book, "images/a.png" becomes Book/images/a.png. An absolute
    // reference, or a relative one without a valid base, comes back unchanged.
    return url.isRelative() && m_baseURL.isValid() ? m_baseURL.resolved(url) : url;
}

void QVOpenDocImporter2::startLink()
{
    // Kept as data: links are opened only by the user, and only for the schemes the viewer allows.
    const QUrl url = resolvedReference(attribute(QStringLiteral("href"), ODXLinkNamespace));
    // An empty or invalid address sets no link, and the text inside the element is then read as
    // ordinary text.
    if (url.isValid() && !url.isEmpty())
        topState().setAttribute(url, qv::LinkAttributeName);
}

void QVOpenDocImporter2::startField()
{
    QVXMLImporterState& state = topState();
    if (currentReader().localName() != QLatin1String("page-number")) {
        const QString name = attribute(QStringLiteral("name"), ODTextNamespace);
        // A field counts only if the meta data has an entry of its name, so the meta data must be
        // read before the body. Its text then carries a span that cannot be edited; other fields
        // leave plain text.
        if (!name.isNull() && m_metaData && m_metaData->contains(name)) {
            auto span = qv::make<QVTextSpan>();
            span->setEditable(false);
            state.setAttribute(qv::Value(span), QVTextSpanAttributeName);
        }
        return;
    }
    auto field = qv::make<QVPageNumberField>();
    field->setPageAdjust(ODFReaderValues::leadingInt32(attribute(QStringLiteral("page-adjust"), ODTextNamespace)));
    if (const QString format = attribute(QStringLiteral("num-format"), ODStyleNamespace); !format.isNull())
        field->setNumFormat(format);
    // Set before the "#" is appended, because appended text takes the attributes the state has at
    // that moment. That one character carries the page number field.
    state.setAttribute(qv::Value(field), QVTextSpanAttributeName);
    appendText(QStringLiteral("#"));
}

// MARK: Outline entries

void QVOpenDocImporter2::beginOutlineEntryForLevel(qint32 level, const QString& identifier)
{
    if (!inBody())
        return;
    QVXMLImporterState& state = topState();
    // Taken before the open entry is closed, so the old entry ends exactly where the new one
    // starts.
    const qint64 location = storedLength(state.textStorage().get());
    auto startEntry = [&] {
        endOutlineEntry();
        auto* style = state.attributes().value(QVParagraphStyleAttributeName).object<QVStyle>();
        m_currentOutline = QVOutline::entryWithRange(qv::Range(location, 0), level);
        m_currentOutline->setTextTransform(style ? style->textTransform() : 0);
    };
    if (level != 0) {
        startEntry();
        m_currentOutline->setIdentifier(identifier);
    } else {
        // A heading's entry does not count as an open scene, so the first paragraph after a
        // heading starts a new one, and later paragraphs continue it.
        const bool sceneIsOpen = m_currentOutline && m_currentOutline->level() < 1;
        // A scene opened by its paragraph at 120 is kept when a mark with an id follows at 120,
        // and just takes the id. The same mark at 125, after some text, closes that scene and
        // starts another.
        if (!sceneIsOpen || (!identifier.isNull() && m_currentOutline->range().location != location))
            startEntry();
        if (!identifier.isNull())
            m_currentOutline->setIdentifier(identifier);
    }
    // The paragraphs of a scene in one style start from one dictionary and take one entry: they share
    // the result, which later comparisons of their runs find at once.
    if (!m_entryApplication.input.isSharedWith(state.attributes()) || m_entryApplication.entry != m_currentOutline) {
        // The dictionary from before the entry is kept as the key and compared by identity, so a
        // state that merely holds equal values gets a result of its own.
        m_entryApplication.input = state.attributes();
        m_entryApplication.entry = m_currentOutline;
        m_entryApplication.output = state.attributes();
        m_entryApplication.output.insert(QVOutlineElementAttributeName, qv::Value(m_currentOutline));
    }
    state.setAttributes(m_entryApplication.output);
}

void QVOpenDocImporter2::endOutlineEntry()
{
    // Inside a comment the entry stays open, since the length of the comment's text says nothing
    // about the body.
    if (!m_currentOutline || !inBody())
        return;
    const qint64 length = storedLength(topState().textStorage().get());
    QVOutline& entry = *m_currentOutline;
    const qint64 location = entry.range().location;
    // An entry from 120 closed at a length of 300 gets the range 120 with length 180. The lower
    // bound keeps the length from going negative.
    entry.setRange(qv::Range(location, std::max<qint64>(0, length - location)));
    if (entry.title().isEmpty()) {
        // A title already set by a mark is kept. Otherwise the first paragraph gives it, and an
        // entry without any text takes the localized "Untitled".
        entry.setTitle(location >= length ? qv::localizedString(QStringLiteral("Untitled"))
                                          : transformed(paragraphTextFrom(location), entry.textTransform()));
    }
    m_currentOutline = nullptr;
}

void QVOpenDocImporter2::startUserIndexMark()
{
    if (!inBody() || attribute(QStringLiteral("index-name"), ODTextNamespace) != StoryOutlineIndex)
        return;
    QString title = attribute(QStringLiteral("string-value"), ODTextNamespace);
    QString identifier = identifierOrNull(attribute(QStringLiteral("id"), QVQuorvelNamespace));
    // A mark with only a string value uses it as the identifier: "A1" without an id gives the
    // identifier "A1" and no title, so the title comes from the text later.
    if (!title.isNull() && identifier.isNull()) {
        identifier = identifierOrNull(title);
        title = QString();
    }
    beginOutlineEntryForLevel(0, identifier);
    if (!title.isNull())
        m_currentOutline->setTitle(transformed(title, m_currentOutline->textTransform()));
    // The mark's own state ends with the mark, so the entry must also go into the enclosing state
    // for the rest of the paragraph to carry it.
    if (QVXMLImporterState* paragraph = enclosingState())
        paragraph->setAttribute(qv::Value(m_currentOutline), QVOutlineElementAttributeName);
}

void QVOpenDocImporter2::startUserIndexMarkStart()
{
    if (!inBody() || attribute(QStringLiteral("index-name"), ODTextNamespace) != StoryOutlineIndex)
        return;
    beginOutlineEntryForLevel(0, identifierOrNull(attribute(QStringLiteral("id"), ODTextNamespace)));
    if (QVXMLImporterState* paragraph = enclosingState())
        paragraph->setAttribute(qv::Value(m_currentOutline), QVOutlineElementAttributeName);
}

void QVOpenDocImporter2::startUserIndexMarkEnd()
{
    if (!m_inTextElement || !m_currentOutline || attribute(QStringLiteral("index-name"), ODTextNamespace) != StoryOutlineIndex)
        return;
    const QString identifier = attribute(QStringLiteral("id"), ODTextNamespace);
    // An end mark counts only for the entry now open; one whose start was followed by another
    // entry is ignored.
    if (identifier.isNull() || identifier != m_currentOutline->identifier())
        return;
    // The paragraph is still being read, so its text reaches only to this mark: the title is what
    // stands between the start and the end mark, or its first paragraph.
    m_currentOutline->setTitle(transformed(paragraphTextFrom(m_currentOutline->range().location), m_currentOutline->textTransform()));
}

// MARK: Bookmarks, reference marks and comments

void QVOpenDocImporter2::startMarkerStart(quint64 type, bool point)
{
    // Positions count in the body text: marks inside a comment have none there.
    if (!inBody())
        return;
    const QString name = attribute(QStringLiteral("name"), ODTextNamespace);
    if (name.isNull())
        return;
    const qint64 position = storedLength(topState().textStorage().get());
    qv::Ref<QXTextMarker> marker = QXTextMarker::textMarkerWithIdentifier(name, qv::Range(position, 0));
    marker->setTextMarkerType(type);
    // A name used twice keeps the later marker, which takes the place of the earlier one.
    m_references.insert(name, qv::Value(marker));
    if (point)
        m_pointBookmarks.insert(name);
    else
        m_pointBookmarks.remove(name);
}

void QVOpenDocImporter2::startMarkerEnd()
{
    if (!inBody())
        return;
    const QString name = attribute(QStringLiteral("name"), ODTextNamespace);
    auto* marker = name.isNull() ? nullptr : m_references.value(name).object<QXTextMarker>();
    // An end without a start of that name changes nothing; a start without an end keeps its empty
    // range.
    if (!marker)
        return;
    const qint64 position = storedLength(topState().textStorage().get());
    const qint64 location = marker->range().location;
    // A start at 40 and an end at 52 give location 40 and length 12.
    marker->setRange(qv::Range(location, std::max<qint64>(0, position - location)));
}

void QVOpenDocImporter2::startAnnotation()
{
    // Only a comment on the body text becomes a marker; one anywhere else (a header, another comment)
    // is read and dropped.
    const bool onBody = inBody();
    ++m_inAnnotationElement;
    QVXMLImporterState& state = topState();
    const qint64 position = storedLength(state.textStorage().get());
    // From here the comment's paragraphs go into a storage of their own. The position above is
    // taken first, while the state still points to the body.
    state.setTextStorage(qv::TextStorage::create());
    if (!onBody)
        return;
    const QString reference = attribute(QStringLiteral("annotation-reference"), QVQuorvelNamespace);
    if (!reference.isNull()) {
        // The comment takes over a marker read earlier, with its range, and turns it into a
        // comment. If no marker has that name, there is nothing to attach to and the comment's
        // text is dropped.
        m_currentAnnotation = qv::RefPtr<QXTextMarker>(m_references.value(reference).object<QXTextMarker>());
    } else {
        QString identifier = identifierOrNull(attribute(QStringLiteral("id"), QVQuorvelNamespace));
        if (identifier.isNull())
            identifier = QVWPAdditions::uniqueID();
        auto marker = qv::make<QXTextMarker>(qv::Range(position, 0));
        marker->setIdentifier(identifier);
        m_references.insert(identifier, qv::Value(marker));
        m_currentAnnotation = marker;
    }
    if (m_currentAnnotation)
        m_currentAnnotation->setTextMarkerType(QXTextMarker::Comment);
}

void QVOpenDocImporter2::endAnnotation()
{
    flushText();
    // At depth 1 the outermost comment ends. The end of a comment nested inside it must not take
    // the marker, which still waits for the outer text.
    if (m_currentAnnotation && m_inAnnotationElement == 1) {
        QString text = topState().textStorage() ? topState().textStorage()->string() : QString();
        // The last paragraph's line end was added by endParagraph and is not part of the comment;
        // line ends between paragraphs stay. An empty comment stores an empty value instead of a
        // string.
        if (text.endsWith(u'\n'))
            text.chop(1);
        m_currentAnnotation->setRepresentedObject(text.isEmpty() ? qv::Value() : qv::Value(text));
        m_currentAnnotation = nullptr;
    }
    --m_inAnnotationElement;
}

void QVOpenDocImporter2::startDate()
{
    if (!m_currentAnnotation || currentReader().isEmptyElement())
        return;
    const QString text = readElementText();
    // The form the writer stores is read directly; anything else goes to the formatter.
    if (std::optional<QDateTime> stored = ODFReaderValues::storedDate(text)) {
        m_currentAnnotation->setDate(*stored);
        return;
    }
    // The stored form the writer uses on every machine: fixed locale, Gregorian calendar.
    // Made once per read: making a formatter costs more than parsing with it.
    if (!m_dateFormatter)
        m_dateFormatter = qv::DateFormatter::create(QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZ"));
    const qv::Result<qv::DateFormatter>& formatter = *m_dateFormatter;
    std::optional<QDateTime> date = formatter && !text.isNull() ? formatter->dateFromString(text) : std::nullopt;
    // Text that cannot be read as a date gives an invalid QDateTime, not a failed read.
    m_currentAnnotation->setDate(date ? *date : QDateTime());
}

// MARK: Images

void QVOpenDocImporter2::startFrame()
{
    const QString width = attribute(QStringLiteral("width"), ODSVGNamespace);
    const QString height = attribute(QStringLiteral("height"), ODSVGNamespace);
    if (width.isNull() || height.isNull()) {
        // The size is kept for the image that follows, so a frame without both measures must reset
        // it, or its picture would take the size of the frame before.
        m_currentFrameSize = QSizeF(0, 0);
        return;
    }
    m_currentFrameSize = QSizeF(double(float(ODFReaderValues::leadingDouble(width))), double(float(ODFReaderValues::leadingDouble(height))));
    // "nan" and "inf" read as numbers, but size nothing.
    if (!std::isfinite(m_currentFrameSize.width()) || !std::isfinite(m_currentFrameSize.height()))
        m_currentFrameSize = QSizeF(0, 0);
}

void QVOpenDocImporter2::startImage()
{
    const QString reference = attribute(QStringLiteral("href"), ODXLinkNamespace);
    const QUrl url = resolvedReference(reference);
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    const QString fileName = path.section(u'/', -1);

    QImage image;
    qv::RefPtr<qv::FileWrapper> wrapper;
    // Unless both sides are positive, an invalid size is passed on, meaning the frame gives none.
    const QSizeF frame = m_currentFrameSize.width() > 0 && m_currentFrameSize.height() > 0 ? m_currentFrameSize : QSizeF();
    QUrl folder = m_confiningFolderURL;
    if (folder.isEmpty() && m_baseURL.isLocalFile())
        folder = QUrl::fromLocalFile(QFileInfo(m_baseURL.toLocalFile()).absolutePath());
    if (std::optional<QByteArray> contents = ODFImageReference::readConfinedFile(reference, url, folder)) {
        wrapper = qv::FileWrapper::createRegularFile(*contents, fileName);
        wrapper->setFilename(fileName);
        image = ODFImageReference::decodeImage(*contents, frame);
    } else {
        // The wrapper still gets the file's name, with no contents, when the picture was not read.
        wrapper = qv::FileWrapper::createRegularFile({}, path.isEmpty() ? QString() : fileName);
    }
    // A picture that cannot be shown keeps its frame's size, so a save writes back the size the file gave.
    if (image.isNull())
        image = ODFImageReference::missingImagePlaceholder(frame);

    qv::Ref<QXResizableTextAttachmentCell> cell = QXResizableTextAttachmentCell::initImageCell(image);
    // The full address is kept even when the file could not be read, so the reference is not lost
    // with the picture.
    cell->setResourceIdentifier(url.isValid() ? url.toString(QUrl::FullyEncoded) : QString());
    cell->setCanResize(true);
    auto attachment = qv::TextAttachment::create();
    attachment->setFileWrapper(wrapper);
    attachment->setAttachmentCell(cell);

    QVXMLImporterState& state = topState();
    if (!state.textStorage())
        return;
    qv::ValueDictionary attributes = state.attributes();
    attributes.insert(qv::AttachmentAttributeName, qv::Value(attachment));
    const QString character(QChar(0xFFFC));
    // In the body the picture is one more gathered run, so the body still goes into the storage in one edit.
    if (gathersBodyText(*state.textStorage())) {
        // addBodyRun covers the last characters of the gathered text, so characters still waiting
        // for a run must get theirs before the picture's character is added behind them.
        flushText();
        m_bodyText += character;
        addBodyRun(character.size(), std::move(attributes));
        return;
    }
    commitBodyText();
    state.textStorage()->appendAttributedString(qv::AttributedString(character, attributes));
}
