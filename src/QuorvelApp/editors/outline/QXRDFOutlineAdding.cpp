// New items of an outline over the story model: what kind, made by the document, inserted where the
// placement rules say, selected and opened for naming.

#include "QuorvelApp/editors/outline/QXRDFOutlineController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/templates/TemplateItems.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/itemviews/OutlineView.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// Read and written by addProjectItemForResource: a text whose value is null gets true, while one
// that already holds false keeps it.
const QString IncludeInProjectWordCountKey = QStringLiteral("includeInProjectWordCount");

} // namespace

// The target is the last item acted on, or the root container when there is none. A text that the
// tree shows with its headings, or a heading itself, gets a new heading inside the text; any other
// target gets the item type the document names for it, and an empty type adds nothing.
void QXRDFOutlineController::addOutlineItem()
{
    if (isReadOnly())
        return;
    RDFResource* target = targetOfAddAction();
    if (showsOutlineOf(target) || isHeading(target)) {
        addStyledTextItemOfLevel(0);
        return;
    }
    const QString type = typeToAddForSelectedResource(target, nullptr);
    if (!type.isEmpty())
        addOutlineItemOfType(type);
}

// Branches on the same target as addOutlineItem, but makes a level 1 heading in a text and an
// RDFSeqClass container elsewhere, without asking the document for a type.
void QXRDFOutlineController::addOutlineGroup()
{
    if (isReadOnly())
        return;
    RDFResource* target = targetOfAddAction();
    if (showsOutlineOf(target) || isHeading(target))
        addStyledTextItemOfLevel(1);
    else
        addOutlineItemOfType(RDFSeqClass);
}

void QXRDFOutlineController::addFolder()
{
    if (!isReadOnly())
        addOutlineItemOfType(RDFSeqClass);
}

void QXRDFOutlineController::addOutlineItemOfSameType()
{
    QuorvelDocument* document = this->document();
    if (!document)
        return;
    RDFResource* last = lastObjectForAction();
    RDFResource* root = rootContainer();
    // Without a selection the root container decides: a text gets a level 0 heading, any other
    // container gets its default type, with QVNoteClass standing in when the document names none.
    if (!last) {
        if (isTextFile(root)) {
            addStyledTextItemOfLevel(0);
        } else {
            const QString type = ProjectItemTypes::of(*document).defaultItemTypeForContainer(root);
            addOutlineItemOfType(type.isEmpty() ? QVNoteClass : type);
        }
    } else if (isTextFile(last)) {
        addOutlineItemOfType(QVNoteClass);
    } else if (isHeading(last)) {
        // A heading's URL is its text's URL with a fragment, so the base URL finds the text. The
        // text then tells the heading's level, and the new one gets the same: beside a level 2
        // heading comes another of level 2.
        if (qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(ProjectTextObjects::baseURLForURL(last->URL())))
            addStyledTextItemOfLevel(text->outlineLevelForResource(*last));
    } else {
        addOutlineItemOfType(last->resourceType());
    }
}

// Adds a heading only when the target is a heading, or a text whose own outline resource counts as
// one. The resource found here serves purely as that test; addStyledTextItemOfLevel works out the
// target and insertion point again from the selection.
void QXRDFOutlineController::addStyledTextItem(qint64 level)
{
    if (isReadOnly())
        return;
    QuorvelDocument* document = this->document();
    RDFResource* target = targetOfAddAction();
    qv::RefPtr<RDFResource> heading(target);
    if (isTextFile(target)) {
        if (qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(target->URL()))
            heading = text->outlineResource();
    }
    if (heading && isHeading(heading.get()))
        addStyledTextItemOfLevel(level);
}

// The title is optional, and callers that need just the type pass null. Without a document the
// answer is a text file, so a menu can still be titled.
QString QXRDFOutlineController::typeToAddForSelectedResource(const RDFResource* resource, QString* title) const
{
    QuorvelDocument* document = this->document();
    if (!document) {
        if (title)
            *title = qv::localizedString(QStringLiteral("Text File"));
        return QVNoteClass;
    }
    return ProjectItemTypes::of(*document).typeToAddInContainer(resource, title);
}

void QXRDFOutlineController::addOutlineItemOfType(const QString& type)
{
    QuorvelDocument* document = this->document();
    if (!document || !rootContainer())
        return;
    // A text file is made from the blank text template and placed as a project item.
    if (type == QVNoteClass) {
        // Texts take the project item path, which marks them for the word count and places them by
        // bestParentForInsertingResource. Other types go below through addOutlineItemForResource
        // and parentForInsertingObject.
        addProjectItemForResource(ProjectItemTypes::of(*document).makeResourceOfType(QVNoteClass, false));
        return;
    }
    addOutlineItemForResource(ProjectItemTypes::of(*document).makeResourceOfType(type, false));
}

void QXRDFOutlineController::addOutlineItemForResource(RDFResource& resource)
{
    QuorvelDocument* document = this->document();
    // Calling outlineView() builds the view on first use, so m_outlineView can be used directly
    // after this check.
    if (!document || !outlineView())
        return;
    m_outlineView->setFocus(Qt::OtherFocusReason);
    const QXOutlinePlacement placement = parentForInsertingObject(resource, lastObjectForAction());
    // A placement without a parent means that the rules found no place: nothing is inserted and
    // the selection stays as it was.
    if (!placement.parent)
        return;
    // The edit comes before the selection because selectAndEdit can only select and rename an item
    // that the tree already shows.
    ProjectItemEdits::of(*document).makeParentInsertTrashableChild(*placement.parent, resource, placement.index);
    selectAndEdit(resource);
}

