// Saving: the working copy brought up to date on the main thread, then zipped into the project file from
// an in-memory copy on the writer thread; duplicating and closing.

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QThread>

namespace {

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
            completion(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::TextWriteInapplicableDocumentType, QStringLiteral("The document could not be saved in the format “%1”.").arg(type),
                QStringLiteral("Projects are saved as Quorvel projects only.")));
        return;
    }
    qv::Error error;
    if (!updateArchiveDirectoryAndReturnError(&error)) {
        if (completion)
            completion(error);
        return;
    }
    // A text that could not be written kept its last saved version while the rest of the project is
    // saved; the writer hears which, and the project stays edited so that its edits are not given up.
    std::optional<qv::Error> unwritten = textObjects().unwrittenFilesError();
    qv::WeakPtr<QuorvelDocument> weakSelf(this);
    qv::Document::saveToURL(url, type, operation,
        [weakSelf, unwritten = std::move(unwritten), completion = std::move(completion)](const std::optional<qv::Error>& error) {
            QuorvelDocument* document = weakSelf.get();
            if (document && !error) {
                document->finishSaving();
                if (unwritten)
                    document->updateChangeCount(qv::DocumentChangeType::Done);
            }
            if (completion)
                completion(error ? error : unwritten);
        });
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
    return zipFileWrapper(*snapshot, url, error, dates, m_archiveLimits);
}

qv::RefPtr<qv::Document> QuorvelDocument::duplicateAndReturnError(qv::Error* error)
{
    if (!updateArchiveDirectoryAndReturnError(error))
        return nullptr;
    return qv::Document::duplicateAndReturnError(error);
}

qv::RefPtr<qv::Document> QuorvelDocument::makeEmptyDuplicate() const
{
    return qv::RefPtr<qv::Document>(qv::make<QuorvelDocument>(m_services).ptr());
}

void QuorvelDocument::close()
{
    qv::Document::close();
    closeComponents();
    if (m_temporaryDirectory.isEmpty())
        return;
    if (QDir(m_temporaryDirectory).removeRecursively())
        m_temporaryDirectory.clear();
}
