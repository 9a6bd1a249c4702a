#pragma once

// Keeps the outline sections of a screenplay as its text changes: a text handed to the editor is split
// into body sections at every scene heading, and a style change splits the section where the new style
// starts one (a heading level, a scene heading, a section title) or where the paragraph is a section
// break ("#"). The splits themselves are the controller's (`splitSectionAtIndex`).

#include "QVAppKit/editors/editor/styled/QVEditorContext.h"
#include "QVAppKit/editors/editor/styled/QVStyledEditorEvents.h"

class QVOutlineUpkeepFeature final : public QVStyledEditorEvents {
public:
    explicit QVOutlineUpkeepFeature(QVEditorContext& editor)
        : m_editor(editor) { }

    // A body style named "Scene_20_Heading" or "Section_20_Title".
    static bool styleStartsSection(const QVStyle& style);
    // The paragraph is a section break: the two characters "#\n".
    static bool paragraphEndsSection(qv::Range paragraphRange, const qv::TextStorage& text);
    // Splits the body sections at every run of scene-heading paragraphs. Nothing of it is undoable: it
    // outlines a text being opened.
    void parseScreenplay();

    void textStorageReplaced() override { parseScreenplay(); }
    void willApplyStyle(QVStyle& style, qv::Range range, qv::TextStorage& storage) override;

private:
    QVEditorContext& m_editor;
};
