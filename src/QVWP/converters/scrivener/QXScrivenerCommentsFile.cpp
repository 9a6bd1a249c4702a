/*
 * Parses a comments document and files each "Comment" child of its root in a map, under the
 * identifier that the comment read for itself, so a later duplicate replaces an earlier one.
 */
#include "QXScrivenerCommentsFile.h"

#include "QXScrivenerXML.h"

#include <libxml/tree.h>

std::optional<QXScrivenerCommentsFile> QXScrivenerCommentsFile::read(const QByteArray& data)
{
    QXScrivenerXML::DocumentPtr document = QXScrivenerXML::parse(data, "Example.fdx");
    if (!document)
        return std::nullopt;
    QXScrivenerCommentsFile file;
    xmlNode* root = QXScrivenerXML::rootElement(document.get());
    for (xmlNode* child = root ? root->children : nullptr; child; child = child->next) {
        if (!QXScrivenerXML::isElementNamed(child, "Comment"))
            continue;
        QXScrivenerComment comment(child, false);
        file.m_comments.insert(comment.identifier(), comment);
    }
    return file;
}
