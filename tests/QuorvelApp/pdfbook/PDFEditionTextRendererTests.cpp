// The program's item renderer: texts laid out on the book's pages, printed into the book, their headings
// in a table of contents with the book's page numbers.

#include "PDFEditionBuildSupport.h"

#include "QuorvelApp/model/pdfbook/QXPDFEditionBuild.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionTextRenderer.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

using namespace pdfbuildtest;

namespace {

// Builds whole books from laid-out texts, then reads the finished PDF back and compares its
// contents lines, page boxes and bookmarks with the page positions the build left in the items.
// The helpers make a chapter from one level 1 heading and plain level 0 paragraphs, and wrap a
// text in an item tied to its edition. Items go into the edition before the build runs; page
// counts, starting indexes and printed numbers are read from the same items afterwards. Indexes
// count from zero over the whole book, while printed numbers are what a reader sees in the
// contents.
qv::Ref<qv::ParagraphStyle> paragraphStyle(qint64 headerLevel)
{
    qv::Ref<qv::MutableParagraphStyle> style = qv::make<qv::MutableParagraphStyle>();
    style->setHeaderLevel(headerLevel);
    return style->copy();
}

// A text of a heading and `paragraphs` long paragraphs.
qv::Ref<QXStyledTextObject> chapterText(const QString& heading, int paragraphs)
{
    qv::Ref<QXStyledTextObject> text = qv::make<QXStyledTextObject>();
    text->setTextStorage(QVStyledTextStorage::create());
    qv::TextStorage& storage = *text->textStorage();
    // The newline goes in together with the heading, so the whole heading paragraph carries level
    // 1 and the text after it starts a paragraph of its own.
    storage.replaceCharactersInRange(qv::Range(0, 0), heading + QLatin1Char('\n'), { { qv::ParagraphStyleAttributeName, qv::Value(paragraphStyle(1)) } });
    for (int p = 0; p < paragraphs; ++p) {
        // An empty range at the current end appends. Repeating the sentence six times gives
        // paragraphs of several lines, so the paragraph count decides how many pages a chapter
        // fills: 14 for more than one page, 1 for a single page.
        storage.replaceCharactersInRange(qv::Range(storage.length(), 0),
            QStringLiteral("Paragraph %1 of %2 tells of the sea and the long road home. ").arg(p).arg(heading).repeated(6) + QLatin1Char('\n'),
            { { qv::ParagraphStyleAttributeName, qv::Value(paragraphStyle(0)) } });
    }
    return text;
}

qv::Ref<QXPDFEditionItem> textItem(QXPDFEdition& edition, const QString& title, qv::Ref<QXStyledTextObject> text, const QString& role = QXPDFEditionRoles::TextRole)
{
    qv::Ref<QXPDFEditionItem> item = qv::make<QXPDFEditionItem>();
    item->setTitle(title);
    item->setRole(role);
    item->setPdfEdition(&edition);
    item->setStyledTextObject(text);
    return item;
}

} // namespace

