/*
 * Fills a two-column table from one book item's style map and writes a choice back into that item.
 * The rows are thrown away and built anew by showItem, so nothing is carried from one item to the
 * next. Each pop-up keeps a weak reference to its item and the style name of its row, and so needs
 * no look-up in the table when it is used.
 */
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionStyleMapTable.h"

#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionTextRenderer.h"

#include "QVWP/stylesheets/QVStyleMapKeys.h"

#include "platform/foundation/LocalizedString.h"

#include <QComboBox>
#include <QHeaderView>

namespace {

// Enough rows for a novel's styles before the table scrolls.
constexpr int VisibleRows = 6;

} // namespace

QXPDFEditionStyleMapTable::QXPDFEditionStyleMapTable(QWidget* parent)
    : QTableWidget(0, 2, parent)
{
    setObjectName(QStringLiteral("styleMap"));
    setHorizontalHeaderLabels({ qv::localizedString(QStringLiteral("Text Style")), qv::localizedString(QStringLiteral("Book Style")) });
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pane keeps the height it is made with: room for a header and a few rows, the rest scrolls.
    const int rowHeight = QComboBox().sizeHint().height();
    verticalHeader()->setDefaultSectionSize(rowHeight);
    setFixedHeight(horizontalHeader()->sizeHint().height() + VisibleRows * rowHeight + 2 * frameWidth());
}

void QXPDFEditionStyleMapTable::showItem(QXPDFEdition* edition, QXPDFEditionItem* item)
{
    setRowCount(0);
    setEnabled(item && item->shouldReplaceStyles());
    if (!edition || !item || !item->shouldReplaceStyles())
        return;
    // Preparing the text is what gives the item its map. It runs only while there is none, and if
    // there is still none afterwards the loop below simply adds no rows.
    if (!item->replacementStyleMap())
        QXPDFEditionTextRenderer::updateTextObjectsForItem(*edition, *item);
    for (const qv::Value& entry : item->replacementStyleMap().value_or(qv::ValueArray()))
        addRow(entry.toDictionary(), qv::WeakPtr<QXPDFEditionItem>(item));
}

QComboBox* QXPDFEditionStyleMapTable::replacementBox(int row) const
{
    // Null when the row does not exist, since such a cell has no widget.
    return qobject_cast<QComboBox*>(cellWidget(row, 1));
}

void QXPDFEditionStyleMapTable::addRow(const qv::ValueDictionary& entry, qv::WeakPtr<QXPDFEditionItem> item)
{
    const QString current = entry.value(QXStyleMapCurrentStyleKey).toString();
    const int row = rowCount();
    insertRow(row);
    auto* name = new QTableWidgetItem(current);
    name->setToolTip(current);
    setItem(row, 0, name);
    auto* box = new QComboBox;
    box->setObjectName(QStringLiteral("replacementStyle"));
    for (const qv::Value& offered : entry.value(QXStyleMapAvailableStyleKey).toArray())
        box->addItem(offered.toString());
    // A stored choice the template no longer offers still shows as it stands.
    const std::optional<QString> chosen = entry.contains(QXStyleMapReplacementStyleKey) ? std::optional(entry.value(QXStyleMapReplacementStyleKey).toString()) : std::nullopt;
    if (chosen && box->findText(*chosen) < 0)
        box->addItem(*chosen);
    // Without a stored choice the index is -1 and the pop-up stays blank, so an unmapped style
    // does not look mapped to the first offer.
    box->setCurrentIndex(chosen ? box->findText(*chosen) : -1);
    // Only a choice by the user emits activated, so filling the box changes nothing in the book.
    // The item may go before the row does, hence the weak reference.
    QObject::connect(box, &QComboBox::activated, box, [item, current, box](int) {
        QXPDFEditionItem* changed = item.get();
        if (changed && changed->replacementStyleForStyle(current) != box->currentText())
            changed->setUndoableReplacementStyle(current, box->currentText());
    });
    setCellWidget(row, 1, box);
}
