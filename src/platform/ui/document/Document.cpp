/*
 * Saves, reads and duplicates a document and counts its unsaved changes. `saveToURL` writes
 * through `writeSafely`, either on the calling thread or on a writer thread that the caller waits
 * for until it unblocks or finishes; both ways end in `finishSave`. The state of an asynchronous
 * save lives in `m_pendingSave`, and saving, duplicating and closing first wait for it, so two
 * saves do not overlap. The change count follows the notifications of the document's own undo
 * manager.
 */
#include "platform/ui/document/Document.h"
#include "platform/ui/document/DocumentNotifications.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileReplacement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qv {

// Shared by the saving thread and its writer. `mutex` guards `unblocked` and `finished`, on which
// the saving thread waits; the result is read after the writer has been joined. The url, type and
// operation are set before the thread starts and stay fixed.
struct Document::PendingSave {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    bool unblocked { false };
    bool finished { false };
    std::optional<Error> error;
    QUrl url;
    QString type;
    SaveOperationType operation { SaveOperationType::Save };
    qint64 changeCountWritten { 0 };
    SaveCompletion completion;
};

namespace {

// The save whose writer runs on this thread, so that `unblockUserInteraction` finds it.
thread_local Document::PendingSave* currentWriterSave = nullptr;

Error writeError(const QUrl& url, const QString& reason)
{
    return Error(ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown, QStringLiteral("The document “%1” could not be saved.").arg(url.fileName()), reason);
}

} // namespace

Document::Document()
    : m_undoManager(make<UndoManager>())
    , m_printInfo(make<DocumentPrintInfo>())
{
    // The observers capture `this` and listen to this document's undo manager alone; the
    // destructor removes them.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const UndoManager* manager = m_undoManager.ptr();
    // Only a finished outermost group made by the user is a change; undo and redo close groups of their own.
    center.addObserver(this, UndoManagerDidCloseUndoGroupNotification, manager, [this](const Notification&) {
        if (m_undoManager->groupingLevel() == 0 && !m_undoManager->isUndoing() && !m_undoManager->isRedoing())
            updateChangeCount(DocumentChangeType::Done);
    });
    center.addObserver(this, UndoManagerDidUndoChangeNotification, manager, [this](const Notification&) { updateChangeCount(DocumentChangeType::Undone); });
    center.addObserver(this, UndoManagerDidRedoChangeNotification, manager, [this](const Notification&) { updateChangeCount(DocumentChangeType::Redone); });
}

Document::~Document()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // Destroying a joinable `std::thread` ends the program, so a writer whose save was not
    // delivered is waited for here.
    if (m_pendingSave && m_pendingSave->thread.joinable())
        m_pendingSave->thread.join();
}

bool Document::initWithContentsOfURL(const QUrl& url, const QString& type, Error* error)
{
    // Set before reading, so an overriding `readFromURL` already sees the document's URL and type.
    m_fileURL = url;
    m_fileType = type;
    if (url.isLocalFile())
        FileReplacement::removeLeftovers(url.toLocalFile()); // what a killed save left beside the file
    return readFromURL(url, type, error);
}

QString Document::displayName() const
{
    if (m_fileURL.isEmpty())
        return QStringLiteral("Untitled");
    // Drops the last suffix only: "report.v2.txt" is shown as "report.v2".
    return QFileInfo(m_fileURL.toLocalFile()).completeBaseName();
}

void Document::updateChangeCount(DocumentChangeType change)
{
    // The count is the distance from the saved state and may go below zero: undoing a step right
    // after a save gives -1, redoing it returns to 0.
    switch (change) {
    case DocumentChangeType::Done:
    case DocumentChangeType::Redone:
        ++m_changeCount;
        break;
    case DocumentChangeType::Undone:
        --m_changeCount;
        break;
    case DocumentChangeType::Cleared:
        m_changeCount = 0;
        break;
    }
    NotificationCenter::defaultCenter().post(DocumentDidUpdateChangeCountNotification, this);
}

