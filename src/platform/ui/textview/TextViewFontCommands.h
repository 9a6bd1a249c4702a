#pragma once

// The Font menu in a text view, answered by the view along the responder chain as the menu bar and the
// context menu send it. Bold and Italic ("addFontTrait"): the sender's tag names the trait (2 bold, 1
// italic). The selection takes the trait, or loses it when its first character has it, as one undo step;
// with only the insertion point, the typing attributes do.
//
// Font ▸ Show Fonts and Show Colors open the shared panels on the selection's font and colour; the
// panels' changes ("changeFont", "changeColor") restyle the selection the same way, one undo step each.

class QObject;

namespace qv {

class TextView;

void addFontTrait(TextView& view, QObject* sender);
void orderFrontFontPanel(TextView& view);
void changeFont(TextView& view);
void orderFrontColorPanel(TextView& view);
void changeColor(TextView& view);

} // namespace qv
