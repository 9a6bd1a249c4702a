// The primitive edits of a model and what rests on them: deletion with restore, shredding. Every edit
// keeps the indexes (predicate, type, backlinks) in step and tells statement and key-value observers.

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFInverseKeys.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFVocabulary.h"

#include "platform/foundation/IndexSet.h"
#include "platform/foundation/KeyValueObserving.h"

#include <QDebug>

// Adds, removes and replaces values and items, and builds deletion and restoring on those edits.
// An edit that brings in an object first adopts and revives it, then announces the change, alters
// the list, counts the statement in or out, and closes the announcement. Values and items share
// the statement count and the backlink counts, while the predicate and type indexes serve values
// alone. The list has to change before the indexes do, because the type index asks the subject
// what it still has. A deletion returns the statements it took out, and addStatements accepts that
// list to put them back.
void RDFModel::indexValue(RDFResource& subject, const QString& predicate, RDFItem& object, int delta)
{
    m_statementCount += delta;
    auto& bySubject = m_subjectsByPredicate[predicate];
    // The count is per subject and predicate: a subject with three values stands at 3, drops to 2
    // when one goes and stays listed; only at 0 does its entry go.
    if ((bySubject[&subject] += delta) <= 0) {
        bySubject.remove(&subject);
        if (bySubject.isEmpty())
            m_subjectsByPredicate.remove(predicate);
    }
    auto* resource = dynamic_cast<RDFResource*>(&object);
    // A literal ends here: it counts as a statement and under its predicate, but has no backlinks.
    if (!resource)
        return;
    if (predicate == RDFTypeProperty) {
        // A resource of two types is listed under both; it leaves a type when its last such value goes.
        if (delta > 0) {
            m_resourcesByType[resource->m_uri].insert(&subject);
        } else if (!subject.hasResourceType(resource->m_uri)) {
            auto it = m_resourcesByType.find(resource->m_uri);
            if (it != m_resourcesByType.end()) {
                it->remove(&subject);
                if (it->isEmpty())
                    m_resourcesByType.erase(it);
            }
        }
    }
    countReferrer(*resource, subject, delta);
}

// Keeps one count per pair of object and referrer. A referrer that names the object in two values
// and holds it once as an item counts 3, so it remains a backlink until all three are gone.
void RDFModel::countReferrer(const RDFResource& object, RDFResource& referrer, int delta)
{
    auto it = m_referrers.find(&object);
    if (it == m_referrers.end()) {
        // Counting down for an object without an entry does nothing, rather than creating an empty
        // entry.
        if (delta <= 0)
            return;
        it = m_referrers.insert(&object, {});
    }
    it->add(&referrer, delta);
    if (it->isEmpty())
        m_referrers.erase(it);
}

// Items count as statements and backlinks but are not entered under any predicate, so a search of
// m_subjectsByPredicate does not find them.
void RDFModel::indexItem(RDFResource& container, RDFResource& item, int delta)
{
    m_statementCount += delta;
    countReferrer(item, container, delta);
}

// A null old statement means an addition, a null new one a removal, and two statements a
// replacement. At least one must be given, since the predicate is read from it.
void RDFModel::notifyStatement(RDFResource& subject, const RDFStatement* oldStatement, const RDFStatement* newStatement)
{
    if (m_quiet)
        return;
    const QString& predicate = newStatement ? newStatement->predicate : oldStatement->predicate;
    auto it = subject.m_observers.constFind(predicate);
    if (it == subject.m_observers.cend())
        return;
    // An observer may remove itself (or others) while being told.
    const auto observers = it.value();
    // The loop runs over a copy but looks each observer up in the current list first. If the first
    // of three removes the second, the second is not called; one added meanwhile waits for the
    // next change.
    for (auto* observer : observers) {
        const auto current = subject.m_observers.value(predicate);
        if (current.contains(observer))
            observer->observeStatement(oldStatement, newStatement);
    }
}

