#pragma once

// The links file of one text of an older Scrivener package ("<id>.links", root "Links"): its comments and
// footnotes in the links-file form, and its text links (link identifier to the linked range). The
// project writer also makes one per text with comments.

#include "QXScrivenerComment.h"
#include "QXScrivenerXML.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <optional>

class QXScrivenerLinksFile {
public:
    // A new file: root "Links" ("Version" "1.0", "Anchor" "RTF") with an empty "CommentsAndFootnotes".
    QXScrivenerLinksFile();
    QXScrivenerLinksFile(QXScrivenerLinksFile&&) noexcept = default;
    QXScrivenerLinksFile& operator=(QXScrivenerLinksFile&&) noexcept = default;

    // The parsed file, or none when the data is not well-formed XML.
    static std::optional<QXScrivenerLinksFile> read(const QByteArray& data);

    // Replaces the comments with one element each, in order.
    void updateComments(const QList<QXScrivenerComment>& comments);
    // The document as UTF-8, indented by four spaces; empty when it cannot be written.
    QByteArray XMLRepresentation() const;

    const QMap<QString, QXScrivenerComment>& comments() const { return m_comments; }
    // Link identifier (the target binder item) to the linked range.
    const QMap<QString, qv::Range>& links() const { return m_links; }
    _xmlNode* commentsAndFootnotesNode() const;

private:
    explicit QXScrivenerLinksFile(QXScrivenerXML::DocumentPtr document)
        : m_document(std::move(document)) { }

    QXScrivenerXML::DocumentPtr m_document;
    QMap<QString, QXScrivenerComment> m_comments;
    QMap<QString, qv::Range> m_links;
};
