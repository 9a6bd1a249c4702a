// Repairs made each time a project is read, before anything shows it: the standing containers, text
// types, unused image files, orphaned resources and note files, and text items whose files are gone.

#include "QuorvelApp/model/document/ProjectCleanUp.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/items/TextFileSheets.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFNote.h"

#include "platform/foundation/LocalizedString.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString ProjectRootURI = QStringLiteral("urn:quorvel:projectItems");
const QString ProjectTrashURI = QStringLiteral("urn:quorvel:trash");
// A sheet module keeps the field lists of its items and the writer's saved template; nothing refers to it.
const QString SheetModulePrefix = QStringLiteral("urn:quorvel:sheet:");

// Resources that stand without references: the containers, goal and sessions, the sheet modules, the
// interface's own ("chrome:"), and comments, whose markers live in the texts rather than the model.
bool isStandingResource(const RDFResource& resource)
{
    // Four resources match by exact URI, sheet modules and "chrome:" resources by prefix, comments
    // by class. A new kind of resource that nothing refers to must match one of these tests, or
    // trashOrphanedResources deletes it at the next reading.
    const QString uri = resource.stringValue();
    return uri == ProjectRootURI || uri == ProjectTrashURI || uri == QLatin1String("urn:quorvel:projectGoal")
        || uri == QLatin1String("urn:quorvel:userSessions") || uri.startsWith(SheetModulePrefix) || uri.startsWith(QLatin1String("chrome:"))
        || resource.hasResourceType(QVAnnotationClass);
}

QString describe(const qv::RefPtr<RDFResource>& resource)
{
    return resource ? resource->stringValue() : QStringLiteral("(null)");
}

QString describeBacklinks(const qv::RefPtr<RDFResource>& resource)
{
    // Stays empty for a null resource, so a file without a resource is logged with "()" by the
    // same line as the others.
    QStringList uris;
    if (resource) {
        for (const auto& backlink : resource->backlinks())
            uris << backlink->stringValue();
    }
    return QLatin1Char('(') + uris.join(QStringLiteral(", ")) + QLatin1Char(')');
}

std::optional<qv::Error> moveToUserTrash(const QList<QUrl>& urls)
{
    std::optional<qv::Error> failure;
    for (const QUrl& url : urls) {
        // The move stands before the !failure test, so the remaining files are still tried after
        // one fails, and the first error is kept: if the second and third of three files fail, the
        // error names the second.
        if (!QFile::moveToTrash(url.toLocalFile()) && !failure)
            failure = qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteNoPermission, QStringLiteral("The file could not be moved to the Trash."), url.toLocalFile());
    }
    return failure;
}

// Entries of a folder by name (none when it is missing).
QStringList folderEntries(const QString& folder)
{
    // QDir takes an empty path as the process's current directory; without this return, a project
    // with no working copy would have that directory's entries treated as its images and notes.
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    QStringList paths;
    // System brings in dangling links too, which AllEntries alone leaves out. A sub-folder counts
    // as one entry, and its contents are not looked at.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

} // namespace

void ProjectCleanUp::repairProject(const QuorvelProjectReading& reading)
{
    // Types are settled first because missingNotes, at the end, looks only at resources of the
    // note class.
    if (reading.mayLackTextTypes())
        validateTextFiles();
    // Images are checked while orphaned resources still exist, so an image used only by an orphan
    // still has its backlink and stays until a later reading.
    trashOrphanedImages();
    trashOrphanedResources();
    trashOrphanedNotes();
    if (const QStringList missing = missingNotes(); !missing.isEmpty())
        m_document.presentMissingNotesLater(missing);
}

qv::RefPtr<RDFResource> ProjectCleanUp::resourceForFile(const QString& path) const
{
    if (!m_document.model())
        return nullptr;
    const QUrl url = QUrl::fromLocalFile(path);
    // The encoded spelling is tried first and wins if the model holds both: "my note.xml" is
    // looked up as "my%20note.xml", then with the plain space.
    if (qv::RefPtr<RDFResource> resource = m_document.model()->findResource(url.toString(QUrl::FullyEncoded)))
        return resource;
    return m_document.model()->findResource(url.toString());
}

qv::Ref<RDFResource> ProjectCleanUp::projectTrash()
{
    // The model is used without a check here, so callers must return early when there is none, as
    // ensureProjectResources and trashOrphanedNotes do.
    return m_document.model()->createResource(ProjectTrashURI, RDFSeqClass);
}

void ProjectCleanUp::ensureProjectResources()
{
    if (!m_document.model())
        return;
    qv::Ref<RDFResource> root = m_document.model()->createResource(ProjectRootURI, RDFSeqClass);
    // Set only when empty, so a title the project already carries survives each reading.
    if (root->title().isEmpty())
        root->setTitle(qv::localizedString(QStringLiteral("Project")));
    root->updateCountOfDescendents();
    qv::Ref<RDFResource> trash = projectTrash();
    if (trash->title().isEmpty())
        trash->setTitle(qv::localizedString(QStringLiteral("Project Trash")));
}

