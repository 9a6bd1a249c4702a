// Editing headers and footers in place: a click in a page's header puts the page view's shared editor
// there, each edit goes to the master page and every page showing that header follows, editing ends when
// the focus moves on, page numbers stay each page's own, and Control-Tab passes over the editor.

#include "TextPagesTestSupport.h"

#include "QVAppKit/editors/editor/rollover/QVPageColors.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVPageNumberField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/ui/textview/TextChecker.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

using namespace textpages;

namespace {

// The font for header and footer texts. The page-number field takes these attributes too, so the
// number is set like the words around it.
qv::ValueDictionary headerFont() { return { { qv::FontAttributeName, qv::Font::fontWithName(QStringLiteral("Liberation Mono"), 12) } }; }

// "Page " and a page-number field.
qv::Ref<qv::AttributedString> footerPageNumberText()
{
    // "Page " is five characters long, so the field's "#" goes in at 5, the end. The attribute
    // carries the field object and marks the "#" as a page number; the pages show their own number
    // in its place, such as "Page 3".
    auto result = qv::TextStorage::create(QStringLiteral("Page "), headerFont());
    qv::ValueDictionary field = headerFont();
    field.insert(QVTextSpanAttributeName, qv::Value(qv::Ref<qv::Object>(qv::make<QVPageNumberField>())));
    result->replaceCharactersInRange({ 5, 0 }, *qv::AttributedString::create(QStringLiteral("#"), field));
    return result;
}

// Three pages two-up at a zoom, with a header and a page-number footer.
std::unique_ptr<CountingPageController> dressedController(double zoom)
{
    // The master page gets its header and footer before the scroll view and the page mode are set.
    // The scroll view is shown and pending events are run before returning, because the tests go
    // on to click, move the focus and ask what is visible.
    StyledText text;
    // Five lines more than two full pages, so the text runs onto a third page, which the tests
    // reach as index 2.
    for (int i = 0; i < linesPerPage() * 2 + 5; ++i)
        text.add(QStringLiteral("body line %1").arg(i), style());
    auto controller = std::make_unique<CountingPageController>();
    controller->setForceImmediatePageLayout(true);
    controller->replaceTextStorage(text.storage);
    QVMasterPage& master = controller->masterPage();
    master.setHasHeaders(true);
    master.setHasFooters(true);
    master.setHeader(qv::AttributedString::create(QStringLiteral("Running head"), headerFont()));
    master.setFooter(footerPageNumberText());
    auto* scrollView = new QXScalingScrollView;
    scrollView->resize(1300, 900);
    controller->setScrollView(scrollView);
    controller->setViewMode(2);
    controller->setZoomFactor(zoom);
    scrollView->show();
    QApplication::processEvents();
    return controller;
}

// Counts the controller's news that a page began (true) or ended (false) editing a header or footer.
struct Counter {
    // One signal carries both kinds of news, so a test that wants starts and ends makes two
    // counters, one for each value of `began`. The connected callback holds `this`: a counter must
    // not be copied or moved once made.
    Counter(QVPageController& controller, bool began)
    {
        controller.headerFooterEditingToggled().connect(listening.ptr(), [this, began](bool now) {
            if (now == began)
                ++count;
        });
    }
    qv::Ref<qv::Object> listening { qv::make<qv::Object>() };
    int count { 0 };
};

// The pixel of a page at a point of the page (points).
QPoint pixel(const QVPage& page, QPointF point) { return (point * page.scale()).toPoint(); }

// Typed text has to arrive letter for letter, as the tests compare whole strings. Correction or
// replacement could change a word behind the typing.
void quietChecking(qv::TextView& view)
{
    view.textChecker().setContinuousSpellCheckingEnabled(false);
    view.textChecker().setAutomaticSpellingCorrectionEnabled(false);
    view.textChecker().setAutomaticTextReplacementEnabled(false);
}

} // namespace

