/*
 * Puts an element's attachment text into the storage as a unit and takes it out again. Reflowing
 * inserts the content once; the location returned is where the text of the next element begins.
 */
#include "QVAppKit/editors/sheets/QVAttachmentContentElement.h"

#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"

qint64 QVAttachmentContentElement::reflowChildren(qv::MutableAttributedString& storage, qint64 location)
{
    // Content already in the text isn't inserted twice; the caller goes on after its present end.
    if (isInserted())
        return range().location + range().length;
    return insertContentIntoFlow(storage, location);
}

qint64 QVAttachmentContentElement::insertContentIntoFlow(qv::MutableAttributedString& storage, qint64 location)
{
    qv::RefPtr<qv::AttributedString> content = innerAttributedString();
    if (!content)
        return location;
    storage.insertAttributedString(*content, location);
    // One attachment character inserted at 10 returns 11; an element without content returns 10.
    return location + content->length();
}

void QVAttachmentContentElement::removeContentFromFlow(qv::MutableAttributedString& storage, qint64 location)
{
    if (range().length != 0)
        storage.deleteCharactersInRange({ location, range().length });
}

qv::Ref<qv::AttributedString> QVAttachmentContentElement::attachmentString(const qv::Ref<qv::TextAttachment>& attachment)
{
    // Attributes can be added to a mutable copy only.
    qv::Ref<qv::MutableAttributedString> result = qv::TextAttachment::attributedStringWithAttachment(attachment)->mutableCopy();
    result->addAttributes(styleAttributes(), { 0, result->length() });
    return qv::Ref<qv::AttributedString>(*result);
}
