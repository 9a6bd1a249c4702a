#pragma once

// Folders of the working copy and the names of the files put into them: "notes" (note files
// "note-N.<ext>"), "images", "books" (one folder per book template) and the working-copy folder itself
// for copied-in manuscripts. Nothing here is made before a file goes into it.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/text/Forward.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

class QuorvelDocument;
class QVStylesheet;

class ProjectFolders final {
public:
    explicit ProjectFolders(QuorvelDocument& document)
        : m_document(document) { }

    // "notes" for notes and merged texts, "images" for image items; neither path is made here. A null
    // string without a working copy.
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
    // The flat ODF of a new note: the content (an empty body paragraph without one) with the title (else
    // "Untitled Note") and style sheet (else the default one). Nothing when the text cannot be written.
    static std::optional<QByteArray> noteFileData(const QString& title, const qv::AttributedString* content, qv::RefPtr<QVStylesheet> stylesheet);
    // Copies a local file into the folder under a free name: the copy's file URL, or an empty URL.
    QUrl importURLToProject(const QUrl& url, const QString& directory);
    // The same into the working-copy folder itself; the first copy becomes the manuscript when the project
    // has none.
    QUrl importURLToProject(const QUrl& url);
    // Unpacks a book template (a zip archive) into a new folder of "books" named after the template: the
    // folder's URL (ending in "/"), or an empty URL with the error. A refused or broken archive leaves the
    // partly filled folder.
    QUrl importBookTemplateToProject(const QUrl& templateURL, qv::Error* error);

private:
    QuorvelDocument& m_document;
};
