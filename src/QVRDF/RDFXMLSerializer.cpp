/*
 * Builds an RDF/XML document in a byte array from triples handed over one at a time. The
 * constructor opens a raptor world, sets the options and prefixes and starts the document; `add`
 * turns each triple into raptor terms and passes a statement on; `finish` ends the document and
 * returns the bytes. The first failure is kept in `State::firstError`: later `add` calls then do
 * nothing, and `finish` returns it, so callers need check for errors only once. Terms that repeat
 * are cached in State until the destructor.
 */
#include "QVRDF/RDFXMLSerializer.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RaptorWorld.h"

#include <raptor2.h>

#include <QHash>

#include <utility>

namespace {

void handleSerializerLog(void* userData, raptor_log_message* message) noexcept
{
    auto& firstError = *static_cast<QString*>(userData);
    if (message->level < RAPTOR_LOG_LEVEL_ERROR || !firstError.isEmpty())
        return;
    try {
        firstError = QString::fromUtf8(message->text ? message->text : "unknown error");
    } catch (...) {
    }
}

// Follows raptor's convention for this callback, 0 for success, while `writeBytes` returns the
// number of items taken, so there 0 means failure.
int writeByte(void* context, const int byte) noexcept
{
    try {
        static_cast<QByteArray*>(context)->append(char(byte));
        return 0;
    } catch (...) {
        return 1;
    }
}

int writeBytes(void* context, const void* bytes, size_t size, size_t count) noexcept
{
    try {
        static_cast<QByteArray*>(context)->append(static_cast<const char*>(bytes), qsizetype(size * count));
        return int(count);
    } catch (...) {
        return 0;
    }
}

// A write-only stream: the null entries are callbacks it has no use for. The array it fills
// belongs to State, so freeing the stream leaves the output intact.
const raptor_iostream_handler byteArrayHandler = { 2, nullptr, nullptr, writeByte, writeBytes, nullptr, nullptr, nullptr };

qv::Error writeError(const QString& reason)
{
    return qv::Error(RDFErrorDomain, RDFErrorCode::WriteFailed, QStringLiteral("The RDF/XML document could not be written."), reason);
}

} // namespace

struct RDFXMLSerializer::State {
    raptor_world* world { nullptr };
    raptor_serializer* serializer { nullptr };
    raptor_iostream* stream { nullptr };
    QByteArray output;
    QString firstError;
    bool started { false };
    // Terms that recur (the subject of consecutive statements, predicates, resources named as objects)
    // are made once; each statement takes a counted copy.
    QString lastSubject;
    RDFParsedTerm::Kind lastSubjectKind { RDFParsedTerm::Kind::URI };
    raptor_term* lastSubjectTerm { nullptr };
    QHash<QString, raptor_term*> predicates;
    QHash<QString, raptor_term*> resources;

    // Finds nothing left in the usual course: the serializer's destructor nulls the subject term
    // and clears both tables, which also keeps terms from being freed twice here.
    ~State()
    {
        if (lastSubjectTerm)
            raptor_free_term(lastSubjectTerm);
        for (raptor_term* term : std::as_const(predicates))
            raptor_free_term(term);
        for (raptor_term* term : std::as_const(resources))
            raptor_free_term(term);
    }

    // A counted copy of the kept term for `key`, made by `make` the first time; null when it fails.
    template<typename Make>
    raptor_term* kept(QHash<QString, raptor_term*>& terms, const QString& key, Make make)
    {
        // The table keeps one reference and the caller gets another, which it must free or hand
        // on. A failed `make` is not stored, so the next call with that key tries again.
        auto found = terms.constFind(key);
        if (found == terms.cend()) {
            raptor_term* term = make();
            if (!term)
                return nullptr;
            found = terms.insert(key, term);
        }
        return raptor_term_copy(found.value());
    }

    raptor_term* subjectTerm(const RDFParsedTerm& subject)
    {
        if (!lastSubjectTerm || subject.kind != lastSubjectKind || subject.value != lastSubject) {
            // The new term is made before the old one is let go, so a failure leaves the cached
            // term, value and kind matching each other. The kind is compared too, so equal text of
            // another kind does not reuse the wrong term.
            raptor_term* term = makeTerm(subject);
            if (!term)
                return nullptr;
            if (lastSubjectTerm)
                raptor_free_term(lastSubjectTerm);
            lastSubjectTerm = term;
            lastSubject = subject.value;
            lastSubjectKind = subject.kind;
        }
        return raptor_term_copy(lastSubjectTerm);
    }

