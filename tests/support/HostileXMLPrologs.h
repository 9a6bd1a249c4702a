#pragma once

// Documents whose prologs declare entities in the ways that have slipped past checks before, for the tests
// of every reader of outside XML: each must be refused before it is parsed. The expansions are kept to about
// a million characters, so that a reader that parses one anyway shows it in its result and still ends.

#include <QByteArray>
#include <QList>

namespace hostilexml {

struct Case {
    const char* name;
    QByteArray document;
};

// A chain of entities, each ten of the one before, `levels` deep over ten characters; names start with
// `prefix` ("x:" gives names with a colon).
inline QByteArray laughs(const QByteArray& prefix, int levels)
{
    QByteArray subset = "<!ENTITY " + prefix + "e0 \"aaaaaaaaaa\">";
    for (int level = 1; level <= levels; ++level) {
        QByteArray value;
        for (int i = 0; i < 10; ++i)
            value += "&" + prefix + "e" + QByteArray::number(level - 1) + ";";
        subset += "<!ENTITY " + prefix + "e" + QByteArray::number(level) + " \"" + value + "\">";
    }
    return subset;
}

// `body` is the document from its root element on, with "@" where the text may use an entity.
inline QList<Case> cases(const QByteArray& rootName, const QByteArray& body)
{
    const auto document = [&](const QByteArray& prolog, const QByteArray& reference) {
        return "<?xml version=\"1.0\"?>" + prolog + QByteArray(body).replace("@", reference);
    };
    const QByteArray doctype = "<!DOCTYPE " + rootName + " [";
    return {
        { "entity whose name holds a colon", document(doctype + "<!ENTITY x:y \"z\">]>", "&x:y;") },
        { "entities with colons, ten times each other", document(doctype + laughs("x:", 5) + "]>", "&x:e5;") },
        { "entities ten times each other", document(doctype + laughs("", 5) + "]>", "&e5;") },
        { "parameter entity declaring an entity", document(doctype + "<!ENTITY % p \"<!ENTITY e 'boom'>\"> %p;]>", "&e;") },
        { "parameter entity whose name holds a colon", document(doctype + "<!ENTITY % p:q \"x\">" + laughs("", 5) + "]>", "&e5;") },
        { "declaration after an error", document("<?x:y z?>" + doctype + laughs("", 5) + "]>", "&e5;") },
        { "external entity", document(doctype + "<!ENTITY e SYSTEM \"file:///etc/passwd\">]>", "&e;") },
    };
}

} // namespace hostilexml
