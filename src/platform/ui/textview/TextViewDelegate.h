#pragma once

// What the owner of a text view may take over. Every hook has a default that lets the view do what it
// does alone, so a delegate overrides only what it needs. The view does not own its delegate.

#include "platform/foundation/Range.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QMenu;

namespace qv {

class TextContainer;
class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;

    // The change protocol: asked before the view changes its text on the user's behalf, with the
    // affected ranges (ascending, in the text as it is) and their replacements (none for a change of
    // attributes only). False vetoes the change: nothing is changed and nothing is recorded.
    virtual bool textViewShouldChangeTextInRanges(TextView& view, const QList<Range>& ranges, const std::optional<QStringList>& replacements)
    {
        return true;
    }
    // After every change made through the protocol (typing, commands, pasting, dropping, undo).
    virtual void textDidChange(TextView& view) { }

    // The ranges the user is about to select (`proposed`, still selecting or not); the answer is what is
    // selected.
    virtual QList<Range> textViewWillChangeSelection(TextView& view, const QList<Range>& old, const QList<Range>& proposed)
    {
        return proposed;
    }
    // After every settled change of the selection.
    virtual void textViewDidChangeSelection(TextView& view) { }
    // After the typing attributes changed (a new selection's, or set by a command).
    virtual void textViewDidChangeTypingAttributes(TextView& view) { }
    // The view that shows `container`, another container of the view's text (the next page's); the
    // default is the view the container names. Owners that make views on demand make it here.
    virtual TextView* textViewForContainer(TextView& view, TextContainer& container);

    // A command of the key bindings or menus ("insertNewline:", "insertTab:", "cancelOperation:", ...):
    // true when the delegate handled it, so the view does nothing.
    virtual bool textViewDoCommandBySelector(TextView& view, const QString& selector) { return false; }

    // Completion: the words offered for the partial word in `range` (`index`: the one to preselect, or
    // -1). The default offers the view's own list.
    virtual QStringList textViewCompletions(TextView& view, const QStringList& words, Range range, qint64* index) { return words; }

    // The context menu for a click at `characterIndex` (the view's menu, which the delegate may change
    // or replace); null shows none.
    virtual QMenu* textViewMenu(TextView& view, QMenu* menu, qint64 characterIndex) { return menu; }

    // A press on an attachment (the character at `characterIndex`, a picture or an icon): true when the
    // delegate handled it, so the view does nothing more with it. Otherwise the view selects the
    // attachment, and dragging from there moves it like any selection.
    virtual bool textViewClickedOnCell(TextView& view, qint64 characterIndex) { return false; }
    // A double click on an attachment: true when handled; otherwise the attachment stays selected.
    virtual bool textViewDoubleClickedOnCell(TextView& view, qint64 characterIndex) { return false; }
};

} // namespace qv
