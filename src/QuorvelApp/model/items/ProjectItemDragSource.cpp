#include "QuorvelApp/model/items/ProjectItemDragSource.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "platform/foundation/Value.h"
#include "platform/ui/itemviews/Pasteboard.h"

#include <QCoreApplication>
#include <QHash>

namespace {

const QString processKey = QStringLiteral("process");
const QString dragKey = QStringLiteral("drag");

// The projects of the drags of this process by serial number, held weakly: a record never keeps a
// project alive, and one whose project has closed names none.
QHash<quint64, qv::WeakPtr<QuorvelDocument>>& dragProjects()
{
    static QHash<quint64, qv::WeakPtr<QuorvelDocument>> projects;
    return projects;
}

} // namespace

namespace ProjectItemDragSource {

void write(qv::Pasteboard& pasteboard, QuorvelDocument& document)
{
    static quint64 serial = 0;
    QHash<quint64, qv::WeakPtr<QuorvelDocument>>& projects = dragProjects();
    projects.removeIf([](const auto& entry) { return !entry.value(); });
    // One entry per project is enough: a later drag of the same project reuses it.
    quint64 key = 0;
    for (auto it = projects.cbegin(); it != projects.cend(); ++it) {
        if (it.value().get() == &document)
            key = it.key();
    }
    if (!key) {
        key = ++serial;
        projects.insert(key, qv::WeakPtr<QuorvelDocument>(&document));
    }
    qv::ValueDictionary record;
    record.insert(processKey, qint64(QCoreApplication::applicationPid()));
    record.insert(dragKey, qint64(key));
    static_cast<void>(pasteboard.setPropertyList(record, ProjectItemDragSourcePboardType));
}

QuorvelDocument* document(const qv::Pasteboard& pasteboard)
{
    const std::optional<qv::Value> record = pasteboard.propertyListForType(ProjectItemDragSourcePboardType);
    if (!record || record->kind() != qv::Value::Kind::Dictionary)
        return nullptr;
    const qv::ValueDictionary& dictionary = record->toDictionary();
    if (dictionary.value(processKey).toInteger() != QCoreApplication::applicationPid())
        return nullptr;
    return dragProjects().value(quint64(dictionary.value(dragKey).toInteger())).get();
}

} // namespace ProjectItemDragSource