// Goes before the change, with didChangeKey after it. Each half tests m_quiet for itself, so the
// flag must not change in between, or one half would be sent alone.
void RDFModel::willChangeKey(RDFResource& subject, const QString& key)
{
    if (!m_quiet)
        subject.willChangeValueForKey(key);
}

void RDFModel::didChangeKey(RDFResource& subject, const QString& key)
{
    if (!m_quiet)
        subject.didChangeValueForKey(key);
}

void RDFModel::willChangeItems(RDFResource& container, ItemChange kind, qsizetype index)
{
    if (m_quiet)
        return;
    // A setting concerns the whole list and ignores the index, which is why setItems can pass -1.
    // The other kinds are cast by number, so ItemChange and KeyValueChangeKind must keep matching
    // values.
    if (kind == ItemChange::Setting)
        container.willChangeValueForKey(QStringLiteral("items"));
    else
        container.willChange(qv::KeyValueChangeKind(int(kind)), qv::IndexSet(index), QStringLiteral("items"));
}

// Needs the same kind and index that were given to willChangeItems, so that the two halves
// describe one change.
void RDFModel::didChangeItems(RDFResource& container, ItemChange kind, qsizetype index)
{
    if (m_quiet)
        return;
    if (kind == ItemChange::Setting)
        container.didChangeValueForKey(QStringLiteral("items"));
    else
        container.didChange(qv::KeyValueChangeKind(int(kind)), qv::IndexSet(index), QStringLiteral("items"));
}

// A to-many property reports its changes by index among its values; a to-one property as a setting.
struct RDFModel::PropertyChange {
    RDFModel& model;
    RDFResource& subject;
    QString key;
    // False for a predicate the vocabulary does not describe, whose changes are then reported as
    // settings.
    bool toMany;
    qv::KeyValueChangeKind kind;
    qsizetype index;
    // The resources the old and new value name, with their inverse keys the change touches.
    QList<std::pair<qv::Ref<RDFResource>, QStringList>> named;

    // The constructor sends the "will" half and the destructor the "did" half, so an edit declares
    // this object just before it touches the list. Index updates and statement observers run
    // inside that scope, which means statement observers are told before the "did" half goes out.
    PropertyChange(RDFModel& model, RDFResource& subject, const QString& predicate, qv::KeyValueChangeKind kind, qsizetype index, const RDFItem* oldValue, const RDFItem* newValue)
        : model(model)
        , subject(subject)
        , kind(kind)
        , index(index)
    {
        auto description = model.m_vocabulary->propertyForName(predicate);
        // Without a description in the vocabulary the local name of the predicate serves as key.
        key = description ? description->key() : QVRDF::localName(predicate);
        toMany = description && description->isToMany();
        if (model.m_quiet)
            return;
        for (const RDFItem* value : { oldValue, newValue }) {
            const QStringList keys = RDFInverseKeys::keysChangedBy(predicate, value);
            // When a value is replaced by the very same object, the second round is skipped, so
            // each inverse key is announced once. The cast below relies on keys being returned for
            // resources only.
            if (!keys.isEmpty() && (value == oldValue || newValue != oldValue))
                named.append({ *const_cast<RDFResource*>(static_cast<const RDFResource*>(value)), keys });
        }
        if (toMany)
            subject.willChange(kind, qv::IndexSet(index), key);
        else
            subject.willChangeValueForKey(key);
        for (const auto& [resource, keys] : named) {
            for (const QString& inverse : keys)
                resource->willChangeValueForKey(inverse);
        }
    }
    // Works from the key, index and resources recorded at the start, so the halves match even
    // though the list has changed since. The references in the named list keep those resources
    // alive until here.
    ~PropertyChange()
    {
        if (model.m_quiet)
            return;
        if (toMany)
            subject.didChange(kind, qv::IndexSet(index), key);
        else
            subject.didChangeValueForKey(key);
        for (const auto& [resource, keys] : named) {
            for (const QString& inverse : keys)
                resource->didChangeValueForKey(inverse);
        }
    }
};

