#include "QVXML/QVXMLText.h"

#include "QVXML/QVXMLBinding.h"
#include "QVXML/QVXMLWriter.h"

#include "platform/foundation/Exception.h"

using qv::Ref;
using qv::RefPtr;

namespace {

xmlNodePtr newTextNode(const QString& text)
{
    QVXMLRegistrationSuspender suspended;
    const QByteArray bytes = text.toUtf8();
    xmlNodePtr node = xmlNewTextLen(reinterpret_cast<const xmlChar*>(bytes.constData()), int(bytes.size()));
    if (!node)
        qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), QStringLiteral("Could not create node"));
    return node;
}

bool isSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineBreak(char c)
{
    return c == '\n' || c == '\f' || c == '\r';
}

bool isWhitespaceByte(char c)
{
    return isSpaceOrTab(c) || isLineBreak(c);
}

// True when normalising would keep `bytes` as they are: no line break, no tab, no two spaces in a row.
bool isCollapsed(const char* bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (static_cast<unsigned char>(c) > ' ')
            continue; // most bytes: none of the ones looked for
        if (c == ' ') {
            if (i + 1 < size && bytes[i + 1] == ' ')
                return false;
        } else if (c == '\t' || isLineBreak(c)) {
            return false;
        }
    }
    return true;
}

// Whether whitespace is kept in `element`'s text (xml:space="preserve" on it or the nearest ancestor that
// says). libxml2's answer reads the attribute's value on every ancestor; most trees carry no xml:space at
// all, which a look at the attributes' names settles. A tree with a document type may default the
// attribute from its DTD: libxml2 answers for those.
bool preservesSpace(const xmlNode* element)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return false;
    if (element->doc && element->doc->intSubset)
        return xmlNodeGetSpacePreserve(element) == 1;
    for (const xmlNode* node = element; node; node = node->parent) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
            if (attribute->ns && xmlStrEqual(attribute->name, BAD_CAST "space"))
                return xmlNodeGetSpacePreserve(element) == 1;
        }
    }
    return false;
}

} // namespace

QVXMLText::QVXMLText(const QString& text)
    : QVXMLCharacterData(newTextNode(text))
{
    xmlNode()->_private = this;
}

Ref<QVXMLNode> QVXMLText::copy() const
{
    auto result = qv::make<QVXMLText>();
    result->setString(string());
    return result;
}

void QVXMLText::encodeWithWriter(QVXMLWriter& writer)
{
    const QString text = string();
    if (!text.isNull() && writer.writeString(text) == -1)
        qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), QStringLiteral("Could not encode text node"));
}

RefPtr<QVXMLNode> QVXMLText::splitAtIndex(quint64 index)
{
    const qint64 total = length();
    if (qint64(index) > total)
        return nullptr;
    Ref<QVXMLNode> tail = copy();
    static_cast<QVXMLText&>(*tail).setContentSilently(string().mid(qint64(index)));
    RefPtr<QVXMLNode> parent = parentNode();
    if (!parent)
        return nullptr;
    deleteCharactersInRange(qv::Range { qint64(index), total - qint64(index) });
    RefPtr<QVXMLNode> following = nextSibling();
    parent->insertChild(tail, following.get());
    return RefPtr<QVXMLNode>(tail);
}

bool QVXMLText::isWhitespace() const
{
    return xmlNode() && xmlIsBlankNode(xmlNode());
}

void QVXMLText::normalizeContent()
{
    if (m_normalized)
        return;
    m_normalized = true;
    xmlNodePtr node = xmlNode();
    // libxml2 answers the xml:space question for elements only: ask the text's parent.
    if (!node || preservesSpace(node->parent))
        return;
    const char* bytes = node->content ? reinterpret_cast<const char*>(node->content) : "";
    const qsizetype size = qsizetype(qstrlen(bytes));
    qsizetype index = 0;
    if (!node->prev || isWhitespace()) {
        while (index < size && isWhitespaceByte(bytes[index]))
            ++index;
    }
    // Most text is already as the layout shows it: leave it untouched rather than copy it.
    if (node->content && index == 0 && isCollapsed(bytes, size))
        return;
    QByteArray rebuilt;
    rebuilt.reserve(size - index);
    bool pendingSpace = false;
    for (; index < size; ++index) {
        const char c = bytes[index];
        if (isLineBreak(c))
            continue;
        if (isSpaceOrTab(c)) {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace) {
            rebuilt.append(' ');
            pendingSpace = false;
        }
        rebuilt.append(c);
    }
    if (pendingSpace)
        rebuilt.append(' ');
    xmlNodeSetContentLen(node, reinterpret_cast<const xmlChar*>(rebuilt.constData()), int(rebuilt.size()));
}