TEST(HeaderFooterEditingTests, AnEditedHeaderGoesToTheMasterPageAndEveryPageFollows)
{
    // One zoom above 1 and one below, so that mixing up points and pixels shows: ten points are 15
    // pixels at 1.5 and about 8 at 0.75.
    for (double zoom : { 1.5, 0.75 }) {
        auto controller = dressedController(zoom);
        QVPageView& pages = *controller->pageView();
        ASSERT_GE(pages.numberOfPages(), 3);
        QXRolloverTextView& editor = pages.sharedHeaderFooterEditor();
        quietChecking(editor);
        EXPECT_TRUE(editor.isHeaderFooter());
        EXPECT_EQ(editor.delegate(), static_cast<qv::TextViewDelegate*>(controller.get()));
        Counter began(*controller, true), ended(*controller, false);
        // Taken before any typing, as the measure for the header's growth once a second line is
        // added.
        const double headerHeight = pages.pageAtIndex(0)->headerRect().height();

        // Click into the header of the second page, then double-click its first word in the editor.
        QVPage& page = *pages.pageAtIndex(1);
        const QRectF header = page.headerRect();
        // Ten points in from the left edge, halfway down: a spot inside "Running", as the
        // selection after the double-click confirms.
        const QPointF word = header.topLeft() + QPointF(10, header.height() / 2);
        QTest::mouseClick(&page, Qt::LeftButton, Qt::NoModifier, pixel(page, word));
        ASSERT_EQ(editor.parentWidget(), &page) << zoom;
        EXPECT_TRUE(page.isEditingHeader());
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.geometry(), page.scaledRect(header));
        EXPECT_DOUBLE_EQ(editor.scale(), zoom);
        EXPECT_EQ(editor.string(), QStringLiteral("Running head"));
        EXPECT_EQ(began.count, 1);
        EXPECT_EQ(pages.childAt(page.mapTo(&pages, pixel(page, word))), editor.viewport()) << "the editor lies over the header";
        // The same spot as the first click, now in the editor's own coordinates, because the
        // editor lies over the header and gets the mouse from here on.
        QTest::mouseDClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.viewport()->mapFrom(&page, pixel(page, word)));
        // The seven letters of "Running", without the space after it, so typing over them leaves
        // "head" a word of its own.
        EXPECT_EQ(editor.selectedRange(), (qv::Range { 0, 7 })) << zoom;

        // Typing over the word, then a second line: the master page and every page follow as it happens.
        QTest::keyClicks(&editor, QStringLiteral("Walking"));
        // Checked while editing is still going on: the master page follows the typing and does not
        // wait for the end.
        EXPECT_EQ(controller->masterPage().header()->string(), QStringLiteral("Walking head"));
        QTest::keyClick(&editor, Qt::Key_End);
        QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClicks(&editor, QStringLiteral("second"));
        EXPECT_EQ(controller->masterPage().header()->string(), QStringLiteral("Walking head\nsecond"));
        // The pages on either side of the edited one. They show the new text and make room for its
        // second line without being clicked.
        for (qint64 i : { 0, 2 }) {
            EXPECT_EQ(pages.pageAtIndex(i)->header()->string(), QStringLiteral("Walking head\nsecond"));
            EXPECT_GT(pages.pageAtIndex(i)->headerRect().height(), headerHeight) << "page " << i;
        }
        // The rectangle is asked for again because `header` above still has the height from before
        // the second line.
        EXPECT_EQ(editor.geometry(), page.scaledRect(page.headerRect())) << "the editor grows with its header";
        // Zooming while editing keeps the editor over its header at the new scale.
        controller->setZoomFactor(1.25);
        // 1.25 is neither of the starting zooms, so this is a real change of scale in both rounds.
        EXPECT_DOUBLE_EQ(editor.scale(), 1.25);
        EXPECT_EQ(editor.geometry(), page.scaledRect(page.headerRect()));
        EXPECT_TRUE(page.isEditingHeader());

        // A click into a body ends the editing; its undo steps go with it.
        qv::TextView* body = pages.pageAtIndex(0)->ensureBodyView();
        // The click goes to another page's body, so the focus leaves the editor altogether.
        // Pending events are run before the checks to let the end of the editing happen.
        QTest::mouseClick(body->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QApplication::processEvents();
        EXPECT_FALSE(page.isEditingHeader());
        EXPECT_FALSE(editor.isVisible());
        // The editor goes back to the page view, its home between edits, and no longer hangs on
        // the page it was used in.
        EXPECT_EQ(editor.parentWidget(), &pages);
        EXPECT_EQ(ended.count, 1);
        // Nothing was typed into the body in this test, so with the header's steps gone the stack
        // is empty.
        EXPECT_FALSE(editor.undoManager()->canUndo());
        EXPECT_EQ(controller->masterPage().header()->string(), QStringLiteral("Walking head\nsecond"));
    }
}

