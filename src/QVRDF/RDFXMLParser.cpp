/*
 * Feeds an in-memory RDF/XML document to raptor and collects its statements as index triples.
 * `parse` first turns away documents that are empty, refused by the prolog check, unreadable or
 * too deeply nested, then pushes the bytes through raptor in chunks. For each statement raptor
 * calls `handleStatement`, which turns terms into indices through the tables of one shared
 * ParseContext; `handleLog` records raptor's errors in the same place. The first error recorded
 * there stops further recording and the chunk loop, and `parse` then returns a failure instead of
 * the graph.
 */
#include "QVRDF/RDFXMLParser.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFXMLSerializer.h"
#include "QVRDF/RaptorWorld.h"

#include "platform/foundation/XMLSafety.h"

#include <raptor2.h>

#include <QHash>

#include <limits>

namespace {

// Strings by their UTF-8 bytes, looked up without copying the bytes raptor hands over.
template<typename T>
using ByteKeyed = QHash<QByteArray, T>;

QByteArrayView bytesOf(const unsigned char* bytes, size_t length)
{
    return { reinterpret_cast<const char*>(bytes), qsizetype(length) };
}

// The key only borrows the caller's bytes, which is enough for a lookup; a key that is inserted
// must own its bytes, hence the `toByteArray` copies below. The returned pointer is good only
// until the next insertion into the table, so callers copy the value out at once.
template<typename T>
const T* findByBytes(const ByteKeyed<T>& table, QByteArrayView key)
{
    auto it = table.constFind(QByteArray::fromRawData(key.data(), key.size()));
    return it == table.cend() ? nullptr : &it.value();
}

// Everything the callbacks share during one parse. The byte-keyed tables for nodes and predicates
// map a term's UTF-8 bytes to its place in `graph`, and the two flag vectors grow in step with
// `graph.predicates`, so one predicate index fits all three.
struct ParseContext {
    RDFParsedGraph graph;
    QString firstError;
    ByteKeyed<qint32> nodes;
    ByteKeyed<qint32> predicates;
    ByteKeyed<QString> literalTags; // datatypes and languages repeat: their strings are shared
    std::vector<bool> typePredicates; // by predicate index: rdf:type
    std::vector<bool> writablePredicates; // by predicate index: RDFXMLSerializer::canWritePredicate
    QByteArray blankKey; // "_:" and a blank node's id, made in place
    // A subject's statements come one after another: the last subject is found without a lookup.
    QByteArray lastSubjectKey;
    qint32 lastSubject { -1 };
};

constexpr size_t IndexLimit = size_t(std::numeric_limits<qint32>::max());

struct TooLarge { };

// The index the next element will get, taken before it is appended. The largest index given is
// 2147483646, so a literal's encoding, -1 - index, also fits in qint32.
qint32 nextIndex(size_t size)
{
    if (size >= IndexLimit)
        throw TooLarge();
    return qint32(size);
}

// The key of a node: a URI's bytes, or "_:" and a blank node's id; empty for any other term.
QByteArrayView nodeKey(ParseContext& context, const raptor_term* term)
{
    if (term->type == RAPTOR_TERM_TYPE_URI) {
        size_t length = 0;
        const unsigned char* bytes = raptor_uri_as_counted_string(term->value.uri, &length);
        return bytesOf(bytes, length);
    }
    if (term->type == RAPTOR_TERM_TYPE_BLANK) {
        // The first two bytes stay "_:", so an id b1 gives "_:b1" in a buffer that is used again
        // and again. The returned view points into it and holds only until the next blank node is
        // keyed.
        context.blankKey.truncate(2);
        context.blankKey.append(reinterpret_cast<const char*>(term->value.blank.string), qsizetype(term->value.blank.string_len));
        return context.blankKey;
    }
    return {};
}

qint32 nodeIndex(ParseContext& context, QByteArrayView key)
{
    if (const qint32* found = findByBytes(context.nodes, key))
        return *found;
    const qint32 index = nextIndex(context.graph.nodes.size());
    QByteArray stored = key.toByteArray();
    context.graph.nodes.push_back({ QString::fromUtf8(stored), -1 });
    context.nodes.insert(std::move(stored), index);
    return index;
}

qint32 subjectIndex(ParseContext& context, const raptor_term* subject)
{
    const QByteArrayView key = nodeKey(context, subject);
    if (context.lastSubject >= 0 && key == context.lastSubjectKey)
        return context.lastSubject;
    context.lastSubject = nodeIndex(context, key);
    // The key may be a view of `blankKey`, which the object of the same statement can overwrite,
    // so its bytes are copied; truncating first reuses the buffer.
    context.lastSubjectKey.truncate(0);
    context.lastSubjectKey.append(key);
    return context.lastSubject;
}

// A predicate that is not a URI gets the empty key, and `canWritePredicate` refuses the empty
// string, so its statements are dropped. Both flags are worked out once per distinct predicate
// rather than once per statement.
qint32 predicateIndex(ParseContext& context, const raptor_term* term)
{
    size_t length = 0;
    const unsigned char* bytes = term->type == RAPTOR_TERM_TYPE_URI ? raptor_uri_as_counted_string(term->value.uri, &length) : nullptr;
    const QByteArrayView key = bytes ? bytesOf(bytes, length) : QByteArrayView();
    if (const qint32* found = findByBytes(context.predicates, key))
        return *found;
    const qint32 index = nextIndex(context.graph.predicates.size());
    QByteArray stored = key.toByteArray();
    QString uri = QString::fromUtf8(stored);
    context.typePredicates.push_back(uri == RDFTypeProperty);
    context.writablePredicates.push_back(RDFXMLSerializer::canWritePredicate(uri));
    context.graph.predicates.push_back({ uri, QVRDF::membershipPosition(uri) });
    context.predicates.insert(std::move(stored), index);
    return index;
}

QString literalTag(ParseContext& context, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    if (const QString* found = findByBytes(context.literalTags, bytes))
        return *found;
    QByteArray stored = bytes.toByteArray();
    QString tag = QString::fromUtf8(stored);
    context.literalTags.insert(std::move(stored), tag);
    return tag;
}

// Literals are appended without looking for equal ones. The result is negative to tell it from a
// node index: literal 0 becomes -1, literal 4 becomes -5, and Statement::literal() turns -5 back
// into 4.
qint32 literalIndex(ParseContext& context, const raptor_term* term)
{
    const qint32 index = nextIndex(context.graph.literals.size());
    const auto& literal = term->value.literal;
    size_t datatypeLength = 0;
    const unsigned char* datatype = literal.datatype ? raptor_uri_as_counted_string(literal.datatype, &datatypeLength) : nullptr;
    context.graph.literals.push_back({
        QString::fromUtf8(reinterpret_cast<const char*>(literal.string), qsizetype(literal.string_len)),
        literal.language ? literalTag(context, bytesOf(literal.language, literal.language_len)) : QString(),
        datatype ? literalTag(context, bytesOf(datatype, datatypeLength)) : QString(),
    });
    return -1 - index;
}

// C callbacks: they only record; nothing may throw through raptor.
void handleStatement(void* userData, raptor_statement* statement) noexcept
{
    auto& context = *static_cast<ParseContext*>(userData);
    if (!context.firstError.isEmpty())
        return;
    try {
        RDFParsedGraph::Statement parsed {};
        // The predicate comes first, so a statement dropped below adds neither nodes nor literals;
        // the predicate itself stays listed, with its refusal cached.
        parsed.predicate = predicateIndex(context, statement->predicate);
        // A statement that could not be saved again is left out, lest the saved file not open.
        if (!context.writablePredicates[size_t(parsed.predicate)])
            return;
        parsed.subject = subjectIndex(context, statement->subject);
        if (statement->object->type == RAPTOR_TERM_TYPE_LITERAL) {
            parsed.object = literalIndex(context, statement->object);
        } else {
            parsed.object = nodeIndex(context, nodeKey(context, statement->object));
            // The kind of each resource follows its first type.
            auto& subject = context.graph.nodes[size_t(parsed.subject)];
            // `subject` is bound after the object's node is added because that append may move the
            // vector's elements. A later rdf:type leaves the first in place, and a literal type
            // never reaches this test.
            if (subject.type < 0 && context.typePredicates[size_t(parsed.predicate)])
                subject.type = parsed.object;
        }
        context.graph.statements.push_back(parsed);
    } catch (const TooLarge&) {
        context.firstError = QStringLiteral("The document holds too many statements.");
    } catch (...) {
        context.firstError = QStringLiteral("out of memory");
    }
}

// Messages below error level are ignored, and only the first error is kept, since those after it
// are often consequences. An exception here is swallowed because it must not cross raptor's C
// frames.
void handleLog(void* userData, raptor_log_message* message) noexcept
{
    auto& context = *static_cast<ParseContext*>(userData);
    if (message->level < RAPTOR_LOG_LEVEL_ERROR || !context.firstError.isEmpty())
        return;
    try {
        context.firstError = QString::fromUtf8(message->text ? message->text : "unknown error");
        if (message->locator && message->locator->line > 0)
            context.firstError += QStringLiteral(" (line %1)").arg(message->locator->line);
    } catch (...) {
    }
}

qv::Error parseError(qint64 code, const QString& reason)
{
    return qv::Error(RDFErrorDomain, code, QStringLiteral("The file is not a readable RDF/XML document."), reason);
}

// Why a document is refused before parsing, or empty when nothing in its prolog forbids the parse.
QString refusalReason(const qv::XMLSafety::PrologCheck& check)
{
    if (check.verdict == qv::XMLSafety::PrologVerdict::Refused)
        return check.reason;
    if (check.verdict == qv::XMLSafety::PrologVerdict::Accepted && check.namesExternalSubset)
        return QStringLiteral("the document names an external document type definition");
    // An unreadable prolog yields no reason here, so `unsafeReason` returns empty for it; `parse`
    // tests that verdict separately and reports it as not RDF/XML instead of unsafe.
    return {};
}

} // namespace

