/*
 * Builds a project document from its components, turns a freshly read template into a project of
 * its own, and answers which paths belong to the working copy. The constructor creates the facets
 * and lists in `m_steps` those that take part in opening, saving and closing; `addComponent`
 * extends that list, and its order is the order of the calls. The working-copy folder is the
 * shared state behind the path methods: while it is empty, no path counts as inside and there is
 * no settings folder. Messages for the user are put off to the event loop and go through the
 * presenter.
 */
#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "QuorvelApp/model/document/DocumentServices.h"
#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/document/ProjectStylesheets.h"
#include "QuorvelApp/model/document/ProjectViewStates.h"
#include "QuorvelApp/model/document/QuorvelDocumentPresenter.h"
#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/model/imports/ProjectImports.h"
#include "QuorvelApp/model/items/ProjectImages.h"
#include "QuorvelApp/model/items/ProjectItemCopies.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/items/ProjectTextSplitMerge.h"
#include "QuorvelApp/model/plugins/ProjectPlugins.h"

#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URLReferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

static const qv::ClassRegistration<QuorvelDocument> QuorvelDocumentRegistration(QStringLiteral("QuorvelDocument"));

// Projects made from templates (and copies of backups) are projects of their own. A Scrivener package
// opens as a new, untitled project of ours.
void QuorvelDocument::registerDocumentTypes(QVDocumentController& controller, std::shared_ptr<DocumentServices> services)
{
    // The makers hold the shared pointer by value, so the services live as long as the controller
    // keeps the makers. With null services each document's constructor creates its own set, so two
    // such documents share none.
    const auto makeProject = [services] { return qv::RefPtr<qv::Document>(qv::make<QuorvelDocument>(services)); };
    controller.registerDocumentType(QVProjectDocumentType, makeProject, [](qv::Document& document) {
        if (auto* project = dynamic_cast<QuorvelDocument*>(&document))
            project->becomeProjectFromTemplate();
    });
    controller.registerDocumentType(QVScrivenerProjectType, makeProject, {}, { QStringLiteral("com.literatureandlatte.scrivener2") });
    // File > New Project: the default template when one is chosen, else a blank project.
    controller.setUntitledDocumentMaker([services](qv::Error* error) -> qv::RefPtr<qv::Document> {
        qv::Ref<QuorvelDocument> project = qv::make<QuorvelDocument>(services);
        project->initWithType(QVProjectDocumentType);
        // An empty working copy after `initWithType` means no template supplied one; only then is
        // a blank project made, so a template's content is not replaced.
        if (project->temporaryDirectory().isEmpty() && !project->makeBlankProject(error))
            return nullptr;
        return qv::RefPtr<qv::Document>(project.ptr());
    });
}

// Runs during static initialisation, before `main`. It stands below the included type-name
// constants because it uses them, and they must be constructed first.
static const bool registeredDocumentTypes = [] {
    QuorvelDocument::registerDocumentTypes(QVDocumentController::shared(), nullptr);
    return true;
}();

