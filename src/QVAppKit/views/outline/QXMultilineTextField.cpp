/*
 * Makes a plain text editor size itself to its text inside a layout. Changes of text, wrapping or
 * preferred width call updateGeometry, so the layout asks sizeHint again, which measures a
 * separate copy of the text.
 */
#include "QVAppKit/views/outline/QXMultilineTextField.h"

#include <QTextDocument>

#include <cmath>

QXMultilineTextField::QXMultilineTextField(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { updateGeometry(); });
}

void QXMultilineTextField::setWraps(bool wraps)
{
    setLineWrapMode(wraps ? WidgetWidth : NoWrap);
    updateGeometry();
}

void QXMultilineTextField::setPreferredMaxLayoutWidth(int width)
{
    m_preferredMaxLayoutWidth = width;
    updateGeometry();
}

QSize QXMultilineTextField::sizeHint() const
{
    if (!wraps())
        return QPlainTextEdit::sizeHint();
    // The text's height when laid out in the field's text area at the preferred width.
    QTextDocument measure;
    measure.setDefaultFont(font());
    measure.setDocumentMargin(document()->documentMargin());
    measure.setPlainText(toPlainText());
    const int frame = 2 * frameWidth();
    // The frame is taken out of the contents margins because it is added separately. With width
    // 200, frame width 1 and contents margins of 1, the rest is 0 and the text is laid out 198
    // wide.
    const QMargins margins = contentsMargins() - QMargins(frameWidth(), frameWidth(), frameWidth(), frameWidth());
    measure.setTextWidth(m_preferredMaxLayoutWidth - frame - margins.left() - margins.right());
    return QSize(m_preferredMaxLayoutWidth, int(std::ceil(measure.size().height())) + frame + margins.top() + margins.bottom());
}
