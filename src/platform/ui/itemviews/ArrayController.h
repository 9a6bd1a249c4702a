#pragma once

// An array controller: a flat list of model objects (a tree controller without children) with a
// selection, and the adding and removing that list windows offer. Table views bound to it show the
// arranged objects and share its selection both ways.
//
//     auto styles = qv::make<qv::ArrayController>();
//     styles->bindContent(*sheet, "styles");               // followed as it changes
//     styles->setSortDescriptors({ { "displayName" } });
//     table->bind(styles, { { "name", "", "displayName", true } });
//     styles->addObject(newStyle);                         // appended to sheet.styles, then selected
//
// The selection is kept by object: it survives sorting, filtering and changes of the content, and loses
// only the objects no longer arranged. When it would become empty while objects remain, and the
// controller avoids an empty selection (the default), the object nearest to the old first selected
// row is selected. Observable keys: "arrangedObjects", "selectedObjects", "selectionIndexes",
// "selectionIndex" and "canRemove".

#include "platform/foundation/IndexSet.h"
#include "platform/ui/itemviews/TreeController.h"

namespace qv {

class ArrayController : public TreeController {
public:
    ArrayController();

    QList<Object*> arrangedObjects();
    qsizetype arrangedCount() { return childCount(arrangedRoot()); }
    Object* arrangedObjectAt(qsizetype index);
    qsizetype arrangedIndexOfObject(const Object* object);

    QList<Object*> selectedObjects() const;
    // Objects that are not arranged are left out; answers whether the selection changed.
    bool setSelectedObjects(const QList<Object*>& objects);
    IndexSet selectionIndexes();
    bool setSelectionIndexes(const IndexSet& indexes);
    // The first selected arranged index, or -1.
    qint64 selectionIndex();
    bool setSelectionIndex(qint64 index);
    bool selectNext();
    bool selectPrevious();

    bool avoidsEmptySelection() const { return m_avoidsEmptySelection; }
    void setAvoidsEmptySelection(bool avoids) { m_avoidsEmptySelection = avoids; }
    bool selectsInsertedObjects() const { return m_selectsInsertedObjects; }
    void setSelectsInsertedObjects(bool selects) { m_selectsInsertedObjects = selects; }

    // Adding and removing change the content (the bound array, through its writable key).
    void addObject(const Ref<Object>& object);
    // Inserts before the object arranged at `index` (at the end when past the last), in content order.
    void insertObjectAtArrangedIndex(const Ref<Object>& object, qsizetype index);
    void removeObjects(const QList<Object*>& objects);
    void removeSelectedObjects() { removeObjects(selectedObjects()); }
    bool canRemove() const { return !m_selection.isEmpty(); }

    const KeyTable& keyTable() const override;
    QString className() const override { return QStringLiteral("ArrayController"); }

private:
    void willChangeArrangement(TreeNode* node) override;
    void didChangeArrangement(TreeNode* node) override;
    void changeSelection(QList<WeakPtr<Object>> selection);

    QList<WeakPtr<Object>> m_selection;
    qint64 m_anchorBeforeChange { -1 };
    bool m_avoidsEmptySelection { true };
    bool m_selectsInsertedObjects { true };
};

} // namespace qv
