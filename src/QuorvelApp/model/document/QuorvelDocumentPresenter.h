#pragma once

// How the project document reaches the user. The document holds no user interface: what it has to say
// goes to a presenter, which the application shell supplies (the default of the document's
// `DocumentServices`, or one document's own `setPresenter`). The defaults here only log.

#include "platform/foundation/Error.h"
#include "platform/foundation/Forward.h"

#include <QStringList>

class QuorvelDocument;

class QuorvelDocumentPresenter {
public:
    virtual ~QuorvelDocumentPresenter() = default;

    // The project comes from a newer version of the program and opens anyway.
    virtual void presentVersionWarning(const QString& message, const QString& informativeText);
    // A writing goal was reached.
    virtual void presentGoalReached(const QString& title, const QString& informativeText);
    // Text items whose files are missing, found on opening (URIs in story-model order).
    virtual void presentMissingNotes(QuorvelDocument& document, const QStringList& uris);
    // The project is about to be upgraded from version 1: the user may keep a copy first.
    virtual void offerBackup(QuorvelDocument& document);
    // An operation of the document failed (an import, a backup or a restore that did not happen): the
    // error as it stands, with the project as it was.
    virtual void presentError(QuorvelDocument& document, const qv::Error& error);
};
