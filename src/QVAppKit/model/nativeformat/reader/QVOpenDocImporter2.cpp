// The reader's frame: the read operation, dispatch, per-element style application and the markers put
// into the text after the body.

#include "QVAppKit/model/nativeformat/reader/QVOpenDocImporter2.h"

#include "QVAppKit/model/nativeformat/ODFNamespaces.h"
#include "QVAppKit/model/nativeformat/reader/QVOpenDocImporter2Hash.h"
#include "QVXML/QVXMLBinding.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"

#include <cstring>
#include <new>
#include <string_view>

namespace {

qv::Error readError(const QString& reason)
{
    return qv::Error(qv::ErrorDomain::QuorvelIO, qv::QuorvelIOError::ReadFailed, QStringLiteral("The text could not be read."), reason);
}

} // namespace

QVOpenDocImporter2::QVOpenDocImporter2()
{
    registerHandlers();
}

QVOpenDocImporter2::QVOpenDocImporter2(qv::RefPtr<qv::TextStorage> storage)
    : QVOpenDocImporter2()
{
    setTextStorage(std::move(storage));
}

QVOpenDocImporter2::~QVOpenDocImporter2() = default;

void QVOpenDocImporter2::registerHandlers()
{
    registerHeadHandlers();
    registerBodyHandlers();
}

bool QVOpenDocImporter2::isOwnFile() const
{
    const QString text = generator();
    return text.isNull() || text.startsWith(QLatin1String("Quorvel/"));
}

QString QVOpenDocImporter2::generator() const
{
    if (!m_metaData)
        return {};
    const qv::Value value = m_metaData->value(QVODFGeneratorDocumentAttribute);
    return value.isNull() ? QString() : value.toString();
}

qv::RefPtr<qv::Object> QVOpenDocImporter2::importData(const QByteArray& data, const QUrl& baseURL, qv::Error* error)
{
    try {
        m_baseURL = baseURL;
        m_data = data;
        setReader(qv::make<QVXMLReader>(data, baseURL));
        if (!textStorage())
            setTextStorage(QVStyledTextStorage::create());
        parse();
        commitBodyText();
        applyReferences();
        return textStorage();
    } catch (const qv::Exception& exception) {
        qv::setError(error, readError(exception.reason()));
    } catch (const std::bad_alloc&) {
        qv::setError(error, readError(QStringLiteral("Out of memory")));
    } catch (const std::exception& exception) {
        qv::setError(error, readError(QString::fromUtf8(exception.what())));
    }
    // What was read before the failure stays; a batch left open is closed, so the storage stays usable.
    try {
        commitBodyText();
    } catch (const std::exception&) {
    }
    m_inTextElement = false;
    for (; m_openBatches > 0 && textStorage(); --m_openBatches) {
        try {
            textStorage()->endEditing();
        } catch (const std::exception&) {
        }
    }
    return nullptr;
}

namespace {

// Text elements the table above does not hold.
// Characters written as elements where a reader would fold them: a tab, a row of spaces, a line break.
// Notes (footnotes and endnotes) of other programs' files, which the native format never writes: a note
// is read as a comment at its place, its body as the comment's text. Its citation (the number or mark the
// other program shows in the text) is no text of ours and is skipped.
constexpr QVXMLImporterInfo ExtraTextElements[] = {
    { "tab", 2, "startTab", nullptr },
    { "s", 2, "startSpaces", nullptr },
    { "line-break", 2, "startLineBreak", nullptr },
    { "note", 2, "startAnnotation", "endAnnotation" },
    { "note-citation", 2, nullptr, nullptr },
};

} // namespace

std::span<const QVXMLImporterInfo> QVOpenDocImporter2ExtraTextRecords()
{
    return ExtraTextElements;
}

const QVXMLImporterInfo* QVOpenDocImporter2::infoForLocalName(const QString& localName, const QString& namespaceURI)
{
    // Every name the reader knows is ASCII and at most QVOpenDocImporter2MaxNameLength long: any other
    // misses, so the name is narrowed on the stack instead of being encoded anew for each element.
    char name[QVOpenDocImporter2MaxNameLength];
    const qsizetype length = localName.size();
    bool known = length >= 1 && length <= qsizetype(sizeof name);
    for (qsizetype i = 0; known && i < length; ++i) {
        const char16_t c = localName[i].unicode();
        known = c <= 0x7F;
        name[i] = char(c);
    }
    return infoForName(known ? std::string_view(name, std::size_t(length)) : std::string_view(), namespaceURI == ODTextNamespace);
}

const QVXMLImporterInfo* QVOpenDocImporter2::infoForCurrentElement()
{
    QVXMLReader& reader = currentReader();
    const char* name = reader.localNameUTF8();
    const char* namespaceURI = reader.namespaceURIUTF8();
    return infoForName(name ? std::string_view(name) : std::string_view(), namespaceURI && std::string_view(namespaceURI) == ODTextNamespaceUTF8);
}