// Members initialise in the order the header declares them, not the order written here. `m_steps`
// must stay declared after the facets whose pointers it copies, and `m_services` before anything
// that asks for services. `m_folders` is left out of the steps on purpose.
QuorvelDocument::QuorvelDocument(std::shared_ptr<DocumentServices> services)
    : m_services(services ? std::move(services) : std::make_shared<DocumentServices>())
    , m_textObjects(std::make_unique<ProjectTextObjects>(*this))
    , m_cleanUp(std::make_unique<ProjectCleanUp>(*this))
    , m_sessions(std::make_unique<ProjectSessions>(*this))
    , m_viewStates(std::make_unique<ProjectViewStates>(*this))
    , m_folders(std::make_unique<ProjectFolders>(*this))
    // Open texts are written first: a text that cannot be written stops the save before anything else.
    , m_steps { m_textObjects.get(), m_cleanUp.get(), m_sessions.get(), m_viewStates.get() }
{
    // The item facets: plug-ins first (they learn of every model the document reads), then what the
    // interface does to items.
    auto plugins = std::make_unique<ProjectPlugins>(*this);
    // At this point the plug-ins component is not yet registered, so `component<ProjectPlugins>()`
    // still answers null while the plug-ins are being instantiated.
    plugins->instantiatePlugins();
    addComponent(std::move(plugins));
    addComponent(std::make_unique<ProjectItemTypes>(*this));
    addComponent(std::make_unique<ProjectItemEdits>(*this));
    addComponent(std::make_unique<ProjectItemCopies>(*this));
    addComponent(std::make_unique<ProjectImages>(*this));
    addComponent(std::make_unique<ProjectStylesheets>());
    addComponent(std::make_unique<ProjectImports>(*this));
    addComponent(std::make_unique<ProjectTextSplitMerge>(*this));
    addComponent(std::make_unique<ProjectExport>(*this));
    // Makers from the services run last: they can look up every standard component through the
    // document, and their steps come after the standard ones. A maker may answer null, which
    // `addComponent` ignores.
    for (const DocumentServices::ComponentMaker& maker : m_services->componentMakers())
        addComponent(maker(*this));
}

// Defined here because the header only forward-declares several component classes, and destroying
// a `unique_ptr` needs the complete type.
QuorvelDocument::~QuorvelDocument() = default;

void QuorvelDocument::addComponent(std::unique_ptr<QuorvelDocumentComponent> component)
{
    if (!component)
        return;
    // The raw pointer is taken before the move, which leaves `component` null.
    m_steps.push_back(component.get());
    m_addedComponents.push_back(std::move(component));
}

void QuorvelDocument::removeComponent(const QuorvelDocumentComponent& component)
{
    // Only the pointer in the steps goes; ownership stays in `m_addedComponents` or the facet's
    // own member, so references to the component remain valid.
    std::erase(m_steps, &component);
}

QuorvelDocumentPresenter& QuorvelDocument::presenter() const
{
    return m_presenter ? *m_presenter : m_services->defaultPresenter();
}

void QuorvelDocument::presentMissingNotesLater(const QStringList& uris)
{
    qv::WeakPtr<QuorvelDocument> weakSelf(this);
    QTimer::singleShot(0, QCoreApplication::instance(), [weakSelf, uris] {
        if (QuorvelDocument* document = weakSelf.get())
            document->presenter().presentMissingNotes(*document, uris);
    });
}

void QuorvelDocument::presentErrorLater(const qv::Error& error)
{
    // The error is copied into the callback, and the presenter is looked up when it runs, so one
    // set in the meantime receives the message.
    qv::WeakPtr<QuorvelDocument> weakSelf(this);
    QTimer::singleShot(0, QCoreApplication::instance(), [weakSelf, error] {
        if (QuorvelDocument* document = weakSelf.get())
            document->presenter().presentError(*document, error);
    });
}

QStringList QuorvelDocument::readableTypes()
{
    return { QVProjectDocumentType };
}

QUrl QuorvelDocument::defaultTemplateURL()
{
    return QVDocumentController::defaultTemplateURL();
}

void QuorvelDocument::initWithType(const QString& type)
{
    setFileType(type);
    const QUrl templateURL = defaultTemplateURL();
    // Without a template only the file type has been set; the caller has to supply a working copy.
    if (templateURL.isEmpty())
        return;
    // A template that fails leaves the window to ask for another.
    if (readFromURL(templateURL, type, nullptr))
        becomeProjectFromTemplate();
    else
        resetDocumentUUID();
}

