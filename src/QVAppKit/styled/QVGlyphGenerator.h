#pragma once

// Shows the text transform of a paragraph style (lower case, upper case, capitalized) on screen while the
// stored characters stay as typed. It goes in front of a layout manager's glyph generator: runs without a
// style or without a transform pass through the generator it wraps (if any) unchanged; a run whose
// transform would change its number of characters (upper-casing "ß" gives "SS") is shown untransformed.

#include "platform/layout/GlyphGenerator.h"

class QVGlyphGenerator : public qv::GlyphGenerator {
public:
    static qv::Ref<QVGlyphGenerator> create() { return qv::make<QVGlyphGenerator>(); }

    // The generator that makes the glyphs of the runs this one leaves alone.
    qv::GlyphGenerator* glyphGenerator() const { return m_glyphGenerator.get(); }
    void setGlyphGenerator(qv::RefPtr<qv::GlyphGenerator> generator) { m_glyphGenerator = std::move(generator); }

    void generateGlyphs(const qv::AttributedString& text, qv::Range paragraphRange, QString& shown) override;

    // `run` with the style transform 1 (lower case), 2 (upper case) or 3 (capitalized) applied; any other
    // value, or a result of another length, gives `run` unchanged.
    static QString transformedString(const QString& run, qint64 transform);

    QString className() const override { return QStringLiteral("QVGlyphGenerator"); }

private:
    qv::RefPtr<qv::GlyphGenerator> m_glyphGenerator;
};
