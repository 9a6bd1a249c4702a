/*
 * Carries out backups, restores and reverts for one project document. Menu reverts and restores
 * end in the same routine, revertToContentsOfURL, which takes a snapshot of the document, reads
 * the file and either puts the snapshot back or clears away what belonged to the old working copy.
 * A restore passes through three more steps before that, and each returns early on failure, so the
 * project file is untouched until the trial opening and the safety backup have both succeeded.
 * Callbacks handed to the registry or the backup sheet hold the document weakly, because they may
 * run after it is gone.
 */
#include "QuorvelApp/model/backups/ProjectBackups.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/QuorvelDocumentPresenter.h"

#include "QVAppKit/window/backups/QVBackupController.h"
#include "QVAppKit/window/backups/QXBackupRegistry.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RegularFile.h"
#include "platform/ui/window/Window.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QLocale>

#include <unistd.h>

namespace {

// What a revert replaces, put back when the new contents cannot be read.
struct ProjectState {
    QString workingCopy;
    qv::RefPtr<RDFModel> contents;
    QUrl contentsURL;
    qv::RefPtr<RDFModel> preferences;
    QUrl preferencesURL;
    qv::RefPtr<RDFModel> model;
    QUrl modelURL;
    QUrl vocabularyURL;
    QUrl manuscriptURL;

    // The values are listed in the order of the members, and several neighbours share a type, so a
    // swapped pair would still compile. The models are held by reference: they stay alive while a
    // read replaces them, and restore hands back the same objects.
    static ProjectState of(const QuorvelDocument& document)
    {
        return { document.temporaryDirectory(), document.contents(), document.contentsURL(), document.preferences(),
            document.preferencesURL(), document.model(), document.modelURL(), document.vocabularyURL(), document.manuscriptURL() };
    }
    void restore(QuorvelDocument& document) const
    {
        document.setTemporaryDirectory(workingCopy);
        document.setContents(contents);
        document.setContentsURL(contentsURL);
        document.setPreferences(preferences);
        document.setPreferencesURL(preferencesURL);
        document.setModel(model);
        document.setModelURL(modelURL);
        document.setVocabularyURL(vocabularyURL);
        document.setManuscriptURL(manuscriptURL);
    }
};

// Streams the source into the target in blocks of 1 << 20 bytes, so a large project is not held in
// memory whole. A file of 2,500,000 bytes goes over as two blocks of 1,048,576 and one of 402,848.
qv::Result<void> copyFileOver(const QString& source, const QString& target)
{
    // The backup is opened without blocking and only as a regular file (a FIFO in its place would wait).
    const qv::Result<int> descriptor = qv::RegularFile::open(source);
    QFile in;
    if (!descriptor || !in.open(*descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // QFile takes over the descriptor only when its open succeeds, and then closes it along
        // with the file object. After a failed open it has to be closed by hand.
        if (descriptor)
            ::close(*descriptor);
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadNoSuchFile, qv::localizedString(QStringLiteral("The version could not be restored.")),
            descriptor ? in.errorString() : descriptor.error().localizedFailureReason()));
    }
    return qv::AtomicFile::write(target, [&in](QIODevice& out) -> qv::Result<void> {
        while (!in.atEnd()) {
            const QByteArray block = in.read(1 << 20);
            // An empty block before the end means that the read failed. That and a short write
            // both become errors, so a truncated copy is not reported as a complete one.
            if (block.isEmpty() || out.write(block) != block.size())
                return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteOutOfSpace, qv::localizedString(QStringLiteral("The version could not be restored.")),
                    qv::localizedString(QStringLiteral("The project file could not be written."))));
        }
        return {};
    });
}

} // namespace

QXBackupRegistry& ProjectBackups::registry() const
{
    return m_registry ? *m_registry : QXBackupRegistry::sharedInstance();
}

bool ProjectBackups::canBackUp() const
{
    return !m_document.fileURL().isEmpty();
}

bool ProjectBackups::canRevertToSaved() const
{
    return !m_document.fileURL().isEmpty() && m_document.isDocumentEdited();
}

