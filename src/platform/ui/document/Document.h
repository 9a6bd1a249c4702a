#pragma once

// The base of the program's documents, without windows: a file URL and type, an undo manager whose notices
// keep the change count, reading, saving with its operations, duplicating and closing. Subclasses override
// `readFromURL` and `writeToURL` (and may override the rest).
//
// Change count: `updateChangeCount(Done)` and `Redone` add one, `Undone` takes one away, `Cleared` sets it
// to zero; the document is edited while the count is not zero. The document's own undo manager reports to
// it: a closed undo group counts as Done, an undo as Undone, a redo as Redone.
//
// Saving (`saveToURL`, main thread): one save at a time (a second waits for the first). The file is written
// by `writeToURL` to a temporary file beside the target (".<name>.XXXXXX") and then renamed over it, so a
// failed write leaves the previous file as it was; the file and its folder are synced to disk before and
// after the rename, and the new file keeps the permission bits of the one it replaces (a new one gets the
// user's default). Temporaries a killed save left behind are removed at the next save or open
// (platform/foundation/FileReplacement.h). When `canAsynchronouslyWriteToURL` answers true, `writeToURL` runs on a
// worker thread while `saveToURL` waits until the writer calls `unblockUserInteraction` (or ends); after
// that the user may go on, and the writer may touch nothing but what it already holds. The completion runs
// on the main thread: at once for a synchronous save, when the event loop next turns after an asynchronous
// one ends (or inside `waitForPendingSave`). An exception thrown by an asynchronous writer fails the save
// with an error instead of ending the program. On success Save, SaveAs and AutosaveInPlace make the target
// the document's file URL and type; Save and SaveAs clear the change count of what the file holds (changes
// made after the writer unblocked are not in it and keep the document edited); SaveTo changes nothing.
//
// `close` waits for a save in progress, then marks the document closed.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/document/DocumentPrintInfo.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

enum class DocumentChangeType { Done,
    Undone,
    Redone,
    Cleared };

enum class SaveOperationType { Save,
    SaveAs,
    SaveTo,
    AutosaveInPlace };

class Document : public Object {
public:
    using SaveCompletion = std::function<void(const std::optional<Error>& error)>;

    Document();
    ~Document() override;

    // Makes the document from a file: records URL and type, then `readFromURL`. The change count stays 0.
    [[nodiscard]] bool initWithContentsOfURL(const QUrl& url, const QString& type, Error* error);

    QUrl fileURL() const { return m_fileURL; }
    virtual void setFileURL(const QUrl& url) { m_fileURL = url; }
    QString fileType() const { return m_fileType; }
    virtual void setFileType(const QString& type) { m_fileType = type; }
    // The file name without extension, or "Untitled".
    QString displayName() const;

    UndoManager& undoManager() const { return *m_undoManager; }

    qint64 changeCount() const { return m_changeCount; }
    virtual void updateChangeCount(DocumentChangeType change);
    bool isDocumentEdited() const { return m_changeCount != 0; }

    // Print information travels with the document; `setPrintInfo` replaces it.
    Ref<DocumentPrintInfo> printInfo() const { return m_printInfo; }
    virtual void setPrintInfo(const Ref<DocumentPrintInfo>& printInfo) { m_printInfo = printInfo; }

    // Subclass responsibility.
    [[nodiscard]] virtual bool readFromURL(const QUrl& url, const QString& type, Error* error);
    [[nodiscard]] virtual bool writeToURL(const QUrl& url, const QString& type, Error* error);
    virtual bool canAsynchronouslyWriteToURL(const QUrl& url, const QString& type, SaveOperationType operation) const;

    virtual void saveToURL(const QUrl& url, const QString& type, SaveOperationType operation, SaveCompletion completion);
    // Called by an asynchronous writer once it no longer needs the document's state; later calls do nothing.
    void unblockUserInteraction();
    bool hasPendingSave() const { return bool(m_pendingSave); }
    // Waits for an asynchronous save to end and runs its completion now.
    void waitForPendingSave();

    // A new untitled document of the same class (`makeEmptyDuplicate`), read from a copy of this one
    // written with `writeToURL`; null with the error when that fails.
    virtual RefPtr<Document> duplicateAndReturnError(Error* error);
    // The empty document a duplicate is read into: by default one of the class registered in the class
    // registry under `className()`; a class whose documents need more than that to be made overrides it.
    virtual RefPtr<Document> makeEmptyDuplicate() const;

    virtual void close();
    bool isClosed() const { return m_closed; }

    QString className() const override { return QStringLiteral("Document"); }

    struct PendingSave; // the state an asynchronous save shares with its writer thread

private:
    [[nodiscard]] bool writeSafely(const QUrl& url, const QString& type, Error* error);
    void finishSave(const std::optional<Error>& error, const QUrl& url, const QString& type, SaveOperationType operation, qint64 changeCountWritten,
        const SaveCompletion& completion);
    // After a Save or SaveAs that wrote the document as it stood at `changeCountWritten`.
    void changesWereSaved(qint64 changeCountWritten);
    void deliverPendingSave(PendingSave* which);

    QUrl m_fileURL;
    QString m_fileType;
    Ref<UndoManager> m_undoManager;
    Ref<DocumentPrintInfo> m_printInfo;
    qint64 m_changeCount { 0 };
    bool m_closed { false };
    std::shared_ptr<PendingSave> m_pendingSave;
};

} // namespace qv
