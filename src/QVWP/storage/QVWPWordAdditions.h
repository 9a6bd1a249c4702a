#pragma once

// Words in any attributed text (storages included): word ranges and counts by Unicode word boundaries.
//
// A word is a segment the word break iterator classes as letters, numbers, kana or ideographs; blanks and
// punctuation are not words. An object character (a picture, a marker's icon) between two halves of a
// word leaves the word whole in every count, so a count is the same with a text's marker icons shown or
// hidden. "Localised" operations segment in the program's current locale
// (`QLocale()`), the others in the root locale. Every operation looks only near the positions it is
// given, so its cost does not grow with the length of the text: the running word count of a storage
// rests on that.
//
// Counts are signed 64-bit, like every other count of the program, so that the running count's
// subtract-then-add never wraps.

#include "platform/foundation/Range.h"
#include "platform/foundation/WordBoundaries.h"
#include "platform/text/AttributedString.h"

#include <optional>

namespace QVWPAdditions {

// `range` widened to word boundaries: from the start of the word before its location (a word holding
// the location or ending exactly there counts as before it) to the end of the word holding or following
// its end. Every word touching the range on either side lies inside the result. An empty text answers
// `range` unchanged.
qv::Range wordRangeForCharRange(const qv::AttributedString& text, qv::Range range);

// The number of words in `range` clipped to the text (localised); a word cut by an edge counts as one.
qint64 wordsInRange(const qv::AttributedString& text, qv::Range range);

// The last word of `range` (root locale), clipped to the range, and its range through `wordRange`;
// nothing and (NotFound, 0) when the range holds no word.
std::optional<QString> lastWordInRange(const qv::AttributedString& text, qv::Range range, qv::Range* wordRange = nullptr);

// The first word of the text from `location` on (clipped to start there), or (NotFound, 0). Localised.
qv::Range nextWordForwardFromLocation(const qv::AttributedString& text, qint64 location);
// The last word before `location` (clipped to end there), or (NotFound, 0). Localised.
qv::Range nextWordBackwardFromLocation(const qv::AttributedString& text, qint64 location);

// The same over boundaries already made for a text, so that several questions about one state of a text
// share one iterator. `localizedWords` makes them in the locale the localised operations use.
QString wordLocale();
qv::Range wordRangeForCharRange(const qv::WordBoundaries& words, qv::Range range);
qint64 wordsInRange(const qv::WordBoundaries& words, qv::Range range);

// The stretch whose words an edit of `range` can change: the widened range and one more word on either
// side, since a neighbouring word can join the edited one across a single mid-word character ("2" "."
// "é" becomes the one number "2.42" when "é" is replaced by "42"). Counting this stretch before and after
// an edit keeps a running count exact.
qv::Range wordRangeForEdit(const qv::WordBoundaries& words, qv::Range range);

// The running count's work for one character edit, in two steps around the change. `wordsBeforeEdit`, on
// the text before the change, answers the stretch the edit of `range` can change (between the blanks
// around it when they are near, else `wordRangeForEdit`) and the words in it;
// `wordsAfterEdit`, on the text after the change, answers the words of that stretch moved by the change
// in length. The count changes by the difference. Neither step copies the text's characters.
struct WordCountEdit {
    qv::Range stretch;
    qint64 wordsBefore { 0 };
};
WordCountEdit wordsBeforeEdit(const QString& text, qv::Range range);
qint64 wordsAfterEdit(const QString& text, const WordCountEdit& edit, qint64 changeInLength);

} // namespace QVWPAdditions
