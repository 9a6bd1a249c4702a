#pragma once

// What the vocabulary says about one property: its URI (`name`), the key-value coding key it answers to,
// a label, a comment, the class it belongs to (domain), the type of its values (range) and the vocabulary
// file that defined it. Datatype properties hold literals; object properties hold resources.

#include "platform/foundation/Object.h"

#include <QString>

class RDFPropertyDescription : public qv::Object {
public:
    RDFPropertyDescription(QString name, QString key, QString label, QString range);

    virtual bool isObjectProperty() const = 0;

    const QString& name() const { return m_name; }
    const QString& key() const { return m_key; }
    const QString& label() const { return m_label; }
    const QString& comment() const { return m_comment; }
    const QString& rdfsDomain() const { return m_domain; }
    const QString& rdfsRange() const { return m_range; }
    const QString& definingVocabulary() const { return m_definingVocabulary; }
    // A to-many key reads and writes every value of the property ("relatedResources").
    bool isToMany() const { return m_toMany; }

    void setLabel(QString label) { m_label = std::move(label); }
    void setComment(QString comment) { m_comment = std::move(comment); }
    void setRdfsDomain(QString domain) { m_domain = std::move(domain); }
    void setRdfsRange(QString range) { m_range = std::move(range); }
    void setDefiningVocabulary(QString url) { m_definingVocabulary = std::move(url); }
    void setToMany(bool toMany) { m_toMany = toMany; }

private:
    QString m_name;
    QString m_key;
    QString m_label;
    QString m_comment;
    QString m_domain;
    QString m_range;
    QString m_definingVocabulary;
    bool m_toMany { false };
};

class RDFDatatypeProperty : public RDFPropertyDescription {
public:
    using RDFPropertyDescription::RDFPropertyDescription;
    bool isObjectProperty() const override { return false; }
    QString className() const override { return QStringLiteral("RDFDatatypeProperty"); }
};

class RDFObjectProperty : public RDFPropertyDescription {
public:
    using RDFPropertyDescription::RDFPropertyDescription;
    bool isObjectProperty() const override { return true; }
    QString className() const override { return QStringLiteral("RDFObjectProperty"); }
};