void RDFModel::addValue(RDFResource& subject, const QString& predicate, RDFItem& value, qsizetype at)
{
    // From here on the adopted object, not the argument, is what gets stored, indexed and
    // reported.
    qv::Ref<RDFItem> object = adopt(value);
    if (auto* resource = dynamic_cast<RDFResource*>(object.ptr()))
        revive(*resource);
    revive(subject);
    auto& values = subject.ensureProperty(predicate).values;
    // With three values, both -1 and 7 become 3, which appends. The place is settled before the
    // announcement, so observers get the real index.
    if (at < 0 || at > values.size())
        at = values.size();
    PropertyChange change(*this, subject, predicate, qv::KeyValueChangeKind::Insertion, at, nullptr, object.ptr());
    values.insert(at, object);
    indexValue(subject, predicate, *object, +1);
    const RDFStatement statement { subject, predicate, object };
    notifyStatement(subject, nullptr, &statement);
}

// Takes out at most one value, compared by isEqual rather than by address, and returns whether it
// found one. The property entry stays even when its list becomes empty.
bool RDFModel::removeValue(RDFResource& subject, const QString& predicate, const RDFItem& value)
{
    auto* property = const_cast<RDFResource::PropertyValues*>(subject.findProperty(predicate));
    if (!property)
        return false;
    // The last equal value goes: callers read the last value, so that is the one they mean.
    for (qsizetype i = property->values.size() - 1; i >= 0; --i) {
        if (!property->values[i]->isEqual(value))
            continue;
        // Holds the object past its removal from the list, since the index, the statement and the
        // closing announcement still need it.
        qv::Ref<RDFItem> object = *property->values[i];
        PropertyChange change(*this, subject, predicate, qv::KeyValueChangeKind::Removal, i, object.ptr(), nullptr);
        property->values.remove(i);
        indexValue(subject, predicate, *object, -1);
        const RDFStatement statement { subject, predicate, object };
        notifyStatement(subject, &statement, nullptr);
        return true;
    }
    return false;
}

void RDFModel::replaceValue(RDFResource& subject, const QString& predicate, const RDFItem* oldValue, RDFItem* newValue)
{
    // A missing old value makes this an addition and a missing new one a removal; with both
    // missing nothing happens.
    if (!oldValue) {
        if (newValue)
            addValue(subject, predicate, *newValue);
        return;
    }
    if (!newValue) {
        removeValue(subject, predicate, *oldValue);
        return;
    }
    auto* property = const_cast<RDFResource::PropertyValues*>(subject.findProperty(predicate));
    qsizetype index = -1;
    // Searches from the end as removeValue does, so both pick the same one of several equal
    // values. Without the property the loop starts at -1 and does not run.
    for (qsizetype i = property ? property->values.size() - 1 : -1; i >= 0; --i) {
        if (property->values[i]->isEqual(*oldValue)) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        // The old value is not there (any more): the new one is added, as a replacement of nothing.
        addValue(subject, predicate, *newValue);
        return;
    }
    qv::Ref<RDFItem> object = adopt(*newValue);
    if (auto* resource = dynamic_cast<RDFResource*>(object.ptr()))
        revive(*resource);
    qv::Ref<RDFItem> old = *property->values[index];
    PropertyChange change(*this, subject, predicate, qv::KeyValueChangeKind::Replacement, index, old.ptr(), object.ptr());
    property->values[index] = object;
    // The new value is already in its slot, so the type check sees the final state: going from
    // type A to B drops the subject from A, while replacing A by an equal A leaves it listed.
    indexValue(subject, predicate, *old, -1);
    indexValue(subject, predicate, *object, +1);
    const RDFStatement oldStatement { subject, predicate, old };
    const RDFStatement newStatement { subject, predicate, object };
    notifyStatement(subject, &oldStatement, &newStatement);
}

// An item that would make its container hold itself is refused: every walk down the items must end.
static bool refusesCycle(const RDFResource& container, const RDFResource& item)
{
    if (container.canHoldItem(item))
        return false;
    qWarning().noquote() << QStringLiteral("WARNING: %1 was not put into %2, which it is or holds: the folder would contain itself.")
                                .arg(item.stringValue(), container.stringValue());
    // True means refused. The callers test this before adopting or changing anything, so a refusal
    // leaves the container as it was.
    return true;
}

