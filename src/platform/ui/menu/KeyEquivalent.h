#pragma once

// Key equivalents as menu tables write them, turned into Qt key sequences.
//
// A key equivalent is one character plus a modifier mask. Command becomes Ctrl, Option becomes Alt,
// Control becomes Meta, Shift stays Shift; an upper-case letter implies Shift ("S" with Command is
// Ctrl+Shift+S). Function keys are the private-use characters of the desktop convention (U+F700 up
// arrow ... U+F704 F1 ...), "\r" Return, "\t" Tab, "\x1b" Escape, "\x08" and "\x7f" Backspace.

#include <QKeySequence>
#include <QString>

namespace qv {

namespace EventModifierFlag {
enum : unsigned { Shift = 1u << 17,
    Control = 1u << 18,
    Option = 1u << 19,
    Command = 1u << 20 };
}

QKeySequence keySequenceForKeyEquivalent(const QString& key, unsigned modifierMask);

} // namespace qv
