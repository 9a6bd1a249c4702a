#pragma once

// What the Versions window asks of the project it belongs to. The project document's backups facet
// answers it; the window sees no more of the document than this.

#include "platform/foundation/Error.h"

#include <QString>
#include <QUrl>

class QXBackupInfo;

class QVBackupDocument {
public:
    virtual ~QVBackupDocument() = default;

    // The project file (empty before the first save: nothing can be backed up then).
    virtual QUrl backupFileURL() const = 0;
    // The identifier that lets backups follow a moved project file.
    virtual QString backupDocumentIdentifier() = 0;
    virtual QString backupDisplayName() const = 0;
    // Makes a backup with the comment; a failure is presented to the user.
    virtual void backUpWithComment(const QString& comment) = 0;
    // Restores the project from a backup; a failure is presented and leaves the project as it was.
    virtual void revertToBackup(const QXBackupInfo& backup) = 0;
    // Opens a new untitled project from a copy of a backup.
    virtual void openCopyOfBackup(const QUrl& copy) = 0;
    virtual void presentBackupError(const qv::Error& error) = 0;
};