bool ProjectBackups::revertToContentsOfURL(const QUrl& url, const QString& type, qv::Error* error)
{
    // A save still under way has to finish first, otherwise the snapshot and the read could catch
    // the project halfway through it.
    m_document.waitForPendingSave();
    const ProjectState before = ProjectState::of(m_document);
    if (!m_document.readFromURL(url, type, error)) {
        before.restore(m_document);
        return false;
    }
    // Both tests guard the recursive removal below. An empty path would make QDir stand for the
    // current directory, and an unchanged path would be the directory the document is using now.
    if (!before.workingCopy.isEmpty() && before.workingCopy != m_document.temporaryDirectory()) {
        // Texts of the old working copy are read again from the new one when next asked for; those the
        // reading itself opened in the new copy stay open.
        const QString oldPrefix = QUrl::fromLocalFile(before.workingCopy + u'/').toString();
        // The keys are copied into a list first, because closing a text may change the table of
        // open texts during the loop.
        const QStringList keys = m_document.textObjects().openURLs().keys();
        for (const QString& key : keys) {
            // The prefix ends in a slash, so with an old copy at /tmp/p1 a text under /tmp/p1/
            // matches and one under /tmp/p10/ does not.
            if (key.startsWith(oldPrefix))
                m_document.textObjects().closeOpenURL(QUrl(key));
        }
        QDir(before.workingCopy).removeRecursively();
    }
    // Undo steps recorded against the replaced models do not fit the newly read ones, so they go,
    // and the document counts as unedited again.
    m_document.undoManager().removeAllActions();
    m_document.updateChangeCount(qv::DocumentChangeType::Cleared);
    // The old directory may already be deleted here. The handler can use the path to recognise
    // texts that came from it, not to read files.
    if (m_didRevert)
        m_didRevert(before.workingCopy);
    return true;
}

bool ProjectBackups::revertToSaved(qv::Error* error)
{
    return revertToContentsOfURL(m_document.fileURL(), m_document.fileType(), error);
}

bool ProjectBackups::backupOpens(const QUrl& copy, qv::Error* error) const
{
    // The trial is a separate document with the same services, so this project's models and
    // working copy stay out of it. Its own plain presenter keeps messages from the trial away from
    // the default one; the caller presents the returned error instead. The trial is closed whether
    // or not it opened.
    auto trial = qv::make<QuorvelDocument>(m_document.sharedServices());
    trial->setPresenter(std::make_shared<QuorvelDocumentPresenter>());
    const bool opened = trial->readFromURL(copy, QVProjectDocumentType, error);
    trial->close();
    return opened;
}

void ProjectBackups::revertToVersion(const QXBackupInfo& backup)
{
    const QUrl projectFile = m_document.fileURL();
    const QUrl copy = backup.version().url;
    qv::Error error;
    if (projectFile.isEmpty() || !backupOpens(copy, &error)) {
        presentBackupError(error);
        return;
    }
    // This backs up the file on disk, not the open document. The comment carries the date of the
    // version being restored, so the entry can be recognised among the other backups.
    qv::Result<QUrl> keep = registry().backupFile(projectFile,
        qv::localizedString(QStringLiteral("Before restoring the version of %1")).arg(QLocale().toString(backup.date(), QLocale::ShortFormat)),
        backupDocumentIdentifier());
    // Without this copy the restore could not be undone, so it ends before the project file is
    // replaced.
    if (!keep) {
        presentBackupError(keep.error());
        return;
    }
    if (qv::Result<void> replaced = copyFileOver(copy.toLocalFile(), projectFile.toLocalFile()); !replaced) {
        presentBackupError(replaced.error());
        return;
    }
    if (!revertToContentsOfURL(projectFile, m_document.fileType(), &error))
        presentBackupError(error);
}

