#pragma once

// Bulleted and numbered list items in a text view. A paragraph belongs to a list when its paragraph style
// carries the list (innermost last in `textLists`); the visible marker of an item is plain text at the
// start of the paragraph: a tab, the list's marker for the item number, a tab ("\t3.\t"). Editing
// commands ask where the insertion point stands in an item, and renumber a list's markers after adding,
// removing or pasting items.
//
// Every change goes through the view's change protocol, so it can be undone and a refusing view keeps
// its text. Main thread only.

#include "platform/foundation/Range.h"
#include "platform/ui/Forward.h"

// Where a character range stands in the list item of its paragraph.
struct QXListItemPosition {
    // The paragraph style at the paragraph's start has at least one list (the default paragraph style,
    // and so no list, for the empty paragraph at the end of the text).
    bool inList { false };
    // The range lies wholly inside the marker range (the insertion point right after the marker too).
    bool listStart { false };
    // From the paragraph's start through its second tab; empty at the start with fewer than two tabs.
    qv::Range markerRange { qv::NotFound, 0 };
    // Nothing follows the marker in the paragraph's contents.
    bool emptyListItem { false };
    // The range starts at the paragraph's end (after its terminator): only at the end of the text.
    bool atListEnd { false };
};

namespace QXLists {

// The item position of the paragraph of `range` (clipped to the text) in the view's text.
QXListItemPosition checkInList(const qv::TextView& view, qv::Range range);

// Renumbers the list of the paragraph at `index`.
void reformatListAtIndex(qv::TextView& view, qint64 index);

// The marker range of the paragraph `paragraphRange`: from its start through its second tab, found by two
// plain searches; the empty range at its start when it holds fewer than two tabs.
qv::Range markerRangeInRange(const qv::AttributedString& text, qv::Range paragraphRange);

// Walks the items of the list at `index` (nested lists' items are skipped and not counted) and rewrites
// each marker that differs from "\t<marker>\t" for its number, counting from the list's starting number;
// an item without a marker gets one at its start. Nothing happens past the end of the text or outside a
// list. A selection behind a rewritten marker moves with the text.
void updateMarkersForListAtIndex(qv::TextView& view, qint64 index);

} // namespace QXLists
