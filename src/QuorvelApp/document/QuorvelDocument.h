#pragma once

// The document of one writing project.
//
// A project file ("*.quorv", type "com.quorvel.quorvel.document") is a zip archive. While the project is
// open the document never works inside the archive: reading unpacks it into a private folder, the working
// copy (a folder of "WorkingCopies" in the program's application-support folder, named after the project
// file and made readable by its owner only), and every part of the program reads and writes the project's
// files there. Saving first brings the working copy up to date (`updateArchiveDirectoryAndReturnError`:
// open texts, statistics, the models, settings, print information, manifest, in that order) and then
// zips it back into the project file; the zipping runs on a writer thread from an in-memory copy, so the
// user may go on editing. Closing deletes the working copy.
//
// The working copy holds the manifest "contents.rdf" (names the other files, carries the identifier and
// version), "preferences.rdf" (read, carried unchanged, never written), the story model "story.rdf"
// (every project item; the model all editing changes), and "vocabulary.owl" when the project describes
// properties of its own. URIs in the manifest that name the story model, preferences or vocabulary are
// used only when they resolve to a file inside the working copy; otherwise the standard file name is used.
//
// Facets that other parts of the document fill in (writing sessions, plug-ins, images, workspaces, view
// states, clean-ups, upgrades, imports) are the virtual hooks at the end of the class: each is called
// where opening or saving needs it and does nothing yet unless said.
//
// Main thread only, except `writeToURL`, which the saving machinery may call on its writer thread.

#include "QVRDF/RDFModel.h"
#include "QuorvelApp/document/QXViewState.h"
#include "QVWP/sessions/QXSession.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/document/Document.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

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

// Codes of the document's errors (domain "com.quorvel.quorvel.ErrorDomain").
namespace QuorvelDocumentError {
enum : qint64 {
    UnzipMissing = 1,
    ContentsUnreadable = 2,
    TemporaryDirectory = 3,
    DefaultTemplate = 4,
    BackupDirectory = 5,
    ProjectDatabase = 7,
    ImportFailed = 8,
    TextConversion = 9,
    ModifiedWhileSaving = 10,
    NewerVersion = 11,
};
}

class QuorvelDocument : public qv::Document {
public:
    using OpenURLs = QHash<QString, qv::Ref<qv::Object>>;
    // Local time now; tests install their own clock.
    using Clock = std::function<QDateTime()>;
    // Tells the user that a goal was reached (title, informative text).
    using GoalNotifier = std::function<void(const QString& title, const QString& informativeText)>;
    // The version alert (message, informative text); tests and the interface install their own.
    using AlertPresenter = std::function<void(const QString& message, const QString& informativeText)>;

    QuorvelDocument();
    ~QuorvelDocument() override;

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
    bool readFromURL(const QUrl& url, const QString& type, qv::Error* error) override;
    // A new working copy named after the URL's file (without extension) plus six characters, mode 0700;
    // a null string and error 3 when it cannot be made.
    QString temporaryDirectoryForURL(const QUrl& url, qv::Error* error);
    bool unzipURL(const QUrl& url, const QString& directory, qv::Error* error);
    // Reads the manifest, preferences, print information, vocabulary and story model of a working copy,
    // checks the version (error 11 when the project needs a newer program) and runs upgrades and clean-ups.
    bool readFromArchiveDirectory(const QString& directory, qv::Error* error);
    // Empty models for a new project in the folder (made when missing); nothing is written until saved.
    bool createEmptyProjectInArchiveDirectory(const QString& directory, qv::Error* error);

