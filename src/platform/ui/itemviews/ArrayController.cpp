/*
 * Keeps a selection over the flat list that the tree controller arranges, and edits the content
 * behind that list. The selection is stored as weak object pointers; indexes are worked out from
 * the current arrangement on request, so sorting or filtering cannot leave them stale. Selection
 * setters end in setSelectionIndexes, which drops unknown rows and skips unchanged selections.
 * Adding and removing replace the whole content array, and the arrangement callbacks then trim the
 * selection. Both routes store it through changeSelection, which tells the observers.
 */
#include "platform/ui/itemviews/ArrayController.h"

#include "platform/foundation/KeyValueCoding.h"

#include <algorithm>

namespace qv {

namespace {
const QString selectedObjectsKey = QStringLiteral("selectedObjects");
const QString selectionIndexesKey = QStringLiteral("selectionIndexes");
const QString selectionIndexKey = QStringLiteral("selectionIndex");
const QString canRemoveKey = QStringLiteral("canRemove");
const QString arrangedObjectsKey = QStringLiteral("arrangedObjects");

ValueArray valuesOf(const QList<Object*>& objects)
{
    ValueArray values;
    for (Object* object : objects)
        values.append(Value(RefPtr<Object>(object)));
    return values;
}

bool sameObjects(const QList<WeakPtr<Object>>& a, const QList<WeakPtr<Object>>& b)
{
    // Order counts, and the four-iterator form makes lists of different length unequal. An entry
    // whose object has died compares as null, so it differs from a live one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const WeakPtr<Object>& x, const WeakPtr<Object>& y) { return x.get() == y.get(); });
}
}

ArrayController::ArrayController()
{
    setChildrenKeyPath(QString());
}

QList<Object*> ArrayController::arrangedObjects()
{
    QList<Object*> objects;
    const qsizetype count = arrangedCount();
    objects.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        objects.append(arrangedObjectAt(i));
    return objects;
}

Object* ArrayController::arrangedObjectAt(qsizetype index)
{
    TreeNode* node = child(arrangedRoot(), index);
    return node ? node->representedObject() : nullptr;
}

// Finds the row by pointer identity in a linear scan, so selectionIndexes costs selected objects
// times arranged rows.
qsizetype ArrayController::arrangedIndexOfObject(const Object* object)
{
    const qsizetype count = arrangedCount();
    for (qsizetype i = 0; i < count; ++i) {
        if (arrangedObjectAt(i) == object)
            return i;
    }
    return -1;
}

QList<Object*> ArrayController::selectedObjects() const
{
    QList<Object*> objects;
    for (const WeakPtr<Object>& object : m_selection) {
        if (Object* live = object.get())
            objects.append(live);
    }
    return objects;
}

bool ArrayController::setSelectedObjects(const QList<Object*>& objects)
{
    IndexSet indexes;
    // Going through an index set drops duplicates and the caller's order.
    for (Object* object : objects) {
        const qsizetype index = arrangedIndexOfObject(object);
        if (index >= 0)
            indexes.addIndex(index);
    }
    return setSelectionIndexes(indexes);
}

IndexSet ArrayController::selectionIndexes()
{
    IndexSet indexes;
    for (Object* object : selectedObjects()) {
        const qsizetype index = arrangedIndexOfObject(object);
        if (index >= 0)
            indexes.addIndex(index);
    }
    return indexes;
}

// Turns rows into objects and stores them if they differ from the current selection. Rows without
// an object are skipped, and the answer is false, with no observer told, when nothing changes.
bool ArrayController::setSelectionIndexes(const IndexSet& indexes)
{
    QList<WeakPtr<Object>> selection;
    indexes.forEachIndex([&](qint64 index) {
        if (Object* object = arrangedObjectAt(qsizetype(index)))
            selection.append(WeakPtr<Object>(object));
    });
    if (selection.isEmpty() && m_avoidsEmptySelection && arrangedCount() > 0) {
        // Picks a replacement row when the request selects nothing. With 5 rows, a request for row
        // 9 gives min(9, 4) = 4, the last row; an empty request gives row 0. Clearing the
        // selection therefore selects the first row while empty selections are avoided.
        const qint64 nearest = indexes.isEmpty() ? 0 : std::min<qint64>(indexes.firstIndex(), arrangedCount() - 1);
        selection.append(WeakPtr<Object>(arrangedObjectAt(qsizetype(std::max<qint64>(nearest, 0)))));
    }
    if (sameObjects(selection, m_selection))
        return false;
    changeSelection(std::move(selection));
    return true;
}

qint64 ArrayController::selectionIndex()
{
    const IndexSet indexes = selectionIndexes();
    return indexes.isEmpty() ? -1 : indexes.firstIndex();
}

bool ArrayController::setSelectionIndex(qint64 index)
{
    return setSelectionIndexes(index >= 0 ? IndexSet(index) : IndexSet());
}

bool ArrayController::selectNext()
{
    // With nothing selected the index is -1, so this selects row 0 if there is one. A selection of
    // several rows shrinks to one: from rows 2 and 5 it moves to row 3.
    const qint64 index = selectionIndex();
    return index + 1 < arrangedCount() && setSelectionIndex(index + 1);
}

bool ArrayController::selectPrevious()
{
    const qint64 index = selectionIndex();
    return index > 0 && setSelectionIndex(index - 1);
}

void ArrayController::addObject(const Ref<Object>& object)
{
    ValueArray content = contentObjects();
    content.append(Value(object));
    replaceContentObjects(content);
    // Selecting must wait until the content is replaced, because setSelectedObjects ignores
    // objects that are not arranged.
    if (m_selectsInsertedObjects)
        setSelectedObjects({ object.ptr() });
}

// Translates an arranged row to a content position through the object shown there, since sorting
// and filtering make the two differ. With content A, B, C shown as C, B, A, inserting at row 0
// finds C at content index 2 and gives A, B, new, C. Where the new object then appears is up to
// the arrangement.
void ArrayController::insertObjectAtArrangedIndex(const Ref<Object>& object, qsizetype index)
{
    ValueArray content = contentObjects();
    Object* before = arrangedObjectAt(index);
    // Stays at the end when no object is arranged at the index, which makes the insertion an
    // append.
    qsizetype at = content.size();
    for (qsizetype i = 0; before && i < content.size(); ++i) {
        if (content[i].objectPointer() == before) {
            at = i;
            break;
        }
    }
    content.insert(at, Value(object));
    replaceContentObjects(content);
    if (m_selectsInsertedObjects)
        setSelectedObjects({ object.ptr() });
}

void ArrayController::removeObjects(const QList<Object*>& objects)
{
    if (objects.isEmpty())
        return;
    ValueArray content = contentObjects();
    const qsizetype before = content.size();
    // Matches by pointer and takes out each occurrence. The size check below keeps the content
    // from being replaced when nothing matched.
    content.removeIf([&](const Value& value) { return objects.contains(value.objectPointer()); });
    if (content.size() != before)
        replaceContentObjects(content);
}

void ArrayController::willChangeArrangement(TreeNode* node)
{
    if (node != arrangedRoot())
        return;
    // The first selected row has to be noted now: after the change its object may have no row left
    // to ask for. didChangeArrangement uses it to choose a neighbour.
    const IndexSet indexes = selectionIndexes();
    m_anchorBeforeChange = indexes.isEmpty() ? -1 : indexes.firstIndex();
    willChangeValueForKey(arrangedObjectsKey);
}

void ArrayController::didChangeArrangement(TreeNode* node)
{
    if (node != arrangedRoot())
        return;
    // Closes the notice opened in willChangeArrangement. The stored selection is trimmed only
    // afterwards.
    didChangeValueForKey(arrangedObjectsKey);
    // What is no longer arranged leaves the selection (a filtered-out object is still alive).
    QList<WeakPtr<Object>> kept;
    for (Object* object : selectedObjects()) {
        if (arrangedIndexOfObject(object) >= 0)
            kept.append(WeakPtr<Object>(object));
    }
    if (kept.isEmpty() && m_avoidsEmptySelection && arrangedCount() > 0) {
        // With rows A, B, C, D and C selected, the anchor is 2; if C and D go, the clamp to 0..1
        // selects B. An anchor of -1, nothing selected before, becomes row 0.
        const qint64 nearest = std::clamp<qint64>(m_anchorBeforeChange, 0, arrangedCount() - 1);
        kept.append(WeakPtr<Object>(arrangedObjectAt(qsizetype(nearest))));
    }
    m_anchorBeforeChange = -1;
    // The indexes move with the arrangement even when the objects stay.
    changeSelection(std::move(kept));
}

// Stores the selection and announces the four keys that depend on it. It does not compare old with
// new; callers that want silence for an unchanged selection check first.
void ArrayController::changeSelection(QList<WeakPtr<Object>> selection)
{
    const QStringList keys { selectedObjectsKey, selectionIndexesKey, selectionIndexKey, canRemoveKey };
    for (const QString& key : keys)
        willChangeValueForKey(key);
    m_selection = std::move(selection);
    // The notices close in reverse order, so each pair nests inside the one opened before it.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        didChangeValueForKey(*it);
}

const KeyTable& ArrayController::keyTable() const
{
    // Built once, on the first call, by extending the tree controller's table. The const_casts are
    // needed because getters receive a const controller while the methods that consult the
    // arrangement are not const.
    static const KeyTable table = KeyTableBuilder<ArrayController>(TreeController::keyTable())
                                      .readOnly(arrangedObjectsKey, [](const ArrayController& controller) {
                                          return Value(valuesOf(const_cast<ArrayController&>(controller).arrangedObjects()));
                                      })
                                      .readOnly(selectedObjectsKey, [](const ArrayController& controller) { return Value(valuesOf(controller.selectedObjects())); })
                                      .readOnly(selectionIndexesKey, [](const ArrayController& controller) {
                                          ValueArray indexes;
                                          const_cast<ArrayController&>(controller).selectionIndexes().forEachIndex([&](qint64 index) { indexes.append(Value(index)); });
                                          return Value(indexes);
                                      })
                                      .readOnly(selectionIndexKey, [](const ArrayController& controller) { return Value(const_cast<ArrayController&>(controller).selectionIndex()); })
                                      .readOnly(canRemoveKey, &ArrayController::canRemove)
                                      .build();
    return table;
}

} // namespace qv
