/*
 * Fills a pop-up cell from the element's children and returns it as an attachment string.
 */
#include "QVAppKit/sheets/QVSelectElement.h"

#include "QVAppKit/sheets/QVPopUpAttachmentCell.h"

#include "platform/text/AttributedString.h"
#include "platform/text/TextAttachment.h"

qv::RefPtr<qv::AttributedString> QVSelectElement::innerAttributedString()
{
    auto cell = qv::make<QVPopUpAttachmentCell>();
    cell->setMenuTitle(QStringLiteral("Zone"));
    for (const qv::Ref<QVXMLNode>& child : childNodes()) {
        // Only direct children count: text between the options fails the cast, and an option
        // nested in another element is not found.
        auto* option = dynamic_cast<QVXMLElement*>(child.ptr());
        if (!option || option->nodeName() != QStringLiteral("option"))
            continue;
        const QString title = option->innerText();
        // The whole title must match, so "----" becomes an ordinary item.
        if (title == QStringLiteral("---"))
            cell->addSeparatorItem();
        else
            cell->addItem(title);
    }
    auto attachment = qv::TextAttachment::create();
    attachment->setAttachmentCell(cell);
    return qv::RefPtr<qv::AttributedString>(attachmentString(attachment));
}
