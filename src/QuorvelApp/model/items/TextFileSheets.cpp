/*
 * Rewrites the text of character and section sheets from their items, and turns sheets that are
 * not local files into such files. A rebuild goes from rebuildSheetText to the method for the
 * item's class, which makes its appends inside rewrite, after the old text is deleted. Conversion
 * writes no sheet text itself: it copies the blank sheet into the project and moves the item to
 * the copy's URL. From then on isTextFileSheet accepts the item, and a rebuild can fill the file.
 */
#include "QuorvelApp/model/items/TextFileSheets.h"

#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/TextFileSheetText.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFClassDescription.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFVocabulary.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"

#include <QFileInfo>

namespace {

using Style = TextFileSheetText::Style;
using SpanExtent = TextFileSheetText::SpanExtent;

// How a development point shows in the list: its section (or character) as a link, and its summary.
QString pointTemplate(const QString& linkedKey, const QString& separator)
{
    // With "section" and " : " a point shows the link to its section, then " : ", then its
    // summary. The name characterPoint is the variable that appendCharacterPointList sets on its
    // span.
    return QStringLiteral("{{characterPoint.%1 | linkOfType:\"%2SectionSheet\"}}%3{{characterPoint.summary}}").arg(linkedKey, QuorvelNamespace, separator);
}

// The class of the item as the vocabulary describes it; a programming error when it does not.
RDFClassDescription& classDescriptionOf(const RDFResource& resource)
{
    // A resource outside a model has no vocabulary to ask, so it ends in the same assertion as an
    // unknown class.
    RDFModel* model = resource.model();
    const qv::RefPtr<RDFClassDescription> classDesc = model ? model->vocabulary().classForName(resource.resourceType()) : nullptr;
    QV_ASSERT_PARAMETER(classDesc);
    return *classDesc;
}

// Runs `write` over the emptied text, as one editing batch that leaves no undo step.
template<typename Write>
void rewrite(QXStyledTextObject& text, Write&& write)
{
    // The text may have no undo manager. If it has one, registration goes off before the old text
    // is deleted and on again only after endEditing, so the deletion and the closing of the batch
    // are covered as well as the appends.
    qv::UndoManager* undo = text.undoManager().get();
    if (undo)
        undo->disableUndoRegistration();
    QVStyledTextStorage& storage = *text.textStorage();
    storage.beginEditing();
    storage.deleteCharactersInRange({ 0, storage.length() });
    write();
    storage.endEditing();
    if (undo)
        undo->enableUndoRegistration();
}

QString localized(const char* text)
{
    return qv::localizedString(QString::fromUtf8(text));
}

} // namespace

TextFileSheets& TextFileSheets::of(QuorvelDocument& document)
{
    if (TextFileSheets* sheets = document.component<TextFileSheets>())
        return *sheets;
    auto made = std::make_unique<TextFileSheets>(document);
    // The reference is taken before the pointer is moved into the document. The move hands over
    // ownership but leaves the object where it is, so the reference stays valid.
    TextFileSheets& sheets = *made;
    document.addComponent(std::move(made));
    return sheets;
}

bool TextFileSheets::isTextFileSheet(const RDFResource& resource)
{
    const QString type = resource.resourceType();
    return (type == QVCharacterClass || type == QVSectionSheetClass) && resource.URL().isLocalFile();
}

void TextFileSheets::rebuildSheetText(RDFResource& resource, QXStyledTextObject& text)
{
    // rewrite dereferences the storage unchecked, so a direct caller of rebuildCharacter or
    // rebuildSectionSheet must make sure of it first.
    if (!isTextFileSheet(resource) || !text.textStorage())
        return;
    if (resource.resourceType() == QVCharacterClass)
        rebuildCharacter(resource, text);
    else
        rebuildSectionSheet(resource, text);
}

