// Object elements and the text areas that edit one property of a project item in a sheet.

#include "SheetFieldTestSupport.h"
#include "SheetModelTestSupport.h"

#include "QVAppKit/editors/sheets/QVObjectElement.h"
#include "QVAppKit/editors/sheets/QVTextAreaObjectElement.h"

#include "QVWP/storage/QVXMLStorage.h"

#include "platform/text/AttributeNames.h"

#include <functional>
#include <utility>
#include <vector>

using namespace sheettest;

namespace {

const QString Control = QStringLiteral("application/x-quorvel-control");

// An object of the control type editing `property` of Mara, with authored default text.
QString field(const QString& property, const QString& classID = {}, const QString& identifier = QStringLiteral("f"))
{
    const QString classAttribute = classID.isEmpty() ? QString() : QStringLiteral(" classid='%1'").arg(classID);
    return QStringLiteral("<object id='%1' type='%2'%3 class='quorvel-default-text'><param name='resource' value='%4'/><param name='property' value='%5'/>Unknown</object>")
        .arg(identifier, Control, classAttribute, Mara, property);
}

qv::Ref<QVXMLStorageDocument> showWithModel(SheetModel& model, const QString& body)
{
    qv::Result<qv::Ref<QVXMLStorageDocument>> document = QVXMLStorageDocument::documentWithData(page(body), QUrl::fromLocalFile(QStringLiteral("/tmp/sheet.xhtml")));
    if (!document) {
        ADD_FAILURE() << document.error().localizedFailureReason().toStdString();
        std::abort();
    }
    (*document)->setController(&model);
    (*document)->setDisplayElement(*(*document)->body());
    return *document;
}

QVTextAreaObjectElement& textArea(QVXMLStorageDocument& sheet, const QString& identifier = QStringLiteral("f"))
{
    auto* area = dynamic_cast<QVTextAreaObjectElement*>(&element(sheet, identifier));
    if (!area) {
        ADD_FAILURE() << identifier.toStdString() << " is no text area";
        std::abort();
    }
    return *area;
}

// The user replaces the field's whole text (as typing over a selected field does).
void retype(QVXMLStorageDocument& sheet, QVTextAreaObjectElement& area, const QString& text)
{
    sheet.textStorage()->replaceCharactersInRange(area.editableRange(), text);
}

} // namespace

// Objects of the control type become text areas (single line with "text-field"); other class ids and
// other types stay plain objects and say so when they load.
TEST(SheetTextArea, PlaceholdersBecomeEditorsByClassID)
{
    const struct {
        QString attributes;
        const char* className;
        bool textField;
        QString logged;
    } cases[] = {
        { QStringLiteral("type='%1'").arg(Control), "QVTextAreaObjectElement", false, {} },
        { QStringLiteral("type='%1' classid='text-area'").arg(Control), "QVTextAreaObjectElement", false, {} },
        { QStringLiteral("type='%1' classid='text-field'").arg(Control), "QVTextAreaObjectElement", true, {} },
        { QStringLiteral("type='%1' classid='chart'").arg(Control), "QVObjectElement", false, QStringLiteral("Couldn't load object of type %1 with classid chart").arg(Control) },
        { QStringLiteral("type='image/png'"), "QVObjectElement", false, QStringLiteral("Couldn't load object of type image/png with classid ") },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.attributes.toStdString());
        SheetModel model;
        WarningCapture warnings;
        qv::Ref<QVXMLStorageDocument> sheet = showWithModel(model, QStringLiteral("<p>Name</p><object id='f' %1>Unknown</object>").arg(test.attributes));
        QVXMLStorageElement& object = element(*sheet, QStringLiteral("f"));
        EXPECT_EQ(object.className(), QString::fromLatin1(test.className));
        if (auto* area = dynamic_cast<QVTextAreaObjectElement*>(&object)) {
            EXPECT_EQ(area->isTextField(), test.textField);
            EXPECT_EQ(text(*sheet), QStringLiteral("Name\nUnknown\n"));
        }
        EXPECT_EQ(warnings.lines().filter(QStringLiteral("Couldn't load object")), test.logged.isEmpty() ? QStringList() : QStringList { test.logged });
    }
    // A known class id on another type is a programming error.
    SheetModel model;
    EXPECT_EQ(assertionReason([&] { (void)showWithModel(model, QStringLiteral("<object type='image/png' classid='text-area'/>")); }), QStringLiteral("Unsupported object type image/png"));
}

