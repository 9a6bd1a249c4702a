/*
 * Changes the characters on their way to layout so that they appear in lower case, upper case or
 * capitalized, and only reads the text itself. generateGlyphs walks the range one run of paragraph
 * style at a time, puts the transformed letters in place, then passes the same string to the
 * generator it wraps. A replacement must be as long as its run, so that positions in the glyph
 * string go on matching positions in the text.
 */
#include "QVAppKit/editors/pages/QVGlyphGenerator.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/layout/LayoutManager.h"
#include "platform/text/AttributedString.h"

#include <algorithm>

namespace {

bool delimitsWord(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029); }

// The first letter of every word in upper case, the others in lower case.
QString capitalized(const QString& string)
{
    QString result;
    result.reserve(string.size());
    qsizetype i = 0;
    while (i < string.size()) {
        if (delimitsWord(string[i])) {
            result += string[i++];
            continue;
        }
        qsizetype end = i;
        while (end < string.size() && !delimitsWord(string[end]))
            ++end;
        // A letter outside the basic plane takes two QChars, and both must go to toUpper together,
        // or the pair is split and stays unchanged.
        const qsizetype first = string[i].isHighSurrogate() && i + 1 < end && string[i + 1].isLowSurrogate() ? 2 : 1;
        result += string.mid(i, first).toUpper();
        result += string.mid(i + first, end - i - first).toLower();
        i = end;
    }
    return result;
}

} // namespace

void QVGlyphGenerator::installInLayoutManager(qv::LayoutManager& layoutManager)
{
    if (dynamic_cast<QVGlyphGenerator*>(layoutManager.glyphGenerator()))
        return;
    auto generator = create();
    // The present generator is taken over before the new one replaces it, otherwise the chain
    // behind it would be lost.
    generator->setGlyphGenerator(qv::RefPtr<qv::GlyphGenerator>(layoutManager.glyphGenerator()));
    layoutManager.setGlyphGenerator(generator);
}

QString QVGlyphGenerator::transformedString(const QString& string, qint64 transform)
{
    switch (transform) {
    case QVStyle::TransformLowerCase: return string.toLower();
    case QVStyle::TransformUpperCase: return string.toUpper();
    case QVStyle::TransformCapitalized: return capitalized(string);
    default: return string;
    }
}

void QVGlyphGenerator::generateGlyphs(const qv::AttributedString& text, qv::Range characterRange, QString& glyphs)
{
    const qint64 end = std::min(characterRange.end(), text.length());
    qint64 index = characterRange.location;
    while (index < end) {
        qv::Range run;
        const qv::Value value = text.attribute(QVParagraphStyleAttributeName, index, &run, { index, end - index });
        run = qv::Range::intersection(run, { index, end - index });
        if (run.length <= 0)
            break;
        auto* style = value.object<QVStyle>();
        const qint64 transform = style ? style->textTransform() : QVStyle::TransformNone;
        if (transform != QVStyle::TransformNone) {
            // The glyph string starts at characterRange.location: with a range from 100, a run at
            // 120 begins at offset 20.
            const qsizetype offset = qsizetype(run.location - characterRange.location);
            const QString shown = transformedString(glyphs.mid(offset, run.length), transform);
            if (shown.size() == run.length) // else the run shows as typed
                glyphs.replace(offset, run.length, shown);
        }
        index = run.end();
    }
    if (m_glyphGenerator)
        m_glyphGenerator->generateGlyphs(text, characterRange, glyphs);
}
