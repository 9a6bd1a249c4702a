/*
 * Draws rows for outlines and tables with four delegates. The heading and the highlighting
 * delegates let the style paint the row with its text emptied and then draw their own text over
 * it; values they cannot handle go to the standard delegate. Heading rows are laid out by one
 * helper for both painting and measuring, so the two agree on fonts and spacing. The pop-up and
 * the level indicator paint only a fixed frame at the top of the row and take no notice of
 * selection.
 */
#include "QVAppKit/views/themes/views/QXOutlineCells.h"

#include "platform/text/Font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QStyleOption>
#include <QTextDocument>

#include <algorithm>

namespace {

bool isParagraphTerminator(QChar c) { return c == u'\n' || c == u'\r' || c == QChar(0x2029) || c == QChar(0x2028); }

// The text laid out as heading over body in `width`.
void layOutOutlineText(QTextDocument& document, const QString& text, const QXOutlineCellAttributes& heading, const QXOutlineCellAttributes& body,
    double width)
{
    // The default margin would indent the text from the row's corner and add to the measured size.
    document.setDocumentMargin(0);
    document.setTextWidth(width);
    document.setPlainText(text);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    // The body font goes on the whole text first and the heading font then replaces it in the
    // first block. In the other order the body would overwrite the heading.
    QTextCharFormat bodyFormat;
    bodyFormat.setFont(body.font);
    cursor.setCharFormat(bodyFormat);
    QTextBlock first = document.firstBlock();
    QTextCursor headingCursor(first);
    headingCursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat headingFormat;
    headingFormat.setFont(heading.font);
    headingCursor.setCharFormat(headingFormat);
    // The gap belongs to the first block alone, so the body's paragraphs follow each other without
    // extra space.
    QTextBlockFormat spacing;
    spacing.setBottomMargin(heading.paragraphSpacing);
    headingCursor.mergeBlockFormat(spacing);
}

} // namespace

QXOutlineCellAttributes QXOutlineCellDelegate::defaultHeadingAttributes()
{
    QXOutlineCellAttributes attributes;
    if (qv::RefPtr<qv::Font> helvetica = qv::Font::fontWithName(QStringLiteral("Helvetica-Bold"), 12)) {
        attributes.font = helvetica->toQFont();
    } else {
        attributes.font = QApplication::font();
        attributes.font.setBold(true);
        attributes.font.setPointSizeF(14);
    }
    attributes.paragraphSpacing = 6;
    attributes.truncatesTail = true;
    return attributes;
}

QXOutlineCellAttributes QXOutlineCellDelegate::defaultBodyAttributes()
{
    QXOutlineCellAttributes attributes;
    attributes.font = qv::Font::userFontOfSize(12)->toQFont();
    return attributes;
}

// For "Goal\r\nNotes" this gives 4, and headingEnd gives 6. An empty text gives 0 for both.
qsizetype QXOutlineCellDelegate::headingContentsEnd(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isParagraphTerminator(text.at(i)))
            return i;
    return text.size();
}

qsizetype QXOutlineCellDelegate::headingEnd(const QString& text)
{
    qsizetype end = headingContentsEnd(text);
    if (end < text.size()) {
        // "\r\n" ends one paragraph.
        end += (text.at(end) == u'\r' && end + 1 < text.size() && text.at(end + 1) == u'\n') ? 2 : 1;
    }
    return end;
}

void QXOutlineCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    // Numbers, missing data and other values that are not strings get the standard look, and
    // sizeHint makes the same choice.
    if (value.typeId() != QMetaType::QString) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Cleared after initStyleOption, which fills it in. Otherwise the style would draw the text a
    // second time beneath the document.
    background.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    QTextDocument document;
    layOutOutlineText(document, value.toString(), headingAttributes(), bodyAttributes(), option.rect.width());
    painter->save();
    // The document draws from its own origin, so the painter is moved to the row's corner. The
    // clip is given in the moved coordinates and keeps a long body from running into the next row.
    painter->translate(option.rect.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
    document.drawContents(painter);
    painter->restore();
}

QSize QXOutlineCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (value.typeId() != QMetaType::QString)
        return QStyledItemDelegate::sizeHint(option, index);
    QTextDocument document;
    // The width may be very small or 0 before the view has laid out its columns. Measuring at 100
    // or more keeps the text from wrapping into a tall, narrow strip.
    layOutOutlineText(document, value.toString(), headingAttributes(), bodyAttributes(), std::max(option.rect.width(), 100));
    return document.size().toSize();
}

QWidget* QXOutlineCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The heading and the body are edited as one text of several paragraphs. setEditorData and
    // setModelData cast to this type without a check, so all three must change together.
    auto* editor = new QPlainTextEdit(parent);
    editor->setFrameShape(QFrame::NoFrame); // no focus ring
    editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    return editor;
}

void QXOutlineCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* text = static_cast<QPlainTextEdit*>(editor);
    const QString string = index.data(Qt::EditRole).toString();
    text->setPlainText(string);
    // The heading is selected first, without its terminator.
    QTextCursor cursor(text->document());
    // The anchor stays at 0 while the position moves: in "Goal\nNotes" characters 0 to 3 are
    // selected, and typing replaces the heading but leaves the body.
    cursor.setPosition(0);
    cursor.setPosition(int(headingContentsEnd(string)), QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
}

void QXOutlineCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The editor returns paragraphs separated by "\n", so a text that came with "\r\n" is written
    // back with "\n".
    model->setData(index, static_cast<QPlainTextEdit*>(editor)->toPlainText(), Qt::EditRole);
}

// Positions count QChar units of the displayed text: a range at 3 of length 4 marks characters 3
// to 6. The fill is a faint copy of the mark colour, while the underline has it in full. No text
// colour is set, so the painter's pen still decides that.
QList<QTextLayout::FormatRange> QXHighlightingCellDelegate::highlightFormats(const qv::IndexSet& indices, bool selectedRow, const QPalette& palette)
{
    QList<QTextLayout::FormatRange> formats;
    if (indices.isEmpty())
        return formats;
    const QColor mark = selectedRow ? palette.color(QPalette::HighlightedText) : QColor(255, 204, 0);
    QColor fill = mark;
    fill.setAlphaF(0.2f);
    for (const qv::Range& range : indices.ranges()) {
        QTextLayout::FormatRange format;
        format.start = int(range.location);
        format.length = int(range.length);
        format.format.setBackground(fill);
        format.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        format.format.setUnderlineColor(mark);
        formats.append(format);
    }
    return formats;
}

void QXHighlightingCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant indices = index.data(MatchResultIndicesRole);
    // Rows without matches take the standard path, so only marked rows pay for a layout of their
    // own.
    if (!indices.canConvert<qv::IndexSet>() || indices.value<qv::IndexSet>().isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // Kept before the option's text is emptied, because the layout below draws it after the style
    // has painted the row.
    const QString text = item.text;
    item.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, option.widget);
    const bool selected = option.state & QStyle::State_Selected;
    const QRect textRect = QApplication::style()->subElementRect(QStyle::SE_ItemViewItemText, &item, option.widget);
    QTextLayout layout(text, item.font);
    layout.setFormats(highlightFormats(indices.value<qv::IndexSet>(), selected, option.palette));
    layout.beginLayout();
    // Only one line is made, so words that do not fit its width are left out and not wrapped
    // below.
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(textRect.width());
    layout.endLayout();
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const double y = textRect.top() + (textRect.height() - (line.isValid() ? line.height() : 0)) / 2;
    painter->setClipRect(textRect);
    layout.draw(painter, QPointF(textRect.left() + 2, y));
    painter->restore();
}

// Left edge, width and height come from the style's edit field, and only the top is replaced:
// bounds at y 40 put the title at 43.
QRect QXOutlinePopupCellDelegate::titleRectForBounds(const QRect& bounds, const QWidget* widget) const
{
    QStyleOptionComboBox box;
    box.rect = bounds;
    QRect title = QApplication::style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, widget);
    title.moveTop(bounds.top() + 3);
    return title;
}

void QXOutlinePopupCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionComboBox box;
    box.rect = frameForRow(option.rect);
    // Selection and focus are dropped and the active state is added, so the pop-up looks the same
    // in a selected row or an inactive window.
    box.state = (option.state & QStyle::State_Enabled) | QStyle::State_Active;
    box.palette = option.widget ? option.widget->palette() : QApplication::palette();
    box.currentText = index.data(Qt::DisplayRole).toString();
    box.frame = true;
    QStyle* style = QApplication::style();
    // This draws the frame and the arrow but not the current text, which follows below.
    style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, option.widget);
    painter->save();
    painter->setPen(box.palette.color(QPalette::ButtonText));
    const QRect title = titleRectForBounds(box.rect, option.widget);
    // Raising the top by 3 takes it back to the frame's top, so the text is centred over the
    // taller area. For a field 15 high the area is 18 high, with its middle at 9 in the 19 high
    // frame.
    painter->drawText(title.adjusted(0, -3, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(painter->font()).elidedText(box.currentText, Qt::ElideRight, title.width()));
    painter->restore();
}

void QXOutlineIndicatorCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The bar is 19 - 5 - 5 = 9 points high and set in by 2 at each side.
    const QRect frame = QXOutlinePopupCellDelegate::frameForRow(option.rect).adjusted(2, 5, -2, -5);
    // Text that is no number counts as 0. The maximum must not be negative, since std::clamp needs
    // its lower bound to be no greater than its upper one.
    const double value = std::clamp(index.data(Qt::DisplayRole).toDouble(), 0.0, m_maximumValue);
    const QPalette palette = option.widget ? option.widget->palette() : QApplication::palette();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(palette.color(QPalette::Mid), 1));
    painter->setBrush(palette.color(QPalette::Base));
    // The half-point inset puts the 1 point outline on pixel centres, so antialiasing does not
    // blur it over two rows.
    painter->drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    // A maximum of 0 would divide by zero below, and a value of 0 leaves the bar empty.
    if (m_maximumValue > 0 && value > 0) {
        QRectF fill = QRectF(frame).adjusted(1.5, 1.5, -1.5, -1.5);
        // In a row 100 wide the bar is 96 and its inside 93, so a value of 2 out of 5 fills 93 * 2
        // / 5 = 37.2 points.
        fill.setWidth(fill.width() * value / m_maximumValue);
        painter->fillRect(fill, QColor(40, 205, 65));
    }
    painter->restore();
}
