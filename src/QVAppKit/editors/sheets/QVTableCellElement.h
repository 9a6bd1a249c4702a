#pragma once

// "td" of a story sheet: a block whose paragraphs carry the cell's text-table block (made once, from the
// cell's border, margin, padding, width and vertical alignment). A cell ends its paragraph with a newline
// of its own unless its last child is a block. Spans are always 1. Programming errors:
// "Unsupported length type", "Block range not equal to element range".

#include "QVAppKit/editors/sheets/QVTextTableBlock.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include "QVCSS/StyleTypes.h"

class QVTableElement;

class QVTableCellElement final : public QVXMLStorageElement {
public:
    explicit QVTableCellElement(xmlNodePtr node);
    QString className() const override { return QStringLiteral("QVTableCellElement"); }

    qint64 startingRow() const { return m_startingRow; }
    qint64 startingColumn() const { return m_startingColumn; }
    qint64 rowSpan() const { return m_rowSpan; }
    qint64 columnSpan() const { return m_columnSpan; }
    void setStartingRow(qint64 row) { m_startingRow = row; }
    void setStartingColumn(qint64 column) { m_startingColumn = column; }
    // Spans are never read from the sheet; for the table's own checks.
    void setSpans(qint64 rowSpan, qint64 columnSpan) { m_rowSpan = rowSpan, m_columnSpan = columnSpan; }

    qv::RefPtr<QVTableElement> enclosingTable() const;
    static QVTextTableBlock::ValueType typeForLength(const QVCSSLength& length);
    const qv::Ref<QVTextTableBlock>& textTableBlock();

    QString afterContent() override;
    qint64 insertBeforeContentIntoFlow(qv::MutableAttributedString& storage, qint64 location) override;
    qint64 insertAfterContentIntoFlow(qv::MutableAttributedString& storage, qint64 location) override;
    void removeAfterContentFromFlow(qv::MutableAttributedString& storage, qint64 location) override;
    qint64 reflowEnd(qv::MutableAttributedString& storage, qint64 location) override;
    void applyBlockToFlow(qv::MutableAttributedString& text, qv::Range range);

private:
    qint64 m_startingRow { 0 };
    qint64 m_startingColumn { 0 };
    qint64 m_rowSpan { 1 };
    qint64 m_columnSpan { 1 };
    std::optional<qv::Ref<QVTextTableBlock>> m_block;
};
