#pragma once

// What the vocabulary says about one class: its URI (`name`), a label (the display name of its kind,
// lower case: "plot point"), its superclass and the properties whose domain it is.

#include "QVRDF/RDFPropertyDescription.h"

#include "platform/foundation/Object.h"

#include <QList>
#include <QString>

class RDFVocabulary;

class RDFClassDescription : public qv::Object {
public:
    RDFClassDescription(QString name, QString label, QString superClass = {});

    const QString& name() const { return m_name; }
    const QString& label() const { return m_label; }
    void setLabel(QString label) { m_label = std::move(label); }
    const QString& superClass() const { return m_superClass; }
    void setSuperClass(QString superClass) { m_superClass = std::move(superClass); }

    const QList<qv::Ref<RDFPropertyDescription>>& properties() const { return m_properties; }
    qv::RefPtr<RDFPropertyDescription> propertyForName(const QString& name) const;
    void addProperty(RDFPropertyDescription& property);
    // This class or one of its superclasses (as the vocabulary knows them) is `className`.
    bool isKindOfRDFClass(const QString& className, const RDFVocabulary& vocabulary) const;

    QString className() const override { return QStringLiteral("RDFClassDescription"); }

private:
    QString m_name;
    QString m_label;
    QString m_superClass;
    QList<qv::Ref<RDFPropertyDescription>> m_properties;
};