void TextFileSheets::rebuildCharacter(RDFResource& character, QXStyledTextObject& text)
{
    // Looked up before rewrite starts, so the assertion fires before the old text is deleted.
    const RDFClassDescription& classDesc = classDescriptionOf(character);
    // Gives the key under which the class description files a property, or the plain local name
    // when the class does not describe it.
    const auto keyOf = [&](const char* name) {
        const qv::RefPtr<RDFPropertyDescription> property = classDesc.propertyForName(QuorvelNamespace + QString::fromUtf8(name));
        return property ? property->key() : QString::fromUtf8(name);
    };
    rewrite(text, [&] {
        TextFileSheetText sheet(text, character);
        const QString title = character.title();
        // With Text the paragraph's newline lies outside the span and the span does not allow
        // several lines, so the title stays a single line.
        sheet.appendBoundParagraph(title, Style::Heading1, QStringLiteral("title"), SpanExtent::Text);
        sheet.appendParagraph(localized("Summary"), Style::Heading2);
        sheet.appendBoundParagraph(localized("Summarize the character here. What role does the character play in the story? How does this character drive the story? How is this character essential to the telling of the story?"),
            Style::Body, QStringLiteral("summary"), SpanExtent::Paragraph);
        sheet.appendParagraph(localized("Physical Description"), Style::Heading2);
        sheet.appendPropertyList(classDesc, { QStringLiteral("age"), QStringLiteral("gender"), QStringLiteral("eyeColor"), QStringLiteral("hairColor"), QStringLiteral("build") });
        sheet.appendParagraph(localized("Character Development Points"), Style::Heading2);
        sheet.appendCharacterPointList(pointTemplate(QStringLiteral("section"), QStringLiteral(" : ")));
        sheet.appendParagraph(localized("Notes"), Style::Heading2);
        // An empty string still appends its newline, which leaves a blank line under the heading
        // that is bound to no value.
        sheet.appendParagraph(QString(), Style::Body);
        // Bound to the same key path as the heading, so the title can be edited in either place.
        sheet.appendBoundParagraph(title, Style::Body, QStringLiteral("title"), SpanExtent::Text);
        // A value the character lacks is a blank line the writer can type into.
        for (const char* name : { "age", "gender" }) {
            const QString key = keyOf(name);
            // A character without an age gets a single space, so its span covers one character. An
            // empty string would leave the span nothing to cover, because the newline is outside
            // it.
            const QString value = character.valueForKey(key).toString();
            sheet.appendBoundParagraph(value.isEmpty() ? QStringLiteral(" ") : value, Style::Body, key, SpanExtent::Text);
        }
    });
}

void TextFileSheets::rebuildSectionSheet(RDFResource& section, QXStyledTextObject& text)
{
    // As for characters, the class is settled before the text is emptied.
    const RDFClassDescription& classDesc = classDescriptionOf(section);
    rewrite(text, [&] {
        TextFileSheetText sheet(text, section);
        const QString title = section.title();
        sheet.appendBoundParagraph(title, Style::Heading1, QStringLiteral("title"), SpanExtent::Text);
        sheet.appendParagraph(localized("Summary"), Style::Heading2);
        // A missing summary needs no space in its place: with Paragraph the span also covers the
        // newline, so even an empty string gives it one character.
        sheet.appendBoundParagraph(section.valueForKey(QStringLiteral("summary")).toString(), Style::Body, QStringLiteral("summary"), SpanExtent::Paragraph);
        sheet.appendParagraph(localized("Section Details"), Style::Heading2);
        sheet.appendPropertyList(classDesc, { QStringLiteral("povCharacter"), QStringLiteral("setting") });
        sheet.appendParagraph(localized("Plot Points"), Style::Heading2);
        sheet.appendParagraph(localized("Character Development Points"), Style::Heading2);
        // The mirror of the character's list: here each point links to its character instead of
        // its section.
        sheet.appendCharacterPointList(pointTemplate(QStringLiteral("character"), QStringLiteral(": ")));
        sheet.appendParagraph(localized("Notes"), Style::Heading2);
        sheet.appendParagraph(QString(), Style::Body);
        sheet.appendBoundParagraph(title, Style::Body, QStringLiteral("title"), SpanExtent::Text);
    });
}

QString TextFileSheets::blankSheetPath()
{
    return TemplateLibrary::builtInFolder() + QStringLiteral("/BlankSheet.xml");
}

bool TextFileSheets::updateResource(RDFResource& resource)
{
    const QString blank = blankSheetPath();
    // Both conditions are checked before the import, so no copy is left in the project when there
    // is no model to move the item in.
    if (!QFileInfo(blank).isFile() || !m_document.model())
        return false;
    // The import has to come first, because the URL of the copy becomes the item's new URI.
    const QUrl copy = m_document.folders().importURLToProject(QUrl::fromLocalFile(blank));
    if (copy.isEmpty())
        return false;
    // The item's URI is the encoded form of the URL, in which a space in the path is written as
    // %20. A null result from the move is reported as failure.
    return m_document.model()->moveResourceWithURI(resource.stringValue(), copy.toString(QUrl::FullyEncoded)) != nullptr;
}

void TextFileSheets::updateVersion2Project()
{
    const qv::RefPtr<RDFModel> model = m_document.model();
    if (!model)
        return;
    for (const QString& type : { QVCharacterClass, QVSectionSheetClass }) {
        for (const qv::Ref<RDFResource>& sheet : model->resourcesOfType(type)) {
            // Sheets that are local files already are passed over, so a second run does not
            // convert them again. A sheet that fails does not stop the loop, and as long as it has
            // no file URL the next run tries it again.
            if (!sheet->URL().isLocalFile())
                (void)updateResource(sheet);
        }
    }
}
