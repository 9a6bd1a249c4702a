#pragma once

// A streaming XML writer over libxml2's text writer: to a file, to memory, into a new document or under
// an existing element. It keeps a stack of the open elements and the namespaces each one declared, so a
// prefixed name whose prefix an open ancestor already declared is not declared again, and it deletes the
// characters XML text must not contain before writing text content.
//
// Every operation answers libxml2's result: bytes written, or -1 on error. A libxml2 diagnostic (the
// document and element modes feed a parser) throws "XML Exception" after the call. Files are written
// atomically: the file appears, whole, when the writer goes away.

#include "platform/foundation/Object.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <libxml/xmlwriter.h>

#include <memory>
#include <vector>

class QVXMLDocument;
class QVXMLElement;

// One open element of the writer's stack and the namespace definitions it made.
class QVXMLWriterElement : public qv::Object {
public:
    QVXMLWriterElement(const QString& localName, const QString& prefix, const QString& uri);
    QString className() const override { return QStringLiteral("QVXMLWriterElement"); }

    const QString& name() const { return m_name; }
    bool isDefined(const QString& prefix, const QString& uri) const;
    // Records (prefix, uri); nothing when uri is none. A definition without prefix is never found.
    void define(const QString& prefix, const QString& uri);

private:
    QString m_name;
    QList<QPair<QString, QString>> m_definitions; // (prefix, uri)
};

class QVXMLWriter : public qv::Object {
public:
    ~QVXMLWriter() override;
    QString className() const override { return QStringLiteral("QVXMLWriter"); }

    // The file of a file URL; when it cannot be opened, every later call answers -1.
    static qv::Ref<QVXMLWriter> writerWithURL(const QUrl& url);
    static qv::RefPtr<QVXMLWriter> writerToMemory();
    static qv::RefPtr<QVXMLWriter> writerToXMLDocument();
    // Under `element`, in its document's tree. No element stack: every namespaced name is declared.
    static qv::RefPtr<QVXMLWriter> writerToElement(QVXMLElement& element);

    qv::RefPtr<QVXMLDocument> XMLDocument() const;
    QByteArray XMLData() const;

    int startDocument(const QString& version, const QString& encoding, const QString& standalone);
    int endDocument();
    int startComment();
    int endComment();
    int writeComment(const QString& text);
    int startElement(const QString& qualifiedName);
    int startElement(const QString& localName, const QString& prefix, const QString& uri);
    bool isDefined(const QString& prefix, const QString& uri) const;
    int endElement();
    int fullEndElement();
    int writeElement(const QString& qualifiedName, const QString& content);
    int writeElement(const QString& localName, const QString& prefix, const QString& uri, const QString& content);
    int writeRaw(const QString& text);
    int writeString(const QString& text);
    int writeBase64(const QByteArray& data);
    int writeBinHex(const QByteArray& data);
    int startAttribute(const QString& qualifiedName);
    int startAttribute(const QString& localName, const QString& prefix, const QString& uri);
    int endAttribute();
    int writeAttribute(const QString& qualifiedName, const QString& content);
    int writeAttribute(const QString& localName, const QString& prefix, const QString& uri, const QString& content);
    int startPI(const QString& target);
    int endPI();
    int writePI(const QString& target, const QString& content);
    int startCDATA();
    int endCDATA();
    int writeCDATA(const QString& text);
    int startDTD(const QString& name, const QString& publicId, const QString& systemId);
    int endDTD();
    int writeDTD(const QString& name, const QString& publicId, const QString& systemId, const QString& subset);
    int setIndent(int indent);
    int setIndentString(const QString& text);
    int flush();

    // Whether `character` is one XML 1.0 cannot hold: a C0 control other than tab, line feed and carriage
    // return, U+FFFE or U+FFFF, a surrogate standing alone, or no character at all (beyond U+10FFFF).
    // Every other character is the writer's and is kept: format characters (joiners, direction marks,
    // soft hyphens, tags) carry spelling and meaning.
    static constexpr bool isIllegalXMLCharacter(char32_t character)
    {
        if (character < 0x20)
            return character != U'\t' && character != U'\n' && character != U'\r';
        return (character >= 0xD800 && character <= 0xDFFF) || character == 0xFFFE || character == 0xFFFF || character > 0x10FFFF;
    }
    // `text` itself (no copy) when it holds no illegal character, else a copy without them.
    static QString cleanString(const QString& text);

private:
    QVXMLWriter();
    template<typename Call>
    int guarded(Call call);
    void pushElement(const QString& localName, const QString& prefix, const QString& uri);
    void popElement();

    xmlTextWriterPtr m_writer { nullptr };
    QString m_filePath; // file mode: the output goes to memory first and to the file as a whole
    std::shared_ptr<QByteArray> m_data;
    qv::RefPtr<QVXMLDocument> m_document;
    bool m_hasElementStack { true };
    std::vector<qv::Ref<QVXMLWriterElement>> m_elements;
};
