#pragma once

// A declaration block as name and value texts, in order: the form in which text attributes are described
// as CSS (for the XHTML writer) and compared with the block of an enclosing element.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QList>
#include <QPair>
#include <QString>

class QVCSSStyleDeclaration : public qv::Object {
public:
    QString className() const override { return QStringLiteral("QVCSSStyleDeclaration"); }

    qint64 length() const { return m_properties.size(); }
    // The value text of a property, or a null string.
    QString propertyValue(const QString& name) const;
    // "name: value; name: value".
    QString cssText() const;
    // Removes from `other` every property whose value text equals this block's value for it.
    void removeDuplicatePropertiesFromStyle(QVCSSStyleDeclaration* other) const;

protected:
    QList<QPair<QString, QString>> m_properties;
};

class QVCSSMutableStyleDeclaration : public QVCSSStyleDeclaration {
public:
    QString className() const override { return QStringLiteral("QVCSSMutableStyleDeclaration"); }

    // The block that describes text attributes: paragraph margins, indents, line height and alignment, the
    // font, the underline and the colour. Never fails.
    static qv::Ref<QVCSSMutableStyleDeclaration> styleDeclarationFromAttributes(const qv::ValueDictionary& attributes);
    // Sets a property, replacing an earlier value in its place.
    void setProperty(const QString& name, const QString& value);
    void removeProperty(const QString& name);
};
