#pragma once

// An element whose content in the text is one attachment character rather than its children (images and
// selection pop-ups): it flows its `innerAttributedString` and never its children.

#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

class QVAttachmentContentElement : public QVXMLStorageElement {
public:
    explicit QVAttachmentContentElement(xmlNodePtr node)
        : QVXMLStorageElement(node) { }
    QString className() const override { return QStringLiteral("QVAttachmentContentElement"); }

    qint64 reflowChildren(qv::MutableAttributedString& storage, qint64 location) override;
    qint64 insertContentIntoFlow(qv::MutableAttributedString& storage, qint64 location) override;
    void removeContentFromFlow(qv::MutableAttributedString& storage, qint64 location) override;

protected:
    // The attachment character with the element's text attributes added over it.
    qv::Ref<qv::AttributedString> attachmentString(const qv::Ref<qv::TextAttachment>& attachment);
};
