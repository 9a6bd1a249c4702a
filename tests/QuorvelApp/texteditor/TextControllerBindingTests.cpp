// Binding a text to its editor: the settings and the "Standard" master page kept among the document
// attributes, the outline entries brought up to date (titles of untitled sections, kept word counts,
// plain items made project objects), loading counted as no change, and whether an item carries notes of
// the user that deleting its text would lose.

#include "TextEditorTestSupport.h"

#include "QuorvelApp/editors/texteditor/QXTextEditorMakers.h"

#include "QVAppKit/editors/plugins/QVPlugin.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

using texteditortest::TextEditorFixture;

namespace {

// Each test sets up a text or a storage, hands it to a QXTextController and then reads back the
// attributes, the outline entries or the controller's answers. The controller is made bare,
// through editorFor, or by opening the text in the pane, as the trash test at the end does.
// Binding itself does the updating, so whatever a test wants to see changed or kept has to be in
// place before the controller receives the text.
class TextBindingTest : public TextEditorFixture {
public:
    // An editor made by the factory's maker for the text, without a pane.
    qv::Ref<QXTextController> editorFor(const qv::Ref<RDFResource>& text)
    {
        // The request carries the same styled text object that textOf gives the tests, so a change
        // made through either side is seen by the other.
        QXEditorRequest request { *document, text, 0, QXEditorKind::TextEditor, qv::RefPtr<QXStyledTextObject>(textOf(text).ptr()), nullptr, QUrl(), nullptr };
        qv::RefPtr<QXViewController> made = QXTextEditorMakers::makeTextEditor(request);
        auto* editor = dynamic_cast<QXTextController*>(made.get());
        EXPECT_TRUE(editor);
        // The returned reference is taken on the editor itself, so the editor outlives the local
        // holder made, which goes away with this call.
        return qv::Ref<QXTextController>(*editor);
    }
};

TEST_F(TextBindingTest, TheAttributesKeepTheirSettingsAndAStandardMasterPage)
{
    // No text is bound here. The attributes come only from setDocumentAttributes, and the
    // stylesheet is the one entry given, so settings and master pages found later were added by
    // the controller.
    qv::Ref<QXTextController> editor = qv::make<QXTextController>();
    const qv::ValueDictionary given { { QVStylesheetDocumentAttribute, qv::Value(sheet) } };
    editor->setDocumentAttributes(given);

    const qv::ValueDictionary attributes = editor->documentAttributes();
    ASSERT_EQ(attributes.value("settings").kind(), qv::Value::Kind::Dictionary);
    EXPECT_EQ(attributes.value("settings").toDictionary().value("documentSettings").kind(), qv::Value::Kind::Dictionary)
        << "missing settings are added empty";
    auto* standard = attributes.value(QVMasterPagesKey).toDictionary().value("Standard").object<QVMasterPage>();
    ASSERT_TRUE(standard) << "a text without master pages gets its current one under \"Standard\"";
    // The addresses are compared, not the contents: the dictionary must hold the controller's own
    // master page, so that a change to one is a change to the other.
    EXPECT_EQ(standard, &editor->masterPage());
    EXPECT_TRUE(standard->hasHeaders());
    EXPECT_TRUE(standard->hasFooters());
    EXPECT_TRUE(standard->canMirrorPages());

    // Settings already there stay as they are.
    qv::ValueDictionary settings { { "documentSettings", qv::ValueDictionary { { "completions", qv::ValueDictionary() } } }, { "other", 7 } };
    // The given settings already have documentSettings, so nothing needs adding. Comparing the
    // whole dictionary also shows that the nested completions entry and the unrelated key "other"
    // survive.
    editor->setDocumentAttributes({ { "settings", settings } });
    EXPECT_EQ(editor->documentAttributes().value("settings").toDictionary(), settings);

    // A null text object is a valid argument and means unbinding, even for a controller that never
    // had a text.
    editor->setStyledTextObject(nullptr);
    EXPECT_TRUE(editor->documentAttributes().isEmpty()) << "unbinding clears the attributes";
}

TEST_F(TextBindingTest, EntriesAreBroughtUpToDateWhenTheTextIsInstalled)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml", { { "Heading 1", "Arrival\n" }, { "Body Text", "The rain had not stopped.\n" } });
    qv::Ref<QXStyledTextObject> text = textOf(chapter);
    const qv::TextStorage& storage = *text->textStorage();
    auto* heading = storage.attribute(QVOutlineElementAttributeName, 0).object<QVOutline>();
    // "Arrival" and its line break fill positions 0 to 7, so position 0 lies in the heading and
    // position 9 in the body paragraph that starts at 8.
    auto* body = storage.attribute(QVOutlineElementAttributeName, 9).object<QVOutline>();
    // The two paragraphs need entries of their own; with a shared one, the titles and counts set
    // below would overwrite each other.
    ASSERT_TRUE(heading && body && heading != body);
    ASSERT_EQ(body->level(), 0);
    body->setTitle(QString());
    heading->setTitle(QString());
    // The count is wrong on purpose: the heading has one word, so a recount would turn 42 into 1
    // and show up. The body's 0 stands for no count, and its sentence has five words.
    heading->setWordCount(42);
    body->setWordCount(0);

