/*
 * Splits a list level's attributes into the display name, which is set on the record, and a kept
 * list, then joins the two again for writing.
 */
#include "QVAppKit/model/nativeformat/QVListLevelPropertiesODFAdditions.h"

#include "QVAppKit/model/nativeformat/ODFNamespaces.h"
#include "QVWP/styles/QVStyleProperties.h"

namespace ODFAdditions {

QVAttributeList attributes(const QVListLevelProperties& properties)
{
    QVAttributeList list;
    // An empty name yields no attribute at all.
    if (!properties.displayName().isEmpty())
        list.append(QVAttribute::create(QStringLiteral("display-name"), ODStylePrefix, ODStyleNamespace, properties.displayName()));
    list.append(QVAttributes::fromValue(properties.properties().value(UnrecognizedKey)));
    return list;
}

void setAttributes(QVListLevelProperties& properties, const QVAttributeList& attributes)
{
    QVAttributeList kept;
    for (const qv::Ref<QVAttribute>& attribute : attributes) {
        // The match is by namespace URI, so a file may use another prefix; of several display
        // names the last one stays.
        if (attribute->isNamed(QStringLiteral("display-name"), ODStyleNamespace))
            properties.setDisplayName(attribute->value());
        else
            kept.append(attribute);
    }
    if (!kept.isEmpty())
        properties.properties().insert(UnrecognizedKey, QVAttributes::toValue(kept));
}

} // namespace ODFAdditions
