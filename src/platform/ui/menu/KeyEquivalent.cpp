#include "platform/ui/menu/KeyEquivalent.h"

namespace qv {

namespace {

// The private-use function keys in their conventional order, from U+F700.
int functionKey(char16_t unit)
{
    switch (unit) {
    case 0xF700: return Qt::Key_Up;
    case 0xF701: return Qt::Key_Down;
    case 0xF702: return Qt::Key_Left;
    case 0xF703: return Qt::Key_Right;
    case 0xF728: return Qt::Key_Delete;
    case 0xF729: return Qt::Key_Home;
    case 0xF72B: return Qt::Key_End;
    case 0xF72C: return Qt::Key_PageUp;
    case 0xF72D: return Qt::Key_PageDown;
    default: break;
    }
    if (unit >= 0xF704 && unit <= 0xF726)
        return Qt::Key_F1 + (unit - 0xF704);
    return 0;
}

int plainKey(char16_t unit)
{
    switch (unit) {
    case u'\r':
    case u'\n': return Qt::Key_Return;
    case u'\t': return Qt::Key_Tab;
    case 0x1b: return Qt::Key_Escape;
    case 0x08:
    case 0x7f: return Qt::Key_Backspace;
    case 0x19: return Qt::Key_Backtab;
    case u' ': return Qt::Key_Space;
    default: break;
    }
    if (const int key = functionKey(unit))
        return key;
    // Printable keys: Qt's key codes are the upper-case character codes.
    return QChar(unit).toUpper().unicode();
}

} // namespace

QKeySequence keySequenceForKeyEquivalent(const QString& key, unsigned modifierMask)
{
    if (key.size() != 1)
        return {};
    const QChar character = key.at(0);
    Qt::KeyboardModifiers modifiers;
    if (modifierMask & EventModifierFlag::Command)
        modifiers |= Qt::ControlModifier;
    if (modifierMask & EventModifierFlag::Option)
        modifiers |= Qt::AltModifier;
    // Qt calls the Control key "Meta" on this desktop's terms, and the Command key "Control".
    if (modifierMask & EventModifierFlag::Control)
        modifiers |= Qt::MetaModifier;
    if ((modifierMask & EventModifierFlag::Shift) || (character.isLetter() && character.isUpper()))
        modifiers |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(plainKey(character.unicode()))));
}

} // namespace qv
