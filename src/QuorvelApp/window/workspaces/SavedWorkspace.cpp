/*
 * Turns stored workspace data into dictionaries and frames, skipping or refusing values of the
 * wrong kind. The functions keep no state: read gives the outer dictionary, windows reduces its
 * array to usable entries, and the remaining functions work on a single window's frame or node
 * tree.
 */
#include "QuorvelApp/window/workspaces/SavedWorkspace.h"

#include "platform/foundation/PropertyListSerialization.h"

#include <QDebug>

#include <cmath>

std::optional<qv::ValueDictionary> SavedWorkspace::read(const QByteArray& data)
{
    const qv::Result<qv::Value> workspace = qv::PropertyListSerialization::propertyListWithData(data);
    if (!workspace || workspace->kind() != qv::Value::Kind::Dictionary)
        return std::nullopt;
    qv::ValueDictionary saved = workspace->toDictionary();
    // A dictionary with "subviews" but no "windows" is itself the window, so { subviews: S }
    // becomes { windows: [ { subviews: S } ] }. With neither key it is returned unchanged.
    if (!saved.contains(WindowsKey) && saved.contains(SubviewsKey))
        saved = qv::ValueDictionary { { WindowsKey, qv::ValueArray { qv::Value(saved) } } };
    return saved;
}

QList<qv::ValueDictionary> SavedWorkspace::windows(const qv::ValueArray& saved)
{
    QList<qv::ValueDictionary> windows;
    qsizetype dropped = 0;
    for (const qv::Value& each : saved) {
        if (each.kind() != qv::Value::Kind::Dictionary)
            continue;
        // Only dictionaries count towards the limit: ten of them and one string give eight windows
        // and two dropped.
        if (windows.size() < MaximumWindows)
            windows << each.toDictionary();
        else
            ++dropped;
    }
    if (dropped > 0)
        qWarning().noquote() << QStringLiteral("WARNING: the workspace lists %1 windows more than the %2 a project opens; they are left out.").arg(dropped).arg(MaximumWindows);
    return windows;
}

QString SavedWorkspace::frameString(const QRectF& frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

std::optional<QRectF> SavedWorkspace::frameFromString(const QString& string)
{
    const QStringList fields = string.split(u' ', Qt::SkipEmptyParts);
    if (fields.size() != 4)
        return std::nullopt;
    double values[4];
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        values[index] = fields[index].toDouble(&ok);
        if (!ok || !std::isfinite(values[index]))
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRectF(values[0], values[1], values[2], values[3]);
}

const qv::ValueDictionary* SavedWorkspace::itemWithIdentifier(const QString& identifier, const qv::ValueDictionary& node)
{
    // The node is tested before its children, so with duplicate identifiers the outer one wins,
    // then the earlier sibling's branch.
    if (node.value(IdentifierKey).toString() == identifier)
        return &node;
    const auto children = node.constFind(SubviewsKey);
    if (children == node.cend() || children->kind() != qv::Value::Kind::Array)
        return nullptr;
    for (const qv::Value& child : children->toArray()) {
        if (child.kind() != qv::Value::Kind::Dictionary)
            continue;
        if (const qv::ValueDictionary* found = itemWithIdentifier(identifier, child.toDictionary()))
            return found;
    }
    return nullptr;
}
