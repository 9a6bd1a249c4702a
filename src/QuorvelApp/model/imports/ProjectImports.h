#pragma once

// Documents of other formats become texts of the project: the importer chosen for the file's type in the
// converter preferences (the action registry's preferred importer, which falls back to the importer of
// a more general type) reads it into styled text, which gets the project's style conventions and is
// written as a new flat ODF file into the working copy. Files added to the tree become text items, image items, or items of
// the container's type whose summary is the file's text.
//
// Every file is copied into the working copy under a free name, never linked, and nothing outside the
// working copy is written. A file nobody reads, or one its reader refuses, is an error and changes
// nothing. Main thread only.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "QVRDF/RDFResource.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QuorvelDocument;
class QVAction;
class QVStyledTextStorage;
class QVStylesheet;

// Error codes of the document's domain raised here.
namespace QuorvelImportError {
inline constexpr qv::QuorvelError::Code NoImporter = qv::QuorvelError::NoImporter;
inline constexpr qv::QuorvelError::Code ImportFailed = qv::QuorvelError::ImporterFailed;
}

class ProjectImports final : public QuorvelDocumentComponent {
public:
    // Installs itself as the document's importer of manuscripts and reader of Scrivener packages.
    explicit ProjectImports(QuorvelDocument& document);
    static ProjectImports& of(QuorvelDocument& document);

    // The file read by the importer of its type, or null with error 262 (no importer for the type) or
    // 10002 (the importer failed, or the file is not a regular file), the importer's error beneath.
    qv::RefPtr<QVStyledTextStorage> importURL(const QUrl& url, qv::ValueDictionary* documentAttributes, qv::Error* error);
    // Gives a text without style sheet the styles of this one: the default style everywhere, headings
    // (of plain text and HTML) the sheet's "Heading N" styles, made from the paragraph when missing.
    static void applyDefaultStyles(QVStylesheet& stylesheet, QVStyledTextStorage& text, const qv::ValueDictionary& documentAttributes);
    // Writes the text as a new flat ODF file "<source name>.xml" in the folder (inside the working copy);
    // its URL, or an empty URL.
    QUrl importTextStorage(QVStyledTextStorage& text, const qv::ValueDictionary& documentAttributes, const QString& directory, const QUrl& sourceURL);
    // Import and write; a failure is presented to the user and answers an empty URL.
    QUrl importURLToProject(const QUrl& url, const QString& directory, qint64 tag = 0);
    // The same into the working-copy folder; the first becomes the manuscript.
    QUrl importManuscriptURLToProject(const QUrl& url, qint64 tag = 0);

    // One file added to the tree as an item of the type (undo moves it into the trash), or null.
    qv::RefPtr<RDFResource> addURL(const QUrl& url, RDFResource* parent, qint64 index, const QString& type);
    // The types a file may have to be imported (texts an importer reads, then pictures), for open panels.
    QStringList importableTypes() const;
    // The kind of item a file becomes: QVImageClass for images, QVNoteClass for texts a reader takes,
    // else empty (the file is not taken).
    QString itemTypeForURL(const QUrl& url);
    // Several files in order; without a type, images and importable texts only (the others are passed
    // over, and listed in `passedOver` when given).
    RDFResourceList addURLs(const QList<QUrl>& urls, RDFResource* parent, qint64 index, const QString& type = {}, QList<QUrl>* passedOver = nullptr);
    // Project ▸ Import Files…: the chosen files as `addURLs` adds them; those the project takes nothing
    // from (no text an importer reads, no picture) are named to the writer with why, in one alert.
    RDFResourceList importChosenFiles(const QList<QUrl>& urls, RDFResource* parent, qint64 index);
    // Files dropped on a container (the sidebar, a storyboard), sorted by path: the pictures go in at the
    // index as images, then the other files the project takes at the same index, so they stand before
    // the pictures. Files nobody imports and those not on this machine are passed over.
    RDFResourceList addDroppedURLs(const QList<QUrl>& urls, RDFResource& parent, qint64 index);

    // Reads a Scrivener package into the new, empty project (QXScrivenerProjectImport); the document
    // calls it when a package is opened. What the import left out is presented once the project is open.
    [[nodiscard]] bool readScrivenerPackage(const QUrl& url, qv::Error* error);

    // The type identifier of a file: by its extension, else by its contents. An ".xml" file holding a
    // flat OpenDocument text (a project's own text files) is of that type.
    static QString typeOfFile(const QString& path);

private:
    // The importer the preferences choose for the type, or null.
    qv::RefPtr<QVAction> importerForType(const QString& type) const;

    QuorvelDocument& m_document;
};
