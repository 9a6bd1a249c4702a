#include "platform/foundation/XMLSafety.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace qv::XMLSafety {

namespace {

struct PrologState {
    xmlParserCtxtPtr parser { nullptr };
    PrologCheck result;
    bool reachedRoot { false };
};

PrologState& stateOf(void* context)
{
    return *static_cast<PrologState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

QString entityKind(int type)
{
    switch (type) {
    case XML_INTERNAL_PARAMETER_ENTITY:
    case XML_EXTERNAL_PARAMETER_ENTITY:
        return QStringLiteral("parameter entity");
    case XML_EXTERNAL_GENERAL_PARSED_ENTITY:
    case XML_EXTERNAL_GENERAL_UNPARSED_ENTITY:
        return QStringLiteral("external entity");
    default:
        return QStringLiteral("entity");
    }
}

void refuseEntity(void* context, const xmlChar* name, int type, const xmlChar*, const xmlChar*, xmlChar*)
{
    PrologState& state = stateOf(context);
    if (state.result.verdict == PrologVerdict::Accepted) {
        state.result.verdict = PrologVerdict::Refused;
        state.result.reason = QStringLiteral("the document declares the %1 \u201C%2\u201D")
                                  .arg(entityKind(type), QString::fromUtf8(reinterpret_cast<const char*>(name)));
    }
    xmlStopParser(state.parser);
}

void noteDocumentType(void* context, const xmlChar*, const xmlChar* publicId, const xmlChar* systemId)
{
    if (publicId || systemId)
        stateOf(context).result.namesExternalSubset = true;
}

void refuseUnparsedEntity(void* context, const xmlChar* name, const xmlChar*, const xmlChar*, const xmlChar*)
{
    refuseEntity(context, name, XML_EXTERNAL_GENERAL_UNPARSED_ENTITY, nullptr, nullptr, nullptr);
}

// The prolog ends where the root element starts: nothing after it can declare anything.
void stopAtRoot(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int, const xmlChar**)
{
    PrologState& state = stateOf(context);
    state.reachedRoot = true;
    xmlStopParser(state.parser);
}

// A fatal error ends every parse of the document at the same place, so nothing after it is ever read.
// libxml2 goes on after any other error (a namespace error such as a colon in an entity's name, a
// validity error), and so would the real parse, past declarations this check did not get to see: such a
// document is refused.
void recordError(void* context, xmlErrorPtr error)
{
    PrologState& state = stateOf(context);
    if (!error || error->level < XML_ERR_ERROR || state.result.verdict != PrologVerdict::Accepted)
        return;
    // An error in the root's start tag (an undeclared prefix) comes after the prolog: the real parse meets it.
    if (error->level != XML_ERR_FATAL && state.parser->instate == XML_PARSER_CONTENT)
        return;
    const QString message = QString::fromUtf8(error->message ? error->message : "unknown error").trimmed();
    if (error->level == XML_ERR_FATAL) {
        state.result.verdict = PrologVerdict::Unreadable;
        state.result.reason = message;
    } else {
        state.result.verdict = PrologVerdict::Refused;
        state.result.reason = QStringLiteral("an error in the document’s prolog (%1)").arg(message);
    }
    xmlStopParser(state.parser);
}

xmlParserInputPtr loadNothing(const char*, const char*, xmlParserCtxtPtr)
{
    return nullptr;
}

} // namespace

int parserOptions()
{
    return XML_PARSE_NONET;
}

PrologCheck checkDeclarations(const QByteArray& data)
{
    ForeignParseScope scope;
    xmlSAXHandler handler {};
    handler.initialized = XML_SAX2_MAGIC;
    handler.internalSubset = noteDocumentType;
    handler.entityDecl = refuseEntity;
    handler.unparsedEntityDecl = refuseUnparsedEntity;
    handler.startElementNs = stopAtRoot;
    handler.serror = recordError;

    xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(data.constData(), int(data.size()));
    if (!parser)
        return { PrologVerdict::Unreadable, QStringLiteral("the document is empty or too large") };
    xmlCtxtUseOptions(parser, parserOptions());
    PrologState state;
    state.parser = parser;
    xmlSAXHandlerPtr ownHandler = std::exchange(parser->sax, &handler);
    parser->_private = &state;
    parser->dictNames = 0;
    xmlParseDocument(parser);
    parser->sax = ownHandler;
    if (parser->myDoc) // libxml2 keeps declarations of a SAX-only parse in a document of its own
        xmlFreeDoc(std::exchange(parser->myDoc, nullptr));
    xmlFreeParserCtxt(parser);
    if (state.result.verdict == PrologVerdict::Accepted && !state.reachedRoot)
        return { PrologVerdict::Unreadable, QStringLiteral("the document has no root element") };
    return state.result;
}

namespace {

struct DepthState {
    xmlParserCtxtPtr parser { nullptr };
    int depth { 0 };
    bool tooDeep { false };
};

DepthState& depthOf(void* context)
{
    return *static_cast<DepthState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void enterElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int, const xmlChar**)
{
    DepthState& state = depthOf(context);
    if (++state.depth > MaximumElementDepth) {
        state.tooDeep = true;
        xmlStopParser(state.parser);
    }
}

void leaveElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    --depthOf(context).depth;
}

void ignoreError(void*, xmlErrorPtr) { }

} // namespace