TEST(HeaderFooterEditingTests, FootersKeepEachPagesNumberAndAClickElsewhereMovesTheEditing)
{
    auto controller = dressedController(1.0);
    QVPageView& pages = *controller->pageView();
    QXRolloverTextView& editor = pages.sharedHeaderFooterEditor();
    quietChecking(editor);
    QVPage& first = *pages.pageAtIndex(0);
    QVPage& third = *pages.pageAtIndex(2);

    // The pointer is an I-beam over the header and footer only.
    auto cursorAt = [&](QPointF point) {
        // The move is made by hand, with no button down, and sent straight to the page.
        // `sendEvent` returns after the page has handled it, so the cursor can be read at once.
        QMouseEvent move(QEvent::MouseMove, pixel(first, point), first.mapToGlobal(pixel(first, point)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&first, &move);
        return first.cursor().shape();
    };
    EXPECT_EQ(cursorAt(first.footerRect().center()), Qt::IBeamCursor);
    // A corner of the page, outside header and footer. Coming between the two others, it shows
    // that the I-beam is taken off again and then put back.
    EXPECT_EQ(cursorAt(QPointF(4, 4)), Qt::ArrowCursor);
    EXPECT_EQ(cursorAt(first.headerRect().center()), Qt::IBeamCursor);

    // Editing the header of the first page, then a click into the footer of the third.
    QTest::mouseClick(&first, Qt::LeftButton, Qt::NoModifier, pixel(first, first.headerRect().center()));
    ASSERT_TRUE(first.isEditingHeader());
    const QRectF footer = third.footerRect();
    QTest::mouseClick(&third, Qt::LeftButton, Qt::NoModifier, pixel(third, QPointF(footer.right() - 2, footer.center().y())));
    // There is one editor for all pages, so starting on the third page has to end the first page's
    // editing.
    EXPECT_FALSE(first.isEditingHeader());
    ASSERT_TRUE(third.isEditingFooter());
    EXPECT_EQ(editor.parentWidget(), &third);
    EXPECT_EQ(editor.string(), QStringLiteral("Page 3")) << "the editor shows this page's number";
    EXPECT_EQ(editor.pageNumber(), third.adjustedPageNumber());

    // The caret goes behind the number, so the typed words follow the field and leave it whole.
    QTest::keyClick(&editor, Qt::Key_End);
    QTest::keyClicks(&editor, QStringLiteral(" of many"));
    const auto stored = controller->masterPage().footer();
    ASSERT_TRUE(stored);
    // The stored footer must still hold the field and not the digit the editor showed. Had "3"
    // been stored as text, this page would read "Page 3 of many".
    EXPECT_EQ(first.updatePageNumber(*stored)->string(), QStringLiteral("Page 1 of many"));
    EXPECT_EQ(pages.pageAtIndex(1)->updatePageNumber(*stored)->string(), QStringLiteral("Page 2 of many"));
    EXPECT_EQ(third.updatePageNumber(*stored)->string(), QStringLiteral("Page 3 of many"));

    // A different first-page header is edited apart from the others.
    pages.endHeaderFooterEditing();
    EXPECT_FALSE(third.isEditingFooter());
    controller->masterPage().setDifferentFirstHeader(true);
    controller->masterPage().setFirstHeader(qv::AttributedString::create(QStringLiteral("Title page"), headerFont()));
    // Lays the page out with its new header before the header's rectangle is read for the click.
    first.layoutPage();
    // The 600 ms delay keeps this click apart from the earlier one on the same page, so that the
    // two are not taken for a double-click.
    QTest::mouseClick(&first, Qt::LeftButton, Qt::NoModifier, pixel(first, first.headerRect().topLeft() + QPointF(2, 4)), 600);
    ASSERT_TRUE(first.isEditingHeader());
    EXPECT_EQ(editor.string(), QStringLiteral("Title page"));
    QTest::keyClick(&editor, Qt::Key_Home);
    QTest::keyClicks(&editor, QStringLiteral("A "));
    EXPECT_EQ(controller->masterPage().firstHeader()->string(), QStringLiteral("A Title page"));
    // The common header keeps its text, and the second page, which is not a first page, still
    // shows it.
    EXPECT_EQ(controller->masterPage().header()->string(), QStringLiteral("Running head"));
    EXPECT_EQ(pages.pageAtIndex(1)->header()->string(), QStringLiteral("Running head"));

    // The editor belongs to the page view: dropping the page that holds it leaves it alone.
    controller.reset();
}

TEST(HeaderFooterEditingTests, ControlTabPassesOverTheHeaderEditor)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* pages = new QVPageView(&window);
    // Made after the page view on purpose: Qt's tab order follows the order in which widgets are
    // made, which puts the editor between the two fields.
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(pages);
    layout->addWidget(after);
    QXRolloverTextView& editor = pages->sharedHeaderFooterEditor();
    // A hidden widget cannot take the focus, and no header is being edited here that would bring
    // the editor up.
    editor.show();
    window.show();
    // The application reports a focus widget for its active window, so without this the focus
    // checks would have nothing to look at.
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();

    // With Control held, tabbing into the editor passes on; without it, the editor takes the focus.
    // (Key events through the window, so that the application knows the held modifiers.)
    before->setFocus();
    QTest::keyPress(window.windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    ASSERT_EQ(QApplication::keyboardModifiers(), Qt::ControlModifier);
    // The reason given tells the editor which way to pass the focus on: Tab leads forward to
    // `after`, Backtab below leads back to `before`.
    editor.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), after);
    editor.setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), before);
    // Lets go of Control for the last check, and keeps the held modifier from reaching the tests
    // that follow.
    QTest::keyRelease(window.windowHandle(), Qt::Key_Control, Qt::NoModifier);
    editor.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), &editor);
}

