// The PDF viewer's controller and view: view and zoom modes with their menu check marks, the page guides
// toggle and its title, the book layout, a workspace handed in before the view appears, the theme's page
// background, and the keys and clicks the view passes to its delegate.

#include "PDFViewTestSupport.h"

#include "QuorvelApp/editors/pdfview/QXPDFController.h"
#include "QuorvelApp/editors/pdfview/QXPDFView.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "platform/text/Font.h"
#include "platform/ui/menu/MenuItem.h"

#include <QDir>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using pdfviewtest::documentWithPages;
using pdfviewtest::pixelsNear;

// Runs a QXPDFController and its view over five equal pages, mostly by sending action names as a
// menu would and reading back modes, page rectangles, scroll points, colours or item state. The
// controller and document are built afresh with the fixture, and SetUp joins them before the test
// body starts. Tests that need laid-out pages, keys or clicks show the view first, while the
// workspace test holds the showing back on purpose. The current theme is shared by the whole
// process, so the test that changes its background colours puts them back at the end.
class PDFViewerTest : public ::testing::Test {
protected:
    qv::Ref<QXPDFController> viewer = qv::make<QXPDFController>();
    // Equal sizes let the comparisons of page edges speak of placement alone, and five pages leave
    // plenty to scroll. If the PDF cannot be read, the helper records a failure and the tests go
    // on with an empty document.
    qv::Ref<QXPDFDocument> document = documentWithPages({ QSizeF(432, 648), QSizeF(432, 648), QSizeF(432, 648), QSizeF(432, 648), QSizeF(432, 648) });

    void SetUp() override { viewer->setPdfDocument(document.ptr()); }

    // The item of the View menu that sends `action`, validated as the menu does before it opens.
    qv::MenuItem& validated(const QString& action)
    {
        // An item reflects the moment it was validated, so a test calls this again after an action
        // to see the new state. The vector may move its owning pointers as it grows, but not the
        // items, so earlier references stay valid until the fixture goes.
        auto* item = new qv::MenuItem(QStringLiteral("Item"), action);
        m_items.emplace_back(item);
        // The call does more than answer whether the item is enabled: it also writes the check
        // mark and the title into the item, which is why tests can read those from the result.
        item->setEnabled(viewer->validateMenuItem(*item));
        return *item;
    }

    // A failed ASSERT leaves just this helper, and the calling test runs on with a view that may
    // not be exposed.
    void show(QSize size = QSize(600, 500))
    {
        QWidget* shown = viewer->view();
        shown->resize(size);
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    }

private:
    std::vector<std::unique_ptr<qv::MenuItem>> m_items;
};

TEST_F(PDFViewerTest, ANewViewerShowsOnePageAtATimeWithThePagesEntryChecked)
{
    // View mode 1 goes with pageView and 2 with pageViewTwoUp. The display mode cannot tell
    // pageView from normalView, since both show SinglePageContinuous, so the check marks are what
    // separates them.
    EXPECT_EQ(viewer->viewMode(), 1u);
    EXPECT_EQ(viewer->pdfView()->displayMode(), QXPDFDisplayMode::SinglePageContinuous);
    const QList<std::pair<const char*, qv::ControlState>> states { { "normalView", qv::ControlState::Off }, { "pageView", qv::ControlState::On },
        { "pageViewTwoUp", qv::ControlState::Off } };
    for (const auto& [action, state] : states) {
        qv::MenuItem& item = validated(QString::fromLatin1(action));
        EXPECT_EQ(item.state(), state) << action;
        EXPECT_TRUE(item.isEnabled()) << action;
    }
}

TEST_F(PDFViewerTest, TwoUpLaysThePagesOutAsABookAndMovesTheCheckMark)
{
    show();
    ASSERT_TRUE(viewer->tryToPerform(QStringLiteral("pageViewTwoUp"), nullptr));
    EXPECT_EQ(viewer->viewMode(), 2u);
    QXPDFView* view = viewer->pdfView();
    EXPECT_EQ(view->displayMode(), QXPDFDisplayMode::TwoUpContinuous);
    EXPECT_TRUE(view->displaysAsBook());
    EXPECT_EQ(validated(QStringLiteral("pageViewTwoUp")).state(), qv::ControlState::On);
    EXPECT_EQ(validated(QStringLiteral("pageView")).state(), qv::ControlState::Off);
    // The first page alone on the right, then facing pairs.
    EXPECT_GT(view->pageRect(0).left(), view->pageRect(1).left());
    // Page 0 sits one row higher, in the right-hand column, so its left edge equals that of page
    // 2, while pages 1 and 2 share a row without overlapping.
    EXPECT_LT(view->pageRect(0).top(), view->pageRect(1).top());
    EXPECT_EQ(view->pageRect(1).top(), view->pageRect(2).top());
    EXPECT_LT(view->pageRect(1).right(), view->pageRect(2).left());
    EXPECT_EQ(view->pageRect(0).left(), view->pageRect(2).left());

    // Back in one column, pages 1 and 2, side by side a moment ago, have the same left edge.
    ASSERT_TRUE(viewer->tryToPerform(QStringLiteral("normalView"), nullptr));
    EXPECT_EQ(view->displayMode(), QXPDFDisplayMode::SinglePageContinuous);
    EXPECT_EQ(view->pageRect(1).left(), view->pageRect(2).left());
    EXPECT_EQ(validated(QStringLiteral("normalView")).state(), qv::ControlState::On);
}

