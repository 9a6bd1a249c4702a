// Character and section sheets kept as text files: the text written anew from the item in the sheet's
// styles, its live parts bound to the item's values, without an undo step; an item moved into a copy of
// the program's blank sheet, and every sheet of a project so moved except those already in a file.

#include "ItemsTestSupport.h"

#include "QuorvelApp/model/items/TextFileSheets.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include "QVAppKit/editors/sheets/QXSheetObjectPropertyList.h"
#include "QVRDF/RDFVocabulary.h"
#include "QVWP/textobjects/QVKVOListSpan.h"
#include "QVWP/textobjects/QVKVOPlainTextSpan.h"
#include "platform/foundation/Exception.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString Prompt = QStringLiteral("Summarize the character here. What role does the character play in the story? How does this character drive the story? How is this character essential to the telling of the story?");

class TextFileSheetsTest : public itemstest::ProjectFixture {
protected:
    TextFileSheets& sheets = TextFileSheets::of(*document);

    qv::Ref<RDFResource> sheetItem(const QString& type, const QString& title)
    {
        qv::Ref<RDFResource> made = model.createResource(QString(), type);
        made->setTitle(title);
        root().addItem(made);
        return made;
    }
    // A development point of the character, set in the section.
    void developmentPoint(RDFResource& character, RDFResource& section, const QString& summary)
    {
        qv::Ref<RDFResource> point = model.createResource(QString(), QVCharacterPointClass);
        point->setValueForKey(summary, QStringLiteral("summary"));
        point->addValue(section, QVSectionProperty);
        character.addValue(point, QVCharacterPointProperty);
    }
    // The item moved into a text file of its own, and that file's text.
    qv::Ref<QXStyledTextObject> fileSheet(RDFResource& item)
    {
        EXPECT_TRUE(sheets.updateResource(item));
        return textOf(item);
    }
    // The text's paragraphs as "<style>: <text>" (no style: "-"), line endings left out; the development
    // points are list paragraphs, which the text gives its default style.
    static QStringList paragraphs(const QXStyledTextObject& text)
    {
        QStringList lines;
        const QVStyledTextStorage& storage = *text.textStorage();
        for (qint64 at = 0; at < storage.length();) {
            const qv::Range paragraph = storage.paragraphRangeForRange({ at, 0 });
            const auto* style = storage.attribute(QVParagraphStyleAttributeName, at).object<QVStyle>();
            QString line = storage.string().mid(paragraph.location, paragraph.length);
            line.chop(line.endsWith(u'\n') ? 1 : 0);
            lines << (style ? style->displayName() : QStringLiteral("-")) + ": " + line;
            at = paragraph.end();
        }
        return lines;
    }
    // The plain spans of the text as "<key path>: <text covered>".
    static QStringList plainSpans(const QXStyledTextObject& text)
    {
        QStringList found;
        const QVStyledTextStorage& storage = *text.textStorage();
        storage.enumerateAttribute(QVTextSpanAttributeName, { 0, storage.length() }, 0, [&](const qv::Value& value, qv::Range run, bool&) {
            if (auto* span = value.object<QVKVOPlainTextSpan>(); span && span->isEditable() && span->delegateObject() == &text)
                found << span->keyPath() + ": " + storage.string().mid(run.location, run.length);
        });
        return found;
    }
    // A list as one string, a line each, for comparing with a readable difference.
    static std::string lines(const QStringList& list) { return list.join(u'\n').toStdString(); }
    template<typename T>
    static qsizetype countOf(const QXStyledTextObject& text, const QString& attribute)
    {
        qsizetype count = 0;
        const QVStyledTextStorage& storage = *text.textStorage();
        storage.enumerateAttribute(attribute, { 0, storage.length() }, 0, [&](const qv::Value& value, qv::Range, bool&) { count += value.object<T>() ? 1 : 0; });
        return count;
    }
};

