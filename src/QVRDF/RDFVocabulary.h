#pragma once

// The classes and properties a model knows: labels of item kinds, the key-value coding key of each
// property, ranges that decide how literal values read. `defaultVocabulary` is the program's built-in
// vocabulary (docs/RDF.md); a project adds its own property descriptions, kept in "vocabulary.owl".
//
// A vocabulary file is an RDF model of OWL/RDFS descriptions: owl:Class (or rdfs:Class) subjects with
// rdfs:label and rdfs:subClassOf; owl:DatatypeProperty / owl:ObjectProperty (or rdf:Property) subjects
// with rdfs:label, rdfs:comment, rdfs:domain, rdfs:range and, when the key is not the local name, the key.

#include "QVRDF/RDFClassDescription.h"
#include "QVRDF/RDFPropertyDescription.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

#include <QHash>
#include <QList>
#include <QUrl>

class RDFModel;

class RDFVocabulary : public qv::Object {
public:
    RDFVocabulary() = default;

    // A fresh copy of the built-in vocabulary (each model may add to its own).
    static qv::Ref<RDFVocabulary> defaultVocabulary();
    // The built-in vocabulary with the descriptions of the file added.
    static qv::Result<qv::Ref<RDFVocabulary>> vocabularyWithContentsOfURL(const QUrl& url);
    qv::Ref<RDFVocabulary> copy() const;

    const QList<qv::Ref<RDFPropertyDescription>>& properties() const { return m_properties; }
    QList<qv::Ref<RDFClassDescription>> classes() const { return m_classes; }
    qv::RefPtr<RDFPropertyDescription> propertyForName(const QString& uri) const;
    qv::RefPtr<RDFPropertyDescription> propertyForKey(const QString& key) const;
    qv::RefPtr<RDFPropertyDescription> propertyDescriptionForName(const QString& uri) const { return propertyForName(uri); }
    qv::RefPtr<RDFClassDescription> classForName(const QString& uri) const;
    // The key of a property URI: its description's key, or its local name when undescribed.
    QString keyPathForProperty(const QString& uri) const;

    // Adds or replaces (by name) a description; a property is also listed by its domain class.
    void addProperty(RDFPropertyDescription& property);
    void addClass(RDFClassDescription& description);
    // Adds every class and property described in the model.
    void addVocabularyFromModel(const RDFModel& model, const QString& definingVocabulary = {});
    // Writes the description of one property into a model.
    void addProperty(const RDFPropertyDescription& property, RDFModel& model) const;

    QString className() const override { return QStringLiteral("RDFVocabulary"); }

private:
    QList<qv::Ref<RDFPropertyDescription>> m_properties;
    QHash<QString, qv::Ref<RDFPropertyDescription>> m_propertiesByName;
    QHash<QString, qv::Ref<RDFPropertyDescription>> m_propertiesByKey;
    QList<qv::Ref<RDFClassDescription>> m_classes;
    QHash<QString, qv::Ref<RDFClassDescription>> m_classesByName;
};
