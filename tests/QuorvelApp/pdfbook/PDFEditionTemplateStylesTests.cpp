// An item's text taking its book template's styles through the item's style map, the map kept with the
// book and reconciled with the styles the text uses, and first paragraphs made flush.

#include "PDFEditionTestSupport.h"

#include "QuorvelApp/model/pdfbook/QXPDFEditionController.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionTextRenderer.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVWP/layout/PrintInfo.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStyleMapKeys.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

#include <functional>

namespace {

// Body paragraphs are indented, so that a flush one shows.
constexpr double BodyIndent = 36;

qv::Ref<QVStyle> addStyle(QVStylesheet& sheet, const QString& name, qint64 level, double firstLineIndent)
{
    qv::Ref<QVStyle> style = sheet.styleForHeaderLevel(0)->copy();
    style->setDisplayName(name);
    style->setStyleName(QVStylesheet::styleNameForDisplayName(name));
    style->setHeaderLevel(level);
    style->setFirstLineHeadIndent(firstLineIndent);
    sheet.addStyle(style);
    return style;
}

// A text of (style display name, paragraph) pairs in that sheet.
qv::Ref<QXStyledTextObject> textOf(const qv::Ref<QVStylesheet>& sheet, const QList<std::pair<QString, QString>>& paragraphs)
{
    qv::Ref<QXStyledTextObject> text = qv::make<QXStyledTextObject>();
    text->setTextStorage(QVStyledTextStorage::create());
    text->setDocumentAttributes(qv::ValueDictionary { { QVStylesheetDocumentAttribute, qv::Value(sheet) } });
    for (const auto& [style, paragraph] : paragraphs)
        text->textStorage()->replaceCharactersInRange(qv::Range(text->textStorage()->length(), 0), paragraph + QLatin1Char('\n'), sheet->styleForDisplayName(style)->attributes());
    return text;
}

// The manuscript: the default sheet with an indented body, a fourth heading level and an epigraph style.
qv::Ref<QVStylesheet> manuscriptSheet()
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    sheet->styleForDisplayName(QStringLiteral("Body Text"))->setFirstLineHeadIndent(BodyIndent);
    addStyle(*sheet, QStringLiteral("Heading 4"), 4, 0);
    addStyle(*sheet, QStringLiteral("Epigraph"), 0, BodyIndent);
    return sheet;
}

// The book template: the default sheet with a "Book Body" and a master page of its own.
qv::Ref<QXStyledTextObject> templateText()
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    addStyle(*sheet, QStringLiteral("Book Body"), 0, 18);
    qv::Ref<QXStyledTextObject> text = textOf(sheet, { { QStringLiteral("Body Text"), QString() } });
    qv::ValueDictionary attributes = text->documentAttributes();
    attributes.insert(QVMasterPagesKey, qv::ValueDictionary { { QVStandardMasterPageName, qv::Value(QVMasterPage::masterPageWithPrintInfo(qv::PrintInfo::defaultPrintInfo())) } });
    text->setDocumentAttributes(attributes);
    return text;
}

// A project whose texts are made anew on each request, as the project document makes private copies.
class TemplateStylesProject : public PDFEditionTestProject {
public:
    QHash<QUrl, std::function<qv::Ref<QXStyledTextObject>()>> texts;

    qv::RefPtr<QXStyledTextObject> makeStyledTextObjectForURL(const QUrl& url) override
    {
        const auto maker = texts.constFind(url);
        return maker != texts.cend() ? qv::RefPtr<QXStyledTextObject>((*maker)()) : nullptr;
    }
};

class PDFEditionTemplateStylesTest : public ::testing::Test {
protected:
    TemplateStylesProject project;
    qv::Ref<QXPDFEdition> edition = project.openEdition(project.folderURL(QStringLiteral("books/Novel")), R"({"format": "PDF", "title": "Novel"})");
    qv::Ref<QXPDFEditionItem> item = qv::make<QXPDFEditionItem>();

