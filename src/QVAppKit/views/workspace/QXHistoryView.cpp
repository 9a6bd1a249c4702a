#include "QVAppKit/views/workspace/QXHistoryView.h"

#include <QApplication>
#include <QKeyEvent>

QXHistoryView::QXHistoryView(QWidget* parent)
    : QWidget(parent)
{
    // Key presses go to the focused view; the pane sees them before any view inside it does.
    qApp->installEventFilter(this);
}

QXHistoryView::~QXHistoryView()
{
    qApp->removeEventFilter(this);
}

bool QXHistoryView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_delegate)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    if (!target || target != focus || !isAncestorOf(focus))
        return false;
    if (!m_delegate->historViewPerformKeyEquivalent(*this, static_cast<const QKeyEvent&>(*event)))
        return false;
    event->accept();
    return true;
}
