// The text pages as a person sees them: a window with a short novel in two-up page mode (header,
// page-number footer, rulers) and in the scrolling view, rendered to PNG in the render folder
// (QV_UI_RENDER_DIR, else "ui-renders" in the build tree) for looking at.

#include "TextPagesTestSupport.h"

#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVPageNumberField.h"

#include "platform/text/AttributeNames.h"
#include "platform/ui/textview/TextView.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>

using namespace textpages;

namespace {

// Makes two chapters, each a title paragraph and nine body paragraphs, 20 paragraphs in all. The
// length matters: the first test needs at least two pages from it.
qv::Ref<qv::TextStorage> novelSample()
{
    auto sheet = QVStylesheet::defaultNovelStylesheetWithFont(qv::Font::fontWithName(QStringLiteral("Liberation Serif"), 12));
    const auto title = sheet->styleForDisplayName(QStringLiteral("Chapter Title"))->attributes();
    const auto body = sheet->styleForDisplayName(QStringLiteral("Section Text"))->attributes();
    auto storage = qv::TextStorage::create();
    // Appends by replacing the empty range at the current end. The line feed is part of the
    // attributed string, so the paragraph break carries the same attributes as its text.
    auto append = [&](const QString& text, const qv::ValueDictionary& attributes) {
        storage->replaceCharactersInRange({ storage->length(), 0 }, *qv::AttributedString::create(text + u'\n', attributes));
    };
    const QString sentences[] = { QStringLiteral("The rain had not stopped since the ferry left the harbour, and Ada stood at the rail watching the lights fold into the grey."),
        QStringLiteral("Nobody on board seemed to notice the man with the leather case, though he had asked the captain twice about the time."),
        QStringLiteral("By evening the island was a darker line against the water, and the gulls had gone quiet.") };
    for (int chapter = 1; chapter <= 2; ++chapter) {
        append(QStringLiteral("Chapter %1").arg(chapter), title);
        // Each paragraph joins two neighbouring sentences, the index wrapping at three: p = 2
        // takes sentences 2 and 0. Nine paragraphs thus run through the same three pairings three
        // times.
        for (int p = 0; p < 9; ++p)
            append(sentences[p % 3] + u' ' + sentences[(p + 1) % 3], body);
    }
    return storage;
}

void dressMasterPage(QVMasterPage& master)
{
    const qv::ValueDictionary font { { qv::FontAttributeName, qv::Font::fontWithName(QStringLiteral("Liberation Serif"), 10) } };
    master.setHasHeaders(true);
    master.setHasFooters(true);
    master.setHeader(qv::AttributedString::create(QStringLiteral("Quinn / THE FERRY"), font));
    auto footer = qv::TextStorage::create(QStringLiteral("Page "), font);
    // A copy of the plain font attributes, so that the field is added for one character only and
    // "Page " stays ordinary text.
    qv::ValueDictionary fieldAttributes = font;
    fieldAttributes.insert(QVTextSpanAttributeName, qv::Value(qv::Ref<qv::Object>(qv::make<QVPageNumberField>())));
    // Position 5 is the end of "Page ", so the footer reads "Page #". The "#" holds the place of
    // the number and carries the field that supplies it.
    footer->replaceCharactersInRange({ 5, 0 }, *qv::AttributedString::create(QStringLiteral("#"), fieldAttributes));
    master.setFooter(footer);
    master.pageLayout()->setHeaderSpacing(36);
    master.pageLayout()->setFooterSpacing(36);
}

// Whether a rectangle of the image holds dark (text) pixels.
bool pageHasInk(const QImage& image, const QRect& rect)
{
    // The bounds are clamped to the image, so a rectangle partly outside is scanned only where the
    // two overlap, and one wholly outside gives false. QRect's right() and bottom() are the last
    // pixels inside it, hence the <=.
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y) {
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
            // qGray runs from 0 for black to 255 for white, so light grey counts as background and
            // only clearly dark pixels as ink.
            if (qGray(image.pixel(x, y)) < 110)
                return true;
        }
    }
    return false;
}

// The sample novel two-up with rulers in a window of 1320 × 900.
std::unique_ptr<QVPageController> showNovelTwoUp(QMainWindow& window)
{
    window.resize(1320, 900);
    auto controller = std::make_unique<QVPageController>();
    // Set before the text goes in, as the tests read page counts and page rectangles as soon as
    // this function returns.
    controller->setForceImmediatePageLayout(true);
    controller->replaceTextStorage(novelSample());
    dressMasterPage(controller->masterPage());
    auto* scrollView = new QXScalingScrollView;
    controller->setScrollView(scrollView);
    // The window owns its central widget, so the scroll view goes with the window and not with the
    // returned controller. Both tests declare the window first, so the controller is destroyed
    // while the scroll view still exists.
    window.setCentralWidget(scrollView);
    window.show();
    // Mode 2 puts two pages side by side; the first test later takes mode 0 for the scrolling
    // view.
    controller->setViewMode(2);
    controller->setRulerVisible(true);
    // Delivers the pending show and resize events, so that a grab made next sees the settled
    // geometry.
    QApplication::processEvents();
    return controller;
}

} // namespace

