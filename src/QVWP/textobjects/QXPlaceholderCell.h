#pragma once

// The cell of a snippet placeholder token: the plain text the token stands for. A text written to a file
// or exported holds that text where the token was, so a placeholder the writer left is never lost; the
// editor's token cell, which draws the token, derives from this one.

#include "platform/text/Forward.h"
#include "platform/text/TextAttachmentCell.h"

#include <QString>

#include <optional>

class QXPlaceholderCell : public qv::TextAttachmentCell {
public:
    explicit QXPlaceholderCell(const QString& text)
        : m_stringValue(text) { }

    const QString& stringValue() const { return m_stringValue; }

    // The text of `attachment` when it is a placeholder token; nothing for any other attachment.
    static std::optional<QString> textOfToken(const qv::TextAttachment& attachment);

    QString className() const override { return QStringLiteral("QXPlaceholderCell"); }

private:
    QString m_stringValue;
};
