#pragma once

// The step controller of file export: one file per chosen item, either the one file the user named (one
// item) or into a chosen folder, where each item is named after its title ("Act 1/Scene 2" becomes
// "Act 1-Scene 2.fdx", no title "Untitled.fdx") and, with "QVExportShouldMirrorProjectFolders", placed in
// sub-folders named after its ancestors. Texts and sheets go through the action the registry prefers for
// the format (QXActionExport), except PDFs, which are laid out as books (QXPDFFileExport); images are
// written as their picture file and books as their built PDF. No file lands outside the chosen
// folder, whatever the titles hold. A file already there is replaced only when the user says so. Every
// item is made ready for its converter before the first file is written: when one cannot be, the export
// says which and writes nothing, rather than stop halfway with some files written.
//
// Main thread only; the replace question runs modally.

#include "QuorvelApp/window/export/QXExportController.h"

#include "platform/foundation/Error.h"

#include <QHash>
#include <QString>

#include <optional>

class QVActionRegistry;

class QXFileExportController final : public QXExportController {
public:
    enum ErrorCode : qint64 {
        // A file stands where a folder of the export must go.
        FolderBlockedError = 1,
        BookNotCopiedError = 3,
    };
    inline static const QString ShouldMirrorProjectFoldersKey = QStringLiteral("QVExportShouldMirrorProjectFolders");

    // What the replace question answered.
    struct ReplaceAnswer {
        bool replace { false };
        bool applyToAll { false };
        bool stop { false };
    };

    explicit QXFileExportController(QuorvelDocument* document = nullptr);

    static bool shouldMirrorProjectFolders();
    static void setShouldMirrorProjectFolders(bool mirror);

    // The registry whose actions convert texts; the shared one unless set (unowned).
    void setActionRegistry(QVActionRegistry* registry) { m_registry = registry; }

    bool wantsDirectoryURL() const override;
    QString preferredFilename() const override;
    qv::Result<void> exportToURL(const QString& path) override;
    qv::Result<void> exportToDirectory(const QString& path) override;

    qv::Result<void> exportItem(const QXExportItem& item, const QString& path);
    // The item's title made fit to name a file, or "Untitled".
    static QString safeBasenameForItem(const QXExportItem& item);
    // A title made fit to be one file or folder name: no "/" (nor NUL), never "." or ".." ("Untitled").
    static QString safeBasename(const QString& title);
    static qv::Error errorForCode(qint64 code);
    // Asks whether to replace the file (a critical alert: "Replace", "Stop", "Don't Replace" and "Apply to
    // All" for several files; "Replace", "Cancel" for one).
    static ReplaceAnswer promptToReplaceFile(const QString& fileName, const QString& directory, bool multipleFiles);

    QString className() const override { return QStringLiteral("QXFileExportController"); }

private:
    QVActionRegistry* m_registry { nullptr };
    // The canonical chosen folder while a folder export runs.
    QString m_boundary;
    // The items' exportable objects, made before a folder export writes anything.
    QHash<const QXExportItem*, qv::ValueDictionary> m_prepared;

    // Whether the item goes through an exportable object (texts and sheets, images), not a PDF layout or a
    // built book.
    bool usesExportableObject(const QXExportItem& item) const;
    std::optional<qv::ValueDictionary> exportableObjectOfItem(const QXExportItem& item) const;
    // Makes every item's object; fails naming the items that cannot be exported.
    qv::Result<void> prepareItems(const Items& items);

    QString targetPathForItem(const QXExportItem& item, const QString& directory) const;
    QString fileNameForItem(const QXExportItem& item) const;
};