void QXRDFOutlineController::addProjectItemForResource(RDFResource& resource)
{
    QuorvelDocument* document = this->document();
    if (!document || !outlineView())
        return;
    // A new text counts towards the project's words, as the manuscript of an imported file does; the
    // writer unmarks it in the counted-items list.
    if (resource.hasResourceType(QVNoteClass) && resource.valueForKey(IncludeInProjectWordCountKey).isNull())
        resource.setValueForKey(true, IncludeInProjectWordCountKey);
    m_outlineView->setFocus(Qt::OtherFocusReason);
    // Differs from addOutlineItemForResource in the rule asked: bestParentForInsertingResource may
    // be overridden separately from parentForInsertingObject, so keep the two paths apart.
    const QXOutlinePlacement placement = bestParentForInsertingResource(resource, lastObjectForAction());
    if (!placement.parent)
        return;
    ProjectItemEdits::of(*document).makeParentInsertTrashableChild(*placement.parent, resource, placement.index);
    selectAndEdit(resource);
}

void QXRDFOutlineController::addStyledTextItemOfLevel(qint64 level)
{
    QuorvelDocument* document = this->document();
    if (!document || !outlineView())
        return;
    m_outlineView->setFocus(Qt::OtherFocusReason);
    RDFResource* target = lastObjectForAction();
    // With nothing selected, only a root that is itself a text can take a heading. Any other root
    // beeps, as there is no text to write into.
    if (!target) {
        if (!isTextFile(rootContainer())) {
            QApplication::beep();
            return;
        }
        target = rootContainer();
    }
    // The base URL leads to the same text whether the target is the text or one of its headings.
    qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(ProjectTextObjects::baseURLForURL(target->URL()));
    if (!text || !text->textStorage())
        return;
    // The new heading goes to the end of the text unless the target is a heading whose range is
    // found; then it goes right after that range. For a range at 120 with length 30 the position
    // is 150. An identifier that is not found leaves the end of the text as the position.
    qint64 position = text->textStorage()->length();
    const QString fragment = target->URL().fragment();
    if (!fragment.isEmpty()) {
        const qv::Range range = text->rangeOfIdentifier(fragment, false);
        if (range.location != qv::NotFound)
            position = range.location + range.length;
    }
    qv::RefPtr<QVOutline> element = text->makeOutlineElementForLevel(level);
    if (!element || !element->attributedString())
        return;
    text->undoableInsertAttributedString(*element->attributedString(), position);
    // The row is looked up by the identifier of the inserted element. If the text knows no
    // resource for it, the heading stays inserted but nothing is selected.
    if (qv::RefPtr<RDFResource> made = text->resourceForIdentifier(element->identifier()))
        selectAndEdit(*made);
}

void QXRDFOutlineController::addProjectItemFromTemplate(const QUrl& templateURL, const QString& title, const QUrl& iconURL, bool showOutline)
{
    QuorvelDocument* document = this->document();
    if (!document)
        return;
    // A null result from the template adds nothing; otherwise the item is placed and opened for
    // naming like any other project item.
    if (const qv::RefPtr<RDFResource> resource = TemplateItems::makeTextItem(*document, templateURL, title, iconURL, showOutline))
        addProjectItemForResource(qv::Ref<RDFResource>(*resource));
}

void QXRDFOutlineController::addTextFileFromTemplate(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return;
    // The title is the file name without its last suffix only, so "Part.One.rtf" gives "Part.One".
    // The path is made absolute first, so the URL does not depend on the current directory.
    addProjectItemFromTemplate(QUrl::fromLocalFile(file.absoluteFilePath()), file.completeBaseName(), QUrl(QStringLiteral("chrome:/global/content/Manuscript.icns")), false);
}

void QXRDFOutlineController::addBookFromTemplate(const QUrl& templateURL, const QString& title)
{
    QuorvelDocument* document = this->document();
    if (!document || !model())
        return;
    qv::Error error;
    const QUrl url = document->folders().importBookTemplateToProject(templateURL, &error);
    // An empty URL means the import failed. The error is presented only when it has a description;
    // otherwise the method ends silently and no book resource is made.
    if (url.isEmpty()) {
        if (!error.localizedDescription().isEmpty())
            document->presentErrorLater(error);
        return;
    }
    // The imported copy's fully encoded URL becomes the identifier of the book resource, so the
    // item refers to the copy in the project and not to the template.
    qv::Ref<RDFResource> book = model()->createResource(url.toString(QUrl::FullyEncoded), QVBookClass);
    book->setTitle(title);
    addProjectItemForResource(book);
}

// Sends every type down the project item path, unlike addOutlineItemOfType, which does so for
// QVNoteClass alone.
void QXRDFOutlineController::addProjectItemOfType(const QString& type)
{
    QuorvelDocument* document = this->document();
    if (!document)
        return;
    addProjectItemForResource(ProjectItemTypes::of(*document).makeResourceOfType(type, false));
}

void QXRDFOutlineController::addProjectCategory()
{
    QuorvelDocument* document = this->document();
    RDFResource* root = rootContainer();
    if (!document || !root || !model() || !outlineView())
        return;
    qv::Ref<RDFResource> category = ProjectItemTypes::of(*document).makeResourceOfType(RDFSeqClass, false);
    category->setTitle(qv::localizedString(QStringLiteral("Untitled Collection")));
    // The mark that makes this container a category is a literal typed as boolean, not a plain
    // string.
    category->addValue(model()->createLiteral(QStringLiteral("true"), QString(), XSBooleanType), QVIsCategoryProperty);
    m_outlineView->setFocus(Qt::OtherFocusReason);
    // A category ignores the selection and the placement rules and is appended to the root: with 4
    // items there, the index is 4.
    root->insertObject(category, root->itemCount());
    selectAndEdit(category);
}
