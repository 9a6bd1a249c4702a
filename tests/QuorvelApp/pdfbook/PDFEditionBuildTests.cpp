// Building a PDF edition into one book: placing item pages, blank pages, padding, boxes, tables of
// contents, cancelling and reusing item PDFs.

#include "PDFEditionBuildSupport.h"
#include "../../support/LogCapture.h"

#include "QuorvelApp/model/pdfbook/QXPDFEditionBuild.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"

#include <mutex>

using namespace pdfbuildtest;

namespace {

// An edition of the project's "books/Sea" folder with that page layout and template, and items named by
// their titles.
class BuildTest : public ::testing::Test {
protected:
    PDFEditionTestProject project;
    CountingRenderer renderer;

    void SetUp() override
    {
        if (!haveTools())
            GTEST_SKIP() << "qpdf and pdfinfo are not installed (scripts/setup installs them)";
    }

    qv::Ref<QXPDFEdition> edition(const QByteArray& layout, const QByteArray& templateData = "{}")
    {
        return project.openEdition(project.folderURL(QStringLiteral("books/Sea")),
            R"({"format": "PDF", "title": "Sea", "pageLayout": )" + layout + R"(, "template": )" + templateData + "}");
    }
    static qv::Ref<QXPDFEditionItem> item(QXPDFEdition& edition, const QString& title, const QString& startingPage = QStringLiteral("next"),
        const QString& role = QXPDFEditionRoles::TextRole)
    {
        qv::Ref<QXPDFEditionItem> made = qv::make<QXPDFEditionItem>();
        made->setTitle(title);
        made->setStartingPage(startingPage);
        made->setRole(role);
        made->setPdfEdition(&edition);
        return made;
    }
    QXPDFEditionBuild::Outcome build(QXPDFEdition& edition, QXPDFEditionBuild* into = nullptr)
    {
        QXPDFEditionBuild local(edition, renderer);
        QXPDFEditionBuild& builder = into ? *into : local;
        qv::Result<QXPDFEditionBuild::Outcome> outcome = builder.rebuild();
        EXPECT_TRUE(outcome.has_value()) << (outcome ? "" : outcome.error().localizedDescription().toStdString());
        return outcome.value_or(QXPDFEditionBuild::Outcome::Cancelled);
    }
};

const QByteArray SixByNine = R"({"pageSize": "{432, 648}"})";

} // namespace

TEST_F(BuildTest, ItemsStartOnTheirSideWithABlankPageThatCountsInTheNumbering)
{
    struct Case {
        int pagesBefore;
        const char* startingPage;
        bool blank;
    };
    const Case cases[] = {
        { 3, "odd", true }, // index 3 is page 4, a left page
        { 4, "odd", false },
        { 4, "even", true },
        { 3, "even", false },
        { 3, "next", false },
        { 4, "anything", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.startingPage) + " after " + std::to_string(c.pagesBefore));
        qv::Ref<QXPDFEdition> book = edition(SixByNine);
        book->setItems({ item(*book, QStringLiteral("Opening")), item(*book, QStringLiteral("Chapter"), QString::fromLatin1(c.startingPage)),
            item(*book, QStringLiteral("After")) });
        renderer.pages = { { QStringLiteral("Opening"), c.pagesBefore }, { QStringLiteral("Chapter"), 2 }, { QStringLiteral("After"), 1 } };
        QXPDFEditionBuild builder(*book, renderer);
        ASSERT_EQ(build(*book, &builder), QXPDFEditionBuild::Outcome::Built);

        const quint64 start = quint64(c.pagesBefore) + (c.blank ? 1 : 0);
        const QXPDFEditionItem& chapter = *book->items()[1];
        EXPECT_EQ(chapter.startingPDFPageIndex(), start);
        EXPECT_EQ(chapter.startingPDFPageNumber(), start + 1);
        EXPECT_EQ(book->items()[2]->startingPDFPageNumber(), start + 3);
        BookFile file(*book->pdfData());
        EXPECT_EQ(file.pageCount(), int(start) + 3);
        EXPECT_TRUE(file.passesCheck());
        // The blank page belongs to no item; the pages around it to theirs.
        EXPECT_EQ(builder.itemForPage(c.pagesBefore) == nullptr, c.blank);
        EXPECT_EQ(builder.itemForPage(start), book->items()[1].ptr());
        // The chapter's first page follows the opening's last (and the blank page) in the book.
        const QString text = file.text();
        EXPECT_LT(text.indexOf(QStringLiteral("Opening page %1").arg(c.pagesBefore)), text.indexOf(QStringLiteral("Chapter page 1")));
        EXPECT_EQ(text.count(QChar(u'\f')), int(start) + 3);
    }
}

