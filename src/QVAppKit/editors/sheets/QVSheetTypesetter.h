#pragma once

// The typesetter of a sheet's page: the paragraphs of a table cell (QVTextTableBlock) are set in the
// cell's column, and a row's later cells beside its first one, from the row's top. A column is its
// cell's content width (points, or a share of the width the table has) with the cell's margins,
// borders and padding around the text; a cell without a width shares what the row leaves among the
// columns left. Nested tables narrow the outer cell's column. Everything else is set as on any page.

#include "QVAppKit/editors/pages/QVTypesetter.h"

class QVSheetTypesetter : public QVTypesetter {
public:
    static qv::Ref<QVSheetTypesetter> create() { return qv::make<QVSheetTypesetter>(); }

    QRectF proposedRectForLine(qv::LayoutManager& layoutManager, qv::TextContainer& container, qv::Range paragraphRange,
        const qv::ParagraphStyle& style, int lineNumber, const QRectF& proposedRect) override;

    QString className() const override { return QStringLiteral("QVSheetTypesetter"); }
};
