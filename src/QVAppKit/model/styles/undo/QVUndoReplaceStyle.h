#pragma once

// Replaces one style of a text's style sheet by another (a redefined or edited style) and converts the
// paragraphs of the old style to the new one, keeping their local formatting, as one undo step named
// "Style Change". Undo puts back the old style and the text's exact attributes.
//
// Use: make it, call `redo` once; the undo manager keeps it from then on.

#include "QVAppKit/model/styles/undo/QVUndoAttributeChange.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

class QVStylesheet;

class QVUndoReplaceStyle : public QVUndoAttributeChange {
public:
    QVUndoReplaceStyle(const qv::Ref<QVStyle>& originalStyle, const qv::Ref<QVStyle>& newStyle, qv::TextView& textView,
        const qv::Ref<QVStylesheet>& stylesheet, qv::UndoManager& undoManager);
    ~QVUndoReplaceStyle() override;

    void undo();
    void redo();

    const qv::Ref<QVStyle>& originalStyle() const { return m_originalStyle; }
    void setOriginalStyle(const qv::Ref<QVStyle>& style) { m_originalStyle = style; }
    const qv::Ref<QVStyle>& replacementStyle() const { return m_replacementStyle; }
    void setReplacementStyle(const qv::Ref<QVStyle>& style) { m_replacementStyle = style; }
    const qv::Ref<QVStylesheet>& stylesheet() const { return m_stylesheet; }
    void setStylesheet(const qv::Ref<QVStylesheet>& stylesheet) { m_stylesheet = stylesheet; }

    QString className() const override { return QStringLiteral("QVUndoReplaceStyle"); }

private:
    qv::Ref<QVStyle> m_originalStyle;
    qv::Ref<QVStyle> m_replacementStyle;
    qv::Ref<QVStylesheet> m_stylesheet;
};
