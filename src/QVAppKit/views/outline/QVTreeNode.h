#pragma once

// One node of the tree a `QVTreeController` shows. A node stands for one model object (its observed
// object) and keeps its children in step with that object's to-many key `childrenKeyPath` by observing
// it, so the outline follows changes made anywhere in the model: an appended element gets one new node,
// a reordered relation reuses the nodes it had. It also observes the controller's column key paths and
// tells its controller of every change (`treeNodeDidChange`): a column change reloads its row, a change of
// the children its row and the rows below.
//
// Edits through a node (`insertChild`, `removeChildAtIndex`) change the model first, through key-value
// coding, and the node's children second, at the same index; the node ignores the model's own report of
// that change, so nothing is rebuilt twice. An observed object whose `leafKeyPath` value is true is a
// leaf: it has no children and its children key is not observed.
//
// To the views the node's "children" is an observable to-many key and "isLeaf" its leaf flag. Nodes hold
// their children; a child knows its parent and every node its controller weakly. Main thread only.

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/Object.h"
#include "platform/ui/itemviews/IndexPath.h"
#include "platform/ui/itemviews/TreeController.h"

#include <QStringList>

#include <optional>
#include <vector>

class QVTreeController;

class QVTreeNode : public qv::Object {
public:
    struct Key {
        static inline const QString children = QStringLiteral("children");
        static inline const QString isLeaf = QStringLiteral("isLeaf");
        static inline const QString observedObject = QStringLiteral("observedObject");
    };

    // A node made for the controller, copying its leaf and children key paths. The controller must be given.
    static qv::Ref<QVTreeNode> create(QVTreeController* theController);
    explicit QVTreeNode(QVTreeController& controller);
    ~QVTreeNode() override;

    bool ignoreObservedChanges() const { return m_ignoreObservedChanges; }
    void setIgnoreObservedChanges(bool ignore) { m_ignoreObservedChanges = ignore; }

    qv::Object* observedObject() const { return m_observedObject.get(); }
    // Observes the new object and rebuilds the children from it.
    void setObservedObject(const qv::RefPtr<qv::Object>& object);
    const QStringList& keyPaths() const { return m_keyPaths; }
    // Observes the new key paths here and, recursively, in every child.
    void setKeyPaths(const QStringList& keyPaths);
    // Absent: the model's order.
    const std::optional<QList<qv::SortDescriptor>>& sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(const std::optional<QList<qv::SortDescriptor>>& descriptors);

    QVTreeNode* parent() const { return m_parent.get(); }
    const QList<qv::Ref<QVTreeNode>>& children() const { return m_children; }
    QString leafKeyPath() const { return m_leafKeyPath; }
    void setLeafKeyPath(const QString& keyPath) { m_leafKeyPath = keyPath; }
    QString childrenKeyPath() const { return m_childrenKeyPath; }
    void setChildrenKeyPath(const QString& keyPath) { m_childrenKeyPath = keyPath; }
    QVTreeController* controller() const;

    bool isLeaf() const;

    // Inserting into or removing from a leaf is a programming error.
    void insertChild(const qv::Ref<QVTreeNode>& child, qsizetype index);
    void removeChildAtIndex(qsizetype index);
    void removeChildWithObservedObject(const qv::Object* object);
    QVTreeNode* childNodeWithObservedObject(const qv::Object* object) const;
    qsizetype indexOfChild(const QVTreeNode& child) const;
    void updateChildren();

    // Strict descent: a node is not its own descendant.
    bool isDescendantOfNode(const QVTreeNode& node) const;
    bool isDescendantOfNodeInArray(const QList<QVTreeNode*>& nodes) const;
    // Depth first in child order, each child compared (by identity) before its subtree; not this node.
    QVTreeNode* descendantNodeWithObservedObject(const qv::Object* object) const;
    QVTreeNode& lastDescendantOrSelf();

    // Absent for a node without a parent.
    std::optional<qv::IndexPath> indexPath() const;
    // This node for an absent or empty path; null when an index is out of range.
    QVTreeNode* nodeForIndexPath(const std::optional<qv::IndexPath>& path);
    // Nodes from this one up to the top, itself included.
    qsizetype depth() const;
    // The subtree, one line per node indented by depth.
    QStringList printLines() const;
    void print() const;

    const qv::KeyTable& keyTable() const override;
    QString className() const override { return QStringLiteral("QVTreeNode"); }

protected:
    // A new node of this node's own class for the same controller (subclasses answer their class).
    virtual qv::Ref<QVTreeNode> makeNodeOfSameClass(QVTreeController& controller) const;

private:
    qv::ValueArray observedChildren() const;
    void setObservedChildren(const qv::ValueArray& children);
    void addObservers();
    void removeObservers();
    void observedValueDidChange(bool childrenChanged);
    // Observes the object without building children.
    void observe(const qv::RefPtr<qv::Object>& object);
    // The children the observed object asks for: the nodes kept, and the new ones (in `made` too), sorted.
    void gatherChildren(QList<qv::Ref<QVTreeNode>>& fresh, QList<QVTreeNode*>& made);
    void changeChildren(const std::function<void()>& change);

    bool m_ignoreObservedChanges { false };
    qv::RefPtr<qv::Object> m_observedObject;
    QStringList m_keyPaths;
    std::optional<QList<qv::SortDescriptor>> m_sortDescriptors;
    qv::WeakPtr<QVTreeNode> m_parent;
    QList<qv::Ref<QVTreeNode>> m_children;
    QString m_leafKeyPath;
    QString m_childrenKeyPath;
    qv::WeakPtr<QVTreeController> m_controller;
    std::vector<qv::KeyValueObservation> m_observations;
};
