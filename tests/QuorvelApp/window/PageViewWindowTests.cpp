// The pages of a text in the real project window: the first page stands one gap below the top of the view
// with the desk showing above it, as each page stands below the one before, at any zoom and two to a row;
// Ctrl+End on the first page takes the caret to the end of the text on the last page, in sight, and
// Ctrl+Home shows the top of the first page; what is typed after going to another page takes the
// attributes where the caret is; in a long text opened from its project, Ctrl+End lays out every page and
// keeps about what the text's lines cost, not a line layout for each of its paragraphs.

#include "ResidentMemory.h"
#include "TextEditorWindowSupport.h"

#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"

#include <QClipboard>
#include <QScrollBar>

#include <string_view>

namespace {

class PageViewWindow : public windowtest::TextEditorWindowFixture {
protected:
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }
    // A new text with `lines` lines pasted into it (Edit ▸ Paste); its editor, or null.
    QXTextController* textOfLines(MainWindowController& window, int lines)
    {
        if (!newText(window))
            return nullptr;
        QStringList text;
        for (int line = 0; line < lines; ++line)
            text << QStringLiteral("Line %1 of the harbour chapter.").arg(line);
        QApplication::clipboard()->setText(text.join(u'\n'));
        chooseMenuItem(window, "paste");
        settle();
        return editorOf(window);
    }
    // A page's frame in the pixels of the scroll view's viewport.
    static QRect frameInViewport(QXTextController& editor, qint64 index)
    {
        QVPage* page = editor.pageView()->pageAtIndex(index);
        return page ? QRect(page->mapTo(editor.scrollView()->viewport(), QPoint(0, 0)), page->size()) : QRect();
    }
    // Whether the caret of `view` lies inside the visible area of the pages.
    static bool caretIsShown(QXTextController& editor, qv::TextView& view)
    {
        const QRectF caret = view.viewportRectFromView(view.insertionRectForCharacterIndex(view.selectedRange().location));
        QWidget* viewport = editor.scrollView()->viewport();
        return viewport->rect().contains(QRect(view.viewport()->mapTo(viewport, caret.topLeft().toPoint()), caret.size().toSize().expandedTo(QSize(1, 1))));
    }
};

TEST_F(PageViewWindow, TheFirstPageStandsOneGapBelowTheTopOfTheViewAsEachPageBelowTheOneBefore)
{
    MainWindowController& window = newProject();
    QXTextController* editor = textOfLines(window, 150);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->viewMode(), 1u) << "a new text comes up in pages";
    ASSERT_GE(editor->numberOfPages(), 3u);
    struct Step {
        const char* name;
        const char* action; // chosen from the View menu first, when any
        qint64 pageBelowTheFirst;
    };
    const Step steps[] = {
        { "as it comes up", nullptr, 1 },
        { "zoomed in", "zoomIn", 1 },
        { "zoomed out", "zoomOut", 1 },
        { "two to a row", "pageViewTwoUp", 2 },
    };
    double scaleBefore = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.action)
            chooseMenuItem(window, step.action);
        settle();
        if (step.action && std::string_view(step.action).starts_with("zoom")) {
            EXPECT_NE(editor->pageView()->scale(), scaleBefore) << "the zoom changed";
        }
        scaleBefore = editor->pageView()->scale();
        // The scroller dragged to the top.
        editor->scrollView()->verticalScrollBar()->setValue(0);
        settle();
        QVPageView& pages = *editor->pageView();
        const double gap = pages.pageSeparatorHeight() * pages.scale();
        const QRect first = frameInViewport(*editor, 0), below = frameInViewport(*editor, step.pageBelowTheFirst);
        EXPECT_NEAR(first.top(), gap, 1.0);
        EXPECT_NEAR(below.top() - (first.bottom() + 1), gap, 1.0) << "the gap between the rows";
        // The desk shows above the first page, the paper below its top edge.
        const QImage shown = editor->scrollView()->viewport()->grab().toImage();
        EXPECT_EQ(QColor(shown.pixel(first.center().x(), first.top() / 2)), pages.backgroundColor());
        EXPECT_EQ(QColor(shown.pixel(first.center().x(), first.top() + 4)), pages.marginColor());
    }
    EXPECT_TRUE(editor->pageView()->showTwoUp());
}