namespace RDFXMLParser {

QString unsafeReason(const QByteArray& data)
{
    return refusalReason(qv::XMLSafety::checkDeclarations(data));
}

qv::Result<RDFParsedGraph> parse(const QByteArray& data, const QString& baseURI)
{
    if (data.trimmed().isEmpty())
        return qv::failure(parseError(RDFErrorCode::NotRDFXML, QStringLiteral("The file is empty.")));
    const qv::XMLSafety::PrologCheck check = qv::XMLSafety::checkDeclarations(data);
    if (const QString reason = refusalReason(check); !reason.isEmpty())
        return qv::failure(parseError(RDFErrorCode::UnsafeDocument, QStringLiteral("The document was refused: %1.").arg(reason)));
    // A prolog libxml2 cannot read is not XML; raptor never gets to read on past it.
    if (check.verdict == qv::XMLSafety::PrologVerdict::Unreadable)
        return qv::failure(parseError(RDFErrorCode::NotRDFXML, check.reason));
    // raptor looks through every open element at each start tag, so deep nesting costs its square.
    if (qv::XMLSafety::nestsTooDeeply(data))
        return qv::failure(parseError(RDFErrorCode::UnsafeDocument,
            QStringLiteral("The document is nested more than %1 levels deep.").arg(qv::XMLSafety::MaximumElementDepth)));

    ParseContext context;
    context.blankKey = QByteArrayLiteral("_:");
    qv::XMLSafety::ForeignParseScope foreignParse;
    raptor_world* world = RaptorWorld::open();
    if (!world)
        return qv::failure(parseError(RDFErrorCode::ReadFailed, QStringLiteral("The RDF parser could not start.")));
    raptor_world_set_log_handler(world, &context, handleLog);
    raptor_parser* parser = raptor_new_parser(world, "rdfxml");
    if (!parser) {
        raptor_free_world(world);
        return qv::failure(parseError(RDFErrorCode::ReadFailed, QStringLiteral("The RDF parser could not start.")));
    }
    raptor_parser_set_option(parser, RAPTOR_OPTION_NO_NET, nullptr, 1);
    raptor_parser_set_option(parser, RAPTOR_OPTION_NO_FILE, nullptr, 1);
    raptor_parser_set_option(parser, RAPTOR_OPTION_LOAD_EXTERNAL_ENTITIES, nullptr, 0);
    raptor_parser_set_statement_handler(parser, &context, handleStatement);

    const QByteArray base = (baseURI.isEmpty() ? QStringLiteral("urn:quorvel:unnamed-document") : baseURI).toUtf8();
    raptor_uri* baseUri = raptor_new_uri(world, reinterpret_cast<const unsigned char*>(base.constData()));
    int status = raptor_parser_parse_start(parser, baseUri);
    // In pieces: libxml2 refuses a single lookahead of many megabytes.
    constexpr qsizetype ChunkSize = 64 * 1024;
    // The last argument marks the final piece: 150000 bytes go as 65536, 65536 and 18928, and only
    // the third has offset + length equal to the size. The handlers merely record, so it is this
    // loop's test of `firstError` that stops the feeding after an error.
    for (qsizetype offset = 0; !status && context.firstError.isEmpty() && offset < data.size(); offset += ChunkSize) {
        const qsizetype length = std::min(ChunkSize, data.size() - offset);
        status = raptor_parser_parse_chunk(parser, reinterpret_cast<const unsigned char*>(data.constData() + offset), size_t(length),
            offset + length >= data.size());
    }
    raptor_free_uri(baseUri);
    raptor_free_parser(parser);
    raptor_free_world(world);

    // Either sign is enough: a callback can record an error of its own while raptor reports
    // success. A recorded message is preferred to the general one.
    if (status || !context.firstError.isEmpty())
        return qv::failure(parseError(RDFErrorCode::NotRDFXML,
            context.firstError.isEmpty() ? QStringLiteral("The RDF/XML parser failed.") : context.firstError));
    return std::move(context.graph);
}

} // namespace RDFXMLParser
