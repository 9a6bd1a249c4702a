#pragma once

// A tree controller: the arranged tree of model objects under a set of root objects, followed through
// key-value observing, so views bound to it follow insertions, removals and replacements.
//
// Each object's children are the array at `childrenKeyPath`; an object whose `leafKeyPath` value is
// true (when that path is set) has none. Without a children key path the controller arranges a flat
// list (what a table shows). The controller observes the children key of every object it
// has loaded and tells its listeners exactly what changed: `childrenInserted(parent, indexes)`,
// `childrenRemoved(parent, indexes)` (before the nodes go, so a view can still find them), or
// `childrenReset(parent)` for a replacement. Children load when first asked for. Sort descriptors order
// every level and a filter predicate keeps only the objects it accepts (at every level); with either,
// the controller no longer reports by index but resets the level that changed.
//
// Objects must be owned by `Ref`/`RefPtr` (they are held while arranged). Main thread only.

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace qv {

struct SortDescriptor {
    QString keyPath;
    bool ascending { true };
};

// Compares two objects by the sort descriptors in order (numbers by value, texts by locale-aware
// comparison, other values by their text); answers <0, 0, >0.
int compareBySortDescriptors(const Object& a, const Object& b, const QList<SortDescriptor>& descriptors);

class TreeNode {
public:
    Object* representedObject() const { return m_object.get(); }
    TreeNode* parentNode() const { return m_parent; }
    // The index of this node among its parent's children.
    qsizetype index() const;
    // Whether the children were asked for: until then no view holds rows under this node.
    bool childrenLoaded() const { return m_loaded; }

private:
    friend class TreeController;
    RefPtr<Object> m_object;
    TreeNode* m_parent { nullptr };
    std::vector<std::unique_ptr<TreeNode>> m_children;
    bool m_loaded { false };
    KeyValueObservation m_observation;
    std::vector<KeyValueObservation> m_valueObservations;
};

class TreeControllerListener {
public:
    virtual ~TreeControllerListener() = default;
    virtual void childrenWillInsert(TreeNode* parent, qsizetype first, qsizetype last) = 0;
    virtual void childrenInserted(TreeNode* parent) = 0;
    virtual void childrenWillRemove(TreeNode* parent, qsizetype first, qsizetype last) = 0;
    virtual void childrenRemoved(TreeNode* parent) = 0;
    virtual void childrenWillReset(TreeNode* parent) = 0;
    virtual void childrenReset(TreeNode* parent) = 0;
    // A value a view shows changed on a node's object (one of the controller's observed value keys).
    virtual void valueChanged(TreeNode* /*node*/, const QString& /*keyPath*/) { }
};

class TreeController : public Object {
public:
    TreeController();
    ~TreeController() override;

    QString childrenKeyPath() const { return m_childrenKeyPath; }
    void setChildrenKeyPath(const QString& keyPath) { m_childrenKeyPath = keyPath; }
    QString leafKeyPath() const { return m_leafKeyPath; }
    void setLeafKeyPath(const QString& keyPath) { m_leafKeyPath = keyPath; }
    // A key whose number is an object's count of children, read without fetching them (none: not used).
    QString countKeyPath() const { return m_countKeyPath; }
    void setCountKeyPath(const QString& keyPath) { m_countKeyPath = keyPath; }
    const QList<SortDescriptor>& sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(const QList<SortDescriptor>& descriptors);
    using Predicate = std::function<bool(const Object&)>;
    void setFilterPredicate(Predicate predicate);

    // The root objects. Setting them replaces the whole tree.
    void setContent(const QList<Ref<Object>>& roots);
    // Roots taken from `object`'s to-many `keyPath`, followed as they change.
    void bindContent(Object& object, const QString& keyPath);

    // The root objects as the model holds them (before sorting and filtering).
    ValueArray content() const { return contentObjects(); }

    // The invisible node above the roots.
    TreeNode* arrangedRoot() { return &m_root; }
    qsizetype childCount(TreeNode* node);
    TreeNode* child(TreeNode* node, qsizetype index);
    bool isLeaf(TreeNode* node) const;
    // The node of `object`, among the loaded ones, or null.
    TreeNode* nodeForObject(const Object* object);
    // Reads the children of a loaded object again (null: the roots); bound views keep their selection
    // and expanded rows by object.
    void reloadChildrenOfObject(const Object* object);

    // Keys of the arranged objects that views show (a column's title): every node's object is observed
    // at them and a change tells the listeners `valueChanged`, so a row shows an edit made elsewhere.
    void addObservedValueKeyPath(const QString& keyPath);

    void addListener(TreeControllerListener* listener) { m_listeners.push_back(listener); }
    void removeListener(TreeControllerListener* listener) { std::erase(m_listeners, listener); }

    QString className() const override { return QStringLiteral("TreeController"); }

protected:
    // The unsorted, unfiltered root objects: the bound array, or the content set.
    ValueArray contentObjects() const;
    // Replaces the root objects: through key-value coding on the bound object (its key must be
    // writable), else as the content.
    void replaceContentObjects(const ValueArray& objects);
    // Around every change of a level's arranged children, after the listeners have heard of it.
    virtual void willChangeArrangement(TreeNode*) { }
    virtual void didChangeArrangement(TreeNode*) { }

private:
    void load(TreeNode* node);
    void unload(TreeNode* node);
    ValueArray childObjects(const TreeNode* node) const;
    void childrenDidChange(TreeNode* node, const KeyValueChange& change);
    void insertChildren(TreeNode* node, const std::vector<qint64>& indexes, const ValueArray& objects);
    void removeChildren(TreeNode* node, const std::vector<qint64>& indexes);
    void resetChildren(TreeNode* node);
    // A new order or filter: every loaded level arranged again, keeping the nodes of objects that stay.
    void rearrangeAll();
    void rearrange(TreeNode* node);
    std::unique_ptr<TreeNode> makeNode(const Value& object, TreeNode* parent);
    void observeValue(TreeNode& node, const QString& keyPath);
    void observeValueInLoadedNodes(TreeNode& node, const QString& keyPath);
    ValueArray sorted(ValueArray objects) const;
    TreeNode* find(TreeNode* node, const Object* object);

    TreeNode m_root;
    QString m_childrenKeyPath { QStringLiteral("children") };
    QString m_leafKeyPath;
    QString m_countKeyPath;
    QList<SortDescriptor> m_sortDescriptors;
    Predicate m_filterPredicate;
    ValueArray m_content;
    RefPtr<Object> m_contentObject;
    QString m_contentKeyPath;
    std::vector<TreeControllerListener*> m_listeners;
    QStringList m_observedValueKeyPaths;
};

} // namespace qv
