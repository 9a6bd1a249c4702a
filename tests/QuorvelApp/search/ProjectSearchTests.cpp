#include "../document/ProjectTestSupport.h"

#include "QuorvelApp/search/ProjectSearch.h"

#include "QuorvelApp/textfile/QXStyledTextObject.h"
#include "QVAppKit/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include <QUrlQuery>

using namespace projecttest;

namespace {

class ProjectSearchTest : public ::testing::Test {
protected:
    DataHome home;
    qv::Ref<QuorvelDocument> document = makeEmptyProject<QuorvelDocument>();
    ProjectSearch& search = *[this] {
        document->addComponent(std::make_unique<ProjectSearch>(*document));
        return document->component<ProjectSearch>();
    }();
    qv::Ref<RDFResource> root = document->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);

    // A text file of the working copy holding `text` (one body paragraph per line), placed in `parent`.
    qv::Ref<RDFResource> addText(const QString& title, const QString& text, RDFResource* parent = nullptr)
    {
        qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
        qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
        storage->replaceCharactersInRange(qv::Range(0, 0), text, sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes());
        std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(storage, { 0, storage->length() },
            qv::ValueDictionary { { QVStylesheetDocumentAttribute, qv::Value(sheet) } });
        EXPECT_TRUE(data);
        const QString path = document->temporaryDirectory() + u'/' + title + QStringLiteral(".xml");
        writeFile(path, data.value_or(QByteArray()));
        qv::Ref<RDFResource> item = document->model()->createResource(RDFResource::URIForPath(path), QVNoteClass);
        item->setTitle(title);
        (parent ? *parent : *root).addItem(item);
        return item;
    }

    qv::Ref<RDFResource> addItem(const QString& uri, const QString& type, const QString& title, RDFResource* parent = nullptr)
    {
        qv::Ref<RDFResource> item = document->model()->createResource(uri, type);
        item->setTitle(title);
        (parent ? *parent : *root).addItem(item);
        return item;
    }

    static const QVSearchResultGroup& group(const qv::Ref<QVSearchResult>& result)
    {
        auto* group = dynamic_cast<QVSearchResultGroup*>(result.ptr());
        EXPECT_TRUE(group);
        static QVSearchResultGroup none;
        return group ? *group : none;
    }
};

TEST_F(ProjectSearchTest, AHitInATextShowsItsLineAndLeadsToTheRangeInTheText)
{
    qv::Ref<RDFResource> text = addText(QStringLiteral("Chapter"), QStringLiteral("xxABCxx"));
    auto results = search.search(QStringLiteral("abc"));
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 1);
    const QVSearchResultGroup& file = group(results->first());
    EXPECT_EQ(file.propertyValue(), QStringLiteral("Chapter"));
    ASSERT_EQ(file.subgroups().size(), 1);
    const QVSearchResult& hit = *file.subgroups().first();
    EXPECT_EQ(hit.propertyName(), QStringLiteral("Text"));
    EXPECT_EQ(hit.propertyValue(), QStringLiteral("xxABCxx\n")); // the native format ends every paragraph
    EXPECT_EQ(hit.range().location, 2);
    EXPECT_EQ(hit.range().length, 3);
    EXPECT_TRUE(hit.isLeaf());
    EXPECT_EQ(hit.url().path(), text->URL().path());
    EXPECT_EQ(QUrlQuery(hit.url()).queryItemValue(QStringLiteral("range")), QStringLiteral("{2, 3}"));
}

TEST_F(ProjectSearchTest, EveryOccurrenceIsFoundOnceIgnoringCase)
{
    addText(QStringLiteral("Notes"), QStringLiteral("Rain, RAIN and rain.\nNo r-a-i-n here.\naaaa\n"));
    const struct {
        const char* pattern;
        QList<qint64> locations; // in the line
        QStringList lines;
    } cases[] = {
        { "rain", { 0, 6, 15 }, { "Rain, RAIN and rain.\n", "Rain, RAIN and rain.\n", "Rain, RAIN and rain.\n" } },
        { "aa", { 0, 2 }, { "aaaa\n", "aaaa\n" } }, // the search goes on after each match
        { "here.\na", { 11 }, { "No r-a-i-n here.\naaaa\n" } }, // a match across lines shows both
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.pattern);
        auto results = search.search(QString::fromLatin1(test.pattern));
        ASSERT_TRUE(results);
        const QVSearchResultGroup& file = group(results->first());
        ASSERT_EQ(file.subgroups().size(), test.locations.size());
        for (qsizetype i = 0; i < test.locations.size(); ++i) {
            EXPECT_EQ(file.subgroups()[i]->range().location, test.locations[i]);
            EXPECT_EQ(file.subgroups()[i]->propertyValue(), test.lines[i]);
        }
    }
}

