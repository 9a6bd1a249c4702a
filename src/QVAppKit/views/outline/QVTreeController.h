#pragma once

// Shows any object graph as a tree in a `QVOutlineView`: the graph is mirrored by `QVTreeNode`s that
// follow the model by observing it, rows are nodes, columns are key paths into each node's observed
// object (a column's identifier is its key path), and cells edit through key-value coding. The
// controller adds, removes, renames and drags nodes with undo. Nothing about the model is fixed: the
// children key path, the leaf key path and the classes of new groups and leaves (by registered class
// name) are configuration; set the two key paths before the root object, as every node copies them.
//
// The root node is never a row here; its children are the top rows. Structural edits go through
// `notifyMakeParentInsertChild` / `notifyMakeParentRemoveChildAtIndex` (with delegate reports) and
// `makeParentInsertChild` / `makeParentRemoveChildAtIndex` (drags), each registering the other as its
// undo. Drags carry no data: the nodes travel through the controller the drag started in; a drop only
// lands between rows, never on a leaf, never on or below a dragged node, and only for nodes of this
// controller's own tree.
//
// In the responder chain (after its outline view) it answers "addNode", "addLeaf", "remove" and
// "rename". Main thread only.

#include "QVAppKit/views/outline/QVOutlineView.h"
#include "QVAppKit/views/outline/QVOutlineViewExtensions.h"
#include "QVAppKit/views/outline/QVTreeNode.h"

#include "platform/foundation/UndoManager.h"
#include "platform/ui/itemviews/ItemViewModel.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/responder/Responder.h"
#include "platform/ui/Forward.h"

#include <QIcon>
#include <QPointer>

#include <functional>

class QVTreeController;

inline const QString QVTreePboardType = QStringLiteral("QVTreePboardType");

class QVTreeControllerDelegate {
public:
    virtual ~QVTreeControllerDelegate() = default;
    virtual void treeControllerDidAddChild(QVTreeController&, QVTreeNode&) { }
    virtual void treeControllerDidRemoveChild(QVTreeController&, QVTreeNode&) { }
    virtual void outlineViewSelectionDidChange(QVTreeController&) { }
    // The undo manager the controller uses when none is set on it; null: changes are not undoable.
    virtual qv::UndoManager* undoManager() { return nullptr; }
};

class QVTreeController : public qv::Object, public qv::Responder, public QVOutlineViewDelegate, public qv::ItemViewDragDelegate {
public:
    using TreeNodeClass = std::function<qv::Ref<QVTreeNode>(QVTreeController&)>;

    static QString defaultPboardType() { return QVTreePboardType; }
    static TreeNodeClass defaultTreeNodeClass();
    // One layout manager for the whole process, made on first use (for subclasses that measure text).
    static qv::LayoutManager& sharedLayoutManager();

    QVTreeController();
    ~QVTreeController() override;

    // The tree.
    QVTreeNode& rootNode() const { return *m_rootNode; }
    void setRootNode(const qv::Ref<QVTreeNode>& node);
    qv::Object* rootObject() const { return m_rootNode->observedObject(); }
    // Builds a new tree; a root object that is itself a leaf shows as one row under an empty root.
    void setRootObject(const qv::RefPtr<qv::Object>& object);
    QString childrenKeyPath() const { return m_childrenKeyPath; }
    void setChildrenKeyPath(const QString& keyPath) { m_childrenKeyPath = keyPath; }
    QString leafKeyPath() const { return m_leafKeyPath; }
    void setLeafKeyPath(const QString& keyPath) { m_leafKeyPath = keyPath; }
    const TreeNodeClass& treeNodeClass() const { return m_treeNodeClass; }
    void setTreeNodeClass(TreeNodeClass nodeClass) { m_treeNodeClass = std::move(nodeClass); }
    QString nodeClassName() const { return m_nodeClassName; }
    void setNodeClassName(const QString& name) { m_nodeClassName = name; }
    QString leafClassName() const { return m_leafClassName; }
    void setLeafClassName(const QString& name) { m_leafClassName = name; }

    // Partners.
    QVTreeControllerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(qv::Object* object, QVTreeControllerDelegate* delegate) { m_delegate.set(object, delegate); }
    template<typename T>
    void setDelegate(T* delegate)
    {
        setDelegate(delegate, delegate);
    }
    // The one set here, else the delegate's, else none.
    qv::UndoManager* undoManager() const;
    void setUndoManager(const qv::RefPtr<qv::UndoManager>& manager) { m_undoManager = manager; }
    QVOutlineView* outlineView() const { return m_outlineView; }
    // Binds the view to the tree (columns, delegate keys, drags of `pboardType`) and puts the controller
    // after it in the responder chain.
    void setOutlineView(QVOutlineView* view);
    QVOutlineView* initialFirstResponder() const { return m_outlineView; }
    qv::Menu* menu() const { return m_menu; }
    void setMenu(qv::Menu* menu) { m_menu = menu; }
    QString pboardType() const { return m_pboardType; }
    void setPboardType(const QString& type) { m_pboardType = type; }

    // Row appearance.
    QString defaultRootTitle() const { return m_defaultRootTitle; }
    void setDefaultRootTitle(const QString& title) { m_defaultRootTitle = title; }
    QIcon defaultRootImage() const { return m_defaultRootImage; }
    void setDefaultRootImage(const QIcon& image) { m_defaultRootImage = image; }
    QIcon defaultNodeImage() const { return m_defaultNodeImage; }
    void setDefaultNodeImage(const QIcon& image) { m_defaultNodeImage = image; }
    QIcon defaultLeafImage() const { return m_defaultLeafImage; }
    void setDefaultLeafImage(const QIcon& image) { m_defaultLeafImage = image; }

