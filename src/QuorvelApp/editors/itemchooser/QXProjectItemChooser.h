#pragma once

// A small sheet in which the user picks one or more project items of given kinds from a tree of the
// project: folders are always shown (so that what is inside them can be reached) but cannot be chosen;
// only the allowed leaves can. A filter field above the tree takes typing: the rows whose titles hold
// the typed letters stay, the first of them is chosen, and Return confirms.
//
// The caller makes it, gives it the document, a message and the selection mode, builds the tree from a
// root with the allowed types, and begins the sheet on its window; when the sheet ends with 1 (OK),
// `selectedResources` holds the choice in row order (`selectedResource` the last of them), with 0
// (Cancel) it is empty. The tree is built once and does not follow later changes. Main thread only.

#include "QuorvelApp/model/goals/QXExportItem.h"

#include "QVRDF/RDFResource.h"

#include "platform/foundation/Object.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QuorvelDocument;

class QXProjectItemChooser : public QDialog {
public:
    explicit QXProjectItemChooser(QWidget* parent = nullptr);
    ~QXProjectItemChooser() override;

    // The default prompt: "Choose the text file that contains the stylesheet you want to use:".
    static QString defaultMessage();

    QuorvelDocument* document() const;
    void setDocument(QuorvelDocument* document);
    QString message() const { return m_message; }
    void setMessage(const QString& message);
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows);

    // The tree under the root (the root itself is not a row), keeping folders and the allowed types.
    void buildTreeWithRootResource(RDFResource& root, const QStringList& allowedTypes);
    qv::Ref<QXExportItem> exportItemForResource(RDFResource& resource, const QStringList& allowedTypes) const;
    QXExportItem* rootItem() const { return m_rootItem.get(); }

    bool hasSelectedResources() const { return m_hasSelectedResources; }
    // The choice after OK (row order); empty after Cancel.
    const RDFResourceList& selectedResources() const { return m_selectedResources; }
    RDFResource* selectedResource() const { return m_selectedResources.isEmpty() ? nullptr : m_selectedResources.last().ptr(); }

    // Shows only the rows whose titles hold the letters (and the folders above them) and chooses the
    // first leaf among them; an empty filter shows everything and keeps the selection.
    void setFilterText(const QString& text);

    void OKButtonAction();
    void cancelButtonAction();
    void beginSheetForWindow(QWidget* window, std::function<void(int returnCode)> completion);

    // The controls, for tests.
    QTreeWidget* outlineView() const { return m_outlineView; }
    QLineEdit* filterField() const { return m_filter; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QPushButton* okButton() const;
    QXExportItem* itemOfRow(QTreeWidgetItem* row) const { return m_itemsOfRows.value(row); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void reloadOutline();
    void addRows(const QXExportItem& item, QTreeWidgetItem* parent);
    void outlineViewSelectionDidChange();

    qv::WeakPtr<QuorvelDocument> m_document;
    QString m_message;
    bool m_allowsMultipleSelection { false };
    bool m_hasSelectedResources { false };
    qv::RefPtr<QXExportItem> m_rootItem;
    RDFResourceList m_selectedResources;
    QHash<QTreeWidgetItem*, QXExportItem*> m_itemsOfRows;
    QLabel* m_messageLabel;
    QLineEdit* m_filter;
    QTreeWidget* m_outlineView;
    QDialogButtonBox* m_buttons;
};
