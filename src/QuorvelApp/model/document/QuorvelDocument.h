#pragma once

// The document of one writing project.
//
// A project file ("*.quorv", type "com.quorvel.quorvel.document") is a zip archive. While the project is
// open the document never works inside the archive: reading unpacks it into a private folder, the working
// copy (a folder of "WorkingCopies" in the program's application-support folder, named after the project
// file and made readable by its owner only), and every part of the program reads and writes the project's
// files there. Saving first brings the working copy up to date (`updateArchiveDirectoryAndReturnError`:
// the components' files (open texts, statistics, view states), the models, print information, manifest,
// in that order) and then
// zips it back into the project file; the zipping runs on a writer thread from an in-memory copy, so the
// user may go on editing. Closing deletes the working copy.
//
// The working copy holds the manifest "contents.rdf" (names the other files, carries the identifier and
// version), "preferences.rdf" (read, carried unchanged, never written), the story model "story.rdf"
// (every project item; the model all editing changes), and "vocabulary.owl" when the project describes
// properties of its own. URIs in the manifest that name the story model, preferences or vocabulary are
// used only when they resolve to a file inside the working copy; otherwise the standard file name is used.
//
// Each facet of a project lives in its own class that the document owns and registers as a component
// (QuorvelDocumentComponent.h): the open text objects (ProjectTextObjects), the clean-ups on reading
// (ProjectCleanUp), the writing sessions (ProjectSessions) and the storyboards' view states
// (ProjectViewStates); the folders and note names (ProjectFolders) take no part in opening or saving. The
// steps of opening and saving, and where the components come in, are written in QuorvelDocumentSteps.cpp.
// A later layer adds a facet with `addComponent`. What the document has to tell the user goes to its
// presenter (QuorvelDocumentPresenter.h), which the application shell supplies.
//
// Main thread only, except `writeToURL`, which the saving machinery may call on its writer thread.

#include "QVRDF/RDFModel.h"
#include "QuorvelApp/model/document/ProjectCleanUp.h"
#include "QuorvelApp/model/document/ProjectTextObjects.h"
#include "QuorvelApp/model/document/QXViewState.h"
#include "QVWP/sessions/QXSession.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Signal.h"
#include "platform/foundation/Value.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/document/Document.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DocumentServices;
class QVDocumentController;
class ProjectFolders;
class ProjectSessions;
class ProjectViewStates;
class QuorvelDocumentComponent;
class QuorvelDocumentPresenter;
class QVStyledTextStorage;
class QVStylesheet;
class QXStyledTextObject;

// The project file's type.
inline const QString QVProjectDocumentType = QStringLiteral("com.quorvel.quorvel.document");
// Type name of the packages read by the Scrivener import.
inline const QString QVScrivenerProjectType = QStringLiteral("Scrivener Project");
// User defaults naming a project file every new project starts from (option 1 = use the path).
inline const QString QVDocumentTemplateOption = QStringLiteral("QVDocumentTemplateOption");
inline const QString QVDocumentTemplatePath = QStringLiteral("QVDocumentTemplatePath");
// Posted (object: the document) when the print information changes; "printInfo" holds the new one.
inline const QString QXDocumentDidChangePrintInfo = QStringLiteral("QXDocumentDidChangePrintInfo");

// Posted (object: the document) after every change of the project's word count: "wordCountDelta" (the
// change) and "dailySessionDidChange" (true when the change started a new daily session).
inline const QString QXDocumentDidChangeWordCountNotification = QStringLiteral("QXDocumentDidChangeWordCountNotification");
// The working copy's writing statistics.
inline const QString QVStatisticsFileName = QStringLiteral("stats.json");

// Codes of the document's errors: those of the program's domain (qv::QuorvelError, 1 to 11).
namespace QuorvelDocumentError = qv::QuorvelError;

class QuorvelDocument : public qv::Document {
public:
    using OpenURLs = ProjectTextObjects::OpenURLs;
    using Recycler = ProjectCleanUp::Recycler;
    using ViewStates = QXViewStates;
    // Copies a document into the working copy as a new text file and answers its URL (empty when that
    // fails); the import layer supplies it.
    using ManuscriptImporter = std::function<QUrl(QuorvelDocument& document, const QUrl& url, qint64 tag)>;
    // Reads a Scrivener package into the new project; the Scrivener layer supplies it.
    using ScrivenerReader = std::function<bool(QuorvelDocument& document, const QUrl& url, qv::Error* error)>;

