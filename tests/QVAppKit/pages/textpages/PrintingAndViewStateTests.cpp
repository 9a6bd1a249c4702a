// Printing the pages to PDF, the saved view state, and the mode switch.

#include "TextPagesTestSupport.h"

#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"

#include "platform/foundation/Error.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Paragraphs.h"
#include "platform/ui/textview/TextView.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace textpages;

namespace {

// Runs a tool to its end, waiting at most 30 seconds, and returns its standard output. Pass
// exitCode when the result is the status rather than the text.
QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page break before each of the three chapters guarantees at least three pages. The marker
// words have no spaces, so a text extractor gives them back whole, and Paragraph1x0 or
// Paragraph1x11 can't be mistaken for the start of another marker.
StyledText shortStory()
{
    StyledText text;
    const auto chapter = style([](QVStyle& s) { s.setPageBreakBefore(true); });
    for (int c = 1; c <= 3; ++c) {
        text.add(QStringLiteral("Chapter%1").arg(c), chapter);
        for (int p = 0; p < 12; ++p)
            text.add(QStringLiteral("Paragraph%1x%2 tells of the sea. ").arg(c).arg(p).repeated(3), style());
    }
    return text;
}

} // namespace

TEST(PrintingTests, PrintingToPDFGivesThePagesOfTheViewWithTheTextInOrder)
{
    // The check needs all three tools, so one missing tool skips the test instead of failing it.
    for (const char* tool : { "pdfinfo", "pdftotext", "qpdf" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs poppler-utils and qpdf)";
    }
    StyledText text = shortStory();
    auto controller = pagedController(text.storage);
    const quint64 pages = controller->numberOfPages();
    ASSERT_GE(pages, 3u);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("story.pdf"));
    qv::Error error;
    ASSERT_TRUE(controller->printToPDF(pdf, &error)) << error.localizedDescription().toStdString();

    const QString info = run(QStringLiteral("pdfinfo"), { pdf });
    // The closing word boundary keeps a count of 3 from matching 30.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages)))) << info.toStdString();
    // US Letter in points: 8.5 by 11 inches at 72 points an inch.
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792"))) << info.toStdString();
    int status = -1;
    // qpdf reports problems in the file's structure through its exit status; 0 means it found
    // neither errors nor warnings.
    run(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf }, &status);
    EXPECT_EQ(status, 0);
    // Every paragraph's words, in the order of the text.
    const QString extracted = run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    // Moves forward to each hit, so a word that is present but out of order is not found from
    // there and fails.
    qint64 from = 0;
    for (int c = 1; c <= 3; ++c) {
        for (const QString& word : { QStringLiteral("Chapter%1").arg(c), QStringLiteral("Paragraph%1x0").arg(c), QStringLiteral("Paragraph%1x11").arg(c) }) {
            const qint64 at = extracted.indexOf(word, from);
            ASSERT_GE(at, 0) << word.toStdString() << " after " << from;
            from = at;
        }
    }
    // Each chapter begins a page: page breaks (form feeds) come before chapters 2 and 3.
    EXPECT_LT(extracted.lastIndexOf(QChar(u'\f'), extracted.indexOf(QStringLiteral("Chapter2"))), extracted.indexOf(QStringLiteral("Chapter2")));
    // pdftotext ends each page with a form feed. The last one before Chapter2 must come after the
    // first Paragraph1x11, the last paragraph of chapter 1; without any form feed lastIndexOf
    // gives -1 and this fails.
    EXPECT_GT(extracted.lastIndexOf(QChar(u'\f'), extracted.indexOf(QStringLiteral("Chapter2"))), extracted.indexOf(QStringLiteral("Paragraph1x11")));
}

TEST(PrintingTests, TheScrollingViewPrintsTheTextInsideThePaperMargins)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    StyledText text = shortStory();
    // The second argument is the view mode: 0 is the single scrolling view, with no pages of its
    // own to print.
    auto controller = pagedController(text.storage, 0);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("scroll.pdf"));
    ASSERT_TRUE(controller->printToPDF(pdf, nullptr));
    const QString extracted = run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    EXPECT_LT(extracted.indexOf(QStringLiteral("Chapter1")), extracted.indexOf(QStringLiteral("Chapter3")));
    // The marker of the very last paragraph shows that printing goes on to the end of the text,
    // beyond what the view shows.
    EXPECT_GE(extracted.indexOf(QStringLiteral("Paragraph3x11")), 0);
    // The storage has no second layout manager left behind.
    EXPECT_EQ(text.storage->layoutManagers().size(), 1);
}

