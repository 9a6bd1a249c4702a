#pragma once

// The project's open files by URL. Each text file of the working copy has at most one shared text object
// while the project is open: read on first request, kept in `openURLs`, written back whenever the working
// copy is brought up to date, let go when the project closes. Headings ("…#id") and search hits
// ("…?range=…") reach the object of their file. Other open objects (digital editions) share the table and
// are written by the writer registered for their class.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/TextStorage.h"

#include <QHash>
#include <QUrl>

#include <functional>
#include <optional>

class QuorvelDocument;
class QVStyledTextStorage;
class QXStyledTextObject;
class RDFResource;

class ProjectTextObjects final : public QuorvelDocumentComponent {
public:
    using OpenURLs = QHash<QString, qv::Ref<qv::Object>>;
    // What an importer of another text format answers: its storage and document attributes.
    struct ImportedText {
        qv::RefPtr<qv::TextStorage> textStorage;
        qv::ValueDictionary documentAttributes;
    };
    // Reads the file at a path, or says why it cannot.
    using TextImporter = std::function<qv::Result<ImportedText>(const QString& path)>;
    // A text read from its file.
    struct ReadText {
        qv::Ref<QVStyledTextStorage> textStorage;
        qv::ValueDictionary documentAttributes;
    };
    // Writes an open object of another kind to its URL.
    using OpenObjectWriter = std::function<bool(qv::Object& object, const QUrl& url, qv::Error* error)>;

    explicit ProjectTextObjects(QuorvelDocument& document)
        : m_document(document) { }
    ~ProjectTextObjects() override;

    // The writer of open objects of a class (by class name); an empty function removes it. Open editions
    // without one fail the save with error 9.
    void setOpenObjectWriter(const QString& className, OpenObjectWriter writer);

    // Open texts and editions, by the absolute string of their file URL (no fragment, no query).
    OpenURLs& openURLs() { return m_openURLs; }
    const OpenURLs& openURLs() const { return m_openURLs; }

    // The URL from its scheme, host (empty when none) and path: query and fragment dropped. A URL without
    // scheme or path comes back unchanged.
    static QUrl baseURLForURL(const QUrl& url);
    // The key of a file URL in `openURLs`: the absolute string of the file URL of its path alone.
    static QString openURLKey(const QUrl& url);
    // The options every read of a text file of the project takes: the file's URL as the base, and the
    // working copy as the one folder its pictures are read from (a text in a folder names the pictures
    // of the "images" folder with "..").
    static qv::ValueDictionary readOptions(const QuorvelDocument& document, const QUrl& fileURL);
    // The storage itself when it is a styled one (importers may answer any kind), else a styled copy.
    static qv::Ref<QVStyledTextStorage> styledStorageFrom(const qv::Ref<qv::TextStorage>& storage);
    // The shared text object of the file, or why there is none: outside the working copy, a missing file,
    // one that is not a regular file, or one that cannot be read. The error names the file.
    qv::Result<qv::Ref<QXStyledTextObject>> openStyledTextObject(const QUrl& url);
    // The same for callers that only need to know whether there is one.
    qv::RefPtr<QXStyledTextObject> styledTextObjectForURL(const QUrl& url);
    // A private text object of the file, never shared: from the shared object's current text when there is
    // one (none when that text cannot be copied), otherwise read from the file.
    qv::RefPtr<QXStyledTextObject> makeStyledTextObjectForURL(const QUrl& url);
    // Reads one text file in whatever format it has: flat ODF for "xml", otherwise through the importer
    // set for its type, else the converter registry's reader (NoImporter when there is none). Only a
    // regular file is read (never a FIFO or device), within the bounded size; a failure names the file and
    // keeps the reader's own error beneath.
    qv::Result<ReadText> readURL(const QUrl& url);
    // Forgets (and detaches) the shared object of the file without writing it.
    void closeOpenURL(const QUrl& url);
    // Forgets (and detaches) every open object without writing.
    void closeAllOpenURLs();
    // The text at the URL (opened when needed) rebuilds its outline in the story model.
    void syncOutlineOfTextAtURL(const QUrl& url);
    // Writes a text object's flat ODF data to the file; error 9 when the text cannot be converted (or the
    // object is not a text object), the file system's error when the file cannot be written.
    [[nodiscard]] bool writeStyledTextObject(qv::Object& textObject, const QUrl& url, qv::Error* error);
    // Writes every open object inside the working copy. One that cannot be written keeps its file as it
    // was and the others are written all the same; the answer is then false and the error (kept as
    // `unwrittenFilesError` until the next write) names every text or edition not written by its title.
    [[nodiscard]] bool writeOpenObjects(qv::Error* error);
    // What the last `writeOpenObjects` could not write, or none.
    const std::optional<qv::Error>& unwrittenFilesError() const { return m_unwrittenFilesError; }

    // A text that cannot be written does not stop the rest of the project from being brought up to date
    // and saved: the save reports it afterwards (`unwrittenFilesError`) and leaves the project edited.
    [[nodiscard]] bool willUpdateWorkingCopy(qv::Error*) override
    {
        static_cast<void>(writeOpenObjects(nullptr)); // kept in `unwrittenFilesError` for the save to report
        return true;
    }
    // Views may still hold texts of the closed project: they must not reach back into it.
    void projectWillClose() override { closeAllOpenURLs(); }

private:
    QuorvelDocument& m_document;
    OpenURLs m_openURLs;
    QHash<QString, OpenObjectWriter> m_writers;
    std::optional<qv::Error> m_unwrittenFilesError;

    // A text object for the file read from disk, wired to the document; not entered in `openURLs`. Only a
    // shared object reports its word-count changes to the project: a private copy's edits are not the
    // project's.
    enum class TextObjectUse { Shared,
        PrivateCopy };
    qv::Result<qv::Ref<QXStyledTextObject>> readStyledTextObject(const QUrl& url, TextObjectUse use);
    qv::Ref<QXStyledTextObject> wireStyledTextObject(const qv::Ref<QVStyledTextStorage>& storage,
        const std::optional<qv::ValueDictionary>& documentAttributes, const QUrl& baseURL, TextObjectUse use);
    static void detachOpenObject(qv::Object& object);
    // The name a writer knows the file by: its item's title, else the file's name.
    QString nameOfFile(const QUrl& url) const;
    [[nodiscard]] bool writeDigitalEdition(qv::Object& edition, const QUrl& url, qv::Error* error);
};