    // The document takes the application's services (facets to add, default presenter, editor makers,
    // converters); without them it gets plain services of its own (DocumentServices.h).
    explicit QuorvelDocument(std::shared_ptr<DocumentServices> services = nullptr);
    ~QuorvelDocument() override;
    DocumentServices& services() const { return *m_services; }
    const std::shared_ptr<DocumentServices>& sharedServices() const { return m_services; }
    // Registers the project and Scrivener document types, and File > New Project's maker, with the
    // controller, their documents made with the services (plain ones of their own when null). The
    // shared controller has them with plain services from the start; `main` registers them again with
    // the application's.
    static void registerDocumentTypes(QVDocumentController& controller, std::shared_ptr<DocumentServices> services);

    // Class-level answers.
    static bool autosavesInPlace() { return true; }
    // The project type, then the types the import converters accept (none until converters exist).
    static QStringList readableTypes();
    // The project file new projects start from: with the option at 1 and the file at the path present,
    // its URL; with the option at 1 and the file missing, the option goes back to 0 and nothing is
    // answered; any other option answers nothing.
    static QUrl defaultTemplateURL();

    // An error of the document's domain with the code's description and failure reason. Codes without texts
    // (6, and any outside 1 to 11) carry a general description and no failure reason.
    static qv::Error errorForCode(qint64 code);

    // Opening and creating.
    // A new untitled project: read from the default template when there is one (its result ignored; the
    // project then gets a new identifier). Without one the document has no working copy yet.
    void initWithType(const QString& type);
    // The project type unpacks a project file (a folder there is error 11); any other type makes a new
    // untitled project holding the file as its manuscript.
    [[nodiscard]] bool readFromURL(const QUrl& url, const QString& type, qv::Error* error) override;
    // A new working copy named after the URL's file (without extension) plus six characters, mode 0700;
    // a null string and error 3 when it cannot be made.
    QString temporaryDirectoryForURL(const QUrl& url, qv::Error* error);
    [[nodiscard]] bool unzipURL(const QUrl& url, const QString& directory, qv::Error* error);
    // Reads the manifest, preferences, print information, vocabulary and story model of a working copy,
    // checks the version (error 11 when the project needs a newer program) and runs upgrades and clean-ups.
    [[nodiscard]] bool readFromArchiveDirectory(const QString& directory, qv::Error* error);
    // Empty models for a new project in the folder (made when missing); nothing is written until saved.
    [[nodiscard]] bool createEmptyProjectInArchiveDirectory(const QString& directory, qv::Error* error);
    // A new untitled project without a template: a working copy of its own with the project's standing
    // containers, opened as a project read from a file is. False with the error when the working copy
    // cannot be made.
    [[nodiscard]] bool makeBlankProject(qv::Error* error);
    // The project file cannot be written (locked, or without write permission for the user): the windows
    // say so, saving asks for another place, and editors refuse changes.
    bool isReadOnly() const;

