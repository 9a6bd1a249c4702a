#pragma once

// Reads RDF/XML from memory through raptor2 into a compact graph. Nothing outside the buffer is read:
// raptor's network and file access and external entities are switched off, libxml2 loads nothing while
// raptor runs, and a document that declares any entity or names an external document type is refused
// before raptor sees it (the platform's XML rule, XMLSafety.h: libxml2 itself reads the prolog).

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <vector>

// One term as the writer takes it.
struct RDFParsedTerm {
    enum class Kind { URI,
        Blank,
        Literal } kind { Kind::URI };
    QString value; // URI, blank node id (with "_:"), or literal form
    QString language;
    QString datatype;
};

// A read document. Each node (URI or blank node, named by its string: a URI as written, a blank node as
// "_:" and its id) and each predicate is kept once, nodes in the order they first appear (a statement's
// subject before its object); statements name them by index, so reading costs no string per statement
// but the literals' own.
struct RDFParsedGraph {
    struct Node {
        QString value;
        qint32 type { -1 }; // the node of its first rdf:type statement, or -1
    };
    struct Predicate {
        QString uri;
        qint64 membershipPosition { 0 }; // n of rdf:_n, 0 for any other predicate
    };
    struct Literal {
        QString value;
        QString language;
        QString datatype;
    };
    struct Statement {
        qint32 subject;
        qint32 predicate;
        qint32 object; // a node index, or -1 - the index of a literal

        bool hasLiteralObject() const { return object < 0; }
        qint32 literal() const { return -1 - object; }
    };

    std::vector<Node> nodes;
    std::vector<Predicate> predicates;
    std::vector<Literal> literals;
    std::vector<Statement> statements;
};

namespace RDFXMLParser {

qv::Result<RDFParsedGraph> parse(const QByteArray& data, const QString& baseURI);
// The reason a document is refused before parsing, or empty when it may be parsed.
QString unsafeReason(const QByteArray& data);

} // namespace RDFXMLParser