    // Saving and closing.
    void saveToURL(const QUrl& url, const QString& type, qv::SaveOperationType operation, SaveCompletion completion) override;
    bool canAsynchronouslyWriteToURL(const QUrl&, const QString&, qv::SaveOperationType) const override { return true; }
    bool writeToURL(const QUrl& url, const QString& type, qv::Error* error) override;
    qv::RefPtr<qv::Document> duplicateAndReturnError(qv::Error* error) override;
    void updateChangeCount(qv::DocumentChangeType change) override;
    // Closes, then removes the working copy (and forgets it when that succeeded).
    void close() override;
    // Brings the working copy up to date: open objects, statistics, story model, vocabulary, workspaces and
    // view states, print information, manifest. The first failure ends it.
    bool updateArchiveDirectoryAndReturnError(qv::Error* error);
    // Writes a zip archive of the directory wrapper's contents: each folder as its own entry ("name/")
    // followed by its children sorted by name, files deflated with their modification dates (taken from
    // `modificationDates`, keyed by path relative to the wrapper, else now). Symbolic links are left out.
    // Error 10 when the wrapper is not a directory.
    static bool zipFileWrapper(const qv::FileWrapper& wrapper, const QUrl& url, qv::Error* error,
        const QHash<QString, QDateTime>& modificationDates = {});

    // Manifest and models.
    void validateContents(RDFResource& manifest);
    void updateContents();
    // The manifest resource: the resource of `contentsURL` in `contents`, made when missing.
    qv::RefPtr<RDFResource> manifestResource() const;
    // The last version values of the manifest (a null string when there is none; the minimum compatible
    // version defaults to "2.0").
    QString projectVersionString() const;
    QString minimumCompatibleProjectVersionString() const;
    // "M.m" as (M << 4) | m: "2.0" is 32, "2.1" is 33; a null string is 16 (version 1.0); text that does
    // not scan as integer "." integer is -1. A minor of 16 or more counts as 15 and the major is capped,
    // so later versions never encode lower than earlier ones.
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

    // Open texts and editions, by the absolute string of their file URL (no fragment, no query).
    OpenURLs& openURLs() { return m_openURLs; }
    const OpenURLs& openURLs() const { return m_openURLs; }

    // Text files by URL (QuorvelDocumentTextFiles.cpp). Each text file of the working copy has at most one
    // shared text object while the project is open: read on first request, kept in `openURLs`, written back
    // on every save. Headings ("…#id") and search hits ("…?range=…") reach the object of their file.
    //
    // What an importer of another text format answers: its storage and document attributes.
    struct ImportedText {
        qv::RefPtr<qv::TextStorage> textStorage;
        qv::ValueDictionary documentAttributes;
    };
    // Reads the file at a path; no value (or no storage) when it cannot.
    using TextImporter = std::function<std::optional<ImportedText>(const QString& path, qv::Error* error)>;
    // The importer preferred for a file type (e.g. "com.quoteunquoteapps.fountain"); an empty function
    // removes it. Process-wide, like the converters it stands for.
    static void setTextImporter(const QString& type, TextImporter importer);

    // The URL from its scheme, host (empty when none) and path: query and fragment dropped. A URL without
    // scheme or path comes back unchanged.
    static QUrl baseURLForURL(const QUrl& url);
    // The key of a file URL in `openURLs`: the absolute string of the file URL of its path alone.
    static QString openURLKey(const QUrl& url);
    // The shared text object of the file; none outside the working copy, for a missing or unreadable file.
    qv::RefPtr<QXStyledTextObject> styledTextObjectForURL(const QUrl& url);
    // A private text object of the file, never shared: from the shared object's current text when there is
    // one (none when that text cannot be copied), otherwise read from the file.
    qv::RefPtr<QXStyledTextObject> makeStyledTextObjectForURL(const QUrl& url);
    // Reads one text file in whatever format it has: flat ODF for "xml", otherwise through the importer of
    // its type (error 262 when there is none).
    qv::RefPtr<QVStyledTextStorage> readURL(const QUrl& url, qv::ValueDictionary* documentAttributes, qv::Error* error);
    // Forgets (and detaches) the shared object of the file without writing it.
    void closeOpenURL(const QUrl& url);
    // Forgets (and detaches) every open object without writing; closing the document does this.
    void closeAllOpenURLs();
    // True for a file URL inside the working copy.
    bool containsURL(const QUrl& url) const;
    // The resource's URL relative to the working-copy folder ("notes/idea.xml").
    QString relativePathForResource(const RDFResource& resource) const;