TEST_F(BuildTest, AnItemThatRestartsTheNumberingStartsAgainAndTheNextContinuesFromIt)
{
    qv::Ref<QXPDFEdition> book = edition(SixByNine);
    qv::Ref<QXPDFEditionItem> front = item(*book, QStringLiteral("Front"));
    qv::Ref<QXPDFEditionItem> text = item(*book, QStringLiteral("Text"));
    text->setStartingPageNumber(1);
    qv::Ref<QXPDFEditionItem> last = item(*book, QStringLiteral("Last"));
    qv::Ref<QXPDFEditionItem> missing = item(*book, QStringLiteral("No Text"));
    book->setItems({ front, text, missing, last });
    renderer.pages = { { QStringLiteral("Front"), 10 }, { QStringLiteral("Text"), 4 }, { QStringLiteral("Last"), 1 } };
    ASSERT_EQ(build(*book), QXPDFEditionBuild::Outcome::Built);
    EXPECT_EQ(text->startingPDFPageIndex(), 10u);
    EXPECT_EQ(text->startingPDFPageNumber(), 1u);
    // An item without text is left out; the next one continues the numbering.
    EXPECT_FALSE(missing->pdfData());
    EXPECT_EQ(last->startingPDFPageIndex(), 14u);
    EXPECT_EQ(last->startingPDFPageNumber(), 5u);
    EXPECT_EQ(BookFile(*book->pdfData()).pageCount(), 15);
}

// An earlier item that grows moves the later ones. An item that now starts on the other side of the
// sheet (its mirrored margins) or at another number (its headers and footers) is laid out again for its
// new place; one whose side and numbers stay (a blank page keeps its side, its numbering restarts) keeps
// its pages, and so does everything when nothing moved.
TEST_F(BuildTest, ItemsMovedToTheOtherSideOrToOtherNumbersAreLaidOutAgainForTheirNewPlace)
{
    const struct {
        int openingPages;
        bool nextLaidOutAgain;
        quint64 nextIndex;
        quint64 partIndex;
        int bookPages;
    } cases[] = {
        { 2, false, 2, 4, 5 }, // laid out again at its old length: nothing after it moves
        { 3, true, 3, 4, 5 }, // one page longer: "Next" moves to a left page
        { 4, true, 4, 6, 7 }, // two pages longer: "Next" keeps its side but not its numbers
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("opening of " + std::to_string(c.openingPages) + " pages");
        renderer = CountingRenderer();
        qv::Ref<QXPDFEdition> book = edition(SixByNine);
        qv::Ref<QXPDFEditionItem> opening = item(*book, QStringLiteral("Opening"));
        qv::Ref<QXPDFEditionItem> next = item(*book, QStringLiteral("Next"));
        qv::Ref<QXPDFEditionItem> part = item(*book, QStringLiteral("Part"), QStringLiteral("odd"));
        part->setStartingPageNumber(1);
        book->setItems({ opening, next, part });
        renderer.pages = { { QStringLiteral("Opening"), 2 }, { QStringLiteral("Next"), 1 }, { QStringLiteral("Part"), 1 } };
        ASSERT_EQ(build(*book), QXPDFEditionBuild::Outcome::Built);
        ASSERT_EQ(renderer.renderedFor.value(QStringLiteral("Next")), (std::pair<quint64, quint64> { 2, 3 }));
        ASSERT_EQ(part->startingPDFPageIndex(), 4u);

        // The opening's text changed: it alone lost its pages.
        renderer.pages.insert(QStringLiteral("Opening"), c.openingPages);
        opening->invalidateSourceFile();
        ASSERT_EQ(build(*book), QXPDFEditionBuild::Outcome::Built);
        EXPECT_EQ(renderer.renders.value(QStringLiteral("Opening")), 2);
        EXPECT_EQ(renderer.renders.value(QStringLiteral("Next")), c.nextLaidOutAgain ? 2 : 1);
        EXPECT_EQ(renderer.renders.value(QStringLiteral("Part")), 1);
        // The pages in the book were made for where they stand.
        EXPECT_EQ(next->startingPDFPageIndex(), c.nextIndex);
        EXPECT_EQ(renderer.renderedFor.value(QStringLiteral("Next")), (std::pair<quint64, quint64> { c.nextIndex, c.nextIndex + 1 }));
        EXPECT_EQ(part->startingPDFPageIndex(), c.partIndex);
        EXPECT_EQ(renderer.renderedFor.value(QStringLiteral("Part")).first % 2, c.partIndex % 2);
        EXPECT_EQ(renderer.renderedFor.value(QStringLiteral("Part")).second, 1u);
        EXPECT_EQ(BookFile(*book->pdfData()).pageCount(), c.bookPages);
    }
}