    // The section's item is a plain resource: the editor makes it a project object, which keeps its title.
    body->setIdentifier("idPLAIN");
    // An entry's item is found by the text's URI, a "#" and the entry's identifier. Building the
    // same URI here is what ties the plain resource to the body section.
    const QString bodyURI = chapter->stringValue() + "#idPLAIN";
    qv::Ref<RDFResource> plain = model.createResource(bodyURI, "urn:test:plain");
    ASSERT_EQ(plain->className(), "RDFResource");
    plain->setTitle("Opening");
    // Read after all the set-up and just before the editor is made, so a different date afterwards
    // could only come from opening the text.
    const qv::Value dateBefore = chapter->valueForKey("modificationDate");

    qv::Ref<QXTextController> editor = editorFor(chapter);
    EXPECT_EQ(body->title(), "Opening") << "an untitled section takes its item's title";
    EXPECT_EQ(body->wordCount(), 5) << "counted when it had no count";
    EXPECT_TRUE(heading->title().isEmpty()) << "headings stay untitled";
    EXPECT_EQ(heading->wordCount(), 42) << "a count already there is kept";
    // The item is looked up again by its URI instead of through plain, so the checks below concern
    // what the model holds there after the conversion.
    qv::RefPtr<RDFResource> converted = model.findResource(bodyURI);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->resourceType(), QVQuorvelObjectClass);
    EXPECT_EQ(converted->className(), "RDFQuorvelObject");
    EXPECT_EQ(text->resourceForIdentifier(body->identifier()).get(), converted.get()) << "the text finds the converted item";
    EXPECT_EQ(converted->title(), "Opening");
    EXPECT_EQ(chapter->valueForKey("modificationDate"), dateBefore) << "opening a text is no change of it";
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(TextBindingTest, ASectionWithoutTitleOrItemIsUntitled)
{
    qv::Ref<QXTextController> editor = qv::make<QXTextController>();
    qv::Ref<QVStyledTextStorage> storage = styledText({ { "Body Text", "Words here.\n" } });
    qv::Ref<QVOutline> entry = QVOutline::entryWithRange({ 0, storage->length() }, 0);
    entry->setIdentifier("idNOWHERE");
    // The entry covers the whole storage, and its identifier belongs to no item the test creates.
    // With no title set either, the controller has only its fallback title to give.
    storage->addAttribute(QVOutlineElementAttributeName, entry, { 0, storage->length() });
    // The storage is handed over directly, without a styled text object, so the entries must be
    // brought up to date on this path too.
    editor->replaceTextStorage(qv::RefPtr<qv::TextStorage>(storage.ptr()));
    EXPECT_EQ(entry->title(), "Untitled Section");
}

TEST_F(TextBindingTest, AnItemHasNotesWhenItCarriesMoreThanItsPlace)
{
    qv::Ref<QXTextController> editor = qv::make<QXTextController>();
    auto resource = [&](const QString& type) { return model.createResource(QString(), type); };
    qv::Ref<RDFResource> bare = resource(QVQuorvelObjectClass);
    bare->setTitle("Scene");
    // A word count is bookkeeping, not something the user wrote, so it must not count as a note.
    bare->setValueForKey(QStringLiteral("12"), "wordCount");
    qv::Ref<RDFResource> summarised = resource(QVQuorvelObjectClass);
    summarised->setTitle("Scene");
    summarised->setValueForKey(QStringLiteral("What happens."), "summary");
    qv::Ref<RDFResource> emptySheet = resource(QVSectionSheetClass);
    qv::Ref<RDFResource> filledSheet = resource(QVSceneSheetClass);
    filledSheet->setValueForKey(QStringLiteral("Notes on the scene."), "summary");
    qv::Ref<RDFResource> withEmptySheet = resource(QVQuorvelObjectClass);
    withEmptySheet->setValueForKey(qv::ValueArray { qv::Value(emptySheet) }, "relatedResources");
    qv::Ref<RDFResource> withFilledSheet = resource(QVQuorvelObjectClass);
    withFilledSheet->setValueForKey(qv::ValueArray { qv::Value(filledSheet) }, "relatedResources");
    // Neither related item has notes of its own: one is an empty sheet, the other has just a title
    // and a word count. The expected true therefore comes from there being two of them.
    qv::Ref<RDFResource> withTwo = resource(QVQuorvelObjectClass);
    withTwo->setValueForKey(qv::ValueArray { qv::Value(emptySheet), qv::Value(bare) }, "relatedResources");
    qv::Ref<RDFResource> emptyFolder = folder("Empty");
    // The folder gets a member but no summary, which shows that membership alone is not a note.
    item("Anna", emptyFolder);
    qv::Ref<RDFResource> labelledFolder = folder("Labelled");
    labelledFolder->setValueForKey(QStringLiteral("A folder with a summary."), "summary");

    const struct {
        const char* name;
        const RDFResource* resource;
        bool hasNotes;
    } cases[] = {
        { "nothing", nullptr, false },
        { "title, type and word count only", bare.ptr(), false },
        { "a summary", summarised.ptr(), true },
        { "one related empty sheet", withEmptySheet.ptr(), false },
        { "one related sheet with notes", withFilledSheet.ptr(), true },
        { "two related items", withTwo.ptr(), true },
        { "a container with members only", emptyFolder.ptr(), false },
        { "a container with a summary", labelledFolder.ptr(), true },
    };
    // The null resource in the first case is passed like the others and must answer false.
    for (const auto& c : cases)
        EXPECT_EQ(editor->resourceHasNotes(c.resource), c.hasNotes) << c.name;
}