bool nestsTooDeeply(const QByteArray& data)
{
    if (const std::optional<int> depth = scannedNestingDepth(data); depth && *depth <= MaximumElementDepth)
        return false;
    return parseNestsTooDeeply(data);
}

bool parseNestsTooDeeply(const QByteArray& data)
{
    ForeignParseScope scope;
    xmlSAXHandler handler {};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = enterElement;
    handler.endElementNs = leaveElement;
    handler.serror = ignoreError;
    xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(data.constData(), int(std::min<qsizetype>(data.size(), INT_MAX)));
    if (!parser)
        return false;
    xmlCtxtUseOptions(parser, parserOptions());
    DepthState state;
    state.parser = parser;
    xmlSAXHandlerPtr ownHandler = std::exchange(parser->sax, &handler);
    parser->_private = &state;
    parser->dictNames = 0;
    xmlParseDocument(parser);
    parser->sax = ownHandler;
    if (parser->myDoc)
        xmlFreeDoc(std::exchange(parser->myDoc, nullptr));
    xmlFreeParserCtxt(parser);
    // The count stops the parse at the first element past the limit, one before libxml2's own check would.
    return state.tooDeep;
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// An element name may start with these (any byte of a multi-byte character is 0x80 or above).
bool startsName(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_' || byte == ':' || byte >= 0x80;
}

// Reads the plain XML declaration's pieces off the front of `rest`.
struct DeclarationReader {
    QByteArrayView rest;

    bool skipSpace()
    {
        const qsizetype before = rest.size();
        while (!rest.isEmpty() && isSpace(rest.front()))
            rest = rest.sliced(1);
        return rest.size() < before;
    }
    bool take(QByteArrayView text)
    {
        if (!rest.startsWith(text))
            return false;
        rest = rest.sliced(text.size());
        return true;
    }
    // ` name = "value"` with one of the values (compared as `caseSensitivity` says), in either quotes.
    bool takeAttribute(QByteArrayView name, std::initializer_list<QByteArrayView> values, Qt::CaseSensitivity caseSensitivity)
    {
        DeclarationReader copy = *this;
        if (!copy.skipSpace() || !copy.take(name))
            return false;
        copy.skipSpace();
        if (!copy.take("="))
            return false;
        copy.skipSpace();
        if (copy.rest.isEmpty() || (copy.rest.front() != '"' && copy.rest.front() != '\''))
            return false;
        const char quote = copy.rest.front();
        const qsizetype close = copy.rest.indexOf(quote, 1);
        if (close < 0)
            return false;
        const QByteArrayView value = copy.rest.sliced(1, close - 1);
        if (std::none_of(values.begin(), values.end(), [&](QByteArrayView known) { return value.compare(known, caseSensitivity) == 0; }))
            return false;
        copy.rest = copy.rest.sliced(close + 1);
        *this = copy;
        return true;
    }
};

} // namespace