// The index is used as given, unlike in addValue, so the caller must keep it between 0 and the
// number of items.
bool RDFModel::insertItem(RDFResource& container, RDFResource& item, qsizetype index)
{
    if (refusesCycle(container, item))
        return false;
    auto& adopted = static_cast<RDFResource&>(adopt(item));
    revive(adopted);
    revive(container);
    willChangeItems(container, ItemChange::Insertion, index);
    container.m_items.insert(index, adopted);
    indexItem(container, adopted, +1);
    didChangeItems(container, ItemChange::Insertion, index);
    return true;
}

void RDFModel::removeItemAt(RDFResource& container, qsizetype index)
{
    willChangeItems(container, ItemChange::Removal, index);
    // takeAt hands over the reference, which keeps the item alive while its backlink is counted
    // down.
    qv::Ref<RDFResource> item = container.m_items.takeAt(index);
    indexItem(container, item, -1);
    didChangeItems(container, ItemChange::Removal, index);
}

bool RDFModel::replaceItemAt(RDFResource& container, qsizetype index, RDFResource& item)
{
    if (refusesCycle(container, item))
        return false;
    auto& adopted = static_cast<RDFResource&>(adopt(item));
    revive(adopted);
    willChangeItems(container, ItemChange::Replacement, index);
    // Keeps the old item alive once its slot is overwritten, so that it can still be counted out.
    qv::Ref<RDFResource> old = container.m_items[index];
    container.m_items[index] = adopted;
    indexItem(container, old, -1);
    indexItem(container, adopted, +1);
    didChangeItems(container, ItemChange::Replacement, index);
    return true;
}

// All or nothing: every item is checked before the first is adopted, so one refused item leaves
// the whole list unchanged. An item given twice is stored and counted twice.
bool RDFModel::setItems(RDFResource& container, const RDFResourceList& items)
{
    for (const auto& item : items) {
        if (refusesCycle(container, item))
            return false;
    }
    RDFResourceList adopted;
    for (const auto& item : items) {
        auto& own = static_cast<RDFResource&>(adopt(*item));
        revive(own);
        adopted.append(own);
    }
    revive(container);
    willChangeItems(container, ItemChange::Setting, -1);
    for (const auto& old : container.m_items)
        indexItem(container, old, -1);
    container.m_items = adopted;
    for (const auto& item : container.m_items)
        indexItem(container, item, +1);
    didChangeItems(container, ItemChange::Setting, -1);
    return true;
}

// Returns what was removed, the resource's own statements as well as those naming it. A resource
// that does not belong to this model yields an empty list and is left alone. The object stays
// registered under its URI, marked as not live.
RDFStatementList RDFModel::deleteResource(RDFResource& resource)
{
    if (resource.m_model != this)
        return {};
    qv::Ref<RDFResource> keep(resource);
    // Observers hear of the deletion while all statements are still in place and can be read.
    if (!m_quiet) {
        for (const auto& observers : resource.m_observers) {
            for (auto* observer : observers)
                observer->willDeleteResource(resource);
        }
    }

    // The full list is gathered before anything is removed, because the removals below empty the
    // very lists and backlinks it is read from.
    RDFStatementList removed = resource.statements();
    // Statements naming it as object, memberships with the position they have now.
    struct Membership {
        qv::Ref<RDFResource> container;
        qsizetype index;
    };
    QList<Membership> memberships;
    for (const auto& referrer : resource.backlinks()) {
        if (referrer.ptr() == &resource)
            continue; // its own statements are listed already
        for (const auto& property : referrer->m_properties) {
            for (const auto& value : property.values) {
                if (value.get() == &resource)
                    removed.append(RDFStatement { referrer, property.predicate, *value });
            }
        }
        for (qsizetype i = 0; i < referrer->m_items.size(); ++i) {
            if (referrer->m_items[i].ptr() == &resource) {
                // Membership positions count from 1 and list indexes from 0: the item at index 2
                // is recorded as position 3, and addStatement subtracts the 1 again.
                removed.append(RDFStatement { referrer, QVRDF::membershipProperty(i + 1), keep });
                memberships.append(Membership { referrer, i });
            }
        }
    }

    // Memberships go last first, so the positions recorded above stay true while removing.
    for (auto it = memberships.rbegin(); it != memberships.rend(); ++it)
        removeItemAt(it->container, it->index);
    for (const auto& statement : removed) {
        // Memberships in other containers went in the loop above, and the resource's own items go
        // with setItems below.
        if (statement.isMembership())
            continue;
        removeValue(statement.subject, statement.predicate, statement.object);
    }
    if (!resource.m_items.isEmpty())
        setItems(resource, {});
    // This comes last because setItems revives its container, which here is the resource being
    // deleted.
    resource.m_live = false;
    return removed;
}