TEST(HeaderFooterEditingTests, FullScreenTextColoursEndTheEditingAndColourTheHeaders)
{
    auto controller = dressedController(1.0);
    QVPageView& pages = *controller->pageView();
    QXRolloverTextView& editor = pages.sharedHeaderFooterEditor();
    // A local copy: the new colour takes effect when the theme is set on the page colours again.
    // It is far from black, so the two caret colours below cannot be confused.
    QVPageTheme theme = controller->pageColors().theme();
    theme.fullScreenTextColor = QColor(200, 180, 40);
    controller->pageColors().setTheme(theme);
    Counter ended(*controller, false);

    // Going into full screen and coming out of it both change the text colours, and both have to
    // end an edit that is under way.
    for (bool fullScreen : { true, false }) {
        QVPage& page = *pages.pageAtIndex(0);
        // Both rounds click the same spot, so the delay keeps the second from counting as a
        // double-click.
        QTest::mouseClick(&page, Qt::LeftButton, Qt::NoModifier, pixel(page, page.headerRect().center()), 600);
        ASSERT_TRUE(page.isEditingHeader()) << fullScreen;
        const int before = ended.count;
        controller->setIsInFullScreenMode(fullScreen);
        EXPECT_FALSE(page.isEditingHeader()) << fullScreen;
        EXPECT_EQ(ended.count, before + 1) << fullScreen;
        // The layout manager is shared by the pages, so its colours outlast a single page. The
        // round that leaves full screen comes last and clears them again.
        EXPECT_EQ(QVPage::sharedLayoutManager().alternateTextAttributes().has_value(), fullScreen);
        EXPECT_EQ(editor.insertionPointColor(), fullScreen ? QColor(200, 180, 40) : QColor(Qt::black));
    }
}

