#include "QVRDF/RDFInverseKeys.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFQuorvelObject.h"

#include <span>

namespace {

struct InverseKey {
    QString key;
    const QString& property;
    const QString& subjectType;
    // The first item that names the resource, or none, instead of the list of them.
    bool toOne { false };
};

std::span<const InverseKey> sectionKeys()
{
    static const InverseKey keys[] = {
        { QStringLiteral("plotPoints"), QVSectionProperty, QVPlotPointClass },
        { QStringLiteral("characterPoints"), QVSectionProperty, QVCharacterPointClass },
    };
    return keys;
}

std::span<const InverseKey> characterPointKeys()
{
    static const InverseKey keys[] = {
        { QStringLiteral("character"), QVCharacterPointProperty, QVCharacterClass, true },
    };
    return keys;
}

// Section sheets by their class; character points by their type, so a point whose type statement comes
// back after its character's link (an undone deletion) is not told of that link.
std::span<const InverseKey> keysOf(const RDFItem* item)
{
    if (dynamic_cast<const RDFSection*>(item))
        return sectionKeys();
    const auto* resource = dynamic_cast<const RDFResource*>(item);
    return resource && resource->hasResourceType(QVCharacterPointClass) ? characterPointKeys() : std::span<const InverseKey>();
}

} // namespace

namespace RDFInverseKeys {

std::optional<qv::Value> valueForKey(const RDFResource& resource, const QString& key)
{
    for (const InverseKey& inverse : keysOf(&resource)) {
        if (inverse.key != key)
            continue;
        qv::ValueArray subjects;
        for (const qv::Ref<RDFResource>& referrer : resource.backlinks()) {
            if (!referrer->hasResourceType(inverse.subjectType))
                continue;
            for (const qv::Ref<RDFItem>& value : referrer->valuesForProperty(inverse.property)) {
                if (value.ptr() == &resource) {
                    if (inverse.toOne)
                        return qv::Value(referrer);
                    subjects.append(qv::Value(referrer));
                    break;
                }
            }
        }
        return inverse.toOne ? qv::Value() : qv::Value(subjects);
    }
    return std::nullopt;
}

QStringList keysChangedBy(const QString& predicate, const RDFItem* object)
{
    // Not by the subject's type: a deletion may take the type away before the link.
    QStringList keys;
    for (const InverseKey& inverse : keysOf(object)) {
        if (inverse.property == predicate)
            keys.append(inverse.key);
    }
    return keys;
}

} // namespace RDFInverseKeys