void ProjectBackups::runBackupSheet(QWidget* window)
{
    // A controller that is still held means a sheet is up, so a second request is ignored.
    if (!canBackUp() || m_backupController)
        return;
    m_backupController = qv::make<QVBackupController>(*this, registry());
    qv::WeakPtr<QuorvelDocument> document(&m_document);
    m_backupController->beginBackupSheet(window, [document] {
        // Let go after the sheet's own handling has returned.
        QMetaObject::invokeMethod(
            qApp, [document] {
                // The document may have gone before the queued call runs, so the component is
                // looked up through the weak pointer; a captured this could dangle.
                QuorvelDocument* alive = document.get();
                if (ProjectBackups* backups = alive ? alive->component<ProjectBackups>() : nullptr)
                    backups->m_backupController = nullptr;
            },
            Qt::QueuedConnection);
    });
}

QVBackupController& ProjectBackups::showVersionsWindow()
{
    if (!m_versionsController) {
        m_versionsController = qv::make<QVBackupController>(*this, registry());
        m_versionsController->window();
        m_versionsController->setDocument(&m_document);
    }
    m_versionsController->showWindow();
    return *m_versionsController;
}

bool ProjectBackups::isVersionsWindowOpen() const
{
    if (m_versionsWindowOpen)
        return true;
    // The controller and its loaded state are tested before window() is dereferenced. The flag
    // above answers first, whatever the controller's state.
    return m_versionsController && m_versionsController->isWindowLoaded() && m_versionsController->window()->isVisible();
}

void ProjectBackups::projectWillClose()
{
    if (m_versionsController) {
        m_versionsController->close();
        // Emptying the member lets a later showVersionsWindow build a new controller instead of
        // showing the closed one.
        m_versionsController = nullptr;
    }
}

void ProjectBackups::versionsDidChange() const
{
    if (isVersionsWindowOpen())
        qv::NotificationCenter::defaultCenter().post(QXBackupRegistryDidChangeNotification, nullptr);
}

qv::RefPtr<qv::Document> ProjectBackups::duplicateDocumentAndClose(qv::Error* error)
{
    qv::RefPtr<qv::Document> copy = m_document.duplicateAndReturnError(error);
    // The original closes only once a copy exists. On failure it stays open and the caller gets
    // null.
    if (copy)
        m_document.close();
    return copy;
}

QUrl ProjectBackups::backupFileURL() const
{
    return m_document.fileURL();
}

QString ProjectBackups::backupDocumentIdentifier()
{
    // Manual backups and those kept before a restore both pass this identifier to the registry,
    // which ties them to the same document.
    return m_document.documentUUID();
}

QString ProjectBackups::backupDisplayName() const
{
    return m_document.displayName();
}

void ProjectBackups::backUpWithComment(const QString& comment)
{
    if (!canBackUp())
        return;
    // The completion may run after the project has closed. An error is then dropped, since no
    // document is left to present it on.
    qv::WeakPtr<QuorvelDocument> document(&m_document);
    registry().backupDocument(
        m_document, comment, [document](const std::optional<qv::Error>& error) {
            QuorvelDocument* alive = document.get();
            if (error && alive)
                alive->presenter().presentError(*alive, *error);
        },
        backupDocumentIdentifier());
}

void ProjectBackups::openCopyOfBackup(const QUrl& copy)
{
    // Without an opener set, the request does nothing.
    if (m_copyOpener)
        m_copyOpener(copy);
}

void ProjectBackups::presentBackupError(const qv::Error& error)
{
    m_document.presenter().presentError(m_document, error);
}

namespace ProjectBackupTexts {

// These are functions and not constants, so each text is localized when it is asked for, not
// during static initialization.
QString duplicateBeforeEditingMessage() { return qv::localizedString(QStringLiteral("Duplicate Before Editing?")); }

QString duplicateBeforeEditingInformativeText()
{
    return qv::localizedString(QStringLiteral("This document was created with a previous version of Quorvel.\n\nIf you edit the document with this version of Quorvel, you may not be able to view some document content in previous versions. Would you like to duplicate the project before editing it?"));
}

QString duplicateButton() { return qv::localizedString(QStringLiteral("Duplicate")); }

QString dontDuplicateButton() { return qv::localizedString(QStringLiteral("Don't Duplicate")); }

} // namespace ProjectBackupTexts
