/*
 * Makes paragraphs blocks and closes the text they hand out with a newline, even when they have no
 * text.
 */
#include "QVAppKit/editors/sheets/QVParagraphElement.h"

#include "platform/text/MutableAttributedString.h"

QVParagraphElement::QVParagraphElement(xmlNodePtr node)
    : QVXMLStorageElement(node)
{
    setIsBlock(true);
}

QVParagraphElement::QVParagraphElement(const QString& qualifiedName, const QString& uri)
    : QVXMLStorageElement(qualifiedName, uri)
{
    setIsBlock(true);
}

qv::RefPtr<qv::AttributedString> QVParagraphElement::innerAttributedString()
{
    qv::RefPtr<qv::AttributedString> inner = QVXMLStorageElement::innerAttributedString();
    // No character precedes the newline here whose attributes it could take, so it gets the
    // element's own. Past this check the length is at least 1, which keeps the index below valid.
    if (!inner || inner->length() == 0)
        return qv::RefPtr<qv::AttributedString>(qv::MutableAttributedString::create(afterContent(), styleAttributes()));
    qv::Ref<qv::MutableAttributedString> result = inner->mutableCopy();
    result->appendString(QStringLiteral("\n"), result->attributesAtIndex(result->length() - 1));
    return qv::RefPtr<qv::AttributedString>(result);
}
