#pragma once

// The storage of a manuscript text: a QVXMLStorage whose processed edits leave every paragraph with one
// named paragraph style under QVParagraphStyleAttributeName.
//
// After the platform's own paragraph fix-up, each paragraph of the fixed range is made uniform: the
// style of its first character wins for the whole paragraph; a paragraph whose leading characters carry
// no style takes the style found one character after that unstyled run (when that lies inside the
// paragraph and has one), and otherwise the default paragraph style. The default paragraph style is made
// once per storage, so every paragraph that falls back to it shares one object.

#include "QVWP/storage/QVXMLStorage.h"
#include "QVWP/styles/QVStyle.h"

class QVStyle;

class QVStyledTextStorage : public QVXMLStorage {
public:
    using QVXMLStorage::QVXMLStorage;
    ~QVStyledTextStorage() override;

    static qv::Ref<QVStyledTextStorage> create() { return qv::make<QVStyledTextStorage>(); }

    // Raises NSInternalInconsistencyException "Range out of bounds in fixParagraphStyleAttributeInRange:"
    // for a range reaching past the end of the text.
    void fixParagraphStyleAttributeInRange(qv::Range range) override;

    // Asked by the project document after each processed edit; nothing in the model sets it.
    bool isInFontSetChanged() const { return m_isInFontSetChanged; }

    bool suppressParagraphStyleFixing() const { return m_suppressParagraphStyleFixing; }
    void setSuppressParagraphStyleFixing(bool suppress) { m_suppressParagraphStyleFixing = suppress; }

    QString className() const override { return QStringLiteral("QVStyledTextStorage"); }

private:
    void makeParagraphStylesUniform(qv::Range range);
    qv::Ref<QVStyle> defaultStyle();

    qv::RefPtr<QVStyle> m_defaultStyle;
    bool m_isInFontSetChanged { false };
    bool m_suppressParagraphStyleFixing { false };
};