namespace {

// Where a plain XML declaration at the start ends (after its "?>"; version 1.0, UTF-8 if an encoding is
// named, standalone or not), 0 for a document without one, nullopt for any other declaration.
std::optional<qsizetype> afterPlainDeclaration(QByteArrayView data)
{
    DeclarationReader reader { data };
    if (!reader.take("<?xml"))
        return 0;
    if (!reader.takeAttribute("version", { "1.0" }, Qt::CaseSensitive))
        return std::nullopt;
    reader.takeAttribute("encoding", { "UTF-8" }, Qt::CaseInsensitive);
    reader.takeAttribute("standalone", { "yes", "no" }, Qt::CaseSensitive);
    reader.skipSpace();
    if (!reader.take("?>"))
        return std::nullopt;
    return data.size() - reader.rest.size();
}

} // namespace

bool prologIsPlain(QByteArrayView data)
{
    const std::optional<qsizetype> start = afterPlainDeclaration(data);
    if (!start)
        return false;
    DeclarationReader reader { data.sliced(*start) };
    if (*start > 0)
        reader.skipSpace(); // white space may follow a declaration, never stand first
    return reader.rest.size() >= 2 && reader.rest[0] == '<' && startsName(reader.rest[1]);
}

std::optional<int> scannedNestingDepth(const QByteArray& bytes)
{
    const QByteArrayView data(bytes);
    // Any other declaration (another encoding or version) is left to libxml2's count.
    const std::optional<qsizetype> start = afterPlainDeclaration(data);
    // Anything but '<' first may be another encoding's bytes (UTF-16, EBCDIC): libxml2 would read them so.
    if (!start || (data.size() > *start && *start == 0 && data[0] != '<'))
        return std::nullopt;
    int depth = 0;
    int deepest = 0;
    const char* const end = data.data() + data.size();
    const char* at = data.data() + *start;
    while ((at = static_cast<const char*>(std::memchr(at, '<', size_t(end - at))))) {
        if (++at == end)
            return std::nullopt;
        if (*at == '/') {
            // An end tag holds a name and white space only.
            at = static_cast<const char*>(std::memchr(at, '>', size_t(end - at)));
            if (!at)
                return std::nullopt;
            --depth;
            continue;
        }
        if (!startsName(*at))
            return std::nullopt; // a comment, CDATA section, document type, processing instruction or stray '<'
        deepest = std::max(deepest, ++depth);
        // The start tag ends at the first '>' outside its attributes' quoted values.
        char previous = 0;
        for (;;) {
            if (at == end)
                return std::nullopt;
            const char c = *at;
            if (c == '"' || c == '\'') {
                at = static_cast<const char*>(std::memchr(at + 1, c, size_t(end - at - 1)));
                if (!at)
                    return std::nullopt;
            } else if (c == '>') {
                if (previous == '/')
                    --depth; // an empty element
                break;
            }
            previous = *at++;
        }
    }
    return deepest;
}

ForeignParseScope::ForeignParseScope()
    : m_previousLoader(reinterpret_cast<void*>(xmlGetExternalEntityLoader()))
    , m_previousRegister(reinterpret_cast<void*>(xmlRegisterNodeDefault(nullptr)))
    , m_previousDeregister(reinterpret_cast<void*>(xmlDeregisterNodeDefault(nullptr)))
{
    xmlSetExternalEntityLoader(loadNothing);
}

ForeignParseScope::~ForeignParseScope()
{
    xmlSetExternalEntityLoader(reinterpret_cast<xmlExternalEntityLoader>(m_previousLoader));
    xmlRegisterNodeDefault(reinterpret_cast<xmlRegisterNodeFunc>(m_previousRegister));
    xmlDeregisterNodeDefault(reinterpret_cast<xmlDeregisterNodeFunc>(m_previousDeregister));
}

} // namespace qv::XMLSafety
