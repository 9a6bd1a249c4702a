#include "QVRDF/RDFXMLParser.h"

#include "QVRDF/RDFConstants.h"

#include "platform/foundation/XMLSafety.h"

#include <raptor2.h>

#include <cstring>

namespace {

struct ParseContext {
    QList<RDFParsedTriple> triples;
    QString firstError;
    QHash<QString, QString> interned; // predicates and datatypes repeat: share their strings
    // A subject's statements come one after another: its term is made once and shared by them.
    QByteArray lastSubjectKey;
    RDFParsedTerm lastSubject;
};

QString fromCounted(const unsigned char* bytes, size_t length)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes), qsizetype(length));
}

QString uriString(ParseContext& context, raptor_uri* uri, bool intern)
{
    if (!uri)
        return {};
    size_t length = 0;
    const unsigned char* bytes = raptor_uri_as_counted_string(uri, &length);
    QString string = fromCounted(bytes, length);
    if (!intern)
        return string;
    auto it = context.interned.constFind(string);
    if (it != context.interned.cend())
        return it.value();
    context.interned.insert(string, string);
    return string;
}

RDFParsedTerm term(ParseContext& context, const raptor_term* term)
{
    RDFParsedTerm parsed;
    switch (term->type) {
    case RAPTOR_TERM_TYPE_URI:
        parsed.kind = RDFParsedTerm::Kind::URI;
        parsed.value = uriString(context, term->value.uri, false);
        break;
    case RAPTOR_TERM_TYPE_BLANK:
        parsed.kind = RDFParsedTerm::Kind::Blank;
        parsed.value = QStringLiteral("_:") + fromCounted(term->value.blank.string, term->value.blank.string_len);
        break;
    case RAPTOR_TERM_TYPE_LITERAL:
        parsed.kind = RDFParsedTerm::Kind::Literal;
        parsed.value = fromCounted(term->value.literal.string, term->value.literal.string_len);
        parsed.datatype = uriString(context, term->value.literal.datatype, true);
        if (term->value.literal.language)
            parsed.language = fromCounted(term->value.literal.language, term->value.literal.language_len);
        break;
    default:
        break;
    }
    return parsed;
}

// The subject's term, shared with the statement before when both name the same node.
RDFParsedTerm subjectTerm(ParseContext& context, const raptor_term* subject)
{
    const unsigned char* bytes = nullptr;
    size_t length = 0;
    if (subject->type == RAPTOR_TERM_TYPE_URI)
        bytes = raptor_uri_as_counted_string(subject->value.uri, &length);
    else if (subject->type == RAPTOR_TERM_TYPE_BLANK)
        bytes = subject->value.blank.string, length = subject->value.blank.string_len;
    if (!bytes)
        return term(context, subject);
    // The kind goes first in the key: a blank node and a URI may spell the same.
    const char kind = subject->type == RAPTOR_TERM_TYPE_URI ? 'u' : 'b';
    const qsizetype keyLength = qsizetype(length) + 1;
    if (context.lastSubjectKey.size() == keyLength && context.lastSubjectKey.at(0) == kind
        && std::memcmp(context.lastSubjectKey.constData() + 1, bytes, length) == 0)
        return context.lastSubject;
    context.lastSubjectKey = kind + QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
    context.lastSubject = term(context, subject);
    return context.lastSubject;
}

// C callbacks: they only record; nothing may throw through raptor.
void handleStatement(void* userData, raptor_statement* statement) noexcept
{
    auto& context = *static_cast<ParseContext*>(userData);
    try {
        RDFParsedTriple triple;
        triple.subject = subjectTerm(context, statement->subject);
        triple.predicate = statement->predicate->type == RAPTOR_TERM_TYPE_URI ? uriString(context, statement->predicate->value.uri, true) : QString();
        triple.object = term(context, statement->object);
        context.triples.append(std::move(triple));
    } catch (...) {
        if (context.firstError.isEmpty())
            context.firstError = QStringLiteral("out of memory");
    }
}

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

} // namespace

namespace RDFXMLParser {

QString unsafeReason(const QByteArray& data)
{
    const qv::XMLSafety::PrologCheck check = qv::XMLSafety::checkDeclarations(data);
    switch (check.verdict) {
    case qv::XMLSafety::PrologVerdict::Refused:
        return check.reason;
    case qv::XMLSafety::PrologVerdict::Unreadable:
        return {}; // raptor's own parse meets the same fault and reports it
    case qv::XMLSafety::PrologVerdict::Accepted:
        break;
    }
    if (check.namesExternalSubset)
        return QStringLiteral("the document names an external document type definition");
    return {};
}

qv::Result<QList<RDFParsedTriple>> parse(const QByteArray& data, const QString& baseURI)
{
    if (data.trimmed().isEmpty())
        return qv::failure(parseError(RDFErrorCode::NotRDFXML, QStringLiteral("The file is empty.")));
    if (const QString reason = unsafeReason(data); !reason.isEmpty())
        return qv::failure(parseError(RDFErrorCode::UnsafeDocument, QStringLiteral("The document was refused: %1.").arg(reason)));

    ParseContext context;
    qv::XMLSafety::ForeignParseScope foreignParse;
    raptor_world* world = raptor_new_world();
    if (!world || raptor_world_open(world)) {
        if (world)
            raptor_free_world(world);
        return qv::failure(parseError(RDFErrorCode::ReadFailed, QStringLiteral("The RDF parser could not start.")));
    }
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
    for (qsizetype offset = 0; !status && context.firstError.isEmpty() && offset < data.size(); offset += ChunkSize) {
        const qsizetype length = std::min(ChunkSize, data.size() - offset);
        status = raptor_parser_parse_chunk(parser, reinterpret_cast<const unsigned char*>(data.constData() + offset), size_t(length),
            offset + length >= data.size());
    }
    raptor_free_uri(baseUri);
    raptor_free_parser(parser);
    raptor_free_world(world);

    if (status || !context.firstError.isEmpty())
        return qv::failure(parseError(RDFErrorCode::NotRDFXML,
            context.firstError.isEmpty() ? QStringLiteral("The RDF/XML parser failed.") : context.firstError));
    return std::move(context.triples);
}

} // namespace RDFXMLParser
