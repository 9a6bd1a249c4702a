/*
 * Keeps the tree of items for a package being written and turns an item's comments into its links
 * file. The child list is created on first insertion, so an item that never had children differs
 * from one whose list was emptied. Building the links file leaves the item unchanged: each comment
 * is copied, encoded into a fresh libxml2 document, and the serialised bytes go into a file
 * wrapper named after the identifier, which must therefore be final by then.
 */
#include "QXScrivenerBinderItem.h"

#include "QXScrivenerXML.h"

#include "platform/text/FileWrapper.h"

#include <libxml/tree.h>

QXScrivenerBinderItem::Ptr QXScrivenerBinderItem::create(const QString& type, const QString& title, const QString& identifier)
{
    auto item = std::make_shared<QXScrivenerBinderItem>();
    item->m_type = type;
    item->m_title = title;
    item->m_identifier = identifier;
    return item;
}

void QXScrivenerBinderItem::insertChild(Ptr child, qsizetype index)
{
    if (!m_children)
        m_children.emplace();
    // Out-of-range positions are clamped, not refused: with 3 children, index 7 appends and -1
    // inserts at the front.
    m_children->insert(std::clamp<qsizetype>(index, 0, m_children->size()), std::move(child));
}

void QXScrivenerBinderItem::removeChildAtIndex(qsizetype index)
{
    if (m_children && index >= 0 && index < m_children->size())
        m_children->removeAt(index);
}

const QList<QXScrivenerBinderItem::Ptr>& QXScrivenerBinderItem::children() const
{
    // Returned by reference, so the empty list has to outlive the call.
    static const QList<Ptr> none;
    return m_children ? *m_children : none;
}

QXScrivenerBinderItem::Ptr QXScrivenerBinderItem::copyShallow() const
{
    Ptr copy = create(m_type, m_title, m_identifier);
    copy->m_creationTime = m_creationTime;
    copy->m_modfiedTime = m_modfiedTime;
    copy->m_synopsis = m_synopsis;
    // Copies the pointer only: both items share one file wrapper.
    copy->m_fileWrapper = m_fileWrapper;
    copy->m_comments = m_comments;
    return copy;
}

qv::RefPtr<qv::FileWrapper> QXScrivenerBinderItem::commentsFileWrapper() const
{
    if (m_comments.isEmpty())
        return nullptr;
    const auto X = [](const char* text) { return reinterpret_cast<const xmlChar*>(text); };
    QXScrivenerXML::DocumentPtr document(xmlNewDoc(X("1.0")));
    document->standalone = 0;
    xmlNode* root = xmlNewNode(nullptr, X("Links"));
    xmlDocSetRootElement(document.get(), root);
    xmlSetProp(root, X("Version"), X("1.0"));
    xmlSetProp(root, X("Anchor"), X("RTF"));
    xmlNode* parent = xmlNewChild(root, nullptr, X("CommentsAndFootnotes"), nullptr);
    for (const QXScrivenerComment& comment : m_comments) {
        // The links file carries the default colour whatever the comment's own is.
        QXScrivenerComment written = comment;
        written.setColor(nullptr);
        // Calls the legacy encoder directly, since the links file needs that form even for a
        // comment read from the newer one.
        written.encodeLegacyFormatWithXMLNode(xmlNewChild(parent, nullptr, X("Comment"), nullptr));
    }
    const QByteArray data = QXScrivenerXML::formattedData(document.get(), "  ");
    if (data.isEmpty())
        return nullptr;
    return qv::FileWrapper::createRegularFile(data, m_identifier + QStringLiteral(".links"));
}
