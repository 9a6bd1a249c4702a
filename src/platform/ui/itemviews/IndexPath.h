#pragma once

// A path through a tree: one child index per level from the top. A path of no indexes is the top itself.

#include "platform/foundation/Range.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

class IndexPath {
public:
    IndexPath() = default;
    IndexPath(std::initializer_list<qint64> indexes)
        : m_indexes(indexes) { }
    explicit IndexPath(QList<qint64> indexes)
        : m_indexes(std::move(indexes)) { }

    qsizetype length() const { return m_indexes.size(); }
    qint64 indexAtPosition(qsizetype position) const { return m_indexes.value(position, NotFound); }
    const QList<qint64>& indexes() const { return m_indexes; }
    IndexPath indexPathByAddingIndex(qint64 index) const
    {
        IndexPath path(*this);
        path.m_indexes.append(index);
        return path;
    }
    // The last index; NotFound for an empty path.
    qint64 lastIndex() const { return m_indexes.isEmpty() ? NotFound : m_indexes.last(); }
    // The neighbouring paths (whether the sibling exists is not checked); no previous sibling before 0.
    IndexPath indexPathForNextSibling() const;
    std::optional<IndexPath> indexPathForPreviousSibling() const;

    // "0.2.1"
    QString toString() const;
    bool operator==(const IndexPath&) const = default;

private:
    QList<qint64> m_indexes;
};

inline IndexPath IndexPath::indexPathForNextSibling() const
{
    IndexPath path(*this);
    if (!path.m_indexes.isEmpty())
        ++path.m_indexes.last();
    return path;
}

inline std::optional<IndexPath> IndexPath::indexPathForPreviousSibling() const
{
    if (m_indexes.isEmpty() || m_indexes.last() == 0)
        return std::nullopt;
    IndexPath path(*this);
    --path.m_indexes.last();
    return path;
}

inline QString IndexPath::toString() const
{
    QStringList parts;
    for (qint64 index : m_indexes)
        parts.append(QString::number(index));
    return parts.join(QLatin1Char('.'));
}

} // namespace qv
