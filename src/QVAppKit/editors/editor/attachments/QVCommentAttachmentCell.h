#pragma once

// An attachment cell that carries a comment's text and whether the comment is hidden; it draws as the
// base cell.

#include "platform/text/AttributedString.h"
#include "platform/text/TextAttachmentCell.h"

class QVCommentAttachmentCell : public qv::TextAttachmentCell {
public:
    bool hideComment() const { return m_hideComment; }
    void setHideComment(bool hide) { m_hideComment = hide; }
    const qv::RefPtr<qv::AttributedString>& comment() const { return m_comment; }
    void setComment(const qv::RefPtr<qv::AttributedString>& comment) { m_comment = comment; }

    QString className() const override { return QStringLiteral("QVCommentAttachmentCell"); }

private:
    bool m_hideComment { false };
    qv::RefPtr<qv::AttributedString> m_comment;
};
