/*
 * Turns whatever a sheet command does to the model into one undo step by comparing states rather
 * than recording operations. watch() keeps a resource's statements, noteMade() the resources
 * created, and changeVocabulary() swaps in an altered copy; commit() then compares the watched
 * resources and the vocabulary with the model as it now stands. The resulting Step is shared by
 * undo and redo, which register each other in turn. A resource has to be watched before it is
 * changed, since later snapshots would already contain the change.
 */
#include "QVAppKit/editors/sheets/QVSheetModelEdit.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFVocabulary.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <algorithm>

namespace {

using ValueList = QList<qv::Ref<RDFItem>>;

// Order and length count: the same values in another order are a difference.
bool sameValues(const ValueList& a, const ValueList& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const qv::Ref<RDFItem>& x, const qv::Ref<RDFItem>& y) { return x->isEqual(*y); });
}

// Items are compared by identity, not by isEqual() as property values are.
bool sameItems(const RDFResourceList& a, const RDFResourceList& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const qv::Ref<RDFResource>& x, const qv::Ref<RDFResource>& y) { return x.ptr() == y.ptr(); });
}

// The values of one property among a resource's statements, in the resource's order.
ValueList valuesIn(const RDFStatementList& statements, const QString& predicate)
{
    ValueList values;
    for (const RDFStatement& statement : statements) {
        // Memberships are left out because a container's items are compared and restored
        // separately, through setItems().
        if (statement.predicate == predicate && !statement.isMembership())
            values.append(statement.object);
    }
    return values;
}

// The items among a resource's statements (memberships come in their positions' order).
RDFResourceList itemsIn(const RDFStatementList& statements)
{
    RDFResourceList items;
    for (const RDFStatement& statement : statements) {
        if (statement.isMembership())
            items.append(qv::Ref<RDFResource>(static_cast<RDFResource&>(*statement.object)));
    }
    return items;
}

// The property holds exactly `values`, in that order.
void setValues(RDFResource& subject, const QString& predicate, const ValueList& values)
{
    const ValueList current = subject.valuesForProperty(predicate);
    // Equal lists are left alone, which spares the model a round of removals and additions.
    // Otherwise even a swap rewrites all: for [A, B] to become [B, A], both go, then B and A are
    // added.
    if (sameValues(current, values))
        return;
    // The model keeps a property's values in the order they were added: the list is written anew.
    for (const qv::Ref<RDFItem>& value : current)
        subject.removeValue(*value, predicate);
    for (const qv::Ref<RDFItem>& value : values)
        subject.addValue(*value, predicate);
}

} // namespace

// Holds both the before and the after state of each change, so that going either way sets known
// lists and never depends on comparing again.
struct QVSheetModelEdit::Step {
    struct PropertyChange {
        qv::Ref<RDFResource> subject;
        QString predicate;
        ValueList before;
        ValueList after;
    };
    struct ItemsChange {
        qv::Ref<RDFResource> container;
        RDFResourceList before;
        RDFResourceList after;
    };

    explicit Step(RDFModel& owner)
        : model(owner)
    {
    }
    bool isEmpty() const { return properties.isEmpty() && items.isEmpty() && made.isEmpty() && !vocabularyBefore; }

    // Back to the model as it was before the command; the made resources' statements are kept for redo.
    void revert()
    {
        // Links come off first: the watched resources get their old values and items back before
        // the made resources they may point to are deleted. The vocabulary goes back last, the
        // reverse of reapply().
        for (auto change = properties.crbegin(); change != properties.crend(); ++change)
            setValues(change->subject, change->predicate, change->before);
        for (auto change = items.crbegin(); change != items.crend(); ++change)
            (void)change->container->setItems(change->before);
        // A step can be reverted again after a redo, so statements kept from the previous time
        // must not pile up.
        madeStatements.clear();
        // Deleting from the last while prepending keeps the order of creation: for made [A, B], B
        // is deleted first, yet the list ends as A's statements, then B's.
        for (auto resource = made.crbegin(); resource != made.crend(); ++resource)
            madeStatements.prepend(model->deleteResource(*resource));
        if (vocabularyBefore)
            giveVocabulary(model, *vocabularyBefore);
    }
    // As it was after the command.
    void reapply()
    {
        // The vocabulary and the made resources' statements return before the items and values
        // that may refer to them.
        if (vocabularyAfter)
            giveVocabulary(model, *vocabularyAfter);
        for (const RDFStatementList& statements : std::as_const(madeStatements))
            model->addStatements(statements);
        for (const ItemsChange& change : std::as_const(items))
            (void)change.container->setItems(change.after);
        for (const PropertyChange& change : std::as_const(properties))
            setValues(change.subject, change.predicate, change.after);
    }

    qv::Ref<RDFModel> model;
    QList<PropertyChange> properties;
    QList<ItemsChange> items;
    RDFResourceList made;
    QList<RDFStatementList> madeStatements;
    // Both stay null when the command left the vocabulary alone, which isEmpty(), revert() and
    // reapply() take as nothing to do.
    qv::RefPtr<RDFVocabulary> vocabularyBefore;
    qv::RefPtr<RDFVocabulary> vocabularyAfter;
};

// The vocabulary is noted at construction, so the edit has to be created before the command
// changes it.
QVSheetModelEdit::QVSheetModelEdit(RDFModel& model)
    : m_model(model)
    , m_vocabulary(model.vocabulary())
{
}

