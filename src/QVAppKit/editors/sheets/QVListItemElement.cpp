/*
 * Builds the text of a list item: a start made from the nearest enclosing list's marker for the
 * item's number, then the children's text and a newline. beforeContent() and afterContent() supply
 * the start and the newline separately, while innerAttributedString() puts both around the text
 * itself.
 */
#include "QVAppKit/editors/sheets/QVListItemElement.h"

#include "QVAppKit/editors/sheets/QVListElement.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"
#include "QVAppKit/editors/sheets/QVXMLStorageSupport.h"

#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextList.h"

QVListItemElement::QVListItemElement(xmlNodePtr node)
    : QVXMLStorageElement(node)
{
}

qv::RefPtr<QVListElement> QVListItemElement::enclosingListElement() const
{
    for (qv::RefPtr<QVXMLNode> node = parentNode(); node; node = node->parentNode()) {
        if (auto* list = QVXMLStorageSupport::elementAs<QVListElement>(node.get()))
            return qv::RefPtr<QVListElement>(list);
    }
    return nullptr;
}

qint64 QVListItemElement::listIndex() const
{
    // Text and other elements between the items are passed over: an item after two "li" and some
    // white space gets 3.
    qint64 index = 1;
    for (qv::RefPtr<QVXMLNode> sibling = previousSibling(); sibling; sibling = sibling->previousSibling()) {
        if (QVXMLStorageSupport::elementAs<QVListItemElement>(sibling.get()))
            ++index;
    }
    return index;
}

QString QVListItemElement::beforeContent()
{
    qv::RefPtr<QVListElement> list = enclosingListElement();
    // An "li" outside of a list has no marker and begins directly with its own text.
    if (!list)
        return {};
    if (QVXMLStorageDocument* document = storageDocument())
        return document->listItemStart(*list->textList(), listIndex());
    return itemStart(*list->textList(), listIndex());
}

QString QVListItemElement::itemStart(const qv::TextList& list, qint64 itemNumber)
{
    const QString marker = list.markerForItemNumber(itemNumber);
    QString start;
    start.reserve(marker.size() + 2);
    start.append(u'\t').append(marker).append(u'\t');
    return start;
}

qv::RefPtr<qv::AttributedString> QVListItemElement::innerAttributedString()
{
    qv::RefPtr<qv::AttributedString> inner = QVXMLStorageElement::innerAttributedString();
    // An item without text still gets its start and newline, and so keeps a line of its own.
    qv::Ref<qv::MutableAttributedString> result = inner ? inner->mutableCopy() : qv::MutableAttributedString::create(QString(), styleAttributes());
    result->replaceCharactersInRange({ 0, 0 }, beforeContent(), styleAttributes());
    result->appendString(QStringLiteral("\n"), styleAttributes());
    return qv::RefPtr<qv::AttributedString>(result);
}