TEST_F(PDFViewerTest, ZoomCommandsSetTheZoomModeAndScale)
{
    show();
    QXPDFView* view = viewer->pdfView();
    ASSERT_TRUE(viewer->tryToPerform(QStringLiteral("zoomFitWidth"), nullptr));
    EXPECT_EQ(viewer->zoomMode(), 2u);
    EXPECT_TRUE(view->autoScales());
    // The 32 is both side margins together: a viewport 600 wide gives a page 568 wide, a scale of
    // about 1.31 for 432 points. The viewport is measured and not the view, because the view's
    // width also counts its frame and scroll bar.
    EXPECT_NEAR(view->pageRect(0).width(), view->viewport()->width() - 32, 1) << "the page fills the width inside the margins";
    const double fitted = view->scaleFactor();

    ASSERT_TRUE(viewer->tryToPerform(QStringLiteral("zoomIn"), nullptr));
    // A zoom step ends the fitting: the mode drops from 2 to 0 and automatic scaling goes off.
    EXPECT_EQ(viewer->zoomMode(), 0u);
    EXPECT_FALSE(view->autoScales());
    EXPECT_GT(view->scaleFactor(), fitted) << "zooming in starts from the fitted scale";
    EXPECT_EQ(viewer->viewMode(), 1u) << "the view mode stays";
    EXPECT_EQ(validated(QStringLiteral("pageView")).state(), qv::ControlState::On);

    ASSERT_TRUE(viewer->tryToPerform(QStringLiteral("zoomActualSize"), nullptr));
    EXPECT_EQ(view->scaleFactor(), 1.0);
    // At scale 1 one point is one unit of the page rectangle, so the page keeps its size from the
    // file.
    EXPECT_EQ(view->pageRect(0).size(), QSizeF(432, 648));
    ASSERT_TRUE(viewer->tryToPerform(QStringLiteral("zoomOut"), nullptr));
    EXPECT_LT(view->scaleFactor(), 1.0);
    // The zoom out just before makes this check count: the 1.0 has to come from this action and
    // cannot be left over from zoomActualSize.
    ASSERT_TRUE(viewer->tryToPerform(QStringLiteral("zoomImageToActualSize"), nullptr)) << "the View menu's Actual Size";
    EXPECT_EQ(view->scaleFactor(), 1.0);
}

TEST_F(PDFViewerTest, TogglingGuidesSetsEveryPageAndRetitlesTheEntry)
{
    // The title names what the command would do next. The item was created as "Item", so the text
    // can come from nowhere but validation.
    EXPECT_EQ(validated(QStringLiteral("togglePageGuides")).title(), QStringLiteral("Show Page Guides"));
    ASSERT_TRUE(viewer->tryToPerform(QStringLiteral("togglePageGuides"), nullptr));
    EXPECT_TRUE(viewer->showPageGuides());
    // The flag lives on the pages, not just on the controller. Reading it through the fixture's
    // own document shows that the controller changes that same document and not a copy.
    for (const qv::Ref<QXPDFPage>& page : document->pages())
        EXPECT_TRUE(page->showPageGuides());
    EXPECT_EQ(validated(QStringLiteral("togglePageGuides")).title(), QStringLiteral("Hide Page Guides"));
    ASSERT_TRUE(viewer->tryToPerform(QStringLiteral("togglePageGuides"), nullptr));
    for (const qv::Ref<QXPDFPage>& page : document->pages())
        EXPECT_FALSE(page->showPageGuides());
    EXPECT_EQ(validated(QStringLiteral("togglePageGuides")).title(), QStringLiteral("Show Page Guides"));
}

