// The storyboards' view states and their file in the settings folder.

#include "QuorvelApp/document/ProjectViewStates.h"

#include "QuorvelApp/document/QuorvelDocument.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/RegularFile.h"

#include <QDebug>
#include <QFile>

namespace {

// The views' states of a project are a few kilobytes; a larger file is no file of ours.
constexpr qint64 MaximumViewStatesFileSize = 16 * 1024 * 1024;

const QString ViewStatesFileName = QStringLiteral("display-properties.plist");

} // namespace

// Asking for the path also makes the settings folder when it is missing. An empty path means there
// is no working copy, so nothing is read or written.
QString ProjectViewStates::viewStatesPath() const
{
    const QString settings = m_document.settingsDirectory();
    return settings.isEmpty() ? QString() : settings + QLatin1Char('/') + ViewStatesFileName;
}

QXViewStates& ProjectViewStates::viewStates()
{
    if (m_viewStates)
        return *m_viewStates;
    // Filling the optional before any read marks the loading as done: each early return below
    // leaves an empty table, and later calls answer it without going to the disk again.
    m_viewStates.emplace();
    const QString path = viewStatesPath();
    if (path.isEmpty())
        return *m_viewStates;
    // Missing, not a regular file or too large: the views open as they are made.
    const qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumViewStatesFileSize);
    if (!data)
        return *m_viewStates;
    const qv::Result<qv::Value> list = qv::PropertyListSerialization::propertyListWithData(*data);
    if (!list) {
        qWarning().noquote() << "WARNING: The view states could not be read:" << list.error().localizedDescription();
        return *m_viewStates;
    }
    const QUrl base = QUrl::fromLocalFile(m_document.temporaryDirectory());
    for (const qv::Value& element : list->toArray()) {
        if (element.kind() != qv::Value::Kind::Dictionary)
            continue;
        qv::Ref<QXViewState> state = QXViewState::viewStateWithDictionary(element.toDictionary(), base);
        // A state without an identifier names no item and is dropped. When two entries share an
        // identifier, the later one wins.
        if (!state->identifier().isEmpty())
            m_viewStates->insert(state->identifier(), state);
    }
    return *m_viewStates;
}

qv::Ref<QXViewState> ProjectViewStates::viewStateForResource(const RDFResource& resource)
{
    QXViewStates& states = viewStates();
    const auto found = states.constFind(resource.stringValue());
    if (found != states.constEnd())
        return found.value();
    qv::Ref<QXViewState> state = QXViewState::viewStateWithIdentifier(resource.stringValue());
    // The new state enters the table at once, so the next update writes it even if the caller
    // leaves it unchanged.
    states.insert(resource.stringValue(), state);
    return state;
}

void ProjectViewStates::updateViewStatesInTemporaryDirectory()
{
    const QString path = viewStatesPath();
    if (path.isEmpty())
        return;
    const QUrl base = QUrl::fromLocalFile(m_document.temporaryDirectory());
    qv::ValueArray list;
    // viewStates() loads the stored file first when nothing has asked for it yet, so such a save
    // writes the old states back instead of an empty list.
    for (const qv::Ref<QXViewState>& state : viewStates()) {
        qv::ValueDictionary dictionary;
        state->encodeWithDictionary(dictionary, base);
        list.append(dictionary);
    }
    qv::Result<QByteArray> data = qv::PropertyListSerialization::dataWithPropertyList(list, qv::PropertyListFormat::Xml);
    // A failed conversion is passed on as the result, so the file is not touched and one check
    // covers both failures.
    qv::Result<void> written = data ? qv::AtomicFile::write(path, *data) : qv::Result<void>(qv::failure(data.error()));
    if (!written)
        qWarning().noquote() << QStringLiteral("could not save view states %1").arg(qv::Value(list).debugString());
}
