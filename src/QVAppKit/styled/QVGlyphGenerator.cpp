/*
 * Lets the wrapped generator fill `shown` first, then walks the paragraph's style runs and
 * overwrites the transformed ones in place, reading styles from `text` without changing it.
 */
#include "QVAppKit/styled/QVGlyphGenerator.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/CaseMapping.h"
#include "platform/text/AttributedString.h"

QString QVGlyphGenerator::transformedString(const QString& run, qint64 transform)
{
    QString transformed;
    switch (transform) {
    case QVStyle::TransformLowerCase:
        transformed = qv::CaseMapping::lowercase(run);
        break;
    case QVStyle::TransformUpperCase:
        transformed = qv::CaseMapping::uppercase(run);
        break;
    case QVStyle::TransformCapitalized:
        transformed = qv::CaseMapping::capitalized(run);
        break;
    default:
        return run;
    }
    // "Straße" (6) upper-cased to "STRASSE" (7) fails this test, so the whole run stays as typed;
    // a longer result would shift the offsets of the runs after it.
    return transformed.size() == run.size() ? transformed : run;
}

void QVGlyphGenerator::generateGlyphs(const qv::AttributedString& text, qv::Range paragraphRange, QString& shown)
{
    if (m_glyphGenerator)
        m_glyphGenerator->generateGlyphs(text, paragraphRange, shown);
    qint64 index = paragraphRange.location;
    while (index < paragraphRange.end()) {
        qv::Range effective;
        const qv::Value value = text.attribute(QVParagraphStyleAttributeName, index, &effective, paragraphRange);
        const qv::Range run = qv::Range::intersection(effective, { index, paragraphRange.end() - index });
        // An empty run would leave `index` where it is and the loop would never end.
        if (run.length <= 0)
            break;
        if (const QVStyle* style = value.object<QVStyle>(); style && style->textTransform() != QVStyle::TransformNone) {
            // `shown` counts from the paragraph's start: a run at 120 in a paragraph at 100 begins
            // at offset 20.
            const qsizetype offset = qsizetype(run.location - paragraphRange.location);
            shown.replace(offset, qsizetype(run.length), transformedString(shown.mid(offset, qsizetype(run.length)), style->textTransform()));
        }
        index = run.end();
    }
}