void ProjectCleanUp::validateTextFiles()
{
    if (!m_document.model() || m_document.temporaryDirectory().isEmpty())
        return;
    const QDir folder(m_document.temporaryDirectory());
    for (const QString& name : folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        // Exactly "xml": other spellings are not files this program wrote.
        if (QFileInfo(name).suffix() != QLatin1String("xml"))
            continue;
        // A file without a resource is passed over, since only existing resources are converted;
        // one that is already an RDFNote needs no change.
        qv::RefPtr<RDFResource> resource = resourceForFile(folder.filePath(name));
        // A character or section sheet kept as a text file stays the sheet it is.
        if (resource && !dynamic_cast<RDFNote*>(resource.get()) && !TextFileSheets::isTextFileSheet(*resource))
            m_document.model()->convertResource(*resource, QVNoteClass);
    }
}

void ProjectCleanUp::trashOrphanedImages()
{
    QList<QUrl> unused;
    for (const QString& path : folderEntries(m_document.folders().imagesDirectory())) {
        qv::RefPtr<RDFResource> resource = resourceForFile(path);
        // Only a resource with backlinks keeps its file; a file that no resource stands for counts
        // as unused too.
        if (resource && resource->hasBacklinks())
            continue;
        qInfo().noquote() << QStringLiteral("Orphaned image:%1, backlinks %2").arg(describe(resource), describeBacklinks(resource));
        unused << QUrl::fromLocalFile(path);
    }
    if (unused.isEmpty())
        return;
    // An installed recycler replaces the default entirely and gets the whole list in one call. Its
    // error is only logged: a file that stays behind is found and handed over again at the next
    // reading if still unused.
    const std::optional<qv::Error> error = m_recycler ? m_recycler(unused) : moveToUserTrash(unused);
    QStringList paths;
    for (const QUrl& url : unused)
        paths << url.toLocalFile();
    qInfo().noquote() << QStringLiteral("Trashing (%1).\nError %2").arg(paths.join(QStringLiteral(", ")), error ? error->message() : QStringLiteral("(null)"));
}

void ProjectCleanUp::trashOrphanedResources()
{
    if (!m_document.model())
        return;
    // Collected first: deleting changes the subjects, and what deleting orphans newly is waits for the
    // next opening.
    RDFResourceList orphans;
    for (const auto& resource : m_document.model()->subjects()) {
        // Only direct backlinks count, not a path from the root: two resources that refer to each
        // other both have one, so neither is collected.
        if (!resource->hasBacklinks() && !isStandingResource(*resource))
            orphans << resource;
    }
    for (const auto& orphan : orphans)
        m_document.model()->deleteResource(*orphan);
}

void ProjectCleanUp::trashOrphanedNotes()
{
    if (!m_document.model())
        return;
    const QStringList entries = folderEntries(m_document.folders().notesDirectory());
    if (entries.isEmpty())
        return;
    qv::Ref<RDFResource> trash = projectTrash();
    // Counts the orphaned entries of this reading, including those that already have an item, so
    // with one such entry first, the next file without an item becomes "Recovered Note 2". Each
    // reading starts again at 1.
    int recovered = 1;
    for (const QString& path : entries) {
        qv::RefPtr<RDFResource> resource = resourceForFile(path);
        if (resource && resource->hasBacklinks())
            continue;
        qInfo().noquote() << QStringLiteral("Orphaned notes %1, backlinks %2").arg(describe(resource), describeBacklinks(resource));
        if (!resource) {
            qv::Ref<RDFResource> made = m_document.model()->createResource(RDFResource::URIForPath(path), QVNoteClass);
            made->setTitle(qv::localizedString(QStringLiteral("Recovered Note %1")).arg(recovered));
            resource = made;
        }
        // Membership in the trash is itself a backlink, so the next reading finds the item
        // referenced and leaves it where it is.
        trash->addItem(*resource);
        ++recovered;
    }
}

QStringList ProjectCleanUp::missingNotes() const
{
    if (!m_document.model())
        return {};
    QStringList missing;
    for (const auto& note : m_document.model()->resourcesOfType(QVNoteClass)) {
        // An orphan is no loss to the user, as no container or other item leads to it.
        if (!note->hasBacklinks())
            continue;
        const QUrl url(note->stringValue());
        // Both tests must pass for a note to count as present: a URI that is not a file URL is
        // reported as missing, and so is a link whose target is gone, because exists() follows
        // links.
        if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
            continue;
        qWarning().noquote() << QStringLiteral("WARNING: Unable to locate note \"%1\" at %2").arg(note->title(), note->stringValue());
        missing << note->stringValue();
    }
    return missing;
}