TEST(PDFEditionTextRendererTest, ANovelWithAGeneratedTableOfContentsBuildsIntoABookWithItsPageNumbers)
{
    // Missing tools skip the test instead of failing it, so a skipped run says nothing about the
    // renderer.
    if (!haveTools() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "qpdf and poppler-utils are not installed (scripts/setup installs them)";
    PDFEditionTestProject project;
    qv::Ref<QXPDFEdition> edition = project.openEdition(project.folderURL(QStringLiteral("books/Novel")),
        R"({"format": "PDF", "title": "Sea Road", "author": "Ann Reed",
            "pageLayout": {"pageSize": "{432, 648}", "margins": "{54,54,54,54}", "bleed": "{9,9,9,9}", "mirrorPages": "true"}})");
    qv::Ref<QXStyledTextObject> titlePage = qv::make<QXStyledTextObject>();
    titlePage->setTextStorage(QVStyledTextStorage::create());
    titlePage->textStorage()->replaceCharactersInRange(qv::Range(0, 0), QStringLiteral("{{Title}} by {{author}}\n"));
    qv::Ref<QXStyledTextObject> contents = qv::make<QXStyledTextObject>();
    contents->setTextStorage(QVStyledTextStorage::create());
    contents->textStorage()->replaceCharactersInRange(qv::Range(0, 0), QStringLiteral("Contents\n{{generated-toc-start}}\n{{generated-toc-end}}\n"));
    qv::Ref<QXPDFEditionItem> table = textItem(*edition, QStringLiteral("Contents"), contents, QXPDFEditionRoles::TableOfContentsRole);
    table->setGeneratedFile(true);
    // The table and the title page stay out of the contents, which leaves the three chapters to be
    // listed.
    table->setShouldIncludeInTOC(false);
    qv::Ref<QXPDFEditionItem> title = textItem(*edition, QStringLiteral("Title"), titlePage, QStringLiteral("title-page"));
    title->setShouldIncludeInTOC(false);
    // The table stands before the chapters, so their page numbers depend on how many pages the
    // table itself takes. The chapters are items 2 to 4, which the loops below rely on.
    QList<qv::Ref<QXPDFEditionItem>> items { title, table };
    for (const QString& chapter : { QStringLiteral("Chapter One"), QStringLiteral("Chapter Two"), QStringLiteral("Chapter Three") }) {
        items.append(textItem(*edition, chapter, chapterText(chapter, 14)));
        // "odd" asks for a right-hand page, whose index from zero is even. If the item before ends
        // on index 4, the next page, 5, is a left-hand one, so the chapter moves on to 6.
        items.last()->setStartingPage(QStringLiteral("odd"));
    }
    edition->setItems(items);
    // The title page's variables are filled in when its text is prepared.
    QXPDFEditionController::performTextReplacementForItem(*title, *edition);

    QXPDFEditionTextRenderer renderer;
    // The renderer is declared before the build that is given it, so it is also destroyed after
    // it.
    QXPDFEditionBuild build(*edition, renderer);
    qv::Result<QXPDFEditionBuild::Outcome> outcome = build.rebuild();
    ASSERT_TRUE(outcome.has_value()) << outcome.error().localizedDescription().toStdString();
    ASSERT_EQ(*outcome, QXPDFEditionBuild::Outcome::Built);

    // The data is dereferenced without a check of its own, so the assertions on the outcome have
    // to come first.
    BookFile file(*edition->pdfData());
    EXPECT_TRUE(file.passesCheck());
    quint64 pages = 0;
    for (const qv::Ref<QXPDFEditionItem>& item : items) {
        EXPECT_GE(item->pageCount(), 1u) << item->title()->toStdString();
        // Start plus count is one past an item's last page; the largest of these is the number of
        // pages in use, with any blank pages between items counted in.
        pages = std::max(pages, item->startingPDFPageIndex() + item->pageCount());
    }
    for (int c = 2; c < 5; ++c) {
        EXPECT_GE(items[c]->pageCount(), 2u) << "a chapter fills more than one page";
        EXPECT_EQ(items[c]->startingPDFPageIndex() % 2, 0u) << "chapters start on right-hand pages";
    }
    // The book is filled up to an even number of pages: 7 in use give 7 + 1 = 8, while 8 stay 8.
    EXPECT_EQ(file.pageCount(), int(pages + pages % 2));
    // The first page, a left-hand page and the last one must have the same boxes. The media box is
    // the page with 9 points of bleed on every side, 450 by 666; the trim box is the 432 by 648
    // page set in by 9.
    for (const int page : { 1, 2, file.pageCount() }) {
        EXPECT_EQ(file.box(page, QStringLiteral("MediaBox")), QRectF(0, 0, 450, 666)) << page;
        EXPECT_EQ(file.box(page, QStringLiteral("TrimBox")), QRectF(9, 9, 432, 648)) << page;
    }

    // The contents list each chapter with the printed number of its first page, in book order.
    const QString text = file.text();
    EXPECT_TRUE(text.contains(QStringLiteral("Sea Road by Ann Reed"))) << text.left(400).toStdString();
    // Searching from the word "Contents" passes over the title page.
    qint64 from = text.indexOf(QStringLiteral("Contents"));
    ASSERT_GE(from, 0);
    for (int c = 2; c < 5; ++c) {
        const QString chapter = *items[c]->title();
        // Any run of white space may stand between title and number, as the tab need not come out
        // of the PDF as a tab. A chapter's own heading is followed by the word "Paragraph", not by
        // a digit, so it does not pass for a contents line.
        const QRegularExpression line(QRegularExpression::escape(chapter) + QStringLiteral("\\s+(\\d+)"));
        const QRegularExpressionMatch match = line.match(text, from);
        ASSERT_TRUE(match.hasMatch()) << chapter.toStdString() << "\n"
                                      << text.left(600).toStdString();
        EXPECT_EQ(match.captured(1).toULongLong(), items[c]->startingPDFPageNumber()) << chapter.toStdString();
        // Each search starts where the last match ended, so the lines must also stand in book
        // order.
        from = match.capturedEnd();
    }
    // The chapters' own pages, headings first, come after the contents.
    const qint64 firstHeading = text.indexOf(QStringLiteral("Chapter One"), from);
    EXPECT_GT(firstHeading, from);
    EXPECT_GT(text.indexOf(QStringLiteral("Paragraph"), from), firstHeading);
}

