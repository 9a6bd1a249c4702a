/*
 * Numbers a table's cells by row and column and sizes the text table from the widest row. The load
 * counts the cells and makes the text table before the base class loads the content. Each reflow
 * counts again, so that added cells get their places, but leaves the text table as it was made.
 * Counting one column per cell is right only while spans are 1, hence the assertions.
 */
#include "QVAppKit/editors/sheets/QVTableElement.h"

#include "QVAppKit/editors/sheets/QVTableCellElement.h"
#include "QVAppKit/editors/sheets/QVTableRowElement.h"
#include "QVAppKit/editors/sheets/QVXMLStorageSupport.h"

#include "platform/foundation/Exception.h"

QVTableElement::QVTableElement(xmlNodePtr node)
    : QVXMLStorageElement(node)
{
}

qint64 QVTableElement::placeCells()
{
    // Numbering changes no node: the rows and cells are visited in place, without lists of them.
    qint64 columns = 0;
    qint64 row = 0;
    QVXMLStorageSupport::visitChildren(*this, false, [&](QVXMLNode& rowNode) {
        // Children that are not rows are passed over and use up no row number.
        if (!QVXMLStorageSupport::elementAs<QVTableRowElement>(&rowNode))
            return true;
        qint64 column = 0;
        QVXMLStorageSupport::visitChildren(rowNode, false, [&](QVXMLNode& cellNode) {
            auto* cell = QVXMLStorageSupport::elementAs<QVTableCellElement>(&cellNode);
            if (!cell)
                return true;
            QV_ASSERT(cell->rowSpan() == 1, QStringLiteral("Row spans > 1 are not supported."));
            QV_ASSERT(cell->columnSpan() == 1, QStringLiteral("Column spans > 1 are not supported."));
            cell->setStartingRow(row);
            cell->setStartingColumn(column);
            ++column;
            return true;
        });
        // Rows may differ in length: rows of 2 and 3 cells give 3 columns, and a table without
        // rows gives 0.
        columns = std::max(columns, column);
        ++row;
        return true;
    });
    return columns;
}

void QVTableElement::doLoad()
{
    // Made first, so that textTable() is already set while the content below loads.
    const qint64 columns = placeCells();
    m_textTable = qv::make<QVTextTable>(columns, false);
    QVXMLStorageElement::doLoad();
}

qint64 QVTableElement::reflowStart(qv::MutableAttributedString& storage, qint64 location)
{
    // Renumbered for cells added since; the table keeps its column count.
    (void)placeCells();
    return QVXMLStorageElement::reflowStart(storage, location);
}

QString QVTableElement::beforeContent()
{
    return m_hasBeforeContent ? QStringLiteral("\n") : QString();
}

qint64 QVTableElement::insertBeforeContentIntoFlow(qv::MutableAttributedString& storage, qint64 location)
{
    return QVXMLStorageSupport::startParagraphInFlow(*this, storage, location, m_hasBeforeContent);
}
