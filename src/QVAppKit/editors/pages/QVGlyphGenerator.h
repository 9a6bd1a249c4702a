#pragma once

// Shows a paragraph style's text transform (lower case, upper case, capitalized) while the text keeps the
// letters as typed. It sits in front of the generator its layout manager had (which it calls after its
// own change), so that generators stack. Where a transform would change the number of characters (an
// upper-cased sharp s becomes two letters) the run is shown as typed.

#include "platform/layout/GlyphGenerator.h"
#include "platform/layout/Forward.h"

class QVGlyphGenerator : public qv::GlyphGenerator {
public:
    static qv::Ref<QVGlyphGenerator> create() { return qv::make<QVGlyphGenerator>(); }
    // Puts a new generator in front of the layout manager's present one, unless one is there already.
    static void installInLayoutManager(qv::LayoutManager& layoutManager);

    // The generator whose work follows this one's (none: the characters stay as this one leaves them).
    qv::GlyphGenerator* glyphGenerator() const { return m_glyphGenerator.get(); }
    void setGlyphGenerator(qv::RefPtr<qv::GlyphGenerator> generator) { m_glyphGenerator = std::move(generator); }

    void generateGlyphs(const qv::AttributedString& text, qv::Range characterRange, QString& glyphs) override;

    // The string as a transform shows it (0 none, 1 lower case, 2 upper case, 3 capitalized; any other
    // value leaves it).
    static QString transformedString(const QString& string, qint64 transform);

    QString className() const override { return QStringLiteral("QVGlyphGenerator"); }

private:
    qv::RefPtr<qv::GlyphGenerator> m_glyphGenerator;
};
