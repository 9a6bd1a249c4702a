/*
 * Puts a table cell into the sheet's text flow and marks its paragraphs with the cell's text
 * block, from which the typesetter takes the column. The block is built once, from the enclosing
 * table, the cell's position and its computed style. Insertion first records where the cell
 * starts, then, after the content, makes sure that the cell ends its own paragraph and applies the
 * block to the whole range. A later reflow applies the same block again, to reach paragraphs that
 * do not have it yet.
 */
#include "QVAppKit/editors/sheets/QVTableCellElement.h"

#include "QVAppKit/editors/sheets/QVParagraphStyleRuns.h"
#include "QVAppKit/editors/sheets/QVTableElement.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"
#include "QVAppKit/editors/sheets/QVXMLStorageSupport.h"
#include "QVAppKit/editors/sheets/QVCSSStyleManager.h"

#include "QVCSS/QVCSSStyle.h"
#include "QVXML/QVXMLText.h"

#include "platform/foundation/Exception.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

using Layer = QVTextTableBlock::Layer;
using Edge = QVTextTableBlock::Edge;

QVTableCellElement::QVTableCellElement(xmlNodePtr node)
    : QVXMLStorageElement(node)
{
    setIsBlock(true);
}

qv::RefPtr<QVTableElement> QVTableCellElement::enclosingTable() const
{
    // Searches upwards from the parent and takes the nearest table, so a cell of a nested table
    // belongs to the inner one. The result is null when no ancestor is a table.
    for (qv::RefPtr<QVXMLNode> node = parentNode(); node; node = node->parentNode()) {
        if (auto* table = QVXMLStorageSupport::elementAs<QVTableElement>(node.get()))
            return qv::RefPtr<QVTableElement>(table);
    }
    return nullptr;
}

QVTextTableBlock::ValueType QVTableCellElement::typeForLength(const QVCSSLength& length)
{
    switch (length.type) {
    case QVCSSLengthPoints:
    // An auto length passes as absolute, with the value it carries. Percentages stay unresolved
    // here; the typesetter turns them into points, so 25 percent of a table 400 points wide gives
    // 100.
    case QVCSSLengthAuto:
        return QVTextTableBlock::ValueType::Absolute;
    case QVCSSLengthPercentage:
        return QVTextTableBlock::ValueType::Percentage;
    default:
        qv::failAssertion(QStringLiteral("Unsupported length type"), __FILE__, __LINE__);
    }
}

static QVTextTableBlock::Width widthOf(const QVCSSLength& length)
{
    return { length.value, QVTableCellElement::typeForLength(length) };
}

const qv::Ref<QVTextTableBlock>& QVTableCellElement::textTableBlock()
{
    // The same object must be returned each time, because the typesetter and applyBlockToFlow
    // recognize a cell by its block's address. While it is held, changes to the position, spans or
    // style do not reach it, so these must be set before the first call.
    if (m_block)
        return *m_block;
    qv::RefPtr<QVTableElement> table = enclosingTable();
    qv::RefPtr<QVTextTable> textTable = table ? table->textTable() : nullptr;
    // A cell outside any table still gets a block, over a text table of its own, so callers need
    // not check for null.
    auto block = qv::make<QVTextTableBlock>(textTable ? qv::Ref<QVTextTable>(*textTable) : qv::make<QVTextTable>(0), m_startingRow, m_rowSpan, m_startingColumn, m_columnSpan);
    if (qv::RefPtr<QVCSSStyle> computed = style()) {
        const auto border = [](const QVCSSBorder& edge) { return QVTextTableBlock::Width { double(edge.width), QVTextTableBlock::ValueType::Absolute }; };
        block->setWidth(border(computed->borderTop()), Layer::Border, Edge::MinY);
        block->setWidth(border(computed->borderLeft()), Layer::Border, Edge::MinX);
        block->setWidth(border(computed->borderBottom()), Layer::Border, Edge::MaxY);
        block->setWidth(border(computed->borderRight()), Layer::Border, Edge::MaxX);
        block->setWidth(widthOf(computed->marginTop()), Layer::Margin, Edge::MinY);
        block->setWidth(widthOf(computed->marginLeft()), Layer::Margin, Edge::MinX);
        block->setWidth(widthOf(computed->marginBottom()), Layer::Margin, Edge::MaxY);
        block->setWidth(widthOf(computed->marginRight()), Layer::Margin, Edge::MaxX);
        block->setWidth(widthOf(computed->paddingTop()), Layer::Padding, Edge::MinY);
        block->setWidth(widthOf(computed->paddingLeft()), Layer::Padding, Edge::MinX);
        block->setWidth(widthOf(computed->paddingBottom()), Layer::Padding, Edge::MaxY);
        block->setWidth(widthOf(computed->paddingRight()), Layer::Padding, Edge::MaxX);
        // The typesetter reads a content width of zero or less as no width and gives the cell a
        // share of what the row leaves.
        block->setContentWidth(widthOf(computed->width()));
        switch (computed->verticalAlign()) {
        case QVCSSVerticalAlignTop:
            block->setVerticalAlignment(QVTextTableBlock::VerticalAlignment::Top);
            break;
        case QVCSSVerticalAlignMiddle:
            block->setVerticalAlignment(QVTextTableBlock::VerticalAlignment::Middle);
            break;
        case QVCSSVerticalAlignBottom:
            block->setVerticalAlignment(QVTextTableBlock::VerticalAlignment::Bottom);
            break;
        default:
            block->setVerticalAlignment(QVTextTableBlock::VerticalAlignment::Baseline);
        }
    }
    m_block = block;
    return *m_block;
}

