/*
 * Keeps the shown view as the sole item of a layout without margins, so the layout itself records
 * what is shown and painting asks it whether the empty text is due.
 */
#include "QVAppKit/views/workspace/QXPaneContentView.h"

#include <QPainter>
#include <QVBoxLayout>

QXPaneContentView::QXPaneContentView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void QXPaneContentView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void QXPaneContentView::setEmptyViewText(const QString& text)
{
    m_emptyViewText = text;
    update();
}

QWidget* QXPaneContentView::contentView() const
{
    QLayoutItem* item = layout()->itemAt(0);
    return item ? item->widget() : nullptr;
}

void QXPaneContentView::setContentView(QWidget* view)
{
    QWidget* old = contentView();
    // Also ends the call when both are null, so clearing an empty area does nothing.
    if (old == view)
        return;
    if (old) {
        layout()->removeWidget(old);
        old->hide();
        // Without a parent the old view is no longer deleted along with this area.
        old->setParent(nullptr);
    }
    if (view) {
        layout()->addWidget(view);
        // Reparenting leaves a widget hidden, so a view that was taken out earlier needs showing
        // again.
        view->show();
    }
    update();
}

void QXPaneContentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_backgroundColor.isValid())
        painter.fillRect(rect(), m_backgroundColor);
    if (!contentView() && !m_emptyViewText.isEmpty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_emptyViewText);
    }
}
