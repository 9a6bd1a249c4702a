/*
 * Keeps an XML tree next to two maps drawn from it. Reading fills both maps and takes the text
 * links out of the tree, so from then on links exist only in their map while comments exist in
 * both places. Replacing the comments rewrites tree and map together, and the output is made from
 * the tree alone.
 */
#include "QXScrivenerLinksFile.h"

#include "QXScrivenerXML.h"

#include <QStringList>

#include <libxml/tree.h>

using namespace QXScrivenerXML;

namespace {

// Parses "location,length": "12, 5" gives the range (12, 5). Spaces around the numbers are
// accepted and parts after the second are ignored; a missing, non-numeric or negative number gives
// none.
std::optional<qv::Range> rangeWithString(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() < 2)
        return std::nullopt;
    bool locationOK = false;
    bool lengthOK = false;
    const qint64 location = parts[0].trimmed().toLongLong(&locationOK);
    const qint64 length = parts[1].trimmed().toLongLong(&lengthOK);
    if (!locationOK || !lengthOK || location < 0 || length < 0)
        return std::nullopt;
    return qv::Range { location, length };
}

} // namespace

QXScrivenerLinksFile::QXScrivenerLinksFile()
    : m_document(xmlNewDoc(X("1.0")))
{
    // Makes the XML declaration say standalone="yes".
    m_document->standalone = 1;
    xmlNode* root = xmlNewNode(nullptr, X("Links"));
    xmlDocSetRootElement(m_document.get(), root);
    xmlSetProp(root, X("Version"), X("1.0"));
    xmlSetProp(root, X("Anchor"), X("RTF"));
    xmlNewChild(root, nullptr, X("CommentsAndFootnotes"), nullptr);
}

std::optional<QXScrivenerLinksFile> QXScrivenerLinksFile::read(const QByteArray& data)
{
    DocumentPtr document = parse(data, "Example.links");
    if (!document)
        return std::nullopt;
    QXScrivenerLinksFile file(std::move(document));
    xmlNode* root = rootElement(file.m_document.get());
    xmlNode* child = root ? root->children : nullptr;
    while (child) {
        // Taken before the body runs, because a "ScrivenerLinks" child is freed there and its next
        // pointer with it.
        xmlNode* next = child->next;
        if (isElementNamed(child, "CommentsAndFootnotes")) {
            for (xmlNode* element = child->children; element; element = element->next) {
                if (!isElementNamed(element, "Comment"))
                    continue;
                QXScrivenerComment comment(element, true);
                file.m_comments.insert(comment.identifier(), comment);
            }
        } else if (isElementNamed(child, "ScrivenerLinks")) {
            for (xmlNode* textLinks = child->children; textLinks; textLinks = textLinks->next) {
                if (!isElementNamed(textLinks, "TextLinks"))
                    continue;
                for (xmlNode* link = textLinks->children; link; link = link->next) {
                    if (!isElementNamed(link, "LinkID"))
                        continue;
                    const QString identifier = stringValueForNode(link);
                    const std::optional<qv::Range> range = rangeWithString(attributeForName("Range", link));
                    // A link without an identifier or a readable range is dropped, and a repeated
                    // identifier keeps its last range.
                    if (!identifier.isEmpty() && range)
                        file.m_links.insert(identifier, *range);
                }
            }
            // xmlFreeNode does not detach a node from its siblings, so it has to be unlinked first
            // or the tree would keep a dangling pointer.
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }
    return file;
}

_xmlNode* QXScrivenerLinksFile::commentsAndFootnotesNode() const
{
    return childOfElement(rootElement(m_document.get()), "CommentsAndFootnotes");
}

void QXScrivenerLinksFile::updateComments(const QList<QXScrivenerComment>& comments)
{
    xmlNode* parent = commentsAndFootnotesNode();
    if (!parent)
        parent = xmlNewChild(rootElement(m_document.get()), nullptr, X("CommentsAndFootnotes"), nullptr);
    // Unlinking moves parent->children on to the next node, so the loop ends once the element is
    // empty.
    while (xmlNode* child = parent->children) {
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    m_comments.clear();
    for (const QXScrivenerComment& comment : comments) {
        xmlNode* element = xmlNewChild(parent, nullptr, X("Comment"), nullptr);
        // The comment's own legacy flag picks the form written. Elements follow the list, while
        // the map keeps the last comment of an identifier.
        comment.encodeWithXMLNode(element);
        m_comments.insert(comment.identifier(), comment);
    }
}

QByteArray QXScrivenerLinksFile::XMLRepresentation() const
{
    return formattedData(m_document.get(), "    ");
}
