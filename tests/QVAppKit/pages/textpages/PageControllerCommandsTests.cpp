// The page controller in a window's responder chain, as the menus see it: its items checked, titled and
// enabled by the view mode, the invisibles, the rulers and the page guides; the enclosing group; centring
// the selection; its window's full screen; one undo stack for every page.

#include "TextPagesTestSupport.h"

#include "QVAppKit/editors/editor/rollover/QVPageColors.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "platform/foundation/UndoManager.h"
#include "platform/ui/views/ProgressIndicator.h"
#include "platform/layout/LayoutManager.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/ViewController.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace textpages;

namespace {

bool activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window, 2000);
}

// A text of `paragraphs` short lines ("line 0", "line 1", ...).
qv::Ref<qv::TextStorage> linesText(int paragraphs)
{
    StyledText text;
    for (int i = 0; i < paragraphs; ++i)
        text.add(QStringLiteral("line %1").arg(i), style());
    return text.storage;
}

// A page controller shown in an active window (declared first, so it outlives the controller, which
// takes its scroll view out of it), the focus in its first text view.
struct ShownController {
    qv::Window window;
    std::unique_ptr<CountingPageController> controller;

    explicit ShownController(const qv::Ref<qv::TextStorage>& storage, quint64 mode = 1, QWidget* content = nullptr)
    {
        controller = pagedController(storage, mode);
        if (content) {
            content->layout()->addWidget(controller->scrollView());
            window.setContentView(content);
        } else {
            window.setContentView(controller->scrollView());
        }
        window.resize(820, 940);
        EXPECT_TRUE(activate(&window));
        controller->firstTextView()->setFocus();
        QApplication::processEvents();
    }
};

struct Validation {
    bool enabled;
    qv::ControlState state;
    QString title;
};

Validation validate(const QString& action, qv::Responder* target = nullptr, const qv::Value& represented = {})
{
    qv::MenuItem item(QStringLiteral("Item"), action);
    item.setTarget(target);
    item.setRepresentedObject(represented);
    const bool enabled = qv::Application::shared().validateItem(item);
    return { enabled, item.state(), item.title() };
}

bool send(const QString& action, QObject* sender = nullptr) { return qv::Application::shared().sendAction(action, nullptr, sender); }

TEST(PageControllerCommandsTests, ViewModeItemsAreCheckedByTheModeTheyShow)
{
    ShownController shown(linesText(5), 0);
    QVPageController& controller = *shown.controller;
    const QString modeActions[] = { QStringLiteral("normalView"), QStringLiteral("pageView"), QStringLiteral("pageViewTwoUp") };
    // Round the modes and back, each switch sent through the chain from the focused text.
    for (quint64 mode : { 1, 2, 0, 2, 1 }) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(send(modeActions[mode]));
        EXPECT_EQ(controller.viewMode(), mode);
        EXPECT_EQ(controller.hasMultiplePages(), mode != 0);
        for (quint64 item = 0; item < 3; ++item) {
            const Validation v = validate(modeActions[item]);
            EXPECT_TRUE(v.enabled) << modeActions[item].toStdString();
            EXPECT_EQ(v.state, item == mode ? qv::ControlState::On : qv::ControlState::Off) << modeActions[item].toStdString();
        }
        // The scroll view's page-display items follow the same mode.
        EXPECT_EQ(validate(QStringLiteral("oneUp")).state, mode == 1 ? qv::ControlState::On : qv::ControlState::Off);
        EXPECT_EQ(validate(QStringLiteral("twoUp")).state, mode == 2 ? qv::ControlState::On : qv::ControlState::Off);
        EXPECT_TRUE(validate(QStringLiteral("goToEnclosingGroup")).enabled);
    }
    // Two-up from the scroll view's own item keeps the page view.
    QVPageView* pages = controller.pageView();
    ASSERT_TRUE(send(QStringLiteral("twoUp")));
    EXPECT_EQ(controller.pageView(), pages);
    EXPECT_TRUE(pages->showTwoUp());
    EXPECT_EQ(validate(QStringLiteral("pageViewTwoUp")).state, qv::ControlState::On);
    EXPECT_EQ(validate(QStringLiteral("pageView")).state, qv::ControlState::Off);
}