QVSheetModelEdit::~QVSheetModelEdit() = default;

void QVSheetModelEdit::watch(RDFResource* resource)
{
    // Only the first call for a resource takes a snapshot; a later one would replace the state
    // from before the command with a half-changed one.
    if (!resource || std::any_of(m_taken.begin(), m_taken.end(), [&](const Taken& taken) { return taken.resource.ptr() == resource; }))
        return;
    m_taken.append({ qv::Ref<RDFResource>(*resource), resource->statements() });
}

void QVSheetModelEdit::noteMade(RDFResource* resource)
{
    if (resource && !std::any_of(m_made.begin(), m_made.end(), [&](const qv::Ref<RDFResource>& made) { return made.ptr() == resource; }))
        m_made.append(qv::Ref<RDFResource>(*resource));
}

void QVSheetModelEdit::changeVocabulary(const std::function<void(RDFVocabulary&)>& change)
{
    // The change is made on a copy because changes() detects it by comparing pointers, and undo
    // needs the earlier vocabulary unaltered. A second call copies the first call's result, while
    // the step still goes back to the vocabulary noted at construction.
    qv::Ref<RDFVocabulary> changed = copyOf(m_model->vocabulary());
    change(changed);
    giveVocabulary(m_model, changed);
}

qv::Ref<RDFVocabulary> QVSheetModelEdit::copyOf(const RDFVocabulary& vocabulary)
{
    // The properties go in before the classes, so that none is listed by a class the original's does
    // not list it by (a vocabulary lists each property it is given by its domain class).
    auto copy = qv::make<RDFVocabulary>();
    for (const qv::Ref<RDFPropertyDescription>& property : vocabulary.properties())
        copy->addProperty(*property);
    for (const qv::Ref<RDFClassDescription>& original : vocabulary.classes()) {
        auto description = qv::make<RDFClassDescription>(original->name(), original->label(), original->superClass());
        for (const qv::Ref<RDFPropertyDescription>& property : original->properties())
            description->addProperty(*property);
        copy->addClass(description);
    }
    return copy;
}

void QVSheetModelEdit::giveVocabulary(RDFModel& model, RDFVocabulary& vocabulary)
{
    // Nothing is set or posted when the model already has this vocabulary. Otherwise the
    // notification follows the change, so observers find the new one in the model.
    if (&model.vocabulary() == &vocabulary)
        return;
    model.setVocabulary(vocabulary);
    qv::NotificationCenter::defaultCenter().post(QVSheetVocabularyDidChangeNotification, &model);
}

std::shared_ptr<QVSheetModelEdit::Step> QVSheetModelEdit::changes() const
{
    auto step = std::make_shared<Step>(*m_model);
    for (const Taken& taken : m_taken) {
        RDFResource& subject = taken.resource;
        // Predicates come from both states: a property whose values were all removed appears only
        // in the snapshot. If "title" held [A] and now holds nothing, it is found there and
        // recorded as before [A], after [].
        QStringList predicates = subject.allPropertyURIs();
        for (const RDFStatement& statement : taken.statements) {
            if (!statement.isMembership() && !predicates.contains(statement.predicate))
                predicates.append(statement.predicate);
        }
        for (const QString& predicate : std::as_const(predicates)) {
            ValueList before = valuesIn(taken.statements, predicate);
            ValueList after = subject.valuesForProperty(predicate);
            if (!sameValues(before, after))
                step->properties.append({ taken.resource, predicate, std::move(before), std::move(after) });
        }
        RDFResourceList before = itemsIn(taken.statements);
        if (!sameItems(before, subject.items()))
            step->items.append({ taken.resource, std::move(before), subject.items() });
    }
    step->made = m_made;
    if (&m_model->vocabulary() != m_vocabulary.ptr()) {
        step->vocabularyBefore = qv::RefPtr<RDFVocabulary>(m_vocabulary.ptr());
        step->vocabularyAfter = qv::RefPtr<RDFVocabulary>(&m_model->vocabulary());
    }
    return step;
}

void QVSheetModelEdit::registerRevert(qv::UndoManager& undo, const std::shared_ptr<Step>& step)
{
    // Registering the opposite step while the manager is undoing puts it on the redo stack, and
    // the other way round. Both closures share the one Step, so the statements revert() keeps are
    // there for reapply().
    undo.registerUndo(step->model.ptr(), [manager = &undo, step] {
        step->revert();
        registerReapply(*manager, step);
    });
}

void QVSheetModelEdit::registerReapply(qv::UndoManager& undo, const std::shared_ptr<Step>& step)
{
    undo.registerUndo(step->model.ptr(), [manager = &undo, step] {
        step->reapply();
        registerRevert(*manager, step);
    });
}

void QVSheetModelEdit::commit(qv::UndoManager* undo, const QString& actionName)
{
    const std::shared_ptr<Step> step = changes();
    // Without a manager the command's changes simply stand; an empty step is not registered, so
    // the user never meets an undo that does nothing.
    if (!undo || step->isEmpty())
        return;
    // A group of its own: one step whether or not the manager groups by event.
    undo->beginUndoGrouping();
    registerRevert(*undo, step);
    undo->setActionName(actionName);
    undo->endUndoGrouping();
}
