#pragma once

// The project's backups, restores and reverts: the document's side of the backup registry.
//
// A backup is made by the registry from a save-to of the document (QXBackupRegistry.h); what goes wrong is
// presented to the user through the document's presenter, never dropped. Reverting reads the project file
// into a new working copy; only when that read succeeded is the old working copy removed and the open
// texts of the old copy forgotten (they are read again from the new one on next use), otherwise the
// document stays exactly as it was. Restoring a backup first checks that the backup opens, then keeps a
// copy of the project file as it is now (a backup like any other, so a restore can itself be undone),
// then puts the backup in the project file's place atomically and reverts to it.
//
// Main thread only.

#include "QVAppKit/window/backups/QVBackupController.h"
#include "QVAppKit/window/backups/QVBackupDocument.h"
#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "platform/foundation/Object.h"
#include "platform/ui/Forward.h"

#include <QUrl>

#include <functional>

class QuorvelDocument;
class QXBackupRegistry;

class ProjectBackups final : public QuorvelDocumentComponent, public QVBackupDocument {
public:
    explicit ProjectBackups(QuorvelDocument& document)
        : m_document(document) { }

    // The registry backups go to: the process's own unless a test sets another.
    QXBackupRegistry& registry() const;
    void setRegistry(QXBackupRegistry* registry) { m_registry = registry; }

    // Menu validation: backups need a saved project; revert to saved an edited, saved one.
    bool canBackUp() const;
    bool canRevertToSaved() const;

    // Reads the URL into a new working copy; false with the error, and nothing changed, when it fails.
    [[nodiscard]] bool revertToContentsOfURL(const QUrl& url, const QString& type, qv::Error* error);
    // Reverts to the saved project file.
    [[nodiscard]] bool revertToSaved(qv::Error* error);
    // Restores the project from a backup (the Versions window's restore); failures are presented.
    void revertToVersion(const QXBackupInfo& backup);

    // File ▸ Back Up…: the comment sheet of a new backup on the project's window; OK makes the backup.
    // The sheet's controller lives only while the sheet is up, so every backup starts with no comment.
    void runBackupSheet(QWidget* window);
    QVBackupController* backupSheetController() const { return m_backupController.get(); }
    // File ▸ Revert to Backup…: the project's one Versions window, made the first time and brought forward
    // every time. It closes with the project.
    QVBackupController& showVersionsWindow();
    QVBackupController* versionsWindow() const { return m_versionsController.get(); }

    // The project file gained or lost a version: the Versions window, when open, lists again.
    void versionsDidChange() const;
    void setVersionsWindowOpen(bool open) { m_versionsWindowOpen = open; }
    bool isVersionsWindowOpen() const;
    // Runs after every successful revert, so the project's windows take up the reloaded model; it is
    // given the working copy the project was read from before (its texts now live in the new one).
    void setDidRevertHandler(std::function<void(const QString& oldWorkingCopy)> handler) { m_didRevert = std::move(handler); }
    // Opens documents made from backup copies (the document controller's open-from-template).
    void setCopyOpener(std::function<void(const QUrl&)> opener) { m_copyOpener = std::move(opener); }

    // The answer "Duplicate" to the offer made before an older project is upgraded: an untitled copy of
    // the project (returned for the caller to show) and this document closed, its file left as it was.
    qv::RefPtr<qv::Document> duplicateDocumentAndClose(qv::Error* error);

    // QVBackupDocument
    QUrl backupFileURL() const override;
    QString backupDocumentIdentifier() override;
    QString backupDisplayName() const override;
    void backUpWithComment(const QString& comment) override;
    void revertToBackup(const QXBackupInfo& backup) override { revertToVersion(backup); }
    void openCopyOfBackup(const QUrl& copy) override;
    void presentBackupError(const qv::Error& error) override;

    void projectWillClose() override;

private:
    QuorvelDocument& m_document;
    QXBackupRegistry* m_registry { nullptr };
    bool m_versionsWindowOpen { false };
    std::function<void(const QString& oldWorkingCopy)> m_didRevert;
    std::function<void(const QUrl&)> m_copyOpener;
    qv::RefPtr<QVBackupController> m_versionsController;
    qv::RefPtr<QVBackupController> m_backupController;

    [[nodiscard]] bool backupOpens(const QUrl& copy, qv::Error* error) const;
};

// The texts of the offer to duplicate an older project before it is upgraded.
namespace ProjectBackupTexts {
QString duplicateBeforeEditingMessage();
QString duplicateBeforeEditingInformativeText();
QString duplicateButton();
QString dontDuplicateButton();
} // namespace ProjectBackupTexts
