#pragma once

// A libxml2 document and its wrapper: parsing XML or HTML with an element-class map, factories for new
// nodes, serialisation, XPath (the prefix "qv" always names the story-sheet template namespace), Canonical
// XML, lookup by ID and values that controllers keep on the document.
//
// Parsing never uses the network and reads external DTDs only through the catalog (QVXMLCatalog.h);
// documents are read from file URLs only. Malformed input throws "XML Exception" with libxml2's message.
//
// Two-phase creation keeps subclass hooks virtual: construct, then `init...`; the static `create...`
// helpers do both for any subclass.

#include "QVXML/QVXMLElementClassMap.h"
#include "QVXML/QVXMLNode.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QHash>
#include <QUrl>

#include <optional>

class QVXMLRange;
class QVXMLText;
struct _xmlXPathContext;

// Argument keys.
inline const QString DefaultElementClassesKey = QStringLiteral("DefaultElementClasses");
inline const QString QVXMLDocumentSkipWhitespaceKey = QStringLiteral("QVXMLDocumentSkipWhitespace");
inline const QString QVXMLDocumentParseAsHTMLKey = QStringLiteral("QVXMLDocumentParseAsHTML");
inline const QString QVXMLDocumentBaseURLKey = QStringLiteral("QVXMLDocumentBaseURL");

// The story-sheet template namespace that XPath knows as "qv".
inline const QString QuorvelElementsNamespace = QStringLiteral("http://www.quorvel.com/elements/1.0");

class QVXMLDocument : public QVXMLNode {
public:
    // An unbound wrapper: call one of the `init...` methods (or use `create...`).
    QVXMLDocument();
    ~QVXMLDocument() override;
    QString className() const override { return QStringLiteral("QVXMLDocument"); }

    template<typename T = QVXMLDocument>
    static qv::Ref<T> create()
    {
        auto document = qv::make<T>();
        document->init();
        return document;
    }
    template<typename T = QVXMLDocument>
    static qv::Ref<T> createWithArguments(const qv::ValueDictionary& arguments)
    {
        auto document = qv::make<T>();
        document->initWithArguments(arguments);
        return document;
    }
    // None (with `error` untouched) when libxml2 gives no document; throws "XML Exception" on malformed data.
    template<typename T = QVXMLDocument>
    static qv::RefPtr<T> createWithData(const QByteArray& data, const QUrl& baseURL, const qv::ValueDictionary& arguments, qv::Error* error = nullptr)
    {
        auto document = qv::make<T>();
        if (!document->initWithData(data, baseURL, arguments, error))
            return nullptr;
        return qv::RefPtr<T>(document);
    }
    template<typename T = QVXMLDocument>
    static qv::RefPtr<T> createWithContentsOfURL(const QUrl& url, const qv::ValueDictionary& arguments, qv::Error* error = nullptr)
    {
        auto document = qv::make<T>();
        if (!document->initWithContentsOfURL(url, arguments, error))
            return nullptr;
        return qv::RefPtr<T>(document);
    }

    // An empty document of XML version "1.0".
    virtual void init();
    // `init`, then the class map from the arguments (or `defaultNodeClasses`) and the base URL.
    virtual void initWithArguments(const qv::ValueDictionary& arguments);
    // Reads a file URL and parses it with the URL as base. False (with the read error) when unreadable.
    [[nodiscard]] virtual bool initWithContentsOfURL(const QUrl& url, const qv::ValueDictionary& arguments, qv::Error* error);
    // The designated parsing initialiser. False when libxml2 made no document.
    [[nodiscard]] virtual bool initWithData(const QByteArray& data, const QUrl& baseURL, const qv::ValueDictionary& arguments, qv::Error* error);
    // Binds to an existing libxml2 document, which the wrapper then owns; no class map.
    void initWithDocImpl(xmlDocPtr document);

    // The class map used when the arguments give none; none here.
    virtual qv::RefPtr<QVXMLElementClassMap> defaultNodeClasses() const { return nullptr; }

    xmlDocPtr xmlDoc() const { return m_doc; }
    xmlNodePtr treeNode() const override { return reinterpret_cast<xmlNodePtr>(m_doc); }
    quint16 nodeType() const override;
    qv::Ref<QVXMLNode> copy() const override;
    void encodeWithWriter(QVXMLWriter& writer) override;

    QByteArray XMLData() const;
    QByteArray formattedXMLData() const;
    QString canonicalRepresentation() const;

    qv::RefPtr<QVXMLElement> documentElement() const;
    void setDocumentElement(QVXMLElement& element);
    qv::RefPtr<QVXMLElement> createElement(const QString& name);
    qv::RefPtr<QVXMLElement> createElement(const QString& qualifiedName, const QString& uri);
    qv::Ref<QVXMLText> createTextNode(const QString& text);
    // Not offered: programming errors.
    void createComment(const QString& text);
    void createAttribute(const QString& name);
    void createAttribute(const QString& qualifiedName, const QString& uri);
    void getElementsByTagName(const QString& name) const;
    void getElementsByTagName(const QString& localName, const QString& uri) const;
    void importNode(QVXMLNode& node, bool deep);

    qv::RefPtr<QVXMLElement> getElementById(const QString& identifier) const;
    // A live range collapsed at offset 0 of the document element (of the document when it has none).
    qv::Ref<QVXMLRange> createRange();
    QString baseURI() const;

    void registerXPathPrefix(const QString& prefix, const QString& uri);
    // The wrappers of a node-set result in set order; none for any other result. Throws "XML Exception"
    // when libxml2 rejects the expression.
    std::optional<std::vector<qv::Ref<QVXMLNode>>> nodesForXPath(const QString& expression, QVXMLNode* contextNode = nullptr) const;

    // Values controllers keep on the document.
    qv::Value valueForUndefinedKey(const QString& key) const;
    void setValueForUndefinedKey(const qv::Value& value, const QString& key);

    // For the library's own use: gives `node` the wrapper class the class map asks for.
    void fixElementClass(xmlNodePtr node);
    // The class the element-class map names for an element of these UTF-8 names (namespace null: none).
    const QVXMLElementClass* elementClassFor(const xmlChar* namespaceURI, const xmlChar* localName) const;
    const QVXMLElementClassMap* elementClasses() const { return m_elementClasses.get(); }

private:
    void bind(xmlDocPtr document);
    void setClassMapFrom(const qv::ValueDictionary& arguments);
    xmlDocPtr parseXML(const QByteArray& data, bool skipWhitespace);
    xmlDocPtr parseHTML(const QByteArray& data, bool skipWhitespace);
    // The XPath context every document shares, holding this document's prefixes (registered again when
    // another document queried last, or after `forgetXPathContext`).
    _xmlXPathContext* xpathContext() const;
    void forgetXPathContext();

    xmlDocPtr m_doc { nullptr };
    qv::RefPtr<QVXMLElementClassMap> m_elementClasses;
    QHash<QString, QString> m_xpathPrefixes; // namespace URI -> prefix
    qv::ValueDictionary m_additionalKeys;
};
