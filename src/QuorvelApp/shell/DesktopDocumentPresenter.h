#pragma once

// What a project document has to tell the user, shown on the desktop: the version warning and the
// missing text files and failed imports as application-modal message boxes, a reached goal as a tray message where the
// desktop has a tray (and in the log). The backup offer waits for the backup window; until then it logs.
// `main` installs it as every document's default presenter.

#include "QuorvelApp/document/QuorvelDocumentPresenter.h"

class DesktopDocumentPresenter final : public QuorvelDocumentPresenter {
public:
    void presentVersionWarning(const QString& message, const QString& informativeText) override;
    void presentGoalReached(const QString& title, const QString& informativeText) override;
    void presentMissingNotes(QuorvelDocument& document, const QStringList& uris) override;
    // Failed imports, backups and restores: application-modal warnings with the description and the reason.
    void presentError(QuorvelDocument& document, const qv::Error& error) override;
};
