/*
 * Routes Delete, Return/Enter and Space presses to an optional delegate and leaves whatever it
 * declines to QTableView.
 */
#include "QVAppKit/views/themes/views/QVTableView.h"

#include <QKeyEvent>

QVTableView::QVTableView(QWidget* parent)
    : QTableView(parent)
{
    setShowGrid(false);
}

void QVTableView::keyPressEvent(QKeyEvent* event)
{
    // Ctrl alone bars the delegate; Delete with Shift or Alt still reaches it.
    if (m_keyDelegate && !(event->modifiers() & Qt::ControlModifier)) {
        bool handled = false;
        switch (event->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            handled = m_keyDelegate->qvTableViewDoDelete(*this);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            handled = m_keyDelegate->qvTableViewDoEnter(*this);
            break;
        case Qt::Key_Space:
            handled = m_keyDelegate->qvTableViewDoSpace(*this);
            break;
        default:
            break;
        }
        // Returning here keeps QTableView from also acting on the key, such as Space changing the
        // selection.
        if (handled) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}
