/*
 * Closes the pop-up when Escape is pressed and passes other keys on to QWidget.
 */
#include "QVAppKit/editors/styles/dialogs/QVStyleCompletionWindow.h"

#include <QKeyEvent>

QVStyleCompletionWindow::QVStyleCompletionWindow(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("QVStyleCompletionWindow"));
    // Only the list's own drawing shows.
    setAttribute(Qt::WA_TranslucentBackground);
}

void QVStyleCompletionWindow::cancelOperation() { close(); }

void QVStyleCompletionWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancelOperation();
        // Returning here keeps QWidget, which closes pop-ups on Escape itself, from handling the
        // same key again.
        return;
    }
    QWidget::keyPressEvent(event);
}
