// Saving: the working copy brought up to date on the main thread, then zipped into the project file from
// an in-memory copy on the writer thread; duplicating and closing.

#include "QuorvelApp/document/QuorvelDocument.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/KeyedArchiver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QThread>

namespace {

// What the open objects are, by the class names their parts give them.
bool isStyledTextObject(const qv::Object& object)
{
    return object.className() == QStringLiteral("QXStyledTextObject");
}

bool isDigitalEdition(const qv::Object& object)
{
    const QString name = object.className();
    return name == QStringLiteral("QXDigitalEdition") || name == QStringLiteral("QXPDFEdition");
}

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Modification dates of everything below `root`, by path relative to it (links are not followed).
QHash<QString, QDateTime> modificationDatesBelow(const QString& root)
{
    QHash<QString, QDateTime> dates;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        dates.insert(base.relativeFilePath(it.filePath()), it.fileInfo().lastModified());
    }
    return dates;
}

} // namespace

void QuorvelDocument::saveToURL(const QUrl& url, const QString& type, qv::SaveOperationType operation, SaveCompletion completion)
{
    if (type != QVProjectDocumentType) {
        // Nothing is written in another format, and the caller hears that rather than a success.
        if (completion)
            completion(qv::Error(qv::ErrorDomain::Cocoa, 66062, QStringLiteral("The document could not be saved in the format “%1”.").arg(type),
                QStringLiteral("Projects are saved as Quorvel projects only.")));
        return;
    }
    qv::Error error;
    if (!updateArchiveDirectoryAndReturnError(&error)) {
        if (completion)
            completion(error);
        return;
    }
    qv::Document::saveToURL(url, type, operation, std::move(completion));
}

bool QuorvelDocument::writeOpenObjects(qv::Error* error)
{
    for (auto it = m_openURLs.cbegin(); it != m_openURLs.cend(); ++it) {
        const QUrl url(it.key());
        qv::Object& object = it.value();
        if (!isStyledTextObject(object) && !isDigitalEdition(object))
            continue;
        // Keys come from project data: nothing is written outside the working copy.
        if (!url.isLocalFile() || !containsPath(url.toLocalFile())) {
            qWarning().noquote() << QStringLiteral("WARNING: An open file outside the project was not written: %1").arg(it.key());
            continue;
        }
        const bool written = isStyledTextObject(object) ? writeStyledTextObject(object, url, error) : writeDigitalEdition(object, url, error);
        if (!written)
            return false;
    }
    return true;
}

void QuorvelDocument::writePrintInfo()
{
    const QString folder = settingsDirectory();
    qv::Result<QByteArray> data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(printInfo()));
    qv::Result<void> written = data && !folder.isEmpty() ? qv::AtomicFile::write(folder + QStringLiteral("/print-info.archive"), *data)
                                                         : qv::Result<void>(qv::failure(qv::Error()));
    if (!written)
        qWarning("Couldn't write printInfo");
}

bool QuorvelDocument::updateArchiveDirectoryAndReturnError(qv::Error* error)
{
    if (!m_model || !m_contents || m_temporaryDirectory.isEmpty()) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, 512, QStringLiteral("The document could not be saved."),
            QStringLiteral("The document holds no project yet.")));
        return false;
    }
    if (!writeOpenObjects(error))
        return false;
    updateGoalsInModel();
    if (!writeModels(error))
        return false;
    updateWorkspacesInTemporaryDirectory();
    updateViewStatesInTemporaryDirectory();
    writePrintInfo();
    updateContents();
    if (qv::Result<void> written = m_contents->writeToURL(m_contentsURL); !written) {
        qv::setError(error, written.error());
        return false;
    }
    m_temporaryFileUpdated = true;
    return true;
}

bool QuorvelDocument::writeToURL(const QUrl& url, const QString&, qv::Error* error)
{
    if (!m_temporaryFileUpdated) {
        if (onMainThread()) {
            if (!updateArchiveDirectoryAndReturnError(error))
                return false;
        } else {
            qWarning("Project written to disk doesn't include the most recent changes.");
        }
    }
    // Everything is read into memory before the user may go on: the archive is made from this copy.
    qv::Result<qv::Ref<qv::FileWrapper>> snapshot = qv::FileWrapper::createWithPath(m_temporaryDirectory);
    if (!snapshot) {
        qv::setError(error, snapshot.error());
        return false;
    }
    const QHash<QString, QDateTime> dates = modificationDatesBelow(m_temporaryDirectory);
    unblockUserInteraction();
    return zipFileWrapper(*snapshot, url, error, dates);
}

qv::RefPtr<qv::Document> QuorvelDocument::duplicateAndReturnError(qv::Error* error)
{
    if (!updateArchiveDirectoryAndReturnError(error))
        return nullptr;
    return qv::Document::duplicateAndReturnError(error);
}

void QuorvelDocument::close()
{
    qv::Document::close();
    // Views may still hold texts of the closed project: they must not reach back into it.
    closeAllOpenURLs();
    if (m_temporaryDirectory.isEmpty())
        return;
    if (QDir(m_temporaryDirectory).removeRecursively())
        m_temporaryDirectory.clear();
}