    raptor_term* objectTerm(const RDFParsedTerm& object)
    {
        if (object.kind != RDFParsedTerm::Kind::URI)
            return makeTerm(object);
        return kept(resources, object.value, [&] { return makeTerm(object); });
    }

    raptor_term* predicateTerm(const QString& predicate)
    {
        return kept(predicates, predicate, [&] {
            const QByteArray bytes = predicate.toUtf8();
            return raptor_new_term_from_counted_uri_string(world, reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
        });
    }

    raptor_term* makeTerm(const RDFParsedTerm& term)
    {
        const QByteArray value = term.value.toUtf8();
        const auto* bytes = reinterpret_cast<const unsigned char*>(value.constData());
        switch (term.kind) {
        case RDFParsedTerm::Kind::URI:
            return raptor_new_term_from_counted_uri_string(world, bytes, size_t(value.size()));
        case RDFParsedTerm::Kind::Blank: {
            const QByteArray id = value.mid(2); // without "_:"
            return raptor_new_term_from_counted_blank(world, reinterpret_cast<const unsigned char*>(id.constData()), size_t(id.size()));
        }
        case RDFParsedTerm::Kind::Literal: {
            raptor_uri* datatype = nullptr;
            if (!term.datatype.isEmpty())
                datatype = raptor_new_uri(world, reinterpret_cast<const unsigned char*>(term.datatype.toUtf8().constData()));
            const QByteArray language = term.language.toUtf8();
            raptor_term* made = raptor_new_term_from_counted_literal(world, bytes, size_t(value.size()), datatype,
                language.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(language.constData()), (unsigned char)language.size());
            // The literal holds its own reference to the datatype, so this one is released whether
            // or not the term was made.
            if (datatype)
                raptor_free_uri(datatype);
            return made;
        }
        }
        return nullptr;
    }
};

// A failure to start leaves `started` false and `firstError` set, without throwing; whatever was
// already made stays in State for the destructor.
RDFXMLSerializer::RDFXMLSerializer(const QString& baseURI)
    : m_state(std::make_unique<State>())
{
    auto& s = *m_state;
    s.world = RaptorWorld::open();
    if (!s.world) {
        s.firstError = QStringLiteral("The RDF writer could not start.");
        return;
    }
    raptor_world_set_log_handler(s.world, &s.firstError, handleSerializerLog);
    s.serializer = raptor_new_serializer(s.world, "rdfxml-abbrev");
    if (!s.serializer) {
        s.firstError = QStringLiteral("The RDF writer could not start.");
        return;
    }
    raptor_serializer_set_option(s.serializer, RAPTOR_OPTION_RELATIVE_URIS, nullptr, 1);
    // No xml:base: a file moved with its folder must resolve against where it is read.
    raptor_serializer_set_option(s.serializer, RAPTOR_OPTION_WRITE_BASE_URI, nullptr, 0);
    const struct {
        const QString& uri;
        const char* prefix;
    } namespaces[] = {
        { RDFNamespace::RDF, "rdf" },
        { RDFNamespace::RDFS, "rdfs" },
        { RDFNamespace::OWL, "owl" },
        { QuorvelNamespace, "qv" },
        { QVQuorvelExtensionsNamespace, "qvx" },
    };
    for (const auto& ns : namespaces) {
        raptor_uri* uri = raptor_new_uri(s.world, reinterpret_cast<const unsigned char*>(ns.uri.toUtf8().constData()));
        raptor_serializer_set_namespace(s.serializer, uri, reinterpret_cast<const unsigned char*>(ns.prefix));
        raptor_free_uri(uri);
    }
    raptor_uri* base = nullptr;
    if (!baseURI.isEmpty())
        base = raptor_new_uri(s.world, reinterpret_cast<const unsigned char*>(baseURI.toUtf8().constData()));
    s.stream = raptor_new_iostream_from_handler(s.world, &s.output, &byteArrayHandler);
    s.started = s.stream && !raptor_serializer_start_to_iostream(s.serializer, base, s.stream);
    if (base)
        raptor_free_uri(base);
    if (!s.started && s.firstError.isEmpty())
        s.firstError = QStringLiteral("The RDF writer could not start.");
}

// The serializer goes before the stream it writes through, and the world after all that was made
// in it. After `finish` the first two are already null and are passed over.
RDFXMLSerializer::~RDFXMLSerializer()
{
    auto& s = *m_state;
    // Kept terms go before the world that made them.
    if (s.lastSubjectTerm)
        raptor_free_term(std::exchange(s.lastSubjectTerm, nullptr));
    for (raptor_term* term : std::as_const(s.predicates))
        raptor_free_term(term);
    for (raptor_term* term : std::as_const(s.resources))
        raptor_free_term(term);
    s.predicates.clear();
    s.resources.clear();
    if (s.serializer)
        raptor_free_serializer(s.serializer);
    if (s.stream)
        raptor_free_iostream(s.stream);
    if (s.world)
        raptor_free_world(s.world);
}

void RDFXMLSerializer::add(const RDFParsedTerm& subject, const QString& predicate, const RDFParsedTerm& object)
{
    auto& s = *m_state;
    if (!s.started || !s.firstError.isEmpty())
        return;
    raptor_term* subjectTerm = s.subjectTerm(subject);
    raptor_term* predicateTerm = s.predicateTerm(predicate);
    raptor_term* objectTerm = s.objectTerm(object);
    // Any of the three may be missing while the others exist, so those made are released one by
    // one; the cached originals stay.
    if (!subjectTerm || !predicateTerm || !objectTerm) {
        for (raptor_term* term : { subjectTerm, predicateTerm, objectTerm }) {
            if (term)
                raptor_free_term(term);
        }
        s.firstError = QStringLiteral("A statement could not be made.");
        return;
    }
    // The statement takes over the three references, so freeing it further down releases them too,
    // and the caches still hold their own.
    raptor_statement* statement = raptor_new_statement_from_nodes(s.world, subjectTerm, predicateTerm, objectTerm, nullptr);
    if (!statement) {
        s.firstError = QStringLiteral("A statement could not be made.");
        return;
    }
    if (raptor_serializer_serialize_statement(s.serializer, statement) && s.firstError.isEmpty())
        s.firstError = QStringLiteral("A statement could not be written: %1 %2").arg(subject.value, predicate);
    raptor_free_statement(statement);
}

// The scan finds where the longest trailing name starts. In "urn:x/p#name" the "/" and the "#"
// reset `nameStart`, and the n at offset 8 sets it, leaving the namespace "urn:x/p#". In
// "urn:x/12" the digits may continue a name but not begin one, so after the "/" it stays -1 and
// the predicate is refused.
bool RDFXMLSerializer::canWritePredicate(const QString& uri)
{
    // raptor2 writes a predicate as the namespace before the longest XML name ending it and that name.
    const QByteArray bytes = uri.toUtf8();
    const auto* text = reinterpret_cast<const unsigned char*>(bytes.constData());
    const size_t size = size_t(bytes.size());
    qsizetype nameStart = -1;
    for (size_t offset = 0; offset < size;) {
        raptor_unichar character = 0;
        const int length = raptor_unicode_utf8_string_get_char(text + offset, size - offset, &character);
        if (length <= 0)
            return false;
        if (!raptor_unicode_is_xml10_namechar(character))
            nameStart = -1;
        else if (nameStart < 0 && raptor_unicode_is_xml10_namestartchar(character))
            nameStart = qsizetype(offset);
        offset += size_t(length);
    }
    // Zero means the whole string is a name with no namespace before it; -1 means no name ends it,
    // which is also the result for an empty string.
    if (nameStart <= 0)
        return false;
    const QString namespaceURI = QString::fromUtf8(bytes.left(nameStart));
    // The RDF namespace followed by "type" passes; followed by "x/a" it splits after "x/" into a
    // longer namespace that starts with RDF's, and is refused.
    return namespaceURI == RDFNamespace::RDF || !namespaceURI.startsWith(RDFNamespace::RDF);
}

qv::Result<QByteArray> RDFXMLSerializer::finish()
{
    auto& s = *m_state;
    // The end call runs for any started document, even after an earlier error. The abbreviating
    // serializer gathers statements as they are added and writes the body only here.
    if (s.started && raptor_serializer_serialize_end(s.serializer) && s.firstError.isEmpty())
        s.firstError = QStringLiteral("The document could not be completed.");
    // From here `add` does nothing, and a second `finish` returns the same bytes or error. The
    // world and cached terms wait for the destructor.
    s.started = false;
    if (s.serializer) {
        raptor_free_serializer(s.serializer);
        s.serializer = nullptr;
    }
    if (s.stream) {
        raptor_free_iostream(s.stream);
        s.stream = nullptr;
    }
    if (!s.firstError.isEmpty())
        return qv::failure(writeError(s.firstError));
    if (s.output.isEmpty())
        return qv::failure(writeError(QStringLiteral("The writer produced nothing.")));
    return s.output;
}
