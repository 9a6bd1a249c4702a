#pragma once

// The comments file of one text of a newer Scrivener package ("content.comments", or "<id>.comments"):
// the root's "Comment" children, each a comment in the comments-file form, by identifier.

#include "QXScrivenerComment.h"

#include <QByteArray>
#include <QMap>

#include <optional>

class QXScrivenerCommentsFile {
public:
    // The comments of the file, or none when the data is not well-formed XML.
    static std::optional<QXScrivenerCommentsFile> read(const QByteArray& data);

    const QMap<QString, QXScrivenerComment>& comments() const { return m_comments; }

private:
    QMap<QString, QXScrivenerComment> m_comments;
};