TEST_F(BuildTest, TheBookIsPaddedToWholeSheets)
{
    struct Case {
        const char* name;
        QByteArray layout;
        QByteArray templateData;
        int pages;
        int expected;
    };
    const Case cases[] = {
        { "mirrored", R"({"pageSize": "{432, 648}", "mirrorPages": "true"})", "{}", 9, 10 },
        { "mirrored, even already", R"({"pageSize": "{432, 648}", "mirrorPages": "true"})", "{}", 8, 8 },
        { "not mirrored", SixByNine, "{}", 9, 9 },
        { "Blurb at 6 x 9", SixByNine, R"({"title": "Blurb Trade Book"})", 13, 18 },
        { "Blurb at 5 x 8", R"({"pageSize": "{360, 576}", "mirrorPages": "true"})", R"({"title": "Blurb"})", 7, 12 },
        { "Blurb at 8 x 10 pads as mirrored", R"({"pageSize": "{576, 720}", "mirrorPages": "true"})", R"({"title": "Blurb"})", 7, 8 },
        { "Blurb at 8 x 10 unmirrored", R"({"pageSize": "{576, 720}"})", R"({"title": "Blurb"})", 7, 7 },
        { "other template at 6 x 9", SixByNine, R"({"title": "Classic"})", 13, 13 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qv::Ref<QXPDFEdition> book = edition(c.layout, c.templateData);
        book->setItems({ item(*book, QStringLiteral("All")) });
        renderer.pages = { { QStringLiteral("All"), c.pages } };
        ASSERT_EQ(build(*book), QXPDFEditionBuild::Outcome::Built);
        BookFile file(*book->pdfData());
        EXPECT_EQ(file.pageCount(), c.expected);
        // Padding pages carry the book's boxes too.
        EXPECT_EQ(file.box(c.expected, QStringLiteral("MediaBox")), book->mediaBoxForPage(c.expected - 1));
    }
}

TEST_F(BuildTest, EveryPageHasTheMediaBleedAndTrimBoxesOfItsPlace)
{
    // 6 x 9 inches with 9 points of bleed, more on the left than on the right, mirrored.
    qv::Ref<QXPDFEdition> book = edition(R"({"pageSize": "{432, 648}", "mirrorPages": "true", "bleed": "{9,9,9,3}"})");
    book->setItems({ item(*book, QStringLiteral("One")), item(*book, QStringLiteral("Two"), QStringLiteral("odd")) });
    renderer.pages = { { QStringLiteral("One"), 3 }, { QStringLiteral("Two"), 2 } };
    ASSERT_EQ(build(*book), QXPDFEditionBuild::Outcome::Built);
    BookFile file(*book->pdfData());
    ASSERT_EQ(file.pageCount(), 6); // One three times, a blank page, Two twice
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(file.box(page, QStringLiteral("MediaBox")), QRectF(0, 0, 444, 666));
        EXPECT_EQ(file.box(page, QStringLiteral("BleedBox")), QRectF(0, 0, 444, 666));
        // Mirrored: right-hand pages (odd numbers) have the trim box after the right bleed, left-hand ones
        // after the left bleed.
        const double x = page % 2 == 1 ? 3 : 9;
        EXPECT_EQ(file.box(page, QStringLiteral("TrimBox")), QRectF(x, 9, 432, 648));
    }
}

