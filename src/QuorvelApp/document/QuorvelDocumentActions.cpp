// What the project document does for its windows: new blank projects, the read-only state and the report
// of missing files.

#include "QuorvelApp/document/QuorvelDocument.h"

#include "QuorvelApp/items/ProjectItemCopies.h"

#include "platform/foundation/LocalizedString.h"

#include <QFileInfo>

bool QuorvelDocument::makeBlankProject(qv::Error* error)
{
    setFileURL(QUrl());
    setFileType(QVProjectDocumentType);
    const QString directory = temporaryDirectoryForURL(QUrl::fromLocalFile(QStringLiteral("Untitled")), error);
    if (directory.isNull())
        return false;
    if (!createEmptyProjectInArchiveDirectory(directory, error))
        return false;
    // The same steps as a project read from a file of this version: the root, the trash and the
    // sessions are made, nothing needs upgrading.
    finishReadingModels(QuorvelProjectReading { parseVersionString(QStringLiteral("2.0")) });
    finishOpening();
    return true;
}

bool QuorvelDocument::isReadOnly() const
{
    if (!fileURL().isLocalFile())
        return false;
    const QFileInfo file(fileURL().toLocalFile());
    // The owner's write permission is the lock, also for a user whom the system would let write anyway.
    return file.exists() && (!file.isWritable() || !(file.permissions() & QFileDevice::WriteOwner));
}

QString QuorvelDocument::missingFilesMessageWithFiles(const QStringList& titles)
{
    constexpr qsizetype Listed = 4;
    QString message;
    for (qsizetype index = 0; index < std::min(Listed, titles.size()); ++index) {
        const QString& title = titles[index];
        message += QStringLiteral("   * %1\n").arg(title.isEmpty() ? qv::localizedString(QStringLiteral("<untitled file>")) : title);
    }
    if (titles.size() > Listed)
        message += QStringLiteral("... and %1 more\n").arg(titles.size() - Listed);
    return message;
}

QString QuorvelDocument::missingFilesInformativeText(const QStringList& uris) const
{
    QStringList titles;
    for (const QString& uri : uris) {
        const qv::RefPtr<RDFResource> resource = m_model ? m_model->findResource(uri) : nullptr;
        titles << (resource ? resource->title() : QString());
    }
    return qv::localizedString(QStringLiteral("This project is missing the following files:")) + QStringLiteral("\n\n")
        + missingFilesMessageWithFiles(titles)
        + qv::localizedString(QStringLiteral("\nIf you edited this project with Quorvel 3.0 or later, you can use the Versions browser to locate them in a previous version of your project."));
}

void QuorvelDocument::removeMissingNotes(const QStringList& uris)
{
    if (!m_model)
        return;
    bool removed = false;
    for (const QString& uri : uris) {
        if (qv::RefPtr<RDFResource> resource = m_model->findResource(uri)) {
            ProjectItemCopies::of(*this).deleteResource(*resource);
            removed = true;
        }
    }
    // The next save keeps the project without them.
    if (removed)
        updateChangeCount(qv::DocumentChangeType::Done);
}
