// The storyboards' view states and their file in the settings folder.

#include "QuorvelApp/model/document/ProjectViewStates.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/ViewStatesFile.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RegularFile.h"

#include <QDebug>
#include <QFile>

namespace {

// The views' states of a project are a few kilobytes; a larger file is no file of ours.
constexpr qint64 MaximumViewStatesFileSize = 16 * 1024 * 1024;

const QString ViewStatesFileName = QStringLiteral("display-properties.plist");

} // namespace

QString ProjectViewStates::viewStatesPath() const
{
    const QString settings = m_document.settingsDirectory();
    return settings.isEmpty() ? QString() : settings + QLatin1Char('/') + ViewStatesFileName;
}

QXViewStates& ProjectViewStates::viewStates()
{
    if (m_viewStates)
        return *m_viewStates;
    m_viewStates.emplace();
    const QString path = viewStatesPath();
    if (path.isEmpty())
        return *m_viewStates;
    // Missing, not a regular file or too large: the views open as they are made.
    const qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumViewStatesFileSize);
    if (!data)
        return *m_viewStates;
    m_viewStates = ViewStatesFile::read(*data, QUrl::fromLocalFile(m_document.temporaryDirectory()));
    return *m_viewStates;
}

qv::Ref<QXViewState> ProjectViewStates::viewStateForResource(const RDFResource& resource)
{
    QXViewStates& states = viewStates();
    const auto found = states.constFind(resource.stringValue());
    if (found != states.constEnd())
        return found.value();
    qv::Ref<QXViewState> state = QXViewState::viewStateWithIdentifier(resource.stringValue());
    states.insert(resource.stringValue(), state);
    return state;
}

void ProjectViewStates::updateViewStatesInTemporaryDirectory()
{
    const QString path = viewStatesPath();
    if (path.isEmpty())
        return;
    const QUrl base = QUrl::fromLocalFile(m_document.temporaryDirectory());
    const qv::Result<QByteArray> data = ViewStatesFile::data(viewStates(), base);
    qv::Result<void> written = data ? qv::AtomicFile::write(path, *data) : qv::Result<void>(qv::failure(data.error()));
    if (!written)
        qWarning().noquote() << QStringLiteral("could not save view states %1").arg(qv::Value(ViewStatesFile::list(viewStates(), base)).debugString());
}
