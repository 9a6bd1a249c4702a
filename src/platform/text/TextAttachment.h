#pragma once

// An attachment in text: the value of AttachmentAttributeName on the character U+FFFC. It holds the file
// it stands for (a FileWrapper, may be absent) and the cell that draws it. A new attachment of a regular
// file whose contents are an image gets an image cell of it, any other a cell without image.

#include "platform/foundation/Object.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextAttachmentCell.h"

namespace qv {

class TextAttachment : public Object {
public:
    explicit TextAttachment(RefPtr<FileWrapper> fileWrapper = nullptr);
    ~TextAttachment() override;
    static Ref<TextAttachment> create(RefPtr<FileWrapper> fileWrapper = nullptr) { return make<TextAttachment>(std::move(fileWrapper)); }

    // The one-character text (U+FFFC) that carries the attachment.
    static Ref<AttributedString> attributedStringWithAttachment(const Ref<TextAttachment>& attachment);

    RefPtr<FileWrapper> fileWrapper() const { return m_fileWrapper; }
    void setFileWrapper(RefPtr<FileWrapper> fileWrapper) { m_fileWrapper = std::move(fileWrapper); }

    // The cell is owned by the attachment and points back at it.
    RefPtr<TextAttachmentCell> attachmentCell() const { return m_cell; }
    void setAttachmentCell(RefPtr<TextAttachmentCell> cell);

    QString className() const override { return QStringLiteral("TextAttachment"); }

private:
    RefPtr<FileWrapper> m_fileWrapper;
    RefPtr<TextAttachmentCell> m_cell;
};

} // namespace qv