TEST_F(PDFViewerTest, TheShownPagesCarryTheGuidesOnlyWhileTheyAreOn)
{
    ASSERT_TRUE(document->setBoundsForBox(0, QXPDFDisplayBox::Trim, QRectF(18, 18, 396, 612)));
    // The areas use PDF coordinates, with y growing upwards, so the header has the largest y and
    // the footer the smallest.
    document->pageAtIndex(0).setHeaderRect(QRectF(72, 590, 288, 18));
    document->pageAtIndex(0).setBodyRect(QRectF(72, 90, 288, 490));
    document->pageAtIndex(0).setFooterRect(QRectF(72, 60, 288, 18));
    // The red trim frame is left out when the trim box itself is the one shown, so the media box
    // is needed to see it.
    viewer->pdfView()->setDisplayBox(QXPDFDisplayBox::Media);
    show(QSize(700, 760));
    viewer->zoomActualSize();
    const QImage before = viewer->view()->grab().toImage();
    // No red before the toggle means that the red counted afterwards comes from the guides and not
    // from the page's content.
    EXPECT_EQ(pixelsNear(before, Qt::red, 30), 0);
    viewer->togglePageGuides();
    const QImage after = viewer->view()->grab().toImage();
    // The trim outline is 2 × (396 + 612) = 2016 pixels long at actual size, and the window is
    // large enough for the whole first page, so 1000 leaves a wide margin.
    EXPECT_GT(pixelsNear(after, Qt::red, 30), 1000) << "the trim frame";
    // Saves the picture for a person to look at when QV_PDFVIEW_SHOTS names a folder; no check
    // depends on it.
    if (const QByteArray folder = qgetenv("QV_PDFVIEW_SHOTS"); !folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        after.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("viewer-with-guides.png")));
    }
}

TEST_F(PDFViewerTest, AWorkspaceHandedInBeforeTheViewAppearsWaitsAndOnlyTheFirstCounts)
{
    viewer->view()->resize(500, 400);
    EXPECT_TRUE(viewer->deferWorkspaceDecoding());
    viewer->decodeWorkspace({ { QXWorkspaceScrollPointKey, QStringLiteral("{0, 700}") } });
    // The second workspace must neither replace nor follow the first, so after showing, the view
    // stands at 700 and not at 1500.
    viewer->decodeWorkspace({ { QXWorkspaceScrollPointKey, QStringLiteral("{0, 1500}") } });
    EXPECT_EQ(viewer->pdfView()->scrollPoint(), QPoint(0, 0)) << "nothing is applied yet";
    show(QSize(500, 400));
    EXPECT_FALSE(viewer->deferWorkspaceDecoding());
    EXPECT_EQ(viewer->pdfView()->scrollPoint(), QPoint(0, 700));

    qv::ValueDictionary saved;
    viewer->encodeWorkspace(saved);
    // Saving writes the same "{x, y}" text that decoding reads, so a saved position can be handed
    // straight back.
    EXPECT_EQ(saved.value(QXWorkspaceScrollPointKey).toString(), QStringLiteral("{0, 700}"));
    // With the view on screen, decoding applies at once, and a point past the end is held at the
    // scroll bar's maximum.
    viewer->decodeWorkspace({ { QXWorkspaceScrollPointKey, QStringLiteral("{0, 99999999}") } });
    EXPECT_EQ(viewer->pdfView()->scrollPoint().y(), viewer->pdfView()->verticalScrollBar()->maximum()) << "kept within the pages";
    viewer->decodeWorkspace({ { QXWorkspaceScrollPointKey, QStringLiteral("{nonsense}") } });
    // Text that does not parse leaves the position alone. Read as a zero point, it would send the
    // view to the top and fail here.
    EXPECT_EQ(viewer->pdfView()->scrollPoint().y(), viewer->pdfView()->verticalScrollBar()->maximum());
}

TEST_F(PDFViewerTest, TheBackgroundFollowsThePageBackgroundKeysOfTheTheme)
{
    QXTheme& theme = QXThemeRegistry::currentTheme();
    // Kept for the last two lines. A failed EXPECT does not end the test, so the colours are
    // restored even then.
    const QColor page = theme.pageBackgroundColor();
    const QColor fullScreen = theme.fullScreenPageBackgroundColor();
    QXPDFView* view = viewer->pdfView();
    // Magenta serves as a marker: as long as it is still there, the theme change under test has
    // not touched the background.
    view->setPageBackground(Qt::magenta);
    theme.setImageTitleFont(qv::Font::userFontOfSize(15).ptr());
    EXPECT_EQ(view->pageBackground().color(), QColor(Qt::magenta)) << "another key leaves it alone";
    theme.setPageBackgroundColor(QColor(30, 40, 50));
    EXPECT_EQ(view->pageBackground().color(), QColor(30, 40, 50));
    theme.setFullScreenPageBackgroundColor(QColor(5, 6, 7));
    EXPECT_EQ(view->pageBackground().color(), QColor(30, 40, 50)) << "not in full screen";
    viewer->setIsInFullScreenMode(true);
    EXPECT_EQ(view->pageBackground().color(), QColor(5, 6, 7));
    // The marker goes in while full screen is already on. Setting the same state again must not
    // fetch the theme's colour, or magenta would give way to (5, 6, 7).
    view->setPageBackground(Qt::magenta);
    viewer->setIsInFullScreenMode(true);
    EXPECT_EQ(view->pageBackground().color(), QColor(Qt::magenta)) << "an unchanged state does nothing";
    viewer->setIsInFullScreenMode(false);
    EXPECT_EQ(view->pageBackground().color(), QColor(30, 40, 50));
    theme.setPageBackgroundColor(page);
    theme.setFullScreenPageBackgroundColor(fullScreen);
}

