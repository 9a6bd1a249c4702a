// The steps of opening, saving and closing a project, and where the components come in. Each component
// step runs for every component, in the order they were added, before the next step begins.
//
// Opening a project file (`readFromURL`): unpack into a new working copy; read the manifest, check the
// version, read preferences, print information, vocabulary and story model (QuorvelDocumentManifest.cpp);
// then `finishReadingModels`: prepare, upgrade, repair, offer a backup of a project from before 2.0, the
// models are read; then `finishOpening`.
// Making a new project from another file: empty models, the file brought in, `finishMakingModels`,
// `finishOpening`.
// Saving (`updateArchiveDirectoryAndReturnError`, then the zip on the writer thread): the components'
// files, the story model and vocabulary, print information, manifest; `projectDidSave` once the file is
// written.
// Closing: `projectWillClose`, then the working copy goes.

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"
#include "QuorvelApp/model/document/QuorvelDocumentPresenter.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/KeyedArchiver.h"

#include <QCoreApplication>
#include <QTimer>

void QuorvelDocument::finishReadingModels(const QuorvelProjectReading& reading)
{
    for (QuorvelDocumentComponent* component : components())
        component->prepareProject(reading);
    for (QuorvelDocumentComponent* component : components())
        component->upgradeProject(reading);
    for (QuorvelDocumentComponent* component : components())
        component->repairProject(reading);
    // A project about to be upgraded is offered a backup first, once the opening is done.
    if (!fileURL().isEmpty() && reading.predatesVersion2()) {
        qv::WeakPtr<QuorvelDocument> weakSelf(this);
        QTimer::singleShot(0, QCoreApplication::instance(), [weakSelf] {
            if (QuorvelDocument* document = weakSelf.get())
                document->presenter().offerBackup(*document);
        });
    }
    finishMakingModels();
}

void QuorvelDocument::finishMakingModels()
{
    for (QuorvelDocumentComponent* component : components())
        component->projectDidReadModels();
}

void QuorvelDocument::finishOpening()
{
    for (QuorvelDocumentComponent* component : components())
        component->projectDidOpen();
}

bool QuorvelDocument::updateArchiveDirectoryAndReturnError(qv::Error* error)
{
    if (!m_model || !m_contents || m_temporaryDirectory.isEmpty()) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown, QStringLiteral("The document could not be saved."), QStringLiteral("The document holds no project yet.")));
        return false;
    }
    for (QuorvelDocumentComponent* component : components()) {
        if (!component->willUpdateWorkingCopy(error))
            return false;
    }
    if (!writeModels(error))
        return false;
    writePrintInfo();
    updateContents();
    if (qv::Result<void> written = m_contents->writeToURL(m_contentsURL); !written) {
        qv::setError(error, written.error());
        return false;
    }
    m_temporaryFileUpdated = true;
    return true;
}

void QuorvelDocument::writePrintInfo()
{
    const QString folder = settingsDirectory();
    qv::Result<QByteArray> data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(printInfo()));
    if (!data || folder.isEmpty() || !qv::AtomicFile::write(folder + QStringLiteral("/print-info.archive"), *data))
        qWarning("Couldn't write printInfo");
}

void QuorvelDocument::finishSaving()
{
    for (QuorvelDocumentComponent* component : components())
        component->projectDidSave();
}

void QuorvelDocument::closeComponents()
{
    for (QuorvelDocumentComponent* component : components())
        component->projectWillClose();
}
