#pragma once

// Deletes a style from a text's style sheet and gives its paragraphs a replacement style, keeping their
// local formatting, as one undo step named "Delete Style". The other styles' next, tab and parent
// references to the deleted style are cleared (not redirected); undo brings them, the style and the
// text's exact attributes back.
//
// Use: make it, call `redo` once; the undo manager keeps it from then on.

#include "QVAppKit/model/styles/undo/QVUndoAttributeChange.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

class QVStylesheet;

class QVUndoDeleteStyle : public QVUndoAttributeChange {
public:
    QVUndoDeleteStyle(const qv::Ref<QVStyle>& style, const qv::Ref<QVStyle>& replacementStyle, qv::TextView& textView,
        const qv::Ref<QVStylesheet>& stylesheet, qv::UndoManager& undoManager);
    ~QVUndoDeleteStyle() override;

    void undo();
    void redo();

    const qv::Ref<QVStyle>& style() const { return m_style; }
    void setStyle(const qv::Ref<QVStyle>& style) { m_style = style; }
    const qv::Ref<QVStyle>& replacementStyle() const { return m_replacementStyle; }
    void setReplacementStyle(const qv::Ref<QVStyle>& style) { m_replacementStyle = style; }
    const qv::Ref<QVStylesheet>& stylesheet() const { return m_stylesheet; }
    void setStylesheet(const qv::Ref<QVStylesheet>& stylesheet) { m_stylesheet = stylesheet; }

    QString className() const override { return QStringLiteral("QVUndoDeleteStyle"); }

private:
    void clearReferencesToStyle();

    qv::Ref<QVStyle> m_style;
    qv::Ref<QVStyle> m_replacementStyle;
    qv::Ref<QVStylesheet> m_stylesheet;
};
