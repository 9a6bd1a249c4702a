#pragma once

// Writes attributed text as XHTML elements through an XML writer: one "p" per paragraph, "ul" and "li"
// for list paragraphs (nested by list level), "a" for links and "span" for runs that look different from
// their paragraph. Every element's "style" attribute holds only the CSS declarations that differ from the
// enclosing block. The caller writes what surrounds the elements (document, html, body).

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <QList>
#include <QString>
#include <QUrl>

class QVCSSMutableStyleDeclaration;
class QVXMLWriter;

class QVHTMLWriter : public qv::Object {
public:
    QString className() const override { return QStringLiteral("QVHTMLWriter"); }

    const QUrl& baseURL() const { return m_baseURL; }
    void setBaseURL(const QUrl& url) { m_baseURL = url; }
    void setPrefix(const QString& prefix) { m_prefix = prefix; }
    void setNamespaceURI(const QString& uri) { m_namespaceURI = uri; }

    void encodeAttributedString(const qv::AttributedString& text, QVXMLWriter& writer, const qv::ValueDictionary& baseAttributes);
    // With the user font of size 12 and the default paragraph style as the base.
    void encodeAttributedString(const qv::AttributedString& text, QVXMLWriter& writer);

    // The keyword of a list's marker format ("disc" of "{disc}"); empty when it has none.
    static QString listStyleForList(const qv::TextList& list);

private:
    void startElement(const QString& name);
    // The block of `attributes` less what the enclosing block already says.
    qv::Ref<QVCSSMutableStyleDeclaration> differingStyle(const qv::ValueDictionary& attributes) const;
    void writeStyle(const QVCSSMutableStyleDeclaration& style);
    qint64 encodeBlocksInRange(qint64 start, qint64 length);
    qint64 encodeParagraphInRange(qint64 start, qint64 length);
    qint64 encodeListInRange(qint64 start, qint64 length);
    qint64 encodeInlinesInRange(qint64 start, qint64 length);
    qint64 encodeLinkInRange(qint64 start, qint64 length);
    qint64 encodeSpanInRange(qint64 start, qint64 length);

    QVXMLWriter* m_writer { nullptr };
    const qv::AttributedString* m_source { nullptr };
    QList<qv::ValueDictionary> m_attributeStack;
    QString m_prefix;
    QString m_namespaceURI;
    quint64 m_listLevel { 0 };
    QUrl m_baseURL;
};
