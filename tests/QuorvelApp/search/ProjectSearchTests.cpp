/*
 * Searches small projects built in memory and checks what comes back: result groups that mirror
 * the project tree, with one leaf per hit. The fixture creates a document, attaches the search to
 * it and offers helpers that hang texts, sheets and folders below one root sequence. A hit carries
 * two positions, and the tests check both: its range counts within the line shown, while the range
 * in its URL counts within the whole text. The later tests cover the limits on hits, the
 * shortening of long lines and the rules for where a line starts and ends, partly without a
 * document.
 */
#include "../document/ProjectTestSupport.h"

#include "QuorvelApp/model/search/ProjectSearch.h"
#include "QuorvelApp/model/search/SearchHits.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVAppKit/views/search/QVSearchController.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include <QFontMetrics>
#include <QLocale>
#include <QUrlQuery>

using namespace projecttest;

namespace {

class ProjectSearchTest : public ::testing::Test {
protected:
    DataHome home;
    // The order of these members matters: the search is built from the document, and the root is
    // created in its model.
    qv::Ref<QuorvelDocument> document = makeEmptyProject<QuorvelDocument>();
    // The document takes ownership of the component, and the fixture keeps a reference that is
    // valid as long as the document holds it.
    ProjectSearch& search = *[this] {
        document->addComponent(std::make_unique<ProjectSearch>(*document));
        return document->component<ProjectSearch>();
    }();
    // Parent of whatever addText() and addItem() create without a parent of their own.
    qv::Ref<RDFResource> root = document->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);

