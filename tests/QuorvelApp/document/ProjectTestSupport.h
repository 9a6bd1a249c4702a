#pragma once

// What the project document's tests share: a private application-support folder, a document that records
// which of its facets ran, saving and opening in one call, and files in and out of folders.

#include "QuorvelApp/shell/app/ApplicationServices.h"
#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/document/ProjectViewStates.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"
#include "QuorvelApp/model/document/QuorvelDocumentPresenter.h"

#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVAppKit/model/files/QVAppKitExtensions.h"
#include "QVRDF/RDFConstants.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace projecttest {

// Points the application-support folder (and so "WorkingCopies") into a temporary folder for one test.
class DataHome {
public:
    DataHome()
        : m_previous(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", m_folder.path().toUtf8()); }
    ~DataHome() { qputenv("XDG_DATA_HOME", m_previous); }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};

// A presenter that writes down what the document asks it to present.
class RecordingPresenter : public QuorvelDocumentPresenter {
public:
    QStringList alerts;
    QStringList notices;
    QStringList missingNotes;
    QList<qv::Error> errors;
    int backupOffers { 0 };

    void presentVersionWarning(const QString& message, const QString& informative) override { alerts << message + " | " + informative; }
    void presentGoalReached(const QString& title, const QString& informative) override { notices << title + " | " + informative; }
    void presentMissingNotes(QuorvelDocument&, const QStringList& uris) override { missingNotes << uris; }
    void offerBackup(QuorvelDocument&) override { ++backupOffers; }
    void presentError(QuorvelDocument&, const qv::Error& error) override { errors << error; }
};

// Services of a test's own whose documents present through `presenter` when they have no presenter of
// their own.
inline std::shared_ptr<ApplicationServices> servicesWithPresenter(std::shared_ptr<QuorvelDocumentPresenter> presenter)
{
    auto services = std::make_shared<ApplicationServices>();
    services->setDefaultPresenter(std::move(presenter));
    return services;
}

// Registers the project document types with the shared document controller for the scope's life, their
// documents made with `services`; the types get plain services again afterwards. For tests whose
// projects open through the controller (windows, the File menu).
class DocumentServicesScope {
public:
    explicit DocumentServicesScope(std::shared_ptr<ApplicationServices> services)
    {
        QuorvelDocument::registerDocumentTypes(QVDocumentController::shared(), std::move(services));
    }
    ~DocumentServicesScope() { QuorvelDocument::registerDocumentTypes(QVDocumentController::shared(), nullptr); }
    DocumentServicesScope(const DocumentServicesScope&) = delete;
    DocumentServicesScope& operator=(const DocumentServicesScope&) = delete;
};

// Stands in for one facet of the document: at each step it is called at, it runs what the test gives it.
class StepRecorder : public QuorvelDocumentComponent {
public:
    std::function<void()> prepare;
    std::function<void(const QuorvelProjectReading&)> upgrade;
    std::function<void(const QuorvelProjectReading&)> repair;
    std::function<void()> didReadModels;
    std::function<void()> didOpen;
    std::function<void()> willUpdate;

    void prepareProject(const QuorvelProjectReading&) override { run(prepare); }
    void upgradeProject(const QuorvelProjectReading& reading) override
    {
        if (upgrade)
            upgrade(reading);
    }
    void repairProject(const QuorvelProjectReading& reading) override
    {
        if (repair)
            repair(reading);
    }
    void projectDidReadModels() override { run(didReadModels); }
    void projectDidOpen() override { run(didOpen); }
    bool willUpdateWorkingCopy(qv::Error*) override
    {
        run(willUpdate);
        return true;
    }

private:
    static void run(const std::function<void()>& step)
    {
        if (step)
            step();
    }
};

// Records the facets the document calls, by the names of what each facet does at that step, in order;
// the clean-ups, sessions and view states are stood in for, the open texts are the real ones. Can stand
// in for the import of a file.
class RecordingDocument : public QuorvelDocument {
public:
    QStringList calls;
    bool importCopiesFile { false };
    QStringList reportedMissingNotes;

    explicit RecordingDocument(std::shared_ptr<ApplicationServices> applicationServices = nullptr)
        : QuorvelDocument(std::move(applicationServices))
    {
        removeComponent(cleanUp());
        removeComponent(sessions());
        removeComponent(viewStateStore());
        addRecorder([this](StepRecorder& cleanUps) {
            cleanUps.prepare = [this] { calls << "ensureProjectResources"; };
            cleanUps.repair = [this](const QuorvelProjectReading& reading) {
                if (reading.mayLackTextTypes())
                    calls << "validateTextFiles";
                calls << "trashOrphanedImages"
                      << "trashOrphanedResources"
                      << "trashOrphanedNotes";
                if (!reportedMissingNotes.isEmpty())
                    presentMissingNotesLater(reportedMissingNotes);
            };
        });
        addRecorder([this](StepRecorder& upgrades) {
            upgrades.upgrade = [this](const QuorvelProjectReading& reading) {
                if (reading.predatesVersion2())
                    calls << "updateVersion1Project";
            };
        });
        addRecorder([this](StepRecorder& plugins) { plugins.didReadModels = [this] { calls << "updatePlugins"; }; });
        addRecorder([this](StepRecorder& imageMap) { imageMap.didOpen = [this] { calls << "setupImageMap"; }; });
        addRecorder([this](StepRecorder& goals) {
            goals.didOpen = [this] { calls << "setupGoals"; };
            goals.willUpdate = [this] { calls << "updateGoalsInModel"; };
        });
        addRecorder([this](StepRecorder& workspaces) { workspaces.willUpdate = [this] { calls << "updateWorkspaces"; }; });
        addRecorder([this](StepRecorder& viewStates) { viewStates.willUpdate = [this] { calls << "updateViewStates"; }; });
        setPresenter(std::make_shared<CallPresenter>(calls, services()));
        setManuscriptImporter([this](QuorvelDocument&, const QUrl& url, qint64) -> QUrl {
            if (!importCopiesFile)
                return {};
            const QString target = temporaryDirectory() + "/imported.xml";
            return QFile::copy(url.toLocalFile(), target) ? QUrl::fromLocalFile(target) : QUrl();
        });
    }

    void syncOutlineOfTextAtURL(const QUrl& url) override { calls << "syncOutline:" + url.fileName(); }
    QString className() const override { return QStringLiteral("RecordingDocument"); }

private:
    // Prompts join the calls; the version warning goes to the services' default presenter, as for any
    // document.
    class CallPresenter : public QuorvelDocumentPresenter {
    public:
        CallPresenter(QStringList& calls, const DocumentServices& services)
            : m_calls(calls)
            , m_services(services) { }
        void presentVersionWarning(const QString& message, const QString& informative) override
        {
            m_services.defaultPresenter().presentVersionWarning(message, informative);
        }
        void presentMissingNotes(QuorvelDocument&, const QStringList& notes) override { m_calls << "promptMissingNotes:" + notes.join(","); }
        void offerBackup(QuorvelDocument&) override { m_calls << "promptBackup"; }

    private:
        QStringList& m_calls;
        const DocumentServices& m_services;
    };

    void addRecorder(const std::function<void(StepRecorder&)>& configure)
    {
        auto recorder = std::make_unique<StepRecorder>();
        configure(*recorder);
        addComponent(std::move(recorder));
    }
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
