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
        if (c == ' ') {
            if (i + 1 < size && bytes[i + 1] == ' ')
                return false;
        } else if (c == '\t' || isLineBreak(c)) {
            return false;
        }
    }
    return true;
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
    if (!node || (node->parent && xmlNodeGetSpacePreserve(node->parent) == 1))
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
