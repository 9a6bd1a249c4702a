#include "QVXML/QVXMLText.h"

#include "QVXML/QVXMLBinding.h"
#include "QVXML/QVXMLWriter.h"

#include "platform/foundation/Exception.h"

#include <QtEndian>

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
// Eight bytes at a time while none is below ' ' (text is mostly letters and single spaces), byte by byte
// from the first word that holds one.
bool isCollapsed(const char* bytes, qsizetype size)
{
    constexpr quint64 Ones = 0x0101010101010101ull;
    constexpr quint64 Low7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr quint64 Highs = 0x8080808080808080ull;
    bool spaceBefore = false;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        const quint64 word = qFromLittleEndian<quint64>(bytes + i);
        if ((word - Ones * 0x20) & ~word & Highs)
            break;
        // The top bit of each byte that is a space, and nothing else (no carry crosses a byte).
        const quint64 t = word ^ (Ones * 0x20);
        const quint64 spaces = ~(((t & Low7) + Low7) | t | Low7);
        if ((spaces & (spaces >> 8)) || (spaceBefore && (spaces & 0x80)))
            return false;
        spaceBefore = (spaces >> 63) != 0;
    }
    for (; i < size; ++i) {
        const char c = bytes[i];
        const bool space = c == ' ';
        if ((space && spaceBefore) || c == '\t' || isLineBreak(c))
            return false;
        spaceBefore = space;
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
