/*
 * Pulls nodes from the reader and turns them into handler calls and attributed text. `parse` looks
 * for elements at the outermost level; from there `element` and `step` call each other, one pair
 * of calls per nesting level, so the call stack mirrors the open elements. Each dispatched element
 * pushes a state, runs its start handler, reads its content, runs its end handler and pops the
 * state. The reader has a single forward position shared by all of them, so whoever consumes an
 * element's end must leave word in `m_elementEndConsumed`. A reader must be set and the handlers
 * registered before parsing.
 */
#include "QVAppKit/model/nativeformat/reader/QVXMLImporter.h"

#include "QVXML/QVXMLDocument.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

} // namespace

QVXMLImporter::QVXMLImporter()
    : m_fontTable(qv::make<QVFontTable>())
{
}

QVXMLImporter::~QVXMLImporter() = default;

qv::RefPtr<qv::Object> QVXMLImporter::importData(const QByteArray&, const QUrl&, qv::Error*)
{
    QV_SUBCLASS_RESPONSIBILITY();
}

void QVXMLImporter::setXmlDocument(qv::RefPtr<QVXMLDocument> document)
{
    m_xmlDocument = std::move(document);
}

void QVXMLImporter::error(int code)
{
    qv::raiseInternalInconsistency(QStringLiteral("XML parser failed with code %1").arg(code));
}

QVXMLReader& QVXMLImporter::currentReader() const
{
    if (!m_reader)
        qv::raiseInternalInconsistency(QStringLiteral("No XML reader"));
    return *m_reader;
}

// The reader answers 1 for a node and 0 at the end of input; any other result is its failure code
// and goes to `error`. The type is kept in `m_tokenType` so that `match` can test it later without
// reading.
int QVXMLImporter::nextToken()
{
    QVXMLReader& reader = currentReader();
    const int result = reader.read();
    if (result == 0)
        return m_tokenType = EndOfInput;
    if (result != 1)
        error(result);
    return m_tokenType = reader.nodeType();
}

void QVXMLImporter::match(int expectedType)
{
    if (m_tokenType != expectedType)
        error(-1);
}

bool QVXMLImporter::parse()
{
    for (;;) {
        const int token = nextToken();
        if (token == EndOfInput)
            return true;
        if (token == ElementStart)
            element();
        // Tested only after `element` has returned, so the end handlers have run and the states
        // are popped by then. Nothing here clears the flag: a stopped importer stays stopped.
        if (m_stopped)
            return true;
    }
}

void QVXMLImporter::step()
{
    QVXMLReader& reader = currentReader();
    // The flag is cleared as it is read; left set, it would make an enclosing element's walk
    // return before its own end. An empty element such as `<a/>` has no end token, so reading on
    // would consume its parent's content.
    if (std::exchange(m_elementEndConsumed, false) || reader.isEmptyElement())
        return;
    for (;;) {
        switch (const int token = nextToken()) {
        case ElementStart:
            element();
            // Leaves the rest of this element unread; each enclosing `step` returns the same way,
            // which lets the end handlers run from the inside out.
            if (m_stopped)
                return;
            break;
        case Text:
            processTextUTF8(reader.valueUTF8());
            break;
        case SignificantWhitespace:
            // Without the flag these characters are dropped, as plain whitespace is.
            if (m_preserveSignificantWhiteSpace)
                processText(reader.value());
            break;
        case Comment:
        case Whitespace:
            break;
        case ElementEnd:
            return;
        // Includes the end of input and processing instructions, which `parse` passes over outside
        // the root element.
        default:
            qv::raiseInternalInconsistency(QStringLiteral("Unexpected token %1").arg(token));
        }
    }
}

