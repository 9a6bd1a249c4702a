#pragma once

// One item of a card list's tree: the item, its view once it has one, its frame in the card list and its
// place among its parent's children. Preorder over the tree is the data source's order, and the order of
// selection, keyboard movement and layout. Nodes are matched to items by identity.

#include "platform/foundation/Object.h"

#include <QPointer>
#include <QRectF>

#include <vector>

class QXCardListItemView;

class QXCardListNode : public qv::Object {
public:
    // The root holds the card list's root item, which may be null.
    explicit QXCardListNode(qv::Object* resource);
    ~QXCardListNode() override;

    QString className() const override { return QStringLiteral("QXCardListNode"); }
    // The object's own description and the item's title.
    QString description() const override;

    qv::Object* resource() const { return m_resource.get(); }
    // Whether the item cannot have children (its "isLeaf"); the root and a null item never are.
    bool isLeaf() const;

    // The view belongs to the card list, which deletes it when the node goes.
    QXCardListItemView* view() const;
    void setView(QXCardListItemView* view);
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame) { m_frame = frame; }
    QPointF center() const { return m_frame.center(); }

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected) { m_isSelected = selected; }
    bool isDragging() const { return m_isDragging; }
    void setDragging(bool dragging) { m_isDragging = dragging; }
    bool isGroup() const { return m_isGroup; }
    void setGroup(bool group) { m_isGroup = group; }

    QXCardListNode* parent() const { return m_parent; }
    const std::vector<qv::Ref<QXCardListNode>>& children() const { return m_children; }
    // Old children lose their parent; the new ones take this node as theirs.
    void setChildren(std::vector<qv::Ref<QXCardListNode>> children);
    void insertChild(QXCardListNode& child, size_t index);
    // `reference` must be a child.
    void insertChildBefore(QXCardListNode& child, const QXCardListNode& reference);
    void removeChild(QXCardListNode& child);
    // The child's place among the children, or qv::NotFound.
    qint64 indexOfChild(const QXCardListNode& child) const;

    QXCardListNode* firstChild() const;
    QXCardListNode* lastChild() const;
    // Down the last children to one without any; null when this node has none.
    QXCardListNode* lastDescendant() const;
    QXCardListNode* nextSibling() const;
    QXCardListNode* previousSibling() const;
    // Preorder successor and predecessor; a top-level node's predecessor is the root.
    QXCardListNode* next() const;
    QXCardListNode* previous() const;
    bool isDescendantOf(const QXCardListNode& node) const;

    // This node or the first below it holding that very object; leaves are not searched.
    QXCardListNode* nodeForResource(const qv::Object* resource);
    // The child the point lies on, or before in reading order (see the README); null past the last cell.
    QXCardListNode* nodeForPoint(QPointF point);
    // The views of this node and all below it, in preorder.
    std::vector<QXCardListItemView*> viewsIncludingChildren() const;
    // Every node below this one in preorder, skipping the subtrees of `exceptions`.
    void addDescendants(std::vector<QXCardListNode*>& nodes, const std::vector<QXCardListNode*>& exceptions = {}) const;

private:
    qv::RefPtr<qv::Object> m_resource;
    QPointer<QXCardListItemView> m_view;
    QRectF m_frame;
    QXCardListNode* m_parent { nullptr };
    std::vector<qv::Ref<QXCardListNode>> m_children;
    bool m_isSelected { false };
    bool m_isDragging { false };
    bool m_isGroup { false };
};
