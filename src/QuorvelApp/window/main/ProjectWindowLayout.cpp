#include "QuorvelApp/window/main/ProjectWindowLayout.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"
#include "QuorvelApp/window/main/ProjectWindows.h"
#include "QuorvelApp/window/workspaces/ProjectWorkspaces.h"
#include "QuorvelApp/window/workspaces/SavedWorkspace.h"

#include "QVRDF/RDFModel.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/UndoManager.h"

#include <QApplication>

#include <QDir>
#include <QFile>

namespace {

// A workspace is a few kilobytes; anything far larger is not one of ours.
constexpr qint64 MaximumWorkspaceFileSize = 4 * 1024 * 1024;

const QString DefaultWorkspaceResource = QStringLiteral(":/QuorvelApp/workspaces/Default Workspace.plist");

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

void ProjectWindowLayout::setupWorkspace(MainWindowController& window)
{
    QuorvelDocument* project = window.quorvelDocument();
    if (!project)
        return;
    // Every project keeps its list of named workspaces, an empty one included, so that its first save
    // writes it as every later one does.
    static_cast<void>(ProjectWorkspaces::of(*project));
    // Alt alone opens the project with the window as it is first laid out.
    if (QGuiApplication::queryKeyboardModifiers() == Qt::AltModifier)
        return;
    qv::UndoManager& undo = project->undoManager();
    undo.disableUndoRegistration();
    const bool fromTemplate = project->isCreatingFromTemplate();
    const qv::ValueDictionary& saved = of(*project).savedWorkspace();
    // A saved workspace without a usable window opens the project as a new one does.
    if (saved.isEmpty() || fromTemplate || !ProjectWorkspaces::of(*project).decodeWorkspace(window, saved))
        showManuscript(window, *project);
    undo.enableUndoRegistration();
    if (fromTemplate)
        project->updateChangeCount(qv::DocumentChangeType::Done);
}

void ProjectWindowLayout::showManuscript(MainWindowController& window, QuorvelDocument& project)
{
    if (auto* sidebar = dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart)))
        if (QXProjectOutlineController* outline = sidebar->outlineController())
            outline->expandCollections();
    const QUrl manuscript = project.manuscriptURL();
    if (manuscript.isEmpty() || !project.model())
        return;
    // Items are named by their files' URIs as URIForPath writes them: spaces and other characters of the
    // working copy's path (a template's name is part of it) are percent-encoded there.
    if (qv::RefPtr<RDFResource> item = project.model()->findResource(RDFResource::URIForPath(manuscript.toLocalFile())))
        window.revealObjectInProjectPane(qv::Value(qv::Ref<RDFResource>(*item)));
    window.navigate(manuscript);
}

std::optional<qv::ValueDictionary> ProjectWindowLayout::defaultWorkspace()
{
    // Built into the program, so read as it stands.
    QFile file(DefaultWorkspaceResource);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qv::Result<qv::Value> workspace = qv::PropertyListSerialization::propertyListWithData(file.readAll());
    if (!workspace || workspace->kind() != qv::Value::Kind::Dictionary)
        return qv::ValueDictionary {};
    return workspace->toDictionary();
}

void ProjectWindowLayout::revertToDefaultWorkspace(MainWindowController& window)
{
    QuorvelDocument* project = window.quorvelDocument();
    const std::optional<qv::ValueDictionary> workspace = defaultWorkspace();
    if (!workspace) {
        QApplication::beep();
        return;
    }
    // The program's own workspace always holds a window.
    if (project && !workspace->isEmpty())
        static_cast<void>(ProjectWorkspaces::of(*project).decodeWorkspace(window, *workspace));
}

QString ProjectWindowLayout::filePath() const
{
    const QString settings = m_document.settingsDirectory();
    return settings.isEmpty() ? QString() : QDir(settings).filePath(QXCurrentWorkspaceFileName);
}

void ProjectWindowLayout::read()
{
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
    if (std::optional<qv::ValueDictionary> workspace = SavedWorkspace::read(*data))
        m_saved = std::move(*workspace);
}

void ProjectWindowLayout::projectDidOpen()
{
    read();
}

bool ProjectWindowLayout::willUpdateWorkingCopy(qv::Error* error)
{
    MainWindowController* window = ProjectWindows::windowForDocument(m_document);
    const QString path = filePath();
    if (!window || path.isEmpty())
        return true;
    const qv::ValueDictionary workspace = ProjectWorkspaces::of(m_document).encodeWorkspace(*window, false);
    qv::Result<QByteArray> data = qv::PropertyListSerialization::dataWithPropertyList(workspace, qv::PropertyListFormat::Xml);
    if (!data) {
        qv::setError(error, data.error());
        return false;
    }
    if (qv::Result<void> written = qv::AtomicFile::write(path, *data); !written) {
        qv::setError(error, written.error());
        return false;
    }
    m_saved = workspace;
    return true;
}
