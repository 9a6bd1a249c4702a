#pragma once

// The binding between libxml2 trees and their wrapper objects.
//
// libxml2 calls our node hooks whenever it creates or frees a node on this thread; the registration hook
// gives every element, attribute, text and other non-document node one wrapper (`QVXMLNode` or a subclass)
// and stores it in the node's `_private`, the deregistration hook detaches and releases it. All of this is
// per-thread state in Debian's libxml2: the document model is used on the main thread only.
//
// libxml2 diagnostics: the structured error handler records the first diagnostic and stops the running
// parser; the code that called libxml2 then throws "XML Exception" with libxml2's message
// (`QVXMLErrorTrap::throwIfPending`). Nothing is ever thrown through libxml2's C frames.

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

#include <libxml/tree.h>

class QVXMLElementClass;
class QVXMLNode;

extern "C" {
// One-time initialisation: installs the node hooks and the structured error handler. Later calls return at once.
void QVLibXMLInit();
// Turns wrapper creation by the registration hook on (1) or off (0); returns the previous setting.
char setRegisterNode(char flag);
// Resolves the pending element: gives the last element wrapped by the hook the class its document's map wants.
void checkNode();
}

// A namespace record's URI found equal to the one a parse picked an element's class for. Within one
// parse the record and the URI the parser interned in `dict` keep their addresses, so the pair need not
// be compared again for every element.
struct QVXMLSettledNamespace {
    xmlDictPtr dict { nullptr };
    const xmlChar* href { nullptr };
    const xmlChar* uri { nullptr };
};

// For its lifetime, the next element node the registration hook wraps gets `elementClass` at once rather
// than the default wrapper (none: the default). The parser knows an element's names before libxml2 makes
// its node; once the node has its namespace, the document's own look-up (`checkNode`) is spared when the
// namespace is the one the class was picked for: by `settle`, or by the hook of the element's first
// attribute. `settled`, when given, remembers the namespace found equal for the rest of the parse.
class QVXMLElementClassScope {
public:
    QVXMLElementClassScope(const QVXMLElementClass* elementClass, const xmlChar* namespaceURI, QVXMLSettledNamespace* settled = nullptr);
    ~QVXMLElementClassScope();
    QVXMLElementClassScope(const QVXMLElementClassScope&) = delete;
    QVXMLElementClassScope& operator=(const QVXMLElementClassScope&) = delete;

    void settle();
    // Whether `element` has the namespace the class was picked for.
    bool hasPickedNamespace(const xmlNode* element) const;

private:
    const xmlChar* m_namespaceURI;
    QVXMLSettledNamespace* m_settled;
    QVXMLElementClassScope* m_outer;
};

// The exception name of libxml2 diagnostics.
inline const QString QVXMLExceptionName = QStringLiteral("XML Exception");

// Turns wrapper creation off for its lifetime and restores the previous setting afterwards.
class QVXMLRegistrationSuspender {
public:
    QVXMLRegistrationSuspender()
        : m_previous(setRegisterNode(0)) { }
    ~QVXMLRegistrationSuspender() { setRegisterNode(m_previous); }
    QVXMLRegistrationSuspender(const QVXMLRegistrationSuspender&) = delete;
    QVXMLRegistrationSuspender& operator=(const QVXMLRegistrationSuspender&) = delete;

private:
    char m_previous;
};

// Collects the first libxml2 diagnostic raised while it is alive and throws it afterwards. Scopes nest:
// an inner trap sees only its own diagnostics and hands back nothing to the outer one.
class QVXMLErrorTrap {
public:
    // `parser`, when given, is stopped at the first diagnostic.
    explicit QVXMLErrorTrap(void* parser = nullptr);
    ~QVXMLErrorTrap();
    QVXMLErrorTrap(const QVXMLErrorTrap&) = delete;
    QVXMLErrorTrap& operator=(const QVXMLErrorTrap&) = delete;

    void setParser(void* parser) { m_parser = parser; }
    bool hasError() const { return m_hasError; }
    const QString& message() const { return m_message; }
    // Throws "XML Exception" with the recorded message when there is one.
    void throwIfPending();

    // Called by the structured error handler.
    static void record(void* context, const QString& message);

private:
    QVXMLErrorTrap* m_outer;
    void* m_parser;
    bool m_hasError { false };
    QString m_message;
};

// Keeps libxml2's process-wide parser settings ours for one parse and puts the previous ones back
// afterwards: the external-entity loader that resolves only through the bundled catalog.
class QVXMLParserSettingsScope {
public:
    QVXMLParserSettingsScope();
    ~QVXMLParserSettingsScope();
    QVXMLParserSettingsScope(const QVXMLParserSettingsScope&) = delete;
    QVXMLParserSettingsScope& operator=(const QVXMLParserSettingsScope&) = delete;

private:
    void* m_previousLoader;
};

// The wrapper stored in a node's private pointer, or none. Inline: walks over the tree ask it of every node.
inline QVXMLNode* QVXMLWrapperOf(const void* node)
{
    return node ? static_cast<QVXMLNode*>(static_cast<const xmlNode*>(node)->_private) : nullptr;
}

// UTF-8 conversions between libxml2 strings and ours. A null QString becomes a null pointer.
inline QString QVXMLString(const xmlChar* text) { return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString(); }
// Takes ownership of a string libxml2 allocated and frees it.
QString QVXMLAdoptString(xmlChar* text);

// A string as libxml2 takes it: UTF-8 with a terminating zero, or null for a null string. Short ASCII
// strings (the names libxml2 is asked for) are converted on the stack.
class QVXMLUTF8 {
public:
    explicit QVXMLUTF8(const QString& text);
    operator const xmlChar*() const { return m_isNull ? nullptr : reinterpret_cast<const xmlChar*>(m_bytes.constData()); }
    const char* chars() const { return m_isNull ? nullptr : m_bytes.constData(); }

private:
    bool m_isNull;
    QVarLengthArray<char, 64> m_bytes;
};

// Documents bound to a wrapper. A node that outlives its document (removed from the tree and kept) must
// not reach the freed document again: `QVXMLForgetDeadDocument` clears such a node's document pointers
// before it is freed or moved.
void QVXMLSetDocumentLive(xmlDocPtr document, bool live);
void QVXMLForgetDeadDocument(xmlNodePtr node);
