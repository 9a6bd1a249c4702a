#include "QVRDF/RDFInverseKeys.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFQuorvelObject.h"

#include <span>

namespace {

struct InverseKey {
    QString key;
    const QString& property;
    const QString& subjectType;
};

std::span<const InverseKey> sectionKeys()
{
    static const InverseKey keys[] = {
        { QStringLiteral("plotPoints"), QVSectionProperty, QVPlotPointClass },
        { QStringLiteral("characterPoints"), QVSectionProperty, QVCharacterPointClass },
    };
    return keys;
}

// Only section sheets have inverse keys so far.
std::span<const InverseKey> keysOf(const RDFItem* item)
{
    return dynamic_cast<const RDFSection*>(item) ? sectionKeys() : std::span<const InverseKey>();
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
                    subjects.append(qv::Value(referrer));
                    break;
                }
            }
        }
        return qv::Value(subjects);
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