QString QVXMLImporter::readElementText(bool* isText)
{
    if (isText)
        *isText = false;
    QVXMLReader& reader = currentReader();
    if (reader.isEmptyElement())
        return {};
    switch (const int token = nextToken()) {
    case ElementEnd:
        // For `<a></a>` the first node read is already the end of `a`, so the `step` that follows
        // must not wait for another.
        m_elementEndConsumed = true;
        return {};
    case ElementStart:
        skipElement();
        return {};
    case EndOfInput:
        qv::raiseInternalInconsistency(QStringLiteral("Unexpected token %1").arg(token));
    // The reader stays on this node and the element is still open: `step` reads whatever follows,
    // up to the end. A comment or whitespace node also has its value returned, with `isText`
    // false.
    default:
        if (isText)
            *isText = token == Text;
        return reader.value();
    }
}

QVAttributeList QVXMLImporter::attributes()
{
    int result = 0;
    std::vector<QVXMLReader::AttributeStrings> read = currentReader().elementAttributes(&result);
    if (result != 0)
        error(result);
    QVAttributeList list;
    list.reserve(qsizetype(read.size()));
    for (QVXMLReader::AttributeStrings& attribute : read)
        list.append(QVAttribute::create(std::move(attribute.localName), std::move(attribute.prefix), std::move(attribute.namespaceURI), std::move(attribute.value)));
    return list;
}

void QVXMLImporter::skipElement()
{
    if (currentReader().isEmptyElement())
        return;
    // Each nested call consumes its child's end, so the first end seen in this loop is the
    // element's own. In `<a><b/><c>x</c></a>`, `b` returns at once, `c` reads through `</c>`, and
    // `</a>` ends the loop.
    for (;;) {
        switch (const int token = nextToken()) {
        case ElementStart:
            skipElement();
            break;
        case ElementEnd:
            return;
        case EndOfInput:
            qv::raiseInternalInconsistency(QStringLiteral("Unexpected token %1").arg(token));
        default:
            break;
        }
    }
}

void QVXMLImporter::skipContent()
{
    if (currentReader().isEmptyElement())
        return;
    skipElement();
    // `step` still runs after the start handler; the flag makes it return without reading into the
    // parent's content.
    m_elementEndConsumed = true;
}

void QVXMLImporter::element()
{
    match(ElementStart);
    const QVXMLImporterInfo* info = infoForCurrentElement();
    if (info && !info->startHandler && !info->endHandler) {
        skipElement();
        return;
    }
    // A copy, not a reference: child elements may add records to `m_recordHandlers` and move its
    // entries. The copied pointers lead into `m_handlers`, so no handler may be registered while
    // an element is open.
    const RecordHandlers handlers = info ? handlersOf(*info) : RecordHandlers();
    startElement();
    if (info && info->startHandler)
        callHandler(handlers.start, info->startHandler);
    step();
    // Runs before the pop, so the end handler still sees the element's own state on top, with
    // whatever its start handler and content changed.
    if (info && info->endHandler)
        callHandler(handlers.end, info->endHandler);
    endElement();
}

void QVXMLImporter::startElement()
{
    if (m_stack.isEmpty()) {
        auto state = qv::make<QVXMLImporterState>();
        state->setAttributes({
            { qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(12)) },
            { qv::ParagraphStyleAttributeName, qv::Value(qv::ParagraphStyle::defaultParagraphStyle()) },
        });
        m_stack.append(state);
        return;
    }
    // The state of an ended element that nobody else holds is taken again: copying into it costs less
    // than making a new one for every element.
    if (!m_spareStates.empty() && m_spareStates.back()->refCount() == 1) {
        qv::Ref<QVXMLImporterState> state = std::move(m_spareStates.back());
        m_spareStates.pop_back();
        *state = *m_stack.last();
        m_stack.append(std::move(state));
        return;
    }
    m_stack.append(m_stack.last()->copy());
}

