#pragma once

// Projects written by the first version of the program (no version string, or one below "2.0") are
// brought to the current item graph while they open, before anything shows: the manuscript becomes a
// text item in a manuscripts folder, the root gets its category folders, rich-text notes become native
// text files in the notes folder with links to them repointed, the pictures of the images folder become
// image items, and every section of the manuscript's outline becomes a section (or scene) sheet bound to
// a story object at the section's place.
//
// Everything happens in memory and in the working copy; the project file itself keeps its old contents
// until the user saves, and the document offers a copy of it first (QuorvelDocumentSteps.cpp). Files are
// read, converted and removed only inside the working copy: an old project naming a file elsewhere
// leaves that file alone. A manuscript whose text cannot be opened is not migrated (a warning says so)
// and the rest of the upgrade goes on.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"
#include "platform/text/Forward.h"

#include <QString>

class QuorvelDocument;
class QXStyledTextObject;
class RDFResource;

// The user default that keeps the title lines of a prose manuscript's sections when false.
inline const QString QVShouldRemoveSectionTitlesOnUpgrade = QStringLiteral("QVShouldRemoveSectionTitlesOnUpgrade");

class ProjectUpgrade final : public QuorvelDocumentComponent {
public:
    explicit ProjectUpgrade(QuorvelDocument& document)
        : m_document(document) { }

    void upgradeProject(const QuorvelProjectReading& reading) override;

    // The whole upgrade, in this order: model, images, notes, manuscript, links in item details.
    void updateVersion1Project();
    void updateVersion1Model();
    void trashOrphanedContainers();
    void removeSectionTitles(RDFResource& manuscript);
    void createImageResources();
    void updateNotes();
    void updateVersion1Manuscript();
    void migrateSectionsFromOutlineContainer(RDFResource& outline, RDFResource& sheets, bool isScreenplay);
    // Links to old note files now name the ".xml" files of the same names; true when one changed.
    bool updateNoteLinksInTextStorage(qv::MutableAttributedString& text) const;
    void updateNoteLinksInStyledTextObject(QXStyledTextObject& text) const;
    void updateNoteLinksInMetaData();

private:
    QuorvelDocument& m_document;

    bool manuscriptIsScreenplay();
    void replaceSheetsByStoryObjects(RDFResource& container);
    QString notesFolderPath() const;
};
