#pragma once

// What Return, Tab and Delete Backward do in a styled text: new paragraphs in the next style, the style
// pop-up, tab styles, placeholders, snippets, and list items that keep their numbers.

#include "QVAppKit/editors/editor/styled/QVEditorContext.h"
#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"
#include "platform/text/Forward.h"

class QVStyleShortcutFeature final : public QVKeyHandling {
public:
    explicit QVStyleShortcutFeature(QVEditorContext& editor)
        : m_editor(editor) { }

    // Return: a new paragraph in the style's next style after the current one, the style pop-up in an
    // empty paragraph, the next item of a numbered list. True when handled (the view does nothing more).
    bool insertNewline(qv::TextView& view);
    // Tab: a blank paragraph's tab style ("()" for a parenthetical), the next placeholder, a snippet
    // whose shortcut was just typed, the next editable span. True when handled.
    bool insertTab(qv::TextView& view);
    // The paragraph style at the index (the typing attributes' at the end of the text) has a tab stop.
    static bool canInsertTabCharacterAtIndex(qint64 index, const qv::TextView& view);
    // The first character of `range` holding a placeholder token, as {index, 1}; (NotFound, 0) without.
    static qv::Range rangeOfTokenInRange(qv::Range range, const qv::TextStorage& storage);

    // Return, Tab and Delete Backward; other commands are left to the rest.
    bool doCommand(qv::TextView& view, const QString& selector) override;

private:
    QVEditorContext& m_editor;
    // Set while the view runs its own Delete Backward.
    bool m_runningViewCommand { false };
};