TEST_F(ProjectSearchTest, AHitInASheetValueShowsItsLineAndLeadsToTheSheetPage)
{
    qv::Ref<RDFResource> ann = addItem(QStringLiteral("urn:quorvel:test:ann"), QVCharacterClass, QStringLiteral("Ann"));
    ann->addValue(document->model()->createLiteral(QStringLiteral("Grew up by the sea.\nHates the lighthouse.")), QVSummaryProperty);
    auto results = search.search(QStringLiteral("LIGHT"));
    ASSERT_TRUE(results);
    const QVSearchResultGroup& sheet = group(results->first());
    EXPECT_EQ(sheet.propertyValue(), QStringLiteral("Ann"));
    ASSERT_EQ(sheet.subgroups().size(), 1);
    const QVSearchResult& hit = *sheet.subgroups().first();
    EXPECT_EQ(hit.propertyValue(), QStringLiteral("Hates the lighthouse."));
    EXPECT_EQ(hit.range().location, 10);
    EXPECT_TRUE(hit.propertyName().isEmpty());
    EXPECT_EQ(hit.url().toString(QUrl::RemoveQuery), QStringLiteral("chrome:/global/content/Character.html"));
    EXPECT_EQ(QUrlQuery(hit.url()).queryItemValue(QStringLiteral("id")), QStringLiteral("urn:quorvel:test:ann"));
}

TEST_F(ProjectSearchTest, FoldersNestTheirItemsAndOnlyTextsAndSheetsAreSearched)
{
    qv::Ref<RDFResource> drafts = addItem(QStringLiteral("urn:quorvel:test:drafts"), RDFSeqClass, QStringLiteral("Harbour drafts"));
    addText(QStringLiteral("First"), QStringLiteral("The harbour at dawn.\n"), drafts.ptr());
    addItem(QStringLiteral("urn:quorvel:test:picture"), QVImageClass, QStringLiteral("Harbour picture"));
    addItem(QStringLiteral("urn:quorvel:test:mark"), QVBookmarkClass, QStringLiteral("Harbour mark")); // no sheet page
    addText(QStringLiteral("Harbour title only"), QStringLiteral("Nothing here.\n"));
    auto results = search.search(QStringLiteral("harbour"));
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 1);
    const QVSearchResultGroup& folder = group(results->first());
    EXPECT_EQ(folder.propertyValue(), QStringLiteral("Harbour drafts"));
    ASSERT_EQ(folder.subgroups().size(), 1);
    EXPECT_EQ(group(folder.subgroups().first()).propertyValue(), QStringLiteral("First"));
    EXPECT_FALSE(search.search(QStringLiteral("nowhere at all")));
    EXPECT_FALSE(search.search(QString()));
}

TEST_F(ProjectSearchTest, ATextNobodyHasOpenStaysClosedAndAnOpenOneIsSearchedAsItStands)
{
    qv::Ref<RDFResource> closed = addText(QStringLiteral("Closed"), QStringLiteral("the lantern\n"));
    qv::Ref<RDFResource> open = addText(QStringLiteral("Open"), QStringLiteral("nothing yet\n"));
    qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(open->URL());
    ASSERT_TRUE(text);
    text->textStorage()->replaceCharactersInRange({ 0, 0 }, QStringLiteral("a lantern, "));
    auto results = search.search(QStringLiteral("lantern"));
    ASSERT_TRUE(results);
    EXPECT_EQ(results->size(), 2);
    EXPECT_FALSE(document->textObjects().openURLs().contains(ProjectTextObjects::openURLKey(closed->URL())));
    EXPECT_TRUE(document->textObjects().openURLs().contains(ProjectTextObjects::openURLKey(open->URL())));
}

TEST(ProjectSearchLines, LineRangesIncludeTheirEnds)
{
    const struct {
        QString text;
        qv::Range match;
        qv::Range line;
    } cases[] = {
        { QStringLiteral("one\ntwo\nthree"), { 5, 1 }, { 4, 4 } },
        { QStringLiteral("one\r\ntwo"), { 1, 1 }, { 0, 5 } },
        { QStringLiteral("one\rtwo"), { 5, 1 }, { 4, 3 } },
        { QString::fromUtf16(u"a\u2028b\u2029c"), { 2, 1 }, { 2, 2 } },
        { QStringLiteral("xxABCxx"), { 2, 3 }, { 0, 7 } },
    };
    for (const auto& test : cases) {
        const qv::Range line = ProjectSearch::lineRangeForRange(test.text, test.match);
        EXPECT_EQ(line.location, test.line.location) << test.text.toStdString();
        EXPECT_EQ(line.length, test.line.length) << test.text.toStdString();
    }
    EXPECT_EQ(ProjectSearch::plainTextOfXMLLiteral(QStringLiteral("<p>One <b>bold</b></p><p>Two</p>")), QStringLiteral("One bold\nTwo\n"));
    EXPECT_EQ(ProjectSearch::plainTextOfXMLLiteral(QStringLiteral("<p>broken")), QStringLiteral("broken"));
}

} // namespace
