/*
 * Turns a paragraph style's page-break flag into spacing: below the top of a page, a marked
 * paragraph gets the container's full height as its space before, so its line moves on.
 */
#include "QVAppKit/pages/QVTypesetter.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"

double QVTypesetter::spacingBeforeParagraph(qv::LayoutManager& layoutManager, qv::TextContainer& container, qv::Range paragraphRange,
    const QRectF& proposedRect, double spacing)
{
    // Reset first, so an early return leaves no earlier paragraph's answer.
    m_pageBreakBefore = false;
    qv::TextStorage* storage = layoutManager.textStorage();
    if (!m_hasMultiplePages || !storage || paragraphRange.location >= storage->length())
        return spacing;
    const qv::ValueDictionary attributes = storage->attributesAtIndex(paragraphRange.location);
    auto* style = attributes.value(QVParagraphStyleAttributeName).object<QVStyle>();
    if (!style || !style->pageBreakBefore())
        return spacing;
    m_pageBreakBefore = true;
    if (proposedRect.y() > 0)
        return container.containerSize().height(); // cannot fit: the line goes to the next page
    // At the top of a page no break is needed, so ordinary spacing applies.
    return qv::TextLayoutFormats::paragraphStyleForAttributes(attributes).paragraphSpacingBefore();
}
