/*
 * Shows a tree of items as rows and turns the chosen rows into a list of resources. Building the
 * tree fills the widget and m_itemsOfRows, the link from a row back to its item. Each change of
 * selection, by mouse, keys or filter, goes through outlineViewSelectionDidChange, which decides
 * whether OK can be pressed. OK reads the selected rows through the map and stores the resources
 * before ending the sheet, while each way of cancelling empties that list first. The document
 * should be set before the tree is built, for the items take their icons then.
 */
#include "QuorvelApp/editors/itemchooser/QXProjectItemChooser.h"

#include "QuorvelApp/model/goals/QXExportItemTree.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/resources/ProjectItemIcons.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVRDF/RDFConstants.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/Sheet.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

QXProjectItemChooser::QXProjectItemChooser(QWidget* parent)
    : QDialog(parent)
    , m_message(defaultMessage())
{
    setObjectName(QStringLiteral("QXProjectItemChooser"));
    setWindowTitle(qv::localizedString(QStringLiteral("Choose a Project Item")));
    auto* column = new QVBoxLayout(this);
    m_messageLabel = new QLabel(m_message, this);
    m_messageLabel->setWordWrap(true);
    column->addWidget(m_messageLabel);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("chooserFilter"));
    m_filter->setPlaceholderText(qv::localizedString(QStringLiteral("Type to find an item")));
    m_filter->setClearButtonEnabled(true);
    m_filter->installEventFilter(this);
    // Qt sends textEdited for the user's edits but not for setText, so code that wants to filter
    // calls setFilterText itself.
    QObject::connect(m_filter, &QLineEdit::textEdited, this, [this](const QString& text) { setFilterText(text); });
    column->addWidget(m_filter);
    m_outlineView = new QTreeWidget(this);
    m_outlineView->setObjectName(QStringLiteral("chooserOutline"));
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_outlineView->setIconSize(QSize(16, 16));
    QObject::connect(m_outlineView, &QTreeWidget::itemSelectionChanged, this, [this] { outlineViewSelectionDidChange(); });
    QObject::connect(m_outlineView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
        // A double-click on a folder row must not confirm, even while a leaf elsewhere is
        // selected.
        if (row && (row->flags() & Qt::ItemIsSelectable) && m_hasSelectedResources)
            OKButtonAction();
    });
    column->addWidget(m_outlineView, 1);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { OKButtonAction(); });
    QObject::connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { cancelButtonAction(); });
    column->addWidget(m_buttons);
    // No row exists until a tree is built, so there is nothing to confirm yet.
    okButton()->setEnabled(false);
    resize(380, 420);
}

QXProjectItemChooser::~QXProjectItemChooser() = default;

QuorvelDocument* QXProjectItemChooser::document() const
{
    return m_document.get();
}

void QXProjectItemChooser::setDocument(QuorvelDocument* document)
{
    m_document = qv::WeakPtr<QuorvelDocument>(document);
}

QString QXProjectItemChooser::defaultMessage()
{
    return qv::localizedString(QStringLiteral("Choose the text file that contains the stylesheet you want to use:"));
}

QPushButton* QXProjectItemChooser::okButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

void QXProjectItemChooser::setMessage(const QString& message)
{
    m_message = message;
    m_messageLabel->setText(message);
}

