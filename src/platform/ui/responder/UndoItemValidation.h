#pragma once

// The Undo and Redo items of every responder that answers them through an undo manager: enabled when
// there is something to undo (or redo), titled "Undo <action name>" ("Redo <action name>").

class QString;

namespace qv {

class MenuItem;
class UndoManager;

// Whether `action` is "undo" or "redo".
bool isUndoOrRedoAction(const QString& action);
// Sets the item's title from the manager (null: the plain verb) and answers whether it is enabled.
bool validateUndoMenuItem(MenuItem& item, UndoManager* manager);

} // namespace qv
