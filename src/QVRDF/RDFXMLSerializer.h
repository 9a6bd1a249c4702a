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

private:
    struct State;
    std::unique_ptr<State> m_state;
};
