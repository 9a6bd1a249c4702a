/*
 * Titles an Undo or Redo menu item and works out whether it is enabled; an action other than
 * "undo" is treated as redo here, so isUndoOrRedoAction has to hold before validateUndoMenuItem is
 * called.
 */
#include "platform/ui/responder/UndoItemValidation.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/menu/MenuItem.h"

namespace qv {

bool isUndoOrRedoAction(const QString& action)
{
    return action == u"undo" || action == u"redo";
}

bool validateUndoMenuItem(MenuItem& item, UndoManager* manager)
{
    const bool undo = item.action() == u"undo";
    const QString name = manager ? (undo ? manager->undoActionName() : manager->redoActionName()) : QString();
    const QString verb = undo ? localizedString("Undo") : localizedString("Redo");
    item.setTitle(name.isEmpty() ? verb : verb + u' ' + name);
    return manager && (undo ? manager->canUndo() : manager->canRedo());
}

} // namespace qv