// The character's sheet: title, the prompt, its physical description, its development points (with their
// sections), notes, and the title, age and gender again, a missing value as a blank. Rebuilt twice, the
// text is the same, and no undo step is left.
TEST_F(TextFileSheetsTest, ACharactersTextIsWrittenFromItsValues)
{
    qv::Ref<RDFResource> anna = sheetItem(QVCharacterClass, "Anna Quell");
    anna->setValueForKey(QStringLiteral("Keeps the light."), QStringLiteral("summary"));
    anna->setValueForKey(QStringLiteral("41"), QStringLiteral("age"));
    anna->setValueForKey(QStringLiteral("tall"), QStringLiteral("build"));
    developmentPoint(anna, sheetItem(QVSectionSheetClass, "Storm"), "doubts");
    qv::Ref<QXStyledTextObject> text = fileSheet(anna);

    sheets.rebuildSheetText(anna, text);
    const QStringList expected {
        "Heading 1: Anna Quell",
        "Heading 2: Summary",
        "Body Text: " + Prompt,
        "Heading 2: Physical Description",
        "Body Text: \tAge:\t41",
        "Body Text: \tGender:\t",
        "Body Text: \tEye Colour:\t",
        "Body Text: \tHair Colour:\t",
        "Body Text: \tBuild:\ttall",
        "Heading 2: Character Development Points",
        "Default Style: \t•\tStorm : doubts",
        "Heading 2: Notes",
        "Body Text: ",
        "Body Text: Anna Quell",
        "Body Text: 41",
        "Body Text:  ",
    };
    EXPECT_EQ(lines(paragraphs(text)), lines(expected));
    EXPECT_EQ(lines(plainSpans(text)), lines({ "title: Anna Quell", "summary: " + Prompt + "\n", "age: 41\n", "gender: \n", "eyeColor: \n", "hairColor: \n", "build: tall\n", "title: Anna Quell", "age: 41", "gender:  " }));
    EXPECT_EQ((countOf<QXSheetObjectPropertyList>(text, QXSheetObjectAttributeName)), 1);
    EXPECT_EQ((countOf<QVKVOListSpan>(text, QVTextSpanAttributeName)), 1);

    const QString first = text->textStorage()->string();
    sheets.rebuildCharacter(anna, text);
    EXPECT_EQ(text->textStorage()->string(), first);
    EXPECT_FALSE(undo.canUndo()) << "a rebuild leaves nothing to undo";
}

// The section sheet's text: its summary as stored, its point of view and setting as linked titles, the
// development points set in it with their characters.
TEST_F(TextFileSheetsTest, ASectionSheetsTextIsWrittenFromItsValues)
{
    qv::Ref<RDFResource> storm = sheetItem(QVSectionSheetClass, "Storm");
    storm->setValueForKey(QStringLiteral("The boat goes down."), QStringLiteral("summary"));
    qv::Ref<RDFResource> anna = sheetItem(QVCharacterClass, "Anna");
    qv::Ref<RDFResource> harbour = sheetItem(QVSettingClass, "Harbour");
    storm->setValueForKey(qv::Value(qv::ValueArray { qv::Value(anna) }), QStringLiteral("povCharacter"));
    storm->setValueForKey(qv::Value(qv::ValueArray { qv::Value(harbour) }), QStringLiteral("setting"));
    developmentPoint(anna, storm, "doubts");
    qv::Ref<QXStyledTextObject> text = fileSheet(storm);

    sheets.rebuildSheetText(storm, text);
    EXPECT_EQ(lines(paragraphs(text)), lines({
                                           "Heading 1: Storm",
                                           "Heading 2: Summary",
                                           "Body Text: The boat goes down.",
                                           "Heading 2: Section Details",
                                           "Body Text: \tPoint of View:\tAnna",
                                           "Body Text: \tSetting:\tHarbour",
                                           "Heading 2: Plot Points",
                                           "Heading 2: Character Development Points",
                                           "Default Style: \t•\tAnna: doubts",
                                           "Heading 2: Notes",
                                           "Body Text: ",
                                           "Body Text: Storm",
                                       }));
    EXPECT_EQ(lines(plainSpans(text)), lines({ "title: Storm", "summary: The boat goes down.\n", "title: Storm" }));

    // Without a summary the paragraph is empty, its span still there to type into.
    storm->setValueForKey(qv::Value(), QStringLiteral("summary"));
    sheets.rebuildSectionSheet(storm, text);
    EXPECT_EQ(paragraphs(text).at(2), "Body Text: ");
    EXPECT_EQ(plainSpans(text).at(1), "summary: \n");
}

