#pragma once

// A style import that undoes: the chosen styles go into the sheet (`QVStylesheet::importStyles`), and the
// undo manager gets the way back, so that undo puts back the sheet's styles and every style's parent, next
// and tab links as they were before the import (a replacement repoints them), and redo the imported ones.
// The caller converts its text's paragraphs in the same undo group, so one Edit ▸ Undo restores both.
//
// A step holds the styles it would bring back (the replaced ones, or after an undo the imported ones)
// while they are out of the sheet. Styles link to each other, often to themselves as next style, so when
// the step goes without having run (the undo manager lets it go, or a new edit clears redo) it cuts the
// links of those styles, as a sheet going away does with its own, so that they can go too.

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/Forward.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <vector>

class QVStyleImportUndo {
public:
    // Imports and registers the undo with `undoManager` (its open group, or one of its own). Answers the
    // map of imported names to the styles that now stand for them, as `importStyles` does.
    static qv::ValueDictionary importStyles(QVStylesheet& sheet, const QVStyleList& styles, bool replaceDuplicates, qv::UndoManager& undoManager);

private:
    // The sheet's styles in order, with each one's links.
    struct Links {
        qv::Ref<QVStyle> style;
        qv::RefPtr<QVStyle> parent, next, tab;
    };
    struct State {
        QVStyleList styles;
        std::vector<Links> links;
    };
    // A registered way back: the sheet and what to put into it.
    struct Step {
        Step(QVStylesheet& target, State before);
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;
        ~Step();
        qv::Ref<QVStylesheet> sheet;
        State state;
    };
    static State stateOf(const QVStylesheet& sheet);
    // Puts `state` into the sheet and registers the way back to what it held.
    static void restore(QVStylesheet& sheet, const State& state, qv::UndoManager& undoManager);
    static void registerRestore(QVStylesheet& sheet, State state, qv::UndoManager& undoManager);
};
