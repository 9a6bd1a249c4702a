#pragma once

// The base of every outline over part of the project's story model: the project sidebar, the trash under
// it and the outline mode of an editor pane. The controller owns no tree: its outline view shows a tree
// controller whose roots are the "children" of the represented object (an RDF container), and every
// change of the model reaches the view through the tree controller's observation.
//
// The controller decides where new items go, makes them through the project document and inserts them
// with the document's undoable edits (a new item's undo moves it to the project trash); it duplicates,
// deletes (to the trash; headings and bookmarks are removed from their texts) and renames in place, the
// rename registering the old title with the document's undo manager. It answers the add, rename,
// duplicate and delete actions along the responder chain (it follows its outline view there) and
// validates the items that send them. While the document is read-only the add actions and drags do
// nothing. Drag and drop: QXRDFOutlineDragging.cpp; add menus, template and book questions, key
// equivalents, validation, workspace and display: QXRDFOutlineMenus.cpp.
//
// Make it with qv::make and a document (held weakly: the window owns both), set the represented object
// (the container shown), and place `view()` in a window. Main thread only.

#include "QVAppKit/views/outline/QVOutlineView.h"
#include "QVRDF/RDFResource.h"
#include "QVAppKit/views/workspace/QXViewController.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/itemviews/ItemViewModel.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/responder/Responder.h"
#include "platform/ui/Forward.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;
class QuorvelDocument;
class RDFModel;
class QXOutlineDragSession;

// Drag operations, as bits.
namespace QXDragOperation {
enum : unsigned {
    None = 0,
    Copy = 1,
    Link = 2,
    Generic = 4,
    Move = 16,
    Every = 0xffffffffu,
};
}

// A position in the tree: the parent an item goes into and its index there (qv::NotFound: not found).
struct QXOutlinePlacement {
    qv::RefPtr<RDFResource> parent;
    qint64 index { 0 };
};

struct TemplateRecord;

class QXRDFOutlineController : public QXViewController, public qv::ItemViewDragDelegate, public QVOutlineViewDelegate {
public:
    explicit QXRDFOutlineController(QuorvelDocument* document);
    ~QXRDFOutlineController() override;

    // The view (`view()`): the outline view (with its scroll area) inside a plain widget, made on first
    // call. The controller deletes it when it goes unless it then has a parent widget.
    qv::OutlineView* outlineView();
    qv::TreeController& treeController() const { return *m_treeController; }

    virtual QuorvelDocument* document() const;
    void setDocument(QuorvelDocument* document);
    // The story model and undo manager: those set, else the document's.
    RDFModel* model() const;
    void setModel(RDFModel* model);
    qv::UndoManager* undoManager() const;
    void setUndoManager(qv::UndoManager* undoManager);

    // The container shown (its "children" are the outline's top rows).
    void setRepresentedObject(const qv::Value& object) override;
    RDFResource* rootContainer() const;

    // The tree controller's leaf key path ("isLeaf" unless a subclass says otherwise).
    QString leafKeyPath() const;
    void setLeafKeyPath(const QString& keyPath);

    // Selection queries.
    RDFResource* objectForOutlineItem(qv::Object* item) const;
    // The clicked row (context menu) when there is one, else the selected row; -1 for none.
    int rowForAction() const;
    RDFResourceList objectsForAction() const;
    RDFResourceList selectedObjects() const;
    void setSelectedObjects(const RDFResourceList& objects);
    // Opens the item's row (and the rows above it that hold it).
    void expandItem(const RDFResource& item);
    // The item shown in a row (rows count visible items top-down from 0), or null.
    RDFResource* itemAtRow(int row) const;
    int rowForItem(const RDFResource& item) const;
    int numberOfRows() const;
    // The parent the tree shows the object under; the root container when it lists the object; else null.
    virtual qv::RefPtr<RDFResource> parentOfObject(const RDFResource& object) const;
    // Whether the object is one of the objects or lies inside one of them (cycles are guarded).
    bool objectIsDescendentOfObjects(const RDFResource& object, const RDFResourceList& objects) const;