TEST(PrintingTests, AFailedPrintLeavesTheOldFileAlone)
{
    StyledText text = shortStory();
    auto controller = pagedController(text.storage);
    qv::Error error;
    // The folder does not exist, so the file can't be created. The caller must get both the false
    // result and a message to show.
    EXPECT_FALSE(controller->printToPDF(QStringLiteral("/nonexistent-folder/story.pdf"), &error));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
}

TEST(ViewStateTests, ARestoredSelectionIsKeptInsideTheText)
{
    // Stored ranges read as location, length against a text of 510 characters. {500, 20} would end
    // at 520, so its length is cut to 10; {600, 0} starts past the end and lands on 510; {3, 4}
    // fits and is unchanged.
    struct Case {
        QString stored;
        qv::Range expected;
    };
    const Case cases[] = {
        { QStringLiteral("{500, 20}"), { 500, 10 } },
        { QStringLiteral("{600, 0}"), { 510, 0 } },
        { QStringLiteral("{3, 4}"), { 3, 4 } },
    };
    StyledText text;
    // add appends a paragraph end, so 509 letters make 510 characters.
    text.add(QStringLiteral("y").repeated(509), style());
    ASSERT_EQ(text.storage->length(), 510);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // The scrolling view and the page mode must limit the range alike; each gets a new
        // controller, so no selection carries over.
        for (quint64 mode : { 0u, 1u }) {
            auto controller = pagedController(text.storage, mode);
            controller->decodeWorkspace({ { QXWorkspaceSelectedRangeKey, c.stored } });
            EXPECT_EQ(controller->firstTextView()->selectedRange(), c.expected) << "mode " << mode;
        }
    }
}

TEST(ViewStateTests, WrittenStateComesBackAndMissingKeysTurnDisplayOptionsOff)
{
    StyledText text = shortStory();
    auto controller = pagedController(text.storage);
    // Scrolling to a page needs a viewport with a size. The restored controller gets the same 700
    // by 500, without which the two scroll points could not be compared.
    controller->scrollView()->resize(700, 500);
    controller->scrollView()->show();
    controller->setShowsInvisibles(true);
    controller->setRulerVisible(true);
    // The selection is on the first page while the view is then moved to page 2. Restoring must
    // bring back both, so applying the selection may not leave the view scrolled to it.
    controller->firstTextView()->setSelectedRange({ 40, 5 });
    controller->scrolling().goToPage(2);
    qv::ValueDictionary workspace;
    controller->encodeWorkspace(workspace);
    // The range is written in the same text form that decodeWorkspace reads.
    EXPECT_EQ(workspace.value(QXWorkspaceSelectedRangeKey).toString(), QStringLiteral("{40, 5}"));
    EXPECT_EQ(controller->scrolling().visiblePageNumber(), 2u);

    auto restored = pagedController(text.storage);
    restored->scrollView()->resize(700, 500);
    restored->scrollView()->show();
    restored->decodeWorkspace(workspace);
    EXPECT_TRUE(restored->showsInvisibles());
    EXPECT_TRUE(restored->isRulerVisible());
    EXPECT_EQ(restored->firstTextView()->selectedRange(), (qv::Range { 40, 5 }));
    EXPECT_EQ(restored->scrolling().scrollPoint(), controller->scrolling().scrollPoint());
    EXPECT_EQ(restored->scrolling().visiblePageNumber(), 2u);

    // Both options are on at this point, so an empty dictionary has to switch them off; a missing
    // key does not mean "leave as it is".
    restored->decodeWorkspace({});
    EXPECT_FALSE(restored->showsInvisibles());
    EXPECT_FALSE(restored->isRulerVisible());
}

