#pragma once

// What a project document has to tell the user, shown on the desktop: the version warning and failed
// imports as application-modal message boxes, a reached goal as a tray message where the desktop has a
// tray (and in the log). The report of missing files and the offer to duplicate an older project before it
// is upgraded are sheets on the project's window (application-modal without one): the missing items are
// removed when the report is read, "Duplicate" opens an untitled copy in place of the project. `main`
// installs it as every document's default presenter.

#include "QuorvelApp/model/document/QuorvelDocumentPresenter.h"

class DesktopDocumentPresenter final : public QuorvelDocumentPresenter {
public:
    void presentVersionWarning(const QString& message, const QString& informativeText) override;
    void presentGoalReached(const QString& title, const QString& informativeText) override;
    void presentMissingNotes(QuorvelDocument& document, const QStringList& uris) override;
    void offerBackup(QuorvelDocument& document) override;
    // Failed imports, backups and restores: application-modal warnings with the description and the reason.
    void presentError(QuorvelDocument& document, const qv::Error& error) override;
};
