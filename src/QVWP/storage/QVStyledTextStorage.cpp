#include "QVWP/storage/QVStyledTextStorage.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/foundation/Exception.h"
#include "platform/text/Paragraphs.h"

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
    // Walks the stretches of equal style instead of the paragraphs: a stretch that starts a paragraph or
    // lies inside one already styled needs nothing, so a paragraph is scanned for its end only where it
    // has to be fixed, and typing into a long paragraph looks at its runs, not its characters.
    const QString text = string();
    const char16_t* characters = reinterpret_cast<const char16_t*>(text.utf16());
    const qv::Range paragraphs = qv::paragraphRangeForRange(text, range);
    struct Stretch {
        qint64 end;
        qv::Value style;
    };
    std::vector<Stretch> stretches;
    forEachRun(paragraphs, [&](qv::Range run, const qv::ValueDictionary& attributes) {
        qv::Value style = attributes.value(QVParagraphStyleAttributeName);
        if (!stretches.empty() && stretches.back().style == style)
            stretches.back().end = run.end();
        else
            stretches.push_back({ run.end(), std::move(style) });
    });
    // The fixes change only the paragraph they are made in, before the next position: the stretches
    // after it stay as they were found.
    qint64 position = paragraphs.location; // a paragraph start
    size_t next = 0;
    do {
        while (next < stretches.size() && stretches[next].end <= position)
            ++next;
        if (next == stretches.size())
            break;
        if (!stretches[next].style.isNull()) {
            // Paragraphs starting inside the stretch are uniform up to its end; the one it ends inside
            // takes its style to the paragraph's end.
            const qv::Value& style = stretches[next].style;
            position = stretches[next].end;
            const bool insideCRLF = characters[position - 1] == u'\r' && position < text.size() && characters[position] == u'\n';
            if (position >= paragraphs.end() || (qv::isParagraphSeparator(characters[position - 1]) && !insideCRLF))
                continue;
            const qv::Range paragraph = qv::paragraphRangeForRange(text, { position, 0 });
            addAttribute(QVParagraphStyleAttributeName, style, { position, paragraph.end() - position });
            position = paragraph.end();
            continue;
        }
        // Unstyled leading run: copy the style one character after its end, when the paragraph has one there.
        const qv::Range paragraph = qv::paragraphRangeForRange(text, { position, 0 });
        qv::Range first;
        attribute(QVParagraphStyleAttributeName, paragraph.location, &first, paragraph);
        const qint64 probe = first.end() + 1;
        qv::Value found = probe < paragraph.end() ? attribute(QVParagraphStyleAttributeName, probe) : qv::Value();
        if (found.isNull())
            found = qv::Value(defaultStyle());
        addAttribute(QVParagraphStyleAttributeName, found, paragraph);
        position = paragraph.end();
    } while (position < paragraphs.end());
}
