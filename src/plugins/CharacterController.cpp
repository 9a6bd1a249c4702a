#include "plugins/CharacterController.h"

#include "QVAppKit/project/plugins/QVPlugin.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFQuorvelObject.h"
#include "platform/foundation/LocalizedString.h"

#include <algorithm>

QString CharacterController::untitledTitle() const
{
    return qv::localizedString(QStringLiteral("Character"));
}

QList<qv::Ref<RDFResource>> CharacterController::characterPoints() const
{
    QList<qv::Ref<RDFResource>> points;
    if (!item())
        return points;
    for (const qv::Ref<RDFItem>& value : item()->valuesForProperty(QVCharacterPointProperty)) {
        if (auto* point = dynamic_cast<RDFResource*>(value.ptr()))
            points.append(*point);
    }
    return points;
}

void CharacterController::setCharacterPoints(const QList<qv::Ref<RDFResource>>& points)
{
    // The model keeps a property's values in the order they were added: the list is written anew.
    for (const qv::Ref<RDFResource>& point : characterPoints())
        item()->removeValue(point, QVCharacterPointProperty);
    for (const qv::Ref<RDFResource>& point : points)
        item()->addValue(point, QVCharacterPointProperty);
}

qv::RefPtr<RDFResource> CharacterController::addCharacterPoint(const RDFResource* after)
{
    if (!item() || !model())
        return nullptr;
    qv::Ref<RDFResource> point = model()->createResource(QString(), QVCharacterPointClass);
    QList<qv::Ref<RDFResource>> points = characterPoints();
    const auto found = std::find_if(points.begin(), points.end(), [&](const qv::Ref<RDFResource>& each) { return each.ptr() == after; });
    if (found == points.end()) {
        item()->addValue(point, QVCharacterPointProperty);
    } else {
        points.insert(found - points.begin() + 1, point);
        setCharacterPoints(points);
    }
    return qv::RefPtr<RDFResource>(point.ptr());
}

void CharacterController::deleteCharacterPoint(RDFResource& point)
{
    if (QVPlugin* owner = plugin())
        owner->deleteResource(point);
}

bool CharacterController::canMoveCharacterPoint(const RDFResource& point, int direction) const
{
    const QList<qv::Ref<RDFResource>> points = characterPoints();
    const auto found = std::find_if(points.begin(), points.end(), [&](const qv::Ref<RDFResource>& each) { return each.ptr() == &point; });
    if (found == points.end())
        return false;
    const qsizetype target = (found - points.begin()) + (direction < 0 ? -1 : 1);
    return target >= 0 && target < points.size();
}

bool CharacterController::moveCharacterPoint(const RDFResource& point, int direction)
{
    if (!canMoveCharacterPoint(point, direction))
        return false;
    const QList<qv::Ref<RDFResource>> points = characterPoints();
    qsizetype index = 0;
    while (points[index].ptr() != &point)
        ++index;
    exchangeCharacterPoints(index, index + (direction < 0 ? -1 : 1));
    return true;
}

void CharacterController::exchangeCharacterPoints(qsizetype first, qsizetype second)
{
    QList<qv::Ref<RDFResource>> points = characterPoints();
    if (first < 0 || second < 0 || first >= points.size() || second >= points.size())
        return;
    points.swapItemsAt(first, second);
    setCharacterPoints(points);
}

void CharacterController::assignSection(RDFResource& point, RDFResource* section)
{
    const qv::RefPtr<RDFItem> old = point.valueForProperty(QVSectionProperty);
    point.replaceValue(old.get(), QVSectionProperty, section);
}
