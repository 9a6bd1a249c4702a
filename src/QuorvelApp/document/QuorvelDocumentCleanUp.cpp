// Repairs made each time a project is read, before anything shows it: the standing containers, text
// types, unused image files, orphaned resources and note files, and text items whose files are gone.

#include "QuorvelApp/document/QuorvelDocument.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFNote.h"

#include "platform/foundation/LocalizedString.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// These URIs are the keys under which the model holds the two containers. ensureProjectResources()
// and projectTrash() ask for them by these strings and isStandingResource() spares them by the
// same ones, so a changed value would leave a container stored under the old URI open to removal
// as an orphan.
const QString ProjectRootURI = QStringLiteral("urn:quorvel:projectItems");
const QString ProjectTrashURI = QStringLiteral("urn:quorvel:trash");

// Resources that stand without references: the containers, goal and sessions, the interface's own
// ("chrome:"), and comments, whose markers live in the texts rather than the model.
bool isStandingResource(const RDFResource& resource)
{
    const QString uri = resource.stringValue();
    return uri == ProjectRootURI || uri == ProjectTrashURI || uri == QLatin1String("urn:quorvel:projectGoal")
        || uri == QLatin1String("urn:quorvel:userSessions") || uri.startsWith(QLatin1String("chrome:"))
        || resource.hasResourceType(QVAnnotationClass);
}

QString describe(const qv::RefPtr<RDFResource>& resource)
{
    return resource ? resource->stringValue() : QStringLiteral("(null)");
}

