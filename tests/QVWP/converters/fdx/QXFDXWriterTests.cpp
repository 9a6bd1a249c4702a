/*
 * Builds small styled screenplays in memory, writes them as FDX and checks the outcome. Most of
 * the tests fill a Screenplay, pass its document attributes to write(), then walk the writer's
 * element tree with child(), so they check structure and attribute values without parsing
 * serialised bytes. The test with markup in its text goes through writeFDX() and readFDX()
 * instead, because escaping shows only in the bytes. The last test calls the QXFDXFormat
 * conversions directly, with no document.
 */
#include "FDXTestSupport.h"

#include "../StyledTextBuilder.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/fdx/QXFDXFormat.h"
#include "QVWP/converters/writer/QXXMLTree.h"
#include "QVWP/layout/PrintInfo.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"

#include <gtest/gtest.h>

namespace {

// Finds a direct child by name, with index counting only children of that name: the decrement sits
// behind the name test, so other elements do not use it up. With index 1, the first match lowers
// it to 0 and the second match is returned. A null element or a missing match gives null, which
// lets calls be nested and checked once at the end.
const QXXMLElement* child(const QXXMLElement* element, const char* name, int index = 0)
{
    if (!element)
        return nullptr;
    for (const QXXMLElement* found : element->elements()) {
        if (found->name() == QLatin1String(name) && index-- == 0)
            return found;
    }
    return nullptr;
}

// Holds the stylesheet, text and master page of one test document. Text is appended in document
// order, and documentAttributes() then hands the same sheet and page to the writer, so style
// comparisons and indents are worked out against the objects the test used.
struct Screenplay {
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultScreenplayStylesheet();
    qv::Ref<qv::MutableAttributedString> text = qv::MutableAttributedString::create();
    qv::Ref<QVMasterPage> page = QVMasterPage::masterPageWithPrintInfo(qv::PrintInfo::defaultPrintInfo());

