#pragma once

// Character and section sheets kept as text files of the project, as projects of version 2 had them: the
// item's URI is the file URL of a text of the working copy, and the text editor shows it. Its text is
// written anew from the item each time the editor opens it (`rebuildSheetText`), with editable spans bound
// to the item's values: what the writer types into them goes into the item and is back at the next
// opening, while text typed elsewhere in the sheet is not. A rebuild leaves no undo step.
//
// `updateResource` turns one sheet into such a file: the program's blank sheet ("BlankSheet.xml" among
// the built-in templates, with the styles the rebuild uses) is copied into the working copy, and the
// item takes the copy's URL with all its values. `updateVersion2Project` does it for every character and
// section sheet that is not a file yet. Main thread only.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "QVRDF/RDFResource.h"

#include <QString>

class QuorvelDocument;
class QXStyledTextObject;

class TextFileSheets final : public QuorvelDocumentComponent {
public:
    explicit TextFileSheets(QuorvelDocument& document)
        : m_document(document) { }
    // The document's text-file sheets, added to it the first time anyone asks.
    static TextFileSheets& of(QuorvelDocument& document);

    // Whether the item is a character or section sheet kept as a text file (its URI a file URL).
    static bool isTextFileSheet(const RDFResource& resource);
    // Rewrites the text of such a sheet from its item; other items are left alone.
    void rebuildSheetText(RDFResource& resource, QXStyledTextObject& text);
    // Title, summary (after a prompt), physical description, development points and notes.
    void rebuildCharacter(RDFResource& character, QXStyledTextObject& text);
    // Title, summary, section details (point of view, setting), plot points, development points and notes.
    void rebuildSectionSheet(RDFResource& section, QXStyledTextObject& text);

    // The item becomes a text file of the project; false (and the item unchanged) when the blank sheet is
    // missing or cannot be copied.
    bool updateResource(RDFResource& resource);
    void updateVersion2Project();
    // Where the program's blank sheet text lies.
    static QString blankSheetPath();

private:
    QuorvelDocument& m_document;
};