// Joins the URIs of the referring resources for the log: backlinks a and b give "(a, b)". A null
// resource and one without backlinks both give "()".
QString describeBacklinks(const qv::RefPtr<RDFResource>& resource)
{
    QStringList uris;
    if (resource) {
        for (const auto& backlink : resource->backlinks())
            uris << backlink->stringValue();
    }
    return QLatin1Char('(') + uris.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Every URL is tried even after one has failed. Only the first failure is returned, and an empty
// optional means that all files were moved.
std::optional<qv::Error> moveToUserTrash(const QList<QUrl>& urls)
{
    std::optional<qv::Error> failure;
    for (const QUrl& url : urls) {
        if (!QFile::moveToTrash(url.toLocalFile()) && !failure)
            failure = qv::Error(qv::ErrorDomain::Cocoa, 513, QStringLiteral("The file could not be moved to the Trash."), url.toLocalFile());
    }
    return failure;
}

// Entries of a folder by name (none when it is missing).
QStringList folderEntries(const QString& folder)
{
    // QDir takes an empty path for the current directory, whose files the callers would then treat
    // as orphans of the project.
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    QStringList paths;
    // Subfolders count as entries but are not descended into. Hidden files are left out, since
    // QDir::Hidden is not asked for, so the callers never touch them.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

} // namespace

// The model finds resources by the exact text of their URI, so both spellings of the file URL are
// tried, the encoded one first. For "é.xml" these end in "%C3%A9.xml" and "é.xml". Null means that
// neither is known or that there is no model.
qv::RefPtr<RDFResource> QuorvelDocument::resourceForFile(const QString& path) const
{
    if (!model())
        return nullptr;
    const QUrl url = QUrl::fromLocalFile(path);
    if (qv::RefPtr<RDFResource> resource = model()->findResource(url.toString(QUrl::FullyEncoded)))
        return resource;
    return model()->findResource(url.toString());
}

// Dereferences the model without a check, so callers test model() first, as both callers here do.
qv::Ref<RDFResource> QuorvelDocument::projectTrash()
{
    return model()->createResource(ProjectTrashURI, RDFSeqClass);
}

void QuorvelDocument::ensureProjectResources()
{
    if (!model())
        return;
    qv::Ref<RDFResource> root = model()->createResource(ProjectRootURI, RDFSeqClass);
    // Only an empty title is filled in, so a title read with the project survives each opening.
    if (root->title().isEmpty())
        root->setTitle(qv::localizedString(QStringLiteral("Project")));
    root->updateCountOfDescendents();
    qv::Ref<RDFResource> trash = projectTrash();
    if (trash->title().isEmpty())
        trash->setTitle(qv::localizedString(QStringLiteral("Project Trash")));
}

// Gives the note class to resources whose text file lies directly in the working copy; subfolders
// such as the notes folder are not searched. A file without a resource is passed over, not added
// to the model.
void QuorvelDocument::validateTextFiles()
{
    if (!model() || temporaryDirectory().isEmpty())
        return;
    const QDir folder(temporaryDirectory());
    for (const QString& name : folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        // Exactly "xml": other spellings are not files this program wrote.
        if (QFileInfo(name).suffix() != QLatin1String("xml"))
            continue;
        qv::RefPtr<RDFResource> resource = resourceForFile(folder.filePath(name));
        if (resource && !dynamic_cast<RDFNote*>(resource.get()))
            model()->convertResource(*resource, QVNoteClass);
    }
}

// An image is unused when the model has no resource for it or when nothing refers to that
// resource. The files are collected first and then handed over in one call; the resources
// themselves are not touched here.
void QuorvelDocument::trashOrphanedImages()
{
    QList<QUrl> unused;
    for (const QString& path : folderEntries(imagesDirectory())) {
        qv::RefPtr<RDFResource> resource = resourceForFile(path);
        if (resource && resource->hasBacklinks())
            continue;
        qInfo().noquote() << QStringLiteral("Orphaned image:%1, backlinks %2").arg(describe(resource), describeBacklinks(resource));
        unused << QUrl::fromLocalFile(path);
    }
    if (unused.isEmpty())
        return;
    // A recycler set on the document takes the place of the user's Trash. A failure is only
    // logged, so it does not stop the project from opening.
    const std::optional<qv::Error> error = m_recycler ? m_recycler(unused) : moveToUserTrash(unused);
    QStringList paths;
    for (const QUrl& url : unused)
        paths << url.toLocalFile();
    qInfo().noquote() << QStringLiteral("Trashing (%1).\nError %2").arg(paths.join(QStringLiteral(", ")), error ? error->message() : QStringLiteral("(null)"));
}

void QuorvelDocument::trashOrphanedResources()
{
    if (!model())
        return;
    // Collected first: deleting changes the subjects, and what deleting orphans newly is waits for the
    // next opening.
    RDFResourceList orphans;
    // If A refers to B and nothing refers to A, only A is collected: B still has its backlink
    // while this loop runs.
    for (const auto& resource : model()->subjects()) {
        if (!resource->hasBacklinks() && !isStandingResource(*resource))
            orphans << resource;
    }
    for (const auto& orphan : orphans)
        model()->deleteResource(*orphan);
}

// Unlike unused images, unreferenced note files stay on disk: their resources are added to the
// project trash, where the text can still be reached.
void QuorvelDocument::trashOrphanedNotes()
{
    if (!model())
        return;
    const QStringList entries = folderEntries(notesDirectory());
    if (entries.isEmpty())
        return;
    qv::Ref<RDFResource> trash = projectTrash();
    int recovered = 1;
    for (const QString& path : entries) {
        qv::RefPtr<RDFResource> resource = resourceForFile(path);
        if (resource && resource->hasBacklinks())
            continue;
        qInfo().noquote() << QStringLiteral("Orphaned notes %1, backlinks %2").arg(describe(resource), describeBacklinks(resource));
        if (!resource) {
            // A file the model does not know first needs a resource made from its path, because
            // the trash holds resources, not files.
            qv::Ref<RDFResource> made = model()->createResource(RDFResource::URIForPath(path), QVNoteClass);
            made->setTitle(qv::localizedString(QStringLiteral("Recovered Note %1")).arg(recovered));
            resource = made;
        }
        trash->addItem(*resource);
        ++recovered;
    }
}

// Returns URIs rather than titles, the form that missingFilesInformativeText() and
// removeMissingNotes() look up in the model.
QStringList QuorvelDocument::missingNotes()
{
    if (!model())
        return {};
    QStringList missing;
    for (const auto& note : model()->resourcesOfType(QVNoteClass)) {
        // A note that nothing refers to is not reported, even if its file is gone.
        if (!note->hasBacklinks())
            continue;
        const QUrl url(note->stringValue());
        // A note whose URI is not a local file URL counts as missing too.
        if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
            continue;
        qWarning().noquote() << QStringLiteral("WARNING: Unable to locate note \"%1\" at %2").arg(note->title(), note->stringValue());
        missing << note->stringValue();
    }
    return missing;
}