TEST(SheetTextArea, ParamsReadInOrder)
{
    const struct {
        QString params;
        QHash<QString, QString> expected;
    } cases[] = {
        { QStringLiteral("<param name='a' value='1'/><param name='b' value='2'/>"), { { QStringLiteral("a"), QStringLiteral("1") }, { QStringLiteral("b"), QStringLiteral("2") } } },
        { QStringLiteral("<param name='a' value='1'/><param name='a' value='3'/>"), { { QStringLiteral("a"), QStringLiteral("3") } } },
        { QStringLiteral("<param name='a' value='1'/><param name='a'/>"), {} },
        { QStringLiteral("<param value='1'/><param name='' value='e'/>"), { { QString(), QStringLiteral("e") } } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.params.toStdString());
        SheetModel model;
        WarningCapture quiet;
        qv::Ref<QVXMLStorageDocument> sheet = showWithModel(model, QStringLiteral("<object id='f' type='x'>%1</object>").arg(test.params));
        auto& object = dynamic_cast<QVObjectElement&>(element(*sheet, QStringLiteral("f")));
        EXPECT_EQ(object.params(), test.expected);
        // Params are no part of the authored text.
        EXPECT_FALSE(object.innerAttributedString()->string().contains(u'1'));
    }
}

// The first character typed creates the value, deleting the last removes the statement (and the default
// text shows again when the field refreshes), typing the stored text again replaces nothing.
TEST(SheetTextArea, EditsWriteTheValue)
{
    SheetModel model;
    qv::Ref<QVXMLStorageDocument> sheet = showWithModel(model, QStringLiteral("<p>Name</p>") + field(NameProperty));
    QVTextAreaObjectElement& area = textArea(*sheet);
    EXPECT_EQ(text(*sheet), QStringLiteral("Name\nUnknown\n"));
    EXPECT_TRUE(sheet->textStorage()->attributesAtIndex(5).value(QVXMLStorageElement::DefaultTextAttributeName).toBool());

    retype(*sheet, area, QString());
    EXPECT_TRUE(model.values(NameProperty).isEmpty());
    sheet->textStorage()->replaceCharactersInRange({ area.range().location, 0 }, QStringLiteral("M"));
    EXPECT_EQ(model.values(NameProperty), QStringList { QStringLiteral("M") });
    sheet->textStorage()->replaceCharactersInRange({ area.range().location + 1, 0 }, QStringLiteral("ara"));
    EXPECT_EQ(model.values(NameProperty), QStringList { QStringLiteral("Mara") });
    EXPECT_EQ(text(*sheet), QStringLiteral("Name\nMara\n"));

    const RDFItem* stored = area.textLiteral();
    retype(*sheet, area, QStringLiteral("Mara"));
    EXPECT_EQ(area.textLiteral(), stored);

    retype(*sheet, area, QString());
    EXPECT_TRUE(model.values(NameProperty).isEmpty());
    EXPECT_EQ(area.textLiteral(), nullptr);
    area.updateTextLiteral();
    EXPECT_EQ(text(*sheet), QStringLiteral("Name\nUnknown\n"));

    // Default text put back (as undoing the first character typed does) is no value either.
    sheet->textStorage()->replaceCharactersInRange({ area.range().location, 0 }, QStringLiteral("M"));
    EXPECT_EQ(model.values(NameProperty), QStringList { QStringLiteral("MUnknown") });
    sheet->textStorage()->replaceCharactersInRange(area.editableRange(), QStringLiteral("Unknown"), { { QVXMLStorageElement::DefaultTextAttributeName, true } });
    EXPECT_TRUE(model.values(NameProperty).isEmpty());

    // A change in the model from elsewhere shows at once.
    model.setValue(NameProperty, QStringLiteral("Ona"));
    EXPECT_EQ(text(*sheet), QStringLiteral("Name\nOna\n"));
    EXPECT_EQ(sheet->textAreaEditNesting(), 0);
}