    Screenplay()
    {
        // In points, at 72 to the inch: a page 8.5 inches wide, with the text running from 108
        // (1.5 inches) to 612 - 72 = 540 (7.5 inches). The indent expectations below depend on
        // these numbers.
        page->pageLayout()->setPageWidth(612);
        page->pageLayout()->setLeftMargin(108);
        page->pageLayout()->setRightMargin(72);
    }
    qv::ValueDictionary attributes(const char* display) const
    {
        // The display name has to exist in the sheet, since the result is dereferenced without a
        // test for null.
        const qv::RefPtr<QVStyle> style = sheet->styleForDisplayName(QLatin1String(display));
        return style->attributes();
    }
    // Appends one paragraph in the named style. The extra attributes go in after the style's own,
    // so a test can replace a single attribute such as the paragraph style. The newline gets the
    // same attributes as the text, which keeps the paragraph uniform up to its end.
    void paragraph(const char* display, const QString& content, qv::ValueDictionary extra = {})
    {
        qv::ValueDictionary attributes = this->attributes(display);
        attributes.insert(extra);
        text->appendString(content + QLatin1Char('\n'), attributes);
    }
    // Adds the stylesheet and master page to whatever the test supplies. The dictionary is taken
    // by value, so the caller's own copy stays as it was.
    qv::ValueDictionary documentAttributes(qv::ValueDictionary more = {}) const
    {
        more.insert(QVStylesheetDocumentAttribute, sheet);
        more.insert(QVMasterPagesKey, qv::ValueDictionary { { QStringLiteral("Standard"), page } });
        return more;
    }
};

// Runs the writer over the whole text and returns it, so that the caller can inspect
// rootElement(). A failed write is reported with EXPECT because the fatal ASSERT macros need a
// function returning void; the tests go on to check the elements they need.
qv::Ref<QXFDXWriter> write(const Screenplay& play, const qv::ValueDictionary& attributes)
{
    auto writer = qv::make<QXFDXWriter>(play.text->copy());
    EXPECT_TRUE(writer->dataFromRange(qv::Range { 0, play.text->length() }, attributes, nullptr));
    return writer;
}

TEST(QXFDXWriterTests, ParagraphsCarryTheirTypesAndOwnFormatting)
{
    Screenplay play;
    play.paragraph("Scene Heading", QStringLiteral("INT. HALL - DAY"));
    qv::ValueDictionary action = play.attributes("Action");
    // The paragraph style comes out of the stylesheet's attributes, so it is copied before being
    // changed. Altering the original would also change what the writer compares against.
    auto centred = action.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()->mutableCopy();
    centred->setAlignment(qv::TextAlignment::Center);
    centred->setHeadIndent(0);
    centred->setFirstLineHeadIndent(0);
    centred->setTailIndent(0);
    play.paragraph("Action", QStringLiteral("THE END"), { { qv::ParagraphStyleAttributeName, centred } });
    // Only a font is set here, leaving no paragraph style from which a type could be found.
    play.text->appendString(QStringLiteral("no style\n"), { { qv::FontAttributeName, qv::Font::userFontOfSize(12) } });

    const auto writer = write(play, play.documentAttributes());
    const QXXMLElement* content = child(writer->rootElement(), "Content");
    ASSERT_TRUE(content);
    ASSERT_EQ(content->elements().size(), 3);
    const QXXMLElement* heading = child(content, "Paragraph", 0);
    EXPECT_EQ(heading->attribute(QStringLiteral("Type")), QStringLiteral("Scene Heading"));
    EXPECT_TRUE(heading->attribute(QStringLiteral("Alignment")).isNull()) << "a paragraph like its style writes no formatting";
    const QXXMLElement* end = child(content, "Paragraph", 1);
    EXPECT_EQ(end->attribute(QStringLiteral("Alignment")), QStringLiteral("Center"));
    // Indents are written as positions from the page edge, not from the margin. With all three set
    // to 0, the left is 108 / 72 = 1.5 and the right is 540 / 72 = 7.5, while the first line is
    // relative to the left indent and stays 0.
    EXPECT_EQ(end->attribute(QStringLiteral("LeftIndent")), QStringLiteral("1.5"));
    EXPECT_EQ(end->attribute(QStringLiteral("FirstIndent")), QStringLiteral("0"));
    EXPECT_EQ(end->attribute(QStringLiteral("RightIndent")), QStringLiteral("7.5"));
    EXPECT_EQ(end->attribute(QStringLiteral("StartsNewPage")), QStringLiteral("No"));
    // Without a style of its own a paragraph of the script is action.
    EXPECT_EQ(child(content, "Paragraph", 2)->attribute(QStringLiteral("Type")), QStringLiteral("Action"));
}

TEST(QXFDXWriterTests, RunsThatDifferFromTheStyleCarryFontAndStyle)
{
    Screenplay play;
    qv::ValueDictionary character = play.attributes("Character");
    qv::ValueDictionary marked = StyledTextBuilder::withTrait(StyledTextBuilder::withTrait(character, qv::FontTrait::Bold), qv::FontTrait::Italic);
    marked.insert(qv::UnderlineStyleAttributeName, qint64(qv::UnderlineStyle::Single | 0x8000));
    // Three appends form one paragraph, because only the last contains a newline. The first run
    // has exactly the style's attributes and must come out bare.
    play.text->appendString(QStringLiteral("ANNA "), character);
    play.text->appendString(QStringLiteral("LOUD"), marked);
    play.text->appendString(QStringLiteral("\n"), character);
    const auto writer = write(play, play.documentAttributes());
    const QXXMLElement* paragraph = child(child(writer->rootElement(), "Content"), "Paragraph");
    ASSERT_TRUE(paragraph);
    const QXXMLElement* plain = child(paragraph, "Text", 0);
    const QXXMLElement* loud = child(paragraph, "Text", 1);
    ASSERT_TRUE(plain && loud);
    EXPECT_TRUE(plain->attributes().isEmpty());
    // A run that differs is described in full, not just by its differences: background, colour and
    // size are expected although the test changed none of them. The one underline value yields
    // both Underline and WordUnderline.
    EXPECT_EQ(loud->attribute(QStringLiteral("Style")), QStringLiteral("Bold+Italic+Underline+WordUnderline+AllCaps"));
    EXPECT_EQ(loud->attribute(QStringLiteral("Background")), QStringLiteral("#FFFFFFFFFFFF"));
    EXPECT_EQ(loud->attribute(QStringLiteral("Color")), QStringLiteral("#000000000000"));
    EXPECT_EQ(loud->attribute(QStringLiteral("Size")), QStringLiteral("12"));
}

TEST(QXFDXWriterTests, ScenePropertiesStatesAndDefinitions)
{
    Screenplay play;
    // The identifier ties the parts together: the outline entry on the text, the marker and the
    // marker's key in the references dictionary all use "scene4".
    qv::Ref<QVOutline> scene = QVOutline::entryWithRange(qv::Range { 0, 10 }, 0);
    scene->setIdentifier(QStringLiteral("scene4"));
    play.paragraph("Scene Heading", QStringLiteral("INT. A"), { { QVOutlineElementAttributeName, scene } });
    play.paragraph("Action", QStringLiteral("Go."), { { QVOutlineElementAttributeName, scene } });
    qv::Ref<QXTextMarker> properties = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("scene4"), qv::Range { 0, 0 });
    properties->setTextMarkerType(QXTextMarker::Scene);
    // The colour is expected back as a fixed FDX colour, #00000000FFFF, not as its own value. The
    // line break in the summary should give two child elements.
    properties->setRepresentedObject(qv::ValueDictionary { { QStringLiteral("color"), qv::Color::colorWithHexString(QStringLiteral("#bfdcff")) }, { QStringLiteral("summary"), QStringLiteral("One.\nTwo.") } });
    const qv::ValueDictionary settings { { QStringLiteral("documentSettings"), qv::ValueDictionary { { QStringLiteral("selectedRange"), (qv::Range { 3, 5 }).toString() } } } };
    const auto writer = write(play, play.documentAttributes({ { QVReferencesDocumentAttribute, qv::ValueDictionary { { QStringLiteral("scene4"), properties } } }, { QXSettingsDocumentAttribute, settings } }));