void QuorvelDocument::becomeProjectFromTemplate()
{
    resetDocumentUUID();
    // Never cleared here: `isCreatingFromTemplate` also requires an empty file URL, so the first
    // save ends the state.
    m_isCreatingFromTemplate = true;
    // A template's texts may carry headings that no item names yet: the texts that show their outline
    // get theirs now, so the sidebar and the storyboard see the headings from the start.
    const RDFResourceList notes = m_model ? m_model->resourcesOfType(QVNoteClass) : RDFResourceList();
    for (const auto& note : notes)
        if (note->valueForKey(QStringLiteral("showOutline")).toBool())
            syncOutlineOfTextAtURL(note->URL());
    m_sessions->setupGoals();
    // Counts as an edit, and through the override also marks the working copy as out of date.
    updateChangeCount(qv::DocumentChangeType::Done);
}

bool QuorvelDocument::containsPath(const QString& path) const
{
    if (m_temporaryDirectory.isEmpty() || path.isEmpty())
        return false;
    const QString root = QDir::cleanPath(m_temporaryDirectory);
    // Cleaning works on the text alone, so the path need not exist. With the root "/w/Novel",
    // "/w/Novel/notes/../../x" becomes "/w/x" and is refused.
    const QString cleaned = QDir::cleanPath(path);
    return cleaned == root || cleaned.startsWith(root + QLatin1Char('/'));
}

void QuorvelDocument::updateChangeCount(qv::DocumentChangeType change)
{
    // Cleared before the base class acts, so whatever it sets off already sees the working copy as
    // out of date.
    m_temporaryFileUpdated = false;
    qv::Document::updateChangeCount(change);
}

QStringList QuorvelDocument::imageUTIs()
{
    // An empty list counts as not yet made, so setting an empty one brings these defaults back.
    if (m_imageUTIs.isEmpty())
        m_imageUTIs = { QStringLiteral("public.png"), QStringLiteral("public.jpeg"), QStringLiteral("public.tiff"),
            QStringLiteral("com.compuserve.gif"), QStringLiteral("com.microsoft.bmp"), QStringLiteral("org.webmproject.webp") };
    return m_imageUTIs;
}

void QuorvelDocument::setPrintInfo(const qv::Ref<qv::DocumentPrintInfo>& printInfo)
{
    // Stored before the post, so observers that ask the document get the new value.
    qv::Document::setPrintInfo(printInfo);
    qv::NotificationCenter::defaultCenter().post(QXDocumentDidChangePrintInfo, this, { { QStringLiteral("printInfo"), qv::Value(printInfo) } });
}

QString QuorvelDocument::settingsDirectory() const
{
    // Without this check the path would become "/settings" at the root of the file system.
    if (m_temporaryDirectory.isEmpty())
        return {};
    const QString path = m_temporaryDirectory + QStringLiteral("/settings");
    // `mkdir` makes a single level, so the working copy itself must already exist.
    if (!QFileInfo(path).isDir())
        QDir().mkdir(path);
    return path;
}

bool QuorvelDocument::containsURL(const QUrl& url) const
{
    // Compared component by component after cleaning, so neither a sibling folder sharing the working
    // copy's name as a prefix nor a ".." path leads outside it.
    return url.isLocalFile() && containsPath(url.toLocalFile());
}

QString QuorvelDocument::relativePathForResource(const RDFResource& resource) const
{
    // The closing slash marks the base as a folder; under URL rules a base without it loses its
    // last component.
    return qv::stringRelativeToURL(QUrl(resource.stringValue()), QUrl::fromLocalFile(m_temporaryDirectory + QLatin1Char('/')));
}

QUrl QuorvelDocument::importManuscriptURLToProject(const QUrl& url, qint64 tag)
{
    return m_manuscriptImporter ? m_manuscriptImporter(*this, url, tag) : QUrl();
}

bool QuorvelDocument::readFromScrivenerURL(const QUrl& url, qv::Error* error)
{
    if (m_scrivenerReader)
        return m_scrivenerReader(*this, url, error);
    qv::setError(error, errorForCode(QuorvelDocumentError::TemporaryDirectory));
    return false;
}
