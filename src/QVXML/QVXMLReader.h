#pragma once

// A pull reader over libxml2's text reader: the caller advances node by node and asks about the current
// node. It builds no tree and makes no wrappers. Files are read from file URLs only (regular files, opened
// without blocking); no network and no external entity outside the catalog. A document that declares an
// entity is refused before it is parsed (platform/foundation/XMLSafety.h): its first `read` throws. Malformed
// input throws "XML Exception" out of the call that met it; the reader is unusable afterwards. When libxml2
// cannot make the reader every call answers -1 or none.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <libxml/xmlreader.h>

#include <utility>
#include <vector>

class QVXMLReader : public qv::Object {
public:
    // `options` and `error` are accepted for the callers' convenience and not used.
    QVXMLReader(const QUrl& url, int options = 0, qv::Error* error = nullptr);
    QVXMLReader(const QByteArray& data, const QUrl& baseURL, qv::Error* error = nullptr);
    ~QVXMLReader() override;
    QString className() const override { return QStringLiteral("QVXMLReader"); }

    int read();
    int readAttributeValue();
    int attributeCount();
    int depth();
    bool hasAttributes();
    bool hasValue();
    bool isDefault();
    bool isEmptyElement();
    int nodeType();
    int quoteChar();
    int readState();
    bool isNamespaceDecl();
    QString baseURI();
    QString localName();
    QString name();
    QString namespaceURI();
    QString prefix();
    QString xmlLang();
    QString value();
    int close();
    QString getAttributeNo(int index);
    QString getAttribute(const QString& name);
    QString getAttribute(const QString& localName, const QString& namespaceURI);
    QString lookupNamespace(const QString& prefix);
    int moveToAttributeNo(int index);
    int moveToAttribute(const QString& name);
    int moveToAttribute(const QString& localName, const QString& namespaceURI);
    int moveToFirstAttribute();
    int moveToNextAttribute();
    int moveToElement();
    QString encoding();
    int next();
    int nextSibling();
    bool isValid();
    QString xmlVersion();
    // libxml2's answer narrowed to one byte: -1 without declaration, 0 or 1.
    signed char standalone();

    // The same answers about the current node as libxml2 holds them (UTF-8, valid until the next read),
    // for readers that ask them of every node: nothing is converted. Null (or empty) before a read.
    const char* localNameUTF8();
    const char* namespaceURIUTF8();
    QByteArrayView valueUTF8();
    // The value of the current element's attribute of that local name in that namespace (UTF-8 names),
    // as `getAttribute(localName, namespaceURI)` answers it: read from the element's own attributes
    // without copying them, and through libxml2's look-up where a document type could add one.
    QString elementAttribute(const char* localName, const char* namespaceURI);
    // Every attribute of the current element (namespace declarations first) as `localName`, `prefix`,
    // `namespaceURI` and `value` answer them while `moveToFirstAttribute` and `moveToNextAttribute` go
    // through them, read in one step; the reader is back on the element (`moveToElement`) afterwards.
    // `result` gets 0, or the answer of the move that failed.
    struct AttributeStrings {
        QString localName;
        QString prefix;
        QString namespaceURI;
        QString value;
    };
    std::vector<AttributeStrings> elementAttributes(int* result);

private:
    template<typename Call>
    auto guarded(Call call, decltype(call(nullptr)) failure);
    // For calls that read no further into the document (and so meet no malformed input): no guard once
    // the reader is made.
    template<typename Call>
    auto unparsed(Call call, decltype(call(nullptr)) failure);

    // A namespace name as QString: each converted once.
    QString namespaceName(const xmlChar* name);

    xmlTextReaderPtr m_reader { nullptr };
    // The namespace names met so far, as UTF-8 and converted.
    std::vector<std::pair<QByteArray, QString>> m_namespaceNames;
    void open(const QUrl& baseURL);

    QUrl m_url;
    QByteArray m_data;
    QString m_refusal; // why the document was refused before parsing; thrown by the first call
};
