#pragma once

// A KVO span that shows its bound value as plain text and writes the user's edits back into the model.
// A block span's run ends with its paragraph break, which is never part of the value; unless the span
// allows several lines, line breaks typed into it become blanks.

#include "QVWP/textobjects/QVKVOTextSpan.h"

class QVKVOPlainTextSpan : public QVKVOTextSpan {
public:
    // The user edited the run: the changed text goes to the model (its echo is ignored).
    void didChangeTextInRange(qv::Range range, QVTextViewInterface& textView) override;
    // Rebuilds the run from `text` when the model changed, through the view's change protocol; a view that
    // refuses leaves the run as it was. Clears `needsUpdate` either way.
    void updateRange(qv::Range range, QVTextViewInterface& textView) override;
    // Reads the bound value into `text`.
    void valueForKeyPathDidChange() override;

    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    // Stored only.
    const QString& placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& placeholder) { m_placeholder = placeholder; }

    QString className() const override { return QStringLiteral("QVKVOPlainTextSpan"); }

private:
    QString m_text;
    QString m_placeholder;
};