    // True when the working copy holds every change; every change-count update clears it.
    bool temporaryFileUpdated() const { return m_temporaryFileUpdated; }
    void setTemporaryFileUpdated(bool updated) { m_temporaryFileUpdated = updated; }
    bool isCreatingFromTemplate() const { return m_isCreatingFromTemplate; }
    void setIsCreatingFromTemplate(bool creating) { m_isCreatingFromTemplate = creating; }

    // Image types (without PDF) and importable text types, made on first request; settable.
    QStringList imageUTIs();
    void setImageUTIs(const QStringList& types) { m_imageUTIs = types; }
    QStringList textUTIs();
    void setTextUTIs(const QStringList& types) { m_textUTIs = types; }

    // Sets the print information and posts QXDocumentDidChangePrintInfo {"printInfo": it}.
    void setPrintInfo(const qv::Ref<qv::DocumentPrintInfo>& printInfo) override;

    // Moves files to the user's Trash; an error when any could not be moved. The default uses the
    // freedesktop Trash; tests install their own.
    using Recycler = std::function<std::optional<qv::Error>(const QList<QUrl>& urls)>;
    void setRecycler(Recycler recycler) { m_recycler = std::move(recycler); }

    // The alert shown when a project from a newer version opens; the default presenter shows a message box.
    static void setAlertPresenter(AlertPresenter presenter);

    QString className() const override { return QStringLiteral("QuorvelDocument"); }

    // Writing sessions (QuorvelDocumentGoals.cpp): the project session holds the project's word count in
    // its end count; one daily session per calendar day (the current one last) holds the day's words. Both
    // are kept in the working copy's "stats.json" and follow every change of a counted text.
    qv::Ref<QXSession> projectSession() const { return m_projectSession; }
    void setProjectSession(const qv::Ref<QXSession>& session) { m_projectSession = session; }
    qv::RefPtr<QXSession> dailySession() const { return m_dailySession; }
    void setDailySession(const qv::RefPtr<QXSession>& session) { m_dailySession = session; }
    const QList<qv::Ref<QXSession>>& dailySessions() const { return m_dailySessions; }
    void setDailySessions(const QList<qv::Ref<QXSession>>& sessions) { m_dailySessions = sessions; }
    // A counted text's word count changed by `delta`: both sessions follow, the first change after local
    // midnight starts the day's session, a goal crossed is announced once, and the change is posted.
    void updateProjectWordCount(qint64 delta);
    // The project session's end count from the story model's counted items.
    void recalculateProjectWordCount();
    void addProjectWordCountFromResource(const RDFResource& resource);
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The default notifier shows a tray message where the desktop has a tray, and logs the notice.
    void setGoalNotifier(GoalNotifier notifier) { m_goalNotifier = std::move(notifier); }

