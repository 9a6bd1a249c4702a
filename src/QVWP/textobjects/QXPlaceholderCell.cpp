/*
 * Tells placeholder tokens from other attachments by the run-time class of the cell, so derived
 * cells count and null ones do not.
 */
#include "QVWP/textobjects/QXPlaceholderCell.h"

#include "platform/text/TextAttachment.h"

std::optional<QString> QXPlaceholderCell::textOfToken(const qv::TextAttachment& attachment)
{
    if (const auto* token = dynamic_cast<const QXPlaceholderCell*>(attachment.attachmentCell().get()))
        return token->stringValue();
    return std::nullopt;
}