TEST_F(PDFViewerTest, KeysThatWouldEditReachTheDelegateAndTheRestScroll)
{
    show(QSize(500, 400));
    int attempts = 0;
    viewer->setAttemptedToModifyContents([&attempts] {
        ++attempts;
        return true;
    });
    QXPDFView* view = viewer->pdfView();
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool reachesDelegate;
    };
    // Modifiers count as much as the key: a plain A reaches the callback, while the same key with
    // Shift or Ctrl does not.
    const QList<Case> cases {
        { "a", Qt::Key_A, Qt::NoModifier, true },
        { "7", Qt::Key_7, Qt::NoModifier, true },
        { "Return", Qt::Key_Return, Qt::NoModifier, true },
        { "Delete", Qt::Key_Delete, Qt::NoModifier, true },
        { "Backspace", Qt::Key_Backspace, Qt::NoModifier, true },
        { "Shift+A", Qt::Key_A, Qt::ShiftModifier, false },
        { "Ctrl+A", Qt::Key_A, Qt::ControlModifier, false },
        { "Down", Qt::Key_Down, Qt::NoModifier, false },
        { "Space", Qt::Key_Space, Qt::NoModifier, false },
    };
    for (const Case& test : cases) {
        attempts = 0;
        QTest::keyClick(view, test.key, test.modifiers);
        EXPECT_EQ(attempts, test.reachesDelegate ? 1 : 0) << test.name;
    }
    // The Down and Space cases may have moved the view, so it starts from the top again and any y
    // above 0 is due to this one key press.
    view->scrollToPoint(QPoint(0, 0));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_GT(view->scrollPoint().y(), 0) << "the arrow scrolls";

    // Unanswered, an editing key is the view's own again.
    viewer->setAttemptedToModifyContents({});
    // The counter still holds the 0 set for the last case of the table, so a call to the old
    // callback would show as 1.
    QTest::keyClick(view, Qt::Key_A);
    EXPECT_EQ(attempts, 0);
}

// Keeps the clicks in the order they arrive. The view holds a plain pointer to it, so it has to
// stay alive while it is the delegate.
class ClickRecorder : public QXPDFViewDelegate {
public:
    void pdfViewWillClickOnPage(QXPDFView&, qsizetype pageIndex, const QPointF& point) override { clicks.append({ pageIndex, point }); }
    QList<std::pair<qsizetype, QPointF>> clicks;
};

TEST_F(PDFViewerTest, AClickTellsTheDelegateThePageUnderItOrTheNearest)
{
    show(QSize(600, 500));
    viewer->zoomActualSize();
    QXPDFView* view = viewer->pdfView();
    ClickRecorder recorder;
    view->setDelegate(&recorder);
    view->scrollToPoint(QPoint(0, 648));
    // Page rectangles are in viewport coordinates and move with scrolling, so this one is read
    // after scrollToPoint and can be used directly for the clicks.
    const QRectF second = view->pageRect(1);
    ASSERT_TRUE(second.intersects(QRectF(view->viewport()->rect())));
    const QPoint onSecond = second.center().toPoint();
    // With x at 2 the click lands left of the page, and 20 below its top edge keeps page 1 the
    // nearest.
    const QPoint inTheMargin(2, int(second.top()) + 20);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onSecond);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, inTheMargin);
    ASSERT_EQ(recorder.clicks.size(), 2);
    EXPECT_EQ(recorder.clicks[0].first, 1);
    // The delegate receives the viewport position as clicked, not a point converted into the
    // page's own coordinates.
    EXPECT_EQ(recorder.clicks[0].second, QPointF(onSecond));
    EXPECT_EQ(recorder.clicks[1].first, 1) << "beside a page: the nearest";
    // The recorder ends with this function while the view lives on in the fixture, so the
    // controller becomes the delegate again.
    view->setDelegate(viewer.ptr());
}

} // namespace