    const QXXMLElement* heading = child(child(writer->rootElement(), "Content"), "Paragraph");
    const QXXMLElement* sceneProperties = child(heading, "SceneProperties");
    ASSERT_TRUE(sceneProperties);
    EXPECT_EQ(heading->elements().first(), sceneProperties) << "the properties come before the text";
    EXPECT_EQ(sceneProperties->attribute(QStringLiteral("Color")), QStringLiteral("#00000000FFFF"));
    EXPECT_EQ(child(sceneProperties, "Summary")->elements().size(), 2);
    EXPECT_FALSE(child(child(writer->rootElement(), "Content"), "Paragraph", 1)->attribute(QStringLiteral("Type")).isNull());

    const QXXMLElement* textState = child(writer->rootElement(), "TextState");
    ASSERT_TRUE(textState);
    // The range is stored as location and length but written as start and end: 3 and 5 become
    // "3,8". The end lies within the 11 characters of the text, newlines included.
    EXPECT_EQ(textState->attribute(QStringLiteral("Selection")), QStringLiteral("3,8"));
    const QXXMLElement* window = child(writer->rootElement(), "WindowState");
    ASSERT_TRUE(window);
    // The settings passed in hold only a selection, so the window size does not come from them.
    EXPECT_EQ(window->attribute(QStringLiteral("Height")), QStringLiteral("865"));
    EXPECT_EQ(window->attribute(QStringLiteral("Width")), QStringLiteral("678"));
    const QXXMLElement* definitions = child(writer->rootElement(), "ScriptNoteDefinitions");
    ASSERT_TRUE(definitions);
    QStringList markers;
    for (const QXXMLElement* definition : definitions->elements())
        markers.append(definition->attribute(QStringLiteral("Marker")));
    EXPECT_EQ(markers, (QStringList { "!", "?", "*" }));
    // The end-of-document elements, in order.
    QStringList names;
    for (const QXXMLElement* element : writer->rootElement()->elements())
        names.append(element->name());
    // Their number depends on the stylesheet, so they are taken out before the exact comparison.
    // Their position among the other elements is therefore not checked.
    names.removeAll(QStringLiteral("ElementSettings"));
    EXPECT_EQ(names, (QStringList { "Content", "HeaderAndFooter", "PageLayout", "WindowState", "TextState", "ScriptNoteDefinitions", "SmartType" }));
}

TEST(QXFDXWriterTests, SelectionOutsideTheTextWritesNoTextState)
{
    Screenplay play;
    play.paragraph("Action", QStringLiteral("Go."));
    // The text is 4 characters long with its newline. The selection starts inside it at 3 but
    // would end at 53, and it is left out altogether, not shortened to fit.
    const qv::ValueDictionary settings { { QStringLiteral("documentSettings"), qv::ValueDictionary { { QStringLiteral("selectedRange"), (qv::Range { 3, 50 }).toString() } } } };
    const auto writer = write(play, play.documentAttributes({ { QXSettingsDocumentAttribute, settings } }));
    EXPECT_FALSE(child(writer->rootElement(), "TextState"));
}