QString QVTableCellElement::afterContent()
{
    // The newline belongs to the cell only if insertAfterContentIntoFlow had to add it; a cell
    // whose last block ended the paragraph has none.
    return hasAfterContent() ? QStringLiteral("\n") : QString();
}

qint64 QVTableCellElement::insertBeforeContentIntoFlow(qv::MutableAttributedString& storage, qint64 location)
{
    // Must come before the content goes in: insertAfterContentIntoFlow reads this location back as
    // the cell's start. The length is kept as it was.
    QVXMLStorageSupport::setRangeInFlow(*this, { location, rangeInParent().length });
    return QVXMLStorageElement::insertBeforeContentIntoFlow(storage, location);
}

qint64 QVTableCellElement::insertAfterContentIntoFlow(qv::MutableAttributedString& storage, qint64 location)
{
    qv::RefPtr<QVXMLNode> last = lastChild();
    while (last) {
        QVXMLText* text = QVXMLStorageSupport::textNode(last.get());
        // Skips whitespace after the last real child, so that line breaks and indentation in the
        // markup do not hide a block that ends the cell.
        if (!text || !text->isWhitespace())
            break;
        last = last->previousSibling();
    }
    QVXMLStorageElement* lastElement = QVXMLStorageSupport::storageElement(last.get());
    // A cell that ends in text or an inline element gets a newline of its own, or its last
    // paragraph would run on into what follows. With "abc" set from 20 to 23, the newline goes in
    // at 23, the location becomes 24 and the cell's range is {20, 4}.
    if (!lastElement || !lastElement->isBlock()) {
        storage.replaceCharactersInRange({ location, 0 }, QStringLiteral("\n"), styleAttributes());
        ++location;
        setHasAfterContent(true);
    }
    const qint64 start = QVXMLStorageSupport::rangeInFlow(*this).location;
    const qv::Range cell { start, location - start };
    const qv::Range paragraphs = storage.paragraphRangeForRange(cell);
    // Paragraph styles apply to whole paragraphs. If the cell shared its first or last one with
    // text outside it, that text would take the cell's block as well.
    QV_ASSERT(paragraphs.location == cell.location && paragraphs.length == cell.length, QStringLiteral("Block range not equal to element range"));
    applyBlockToFlow(storage, cell);
    return location;
}

void QVTableCellElement::removeAfterContentFromFlow(qv::MutableAttributedString& storage, qint64 location)
{
    // The location must be that of the added newline, as one character is deleted there without
    // looking at it.
    if (hasAfterContent())
        storage.deleteCharactersInRange({ location, 1 });
}

qint64 QVTableCellElement::reflowEnd(qv::MutableAttributedString& storage, qint64 location)
{
    // A cell inserted by this reflow took its block with its after content, over the same range.
    const bool wasInserted = isInserted();
    const qint64 end = QVXMLStorageElement::reflowEnd(storage, location);
    // A cell that was already in the flow may have gained paragraphs without its block. The range
    // is read after the base call, so that it covers the text as reflowed.
    if (wasInserted)
        applyBlockToFlow(storage, range());
    return end;
}

void QVTableCellElement::applyBlockToFlow(qv::MutableAttributedString& text, qv::Range range)
{
    const qv::Ref<QVTextTableBlock>& block = textTableBlock();
    QVParagraphStyleRuns::change(text, range, [&](const qv::ParagraphStyle* style) -> qv::RefPtr<qv::ParagraphStyle> {
        if (!style)
            return nullptr;
        const qv::TextBlockList& blocks = style->textBlocks();
        // A run that already has this block gets no new style, so applying the block repeatedly
        // does not nest the cell in itself.
        if (std::any_of(blocks.begin(), blocks.end(), [&](const qv::Ref<qv::TextBlock>& held) { return held.ptr() == block.ptr(); }))
            return nullptr;
        // Works on a copy, since other text may share the same paragraph style.
        qv::Ref<qv::MutableParagraphStyle> changed = style->mutableCopy();
        qv::TextBlockList withBlock = blocks;
        // Blocks go from the outermost to the innermost, the order in which the typesetter narrows
        // the column. A nested cell gets its block before the cell around it is finished, so the
        // outer block belongs in front: [inner] becomes [outer, inner].
        withBlock.prepend(qv::Ref<qv::TextBlock>(*block));
        changed->setTextBlocks(withBlock);
        return qv::RefPtr<qv::ParagraphStyle>(changed);
    });
}
