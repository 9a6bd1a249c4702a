// What the project document does for its windows: new blank projects and the read-only state.

#include "QuorvelApp/document/QuorvelDocument.h"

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
