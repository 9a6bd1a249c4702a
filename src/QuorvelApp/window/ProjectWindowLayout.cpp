/*
 * Carries a window's workspace dictionary between the window controller and a property list in the
 * document's settings folder. read fills m_saved when the component is made and again when the
 * project opens, and restoreWindow passes it to the window. On a save, willUpdateWorkingCopy has
 * the window encode itself and writes the result. A failed read just leaves m_saved empty, while a
 * failed write is reported to the caller.
 */
#include "QuorvelApp/window/ProjectWindowLayout.h"

#include "QuorvelApp/document/QuorvelDocument.h"
#include "QuorvelApp/window/MainWindowController.h"
#include "QuorvelApp/window/ProjectWindows.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/RegularFile.h"

#include <QDir>
#include <QFile>

namespace {

// A workspace is a few kilobytes; anything far larger is not one of ours.
constexpr qint64 MaximumWorkspaceFileSize = 4 * 1024 * 1024;

} // namespace

ProjectWindowLayout::ProjectWindowLayout(QuorvelDocument& document)
    : m_document(document)
{
    read();
}

ProjectWindowLayout& ProjectWindowLayout::of(QuorvelDocument& document)
{
    if (ProjectWindowLayout* layout = document.component<ProjectWindowLayout>())
        return *layout;
    auto layout = std::make_unique<ProjectWindowLayout>(document);
    ProjectWindowLayout& added = *layout;
    document.addComponent(std::move(layout));
    return added;
}

void ProjectWindowLayout::restoreWindow(MainWindowController& window)
{
    QuorvelDocument* project = window.quorvelDocument();
    if (!project)
        return;
    const qv::ValueDictionary& saved = of(*project).savedWorkspace();
    if (!saved.isEmpty())
        window.decodeWorkspace(saved);
}

QString ProjectWindowLayout::filePath() const
{
    const QString settings = m_document.settingsDirectory();
    return settings.isEmpty() ? QString() : QDir(settings).filePath(QXCurrentWorkspaceFileName);
}

void ProjectWindowLayout::read()
{
    // Cleared first, so that each early return below leaves no layout from an earlier read.
    m_saved.clear();
    // A new project opens as a new project, not as the template was last left.
    if (m_document.isCreatingFromTemplate())
        return;
    const QString path = filePath();
    if (path.isEmpty())
        return;
    const qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumWorkspaceFileSize);
    if (!data)
        return;
    qv::Result<qv::Value> workspace = qv::PropertyListSerialization::propertyListWithData(*data);
    // A list that parses but has, say, an array at its root is passed over too.
    if (workspace && workspace->kind() == qv::Value::Kind::Dictionary)
        m_saved = workspace->toDictionary();
}

void ProjectWindowLayout::projectDidOpen()
{
    read();
}

bool ProjectWindowLayout::willUpdateWorkingCopy(qv::Error* error)
{
    MainWindowController* window = ProjectWindows::windowForDocument(m_document);
    const QString path = filePath();
    // Having no window or no settings folder counts as success, since there is no layout to store
    // and the save should go on.
    if (!window || path.isEmpty())
        return true;
    qv::ValueDictionary workspace;
    window->encodeWorkspace(workspace);
    qv::Result<QByteArray> data = qv::PropertyListSerialization::dataWithPropertyList(workspace, qv::PropertyListFormat::Xml);
    if (!data) {
        qv::setError(error, data.error());
        return false;
    }
    if (qv::Result<void> written = qv::AtomicFile::write(path, *data); !written) {
        qv::setError(error, written.error());
        return false;
    }
    // Replaced only after the write has succeeded, so a failed save keeps the earlier layout in
    // memory.
    m_saved = workspace;
    return true;
}
