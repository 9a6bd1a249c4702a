#pragma once

// Clicking the template chooser's cards as a writer does: a press and release on the card list at the
// card's centre (delivered to the list itself, so a card scrolled out of sight is reached too); and a
// new project made from a template through its window.

#include "QuorvelApp/editors/templates/QXTemplateController.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/ProjectDocumentCommands.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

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

// File ▸ New Project from Template…, the card of that title chosen among all templates and Choose
// clicked: the new project's window, or null (`errors` are the alerts shown, for the failure's message).
inline MainWindowController* newProjectFromTemplate(ProjectDocumentCommands& commands, const QString& title, const QStringList& errors)
{
    const qsizetype before = ProjectWindows::windows().size();
    QXTemplateController* chooser = commands.newProjectFromTemplate();
    EXPECT_TRUE(chooser && QTest::qWaitForWindowExposed(chooser));
    if (!chooser)
        return nullptr;
    chooser->categoryList()->setCurrentRow(0);
    const int index = int(chooser->cardTitles().indexOf(title));
    EXPECT_GE(index, 0) << title.toStdString();
    if (index < 0)
        return nullptr;
    EXPECT_TRUE(clickCard(*chooser, index));
    QTest::mouseClick(chooser->chooseButton(), Qt::LeftButton);
    EXPECT_EQ(ProjectWindows::windows().size(), before + 1) << errors.join("; ").toStdString();
    if (ProjectWindows::windows().size() != before + 1)
        return nullptr;
    MainWindowController* window = ProjectWindows::windows().last();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    return window;
}

} // namespace templatetest