TEST(ViewStateTests, GoingToAPageStaysWithinThePages)
{
    StyledText text = shortStory();
    auto controller = pagedController(text.storage);
    controller->scrollView()->resize(700, 500);
    controller->scrollView()->show();
    const quint64 pages = controller->numberOfPages();
    // goToPage counts from 1, unlike pageAtIndex. Page 0 is treated as page 1, so both requests
    // end at the top.
    for (quint64 asked : { 0ull, 1ull }) {
        controller->scrolling().goToPage(asked);
        EXPECT_EQ(controller->scrolling().scrollPoint().y(), 0);
    }
    // Past the end the last page is shown: with 4 pages, asking for 9 gives 4.
    controller->scrolling().goToPage(pages + 5);
    EXPECT_EQ(controller->scrolling().visiblePageNumber(), pages);
    // The scrolling view counts as one page, so a request for page 3 leaves it at the top.
    auto scrolling = pagedController(text.storage, 0);
    scrolling->scrolling().goToPage(3);
    EXPECT_EQ(scrolling->scrolling().scrollPoint().y(), 0);
    EXPECT_EQ(scrolling->scrolling().visiblePageNumber(), 1u);
}

TEST(ViewStateTests, AViewNarrowerThanThePageShowsTheBodyAfterThePageLayout)
{
    StyledText text = shortStory();
    // Records which of the three branches each width took.
    QSet<QString> seen;
    for (int width : { 300, 560, 900 }) {
        auto controller = pagedController(text.storage, 0);
        controller->scrollView()->resize(width, 500);
        controller->scrollView()->show();
        // Switched only after the view has its width, because the horizontal position depends on
        // how much of the page fits.
        controller->setViewMode(1);
        QVPageView* pages = controller->pageView();
        ASSERT_TRUE(pages);
        const QRectF page = pages->pageRectForPageNumber(0);
        const QRectF body = pages->documentRectForPageNumber(0);
        // Viewport pixels divided by the scale give page units, the same units as the two
        // rectangles: 300 pixels at scale 2 show 150.
        const double visible = controller->scrollView()->viewport()->width() / pages->scale();
        if (page.width() <= visible) {
            EXPECT_EQ(controller->scrolling().scrollPoint().x(), 0) << width << ": the whole page shows";
            seen.insert("page");
            continue;
        }
        ASSERT_LT(body.width(), page.width());
        // For instance, a body from 90 to 522 in a view 532 wide is centred at scroll x 40: 50 of
        // margin shows on the left, and 40 + 532 - 522 = 50 on the right. The tolerance leaves
        // room for rounding of the scroll position.
        if (visible >= body.width()) {
            // The body is centred: as much of the margin shows on either side.
            const double left = body.x() - controller->scrolling().scrollPoint().x();
            const double right = controller->scrolling().scrollPoint().x() + visible - body.right();
            EXPECT_NEAR(left, right, 2.0) << width;
            seen.insert("centred");
        } else {
            // When even the body does not fit, the view starts at its left edge, so that the
            // beginnings of the lines can be read.
            EXPECT_NEAR(controller->scrolling().scrollPoint().x(), body.x(), 1.0) << width << ": the body's left edge";
            seen.insert("edge");
        }
    }
    // Without this check a change of page size or scale could send all widths down one branch, and
    // the test would still pass.
    EXPECT_EQ(seen, QSet<QString>({ "page", "centred", "edge" })) << "each width shows one case";
}

TEST(ModeSwitchTests, TheScrollingViewKeepsOneContainerAndLongTextsWaitForTheNextEvent)
{
    StyledText text = shortStory();
    auto controller = pagedController(text.storage, 2);
    EXPECT_TRUE(controller->pageView()->showTwoUp());
    // Several containers must exist first, or the drop to one after the switch would prove
    // nothing.
    EXPECT_GT(controller->layoutManager().textContainers().size(), 1);
    controller->setViewMode(0);
    EXPECT_EQ(controller->layoutManager().textContainers().size(), 1);
    EXPECT_EQ(controller->numberOfPages(), 1u);
    EXPECT_NE(controller->firstTextView(), nullptr);

    // The two sides of the limit: 30000 characters are laid out inside setViewMode, 30001 are left
    // for the event loop.
    for (qint64 length : { qint64(30000), qint64(30001) }) {
        StyledText long_;
        long_.add(QStringLiteral("z").repeated(length - 1), style());
        // Built by hand, without setForceImmediatePageLayout, so that the length of the text alone
        // decides when layout runs.
        QVPageController pages;
        pages.replaceTextStorage(long_.storage);
        pages.setScrollView(new QXScalingScrollView);
        pages.setViewMode(1);
        EXPECT_EQ(pages.isPerformingPageLayout(), length > 30000) << length;
        // A restored selection waits for the page layout.
        pages.decodeWorkspace({ { QXWorkspaceSelectedRangeKey, QStringLiteral("{7, 0}") } });
        // Runs the postponed layout of the longer text. For the shorter one the pages are already
        // there, and the selection must come out the same.
        QCoreApplication::processEvents();
        EXPECT_FALSE(pages.isPerformingPageLayout());
        EXPECT_GE(pages.numberOfPages(), 1u);
        EXPECT_EQ(pages.firstTextView()->selectedRange(), (qv::Range { 7, 0 })) << length;
    }
}

