#pragma once

// "select" of a story sheet: one pop-up attachment in the text whose menu, titled "Zone", lists the
// "option" children ("---" gives a separator); the options themselves are never flowed.

#include "QVAppKit/sheets/QVAttachmentContentElement.h"

class QVSelectElement : public QVAttachmentContentElement {
public:
    explicit QVSelectElement(xmlNodePtr node)
        : QVAttachmentContentElement(node) { }
    QString className() const override { return QStringLiteral("QVSelectElement"); }

    qv::RefPtr<qv::AttributedString> innerAttributedString() override;
};
