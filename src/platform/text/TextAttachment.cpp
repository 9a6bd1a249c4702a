/*
 * Ties an attachment to its cell in both directions. The attachment holds the cell through a
 * `RefPtr`, the cell points back with a plain pointer, so the pointer has to be cleared whenever
 * the attachment drops the cell or dies.
 */
#include "platform/text/TextAttachment.h"

#include "platform/text/AttributeNames.h"

namespace qv {

TextAttachment::TextAttachment(RefPtr<FileWrapper> fileWrapper)
    : m_fileWrapper(std::move(fileWrapper))
{
    QImage image;
    if (m_fileWrapper && m_fileWrapper->isRegularFile())
        image.loadFromData(m_fileWrapper->regularFileContents());
    setAttachmentCell(make<TextAttachmentCell>(image));
}

TextAttachment::~TextAttachment()
{
    if (m_cell && m_cell->attachment() == this)
        m_cell->setAttachment(nullptr);
}

void TextAttachment::setAttachmentCell(RefPtr<TextAttachmentCell> cell)
{
    // A cell that has meanwhile been given to another attachment points there, and that link must
    // survive.
    if (m_cell && m_cell->attachment() == this)
        m_cell->setAttachment(nullptr);
    m_cell = std::move(cell);
    if (m_cell)
        m_cell->setAttachment(this);
}

Ref<AttributedString> TextAttachment::attributedStringWithAttachment(const Ref<TextAttachment>& attachment)
{
    return AttributedString::create(QString(QChar(AttachmentCharacter)), { { AttachmentAttributeName, Value(attachment) } });
}

} // namespace qv