TEST(TextPagesRenderTests, TwoPagesWithHeaderFooterAndRulersAndTheScrollingView)
{
    QMainWindow window;
    auto controller = showNovelTwoUp(window);
    // An assertion that ends the test, because page index 1 is used below without another check.
    ASSERT_GE(controller->numberOfPages(), 2u);

    const QImage pages = window.grab().toImage();
    ASSERT_TRUE(pages.save(renderPath(QStringLiteral("text-pages-two-up"))));
    // Header, body and footer of the second page hold text; the gap between the pages does not.
    QVPage* second = controller->pageAtIndex(1);
    // Maps a page rectangle to window pixels: the origin goes through the widget tree, the size is
    // kept. Zoom has no part in it, so it fits pages at 100%; the zoom test goes through
    // scaledRect first.
    auto inWindow = [&](const QRectF& rect) { return QRect(second->mapTo(&window, rect.toRect().topLeft()), rect.toRect().size()); };
    EXPECT_TRUE(pageHasInk(pages, inWindow(second->headerRect())));
    EXPECT_TRUE(pageHasInk(pages, inWindow(second->footerRect())));
    EXPECT_TRUE(pageHasInk(pages, inWindow(second->bodyRect())));
    // Page coordinates left of the second page: starting at x = -4 and 2 wide, the probe covers
    // columns -4 and -3 and so stays clear of the page's own edge.
    const QPoint gap = second->mapTo(&window, QPoint(-4, 300));
    EXPECT_FALSE(pageHasInk(pages, QRect(gap, QSize(2, 40))));
    // Pages are indexed from zero but numbered from one, so index 1 turns "Page #" into "Page 2".
    EXPECT_EQ(controller->pageAtIndex(1)->updatePageNumber(*second->footer())->string(), QStringLiteral("Page 2"));

    controller->setViewMode(0);
    controller->setRulerVisible(true);
    QApplication::processEvents();
    const QImage scrolling = window.grab().toImage();
    ASSERT_TRUE(scrolling.save(renderPath(QStringLiteral("text-pages-scrolling"))));
    qv::TextView* view = controller->firstTextView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(pageHasInk(scrolling, QRect(view->viewport()->mapTo(&window, QPoint(0, 0)), QSize(300, 120))));
}

TEST(TextPagesRenderTests, TwoUpPagesAtZoomsAndAHeaderBeingEdited)
{
    QMainWindow window;
    auto controller = showNovelTwoUp(window);

    for (const auto& [zoom, name] : { std::pair { 1.5, QStringLiteral("text-pages-two-up-150") }, std::pair { 0.75, QStringLiteral("text-pages-two-up-75") } }) {
        controller->setZoomFactor(zoom);
        // Back to the origin after the zoom, so that the first page's header is inside the grabbed
        // window. Parts of a page beyond the window are simply not scanned by pageHasInk.
        controller->scrolling().scrollToPoint(QPointF(0, 0));
        QApplication::processEvents();
        const QImage image = window.grab().toImage();
        ASSERT_TRUE(image.save(renderPath(name)));
        // The header of the first page is drawn at the zoom: its text inside the scaled rectangle.
        QVPage* first = controller->pageAtIndex(0);
        // mapTo only shifts a point and knows nothing of the zoom, so the rectangle has to be
        // scaled first.
        const QRect header = first->scaledRect(first->headerRect());
        EXPECT_TRUE(pageHasInk(image, QRect(first->mapTo(&window, header.topLeft()), header.size()))) << name.toStdString();
        // The probe is the band from one half to three quarters of the body's height: for a body
        // 600 pixels high, rows 300 to 449.
        const QRect body = first->scaledRect(first->bodyRect());
        // The chapter opens a third of the way down its first page; its body text is drawn at the zoom.
        EXPECT_TRUE(pageHasInk(image, QRect(first->mapTo(&window, body.topLeft() + QPoint(0, body.height() / 2)), QSize(body.width(), body.height() / 4)))) << name.toStdString();
    }

    // A header being edited at 100%: the editor over it with the text typed so far.
    controller->setZoomFactor(1.0);
    controller->scrolling().scrollToPoint(QPointF(0, 0));
    QApplication::processEvents();
    QVPage* second = controller->pageAtIndex(1);
    // The click lands just inside the header's bottom right corner and goes to the page itself.
    // The parent check that follows shows that it brought the shared editor onto this page.
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, second->scaledRect(second->headerRect()).bottomRight() - QPoint(2, 2));
    QXRolloverTextView& editor = controller->pageView()->sharedHeaderFooterEditor();
    ASSERT_EQ(editor.parentWidget(), second);
    // Takes the caret to the end of the line wherever the click left it, so that the typed text
    // follows "FERRY".
    QTest::keyClick(&editor, Qt::Key_End);
    QTest::keyClicks(&editor, QStringLiteral(" (draft)"));
    QApplication::processEvents();
    const QImage editing = window.grab().toImage();
    ASSERT_TRUE(editing.save(renderPath(QStringLiteral("text-pages-header-editing"))));
    // Nothing has ended the editing yet, so this also checks that typing reaches the master page's
    // header as it happens.
    EXPECT_EQ(controller->masterPage().header()->string(), QStringLiteral("Quinn / THE FERRY (draft)"));
}