    // Folders of the working copy (QuorvelDocumentFolders.cpp): "notes" for notes and merged texts,
    // "images" for image items, "books" for PDF books; neither path is made here.
    QString notesDirectory() const;
    QString imagesDirectory() const;
    // The full path of a free file named like `fileName` in the folder ("name-N.ext" when taken, N up to
    // 9999), or a null string. The folder is made when missing; failing to is a programming error ("Could
    // not create directory"), and so is a plain file in its place ("Plain file at directory path").
    QString uniqueFileNameForFilename(const QString& fileName, const QString& directory) const;
    // The file URL of a free note file "notes/note-N.<extension>" or an empty URL. N comes from one counter
    // shared by every project of the process and never reused; a number is free when neither a file nor
    // a story-model resource has it. Problems with the "notes" folder are programming errors ("Could not
    // create notes directory", "Plain file at notes directory path").
    QUrl uniqueNoteURLWithExtension(const QString& extension);
    // The note counter's next number (starts at 1; past 9999 no note file is made).
    static int nextNoteNumber();
    static void setNextNoteNumber(int number);
    // A new flat ODF note file in "notes" holding the content (an empty body paragraph without one), with
    // the title (else "Untitled Note") and style sheet (else the default one) as document attributes. Its
    // URL, also when writing failed (logged; the file is then reported missing at the next opening); an
    // empty URL only when no note name is free. No item is made: the caller adds one.
    QUrl makeNoteWithTitle(const QString& title, const qv::AttributedString* content, qv::RefPtr<QVStylesheet> stylesheet);
    // Copies a local file into the folder under a free name: the copy's file URL, or an empty URL.
    QUrl importURLToProject(const QUrl& url, const QString& directory);
    // The same into the working-copy folder itself; the first copy becomes the manuscript when the project
    // has none.
    QUrl importURLToProject(const QUrl& url);
    // Unpacks a book template (a zip archive) into a new folder of "books" named after the template: the
    // folder's URL (ending in "/"), or an empty URL with the error. A refused or broken archive leaves the
    // partly filled folder.
    QUrl importBookTemplateToProject(const QUrl& templateURL, qv::Error* error);

    // View states of the storyboards, by item URI (QuorvelDocumentFolders.cpp), kept in the settings
    // folder's "display-properties.plist": read on first use, written at every update of the working copy.
    using ViewStates = QHash<QString, qv::Ref<QXViewState>>;
    QString viewStatesPath() const;
    ViewStates& viewStates();
    void setViewStates(const ViewStates& states) { m_viewStates = states; }
    // The resource's state, made and kept when it has none.
    qv::Ref<QXViewState> viewStateForResource(const RDFResource& resource);