TEST(HeaderFooterEditingTests, AnEndedHeaderEditLeavesTheBodysStepsOnTheSharedStack)
{
    auto controller = dressedController(1.0);
    QVPageView& pages = *controller->pageView();
    QXRolloverTextView& editor = pages.sharedHeaderFooterEditor();
    quietChecking(editor);
    qv::TextView* body = pages.pageAtIndex(0)->ensureBodyView();
    quietChecking(*body);
    const QString original = controller->textStorage().string();
    body->setFocus();
    // Typing at the very start makes the edit easy to see: the text begins with a small "b", so a
    // capital "B" in front can only be the new letter.
    body->setSelectedRange({ 0, 0 });
    QTest::keyClicks(body, QStringLiteral("B"));
    QApplication::processEvents();
    ASSERT_TRUE(controller->textStorage().string().startsWith(u'B'));

    QVPage& page = *pages.pageAtIndex(1);
    const QRectF header = page.headerRect();
    // The order matters: the header edit comes after the body's, so its step lies on top of the
    // body's step on the shared stack.
    QTest::mouseClick(&page, Qt::LeftButton, Qt::NoModifier, pixel(page, header.topLeft() + QPointF(10, header.height() / 2)));
    ASSERT_TRUE(page.isEditingHeader());
    EXPECT_EQ(editor.undoManager(), &controller->undoManager()) << "one stack for every view of the text";
    QTest::keyClick(&editor, Qt::Key_End);
    QTest::keyClicks(&editor, QStringLiteral("H"));
    EXPECT_EQ(controller->masterPage().header()->string(), QStringLiteral("Running headH"));

    QTest::mouseClick(body->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QApplication::processEvents();
    ASSERT_FALSE(page.isEditingHeader());
    ASSERT_TRUE(controller->undoManager().canUndo()) << "the body's typing stays";
    // A single undo has to bring back the body's old text. If the header's step were still on top,
    // this would undo that one and leave the "B" standing.
    controller->undoManager().undo();
    EXPECT_EQ(controller->textStorage().string(), original);
    EXPECT_EQ(controller->masterPage().header()->string(), QStringLiteral("Running headH")) << "the ended edit is not undone";
    EXPECT_FALSE(controller->undoManager().canUndo());
}

TEST(HeaderFooterEditingTests, AnInspectorTakesTheFocusWithoutEndingTheEditingAnyOtherWidgetEndsIt)
{
    auto controller = dressedController(1.0);
    QVPageView& pages = *controller->pageView();
    QVPage& first = *pages.pageAtIndex(0);
    // An inspector panel with a field inside it, and a plain field beside the pages.
    QWidget* window = pages.window();
    auto* inspector = new QWidget(window);
    // Set on the panel, not on the field that takes the focus, so the mark has to hold for widgets
    // inside the marked one as well.
    inspector->setProperty(QVKeepsHeaderFooterEditingProperty, true);
    auto* inspectorField = new QLineEdit(inspector);
    auto* elsewhere = new QLineEdit(window);
    // Children added to a window already on screen stay hidden until shown, and a hidden field
    // could not take the focus.
    inspector->show();
    elsewhere->show();
    Counter ended(*controller, false);

    QTest::mouseClick(&first, Qt::LeftButton, Qt::NoModifier, pixel(first, first.headerRect().center()));
    ASSERT_TRUE(first.isEditingHeader());
    inspectorField->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(first.isEditingHeader()) << "the inspector works on the header being edited";
    EXPECT_EQ(ended.count, 0);
    // The same kind of field in the same window. What sets it apart from the first is that no
    // marked panel holds it, so the mark is what decides.
    elsewhere->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(first.isEditingHeader());
    EXPECT_EQ(ended.count, 1);
}
