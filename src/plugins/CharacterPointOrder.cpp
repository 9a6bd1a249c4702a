#include "plugins/CharacterPointOrder.h"

#include "QVAppKit/editors/sheets/QVSheetModelEdit.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFQuorvelObject.h"

#include <algorithm>
#include <limits>

namespace CharacterPointOrder {

namespace {

QList<qv::Ref<RDFResource>> valuesOf(const RDFResource& character)
{
    QList<qv::Ref<RDFResource>> points;
    for (const qv::Ref<RDFItem>& value : character.valuesForProperty(QVCharacterPointProperty)) {
        if (auto* point = dynamic_cast<RDFResource*>(value.ptr()))
            points.append(*point);
    }
    return points;
}

qint64 storedOrder(const RDFResource& point)
{
    const auto* object = dynamic_cast<const RDFQuorvelObject*>(&point);
    const qint64 order = object ? object->order() : -1;
    return order < 0 ? std::numeric_limits<qint64>::max() : order;
}

bool samePoints(const QList<qv::Ref<RDFResource>>& a, const QList<qv::Ref<RDFResource>>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) { return x.ptr() == y.ptr(); });
}

// Writes the values anew in that order; the model keeps a property's values in the order they were added.
void writeValues(RDFResource& character, const QList<qv::Ref<RDFResource>>& points)
{
    // The points stay alive while they are out of the list: the values may be their last references.
    // Taken off from the end: the model looks for a value to remove from the end, so each is found at
    // once and nothing after it moves up; from the front, each removal went over all the points.
    const QList<qv::Ref<RDFResource>> current = valuesOf(character);
    for (auto point = current.crbegin(); point != current.crend(); ++point)
        character.removeValue(*point, QVCharacterPointProperty);
    for (const qv::Ref<RDFResource>& point : points)
        character.addValue(point, QVCharacterPointProperty);
}

} // namespace

QList<qv::Ref<RDFResource>> pointsOf(const RDFResource& character)
{
    QList<qv::Ref<RDFResource>> points = valuesOf(character);
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return storedOrder(a) < storedOrder(b); });
    return points;
}

void setPoints(RDFResource& character, const QList<qv::Ref<RDFResource>>& points, QVSheetModelEdit& edit)
{
    edit.watch(&character);
    if (!samePoints(valuesOf(character), points))
        writeValues(character, points);
    for (qsizetype place = 0; place < points.size(); ++place) {
        auto* point = dynamic_cast<RDFQuorvelObject*>(points[place].ptr());
        if (!point || point->storesOrder(place))
            continue;
        edit.watch(point);
        point->setOrder(place);
    }
}

void appendPoint(RDFResource& character, RDFResource& point, QVSheetModelEdit& edit)
{
    QList<qv::Ref<RDFResource>> points = pointsOf(character);
    points.append(point);
    setPoints(character, points, edit);
}

void arrange(RDFResource& character)
{
    const QList<qv::Ref<RDFResource>> ordered = pointsOf(character);
    if (!samePoints(valuesOf(character), ordered))
        writeValues(character, ordered);
}

} // namespace CharacterPointOrder
