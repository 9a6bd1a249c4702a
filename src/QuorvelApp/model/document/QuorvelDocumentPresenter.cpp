/*
 * Writes one line to Qt's message log for each event and returns at once. Nothing here waits for
 * an answer or uses the document passed in.
 */
#include "QuorvelApp/model/document/QuorvelDocumentPresenter.h"

#include "platform/foundation/Error.h"

#include <QDebug>

void QuorvelDocumentPresenter::presentVersionWarning(const QString& message, const QString& informativeText)
{
    qWarning().noquote() << message << "-" << informativeText;
}

void QuorvelDocumentPresenter::presentGoalReached(const QString& title, const QString& informativeText)
{
    qInfo().noquote() << title << "-" << informativeText;
}

void QuorvelDocumentPresenter::presentMissingNotes(QuorvelDocument&, const QStringList& uris)
{
    // Two URIs a and b come out as "a, b".
    qWarning().noquote() << "WARNING: Text files missing from the project:" << uris.join(QStringLiteral(", "));
}

void QuorvelDocumentPresenter::offerBackup(QuorvelDocument&)
{
    // finishReadingModels queues this call with a zero timer, so it runs from the event loop.
    qInfo("The project is upgraded from version 1; no backup is offered.");
}

void QuorvelDocumentPresenter::presentError(QuorvelDocument&, const qv::Error& error)
{
    qWarning().noquote() << "WARNING:" << error.localizedDescription() << error.localizedFailureReason();
}
