// The text view as a link of the responder chain: actions name its commands without the colon.

#include "platform/foundation/UndoManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/UndoItemValidation.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/textview/TextViewFontTraits.h"

namespace qv {

namespace {

// Commands that change the text: off in a view that cannot be edited.
bool isEditingAction(const QString& action)
{
    static const QStringList editing {
        QStringLiteral("cut"),
        QStringLiteral("paste"),
        QStringLiteral("pasteAsPlainText"),
        QStringLiteral("pasteAsRichText"),
        QStringLiteral("delete"),
        QStringLiteral("undo"),
        QStringLiteral("redo"),
    };
    return editing.contains(action);
}

bool needsSelection(const QString& action)
{
    return action == u"cut" || action == u"copy" || action == u"delete";
}

} // namespace

ActionHandler TextView::handlerForAction(const QString& action) const
{
    if (ActionHandler handler = Responder::handlerForAction(action))
        return handler;
    if (action == u"addFontTrait") {
        auto* self = const_cast<TextView*>(this);
        return [self](QObject* sender) { addFontTrait(*self, sender); };
    }
    const QString selector = action + u':';
    if (!hasCommand(selector))
        return {};
    if (isUndoOrRedoAction(action) && !undoManager())
        return {};
    auto* self = const_cast<TextView*>(this);
    return [self, selector](QObject*) { self->doCommandBySelector(selector); };
}

bool TextView::validateUserInterfaceItem(UserInterfaceItem& item)
{
    const QString action = item.action();
    if (isEditingAction(action) && !isEditable())
        return false;
    if (needsSelection(action)) {
        for (const Range& range : selectedRanges()) {
            if (range.length > 0)
                return true;
        }
        return false;
    }
    if (action == u"addFontTrait")
        return isEditable() && isRichText() && textStorage();
    if (action == u"selectAll")
        return isSelectable() && textStorage() && textStorage()->length() > 0;
    if (isUndoOrRedoAction(action)) {
        UndoManager* manager = undoManager();
        return manager && (action == u"undo" ? manager->canUndo() : manager->canRedo());
    }
    return Responder::validateUserInterfaceItem(item);
}

bool TextView::validateMenuItem(MenuItem& item)
{
    if (isUndoOrRedoAction(item.action()))
        return validateUndoMenuItem(item, undoManager()) && isEditable();
    return validateUserInterfaceItem(item);
}

} // namespace qv