// A plain value in a rich field becomes an XML literal when the field binds; edits change that literal
// in place.
TEST(SheetTextArea, RichFieldKeepsAnXMLLiteral)
{
    SheetModel model;
    model.setValue(NotesProperty, QStringLiteral("Lives by the sea."));
    qv::Ref<QVXMLStorageDocument> sheet = showWithModel(model, field(NotesProperty));
    QVTextAreaObjectElement& area = textArea(*sheet);
    EXPECT_TRUE(area.isXMLLiteral());
    EXPECT_TRUE(area.canEditAttributes());
    auto* rich = dynamic_cast<RDFXMLLiteral*>(model.mara->valueForProperty(NotesProperty).get());
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->xmlString(), QStringLiteral("<p>Lives by the sea.</p>"));
    EXPECT_EQ(text(*sheet), QStringLiteral("Lives by the sea.\n"));

    sheet->textStorage()->replaceCharactersInRange({ 9, 0 }, QStringLiteral("far "));
    EXPECT_EQ(model.mara->valueForProperty(NotesProperty).get(), rich);
    EXPECT_EQ(rich->xmlString(), QStringLiteral("<p>Lives by far the sea.</p>"));
    sheet->textStorage()->replaceCharactersInRange({ 6, 6 }, QStringLiteral("near"));
    EXPECT_EQ(rich->xmlString(), QStringLiteral("<p>Lives near the sea.</p>"));
}

// A text field holds one line: a newline is refused with a beep, Return selects the field. A text area
// takes newlines and leaves Return to the text.
TEST(SheetTextArea, TextFieldRefusesNewlinesAndReturnSelects)
{
    SheetModel model;
    model.setValue(NameProperty, QStringLiteral("Mara"));
    qv::Ref<QVXMLStorageDocument> sheet = showWithModel(model, field(NameProperty, QStringLiteral("text-field")) + field(NotesProperty, QStringLiteral("text-area"), QStringLiteral("g")));
    const struct {
        QString identifier;
        QString replacement;
        bool allowed;
        int beeps;
    } cases[] = {
        { QStringLiteral("f"), QStringLiteral("a\nb"), false, 1 },
        { QStringLiteral("f"), QStringLiteral("ab"), true, 0 },
        { QStringLiteral("g"), QStringLiteral("a\nb"), true, 0 },
    };
    for (const auto& test : cases) {
        SheetCommandRecorder commands;
        QVTextAreaObjectElement& area = textArea(*sheet, test.identifier);
        EXPECT_EQ(area.shouldChangeTextInRange({ area.range().location + 1, 1 }, test.replacement, commands), test.allowed) << test.replacement.toStdString();
        EXPECT_EQ(commands.beeps, test.beeps);
    }
    SheetCommandRecorder commands;
    QVTextAreaObjectElement& line = textArea(*sheet);
    EXPECT_TRUE(line.doCommand(QStringLiteral("insertNewline:"), commands));
    EXPECT_EQ(commands.selections, (std::vector<qv::Range> { { 0, 4 } }));
    EXPECT_FALSE(textArea(*sheet, QStringLiteral("g")).doCommand(QStringLiteral("insertNewline:"), commands));
    // A caret just before the final newline is inside; one after it is moved to the field's start.
    EXPECT_EQ(line.filteredRangesForUserTextChange({ 4, 0 }), (std::vector<qv::Range> { { 4, 0 } }));
    EXPECT_EQ(line.filteredRangesForUserTextChange({ 5, 0 }), (std::vector<qv::Range> { { 0, 0 } }));
    EXPECT_FALSE(line.shouldChangeTextInRange({ 5, 0 }, QStringLiteral("x"), commands));
}

