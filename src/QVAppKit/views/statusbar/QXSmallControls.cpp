/*
 * Implements a duration label, a colour button, a link and a view filled with one colour. The
 * duration label turns its seconds into a title and leaves the drawing to the placard it derives
 * from. The others paint themselves, and the two that hold a colour fill nothing while it is
 * invalid.
 */
#include "QVAppKit/views/statusbar/QXSmallControls.h"

#include "platform/ui/views/NamedColors.h"

#include <QPaintEvent>
#include <QPainter>

QXTimePlacardView::QXTimePlacardView(QWidget* parent)
    : QXPlacardView(parent)
    , m_formatter(qv::make<QXTimeIntervalFormatter>())
{
    m_formatter->setUseHMSTimeFormat(true);
}

void QXTimePlacardView::setTime(double seconds)
{
    m_time = seconds;
    // A value the formatter gives no text for leaves the title empty. The placard keeps its width
    // either way.
    setTitle(m_formatter->stringForObjectValue(seconds).value_or(QString()));
    update();
}

QXColorSwatch::QXColorSwatch(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void QXColorSwatch::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void QXColorSwatch::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_color.isValid())
        painter.fillRect(event->rect(), m_color);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, int(0.1 * 255)), 0.5));
    painter.setBrush(Qt::NoBrush);
    // The pen of 0.5 is centred on this rectangle, so the inset of 0.25 puts the line from 0 to
    // 0.5, wholly inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
}

QXLinkButton::QXLinkButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize QXLinkButton::sizeHint() const { return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(2, 2); }

void QXLinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(qv::namedColor(QStringLiteral("linkColor")));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

QVBackgroundView::QVBackgroundView(QWidget* parent)
    : QWidget(parent)
    , m_backgroundColor(qv::namedColor(QStringLiteral("controlBackgroundColor")))
{
}

void QVBackgroundView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_backgroundColor.isValid())
        painter.fillRect(event->rect(), m_backgroundColor);
}
