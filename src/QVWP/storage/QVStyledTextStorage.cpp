#include "QVWP/storage/QVStyledTextStorage.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/foundation/Exception.h"

QVStyledTextStorage::~QVStyledTextStorage() = default;

void QVStyledTextStorage::fixParagraphStyleAttributeInRange(qv::Range range)
{
    // Checked before the platform's fix-up so that a caller's bad range is reported in this class's words;
    // compared without forming the end, which a range at NotFound would overflow.
    if (range.location < 0 || range.length < 0 || range.location > length() || range.length > length() - range.location)
        qv::failAssertion(QStringLiteral("Range out of bounds in fixParagraphStyleAttributeInRange:"), __FILE__, __LINE__);
    QVXMLStorage::fixParagraphStyleAttributeInRange(range);
    if (!m_suppressParagraphStyleFixing)
        makeParagraphStylesUniform(range);
}

qv::Ref<QVStyle> QVStyledTextStorage::defaultStyle()
{
    if (!m_defaultStyle)
        m_defaultStyle = QVStyle::defaultParagraphStyle();
    return m_defaultStyle.releaseNonNull();
}

void QVStyledTextStorage::makeParagraphStylesUniform(qv::Range range)
{
    if (length() <= range.location)
        return;
    qint64 position = range.location;
    do {
        const qv::Range paragraph = paragraphRangeForRange({ position, 0 });
        position = paragraph.end();
        qv::Range first;
        const qv::Value style = attribute(QVParagraphStyleAttributeName, paragraph.location, &first, paragraph);
        const qv::Range rest { first.end(), paragraph.end() - first.end() };
        if (!style.isNull()) {
            if (rest.length > 0)
                addAttribute(QVParagraphStyleAttributeName, style, rest);
            continue;
        }
        // Unstyled leading run: copy the style one character after its end, when the paragraph has one there.
        const qint64 probe = first.end() + 1;
        qv::Value found = probe < paragraph.end() ? attribute(QVParagraphStyleAttributeName, probe) : qv::Value();
        if (found.isNull())
            found = qv::Value(defaultStyle());
        addAttribute(QVParagraphStyleAttributeName, found, paragraph);
    } while (position < range.end());
}