    // Facets filled in by other parts of the document. Each does nothing yet unless said.
    // Reads "stats.json" after opening (fresh sessions without one); writes it while saving.
    virtual void setupGoals();
    virtual void updateGoalsInModel();
    // Item-types part: the icon tables after opening; reacting to a theme change.
    virtual void setupImageMap() { }
    virtual void themeDidChange() { }
    // Plug-in part: made once at creation, brought up to date after opening.
    virtual void instantiatePlugins() { }
    virtual void updatePlugins() { }
    // Writes a text object's flat ODF data to the file; error 9 when the text cannot be converted (or the
    // object is not a text object), the file system's error when the file cannot be written.
    virtual bool writeStyledTextObject(qv::Object& textObject, const QUrl& url, qv::Error* error);
    // Edition part: an open digital edition writes itself; fails with error 9 until filled in.
    virtual bool writeDigitalEdition(qv::Object& edition, const QUrl& url, qv::Error* error);
    // An open object let go by the document forgets its document and resource map.
    virtual void detachOpenObject(qv::Object& object);
    // The text at the URL (opened when needed) rebuilds its outline in the story model.
    virtual void syncOutlineOfTextAtURL(const QUrl& url);
    // Workspace and view-state parts: their files in the "settings" folder while saving.
    virtual void updateWorkspacesInTemporaryDirectory() { }
    // Writes the view states (a failure is logged and does not fail the save).
    virtual void updateViewStatesInTemporaryDirectory();
    // Clean-ups after reading a project (QuorvelDocumentCleanUp.cpp), in the order opening calls them. An
    // orphan is a resource no statement of the story model names as object.
    // Makes the root "urn:quorvel:projectItems" and trash "urn:quorvel:trash" (titled when untitled).
    virtual void ensureProjectResources();
    // Gives the resource of every "*.xml" file of the working-copy folder (not sub-folders) the text type.
    virtual void validateTextFiles();
    // Hands image files of "images" that no item uses to the recycler (the user's Trash).
    virtual void trashOrphanedImages();
    // Deletes orphans from the story model, one pass, sparing the standing resources and comments.
    virtual void trashOrphanedResources();
    // Puts note files of "notes" whose items are orphans or gone into the project trash, making a
    // "Recovered Note N" item for a file without one.
    virtual void trashOrphanedNotes();
    // URIs of the text items (not orphans) whose files are missing, in model order; the window part then
    // asks what to do with them.
    virtual QStringList missingNotes();
    virtual void promptMissingNotes(const QStringList&) { }
    // Upgrade part: projects from before version 2.0.
    virtual void updateVersion1Project() { }
    // Backup part: offers to keep a copy of a project about to be upgraded.
    virtual void promptBackup() { }
    // Window part: closes open template pickers.
    virtual void closeTemplatePickers() { }
    // Import part: copies a document into the working copy as a new text file and answers its URL (empty
    // when that fails: until filled in, always).
    virtual QUrl importManuscriptURLToProject(const QUrl&, qint64 /*tag*/) { return {}; }
    // Scrivener part: reads a Scrivener package into the new project; fails with error 3 until filled in.
    virtual bool readFromScrivenerURL(const QUrl& url, qv::Error* error);

private:
    QString m_temporaryDirectory;
    qv::RefPtr<RDFModel> m_contents;
    QUrl m_contentsURL;
    qv::RefPtr<RDFModel> m_preferences;
    QUrl m_preferencesURL;
    qv::RefPtr<RDFModel> m_model;
    QUrl m_modelURL;
    QUrl m_vocabularyURL;
    QUrl m_manuscriptURL;
    OpenURLs m_openURLs;
    bool m_temporaryFileUpdated { false };
    bool m_isCreatingFromTemplate { false };
    QString m_documentUUID;
    QStringList m_imageUTIs;
    QStringList m_textUTIs;
    qv::Ref<QXSession> m_projectSession = qv::make<QXSession>();
    qv::RefPtr<QXSession> m_dailySession;
    QList<qv::Ref<QXSession>> m_dailySessions;
    Clock m_clock;
    GoalNotifier m_goalNotifier;
    std::optional<ViewStates> m_viewStates;
    Recycler m_recycler;

    static void presentAlert(const QString& message, const QString& informativeText);
    bool readProjectFile(const QUrl& url, qv::Error* error);
    bool importFileAsNewProject(const QUrl& url, const QString& type, qv::Error* error);
    // The file a manifest URI names when it lies inside the working copy, else `defaultName` beside the
    // manifest (a warning says so); `defaultName` too when the manifest names nothing.
    QUrl workingCopyURLForManifestURI(const QString& uri, const QString& defaultName, const QString& what) const;
    QUrl workingCopyFileURL(const QString& name) const;
    bool writeModels(qv::Error* error);
    void writePrintInfo();
    bool writeOpenObjects(qv::Error* error);
    QDateTime now() const;
    // The story model's resource of a local file, whichever URL spelling the model uses.
    qv::RefPtr<RDFResource> resourceForFile(const QString& path) const;
    qv::Ref<RDFResource> projectTrash();
    qv::Ref<QXSession> newSession() const;
    void resetSessions();
    void readSessions(const QString& path);
    void notifyGoalReached(const QString& title, const QString& informativeText);
    // A text object for the file read from disk, wired to this document; not entered in `openURLs`. Only
    // a shared object reports its word-count changes to the project: a private copy's edits are not the
    // project's.
    enum class TextObjectUse { Shared, PrivateCopy };
    qv::RefPtr<QXStyledTextObject> readStyledTextObject(const QUrl& url, TextObjectUse use);
    qv::Ref<QXStyledTextObject> wireStyledTextObject(const qv::Ref<QVStyledTextStorage>& storage,
        const std::optional<qv::ValueDictionary>& documentAttributes, const QUrl& baseURL, TextObjectUse use);
};