    // A text file of the working copy holding `text` (one body paragraph per line), placed in `parent`.
    qv::Ref<RDFResource> addText(const QString& title, const QString& text, RDFResource* parent = nullptr)
    {
        qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
        qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
        storage->replaceCharactersInRange(qv::Range(0, 0), text, sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes());
        // The text is written in the native format, with its stylesheet passed along as a document
        // attribute, so the search has to read it as it would a real project file.
        std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(storage, { 0, storage->length() },
            qv::ValueDictionary { { QVStylesheetDocumentAttribute, qv::Value(sheet) } });
        // A fatal assertion needs a function that returns void, so this one only records the
        // failure. An empty file is then written and the test goes on.
        EXPECT_TRUE(data);
        // The title doubles as the file name. Two texts with the same title would share one path,
        // and the second would overwrite the first.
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
        // Stands in when the result is no group, so the caller can go on reading and fail on an
        // empty list instead of a null pointer. It is static because a reference to it leaves the
        // function. In the normal case the reference points into the results, which the caller
        // must keep alive.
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
    // The match is at 2 both in the line and in the text, as this is the first line. In later
    // lines the two numbers differ.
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
    // The value is split into lines as a text is, so the first sentence is not shown. "light"
    // starts at 10, after "Hates the ". There is no line end to show, because the literal has none
    // here.
    EXPECT_EQ(hit.propertyValue(), QStringLiteral("Hates the lighthouse."));
    EXPECT_EQ(hit.range().location, 10);
    // Unlike a hit in a text, which is labelled "Text", a hit in this value has no property name.
    EXPECT_TRUE(hit.propertyName().isEmpty());
    EXPECT_EQ(hit.url().toString(QUrl::RemoveQuery), QStringLiteral("chrome:/global/content/Character.html"));
    // The page is the same for each character, so the item's URI goes into the query to say which
    // one to open.
    EXPECT_EQ(QUrlQuery(hit.url()).queryItemValue(QStringLiteral("id")), QStringLiteral("urn:quorvel:test:ann"));
}

TEST_F(ProjectSearchTest, FoldersNestTheirItemsAndOnlyTextsAndSheetsAreSearched)
{
    qv::Ref<RDFResource> drafts = addItem(QStringLiteral("urn:quorvel:test:drafts"), RDFSeqClass, QStringLiteral("Harbour drafts"));
    addText(QStringLiteral("First"), QStringLiteral("The harbour at dawn.\n"), drafts.ptr());
    // The titles of the folder, the picture, the bookmark and the second text all contain the
    // word, yet none of them counts as a hit. The folder appears just because a text inside it
    // matches.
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
    // No hits gives a result that tests as false, not an empty list, and so does an empty pattern.
    // Callers have to test it before they ask for its size.
    EXPECT_FALSE(search.search(QStringLiteral("nowhere at all")));
    EXPECT_FALSE(search.search(QString()));
}

TEST_F(ProjectSearchTest, ATextNobodyHasOpenStaysClosedAndAnOpenOneIsSearchedAsItStands)
{
    qv::Ref<RDFResource> closed = addText(QStringLiteral("Closed"), QStringLiteral("the lantern\n"));
    qv::Ref<RDFResource> open = addText(QStringLiteral("Open"), QStringLiteral("nothing yet\n"));
    qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(open->URL());
    ASSERT_TRUE(text);
    // The change exists in memory alone, as the file still says "nothing yet". A hit in this text
    // therefore proves that the open storage was searched.
    text->textStorage()->replaceCharactersInRange({ 0, 0 }, QStringLiteral("a lantern, "));
    auto results = search.search(QStringLiteral("lantern"));
    ASSERT_TRUE(results);
    EXPECT_EQ(results->size(), 2);
    // The closed text was read for its hit, but the search must not leave it among the open ones.
    EXPECT_FALSE(document->textObjects().openURLs().contains(ProjectTextObjects::openURLKey(closed->URL())));
    EXPECT_TRUE(document->textObjects().openURLs().contains(ProjectTextObjects::openURLKey(open->URL())));
}

TEST_F(ProjectSearchTest, HitsStopAtTheLimitsAndTheRestAreCountedInARowThatLeadsNowhere)
{
    constexpr qsizetype PerItem = ProjectSearch::PerItemHitLimit;
    constexpr qsizetype Total = ProjectSearch::TotalHitLimit;
    // Each text holds its number of lines "tide N"; an item past the total still shows its group.
    const struct {
        const char* name;
        // Hits beyond the limit are cut per text, and the total runs across the texts in project
        // order.
        QList<qsizetype> matches; // per text, in project order
        QList<qsizetype> kept;
    } cases[] = {
        { "a few", { 3 }, { 3 } },
        { "exactly the limit", { PerItem }, { PerItem } },
        { "one past the limit", { PerItem + 1 }, { PerItem } },
        { "each text has its own limit", { 2 * PerItem + 50, 40 }, { PerItem, 40 } },
        { "past the total", QList<qsizetype>(Total / PerItem, PerItem) << 5 << 7, QList<qsizetype>(Total / PerItem, PerItem) << 0 << 0 },
    };
    // Counts on across the cases. Removing an item from the root leaves its file and resource
    // behind, so starting again at 1 would reuse their paths.
    int made = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A copy, since the loop below takes items out of the sequence it came from.
        const RDFResourceList earlier = root->items();
        for (const auto& item : earlier)
            root->removeItem(*item);
        QList<QString> texts;
        for (qsizetype number = 0; number < test.matches.size(); ++number) {
            QString text;
            for (qsizetype line = 0; line < test.matches[number]; ++line)
                text += QStringLiteral("Tide %1\n").arg(line);
            texts.append(text);
            addText(QStringLiteral("Text %1").arg(++made), text);
        }
        // Twice: each search has the whole allowance again.
        for (int round = 0; round < 2; ++round) {
            auto results = search.search(QStringLiteral("TIDE"));
            ASSERT_TRUE(results);
            ASSERT_EQ(results->size(), test.matches.size());
            for (qsizetype number = 0; number < test.matches.size(); ++number) {
                const QList<qv::Ref<QVSearchResult>>& rows = group((*results)[number]).subgroups();
                // For example, 2 * PerItem + 50 matches with PerItem kept leave PerItem + 50 for
                // the counting row.
                const qsizetype more = test.matches[number] - test.kept[number];
                // One row for each kept hit, plus a single row for the rest if there is any.
                ASSERT_EQ(rows.size(), test.kept[number] + (more > 0 ? 1 : 0)) << "text " << number;
                if (test.kept[number] > 0) {
                    // The last kept hit still leads to its own place in the whole text.
                    const QVSearchResult& last = *rows[test.kept[number] - 1];
                    // The line end is part of the needle, as otherwise "Tide 1" would also be
                    // found in "Tide 10". Lines are numbered from 0, so the last kept one is kept
                    // - 1.
                    const qsizetype location = texts[number].indexOf(QStringLiteral("Tide %1\n").arg(test.kept[number] - 1));
                    // The length is 4 for the word "Tide", and the location counts from the start
                    // of the text, not of the line.
                    EXPECT_EQ(QUrlQuery(last.url()).queryItemValue(QStringLiteral("range")), QStringLiteral("{%1, 4}").arg(location));
                    EXPECT_EQ(last.propertyValue(), QStringLiteral("Tide %1\n").arg(test.kept[number] - 1));
                }
                if (more == 0)
                    continue;
                const QVSearchResult& row = *rows.last();
                // The number is formatted by the current locale, which may group its digits. The
                // wording changes to the singular for exactly 1.
                const QString count = QLocale().toString(qint64(more));
                EXPECT_EQ(row.propertyValue(), more == 1 ? count + QStringLiteral(" more match") : count + QStringLiteral(" more matches"));
                // With no URL and no range there is nothing to open or highlight. The row is still
                // a leaf, so it is not taken for a group.
                EXPECT_TRUE(row.url().isEmpty());
                EXPECT_EQ(row.range().location, qv::NotFound);
                EXPECT_TRUE(row.isLeaf());
            }
        }
    }
}

