#pragma once

// Writes triples as RDF/XML through raptor2, with URIs relative to a base URI and the vocabulary's
// namespace prefixes. Add every triple, then `finish`.

#include "QVRDF/RDFXMLParser.h"

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <memory>

class RDFXMLSerializer {
public:
    explicit RDFXMLSerializer(const QString& baseURI);
    ~RDFXMLSerializer();

    void add(const RDFParsedTerm& subject, const QString& predicate, const RDFParsedTerm& object);
    qv::Result<QByteArray> finish();

    // Whether a predicate can be written so that it reads back: its URI must end in an XML name that is
    // not the whole URI (the rest becomes a namespace), and that namespace must not extend the RDF
    // namespace, which readers refuse. raptor2 reads some malformed names ("rdf:a:b") as predicates that fail.
    static bool canWritePredicate(const QString& uri);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
