#pragma once

// "table" of a story sheet: numbers its rows and cells at load and at every reflow, and owns the text
// table its cells' blocks belong to. Programming errors: "Row spans > 1 are not supported.",
// "Column spans > 1 are not supported.".

#include "QVAppKit/editors/sheets/QVTextTable.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

class QVTableElement final : public QVXMLStorageElement {
public:
    explicit QVTableElement(xmlNodePtr node);
    QString className() const override { return QStringLiteral("QVTableElement"); }

    const qv::RefPtr<QVTextTable>& textTable() const { return m_textTable; }
    // Numbers the cells by their places among row and cell children; the number of columns.
    qint64 placeCells();

    void doLoad() override;
    qint64 reflowStart(qv::MutableAttributedString& storage, qint64 location) override;
    // A table after inline text ("x<table>") starts a paragraph of its own, as a list does: its cells'
    // paragraphs are then theirs alone.
    QString beforeContent() override;
    qint64 insertBeforeContentIntoFlow(qv::MutableAttributedString& storage, qint64 location) override;

private:
    qv::RefPtr<QVTextTable> m_textTable;
    bool m_hasBeforeContent { false };
};