void Document::changesWereSaved(qint64 changeCountWritten)
{
    // An edit made while an asynchronous writer wrote (a correction that came in meanwhile) is not in the
    // file: the document stays edited by it, counted from the state the file holds.
    const qint64 unsaved = m_changeCount - changeCountWritten;
    if (unsaved == 0) {
        updateChangeCount(DocumentChangeType::Cleared);
        return;
    }
    // May be negative. With the count at 5 and an undo step open, 6 is written; a synchronous save
    // ends before the step closes and leaves -1, which closing the step brings to 0.
    m_changeCount = unsaved;
    NotificationCenter::defaultCenter().post(DocumentDidUpdateChangeCountNotification, this);
}

bool Document::readFromURL(const QUrl&, const QString&, Error*)
{
    QV_SUBCLASS_RESPONSIBILITY();
    return false;
}

bool Document::writeToURL(const QUrl&, const QString&, Error*)
{
    QV_SUBCLASS_RESPONSIBILITY();
    return false;
}

bool Document::canAsynchronouslyWriteToURL(const QUrl&, const QString&, SaveOperationType) const
{
    return false;
}

bool Document::writeSafely(const QUrl& url, const QString& type, Error* error)
{
    if (!url.isLocalFile()) {
        setError(error, writeError(url, QStringLiteral("Only files on this computer can be written.")));
        return false;
    }
    const QString target = QFileInfo(url.toLocalFile()).absoluteFilePath();
    FileReplacement::removeLeftovers(target);
    Result<FileReplacement::Temporary> temporary = FileReplacement::Temporary::create(target);
    if (!temporary) {
        setError(error, writeError(url, temporary.error().localizedFailureReason()));
        return false;
    }
    Error writeFailure;
    // The subclass gets the temporary's path, not the target's, and must write to the URL it is
    // given. A failed write returns before `commit`.
    if (!writeToURL(QUrl::fromLocalFile(temporary->path()), type, &writeFailure)) {
        setError(error, writeFailure);
        return false; // the temporary goes with its holder
    }
    if (Result<void> committed = temporary->commit(); !committed) {
        setError(error, writeError(url, committed.error().localizedFailureReason()));
        return false;
    }
    return true;
}

void Document::saveToURL(const QUrl& url, const QString& type, SaveOperationType operation, SaveCompletion completion)
{
    // Delivers the earlier save first, its completion included, so the change count taken below
    // already reflects it.
    waitForPendingSave();
    // The file holds the document as it is now; what changes once the writer unblocks is not in it. An
    // undo step still open (the keys of this event) is in the file, though it counts only when it closes.
    const qint64 changeCountWritten = m_changeCount + (m_undoManager->groupingLevel() > 0 ? 1 : 0);
    if (!canAsynchronouslyWriteToURL(url, type, operation)) {
        Error error;
        const bool written = writeSafely(url, type, &error);
        // On this path the completion runs before `saveToURL` returns.
        finishSave(written ? std::nullopt : std::optional<Error>(error), url, type, operation, changeCountWritten, completion);
        return;
    }

    auto save = std::make_shared<PendingSave>();
    save->url = url;
    save->type = type;
    save->operation = operation;
    save->changeCountWritten = changeCountWritten;
    save->completion = std::move(completion);
    // Set before the thread starts, so the delivery finds its save here.
    m_pendingSave = save;
    // The delivery holds the document, so it outlives its writer and is released on the main thread.
    save->thread = std::thread([this, save, holder = RefPtr<Document>(this)]() mutable {
        // Thread-local, so `unblockUserInteraction` called from within `writeToURL` finds this
        // save without being passed it.
        currentWriterSave = save.get();
        Error error;
        bool written = false;
        // An exception may not end the writer thread (that would end the program): it fails the save.
        try {
            written = writeSafely(save->url, save->type, &error);
        } catch (const std::exception& exception) {
            error = writeError(save->url, QString::fromUtf8(exception.what()));
        }
        currentWriterSave = nullptr;
        {
            std::lock_guard lock(save->mutex);
            // Set after a failed write as well: it wakes the saving thread when the writer did not
            // call `unblockUserInteraction`.
            save->finished = true;
            if (!written)
                save->error = error;
        }
        save->changed.notify_all();
        // Queued to the application object's thread, where `finishSave` and the completion then
        // run. The functor keeps `save` alive, so its address cannot be reused by a later save
        // while the delivery is waiting.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [save, holder = std::move(holder)]() {
                holder->deliverPendingSave(save.get());
            },
            Qt::QueuedConnection);
    });
    std::unique_lock lock(save->mutex);
    // Keeps the document from changing while the writer still reads it. A writer must therefore
    // not wait for this thread before it unblocks, or both would wait forever.
    save->changed.wait(lock, [&] { return save->unblocked || save->finished; });
}

