#pragma once

// What automatic spelling correction may take for a slip of a finger: the first guess for a word the
// dictionary does not know is put in only when it mends such a slip, never when it would undo what the
// writer typed on purpose.

#include <QString>

namespace qv {

class LanguageAlphabet;

// Whether `guess` mends one slip in `typed`: one letter changed, added, dropped, or two neighbours
// swapped, ignoring case; every character it changes or drops is a letter of the language's alphabet
// (an accent, a letter of another language, an apostrophe are typed on purpose: "naïve" is never
// "nave"); and a word it shortens keeps more than two letters ("oï" is never "o").
bool isSlipOfAFinger(const QString& typed, const QString& guess, const LanguageAlphabet& alphabet);

} // namespace qv
