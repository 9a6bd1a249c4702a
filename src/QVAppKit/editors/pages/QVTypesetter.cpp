/*
 * Breaks pages through spacing: a paragraph that must start a new page asks for more space than is
 * left, so its line moves on. The style comes from the text's attributes for a paragraph, and from
 * the typing attributes for the empty last line. The flag behind pageBreakBefore() describes the
 * latest spacing call alone.
 */
#include "QVAppKit/editors/pages/QVTypesetter.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

double QVTypesetter::spacingBeforeParagraph(qv::LayoutManager& layoutManager, qv::TextContainer& container, qv::Range paragraphRange,
    const QRectF& proposedRect, double spacing)
{
    // Cleared first, so that an early return does not leave the previous paragraph's answer
    // behind.
    m_pageBreakBefore = false;
    qv::TextStorage* storage = layoutManager.textStorage();
    if (!m_hasMultiplePages || !storage || paragraphRange.location >= storage->length())
        return spacing;
    const qv::ValueDictionary attributes = storage->attributesAtIndex(paragraphRange.location);
    auto* style = attributes.value(QVParagraphStyleAttributeName).object<QVStyle>();
    if (!style || !style->pageBreakBefore())
        return spacing;
    m_pageBreakBefore = true;
    // In a container 700 high, a paragraph proposed at y 300 asks for 700; asking again at y 0
    // would keep it from ever fitting.
    if (proposedRect.y() > 0)
        return container.containerSize().height(); // cannot fit: the line goes to the next page
    return qv::TextLayoutFormats::paragraphStyleForAttributes(attributes).paragraphSpacingBefore();
}

void QVTypesetter::adjustExtraLineFragment(qv::LayoutManager& layoutManager, qv::TextContainer&, QRectF& rect, QRectF& usedRect)
{
    const auto& containers = layoutManager.textContainers();
    auto* view = containers.isEmpty() ? nullptr : dynamic_cast<qv::TextView*>(containers.first()->textView());
    if (!view)
        return;
    const qv::ValueDictionary typing = view->typingAttributes();
    auto* style = typing.value(QVParagraphStyleAttributeName).object<QVStyle>();
    if (!style || !style->pageBreakBefore())
        return;
    const double spacing = qv::TextLayoutFormats::paragraphStyleForAttributes(typing).paragraphSpacingBefore();
    if (rect.y() == 0)
        usedRect.moveTop(spacing);
    rect.setHeight(rect.height() + spacing);
}