    // Saving and closing.
    void saveToURL(const QUrl& url, const QString& type, qv::SaveOperationType operation, SaveCompletion completion) override;
    bool canAsynchronouslyWriteToURL(const QUrl&, const QString&, qv::SaveOperationType) const override { return true; }
    [[nodiscard]] bool writeToURL(const QUrl& url, const QString& type, qv::Error* error) override;
    qv::RefPtr<qv::Document> duplicateAndReturnError(qv::Error* error) override;
    // A duplicate is made with this document's services.
    qv::RefPtr<qv::Document> makeEmptyDuplicate() const override;
    void updateChangeCount(qv::DocumentChangeType change) override;
    // Closes, then removes the working copy (and forgets it when that succeeded).
    void close() override;
    // Brings the working copy up to date: the components' files (open texts, statistics, view states, ...),
    // story model, vocabulary, print information, manifest. The first failure ends it.
    [[nodiscard]] bool updateArchiveDirectoryAndReturnError(qv::Error* error);
    // Writes a zip archive of the directory wrapper's contents: each folder as its own entry ("name/")
    // followed by its children sorted by name, files deflated with their modification dates (taken from
    // `modificationDates`, keyed by path relative to the wrapper, else now). Symbolic links are left out.
    // Error 10 when the wrapper is not a directory. Contents beyond `limits` are refused before anything
    // is written (error 512), and an archive that came out past them fails: what is written opens again.
    [[nodiscard]] static bool zipFileWrapper(const qv::FileWrapper& wrapper, const QUrl& url, qv::Error* error,
        const QHash<QString, QDateTime>& modificationDates = {}, const QVWPAdditions::UnpackLimits& limits = {});
    // The limits of a project file, the same for opening and saving: a save refuses what an open would.
    const QVWPAdditions::UnpackLimits& archiveLimits() const { return m_archiveLimits; }
    void setArchiveLimits(const QVWPAdditions::UnpackLimits& limits) { m_archiveLimits = limits; }

    // Manifest and models.
    void validateContents(RDFResource& manifest);
    // Tells the user (later) of the places a read story model left out because they closed a cycle.
    void reportMembershipsLeftOut(const RDFModel& model);
    void updateContents();
    // The manifest resource: the resource of `contentsURL` in `contents`, made when missing.
    qv::RefPtr<RDFResource> manifestResource() const;
    // The last version values of the manifest (a null string when there is none; the minimum compatible
    // version defaults to "2.0").
    QString projectVersionString() const;
    QString minimumCompatibleProjectVersionString() const;
    // "M.m" as (M << 4) | m: "2.0" is 32, "2.1" is 33; a null string is 16 (version 1.0); text that does
    // not scan as integer "." integer is -1. A negative minor keeps its low four bits ("2.-1" is 47); a
    // minor of 16 or more counts as 15 and the major is capped, so later versions never encode lower
    // than earlier ones.
    static qint64 parseVersionString(const QString& version);
    QString documentUUID();
    void resetDocumentUUID();
    // The working copy's "settings" folder, made when missing; a null string without a working copy.
    QString settingsDirectory() const;

    // The working copy: a folder path, or a null string when there is none.
    QString temporaryDirectory() const { return m_temporaryDirectory; }
    void setTemporaryDirectory(const QString& path) { m_temporaryDirectory = path; }
    // True when `path` is the working copy or lies inside it (paths compared after cleaning, component by
    // component, so "…/NovelAb12Cd" does not contain "…/NovelAb12Cdx").
    bool containsPath(const QString& path) const;

    // The manifest, preferences and story models and their files.
    qv::RefPtr<RDFModel> contents() const { return m_contents; }
    void setContents(qv::RefPtr<RDFModel> contents) { m_contents = std::move(contents); }
    QUrl contentsURL() const { return m_contentsURL; }
    void setContentsURL(const QUrl& url) { m_contentsURL = url; }
    qv::RefPtr<RDFModel> preferences() const { return m_preferences; }
    void setPreferences(qv::RefPtr<RDFModel> preferences) { m_preferences = std::move(preferences); }
    QUrl preferencesURL() const { return m_preferencesURL; }
    void setPreferencesURL(const QUrl& url) { m_preferencesURL = url; }
    qv::RefPtr<RDFModel> model() const { return m_model; }
    void setModel(qv::RefPtr<RDFModel> model) { m_model = std::move(model); }
    QUrl modelURL() const { return m_modelURL; }
    void setModelURL(const QUrl& url) { m_modelURL = url; }
    QUrl vocabularyURL() const { return m_vocabularyURL; }
    void setVocabularyURL(const QUrl& url) { m_vocabularyURL = url; }
    QUrl manuscriptURL() const { return m_manuscriptURL; }
    void setManuscriptURL(const QUrl& url) { m_manuscriptURL = url; }