    // A chapter whose text is that, on the book template "template.xml" with template styles on.
    void SetUp() override
    {
        project.texts.insert(edition->baseURL().resolved(QUrl(QStringLiteral("template.xml"))), templateText);
        qv::Ref<RDFResource> chapter = project.addText(QStringLiteral("notes/One.xml"));
        item->setPdfEdition(edition.ptr());
        item->setResource(qv::RefPtr<RDFResource>(chapter.ptr()));
        item->setTemplatePath(QStringLiteral("template.xml"));
        item->setShouldReplaceStyles(true);
        item->setUseSmartQuotes(false);
        item->setUseSmartDashes(false);
        item->setReplaceSectionSeparator(false);
        edition->setItems({ item });
    }
    void setChapter(const QList<std::pair<QString, QString>>& paragraphs, bool withOutlineTemplate = true)
    {
        project.texts.insert(item->resource()->URL(), [paragraphs, withOutlineTemplate] {
            qv::Ref<QXStyledTextObject> text = textOf(manuscriptSheet(), paragraphs);
            // The body style is the one the outline template names for level 0.
            if (withOutlineTemplate)
                text->setOutlineTemplate({ qv::ValueDictionary { { QStringLiteral("defaultStyle"), QVStylesheet::styleNameForDisplayName(QStringLiteral("Body Text")) } } });
            return text;
        });
    }
    // The display name of the style and the first-line indent of each paragraph of the prepared text.
    std::vector<std::pair<QString, double>> preparedParagraphs() const
    {
        std::vector<std::pair<QString, double>> found;
        const qv::TextStorage& storage = *item->styledTextObject()->textStorage();
        for (qint64 at = 0; at < storage.length();) {
            const qv::Range paragraph = storage.paragraphRangeForRange(qv::Range(at, 0));
            const auto* style = storage.attribute(QVParagraphStyleAttributeName, at).object<QVStyle>();
            const auto* record = storage.attribute(qv::ParagraphStyleAttributeName, at).object<qv::ParagraphStyle>();
            found.emplace_back(style ? style->displayName() : QString(), record ? record->firstLineHeadIndent() : -1);
            at = paragraph.end();
        }
        return found;
    }
    QStringList rowsOfMap() const
    {
        QStringList rows;
        for (const qv::Value& row : item->replacementStyleMap().value_or(qv::ValueArray()))
            rows << row.toDictionary().value(QXStyleMapCurrentStyleKey).toString() + QStringLiteral(" > ") + row.toDictionary().value(QXStyleMapReplacementStyleKey).toString();
        return rows;
    }
};

} // namespace

TEST_F(PDFEditionTemplateStylesTest, ThePreparedTextTakesTheTemplatesStylesThroughTheItemsMap)
{
    setChapter({ { QStringLiteral("Heading 1"), QStringLiteral("One") }, { QStringLiteral("Body Text"), QStringLiteral("It began.") },
        { QStringLiteral("Heading 4"), QStringLiteral("A scene") }, { QStringLiteral("Body Text"), QStringLiteral("Then.") } });
    item->setFlushFirstParagraph(false);
    ASSERT_TRUE(QXPDFEditionTextRenderer::updateTextObjectsForItem(*edition, *item));
    // Same names map to the same names; the fourth level, missing from the template, is added to it.
    EXPECT_EQ(rowsOfMap(), QStringList({ "Heading 1 > Heading 1", "Body Text > Body Text", "Heading 4 > Heading 4" }));
    QVStylesheet* templateSheet = item->templateTextObject()->stylesheet();
    ASSERT_TRUE(templateSheet->styleForDisplayName(QStringLiteral("Heading 4")));
    EXPECT_EQ(item->styledTextObject()->stylesheet(), templateSheet);
    EXPECT_EQ(item->styledTextObject()->masterPage(), item->templateTextObject()->masterPage()) << "the template's master page lays the item out";
    const auto* body = item->styledTextObject()->textStorage()->attribute(QVParagraphStyleAttributeName, 4).object<QVStyle>();
    EXPECT_EQ(body, templateSheet->styleForDisplayName(QStringLiteral("Body Text")).get());
    // The row offers the template's body styles.
    const qv::ValueArray map = *item->replacementStyleMap();
    EXPECT_TRUE(map[1].toDictionary().value(QXStyleMapAvailableStyleKey).toArray().contains(qv::Value(QStringLiteral("Book Body"))));

    // The writer picks the template's "Book Body" for the body: one undo step, the text prepared anew.
    project.undoable([&] { item->setUndoableReplacementStyle(QStringLiteral("Body Text"), QStringLiteral("Book Body")); });
    EXPECT_FALSE(item->styledTextObject()) << "the prepared text is made again";
    EXPECT_TRUE(item->needsBuild());
    ASSERT_TRUE(QXPDFEditionTextRenderer::updateTextObjectsForItem(*edition, *item));
    EXPECT_EQ(rowsOfMap(), QStringList({ "Heading 1 > Heading 1", "Body Text > Book Body", "Heading 4 > Heading 4" })) << "the choice survives the reconciling";
    const std::vector<std::pair<QString, double>> restyled = preparedParagraphs();
    ASSERT_EQ(restyled.size(), 4u);
    EXPECT_EQ(restyled[1], std::pair(QStringLiteral("Book Body"), 18.0));
    EXPECT_EQ(restyled[3], std::pair(QStringLiteral("Book Body"), 18.0));

    // Saved with the book, and read back with it.
    const qv::ValueDictionary stored = item->dictionaryRepresentationWithPath(QStringLiteral("../../notes/One.xml"));
    qv::Ref<QXPDFEditionItem> reread = QXPDFEditionItem::createWithDictionaryRepresentation(stored);
    EXPECT_EQ(reread->replacementStyleForStyle(QStringLiteral("Body Text")), QStringLiteral("Book Body"));

    project.undo->undo();
    EXPECT_EQ(item->replacementStyleForStyle(QStringLiteral("Body Text")), QStringLiteral("Body Text"));
    EXPECT_FALSE(item->styledTextObject());
    project.undo->redo();
    EXPECT_EQ(item->replacementStyleForStyle(QStringLiteral("Body Text")), QStringLiteral("Book Body"));
}

