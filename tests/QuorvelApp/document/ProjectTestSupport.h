#pragma once

// What the project document's tests share: a private application-support folder, a document that records
// which of its facets ran, saving and opening in one call, and files in and out of folders.

#include "QuorvelApp/document/QuorvelDocument.h"

#include "QVAppKit/files/QVAppKitExtensions.h"
#include "QVRDF/RDFConstants.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace projecttest {

// Points the application-support folder (and so "WorkingCopies") into a temporary folder for one test.
class DataHome {
public:
    DataHome() : m_previous(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", m_folder.path().toUtf8()); }
    ~DataHome() { qputenv("XDG_DATA_HOME", m_previous); }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};

// Records the facets the document calls, by name, in order; can stand in for the import of a file.
class RecordingDocument : public QuorvelDocument {
public:
    QStringList calls;
    bool importCopiesFile { false };
    QStringList reportedMissingNotes;

    void setupGoals() override { calls << "setupGoals"; }
    void updateGoalsInModel() override { calls << "updateGoalsInModel"; }
    void setupImageMap() override { calls << "setupImageMap"; }
    void updatePlugins() override { calls << "updatePlugins"; }
    void updateWorkspacesInTemporaryDirectory() override { calls << "updateWorkspaces"; }
    void updateViewStatesInTemporaryDirectory() override { calls << "updateViewStates"; }
    void ensureProjectResources() override { calls << "ensureProjectResources"; }
    void validateTextFiles() override { calls << "validateTextFiles"; }
    void updateVersion1Project() override { calls << "updateVersion1Project"; }
    void trashOrphanedImages() override { calls << "trashOrphanedImages"; }
    void trashOrphanedResources() override { calls << "trashOrphanedResources"; }
    void trashOrphanedNotes() override { calls << "trashOrphanedNotes"; }
    QStringList missingNotes() override { return reportedMissingNotes; }
    void promptMissingNotes(const QStringList& notes) override { calls << "promptMissingNotes:" + notes.join(","); }
    void promptBackup() override { calls << "promptBackup"; }
    void syncOutlineOfTextAtURL(const QUrl& url) override { calls << "syncOutline:" + url.fileName(); }
    QUrl importManuscriptURLToProject(const QUrl& url, qint64) override
    {
        if (!importCopiesFile)
            return {};
        const QString target = temporaryDirectory() + "/imported.xml";
        return QFile::copy(url.toLocalFile(), target) ? QUrl::fromLocalFile(target) : QUrl();
    }
    QString className() const override { return QStringLiteral("RecordingDocument"); }
};

// Saves and waits for the writer; the error when the save failed.
inline std::optional<qv::Error> saveDocument(QuorvelDocument& document, const QUrl& url,
    qv::SaveOperationType operation = qv::SaveOperationType::Save, const QString& type = QVProjectDocumentType)
{
    std::optional<qv::Error> result;
    bool called = false;
    document.saveToURL(url, type, operation, [&](const std::optional<qv::Error>& error) {
        called = true;
        result = error;
    });
    document.waitForPendingSave();
    EXPECT_TRUE(called) << "the save completed";
    return result;
}

// Runs what opening deferred to the next turn of the event loop.
inline void runDeferredCalls()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

// A new empty project in its own working copy.
template<typename T = RecordingDocument>
qv::Ref<T> makeEmptyProject(const QString& name = QStringLiteral("Untitled"))
{
    auto document = qv::make<T>();
    qv::Error error;
    const QString folder = document->temporaryDirectoryForURL(QUrl::fromLocalFile("/" + name + ".quorv"), &error);
    EXPECT_FALSE(folder.isEmpty()) << error.message().toStdString();
    document->setTemporaryDirectory(folder);
    EXPECT_TRUE(document->createEmptyProjectInArchiveDirectory(folder, &error)) << error.message().toStdString();
    return document;
}

template<typename T = RecordingDocument>
qv::RefPtr<T> openProject(const QUrl& url, qv::Error* error = nullptr)
{
    auto document = qv::make<T>();
    if (!document->initWithContentsOfURL(url, QVProjectDocumentType, error))
        return nullptr;
    return qv::RefPtr<T>(document);
}

// A new item of the project, placed under the root so that the clean-up on opening keeps it.
inline qv::Ref<RDFResource> addProjectItem(QuorvelDocument& document, const QString& uri, const QString& type)
{
    qv::Ref<RDFResource> item = document.model()->createResource(uri, type);
    document.model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass)->addItem(*item);
    return item;
}

inline void writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace projecttest