    // Components: the facets the document owns, called at each step of opening, saving and closing in the
    // order they were added (the standard ones first, in the order the class comment names them).
    void addComponent(std::unique_ptr<QuorvelDocumentComponent> component);
    // Takes a component out of the steps (it stays owned and usable); tests stand in for the standard ones.
    void removeComponent(const QuorvelDocumentComponent& component);
    // The added component of a class (the first one), or null. The item facets (items/, imports/,
    // editors/, plugins/) are added when the document is made and found this way.
    template<typename Component>
    Component* component() const
    {
        for (const auto& added : m_addedComponents) {
            if (auto* found = dynamic_cast<Component*>(added.get()))
                return found;
        }
        return nullptr;
    }
    ProjectTextObjects& textObjects() { return *m_textObjects; }
    const ProjectTextObjects& textObjects() const { return *m_textObjects; }
    // The clean-ups on reading (the recycler, the checks) and the storyboards' view states.
    ProjectCleanUp& cleanUp() { return *m_cleanUp; }
    const ProjectCleanUp& cleanUp() const { return *m_cleanUp; }
    // The writing sessions and the project's word count.
    ProjectSessions& sessions() { return *m_sessions; }
    const ProjectSessions& sessions() const { return *m_sessions; }
    ProjectFolders& folders() { return *m_folders; }
    const ProjectFolders& folders() const { return *m_folders; }
    ProjectViewStates& viewStateStore() { return *m_viewStates; }
    const ProjectViewStates& viewStateStore() const { return *m_viewStates; }

    // How the document reaches the user: its own presenter, else its services' default (the application
    // shell's desktop presenter), else one that only logs.
    QuorvelDocumentPresenter& presenter() const;
    void setPresenter(std::shared_ptr<QuorvelDocumentPresenter> presenter) { m_presenter = std::move(presenter); }
    // Reports text items whose files are missing (URIs) when the event loop next turns, if the document is
    // still there.
    void presentMissingNotesLater(const QStringList& uris);
    // Presents the error (presentError) when the event loop next turns, if the document is still there:
    // what an opening or import has to tell comes once the project is open.
    void presentErrorLater(const qv::Error& error);
    // The report's list: a line "   * <title>" for each of the first four items ("<untitled file>" without
    // a title), then "... and <n> more" for the others.
    static QString missingFilesMessageWithFiles(const QStringList& titles);
    // The report's texts for the items (URIs): its message and its informative text.
    QString missingFilesInformativeText(const QStringList& uris) const;
    // After the report: the items go for good, in order, so the next opening does not report them again.
    void removeMissingNotes(const QStringList& uris);

    // Text files by URL: `textObjects()`.
    // The text at the URL (opened when needed) rebuilds its outline in the story model. Virtual so that
    // tests can see which texts a new project syncs.
    virtual void syncOutlineOfTextAtURL(const QUrl& url);
    // True for a file URL inside the working copy.
    bool containsURL(const QUrl& url) const;
    // The resource's URL relative to the working-copy folder ("notes/idea.xml").
    QString relativePathForResource(const RDFResource& resource) const;

    // True when the working copy holds every change; every change-count update clears it.
    bool temporaryFileUpdated() const { return m_temporaryFileUpdated; }
    void setTemporaryFileUpdated(bool updated) { m_temporaryFileUpdated = updated; }
    // A project made from a template, until it is first saved: it takes none of the template's writing
    // statistics or window layout.
    bool isCreatingFromTemplate() const { return m_isCreatingFromTemplate && fileURL().isEmpty(); }
    // Called once a template has been read into this untitled project: a new identifier, fresh writing
    // statistics, and edited, so that closing asks and Save saves.
    void becomeProjectFromTemplate();

    // Image types (without PDF), made on first request; settable.
    QStringList imageUTIs();
    void setImageUTIs(const QStringList& types) { m_imageUTIs = types; }

    // Sets the print information and posts QXDocumentDidChangePrintInfo {"printInfo": it}.
    void setPrintInfo(const qv::Ref<qv::DocumentPrintInfo>& printInfo) override;

