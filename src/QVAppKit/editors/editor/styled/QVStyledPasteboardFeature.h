#pragma once

// Copying and pasting styled text: a copy carries the named styles and the outline entries of the
// selection beside the view's own types (QVStyledTextPasteboard.h); a paste of rich text (the native
// fragment, else RTF from other programs) puts them back by style name and identifier and is entered as
// one recorded text command. Anything else is left to the view.

#include "QVAppKit/editors/editor/styled/QVEditorContext.h"
#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"
#include "platform/text/Forward.h"

class QVStyledPasteboardFeature final : public QVPasteboardHandling {
public:
    explicit QVStyledPasteboardFeature(QVEditorContext& editor)
        : m_editor(editor) { }

    QStringList writablePasteboardTypes() const override;
    // Adds the style and outline runs of the view's selection; the view then writes its own types.
    void writeSelection(QXRolloverTextView& view, QMimeData& data) override;
    bool readSelection(QXRolloverTextView& view, const QMimeData& data, qv::Range range) override;

private:
    void addStyleRuns(const QMimeData& data, qv::MutableAttributedString& text) const;
    void addOutlineRuns(const QMimeData& data, qv::MutableAttributedString& text) const;

    QVEditorContext& m_editor;
};
