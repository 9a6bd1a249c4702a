#include "QuorvelApp/editors/outline/QXOutlineKeyFilter.h"

#include "QuorvelApp/editors/outline/QXRDFOutlineController.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

QXOutlineKeyFilter::QXOutlineKeyFilter(QXRDFOutlineController& controller, QAbstractItemView* view)
    : QObject(view)
    , m_controller(controller)
    , m_view(view)
{
    view->installEventFilter(this);
}

namespace {

Qt::KeyboardModifiers chordModifiers(const QKeyEvent& key)
{
    return key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool isEnterKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

bool isDeleteKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backspace;
}

} // namespace

bool QXOutlineKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    // While a title is edited the keys go to its field, not here: also the Return that commits the title,
    // which the field passes on to the view once it has taken it.
    if (watched != m_view)
        return false;
    if (const QWidget* focus = QApplication::focusWidget(); focus && focus != m_view && focus != m_view->viewport() && m_view->isAncestorOf(focus))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // The outline's own keys reach it as key presses even where the window has a shortcut on them.
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = chordModifiers(*key);
        if ((modifiers == Qt::NoModifier && (isEnterKey(*key) || isDeleteKey(*key)))
            || (modifiers == Qt::ControlModifier && (isEnterKey(*key) || key->key() == Qt::Key_Slash)))
            event->accept();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = chordModifiers(*key);
    if (modifiers & Qt::ControlModifier)
        return m_controller.performKeyEquivalent(*key);
    if (modifiers != Qt::NoModifier)
        return false;
    if (isEnterKey(*key))
        return m_controller.doEnter();
    if (isDeleteKey(*key))
        return m_controller.doDelete();
    return false;
}
