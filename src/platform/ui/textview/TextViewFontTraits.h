#pragma once

// Font ▸ Bold and Italic in a text view ("addFontTrait", answered by the view along the responder chain
// as the menu bar and the context menu send it): the sender's tag names the trait (2 bold, 1 italic). The
// selection takes the trait, or loses it when its first character has it, as one undo step; with only the
// insertion point, the typing attributes do.

class QObject;

namespace qv {

class TextView;

void addFontTrait(TextView& view, QObject* sender);

} // namespace qv
