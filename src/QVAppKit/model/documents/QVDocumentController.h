#pragma once

// The application's one document controller: it keeps the open documents, counts the document windows
// that window restoration is reopening at launch (and announces when the last is back), can swallow one
// request for the open panel (so the welcome window greets the user instead), makes untitled documents
// whose contents come from a template file, and recognises files that only an importer reads.
//
// It also runs the File menu's document commands: a new untitled document of the default type, opening a
// file (a file already open brings its document's windows forward instead of reading it twice) and the
// recent documents.
//
// What the desktop does (the open panel, restoring a window, showing a document) is handed in as
// functions by the program's window code; without them those steps do nothing. Main thread only.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/ui/Forward.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>

// Posted (object: the shared controller, no user information) when the last restored window is back.
inline const QString QVDocumentControllerRestorationNotification = QStringLiteral("QVDocumentControllerRestorationNotification");

class QVDocumentController : public qv::Object {
public:
    using RestorationCompletion = std::function<void(qv::Object* window, const std::optional<qv::Error>& error)>;
    // Restores one window and calls the completion when it is back (or failed).
    using WindowRestorer = std::function<void(const QString& identifier, const QByteArray& state, RestorationCompletion completion)>;
    using DocumentMaker = std::function<qv::RefPtr<qv::Document>()>;
    // Gives a document made from a template an identity of its own (a new project identifier).
    using IdentityReset = std::function<void(qv::Document& document)>;

    static QVDocumentController& shared();

    // Window restoration at launch.
    static qint64 numberOfDocumentsToRestore();
    static void setWindowRestorer(WindowRestorer restorer);
    static void restoreWindowWithIdentifier(const QString& identifier, const QByteArray& state, RestorationCompletion completion);

    // A number handed out across every document of the process (a new note's file name, an untitled
    // item's title), by the name of its count; each count starts at 1 and goes on for the whole session.
    int& sharedNumber(const QString& name) { return m_sharedNumbers.try_emplace(name, 1).first->second; }

    // The open panel, unless one request is to be skipped; the flag is cleared either way.
    void openDocument();
    bool shouldAvoidOpenDocument() const { return m_shouldAvoidOpenDocument; }
    void setShouldAvoidOpenDocument(bool avoid) { m_shouldAvoidOpenDocument = avoid; }
    void setOpenPanelRunner(std::function<void()> runner) { m_openPanel = std::move(runner); }

    // The template new documents start from: with the option "QVDocumentTemplateOption" at 1 and the file
    // at "QVDocumentTemplatePath" present, its URL; with the option at 1 and no such file the option goes
    // back to 0. Nothing otherwise.
    static QUrl defaultTemplateURL();

    // The document class of a type, registered by the layer that owns it. A type with a name of its own
    // (such as "Scrivener Project") lists the content types it reads; a type named by its content type
    // needs none.
    void registerDocumentType(const QString& type, DocumentMaker maker, IdentityReset resetIdentity = {}, QStringList contentTypes = {});
    // An untitled document (no file URL) read from the template; null when the template's type has no
    // document class or reading fails (the reader's error).
    qv::RefPtr<qv::Document> makeDocumentFromTemplateAtPath(const QString& path, qv::Error* error);
    // As above, then added to the documents and shown, whatever `display` says.
    qv::RefPtr<qv::Document> openDocumentFromTemplate(const QUrl& url, bool display, qv::Error* error);
    void setDocumentShower(std::function<void(qv::Document&)> shower) { m_showDocument = std::move(shower); }
    const QList<qv::Ref<qv::Document>>& documents() const { return m_documents; }
    // The open document whose file is the URL (local paths compared cleaned), or null.
    qv::Document* documentForURL(const QUrl& url) const;

    // New documents: the maker of an untitled document of the default type (the project document
    // registers it). Null and the error when it fails; nothing is added then.
    using UntitledMaker = std::function<qv::RefPtr<qv::Document>(qv::Error* error)>;
    void setUntitledDocumentMaker(UntitledMaker maker) { m_makeUntitled = std::move(maker); }
    qv::RefPtr<qv::Document> openUntitledDocumentAndDisplay(bool display, qv::Error* error);

    // Opens a file: a document already open for it is shown again (its windows come forward); otherwise a
    // document of the file's type is made, read, added, noted among the recent documents and shown when
    // `display` says so. Null and the error when the type is unknown or reading fails: nothing is added,
    // and the file is not touched.
    qv::RefPtr<qv::Document> openDocumentWithContentsOfURL(const QUrl& url, bool display, qv::Error* error);

    // Recent documents, most recent first, at most `MaximumRecentDocumentCount`, kept in the user defaults
    // ("QVRecentDocumentURLs", file paths). Files that no longer exist are left out of the answer.
    static constexpr qsizetype MaximumRecentDocumentCount = 10;
    QList<QUrl> recentDocumentURLs() const;
    void noteNewRecentDocumentURL(const QUrl& url);
    void clearRecentDocuments();
    void addDocument(qv::Document& document);
    void removeDocument(qv::Document& document);

    // The type of a file: the registered document type named by, or reading, the content type of its
    // extension, else the type an importer reads that declares exactly this extension (case counts); null
    // and an error otherwise.
    QString typeForContentsOfURL(const QUrl& url, qv::Error* error) const;

    QString className() const override { return QStringLiteral("QVDocumentController"); }

private:
    struct DocumentClass {
        DocumentMaker make;
        IdentityReset resetIdentity;
        QStringList contentTypes; // lower-cased
        QString name; // as registered
    };
    QHash<QString, DocumentClass> m_documentClasses; // by lower-cased type
    QList<qv::Ref<qv::Document>> m_documents;
    bool m_shouldAvoidOpenDocument { false };
    std::function<void()> m_openPanel;
    std::function<void(qv::Document&)> m_showDocument;
    UntitledMaker m_makeUntitled;
    // Window restoration at launch: the windows still on their way, and who brings one back.
    qint64 m_numberOfDocumentsToRestore { 0 };
    WindowRestorer m_windowRestorer;
    std::map<QString, int> m_sharedNumbers;
};
