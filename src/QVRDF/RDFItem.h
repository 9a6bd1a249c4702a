#pragma once

// The values a statement can hold: resources (RDFResource, a URI node) and literals (RDFLiteral, a
// string with an optional language or datatype; RDFXMLLiteral, a piece of XML markup).

#include "platform/foundation/Object.h"

#include <QString>

class RDFItem : public qv::Object {
public:
    virtual bool isResource() const { return false; }
    virtual bool isLiteral() const { return false; }
    virtual bool isXMLLiteral() const { return false; }
    // The URI of a resource; the lexical form of a literal.
    virtual QString stringValue() const = 0;

    QString className() const override { return QStringLiteral("RDFItem"); }
    QString description() const override { return stringValue(); }
};

// A literal is a value: two literals are equal when form, language and datatype are equal.
class RDFLiteral : public RDFItem {
public:
    explicit RDFLiteral(QString value, QString language = {}, QString datatype = {});

    bool isLiteral() const override { return true; }
    QString stringValue() const override { return m_value; }
    const QString& language() const { return m_language; }
    const QString& datatype() const { return m_datatype; }

    bool isEqual(const qv::Object& other) const override;
    size_t hash() const override;
    QString className() const override { return QStringLiteral("RDFLiteral"); }

protected:
    QString m_value;
    QString m_language;
    QString m_datatype;
};

// A literal of type rdf:XMLLiteral: its string value is XML markup. The layer that shows it as styled
// text converts it; `setXMLString` changes it in place (the statement holding it stays the same object).
class RDFXMLLiteral : public RDFLiteral {
public:
    explicit RDFXMLLiteral(QString xml);

    bool isXMLLiteral() const override { return true; }
    const QString& xmlString() const { return m_value; }
    void setXMLString(QString xml) { m_value = std::move(xml); }
    // The markup as styled text (an attributed string of the text layer, through the coder it installs,
    // RDFValueCoding::setXMLLiteralCoder); null without a coder or for markup it cannot read.
    qv::RefPtr<qv::Object> attributedStringValue() const;
    // Replaces the markup in place with the text's; false, and nothing changed, when it cannot be written.
    bool setAttributedStringValue(const qv::Object& text);
    QString className() const override { return QStringLiteral("RDFXMLLiteral"); }
};