const QVXMLImporterInfo* QVOpenDocImporter2::infoForName(std::string_view name, bool inText)
{
    // An empty name stands for one no record has (none, or not ASCII).
    m_nextElementIsSpan = name == "span";
    if (name.empty())
        return nullptr;
    if (inText) {
        for (const QVXMLImporterInfo& info : ExtraTextElements) {
            if (name == info.name)
                return &info;
        }
    }
    // The text field shares its local name with meta:user-defined.
    if (constexpr std::string_view textField = "text-user-defined"; inText && name == "user-defined")
        return QVOpenDocImporter2Hash_Find(textField.data(), std::uint32_t(textField.size()));
    return QVOpenDocImporter2Hash_Find(name.data(), std::uint32_t(name.size()));
}

QString QVOpenDocImporter2::attribute(const QString& localName, const QString& namespaceURI)
{
    const QVXMLUTF8 name(localName), space(namespaceURI);
    return currentReader().elementAttribute(name.chars(), space.chars());
}

QVXMLImporterState* QVOpenDocImporter2::enclosingState() const
{
    return stack().size() >= 2 ? stack().at(stack().size() - 2).ptr() : nullptr;
}

void QVOpenDocImporter2::forgetStyleNames()
{
    m_styleCache.clear();
    m_recentStyles.fill({});
}

qv::RefPtr<QVStyle> QVOpenDocImporter2::styleNamed(const QString& name)
{
    for (const RecentStyle& recent : m_recentStyles) {
        if (!recent.name.isNull() && recent.name == name)
            return recent.style;
    }
    qv::RefPtr<QVStyle> style;
    if (const auto cached = m_styleCache.constFind(name); cached != m_styleCache.constEnd()) {
        style = *cached;
    } else {
        style = stylesheet() ? stylesheet()->styleForName(name) : nullptr;
        if (!style && m_automaticStyles)
            style = m_automaticStyles->styleForName(name);
        // Both sheets are complete once the body starts; before, a later style could still take the name.
        if (!m_inTextElement)
            return style;
        m_styleCache.insert(name, style);
    }
    m_recentStyles[m_nextRecentStyle] = { name, style };
    m_nextRecentStyle = (m_nextRecentStyle + 1) % m_recentStyles.size();
    return style;
}