TEST(QXFDXWriterTests, ElementSettingsDescribeEveryStyle)
{
    Screenplay play;
    play.paragraph("Action", QStringLiteral("Go."));
    const auto writer = write(play, play.documentAttributes());
    int count = 0;
    const QXXMLElement* heading = nullptr;
    for (const QXXMLElement* element : writer->rootElement()->elements()) {
        if (element->name() != QLatin1String("ElementSettings"))
            continue;
        ++count;
        if (element->attribute(QStringLiteral("Type")) == QLatin1String("Scene Heading"))
            heading = element;
    }
    EXPECT_EQ(count, play.sheet->styles().size());
    ASSERT_TRUE(heading);
    EXPECT_EQ(child(heading, "Behavior")->attribute(QStringLiteral("PaginateAs")), QStringLiteral("Scene Heading"));
    const qv::RefPtr<QVStyle> next = play.sheet->styleForDisplayName(QStringLiteral("Scene Heading"))->nextStyle();
    // A style with no next style is compared with a null QString, which Qt treats as equal to an
    // empty one, so a missing or an empty ReturnKey both pass.
    EXPECT_EQ(child(heading, "Behavior")->attribute(QStringLiteral("ReturnKey")), next ? next->displayName() : QString());
    ASSERT_TRUE(child(heading, "FontSpec"));
    EXPECT_TRUE(child(heading, "FontSpec")->attribute(QStringLiteral("Style")).contains(QLatin1String("AllCaps")));
}

TEST(QXFDXWriterTests, UserTextCannotBreakTheDocument)
{
    Screenplay play;
    // The space after \x01 is needed: a hex escape takes in every hex digit that follows, so the
    // "d" of "done" would otherwise become part of it.
    play.paragraph("Action", QStringLiteral("</Text></Paragraph><Paragraph Type=\"Evil\"> & \"quotes\" \x01 done"));
    const QByteArray data = writeFDX(*play.text, play.documentAttributes());
    EXPECT_FALSE(data.contains("<Paragraph Type=\"Evil\""));
    const ReadFDX read = readFDX(data);
    ASSERT_TRUE(read.text) << read.error.localizedFailureReason().toStdString();
    // The markup and quotes come back as plain text. The control character, which XML 1.0 cannot
    // hold, is dropped, leaving the spaces on both sides of it next to each other.
    EXPECT_EQ(read.text->string(), QStringLiteral("</Text></Paragraph><Paragraph Type=\"Evil\"> & \"quotes\"  done\n"));
}

TEST(QXFDXWriterTests, NumberAndColourForms)
{
    // Points divided by 72, without trailing zeros and with at most six decimals here: 100 / 72 =
    // 1.38888... becomes 1.388889. Negative values keep their sign.
    const std::pair<double, const char*> inches[] = { { 108, "1.5" }, { 540, "7.5" }, { 144, "2" }, { 0, "0" }, { -18, "-0.25" }, { 100, "1.388889" } };
    for (const auto& [points, text] : inches)
        EXPECT_EQ(QXFDXFormat::inchString(points), QLatin1String(text)) << points;
    // The fraction is cut off, not rounded, so 12.9 gives 12.
    EXPECT_EQ(QXFDXFormat::spaceBeforeStringForSpacing(12.9f), QStringLiteral("12"));
    EXPECT_EQ(QXFDXFormat::spacingStringForLineHeightMultiple(1.5f), QStringLiteral("1.5"));
    EXPECT_EQ(QXFDXFormat::spacingStringForLineHeightMultiple(1.2f), QStringLiteral("1"));
    EXPECT_EQ(QXFDXFormat::colorStringForColor(nullptr), QStringLiteral("#000000000000"));
    // Channels are scaled to 16 bits and cut down: 0.5 * 65535 = 32767.5 becomes 7fff. These
    // digits are lower case, unlike those of the mapped colours below.
    EXPECT_EQ(QXFDXFormat::colorStringForColor(qv::Color::colorWithDeviceRed(1, 0.5, 0).ptr()), QStringLiteral("#ffff7fff0000"));
    EXPECT_EQ(QXFDXFormat::mappedColorStringForColor(qv::Color::colorWithHexString(QStringLiteral("#fac0bb")).get()), QStringLiteral("#FFFF00000000"));
    // A colour without a counterpart gives a null string instead of the nearest match, so a caller
    // can tell it from black.
    EXPECT_TRUE(QXFDXFormat::mappedColorStringForColor(qv::Color::colorWithHexString(QStringLiteral("#123456")).get()).isNull());
}

} // namespace
