#pragma once

// Clicking the template chooser's cards as a writer does: a press and release on the card list at the
// card's centre (delivered to the list itself, so a card scrolled out of sight is reached too).

#include "QuorvelApp/editors/templates/QXTemplateController.h"

#include <QApplication>
#include <QMouseEvent>

namespace templatetest {

inline void sendMouse(QXCardList& cards, QEvent::Type type, QPointF at)
{
    QMouseEvent event(type, at, cards.mapToGlobal(at), Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cards, &event);
}

// A click on the card at the index; false when no such card is shown.
inline bool clickCard(QXTemplateController& chooser, int index)
{
    const QRectF card = chooser.cardRect(index);
    if (card.isNull())
        return false;
    sendMouse(*chooser.cards(), QEvent::MouseButtonPress, card.center());
    sendMouse(*chooser.cards(), QEvent::MouseButtonRelease, card.center());
    return true;
}

// A double click: the first click selects, the second opens.
inline bool doubleClickCard(QXTemplateController& chooser, int index)
{
    if (!clickCard(chooser, index))
        return false;
    sendMouse(*chooser.cards(), QEvent::MouseButtonDblClick, chooser.cardRect(index).center());
    sendMouse(*chooser.cards(), QEvent::MouseButtonRelease, chooser.cardRect(index).center());
    return true;
}

} // namespace templatetest
