// What the project document does for its windows: new blank projects, the read-only state, the report
// of missing files and the developers' diagnostics (ProjectDiagnostics.h).

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "QuorvelApp/model/document/ProjectDiagnostics.h"
#include "QuorvelApp/model/items/ProjectItemCopies.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/LocalizedString.h"

#include <QDebug>
#include <QFileInfo>

#include <cstdlib>

bool QuorvelDocument::makeBlankProject(qv::Error* error)
{
    setFileURL(QUrl());
    setFileType(QVProjectDocumentType);
    const QString directory = temporaryDirectoryForURL(QUrl::fromLocalFile(QStringLiteral("Untitled")), error);
    if (directory.isNull())
        return false;
    if (!createEmptyProjectInArchiveDirectory(directory, error))
        return false;
    // The same steps as a project read from a file of this version: the root, the trash and the
    // sessions are made, nothing needs upgrading.
    finishReadingModels(QuorvelProjectReading { parseVersionString(QStringLiteral("2.0")) });
    finishOpening();
    return true;
}

bool QuorvelDocument::isReadOnly() const
{
    if (!fileURL().isLocalFile())
        return false;
    const QFileInfo file(fileURL().toLocalFile());
    // The owner's write permission is the lock, also for a user whom the system would let write anyway.
    return file.exists() && (!file.isWritable() || !(file.permissions() & QFileDevice::WriteOwner));
}

QString QuorvelDocument::missingFilesMessageWithFiles(const QStringList& titles)
{
    constexpr qsizetype Listed = 4;
    QString message;
    for (qsizetype index = 0; index < std::min(Listed, titles.size()); ++index) {
        const QString& title = titles[index];
        message += QStringLiteral("   * %1\n").arg(title.isEmpty() ? qv::localizedString(QStringLiteral("<untitled file>")) : title);
    }
    if (titles.size() > Listed)
        message += QStringLiteral("... and %1 more\n").arg(titles.size() - Listed);
    return message;
}

QString QuorvelDocument::missingFilesInformativeText(const QStringList& uris) const
{
    QStringList titles;
    for (const QString& uri : uris) {
        const qv::RefPtr<RDFResource> resource = m_model ? m_model->findResource(uri) : nullptr;
        titles << (resource ? resource->title() : QString());
    }
    return qv::localizedString(QStringLiteral("This project is missing the following files:")) + QStringLiteral("\n\n")
        + missingFilesMessageWithFiles(titles)
        + qv::localizedString(QStringLiteral("\nIf you edited this project with Quorvel 3.0 or later, you can use the Versions browser to locate them in a previous version of your project."));
}

void QuorvelDocument::removeMissingNotes(const QStringList& uris)
{
    if (!m_model)
        return;
    bool removed = false;
    for (const QString& uri : uris) {
        if (qv::RefPtr<RDFResource> resource = m_model->findResource(uri)) {
            ProjectItemCopies::of(*this).deleteResource(*resource);
            removed = true;
        }
    }
    // The next save keeps the project without them.
    if (removed)
        updateChangeCount(qv::DocumentChangeType::Done);
}

// Diagnostics -------------------------------------------------------------------------------------------------

namespace {

QStringList loggedLines(QStringList lines)
{
    for (const QString& line : lines)
        qInfo().noquote() << line;
    return lines;
}

} // namespace

namespace ProjectDiagnostics {

QStringList dumpModel(const QuorvelDocument& project)
{
    const qv::RefPtr<RDFModel> model = project.model();
    if (!model)
        return loggedLines({ QStringLiteral("No story model") });
    const qv::Result<QByteArray> data = model->dataRepresentation(project.modelURL());
    if (!data)
        return loggedLines({ QStringLiteral("The story model could not be written: %1").arg(data.error().message()) });
    return loggedLines({ QString::fromUtf8(*data) });
}

QStringList dumpUnreferencedResources(const QuorvelDocument& project)
{
    QStringList lines { QStringLiteral("Unreferenced resources") };
    if (const qv::RefPtr<RDFModel> model = project.model()) {
        for (const qv::Ref<RDFResource>& subject : model->subjects()) {
            if (subject->hasBacklinks())
                continue;
            const QString title = subject->title();
            lines << (title.isEmpty() ? subject->stringValue() : QStringLiteral("%1 \"%2\"").arg(subject->stringValue(), title));
        }
    }
    lines << QStringLiteral("---");
    return loggedLines(lines);
}

QStringList logAutosaveState(const QuorvelDocument& project)
{
    // The program keeps no timed autosave: the working copy goes into the project file at Save only, so
    // every unsaved edit is an unautosaved one and the interval is 0 (none).
    constexpr double AutosavingDelay = 0;
    return loggedLines({ QStringLiteral("Has Unautosaved Changes: %1").arg(project.isDocumentEdited() ? 1 : 0),
        QStringLiteral("Autosave Interval: %1").arg(AutosavingDelay, 0, 'f', 6) });
}

void crash()
{
    qCritical().noquote() << QStringLiteral("Crashing on request (Help ▸ Diagnostics ▸ Crash)");
    std::abort();
}

} // namespace ProjectDiagnostics