TEST(PageControllerCommandsTests, ShowAndHideItemsAreTitledByWhatTheyWouldDoNext)
{
    ShownController shown(linesText(5), 1);
    QVPageController& controller = *shown.controller;
    struct Case {
        const char* action;
        QString showTitle;
        QString hideTitle;
        std::function<bool()> isShown;
    };
    const Case cases[] = {
        { "toggleShowInvisibles", QStringLiteral("Show Invisible Characters"), QStringLiteral("Hide Invisible Characters"),
            [&] { return controller.showsInvisibles() && controller.pageView()->showsInvisibles(); } },
        { "toggleRuler", QStringLiteral("Show Rulers"), QStringLiteral("Hide Rulers"), [&] { return controller.isRulerVisible(); } },
        { "togglePageGuides", QStringLiteral("Show Page Guides"), QStringLiteral("Hide Page Guides"),
            [&] { return controller.pageView()->showPageGuides(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const QString action = QString::fromLatin1(c.action);
        for (bool shownBefore : { false, true }) {
            EXPECT_EQ(c.isShown(), shownBefore);
            const Validation v = validate(action);
            EXPECT_TRUE(v.enabled);
            EXPECT_EQ(v.title, shownBefore ? c.hideTitle : c.showTitle);
            ASSERT_TRUE(send(action));
        }
        EXPECT_FALSE(c.isShown());
    }
}

TEST(PageControllerCommandsTests, ZoomItemsAreEnabledCheckedByTheZoomModeAndZoomToTheirFactor)
{
    ShownController shown(linesText(5), 1);
    QXScalingScrollView& scrollView = *shown.controller->scrollView();
    ASSERT_TRUE(send(QStringLiteral("zoomFitWidth")));
    EXPECT_EQ(validate(QStringLiteral("zoomFitWidth")).state, qv::ControlState::On);
    EXPECT_EQ(validate(QStringLiteral("zoomFitPage")).state, qv::ControlState::Off);
    ASSERT_TRUE(send(QStringLiteral("zoomFitPage")));
    EXPECT_EQ(validate(QStringLiteral("zoomFitWidth")).state, qv::ControlState::Off);
    EXPECT_EQ(validate(QStringLiteral("zoomFitPage")).state, qv::ControlState::On);

    qv::MenuItem factor(QStringLiteral("150%"), QStringLiteral("zoomPopUpAction"));
    factor.setRepresentedObject(1.5);
    EXPECT_TRUE(validate(QStringLiteral("zoomPopUpAction"), nullptr, 1.5).enabled);
    ASSERT_TRUE(send(QStringLiteral("zoomPopUpAction"), &factor));
    EXPECT_DOUBLE_EQ(scrollView.zoomFactor(), 1.5);
    EXPECT_EQ(scrollView.zoomMode(), quint64(QXScalingScrollView::FreeZoom));
    EXPECT_EQ(validate(QStringLiteral("zoomFitPage")).state, qv::ControlState::Off);

    // An item made without its factor changes nothing.
    qv::MenuItem broken(QStringLiteral("?"), QStringLiteral("zoomPopUpAction"));
    send(QStringLiteral("zoomPopUpAction"), &broken);
    EXPECT_DOUBLE_EQ(scrollView.zoomFactor(), 1.5);
}

TEST(PageControllerCommandsTests, CommandsTheControllerDoesNotAnswerAreNotEnabledByIt)
{
    ShownController shown(linesText(3), 1);
    QVPageController& controller = *shown.controller;
    // With the focus in the text: a text-spacing command was once answered without any editor acting on it.
    for (const QString& action : { QStringLiteral("editTextSpacing"), QStringLiteral("someOtherCommand") }) {
        EXPECT_FALSE(controller.handlerForAction(action)) << action.toStdString();
        EXPECT_FALSE(validate(action, &controller).enabled) << action.toStdString();
    }
}

// An editor pane that records being asked for the enclosing group.
class RecordingPane : public QXHistoryViewController {
public:
    void goToEnclosingGroup(QObject*) override { ++asked; }
    int asked { 0 };
};

TEST(PageControllerCommandsTests, EnclosingGroupAtTheStartOtherwiseTheCaretGoesToTheStart)
{
    struct Case {
        bool inPane;
        quint64 mode;
        qint64 caret;
        int paneAsked;
    };
    const Case cases[] = {
        { true, 1, 0, 1 },
        { true, 1, 9, 0 },
        { true, 0, 0, 1 },
        { true, 0, 9, 0 },
        { false, 0, 0, 0 },
        { false, 1, 9, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pane " << c.inPane << " mode " << c.mode << " caret " << c.caret);
        auto pane = qv::make<RecordingPane>();
        QWidget* content = nullptr;
        if (c.inPane) {
            content = new QWidget;
            content->setLayout(new QVBoxLayout);
            pane->setView(content);
        }
        ShownController shown(linesText(150), c.mode, content);
        QVPageController& controller = *shown.controller;
        EXPECT_EQ(controller.enclosingHistoryViewController(), c.inPane ? static_cast<QXHistoryViewController*>(pane.ptr()) : nullptr);
        qv::TextView* view = controller.firstTextView();
        view->setSelectedRange({ c.caret, 0 });
        controller.scrolling().scrollToPoint(QPointF(0, 600));
        ASSERT_TRUE(send(QStringLiteral("goToEnclosingGroup")));
        EXPECT_EQ(pane->asked, c.paneAsked);
        EXPECT_EQ(view->selectedRange(), qv::Range(0, 0));
        if (c.paneAsked == 0) {
            EXPECT_EQ(controller.scrolling().scrollPoint().y(), 0) << "the start of the text is shown";
        }
    }
}

TEST(PageControllerCommandsTests, CentringPutsTheSelectionInTheMiddleOfThePagesButLeavesTheScrollingText)
{
    ShownController shown(linesText(300), 1);
    QVPageController& controller = *shown.controller;
    ASSERT_GE(controller.numberOfPages(), 4u);
    // The caret on the third page, in that page's own view.
    const qint64 location = controller.layoutManager().glyphRangeForTextContainer(controller.pageAtIndex(2)->bodyTextContainer()).location + 8;
    controller.scrolling().goToPage(3);
    QApplication::processEvents();
    qv::TextView* pageThree = controller.pageAtIndex(2)->ensureBodyView();
    pageThree->setFocus();
    pageThree->setSelectedRange({ location, 0 });
    controller.scrolling().scrollToPoint(QPointF(0, 0));
    pageThree->doCommandBySelector(QStringLiteral("centerSelectionInVisibleArea:"));
    QVPage* page = controller.pageAtIndex(2);
    const double lineTop = page->y() + page->bodyRect().y() + controller.layoutManager().lineFragmentRectForGlyphAtIndex(location).y();
    const int viewportHeight = controller.scrollView()->viewport()->height();
    EXPECT_EQ(controller.scrolling().scrollPoint().y(), std::floor(lineTop - viewportHeight / 2.0));

    // The caret at the very end: its line is the last glyph's.
    controller.firstTextView()->setFocus();
    const qint64 length = controller.textStorage().length();
    controller.firstTextView()->setSelectedRange({ length, 0 });
    controller.scrolling().centerSelectionInVisibleArea();
    QVPage* last = controller.pageAtIndex(qint64(controller.numberOfPages()) - 1);
    const double lastTop = last->y() + last->bodyRect().y() + controller.layoutManager().lineFragmentRectForGlyphAtIndex(length - 1).y();
    QScrollBar* bar = controller.scrollView()->verticalScrollBar();
    EXPECT_EQ(bar->value(), std::min<int>(bar->maximum(), int(std::floor(lastTop - viewportHeight / 2.0))));

    controller.setViewMode(0);
    QApplication::processEvents();
    qv::TextView* scrolling = controller.firstTextView();
    scrolling->setSelectedRange({ location, 0 });
    scrolling->verticalScrollBar()->setValue(40);
    controller.scrolling().centerSelectionInVisibleArea();
    EXPECT_EQ(scrolling->verticalScrollBar()->value(), 40) << "the scrolling view is left alone";
}

// At any zoom the selection's line comes to the middle of what the window shows.
TEST(PageControllerCommandsTests, CentringFindsTheMiddleAtEveryZoom)
{
    ShownController shown(linesText(300), 1);
    QVPageController& controller = *shown.controller;
    const qint64 location = controller.layoutManager().glyphRangeForTextContainer(controller.pageAtIndex(2)->bodyTextContainer()).location + 20;
    QScrollBar* bar = controller.scrollView()->verticalScrollBar();
    for (double zoom : { 0.5, 2.0, 1.25 }) {
        SCOPED_TRACE(zoom);
        controller.setZoomFactor(zoom);
        QApplication::processEvents();
        controller.firstTextView()->setFocus();
        controller.firstTextView()->setSelectedRange({ location, 0 });
        bar->setValue(0);
        controller.scrolling().centerSelectionInVisibleArea();
        const double lineTop = controller.pageView()->pageRectForPageNumber(2).y() + controller.pageAtIndex(2)->bodyRect().y()
            + controller.layoutManager().lineFragmentRectForGlyphAtIndex(location).y();
        const double middle = controller.scrollView()->viewport()->height() / 2.0;
        EXPECT_NEAR(bar->value(), std::clamp(lineTop * zoom - middle, 0.0, double(bar->maximum())), 1.0);
    }
}

// The document-edge commands of a page's body scroll the pages; moving to the end puts the caret at the
// end of the text in the last page's view. The scrolling view scrolls itself.
TEST(PageControllerCommandsTests, DocumentEdgeCommandsScrollThePages)
{
    ShownController shown(linesText(300), 1);
    QVPageController& controller = *shown.controller;
    QScrollBar* pagesBar = controller.scrollView()->verticalScrollBar();
    ASSERT_GT(pagesBar->maximum(), 0);
    qv::TextView* first = controller.firstTextView();
    first->doCommandBySelector(QStringLiteral("scrollToEndOfDocument:"));
    EXPECT_EQ(pagesBar->value(), pagesBar->maximum());
    EXPECT_EQ(first->selectedRange(), qv::Range(0, 0)) << "scrolling leaves the caret";
    first->doCommandBySelector(QStringLiteral("scrollToBeginningOfDocument:"));
    EXPECT_EQ(pagesBar->value(), 0);

    first->doCommandBySelector(QStringLiteral("moveToEndOfDocument:"));
    QApplication::processEvents();
    EXPECT_EQ(pagesBar->value(), pagesBar->maximum());
    const qint64 length = controller.textStorage().length();
    qv::TextView* last = controller.pageAtIndex(qint64(controller.numberOfPages()) - 1)->bodyView();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->hasFocus());
    EXPECT_EQ(last->selectedRange(), qv::Range(length, 0));

    controller.setViewMode(0);
    QApplication::processEvents();
    qv::TextView* scrolling = controller.firstTextView();
    scrolling->doCommandBySelector(QStringLiteral("scrollToEndOfDocument:"));
    EXPECT_GT(scrolling->verticalScrollBar()->value(), 0);
    EXPECT_EQ(controller.scrollView()->verticalScrollBar()->value(), 0);
}

// Whether the caret of `view` is inside the visible area of the pages.
bool caretIsShown(QVPageController& controller, qv::TextView& view)
{
    const QRectF caret = view.viewportRectFromView(view.insertionRectForCharacterIndex(view.selectedRange().location));
    QWidget* viewport = controller.scrollView()->viewport();
    const QRect shown(view.viewport()->mapTo(viewport, caret.topLeft().toPoint()), caret.size().toSize().expandedTo(QSize(1, 1)));
    return viewport->rect().contains(shown);
}

// The pages are one text with one selection: the arrow keys take the caret from page to page (the view
// of the page holding it takes the focus) and the pages scroll to keep it in sight; Ctrl+Home goes back
// to the first page; a click on another page leaves no selection behind on the page before.
TEST(PageControllerCommandsTests, TheCaretGoesFromPageToPageAndStaysInSight)
{
    ShownController shown(linesText(300), 1);
    QVPageController& controller = *shown.controller;
    ASSERT_GE(controller.numberOfPages(), 3u);
    controller.setZoomFactor(2.0); // a page taller than the visible area
    QApplication::processEvents();
    qv::TextView* first = controller.firstTextView();
    first->setFocus();
    first->setSelectedRange({ 0, 0 });
    QScrollBar* bar = controller.scrollView()->verticalScrollBar();
    bar->setValue(0);
    const qv::Range firstPage = controller.layoutManager().glyphRangeForTextContainer(controller.pageAtIndex(0)->bodyTextContainer());

    // Down, line by line, to the first line of the second page.
    qv::TextView* focused = first;
    for (int line = 0; line < 200 && focused->selectedRange().location < firstPage.end(); ++line) {
        QTest::keyClick(focused, Qt::Key_Down);
        QApplication::processEvents();
        focused = dynamic_cast<qv::TextView*>(QApplication::focusWidget());
        ASSERT_TRUE(focused);
        ASSERT_TRUE(caretIsShown(controller, *focused)) << "line " << line << " at " << focused->selectedRange().location << " page end " << firstPage.end() << " view " << (focused == first) << " bar " << bar->value();
    }
    qv::TextView* second = controller.pageAtIndex(1)->bodyView();
    ASSERT_TRUE(second);
    EXPECT_EQ(focused, second);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(first->selectedRange(), second->selectedRange()) << "one selection";

    // Typing lands where the caret is shown; Up goes back to the first page.
    QTest::keyClicks(second, QStringLiteral("Q"));
    QApplication::processEvents();
    EXPECT_EQ(controller.textStorage().string().indexOf(QStringLiteral("Q")), firstPage.end());
    QTest::keyClick(second, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_TRUE(first->hasFocus());
    EXPECT_LT(first->selectedRange().location, firstPage.end());
    EXPECT_TRUE(caretIsShown(controller, *first));

    // From the third page, Ctrl+Home goes to the start, in sight.
    qv::TextView* third = controller.pageAtIndex(2)->ensureBodyView();
    controller.scrolling().goToPage(3);
    QApplication::processEvents();
    third->setFocus();
    third->setSelectedRange({ controller.layoutManager().glyphRangeForTextContainer(controller.pageAtIndex(2)->bodyTextContainer()).location + 3, 0 });
    QTest::keyClick(third, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(first->selectedRange(), qv::Range(0, 0));
    EXPECT_TRUE(caretIsShown(controller, *first));

    // Everything selected on the first page, then a click on the second: nothing stays selected.
    QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(second->selectedRange().length, controller.textStorage().length());
    controller.scrolling().goToPage(2);
    QApplication::processEvents();
    QTest::mouseClick(second->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QApplication::processEvents();
    EXPECT_TRUE(second->selectedRange().isEmpty());
    EXPECT_EQ(first->selectedRange(), second->selectedRange());
}

TEST(PageControllerCommandsTests, OnlyItsOwnPanesFullScreenChangesTheColours)
{
    ShownController shown(linesText(3), 1);
    QVPageController& controller = *shown.controller;
    QVPageTheme theme;
    theme.paperColor = QColor(250, 245, 230);
    theme.fullScreenPaperColor = QColor(20, 20, 20);
    controller.pageColors().setTheme(theme);
    controller.pageColors().themeDidChange(QVPageColors::AllKeysChangedKey);
    // The pane showing the text (which follows its window) and a pane of another window.
    qv::Ref<QXHistoryViewController> own = qv::make<QXHistoryViewController>();
    qv::Ref<QXHistoryViewController> other = qv::make<QXHistoryViewController>();
    controller.followFullScreenOfPane(own);

    struct Step {
        QXHistoryViewController* pane;
        bool fullScreen;
        bool controllerFullScreen;
    };
    const Step steps[] = {
        { other.ptr(), true, false }, // another window of the program
        { own.ptr(), true, true },
        { other.ptr(), false, true }, // the other one leaving changes nothing either
        { own.ptr(), false, false },
    };
    for (const Step& step : steps) {
        step.pane->setIsInFullScreenMode(step.fullScreen);
        QApplication::processEvents();
        EXPECT_EQ(controller.isInFullScreenMode(), step.controllerFullScreen);
        EXPECT_EQ(controller.pageView()->marginColor(), step.controllerFullScreen ? theme.fullScreenPaperColor : theme.paperColor);
    }
}

TEST(PageControllerCommandsTests, TypingOnTwoPagesUndoesInOrderFromOneStack)
{
    ShownController shown(linesText(200), 1);
    QVPageController& controller = *shown.controller;
    ASSERT_GE(controller.numberOfPages(), 3u);
    auto typeOnPage = [&](qint64 index, const QString& keys) -> qv::TextView* {
        controller.scrolling().goToPage(quint64(index + 1));
        QApplication::processEvents();
        qv::TextView* view = controller.pageAtIndex(index)->ensureBodyView();
        // A click at the start of the page's first line, then the keys.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(2, 4));
        QApplication::processEvents();
        EXPECT_TRUE(view->hasFocus());
        for (QChar key : keys) {
            QTest::keyClicks(view, QString(key));
            QApplication::processEvents();
        }
        return view;
    };
    const QString original = controller.textStorage().string();
    qv::TextView* first = typeOnPage(0, QStringLiteral("QQ"));
    qv::TextView* third = typeOnPage(2, QStringLiteral("ZZ"));
    const QString typed = controller.textStorage().string();
    EXPECT_EQ(typed.count(QStringLiteral("QQ")), 1);
    EXPECT_EQ(typed.count(QStringLiteral("ZZ")), 1);
    EXPECT_EQ(first->undoManager(), &controller.undoManager());
    EXPECT_EQ(third->undoManager(), &controller.undoManager());

    // Back to the first page, the caret right after "QQ", and typing there again: a step of its own, after
    // the third page's, not a part of the first one.
    first->setFocus(Qt::TabFocusReason);
    first->setSelectedRange({ typed.indexOf(QStringLiteral("QQ")) + 2, 0 });
    QApplication::processEvents();
    QTest::keyClicks(first, QStringLiteral("W"));
    QApplication::processEvents();
    EXPECT_TRUE(controller.textStorage().string().contains(QStringLiteral("QQW")));
    ASSERT_TRUE(send(QStringLiteral("undo")));
    QApplication::processEvents();
    EXPECT_EQ(controller.textStorage().string(), typed);
    ASSERT_TRUE(send(QStringLiteral("undo")));
    QApplication::processEvents();
    EXPECT_FALSE(controller.textStorage().string().contains(QStringLiteral("ZZ")));
    EXPECT_TRUE(controller.textStorage().string().contains(QStringLiteral("QQ")));
    ASSERT_TRUE(send(QStringLiteral("undo")));
    QApplication::processEvents();
    EXPECT_EQ(controller.textStorage().string(), original);
    EXPECT_FALSE(controller.undoManager().canUndo());
}

// A text longer than `length` in a shown window whose controller has just switched to one-up pages,
// without forcing the layout (so it is deferred behind the progress display).
struct LongTextSwitchingToPages {
    qv::Window window;
    std::unique_ptr<QVPageController> controller = std::make_unique<QVPageController>();
    QXScalingScrollView* scrollView = new QXScalingScrollView;

    explicit LongTextSwitchingToPages(qint64 length)
    {
        StyledText text;
        const QString paragraph = QStringLiteral("Words enough to fill a few lines of a page, over and over again. ").repeated(6);
        while (text.storage->length() <= length)
            text.add(paragraph, style());
        controller->replaceTextStorage(text.storage);
        controller->setScrollView(scrollView);
        window.setContentView(scrollView);
        window.resize(820, 700);
        EXPECT_TRUE(activate(&window));
        controller->setViewMode(1);
    }
};

TEST(PageControllerCommandsTests, ALongLayoutSpinsInTheMiddleOfTheVisibleAreaUntilThePagesAreLaidOut)
{
    // Paints of the spinner before the layout holds the event loop.
    struct PaintCounter : QObject {
        int paints { 0 };
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint && dynamic_cast<qv::ProgressIndicator*>(watched);
            return false;
        }
    } counter;
    qApp->installEventFilter(&counter);
    LongTextSwitchingToPages shown(QVPageController::ImmediateLayoutLimit);
    qApp->removeEventFilter(&counter);
    EXPECT_GE(counter.paints, 1) << "drawn before the layout runs";
    QVPageController* controller = shown.controller.get();
    QXScalingScrollView* scrollView = shown.scrollView;

    QVPageView* pages = controller->pageView();
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(controller->isPerformingPageLayout());
    qv::ProgressIndicator* spinner = pages->layoutProgressIndicator();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(spinner->size(), QSize(32, 32));
    const QRect visible = QRect(pages->mapFromParent(QPoint(0, 0)), scrollView->viewport()->size()).intersected(pages->rect());
    EXPECT_LE((spinner->geometry().center() - visible.center()).manhattanLength(), 2);
    EXPECT_TRUE(shown.window.grab().save(renderPath(QStringLiteral("text-pages-layout-progress"))));

    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isPerformingPageLayout(); }, 20000));
    EXPECT_EQ(pages->layoutProgressIndicator(), nullptr);
    EXPECT_GT(controller->numberOfPages(), 5u);
    EXPECT_EQ(controller->layoutManager().firstUnlaidGlyphIndex(), controller->layoutManager().numberOfGlyphs());
}

// Going back to the scrolling text before a deferred page layout has run ends it: the controller is not
// left waiting for pages that will never be laid out, and one container remains.
TEST(PageControllerCommandsTests, LeavingThePagesBeforeTheirDeferredLayoutEndsIt)
{
    LongTextSwitchingToPages shown(QVPageController::ImmediateLayoutLimit);
    QVPageController* controller = shown.controller.get();
    ASSERT_TRUE(controller->isPerformingPageLayout());
    controller->setViewMode(0);
    EXPECT_FALSE(controller->isPerformingPageLayout());
    QApplication::processEvents();
    EXPECT_EQ(controller->layoutManager().textContainers().size(), 1);
    qv::TextView* scrolling = controller->firstTextView();
    ASSERT_NE(scrolling, nullptr);
    EXPECT_EQ(scrolling->textContainer(), controller->layoutManager().textContainers().first().ptr());
    // Restored view state is applied at once again.
    controller->decodeWorkspace({ { QXWorkspaceSelectedRangeKey, QStringLiteral("{12, 0}") } });
    EXPECT_EQ(scrolling->selectedRange(), qv::Range(12, 0));
}

TEST(PageControllerCommandsTests, ClosingTheLayoutBracketKeepsTheSpinnerLastAndHidden)
{
    auto master = QVMasterPage::masterPageWithPrintInfo(qv::PrintInfo());
    QVPageView pages;
    pages.resize(700, 900);
    pages.show();
    pages.beginPageLayout();
    pages.initializePageLayout();
    ASSERT_NE(pages.layoutProgressIndicator(), nullptr);
    for (int i = 0; i < 3; ++i)
        pages.addPage(new QVPage(*master, quint64(i)));
    pages.endPageLayout();

    qv::ProgressIndicator* spinner = pages.layoutProgressIndicator();
    ASSERT_NE(spinner, nullptr);
    const QObjectList children = pages.children();
    QList<QWidget*> shownOrder;
    // The header and footer editor is the view's only while no page edits: hidden, and no subview of the pages'.
    QWidget* editor = &pages.sharedHeaderFooterEditor();
    EXPECT_TRUE(editor->isHidden());
    for (QObject* child : children) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != editor)
            shownOrder.append(widget);
    }
    ASSERT_EQ(shownOrder.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shownOrder[i], pages.pageAtIndex(i));
    EXPECT_EQ(shownOrder.last(), spinner);
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_FALSE(spinner->isAnimating());
    pages.finalizePageLayout();
    EXPECT_EQ(pages.layoutProgressIndicator(), nullptr);
}

} // namespace