// Forty one-page chapters list onto a second page of contents: the second pass numbers the table again,
// so every line carries the page its chapter starts on once the table has grown, and the book's
// bookmarks lead to those pages.
TEST(PDFEditionTextRendererTest, AContentsThatGrowsIsNumberedAgainAndTheBookmarksFollowTheChapters)
{
    if (!haveTools() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "qpdf and poppler-utils are not installed (scripts/setup installs them)";
    PDFEditionTestProject project;
    qv::Ref<QXPDFEdition> edition = project.openEdition(project.folderURL(QStringLiteral("books/Long")),
        R"({"format": "PDF", "title": "Long Road", "pageLayout": {"pageSize": "{432, 648}", "margins": "{54,54,54,54}"}})");
    qv::Ref<QXStyledTextObject> contents = qv::make<QXStyledTextObject>();
    contents->setTextStorage(QVStyledTextStorage::create());
    // Before it is filled in, the table is just a title and two marker lines, much shorter than
    // with its forty entries.
    contents->textStorage()->replaceCharactersInRange(qv::Range(0, 0), QStringLiteral("Contents\n{{generated-toc-start}}\n{{generated-toc-end}}\n"));
    qv::Ref<QXPDFEditionItem> table = textItem(*edition, QStringLiteral("Contents"), contents, QXPDFEditionRoles::TableOfContentsRole);
    table->setGeneratedFile(true);
    table->setShouldIncludeInTOC(false);
    QList<qv::Ref<QXPDFEditionItem>> items { table };
    // Item 0 is the table, so counting from 1 makes items[c] the item of "Chapter c" in all the
    // loops below.
    for (int c = 1; c <= 40; ++c)
        items.append(textItem(*edition, QStringLiteral("Chapter %1").arg(c), chapterText(QStringLiteral("Chapter %1").arg(c), 1)));
    edition->setItems(items);

    QXPDFEditionTextRenderer renderer;
    QXPDFEditionBuild build(*edition, renderer);
    qv::Result<QXPDFEditionBuild::Outcome> outcome = build.rebuild();
    ASSERT_TRUE(outcome.has_value()) << outcome.error().localizedDescription().toStdString();
    ASSERT_EQ(build.passCount(), 2) << "the filled-in table no longer fits one page";
    ASSERT_GE(table->pageCount(), 2u);
    // These chapters ask for no particular side and follow the table directly: a table of 2 pages
    // puts Chapter 1 on page 3, where a table of 1 page would have put it on 2.
    EXPECT_EQ(items[1]->startingPDFPageNumber(), table->pageCount() + 1);

    BookFile file(*edition->pdfData());
    EXPECT_TRUE(file.passesCheck());
    const QString text = file.text();
    qint64 from = 0;
    for (int c = 1; c <= 40; ++c) {
        // White space is required right after the chapter number, so "Chapter 1" does not match
        // the line of "Chapter 10". The newline at the end makes sure the whole page number is
        // taken.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Chapter %1\\s+(\\d+)\\n").arg(c)).match(text, from);
        // Stops at the first miss, because a failed match has no end from which the next search
        // could go on.
        ASSERT_TRUE(match.hasMatch()) << c << "\n"
                                      << text.left(1200).toStdString();
        EXPECT_EQ(match.captured(1).toULongLong(), items[c]->startingPDFPageNumber()) << c;
        from = match.capturedEnd();
    }

    const QJsonArray outlines = file.outlines();
    // One bookmark per chapter and none for the table, which was left out of the contents.
    ASSERT_EQ(outlines.size(), 40);
    for (int c = 1; c <= 40; ++c) {
        const QJsonObject entry = outlines[c - 1].toObject();
        EXPECT_EQ(entry.value(QStringLiteral("title")).toString(), QStringLiteral("Chapter %1").arg(c));
        // The bookmark's page position counts from 1 and the item's index from 0, hence the 1
        // added: a chapter at index 2 is reached at position 3.
        EXPECT_EQ(entry.value(QStringLiteral("destpageposfrom1")).toInteger(), qint64(items[c]->startingPDFPageIndex() + 1)) << c;
    }
}