    // Placement.
    virtual QXOutlinePlacement parentForInsertingObject(const RDFResource& object, const RDFResource* anchor) const;
    virtual QXOutlinePlacement bestParentForInsertingResource(const RDFResource& resource, const RDFResource* anchor) const;
    std::optional<QXOutlinePlacement> insertionPointFollowingParent(const RDFResource& parent, qint64 index) const;
    bool canMoveResources(const RDFResourceList& resources, const RDFResource& parent, qint64 index) const;
    bool canDuplicateResources(const RDFResourceList& resources) const;

    // The terms of the rules above, answered by the document.
    bool isTextFile(const RDFResource* resource) const;
    bool isHeading(const RDFResource* resource) const;
    bool isLeaf(const RDFResource& resource) const;
    bool isReadOnly() const;

    // Adding (the actions of the same names take a sender).
    void addOutlineItem();
    void addOutlineGroup();
    void addFolder();
    void addOutlineItemOfSameType();
    void addStyledTextItem(qint64 level);
    void addProjectCategory();
    // The kind a new item of the container gets, and its title for menus (null for none).
    QString typeToAddForSelectedResource(const RDFResource* resource, QString* title) const;
    void addOutlineItemOfType(const QString& type);
    void addOutlineItemForResource(RDFResource& resource);
    void addProjectItemForResource(RDFResource& resource);
    void addStyledTextItemOfLevel(qint64 level);
    void addProjectItemFromTemplate(const QUrl& templateURL, const QString& title, const QUrl& iconURL, bool showOutline);
    void addTextFileFromTemplate(const QString& path);
    void addBookFromTemplate(const QUrl& templateURL, const QString& title);
    void addProjectItemOfType(const QString& type);

    // Editing.
    void duplicateOutlineItem();
    void deleteOutlineItem();
    virtual void renameOutlineItem();
    // A title typed into a row: registers the old title for undo and stores the new one.
    void commitTitle(RDFResource& object, const QString& title);

    // Menus and keys.
    QList<qv::MenuItem*> addMenuItemsForResource(const RDFResource* resource, bool prefixWithAdd, QObject* parent) const;
    qv::Menu* addMenuForSelection(QWidget* parent = nullptr);
    qv::Menu* menuForAddButton(QWidget* parent = nullptr);
    bool validateMenuItem(qv::MenuItem& item) override;
    // Ctrl+/ adds a group, Ctrl+Return an item; anything else is not handled.
    virtual bool performKeyEquivalent(const QKeyEvent& event);
    // Return or Enter in the outline (true: used); Delete, Backspace or forward delete.
    virtual bool doEnter() { return false; }
    virtual bool doDelete() { return false; }
    // Whether a row shows its disclosure triangle: a heading only with children.
    bool shouldShowOutlineCellForItem(const RDFResource& item) const;
    bool qxOutlineViewShouldShowOutlineCellForItem(QVOutlineView& view, qv::Object* item) override;

    // Workspace: the expanded rows.
    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;

    // Display.
    virtual void themeDidChange(const qv::Notification& notification);
    // Draws every row again (icons included).
    virtual void reloadData();
    virtual QIcon imageForItem(const RDFResource& item) const;
    // Whether the row of the item shows an icon ("DataCell") or none ("DataCellNoIcon").
    virtual bool showsIconForItem(const RDFResource& item) const { return !isHeading(&item); }