// A vocabulary without the item's class is a programming error, found before the text changes.
TEST_F(TextFileSheetsTest, ASheetWhoseClassTheVocabularyLacksIsAProgrammingError)
{
    qv::Ref<RDFResource> anna = sheetItem(QVCharacterClass, "Anna");
    qv::Ref<QXStyledTextObject> text = fileSheet(anna);
    const QString before = text->textStorage()->string();
    model.setVocabulary(*qv::make<RDFVocabulary>());
    try {
        sheets.rebuildCharacter(anna, text);
        ADD_FAILURE() << "no failure";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.reason(), "Invalid parameter not satisfying: classDesc");
    }
    EXPECT_EQ(text->textStorage()->string(), before);
    EXPECT_TRUE(text->undoManager()->isUndoRegistrationEnabled());
}

// Moving sheets into text files: each character and section sheet not yet in a file gets a copy of the
// blank sheet in the working copy and keeps its values and its place; a setting, and a sheet already in
// a file, stay as they are.
TEST_F(TextFileSheetsTest, AProjectsSheetsMoveIntoTextFilesOfTheirOwn)
{
    qv::Ref<RDFResource> cast = folder("Cast");
    qv::Ref<RDFResource> anna = item("Anna", cast);
    anna->setValueForKey(QStringLiteral("41"), QStringLiteral("age"));
    qv::Ref<RDFResource> storm = sheetItem(QVSectionSheetClass, "Storm");
    qv::Ref<RDFResource> harbour = sheetItem(QVSettingClass, "Harbour");
    qv::Ref<RDFResource> tobin = item("Tobin", cast);
    ASSERT_TRUE(sheets.updateResource(tobin));
    const QString tobinURI = tobin->stringValue();
    const QString harbourURI = harbour->stringValue();

    sheets.updateVersion2Project();
    for (const qv::Ref<RDFResource>& sheet : { anna, storm }) {
        SCOPED_TRACE(sheet->title().toStdString());
        EXPECT_TRUE(TextFileSheets::isTextFileSheet(sheet));
        EXPECT_TRUE(document->containsURL(sheet->URL()));
        EXPECT_TRUE(QFileInfo(sheet->URL().toLocalFile()).isFile());
        EXPECT_TRUE(textOf(sheet)->stylesheet()->styleForDisplayName("Heading 2")) << "the blank sheet's styles";
    }
    EXPECT_NE(anna->URL(), storm->URL());
    EXPECT_EQ(anna->valueForKey("age").toString(), "41");
    EXPECT_EQ(itemstest::titles(cast->items()), (QStringList { "Anna", "Tobin" }));
    EXPECT_EQ(cast->items().first().ptr(), anna.ptr()) << "the same item, under its new URI";
    EXPECT_EQ(tobin->stringValue(), tobinURI);
    EXPECT_EQ(harbour->stringValue(), harbourURI);
    EXPECT_FALSE(TextFileSheets::isTextFileSheet(harbour));
}

TEST_F(TextFileSheetsTest, WithoutTheBlankSheetTheItemStaysAsItWas)
{
    QTemporaryDir empty;
    TemplateLibrary::setFolders(QString(), empty.path());
    qv::Ref<RDFResource> anna = sheetItem(QVCharacterClass, "Anna");
    const QString uri = anna->stringValue();
    const QStringList before = itemstest::statements(model);
    EXPECT_FALSE(sheets.updateResource(anna));
    TemplateLibrary::setFolders(QString(), QString());
    EXPECT_EQ(anna->stringValue(), uri);
    EXPECT_EQ(itemstest::statements(model), before);
}

} // namespace
