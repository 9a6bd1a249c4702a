#pragma once

// "p" and "h1" of a story sheet: a block, so the paragraph ends with its own newline.

#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

class QVParagraphElement : public QVXMLStorageElement {
public:
    explicit QVParagraphElement(xmlNodePtr node);
    QVParagraphElement(const QString& qualifiedName, const QString& uri);
    QString className() const override { return QStringLiteral("QVParagraphElement"); }

    // The children's text and the closing newline (in the attributes of the character before it).
    qv::RefPtr<qv::AttributedString> innerAttributedString() override;
};
