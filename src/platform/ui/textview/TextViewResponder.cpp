// The text view as a link of the responder chain: actions name its commands without the colon.

#include "platform/foundation/UndoManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/UndoItemValidation.h"
#include "platform/ui/textview/FindBar.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/textview/TextViewFontCommands.h"

#include <QHash>

namespace qv {

namespace {

// Commands that change the text: off in a view that cannot be edited.
bool isEditingAction(const QString& action)
{
    // Undo and redo count as editing because they rewrite the text too. Copy is left out, so it
    // still works in a read-only view.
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

// Paste is missing here because it can insert at a bare caret; these three have nothing to act on
// without selected characters.
bool needsSelection(const QString& action)
{
    return action == u"cut" || action == u"copy" || action == u"delete";
}

// The Find menu's items say by their tag which find command they are.
QString findSelectorForTag(qint64 tag)
{
    // A tag outside the four cases, such as 4 or 0, gives an empty selector: the handler then does
    // nothing and validation turns the item off.
    switch (tag) {
    case 1:
        return QStringLiteral("showFindBar:");
    case 2:
        return QStringLiteral("findNext:");
    case 3:
        return QStringLiteral("findPrevious:");
    case 7:
        return QStringLiteral("useSelectionForFind:");
    default:
        return {};
    }
}

// A sender that is null or not a user interface item gives 0, which findSelectorForTag maps to no
// command.
qint64 tagOf(QObject* sender)
{
    auto* item = dynamic_cast<UserInterfaceItem*>(sender);
    return item ? item->tag() : 0;
}

} // namespace

// Looks for a handler from the most general source to the most specific: the base responder, the
// font and colour functions, the find items, then the view's own commands. An empty handler means
// that this view does not take the action. The handlers hold a plain pointer to the view, so they
// must not outlive it.
ActionHandler TextView::handlerForAction(const QString& action) const
{
    if (ActionHandler handler = Responder::handlerForAction(action))
        return handler;
    // Kept out of the table below because it needs the sender as well as the view.
    if (action == u"addFontTrait") {
        auto* self = const_cast<TextView*>(this);
        return [self](QObject* sender) { addFontTrait(*self, sender); };
    }
    static const QHash<QString, void (*)(TextView&)> panelActions {
        { QStringLiteral("orderFrontFontPanel"), &orderFrontFontPanel },
        { QStringLiteral("changeFont"), &changeFont },
        { QStringLiteral("orderFrontColorPanel"), &orderFrontColorPanel },
        { QStringLiteral("changeColor"), &changeColor },
    };
    // A name missing from the table yields a null function pointer, so the lookup falls through to
    // the next case.
    if (const auto panelAction = panelActions.value(action)) {
        auto* self = const_cast<TextView*>(this);
        return [self, panelAction](QObject*) { panelAction(*self); };
    }
    if (action == u"performFindPanelAction") {
        auto* self = const_cast<TextView*>(this);
        // The tag is read when the action runs, since the sender is not known while the handler is
        // being looked up.
        return [self](QObject* sender) {
            if (const QString selector = findSelectorForTag(tagOf(sender)); !selector.isEmpty())
                self->doCommandBySelector(selector);
        };
    }
    // Commands are registered with a trailing colon: "selectAll" is looked up as "selectAll:".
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
    // This gate comes first, so cut and delete must pass both it and the selection test below.
    if (isEditingAction(action) && !isEditable())
        return false;
    if (needsSelection(action)) {
        // One non-empty range is enough: a caret at 4 plus three characters selected at 9 enables
        // copy.
        for (const Range& range : selectedRanges()) {
            if (range.length > 0)
                return true;
        }
        return false;
    }
    if (action == u"addFontTrait" || action == u"orderFrontFontPanel" || action == u"changeFont" || action == u"orderFrontColorPanel" || action == u"changeColor")
        return isEditable() && isRichText() && textStorage();
    if (action == u"performFindPanelAction") {
        const QString selector = findSelectorForTag(item.tag());
        if (selector.isEmpty() || !textStorage())
            return false;
        if (selector == u"useSelectionForFind:")
            return selectedRange().length > 0;
        // Find next and previous need a find bar that already holds a search string; showing the
        // bar needs only a text.
        if (selector != u"showFindBar:")
            return m_findBar && !m_findBar->findString().isEmpty();
        return true;
    }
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
    // The undo check stands first in the condition, so validateUndoMenuItem gets the item even
    // when the view is read-only and the answer will be false.
    if (isUndoOrRedoAction(item.action()))
        return validateUndoMenuItem(item, undoManager()) && isEditable();
    return validateUserInterfaceItem(item);
}

} // namespace qv
