#pragma once

// What the project knows of its kinds of items: their names in the interface, which kind a container
// asks for, which container receives a new item of a kind, how a new item of each kind is made, and which
// text file is the project's first manuscript. Outline views, folder views, storyboards, sheets and the
// editor factory ask these questions here rather than deciding themselves. Main thread only.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "QVRDF/RDFResource.h"
#include "platform/foundation/Object.h"

#include <QString>
#include <QUrl>

class QuorvelDocument;

// Fixed containers of the story model besides the root and trash (ProjectItemEdits.h).
inline const QString QXNotesContainerURI = QStringLiteral("urn:quorvel:notes");
inline const QString QXCastContainerURI = QStringLiteral("urn:quorvel:cast");
inline const QString QXPlotContainerURI = QStringLiteral("urn:quorvel:plot");
inline const QString QXSettingsContainerURI = QStringLiteral("urn:quorvel:settings");

class ProjectItemTypes final : public QuorvelDocumentComponent {
public:
    explicit ProjectItemTypes(QuorvelDocument& document)
        : m_document(document) { }
    static ProjectItemTypes& of(QuorvelDocument& document);

    // "Folder", "Text File", "Character Sheet", ... (localized); the empty string for other types.
    static QString localizedNameForResourceType(const QString& type);
    static QString localizedNameForResource(const RDFResource& resource);

    // The kind of item that adding an item to the container makes: the nearest preferred type on the
    // way up to the root (the root's own is never asked), else by the container's URI.
    QString defaultItemTypeForContainer(const RDFResource* container) const;
    // The type an add command makes in the container: its default, or a text file where that default is a
    // bookmark or an image; `title` (optional) gets the command's name for it.
    QString typeToAddInContainer(const RDFResource* container, QString* title) const;
    // The first direct item of the root that is a container preferring the type, or null.
    qv::RefPtr<RDFResource> specifiedContainerForItemType(const QString& type) const;
    // That container, else the root.
    qv::RefPtr<RDFResource> defaultContainerForItemType(const QString& type) const;
    // The type's plug-in makes new items.
    bool canCreateNewResourceOfType(const QString& type) const;

    // A new item of the type. Only text files and plug-in types can be inserted here: asking to insert
    // anything else is a programming error ("FIX ME"). Section and scene sheets are the document's own
    // (never inserted).
    qv::Ref<RDFResource> makeResourceOfType(const QString& type, bool doInsert);
    qv::Ref<RDFResource> makeResourceOfType(const QString& type) { return makeResourceOfType(type, true); }
    // A new item the caller inserts through the undoable edits.
    qv::Ref<RDFResource> undoableResourceWithType(const QString& type) { return makeResourceOfType(type, false); }
    // The item of an existing file (made when missing), not inserted anywhere.
    qv::Ref<RDFResource> resourceWithURL(const QUrl& url, const QString& type, const QString& title, const QString& summary, const QUrl& iconURL);

    // A text file: an item of the class RDFNote.
    static bool resourceIsStyledTextObject(const RDFResource* resource);
    // A heading of a text file or a story object stored with one: a URI with a fragment other than
    // "sheets" naming a file inside the working copy, of the story-object or container type.
    bool resourceIsStyledTextFragment(const RDFResource* resource) const;

    // Depth first, the first text file inside the working copy but outside "notes".
    QUrl firstManuscriptInContainer(const RDFResource& container) const;
    QUrl firstManuscript() const;

    // The process-wide "Untitled Note" counter (starts at 1, shared by every project).
    static int nextUntitledNoteNumber();
    static void setNextUntitledNoteNumber(int number);

    // New section and scene sheets of the project, in no container: "Untitled Section Sheet", then
    // "Untitled Section Sheet 2", 3, ... (scene sheets alike). Each type has its own process-wide counter,
    // apart from the manuscript plug-in's.
    qv::Ref<RDFResource> sectionSheetForResource(const RDFResource* resource = nullptr);
    qv::Ref<RDFResource> sceneSheetForResource(const RDFResource* resource = nullptr);
    static int nextSectionSheetNumber();
    static void setNextSectionSheetNumber(int number);
    static int nextSceneSheetNumber();
    static void setNextSceneSheetNumber(int number);

private:
    QuorvelDocument& m_document;

    qv::Ref<RDFResource> makeTextFile(bool doInsert);
    qv::Ref<RDFResource> makeSheet(const QString& type, const QString& baseTitle, int& counter);
};