void Document::unblockUserInteraction()
{
    PendingSave* save = currentWriterSave;
    // Null outside a writer thread, so the call has no effect during a synchronous save or a
    // duplication.
    if (!save)
        return;
    {
        std::lock_guard lock(save->mutex);
        save->unblocked = true;
    }
    save->changed.notify_all();
}

void Document::waitForPendingSave()
{
    // Finishes the save here instead of through the event loop; the queued delivery later finds
    // another save or none and returns.
    if (m_pendingSave)
        deliverPendingSave(m_pendingSave.get());
}

void Document::deliverPendingSave(PendingSave* which)
{
    if (!m_pendingSave || m_pendingSave.get() != which)
        return; // delivered already
    // Taken out of the member before the completion runs, so a completion may start a new save
    // without waiting for this one.
    std::shared_ptr<PendingSave> save = std::move(m_pendingSave);
    // Once joined, the writer no longer touches `error`, so it can be read without the lock.
    save->thread.join();
    finishSave(save->error, save->url, save->type, save->operation, save->changeCountWritten, save->completion);
}

void Document::finishSave(const std::optional<Error>& error, const QUrl& url, const QString& type, SaveOperationType operation, qint64 changeCountWritten,
    const SaveCompletion& completion)
{
    // `SaveTo` writes a copy elsewhere: the document keeps its URL, type and change count. A
    // failed save leaves them alone too.
    if (!error && operation != SaveOperationType::SaveTo) {
        setFileURL(url);
        setFileType(type);
        // An autosave in place takes over URL and type but leaves the change count as it is.
        if (operation != SaveOperationType::AutosaveInPlace)
            changesWereSaved(changeCountWritten);
    }
    if (completion)
        completion(error);
}

RefPtr<Document> Document::duplicateAndReturnError(Error* error)
{
    waitForPendingSave();
    QTemporaryDir folder;
    if (!folder.isValid()) {
        setError(error, writeError(m_fileURL, folder.errorString()));
        return nullptr;
    }
    // Keeps the file name, suffix included, for a reader that goes by it.
    const QString name = m_fileURL.isEmpty() ? displayName() : m_fileURL.fileName();
    const QUrl copyURL = QUrl::fromLocalFile(folder.filePath(name));
    // Goes past `saveToURL`, so the copy includes unsaved changes while this document's URL and
    // change count stay as they are.
    if (!writeSafely(copyURL, m_fileType, error))
        return nullptr;
    RefPtr<Document> duplicate = makeEmptyDuplicate();
    if (!duplicate) {
        setError(error, writeError(m_fileURL, QStringLiteral("Documents of this kind cannot be duplicated.")));
        return nullptr;
    }
    if (!duplicate->initWithContentsOfURL(copyURL, m_fileType, error))
        return nullptr;
    // The folder is deleted when this method returns, so the duplicate must not keep pointing into
    // it; without a URL it counts as untitled. A reader has to have loaded what it needs by now.
    duplicate->setFileURL(QUrl());
    return duplicate;
}

RefPtr<Document> Document::makeEmptyDuplicate() const
{
    // Made by the name from `className()`, so a subclass must be registered under that name. An
    // object that is not a `Document` turns into null, which the caller reports as an error.
    RefPtr<Object> made = ClassRegistry::shared().create(className());
    return RefPtr<Document>(dynamic_cast<Document*>(made.get()));
}

void Document::close()
{
    // The completion of a running save is thus called before the document counts as closed.
    waitForPendingSave();
    m_closed = true;
}

} // namespace qv