void QVXMLImporter::endElement()
{
    // The flag is not part of the stacked state: the end of a dispatched child clears it for the
    // rest of the parent too.
    m_preserveSignificantWhiteSpace = false;
    if (m_stack.isEmpty())
        qv::raiseInternalInconsistency(QStringLiteral("Unbalanced elements"));
    qv::Ref<QVXMLImporterState> state = m_stack.takeLast();
    if (m_spareStates.size() < SpareStates)
        m_spareStates.push_back(std::move(state));
}

// The reference is good only while the element is open; afterwards the same object may be refilled
// for another element. Hold a counted reference to keep a state longer.
QVXMLImporterState& QVXMLImporter::topState() const
{
    if (m_stack.isEmpty())
        qv::raiseInternalInconsistency(QStringLiteral("No open element"));
    return *m_stack.last();
}

void QVXMLImporter::processText(const QString& string)
{
    QVXMLImporterState& state = topState();
    if (!state.textStorage())
        return;
    state.textStorage()->appendString(string, state.attributes());
}

// Goes through the virtual `processText`, so a subclass overriding that one receives both text and
// preserved whitespace.
void QVXMLImporter::processTextUTF8(QByteArrayView text)
{
    processText(QString::fromUtf8(text));
}

void QVXMLImporter::processSpecialStart(const QVXMLImporterInfo&)
{
    QV_SUBCLASS_RESPONSIBILITY();
}

void QVXMLImporter::processSpecialEnd(const QVXMLImporterInfo&)
{
    QV_SUBCLASS_RESPONSIBILITY();
}

const QVXMLImporterInfo* QVXMLImporter::infoForLocalName(const QString&, const QString&)
{
    QV_SUBCLASS_RESPONSIBILITY();
}

const QVXMLImporterInfo* QVXMLImporter::infoForCurrentElement()
{
    QVXMLReader& reader = currentReader();
    return infoForLocalName(reader.localName(), reader.namespaceURI());
}

void QVXMLImporter::registerHandler(const char* name, Handler handler)
{
    m_handlers.emplace_back(std::string_view(name), std::move(handler));
    // Growing the list can move the handlers that cached records point to, and a new registration
    // may replace the one they found.
    m_recordHandlers.clear();
}

// Lists a name at its last registration only: registering a, b, a gives b, a.
QStringList QVXMLImporter::handlerNames() const
{
    QStringList names;
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
        const std::string_view name = it->first;
        if (std::none_of(std::next(it), m_handlers.end(), [&](const auto& later) { return later.first == name; }))
            names.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
    return names;
}

bool QVXMLImporter::hasHandler(const char* name) const
{
    return const_cast<QVXMLImporter*>(this)->findHandler(name);
}

QVXMLImporter::Handler* QVXMLImporter::findHandler(const char* name)
{
    // A record may name just one of its two handlers, and a `string_view` cannot be built from
    // null.
    if (!name)
        return nullptr;
    const std::string_view wanted(name);
    // From the last registration back: a later one of the same name replaces an earlier one.
    const auto found = std::find_if(m_handlers.rbegin(), m_handlers.rend(), [&](const auto& entry) { return entry.first == wanted; });
    return found == m_handlers.rend() ? nullptr : &found->second;
}

const QVXMLImporter::RecordHandlers& QVXMLImporter::handlersOf(const QVXMLImporterInfo& info)
{
    // Records are static: their handlers are looked up by name once, then by the record's address.
    for (const auto& [record, handlers] : m_recordHandlers) {
        if (record == &info)
            return handlers;
    }
    // A name that is not registered is cached as null and raises only when `callHandler` is
    // reached. Records must keep their address and content for as long as the importer uses them.
    m_recordHandlers.emplace_back(&info, RecordHandlers { findHandler(info.startHandler), findHandler(info.endHandler) });
    return m_recordHandlers.back().second;
}

void QVXMLImporter::callHandler(Handler* handler, const char* name)
{
    if (!handler)
        qv::raiseInternalInconsistency(QStringLiteral("No handler named %1").arg(QString::fromUtf8(name)));
    (*handler)();
}
