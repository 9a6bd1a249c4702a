/*
 * Turns a key press into the name of a text view command with one lookup in a constant table. The
 * event's key code and its filtered modifiers form a pair, the table maps that pair to a selector
 * string ending in a colon, and the caller receives the string to act on. No command runs here and
 * nothing is remembered between presses: the table is filled on the first lookup and only read
 * after that. A chord without a row gives an empty string, which is how a caller tells an unbound
 * key from a bound one.
 */
#include "platform/ui/textview/TextViewKeyBindings.h"

#include <QHash>
#include <QKeyEvent>

namespace qv::TextViewKeyBindings {

namespace {

// The modifiers that take part in a lookup. Qt marks keypad keys with KeypadModifier, which is
// left out here: with it, a keypad Left would look for { Key_Left, KeypadModifier } and match no
// row.
constexpr Qt::KeyboardModifiers Bound = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

using Key = std::pair<int, int>; // key, modifiers

// The table is a function-local static, so it is built once, when first asked for, and handed out
// by const reference. Matching is exact in both parts of the pair: Ctrl+Left and Alt+Left have
// rows, but Ctrl+Alt+Left finds nothing.
const QHash<Key, QString>& bindings()
{
    // Held as int because Key stores ints; C | S is then a plain integer that fits the pair.
    const int S = Qt::ShiftModifier, C = Qt::ControlModifier, A = Qt::AltModifier, M = Qt::MetaModifier;
    // Several chords may share a selector, but a chord can have only one row, since a later row
    // with the same key and modifiers replaces the earlier one. Qt reports Shift+Tab as
    // Key_Backtab, so the back tab is bound under that key, with and without Shift.
    static const QHash<Key, QString> table {
        { { Qt::Key_Left, 0 }, QStringLiteral("moveLeft:") },
        { { Qt::Key_Right, 0 }, QStringLiteral("moveRight:") },
        { { Qt::Key_Left, S }, QStringLiteral("moveLeftAndModifySelection:") },
        { { Qt::Key_Right, S }, QStringLiteral("moveRightAndModifySelection:") },
        { { Qt::Key_Left, C }, QStringLiteral("moveWordLeft:") },
        { { Qt::Key_Right, C }, QStringLiteral("moveWordRight:") },
        { { Qt::Key_Left, C | S }, QStringLiteral("moveWordLeftAndModifySelection:") },
        { { Qt::Key_Right, C | S }, QStringLiteral("moveWordRightAndModifySelection:") },
        { { Qt::Key_Left, A }, QStringLiteral("moveWordLeft:") },
        { { Qt::Key_Right, A }, QStringLiteral("moveWordRight:") },
        { { Qt::Key_Up, 0 }, QStringLiteral("moveUp:") },
        { { Qt::Key_Down, 0 }, QStringLiteral("moveDown:") },
        { { Qt::Key_Up, S }, QStringLiteral("moveUpAndModifySelection:") },
        { { Qt::Key_Down, S }, QStringLiteral("moveDownAndModifySelection:") },
        { { Qt::Key_Up, C }, QStringLiteral("moveParagraphBackward:") },
        { { Qt::Key_Down, C }, QStringLiteral("moveParagraphForward:") },
        { { Qt::Key_Up, C | S }, QStringLiteral("moveParagraphBackwardAndModifySelection:") },
        { { Qt::Key_Down, C | S }, QStringLiteral("moveParagraphForwardAndModifySelection:") },
        { { Qt::Key_Home, 0 }, QStringLiteral("moveToBeginningOfLine:") },
        { { Qt::Key_End, 0 }, QStringLiteral("moveToEndOfLine:") },
        { { Qt::Key_Home, S }, QStringLiteral("moveToBeginningOfLineAndModifySelection:") },
        { { Qt::Key_End, S }, QStringLiteral("moveToEndOfLineAndModifySelection:") },
        { { Qt::Key_Home, C }, QStringLiteral("moveToBeginningOfDocument:") },
        { { Qt::Key_End, C }, QStringLiteral("moveToEndOfDocument:") },
        { { Qt::Key_Home, C | S }, QStringLiteral("moveToBeginningOfDocumentAndModifySelection:") },
        { { Qt::Key_End, C | S }, QStringLiteral("moveToEndOfDocumentAndModifySelection:") },
        { { Qt::Key_A, M }, QStringLiteral("moveToBeginningOfParagraph:") },
        { { Qt::Key_E, M }, QStringLiteral("moveToEndOfParagraph:") },
        { { Qt::Key_PageUp, 0 }, QStringLiteral("pageUp:") },
        { { Qt::Key_PageDown, 0 }, QStringLiteral("pageDown:") },
        { { Qt::Key_PageUp, S }, QStringLiteral("pageUpAndModifySelection:") },
        { { Qt::Key_PageDown, S }, QStringLiteral("pageDownAndModifySelection:") },
        { { Qt::Key_Backspace, 0 }, QStringLiteral("deleteBackward:") },
        { { Qt::Key_Backspace, S }, QStringLiteral("deleteBackward:") },
        { { Qt::Key_Delete, 0 }, QStringLiteral("deleteForward:") },
        { { Qt::Key_Backspace, C }, QStringLiteral("deleteWordBackward:") },
        { { Qt::Key_Backspace, A }, QStringLiteral("deleteWordBackward:") },
        { { Qt::Key_Delete, C }, QStringLiteral("deleteWordForward:") },
        { { Qt::Key_Backspace, C | S }, QStringLiteral("deleteToBeginningOfLine:") },
        { { Qt::Key_Delete, C | S }, QStringLiteral("deleteToEndOfLine:") },
        { { Qt::Key_K, M }, QStringLiteral("deleteToEndOfParagraph:") },
        { { Qt::Key_T, M }, QStringLiteral("transpose:") },
        { { Qt::Key_A, C }, QStringLiteral("selectAll:") },
        { { Qt::Key_Return, 0 }, QStringLiteral("insertNewline:") },
        { { Qt::Key_Enter, 0 }, QStringLiteral("insertNewline:") },
        { { Qt::Key_Return, S }, QStringLiteral("insertLineBreak:") },
        { { Qt::Key_Return, C }, QStringLiteral("insertPageBreak:") },
        { { Qt::Key_Tab, 0 }, QStringLiteral("insertTab:") },
        { { Qt::Key_Backtab, S }, QStringLiteral("insertBacktab:") },
        { { Qt::Key_Backtab, 0 }, QStringLiteral("insertBacktab:") },
        { { Qt::Key_Escape, 0 }, QStringLiteral("cancelOperation:") },
        { { Qt::Key_Space, C }, QStringLiteral("complete:") },
        { { Qt::Key_Z, C }, QStringLiteral("undo:") },
        { { Qt::Key_Z, C | S }, QStringLiteral("redo:") },
        { { Qt::Key_Y, C }, QStringLiteral("redo:") },
        { { Qt::Key_C, C }, QStringLiteral("copy:") },
        { { Qt::Key_X, C }, QStringLiteral("cut:") },
        { { Qt::Key_V, C }, QStringLiteral("paste:") },
        { { Qt::Key_V, C | S }, QStringLiteral("pasteAsPlainText:") },
        { { Qt::Key_Insert, C }, QStringLiteral("copy:") },
        { { Qt::Key_Insert, S }, QStringLiteral("paste:") },
        { { Qt::Key_Delete, S }, QStringLiteral("cut:") },
        { { Qt::Key_F, C }, QStringLiteral("showFindBar:") },
        { { Qt::Key_G, C }, QStringLiteral("findNext:") },
        { { Qt::Key_G, C | S }, QStringLiteral("findPrevious:") },
        { { Qt::Key_F3, 0 }, QStringLiteral("findNext:") },
        { { Qt::Key_F3, S }, QStringLiteral("findPrevious:") },
        { { Qt::Key_E, C }, QStringLiteral("useSelectionForFind:") },
    };
    return table;
}

} // namespace

// Looks at the key code and modifiers alone, not at the text the key would type or at the state of
// the view. A plain letter has no row and gives the empty string.
QString selectorForKeyEvent(const QKeyEvent& event)
{
    // Ctrl+Shift+Z gives C | S and finds "redo:"; End on the keypad is reduced to 0 and finds
    // "moveToEndOfLine:".
    int modifiers = int(event.modifiers() & Bound);
    // The keypad's keys move like the others.
    return bindings().value({ event.key(), modifiers });
}

} // namespace qv::TextViewKeyBindings