TEST_F(BuildTest, ATableOfContentsThatGrowsForcesExactlyOneMorePass)
{
    for (const int tablePages : { 1, 2, 3 }) {
        SCOPED_TRACE(tablePages);
        renderer = CountingRenderer();
        qv::Ref<QXPDFEdition> book = edition(SixByNine);
        book->setItems({ item(*book, QStringLiteral("Title Page")), item(*book, QStringLiteral("Contents"), QStringLiteral("next"), QXPDFEditionRoles::TableOfContentsRole),
            item(*book, QStringLiteral("Chapter 1")), item(*book, QStringLiteral("Chapter 2")) });
        renderer.pages = { { QStringLiteral("Title Page"), 1 }, { QStringLiteral("Contents"), 1 }, { QStringLiteral("Chapter 1"), 3 }, { QStringLiteral("Chapter 2"), 2 } };
        renderer.tablePages = tablePages;
        QXPDFEditionBuild builder(*book, renderer);
        ASSERT_EQ(build(*book, &builder), QXPDFEditionBuild::Outcome::Built);

        const bool grew = tablePages > 1;
        EXPECT_EQ(builder.passCount(), grew ? 2 : 1);
        EXPECT_EQ(renderer.tableFills, grew ? 2 : 1);
        // Only the items after the table are laid out again; the table keeps its filled-in pages.
        EXPECT_EQ(renderer.renders.value(QStringLiteral("Title Page")), 1);
        EXPECT_EQ(renderer.renders.value(QStringLiteral("Contents")), 1);
        EXPECT_EQ(renderer.renders.value(QStringLiteral("Chapter 1")), grew ? 2 : 1);
        EXPECT_EQ(renderer.renders.value(QStringLiteral("Chapter 2")), grew ? 2 : 1);
        // The later pages moved back: the table's lines carry the final page numbers.
        const int chapterOne = 2 + tablePages;
        EXPECT_EQ(renderer.lastTable,
            QStringList({ QStringLiteral("Title Page\t1"), QStringLiteral("Contents\t2"), QStringLiteral("Chapter 1\t%1").arg(chapterOne),
                QStringLiteral("Chapter 2\t%1").arg(chapterOne + 3) }));
        EXPECT_EQ(book->items()[2]->startingPDFPageIndex(), quint64(chapterOne - 1));
        BookFile file(*book->pdfData());
        EXPECT_EQ(file.pageCount(), 1 + tablePages + 5);
        const QString text = file.text();
        EXPECT_LT(text.indexOf(QStringLiteral("Contents page %1").arg(tablePages)), text.indexOf(QStringLiteral("Chapter 1 page 1")));
    }
}

TEST_F(BuildTest, CancellingBeforeTheFourthItemKeepsTheOldBookAndTheItemsMadeSoFar)
{
    qv::Ref<QXPDFEdition> book = edition(SixByNine);
    const QStringList titles { QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four"), QStringLiteral("Five") };
    QList<qv::Ref<QXPDFEditionItem>> items;
    for (const QString& title : titles) {
        items.append(item(*book, title));
        renderer.pages.insert(title, 1);
    }
    book->setItems(items);
    ASSERT_EQ(build(*book), QXPDFEditionBuild::Outcome::Built);
    const QByteArray oldBook = *book->pdfData();
    const QString bookPath = project.workingCopy.filePath(QStringLiteral("books/Sea/Sea.pdf"));
    QFile written(bookPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the built book is written into the edition folder";
    EXPECT_EQ(written.readAll(), oldBook);
    written.close();

    // Every item changed; the user cancels while the third one is laid out.
    for (const qv::Ref<QXPDFEditionItem>& each : items)
        each->invalidateLayout();
    renderer.pages.insert(QStringLiteral("One"), 4);
    QStringList statuses;
    QXPDFEditionBuild builder(*book, renderer);
    builder.setProgress([&](const QString& status, double) {
        statuses << status;
        return status != QStringLiteral("Building Four");
    });
    LogCapture log;
    qv::Result<QXPDFEditionBuild::Outcome> outcome = builder.rebuild();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, QXPDFEditionBuild::Outcome::Cancelled);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Build cancelled"))) << log.lines().join('\n').toStdString();
    EXPECT_EQ(statuses, QStringList({ QStringLiteral("Building ..."), QStringLiteral("Building One"), QStringLiteral("Building Two"), QStringLiteral("Building Three"), QStringLiteral("Building Four") }));
    EXPECT_EQ(book->pdfData(), oldBook);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), oldBook);
    // What was laid out before the cancel is kept for the next build, the rest is not made.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(items[i]->pdfData().has_value(), i < 3) << i;
    EXPECT_EQ(renderer.renders.value(QStringLiteral("Four")), 1);
}