    // Columns: identifiers are key paths into the observed objects.
    const QList<qv::TableColumn>& availableColumns() const { return m_availableColumns; }
    // All columns that may show; `visible` names those shown at first (empty: all).
    void setAvailableColumns(const QList<qv::TableColumn>& columns, const QStringList& visible = {});
    bool managesColumns() const { return m_managesColumns; }
    void setManagesColumns(bool manages) { m_managesColumns = manages; }
    std::optional<qv::TableColumn> availableColumnWithIdentifier(const QString& identifier) const;
    bool isColumnWithIdentifierVisible(const QString& identifier) const;
    // An identifier that is no available column is a programming error ("nil column!").
    void setColumnWithIdentifierVisible(const QString& identifier, bool visible);
    // A menu item whose represented object is a column identifier: hides the column when the item is
    // on, shows it otherwise.
    void columnAction(QObject* sender);
    // The visible columns' identifiers in column order: what the cells show and every node observes.
    QStringList keyPaths() const;

    // What the buttons and menu items may do now.
    bool canAddNode() const;
    bool canAddLeaf() const;
    bool canInsert() const { return true; }
    bool canRemove() const;

    // Reports of the nodes.
    virtual void treeNodeDidChange(QVTreeNode& node, bool updateChildren);

    // Making and moving nodes.
    qv::RefPtr<QVTreeNode> nodeWithClassName(const QString& className);
    void notifyMakeParentInsertChild(QVTreeNode& parent, const qv::Ref<QVTreeNode>& child, qsizetype index);
    void notifyMakeParentRemoveChildAtIndex(QVTreeNode& parent, qsizetype index);
    void makeParentInsertChild(QVTreeNode& parent, const qv::Ref<QVTreeNode>& child, qsizetype index);
    void makeParentRemoveChildAtIndex(QVTreeNode& parent, qsizetype index);
    void expandItemAndParents(QVTreeNode& node);
    void expandSelectAndEditItem(QVTreeNode& node);

    // Actions.
    void addNode(QObject* sender = nullptr);
    void addLeaf(QObject* sender = nullptr);
    void remove(QObject* sender = nullptr);
    void rename(QObject* sender = nullptr);
    bool validateMenuItem(qv::MenuItem& item) override;

    void revealObservedObject(const qv::Object* object);
    // Hooks around the moves of a drop.
    virtual void beginEditing() { }
    virtual void endEditing() { }
    // Selection by rows, undoable; and by observed objects, without telling the delegate.
    void selectRowIndexes(const QList<int>& rows, bool extend);
    void selectItems(const QList<qv::Object*>& objects, bool extend);
    virtual bool outlineViewShouldEditTableColumn(int /*column*/, QVTreeNode* /*item*/) { return true; }
    bool isEditing() const;

    // Keys of the outline view.
    bool qvOutlineViewDoEnter(QVOutlineView& view) override;
    bool qvOutlineViewDoDelete(QVOutlineView& view) override;
    bool qvOutlineViewDoSpace(QVOutlineView&) override { return true; }
    qv::Menu* qvOutlineViewMenuForTableColumn(QVOutlineView&, int, qv::Object*) override { return m_menu; }

    // Drags.
    QList<QVTreeNode*> draggedNodes() const;
    QStringList draggedTypes() const override { return { m_pboardType }; }
    bool writeItems(const QList<qv::Object*>& items, qv::Pasteboard& pasteboard) override;
    bool validateDrop(const qv::Pasteboard& pasteboard, qv::Object* parent, qsizetype childIndex) override;
    bool acceptDrop(const qv::Pasteboard& pasteboard, qv::Object* parent, qsizetype childIndex) override;

    QString className() const override { return QStringLiteral("QVTreeController"); }

protected:
    virtual void beep();

private:
    void bindOutlineView();
    void outlineViewSelectionDidChange();
    void registerSelectionRestore();
    void restoreSelection(const QList<int>& rows, const QList<qv::WeakPtr<qv::Object>>& expanded);
    void insertNewNode(const QString& className, bool intoSelectedGroup);
    QVTreeNode* selectedNode() const;
    QList<QVTreeNode*> selectedNodes() const;
    QVariant cellData(qv::Object* object, int column, int role) const;
    // The dragged nodes of the drag in progress, from the controller it started in.
    static QList<QVTreeNode*> nodesOfCurrentDrag();

    QString m_pboardType { defaultPboardType() };
    qv::WeakInterface<QVTreeControllerDelegate> m_delegate;
    qv::RefPtr<qv::UndoManager> m_undoManager;
    QPointer<QVOutlineView> m_outlineView;
    QPointer<qv::Menu> m_menu;
    QString m_defaultRootTitle;
    QIcon m_defaultRootImage;
    QIcon m_defaultNodeImage;
    QIcon m_defaultLeafImage;
    QList<qv::WeakPtr<QVTreeNode>> m_draggedNodes;
    QString m_leafKeyPath;
    QString m_childrenKeyPath;
    TreeNodeClass m_treeNodeClass { defaultTreeNodeClass() };
    QString m_nodeClassName;
    QString m_leafClassName;
    bool m_managesColumns { false };
    QList<qv::TableColumn> m_availableColumns;
    QStringList m_hiddenColumns;
    int m_selectionNesting { 0 };
    // Made last: the root node copies the key paths above.
    qv::Ref<QVTreeNode> m_rootNode;
    qv::Ref<qv::TreeController> m_rows;
};