TEST_F(PDFEditionTemplateStylesTest, AStoredMapKeepsTheChoicesThatStillFit)
{
    setChapter({ { QStringLiteral("Heading 1"), QStringLiteral("One") }, { QStringLiteral("Body Text"), QStringLiteral("It began.") } });
    // Read from "contents.json": a choice that fits, one of a style the text no longer uses, and a heading
    // mapped onto a body style, which a heading cannot keep.
    item->setReplacementStyleMap(qv::ValueArray {
        qv::ValueDictionary { { QXStyleMapCurrentStyleKey, QStringLiteral("Body Text") }, { QXStyleMapReplacementStyleKey, QStringLiteral("Book Body") } },
        qv::ValueDictionary { { QXStyleMapCurrentStyleKey, QStringLiteral("Epigraph") }, { QXStyleMapReplacementStyleKey, QStringLiteral("Body Text") } },
        qv::ValueDictionary { { QXStyleMapCurrentStyleKey, QStringLiteral("Heading 1") }, { QXStyleMapReplacementStyleKey, QStringLiteral("Book Body") } },
    });
    ASSERT_TRUE(QXPDFEditionTextRenderer::updateTextObjectsForItem(*edition, *item));
    EXPECT_EQ(rowsOfMap(), QStringList({ "Body Text > Book Body", "Heading 1 > Heading 1" }));

    // Without template styles the text keeps its own sheet and the map is left as it is.
    qv::Ref<QXPDFEditionItem> own = qv::make<QXPDFEditionItem>();
    own->setPdfEdition(edition.ptr());
    own->setResource(item->resource());
    own->setTemplatePath(QStringLiteral("template.xml"));
    own->setShouldReplaceStyles(false);
    ASSERT_TRUE(QXPDFEditionTextRenderer::updateTextObjectsForItem(*edition, *own));
    EXPECT_FALSE(own->replacementStyleMap());
    EXPECT_NE(own->styledTextObject()->stylesheet(), own->templateTextObject()->stylesheet());
    EXPECT_TRUE(own->styledTextObject()->stylesheet()->styleForDisplayName(QStringLiteral("Epigraph")));
}

// The first body paragraph after a heading or a section separator loses its indent.
TEST_F(PDFEditionTemplateStylesTest, FirstParagraphsAfterHeadingsAndSeparatorsAreFlush)
{
    item->setShouldReplaceStyles(false);
    const QString body = QStringLiteral("Body Text");
    const QString heading = QStringLiteral("Heading 1");
    const QString epigraph = QStringLiteral("Epigraph");
    const struct {
        const char* name;
        bool flush;
        bool bodyStyleKnown;
        QList<std::pair<QString, QString>> paragraphs;
        std::vector<double> indents;
    } cases[] = {
        { "the text's first paragraph keeps its indent; the one after the heading is flush, the next keeps it", true, true,
            { { body, "Before." }, { heading, "One" }, { body, "First." }, { body, "Second." } }, { BodyIndent, 0, 0, BodyIndent } },
        { "an epigraph under the heading is passed over", true, true, { { heading, "One" }, { epigraph, "Said he." }, { body, "First." }, { body, "Second." } },
            { 0, BodyIndent, 0, BodyIndent } },
        { "without a body style the epigraph is the first paragraph", true, false, { { heading, "One" }, { epigraph, "Said he." }, { body, "First." } },
            { 0, 0, BodyIndent } },
        { "a section separator starts again", true, true, { { body, "First." }, { body, "#" }, { body, "After." }, { body, "More." } },
            { BodyIndent, BodyIndent, 0, BodyIndent } },
        { "the switch off changes nothing", false, true, { { heading, "One" }, { body, "First." } }, { 0, BodyIndent } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setChapter(c.paragraphs, c.bodyStyleKnown);
        item->setFlushFirstParagraph(c.flush);
        item->setStyledTextObject(nullptr);
        ASSERT_TRUE(QXPDFEditionTextRenderer::updateTextObjectsForItem(*edition, *item));
        std::vector<double> indents;
        for (const auto& [style, indent] : preparedParagraphs())
            indents.push_back(indent);
        EXPECT_EQ(indents, c.indents);
    }
}
