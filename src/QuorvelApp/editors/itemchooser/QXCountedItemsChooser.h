#pragma once

// The items that count towards the project word count, as an outline of the project's folders and text
// files with a tri-state check box per row: a text's box is its `includeInProjectWordCount` flag, a
// folder's box is on, off or mixed after its contents. Switching a row switches its whole subtree (a
// mixed folder is switched on), recomputes its ancestors and has the document count the project again.
// Space with rows selected switches them all to the opposite of the first one's state.
//
// The tree is built once by the owner and rebuilt whole when the members of any folder below the root
// change; the outline's reload after a rebuild is deferred to the next turn of the event loop, once for
// any number of rebuilds in one turn. Other kinds of items (images, sheets, books) are never shown and
// their flags never change. Main thread only.

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/goals/QXExportItem.h"

#include "QVAppKit/views/outline/QVOutlineView.h"

#include "platform/foundation/Object.h"
#include "platform/ui/Forward.h"

#include <QPointer>
#include <QStringList>

class QuorvelDocument;

class QXCountedItemsChooser : public qv::Object, public QXExportItemDelegate, public QVOutlineViewDelegate {
public:
    QXCountedItemsChooser();
    ~QXCountedItemsChooser() override;

    QuorvelDocument* document() const { return m_document.get(); }
    void setDocument(QuorvelDocument* document);

    void buildTreeWithRootResource(RDFResource& root, const QStringList& allowedTypes);
    // Builds from the document's project container with text files allowed.
    void buildTreeFromDocument();
    qv::Ref<QXExportItem> exportItemForResource(RDFResource& resource, const QStringList& allowedTypes);
    QXExportItem* rootItem() const { return m_rootItem.get(); }
    quint64 itemCount() const { return m_itemCount; }
    bool needsReload() const { return m_needsReload; }

    static void updateItem(QXExportItem& item);
    QXExportItem* parentOfItem(QXExportItem& item) const;
    static QXExportItem* parentOfItem(QXExportItem& item, QXExportItem& ancestor);
    void updateParentsOfItem(QXExportItem& item) const;
    void recursiveSetSelectionState(qint64 state, QXExportItem& item);

    // A click on an item's box with the box's new value (-1 is taken as 1); null means the root.
    void setObjectValue(qint64 value, QXExportItem* item);
    bool qvOutlineViewDoSpace(QVOutlineView& outlineView) override;
    void exportItemChildrenDidChange(QXExportItem& item) override;
    void reloadSetupTableIfNecessary();
    // Whether the row's box can be used: a leaf, a row not off, or a folder with contents.
    static bool isItemEnabled(const QXExportItem& item);

    // The outline (made on first use, owned by the widget tree it is put in).
    QVOutlineView* setupOutlineView();

    QString className() const override { return QStringLiteral("QXCountedItemsChooser"); }

private:
    void reloadOutline();
    void setRoots();
    // Recounts the project and marks it changed.
    void projectDidChange();

    qv::WeakPtr<QuorvelDocument> m_document;
    qv::RefPtr<QXExportItem> m_rootItem;
    QStringList m_allowedTypes;
    quint64 m_itemCount { 0 };
    bool m_needsReload { false };
    QPointer<QVOutlineView> m_outlineView;
    qv::RefPtr<qv::TreeController> m_treeController;
};