// The kind the placards name: the item's title in a one-line field is the field Return selects; other
// one-line fields Tab on; a text area, even of the title, takes both keys.
TEST(SheetTextArea, TheTitlesOneLineFieldIsTheTitleField)
{
    SheetModel model;
    qv::Ref<QVXMLStorageDocument> sheet = showWithModel(model,
        field(QVTitleProperty, QStringLiteral("text-field"), QStringLiteral("a")) + field(NameProperty, QStringLiteral("text-field"), QStringLiteral("b"))
            + field(QVTitleProperty, QStringLiteral("text-area"), QStringLiteral("c")) + field(NotesProperty, QStringLiteral("text-area"), QStringLiteral("d")));
    const struct {
        const char* identifier;
        QVSheetFieldKind kind;
    } cases[] = {
        { "a", QVSheetFieldKind::TitleTextArea },
        { "b", QVSheetFieldKind::PropertyField },
        { "c", QVSheetFieldKind::TextArea },
        { "d", QVSheetFieldKind::TextArea },
    };
    for (const auto& test : cases)
        EXPECT_EQ(textArea(*sheet, QString::fromUtf8(test.identifier)).sheetFieldKind(), test.kind) << test.identifier;
}

// A change the writer makes anywhere in a marked prompt covers the whole prompt; in a value, or in
// authored text that is not marked, it stays where it is. Emptied, only a field with a marked prompt
// offers it back.
TEST(SheetTextArea, ThePromptIsChangedAsAWholeAndOfferedBackWhenEmptied)
{
    SheetModel model;
    const QString unmarked = QStringLiteral("<object id='g' type='%1' classid='text-area'><param name='resource' value='%2'/><param name='property' value='%3'/>Plain</object>").arg(Control, Mara, NotesProperty);
    qv::Ref<QVXMLStorageDocument> sheet = showWithModel(model, field(NameProperty, QStringLiteral("text-field")) + unmarked);
    ASSERT_EQ(text(*sheet), QStringLiteral("Unknown\nPlain\n"));
    QVTextAreaObjectElement& prompt = textArea(*sheet);
    QVTextAreaObjectElement& plain = textArea(*sheet, QStringLiteral("g"));
    const qv::Range whole { 0, 7 };
    for (const qv::Range proposed : { qv::Range { 0, 0 }, qv::Range { 3, 0 }, qv::Range { 7, 0 }, qv::Range { 2, 3 } })
        EXPECT_EQ(prompt.filteredRangesForUserTextChange(proposed), (std::vector<qv::Range> { whole })) << proposed.location << "+" << proposed.length;
    EXPECT_EQ(plain.filteredRangesForUserTextChange({ 10, 0 }), (std::vector<qv::Range> { { 10, 0 } }));
    EXPECT_FALSE(prompt.promptForEmptiedField()) << "still shown";

    // Typed text, unlike the prompt, is unmarked.
    sheet->textStorage()->replaceCharactersInRange(prompt.editableRange(), QStringLiteral("Mara"), qv::ValueDictionary());
    EXPECT_EQ(model.values(NameProperty), QStringList { QStringLiteral("Mara") });
    EXPECT_EQ(prompt.filteredRangesForUserTextChange({ 2, 0 }), (std::vector<qv::Range> { { 2, 0 } }));
    EXPECT_FALSE(prompt.promptForEmptiedField()) << "holds a value";
    retype(*sheet, prompt, QString());
    const qv::RefPtr<qv::AttributedString> back = prompt.promptForEmptiedField();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->string(), QStringLiteral("Unknown"));
    EXPECT_TRUE(back->attributesAtIndex(0).value(QVXMLStorageElement::DefaultTextAttributeName).toBool());
    retype(*sheet, plain, QString());
    EXPECT_FALSE(plain.promptForEmptiedField()) << "unmarked authored text would read as a value";
}

// A sheet whose page gives no model cannot bind its fields.
TEST(SheetTextArea, NeedsTheModelOfItsPage)
{
    EXPECT_EQ(assertionReason([] { (void)showBody(field(NameProperty)); }), QStringLiteral("Model property not set in owner document"));
}

