/*
 * Supplies a fallback title and checks each mode against the controller array's bounds before
 * touching it.
 */
#include "QVAppKit/views/workspace/QXHistoryItem.h"

#include "QVAppKit/views/workspace/QXViewController.h"

#include "platform/foundation/LocalizedString.h"

QString QXHistoryItem::title() const
{
    // Only a null title falls back; one set to an empty, non-null string stays empty.
    return m_title.isNull() ? qv::localizedString(QStringLiteral("History Item")) : m_title;
}

QXViewController* QXHistoryItem::controllerForMode(quint64 mode) const
{
    return mode < ModeCount ? m_controllers[mode].get() : nullptr;
}

void QXHistoryItem::setController(QXViewController* controller, quint64 mode)
{
    if (mode < ModeCount)
        m_controllers[mode] = qv::RefPtr<QXViewController>(controller);
}
