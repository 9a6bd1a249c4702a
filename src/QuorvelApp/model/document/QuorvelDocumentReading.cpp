// Opening: a project file unpacked into a new working copy, or another file made into a new project.

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "QVAppKit/model/files/QVAppKitExtensions.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"
#include "platform/foundation/FileMarks.h"
#include "platform/foundation/LocalizedString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace {

const QString ProjectItemsURI = QStringLiteral("urn:quorvel:projectItems");
const QString ImagesURI = QStringLiteral("urn:quorvel:images");

} // namespace

bool QuorvelDocument::readFromURL(const QUrl& url, const QString& type, qv::Error* error)
{
    const QString previous = m_temporaryDirectory;
    const bool read = type == QVProjectDocumentType ? readProjectFile(url, error) : importFileAsNewProject(url, type, error);
    // A document that failed to open is dropped without being closed: the working copy it made goes now,
    // or it would stay behind and look like a project left open at the next start.
    if (!read && !m_temporaryDirectory.isEmpty() && m_temporaryDirectory != previous) {
        QDir(m_temporaryDirectory).removeRecursively();
        m_temporaryDirectory = previous;
    }
    return read;
}

bool QuorvelDocument::readProjectFile(const QUrl& url, qv::Error* error)
{
    // A project file is always a flat file; a folder in its place is nothing this program wrote.
    if (QFileInfo(url.toLocalFile()).isDir()) {
        qv::setError(error, errorForCode(QuorvelDocumentError::NewerVersion));
        return false;
    }
    const QString directory = temporaryDirectoryForURL(url, error);
    if (directory.isNull())
        return false;
    m_temporaryDirectory = directory;
    if (!unzipURL(url, directory, error))
        return false;
    if (!readFromArchiveDirectory(directory, error))
        return false;
    finishOpening();
    return true;
}

QString QuorvelDocument::temporaryDirectoryForURL(const QUrl& url, qv::Error* error)
{
    const QString folder = QVAppKitExtensions::processWorkingCopiesFolder();
    const QString name = QFileInfo(url.path()).completeBaseName();
    if (folder.isNull()) {
        qv::setError(error, errorForCode(QuorvelDocumentError::TemporaryDirectory));
        return {};
    }
    QByteArray pattern = QFile::encodeName(folder + QLatin1Char('/') + name + QStringLiteral("XXXXXX"));
    if (pattern.isEmpty() || !mkdtemp(pattern.data())) {
        qv::setError(error, errorForCode(QuorvelDocumentError::TemporaryDirectory));
        return {};
    }
    // An opening killed before the project is in leaves the name reserved and empty: the mark lets the
    // next start remove it (WorkingCopySalvage).
    const QString directory = QFile::decodeName(pattern);
    qv::FileMarks::mark(directory, qv::FileMarks::Kind::ReservedFolder);
    return directory;
}

bool QuorvelDocument::unzipURL(const QUrl& url, const QString& directory, qv::Error* error)
{
    // The working copy is new and private, and the project file stays as it is: the files are written
    // without syncing each one, and the copy shows up under its name only once it is whole.
    qv::Error unzipError;
    if (QVWPAdditions::unzipItemIntoNewFolder(url.toLocalFile(), directory, m_archiveLimits, &unzipError))
        return true;
    // The unpacker may fail without saying why (the folder is a file); the user still learns of it.
    qv::setError(error, unzipError.domain().isEmpty() ? errorForCode(QuorvelDocumentError::ContentsUnreadable) : unzipError);
    return false;
}

bool QuorvelDocument::importFileAsNewProject(const QUrl& url, const QString& type, qv::Error* error)
{
    setFileURL(QUrl());
    setFileType(QVProjectDocumentType);
    const QString directory = temporaryDirectoryForURL(url, error);
    if (directory.isNull())
        return false;
    m_temporaryDirectory = directory;
    if (!createEmptyProjectInArchiveDirectory(directory, nullptr)) {
        qv::setError(error, errorForCode(QuorvelDocumentError::TemporaryDirectory));
        return false;
    }

    if (type == QVScrivenerProjectType) {
        if (!readFromScrivenerURL(url, error))
            return false;
        updateChangeCount(qv::DocumentChangeType::Done);
        finishMakingModels();
        finishOpening();
        return true;
    }

    const QUrl textURL = importManuscriptURLToProject(url, 0);
    if (textURL.isEmpty()) {
        qv::setError(error, errorForCode(QuorvelDocumentError::TemporaryDirectory));
        return false;
    }
    RDFModel& model = *m_model;
    qv::Ref<RDFResource> text = model.createResource(RDFResource::URIForPath(textURL.toLocalFile()), QVNoteClass);
    text->setTitle(QFileInfo(url.path()).completeBaseName());
    text->addValue(model.createLiteral(QStringLiteral("true"), QString(), XSBooleanType), QVShowOutlineProperty);
    text->addValue(model.createLiteral(QStringLiteral("true"), QString(), XSBooleanType), QVIncludeInProjectWordCountProperty);
    syncOutlineOfTextAtURL(textURL);

    qv::Ref<RDFResource> root = model.createResource(ProjectItemsURI, RDFSeqClass);
    root->setTitle(qv::localizedString(QStringLiteral("Project")));
    root->addItem(text);
    qv::Ref<RDFResource> images = model.createResource(ImagesURI, RDFSeqClass);
    images->setTitle(qv::localizedString(QStringLiteral("Images")));
    images->addValue(model.createLiteral(QStringLiteral("true"), QString(), XSBooleanType), QVIsCategoryProperty);
    images->addValue(model.createLiteral(QVImageClass), QVPreferredItemTypeProperty);
    root->addItem(images);

    m_manuscriptURL = textURL;
    qv::Ref<RDFResource> manifest = *manifestResource().get();
    manifest->addValue(m_contents->createResource(RDFResource::URIForPath(textURL.toLocalFile())), QVManuscriptProperty);

    finishMakingModels();
    finishOpening();
    root->updateCountOfDescendents();
    return true;
}