// Changing the "resource" param rebinds the field to another item.
TEST(SheetTextArea, ParamChangeRebinds)
{
    SheetModel model;
    model.setValue(NameProperty, QStringLiteral("Mara"));
    qv::Ref<RDFResource> ona = model.model()->createResource(QStringLiteral("urn:ona"));
    ona->replaceValue(nullptr, NameProperty, model.model()->createLiteral(QStringLiteral("Ona")).ptr());
    qv::Ref<QVXMLStorageDocument> sheet = showWithModel(model, QStringLiteral("<p>x</p>") + field(NameProperty));
    EXPECT_EQ(text(*sheet), QStringLiteral("x\nMara\n"));
    auto* param = dynamic_cast<QVXMLElement*>(textArea(*sheet).firstChild().get());
    ASSERT_NE(param, nullptr);
    param->setAttribute(QStringLiteral("value"), QStringLiteral("urn:ona"));
    EXPECT_EQ(textArea(*sheet).resource(), ona.ptr());
    EXPECT_EQ(text(*sheet), QStringLiteral("x\nOna\n"));
}

// Attribute edits gathered into one pass still reach the text area that holds each: a field whose
// default-text mark goes takes its text as its value, and edits around it leave it alone.
TEST(SheetTextArea, GatheredAttributeEditsReachTheFieldHoldingThem)
{
    SheetModel model;
    qv::Ref<QVXMLStorageDocument> sheet = showWithModel(model, QStringLiteral("<p>Name</p>") + field(NameProperty) + QStringLiteral("<p>Role</p>"));
    QVTextAreaObjectElement& area = textArea(*sheet);
    const qv::Range editable = area.editableRange();
    ASSERT_EQ(text(*sheet), QStringLiteral("Name\nUnknown\nRole\n"));
    qv::TextStorage& storage = *sheet->textStorage();
    sheet->gatherAttributeEdits([&] {
        storage.beginEditing();
        storage.addAttribute(qv::LinkAttributeName, qv::Value(QStringLiteral("urn:after")), { editable.end() + 1, 4 });
        storage.removeAttribute(QVXMLStorageElement::DefaultTextAttributeName, editable);
        storage.addAttribute(qv::LinkAttributeName, qv::Value(QStringLiteral("urn:before")), { 0, 4 });
        storage.endEditing();
    });
    EXPECT_EQ(model.values(NameProperty), QStringList { QStringLiteral("Unknown") });
    EXPECT_EQ(text(*sheet), QStringLiteral("Name\nUnknown\nRole\n"));
}

// The sheet's own changes to its tree inside a gathering (a label written anew before the field, or taken
// away) move the text after them: the attribute edits gathered before reach the field they were made in,
// not whatever the moved text puts at their old place.
TEST(SheetTextArea, GatheredAttributeEditsReachTheFieldBeforeTheSheetChangesBeforeIt)
{
    const std::vector<std::pair<const char*, std::function<void(QVXMLStorageDocument&)>>> changes {
        { "label written anew", [](QVXMLStorageDocument& sheet) { element(sheet, QStringLiteral("label")).setInnerXML(QStringLiteral("Full name")); } },
        { "label taken away", [](QVXMLStorageDocument& sheet) { sheet.displayElement()->removeChild(element(sheet, QStringLiteral("label"))); } },
    };
    for (const auto& [name, change] : changes) {
        SheetModel model;
        qv::Ref<QVXMLStorageDocument> sheet = showWithModel(model, QStringLiteral("<p id='label'>Name</p>") + field(NameProperty) + QStringLiteral("<p>Role</p>"));
        const qv::Range editable = textArea(*sheet).editableRange();
        qv::TextStorage& storage = *sheet->textStorage();
        sheet->gatherAttributeEdits([&] {
            storage.beginEditing();
            storage.removeAttribute(QVXMLStorageElement::DefaultTextAttributeName, editable);
            change(*sheet);
            storage.endEditing();
        });
        EXPECT_EQ(model.values(NameProperty), QStringList { QStringLiteral("Unknown") }) << name;
        EXPECT_TRUE(text(*sheet).endsWith(QStringLiteral("Unknown\nRole\n"))) << name << ": " << text(*sheet).toStdString();
    }
}