TEST_F(PageViewWindow, CtrlHomeShowsTheTopOfTheFirstPageAndCtrlEndTheLastPageWithTheCaretInSight)
{
    MainWindowController& window = newProject();
    QXTextController* editor = textOfLines(window, 150);
    ASSERT_TRUE(editor);
    ASSERT_GE(editor->numberOfPages(), 3u);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    settle();
    qv::TextView* first = editor->pageAtIndex(0)->bodyView();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->hasFocus());
    ASSERT_EQ(first->selectedRange(), qv::Range(0, 0));
    QScrollBar& scroller = *editor->scrollView()->verticalScrollBar();
    EXPECT_EQ(scroller.value(), scroller.minimum()) << "the top of the first page shows, not only its first line";

    QTest::keyClick(first, Qt::Key_End, Qt::ControlModifier);
    settle();
    qv::TextView* last = editor->pageAtIndex(qint64(editor->numberOfPages()) - 1)->bodyView();
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->hasFocus());
    EXPECT_EQ(last->selectedRange(), qv::Range(editor->textStorage().length(), 0));
    EXPECT_TRUE(last->isVisible());
    EXPECT_TRUE(caretIsShown(*editor, *last));
}

TEST_F(PageViewWindow, CtrlEndInALongTextOpenedFromItsProjectShowsTheEndOnTheLastPageWithoutALineLayoutPerParagraph)
{
    // Short paragraphs, as in a text of dialogue: the most paragraphs for its length. What the project,
    // its window and the text's pages keep comes to under 40 MB; a line layout kept for each paragraph
    // would add about 3 KB a paragraph, some 60 MB more.
    constexpr int Paragraphs = 20000;
    constexpr qint64 MostMemoryKept = 60LL * 1024 * 1024;
    MainWindowController& window = newProject();
    const qint64 before = windowtest::residentBytesKept();
    ASSERT_TRUE(textOfLines(window, Paragraphs));
    MainWindowController* reopened = saveCloseAndReopen(window, QStringLiteral("Harbour"));
    ASSERT_TRUE(reopened);
    QXTextController* editor = editorOf(*reopened);
    ASSERT_TRUE(editor);
    // A click into the first page, which takes the whole text in place of its start shown first.
    ASSERT_TRUE(editor->pageAtIndex(0)->bodyView());
    QTest::mouseClick(editor->pageAtIndex(0)->bodyView()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    settle();
    ASSERT_GE(editor->textStorage().string().count(u'\n'), Paragraphs - 1) << "the whole text is in";
    ASSERT_TRUE(QApplication::focusWidget());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    settle();
    const qint64 pages = qint64(editor->numberOfPages());
    ASSERT_GT(pages, 500) << "every page is laid out";
    qv::TextView* last = editor->pageAtIndex(pages - 1)->bodyView();
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->hasFocus());
    EXPECT_EQ(last->selectedRange(), qv::Range(editor->textStorage().length(), 0));
    EXPECT_TRUE(last->isVisible());
    const qint64 kept = windowtest::residentBytesKept() - before;
    EXPECT_LT(kept, MostMemoryKept) << kept / (1024 * 1024) << " MiB kept for " << Paragraphs << " paragraphs on " << pages << " pages";
}

// The pages share one insertion point and what it types: back at the top with Ctrl+Home after typing on
// the last page, a letter typed takes the first paragraph's font, not what the first page's view last had.
TEST_F(PageViewWindow, TextTypedAfterGoingToAnotherPageTakesTheAttributesWhereTheCaretIs)
{
    MainWindowController& window = newProject();
    QXTextController* editor = textOfLines(window, 150);
    ASSERT_TRUE(editor);
    ASSERT_GE(editor->numberOfPages(), 3u);
    qv::TextStorage& text = editor->textStorage();
    const qint64 firstLine = text.string().indexOf(u'\n');
    auto* body = text.attribute(qv::FontAttributeName, 0).object<qv::Font>();
    ASSERT_TRUE(body);
    const qv::Ref<qv::Font> heading = qv::Font::userFontOfSize(body->pointSize() + 8);
    text.addAttribute(qv::FontAttributeName, qv::Value(heading), { 0, firstLine });

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "Tide.");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    settle();
    qv::TextView* first = editor->pageAtIndex(0)->bodyView();
    ASSERT_TRUE(first && first->hasFocus());
    QTest::keyClicks(first, "Q");
    ASSERT_EQ(text.string().left(1), "Q");
    auto* typed = text.attribute(qv::FontAttributeName, 0).object<qv::Font>();
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->pointSize(), heading->pointSize());
}

} // namespace