TEST_F(TextBindingTest, TheTextsOwnTabAndReturnSettingsWinUnlessItFollowsTheApplication)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml", { { "Body Text", "Words.\n" } });
    qv::Ref<QXStyledTextObject> text = textOf(chapter);
    qv::Ref<QXTextController> editor = editorFor(chapter);
    editor->setStylePickerEnabled(true);
    // The two switches get opposite values, so mixing them up would be noticed. The text's own
    // values further down are the reverse of these, so both answers have to flip once the text
    // stops following the application.
    editor->setTabStyleShortcutEnabled(false);
    text->setUseApplicationTabAndReturnCommandSettings(true);
    EXPECT_TRUE(editor->stylePickerEnabled());
    EXPECT_FALSE(editor->tabStyleShortcutEnabled());
    text->setUseApplicationTabAndReturnCommandSettings(false);
    // The text's return setting answers for the style picker and its tab setting for the tab style
    // shortcut.
    text->setReturnCommandsEnabled(false);
    text->setTabCommandsEnabled(true);
    EXPECT_FALSE(editor->stylePickerEnabled());
    EXPECT_TRUE(editor->tabStyleShortcutEnabled());
}

TEST_F(TextBindingTest, LinksMayBeRewrittenOnlyOutsideTitleUpdatesAndEntriesAreNotRemovedHere)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml", { { "Body Text", "Words.\n" } });
    qv::Ref<QXTextController> editor = editorFor(chapter);
    ASSERT_TRUE(editor->linkManager()) << "binding a text builds its link map";
    EXPECT_TRUE(editor->linkManagerShouldReplaceCharactersInRange(*editor->linkManager(), { 0, 1 }, "x"));
    // A nonzero title update makes the controller refuse the very replacement it allowed just
    // before; the arguments are the same, so the refusal comes from the update alone.
    editor->setTitleUpdate(1);
    EXPECT_FALSE(editor->linkManagerShouldReplaceCharactersInRange(*editor->linkManager(), { 0, 1 }, "x"));
    qv::Ref<QVOutline> entry = QVOutline::entryWithRange({ 0, 1 }, 0);
    EXPECT_THROW(editor->removeEntry(entry), qv::Exception);
}

} // namespace

namespace {

class TextTrashTest : public texteditortest::TextEditorFixture { };

// Emptying the trash deletes items for good: an entry about to go that the typing attributes still carry
// is replaced by a new one of its level, so new text does not revive it; other deletions change nothing.
TEST_F(TextTrashTest, AnEntryDeletedForGoodLeavesTheTypingAttributes)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml", { { "Heading 1", "Arrival\n" }, { "Body Text", "The rain.\n" } });
    // A second text whose item is deleted first, as a control: its deletion must leave the typing
    // attributes of the open text alone.
    qv::Ref<RDFResource> other = textFile("other.xml", { { "Body Text", "Else.\n" } });
    qv::Ref<QXStyledTextObject> text = textOf(chapter);
    QXTextController& editor = open(chapter);
    qv::TextView& view = viewOf(editor);
    // Position 2 is inside "Arrival", so the typing attributes carry the heading's entry.
    view.setSelectedRange({ 2, 0 });
    auto* typed = view.typingAttributes().value(QVOutlineElementAttributeName).object<QVOutline>();
    ASSERT_TRUE(typed);
    // The identifier is copied before the deletion, to be compared with that of the entry that
    // takes its place.
    const QString identifier = typed->identifier();
    qv::RefPtr<RDFResource> typedItem = text->resourceForIdentifier(identifier);
    ASSERT_TRUE(typedItem);

    // The project announces what its trash deletes.
    auto empty = [this](const RDFResource& doomed) {
        // The cast is needed because the list holds references to non-const resources. Only the
        // announcement is sent; the test itself deletes nothing.
        document->trashWillEmpty().send(RDFResourceList { qv::Ref<RDFResource>(const_cast<RDFResource&>(doomed)) });
        // Pending events are run so that work the announcement has queued is done before the
        // checks.
        QApplication::processEvents();
    };
    empty(other);
    EXPECT_EQ(view.typingAttributes().value(QVOutlineElementAttributeName).object<QVOutline>(), typed) << "another item's deletion changes nothing";

    empty(*typedItem);
    auto* fresh = view.typingAttributes().value(QVOutlineElementAttributeName).object<QVOutline>();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->identifier(), identifier);
    EXPECT_EQ(fresh->level(), typed->level());
    EXPECT_TRUE(text->needsSync()) << "the outline is rebuilt";
}

} // namespace
