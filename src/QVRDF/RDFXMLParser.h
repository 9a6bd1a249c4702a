#pragma once

// Reads RDF/XML from memory into plain triples, through raptor2. Nothing outside the buffer is read:
// raptor's network and file access and external entities are switched off, libxml2 loads nothing while
// raptor runs, and a document that declares any entity or names an external document type is refused
// before raptor sees it (the platform's XML rule, XMLSafety.h: libxml2 itself reads the prolog).

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct RDFParsedTerm {
    enum class Kind { URI,
        Blank,
        Literal } kind { Kind::URI };
    QString value; // URI, blank node id (with "_:"), or literal form
    QString language;
    QString datatype;
};

struct RDFParsedTriple {
    RDFParsedTerm subject;
    QString predicate;
    RDFParsedTerm object;
};

namespace RDFXMLParser {

qv::Result<QList<RDFParsedTriple>> parse(const QByteArray& data, const QString& baseURI);
// The reason a document is refused before parsing, or empty when it may be parsed.
QString unsafeReason(const QByteArray& data);

} // namespace RDFXMLParser