namespace {

// Equal values, with objects compared by identity (entries, markers and styles are told apart so).
bool sameValue(const qv::Value& a, const qv::Value& b)
{
    if (a.kind() != b.kind())
        return false;
    return a.kind() == qv::Value::Kind::Object ? a.objectPointer() == b.objectPointer() : a == b;
}

bool sameAttributes(const qv::ValueDictionary& a, const qv::ValueDictionary& b)
{
    if (a.isSharedWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (auto i = a.constBegin(), j = b.constBegin(); i != a.constEnd(); ++i, ++j) {
        if (i.key() != j.key() || !sameValue(*i, *j))
            return false;
    }
    return true;
}

// The same, leaving out the value of `key` (in either, both or neither).
bool sameAttributesBesides(const qv::ValueDictionary& a, const qv::ValueDictionary& b, const QString& key)
{
    auto i = a.constBegin(), j = b.constBegin();
    for (;; ++i, ++j) {
        if (i != a.constEnd() && i.key() == key)
            ++i;
        if (j != b.constEnd() && j.key() == key)
            ++j;
        if (i == a.constEnd() || j == b.constEnd())
            return i == a.constEnd() && j == b.constEnd();
        if (i.key() != j.key() || !sameValue(*i, *j))
            return false;
    }
}

// One pass over every character without an early exit, so the compiler checks many at a time: text
// nodes are short and most hold no line end.
bool hasLineEnd(QStringView string)
{
    const char16_t* characters = string.utf16();
    unsigned found = 0;
    for (qsizetype i = 0; i < string.size(); ++i)
        found |= unsigned(characters[i] == u'\n') | unsigned(characters[i] == u'\r');
    return found != 0;
}

bool isFoldedSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// A paragraph's white space folds: a line end in the file is no paragraph and no line break (those are
// the paragraph element and text:line-break). A row of white space holding a line end reads as one
// space, or as none at a line's start or after a space; rows without one read as they stand, as
// in older files.
QString foldLineEnds(const QString& string, QChar before)
{
    QString folded;
    folded.reserve(string.size());
    for (qsizetype i = 0; i < string.size();) {
        if (!isFoldedSpace(string[i])) {
            folded += string[i++];
            continue;
        }
        const qsizetype start = i;
        bool lineEnd = false;
        for (; i < string.size() && isFoldedSpace(string[i]); ++i)
            lineEnd = lineEnd || string[i] == u'\n' || string[i] == u'\r';
        if (!lineEnd) {
            folded += QStringView(string).sliced(start, i - start);
            continue;
        }
        const QChar previous = folded.isEmpty() ? before : folded.back();
        if (previous != u' ' && previous != u'\n' && previous != QChar(0x2028))
            folded += u' ';
    }
    return folded;
}

} // namespace

void QVOpenDocImporter2::processText(const QString& string)
{
    appendText(hasLineEnd(string) ? foldLineEnds(string, lastCharacterRead()) : string);
}

QChar QVOpenDocImporter2::lastCharacterRead() const
{
    const qv::RefPtr<qv::TextStorage>& storage = topState().textStorage();
    if (!storage)
        return u'\n';
    if (m_pendingStorage.get() == storage.get() && !m_pendingText.isEmpty())
        return m_pendingText.back();
    if (storage.get() == textStorage().get() && !m_bodyText.isEmpty())
        return m_bodyText.back();
    // Nothing read yet counts as a paragraph's start.
    return storage->length() == 0 ? QChar(u'\n') : storage->string().back();
}

QString* QVOpenDocImporter2::pendingTextOfTopState()
{
    QVXMLImporterState& state = topState();
    if (!state.textStorage())
        return nullptr;
    if (m_pendingStorage.get() != state.textStorage().get() || !sameAttributes(m_pendingAttributes, state.attributes())) {
        flushText();
        m_pendingStorage = state.textStorage();
        m_pendingAttributes = state.attributes();
    }
    // The body's characters go straight into its gathered text: its run is closed when they stop.
    return gathersBodyText(*m_pendingStorage) ? &m_bodyText : &m_pendingText;
}

void QVOpenDocImporter2::appendText(const QString& string)
{
    // Once a read of a text's start stops, the elements still open end without adding to it: their ends
    // (a paragraph's line end) come after text the stop leaves unread.
    if (readingStopped())
        return;
    QString* pending = pendingTextOfTopState();
    if (!pending)
        return;
    *pending += string;
    if (pending == &m_bodyText)
        m_pendingBodyLength += string.size();
}

void QVOpenDocImporter2::processTextUTF8(QByteArrayView text)
{
    // Most text nodes are ASCII without a line end: nothing folds, and their bytes are the characters,
    // widened straight into the text they are gathered in. The others are read as `processText` reads them.
    const QLatin1StringView bytes(text.data(), text.size());
    if (!QtPrivate::isAscii(bytes) || std::memchr(text.data(), '\n', std::size_t(text.size())) || std::memchr(text.data(), '\r', std::size_t(text.size()))) {
        QVXMLImporter::processTextUTF8(text);
        return;
    }
    QString* pending = pendingTextOfTopState();
    if (!pending)
        return;
    pending->append(bytes);
    if (pending == &m_bodyText)
        m_pendingBodyLength += text.size();
}

void QVOpenDocImporter2::flushText()
{
    qv::RefPtr<qv::TextStorage> storage = std::exchange(m_pendingStorage, nullptr);
    QString text = std::exchange(m_pendingText, QString());
    qv::ValueDictionary attributes = std::exchange(m_pendingAttributes, qv::ValueDictionary());
    if (const qint64 length = std::exchange(m_pendingBodyLength, 0); length > 0)
        addBodyRun(length, std::move(attributes));
    else if (storage && !text.isEmpty())
        storage->appendString(text, attributes);
}

void QVOpenDocImporter2::noteBodyRun(qint64 length, const qv::ValueDictionary& attributes)
{
    BodyFixing& fixing = m_bodyFixing;
    if (!fixing.needsNone || length <= 0)
        return;
    // Runs take turns among few dictionaries (a paragraph's and its spans'): what matters of each is
    // looked up once while it recurs.
    const BodyFixing::RunFacts* facts = nullptr;
    for (const BodyFixing::RunFacts& recent : fixing.recentRuns) {
        if (recent.attributes.isSharedWith(attributes))
            facts = &recent;
    }
    if (!facts) {
        BodyFixing::RunFacts& added = fixing.recentRuns[std::exchange(fixing.nextRecentRun, (fixing.nextRecentRun + 1) % fixing.recentRuns.size())];
        added = { attributes, attributes.value(qv::ParagraphStyleAttributeName), attributes.contains(qv::AttachmentAttributeName) };
        facts = &added;
    }
    // A run lies in one paragraph or ends paragraphs of its own style: only the paragraph open before it
    // can differ from it. Equal styles are the same to the fix-up (which compares them so).
    const qv::Value& style = facts->paragraphStyle;
    if (fixing.paragraphOpen && !(style == fixing.paragraphStyle)) {
        fixing.needsNone = false;
        return;
    }
    if (facts->hasAttachment) {
        const char16_t* characters = reinterpret_cast<const char16_t*>(m_bodyText.utf16());
        for (qint64 i = m_bodyText.size() - length; i < m_bodyText.size(); ++i)
            fixing.needsNone = fixing.needsNone && characters[i] == qv::AttachmentCharacter;
    }
    if (!fixing.paragraphOpen)
        fixing.paragraphStyle = style;
    fixing.paragraphOpen = m_bodyText.back() != u'\n';
}

void QVOpenDocImporter2::addBodyRun(qint64 length, qv::ValueDictionary attributes)
{
    noteBodyRun(length, attributes);
    // The body's runs are gathered in the order they are read; a run like the one before it joins it.
    if (!m_bodyRuns.empty() && sameAttributes(m_bodyRuns.back().attributes, attributes))
        m_bodyRuns.back().length += length;
    else
        m_bodyRuns.push_back({ length, std::move(attributes) });
}

void QVOpenDocImporter2::commitBodyText()
{
    flushText();
    if (m_bodyText.isEmpty())
        return;
    const qv::RefPtr<qv::TextStorage>& storage = textStorage();
    const QString text = std::exchange(m_bodyText, QString());
    std::vector<qv::RunArray::Run> runs = std::exchange(m_bodyRuns, {});
    const bool needsNoFixing = std::exchange(m_bodyFixing, {}).needsNone;
    if (!storage)
        return;
    // The whole body in one edit, made as the fix-ups would leave it: the storage can skip them.
    if (auto* xmlStorage = dynamic_cast<QVXMLStorage*>(storage.get()); xmlStorage && needsNoFixing && storage->length() == 0)
        xmlStorage->replaceAllWithFixedRuns(text, std::move(runs));
    else
        storage->replaceCharactersWithRuns(qv::Range(storage->length(), 0), text, std::move(runs));
}

qint64 QVOpenDocImporter2::storedLength(const qv::TextStorage* storage) const
{
    if (!storage)
        return 0;
    return storage->length() + (storage == textStorage().get() ? m_bodyText.size() - m_pendingBodyLength : 0);
}

void QVOpenDocImporter2::startElement()
{
    flushText();
    QVXMLImporter::startElement();
    setPreserveSignificantWhiteSpace(m_nextElementIsSpan);
    const QString styleName = currentReader().elementAttribute("style-name", ODTextNamespaceUTF8);
    if (styleName.isNull())
        return;
    qv::RefPtr<QVStyle> style = styleNamed(styleName);
    if (!style && stylesheet())
        style = stylesheet()->defaultParagraphStyle();
    if (!style)
        return;
    QVXMLImporterState& state = topState();
    if (!m_inTextElement) {
        qv::ValueDictionary attributes = state.attributes();
        style->applyToAttributes(attributes);
        state.setAttributes(std::move(attributes));
        return;
    }
    // Styles do not change once the body has started.
    StyleApplication& application = m_applications[style.get()];
    const qv::ValueDictionary& input = state.attributes();
    if (application.output.isEmpty() || !sameAttributes(application.input, input)) {
        // Outline entries change from scene to scene and no style reads or sets one: a span in the next
        // scene takes the last result with its own entry.
        const bool otherEntryOnly = !application.output.isEmpty() && sameAttributesBesides(application.input, input, QVOutlineElementAttributeName);
        application.input = input;
        if (otherEntryOnly) {
            if (const auto entry = input.constFind(QVOutlineElementAttributeName); entry != input.constEnd())
                application.output.insert(QVOutlineElementAttributeName, *entry);
            else
                application.output.remove(QVOutlineElementAttributeName);
        } else {
            application.output = input;
            style->applyToAttributes(application.output);
        }
    }
    state.setAttributes(application.output);
}

void QVOpenDocImporter2::applyReferences()
{
    qv::RefPtr<qv::TextStorage> storage = textStorage();
    if (!storage || storage->length() == 0)
        return;
    for (const qv::Value& value : std::as_const(m_references)) {
        auto* marker = value.object<QXTextMarker>();
        if (!marker)
            continue;
        qv::Range range = marker->range();
        if (range.length == 0) {
            const QXTextMarker::PointPlacement placement = QXTextMarker::placementForPoint(range.location, storage->length());
            range = placement.range;
            marker->setTextMarkerLocation(placement.location);
            if (!m_pointBookmarks.contains(marker->identifier()) || placement.location != QXTextMarker::IconBefore)
                marker->setRange(range);
        }
        if (range.location < 0 || range.length < 0 || range.end() > storage->length())
            qv::raiseRange(QStringLiteral("The marker %1 lies beyond the end of the text").arg(marker->identifier()));
        storage->addAttribute(QXTextMarkerAttributeName, qv::Value(qv::RefPtr<QXTextMarker>(marker)), range);
    }
}