    // Drag and drop (QXRDFOutlineDragging.cpp).
    static QStringList acceptableDragTypes();
    void registerDragTypesWithOutlineView();
    // What a drag out of this outline allows for destinations in the program.
    unsigned localDraggingSourceOperationMask() const { return m_localSourceMask; }
    void setLocalDraggingSourceOperationMask(unsigned mask) { m_localSourceMask = mask; }
    // The items' identifiers; a drag of images only also promises their files to programs outside, copied
    // when such a program asks for them (never at the start of a drag).
    bool writeItems(const RDFResourceList& items, qv::Pasteboard& pasteboard);
    // Copies the image items' files (those inside the working copy, each read as a bounded regular file)
    // into the folder, named after their titles; the names of the copies there.
    QStringList namesOfPromisedFilesDroppedAtDestination(const QString& folder, const RDFResourceList& items) const;
    virtual unsigned validateDrop(const qv::Pasteboard& pasteboard, RDFResource* item, qint64 childIndex);
    virtual bool acceptDrop(const qv::Pasteboard& pasteboard, RDFResource* item, qint64 childIndex);
    bool handleFileDrop(const qv::Pasteboard& pasteboard, RDFResource& parent, qint64 childIndex);
    bool handleImageDrop(const qv::Pasteboard& pasteboard, RDFResource& parent, qint64 childIndex);
    bool handleResourceDrop(const qv::Pasteboard& pasteboard, RDFResource& parent, qint64 childIndex, unsigned operation);
    RDFResourceList resourcesForStringValues(const qv::ValueArray& strings) const;
    // What the current drag allows (from its source's mask and the keys held); set by the view's drag events.
    QXOutlineDragSession& dragSession() { return *m_dragSession; }

    // The platform's drag delegate.
    QStringList draggedTypes() const override { return acceptableDragTypes(); }
    bool writeItems(const QList<qv::Object*>& items, qv::Pasteboard& pasteboard) override;
    bool validateDrop(const qv::Pasteboard& pasteboard, qv::Object* parent, qsizetype childIndex) override;
    bool acceptDrop(const qv::Pasteboard& pasteboard, qv::Object* parent, qsizetype childIndex) override;

    QString className() const override { return QStringLiteral("QXRDFOutlineController"); }

protected:
    // Builds the view; subclasses add around `makeOutlineView`'s result.
    void loadView() override;
    qv::OutlineView* makeOutlineView(QWidget* parent);
    // The columns the outline view is bound to: the editable title alone unless a subclass shows more.
    virtual QList<qv::TableColumn> outlineColumns() const;
    // The menu a right click in the outline opens (the add menu of the clicked or selected item).
    virtual qv::Menu* makeContextMenu(QWidget* parent);
    // Starts editing the title of the row (text selected).
    void editRow(int row);
    void selectAndEdit(RDFResource& resource);
    // Performs later on the main thread, while this controller lives.
    void performLater(std::function<void(QXRDFOutlineController&)> work);
    // Registers an action: the handler gets the sender.
    void addAction(const QString& action, std::function<void(QObject*)> handler) { addActionHandler(action, std::move(handler)); }

    // Context menu: the row clicked to open it (-1: none) while it is open.
    int m_clickedRow { -1 };

private:
    void registerActions();
    void openParentsOf(const RDFResource& object);
    void expandRow(const RDFResource& item);
    void bindContent();
    RDFResource* lastObjectForAction() const;
    RDFResource* targetOfAddAction() const;
    bool showsOutlineOf(const RDFResource* resource) const;
    void showAddMenuSheet(int mode);
    void addItemFromTemplate(int mode, const TemplateRecord& chosen);
    void addDigitalEdition(QObject* sender);
    qint64 childCount(const RDFResource& parent) const;
    qint64 indexOfChild(const RDFResource& parent, const RDFResource& child) const;

    qv::WeakPtr<QuorvelDocument> m_document;
    qv::WeakPtr<RDFModel> m_model;
    qv::WeakPtr<qv::UndoManager> m_undoManager;
    qv::Ref<qv::TreeController> m_treeController;
    QPointer<qv::OutlineView> m_outlineView;
    std::unique_ptr<QXOutlineDragSession> m_dragSession;
    unsigned m_localSourceMask { QXDragOperation::Every };
};