TEST_F(ProjectSearchTest, AHitInAVeryLongParagraphKeepsItsNeighbourhoodAndItsRowStillShortensToTheMatch)
{
    const QString before = QString(200000, u'w');
    addText(QStringLiteral("Long"), before + QStringLiteral("Needle") + QString(50000, u'z'));
    auto results = search.search(QStringLiteral("needle"));
    ASSERT_TRUE(results);
    const QList<qv::Ref<QVSearchResult>>& hits = group(results->first()).subgroups();
    ASSERT_EQ(hits.size(), 1);
    const QVSearchResult& hit = *hits.first();
    // A line cut on both sides keeps a fixed number of characters around the match, and each cut
    // is marked by three dots.
    const QString kept = QStringLiteral("...") + QString(SearchHits::ShownBeforeMatch, u'w') + QStringLiteral("Needle") + QString(SearchHits::ShownAfterMatch, u'z') + QStringLiteral("...");
    EXPECT_EQ(hit.propertyValue(), kept);
    // The leading dots shift the match by 3 within the shown text. The URL is not affected by the
    // cut and still points to 200000.
    EXPECT_EQ(hit.range().location, 3 + SearchHits::ShownBeforeMatch);
    EXPECT_EQ(QUrlQuery(hit.url()).queryItemValue(QStringLiteral("range")), QStringLiteral("{200000, 6}"));

    // A narrow row keeps 12 characters before the match and highlights the match.
    const QFontMetrics metrics { QFont() };
    // The width fits twelve letters and the match plus 10 pixels, far less than the kept text, so
    // the row has to be shortened a second time.
    const QVSearchController::Row row = QVSearchController::rowForResult(hit, metrics.horizontalAdvance(QStringLiteral("wwwwwwwwwwwwNeedle")) + 10, metrics);
    EXPECT_EQ(row.text.left(15), QStringLiteral("...wwwwwwwwwwww"));
    // 15 is the three dots plus the 12 letters kept before the match.
    EXPECT_EQ(row.highlight.location, 15);
    EXPECT_EQ(row.text.mid(row.highlight.location, row.highlight.length), QStringLiteral("Needle"));
}