void QXProjectItemChooser::setAllowsMultipleSelection(bool allows)
{
    m_allowsMultipleSelection = allows;
    m_outlineView->setSelectionMode(allows ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void QXProjectItemChooser::buildTreeWithRootResource(RDFResource& root, const QStringList& allowedTypes)
{
    // Must be replaced before the reload, which makes its rows from this tree. It also keeps alive
    // the items that the row map points to.
    m_rootItem = exportItemForResource(root, allowedTypes);
    reloadOutline();
}

qv::Ref<QXExportItem> QXProjectItemChooser::exportItemForResource(RDFResource& resource, const QStringList& allowedTypes) const
{
    const auto makeItem = [this](RDFResource& from) {
        qv::Ref<QXExportItem> item = qv::make<QXExportItem>(from);
        // Without a document the items are still made, only without icons.
        if (QuorvelDocument* document = m_document.get()) {
            // The fragment question goes to the document's own ProjectItemTypes, so its presence
            // is checked first; without it the item is treated as not being a fragment.
            const bool fragment = document->component<ProjectItemTypes>() && ProjectItemTypes::of(*document).resourceIsStyledTextFragment(&from);
            item->setImage(ProjectItemIcons::shared().iconForResource(from, ProjectItemTypes::resourceIsStyledTextObject(&from), fragment));
        }
        return item;
    };
    // Folders stay even when nothing below them is allowed; other kinds only when allowed.
    return QXExportItemTree::make(resource, makeItem, [&allowedTypes](const RDFResource& child) {
        const QString type = child.resourceType();
        return type == RDFSeqClass || allowedTypes.contains(type);
    });
}

void QXProjectItemChooser::reloadOutline()
{
    m_outlineView->clear();
    // The map's keys are rows that clear() has just deleted, so it is emptied along with them.
    m_itemsOfRows.clear();
    if (m_rootItem) {
        for (const qv::Ref<QXExportItem>& child : m_rootItem->children())
            addRows(child, nullptr);
    }
    m_outlineView->expandAll();
    // Called directly, so that the OK button matches the new tree whether or not the rebuild sent
    // a selection signal.
    outlineViewSelectionDidChange();
}

// A row for the item and each below it, in the tree's order; a stack of its own, for a chain of folders
// may be as deep as its file is long.
void QXProjectItemChooser::addRows(const QXExportItem& top, QTreeWidgetItem* topParent)
{
    QList<std::pair<const QXExportItem*, QTreeWidgetItem*>> pending { { &top, topParent } };
    while (!pending.isEmpty()) {
        const auto [item, parent] = pending.takeLast();
        // Each new row is appended after its earlier siblings, so the order in which items leave
        // the stack is the order shown.
        auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_outlineView);
        row->setText(0, item->title());
        row->setIcon(0, item->image());
        m_itemsOfRows.insert(row, const_cast<QXExportItem*>(item));
        if (item->isLeaf())
            continue;
        // Folders can be opened but not chosen.
        row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
        row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        // Pushed in reverse so that the first child is taken next.
        for (auto child = item->children().crbegin(); child != item->children().crend(); ++child)
            pending.append({ child->ptr(), row });
    }
}

void QXProjectItemChooser::outlineViewSelectionDidChange()
{
    m_hasSelectedResources = !m_outlineView->selectedItems().isEmpty();
    okButton()->setEnabled(m_hasSelectedResources);
}

// Hides rows that do not match and moves the selection to the first matching leaf. Spaces around
// the text are ignored, so a text of spaces alone counts as an empty filter and shows everything.
void QXProjectItemChooser::setFilterText(const QString& text)
{
    const QString wanted = text.trimmed();
    QTreeWidgetItem* first = nullptr;
    // Depth first in row order: a folder stays when any row below it stays.
    const std::function<bool(QTreeWidgetItem*)> filter = [&](QTreeWidgetItem* row) {
        bool keep = wanted.isEmpty() || row->text(0).contains(wanted, Qt::CaseInsensitive);
        // The selectable flag, which addRows takes away from folders, is what tells a leaf from a
        // folder here.
        const bool leaf = row->flags() & Qt::ItemIsSelectable;
        if (keep && leaf && !first && !wanted.isEmpty())
            first = row;
        bool below = false;
        // The recursive call stands before the || on purpose: the other way round, one matching
        // child would stop the rest from being visited, and they would keep their old visibility.
        for (int index = 0; index < row->childCount(); ++index)
            below = filter(row->child(index)) || below;
        // A folder's own title does not keep it. With "ch" typed, a folder "Charts" holding only a
        // leaf "Notes" is hidden together with the leaf; if it also holds "Chapter 1", the folder
        // and that leaf stay.
        keep = leaf ? keep : (wanted.isEmpty() || below);
        row->setHidden(!keep);
        return keep;
    };
    for (int index = 0; index < m_outlineView->topLevelItemCount(); ++index)
        filter(m_outlineView->topLevelItem(index));
    if (first) {
        // Replaces the whole selection, also where several rows may be chosen, so that rows picked
        // earlier and now hidden are not confirmed unseen.
        m_outlineView->setCurrentItem(first, 0, QItemSelectionModel::ClearAndSelect);
        m_outlineView->scrollToItem(first);
    } else if (!wanted.isEmpty()) {
        // Nothing matches, so the old choice is dropped and OK goes off through the selection
        // signal. With an empty filter neither branch runs and the selection stays.
        m_outlineView->clearSelection();
    }
}

bool QXProjectItemChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            // The arrows move in the tree while the filter keeps the keyboard.
            QApplication::sendEvent(m_outlineView, event);
            return true;
        }
        // Return is taken here only when there is a choice to confirm; otherwise the key goes on
        // to the filter field.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_hasSelectedResources) {
            OKButtonAction();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void QXProjectItemChooser::OKButtonAction()
{
    // Emptied first, so that a sheet used again does not add to its earlier choice.
    m_selectedResources.clear();
    // Row order, whatever order the rows were chosen in.
    for (QTreeWidgetItemIterator it(m_outlineView, QTreeWidgetItemIterator::Selected); *it; ++it) {
        // The list holds references to the resources themselves, so the choice does not depend on
        // the rows or the item tree afterwards.
        if (QXExportItem* item = m_itemsOfRows.value(*it))
            m_selectedResources.append(qv::Ref<RDFResource>(item->resource()));
    }
    // The list must be complete by now, because the caller reads it when the sheet ends.
    qv::endSheet(this, 1);
}

void QXProjectItemChooser::cancelButtonAction()
{
    m_selectedResources.clear();
    qv::endSheet(this, 0);
}

void QXProjectItemChooser::reject()
{
    // Escape and closing the window are Cancel.
    m_selectedResources.clear();
    // QDialog::reject closes with code 0, the same code the Cancel button gives.
    QDialog::reject();
}

void QXProjectItemChooser::beginSheetForWindow(QWidget* window, std::function<void(int)> completion)
{
    // Puts the keyboard in the filter from the start, so that typing searches at once and the
    // arrow keys reach the tree through eventFilter.
    m_filter->setFocus();
    qv::beginSheet(window, this, std::move(completion));
}