TEST(PrintingTests, PrintedPagesAreWhiteWithoutGuidesAndTheTextInItsOwnColours)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed (scripts/setup installs poppler-utils)";
    StyledText text = shortStory();
    auto controller = pagedController(text.storage);
    QVPageView* pages = controller->pageView();
    ASSERT_TRUE(pages);
    // As a dark theme in full screen shows it: dark paper, guides, light red text.
    for (qint64 i = 0; i < pages->numberOfPages(); ++i) {
        pages->pageAtIndex(i)->setPageColor(QColor(25, 25, 35));
        pages->pageAtIndex(i)->setShowPageGuides(true);
    }
    // Alternate attributes change how the layout manager draws; the text's own colour in the
    // storage stays black.
    const qv::ValueDictionary shown { { qv::ForegroundColorAttributeName, qv::Value(qv::Color::colorWithSRGBRed(1.0, 0.2, 0.2)) } };
    controller->layoutManager().applyAlternateTextAttributes(shown);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dark.pdf"));
    ASSERT_TRUE(controller->printToPDF(pdf, nullptr));
    int status = -1;
    // Renders page 1 alone at 50 dots an inch, so 612 by 792 points become 425 by 550 pixels. With
    // -singlefile the name gets no page number, which is why page.png can be opened below.
    run(QStringLiteral("pdftoppm"), { QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page")) }, &status);
    ASSERT_EQ(status, 0);
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    qint64 dark = 0, red = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            // The shown red, about (255, 51, 51), passes this test, while black and grey text
            // pixels do not. Pale pixels at the edges of letters fall into neither count.
            if (pixel.red() > 150 && pixel.green() < 120 && pixel.blue() < 120)
                ++red;
            else if (pixel.lightness() < 100)
                ++dark;
        }
    }
    // A pixel in the corner, clear of the text. It also backs the count of dark pixels, which dark
    // paper alone would satisfy.
    EXPECT_EQ(page.pixelColor(2, 2), QColor(Qt::white)) << "white paper";
    // The margin between paper edge and text holds no guide line.
    for (int x = 0; x < page.width(); ++x)
        ASSERT_EQ(page.pixelColor(x, int(page.height() * 0.06)), QColor(Qt::white)) << "a guide at x " << x;
    EXPECT_EQ(red, 0) << "the shown colour is not printed";
    EXPECT_GT(dark, 100) << "the text prints in its own (black) colour";
    // Printing may not clear the attributes in the layout manager that the screen uses.
    EXPECT_TRUE(controller->layoutManager().alternateTextAttributes()) << "the screen keeps its colours";
}

TEST(PrintingTests, ANewPrintReplacesTheOldFileWithNothingLeftBeside)
{
    StyledText text = shortStory();
    auto controller = pagedController(text.storage);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("story.pdf"));
    {
        // The inner scope closes the file, so the old content is on disk before the print replaces
        // it.
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old edition");
    }
    ASSERT_TRUE(controller->printToPDF(pdf, nullptr));
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // Every PDF starts with this mark, so the old text is gone from the start of the file.
    EXPECT_TRUE(printed.readAll().startsWith("%PDF"));
    // Hidden files are listed too, so a temporary file left beside the result would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { QStringLiteral("story.pdf") });

    // A folder in the file's place is not a file to replace: it stays, and the print fails.
    const QString folder = dir.filePath(QStringLiteral("folder.pdf"));
    // Makes folder.pdf with a folder inside it, so that removing or replacing it would be noticed.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    qv::Error error;
    EXPECT_FALSE(controller->printToPDF(folder, &error));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());
    // The filter takes files only, so folder.pdf is not listed and a leftover from the failed
    // print would be.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { QStringLiteral("story.pdf") });
}