TEST(SearchHitContext, AHitKeepsItsLineUpToWhatARowShows)
{
    // Built from the limits themselves, so the cases stay right at the edge if these values
    // change.
    constexpr qsizetype Before = SearchHits::ShownBeforeMatch;
    constexpr qsizetype After = SearchHits::ShownAfterMatch;
    const QString x = QString(Before, u'x');
    const QString y = QString(After, u'y');
    // Cutting between the two units would leave half a character, which is what the last two cases
    // guard against.
    const QString pair = QString::fromUtf16(u"\U0001F30A"); // one character of two code units
    const struct {
        const char* name;
        QString text;
        qv::Range match;
        QString shown;
        qsizetype location; // of the match in the shown text
    } cases[] = {
        { "a short line whole, with its end", QStringLiteral("one\nRain, RAIN and rain.\nthree"), { 19, 4 }, QStringLiteral("Rain, RAIN and rain.\n"), 15 },
        { "a CRLF end stays whole", QStringLiteral("ab\r\ncd"), { 1, 1 }, QStringLiteral("ab\r\n"), 1 },
        { "a match across lines shows both", QStringLiteral("here.\naaaa\n"), { 4, 3 }, QStringLiteral("here.\naaaa\n"), 4 },
        { "a line start just within reach", x + QStringLiteral("abc") + y, { Before, 3 }, x + QStringLiteral("abc") + y, Before },
        { "cut before", u'w' + x + QStringLiteral("abc\n"), { Before + 1, 3 }, QStringLiteral("...") + x + QStringLiteral("abc\n"), Before + 3 },
        { "cut after", QStringLiteral("abc") + y + u'z', { 0, 3 }, QStringLiteral("abc") + y + QStringLiteral("..."), 0 },
        { "a line end right at the reach is kept", QStringLiteral("abc") + y + u'\n', { 0, 3 }, QStringLiteral("abc") + y + u'\n', 0 },
        { "cut on both sides", u'w' + x + QStringLiteral("abc") + y + u'z', { Before + 1, 3 }, QStringLiteral("...") + x + QStringLiteral("abc") + y + QStringLiteral("..."), Before + 3 },
        { "a pair at the start cut is left out whole", u'w' + pair + x.mid(1) + QStringLiteral("abc"), { Before + 2, 3 }, QStringLiteral("...") + x.mid(1) + QStringLiteral("abc"), Before + 2 },
        { "a pair at the end cut is left out whole", QStringLiteral("abc") + y.mid(1) + pair + u'z', { 0, 3 }, QStringLiteral("abc") + y.mid(1) + QStringLiteral("..."), 0 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const SearchHits::Context context = SearchHits::contextForMatch(test.text, test.match);
        EXPECT_EQ(context.text, test.shown);
        EXPECT_EQ(context.match.location, test.location);
        EXPECT_EQ(context.match.length, test.match.length);
        // Whatever was cut, the shifted range must still cover the same characters as the original
        // match.
        EXPECT_EQ(context.text.mid(context.match.location, context.match.length), test.text.mid(test.match.location, test.match.length));
    }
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
    // Each closed paragraph becomes a line with its end, while inline tags vanish and leave their
    // text.
    EXPECT_EQ(ProjectSearch::plainTextOfXMLLiteral(QStringLiteral("<p>One <b>bold</b></p><p>Two</p>")), QStringLiteral("One bold\nTwo\n"));
    // Markup that breaks off still yields the text read up to there. The paragraph was never
    // closed, so no line end is added.
    EXPECT_EQ(ProjectSearch::plainTextOfXMLLiteral(QStringLiteral("<p>broken")), QStringLiteral("broken"));
}

} // namespace