    // Emptying the trash, before its items (every item below it, each container after its contents) go
    // for good, and a text's headings that fell out of its outline before they go: the parts of the
    // project's windows that hold those items let go of them.
    qv::Signal<const RDFResourceList&>& trashWillEmpty() { return m_trashWillEmpty; }
    // Items moved to the project's trash (the moved items, not what lies below them): panes drop them
    // from their histories.
    qv::Signal<const RDFResourceList&>& didMoveToTrash() { return m_didMoveToTrash; }
    // The project's word count changed by `delta` words (sent by its sessions with
    // QXDocumentDidChangeWordCountNotification); `dailySessionDidChange` when a new day's session began.
    qv::Signal<qint64, bool>& wordCountChanged() { return m_wordCountChanged; }
    // An item of the project took another colour (an edit, its undo or redo).
    qv::Signal<qv::Object&>& itemColorChanged() { return m_itemColorChanged; }

    QString className() const override { return QStringLiteral("QuorvelDocument"); }

    // Imports into a new project, supplied by the layers that read other formats. Without an importer a
    // manuscript gives an empty URL; without a reader a Scrivener package fails with error 3.
    void setManuscriptImporter(ManuscriptImporter importer) { m_manuscriptImporter = std::move(importer); }
    void setScrivenerReader(ScrivenerReader reader) { m_scrivenerReader = std::move(reader); }
    QUrl importManuscriptURLToProject(const QUrl& url, qint64 tag);
    [[nodiscard]] bool readFromScrivenerURL(const QUrl& url, qv::Error* error);

private:
    QString m_temporaryDirectory;
    QVWPAdditions::UnpackLimits m_archiveLimits;
    qv::RefPtr<RDFModel> m_contents;
    QUrl m_contentsURL;
    qv::RefPtr<RDFModel> m_preferences;
    QUrl m_preferencesURL;
    qv::RefPtr<RDFModel> m_model;
    QUrl m_modelURL;
    QUrl m_vocabularyURL;
    QUrl m_manuscriptURL;
    bool m_temporaryFileUpdated { false };
    bool m_isCreatingFromTemplate { false };
    QString m_documentUUID;
    QStringList m_imageUTIs;
    std::shared_ptr<DocumentServices> m_services;
    std::shared_ptr<QuorvelDocumentPresenter> m_presenter;
    ManuscriptImporter m_manuscriptImporter;
    ScrivenerReader m_scrivenerReader;
    qv::Signal<const RDFResourceList&> m_trashWillEmpty;
    qv::Signal<const RDFResourceList&> m_didMoveToTrash;
    qv::Signal<qint64, bool> m_wordCountChanged;
    qv::Signal<qv::Object&> m_itemColorChanged;

    // The standard facets, then those added later; `m_steps` lists the components the steps call.
    std::unique_ptr<ProjectTextObjects> m_textObjects;
    std::unique_ptr<ProjectCleanUp> m_cleanUp;
    std::unique_ptr<ProjectSessions> m_sessions;
    std::unique_ptr<ProjectViewStates> m_viewStates;
    std::unique_ptr<ProjectFolders> m_folders;
    std::vector<std::unique_ptr<QuorvelDocumentComponent>> m_addedComponents;
    std::vector<QuorvelDocumentComponent*> m_steps;

    [[nodiscard]] bool readProjectFile(const QUrl& url, qv::Error* error);
    [[nodiscard]] bool importFileAsNewProject(const QUrl& url, const QString& type, qv::Error* error);
    // The file a manifest URI names when it lies inside the working copy, else `defaultName` beside the
    // manifest (a warning says so); `defaultName` too when the manifest names nothing.
    QUrl workingCopyURLForManifestURI(const QString& uri, const QString& defaultName, const QString& what) const;
    QUrl workingCopyFileURL(const QString& name) const;
    [[nodiscard]] bool writeModels(qv::Error* error);
    void writePrintInfo();

    // The steps (QuorvelDocumentSteps.cpp).
    // After the models of a project file are read: the components prepare, upgrade and repair the
    // project, the backup of an upgraded project is offered, and the models are complete.
    void finishReadingModels(const QuorvelProjectReading& reading);
    // The models of a new project made from another file are complete.
    void finishMakingModels();
    // The project is open, read from a file or imported.
    void finishOpening();
    void finishSaving();
    void closeComponents();
    // The components the steps call, as they are when the step begins.
    std::vector<QuorvelDocumentComponent*> components() const { return m_steps; }
};