void RDFModel::addStatement(const RDFStatement& statement)
{
    const qint64 position = QVRDF::membershipPosition(statement.predicate);
    auto* item = dynamic_cast<RDFResource*>(statement.object.ptr());
    // A membership predicate with a literal object fails this test and is added as an ordinary
    // value.
    if (position > 0 && item) {
        RDFResource& container = static_cast<RDFResource&>(adopt(*statement.subject));
        // A position past the end is cut to an append: position 5 in a container of two items
        // gives min(4, 2) = 2.
        insertItem(container, *item, std::min<qsizetype>(position - 1, container.m_items.size()));
        return;
    }
    addValue(static_cast<RDFResource&>(adopt(*statement.subject)), statement.predicate, *statement.object);
}

void RDFModel::addStatements(const RDFStatementList& statements)
{
    // Memberships go back after the values, each container's in ascending position, so that every item
    // lands at the place it was taken from.
    RDFStatementList memberships;
    for (const auto& statement : statements) {
        if (statement.isMembership())
            memberships.append(statement);
        else
            addStatement(statement);
    }
    // Take X, Y, A with X and Y removed. Position 1 first gives X, A and then X, Y, A; position 2
    // first would give A, Y and end as X, A, Y.
    std::stable_sort(memberships.begin(), memberships.end(), [](const RDFStatement& a, const RDFStatement& b) {
        if (a.subject.ptr() != b.subject.ptr())
            return std::less<const RDFResource*>()(a.subject.ptr(), b.subject.ptr());
        return QVRDF::membershipPosition(a.predicate) < QVRDF::membershipPosition(b.predicate);
    });
    for (const auto& statement : memberships)
        addStatement(statement);
}

void RDFModel::shredURI(const QString& uri)
{
    const QString resolved = resolveURI(uri);
    // As predicate.
    const auto subjects = m_subjectsByPredicate.value(resolved).keys();
    // Runs over a copied list of subjects, since removeValue takes entries out of the index being
    // read.
    for (auto* subject : subjects) {
        qv::Ref<RDFResource> keep(*subject);
        for (const auto& value : subject->valuesForProperty(resolved))
            removeValue(*subject, resolved, value);
    }
    // As subject and object.
    if (auto found = m_resources.constFind(resolved); found != m_resources.cend()) {
        qv::Ref<RDFResource> resource = found.value();
        // The returned statements are dropped, so this deletion leaves nothing to restore from.
        deleteResource(*resource);
        m_resources.remove(resolved);
        // Detached only now, because deleteResource does nothing for a resource whose model is not
        // this one.
        resource->m_model = nullptr;
    }
}

// Must agree with the test in addStatement, as addStatements sorts by this answer and then relies
// on the other to insert the item.
bool RDFStatement::isMembership() const
{
    return QVRDF::membershipPosition(predicate) > 0 && object->isResource();
}

// Subjects are compared by address but objects by isEqual, so two separate resource objects with
// the same URI make unequal statements when they are subjects.
bool RDFStatement::operator==(const RDFStatement& other) const
{
    return subject.ptr() == other.subject.ptr() && predicate == other.predicate && object->isEqual(*other.object);
}