TEST_F(BuildTest, OnlyItemsSavedAfterTheBookWasBuiltAreLaidOutAgain)
{
    qv::Ref<QXPDFEdition> book = edition(SixByNine);
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    QList<qv::Ref<QXPDFEditionItem>> items;
    for (const QString& title : { QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Undated") }) {
        qv::Ref<QXPDFEditionItem> made = item(*book, title);
        qv::Ref<RDFResource> text = project.addText(title + QStringLiteral(".xml"));
        if (title != QStringLiteral("Undated"))
            text->setValueForKey(longAgo, QStringLiteral("modificationDate"));
        made->setResource(qv::RefPtr<RDFResource>(text.ptr()));
        items.append(made);
        renderer.pages.insert(title, 2);
    }
    book->setItems(items);
    ASSERT_EQ(build(*book), QXPDFEditionBuild::Outcome::Built);
    const QDateTime built = QXPDFBook::creationDateOfPDF(*book->pdfData()).value_or(QDateTime());
    ASSERT_TRUE(built.isValid());
    EXPECT_LE(qAbs(built.secsTo(QDateTime::currentDateTimeUtc())), 60);
    // An item never given a date was given the present one.
    EXPECT_TRUE(items[2]->resource()->valueForKey(QStringLiteral("modificationDate")).toDate().isValid());

    // The second text is saved after the build.
    items[1]->resource()->setValueForKey(built.addSecs(3600), QStringLiteral("modificationDate"));
    QXPDFEditionBuild builder(*book, renderer);
    builder.updateItemModificationTimes();
    EXPECT_FALSE(items[0]->needsBuild());
    EXPECT_TRUE(items[1]->needsBuild());
    EXPECT_FALSE(items[2]->needsBuild()) << "a date given during the last build is not newer than the book";
    ASSERT_EQ(build(*book, &builder), QXPDFEditionBuild::Outcome::Built);
    EXPECT_EQ(renderer.renders.value(QStringLiteral("One")), 1);
    EXPECT_EQ(renderer.renders.value(QStringLiteral("Two")), 2);
    EXPECT_EQ(renderer.renders.value(QStringLiteral("Undated")), 1);
    EXPECT_FALSE(items[1]->needsBuild());
    EXPECT_EQ(BookFile(*book->pdfData()).pageCount(), 6);

    // Without a built book every item is laid out.
    book->setPdfData(std::nullopt);
    book->contents().remove(QXPDFEdition::Key::document);
    ASSERT_EQ(build(*book), QXPDFEditionBuild::Outcome::Built);
    EXPECT_EQ(renderer.renders.value(QStringLiteral("One")), 2);
}

TEST(PDFDatesTest, DatesRoundTripAndOffsetsAreRead)
{
    const QDateTime date(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    EXPECT_EQ(QXPDFBook::pdfDateString(date), QStringLiteral("D:20260304050607Z"));
    const struct {
        const char* text;
        std::optional<QDateTime> expected;
    } cases[] = {
        { "D:20260304050607Z", date },
        { "D:20260304070607+02'00'", date },
        { "D:20260304000607-05'00", date },
        { "D:2026", QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC) },
        { "D:20261304050607Z", std::nullopt },
        { "yesterday", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QXPDFBook::dateFromPDFDateString(QString::fromLatin1(c.text)), c.expected) << c.text;
}
